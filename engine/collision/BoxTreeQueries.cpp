// The box-tree queries: whether two trees' shapes touch, their contacts
// handed to the collision callbacks, and the leaves a ray meets. Each walks
// the node pairs depth first on an explicit stack, in the order a recursive
// walk would take, so the first contact answered with 1 or 2 is the same.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "BoxTree.h"
#include "MovingTriangleContact.h"
#include "NiAVObject.h"
#include "NiCollisionData.h"
#include "OrientedBox.h"
#include "PickHit.h"
#include "RayPicker.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Answers whether two box trees touch, which contacts they have, and which leaf triangles a ray
// meets. A call on a tree goes to its root with a revision number, then into a walk that refreshes
// stale world boxes before testing them. The yes-or-no walk descends two inner nodes together,
// while the contact walk takes A down to a leaf first and then descends B below it. Contacts
// become records for ReportContact, and an answer above 0 ends the walk; ray hits go to the picker
// and do not end it.
struct NodePair {
    BoxTreeNode* m_pkNode;   // of tree A
    BoxTreeNode* m_pkOther;  // of tree B
    int32_t m_iDepthA;
    int32_t m_iDepthB;
};

// A walk's stack: the first entries live in the walk's own frame, so a
// query allocates nothing unless its trees are unusually deep.
template <typename T>
class WalkStack {
public:
    // There is no empty start: a walk always begins with one entry.
    explicit WalkStack(const T& first) { push_back(first); }
    bool empty() const { return m_uiSize == 0; }
    void push_back(const T& item)
    {
        // Entries 1 to 96 go inline and the 97th is the first to spill, so the vector holds
        // exactly the entries beyond kInline.
        if (m_uiSize < kInline)
            m_akInline[m_uiSize] = item;
        else
            m_kSpill.push_back(item);
        ++m_uiSize;
    }
    // Returns a copy, because the walks pop the entry and then push over its slot while still
    // using it. The stack must not be empty.
    T back() const { return m_uiSize <= kInline ? m_akInline[m_uiSize - 1] : m_kSpill.back(); }
    void pop_back()
    {
        // Tested before the count drops: at 97 the top entry is in the vector, at 96 it is in the
        // array.
        if (m_uiSize > kInline)
            m_kSpill.pop_back();
        --m_uiSize;
    }

private:
    // The walk over two inner nodes swaps one entry for four, a net gain of three per level: 31
    // levels need at most 94 entries, 32 need 97. The other walks gain one per level.
    static constexpr size_t kInline = 96;
    T m_akInline[kInline];
    std::vector<T> m_kSpill;
    size_t m_uiSize = 0;
};

// Refreshes both world boxes, then the swept box test.
bool BoxesMeet(const NodePair& p, NiAVObject* objectA, NiAVObject* objectB, int32_t revisionA, int32_t revisionB)
{
    // Both refreshes must come before the test, which reads the stored world boxes. A null object
    // leaves its box as it stands.
    p.m_pkNode->RefreshIfStale(revisionA, objectA);
    p.m_pkOther->RefreshIfStale(revisionB, objectB);
    return OrientedBox::TestMovingOverlap(p.m_pkNode->m_kWorldBox, *p.m_pkNode->m_pkOwner, p.m_pkOther->m_kWorldBox,
                                          *p.m_pkOther->m_pkOwner);
}

bool LacksAChild(const BoxTreeNode* node)
{
    // True when even one child is missing, unlike a negated HasChildren, which needs both to be
    // gone.
    return !node->m_apkChild[0] || !node->m_apkChild[1];
}

// Works at box precision: two leaves whose boxes meet count as touching, and their triangles are
// not compared.
bool TestWalk(const NodePair& start, NiAVObject* objectA, NiAVObject* objectB, int32_t revisionA, int32_t revisionB)
{
    WalkStack<NodePair> stack(start);
    while (!stack.empty()) {
        const NodePair p = stack.back();
        stack.pop_back();
        BoxTreeNode* n = p.m_pkNode;
        BoxTreeNode* o = p.m_pkOther;
        // A null on either side, such as a null start partner, counts as no contact. Boxes that
        // miss rule out everything below the pair.
        if (!n || !o || !BoxesMeet(p, objectA, objectB, revisionA, revisionB))
            continue;
        if (!n->IsLeaf()) {
            if (p.m_iDepthA == 0 || p.m_iDepthB == 0 || LacksAChild(n))
                return true;
            // A depth of 2 becomes 1, then 0, and the descent ends two levels down. A negative
            // depth only moves further from 0, so it sets no limit.
            const int32_t a = p.m_iDepthA - 1;
            if (o->IsLeaf()) {
                stack.push_back({n->m_apkChild[1], o, a, p.m_iDepthB});
                stack.push_back({n->m_apkChild[0], o, a, p.m_iDepthB});
            } else {
                const int32_t b = p.m_iDepthB - 1;
                // Pushed in reverse, so the pairs come off the stack as 0-0, 0-1, 1-0, 1-1.
                stack.push_back({n->m_apkChild[1], o->m_apkChild[1], a, b});
                stack.push_back({n->m_apkChild[1], o->m_apkChild[0], a, b});
                stack.push_back({n->m_apkChild[0], o->m_apkChild[1], a, b});
                stack.push_back({n->m_apkChild[0], o->m_apkChild[0], a, b});
            }
        } else {
            // A's depth is not consulted once its side is a leaf; only B can still descend, and
            // only B's depth counts down.
            if (o->IsLeaf() || p.m_iDepthB == 0 || !o->HasChildren())
                return true;
            stack.push_back({n, o->m_apkChild[1], p.m_iDepthA, p.m_iDepthB - 1});
            stack.push_back({n, o->m_apkChild[0], p.m_iDepthA, p.m_iDepthB - 1});
        }
    }
    return false;
}

// A leaf of tree A against a subtree of B: the part of the walk below a
// pair whose A side has reached a leaf, in the same order. The leaf's side
// of the box test is worked out once for the whole subtree, its plane
// once for its triangle contacts.
int32_t LeafFindWalk(BoxTreeLeaf* n, BoxTreeNode* start, int32_t depthA, int32_t depthB, NiAVObject* object0,
                     NiAVObject* object1, NiAVObject* ownerA, NiAVObject* ownerB, int32_t revisionA, int32_t revisionB,
                     bool& found)
{
    struct Item {
        BoxTreeNode* m_pkNode;
        int32_t m_iDepth;
    };
    // The depth for A stays fixed during this walk, so an entry needs only B's node and depth.
    WalkStack<Item> stack({start, depthB});
    std::optional<MovingOverlapProbe> probe;
    // The leaf's plane, for its triangle contacts.
    TrianglePlane plane;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        BoxTreeNode* o = item.m_pkNode;
        if (!o)
            continue;
        // The owners' transforms place the boxes here, not those of the reported objects. After
        // the first round this returns at once, as the leaf already carries A's revision.
        n->RefreshIfStale(revisionA, ownerA);
        o->RefreshIfStale(revisionB, ownerB);
        // A walk of a tree against itself can meet the leaf on B's side,
        // whose refresh may then have moved its box.
        if (!probe || o == n)
            probe.emplace(n->m_kWorldBox, *n->m_pkOwner);
        const bool meet = probe->Overlaps(o->m_kWorldBox, *o->m_pkOwner);
        // The leaf may now stand at B's revision. The next round refreshes it for A again, so a
        // probe made from the present box must not be kept.
        if (o == n)
            probe.reset();
        if (!meet)
            continue;
        int32_t answer = 0;
        if (o->IsLeaf()) {
            // Triangles are compared only when neither depth sets a limit. If B started at 3, a
            // leaf two levels down arrives with 1 and yields a box contact instead. The cast
            // relies on IsLeaf being true only for BoxTreeLeaf.
            if (depthA < 0 && item.m_iDepth < 0)
                answer = n->ReportTriangleContact(static_cast<BoxTreeLeaf*>(o), object0, object1, ownerA, ownerB,
                                                  found, &plane);
            else
                answer = n->ReportBoxContact(o, object0, object1, ownerA, ownerB, found);
        } else if (item.m_iDepth == 0 || !o->HasChildren()) {
            answer = n->ReportBoxContact(o, object0, object1, ownerA, ownerB, found);
        } else {
            // Child 0 goes on last so that it is visited first. A missing child is pushed as null
            // and skipped when it comes off.
            stack.push_back({o->m_apkChild[1], item.m_iDepth - 1});
            stack.push_back({o->m_apkChild[0], item.m_iDepth - 1});
        }
        // 0 means carry on, whether no contact was found or the callbacks let it pass.
        if (answer > 0)
            return answer;
    }
    return 0;
}

// With depths 1 and -1, A's root is tested against B's root and A's children follow with depth 0.
// An inner child then reports a box contact with B's root, while a leaf child still goes down
// through B but reports boxes, because its depth is not negative.
int32_t FindWalk(const NodePair& start, NiAVObject* object0, NiAVObject* object1, NiAVObject* ownerA,
                 NiAVObject* ownerB, int32_t revisionA, int32_t revisionB, bool& found)
{
    WalkStack<NodePair> stack(start);
    while (!stack.empty()) {
        const NodePair p = stack.back();
        stack.pop_back();
        BoxTreeNode* n = p.m_pkNode;
        BoxTreeNode* o = p.m_pkOther;
        if (!n || !o)
            continue;
        int32_t answer = 0;
        // No box test is made here for a leaf; LeafFindWalk does its own, starting with this same
        // pair.
        if (n->IsLeaf()) {
            // Everything below this pair descends B only.
            answer = LeafFindWalk(static_cast<BoxTreeLeaf*>(n), o, p.m_iDepthA, p.m_iDepthB, object0, object1,
                                  ownerA, ownerB, revisionA, revisionB, found);
        } else if (!BoxesMeet(p, ownerA, ownerB, revisionA, revisionB)) {
            continue;
        } else if (p.m_iDepthA == 0 || p.m_iDepthB == 0 || LacksAChild(n)) {
            answer = n->ReportBoxContact(o, object0, object1, ownerA, ownerB, found);
        } else {
            // Only this tree descends here; the other once this side
            // reaches a leaf.
            stack.push_back({n->m_apkChild[1], o, p.m_iDepthA - 1, p.m_iDepthB});
            stack.push_back({n->m_apkChild[0], o, p.m_iDepthA - 1, p.m_iDepthB});
        }
        if (answer > 0)
            return answer;
    }
    return 0;
}

void PickLeaf(BoxTreeLeaf& leaf, const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
              NiAVObject* object)
{
    // The triangle is read from the caller's world vertices, not from the leaf's box, so the box's
    // revision has no influence on the hit.
    const NiPoint3& v0 = *leaf.m_apkVertex[0];
    const NiPoint3& v1 = *leaf.m_apkVertex[1];
    const NiPoint3& v2 = *leaf.m_apkVertex[2];
    NiPoint3 point;
    float t = 0.0f, u = 0.0f, w = 0.0f;
    if (!RayIntersectsTriangle(origin, direction, v0, v1, v2, picker.m_bFrontOnly, point, t, u, w))
        return;
    // Only ever set, never cleared, so the caller must start it at false to learn about this ray
    // alone.
    hit = true;
    // Allocated only after the ray has met the triangle. The pointer is given to InsertHit and not
    // deleted here.
    PickHit* record = new PickHit(object);
    record->m_kIntersect = point;
    record->m_fDistance = t;
    // A leaf does not know its triangle's number or texture: they read 0.
    record->m_usTriangleIndex = 0;
    record->m_usVertexIndex[0] = record->m_usVertexIndex[1] = record->m_usVertexIndex[2] = 0;
    record->m_afTexture[0] = record->m_afTexture[1] = 0.0f;
    // The order of the vertices decides which way this normal points.
    if (picker.m_bReturnNormal)
        record->m_kNormal = Unit(Cross(Sub(v1, v0), Sub(v2, v0)));
    picker.InsertHit(record);
}

int32_t PickWalk(BoxTreeNode* start, const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                 NiAVObject* object, int32_t revision)
{
    // Nulls are kept out here and at the pushes below, so an entry can be used without a check.
    if (!start)
        return 0;
    WalkStack<BoxTreeNode*> stack(start);
    while (!stack.empty()) {
        BoxTreeNode* n = stack.back();
        stack.pop_back();
        // Uses the revision the caller passes, not the tree's own. A node has one world box and
        // one revision for picks and collision tests alike, so a different number in either makes
        // the next visit recompute it.
        n->RefreshIfStale(revision, object);
        if (n->IsLeaf()) {
            // A leaf goes straight to the exact triangle test; the box test would only add work
            // for a single triangle.
            PickLeaf(static_cast<BoxTreeLeaf&>(*n), origin, direction, picker, hit, object);
            continue;
        }
        if (!OrientedBox::IntersectsRay(n->m_kWorldBox, origin, direction))
            continue;
        // Every box the ray meets is opened, with child 0 first. A hit does not shorten the walk,
        // so the picker receives all of them.
        if (n->m_apkChild[1])
            stack.push_back(n->m_apkChild[1]);
        if (n->m_apkChild[0])
            stack.push_back(n->m_apkChild[0]);
    }
    return 0;
}

NiCollisionData* CollisionDataOf(const NiAVObject* object)
{
    return object ? NiCollisionData::CastIfCollisionData(object->GetCollisionObject()) : nullptr;
}

// Party's collision data: the object's, else its tree owner's.
NiCollisionData* PartyData(const NiAVObject* object, const NiAVObject* owner)
{
    // The owner is asked only when the object has no collision data. Data without a callback still
    // counts, and that party is then not called.
    NiCollisionData* data = CollisionDataOf(object);
    return data ? data : CollisionDataOf(owner);
}

} // namespace

int32_t ReportContact(ContactRecord& record)
{
    int32_t a0 = 0;
    int32_t a1 = 0;
    NiCollisionData* data0 = PartyData(record.m_pkObject0, record.m_pkOwner0);
    if (data0 && data0->m_kCollisionCallback)
        a0 = data0->m_kCollisionCallback(record);
    // Party 1 is called even when party 0 has answered 2; the answers are combined afterwards. Its
    // data is looked up before the exchange, while object 1 is still in its own place.
    NiCollisionData* data1 = PartyData(record.m_pkObject1, record.m_pkOwner1);
    if (data1 && data1->m_kCollisionCallback) {
        // Party 1 sees itself as object 0.
        std::swap(record.m_pkObject0, record.m_pkObject1);
        // Owners and triangle pointers keep their places, so party 1 sees those in the same order
        // as party 0 did. The record stays exchanged on return.
        std::swap(record.m_kNormal0, record.m_kNormal1);
        a1 = data1->m_kCollisionCallback(record);
    }
    if (a0 == 2)
        return 2;
    if (a0 == 0 && a1 == 0)
        return 0;
    // Other nonzero answers fold into 1: answers of 3 and 0 give 1, answers of 1 and 2 give 2.
    return a1 == 2 ? 2 : 1;
}

// --- Nodes

void BoxTreeNode::RefreshIfStale(int32_t revision, const NiAVObject* object)
{
    // Any different number triggers the work, not just a higher one. New nodes start at 0 with the
    // model box as world box, so revision 0 uses that box untransformed. Without an object the old
    // revision is kept, and a later call with one can still refresh.
    if (revision == m_iRevision || !object)
        return;
    RefreshWorldBox(object->GetWorldTransform());
    m_iRevision = revision;
}

NiPoint3 BoxTreeNode::ContactNormal(const NiPoint3& point) const
{
    const OrientedBox& box = m_kWorldBox;
    // Normalising makes the flatness limit relative to the box's size: extents 2, 1.5 and 0 become
    // 0.8, 0.6 and 0, and the third axis is the answer. Returning here also keeps the division
    // below away from zero extents.
    const NiPoint3 u = Unit(NiPoint3(box.m_afExtent[0], box.m_afExtent[1], box.m_afExtent[2]));
    if (u.x <= 0.0001f)
        return box.m_akAxis[0];
    if (u.y <= 0.0001f)
        return box.m_akAxis[1];
    if (u.z <= 0.0001f)
        return box.m_akAxis[2];
    const NiPoint3 d = Sub(point, box.m_kCenter);
    NiPoint3 normal;
    for (int i = 0; i < 3; ++i) {
        // Follows the gradient of the ellipsoid that has the box's half extents, so short axes
        // weigh more. With extents 2, 1, 1 and a point at (1,1,0) from the centre, the terms are
        // 0.25, 1 and 0, a unit normal of about (0.24, 0.97, 0).
        const float g = Dot(d, box.m_akAxis[i]) / (box.m_afExtent[i] * box.m_afExtent[i]);
        normal = AddScaled(normal, g, box.m_akAxis[i]);
    }
    return Unit(normal);
}

int32_t BoxTreeNode::ReportBoxContact(BoxTreeNode* other, NiAVObject* object0, NiAVObject* object1,
                                      NiAVObject* ownerA, NiAVObject* ownerB, bool& found)
{
    ContactRecord record;
    record.m_pkObject0 = object0;
    record.m_pkObject1 = object1;
    record.m_pkOwner0 = ownerA;
    record.m_pkOwner1 = ownerB;
    // Two resting trees need no sweep. This branch makes no overlap test of its own, so the caller
    // must already have found that the refreshed boxes meet.
    if (IsZero(m_pkOwner->GetVelocity()) && IsZero(other->m_pkOwner->GetVelocity())) {
        record.m_fTime = 0.0f;
        record.m_kPoint = Scale(0.5f, Add(m_kWorldBox.m_kCenter, other->m_kWorldBox.m_kCenter));
    } else if (!OrientedBox::FindMovingContact(m_kWorldBox, *m_pkOwner, other->m_kWorldBox, *other->m_pkOwner,
                                               record.m_fTime, record.m_kPoint)) {
        // Without a contact in the sweep, `found` keeps its value and no callback runs.
        return 0;
    }
    // Set before the callbacks run, so a contact counts as found whatever they answer.
    found = true;
    record.m_kNormal0 = ContactNormal(record.m_kPoint);
    record.m_kNormal1 = other->ContactNormal(record.m_kPoint);
    return ReportContact(record);
}

int32_t BoxTreeLeaf::ReportTriangleContact(BoxTreeLeaf* other, NiAVObject* object0, NiAVObject* object1,
                                           NiAVObject* ownerA, NiAVObject* ownerB, bool& found, TrianglePlane* plane)
{
    ContactRecord record;
    record.m_pkObject0 = object0;
    record.m_pkObject1 = object1;
    record.m_pkOwner0 = ownerA;
    record.m_pkOwner1 = ownerB;
    // These point at the leaves' own arrays, so the record is valid only while both leaves exist.
    record.m_ppkTriangle0 = m_apkVertex;
    record.m_ppkTriangle1 = other->m_apkVertex;
    if (!FindMovingTriangleContact(*this, *other, record.m_fTime, record.m_kPoint, plane))
        return 0;
    found = true;
    // The leaf boxes supply the normals, so both must have been refreshed before this call.
    record.m_kNormal0 = ContactNormal(record.m_kPoint);
    record.m_kNormal1 = other->ContactNormal(record.m_kPoint);
    return ReportContact(record);
}

bool BoxTreeNode::TestCollision(BoxTreeNode* other, NiAVObject* objectA, NiAVObject* objectB, int32_t depthA,
                                int32_t depthB, int32_t revisionA, int32_t revisionB)
{
    // Starting at a node skips the tree's checks: the revisions come from the caller, and nothing
    // here rejects a node tested against itself.
    return TestWalk({this, other, depthA, depthB}, objectA, objectB, revisionA, revisionB);
}

int32_t BoxTreeNode::FindIntersections(BoxTreeNode* other, NiAVObject* object0, NiAVObject* object1,
                                       NiAVObject* ownerA, NiAVObject* ownerB, int32_t depthA, int32_t depthB,
                                       int32_t revisionA, int32_t revisionB, bool& found)
{
    return FindWalk({this, other, depthA, depthB}, object0, object1, ownerA, ownerB, revisionA, revisionB, found);
}

int32_t BoxTreeNode::PickRay(const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                             NiAVObject* object, int32_t revision)
{
    return PickWalk(this, origin, direction, picker, hit, object, revision);
}

bool BoxTreeLeaf::TestCollision(BoxTreeNode* other, NiAVObject* objectA, NiAVObject* objectB, int32_t depthA,
                                int32_t depthB, int32_t revisionA, int32_t revisionB)
{
    // The same walk as the base class uses; it branches on IsLeaf itself, so a start at a leaf
    // descends only the other side.
    return TestWalk({this, other, depthA, depthB}, objectA, objectB, revisionA, revisionB);
}

int32_t BoxTreeLeaf::FindIntersections(BoxTreeNode* other, NiAVObject* object0, NiAVObject* object1,
                                       NiAVObject* ownerA, NiAVObject* ownerB, int32_t depthA, int32_t depthB,
                                       int32_t revisionA, int32_t revisionB, bool& found)
{
    return FindWalk({this, other, depthA, depthB}, object0, object1, ownerA, ownerB, revisionA, revisionB, found);
}

int32_t BoxTreeLeaf::PickRay(const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                             NiAVObject* object, int32_t revision)
{
    return PickWalk(this, origin, direction, picker, hit, object, revision);
}

// --- The tree

bool BoxTree::TestCollision(BoxTree* other, NiAVObject* objectA, NiAVObject* objectB, int32_t depthA, int32_t depthB)
{
    if (!other || other == this || !m_pkRoot || !other->m_pkRoot)
        return false;
    // Each side is refreshed against its own tree's revision, since the two trees can move
    // independently.
    return m_pkRoot->TestCollision(other->m_pkRoot, objectA, objectB, depthA, depthB, m_iRevision, other->m_iRevision);
}

int32_t BoxTree::FindIntersections(BoxTree* other, NiAVObject* object0, NiAVObject* object1, NiAVObject* ownerA,
                                   NiAVObject* ownerB, int32_t depthA, int32_t depthB, bool& found)
{
    if (!other || other == this || !m_pkRoot || !other->m_pkRoot)
        return 0;
    // Only the owners' transforms place the boxes here; object0 and object1 are passed on for the
    // contact records.
    return m_pkRoot->FindIntersections(other->m_pkRoot, object0, object1, ownerA, ownerB, depthA, depthB, m_iRevision,
                                       other->m_iRevision, found);
}

int32_t BoxTree::PickRay(const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                         NiAVObject* object, int32_t revision)
{
    // The revision comes from the caller, unlike the two collision queries, which read the trees'
    // own numbers.
    return m_pkRoot ? m_pkRoot->PickRay(origin, direction, picker, hit, object, revision) : 0;
}
