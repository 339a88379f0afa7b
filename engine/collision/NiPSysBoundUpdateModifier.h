// The amortised bound: each step re-measures one share of the particles and
// the data's bound is the merge of the latest shares.
#pragma once

#include <vector>

#include "NiPSysModifier.h"
#include "NiTransform.h"

class NiMeshPSysData;

class NiPSysBoundUpdateModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysBoundUpdateModifier; }

    // -1: the step picks the skip from the data's size.
    static constexpr int16_t AUTO_SKIP = -1;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Measures particles j, j + k, ... (k shares, j the share's turn) and
    // sets the data's bound; with mesh data the container node's world
    // bound from its children's instead.
    void Update(float time, NiPSysData* data) override;

    int16_t GetUpdateSkip() const { return m_sUpdateSkip; }
    // Also empties the shares.
    void SetUpdateSkip(int16_t skip);
    uint16_t GetCurrentShare() const { return m_usCurrentPartial; }

private:
    // The merge of shares 0..k-1 that hold something.
    NiBound MergeShares(uint16_t k, const NiBound& fallback) const;
    void UpdateMeshBound(NiMeshPSysData* data);

    int16_t m_sUpdateSkip = 0;
    uint16_t m_usCurrentPartial = 0;
    std::vector<NiBound> m_kPartials = std::vector<NiBound>(1);
};
