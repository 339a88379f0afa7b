// The texture palette: a map from image file name to texture.
#include "TexturePalette.h"

NiObject* TexturePalette::FindTexture(const char* name, const NiObject*)
{
    if (!name)
        return nullptr;
    NiPointer<NiObject> texture;
    if (m_kTextures.Lookup(name, texture))
        return texture;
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
    if (name && m_kTextures.Lookup(name, held) && held == texture)
        m_kTextures.Remove(name);
}
