// The sorting accumulators: NiBackToFrontAccumulator collects every
// geometry and draws it farthest first; NiAlphaAccumulator collects only
// blended geometry and lets opaque geometry draw at once.
#pragma once

#include <cstdint>
#include <memory>

#include "NiAccumulator.h"
#include "NiTPointerList.h"

class NiBackToFrontAccumulator : public NiAccumulator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiBackToFrontAccumulator() = default;
    ~NiBackToFrontAccumulator() override;

    // Nothing outside a pass; else the sorted geometry draws with the
    // camera's renderer, largest depth first, and the pass ends.
    void FinishAccumulating() override;
    // Takes every geometry (no reference is held: it is drawn in the pass).
    bool RegisterObjectArray(NiGeometry* geometry) override;
    // Fills the sort arrays from the list, in registration order, and sorts
    // them by ascending depth; equal depths end in no defined order.
    virtual void Sort();

    uint32_t GetSortCapacity() const { return m_uiMaxItems; }

protected:
    // The sort arrays filled with the list's geometry and their depth from
    // the camera, in registration order; false for an empty list.
    bool FillSortArrays(bool closestPoint);
    void SortObjectsByDepth(int32_t first, int32_t last);
    float ChoosePivot(int32_t first, int32_t last) const;
    // Draws the sorted entries back to front and empties the list.
    void DrawSortedAndClear();

    NiTPointerList<NiGeometry*> m_kItems;
    uint32_t m_uiNumItems = 0;
    uint32_t m_uiMaxItems = 0;
    std::unique_ptr<NiGeometry*[]> m_ppkItems;
    std::unique_ptr<float[]> m_pfDepths;
    uint32_t m_uiCurrItem = 0;
};

class NiAlphaAccumulator : public NiBackToFrontAccumulator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The stream's factory, registered as "NiAlphaAccumulator" and
    // "NiClusterAccumulator"; files hold no fields of its own.
    static NiObject* StreamCreate() { return new NiAlphaAccumulator; }

    NiAlphaAccumulator() = default;

    NiObject* MakeCopy(CloningContext& context) override;
    // False (draw now) for geometry without blending, and for geometry
    // marked not to be sorted while that mark is observed.
    bool RegisterObjectArray(NiGeometry* geometry) override;
    // By the bound's centre, or its closest point when asked.
    void Sort() override;

    bool GetObserveNoSortHint() const { return m_bObserveNoSortHint; }
    void SetObserveNoSortHint(bool on) { m_bObserveNoSortHint = on; }
    bool GetSortByClosestPoint() const { return m_bSortByClosestPoint; }
    void SetSortByClosestPoint(bool on) { m_bSortByClosestPoint = on; }

protected:
    // Whether the geometry would be drawn at once: its alpha property does
    // not blend, or says not to sort while that is observed.
    bool DrawsAtOnce(NiGeometry* geometry) const;
    void CopyFlagsInto(NiAlphaAccumulator* copy, CloningContext& context);

private:
    bool m_bObserveNoSortHint = true;
    bool m_bSortByClosestPoint = false;
};
