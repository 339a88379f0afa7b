// Box-tree queries between two shapes' collision data: the overlap test,
// contacts handed to the callbacks with their depth budgets and answers,
// world boxes that follow revisions, and leaf picks into a ray picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CollisionSceneSupport.h"
#include "CollisionTestSupport.h"
#include "Matrix3x3.h"
#include "MovingTriangleContact.h"
#include "NiNode.h"
#include "OrientedBox.h"
#include "RayPicker.h"

namespace {

// A flat grid in z = 0 and an upright one in x = 4.3 crossing it.
std::vector<NiPoint3> UprightPoints(const TriangleGrid& grid)
{
    std::vector<NiPoint3> points;
    // The grid's x becomes the height: x = 0 goes to z = -1.5 and x = 3 to z = 1.5, so the upright
    // surface passes through the plane z = 0.
    for (const NiPoint3& p : grid.m_kPoints)
        points.emplace_back(4.3f, p.y + 0.25f, p.x - 1.5f);
    return points;
}

// One side of a query: a shape with its collision data and tree, the contacts its callback was
// handed, and the answer that callback gives. Tests set m_iAnswer to steer the walk and read
// m_kSeen afterwards. Clear m_kSeen between queries, since it only grows.
struct Party {
    NiPointer<NiTriShape> m_spShape;
    NiCollisionData* m_pkData = nullptr;
    std::vector<ContactRecord> m_kSeen;
    int32_t m_iAnswer = 0;

    Party(const std::vector<NiPoint3>& points, const std::vector<uint16_t>& indices)
    {
        m_spShape = MakeShape(points, indices);
        m_pkData = new NiCollisionData(m_spShape);
        m_spShape->UpdateAtTime(0.0f, false);
        m_pkData->CreateOBBTree(1);
        // The callback captures this, so a Party must stay where it was constructed; a copy or a
        // move would leave the callback writing to the old object.
        m_pkData->m_kCollisionCallback = [this](const ContactRecord& record) {
            m_kSeen.push_back(record);
            return m_iAnswer;
        };
    }
    BoxTree* Tree() const { return m_pkData->GetOBBTree(); }
};

// Children are pushed 0 then 1, so the leaves come out right to left. That is enough here because
// the caller only counts pairs. The node must not be null.
void Leaves(const BoxTreeNode* node, std::vector<const BoxTreeLeaf*>& out)
{
    std::vector<const BoxTreeNode*> stack{node};
    while (!stack.empty()) {
        const BoxTreeNode* n = stack.back();
        stack.pop_back();
        if (n->IsLeaf())
            out.push_back(static_cast<const BoxTreeLeaf*>(n));
        for (const BoxTreeNode* child : n->m_apkChild)
            if (child)
                stack.push_back(child);
    }
}

// Members are built in the order they are declared and destroyed in reverse. The scene therefore
// exists before the shapes and outlasts them, and the grids are ready when the parties read their
// points and indices.
class BoxTreeQueries : public testing::Test {
protected:
    ScopedCollisionScene m_kScene;
    TriangleGrid m_kFlat{10, 10, 0, 0, 0};
    TriangleGrid m_kUpright{3, 8, 0, 0, 0};
    Party m_kA{m_kFlat.m_kPoints, m_kFlat.m_kIndices};
    Party m_kB{UprightPoints(m_kUpright), m_kUpright.m_kIndices};

    // Queries A's tree against B's with each shape serving both as the reported object and as the
    // owner. The result is the callbacks' combined answer; found is reported apart from it, so
    // touching shapes whose callbacks answer 0 give 0 and true.
    int32_t Find(int32_t depthA, int32_t depthB, bool& found)
    {
        return m_kA.Tree()->FindIntersections(m_kB.Tree(), m_kA.m_spShape, m_kB.m_spShape, m_kA.m_spShape,
                                              m_kB.m_spShape, depthA, depthB, found);
    }
};

TEST_F(BoxTreeQueries, TreesApartNeitherTouchNorReport)
{
    Party far(TriangleGrid(2, 2, 50, 50, 0).m_kPoints, TriangleGrid(2, 2, 50, 50, 0).m_kIndices);
    EXPECT_FALSE(m_kA.Tree()->TestCollision(far.Tree(), m_kA.m_spShape, far.m_spShape, -1, -1));
    bool found = false;
    EXPECT_EQ(m_kA.Tree()->FindIntersections(far.Tree(), m_kA.m_spShape, far.m_spShape, m_kA.m_spShape,
                                             far.m_spShape, -1, -1, found),
              0);
    EXPECT_FALSE(found);
    EXPECT_TRUE(m_kA.m_kSeen.empty());
    EXPECT_TRUE(far.m_kSeen.empty());
    // A tree against itself answers at once.
    EXPECT_FALSE(m_kA.Tree()->TestCollision(m_kA.Tree(), m_kA.m_spShape, m_kA.m_spShape, -1, -1));
    EXPECT_EQ(m_kA.Tree()->FindIntersections(m_kA.Tree(), nullptr, nullptr, nullptr, nullptr, -1, -1, found), 0);
}

TEST_F(BoxTreeQueries, DepthZeroReportsTheRootBoxesOnce)
{
    EXPECT_TRUE(m_kA.Tree()->TestCollision(m_kB.Tree(), m_kA.m_spShape, m_kB.m_spShape, 0, 0));
    bool found = false;
    EXPECT_EQ(Find(0, 0, found), 0);
    EXPECT_TRUE(found);
    // With no levels to spend, the two root boxes make one contact, and each party hears of it
    // once.
    ASSERT_EQ(m_kA.m_kSeen.size(), 1u);
    const ContactRecord& record = m_kA.m_kSeen[0];
    NiPoint3 expected;
    // A box contact has no exact touching point, so the expected one is the midpoint of the two
    // world box centres. The time is 0 because neither tree moves, and the triangle pointers are
    // null because no leaf pair was compared.
    m_kA.Tree()->GetRoot()->m_kWorldBox.m_kCenter.Add(expected, m_kB.Tree()->GetRoot()->m_kWorldBox.m_kCenter);
    expected.ScaleInPlace(0.5f);
    EXPECT_TRUE(PointNear(record.m_kPoint, expected, 1e-6f));
    EXPECT_EQ(record.m_fTime, 0.0f);
    EXPECT_EQ(record.m_ppkTriangle0, nullptr);
    EXPECT_EQ(record.m_pkObject0, m_kA.m_spShape.Get());
    // Party 1 sees itself as object 0, with the normals exchanged.
    ASSERT_EQ(m_kB.m_kSeen.size(), 1u);
    EXPECT_EQ(m_kB.m_kSeen[0].m_pkObject0, m_kB.m_spShape.Get());
    EXPECT_EQ(m_kB.m_kSeen[0].m_pkObject1, m_kA.m_spShape.Get());
    EXPECT_TRUE(PointEq(m_kB.m_kSeen[0].m_kNormal0, record.m_kNormal1));
    // The objects and normals are exchanged for party 1, but the owners are not: owner 0 is still
    // A's shape in the record B receives.
    EXPECT_EQ(m_kB.m_kSeen[0].m_pkOwner0, m_kA.m_spShape.Get());
}

TEST_F(BoxTreeQueries, UnlimitedDepthsReportEveryTouchingTrianglePair)
{
    bool found = false;
    EXPECT_EQ(Find(-1, -1, found), 0);
    EXPECT_TRUE(found);
    // Against every pair of triangles through the same contact routine.
    std::vector<const BoxTreeLeaf*> leavesA, leavesB;
    Leaves(m_kA.Tree()->GetRoot(), leavesA);
    Leaves(m_kB.Tree()->GetRoot(), leavesB);
    // The count comes from testing each leaf of A against each leaf of B with no boxes involved.
    // Equal totals show that the boxes cull no touching pair and that no pair is reported twice.
    size_t pairs = 0;
    for (const BoxTreeLeaf* a : leavesA) {
        for (const BoxTreeLeaf* b : leavesB) {
            float time = 0.0f;
            NiPoint3 point;
            if (FindMovingTriangleContact(*a, *b, time, point))
                ++pairs;
        }
    }
    // Guards against an agreement on nothing, in which the comparison and the loop below would
    // pass without a contact to look at.
    EXPECT_GT(pairs, 10u);
    ASSERT_EQ(m_kA.m_kSeen.size(), pairs);
    for (const ContactRecord& record : m_kA.m_kSeen) {
        ASSERT_NE(record.m_ppkTriangle0, nullptr);
        ASSERT_NE(record.m_ppkTriangle1, nullptr);
        // The two surfaces meet only along the line x = 4.3, z = 0, so each contact point must lie
        // on it whatever its y.
        EXPECT_NEAR(record.m_kPoint.x, 4.3f, 1e-4f);
        EXPECT_NEAR(record.m_kPoint.z, 0.0f, 1e-4f);
        // A leaf's normal is its triangle's: A's grid faces along z.
        EXPECT_NEAR(std::fabs(record.m_kNormal0.z), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(record.m_kNormal1.x), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(m_kA.Tree()->TestCollision(m_kB.Tree(), m_kA.m_spShape, m_kB.m_spShape, -1, -1));
}

TEST_F(BoxTreeQueries, ACallbackAnsweringNonZeroStopsTheFind)
{
    // An answer other than 0 ends the walk at once and becomes the result of the find, so exactly
    // one contact is recorded although many pairs touch.
    for (int32_t answer : {1, 2}) {
        SCOPED_TRACE(answer);
        m_kA.m_kSeen.clear();
        m_kB.m_kSeen.clear();
        m_kA.m_iAnswer = answer;
        bool found = false;
        EXPECT_EQ(Find(-1, -1, found), answer);
        EXPECT_TRUE(found);
        EXPECT_EQ(m_kA.m_kSeen.size(), 1u);
    }
    // Party 1's 2 wins over party 0's 1.
    m_kA.m_iAnswer = 1;
    // Party 1 is still asked after party 0 has answered 1; otherwise its 2 could not become the
    // result.
    m_kB.m_iAnswer = 2;
    bool found = false;
    EXPECT_EQ(Find(-1, -1, found), 2);
}

TEST_F(BoxTreeQueries, ContactAnswersCombineBothParties)
{
    struct Case {
        int32_t a0, a1, answer;
    };
    // In each row the expected answer is the larger of the two, whichever party gave it: 2 and 1
    // give 2, and so do 1 and 2.
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {2, 1, 2}, {0, 2, 2}, {1, 0, 1}, {0, 1, 1}, {1, 2, 2}, {1, 1, 1}};
    for (const Case& c : cases) {
        m_kA.m_iAnswer = c.a0;
        m_kB.m_iAnswer = c.a1;
        ContactRecord record;
        record.m_pkObject0 = m_kA.m_spShape;
        record.m_pkObject1 = m_kB.m_spShape;
        EXPECT_EQ(ReportContact(record), c.answer) << c.a0 << " " << c.a1;
    }
    // Without callbacks or collision data a party answers 0.
    m_kB.m_pkData->m_kCollisionCallback = nullptr;
    // The last row left A answering 1, which would be the result here if it were not set back.
    m_kA.m_iAnswer = 0;
    ContactRecord record;
    record.m_pkObject0 = m_kA.m_spShape;
    NiPointer<NiNode> bare = new NiNode;
    record.m_pkObject1 = bare;
    EXPECT_EQ(ReportContact(record), 0);
}

TEST_F(BoxTreeQueries, AnObjectWithoutCollisionDataFallsBackToItsOwner)
{
    NiPointer<NiNode> bare = new NiNode;
    bool found = false;
    // The node has no callback of its own, so the one found through the owner is called. The
    // record still names the node as the object, which lets a callback tell the part that was hit
    // from the owner that handles it.
    EXPECT_EQ(m_kA.Tree()->FindIntersections(m_kB.Tree(), bare, m_kB.m_spShape, m_kA.m_spShape, m_kB.m_spShape, 0, 0,
                                             found),
              0);
    ASSERT_EQ(m_kA.m_kSeen.size(), 1u);
    EXPECT_EQ(m_kA.m_kSeen[0].m_pkObject0, bare.Get());
    EXPECT_EQ(m_kA.m_kSeen[0].m_pkOwner0, m_kA.m_spShape.Get());
}

TEST_F(BoxTreeQueries, WorldBoxesFollowTheRevision)
{
    // Lifts B from z = -1.5 to 1.5 up to z = 18.5 to 21.5, well clear of the flat grid.
    m_kB.m_spShape->SetTranslate(NiPoint3(0, 0, 20));
    m_kB.m_spShape->UpdateAtTime(0.0f, false);
    // Same revision: the boxes stay where they were built.
    EXPECT_TRUE(m_kA.Tree()->TestCollision(m_kB.Tree(), m_kA.m_spShape, m_kB.m_spShape, -1, -1));
    // This call makes the new place visible to queries. Updating the shape's transform alone
    // leaves the revision as it was, and boxes whose revision still matches are not recomputed.
    m_kB.m_pkData->UpdateWorldVertices();
    EXPECT_FALSE(m_kA.Tree()->TestCollision(m_kB.Tree(), m_kA.m_spShape, m_kB.m_spShape, -1, -1));
    bool found = false;
    EXPECT_EQ(Find(-1, -1, found), 0);
    EXPECT_FALSE(found);
}

TEST_F(BoxTreeQueries, MovingTreesReportTheFirstContact)
{
    m_kB.m_spShape->SetTranslate(NiPoint3(0, 0, 4));
    m_kB.m_spShape->UpdateAtTime(0.0f, false);
    m_kB.m_pkData->UpdateWorldVertices();
    // B starts at z = 2.5 and falls 8 units in the interval of 1, so it passes through z = 0. The
    // interval is set on A only and the velocity on B only; the query works from both trees
    // together.
    m_kB.Tree()->SetVelocity(NiPoint3(0, 0, -8));
    m_kA.Tree()->SetTimeInterval(1.0f);
    bool found = false;
    EXPECT_EQ(Find(-1, -1, found), 0);
    ASSERT_TRUE(found);
    // B's lowest edge (z = -1.5 + 4) reaches z = 0 at 2.5 / 8.
    float first = 2.0f;
    // Contacts arrive in the order of the walk, not of time, so the earliest has to be searched
    // for. The starting value 2 lies outside the interval and fails the check below if nothing was
    // recorded. The expected time is 2.5 / 8 = 0.3125.
    for (const ContactRecord& record : m_kA.m_kSeen)
        first = std::min(first, record.m_fTime);
    EXPECT_NEAR(first, 2.5f / 8.0f, 1e-5f);
    m_kA.m_kSeen.clear();
    EXPECT_EQ(Find(0, 0, found), 0);
    ASSERT_EQ(m_kA.m_kSeen.size(), 1u);
    // The root boxes are apart at the start too, so a box contact must carry the time at which
    // they meet and not 0.
    EXPECT_GT(m_kA.m_kSeen[0].m_fTime, 0.0f);
}

// The walk as plain recursion, A descending first: the order and the
// answers every query must keep.
struct RecursiveFind {
    // The objects are what a contact names as its two sides. The owners supply the places from
    // which stale world boxes are recomputed, and each revision says which state of its owner a
    // box must match.
    NiAVObject* object0;
    NiAVObject* object1;
    NiAVObject* ownerA;
    NiAVObject* ownerB;
    int32_t revisionA;
    int32_t revisionB;
    bool found = false;

    // Returns the first answer that is not 0, which ends the whole walk, or 0 to go on. A depth is
    // the number of levels still allowed: 3 becomes 2, 1 and 0 on the way down and stops there,
    // while -1 only moves further from 0 and so never stops the descent.
    int32_t Walk(BoxTreeNode* n, BoxTreeNode* o, int32_t depthA, int32_t depthB)
    {
        if (!n || !o)
            return 0;
        // Both boxes are refreshed before the overlap test reads them. If n and o are the same
        // node, the second refresh overwrites the first and the test sees the box at B's place, so
        // the order of the two calls affects the result.
        n->RefreshIfStale(revisionA, ownerA);
        o->RefreshIfStale(revisionB, ownerB);
        // The owning trees are passed along because the test covers boxes in motion: it needs
        // their velocity and time interval as well as the boxes.
        if (!OrientedBox::TestMovingOverlap(n->m_kWorldBox, *n->m_pkOwner, o->m_kWorldBox, *o->m_pkOwner))
            return 0;
        if (!n->IsLeaf()) {
            // Either budget at 0 stops A's descent, even if A has levels left. An inner node
            // lacking a child is treated as the end of its branch and reported as a box.
            if (depthA == 0 || depthB == 0 || !n->m_apkChild[0] || !n->m_apkChild[1])
                return n->ReportBoxContact(o, object0, object1, ownerA, ownerB, found);
            for (BoxTreeNode* child : n->m_apkChild)
                if (const int32_t answer = Walk(child, o, depthA - 1, depthB))
                    return answer;
            return 0;
        }
        // Triangles are compared only when both depths are unlimited. With depths -1 and 2, two
        // leaves that meet are still reported as boxes, since B's depth never becomes negative.
        if (o->IsLeaf()) {
            if (depthA < 0 && depthB < 0)
                return static_cast<BoxTreeLeaf*>(n)->ReportTriangleContact(static_cast<BoxTreeLeaf*>(o), object0,
                                                                            object1, ownerA, ownerB, found);
            return n->ReportBoxContact(o, object0, object1, ownerA, ownerB, found);
        }
        // A is at a leaf, so only B's depth counts from here on. B's children are then tried
        // against the same leaf of A, with A's depth unchanged.
        if (depthB == 0 || !o->HasChildren())
            return n->ReportBoxContact(o, object0, object1, ownerA, ownerB, found);
        for (BoxTreeNode* child : o->m_apkChild)
            if (const int32_t answer = Walk(n, child, depthA, depthB - 1))
                return answer;
        return 0;
    }
};

// Compares floats exactly and triangles by address. The two walks should do the same arithmetic on
// the same boxes, so a tolerance could hide a different order or a box refreshed at another
// moment.
bool SameRecord(const ContactRecord& a, const ContactRecord& b)
{
    auto same = [](const NiPoint3& p, const NiPoint3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return a.m_pkObject0 == b.m_pkObject0 && a.m_pkObject1 == b.m_pkObject1 && a.m_fTime == b.m_fTime &&
           same(a.m_kPoint, b.m_kPoint) && same(a.m_kNormal0, b.m_kNormal0) && same(a.m_kNormal1, b.m_kNormal1) &&
           a.m_ppkTriangle0 == b.m_ppkTriangle0 && a.m_ppkTriangle1 == b.m_ppkTriangle1;
}

TEST_F(BoxTreeQueries, TheWalkReportsAsThePlainRecursion)
{
    // B tilted a little, so its boxes are not A's axes turned.
    Matrix3x3 turn;
    turn.RotationAboutZ(0.1f);
    m_kB.m_spShape->SetRotate(turn);
    m_kB.m_spShape->UpdateAtTime(0.0f, false);
    m_kB.m_pkData->UpdateWorldVertices();
    struct Case {
        int32_t depthA, depthB, answer;
        NiPoint3 velocity;
    };
    // The rows mix budgets, motion and answers. Depths 3 and -1 stop A three levels down against
    // B's root; 0 and 4 report the roots only; the rows answering 1 and 2 end at their first
    // contact. In the half-unit interval a velocity of -3 carries B down by 1.5.
    const Case cases[] = {{-1, -1, 0, NiPoint3(0, 0, 0)}, {-1, -1, 0, NiPoint3(0, 0, -3)}, {3, -1, 0, NiPoint3()},
                          {-1, 2, 0, NiPoint3()},         {1, 1, 0, NiPoint3(0.5f, 0, 0)},  {0, 4, 0, NiPoint3()},
                          {-1, -1, 1, NiPoint3()},        {2, 5, 2, NiPoint3()}};
    m_kA.Tree()->SetTimeInterval(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depthA << " " << c.depthB << " " << c.answer);
        m_kB.Tree()->SetVelocity(c.velocity);
        m_kA.m_iAnswer = c.answer;
        m_kA.m_kSeen.clear();
        // The recursion runs first, on the same trees and with their current revisions, so both
        // walks ask for boxes in the same state.
        RecursiveFind plain{m_kA.m_spShape, m_kB.m_spShape, m_kA.m_spShape, m_kB.m_spShape,
                            m_kA.Tree()->GetRevision(), m_kB.Tree()->GetRevision()};
        const int32_t expected = plain.Walk(m_kA.Tree()->GetRoot(), m_kB.Tree()->GetRoot(), c.depthA, c.depthB);
        // Both walks record through A's callback, so the first list has to be copied before it is
        // cleared for the second.
        const std::vector<ContactRecord> wanted = m_kA.m_kSeen;
        m_kA.m_kSeen.clear();
        bool found = false;
        EXPECT_EQ(Find(c.depthA, c.depthB, found), expected);
        EXPECT_EQ(found, plain.found);
        ASSERT_EQ(m_kA.m_kSeen.size(), wanted.size());
        EXPECT_FALSE(wanted.empty());
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_TRUE(SameRecord(m_kA.m_kSeen[i], wanted[i])) << "contact " << i;
    }
}

TEST_F(BoxTreeQueries, ATreeWalkedAgainstItselfAtTwoPlacesReportsAsThePlainRecursion)
{
    // One tree, its world boxes refreshed for A's place and B's in turn:
    // each leaf meets itself too, and its box moves under the walk.
    BoxTreeNode* root = m_kA.Tree()->GetRoot();
    Matrix3x3 turn;
    turn.RotationAboutZ(0.3f);
    // B lends only its place here. Its shape is passed as the second owner, while its own tree
    // takes no part in the walk.
    m_kB.m_spShape->SetRotate(turn);
    m_kB.m_spShape->SetTranslate(NiPoint3(0.2f, -0.1f, 0));
    m_kB.m_spShape->UpdateAtTime(0.0f, false);
    for (int32_t depth : {-1, 3}) {
        SCOPED_TRACE(depth);
        m_kA.m_kSeen.clear();
        // The revisions must differ. Visiting a node for A marks it 41, so a visit for B finds it
        // stale at 42 and moves its box, and the other way round. With equal numbers the second
        // refresh would be skipped and both sides would share one place.
        RecursiveFind plain{m_kA.m_spShape, m_kA.m_spShape, m_kA.m_spShape, m_kB.m_spShape, 41, 42};
        const int32_t expected = plain.Walk(root, root, -1, depth);
        const std::vector<ContactRecord> wanted = m_kA.m_kSeen;
        m_kA.m_kSeen.clear();
        bool found = false;
        // The call is made on the root node because the tree's own FindIntersections returns at
        // once when given itself.
        EXPECT_EQ(root->FindIntersections(root, m_kA.m_spShape, m_kA.m_spShape, m_kA.m_spShape, m_kB.m_spShape, -1,
                                          depth, 41, 42, found),
                  expected);
        EXPECT_EQ(found, plain.found);
        ASSERT_EQ(m_kA.m_kSeen.size(), wanted.size());
        EXPECT_FALSE(wanted.empty());
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_TRUE(SameRecord(m_kA.m_kSeen[i], wanted[i])) << "contact " << i;
    }
}

TEST_F(BoxTreeQueries, ARayPicksEveryTriangleItMeets)
{
    // Two stacked flat shapes hit from above: two hits in one tree each.
    TriangleGrid low(2, 2, 0, 0, 0);
    TriangleGrid high(2, 2, 0, 0, 3);
    std::vector<NiPoint3> points = low.m_kPoints;
    points.insert(points.end(), high.m_kPoints.begin(), high.m_kPoints.end());
    std::vector<uint16_t> indices = low.m_kIndices;
    // The upper grid's points follow the lower grid's in the joined list, so its indices are
    // shifted by the lower grid's point count; index 0 becomes the first point after them.
    for (uint16_t i : high.m_kIndices)
        indices.push_back(static_cast<uint16_t>(i + low.m_kPoints.size()));
    Party stack(points, indices);
    RayPicker picker;
    bool hit = false;
    EXPECT_EQ(stack.Tree()->PickRay(NiPoint3(0.7f, 0.2f, 10), NiPoint3(0, 0, -1), picker, hit, stack.m_spShape,
                                    stack.Tree()->GetRevision()),
              0);
    EXPECT_TRUE(hit);
    ASSERT_EQ(picker.GetSize(), 2u);
    EXPECT_EQ(picker.GetLastHit(), picker.GetAt(1));
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(picker.GetAt(i)->m_spObject, stack.m_spShape.Get());
        EXPECT_TRUE(PointEq(picker.GetAt(i)->m_kNormal, NiPoint3::ZERO));
    }
    // Which layer comes first depends on the walk, so only the pair is checked: from z = 10 the
    // ray travels 7 to the layer at z = 3 and 10 to the one at z = 0.
    const float distances[2] = {picker.GetAt(0)->m_fDistance, picker.GetAt(1)->m_fDistance};
    EXPECT_EQ(std::min(distances[0], distances[1]), 7.0f);
    EXPECT_EQ(std::max(distances[0], distances[1]), 10.0f);

    RayPicker withNormals;
    // Normals are filled in only on request; the picker above left them zero.
    withNormals.m_bReturnNormal = true;
    hit = false;
    stack.Tree()->PickRay(NiPoint3(0.7f, 0.2f, 10), NiPoint3(0, 0, -1), withNormals, hit, stack.m_spShape, 0);
    ASSERT_EQ(withNormals.GetSize(), 2u);
    EXPECT_TRUE(PointNear(withNormals.GetAt(0)->m_kNormal, NiPoint3(0, 0, 1), 1e-6f));

    // Back faces only when asked for; no direction meets nothing.
    RayPicker fromBelow;
    hit = false;
    // The triangles face up, as the normal above shows, so a ray from below meets only their backs
    // and a picker with default settings ignores them.
    stack.Tree()->PickRay(NiPoint3(0.7f, 0.2f, -5), NiPoint3(0, 0, 1), fromBelow, hit, stack.m_spShape, 0);
    EXPECT_FALSE(hit);
    fromBelow.m_bFrontOnly = false;
    stack.Tree()->PickRay(NiPoint3(0.7f, 0.2f, -5), NiPoint3(0, 0, 1), fromBelow, hit, stack.m_spShape, 0);
    EXPECT_TRUE(hit);
    RayPicker still;
    hit = false;
    // The start point lies on the lower layer itself, yet without a direction it counts as no hit.
    stack.Tree()->PickRay(NiPoint3(0.7f, 0.2f, 0), NiPoint3(0, 0, 0), still, hit, stack.m_spShape, 0);
    EXPECT_FALSE(hit);
    EXPECT_EQ(still.GetSize(), 0u);
}

TEST(BoxTreeWithoutRoot, AnswersNothing)
{
    const NiPoint3 points[3];
    const uint16_t list[3] = {0, 1, 2};
    // A tree built from no triangles has a null root. Each query is tried with that tree on either
    // side, so both roots have to be checked before the walk starts.
    BoxTree empty(0, list, points, points, 1);
    BoxTree one(1, list, points, points, 1);
    EXPECT_FALSE(empty.TestCollision(&one, nullptr, nullptr, -1, -1));
    EXPECT_FALSE(one.TestCollision(&empty, nullptr, nullptr, -1, -1));
    bool found = false;
    EXPECT_EQ(empty.FindIntersections(&one, nullptr, nullptr, nullptr, nullptr, -1, -1, found), 0);
    EXPECT_EQ(one.FindIntersections(&empty, nullptr, nullptr, nullptr, nullptr, -1, -1, found), 0);
    EXPECT_FALSE(found);
    RayPicker picker;
    bool hit = false;
    EXPECT_EQ(empty.PickRay(NiPoint3(0, 0, 1), NiPoint3(0, 0, -1), picker, hit, nullptr, 0), 0);
    EXPECT_FALSE(hit);
}

} // namespace

namespace {

// A hand-built chain far deeper than a built tree gets: each inner node has
// the next inner node as its first child and a leaf as its second, so the
// leaves wait on the walk's stack. Leaf k's triangle lies at z = k.
struct DeepChain {
    // 301 leaves hang under 300 inner nodes, numbered 0 to 300. The last index used is 3 * 300 + 2
    // = 902, well within 16 bits.
    static constexpr uint16_t kLeaves = 301;
    std::vector<NiPoint3> m_kPoints;
    std::vector<uint16_t> m_kList;
    // Gives the nodes an owning tree without motion. It has no root and does not hold the chain,
    // which is why the destructor frees the nodes itself.
    BoxTree m_kOwner{0, nullptr, nullptr, nullptr, 1};
    BoxTreeNode* m_pkRoot = nullptr;

    DeepChain()
    {
        // All points and indices are stored before the first leaf is made, because leaves are
        // given pointers into these vectors and a later insertion could move the storage.
        for (uint16_t k = 0; k < kLeaves; ++k) {
            const float z = static_cast<float>(k);
            m_kPoints.insert(m_kPoints.end(), {NiPoint3(0, 0, z), NiPoint3(1, 0, z), NiPoint3(1, 1, z)});
            const uint16_t first = static_cast<uint16_t>(3 * k);
            m_kList.insert(m_kList.end(), {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
        }
        // Points at the place where the next node belongs: first the root, then the first child of
        // the node just made. After the loop it is the first child of the last inner node, which
        // takes leaf 300 as the deepest.
        BoxTreeNode** slot = &m_pkRoot;
        for (uint16_t k = 0; k + 1 < kLeaves; ++k) {
            BoxTreeNode* inner = new BoxTreeNode;
            inner->m_pkOwner = &m_kOwner;
            // Each inner box reaches from z = -50 to 350 and from -0.5 to 1.5 across, so it holds
            // all the leaves and no inner node is culled.
            inner->m_kWorldBox.m_kCenter = NiPoint3(0.5f, 0.5f, 150.0f);
            inner->m_kWorldBox.m_afExtent[0] = inner->m_kWorldBox.m_afExtent[1] = 1.0f;
            inner->m_kWorldBox.m_afExtent[2] = 200.0f;
            inner->m_apkChild[1] = Leaf(k);
            *slot = inner;
            slot = &inner->m_apkChild[0];
        }
        *slot = Leaf(kLeaves - 1);
    }
    ~DeepChain() { DestroyBoxTreeNodes(m_pkRoot); }
    BoxTreeNode* Leaf(uint16_t k)
    {
        return new BoxTreeLeaf(&m_kOwner, m_kList.data(), m_kPoints.data(), m_kPoints.data(), k);
    }
};

TEST(BoxTreeWalks, ChainsDeeperThanTheirInlineStackAreWalkedWhole)
{
    DeepChain chain;
    // Every leaf lies under the ray.
    RayPicker picker;
    bool hit = false;
    chain.m_pkRoot->PickRay(NiPoint3(0.7f, 0.2f, 1000), NiPoint3(0, 0, -1), picker, hit, nullptr, 0);
    EXPECT_TRUE(hit);
    // The ray passes x = 0.7, y = 0.2, which is inside each triangle since y is less than x there,
    // and it starts above z = 300. It must hit 301 times, so a leaf dropped from the waiting stack
    // shows up in the count.
    EXPECT_EQ(picker.GetSize(), static_cast<uint32_t>(DeepChain::kLeaves));

    // An upright triangle that crosses only the deepest leaf.
    const float top = static_cast<float>(DeepChain::kLeaves - 1);
    // The probe spans z = 299.5 to 300.5, so it cuts leaf 300 and misses leaf 299 below it. At z =
    // 300 it runs from x = 0.6 to 0.75 with y = 0.5, inside that leaf's triangle.
    const NiPoint3 upright[3] = {{0.6f, 0.5f, top - 0.5f}, {0.9f, 0.5f, top + 0.5f}, {0.6f, 0.5f, top + 0.5f}};
    const uint16_t list[3] = {0, 1, 2};
    BoxTree probe(1, list, upright, upright, 1);
    EXPECT_TRUE(chain.m_pkRoot->TestCollision(probe.GetRoot(), nullptr, nullptr, -1, -1, 0, 0));
    bool found = false;
    EXPECT_EQ(chain.m_pkRoot->FindIntersections(probe.GetRoot(), nullptr, nullptr, nullptr, nullptr, -1, -1, 0, 0,
                                                found),
              0);
    EXPECT_TRUE(found);
    // The same with the chain on B's side, below a leaf of A.
    found = false;
    // The probe's root is a leaf, so here the walk goes down B's children instead of A's and has
    // to get through the whole chain by that other branch.
    EXPECT_EQ(probe.GetRoot()->FindIntersections(chain.m_pkRoot, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, 0,
                                                 found),
              0);
    EXPECT_TRUE(found);
    // Moved off the chain's top, nothing is found.
    const NiPoint3 above[3] = {{0.6f, 0.5f, top + 0.5f}, {0.9f, 0.5f, top + 1.5f}, {0.6f, 0.5f, top + 1.5f}};
    // This probe starts at z = 300.5, above the last leaf but still inside the inner boxes. The
    // walk therefore goes all the way down and must come back with nothing.
    BoxTree away(1, list, above, above, 1);
    found = false;
    chain.m_pkRoot->FindIntersections(away.GetRoot(), nullptr, nullptr, nullptr, nullptr, -1, -1, 0, 0, found);
    EXPECT_FALSE(found);
}

} // namespace
