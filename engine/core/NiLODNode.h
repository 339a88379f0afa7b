// Level-of-detail nodes: switch nodes whose index their data picks when
// they are culled.
#pragma once

#include "NiLODData.h"
#include "NiSwitchNode.h"

class NiLODNode : public NiSwitchNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiLODNode; }

    NiLODNode();

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Data of different classes count as equivalent.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void UpdateWorldTransform() override;
    // With the switch on and data: the level the data picks (clamped below
    // the top), else the nearest lower occupied slot, else none; then the
    // switch node's cull.
    void OnVisible(NiCamera* camera) override;
    void UpdateAllChildren() { UpdateStaleChildren(); }

    NiLODData* GetLODData() const { return m_spLODData; }
    void SetLODData(NiLODData* data) { m_spLODData = data; }
    bool GetLODActive() const { return m_bLODActive; }
    void SetLODActive(bool active) { m_bLODActive = active; }

private:
    NiPointer<NiLODData> m_spLODData;
    bool m_bLODActive = true;
};
