// Sort-adjust nodes: change how the geometry of their subtree is collected
// while culled: as above (inherit), drawn at once (off), or sorted by an
// accumulator of their own.
#pragma once

#include <cstdint>

#include "NiAccumulator.h"
#include "NiNode.h"

class NiSortAdjustNode : public NiNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSortAdjustNode; }

    enum SortingMode : uint32_t {
        SORTING_INHERIT = 0,
        SORTING_OFF = 1,
        SORTING_SUBSORT = 2,
    };

    NiSortAdjustNode() = default;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // The renderer's accumulator is back to what it was afterwards. A mode
    // a file gives outside the three counts as inherit.
    void OnVisible(NiCamera* camera) override;

    uint32_t GetSortingMode() const { return m_uiSortingMode; }
    void SetSortingMode(uint32_t mode) { m_uiSortingMode = mode; }
    NiAccumulator* GetAccumulator() const { return m_spAccumulator; }
    void SetAccumulator(NiAccumulator* accumulator) { m_spAccumulator = accumulator; }

private:
    uint32_t m_uiSortingMode = SORTING_INHERIT;
    NiPointer<NiAccumulator> m_spAccumulator;
};
