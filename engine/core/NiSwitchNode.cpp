// Switch nodes: the stamps kept in step with the children, the update
// passes that visit only the active child, lazy updates at cull time, and
// the stream fields, clones, equivalence and debug lines.
#include "NiSwitchNode.h"

#include "CloningContext.h"
#include "NiModules.h"
#include "NiStream.h"

// A node that shows the child named by m_iIndex and records in a stamp per slot which children
// have missed an update. A child is current while its stamp equals m_uiUpdateCounter. In the
// update-only-active mode a pass raises the counter and stamps just the active child, which leaves
// the others stale at no cost. OnVisible and ComputeModelBound later find the stale ones and
// update them with the remembered time and controller setting. Changes to the children go through
// overrides that keep the stamps as long as the child array.
const NiTypeRecord NiSwitchNode::ms_RTTI("NiSwitchNode", &NiNode::ms_RTTI);

namespace {
NiMainModuleGuard s_kSwitchNodeGuard;

// The flag exists for its initialiser, which hands StreamCreate over under the class name during
// static initialisation. The guard above is constructed first, since statics of one file are
// initialised in order of definition.
const bool s_bSwitchNodeDeclared = [] { return NiDeclareCreateFunction("NiSwitchNode", NiSwitchNode::StreamCreate); }();

// Before this, the switch flags are the high byte of the scene object's word.
constexpr uint32_t kSwitchFlagsVersion = NiPackVersion(10, 0, 1, 2);
} // namespace

NiSwitchNode::NiSwitchNode() : NiNode(0) { m_kStamps.reserve(1); }

NiAVObject* NiSwitchNode::GetActiveChild() const
{
    // An index in range can still name an empty slot, so callers must test the result for null
    // even when m_iIndex is not -1.
    if (m_iIndex < 0 || static_cast<uint32_t>(m_iIndex) >= GetArrayCount())
        return nullptr;
    return GetAt(static_cast<uint32_t>(m_iIndex));
}

void NiSwitchNode::SetUpdateOnlyActive(bool only)
{
    if (only)
        m_usSwitchFlags |= UPDATE_ONLY_ACTIVE;
    else
        m_usSwitchFlags &= static_cast<uint16_t>(~UPDATE_ONLY_ACTIVE);
}

// --- Children

void NiSwitchNode::SyncStamps() { m_kStamps.resize(GetArrayCount(), 0); }

bool NiSwitchNode::AddChildNode(NiAVObject* child, bool firstFreeSlot)
{
    if (!NiNode::AddChildNode(child, firstFreeSlot))
        return false;
    SyncStamps();
    // The child may have taken a hole or moved between slots of this node.
    for (uint32_t i = 0; i < GetArrayCount(); ++i) {
        if (GetAt(i) == child)
            m_kStamps[i] = 0;
    }
    // The counter restarts at 1, not 0, because 0 marks a slot never updated and must differ from
    // the counter for the child to count as stale.
    m_uiUpdateCounter = 1;
    return true;
}

void NiSwitchNode::AfterRemoval(uint32_t index)
{
    // Runs after the base class has taken the child out, when the array may already be shorter
    // than the stamps. The index is therefore checked against the stamps, before SyncStamps cuts
    // them to size.
    if (index < m_kStamps.size())
        m_kStamps[index] = 0;
    SyncStamps();
    m_uiUpdateCounter = 1;
    if (m_iIndex == static_cast<int32_t>(index))
        m_iIndex = -1;
}

NiPointer<NiAVObject> NiSwitchNode::RemoveChildNode(NiAVObject* child)
{
    // The test of child keeps a null argument from matching an empty slot. The base version of
    // RemoveChildAt is called so that AfterRemoval runs once.
    for (uint32_t i = 0; child && i < GetArrayCount(); ++i) {
        if (GetAt(i) == child) {
            NiPointer<NiAVObject> removed = NiNode::RemoveChildAt(i);
            AfterRemoval(i);
            return removed;
        }
    }
    return nullptr;
}

NiPointer<NiAVObject> NiSwitchNode::RemoveChildAt(uint32_t index)
{
    NiPointer<NiAVObject> removed = NiNode::RemoveChildAt(index);
    // Removing from an empty slot leaves the stamps, the counter and the active index as they
    // were.
    if (removed)
        AfterRemoval(index);
    return removed;
}

NiPointer<NiAVObject> NiSwitchNode::ReplaceChildAt(uint32_t index, NiAVObject* child)
{
    // Refused (a loop, or no room): nothing changed.
    if (child && WouldLoop(child))
        return nullptr;
    NiPointer<NiAVObject> old = NiNode::ReplaceChildAt(index, child);
    // The slot must exist before its stamp is written: SyncStamps covers GetArrayCount() slots,
    // and a larger index would write past the vector.
    if (index >= GetArrayCount())
        return old;
    SyncStamps();
    m_kStamps[index] = 0;
    m_uiUpdateCounter = 1;
    // A slot emptied by the replacement no longer shows anything.
    if (!child && m_iIndex == static_cast<int32_t>(index))
        m_iIndex = -1;
    return old;
}

// --- Update passes

void NiSwitchNode::StampAllChildren()
{
    SyncStamps();
    for (uint32_t& stamp : m_kStamps)
        stamp = m_uiUpdateCounter;
}

void NiSwitchNode::UpdateDownward(float time, bool runControllers)
{
    // Remembered in both modes, because UpdateChildIfStale repeats this update for children that
    // the pass leaves out.
    m_fLastTime = time;
    m_bLastRunControllers = runControllers;
    if (!GetUpdateOnlyActive()) {
        NiNode::UpdateDownward(time, runControllers);
        // Every child is current: culling must not update one again with
        // the remembered time.
        StampAllChildren();
        return;
    }
    // Raising the counter makes all children stale at once. With counter 3, stamps 3, 3 and child
    // 0 active, the pass ends with counter 4 and stamps 4, 3; child 1 is updated when it is next
    // needed.
    ++m_uiUpdateCounter;
    if (runControllers)
        RunControllers(time, true);
    UpdateWorldTransform();
    SyncStamps();
    // Looked up after the controllers have run, so an index changed by one of them counts in this
    // pass. Without an active child the old world bound stays.
    if (NiAVObject* child = GetActiveChild()) {
        child->UpdateDownward(time, runControllers);
        m_kStamps[static_cast<uint32_t>(m_iIndex)] = m_uiUpdateCounter;
        SetWorldBound(child->GetWorldBound());
    }
}

void NiSwitchNode::UpdateActiveSelected(float time, bool rigidPass)
{
    // m_bLastRunControllers is left alone, so a later catch-up uses this time with the controller
    // setting of the last full update.
    m_fLastTime = time;
    ++m_uiUpdateCounter;
    RunControllers(time, (GetFlags() & SELECTIVE_PROP_CTLR) != 0);
    UpdateWorldTransform();
    SyncStamps();
    NiAVObject* child = GetActiveChild();
    if (!child)
        return;
    if (child->GetFlags() & SELECTIVE_UPDATE) {
        if (rigidPass || (child->GetFlags() & SELECTIVE_RIGID))
            child->UpdateRigidDownward(time);
        else
            child->UpdateSelectedDownward(time);
    }
    // Stamped even if the child lacks SELECTIVE_UPDATE and was skipped; otherwise culling would
    // give it the full update that the selective pass left out.
    m_kStamps[static_cast<uint32_t>(m_iIndex)] = m_uiUpdateCounter;
    SetWorldBound(child->GetWorldBound());
}

void NiSwitchNode::UpdateSelectedDownward(float time)
{
    if (!GetUpdateOnlyActive()) {
        m_fLastTime = time;
        NiNode::UpdateSelectedDownward(time);
        StampAllChildren();
        return;
    }
    UpdateActiveSelected(time, false);
}

void NiSwitchNode::UpdateRigidDownward(float time)
{
    if (!GetUpdateOnlyActive()) {
        m_fLastTime = time;
        NiNode::UpdateRigidDownward(time);
        StampAllChildren();
        return;
    }
    // The true sends a child with SELECTIVE_UPDATE down the rigid path even if it lacks
    // SELECTIVE_RIGID.
    UpdateActiveSelected(time, true);
}

void NiSwitchNode::UpdateControllers(float time)
{
    NiAVObject* child = GetActiveChild();
    if (!child)
        return;
    RunControllers(time, true);
    child->UpdateControllers(time);
}

void NiSwitchNode::UpdateWorldBound()
{
    if (NiAVObject* child = GetActiveChild()) {
        SetWorldBound(child->GetWorldBound());
        return;
    }
    // The centre is kept and only the radius drops to 0.
    NiBound bound = GetWorldBound();
    bound.m_fRadius = 0.0f;
    SetWorldBound(bound);
}

void NiSwitchNode::UpdateChildIfStale(uint32_t index)
{
    SyncStamps();
    NiAVObject* child = index < GetArrayCount() ? GetAt(index) : nullptr;
    if (!child || m_kStamps[index] == m_uiUpdateCounter)
        return;
    // Stamped before the call, so a nested request for the same slot returns at the test above.
    m_kStamps[index] = m_uiUpdateCounter;
    child->UpdateDownward(m_fLastTime, m_bLastRunControllers);
}

void NiSwitchNode::UpdateStaleChildren()
{
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        UpdateChildIfStale(i);
}

void NiSwitchNode::ComputeModelBound()
{
    // Hidden children are brought up to date too, before the base class computes the bound.
    UpdateStaleChildren();
    NiNode::ComputeModelBound();
}

void NiSwitchNode::OnVisible(NiCamera* camera)
{
    NiAVObject* child = GetActiveChild();
    if (!child)
        return;
    // The cast holds because GetActiveChild answers null for a negative index. The update comes
    // first so that culling sees the child's current state.
    UpdateChildIfStale(static_cast<uint32_t>(m_iIndex));
    child->CullAgainstCamera(camera);
}

// --- Stream fields

void NiSwitchNode::LoadFromStream(NiStream& stream)
{
    NiNode::LoadFromStream(stream);
    // In older files a word of 0x0105 gives 0x0001 after the shift, which is UPDATE_ONLY_ACTIVE.
    if (stream.GetFileVersion() >= kSwitchFlagsVersion)
        m_usSwitchFlags = stream.ReadUInt16();
    else
        m_usSwitchFlags = static_cast<uint16_t>(stream.GetOldObjectFlags() >> 8);
    // Taken as read; LinkAfterLoad checks it once the base class has linked the children.
    m_iIndex = stream.ReadInt32();
}

void NiSwitchNode::LinkAfterLoad(NiStream& stream)
{
    NiNode::LinkAfterLoad(stream);
    // An index naming no child shows nothing.
    if (!GetActiveChild())
        m_iIndex = -1;
}

void NiSwitchNode::SaveToStream(NiStream& stream)
{
    NiNode::SaveToStream(stream);
    stream.WriteUInt16(m_usSwitchFlags);
    stream.WriteInt32(m_iIndex);
}

// --- Clones, equivalence and debug lines

NiObject* NiSwitchNode::MakeCopy(CloningContext& context)
{
    NiSwitchNode* copy = new NiSwitchNode;
    CopyIntoClone(copy, context);
    return copy;
}

void NiSwitchNode::CopyIntoClone(NiSwitchNode* copy, CloningContext& context)
{
    NiNode::CopyIntoClone(copy, context);
    // The remembered time, the counter and the controller setting are not copied here; the clone
    // has those of a new node.
    copy->m_usSwitchFlags = m_usSwitchFlags;
    copy->m_iIndex = m_iIndex;
}

bool NiSwitchNode::IsEquivalent(const NiObject* other) const
{
    if (!NiNode::IsEquivalent(other))
        return false;
    // The cast checks nothing itself and relies on the base comparison having turned down other
    // types. Of the flags only one bit is compared, so 0x0001 and 0x0003 count as equal.
    const NiSwitchNode* o = static_cast<const NiSwitchNode*>(other);
    return m_iIndex == o->m_iIndex && GetUpdateOnlyActive() == o->GetUpdateOnlyActive();
}

void NiSwitchNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiNode::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSwitchNode"));
    lines.push_back(FormatDebugInt("m_iIndex", m_iIndex));
    lines.push_back(FormatDebugBool("m_bUpdateOnlyActive", GetUpdateOnlyActive()));
}
