// The sorting accumulators: depth from the camera's direction, a quicksort
// on the median of three, and the drawing of the sorted geometry farthest
// first.
#include "NiBackToFrontAccumulator.h"

#include <utility>

#include "CloningContext.h"
#include "NiCamera.h"
#include "NiGeometry.h"
#include "NiModules.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"

// Collects geometry during a pass, sorts it by depth along the camera's direction and draws it
// from the farthest to the nearest. RegisterObjectArray fills the list, and FinishAccumulating
// then calls the virtual Sort, draws, and ends the pass. Sorting works on two parallel arrays,
// geometry and depths, whose entries must move together. The alpha version changes what is
// collected and which depth is used, and shares the rest.
const NiTypeRecord NiBackToFrontAccumulator::ms_RTTI("NiBackToFrontAccumulator", &NiAccumulator::ms_RTTI);
const NiTypeRecord NiAlphaAccumulator::ms_RTTI("NiAlphaAccumulator", &NiBackToFrontAccumulator::ms_RTTI);

namespace {
NiMainModuleGuard s_kBackToFrontAccumulatorGuard;

const bool s_bBackToFrontAccumulatorDeclared = NiDeclareCreateFunction("NiAlphaAccumulator", NiAlphaAccumulator::StreamCreate);
} // namespace

// --- NiBackToFrontAccumulator

NiBackToFrontAccumulator::~NiBackToFrontAccumulator() { m_kItems.RemoveAll(); }

bool NiBackToFrontAccumulator::RegisterObjectArray(NiGeometry* geometry)
{
    // Only the pointer is kept, so the geometry has to live until the pass is drawn.
    m_kItems.AppendAtTail(geometry);
    return true;
}

void NiBackToFrontAccumulator::FinishAccumulating()
{
    if (!m_pkCamera)
        return;
    Sort();
    DrawSortedAndClear();
    // This comes last because sorting and drawing both read m_pkCamera, which belongs to the pass.
    NiAccumulator::FinishAccumulating();
}

void NiBackToFrontAccumulator::Sort()
{
    if (FillSortArrays(false))
        SortObjectsByDepth(0, static_cast<int32_t>(m_uiNumItems) - 1);
}

bool NiBackToFrontAccumulator::FillSortArrays(bool closestPoint)
{
    m_uiNumItems = m_kItems.GetSize();
    // Leaving here also keeps the callers from computing a last index of -1 for an empty list.
    if (m_uiNumItems == 0)
        return false;
    // The arrays only grow, so a steady scene allocates nothing per frame.
    if (m_uiMaxItems < m_uiNumItems) {
        // The old contents are not needed, since the loop below refills the arrays, so they are
        // freed before the larger ones are made. Passes of 100, 40 and 120 items allocate at 100
        // and 120 only.
        m_ppkItems.reset();
        m_pfDepths.reset();
        m_ppkItems = std::make_unique<NiGeometry*[]>(m_uiNumItems);
        m_pfDepths = std::make_unique<float[]>(m_uiNumItems);
        m_uiMaxItems = m_uiNumItems;
    }
    const NiPoint3 direction = m_pkCamera ? m_pkCamera->GetWorldDirection() : NiPoint3::ZERO;
    uint32_t i = 0;
    for (const auto* node = m_kItems.GetHead(); node; node = node->m_pkNext, ++i) {
        NiGeometry* geometry = node->m_element;
        const NiBound& bound = geometry->GetWorldBound();
        // The camera's position is left out: it would shift each depth by the same amount and not
        // change the order.
        float depth = direction.Dot(bound.m_kCenter);
        // With a centre at depth 10 and a radius of 3, the nearest point sorts at 7.
        if (closestPoint)
            depth -= bound.m_fRadius;
        m_ppkItems[i] = geometry;
        m_pfDepths[i] = depth;
    }
    return true;
}

float NiBackToFrontAccumulator::ChoosePivot(int32_t first, int32_t last) const
{
    const float a = m_pfDepths[first];
    const float b = m_pfDepths[(first + last) / 2];
    const float c = m_pfDepths[last];
    // Depths 5, 1 and 9 give 5. The result is always one of the three values in the range, which
    // is what stops the first scans in SortObjectsByDepth at the range's ends.
    if (a < b)
        return b < c ? b : (a < c ? c : a);
    return a < c ? a : (b < c ? c : b);
}

void NiBackToFrontAccumulator::SortObjectsByDepth(int32_t first, int32_t last)
{
    // Recurses on the lower part and loops on the upper one.
    while (first < last) {
        const float pivot = ChoosePivot(first, last);
        int32_t i = first;
        int32_t j = last;
        while (i <= j) {
            // Both scans stop on values equal to the pivot, so equal depths may swap places.
            // Depths 3, 1, 2 have pivot 2: 3 and 2 swap, giving 2, 1, 3, and the scans then cross
            // with i = 2 and j = 1.
            while (m_pfDepths[i] < pivot)
                ++i;
            while (m_pfDepths[j] > pivot)
                --j;
            if (i <= j) {
                std::swap(m_pfDepths[i], m_pfDepths[j]);
                std::swap(m_ppkItems[i], m_ppkItems[j]);
                ++i;
                --j;
            }
        }
        // Now first..j holds nothing above the pivot and i..last nothing below it; an entry left
        // between them equals the pivot and is already in place.
        if (first < j)
            SortObjectsByDepth(first, j);
        first = i;
    }
}

void NiBackToFrontAccumulator::DrawSortedAndClear()
{
    NiRenderer* renderer = m_pkCamera ? m_pkCamera->GetRenderer() : nullptr;
    // The arrays ascend, so walking from the end draws the largest depth first. The counter stays
    // one above the index in use, which lets the unsigned value stop at 0.
    for (m_uiCurrItem = m_uiNumItems; m_uiCurrItem > 0; --m_uiCurrItem) {
        if (renderer)
            m_ppkItems[m_uiCurrItem - 1]->RenderImmediate(renderer);
    }
    // The list is emptied even when there was no renderer, so no geometry carries over into the
    // next pass.
    m_kItems.RemoveAll();
    m_uiNumItems = 0;
}

// --- NiAlphaAccumulator

NiObject* NiAlphaAccumulator::MakeCopy(CloningContext& context)
{
    NiAlphaAccumulator* copy = new NiAlphaAccumulator;
    CopyFlagsInto(copy, context);
    return copy;
}

void NiAlphaAccumulator::CopyFlagsInto(NiAlphaAccumulator* copy, CloningContext& context)
{
    // Only the settings and the clone mapping are carried over. The copy starts with an empty list
    // and no sort arrays.
    RecordCloneMapping(this, copy, context);
    copy->m_bObserveNoSortHint = m_bObserveNoSortHint;
    copy->m_bSortByClosestPoint = m_bSortByClosestPoint;
}

bool NiAlphaAccumulator::DrawsAtOnce(NiGeometry* geometry) const
{
    const NiProperty* property = geometry->GetPropertyState()->GetProperty(NiProperty::ALPHA);
    const NiAlphaProperty* alpha =
        static_cast<const NiAlphaProperty*>(NiObject::CastIfKindOf(&NiAlphaProperty::ms_RTTI, property));
    // Geometry without an alpha property counts as opaque, so it needs no sorting.
    if (!alpha || !alpha->GetAlphaBlending())
        return true;
    return m_bObserveNoSortHint && alpha->GetNoSorter();
}

bool NiAlphaAccumulator::RegisterObjectArray(NiGeometry* geometry)
{
    if (DrawsAtOnce(geometry))
        return false;
    return NiBackToFrontAccumulator::RegisterObjectArray(geometry);
}

void NiAlphaAccumulator::Sort()
{
    // Same steps as the base Sort, except that the flag chooses between the centre and the closest
    // point as the depth.
    if (FillSortArrays(m_bSortByClosestPoint))
        SortObjectsByDepth(0, static_cast<int32_t>(m_uiNumItems) - 1);
}
