// The pair-test tables, the dispatchers that choose an entry by the volumes'
// kinds, and the union entries that dispatch again per child.
#include "PairTests.h"
#include "UnionVolume.h"

// Picks, from the kinds of the two operands, the routine that answers a query, and hands the
// arguments on. Dispatchers and union entries call each other: a union's entry sends its children
// back through the dispatcher one by one, so nested unions unwind until a cell for two plain
// volumes answers. The dispatchers read these pointers, not the constant arrays, and answer false
// while a pointer is null. A hit stores the child's index in the union, so even a test can change
// its operands.
PairTestFunction* PairTestTable = nullptr;
PairFindFunction* PairFindTable = nullptr;
TriangleTestFunction* TriangleTestTable = nullptr;
TriangleFindFunction* TriangleFindTable = nullptr;

// Rows: kind of A (sphere, box, capsule, 3, union, half-space); columns the
// same for B. An empty cell is served by its mirror when that has an entry.
const PairTestFunction PairTestEntries[36] = {
    TestSphereSphere,    nullptr,          nullptr,              nullptr, nullptr,        nullptr,
    TestBoxSphere,       TestBoxBox,       TestBoxCapsule,       nullptr, nullptr,        nullptr,
    TestCapsuleSphere,   nullptr,          TestCapsuleCapsule,   nullptr, nullptr,        nullptr,
    nullptr,             nullptr,          nullptr,              nullptr, nullptr,        nullptr,
    TestUnionVolume,     TestUnionVolume,  TestUnionVolume,      nullptr, TestUnionUnion, TestUnionVolume,
    TestHalfSpaceSphere, TestHalfSpaceBox, TestHalfSpaceCapsule, nullptr, nullptr,        TestHalfSpaceHalfSpace,
};

// As the test table, except that (union, 3) has the union entry.
const PairFindFunction PairFindEntries[36] = {
    FindSphereSphere,    nullptr,          nullptr,              nullptr,         nullptr,        nullptr,
    FindBoxSphere,       FindBoxBox,       FindBoxCapsule,       nullptr,         nullptr,        nullptr,
    FindCapsuleSphere,   nullptr,          FindCapsuleCapsule,   nullptr,         nullptr,        nullptr,
    nullptr,             nullptr,          nullptr,              nullptr,         nullptr,        nullptr,
    FindUnionVolume,     FindUnionVolume,  FindUnionVolume,      FindUnionVolume, FindUnionUnion, FindUnionVolume,
    FindHalfSpaceSphere, FindHalfSpaceBox, FindHalfSpaceCapsule, nullptr,         nullptr,        FindHalfSpaceHalfSpace,
};

// Indexed by the volume's kind alone. A triangle has no kind, so there is no mirrored cell to fall
// back on.
const TriangleTestFunction TriangleTestEntries[6] = {
    TestSphereTriangle, TestBoxTriangle, TestCapsuleTriangle, nullptr, TestUnionTriangle, TestHalfSpaceTriangle,
};

const TriangleFindFunction TriangleFindEntries[6] = {
    FindSphereTriangle, FindBoxTriangle, FindCapsuleTriangle, nullptr, FindUnionTriangle, FindHalfSpaceTriangle,
};

namespace {

// Guards the table index, since a kind outside the range would read past the arrays. The arrays
// and the literal stride hold six kinds, so KIND_COUNT cannot grow without them.
bool ValidKind(int32_t kind)
{
    return kind >= 0 && kind < BoundingVolume::KIND_COUNT;
}

}  // namespace

// Tries the cell for (A, B), then the one for (B, A), keeping each velocity beside its volume.
// Sphere against box gives 0 * 6 + 1 = 1, which is empty, so 1 * 6 + 0 = 6 is read and
// TestBoxSphere gets the box as its a.
bool TestIntersection(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                      const NiPoint3& velocityB)
{
    const int32_t kindA = a.Type();
    const int32_t kindB = b.Type();
    if (!PairTestTable || !ValidKind(kindA) || !ValidKind(kindB))
        return false;
    if (PairTestFunction entry = PairTestTable[kindA * 6 + kindB])
        return entry(dt, a, velocityA, b, velocityB);
    if (PairTestFunction mirror = PairTestTable[kindB * 6 + kindA])
        return mirror(dt, b, velocityB, a, velocityA);
    return false;
}

// Chooses a cell as TestIntersection does, but from the find table. Time and point belong to the
// pair and survive an exchange of operands; each normal belongs to one volume and must be
// exchanged too.
bool FindIntersection(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                      const NiPoint3& velocityB, float& time, NiPoint3& point, bool computeNormals, NiPoint3& normalA,
                      NiPoint3& normalB)
{
    const int32_t kindA = a.Type();
    const int32_t kindB = b.Type();
    if (!PairFindTable || !ValidKind(kindA) || !ValidKind(kindB))
        return false;
    if (PairFindFunction entry = PairFindTable[kindA * 6 + kindB])
        return entry(dt, a, velocityA, b, velocityB, time, point, computeNormals, normalA, normalB);
    // Sphere against half-space finds cell 5 empty and uses cell 30. FindHalfSpaceSphere treats
    // the half-space as its a, so its normalA has to land in the caller's normalB.
    if (PairFindFunction mirror = PairFindTable[kindB * 6 + kindA])
        return mirror(dt, b, velocityB, a, velocityA, time, point, computeNormals, normalB, normalA);
    return false;
}

bool TestTriangleIntersection(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0,
                              const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity)
{
    const int32_t kind = volume.Type();
    if (!TriangleTestTable || !ValidKind(kind) || !TriangleTestTable[kind])
        return false;
    return TriangleTestTable[kind](dt, volume, velocity, p0, p1, p2, triangleVelocity);
}

bool FindTriangleIntersection(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0,
                              const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity, float& time,
                              NiPoint3& point, bool computeNormals, NiPoint3& volumeNormal, NiPoint3& triangleNormal)
{
    const int32_t kind = volume.Type();
    if (!TriangleFindTable || !ValidKind(kind) || !TriangleFindTable[kind])
        return false;
    return TriangleFindTable[kind](dt, volume, velocity, p0, p1, p2, triangleVelocity, time, point, computeNormals,
                                   volumeNormal, triangleNormal);
}

// Asks the dispatcher about one child after another until one touches b. Children move with the
// union, so velocityA is passed on unchanged. A union with no children, or only null ones, answers
// false.
VLTR_PAIR_TEST(TestUnionVolume)
{
    // The cast is unchecked. It holds because the tables place this entry only in the union's row,
    // and a mirrored call puts the union first.
    UnionVolume& u = static_cast<UnionVolume&>(a);
    for (uint32_t i = 0; i < u.GetChildCount(); ++i) {
        BoundingVolume* child = u.GetChild(i);
        if (child && TestIntersection(dt, *child, velocityA, b, velocityB)) {
            // Written on a hit only. After a miss the union still holds whatever index it had, so
            // read it only after a true answer.
            u.SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

// Tries all of B's children against one of A's before moving to A's next. With 3 and 4 non-null
// children, a miss costs 12 dispatches.
VLTR_PAIR_TEST(TestUnionUnion)
{
    UnionVolume& ua = static_cast<UnionVolume&>(a);
    UnionVolume& ub = static_cast<UnionVolume&>(b);
    for (uint32_t i = 0; i < ua.GetChildCount(); ++i) {
        BoundingVolume* childA = ua.GetChild(i);
        if (!childA)
            continue;
        for (uint32_t j = 0; j < ub.GetChildCount(); ++j) {
            BoundingVolume* childB = ub.GetChild(j);
            if (childB && TestIntersection(dt, *childA, velocityA, *childB, velocityB)) {
                ua.SetHitChild(static_cast<int32_t>(i));
                ub.SetHitChild(static_cast<int32_t>(j));
                return true;
            }
        }
    }
    return false;
}

// Leaves at the first child with a contact, so the outputs are that child's. If child 0 touches at
// 0.8 and child 1 at 0.2, the time is 0.8; reordering children can change the result.
VLTR_PAIR_FIND(FindUnionVolume)
{
    UnionVolume& u = static_cast<UnionVolume&>(a);
    for (uint32_t i = 0; i < u.GetChildCount(); ++i) {
        BoundingVolume* child = u.GetChild(i);
        if (child &&
            FindIntersection(dt, *child, velocityA, b, velocityB, time, point, computeNormals, normalA, normalB)) {
            u.SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

// Returns the first touching pair in the nested order. The normals can be passed straight through,
// because FindIntersection sorts them out when a child pair needs its mirrored entry.
VLTR_PAIR_FIND(FindUnionUnion)
{
    UnionVolume& ua = static_cast<UnionVolume&>(a);
    UnionVolume& ub = static_cast<UnionVolume&>(b);
    for (uint32_t i = 0; i < ua.GetChildCount(); ++i) {
        BoundingVolume* childA = ua.GetChild(i);
        if (!childA)
            continue;
        for (uint32_t j = 0; j < ub.GetChildCount(); ++j) {
            BoundingVolume* childB = ub.GetChild(j);
            if (childB && FindIntersection(dt, *childA, velocityA, *childB, velocityB, time, point, computeNormals,
                                           normalA, normalB)) {
                ua.SetHitChild(static_cast<int32_t>(i));
                ub.SetHitChild(static_cast<int32_t>(j));
                return true;
            }
        }
    }
    return false;
}

VLTR_TRIANGLE_TEST(TestUnionTriangle)
{
    UnionVolume& u = static_cast<UnionVolume&>(volume);
    for (uint32_t i = 0; i < u.GetChildCount(); ++i) {
        BoundingVolume* child = u.GetChild(i);
        if (child && TestTriangleIntersection(dt, *child, velocity, p0, p1, p2, triangleVelocity)) {
            u.SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

// Passes the caller's outputs to one child at a time and returns at the first contact, so later
// children cannot overwrite them.
VLTR_TRIANGLE_FIND(FindUnionTriangle)
{
    UnionVolume& u = static_cast<UnionVolume&>(volume);
    for (uint32_t i = 0; i < u.GetChildCount(); ++i) {
        BoundingVolume* child = u.GetChild(i);
        if (child && FindTriangleIntersection(dt, *child, velocity, p0, p1, p2, triangleVelocity, time, point,
                                              computeNormals, volumeNormal, triangleNormal)) {
            u.SetHitChild(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}
