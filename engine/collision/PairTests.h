// The pair tests of moving volumes over a step [0, dt]: the four tables the
// module builds, the dispatchers that choose an entry by kind, and every
// entry. A test answers whether the two touch within the step; a find also
// gives the first contact time, a point and, on request, the two normals
// (each volume's own, pointing toward the other). Outputs mean something
// only after a true answer.
#pragma once

#include "BoundingVolume.h"
#include "NiPoint3.h"

using PairTestFunction = bool (*)(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                                  const NiPoint3& velocityB);
using PairFindFunction = bool (*)(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                                  const NiPoint3& velocityB, float& time, NiPoint3& point, bool computeNormals,
                                  NiPoint3& normalA, NiPoint3& normalB);
using TriangleTestFunction = bool (*)(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0,
                                      const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity);
using TriangleFindFunction = bool (*)(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0,
                                      const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity,
                                      float& time, NiPoint3& point, bool computeNormals, NiPoint3& volumeNormal,
                                      NiPoint3& triangleNormal);

// --- Tables (PairDispatch.cpp): kind of A × 6 + kind of B, or the kind.
// Null until the module starts and after it shuts down.
extern PairTestFunction* PairTestTable;
extern PairFindFunction* PairFindTable;
extern TriangleTestFunction* TriangleTestTable;
extern TriangleFindFunction* TriangleFindTable;
// The tables' contents, with null for an empty cell; start-up copies them.
extern const PairTestFunction PairTestEntries[36];
extern const PairFindFunction PairFindEntries[36];
extern const TriangleTestFunction TriangleTestEntries[6];
extern const TriangleFindFunction TriangleFindEntries[6];

// --- Dispatch (PairDispatch.cpp). False, with nothing written, when neither
// cell of the pair has an entry, a kind lies outside 0..5, or the tables are
// not built. A mirrored find still writes each volume's normal to its own
// output.
bool TestIntersection(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                      const NiPoint3& velocityB);
bool FindIntersection(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                      const NiPoint3& velocityB, float& time, NiPoint3& point, bool computeNormals, NiPoint3& normalA,
                      NiPoint3& normalB);
bool TestTriangleIntersection(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0,
                              const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity);
bool FindTriangleIntersection(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0,
                              const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity, float& time,
                              NiPoint3& point, bool computeNormals, NiPoint3& volumeNormal, NiPoint3& triangleNormal);

#define VLTR_PAIR_TEST(name)                                                                                    \
    bool name(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b, const NiPoint3& velocityB)
#define VLTR_PAIR_FIND(name)                                                                                    \
    bool name(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b, const NiPoint3& velocityB, \
              float& time, NiPoint3& point, bool computeNormals, NiPoint3& normalA, NiPoint3& normalB)
#define VLTR_TRIANGLE_TEST(name)                                                                            \
    bool name(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0, const NiPoint3& p1, \
              const NiPoint3& p2, const NiPoint3& triangleVelocity)
#define VLTR_TRIANGLE_FIND(name)                                                                            \
    bool name(float dt, BoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& p0, const NiPoint3& p1, \
              const NiPoint3& p2, const NiPoint3& triangleVelocity, float& time, NiPoint3& point,             \
              bool computeNormals, NiPoint3& volumeNormal, NiPoint3& triangleNormal)

// --- Unions (PairDispatch.cpp): children in order, the first touching one
// wins and its index becomes the union's hit child.
VLTR_PAIR_TEST(TestUnionVolume);
VLTR_PAIR_TEST(TestUnionUnion);
VLTR_PAIR_FIND(FindUnionVolume);
VLTR_PAIR_FIND(FindUnionUnion);
VLTR_TRIANGLE_TEST(TestUnionTriangle);
VLTR_TRIANGLE_FIND(FindUnionTriangle);

// --- Half-spaces, operand A (HalfSpaceTests.cpp)
VLTR_PAIR_TEST(TestHalfSpaceSphere);
VLTR_PAIR_TEST(TestHalfSpaceBox);
VLTR_PAIR_TEST(TestHalfSpaceCapsule);
VLTR_PAIR_TEST(TestHalfSpaceHalfSpace);
VLTR_PAIR_FIND(FindHalfSpaceSphere);
VLTR_PAIR_FIND(FindHalfSpaceBox);
VLTR_PAIR_FIND(FindHalfSpaceCapsule);
VLTR_PAIR_FIND(FindHalfSpaceHalfSpace);
VLTR_TRIANGLE_TEST(TestHalfSpaceTriangle);
VLTR_TRIANGLE_FIND(FindHalfSpaceTriangle);

// --- Spheres and capsules (SphereCapsuleTests.cpp)
VLTR_PAIR_TEST(TestSphereSphere);
VLTR_PAIR_TEST(TestCapsuleSphere);
VLTR_PAIR_TEST(TestCapsuleCapsule);
VLTR_PAIR_FIND(FindSphereSphere);
VLTR_PAIR_FIND(FindCapsuleSphere);
VLTR_PAIR_FIND(FindCapsuleCapsule);

// --- Boxes against spheres, capsules and boxes (BoxTests.cpp, BoxBoxTest.cpp,
// BoxCapsuleFind.cpp)
VLTR_PAIR_TEST(TestBoxSphere);
VLTR_PAIR_TEST(TestBoxCapsule);
VLTR_PAIR_TEST(TestBoxBox);
VLTR_PAIR_FIND(FindBoxSphere);
VLTR_PAIR_FIND(FindBoxCapsule);
VLTR_PAIR_FIND(FindBoxBox);
// Moves a find's point onto each box it lies outside of (probe sphere 0.01).
void SnapContactToBoxes(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                        const NiPoint3& velocityB, float time, NiPoint3& point);

// --- Volumes against a triangle (TriangleTests.cpp, BoxTriangleTest.cpp,
// BoxTriangleFind.cpp)
VLTR_TRIANGLE_TEST(TestSphereTriangle);
VLTR_TRIANGLE_TEST(TestCapsuleTriangle);
VLTR_TRIANGLE_TEST(TestBoxTriangle);
VLTR_TRIANGLE_FIND(FindSphereTriangle);
VLTR_TRIANGLE_FIND(FindCapsuleTriangle);
VLTR_TRIANGLE_FIND(FindBoxTriangle);
