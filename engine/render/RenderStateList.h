// A list of render states a pass or a shader sets: plain entries are set
// as they are, saved entries keep the previous value in the render-state
// cache so that the list can put it back.
#pragma once

#include <cstdint>

#include "D3DShaderSystem.h"

class RenderStateList {
public:
    RenderStateList() = default;
    RenderStateList(const RenderStateList&) = delete;
    RenderStateList& operator=(const RenderStateList&) = delete;
    ~RenderStateList();

    // From the list pool when there is one.
    static RenderStateList* Create();
    // A pooled list goes back emptied; another is deleted. Entries go back
    // to the entry pool either way.
    static void Release(RenderStateList* list);

    // An existing entry keeps its place unless its save flag changes: then
    // it moves to the head of the other list.
    void SetState(uint32_t state, DWORD value, bool save);
    bool GetState(uint32_t state, DWORD& value, bool& saved) const;
    // Plain entries, then saved ones, each from the head.
    void Apply() const;
    // Saved entries only.
    void Restore() const;

    uint32_t GetPlainCount() const { return m_uiPlainCount; }
    uint32_t GetSavedCount() const { return m_uiSavedCount; }
    bool IsPooled() const { return m_bPooled; }
    void SetPooled(bool pooled) { m_bPooled = pooled; }

private:
    static RenderStateEntry* Find(RenderStateEntry* head, uint32_t state);
    static void Unlink(RenderStateEntry*& head, RenderStateEntry* entry);
    static void PushFront(RenderStateEntry*& head, RenderStateEntry* entry);
    void ReturnEntries();

    bool m_bPooled = false;
    uint32_t m_uiPlainCount = 0;
    RenderStateEntry* m_pkPlain = nullptr;
    uint32_t m_uiSavedCount = 0;
    RenderStateEntry* m_pkSaved = nullptr;
};
