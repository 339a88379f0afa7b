// Transform composition and inversion, bounding spheres and planes.
#include "NiTransform.h"

#include <algorithm>
#include <cmath>

#include "DebugText.h"
#include "StreamFloats.h"

// Does the arithmetic for placing things in space: chaining and undoing transforms, fitting,
// merging and moving bounding spheres, and setting planes. A result goes into the object called or
// into an out parameter, and no state is shared between calls. The two loads read their floats
// into a local array first, so a failed read leaves the old values in place; the saves write the
// same order back.
void NiTransform::SetIdentity()
{
    m_Rotate.SetIdentity();
    m_Translate = NiPoint3::ZERO;
    m_fScale = 1.0f;
}

// From a(b(p)) = sa·Ra·(sb·Rb·p + tb) + ta: rotations and scales multiply, and b's translation is
// turned and scaled by a before a's is added. With no rotation, a of scale 2 and translation x = 1
// over b's translation x = 3 gives 2·3 + 1 = 7. out must not be a, whose rotation is read again
// after out's is written.
const NiTransform& NiTransform::Compose(NiTransform& out, const NiTransform& a, const NiTransform& b)
{
    a.m_Rotate.Multiply(out.m_Rotate, b.m_Rotate);
    NiPoint3 rotated;
    a.m_Rotate.TransformVector(rotated, b.m_Translate);
    out.m_Translate = NiPoint3(a.m_fScale * rotated.x + a.m_Translate.x, a.m_fScale * rotated.y + a.m_Translate.y,
                               a.m_fScale * rotated.z + a.m_Translate.z);
    out.m_fScale = a.m_fScale * b.m_fScale;
    return out;
}

// Solves q = s·R·p + t for p, giving (1/s)·Rᵀ·(q − t). The transpose undoes the rotation only
// while the matrix is a pure rotation. Scale 2 with translation x = 4 and no rotation becomes
// scale 0.5 with translation x = −2.
const NiTransform& NiTransform::Invert(NiTransform& out) const
{
    m_Rotate.Transpose(out.m_Rotate);
    out.m_fScale = 1.0f / m_fScale;
    const NiPoint3 negated(-m_Translate.x, -m_Translate.y, -m_Translate.z);
    NiPoint3 rotated;
    // Uses out's rotation and, below, out's scale, so both must be set by now.
    out.m_Rotate.TransformVector(rotated, negated);
    rotated.TimesScalar(out.m_Translate, out.m_fScale);
    return out;
}

bool NiTransform::NotEqual(const NiTransform& b) const
{
    return !m_Rotate.Equals(b.m_Rotate) || m_Translate.NotEqual(b.m_Translate) || m_fScale != b.m_fScale;
}

bool NiTransform::LoadFromStream(BinaryStream& stream)
{
    float v[13];
    if (!LoadFloats(stream, v, 13))
        return false;
    // Nine floats row by row: v[5] lands in row 1, column 2.
    for (int i = 0; i < 9; ++i)
        m_Rotate.m[i / 3][i % 3] = v[i];
    m_Translate = NiPoint3(v[9], v[10], v[11]);
    m_fScale = v[12];
    return true;
}

bool NiTransform::SaveToStream(BinaryStream& stream)
{
    // Stops at the first part that fails to write.
    return m_Rotate.SaveToStream(stream) && m_Translate.SaveToStream(stream) && SaveFloats(stream, &m_fScale, 1);
}

void NiBound::ComputeFromPoints(int32_t n, const NiPoint3* points)
{
    // A single point also ends with radius 0, the same mark as no points.
    if (n <= 0 || !points) {
        m_kCenter = NiPoint3::ZERO;
        m_fRadius = 0.0f;
        return;
    }
    NiPoint3 low = points[0];
    NiPoint3 high = points[0];
    for (int32_t i = 1; i < n; ++i) {
        low = NiPoint3(std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z));
        high = NiPoint3(std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z));
    }
    m_kCenter = NiPoint3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    float farthest = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        NiPoint3 offset;
        points[i].Subtract(offset, m_kCenter);
        // Squared lengths order the same way as lengths, so one square root after the loop is
        // enough.
        farthest = std::max(farthest, offset.SquaredLength());
    }
    m_fRadius = std::sqrt(farthest);
}

void NiBound::MergeWith(const NiBound& other)
{
    const float dr = other.m_fRadius - m_fRadius;
    NiPoint3 apart;
    m_kCenter.Subtract(apart, other.m_kCenter);
    const float distanceSquared = apart.SquaredLength();
    // The centres are no farther apart than the radii differ, so one sphere holds the other: the
    // larger is kept. Comparing squares avoids the root and the sign of dr.
    if (dr * dr >= distanceSquared) {
        if (dr >= 0.0f)
            *this = other;
        return;
    }
    const float distance = std::sqrt(distanceSquared);
    if (distance > 1e-6f) {
        // Puts the new centre on the line from other's centre towards this one. This at x = 10
        // with radius 1 and other at x = 0 with radius 3: dr = 2, along = 8 / 20 = 0.4, centre x =
        // 4, radius 7, which spans −3 to 11.
        const float along = (distance - dr) / (2.0f * distance);
        m_kCenter = NiPoint3(other.m_kCenter.x + apart.x * along, other.m_kCenter.y + apart.y * along,
                             other.m_kCenter.z + apart.z * along);
    }
    m_fRadius = (distance + m_fRadius + other.m_fRadius) * 0.5f;
}

void NiBound::ApplyTransform(const NiBound& model, const NiTransform& transform)
{
    NiPoint3 rotated;
    transform.m_Rotate.TransformVector(rotated, model.m_kCenter);
    const float s = transform.m_fScale;
    m_kCenter = NiPoint3(s * rotated.x + transform.m_Translate.x, s * rotated.y + transform.m_Translate.y,
                         s * rotated.z + transform.m_Translate.z);
    // Turning and moving keep lengths, so only the scale reaches the radius; the scale must not be
    // negative. model may be this same bound, as each of its fields is read before being
    // overwritten.
    m_fRadius = model.m_fRadius * s;
}

std::string NiBound::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = (%g, %g, %g) , %g", label ? label : "", m_kCenter.x, m_kCenter.y, m_kCenter.z,
                           m_fRadius);
}

bool NiBound::LoadFromStream(BinaryStream& stream)
{
    float v[4];
    if (!LoadFloats(stream, v, 4))
        return false;
    m_kCenter = NiPoint3(v[0], v[1], v[2]);
    m_fRadius = v[3];
    return true;
}

bool NiBound::SaveToStream(BinaryStream& stream) const
{
    const float v[4] = {m_kCenter.x, m_kCenter.y, m_kCenter.z, m_fRadius};
    return SaveFloats(stream, v, 4);
}

void Plane::Set(const NiPoint3& normal, float constant)
{
    m_kNormal = normal;
    m_fConstant = constant;
}

void Plane::SetFromNormalAndPoint(const NiPoint3& normal, const NiPoint3& point)
{
    m_kNormal = normal;
    // Makes Distance zero at the point. Normal (0, 0, 1) through a point at z = 3 gives constant
    // 3, so a point at z = 5 is at distance 2.
    m_fConstant = normal.Dot(point);
}

std::string Plane::FormatDebug(const char*) const
{
    return FormatDebugPrintf("(%g,%g,%g), %g", m_kNormal.x, m_kNormal.y, m_kNormal.z, m_fConstant);
}
