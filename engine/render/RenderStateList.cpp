/*
 * Keeps render-state settings in two doubly linked lists, plain and saved, and plays them through
 * the render-state cache. SetState looks in both lists before it adds an entry, so a state sits in
 * at most one of them and Apply sets it once. Apply passes the save flag for saved entries, and
 * Restore later asks the cache to put those same states back, so it belongs after Apply. Lists and
 * entries come from pools when these exist and from the heap otherwise, and m_bPooled decides how
 * each is given up.
 */
#include "RenderStateList.h"

#include "RenderStateCacheBase.h"

RenderStateList::~RenderStateList() { ReturnEntries(); }

RenderStateList* RenderStateList::Create()
{
    if (auto* pool = D3DShaderSystem::ListPool())
        return pool->Take();
    return new RenderStateList;
}

void RenderStateList::Release(RenderStateList* list)
{
    if (!list)
        return;
    if (!list->m_bPooled) {
        delete list;
        return;
    }
    // The pool hands the object out again as it stands, so it must go back with no entries and
    // zero counts.
    list->ReturnEntries();
    if (auto* pool = D3DShaderSystem::ListPool())
        pool->Return(list);
}

void RenderStateList::ReturnEntries()
{
    for (RenderStateEntry** head : {&m_pkPlain, &m_pkSaved}) {
        RenderStateEntry* entry = *head;
        while (entry) {
            // The successor is read first, because the links are cleared before the entry is
            // deleted or pooled.
            RenderStateEntry* next = entry->m_pkNext;
            entry->m_pkNext = entry->m_pkPrev = nullptr;
            // A pooled entry is not deleted even when there is no pool to take it, because it was
            // not allocated on its own.
            if (!entry->m_bPooled)
                delete entry;
            else if (auto* pool = D3DShaderSystem::EntryPool())
                pool->Return(entry);
            entry = next;
        }
        *head = nullptr;
    }
    m_uiPlainCount = m_uiSavedCount = 0;
}

RenderStateEntry* RenderStateList::Find(RenderStateEntry* head, uint32_t state)
{
    for (RenderStateEntry* e = head; e; e = e->m_pkNext)
        if (e->m_uiState == state)
            return e;
    return nullptr;
}

void RenderStateList::Unlink(RenderStateEntry*& head, RenderStateEntry* entry)
{
    // An entry without a predecessor is the head, so the head pointer itself has to move on.
    if (entry->m_pkPrev)
        entry->m_pkPrev->m_pkNext = entry->m_pkNext;
    else
        head = entry->m_pkNext;
    if (entry->m_pkNext)
        entry->m_pkNext->m_pkPrev = entry->m_pkPrev;
    entry->m_pkNext = entry->m_pkPrev = nullptr;
}

void RenderStateList::PushFront(RenderStateEntry*& head, RenderStateEntry* entry)
{
    entry->m_pkPrev = nullptr;
    entry->m_pkNext = head;
    if (head)
        head->m_pkPrev = entry;
    head = entry;
}

void RenderStateList::SetState(uint32_t state, DWORD value, bool save)
{
    if (RenderStateEntry* e = Find(m_pkPlain, state)) {
        e->m_uiValue = value;
        if (save) {
            Unlink(m_pkPlain, e);
            --m_uiPlainCount;
            PushFront(m_pkSaved, e);
            ++m_uiSavedCount;
        }
        return;
    }
    if (RenderStateEntry* e = Find(m_pkSaved, state)) {
        e->m_uiValue = value;
        if (!save) {
            Unlink(m_pkSaved, e);
            --m_uiSavedCount;
            PushFront(m_pkPlain, e);
            ++m_uiPlainCount;
        }
        return;
    }
    RenderStateEntry* e;
    if (auto* pool = D3DShaderSystem::EntryPool())
        e = pool->Take();
    else
        e = new RenderStateEntry;
    e->m_uiState = state;
    e->m_uiValue = value;
    if (save) {
        PushFront(m_pkSaved, e);
        ++m_uiSavedCount;
    } else {
        PushFront(m_pkPlain, e);
        ++m_uiPlainCount;
    }
}

bool RenderStateList::GetState(uint32_t state, DWORD& value, bool& saved) const
{
    if (const RenderStateEntry* e = Find(m_pkPlain, state)) {
        value = e->m_uiValue;
        saved = false;
        return true;
    }
    if (const RenderStateEntry* e = Find(m_pkSaved, state)) {
        value = e->m_uiValue;
        saved = true;
        return true;
    }
    // With the state in neither list, value and saved keep whatever the caller put in them.
    return false;
}

void RenderStateList::Apply() const
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    if (!cache)
        return;
    for (const RenderStateEntry* e = m_pkPlain; e; e = e->m_pkNext)
        cache->SetRenderState(e->m_uiState, e->m_uiValue, false);
    for (const RenderStateEntry* e = m_pkSaved; e; e = e->m_pkNext)
        cache->SetRenderState(e->m_uiState, e->m_uiValue, true);
}

void RenderStateList::Restore() const
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    if (!cache)
        return;
    for (const RenderStateEntry* e = m_pkSaved; e; e = e->m_pkNext)
        cache->RestoreRenderState(e->m_uiState);
}
