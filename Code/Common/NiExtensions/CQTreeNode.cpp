// The quad tree: building, inserting and relocating objects, removal, and
// the update and cull passes that skip the nodes' own transforms.
#include "CQTreeNode.h"

#include <algorithm>
#include <cmath>

#include "NiExtensionsAssert.h"

// Sorts objects into a tree of squares by centre and size, so that each rests in the deepest
// square that takes it. Init builds the whole tree at once, and the squares then stay fixed while
// objects move between them. Insertion goes down from a node to one quadrant, while RelocateObject
// tries its own node and below, then climbs through InsertFromChild. The update passes go straight
// to the children, as the squares have no motion of their own.
const NiTypeRecord CQTreeLeafNode::ms_RTTI("CQTreeLeafNode", &NiNode::ms_RTTI);
const NiTypeRecord CQTreeNode::ms_RTTI("CQTreeNode", &CQTreeLeafNode::ms_RTTI);

CQTreeLeafNode::CQTreeLeafNode() : NiNode(0) {}

CQTreeLeafNode::~CQTreeLeafNode() = default;

void CQTreeLeafNode::Init(int32_t level, float x, float y, float size)
{
    m_fHalfSize = size * 0.5f;
    m_fQuarterSize = size * 0.25f;
    uint16_t flags = GetFlags();
    // The selective flag lets the selective pass enter this node. The rigid flag is cleared so
    // that a parent node calls UpdateSelectedDownward here, which still looks at each child's own
    // flags.
    flags = static_cast<uint16_t>(flags | SELECTIVE_UPDATE);
    flags = static_cast<uint16_t>(flags & ~(SELECTIVE_XFORMS | SELECTIVE_PROP_CTLR | SELECTIVE_RIGID));
    SetFlags(flags);
    NiBound bound;
    bound.m_kCenter = NiPoint3(x, y, 0.0f);
    // Covers in the ground plane whatever Contains accepts: a centre as far out as the corner,
    // plus the largest radius allowed. For side 100 that is 50 * 1.414 + 25 = 95.7.
    bound.m_fRadius = size * 0.25f + (size * 0.5f) * 1.414f;
    SetWorldBound(bound);
    m_iLevel = level;
}

void CQTreeLeafNode::UpdateDownward(float time, bool runControllers)
{
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        if (NiAVObject* child = GetAt(i))
            child->UpdateDownward(time, runControllers);
}

void CQTreeLeafNode::UpdateSelectedDownward(float time)
{
    for (uint32_t i = 0; i < GetArrayCount(); ++i) {
        NiAVObject* child = GetAt(i);
        // A child without the selective flag is skipped together with all that lies below it.
        if (!child || !(child->GetFlags() & SELECTIVE_UPDATE))
            continue;
        if (child->GetFlags() & SELECTIVE_RIGID)
            child->UpdateRigidDownward(time);
        else
            child->UpdateSelectedDownward(time);
    }
}

void CQTreeLeafNode::UpdateRigidDownward(float time)
{
    // Below a rigid node the pass stays rigid, so the children's own rigid flags are not asked
    // for.
    for (uint32_t i = 0; i < GetArrayCount(); ++i) {
        NiAVObject* child = GetAt(i);
        if (child && (child->GetFlags() & SELECTIVE_UPDATE))
            child->UpdateRigidDownward(time);
    }
}

bool CQTreeLeafNode::Contains(const NiBound& bound) const
{
    const NiPoint3& c = GetWorldBound().m_kCenter;
    // The square is loose: with side 100 around the origin, an object at (49, 0) with radius 20 is
    // accepted though it reaches x = 69. Radius 26 is refused wherever the centre lies. Height
    // plays no part.
    return bound.m_fRadius <= m_fQuarterSize && std::fabs(bound.m_kCenter.x - c.x) <= m_fHalfSize &&
           std::fabs(bound.m_kCenter.y - c.y) <= m_fHalfSize;
}

int32_t CQTreeLeafNode::AttachObject(NiAVObject* object)
{
    NIX_ASSERT(object, "pkChild");
    if (!object)
        return -1;
    // Already here (a walker moving within its node, every frame): taking it
    // out and putting it in the first hole would leave it in its own slot
    // unless a hole lies before it.
    if (object->GetParent() == this) {
        for (uint32_t i = 0; i < GetArrayCount(); ++i) {
            const NiAVObject* at = GetAt(i);
            if (at == object)
                return static_cast<int32_t>(i);
            // A hole before the object ends the search, and the object is added again below to
            // fill it.
            if (!at)
                break;
        }
    }
    // Keeps the object alive while it changes parents, as the old parent may hold the last other
    // reference.
    NiPointer<NiAVObject> hold = object;
    // A leaf under a crowd holds hundreds of people: a full one without
    // holes grows by half again, not one slot (and one copy of all) a time.
    const uint32_t capacity = GetChildCapacity();
    // Equal counts mean there are no holes to reuse. Capacity 0 grows to 8, 10 to 18 and 100 to
    // 150.
    if (GetArrayCount() >= capacity && GetChildCount() == GetArrayCount())
        ReserveChildren(capacity + std::max(8u, capacity / 2));
    if (!AddChildNode(object, true))
        return -1;
    // The slot is searched for because the object may have gone into a hole rather than to the
    // end.
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        if (GetAt(i) == object)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CQTreeLeafNode::InsertObject(NiAVObject* object, const NiBound& bound)
{
    return Contains(bound) ? AttachObject(object) : -1;
}

int32_t CQTreeLeafNode::InsertIfContained(NiAVObject* object, const NiBound& bound)
{
    // The qualified call is not virtual, so it runs the leaf's own test and attach and cannot end
    // up in an override.
    return CQTreeLeafNode::InsertObject(object, bound);
}

bool CQTreeLeafNode::RemoveObject(NiAVObject* object)
{
    // The object leaves whichever node holds it, which need not be this one. Without a parent
    // there is nothing to remove.
    NiNode* parent = object ? object->GetParent() : nullptr;
    if (!parent)
        return false;
    return parent->RemoveChildNode(object) != nullptr;
}

bool CQTreeLeafNode::RemoveObjectAt(NiAVObject* object, int32_t index)
{
    if (index < 0)
        return false;
    // The index counts slots in the object's present parent, or in this node when it has none. The
    // slot is not compared with the object, so the index must be current.
    NiNode* parent = object && object->GetParent() ? object->GetParent() : this;
    return parent->RemoveChildAt(static_cast<uint32_t>(index)) != nullptr;
}

void CQTreeLeafNode::RemoveAllObjects()
{
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        RemoveChildAt(i);
}

int32_t CQTreeLeafNode::RelocateObject(NiAVObject* object, const NiBound& bound, int32_t index)
{
    // Held here: the moves below take it out of its node first.
    NiPointer<NiAVObject> hold = object;
    // A virtual call: on a node it also tries the quadrants below, so an object that shrank or
    // moved can sink deeper.
    const int32_t here = InsertIfContained(object, bound);
    if (here >= 0)
        return here;
    NiNode* parent = GetParent();
    if (!NiObject::CastIfKindOf(&CQTreeNode::ms_RTTI, parent))
        return here;
    const int32_t moved = static_cast<CQTreeNode*>(parent)->InsertFromChild(this, object, bound);
    if (moved >= 0)
        return moved;
    // The failed attempts above left the object in its old node, so the index still names its
    // slot.
    if (index >= 0)
        RemoveObjectAt(object, index);
    else
        RemoveObject(object);
    return -1;
}

// --- Nodes

NiPointer<CQTreeLeafNode> CQTreeNode::CreateChild(int32_t level, float x, float y, float size)
{
    NiPointer<CQTreeLeafNode> child;
    // Level 0 ends the recursion. A node therefore needs a level of at least 1: Init with level 2
    // makes 4 nodes of level 1 and 16 leaves.
    if (level != 0)
        child = new CQTreeNode;
    else
        child = new CQTreeLeafNode;
    child->Init(level, x, y, size);
    return child;
}

void CQTreeNode::Init(int32_t level, float x, float y, float size)
{
    CQTreeLeafNode::Init(level, x, y, size);
    const float o = size * 0.25f;
    const float half = size * 0.5f;
    // The order must match QuadrantIndex: bit 0 is the +x side, bit 1 the +y side. For side 100
    // around the origin, quadrant 0 is centred on (-25, -25) with side 50.
    const float cx[QUADRANTS] = {x - o, x + o, x - o, x + o};
    const float cy[QUADRANTS] = {y - o, y - o, y + o, y + o};
    for (uint32_t q = 0; q < QUADRANTS; ++q) {
        NiPointer<CQTreeLeafNode> child = CreateChild(level - 1, cx[q], cy[q], half);
        // The quadrants have to land in slots 0 to 3, so the node must have no children yet.
        AddChildNode(child);
    }
}

CQTreeLeafNode* CQTreeNode::GetQuadrant(uint32_t index) const
{
    if (index >= QUADRANTS || index >= GetArrayCount())
        return nullptr;
    return static_cast<CQTreeLeafNode*>(NiObject::CastIfKindOf(&CQTreeLeafNode::ms_RTTI, GetAt(index)));
}

uint32_t CQTreeNode::QuadrantIndex(const NiBound& bound) const
{
    const NiPoint3& c = GetWorldBound().m_kCenter;
    // Around the centre (0, 0), an object at (-3, 5) gives 0 + 2 = 2, and one exactly on the
    // centre gives 1.
    return (bound.m_kCenter.x >= c.x ? 1u : 0u) + (bound.m_kCenter.y > c.y ? 2u : 0u);
}

int32_t CQTreeNode::InsertObject(NiAVObject* object, const NiBound& bound)
{
    CQTreeLeafNode* quadrant = GetQuadrant(QuadrantIndex(bound));
    if (!quadrant)
        return -1;
    const int32_t below = quadrant->InsertObject(object, bound);
    if (below >= 0)
        return below;
    // Size decides the depth: in a square of side 100, an object of radius 20 is too large for a
    // quadrant, whose limit is 12.5, and stays here under the limit of 25.
    return Contains(bound) ? AttachObject(object) : -1;
}

int32_t CQTreeNode::InsertIfContained(NiAVObject* object, const NiBound& bound)
{
    // Unlike InsertObject, this tests its own square before going down, and keeps the object here
    // even when the quadrant's slot is empty.
    if (!Contains(bound))
        return -1;
    if (CQTreeLeafNode* quadrant = GetQuadrant(QuadrantIndex(bound))) {
        const int32_t below = quadrant->InsertIfContained(object, bound);
        if (below >= 0)
            return below;
    }
    return AttachObject(object);
}

int32_t CQTreeNode::InsertFromChild(CQTreeLeafNode* child, NiAVObject* object, const NiBound& bound)
{
    if (Contains(bound)) {
        CQTreeLeafNode* quadrant = GetQuadrant(QuadrantIndex(bound));
        // The child that asks has already refused the object, so its branch is not tried again.
        if (quadrant && quadrant != child) {
            const int32_t below = quadrant->InsertIfContained(object, bound);
            if (below >= 0)
                return below;
        }
        return AttachObject(object);
    }
    NiNode* parent = GetParent();
    // The node passes itself on as the child, so its parent skips this branch in turn. The climb
    // ends with -1 at the topmost quad node.
    if (NiObject::CastIfKindOf(&CQTreeNode::ms_RTTI, parent))
        return static_cast<CQTreeNode*>(parent)->InsertFromChild(this, object, bound);
    return -1;
}

void CQTreeNode::RemoveAllObjects()
{
    NIX_ASSERT(GetArrayCount() >= QUADRANTS, "m_kChildren.GetSize() >= 4");
    for (uint32_t q = 0; q < QUADRANTS; ++q)
        if (CQTreeLeafNode* quadrant = GetQuadrant(q))
            quadrant->RemoveAllObjects();
    // Starts behind the quadrants: they are emptied above but stay in place, as the tree is not
    // rebuilt.
    for (uint32_t i = QUADRANTS; i < GetArrayCount(); ++i)
        RemoveChildAt(i);
}

void CQTreeNode::CullQuadrantsAndObjects(NiCamera* camera)
{
    // The quadrants have the lowest slots, so the squares below are culled before the objects kept
    // here.
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        if (NiAVObject* child = GetAt(i))
            child->CullAgainstCamera(camera);
}

void CQTreeNode::OnVisible(NiCamera* camera) { CullQuadrantsAndObjects(camera); }
