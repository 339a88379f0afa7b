// Object catalogs: opening and indexing, lookups, saving in name order, and
// the registered list.
#include "ObjectCatalogFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "NiStream.h"

namespace {
// The list holds bare pointers and owns nothing. The lock is held through a whole lookup as well,
// so a catalog cannot leave the list while another thread is reading it through the list.
std::mutex g_kCatalogLock;
std::vector<ObjectCatalogFile*> g_kCatalogs;

// Null and unnamed objects both read as the empty string, so callers can compare the result
// without a null check.
const char* NameOf(const NiObjectNET* object) { return object && object->NameText() ? object->NameText() : ""; }
}  // namespace

void RegisterObjectCatalog(ObjectCatalogFile* catalog)
{
    std::lock_guard<std::mutex> guard(g_kCatalogLock);
    g_kCatalogs.push_back(catalog);
}

void UnregisterObjectCatalog(ObjectCatalogFile* catalog)
{
    std::lock_guard<std::mutex> guard(g_kCatalogLock);
    auto it = std::find(g_kCatalogs.begin(), g_kCatalogs.end(), catalog);
    if (it != g_kCatalogs.end())
        g_kCatalogs.erase(it);
}

int32_t LookupInObjectCatalogs(const char* entryName, std::vector<NiPointer<NiNode>>& objects)
{
    std::lock_guard<std::mutex> guard(g_kCatalogLock);
    // Walking backwards lets a later catalog override an earlier one that has the same entry. An
    // entry without nodes answers 0 just like an absent one, so the search then goes on to older
    // catalogs.
    for (auto it = g_kCatalogs.rbegin(); it != g_kCatalogs.rend(); ++it) {
        const int32_t n = (*it)->Lookup(entryName, objects);
        if (n > 0)
            return n;
    }
    return 0;
}

ObjectCatalogFile::~ObjectCatalogFile() { UnregisterObjectCatalog(this); }

bool ObjectCatalogFile::Open(const char* name)
{
    if (!name)
        return false;
    m_kObjects.clear();
    int32_t count = 0;
    {
        // Loads share the manager's texture palette.
        std::lock_guard<std::mutex> load(Object3DManager::Get()->GetLoadLock());
        // Only the read needs the lock; indexing works on this catalog's own data. The mutex is
        // not recursive and LoadFile holds the same one, so calling Open from inside a load would
        // deadlock.
        count = LoadNif(ResolvePath(name));
    }
    if (count < 1) {
        m_kObjects.clear();
        return false;
    }
    // The name is kept as given, not as the resolved path, because SaveToOwnName passes it through
    // Save, which resolves it again.
    m_kName = name;
    return BuildIndex();
}

bool ObjectCatalogFile::BuildIndex()
{
    // The empty test has to come first, since front() on an empty vector is undefined.
    if (m_kObjects.empty() || std::strcmp(NameOf(m_kObjects.front()), OBJECT_CATALOG_TAG) != 0) {
        m_kObjects.clear();
        return false;
    }
    // With the tag gone, each remaining top-level node is a group: its name is the entry name and
    // its children are the entry's objects.
    m_kObjects.erase(m_kObjects.begin());
    for (const NiPointer<NiNode>& group : m_kObjects) {
        const char* name = NameOf(group);
        // The answer is ignored on purpose of merging: when two groups share a name, the second
        // finds the entry present and its children join the first group's.
        AddEntry(name);
        // Adding moves each child out of the group, so walk a copy of the
        // slots.
        std::vector<NiPointer<NiAVObject>> children;
        // Empty slots are skipped. The copies are counted pointers, so a child stays alive while
        // it changes parents.
        for (uint32_t i = 0; i < group->GetArrayCount(); ++i)
            if (NiAVObject* child = group->GetAt(i))
                children.emplace_back(child);
        for (const NiPointer<NiAVObject>& child : children)
            AddToEntry(name, child);
    }
    m_kObjects.clear();
    return true;
}

bool ObjectCatalogFile::AddEntry(const char* name)
{
    const ZqString key(name ? name : "");
    if (m_kEntries.count(key))
        return false;
    NiPointer<NiNode> node = new NiNode(0);
    // The node carries the key as its own name, because BuildSaveList sorts by node name and
    // BuildIndex takes the entry name from it when the file is opened again.
    node->AssignName(key.CStr());
    m_kEntries.emplace(key, node);
    return true;
}

void ObjectCatalogFile::AddToEntry(const char* name, NiAVObject* object)
{
    auto it = m_kEntries.find(ZqString(name ? name : ""));
    // An unknown name or a null object is ignored without a report, so the entry must have been
    // made with AddEntry before.
    if (it != m_kEntries.end() && object)
        it->second->AddChildNode(object);
}

int32_t ObjectCatalogFile::Lookup(const char* entryName, std::vector<NiPointer<NiNode>>& objects) const
{
    auto it = m_kEntries.find(ZqString(entryName ? entryName : ""));
    if (it == m_kEntries.end())
        return 0;
    int32_t added = 0;
    const NiNode* entry = it->second;
    for (uint32_t i = 0; i < entry->GetArrayCount(); ++i) {
        // Only nodes become templates; empty slots and plain geometry are
        // passed over.
        if (NiNode* node = NiNode::CastIfNode(entry->GetAt(i))) {
            // The list receives the catalog's own nodes, not clones, so a change made through it
            // shows in the catalog too.
            objects.emplace_back(node);
            ++added;
        }
    }
    return added;
}

void ObjectCatalogFile::BuildSaveList()
{
    m_kObjects.clear();
    for (const auto& entry : m_kEntries) {
        const ZqString& name = entry.first;
        // An insertion sort by Compare: each node goes before the first one with a greater name.
        // With a and c placed, b lands before c; with no greater name it goes to the end.
        auto pos = std::find_if(m_kObjects.begin(), m_kObjects.end(),
                                [&](const NiPointer<NiNode>& o) { return ZqString(NameOf(o)).Compare(name) > 0; });
        m_kObjects.insert(pos, entry.second);
    }
    NiPointer<NiNode> tag = new NiNode(0);
    tag->AssignName(OBJECT_CATALOG_TAG);
    // The tag goes in after the sorting, so that its own name cannot move it from the first place,
    // where BuildIndex looks for it.
    m_kObjects.insert(m_kObjects.begin(), tag);
}

bool ObjectCatalogFile::SaveNif(const std::string& path)
{
    NiStream stream;
    for (const NiPointer<NiNode>& object : m_kObjects)
        stream.AddTopObject(object);
    return !path.empty() && stream.SaveToFile(path.c_str());
}

bool ObjectCatalogFile::Save(const char* name)
{
    if (!name)
        return false;
    BuildSaveList();
    const bool saved = SaveNif(ResolvePath(name));
    // The list is only scratch space for the save. Clearing it, whether or not the write worked,
    // drops the extra references while the entries keep theirs.
    m_kObjects.clear();
    return saved;
}

bool ObjectCatalogFile::SaveToOwnName()
{
    if (m_kName.empty())
        return false;
    return Save(m_kName.c_str());
}

std::vector<std::string> ObjectCatalogFile::GetEntryNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_kEntries)
        names.emplace_back(entry.first.CStr());
    return names;
}

NiNode* ObjectCatalogFile::GetEntry(const char* name) const
{
    auto it = m_kEntries.find(ZqString(name ? name : ""));
    // The pointer is borrowed from the entry's own reference; a caller that outlives the catalog
    // must take one itself.
    return it == m_kEntries.end() ? nullptr : it->second.Get();
}
