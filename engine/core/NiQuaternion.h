// The quaternion (w first, in memory and in files), with its conversions,
// logarithm and exponential and the interpolation helpers. Operations write
// into a caller's output and return it; the output may not alias an input.
#pragma once

#include <string>

#include "NiPoint3.h"

class BinaryStream;
class Matrix3x3;

class NiQuaternion {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr NiQuaternion() = default;
    constexpr NiQuaternion(float fw, float fx, float fy, float fz) : w(fw), x(fx), y(fy), z(fz) {}

    void SetComponents(float fw, float fx, float fy, float fz);
    const NiQuaternion& Add(NiQuaternion& out, const NiQuaternion& q) const;
    const NiQuaternion& Subtract(NiQuaternion& out, const NiQuaternion& q) const;
    // All four components negated.
    const NiQuaternion& Negate(NiQuaternion& out) const;
    // (w, -x, -y, -z).
    const NiQuaternion& Conjugate(NiQuaternion& out) const;
    bool NotEqual(const NiQuaternion& q) const;
    float Dot(const NiQuaternion& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
    // This·q.
    const NiQuaternion& Multiply(NiQuaternion& out, const NiQuaternion& q) const;
    // s·q, and this·s.
    static const NiQuaternion& ScalarProduct(NiQuaternion& out, float s, const NiQuaternion& q);
    const NiQuaternion& ScaledBy(NiQuaternion& out, float s) const;

    // The axis must be of unit length.
    void FromAngleAxis(float angle, const NiPoint3& axis);
    // Angle 0 and a zero axis when the vector part is shorter than 0.001.
    void ToAngleAxis(float& angle, NiPoint3& axis) const;
    // For a unit quaternion. The transpose of Matrix3x3's rotation convention.
    void ToRotationMatrix(Matrix3x3& out) const;
    void FromRotationMatrix(const Matrix3x3& rotation);
    // No test for a zero quaternion.
    void Normalize();
    // Scales towards unit length by one to three Newton steps from a fixed
    // estimate, without a square root; a unit quaternion comes out ×0.9996371.
    void FastNormalize();
    // For a unit quaternion: (0, k·x, k·y, k·z) with k = θ / sin θ.
    const NiQuaternion& Log(NiQuaternion& out) const;
    // Of the vector part of v; its w is ignored.
    static const NiQuaternion& Exp(NiQuaternion& out, const NiQuaternion& v);

    // An approximation of spherical interpolation from p (t = 0) to q
    // (t = 1), renormalised; q is not negated for a negative dot product.
    static const NiQuaternion& FastSlerp(NiQuaternion& out, float t, const NiQuaternion& p, const NiQuaternion& q);
    static const NiQuaternion& Squad(NiQuaternion& out, float t, const NiQuaternion& q0, const NiQuaternion& a,
                                     const NiQuaternion& b, const NiQuaternion& q1);
    // The inner control point at q between prev and next.
    static const NiQuaternion& SquadIntermediate(NiQuaternion& out, const NiQuaternion& prev,
                                                 const NiQuaternion& q, const NiQuaternion& next);

    // Components of magnitude 1e-8 or less become exactly 0.
    void FlushTinyComponents();
    std::string FormatDebug(const char* label) const;
    bool LoadFromStream(BinaryStream& stream);
    // Flushes tiny components of this quaternion first; does not normalise.
    bool SaveToStream(BinaryStream& stream);
};
