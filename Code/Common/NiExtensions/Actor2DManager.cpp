// The actor template store: loading templates, making actors, releasing
// the templates no actor uses.
#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "NiExtensionsAssert.h"

// Keeps the loaded actor templates in a map keyed by the name read from their files, and owns
// them. LoadTemplate fills the map, CreateActor looks a template up and makes an actor that counts
// itself on it, and ReleaseTemplates deletes those whose count is zero. LoadTemplate and
// ReleaseTemplates both overwrite the one shared status, so read it before the next such call.
Actor2DManager* Actor2DManager::Get()
{
    static Actor2DManager* s_pkManager = new Actor2DManager;
    return s_pkManager;
}

Actor2DManager::~Actor2DManager() { ReleaseTemplates(); }

Actor2DTemplate* Actor2DManager::LoadTemplate(const char* path)
{
    m_iStatus = ACTOR2D_OK;
    Actor2DTemplate* loaded = new Actor2DTemplate;
    if (!loaded->Load(path)) {
        m_iStatus = ACTOR2D_LOAD_FAILED;
        delete loaded;
        return nullptr;
    }
    // The name comes out of the file, so a duplicate can be noticed only after the load.
    if (m_kTemplates.count(loaded->GetName())) {
        m_iStatus = ACTOR2D_DUPLICATE_NAME;
        delete loaded;
        return nullptr;
    }
    m_kTemplates.emplace(loaded->GetName(), loaded);
    return loaded;
}

Actor2DTemplate* Actor2DManager::FindTemplate(const char* name) const
{
    auto it = m_kTemplates.find(name ? name : "");
    return it == m_kTemplates.end() ? nullptr : it->second;
}

CActor2D* Actor2DManager::CreateActor(const char* templateName)
{
    Actor2DTemplate* found = FindTemplate(templateName);
    return found ? new CActor2D(found) : nullptr;
}

bool Actor2DManager::ReleaseTemplates()
{
    m_iStatus = ACTOR2D_OK;
    for (auto it = m_kTemplates.begin(); it != m_kTemplates.end();) {
        if (it->second->GetRefCount() == 0) {
            delete it->second;
            it = m_kTemplates.erase(it);
        } else {
            NIX_ASSERT(!it->second->GetRefCount(), "!it->second->GetRefCount()");
            ++it;
        }
    }
    if (m_kTemplates.empty())
        return true;
    m_iStatus = ACTOR2D_TEMPLATES_IN_USE;
    return false;
}
