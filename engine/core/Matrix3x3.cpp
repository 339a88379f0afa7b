// Matrix arithmetic, rotations, Euler angles, inversion, debug text and
// stream form.
#include "Matrix3x3.h"

#include <cmath>

#include "DebugText.h"
#include "NiMathConstants.h"
#include "NiSystem.h"
#include "StreamFloats.h"

// Computes with 3x3 float matrices held as m[row][column]. Arithmetic leaves this matrix alone and
// writes to an out supplied by the caller, while the builders overwrite this matrix. Vectors are
// columns multiplied from the right, which fixes the signs in the rotation builders and the Euler
// extraction. The stream form is nine floats, row by row.
void Matrix3x3::SetIdentity()
{
    MakeDiagonal(1.0f, 1.0f, 1.0f);
}

void Matrix3x3::MakeDiagonal(float d0, float d1, float d2)
{
    *this = Matrix3x3(d0, 0.0f, 0.0f, 0.0f, d1, 0.0f, 0.0f, 0.0f, d2);
}

void Matrix3x3::SetColumns(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2)
{
    *this = Matrix3x3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
}

// Compares exactly, without a tolerance; a NaN element makes a matrix unequal even to itself.
bool Matrix3x3::Equals(const Matrix3x3& b) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != b.m[r][c])
                return false;
    return true;
}

// Each element depends only on the same element of the inputs, so out may be this matrix or b.
const Matrix3x3& Matrix3x3::Add(Matrix3x3& out, const Matrix3x3& b) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c] + b.m[r][c];
    return out;
}

const Matrix3x3& Matrix3x3::Subtract(Matrix3x3& out, const Matrix3x3& b) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c] - b.m[r][c];
    return out;
}

const Matrix3x3& Matrix3x3::TimesScalar(Matrix3x3& out, float s) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][c] * s;
    return out;
}

// out must be neither this matrix nor b, because elements are stored while later ones still read
// the inputs.
const Matrix3x3& Matrix3x3::Multiply(Matrix3x3& out, const Matrix3x3& b) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
    return out;
}

// Gives the transpose of this matrix times b without building the transpose, by running down the
// columns of both. For a pure rotation that equals the inverse times b. out must be a third
// matrix.
const Matrix3x3& Matrix3x3::TransposeProduct(Matrix3x3& out, const Matrix3x3& b) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[0][r] * b.m[0][c] + m[1][r] * b.m[1][c] + m[2][r] * b.m[2][c];
    return out;
}

// Not usable in place: [0][1] would be overwritten before [1][0] reads it.
const Matrix3x3& Matrix3x3::Transpose(Matrix3x3& out) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[c][r];
    return out;
}

// out must not be v, since v.x is still read after out.x is stored.
const NiPoint3& Matrix3x3::TransformVector(NiPoint3& out, const NiPoint3& v) const
{
    out.x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z;
    out.y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z;
    out.z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
    return out;
}

// Adds t after the matrix is applied. A point must not be written over its own input, as its x is
// read again for y and z.
void Matrix3x3::TransformPoints(const NiPoint3& t, uint32_t n, const NiPoint3* in, NiPoint3* out) const
{
    auto one = [&](uint32_t i) {
        const NiPoint3& p = in[i];
        out[i].x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x;
        out[i].y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y;
        out[i].z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z;
    };
    uint32_t i = 0;
    // Ten points run as two groups of four and two singles, all through the same lambda.
    for (; i + 4 <= n; i += 4) {
        one(i);
        one(i + 1);
        one(i + 2);
        one(i + 3);
    }
    for (; i < n; ++i)
        one(i);
}

// Builds the cofactors in out, then divides by the determinant. out must not be this matrix, whose
// elements are read throughout. On false, out holds the undivided cofactors.
bool Matrix3x3::Invert(Matrix3x3& out) const
{
    out.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    out.m[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    out.m[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    out.m[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    out.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    out.m[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    out.m[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    out.m[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    out.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const float det = m[0][0] * out.m[0][0] + m[0][1] * out.m[1][0] + m[0][2] * out.m[2][0];
    // The limit is absolute, so small scales count as singular: a uniform scale of 0.005 has
    // determinant 1.25e-7 and is refused.
    if (std::fabs(det) <= 1e-6f)
        return false;
    const float inverse = 1.0f / det;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] *= inverse;
    return true;
}

// With TransformVector a positive quarter turn takes +Y to -Z.
void Matrix3x3::RotationAboutX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix3x3(1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
}

void Matrix3x3::RotationAboutY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix3x3(c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
}

void Matrix3x3::RotationAboutZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *this = Matrix3x3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The axis must have unit length, or the result is no rotation. For the axis (0,0,1) it reduces to
// RotationAboutZ.
void Matrix3x3::RotationAboutAxis(float angle, float x, float y, float z)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    *this = Matrix3x3(c + x * x * k, x * y * k + z * s, x * z * k - y * s,
                      x * y * k - z * s, c + y * y * k, y * z * k + x * s,
                      x * z * k + y * s, y * z * k - x * s, c + z * z * k);
}

// Finds the angles of the product X(a) Y(b) Z(c), whose element [0][2] is -sin(b). Values at or
// past 1 in size are caught first, because asin gives NaN beyond that range.
bool Matrix3x3::ExtractEulerAngles(float& a, float& b, float& c) const
{
    const float m02 = m[0][2];
    if (m02 >= 1.0f)
        b = -NI_HALF_PI;
    else if (m02 <= -1.0f)
        b = NI_HALF_PI;
    else
        b = -std::asin(m02);

    if (b > -NI_HALF_PI && b < NI_HALF_PI) {
        a = -FastAtan2(-m[1][2], m[2][2]);
        c = -FastAtan2(-m[0][1], m[0][0]);
        return true;
    }
    if (b <= -NI_HALF_PI)
        a = FastAtan2(m[1][0], m[1][1]);
    else
        a = -FastAtan2(m[1][0], m[1][1]);
    // With b at a limit, the X and Z turns share one axis and only their combination is
    // determined, so c is fixed at 0 and false reports that the angles are not unique.
    c = 0.0f;
    return false;
}

void Matrix3x3::FlushTinyElements()
{
    for (auto& row : m)
        for (float& e : row)
            if (e != 0.0f && std::fabs(e) <= 1e-8f)
                e = 0.0f;
}

std::string Matrix3x3::FormatDebug(const char* label) const
{
    return FormatDebugPrintf("%s = ((%g,%g,%g),(%g,%g,%g),(%g,%g,%g))", label ? label : "", m[0][0], m[0][1],
                           m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

bool Matrix3x3::LoadFromStream(BinaryStream& stream)
{
    // Read into a local array first, so a failed read leaves the matrix unchanged.
    float v[9];
    if (!LoadFloats(stream, v, 9))
        return false;
    for (int i = 0; i < 9; ++i)
        m[i / 3][i % 3] = v[i];
    return true;
}

// Saving changes this matrix too: elements of at most 1e-8 in size become 0 before they are
// written.
bool Matrix3x3::SaveToStream(BinaryStream& stream)
{
    FlushTinyElements();
    float v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = m[i / 3][i % 3];
    return SaveFloats(stream, v, 9);
}

// Rounding can push a cosine to 1.0000001, where acos would give NaN; this gives 0 instead. A NaN
// input still comes back as NaN.
float ClampedArcCos(float x)
{
    if (x <= -1.0f)
        return NI_PI;
    if (x >= 1.0f)
        return 0.0f;
    return std::acos(x);
}
