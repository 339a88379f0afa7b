// Nodes: children in slots with holes, and the recursive update, bound,
// lookup and renderer-data passes.
#include "NiNode.h"

#include "NiModules.h"
#include "NiRenderer.h"

// Implements the inner nodes of the scene tree, whose child slots may be empty, so each walk skips
// null entries. A filled slot holds a reference to its child, and the child's parent pointer is
// kept in step when slots change. Update passes carry transforms down and gather the children's
// bounds on the way back. The selective passes only read flags, so SetSelectiveUpdateFlags must
// have set them, and the rigid pass also needs ComputeModelBound to have run.
const NiTypeRecord NiNode::ms_RTTI("NiNode", &NiAVObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kNodeGuard;

// The value is unused; initialising it makes the declaration run before the program entry, in time
// for the main module's start-up.
const bool s_bNodeDeclared = [] { return NiDeclareCreateFunction("NiNode", NiNode::StreamCreate); }();
} // namespace

NiNode::NiNode(uint32_t childCapacity) : m_kChildren(childCapacity, 1) {}

NiNode::~NiNode()
{
    DetachAllEffects();
    // Removing children one by one clears their parent pointers, so a child still referenced
    // elsewhere does not point to a dead node. The unsigned counter stays one above the index so
    // that the loop can end at 0.
    for (uint32_t i = m_kChildren.GetSize(); i > 0; --i)
        RemoveChildAt(i - 1);
}

// --- Children

bool NiNode::WouldLoop(const NiAVObject* child) const
{
    // The walk begins at this node itself, which also refuses a node as its own child.
    for (const NiAVObject* object = this; object; object = object->GetParent()) {
        if (object == child)
            return true;
    }
    return false;
}

bool NiNode::AddChildNode(NiAVObject* child, bool firstFreeSlot)
{
    if (!child || WouldLoop(child))
        return false;
    // Leaving the old parent can drop the child's last reference.
    NiPointer<NiAVObject> held(child);
    child->AttachToParent(this);
    if (firstFreeSlot)
        m_kChildren.InsertInFirstHole(child);
    else
        m_kChildren.Add(child);
    return true;
}

void NiNode::ReserveChildren(uint32_t capacity)
{
    if (capacity > m_kChildren.GetCapacity())
        m_kChildren.SetCapacity(capacity);
}

NiPointer<NiAVObject> NiNode::RemoveChildNode(NiAVObject* child)
{
    if (!child)
        return nullptr;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (m_kChildren.GetAt(i) == child) {
            // The parent is cleared while the slot still keeps the child alive. The returned
            // pointer then holds it until the caller lets go.
            child->SetParent(nullptr);
            return m_kChildren.RemoveAt(i);
        }
    }
    return nullptr;
}

NiPointer<NiAVObject> NiNode::RemoveChildAt(uint32_t index)
{
    if (index >= m_kChildren.GetSize())
        return nullptr;
    NiAVObject* child = m_kChildren.GetAt(index);
    if (!child)
        return nullptr;
    child->SetParent(nullptr);
    return m_kChildren.RemoveAt(index);
}

// Null does not mean failure alone: it comes back for a refused loop or index, but also when the
// slot was empty or newly made.
NiPointer<NiAVObject> NiNode::ReplaceChildAt(uint32_t index, NiAVObject* child)
{
    if (child && WouldLoop(child))
        return nullptr;
    const uint32_t growBy = m_kChildren.GetGrowBy();
    // Refuses an index whose new capacity would wrap: with a grow-by of 1, index 4294967295 would
    // ask for capacity 0.
    if (index >= m_kChildren.GetSize() && index > UINT32_MAX - growBy)
        return nullptr;
    // Leaving the old parent can drop the child's last reference.
    NiPointer<NiAVObject> held(child);
    if (index < m_kChildren.GetSize()) {
        // Holds the old child across PutAt, which overwrites the slot's reference to it.
        NiPointer<NiAVObject> old = m_kChildren.GetAt(index);
        if (old)
            old->SetParent(nullptr);
        if (child)
            child->AttachToParent(this);
        m_kChildren.PutAt(index, child);
        return old;
    }
    if (child)
        child->AttachToParent(this);
    // Index 10 with a grow-by of 1 gives capacity 11, just enough for slots 0 to 10.
    if (index >= m_kChildren.GetCapacity())
        m_kChildren.SetCapacity(index + growBy);
    m_kChildren.PutAt(index, child);
    return nullptr;
}

// --- Update passes

void NiNode::MergeChildBound(const NiBound& child)
{
    // Radius 0 stands for no bound; merging it would stretch the sphere towards a meaningless
    // centre.
    if (child.m_fRadius == 0.0f)
        return;
    // The first real bound is copied, because the node's own centre is still left from the
    // previous pass.
    if (m_kWorldBound.m_fRadius == 0.0f)
        m_kWorldBound = child;
    else
        m_kWorldBound.MergeWith(child);
}

void NiNode::UpdateDownward(float time, bool runControllers)
{
    if (runControllers)
        RunControllers(time, true);
    // The node's world transform comes before the children's, which are built on it. Each child's
    // bound is merged only after that child is updated.
    UpdateWorldTransform();
    // Marks the bound as empty so that it is built afresh; merging into the old one could never
    // shrink it.
    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i)) {
            child->UpdateDownward(time, runControllers);
            MergeChildBound(child->GetWorldBound());
        }
    }
}

void NiNode::UpdateSelectedDownward(float time)
{
    RunControllers(time, (GetFlags() & SELECTIVE_PROP_CTLR) != 0);
    if (GetFlags() & SELECTIVE_XFORMS)
        UpdateWorldTransform();
    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        NiAVObject* child = m_kChildren.GetAt(i);
        if (!child)
            continue;
        if (child->GetFlags() & SELECTIVE_UPDATE) {
            if (child->GetFlags() & SELECTIVE_RIGID)
                child->UpdateRigidDownward(time);
            else
                child->UpdateSelectedDownward(time);
        }
        // Merged for unselected children too: the node's bound was reset above and would otherwise
        // leave them out.
        MergeChildBound(child->GetWorldBound());
    }
}

void NiNode::UpdateRigidDownward(float time)
{
    RunControllers(time, (GetFlags() & SELECTIVE_PROP_CTLR) != 0);
    if (GetFlags() & SELECTIVE_XFORMS) {
        UpdateWorldTransform();
        // Children do not move against a rigid node, so its stored model bound is carried along by
        // the world transform instead of being merged again.
        m_kWorldBound.ApplyTransform(m_kModelBound, m_kWorld);
    }
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        NiAVObject* child = m_kChildren.GetAt(i);
        if (child && (child->GetFlags() & SELECTIVE_UPDATE))
            child->UpdateRigidDownward(time);
    }
}

void NiNode::UpdateControllers(float time)
{
    RunControllers(time, true);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->UpdateControllers(time);
    }
}

// Uses the children's bounds as they stand, without updating them first.
void NiNode::UpdateWorldBound()
{
    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            MergeChildBound(child->GetWorldBound());
    }
}

// Goes from this node upwards because each parent merges the bound its child has just recomputed.
void NiNode::RefreshBoundUpward()
{
    // A loop up the parents cannot be built (AddChildNode and ReplaceChildAt
    // refuse one), so this ends at the root.
    for (NiNode* node = this; node; node = node->GetParent())
        node->UpdateWorldBound();
}

void NiNode::ComputeModelBound()
{
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->ComputeModelBound();
    }
    NiTransform inverse;
    // Takes the world bound back into the node's own space, the reverse of what
    // UpdateRigidDownward does. World transform and bound must both be up to date here.
    GetWorldTransform().Invert(inverse);
    m_kModelBound.ApplyTransform(GetWorldBound(), inverse);
}

// With no rotations, a shift of (4, 0, 0) at scale 2 becomes (2, 0, 0), as the node's scale will
// double it again.
void NiNode::ExpressInOwnFrame(const Matrix3x3& rotation, const NiPoint3& translation, Matrix3x3& outRotation,
                               NiPoint3& outTranslation) const
{
    // In this node's frame: R' = Lt·(R·L), t' = Lt·(R·u + t − u) / s.
    const Matrix3x3& local = GetRotate();
    const NiPoint3& u = GetTranslate();
    const float s = GetScale();
    Matrix3x3 rl;
    rotation.Multiply(rl, local);
    local.TransposeProduct(outRotation, rl);
    NiPoint3 ru;
    rotation.TransformVector(ru, u);
    const NiPoint3 moved(ru.x + translation.x - u.x, ru.y + translation.y - u.y, ru.z + translation.z - u.z);
    NiPoint3 back;
    // The vector stands on the left of the matrix, which equals multiplying by the transpose, the
    // Lt of the formula.
    NiPoint3::TimesMatrix(back, moved, local);
    back.DividedBy(outTranslation, s);
}

void NiNode::ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative)
{
    // The node where the change starts passes it to its children as it is; deeper nodes first
    // rewrite it in their own frame. No node alters its own transform here.
    if (!relative) {
        for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
            if (NiAVObject* child = m_kChildren.GetAt(i))
                child->ApplyTransform(rotation, translation, true);
        }
        return;
    }
    Matrix3x3 inFrame;
    NiPoint3 shift;
    ExpressInOwnFrame(rotation, translation, inFrame, shift);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->ApplyTransform(inFrame, shift, true);
    }
}

// The transforms argument comes down and says whether an ancestor moves; selected and rigid go
// back up. For a still node whose only child is a childless node with just a transform controller,
// the child gets the update, transform and rigid flags, and the parent gets only the update flag.
void NiNode::SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid)
{
    const bool moving = HasTransformController();
    if (!transforms)
        transforms = moving;
    selected = transforms;
    rigid = true;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        NiAVObject* child = m_kChildren.GetAt(i);
        if (!child)
            continue;
        bool childSelected = false;
        bool childRigid = true;
        child->SetSelectiveUpdateFlags(childSelected, transforms, childRigid);
        if (childSelected)
            selected = true;
        if (!childRigid)
            rigid = false;
    }
    const bool propertyControllers = HasPropertyControllers();
    // A controller of whatever kind selects the node, even if nothing in its subtree moves.
    if (propertyControllers || GetControllers())
        selected = true;
    // Flags from an earlier call are cleared first, so a removed controller leaves no trace;
    // unrelated flags are kept.
    uint16_t flags = static_cast<uint16_t>(GetFlags() & ~(SELECTIVE_UPDATE | SELECTIVE_XFORMS |
                                                         SELECTIVE_PROP_CTLR | SELECTIVE_RIGID));
    if (selected)
        flags |= SELECTIVE_UPDATE;
    if (transforms)
        flags |= SELECTIVE_XFORMS;
    if (propertyControllers)
        flags |= SELECTIVE_PROP_CTLR;
    if (rigid)
        flags |= SELECTIVE_RIGID;
    SetFlags(flags);
    // Rigid for its own subtree, but not for its parent.
    if (moving)
        rigid = false;
}

// --- Lookup and renderer data

NiAVObject* NiNode::FindObjectNamed(const char* name)
{
    // The node itself is tried first, then each subtree in slot order, so the first match in
    // depth-first order wins when names repeat.
    if (NiAVObject* found = NiAVObject::FindObjectNamed(name))
        return found;
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i)) {
            if (NiAVObject* found = child->FindObjectNamed(name))
                return found;
        }
    }
    return nullptr;
}

void NiNode::PurgeRendererData(NiRenderer* renderer)
{
    NiAVObject::PurgeRendererData(renderer);
    // The base class has already had its turn with a null renderer; the effects and children below
    // need a real one.
    if (!renderer)
        return;
    for (const NiDynamicEffectList::Node* n = m_kEffects.GetHead(); n; n = n->m_pkNext)
        renderer->PurgeEffect(n->m_element);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->PurgeRendererData(renderer);
    }
}
