// The pair-test tables, the dispatch by kind with mirrored normals, the union
// entries and the module's start-up and shutdown.
#include <gtest/gtest.h>

#include <memory>

#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "CollisionTestSupport.h"
#include "HalfSpaceVolume.h"
#include "NiCollisionModule.h"
#include "NiModules.h"
#include "PairTests.h"
#include "SphereVolume.h"
#include "UnionVolume.h"

namespace {

// A volume of any kind number, for the kinds no real volume has.
class OddVolume : public BoundingVolume {
public:
    // Takes any number, even a negative one or one past the tables. The transform and copy do
    // nothing, as the dispatch is meant to turn such a volume away before it needs its shape.
    explicit OddVolume(int32_t kind) : m_iKind(kind) {}
    int32_t Type() const override { return m_iKind; }
    void TransformToWorld(const BoundingVolume&, const NiTransform&) override {}
    BoundingVolume* CreateBlank() const override { return new OddVolume(m_iKind); }
    BoundingVolume* Clone() const override { return new OddVolume(m_iKind); }
    void CopyFrom(const BoundingVolume&) override {}
    bool Equals(const BoundingVolume& other) const override { return other.Type() == m_iKind; }
    void AddDebugStrings(const char*, DebugStringList&) const override {}

private:
    int32_t m_iKind;
};

const NiPoint3 kStill(0, 0, 0);

BoxVolume TheBox()
{
    return BoxVolume();
}

struct Outputs {
    // The outputs start at -7, a value no test here expects as a result, so any write shows up.
    // Untouched can compare exactly because the values are set and never computed.
    float time = -7.0f;
    NiPoint3 point{-7, -7, -7};
    NiPoint3 normalA{-7, -7, -7};
    NiPoint3 normalB{-7, -7, -7};

    bool Untouched() const
    {
        return time == -7.0f && point.Equals(NiPoint3(-7, -7, -7)) && normalA.Equals(NiPoint3(-7, -7, -7)) &&
               normalB.Equals(NiPoint3(-7, -7, -7));
    }
};

bool Find(BoundingVolume& a, const NiPoint3& va, BoundingVolume& b, const NiPoint3& vb, Outputs& o, float dt = 1.0f)
{
    // Passes true along with both normal outputs, so each search through this helper has the
    // chance to write all four results.
    return FindIntersection(dt, a, va, b, vb, o.time, o.point, true, o.normalA, o.normalB);
}

}  // namespace

TEST(PairDispatch, StartupBuildsTheTablesAsPrintedAndShutdownFreesThem)
{
    // Holds only while no earlier test leaves the module running, so tests that start it must also
    // shut it down.
    EXPECT_FALSE(PairTestTable);
    {
        ScopedCollisionModule module;
        ASSERT_TRUE(PairTestTable && PairFindTable && TriangleTestTable && TriangleFindTable);
        NiCollisionModuleStartup();  // a second start changes nothing
        // Filled cells: row by row, as the tables print them.
        const char* printed[6] = {"100000", "111000", "101000", "000000", "111011", "111001"};
        // The tables are stored row by row, with the first volume's kind as the row: (4, 3) is
        // entry 4 x 6 + 3 = 27. Mixed pairs are often filled on one side only. (1, 0) has an entry
        // and (0, 1) has none, so the dispatch has to swap the volumes for the latter.
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < 6; ++col) {
                const bool filled = printed[row][col] == '1';
                EXPECT_EQ(PairTestTable[row * 6 + col] != nullptr, filled) << row << col;
                // The find table also serves (union, 3).
                EXPECT_EQ(PairFindTable[row * 6 + col] != nullptr, filled || (row == 4 && col == 3)) << row << col;
            }
        }
        EXPECT_EQ(PairTestTable[1 * 6 + 1], TestBoxBox);
        EXPECT_EQ(PairFindTable[4 * 6 + 3], FindUnionVolume);
        EXPECT_EQ(TriangleTestTable[3], nullptr);
        EXPECT_EQ(TriangleFindTable[1], FindBoxTriangle);
        // Kind 3 can be created although it has no triangle test, so an entry in one table says
        // nothing about the others.
        EXPECT_TRUE(VolumeCreateTable[3]);
        EXPECT_TRUE(NiCollisionModuleIsStarted());
    }
    EXPECT_FALSE(NiCollisionModuleIsStarted());
    EXPECT_FALSE(PairTestTable || PairFindTable || TriangleTestTable || TriangleFindTable);
    EXPECT_FALSE(VolumeCreateTable[0]);
    NiCollisionModuleShutdown();  // a second shutdown changes nothing
}

TEST(PairDispatch, TheModuleJoinsTheEngineStartupTable)
{
    // The module's own guard registered it while the program was built.
    EXPECT_GE(NiCollisionModuleGuard::Count(), 1);
    EXPECT_GE(NiModuleTable::Get().GetCount(), 1u);
    // If the module were already running, the checks after RunModuleStartups would prove nothing,
    // so the test stops here.
    ASSERT_FALSE(NiCollisionModuleIsStarted());
    RunModuleStartups();
    EXPECT_TRUE(NiCollisionModuleIsStarted());
    EXPECT_TRUE(PairTestTable);
    RunModuleShutdowns();
    EXPECT_FALSE(NiCollisionModuleIsStarted());
    EXPECT_FALSE(PairTestTable);
}

TEST(PairDispatch, AnswersFalseAndWritesNothingWithoutAnEntry)
{
    SphereVolume sphere(1.0f, NiPoint3());
    // Kind 3 lies inside the 6 by 6 tables but meets empty cells, while 7 and -1 lie outside. Row
    // 7 would start at entry 42 of 36, so the kinds have to be range-checked before the lookup.
    OddVolume three(3), seven(7), negative(-1);
    UnionVolume unionOfSphere;
    unionOfSphere.AddChild(new SphereVolume(1.0f, NiPoint3()));
    Outputs o;
    // Tables not built.
    EXPECT_FALSE(TestIntersection(1.0f, sphere, kStill, sphere, kStill));
    EXPECT_FALSE(Find(sphere, kStill, sphere, kStill, o));
    EXPECT_FALSE(TestTriangleIntersection(1.0f, sphere, kStill, NiPoint3(), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                          kStill));
    EXPECT_TRUE(o.Untouched());

    // Started only now, so the calls above ran without tables and those below run with them.
    ScopedCollisionModule module;
    // Pairs appear in both orders because the dispatch may also try the swapped cell. The union
    // with kind 3 does reach an entry in the find table, but its sphere child has no test against
    // kind 3, so the answer is still false.
    struct Case {
        BoundingVolume* a;
        BoundingVolume* b;
    } cases[] = {{&sphere, &three}, {&three, &sphere}, {&sphere, &seven}, {&negative, &sphere},
                 {&unionOfSphere, &three}, {&three, &unionOfSphere}};
    for (const Case& c : cases) {
        EXPECT_FALSE(TestIntersection(1.0f, *c.a, kStill, *c.b, kStill)) << c.a->Type() << c.b->Type();
        EXPECT_FALSE(Find(*c.a, kStill, *c.b, kStill, o)) << c.a->Type() << c.b->Type();
        // The same outputs serve all cases without a reset, so a write in one case would stay
        // visible in every later one.
        EXPECT_TRUE(o.Untouched());
    }
    for (BoundingVolume* v : {static_cast<BoundingVolume*>(&three), static_cast<BoundingVolume*>(&seven)}) {
        EXPECT_FALSE(TestTriangleIntersection(1.0f, *v, kStill, NiPoint3(), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                              kStill));
        EXPECT_FALSE(FindTriangleIntersection(1.0f, *v, kStill, NiPoint3(), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                              kStill, o.time, o.point, true, o.normalA, o.normalB));
        EXPECT_TRUE(o.Untouched());
    }
}

TEST(PairDispatch, MirroredFindKeepsEachNormalWithItsVolume)
{
    ScopedCollisionModule module;
    SphereVolume sphere(0.5f, NiPoint3(3, 0, 0));
    BoxVolume box = TheBox();
    Outputs o;
    // Sphere against box is the cell (0, 1), which is empty, so the search runs as box against
    // sphere. The normals then have to be swapped back to match the caller's order.
    ASSERT_TRUE(Find(sphere, NiPoint3(-4, 0, 0), box, kStill, o));
    // The sphere's near side starts at x = 2.5 and the box face is at 1, so covering the gap at
    // speed 4 would take 1.5 / 4 = 0.375. The exact comparison fixes the number of halving steps:
    // changing the root finder's step count or tolerance changes this value.
    EXPECT_EQ(o.time, 0.3125f);  // the root finder's last midpoint
    EXPECT_TRUE(PointNear(o.point, NiPoint3(1, 0, 0), 1e-6f));
    // The first normal belongs to the sphere and points at the box; the second belongs to the box
    // and points back. Without the swap the two signs would be exchanged.
    EXPECT_TRUE(PointNear(o.normalA, NiPoint3(-1, 0, 0), 1e-6f));
    EXPECT_TRUE(PointNear(o.normalB, NiPoint3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(TestIntersection(1.0f, sphere, NiPoint3(-4, 0, 0), box, kStill));
}

TEST(PairDispatch, UnionEntries)
{
    ScopedCollisionModule module;
    SphereVolume target(1.0f, NiPoint3(10, 0, 0));
    UnionVolume u;
    u.AddChild(new SphereVolume(1.0f, NiPoint3(-5, 0, 0)));
    u.AddChild(new SphereVolume(1.0f, NiPoint3(9, 0, 0)));
    u.AddChild(new SphereVolume(1.0f, NiPoint3(10, 0, 0)));
    EXPECT_TRUE(TestIntersection(1.0f, target, kStill, u, kStill));
    // The centres are 15, 1 and 0 from the target and the radii add up to 2. Children 1 and 2 both
    // touch, and the first one found is reported, not the deepest.
    EXPECT_EQ(u.GetHitChild(), 1);
    // Set to another value so that the search has to write the index itself and cannot pass on
    // what the test before it left.
    u.SetHitChild(0);
    Outputs o;
    ASSERT_TRUE(Find(u, kStill, target, kStill, o));
    EXPECT_EQ(u.GetHitChild(), 1);
    // The volumes already overlap at the start, so the contact time is 0.
    EXPECT_EQ(o.time, 0.0f);

    // Union against union: no touching pair leaves both hit indices alone.
    UnionVolume far;
    far.AddChild(new SphereVolume(1.0f, NiPoint3(100, 0, 0)));
    far.AddChild(new SphereVolume(1.0f, NiPoint3(200, 0, 0)));
    // The indices 5 and 4 are out of range for these unions of two and three children, so no real
    // hit could produce them by chance.
    far.SetHitChild(5);
    u.SetHitChild(4);
    EXPECT_FALSE(TestIntersection(1.0f, u, kStill, far, kStill));
    EXPECT_FALSE(Find(u, kStill, far, kStill, o));
    EXPECT_EQ(u.GetHitChild(), 4);
    EXPECT_EQ(far.GetHitChild(), 5);
    // A touching pair: (2, 0) against a union holding the target.
    UnionVolume near;
    near.AddChild(new SphereVolume(1.0f, NiPoint3(11, 0, 0)));
    EXPECT_TRUE(TestIntersection(1.0f, u, kStill, near, kStill));
    // Child 1 at x = 9 and the sphere at x = 11 are 2 apart, exactly the sum of the radii. Bare
    // contact counts as touching, so the search ends before it gets to child 2.
    EXPECT_EQ(u.GetHitChild(), 1);
    EXPECT_EQ(near.GetHitChild(), 0);

    // An empty union never touches anything, itself included.
    UnionVolume empty;
    BoxVolume box = TheBox();
    HalfSpaceVolume ground(NiPoint3(), NiPoint3(0, 1, 0));
    for (BoundingVolume* other : {static_cast<BoundingVolume*>(&box), static_cast<BoundingVolume*>(&ground),
                                  static_cast<BoundingVolume*>(&empty), static_cast<BoundingVolume*>(&u)}) {
        // The empty union is the first argument here and the second one in the search below, so
        // both orders are covered.
        EXPECT_FALSE(TestIntersection(1.0f, empty, kStill, *other, kStill));
        EXPECT_FALSE(Find(*other, kStill, empty, kStill, o));
    }
    EXPECT_FALSE(TestTriangleIntersection(1.0f, empty, kStill, NiPoint3(), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                          kStill));

    // Triangles through the union: the first child that touches.
    UnionVolume pair;
    pair.AddChild(new SphereVolume(0.5f, NiPoint3(0, 0, 5)));
    pair.AddChild(new SphereVolume(0.5f, NiPoint3(0.2f, 0.2f, 0.25f)));
    EXPECT_TRUE(FindTriangleIntersection(1.0f, pair, kStill, NiPoint3(), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), kStill,
                                         o.time, o.point, true, o.normalA, o.normalB));
    // The first sphere is 5 above the triangle with a radius of 0.5 and misses. The second is 0.25
    // above it and reaches through. Its contact point is its centre dropped onto the plane, (0.2,
    // 0.2, 0), which lies inside the triangle because 0.2 + 0.2 is below 1.
    EXPECT_EQ(pair.GetHitChild(), 1);
    EXPECT_TRUE(PointNear(o.point, NiPoint3(0.2f, 0.2f, 0), 1e-6f));
}
