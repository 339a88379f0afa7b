// The 3x3 matrix: rows stored one after another, acting on column vectors
// (M·v). Operations write into a caller's output and return it; the output
// may not alias an input.
#pragma once

#include <cstdint>
#include <string>

#include "NiPoint3.h"

class BinaryStream;

class Matrix3x3 {
public:
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    constexpr Matrix3x3() = default;
    constexpr Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                        float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }

    void SetIdentity();
    void MakeDiagonal(float d0, float d1, float d2);
    // The three vectors become the columns.
    void SetColumns(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2);
    bool Equals(const Matrix3x3& b) const;

    const Matrix3x3& Add(Matrix3x3& out, const Matrix3x3& b) const;
    const Matrix3x3& Subtract(Matrix3x3& out, const Matrix3x3& b) const;
    const Matrix3x3& TimesScalar(Matrix3x3& out, float s) const;
    // A·B and Aᵀ·B, A being this matrix.
    const Matrix3x3& Multiply(Matrix3x3& out, const Matrix3x3& b) const;
    const Matrix3x3& TransposeProduct(Matrix3x3& out, const Matrix3x3& b) const;
    const Matrix3x3& Transpose(Matrix3x3& out) const;
    const NiPoint3& TransformVector(NiPoint3& out, const NiPoint3& v) const;
    // out[i] = A·in[i] + t for n points.
    void TransformPoints(const NiPoint3& t, uint32_t n, const NiPoint3* in, NiPoint3* out) const;
    // False for a determinant of 1e-6 or less, with the unscaled adjugate
    // left in out.
    bool Invert(Matrix3x3& out) const;

    // Rotations (radians). These are the transpose of the quaternion
    // convention: NiQuaternion::ToRotationMatrix of the same angle and axis.
    void RotationAboutX(float angle);
    void RotationAboutY(float angle);
    void RotationAboutZ(float angle);
    // About a unit axis.
    void RotationAboutAxis(float angle, float x, float y, float z);
    // False in the gimbal case (b at ±pi/2, c then 0).
    bool ExtractEulerAngles(float& a, float& b, float& c) const;

    // Elements of magnitude 1e-8 or less become exactly 0.
    void FlushTinyElements();
    // Eigenvalues (unsorted) and eigenvectors (the rows of `vectors`, a
    // proper rotation) of a symmetric matrix (Matrix3x3Eigen.cpp).
    void SymmetricEigen(float values[3], Matrix3x3& vectors) const;

    std::string FormatDebug(const char* label) const;
    bool LoadFromStream(BinaryStream& stream);
    // Flushes tiny elements of this matrix first, so saving changes it.
    bool SaveToStream(BinaryStream& stream);
};

// pi at or below -1, 0 at or above 1, else acos(x).
float ClampedArcCos(float x);
