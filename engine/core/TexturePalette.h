// The texture palette: image file names mapped to the textures loaded for
// them, so that a scene file, or several, share one texture per image.
#pragma once

#include <cstdint>

#include "NiKeyedMap.h"
#include "NiObject.h"
#include "NiRefObject.h"

class TexturePalette : public NiRefObject {
public:
    TexturePalette() = default;
    ~TexturePalette() override = default;

    // The entry for the name; null when there is none.
    virtual NiObject* FindTexture(const char* name, const NiObject* skip);
    // Stores or replaces the entry; the palette keeps its own copy of the name.
    virtual void StoreTexture(const char* name, NiObject* texture);
    virtual void SetSearchAll(bool searchAll) { m_bSearchAll = searchAll; }
    virtual bool GetSearchAll() const { return m_bSearchAll; }

    // Drops the entry when it still holds that texture (a failed load takes
    // back what it stored).
    void RemoveTexture(const char* name, const NiObject* texture);
    uint32_t GetCount() const { return m_kTextures.GetCount(); }
    // Empties the palette when it holds entries; nothing for null.
    static void ClearIfNotEmpty(TexturePalette* palette);

private:
    NiStringKeyedMap<NiPointer<NiObject>> m_kTextures{NI_MAP_BUCKETS, true};
    bool m_bSearchAll = false;
};
