// The gap functions of the box pairs for the first-contact search: squared
// distance to the box minus the squared radius, with records that carry the
// shapes in and the box fractions of the last evaluation out.
#pragma once

#include "CollisionShapes.h"
#include "OrientedBox.h"

// The box as a corner and full edges: Ek = 2·ak·Ak, K = C - (E0 + E1 + E2)/2.
Parallelepiped BoxCorners(const OrientedBox& box);

struct CapsuleBoxGapRecord {
    NiPoint3 segmentOrigin;
    NiPoint3 segmentDirection;
    NiPoint3 relativeVelocity;
    NiPoint3 corner;
    NiPoint3 edge0, edge1, edge2;
    float radiusSquared;
    float segmentFraction;  // out
    float s, t, u;  // out
};

struct SphereBoxGapRecord {
    NiPoint3 point;
    NiPoint3 relativeVelocity;
    NiPoint3 corner;
    NiPoint3 edge0, edge1, edge2;
    float radiusSquared;
    float s, t, u;  // out
};

// The segment moved by time·W against the box, minus r².
float CapsuleBoxGap(float time, void* record);
// The point moved by time·W against the box, minus r².
float SphereBoxGap(float time, void* record);
