// Vector and colour arithmetic, debug texts and stream forms.
#include "NiPoint3.h"

#include <cmath>

#include "DebugText.h"
#include "FastSqrtTable.h"
#include "Matrix3x3.h"
#include "StreamFloats.h"

namespace {
// Does component-wise arithmetic on vectors and colours, prints them for debugging and moves them
// to and from binary streams. Results go into the caller's output one component at a time, which
// matters where a later component still reads the inputs. Loading reads into a local array first,
// so a failed read leaves the object as it was. A null label prints as empty text, since passing
// null for %s is undefined.
const char* Label(const char* label)
{
    return label ? label : "";
}
}  // namespace

// The constexpr constructor makes this a constant initialisation, so other statics can use it
// during start-up.
const NiPoint3 NiPoint3::ZERO(0.0f, 0.0f, 0.0f);

const NiPoint3& NiPoint3::Add(NiPoint3& out, const NiPoint3& b) const
{
    out.x = x + b.x;
    out.y = y + b.y;
    out.z = z + b.z;
    return out;
}

const NiPoint3& NiPoint3::Subtract(NiPoint3& out, const NiPoint3& b) const
{
    out.x = x - b.x;
    out.y = y - b.y;
    out.z = z - b.z;
    return out;
}

const NiPoint3& NiPoint3::ScaledBy(NiPoint3& out, float s, const NiPoint3& v)
{
    out.x = s * v.x;
    out.y = s * v.y;
    out.z = s * v.z;
    return out;
}

const NiPoint3& NiPoint3::TimesScalar(NiPoint3& out, float s) const
{
    out.x = x * s;
    out.y = y * s;
    out.z = z * s;
    return out;
}

const NiPoint3& NiPoint3::DividedBy(NiPoint3& out, float d) const
{
    // One division serves all three components, so results can differ from a true division in the
    // last bit. A d of 0 gives infinities, or NaN for a zero component.
    const float inverse = 1.0f / d;
    out.x = x * inverse;
    out.y = y * inverse;
    out.z = z * inverse;
    return out;
}

float NiPoint3::Length() const
{
    return std::sqrt(SquaredLength());
}

float NiPoint3::NormalizeInPlace()
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // (3,0,4) returns 5 and becomes (0.6,0,0.8). A NaN length fails this comparison too, so such a
    // vector also ends as zero.
    if (length > 1e-6f) {
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
        return length;
    }
    x = y = z = 0.0f;
    return 0.0f;
}

// If out were this vector or b, the new x would spoil the y and z lines.
const NiPoint3& NiPoint3::CrossProduct(NiPoint3& out, const NiPoint3& b) const
{
    out.x = y * b.z - z * b.y;
    out.y = z * b.x - x * b.z;
    out.z = x * b.y - y * b.x;
    return out;
}

const NiPoint3& NiPoint3::NormalizedCrossProduct(NiPoint3& out, const NiPoint3& b) const
{
    CrossProduct(out, b);
    const float length = out.Length();
    if (length > 1e-6f)
        return out.DividedBy(out, length);
    out = ZERO;
    return out;
}

void NiPoint3::FastNormalize()
{
    // The factor is approximate, so the result's length is only near 1. Use NormalizeInPlace where
    // the exact length matters.
    const float factor = FastInverseSqrt(x * x + y * y + z * z);
    x *= factor;
    y *= factor;
    z *= factor;
}

void NiPoint3::ScaleInPlace(float s)
{
    x *= s;
    y *= s;
    z *= s;
}

const NiPoint3& NiPoint3::TimesMatrix(NiPoint3& out, const NiPoint3& v, const Matrix3x3& a)
{
    // Each output component uses one column of a, so v = (1,0,0) yields row 0. The output must not
    // be v, whose x is still needed below.
    out.x = v.x * a.m[0][0] + v.y * a.m[1][0] + v.z * a.m[2][0];
    out.y = v.x * a.m[0][1] + v.y * a.m[1][1] + v.z * a.m[2][1];
    out.z = v.x * a.m[0][2] + v.y * a.m[1][2] + v.z * a.m[2][2];
    return out;
}

std::string NiPoint3::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = (%g,%g,%g)", Label(label), x, y, z);
}

bool NiPoint3::LoadFromStream(BinaryStream& stream)
{
    float v[3];
    if (!LoadFloats(stream, v, 3))
        return false;
    x = v[0];
    y = v[1];
    z = v[2];
    return true;
}

bool NiPoint3::SaveToStream(BinaryStream& stream) const
{
    const float v[3] = {x, y, z};
    return SaveFloats(stream, v, 3);
}

std::string ColorRGB::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = (%5.3f,%5.3f,%5.3f)", Label(label), r, g, b);
}

bool ColorRGB::LoadFromStream(BinaryStream& stream)
{
    float v[3];
    if (!LoadFloats(stream, v, 3))
        return false;
    r = v[0];
    g = v[1];
    b = v[2];
    return true;
}

bool ColorRGB::SaveToStream(BinaryStream& stream) const
{
    const float v[3] = {r, g, b};
    return SaveFloats(stream, v, 3);
}

const NiColorA& NiColorA::Add(NiColorA& out, const NiColorA& c) const
{
    out.r = r + c.r;
    out.g = g + c.g;
    out.b = b + c.b;
    // Alpha is summed like the colours and nothing is clamped: 0.7 and 0.6 give 1.3.
    out.a = a + c.a;
    return out;
}

const NiColorA& NiColorA::ScaledBy(NiColorA& out, float s, const NiColorA& c)
{
    out.r = s * c.r;
    out.g = s * c.g;
    out.b = s * c.b;
    // Alpha is scaled too, so weighted sums built with Add blend all four components alike.
    out.a = s * c.a;
    return out;
}

std::string NiColorA::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = (%5.3f,%5.3f,%5.3f,%5.3f)", Label(label), r, g, b, a);
}

bool NiColorA::LoadFromStream(BinaryStream& stream)
{
    float v[4];
    if (!LoadFourFloats(stream, v))
        return false;
    r = v[0];
    g = v[1];
    b = v[2];
    a = v[3];
    return true;
}

bool NiColorA::SaveToStream(BinaryStream& stream) const
{
    const float v[4] = {r, g, b, a};
    return SaveFourFloats(stream, v);
}
