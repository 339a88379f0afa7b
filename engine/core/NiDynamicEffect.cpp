// The dynamic-effect base: index and revision, the nodes it reaches and the
// nodes it must not reach, its stream fields and its destruction.
#include "NiDynamicEffect.h"

#include "DebugText.h"
#include "NiModules.h"
#include "NiNode.h"
#include "NiStream.h"

// Keeps the links between an effect and the nodes it reaches, and a separate list of nodes it must
// not reach. The affected list and the map of positions describe the same nodes, so
// AddAffectedNode and RemoveAffectedNode change both together and then tell the node. The
// unaffected list has no map and is searched from its head. It is the only one of the two that
// this class stores in files: loading reads its indices and linking adds the nodes.
const NiTypeRecord NiDynamicEffect::ms_RTTI("NiDynamicEffect", &NiAVObject::ms_RTTI);
std::atomic<uint32_t> NiDynamicEffect::ms_uiNextIndex{0};

namespace {
NiMainModuleGuard s_kDynamicEffectGuard;

// A walk over the whole list in the worst case. Null is never found in m_kUnaffected, since
// AddUnaffectedNode refuses it.
bool ListHolds(const NiNodeList& list, const NiNode* node)
{
    for (const NiNodeList::Node* n = list.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element == node)
            return true;
    }
    return false;
}
} // namespace

// fetch_add returns the value before the addition, so the first effect gets index 1 and the second
// 2. The addition is atomic, so effects made on different threads get different indices until the
// 32-bit counter wraps.
NiDynamicEffect::NiDynamicEffect() : m_uiIndex(ms_uiNextIndex.fetch_add(1, std::memory_order_relaxed) + 1) {}

NiDynamicEffect::~NiDynamicEffect()
{
    // Effect states hold no references: the subtrees this effect reached
    // are refreshed once it has left every node.
    std::vector<NiNode*> reached;
    // The head is read afresh each turn because RemoveAffectedNode takes that entry out of the
    // list; the node is copied first, as head is not to be used after the removal.
    while (const NiNodeList::Node* head = m_kAffected.GetHead()) {
        NiNode* node = head->m_element;
        reached.push_back(node);
        RemoveAffectedNode(node);
    }
    m_kUnaffected.RemoveAll();
    for (NiNode* node : reached)
        node->RefreshEffectState();
}

void NiDynamicEffect::AddAffectedNode(NiNode* node)
{
    if (!node || m_kAffectedAt.count(node) != 0)
        return;
    m_kAffected.AddHead(node);
    // AddHead has just put the node at the head, so the head is its position. The map entry exists
    // before the node is told, so a call back for the same node returns at once.
    m_kAffectedAt.emplace(node, m_kAffected.GetHead());
    node->AddDynamicEffect(this);
}

void NiDynamicEffect::RemoveAffectedNode(NiNode* node)
{
    const auto at = node ? m_kAffectedAt.find(node) : m_kAffectedAt.end();
    if (at == m_kAffectedAt.end())
        return;
    // The position is copied out before the erase, which ends the life of the map entry. Both
    // records are gone before the node is told, so a call back finds nothing left to remove.
    NiTListPosition position = at->second;
    m_kAffectedAt.erase(at);
    m_kAffected.RemoveAtPosition(position);
    node->RemoveDynamicEffect(this);
}

void NiDynamicEffect::AddUnaffectedNode(NiNode* node)
{
    if (node && !ListHolds(m_kUnaffected, node))
        m_kUnaffected.AddHead(node);
}

void NiDynamicEffect::RemoveUnaffectedNode(NiNode* node) { m_kUnaffected.Remove(node); }

bool NiDynamicEffect::IsNodeExcluded(const NiNode* node) const { return ListHolds(m_kUnaffected, node); }

// --- Stream fields

void NiDynamicEffect::LoadFromStream(NiStream& stream)
{
    NiAVObject::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    // Older files hold no switch, and m_bOn then keeps the value it had, true for a new effect.
    if (version >= NiPackVersion(10, 1, 0, 102))
        m_bOn = stream.ReadBool();
    if (version < NiPackVersion(4, 1, 0, 0)) {
        const uint32_t count = stream.ReadCount(4);
        for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
            stream.ReadUInt32();
    }
    if (version >= NiPackVersion(10, 0, 1, 14))
        stream.ReadObjectIndexList();
}

void NiDynamicEffect::LinkAfterLoad(NiStream& stream)
{
    NiAVObject::LinkAfterLoad(stream);
    // The same limit as in LoadFromStream: without a list read there, no links may be taken here.
    if (stream.GetFileVersion() < NiPackVersion(10, 0, 1, 14))
        return;
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        if (NiNode* node = stream.ResolveNextLinkAs<NiNode>())
            AddUnaffectedNode(node);
    }
}

void NiDynamicEffect::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    stream.WriteBool(m_bOn);
    stream.WriteUInt32(m_kUnaffected.GetSize());
    // Written from the tail because linking adds each node at the head. A file list A, B, C is
    // held as C, B, A, and this walk writes A, B, C again.
    for (const NiNodeList::Node* n = m_kUnaffected.GetTail(); n; n = n->m_pkPrev)
        stream.WriteObjectIndex(n->m_element);
}

// --- Clones, equivalence and debug lines

void NiDynamicEffect::CopyIntoClone(NiDynamicEffect* copy, CloningContext& context)
{
    NiAVObject::CopyIntoClone(copy, context);
    copy->m_uiSpare = m_uiSpare;
    copy->m_uiRevision = m_uiRevision;
    copy->m_bOn = m_bOn;
}

bool NiDynamicEffect::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObject::IsEquivalent(other))
        return false;
    const NiDynamicEffect* o = static_cast<const NiDynamicEffect*>(other);
    // The lists hold no nulls, so equal counts are all there is to compare.
    return m_kAffected.GetSize() == o->m_kAffected.GetSize() &&
           m_kUnaffected.GetSize() == o->m_kUnaffected.GetSize();
}

void NiDynamicEffect::AddDebugStrings(NiDebugStrings& lines) const
{
    AddEffectDebugStrings(lines, GetTypeRecord()->m_pcName);
}

void NiDynamicEffect::AddEffectDebugStrings(NiDebugStrings& lines, const char* className) const
{
    NiAVObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugPrintf("--- %s ---", className));
    // One counter runs through both lists: with two affected nodes and one unaffected, the lines
    // are numbered 0, 1 and 2.
    int index = 0;
    for (const NiNodeList::Node* n = m_kAffected.GetHead(); n; n = n->m_pkNext, ++index)
        lines.push_back(FormatDebugPointer(FormatDebugPrintf("affected node[%d]", index).c_str(), n->m_element));
    for (const NiNodeList::Node* n = m_kUnaffected.GetHead(); n; n = n->m_pkNext, ++index)
        lines.push_back(FormatDebugPointer(FormatDebugPrintf("unaffected node[%d]", index).c_str(), n->m_element));
}
