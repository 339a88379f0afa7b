// The pick record and the ray tests against spheres and triangles.
#include "PickHit.h"

namespace {
// Compared with the raw determinant, which grows with both edges and with the length of the
// direction, so it marks no fixed angle.
constexpr float DET_EPSILON = 0.00001f;
}

PickHit::PickHit(NiAVObject* object) : m_spObject(object), m_kColor(0.0f, 0.0f, 0.0f, 0.0f) {}

bool RayIntersectsSphere(const NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction)
{
    const NiBound& bound = object->GetWorldBound();
    NiPoint3 delta;
    origin.Subtract(delta, bound.m_kCenter);
    const float k = delta.Dot(delta) - bound.m_fRadius * bound.m_fRadius;
    if (k <= 0.0f)
        return true;
    const float b = delta.Dot(direction);
    // From outside, a centre level with or behind the origin cannot be reached; a zero direction
    // also ends here.
    if (b >= 0.0f)
        return false;
    // The discriminant test without root or division, so the direction need not be of unit length:
    // centre 5 ahead, radius 3 and direction length 2 give 4 * 16 <= 100, a hit.
    return direction.Dot(direction) * k <= b * b;
}

bool RayIntersectsTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& v0,
                           const NiPoint3& v1, const NiPoint3& v2, bool frontOnly, NiPoint3& point, float& t,
                           float& u, float& v)
{
    NiPoint3 e1, e2, p, tv, q;
    v1.Subtract(e1, v0);
    v2.Subtract(e2, v0);
    direction.CrossProduct(p, e2);
    const float det = e1.Dot(p);
    float hitU = 0.0f, hitV = 0.0f, hitT = 0.0f;
    // hitU, hitV and hitT stay multiplied by det, which puts off the division until a hit is
    // certain.
    if (det >= DET_EPSILON) {
        origin.Subtract(tv, v0);
        hitU = tv.Dot(p);
        if (hitU < 0.0f || hitU > det)
            return false;
        tv.CrossProduct(q, e1);
        hitV = direction.Dot(q);
        if (hitV < 0.0f || hitU + hitV > det)
            return false;
        hitT = e2.Dot(q);
        if (hitT < 0.0f)
            return false;
    } else if (det <= -DET_EPSILON && !frontOnly) {
        // A negative det flips the sign of all three scaled values, so each comparison is
        // mirrored.
        origin.Subtract(tv, v0);
        hitU = tv.Dot(p);
        if (hitU > 0.0f || hitU < det)
            return false;
        tv.CrossProduct(q, e1);
        hitV = direction.Dot(q);
        if (hitV > 0.0f || hitU + hitV < det)
            return false;
        hitT = e2.Dot(q);
        if (hitT > 0.0f)
            return false;
    } else {
        return false;
    }
    const float inv = 1.0f / det;
    t = hitT * inv;
    u = hitU * inv;
    v = hitV * inv;
    NiPoint3 along;
    NiPoint3::ScaledBy(along, t, direction);
    origin.Add(point, along);
    return true;
}
