// Object catalogs: the contents of many object files in one scene file,
// indexed by entry name, and the process-wide list of registered catalogs
// that object files missing on disk are looked up in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NiNode.h"
#include "NiPointer.h"
#include "Object3DManager.h"
#include "ZQString.h"

// The name of a catalog's first top-level object.
constexpr const char* OBJECT_CATALOG_TAG = "ZQNICAT0001$";

class ObjectCatalogFile : public Object3DFile {
public:
    ObjectCatalogFile() = default;
    // Leaves the registered list first.
    ~ObjectCatalogFile() override;

    // False, with no entries, for a file that does not load, has no
    // objects or lacks the tag in first place.
    bool Open(const char* name);
    // Appends the entry's objects (a reference each) to the list; answers
    // how many, 0 for an absent name.
    int32_t Lookup(const char* entryName, std::vector<NiPointer<NiNode>>& objects) const;
    // The tag, then the entries in ascending name order, written through a
    // temporary file; false when the file could not be written.
    bool Save(const char* name);
    // False when the catalog has no name.
    bool SaveToOwnName();

    // A new empty entry unless the name is taken; false when it was.
    bool AddEntry(const char* name);
    // Moves the object under the entry's node.
    void AddToEntry(const char* name, NiAVObject* object);

    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    // Entry names in order.
    std::vector<std::string> GetEntryNames() const;
    NiNode* GetEntry(const char* name) const;

private:
    bool BuildIndex();
    void BuildSaveList();
    bool SaveNif(const std::string& path);

    std::map<ZqString, NiPointer<NiNode>> m_kEntries;
};

// Appends to / removes the first occurrence from the registered list.
void RegisterObjectCatalog(ObjectCatalogFile* catalog);
void UnregisterObjectCatalog(ObjectCatalogFile* catalog);
// Asks the catalogs from the last registered to the first; the first that
// has the entry appends its objects. Answers how many were appended.
int32_t LookupInObjectCatalogs(const char* entryName, std::vector<NiPointer<NiNode>>& objects);
