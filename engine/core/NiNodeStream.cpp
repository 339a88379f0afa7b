// Nodes in files and copies: the child slots (holes kept) and the effect
// links, the checks that keep a loaded tree a tree of bounded depth,
// clones, equivalence and debug lines.
#include <utility>
#include <vector>

#include "CloningContext.h"
#include "NiNode.h"
#include "NiDynamicEffect.h"
#include "NiStream.h"

// --- Stream fields

void NiNode::LoadFromStream(NiStream& stream)
{
    // The two lists read here are the child slots, then the effects. LinkAfterLoad takes their
    // links back in this order, after those of the base, so a change to one needs the same change
    // to the other.
    NiAVObject::LoadFromStream(stream);
    stream.ReadObjectIndexList();
    stream.ReadObjectIndexList();
}

bool NiNode::CheckLoadedDepth(NiStream& stream, NiAVObject* child) const
{
    // Trees in memory stay within the limit, so both walks are bounded.
    uint32_t depth = 0;
    // Counts this node and its ancestors, so the root alone gives 1. With a limit of 1000, a node
    // at depth 998 has a budget of 2: its children and grandchildren fit, a further level does
    // not.
    for (const NiAVObject* object = this; object; object = object->GetParent())
        ++depth;
    const uint32_t budget = depth < NI_MAX_TREE_DEPTH ? NI_MAX_TREE_DEPTH - depth : 0;
    // Files list parents before children, so the child has none yet.
    const NiNode* childNode = CastIfNode(child);
    // A childless object adds a single level, so the common case needs no walk. With a budget of 0
    // the walk below fails on the child itself, as level 1 exceeds 0.
    if (budget >= 1 && (!childNode || childNode->m_kChildren.GetCount() == 0))
        return true;
    // An explicit stack rather than recursion; the child brings its whole subtree, and each entry
    // carries its level below this node.
    std::vector<std::pair<const NiAVObject*, uint32_t>> pending{{child, 1}};
    while (!pending.empty()) {
        const auto [object, level] = pending.back();
        pending.pop_back();
        if (level > budget) {
            stream.Fail("a scene tree deeper than the limit");
            return false;
        }
        if (const NiNode* node = CastIfNode(const_cast<NiAVObject*>(object))) {
            for (uint32_t i = 0; i < node->m_kChildren.GetSize(); ++i) {
                if (const NiAVObject* below = node->m_kChildren.GetAt(i))
                    pending.emplace_back(below, level + 1);
            }
        }
    }
    return true;
}

void NiNode::LinkAfterLoad(NiStream& stream)
{
    NiAVObject::LinkAfterLoad(stream);
    // Both counts were checked against the file's bytes when read.
    const uint32_t count = stream.NextLinkCount();
    if (count)
        m_kChildren.SetCapacity(count);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        NiAVObject* child = stream.ResolveNextLinkAs<NiAVObject>();
        if (stream.HasFailed())
            return;
        // ReplaceChildAt refuses such a child by itself but only returns null. Asking first turns
        // a loop into a failed load instead of a silently empty slot.
        if (child && WouldLoop(child)) {
            stream.Fail("a scene tree that loops");
            return;
        }
        if (child && !CheckLoadedDepth(stream, child))
            return;
        // Null children too: the holes survive a save and load.
        ReplaceChildAt(i, child);
    }
    const uint32_t effects = stream.NextLinkCount();
    // Effects are collected before any is attached, so a link that fails to resolve leaves no
    // effect pointing at this node. Null links are dropped here, unlike null children.
    std::vector<NiDynamicEffect*> loaded;
    for (uint32_t i = 0; i < effects && !stream.HasFailed(); ++i) {
        if (NiDynamicEffect* effect = stream.ResolveNextLinkAs<NiDynamicEffect>())
            loaded.push_back(effect);
    }
    if (stream.HasFailed())
        return;
    // Files from 4.1.0.8 list the effects tail first; older ones head first.
    const bool headFirst = stream.GetFileVersion() < NiPackVersion(4, 1, 0, 8);
    // AddDynamicEffect would add at the head in both cases, so the list is filled directly and its
    // two duties are repeated: skip an effect already held, and tell the effect about this node.
    for (NiDynamicEffect* effect : loaded) {
        if (HoldsEffect(effect))
            continue;
        if (headFirst)
            m_kEffects.AppendAtTail(effect);
        else
            m_kEffects.AddHead(effect);
        effect->AddAffectedNode(this);
    }
}

bool NiNode::RegisterForSave(NiStream& stream)
{
    // False means the object was reached before; stopping here keeps its children and effects from
    // being walked again.
    if (!NiAVObject::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->RegisterForSave(stream);
    }
    for (const NiDynamicEffectList::Node* n = m_kEffects.GetHead(); n; n = n->m_pkNext)
        n->m_element->RegisterForSave(stream);
    return true;
}

void NiNode::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    // The slot count, not the number of children: slots A, empty, B write 3 and then three
    // indices, the middle one for null.
    stream.WriteUInt32(m_kChildren.GetSize());
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
        stream.WriteObjectIndex(m_kChildren.GetAt(i));
    stream.WriteUInt32(m_kEffects.GetSize());
    // Tail first, to match the loader's AddHead: a list A, B, C is written C, B, A, and adding
    // each at the head gives A, B, C again.
    for (const NiDynamicEffectList::Node* n = m_kEffects.GetTail(); n; n = n->m_pkPrev)
        stream.WriteObjectIndex(n->m_element);
}

// --- Clones

NiObject* NiNode::MakeCopy(CloningContext& context)
{
    NiNode* copy = new NiNode(m_kChildren.GetSize());
    CopyIntoClone(copy, context);
    return copy;
}

// Copies go into the same slot numbers, so holes stay holes. Effects are left to FixUpClone,
// because an effect elsewhere in the tree may not have its copy yet during this pass.
void NiNode::CopyIntoClone(NiNode* copy, CloningContext& context)
{
    NiAVObject::CopyIntoClone(copy, context);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            copy->ReplaceChildAt(i, static_cast<NiAVObject*>(child->MakeCopy(context)));
    }
}

// Runs on the source node and walks the source's children; the copy is found through the context's
// map.
void NiNode::FixUpClone(CloningContext& context)
{
    NiAVObject::FixUpClone(context);
    RelinkClonedEffects(context);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->FixUpClone(context);
    }
}

// --- Equivalence and debug lines

bool NiNode::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObject::IsEquivalent(other))
        return false;
    const NiNode* o = static_cast<const NiNode*>(other);
    if (m_kChildren.GetSize() != o->m_kChildren.GetSize())
        return false;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        const NiAVObject* a = m_kChildren.GetAt(i);
        const NiAVObject* b = o->m_kChildren.GetAt(i);
        if (!a != !b)
            return false;
        if (a && !a->IsEquivalent(b))
            return false;
    }
    if (m_kEffects.GetSize() != o->m_kEffects.GetSize())
        return false;
    // The sizes are equal by now, so b cannot run out before a. Effects are compared by position:
    // the same effects in another order are not equivalent.
    for (const NiDynamicEffectList::Node *a = m_kEffects.GetHead(), *b = o->m_kEffects.GetHead(); a;
         a = a->m_pkNext, b = b->m_pkNext) {
        if (!a->m_element->IsEquivalent(b->m_element))
            return false;
    }
    return true;
}

void NiNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiAVObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiNode"));
    lines.push_back(FormatDebugBool("m_bVisual", GetWorldBound().m_fRadius != 0.0f));
    int32_t index = 0;
    for (const NiDynamicEffectList::Node* n = m_kEffects.GetHead(); n; n = n->m_pkNext, ++index)
        lines.push_back(FormatDebugPointer(FormatDebugPrintf("effect[%d]", index).c_str(), n->m_element));
}
