// The texture palette: a map from image file name to texture.
#include "TexturePalette.h"

#include <strings.h>

#include "NiSourceTexture.h"

// Looks textures up by name in the palette's map and, when m_bSearchAll is set, goes on to the
// global texture list while holding its lock. The list walk ignores case and passes over skip,
// which the map lookup does not consider. A null name finds, stores and removes nothing.
NiObject* TexturePalette::FindTexture(const char* name, const NiObject* skip)
{
    if (!name)
        return nullptr;
    NiPointer<NiObject> texture;
    if (m_kTextures.Lookup(name, texture))
        return texture;
    if (!m_bSearchAll)
        return nullptr;
    OwnedLockGuard guard(NiTexture::GetListLock());
    for (NiTexture* t = NiTexture::GetListHead(); t; t = t->GetListNext()) {
        if (t == skip || !NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, t))
            continue;
        const char* fileName = static_cast<NiSourceTexture*>(t)->GetFileName();
        if (fileName && strcasecmp(fileName, name) == 0)
            return t;
    }
    return nullptr;
}

void TexturePalette::StoreTexture(const char* name, NiObject* texture)
{
    if (name)
        m_kTextures.StoreReference(name, NiPointer<NiObject>(texture));
}

void TexturePalette::RemoveTexture(const char* name, const NiObject* texture)
{
    NiPointer<NiObject> held;
    // StoreTexture may have put another texture under the name since, so the entry goes only if it
    // is still this one.
    if (name && m_kTextures.Lookup(name, held) && held == texture)
        m_kTextures.Remove(name);
}

void TexturePalette::ClearIfNotEmpty(TexturePalette* palette)
{
    if (palette && palette->m_kTextures.GetCount() > 0)
        palette->m_kTextures.RemoveAll();
}
