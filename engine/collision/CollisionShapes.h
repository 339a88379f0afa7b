// The parametric shapes the distance routines measure: segments, triangles,
// parallelograms, parallelepipeds and capsules, with their small value
// operations (CollisionShapes.cpp).
#pragma once

#include "NiPoint3.h"

// Points origin + r·direction, r in [0, 1].
struct Segment {
    NiPoint3 origin;
    NiPoint3 direction;

    NiPoint3 PointAt(float r) const;
    // The six floats exactly equal.
    bool Equals(const Segment& other) const;
};

// Points origin + s·edge0 + t·edge1 with s, t >= 0 and s + t <= 1.
struct Triangle {
    NiPoint3 origin;
    NiPoint3 edge0;
    NiPoint3 edge1;

    // edge0 × edge1 made unit length; zero for a degenerate triangle.
    NiPoint3 Normal() const;
};

// Points origin + s·edge0 + t·edge1 with s, t in [0, 1].
struct Parallelogram {
    NiPoint3 origin;
    NiPoint3 edge0;
    NiPoint3 edge1;
};

// Points origin + p·edge0 + q·edge1 + r·edge2 with p, q, r in [0, 1]: an
// oriented box as one corner and its three full edges.
struct Parallelepiped {
    NiPoint3 origin;
    NiPoint3 edge0;
    NiPoint3 edge1;
    NiPoint3 edge2;
};

// The points within `radius` of a segment.
struct Capsule {
    Segment segment;
    float radius = 0.0f;

    bool Equals(const Capsule& other) const;
};

// Quaternions, colours and sphere records: the four floats pairwise equal.
bool FourFloatsEqual(const float* a, const float* b);
