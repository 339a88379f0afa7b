// The template store: loading files into templates, cloning by name, and
// taking templates out when they go away or at shutdown.
#include "Object3DManager.h"

#include <cstdio>

#include "CloningContext.h"
#include "NiExtensionsAssert.h"
#include "NiStream.h"

Object3DManager* Object3DManager::Get()
{
    // Made on first use and kept to program end: templates dying late still
    // find it.
    static Object3DManager* s_pkManager = new Object3DManager;
    return s_pkManager;
}

Object3DManager::Object3DManager() : m_spPalette(new TexturePalette)
{
    m_spPalette->SetSearchAll(false);
    CObject3D::ResetTotalObjects();
    NiStream::RegisterLoader("CObject3D", &CObject3D::StreamCreate);
}

Object3DManager::~Object3DManager()
{
    DeleteAll();
    NiStream::UnregisterLoader("CObject3D");
}

int32_t Object3DManager::LoadFile(const char* name)
{
    std::lock_guard<std::mutex> load(m_kLoadLock);
    {
        std::lock_guard<std::recursive_mutex> guard(m_kLock);
        m_kRecent.clear();
    }
    Object3DFile file;
    if (!file.Load(name))
        return 0;
    return file.RegisterObjects();
}

CObject3D* Object3DManager::Find(const char* name)
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    auto it = m_kNames.find(ZqString(name));
    return it == m_kNames.end() ? nullptr : it->second;
}

NiPointer<CObject3D> Object3DManager::CloneByName(const char* name)
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    auto it = m_kNames.find(ZqString(name));
    if (it == m_kNames.end())
        return nullptr;
    CloningContext context;
    context.m_uiNameMode = CloningContext::NAME_COPY;
    context.m_cAppendChar = '%';
    return static_cast<CObject3D*>(NiObject::CloneWithContext(it->second, context));
}

NiPointer<CObject3D> Object3DManager::CloneMostRecent()
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    if (m_kRecent.empty())
        return nullptr;
    const ZqString last = m_kRecent.back();
    return CloneByName(last.CStr());
}

CObject3D* Object3DManager::Remove(const char* name)
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    auto it = m_kNames.find(ZqString(name));
    if (it == m_kNames.end())
        return nullptr;
    CObject3D* object = it->second;
    m_kNames.erase(it);
    return object;
}

bool Object3DManager::Add(CObject3D* object)
{
    if (!object || object->IsRegistered())
        return false;
    const ZqString name(object->NameText() ? object->NameText() : "");
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    if (m_kNames.count(name))
        return false;
    m_kNames.emplace(name, object);
    object->SetRegistered(true);
    m_kRecent.push_back(name);
    return true;
}

void Object3DManager::ForgetTemplate(CObject3D* object)
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    const ZqString name(object->NameText() ? object->NameText() : "");
    auto it = m_kNames.find(name);
    // After a Remove the name may belong to another template by now.
    if (it != m_kNames.end() && it->second == object)
        m_kNames.erase(it);
}

void Object3DManager::DeleteAll()
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    while (!m_kNames.empty()) {
        auto it = m_kNames.begin();
        CObject3D* object = it->second;
        if (object->GetRefCount() == 0) {
            // Its destructor takes it out of the map.
            delete object;
            continue;
        }
        // Someone still holds it (a clone, a scene): deleting it would free
        // it under them, so it only leaves the store.
        char line[512];
        std::snprintf(line, sizeof(line), "Object3DManager: template \"%s\" still referenced (%u); kept\n",
                      it->first.CStr(), object->GetRefCount());
        OutputDebugStringA(line);
        object->SetRegistered(false);
        m_kNames.erase(it);
    }
    m_kRecent.clear();
    NIX_ASSERT(CObject3D::GetTotalObjects() == 0, "CObject3D::GetTotalObjects() == 0");
}

uint32_t Object3DManager::GetCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_kLock);
    return static_cast<uint32_t>(m_kNames.size());
}
