// Squared distances between points, segments, triangles, parallelograms and
// boxes. Each answers the squared distance of the closest pair and writes the
// parameters of those points; every parameter lies in [0, 1].
#pragma once

#include <cstdint>

#include "CollisionShapes.h"

// --- Points and segments (SqrDistSegment.cpp)
float SqrDistPointSegment(const NiPoint3& point, const Segment& segment, float& r);
float SqrDistSegmentSegment(const Segment& segment0, const Segment& segment1, float& r0, float& r1);

// --- Triangles (SqrDistTriangle.cpp)
float SqrDistPointTriangle(const NiPoint3& point, const Triangle& triangle, float& s, float& t);
float SqrDistSegmentTriangle(const Segment& segment, const Triangle& triangle, float& r, float& s, float& t);

// --- Parallelograms (SqrDistParallelogram.cpp)
float SqrDistPointParallelogram(const NiPoint3& point, const Parallelogram& parallelogram, float& s, float& t);
float SqrDistSegmentParallelogram(const Segment& segment, const Parallelogram& parallelogram, float& r, float& s,
                                  float& t);
float SqrDistTriangleParallelogram(const Triangle& triangle, const Parallelogram& parallelogram, float& triangleS,
                                   float& triangleT, float& parallelogramS, float& parallelogramT);

// --- Boxes (SqrDistBox.cpp)
// A point inside the box answers 0 with its own fractions.
float SqrDistPointBox(const NiPoint3& point, const Parallelepiped& box, float& p, float& q, float& r);
// The nearest of the six faces; a segment inside the box answers 0.
float SqrDistSegmentBox(const Segment& segment, const Parallelepiped& box, float& segmentParameter, float& p,
                        float& q, float& r);

// The regions of a point against a box: entry 9·class(p) + 3·class(q) +
// class(r), a class being 0 below the range, 1 inside, 2 above. Each lists
// the faces to try in order: the coordinate the face fixes and whether it is
// fixed at 1 (else at 0). The centre entry lists none.
struct PointBoxRegion {
    uint8_t faceCount;
    struct Face {
        uint8_t coordinate;
        uint8_t atOne;
    } faces[3];
};
extern const PointBoxRegion PointBoxRegionTable[27];
