// The process-wide store of named 3D model templates, the object files they
// are loaded from, and the object folder names without a folder are found
// in.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CObject3D.h"
#include "NiPointer.h"
#include "TexturePalette.h"
#include "ZQString.h"

// One object file being loaded: the top-level nodes read from it, found on
// disk or in a registered catalog.
class Object3DFile {
public:
    Object3DFile() = default;
    virtual ~Object3DFile() = default;
    Object3DFile(const Object3DFile&) = delete;
    Object3DFile& operator=(const Object3DFile&) = delete;

    // False when the file is found neither on disk nor in a catalog.
    bool Load(const char* name);
    // Registers every object with the manager; answers how many took.
    int32_t RegisterObjects();

    // The path a name opens: a name with a drive or a folder as given,
    // else the object folder, the name and its extension.
    static std::string ResolvePath(const char* name);

    const std::string& GetName() const { return m_kName; }
    const std::vector<NiPointer<NiNode>>& GetObjects() const { return m_kObjects; }
    void AppendObject(NiNode* node) { m_kObjects.emplace_back(node); }

protected:
    // Reads the file through a stream with the manager's texture palette and
    // keeps its top-level nodes; answers the number of top-level objects,
    // 0 when the file does not load.
    int32_t LoadNif(const std::string& path);
    bool FindInCatalogs(const char* name);

    std::string m_kName;
    std::vector<NiPointer<NiNode>> m_kObjects;
};

class Object3DManager {
public:
    static Object3DManager* Get();

    // Templates added; 0 when the file is not found or every name is taken.
    int32_t LoadFile(const char* name);
    // No reference is added.
    CObject3D* Find(const char* name);
    // A new reference to a clone of the named template; null when absent.
    NiPointer<CObject3D> CloneByName(const char* name);
    // A clone of the template added last by the last load; null when that
    // load added nothing.
    NiPointer<CObject3D> CloneMostRecent();
    // The template entered under the name, taken out of the store (its
    // registered flag and references unchanged); null when absent.
    CObject3D* Remove(const char* name);
    // False when the object is registered already or its name is taken; an
    // unnamed object goes under the empty name.
    bool Add(CObject3D* object);
    // Deletes the templates nobody references; a template still referenced
    // is taken out of the store and unregistered, and left to its users.
    void DeleteAll();

    TexturePalette* GetTexturePalette() const { return m_spPalette; }
    uint32_t GetCount();

    // A template's destructor: drops the entry when it is this template.
    void ForgetTemplate(CObject3D* object);

    // Serialises whole loads: they share the texture palette.
    std::mutex& GetLoadLock() { return m_kLoadLock; }

private:
    Object3DManager();
    ~Object3DManager();
    Object3DManager(const Object3DManager&) = delete;
    Object3DManager& operator=(const Object3DManager&) = delete;

    // Recursive: a template dying under a clone's release re-enters.
    std::recursive_mutex m_kLock;
    std::mutex m_kLoadLock;
    std::map<ZqString, CObject3D*> m_kNames;
    std::vector<ZqString> m_kRecent;
    NiPointer<TexturePalette> m_spPalette;
};

// The object folder: the drive and folder of the path (its file name
// dropped).
void StoreLoadFolder(const char* filePath);
std::string GetObjectFolder();
