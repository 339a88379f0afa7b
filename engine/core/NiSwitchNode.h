// Switch nodes show one child at a time, chosen by an index. In the
// update-only-active mode the other children are left alone and brought up
// to date lazily (by a per-slot stamp of the update counter) once shown.
#pragma once

#include <cstdint>
#include <vector>

#include "NiNode.h"

class NiSwitchNode : public NiNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSwitchNode; }

    enum : uint16_t { UPDATE_ONLY_ACTIVE = 0x0001 };

    NiSwitchNode();

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // --- Children: the stamps always cover every slot; each change sets the
    // counter back to 1. Removing the active child leaves no active child.
    bool AddChildNode(NiAVObject* child, bool firstFreeSlot = false) override;
    NiPointer<NiAVObject> RemoveChildNode(NiAVObject* child) override;
    NiPointer<NiAVObject> RemoveChildAt(uint32_t index) override;
    NiPointer<NiAVObject> ReplaceChildAt(uint32_t index, NiAVObject* child) override;

    // --- Update passes and culling (NiSwitchNode.cpp)
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    void UpdateRigidDownward(float time) override;
    // Nothing runs, not even this node's controllers, without an active child.
    void UpdateControllers(float time) override;
    // The active child's bound; radius 0 without one.
    void UpdateWorldBound() override;
    void ComputeModelBound() override;
    // Only the active child is culled, first brought up to date if stale.
    void OnVisible(NiCamera* camera) override;

    int32_t GetIndex() const { return m_iIndex; }
    // -1 for none; an index naming no child shows nothing.
    void SetIndex(int32_t index) { m_iIndex = index < -1 ? -1 : index; }
    // Null when the index names no occupied slot.
    NiAVObject* GetActiveChild() const;
    uint16_t GetSwitchFlags() const { return m_usSwitchFlags; }
    void SetSwitchFlags(uint16_t flags) { m_usSwitchFlags = flags; }
    bool GetUpdateOnlyActive() const { return (m_usSwitchFlags & UPDATE_ONLY_ACTIVE) != 0; }
    void SetUpdateOnlyActive(bool only);
    uint32_t GetUpdateCounter() const { return m_uiUpdateCounter; }
    // 0 for a slot never updated (or past the top).
    uint32_t GetChildStamp(uint32_t index) const { return index < m_kStamps.size() ? m_kStamps[index] : 0; }
    uint32_t GetStampCount() const { return static_cast<uint32_t>(m_kStamps.size()); }
    float GetLastUpdateTime() const { return m_fLastTime; }

protected:
    // Copies the node, the flags and the index into a new switch node.
    void CopyIntoClone(NiSwitchNode* copy, CloningContext& context);
    // Every child whose stamp is not the counter gets the last full update.
    void UpdateStaleChildren();
    void UpdateChildIfStale(uint32_t index);

private:
    void SyncStamps();
    void AfterRemoval(uint32_t index);
    // The pass over the active child shared by the selective passes.
    void UpdateActiveSelected(float time, bool rigidPass);
    void StampAllChildren();

    uint16_t m_usSwitchFlags = UPDATE_ONLY_ACTIVE;
    int32_t m_iIndex = -1;
    float m_fLastTime = 0.0f;
    uint32_t m_uiUpdateCounter = 1;
    std::vector<uint32_t> m_kStamps;
    bool m_bLastRunControllers = true;
};
