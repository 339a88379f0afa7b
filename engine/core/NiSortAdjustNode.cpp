// Sort-adjust nodes: the accumulator swapped for the subtree's cull, the
// accumulator link, clones, equivalence and debug lines.
#include "NiSortAdjustNode.h"

#include "CloningContext.h"
#include "NiCamera.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Culls a node's subtree under a renderer accumulator chosen by the sorting mode, then puts the
// previous one back. Streaming, cloning and comparison carry the mode and the accumulator
// together. Loading takes two passes: LoadFromStream queues the accumulator's link index and
// LinkAfterLoad takes it off the queue, so both run the base class first to keep the links in
// step.
const NiTypeRecord NiSortAdjustNode::ms_RTTI("NiSortAdjustNode", &NiNode::ms_RTTI);

namespace {
NiMainModuleGuard s_kSortAdjustNodeGuard;

const bool s_bSortAdjustNodeDeclared = [] { return NiDeclareCreateFunction("NiSortAdjustNode", NiSortAdjustNode::StreamCreate); }();
} // namespace

void NiSortAdjustNode::OnVisible(NiCamera* camera)
{
    // A mode such as 7 lands here as well: the renderer's accumulator stays as it is and the
    // subtree is culled under it.
    NiRenderer* renderer = camera->GetRenderer();
    if (!renderer || (m_uiSortingMode != SORTING_OFF && m_uiSortingMode != SORTING_SUBSORT)) {
        CullChildren(camera);
        return;
    }
    // A counted reference, so the outer accumulator survives while the renderer points elsewhere.
    NiPointer<NiAccumulator> saved = renderer->GetAccumulator();
    if (m_uiSortingMode == SORTING_OFF) {
        renderer->SetAccumulator<NiAccumulator>(nullptr);
        CullChildren(camera);
    } else {
        // Held: the subtree's cull may not drop it.
        NiPointer<NiAccumulator> own = m_spAccumulator;
        renderer->SetAccumulator(own.Get());
        // FinishAccumulating is paired only with a start that succeeded. With no accumulator, or
        // one that refuses to start, the subtree is culled as in SORTING_OFF.
        if (own && own->StartAccumulating(camera)) {
            CullChildren(camera);
            own->FinishAccumulating();
        } else {
            renderer->SetAccumulator<NiAccumulator>(nullptr);
            CullChildren(camera);
        }
    }
    // Each path after the swap must end here; an early return above would leave the rest of the
    // scene on this node's accumulator.
    renderer->SetAccumulator(saved.Get());
}

// --- Stream fields

void NiSortAdjustNode::LoadFromStream(NiStream& stream)
{
    NiNode::LoadFromStream(stream);
    m_uiSortingMode = stream.ReadUInt32();
    stream.ReadObjectIndex();
}

void NiSortAdjustNode::LinkAfterLoad(NiStream& stream)
{
    NiNode::LinkAfterLoad(stream);
    m_spAccumulator = stream.ResolveNextLinkAs<NiAccumulator>();
}

bool NiSortAdjustNode::RegisterForSave(NiStream& stream)
{
    if (!NiNode::RegisterForSave(stream))
        return false;
    // Without this the accumulator would have no index, and SaveToStream would write its link as
    // -1.
    if (m_spAccumulator)
        m_spAccumulator->RegisterForSave(stream);
    return true;
}

void NiSortAdjustNode::SaveToStream(NiStream& stream)
{
    NiNode::SaveToStream(stream);
    stream.WriteUInt32(m_uiSortingMode);
    stream.WriteObjectIndex(m_spAccumulator);
}

// --- Clones, equivalence and debug lines

NiObject* NiSortAdjustNode::MakeCopy(CloningContext& context)
{
    NiSortAdjustNode* copy = new NiSortAdjustNode;
    CopyIntoClone(copy, context);
    copy->m_uiSortingMode = m_uiSortingMode;
    if (m_spAccumulator)
        copy->m_spAccumulator = static_cast<NiAccumulator*>(CloneOrReuse(m_spAccumulator, context));
    return copy;
}

void NiSortAdjustNode::FixUpClone(CloningContext& context)
{
    NiNode::FixUpClone(context);
    if (m_spAccumulator)
        m_spAccumulator->FixUpClone(context);
}

bool NiSortAdjustNode::IsEquivalent(const NiObject* other) const
{
    if (!NiNode::IsEquivalent(other))
        return false;
    const NiSortAdjustNode* o = static_cast<const NiSortAdjustNode*>(other);
    if (m_uiSortingMode != o->m_uiSortingMode)
        return false;
    // Two missing accumulators match, one missing does not; past this point both can be
    // dereferenced.
    if (!m_spAccumulator || !o->m_spAccumulator)
        return !m_spAccumulator && !o->m_spAccumulator;
    return m_spAccumulator->IsEquivalent(o->m_spAccumulator);
}

void NiSortAdjustNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiNode::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSortAdjustNode"));
    lines.push_back(FormatDebugUnsigned("m_eSortingMode", m_uiSortingMode));
    lines.push_back(FormatDebugPointer("m_spAccum", m_spAccumulator));
}
