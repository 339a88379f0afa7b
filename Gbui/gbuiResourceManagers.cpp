// The font, localisation-table and style-partition caches.
#include "HtmlLog.h"
#include "NiRenderer.h"
#include "ZQBaseFont.h"
#include "gbuiFiles.h"
#include "gbuiLock.h"
#include "gbuiManagers.h"
#include "platform/PictureBound.h"
#include "platform/win32/Path.h"

// --- Fonts

FontManager::~FontManager()
{
    // Every cached font is deleted whatever its use count, so pointers handed out by GetFont end
    // here.
    gbuiLockGuard lock;
    for (auto& [name, entry] : m_cache)
        delete entry.font;
    m_cache.clear();
}

// A cached font is returned with its use count raised, a newly loaded one starts at one, and each
// successful call needs its own ReleaseFont. The cache is asked for the name as given, then for
// the bare file name: with x.nff cached, a request for gui\x.nff shares that entry. The reverse
// does not hold, since a font cached as gui\x.nff is not found under x.nff.
ZQBaseFont* FontManager::GetFont(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    const gbuiNameParts parts = gbuiSplitName(requested.c_str());
    auto it = m_cache.find(requested);
    if (it == m_cache.end())
        it = m_cache.find(parts.FileWithExtension());
    if (it != m_cache.end()) {
        ++it->second.uses;
        return it->second.font;
    }
    // A name with its folder (".\\gui\\images\\x.nff") is found where it says,
    // as a texture is; the root folder's file of that name comes next.
    ZQBaseFont* font = nullptr;
    // A refusal left by an earlier load is dropped first, or a file that is simply missing would
    // be logged with that old reason.
    platform::ClearPictureRefusal();
    for (const std::string& path : {requested, gbuiComposePath(parts.FileWithExtension())}) {
        if (gbuiDataFileExists(path)) {
            font = ZQBaseFont::CreateFromFile(NiRenderer::GetRenderer(), requested.c_str(), path.c_str(), nullptr);
            // The first path that exists settles it; if that file fails to load, the second is not
            // tried.
            break;
        }
    }
    if (!font) {
        // A page over the picture bound is named as the reason.
        const std::string why = platform::TakePictureRefusal();
        if (!why.empty())
            GetHtmlLog().Write(0xff0000, "gbui FontManager: Can't load font: %s: its pages are %s", requested.c_str(),
                               why.c_str());
        else
            GetHtmlLog().Write(0xff0000, "gbui FontManager: Can't load font: %s", requested.c_str());
        return nullptr;
    }
    font->SetName(parts.fileName.c_str());
    // The key is the whole requested name, folder included, which is what ReleaseFont looks for
    // first.
    m_cache[requested] = Entry{font, 1};
    return font;
}

// Makes the same two lookups as GetFont, so a release under the name used for the get reaches the
// same entry.
void FontManager::ReleaseFont(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    auto it = m_cache.find(requested);
    if (it == m_cache.end())
        it = m_cache.find(gbuiSplitName(requested.c_str()).FileWithExtension());
    // An unknown name changes nothing. A count of two drops to one and the font stays; a count of
    // one drops to zero and the font is deleted.
    if (it == m_cache.end() || --it->second.uses > 0)
        return;
    delete it->second.font;
    m_cache.erase(it);
}

// The result is a copy taken under the lock, so reading it later needs no lock and changing it
// leaves the counts alone.
std::map<std::string, int32_t> FontManager::CacheUses() const
{
    gbuiLockGuard lock;
    std::map<std::string, int32_t> out;
    for (const auto& [name, entry] : m_cache)
        out[name] = entry.uses;
    return out;
}

// --- Localisation tables

LocTableManager::~LocTableManager()
{
    gbuiLockGuard lock;
    for (auto& [name, entry] : m_cache)
        delete entry.table;
    m_cache.clear();
}

// Takes no lock, so the caller must hold it for as long as it uses the returned pointer into the
// map. The second try matches the key Enter makes: Gui\Menu.txt is found as menu.
LocTableManager::Entry* LocTableManager::Lookup(const char* name)
{
    const std::string requested = name ? name : "";
    auto it = m_cache.find(requested);
    if (it == m_cache.end())
        it = m_cache.find(platform::ToLowerAscii(gbuiSplitName(requested.c_str()).fileName));
    return it == m_cache.end() ? nullptr : &it->second;
}

gbuiLocTable* LocTableManager::GetTable(const char* name)
{
    gbuiLockGuard lock;
    if (Entry* entry = Lookup(name)) {
        ++entry->uses;
        return entry->table;
    }
    // Only the file name is lower-cased and the folder is dropped; the extension keeps its case.
    const gbuiNameParts parts = gbuiSplitName(name);
    return Enter(name, gbuiComposePath(platform::ToLowerAscii(parts.fileName) + parts.extension));
}

// Loads a table and caches it with a count of one. The caller holds the lock and has already
// missed in Lookup; writing over a live entry would lose the table it owns.
gbuiLocTable* LocTableManager::Enter(const char* name, const std::string& path)
{
    gbuiLocTable* table = gbuiLocTable::Create(name ? name : "", path.c_str());
    if (!table) {
        GetHtmlLog().Write(0xff0000, "gbui LocTableManager: Can't load Table: %s", name ? name : "");
        return nullptr;
    }
    const std::string lower = platform::ToLowerAscii(gbuiSplitName(name).fileName);
    table->SetName(lower.c_str());
    m_cache[lower] = Entry{table, 1};
    return table;
}

gbuiLocTable* LocTableManager::ReloadTable(const char* name)
{
    gbuiLockGuard lock;
    const std::string lower = platform::ToLowerAscii(gbuiSplitName(name).fileName);
    const std::string path = gbuiComposePath(lower);
    // A cached table is refreshed in place, so holders keep the same object, and no use is
    // counted. A table that was not cached enters with a count of one.
    if (Entry* entry = Lookup(name)) {
        entry->table->Reload(name ? name : "", path.c_str());
        return entry->table;
    }
    return Enter(name, path);
}

// Searches the cache by exact key, without lower-casing or splitting the text, and loads nothing.
// A hit counts as a use and needs a release.
gbuiLocTable* LocTableManager::FindTable(const char* text)
{
    gbuiLockGuard lock;
    auto it = m_cache.find(text ? text : "");
    if (it == m_cache.end())
        return nullptr;
    ++it->second.uses;
    return it->second.table;
}

void LocTableManager::ReleaseTable(const char* name)
{
    gbuiLockGuard lock;
    Entry* entry = Lookup(name);
    if (!entry || --entry->uses > 0)
        return;
    // The pointer is copied out because erasing ends the entry, and the table is deleted last
    // because it supplies the key.
    gbuiLocTable* table = entry->table;
    m_cache.erase(table->GetFileName());
    delete table;
}

// --- Style partitions

StylePartitionManager::~StylePartitionManager()
{
    gbuiLockGuard lock;
    const gbuiPartitionHooks hooks = GetGbuiPartitionHooks();
    for (auto& [name, entry] : m_cache)
        if (hooks.destroy)
            hooks.destroy(entry.partition);
    m_cache.clear();
}

// The cache is searched by the exact name, with no second try by file name, so two spellings of
// one file give two partitions, each with its own count.
gbuiGUIPartition* StylePartitionManager::GetStylePartition(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    auto it = m_cache.find(requested);
    if (it != m_cache.end()) {
        ++it->second.uses;
        return it->second.partition;
    }
    const gbuiPartitionHooks hooks = GetGbuiPartitionHooks();
    std::string path;
    if (gbuiDataFileExists(requested))
        path = requested;
    else if (const std::string composed = gbuiComposePath(gbuiSplitName(name).FileWithExtension());
             gbuiDataFileExists(composed))
        path = composed;
    // A style layout that leads back to one still being read is refused.
    if (m_loading.count(requested)) {
        GetHtmlLog().Write(0xff0000, "gbui StylePartitionManager: style partition %s leads back to itself",
                           requested.c_str());
        return nullptr;
    }
    // The name is marked while the hook runs, so a request for it made from inside that load gets
    // null instead of recursing without end.
    m_loading.insert(requested);
    gbuiGUIPartition* partition = !path.empty() && hooks.load ? hooks.load(path.c_str()) : nullptr;
    m_loading.erase(requested);
    // A null result leaves no entry behind, so the next request looks for the file again.
    if (!partition) {
        GetHtmlLog().Write(0xff0000, "gbui StylePartitionManager: Can't load style partition %s", requested.c_str());
        return nullptr;
    }
    // Kept even when its load failed: it is not tried again.
    m_cache[requested] = Entry{partition, 1};
    return partition;
}

void StylePartitionManager::ReleaseStylePartition(const char* name)
{
    gbuiLockGuard lock;
    auto it = m_cache.find(name ? name : "");
    if (it == m_cache.end() || --it->second.uses > 0)
        return;
    // Out of the cache first: the layout's own release may come back here.
    gbuiGUIPartition* partition = it->second.partition;
    m_cache.erase(it);
    const gbuiPartitionHooks hooks = GetGbuiPartitionHooks();
    if (hooks.destroy)
        hooks.destroy(partition);
}
