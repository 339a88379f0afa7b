// The library's four resource managers. Each caches its objects under the
// requested name with a use count; every operation takes the toolkit lock.
// Failures are one red line in the process log and a null result.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "NiPointer.h"
#include "NiTexture.h"
#include "gbuiLocTable.h"
#include "gbuiPlugs.h"
#include "UiImage.h"

class ZQBaseFont;

// --- Textures (gbuiTextureManager.cpp)
class TextureManager {
public:
    struct Entry {
        NiPointer<NiTexture> texture;
        int32_t uses = 0;
    };

    TextureManager() = default;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    virtual ~TextureManager();
    // The cached texture (its file name with extension first, then the name
    // as requested), else loaded and entered under the name as requested.
    virtual NiPointer<NiTexture> GetTexture(const char* name);
    // Cached only; never loads.
    virtual NiPointer<NiTexture> FindTexture(const char* name);
    // One use; nothing when the name is present.
    virtual void AddTexture(const char* name, NiTexture* texture);
    // The name as requested, else its file name with extension.
    virtual void ReleaseTexture(const char* name);
    // Not cached; null for an image without format. The image's red and
    // blue change places and it grows to power-of-two sides (top left kept).
    virtual NiPointer<NiTexture> CreateTexture(UiImage* image);

    // Drops every entry (and the pixels of exact source textures).
    void Clear();

    uint32_t GetCurrentBytes() const { return m_uiCurrentBytes; }
    uint32_t GetPeakBytes() const { return m_uiPeakBytes; }
    // --- For tests: the cache as it stands.
    std::map<std::string, int32_t> CacheUses() const;

protected:
    Entry* Lookup(const std::string& key);

    // A host's own texture source fills the same cache and counters, so the
    // base's release and clear work on its entries too.
    std::map<std::string, Entry> m_cache;
    uint32_t m_uiCurrentBytes = 0;
    uint32_t m_uiPeakBytes = 0;

private:
    // Through a loader over the root folder.
    NiPointer<NiTexture> Load(const char* name, bool completePath);
};

// --- Fonts, tables and style partitions (gbuiResourceManagers.cpp)
class FontManager {
public:
    FontManager() = default;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    virtual ~FontManager();
    // The name as requested, then its file name with extension; a miss
    // loads root folder + file name.
    virtual ZQBaseFont* GetFont(const char* name);
    // The name as requested, else its file name with extension.
    virtual void ReleaseFont(const char* name);

    std::map<std::string, int32_t> CacheUses() const;

private:
    struct Entry {
        ZQBaseFont* font = nullptr;
        int32_t uses = 0;
    };
    std::map<std::string, Entry> m_cache;
};

class LocTableManager {
public:
    LocTableManager() = default;
    LocTableManager(const LocTableManager&) = delete;
    LocTableManager& operator=(const LocTableManager&) = delete;

    virtual ~LocTableManager();
    virtual gbuiLocTable* GetTable(const char* name);
    virtual gbuiLocTable* ReloadTable(const char* name);
    virtual void ReleaseTable(const char* name);
    virtual gbuiLocTable* FindTable(const char* text);

private:
    struct Entry {
        gbuiLocTable* table = nullptr;
        int32_t uses = 0;
    };
    Entry* Lookup(const char* name);
    // A new table from the name or the path, entered under its lower-cased
    // file name with one use; the red line when it cannot be read.
    gbuiLocTable* Enter(const char* name, const std::string& path);
    std::map<std::string, Entry> m_cache;
};

class StylePartitionManager {
public:
    StylePartitionManager() = default;
    StylePartitionManager(const StylePartitionManager&) = delete;
    StylePartitionManager& operator=(const StylePartitionManager&) = delete;

    virtual ~StylePartitionManager();
    virtual gbuiGUIPartition* GetStylePartition(const char* name);
    virtual void ReleaseStylePartition(const char* name);

private:
    struct Entry {
        gbuiGUIPartition* partition = nullptr;
        int32_t uses = 0;
    };
    std::map<std::string, Entry> m_cache;
    // Names being read now.
    std::set<std::string> m_loading;
};
