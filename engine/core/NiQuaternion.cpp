// Quaternion arithmetic, conversions, interpolation, debug text and stream
// form.
#include "NiQuaternion.h"

#include <bit>
#include <cmath>

#include "DebugText.h"
#include "Matrix3x3.h"
#include "StreamFloats.h"

// Computes rotations as four floats, nearly always by forming a full result and storing it through
// SetComponents. Conjugate, Multiply, Log and Exp are the building blocks: SquadIntermediate
// combines them into the control points that Squad takes. Squad itself is three FastSlerp calls,
// and each of those ends in FastNormalize, which reads a pair of constants shared by the whole
// process. The geometric operations expect unit quaternions and do not check for them. Stream
// loading stores a value only once all four floats have arrived.
void NiQuaternion::SetComponents(float fw, float fx, float fy, float fz)
{
    w = fw;
    x = fx;
    y = fy;
    z = fz;
}

const NiQuaternion& NiQuaternion::Add(NiQuaternion& out, const NiQuaternion& q) const
{
    out.SetComponents(w + q.w, x + q.x, y + q.y, z + q.z);
    return out;
}

const NiQuaternion& NiQuaternion::Subtract(NiQuaternion& out, const NiQuaternion& q) const
{
    out.SetComponents(w - q.w, x - q.x, y - q.y, z - q.z);
    return out;
}

const NiQuaternion& NiQuaternion::Negate(NiQuaternion& out) const
{
    out.SetComponents(-w, -x, -y, -z);
    return out;
}

const NiQuaternion& NiQuaternion::Conjugate(NiQuaternion& out) const
{
    out.SetComponents(w, -x, -y, -z);
    return out;
}

// Exact comparison. A quaternion and its negation are reported as different although they stand
// for the same rotation.
bool NiQuaternion::NotEqual(const NiQuaternion& q) const
{
    return w != q.w || x != q.x || y != q.y || z != q.z;
}

const NiQuaternion& NiQuaternion::Multiply(NiQuaternion& out, const NiQuaternion& q) const
{
    // The order of the factors matters: (0,1,0,0) times (0,0,1,0) gives (0,0,0,1), and the reverse
    // gives (0,0,0,-1).
    out.SetComponents(w * q.w - x * q.x - y * q.y - z * q.z,
                      w * q.x + x * q.w + y * q.z - z * q.y,
                      w * q.y - x * q.z + y * q.w + z * q.x,
                      w * q.z + x * q.y - y * q.x + z * q.w);
    return out;
}

const NiQuaternion& NiQuaternion::ScalarProduct(NiQuaternion& out, float s, const NiQuaternion& q)
{
    out.SetComponents(s * q.w, s * q.x, s * q.y, s * q.z);
    return out;
}

const NiQuaternion& NiQuaternion::ScaledBy(NiQuaternion& out, float s) const
{
    out.SetComponents(w * s, x * s, y * s, z * s);
    return out;
}

void NiQuaternion::FromAngleAxis(float angle, const NiPoint3& axis)
{
    // The quaternion holds the half angle, in radians: a half turn about z becomes (cos 90°, 0, 0,
    // 1), about (0,0,0,1).
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    SetComponents(std::cos(half), s * axis.x, s * axis.y, s * axis.z);
}

void NiQuaternion::ToAngleAxis(float& angle, NiPoint3& axis) const
{
    // For a unit quaternion this is the sine of half the angle. Near zero the axis is undefined,
    // and the early return keeps 1 / length from blowing up.
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length < 0.001f) {
        angle = 0.0f;
        axis = NiPoint3::ZERO;
        return;
    }
    // The result runs from 0 to 2π; it is not folded to the shorter way round. With w = -0.5 the
    // angle is about 4.19.
    angle = 2.0f * ClampedArcCos(w);
    const float inverse = 1.0f / length;
    axis = NiPoint3(x * inverse, y * inverse, z * inverse);
}

void NiQuaternion::ToRotationMatrix(Matrix3x3& out) const
{
    // The diagonal terms use w² + x² + y² + z² = 1, so any other length gives a matrix that is not
    // a pure rotation. A quarter turn about z, w = z = 0.7071, makes the first three values 0, -1,
    // 0.
    out = Matrix3x3(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
                    2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x),
                    2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
}

void NiQuaternion::FromRotationMatrix(const Matrix3x3& rotation)
{
    const auto& m = rotation.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation matrix the trace is 4w² - 1, so a positive one means |w| is above one half
    // and r = 2|w| is above 1, a sound divisor. The identity has trace 3, r = 2 and w = 1.
    if (trace > 0.0f) {
        const float r = std::sqrt(trace + 1.0f);
        const float half = 0.5f / r;
        SetComponents(r * 0.5f, (m[2][1] - m[1][2]) * half, (m[0][2] - m[2][0]) * half,
                      (m[1][0] - m[0][1]) * half);
        return;
    }
    static constexpr int next[3] = {1, 2, 0};
    // Here w may be close to 0, so the largest diagonal element picks the largest of x, y and z to
    // divide by instead. For a half turn about x the diagonal is 1, -1, -1: i is 0, r is 2, x
    // becomes 1 and w 0.
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i])
        i = 2;
    // i, j and k stay in cyclic order, which gives the difference used for w its sign.
    const int j = next[i];
    const int k = next[j];
    const float r = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const float half = 0.5f / r;
    float v[3];
    v[i] = r * 0.5f;
    w = (m[k][j] - m[j][k]) * half;
    v[j] = (m[j][i] + m[i][j]) * half;
    v[k] = (m[k][i] + m[i][k]) * half;
    x = v[0];
    y = v[1];
    z = v[2];
}

void NiQuaternion::Normalize()
{
    const float inverse = 1.0f / std::sqrt(w * w + x * x + y * y + z * z);
    SetComponents(w * inverse, x * inverse, y * inverse, z * inverse);
}

const NiQuaternion& NiQuaternion::Log(NiQuaternion& out) const
{
    const float theta = ClampedArcCos(w);
    const float s = std::sin(theta);
    // θ / sin θ tends to 1 as θ goes to 0, so 1 replaces a division of two tiny numbers. The
    // resulting vector has the length of the half angle.
    const float k = std::fabs(s) < 0.001f ? 1.0f : theta / s;
    out.SetComponents(0.0f, k * x, k * y, k * z);
    return out;
}

const NiQuaternion& NiQuaternion::Exp(NiQuaternion& out, const NiQuaternion& v)
{
    const float theta = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float s = std::sin(theta);
    // The inverse of the ratio in Log, with the same guard near 0. For v = (0, π/2, 0, 0) k is
    // 0.6366 and the result is about (0,1,0,0).
    const float k = std::fabs(s) < 0.001f ? 1.0f : s / theta;
    out.SetComponents(std::cos(theta), k * v.x, k * v.y, k * v.z);
    return out;
}

namespace {

// The fast normalisation's linear estimate of 1/sqrt(m) about m = 0.959066,
// scaled by 1.000311 to centre its error; built once on first use.
struct FastNormalizeConstants {
    // The estimate at m = 0.959066, about 1.0214.
    float k0;
    // The slope there, about -0.5325: longer quaternions get a smaller factor.
    float k1;
};

const FastNormalizeConstants& NormalizeConstants()
{
    // A function-local static, so the language guarantees a single initialisation even when
    // several threads arrive together.
    static const FastNormalizeConstants constants = [] {
        const double root = std::sqrt(static_cast<double>(0.959066f));
        return FastNormalizeConstants{static_cast<float>(1.000311 / root),
                                      static_cast<float>(-0.5 * 1.000311 / (root * 0.959066))};
    }();
    return constants;
}

}  // namespace

void NiQuaternion::FastNormalize()
{
    const FastNormalizeConstants& c = NormalizeConstants();
    const float m = w * w + x * x + y * y + z * z;
    // The line is fitted just below 1 and larger m gets no refinement, so the input should not be
    // much longer than unit length. Blends of two unit quaternions with a ratio from 0 to 1 meet
    // this.
    float s = c.k0 + c.k1 * (m - 0.959066f);
    if (m <= 0.915212f) {
        // s * s * m is the squared length after scaling by s, so the same line corrects what is
        // left. For m = 0.5, s goes from 1.2659 to 1.3994 and, with the second step, to 1.4144;
        // the exact value is 1.4142.
        s = s * (c.k0 + c.k1 * (s * s * m - 0.959066f));
        if (m <= 0.6521197f)
            s = s * (c.k0 + c.k1 * (s * s * m - 0.959066f));
    }
    w *= s;
    x *= s;
    y *= s;
    z *= s;
}

const NiQuaternion& NiQuaternion::FastSlerp(NiQuaternion& out, float t, const NiQuaternion& p,
                                            const NiQuaternion& q)
{
    const float d = p.Dot(q);
    const float e = 1.0f - 0.8227969f * d;
    // Strength of the correction to t. It grows as the ends move apart: about 0.018 for d = 1 and
    // 0.585 for d = 0.
    const float k = 0.5854922f * e * e;
    float ratio;
    // The cubic serves the first half and is mirrored for the second, so swapping the ends and
    // using 1 - t gives the same point. Both halves reach 0.5 at t = 0.5. With d = 0, t = 0.25
    // gives a ratio of about 0.305.
    if (t <= 0.5f) {
        ratio = t * (1.0f + k * (t * (2.0f * t - 3.0f) + 1.0f));
    } else {
        const float u = 1.0f - t;
        ratio = 1.0f - u * (1.0f + k * (u * (2.0f * u - 3.0f) + 1.0f));
    }
    out.SetComponents(p.w + ratio * (q.w - p.w), p.x + ratio * (q.x - p.x), p.y + ratio * (q.y - p.y),
                      p.z + ratio * (q.z - p.z));
    out.FastNormalize();
    return out;
}

const NiQuaternion& NiQuaternion::Squad(NiQuaternion& out, float t, const NiQuaternion& q0, const NiQuaternion& a,
                                        const NiQuaternion& b, const NiQuaternion& q1)
{
    NiQuaternion outer;
    NiQuaternion inner;
    FastSlerp(outer, t, q0, q1);
    FastSlerp(inner, t, a, b);
    // The weight is 0 at both ends, so the curve meets q0 and q1, and peaks at 0.5 in the middle,
    // where the control points pull most.
    return FastSlerp(out, 2.0f * t * (1.0f - t), outer, inner);
}

const NiQuaternion& NiQuaternion::SquadIntermediate(NiQuaternion& out, const NiQuaternion& prev,
                                                    const NiQuaternion& q, const NiQuaternion& next)
{
    NiQuaternion inverse;
    // The conjugate equals the inverse only for a unit q.
    q.Conjugate(inverse);
    NiQuaternion toNext, toPrev, logNext, logPrev, sum, scaled, power;
    inverse.Multiply(toNext, next);
    inverse.Multiply(toPrev, prev);
    toNext.Log(logNext);
    toPrev.Log(logPrev);
    logNext.Add(sum, logPrev);
    // Computes q·exp(-(log(q⁻¹·next) + log(q⁻¹·prev)) / 4). When the neighbours lie evenly on
    // either side of q, the logarithms cancel and the result is q.
    ScalarProduct(scaled, -0.25f, sum);
    Exp(power, scaled);
    return q.Multiply(out, power);
}

void NiQuaternion::FlushTinyComponents()
{
    for (float* c : {&w, &x, &y, &z}) {
        // A NaN fails the second test and is kept.
        if (*c != 0.0f && std::fabs(*c) <= 1e-8f)
            *c = 0.0f;
    }
}

std::string NiQuaternion::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s: (w=%g,x=%g,y=%g,z=%g)", label ? label : "", w, x, y, z);
}

bool NiQuaternion::LoadFromStream(BinaryStream& stream)
{
    float v[4];
    // On failure the quaternion keeps its previous value.
    if (!LoadFourFloats(stream, v))
        return false;
    SetComponents(v[0], v[1], v[2], v[3]);
    return true;
}

bool NiQuaternion::SaveToStream(BinaryStream& stream)
{
    // Changes this object as well as the output, which is why saving is not const.
    FlushTinyComponents();
    const float v[4] = {w, x, y, z};
    return SaveFourFloats(stream, v);
}
