// Level-of-detail nodes: the level chosen at cull time, the data link (or
// the inline ranges of old files), clones, equivalence and debug lines.
#include "NiLODNode.h"

#include "CloningContext.h"
#include "NiModules.h"
#include "NiStream.h"

const NiTypeRecord NiLODNode::ms_RTTI("NiLODNode", &NiSwitchNode::ms_RTTI);

namespace {
NiMainModuleGuard s_kLODNodeGuard;

const bool s_bLODNodeDeclared = [] { return NiDeclareCreateFunction("NiLODNode", NiLODNode::StreamCreate); }();

// Before this, the node holds its range data inline.
constexpr uint32_t kLODDataLinkVersion = NiPackVersion(10, 0, 1, 12);
} // namespace

NiLODNode::NiLODNode() { SetIndex(0); }

void NiLODNode::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    if (m_spLODData)
        m_spLODData->UpdateWorldData(this);
}

void NiLODNode::OnVisible(NiCamera* camera)
{
    if (m_bLODActive && m_spLODData) {
        int32_t level = m_spLODData->GetLODLevel(camera, this);
        const int32_t top = static_cast<int32_t>(GetArrayCount());
        if (level >= top)
            level = top - 1;
        while (level >= 0 && !GetAt(static_cast<uint32_t>(level)))
            --level;
        SetIndex(level);
    }
    NiSwitchNode::OnVisible(camera);
}

// --- Stream fields

void NiLODNode::LoadFromStream(NiStream& stream)
{
    NiSwitchNode::LoadFromStream(stream);
    if (stream.GetFileVersion() >= kLODDataLinkVersion) {
        stream.ReadObjectIndex();
        return;
    }
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    ranges->LoadRanges(stream);
    m_spLODData = ranges.Get();
}

void NiLODNode::LinkAfterLoad(NiStream& stream)
{
    // The index is picked again at every cull, so one naming no child is
    // harmless; kept, a new node (index 0, no children) saves back as read.
    const int32_t index = GetIndex();
    NiSwitchNode::LinkAfterLoad(stream);
    SetIndex(index);
    if (stream.GetFileVersion() >= kLODDataLinkVersion)
        m_spLODData = stream.ResolveNextLinkAs<NiLODData>();
}

bool NiLODNode::RegisterForSave(NiStream& stream)
{
    if (!NiSwitchNode::RegisterForSave(stream))
        return false;
    if (m_spLODData)
        m_spLODData->RegisterForSave(stream);
    return true;
}

void NiLODNode::SaveToStream(NiStream& stream)
{
    NiSwitchNode::SaveToStream(stream);
    stream.WriteObjectIndex(m_spLODData);
}

// --- Clones, equivalence and debug lines

NiObject* NiLODNode::MakeCopy(CloningContext& context)
{
    NiLODNode* copy = new NiLODNode;
    CopyIntoClone(copy, context);
    copy->m_spLODData = m_spLODData ? m_spLODData->Duplicate() : nullptr;
    copy->m_bLODActive = m_bLODActive;
    return copy;
}

bool NiLODNode::IsEquivalent(const NiObject* other) const
{
    if (!NiSwitchNode::IsEquivalent(other))
        return false;
    const NiLODData* a = m_spLODData;
    const NiLODData* b = static_cast<const NiLODNode*>(other)->m_spLODData;
    if (!a || !b)
        return !a && !b;
    if (a->GetTypeRecord() != b->GetTypeRecord())
        return true;
    return a->IsEquivalent(b);
}

void NiLODNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSwitchNode::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiLODNode"));
    if (m_spLODData)
        m_spLODData->AddDebugStrings(lines);
    else
        lines.push_back("NULL LOD Data");
}
