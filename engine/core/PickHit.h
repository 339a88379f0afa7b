// The record of one pick result and the two ray primitives picking is built
// on: the ray against an object's world bound and against one triangle.
#pragma once

#include <cstdint>

#include "NiAVObject.h"
#include "NiPoint3.h"
#include "NiPointer.h"

class PickHit {
public:
    // The object is held; the second reference starts empty and the colour
    // zero. Every other field is the filler's to set.
    explicit PickHit(NiAVObject* object);
    PickHit(const PickHit&) = delete;
    PickHit& operator=(const PickHit&) = delete;

    NiPointer<NiAVObject> m_spObject;
    NiPointer<NiAVObject> m_spSecondObject;
    NiPoint3 m_kIntersect;
    // The ray parameter t, in units of the direction vector.
    float m_fDistance;
    uint16_t m_usTriangleIndex;
    uint16_t m_usVertexIndex[3];
    float m_afTexture[2];
    NiPoint3 m_kNormal;
    NiColorA m_kColor;
};

// Whether the ray o + t·d (t >= 0) meets the object's world bound; an
// origin inside or on the sphere always does.
bool RayIntersectsSphere(const NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction);

// Edge-vector test against the triangle (v0, v1, v2), bounds inclusive. A
// front face winds counter-clockwise seen from the origin; back faces hit
// only when frontOnly is false. On a hit: the point, t, and the weights u of
// v1 and v of v2 (v0 weighs 1 - u - v); the outputs are untouched otherwise.
bool RayIntersectsTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& v0,
                           const NiPoint3& v1, const NiPoint3& v2, bool frontOnly, NiPoint3& point, float& t,
                           float& u, float& v);
