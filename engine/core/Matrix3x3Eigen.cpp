// Eigenvalues and eigenvectors of a symmetric 3x3 matrix: a Householder
// reduction to tridiagonal form, then QL iterations with implicit shifts
// until one off-diagonal element vanishes and the last 2x2 block is solved
// in closed form.
#include <cmath>

#include "Matrix3x3.h"

namespace {

// Whether e is zero next to the two diagonal values, in float arithmetic.
bool Negligible(float e, float d0, float d1)
{
    const float scale = std::fabs(d0) + std::fabs(d1);
    return std::fabs(e) + scale == scale;
}

// Diagonalises the block [[d[p], e], [e, d[q]]] with one plane rotation
// applied to columns p and q of Q.
void SolveBlock(float d[3], float e, int p, int q, float Q[3][3])
{
    if (e == 0.0f)
        return;
    const float theta = (d[q] - d[p]) / (2.0f * e);
    const float sign = theta >= 0.0f ? 1.0f : -1.0f;
    const float t = sign / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
    const float c = 1.0f / std::sqrt(t * t + 1.0f);
    const float s = t * c;
    d[p] -= t * e;
    d[q] += t * e;
    for (int k = 0; k < 3; ++k) {
        const float qp = Q[k][p];
        const float qq = Q[k][q];
        Q[k][p] = c * qp - s * qq;
        Q[k][q] = s * qp + c * qq;
    }
}

// One QL step with an implicit shift on the whole 3x3 tridiagonal matrix.
void QLStep(float d[3], float e[3], float Q[3][3])
{
    float g = (d[1] - d[0]) / (2.0f * e[0]);
    float r = std::sqrt(g * g + 1.0f);
    g = d[2] - d[0] + e[0] / (g + (g >= 0.0f ? r : -r));
    float s = 1.0f;
    float c = 1.0f;
    float p = 0.0f;
    for (int i = 1; i >= 0; --i) {
        const float f = s * e[i];
        const float b = c * e[i];
        if (std::fabs(f) >= std::fabs(g)) {
            c = g / f;
            r = std::sqrt(c * c + 1.0f);
            e[i + 1] = f * r;
            s = 1.0f / r;
            c *= s;
        } else {
            s = f / g;
            r = std::sqrt(s * s + 1.0f);
            e[i + 1] = g * r;
            c = 1.0f / r;
            s *= c;
        }
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0f * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        for (int k = 0; k < 3; ++k) {
            const float h = Q[k][i + 1];
            Q[k][i + 1] = s * Q[k][i] + c * h;
            Q[k][i] = c * Q[k][i] - s * h;
        }
    }
    d[0] -= p;
    e[0] = g;
    e[2] = 0.0f;
}

}  // namespace

void Matrix3x3::SymmetricEigen(float values[3], Matrix3x3& vectors) const
{
    float d[3];
    float e[3] = {0.0f, 0.0f, 0.0f};
    float Q[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    bool reflected = false;

    const float m00 = m[0][0], m11 = m[1][1], m22 = m[2][2], m12 = m[1][2];
    float m01 = m[0][1];
    float m02 = m[0][2];
    d[0] = m00;
    if (std::fabs(m02) < 1e-8f) {
        d[1] = m11;
        d[2] = m22;
        e[0] = m01;
        e[1] = m12;
    } else {
        const float length = std::sqrt(m01 * m01 + m02 * m02);
        const float inverse = 1.0f / length;
        m01 *= inverse;
        m02 *= inverse;
        const float q = 2.0f * m01 * m12 + m02 * (m22 - m11);
        d[1] = m11 + m02 * q;
        d[2] = m22 - m02 * q;
        e[0] = length;
        e[1] = m12 - m01 * q;
        Q[1][1] = m01;
        Q[1][2] = m02;
        Q[2][1] = m02;
        Q[2][2] = -m01;
        reflected = true;
    }

    for (int round = 0; round < 32; ++round) {
        if (Negligible(e[0], d[0], d[1])) {
            SolveBlock(d, e[1], 1, 2, Q);
            break;
        }
        if (Negligible(e[1], d[1], d[2])) {
            SolveBlock(d, e[0], 0, 1, Q);
            break;
        }
        QLStep(d, e, Q);
    }

    for (int i = 0; i < 3; ++i) {
        values[i] = d[i];
        for (int k = 0; k < 3; ++k)
            vectors.m[i][k] = Q[k][i];
    }
    if (reflected) {
        for (int k = 0; k < 3; ++k)
            vectors.m[2][k] = -vectors.m[2][k];
    }
}
