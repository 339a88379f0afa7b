// Object files: finding them (object folder, then the catalogs), reading
// their top-level nodes and registering those as templates, and the object
// folder.
#include <cstdio>
#include <cstring>

#include "CloningContext.h"
#include "NiStream.h"
#include "ObjectCatalogFile.h"
#include "Object3DManager.h"
#include "PathParts.h"

namespace {
// Held for each read and write of the folder string, which may be asked for on one thread while
// another stores a new one.
std::mutex g_kFolderLock;
std::string g_kObjectFolder;
}  // namespace

void StoreLoadFolder(const char* filePath)
{
    PathParts parts;
    PathParts::Split(parts, filePath ? filePath : "");
    std::lock_guard<std::mutex> guard(g_kFolderLock);
    // The file name is dropped: only drive and directory are kept. A null path leaves the folder
    // empty.
    g_kObjectFolder = parts.m_kDrive + parts.m_kDirectory;
}

std::string GetObjectFolder()
{
    std::lock_guard<std::mutex> guard(g_kFolderLock);
    // Returned by value, so the copy is made while the lock is still held.
    return g_kObjectFolder;
}

std::string Object3DFile::ResolvePath(const char* name)
{
    PathParts parts;
    PathParts::Split(parts, name ? name : "");
    // Callers build full paths from the data folder; such a name is used as
    // it stands, and the path resolver keeps it under the data root.
    if (!parts.m_kDrive.empty() || !parts.m_kDirectory.empty())
        return name;
    // A bare name goes behind the stored folder. A null name splits into empty parts and gives the
    // folder alone.
    return GetObjectFolder() + parts.m_kFileName + parts.m_kExtension;
}

int32_t Object3DFile::LoadNif(const std::string& path)
{
    NiStream stream;
    // Set before loading, so that the stream works with the manager's texture palette.
    stream.SetTexturePalette(Object3DManager::Get()->GetTexturePalette());
    if (path.empty() || !stream.LoadFromFile(path.c_str()))
        return 0;
    const uint32_t count = stream.GetTopObjectCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (NiNode* node = NiNode::CastIfNode(static_cast<NiAVObject*>(
                NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, stream.GetTopObjectAt(i)))))
            m_kObjects.emplace_back(node);
    }
    // Counts top-level objects of every kind, while m_kObjects takes just the nodes, so a positive
    // result does not mean that a node was added.
    return static_cast<int32_t>(count);
}

bool Object3DFile::FindInCatalogs(const char* name)
{
    PathParts parts;
    PathParts::Split(parts, name ? name : "");
    // Drive and directory are left out, so catalog entries are looked up by file name and
    // extension.
    const std::string entry = parts.m_kFileName + parts.m_kExtension;
    return LookupInObjectCatalogs(entry.c_str(), m_kObjects) > 0;
}

bool Object3DFile::Load(const char* name)
{
    if (!name)
        return false;
    bool found = LoadNif(ResolvePath(name)) > 0;
    if (!found)
        found = FindInCatalogs(name);
    if (!found)
        return false;
    // Stored on success for RegisterObjects, which takes the base name from it.
    m_kName = name;
    return true;
}

int32_t Object3DFile::RegisterObjects()
{
    PathParts parts;
    PathParts::Split(parts, m_kName.c_str());
    const std::string& base = parts.m_kFileName;
    Object3DManager* manager = Object3DManager::Get();
    int32_t added = 0;
    for (const NiPointer<NiNode>& source : m_kObjects) {
        CObject3D* object = nullptr;
        // An exact CObject3D is cloned with its own type's copy step; plain nodes and derived
        // kinds are wrapped in a new object.
        if (NiObject::IsExactKind(&CObject3D::ms_RTTI, source)) {
            CloningContext context;
            context.m_uiNameMode = CloningContext::NAME_COPY;
            context.m_cAppendChar = '%';
            object = static_cast<CObject3D*>(NiObject::CloneWithContext(source, context));
        } else {
            object = new CObject3D(source->NameText(), source);
        }
        // The general root name is replaced by the file's. Two such roots in tree.nif become
        // tree00 and tree01, a single one tree. The number counts the objects accepted so far, so
        // a refused one does not use it up.
        if (object->NameText() && std::strcmp(object->NameText(), "Scene Root") == 0) {
            char name[512];
            if (m_kObjects.size() > 1)
                std::snprintf(name, sizeof(name), "%s%02d", base.c_str(), added);
            else
                std::snprintf(name, sizeof(name), "%s", base.c_str());
            object->AssignName(name);
        }
        // The manager keeps an accepted object; a refused one still belongs to this loop and is
        // deleted.
        if (manager->Add(object))
            ++added;
        else
            delete object;
    }
    return added;
}
