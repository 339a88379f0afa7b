// Vectors, colours, matrices, quaternions, transforms, bounds and planes:
// values, conventions, debug texts and stream forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <limits>
#include <string>

#include "BinaryStream.h"
#include "FastSqrtTable.h"
#include "FloatRemainder.h"
#include "Matrix3x3.h"
#include "NiMathConstants.h"
#include "NiQuaternion.h"
#include "NiTransform.h"

namespace {

// Checks the maths types against hand-worked values: vectors, matrices, quaternions, transforms,
// bounds and planes, plus FloatRemainder and the square-root table. Most operations write to an
// out parameter and also return a result, which the tests compare directly. Comparison is exact
// where the inputs are small integers or powers of two, and uses a tolerance where sines, roots or
// divisions round. The tests keep no data in common, but the square-root test creates and frees
// the library's own table, and the stream test must load values in the order it saved them.
void ExpectNear(const NiPoint3& p, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST(MathConstants, PiIsFourArcTangentsOfOne)
{
    EXPECT_EQ(NI_PI, 4.0f * std::atan(1.0f));
    EXPECT_EQ(NI_HALF_PI, NI_PI / 2.0f);
    EXPECT_EQ(NI_TWO_PI, NI_PI * 2.0f);
}

// NormalizeInPlace returns the length from before the scaling. A vector as short as 1e-7 counts as
// zero: it is cleared and 0 is returned, so callers can test the result instead of dividing by a
// tiny length. (3,0,4) gives 5 and leaves (0.6,0,0.8).
TEST(NiPoint3, Normalize)
{
    struct Case {
        NiPoint3 in;
        NiPoint3 out;
        float length;
    };
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}, 5},
        {{1e-7f, 0, 0}, {0, 0, 0}, 0},
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{0, -2, 0}, {0, -1, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.FormatDebug("in"));
        NiPoint3 p = c.in;
        EXPECT_EQ(p.NormalizeInPlace(), c.length);
        ExpectNear(p, c.out.x, c.out.y, c.out.z);
    }
}

// The table holds the 23 mantissa bits of square roots, so each expected value is masked with
// 0x7FFFFF to drop sign and exponent. Entries are compared as integers, because one wrong bit
// would change every vector normalised through that entry.
TEST(NiPoint3, FastNormalizeTableIsBitExact)
{
    const uint32_t* table = GetSqrtTable();
    // 1.5625 = 1 + 72/128 and its root 1.25 are both exact.
    EXPECT_EQ(table[72], std::bit_cast<uint32_t>(1.25f) & 0x7FFFFFu);
    // The root of 1 is 1, whose stored mantissa is zero. Entry 128 opens the half for odd
    // exponents, where the value under the root is doubled: 2 * (1 + 0/128) gives the root of 2.
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[128], std::bit_cast<uint32_t>(std::sqrt(2.0f)) & 0x7FFFFFu);
    uint32_t built[NI_SQRT_TABLE_SIZE];
    BuildSqrtMantissaTable(built);
    EXPECT_EQ(std::memcmp(built, table, sizeof(built)), 0);

    // Creating the table at run time must leave the same bits as the table served before the call,
    // so it makes no difference to results whether a caller has created it.
    CreateSqrtTable();
    EXPECT_EQ(std::memcmp(built, GetSqrtTable(), sizeof(built)), 0);

    // The squared length 25 is 16 * 1.5625, which lands exactly on entry 72, so the root is
    // exactly 5. The expected values multiply by the reciprocal, since 3 * (1/5) and 3/5 may round
    // differently.
    NiPoint3 p(3, 0, 4);
    p.FastNormalize();
    EXPECT_EQ(p.x, 3.0f * (1.0f / 5.0f));
    EXPECT_EQ(p.z, 4.0f * (1.0f / 5.0f));
    // A zero vector has no direction; it must come back as zero, not as NaN from dividing by a
    // zero root.
    NiPoint3 zero;
    zero.FastNormalize();
    EXPECT_TRUE(zero.Equals(NiPoint3::ZERO));
    FreeSqrtTable();

    // About 7 bits of mantissa, for odd and even exponents and small values.
    for (const NiPoint3& v : {NiPoint3(1, 1, 1), NiPoint3(0.001f, 0.002f, 0), NiPoint3(-300, 7, 12), NiPoint3(0, 0.5f, 0)}) {
        // This runs after FreeSqrtTable, so FastNormalize has to keep working once the created
        // table is gone. The squared lengths cover both halves of the table: (1,1,1) gives 3 = 1.5
        // * 2, an odd exponent, and (0,0.5,0) gives 0.25, an even one.
        NiPoint3 fast = v;
        fast.FastNormalize();
        EXPECT_NEAR(fast.Length(), 1.0f, 1.0f / 128) << v.FormatDebug("v");
    }
}

// Time folding takes its remainders from FloatRemainder: every result must
// have std::fmod's bits, signed zeros and rounding-edge quotients included.
TEST(FloatRemainder, SameBitsAsTheLibrary)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zeros of both signs, the smallest normal (0x1p-126) and subnormal (0x1p-149) floats, the
    // float just below 1.5, infinities and NaN. Each value serves as dividend and as divisor, so
    // division by zero is covered too.
    const float special[] = {0.0f, -0.0f, 1.5f, -1.5f, 0.1f, 3.0f, 1e-30f, 1e30f, 16000.017f,
                             0x1p29f, 0x1p-126f, 0x1p-149f, std::nextafter(1.5f, 0.0f), inf, -inf, nan};
    // Bits are compared because == calls 0.0 and -0.0 equal and would miss a lost sign. Two NaNs
    // count as the same whatever their payload, since == is false for them.
    const auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
    };
    for (float x : special)
        for (float y : special)
            EXPECT_TRUE(same(FloatRemainder(x, y), std::fmod(x, y))) << x << " % " << y;
    // Multiples of the divisor and their neighbours, where a rounded
    // quotient is off by one.
    std::mt19937 random(7);
    // The fixed seed repeats the same sequence on each run with a given standard library, so a
    // failing pair can be reproduced.
    std::uniform_real_distribution<float> divisor(0.01f, 10.0f);
    std::uniform_int_distribution<int> multiple(1, 1 << 20);
    for (int i = 0; i < 200000; ++i) {
        const float y = divisor(random);
        // The product is rounded to float, so it may lie slightly off the true multiple. One third
        // of the cases use it as it is, one third take the next float towards zero (a remainder
        // close to y or to zero), and one third the next float away from zero, negated to test the
        // sign.
        float x = static_cast<float>(multiple(random)) * y;
        if (i % 3 == 1)
            x = std::nextafter(x, 0.0f);
        else if (i % 3 == 2)
            x = -std::nextafter(x, inf);
        // ASSERT stops at the first mismatch; EXPECT could print one message for each of the
        // 200000 rounds.
        ASSERT_TRUE(same(FloatRemainder(x, y), std::fmod(x, y))) << x << " % " << y;
    }
}

// Folding keeps the last quotient and tries it first: whatever quotient is
// kept (the right one, one off either way, far off, from another divisor),
// the bits are std::fmod's, and the quotient kept afterwards is the true one.
TEST(FloatRemainder, KeptQuotientNeverChangesTheBits)
{
    const auto same = [](float a, float b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Tiny, huge and subnormal divisors too: the kept quotient is tried
    // before the range tests that send them to the library.
    const float special[] = {0.0f,    -0.0f,     1.5f,       -1.5f,       0.1f,      3.0f,      1e-30f,
                             1e30f,   16000.017f, 0x1p29f,   0x1p-120f,   -0x1p-118f, 0x1p110f, 3e38f,
                             1e-45f,  -3e-45f,   inf,        -inf,        std::numeric_limits<float>::quiet_NaN()};
    for (float x : special)
        for (float y : special)
            for (const uint32_t start : {0u, 1u, 2u, 3u, 12345u, (1u << 29) - 1, 1u << 29, 0xFFFFFFFFu}) {
                // The third argument is read as a first guess and overwritten with the quotient
                // found, so each call gets a fresh copy of the starting value.
                uint32_t kept = start;
                EXPECT_TRUE(same(FloatRemainder(x, y, kept), std::fmod(x, y)))
                    << x << " % " << y << " from " << start;
            }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> divisor(0.01f, 10.0f);
    std::uniform_int_distribution<int> multiple(1, 1 << 20);
    for (int i = 0; i < 100000; ++i) {
        const float y = divisor(random);
        float x = static_cast<float>(multiple(random)) * y;
        if (i % 3 == 1)
            x = std::nextafter(x, 0.0f);
        else if (i % 3 == 2)
            x = -std::nextafter(x, inf);
        const float expected = std::fmod(x, y);
        // Recovers the quotient from the library's remainder. The subtraction and division can
        // round to just under the whole number, so 0.5 is added before the cast truncates:
        // 6.9999995 still becomes 7.
        const auto truth = static_cast<uint32_t>((std::fabs(x) - std::fabs(expected)) / y + 0.5f);
        // When x is smaller than y the quotient is 0 and truth - 1 wraps to 0xFFFFFFFF, which is
        // well defined for unsigned values and serves as one more far-off guess.
        for (const uint32_t start : {truth, truth - 1, truth + 1, 0u, truth * 2 + 7}) {
            uint32_t kept = start;
            ASSERT_TRUE(same(FloatRemainder(x, y, kept), expected)) << x << " % " << y << " from " << start;
            // The kept quotient is checked only when x reaches y. For smaller x just the
            // remainder's bits are tested, so callers must not count on what is kept then.
            if (std::fabs(x) >= y) {
                // A quotient of up to 21 bits times a 24-bit float fits a double exactly, so this
                // remainder has no rounding. It lies in [0, y) for the true quotient alone: with x
                // = 7 and y = 3, 2 leaves 1, while 3 leaves -2 and 1 leaves 4.
                const double r = double(std::fabs(x)) - double(kept) * double(y);
                ASSERT_TRUE(r >= 0.0 && r < double(y)) << x << " % " << y << " kept " << kept;
            }
        }
    }
}

TEST(NiPoint3, ArithmeticAndCrossProducts)
{
    const NiPoint3 a(1, 2, 3), b(4, 5, 6);
    NiPoint3 out;
    EXPECT_TRUE(a.Add(out, b).Equals(NiPoint3(5, 7, 9)));
    EXPECT_TRUE(a.Subtract(out, b).Equals(NiPoint3(-3, -3, -3)));
    EXPECT_TRUE(NiPoint3::ScaledBy(out, 2, a).Equals(NiPoint3(2, 4, 6)));
    EXPECT_TRUE(a.TimesScalar(out, -1).Equals(NiPoint3(-1, -2, -3)));
    ExpectNear(b.DividedBy(out, 2), 2, 2.5f, 3);
    // Pins the order of the operands: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapping a
    // and b would flip every sign.
    EXPECT_TRUE(a.CrossProduct(out, b).Equals(NiPoint3(-3, 6, -3)));
    ExpectNear(NiPoint3(2, 0, 0).NormalizedCrossProduct(out, NiPoint3(0, 3, 0)), 0, 0, 1);
    // Parallel vectors have a zero cross product, which must stay zero when normalised.
    EXPECT_TRUE(a.NormalizedCrossProduct(out, a).Equals(NiPoint3::ZERO));
    EXPECT_EQ(a.SquaredLength(), 14.0f);
    EXPECT_TRUE(a.NotEqual(b));

    // The row vector times the matrix uses the matrix's columns.
    const Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(NiPoint3::TimesMatrix(out, NiPoint3(1, 0, 0), m).Equals(NiPoint3(1, 2, 3)));
    // Here the vector is a column: each result is a matrix row dotted with it, so the x axis picks
    // out the first column. The two calls differ by a transpose and cannot replace each other.
    EXPECT_TRUE(m.TransformVector(out, NiPoint3(1, 0, 0)).Equals(NiPoint3(1, 4, 7)));
}

// The matrix rotations and the quaternions turn opposite ways for the same positive angle: about z
// by a quarter turn, RotationAboutZ takes x to -y, while FromAngleAxis takes x to +y. Code that
// mixes the two must negate the angle or transpose the matrix.
TEST(Matrix3x3, RotationConventionsAsStated)
{
    // cos(pi/2) is -4.4e-8 in float: compare up to that.
    Matrix3x3 z;
    z.RotationAboutZ(NI_HALF_PI);
    NiPoint3 out;
    ExpectNear(z.TransformVector(out, NiPoint3(1, 0, 0)), 0, -1, 0);

    NiQuaternion q;
    q.FromAngleAxis(NI_HALF_PI, NiPoint3(0, 0, 1));
    Matrix3x3 fromQuaternion;
    q.ToRotationMatrix(fromQuaternion);
    ExpectNear(fromQuaternion.TransformVector(out, NiPoint3(1, 0, 0)), 0, 1, 0);

    // Each axis rotation is the transpose of the quaternion's for the same
    // angle and axis.
    struct Axis {
        // A pointer to member lets one loop cover the three axis methods. RotationAboutAxis is
        // held to the same results, so it shares the matrix convention and not the quaternion one.
        void (Matrix3x3::*rotate)(float);
        NiPoint3 axis;
    };
    const Axis axes[] = {{&Matrix3x3::RotationAboutX, {1, 0, 0}},
                         {&Matrix3x3::RotationAboutY, {0, 1, 0}},
                         {&Matrix3x3::RotationAboutZ, {0, 0, 1}}};
    for (const Axis& a : axes) {
        for (float angle : {0.3f, -1.2f, 2.5f}) {
            Matrix3x3 m, generic, fromQ, transposed;
            (m.*a.rotate)(angle);
            generic.RotationAboutAxis(angle, a.axis.x, a.axis.y, a.axis.z);
            NiQuaternion r;
            r.FromAngleAxis(angle, a.axis);
            r.ToRotationMatrix(fromQ);
            fromQ.Transpose(transposed);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    EXPECT_NEAR(m.m[i][j], transposed.m[i][j], 1e-6f);
                    EXPECT_NEAR(m.m[i][j], generic.m[i][j], 1e-6f);
                }
        }
    }
}

TEST(Matrix3x3, ProductsTransposeAndPoints)
{
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 10), b(0, 1, 0, 1, 0, 0, 0, 0, 2);
    // Multiplying by b on the right swaps a's first two columns and doubles the third: row (1,2,3)
    // becomes (2,1,6). The reverse order would rearrange rows instead.
    Matrix3x3 out, expected(2, 1, 6, 5, 4, 12, 8, 7, 20);
    EXPECT_TRUE(a.Multiply(out, b).Equals(expected));
    Matrix3x3 at;
    a.Transpose(at);
    Matrix3x3 viaTranspose;
    at.Multiply(viaTranspose, b);
    // TransposeProduct must equal transposing a first and then multiplying. The entries are small
    // whole numbers, which float holds exactly, so the comparison needs no tolerance.
    EXPECT_TRUE(a.TransposeProduct(out, b).Equals(viaTranspose));
    EXPECT_TRUE(a.Add(out, b).Equals(Matrix3x3(1, 3, 3, 5, 5, 6, 7, 8, 12)));
    EXPECT_TRUE(a.Subtract(out, a).Equals(Matrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0)));
    EXPECT_TRUE(b.TimesScalar(out, 3).Equals(Matrix3x3(0, 3, 0, 3, 0, 0, 0, 0, 6)));
    out.MakeDiagonal(1, 2, 3);
    EXPECT_TRUE(out.Equals(Matrix3x3(1, 0, 0, 0, 2, 0, 0, 0, 3)));
    out.SetColumns(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(7, 8, 9));
    EXPECT_TRUE(out.Equals(Matrix3x3(1, 4, 7, 2, 5, 8, 3, 6, 9)));
    out.SetIdentity();
    EXPECT_TRUE(out.Equals(Matrix3x3()));

    NiPoint3 in[6], points[6];
    for (int i = 0; i < 6; ++i)
        in[i] = NiPoint3(float(i), 1, 0);
    // The first argument is added after the matrix is applied. Point 2 is (2,1,0), which the
    // matrix takes to (4,13,22) and the offset to (4,13,122).
    a.TransformPoints(NiPoint3(0, 0, 100), 6, in, points);
    for (int i = 0; i < 6; ++i) {
        NiPoint3 v;
        a.TransformVector(v, in[i]);
        EXPECT_TRUE(points[i].Equals(NiPoint3(v.x, v.y, v.z + 100))) << i;
    }
}

TEST(Matrix3x3, Invert)
{
    const Matrix3x3 a(2, 0, 0, 0, 4, 0, 1, 0, 1);
    Matrix3x3 inverse, product;
    // The determinant is 8 and the inverse's last row is (-0.5,0,1). The off-diagonal 1 shows up a
    // transposed adjugate, which a purely diagonal matrix would hide.
    ASSERT_TRUE(a.Invert(inverse));
    a.Multiply(product, inverse);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);

    // Determinant 1e-7: refused, the adjugate left unscaled.
    Matrix3x3 tiny;
    tiny.MakeDiagonal(1e-7f, 1, 1);
    Matrix3x3 adjugate;
    // The output is written even on refusal, so the return value has to be checked before it is
    // used. For diag(1e-7,1,1) the cofactors are 1, 1e-7 and 1e-7, without the division by the
    // determinant.
    EXPECT_FALSE(tiny.Invert(adjugate));
    EXPECT_TRUE(adjugate.Equals(Matrix3x3(1, 0, 0, 0, 1e-7f, 0, 0, 0, 1e-7f)));
}

TEST(Matrix3x3, EulerAngles)
{
    // The 9s are values no correct result has, so an output left unwritten would show.
    float a = 9, b = 9, c = 9;
    Matrix3x3 gimbal(0, 0, 1, 0, 1, 0, -1, 0, 0);
    // False means the middle angle is a quarter turn, where the outer two act about the same axis
    // and only their combination is defined. The third is then set to 0 and the first carries the
    // whole turn. An entry of 1 at the top right gives -pi/2 and an entry of -1 gives +pi/2.
    EXPECT_FALSE(gimbal.ExtractEulerAngles(a, b, c));
    EXPECT_EQ(b, -NI_HALF_PI);
    EXPECT_EQ(c, 0.0f);
    EXPECT_NEAR(a, 0.0f, 1e-6f);

    Matrix3x3 other(0, 0, -1, 0, 1, 0, 1, 0, 0);
    EXPECT_FALSE(other.ExtractEulerAngles(a, b, c));
    EXPECT_EQ(b, NI_HALF_PI);

    // A rotation about one axis gives its angle back (in this convention's sign).
    Matrix3x3 x;
    x.RotationAboutX(0.5f);
    ASSERT_TRUE(x.ExtractEulerAngles(a, b, c));
    EXPECT_NEAR(std::fabs(a), 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.0f, 1e-6f);
    EXPECT_NEAR(c, 0.0f, 1e-6f);
}

TEST(Matrix3x3, SymmetricEigenGivesARotationOfEigenvectors)
{
    const Matrix3x3 cases[] = {
        Matrix3x3(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 5),
        Matrix3x3(2, 1, 0, 1, 2, 0, 0, 0, 7),      // no reflection needed
        Matrix3x3(1, 0, 0, 0, 2, 0, 0, 0, 3),      // already diagonal
        Matrix3x3(10, -3, 4, -3, 1, 0, 4, 0, -2),
    };
    for (const Matrix3x3& m : cases) {
        SCOPED_TRACE(m.FormatDebug("m"));
        float values[3];
        Matrix3x3 vectors;
        // Eigenvector i is row i of the result, not column i, and belongs to values[i]. No order
        // of the eigenvalues is promised here, so callers should not assume that they are sorted.
        m.SymmetricEigen(values, vectors);
        for (int i = 0; i < 3; ++i) {
            const NiPoint3 v(vectors.m[i][0], vectors.m[i][1], vectors.m[i][2]);
            NiPoint3 mv;
            m.TransformVector(mv, v);
            ExpectNear(mv, values[i] * v.x, values[i] * v.y, values[i] * v.z, 1e-4f);
            EXPECT_NEAR(v.Length(), 1.0f, 1e-5f);
        }
        const auto& r = vectors.m;
        // Eigenvectors may point either way, so three unit vectors can form a mirror image with
        // determinant -1. Requiring +1 means the result can be used as a rotation.
        const float det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                          r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                          r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        EXPECT_NEAR(det, 1.0f, 1e-5f);
        // The eigenvalues of a matrix add up to its trace; for the second case 1 + 3 + 7 = 2 + 2 +
        // 7.
        EXPECT_NEAR(values[0] + values[1] + values[2], m.m[0][0] + m.m[1][1] + m.m[2][2], 1e-4f);
    }
}

TEST(NiQuaternion, MatrixRoundTripsAndLogs)
{
    for (const NiPoint3& axis : {NiPoint3(0, 0, 1), NiPoint3(0.6f, 0, 0.8f), NiPoint3(0, -1, 0), NiPoint3(1, 0, 0)}) {
        // The matrix trace is 1 + 2cos(angle): about 2.84, 0.17 and -1.0 for these angles. Both
        // signs are covered, and w gets close to zero at 3.1, where it is a poor divisor.
        for (float angle : {0.4f, 2.0f, 3.1f}) {
            NiQuaternion q, back;
            q.FromAngleAxis(angle, axis);
            Matrix3x3 m;
            q.ToRotationMatrix(m);
            back.FromRotationMatrix(m);
            // q and -q describe the same rotation, so the matrix cannot tell which one made it.
            // The signs are matched before the components are compared.
            if (back.w * q.w < 0)
                back.Negate(back);
            EXPECT_NEAR(back.w, q.w, 1e-5f);
            EXPECT_NEAR(back.x, q.x, 1e-5f);
            EXPECT_NEAR(back.y, q.y, 1e-5f);
            EXPECT_NEAR(back.z, q.z, 1e-5f);
            float gotAngle;
            NiPoint3 gotAxis;
            q.ToAngleAxis(gotAngle, gotAxis);
            EXPECT_NEAR(gotAngle, angle, 1e-4f);
            ExpectNear(gotAxis, axis.x, axis.y, axis.z, 1e-5f);
        }
    }
    NiQuaternion out;
    NiQuaternion(1, 0, 0, 0).Log(out);
    EXPECT_FALSE(out.NotEqual(NiQuaternion(0, 0, 0, 0)));
    float angle = 5;
    NiPoint3 axis(1, 1, 1);
    // A vector part this small counts as no rotation: angle and axis both become zero. They start
    // at 5 and (1,1,1) to show that they are overwritten, and a caller must be ready for an axis
    // that is not of unit length.
    NiQuaternion(1, 0.0001f, 0, 0).ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(axis.Equals(NiPoint3::ZERO));

    // Exp undoes Log for a unit quaternion.
    NiQuaternion q, logged, again;
    q.FromAngleAxis(1.0f, NiPoint3(0, 0.6f, 0.8f));
    q.Log(logged);
    NiQuaternion::Exp(again, logged);
    EXPECT_NEAR(again.w, q.w, 1e-6f);
    EXPECT_NEAR(again.z, q.z, 1e-6f);
}

TEST(NiQuaternion, ArithmeticAndInterpolation)
{
    const NiQuaternion p(1, 2, 3, 4), q(5, 6, 7, 8);
    NiQuaternion out;
    // Pins the order of the factors: x is 1*6 + 2*5 + 3*8 - 4*7 = 12, while q times p would give
    // 20.
    EXPECT_FALSE(p.Multiply(out, q).NotEqual(NiQuaternion(-60, 12, 30, 24)));
    EXPECT_FALSE(p.Conjugate(out).NotEqual(NiQuaternion(1, -2, -3, -4)));
    EXPECT_FALSE(p.Add(out, q).NotEqual(NiQuaternion(6, 8, 10, 12)));
    EXPECT_FALSE(q.Subtract(out, p).NotEqual(NiQuaternion(4, 4, 4, 4)));
    EXPECT_FALSE(NiQuaternion::ScalarProduct(out, 2, p).NotEqual(NiQuaternion(2, 4, 6, 8)));
    EXPECT_FALSE(p.ScaledBy(out, 0.5f).NotEqual(NiQuaternion(0.5f, 1, 1.5f, 2)));
    NiQuaternion n(0, 3, 0, 4);
    n.Normalize();
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);

    NiQuaternion a, b;
    a.FromAngleAxis(0.0f, NiPoint3(0, 0, 1));
    b.FromAngleAxis(1.0f, NiPoint3(0, 0, 1));
    // The fast normalisation leaves unit results short by a fixed factor.
    NiQuaternion::FastSlerp(out, 0, a, b);
    EXPECT_NEAR(out.w, a.w * 0.9996371f, 1e-6f);
    NiQuaternion::FastSlerp(out, 1, a, b);
    EXPECT_NEAR(out.z, b.z * 0.9996371f, 1e-6f);
    NiQuaternion::FastSlerp(out, 0.5f, a, b);
    EXPECT_NEAR(out.Dot(out), 1.0f, 1e-3f);
    // The angle comes from the ratio of z to w, so the small loss of length does not affect it.
    // Half way between 0 and 1 radian is 0.5.
    EXPECT_NEAR(2 * std::atan2(out.z, out.w), 0.5f, 2e-3f);

    // Squad through evenly turning keys stays on the one rotation.
    NiQuaternion k0, k1, k2, k3, s1, s2;
    k0.FromAngleAxis(0.0f, NiPoint3(0, 0, 1));
    k1.FromAngleAxis(0.5f, NiPoint3(0, 0, 1));
    k2.FromAngleAxis(1.0f, NiPoint3(0, 0, 1));
    k3.FromAngleAxis(1.5f, NiPoint3(0, 0, 1));
    // The arguments are the key before, the key itself and the key after. With equal steps of 0.5
    // the pulls from both sides cancel and the control point is the key itself.
    NiQuaternion::SquadIntermediate(s1, k0, k1, k2);
    NiQuaternion::SquadIntermediate(s2, k1, k2, k3);
    EXPECT_NEAR(s1.w, k1.w, 1e-5f);
    EXPECT_NEAR(s1.z, k1.z, 1e-5f);
    // The keys go on the outside and their control points between them; half way from 0.5 to 1.0
    // radian is 0.75.
    NiQuaternion::Squad(out, 0.5f, k1, s1, s2, k2);
    EXPECT_NEAR(2 * std::atan2(out.z, out.w), 0.75f, 2e-3f);
}

TEST(NiTransform, ComposeInvertAndApplyToBounds)
{
    NiTransform a, b, ab, inverse, identity;
    a.m_Rotate.RotationAboutZ(0.7f);
    a.m_Translate = NiPoint3(1, 2, 3);
    a.m_fScale = 2;
    b.m_Rotate.RotationAboutX(-0.4f);
    b.m_Translate = NiPoint3(-5, 0, 1);
    b.m_fScale = 0.5f;
    NiTransform::Compose(ab, a, b);
    EXPECT_EQ(ab.m_fScale, 1.0f);

    // A·B applied to a point equals B then A.
    const NiPoint3 p(0.3f, -2, 4);
    // Spells out what a transform means: rotate, then scale, then translate. Compose and Invert
    // are both judged against this order, and Compose(ab, a, b) must apply b first.
    auto apply = [](const NiTransform& t, const NiPoint3& v) {
        NiPoint3 r;
        t.m_Rotate.TransformVector(r, v);
        return NiPoint3(t.m_fScale * r.x + t.m_Translate.x, t.m_fScale * r.y + t.m_Translate.y,
                        t.m_fScale * r.z + t.m_Translate.z);
    };
    const NiPoint3 direct = apply(ab, p), stepwise = apply(a, apply(b, p));
    ExpectNear(direct, stepwise.x, stepwise.y, stepwise.z, 1e-5f);

    a.Invert(inverse);
    const NiPoint3 back = apply(inverse, apply(a, p));
    ExpectNear(back, p.x, p.y, p.z, 1e-5f);
    identity.SetIdentity();
    EXPECT_FALSE(identity.NotEqual(NiTransform()));
    EXPECT_TRUE(identity.NotEqual(a));

    NiBound model, world;
    model.m_kCenter = NiPoint3(1, 0, 0);
    model.m_fRadius = 3;
    // The centre goes through the whole transform, while the radius is only multiplied by the
    // scale: 3 * 2 = 6. Rotation and translation leave it alone.
    world.ApplyTransform(model, a);
    const NiPoint3 centre = apply(a, model.m_kCenter);
    ExpectNear(world.m_kCenter, centre.x, centre.y, centre.z);
    EXPECT_EQ(world.m_fRadius, 6.0f);
}

TEST(NiBound, MergeAndComputeFromPoints)
{
    auto bound = [](float x, float r) {
        NiBound b;
        b.m_kCenter = NiPoint3(x, 0, 0);
        b.m_fRadius = r;
        return b;
    };
    struct Case {
        NiBound self, other, expected;
    };
    const Case cases[] = {
        {bound(0, 1), bound(0, 2), bound(0, 2)},      // the other encloses this
        {bound(0, 1), bound(3, 1), bound(1.5f, 2.5f)},
        {bound(0, 5), bound(1, 1), bound(0, 5)},      // this encloses the other
        {bound(0, 1), bound(1, 2), bound(1, 2)},      // internally tangent: a copy
    };
    for (const Case& c : cases) {
        NiBound merged = c.self;
        // The merged sphere spans both along the line of centres: [-1,1] and [2,4] give [-1,4], so
        // centre 1.5 and radius 2.5. When one sphere contains the other, the larger is kept
        // exactly, with no rounding from a recomputed centre.
        merged.MergeWith(c.other);
        EXPECT_TRUE(merged.Equals(c.expected)) << merged.FormatDebug("merged");
    }

    const NiPoint3 points[] = {NiPoint3(0, 0, 0), NiPoint3(2, 0, 0)};
    NiBound b;
    b.ComputeFromPoints(2, points);
    EXPECT_TRUE(b.Equals(bound(1, 1)));
    // No points gives a zero bound and replaces the earlier result, instead of leaving it in
    // place.
    b.ComputeFromPoints(0, points);
    EXPECT_TRUE(b.Equals(bound(0, 0)));
}

TEST(Plane, DistanceFromNormalAndPoint)
{
    Plane plane;
    EXPECT_TRUE(plane.m_kNormal.Equals(NiPoint3::ZERO));
    plane.SetFromNormalAndPoint(NiPoint3(0, 0, 1), NiPoint3(4, 4, 2));
    // The constant is the normal dotted with the point, and Distance subtracts it: 5 - 2 = 3 in
    // front of the plane, 0 - 2 = -2 behind it. The opposite sign convention would fail here.
    EXPECT_EQ(plane.m_fConstant, 2.0f);
    EXPECT_EQ(plane.Distance(NiPoint3(0, 0, 5)), 3.0f);
    EXPECT_EQ(plane.Distance(NiPoint3(0, 0, 0)), -2.0f);
}

// The texts differ by type: colours have three fixed decimals, quaternions use a colon, bounds put
// spaces between numbers, and planes ignore the label. Anything that reads these texts relies on
// the exact form.
TEST(MathDebugText, Formats)
{
    const std::string longLabel(300, 'L');
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {NiPoint3(1, -2.5f, 3e10f).FormatDebug("p"), "p = (1,-2.5,3e+10)"},
        {ColorRGB(1, 0.5f, 0).FormatDebug("c"), "c = (1.000,0.500,0.000)"},
        {NiColorA(1, 0.5f, 0, 0.25f).FormatDebug("c"), "c = (1.000,0.500,0.000,0.250)"},
        {Matrix3x3().FormatDebug("m"), "m = ((1,0,0),(0,1,0),(0,0,1))"},
        {NiQuaternion(1, 0, 0.5f, 0).FormatDebug("q"), "q: (w=1,x=0,y=0.5,z=0)"},
        {[] {
             NiBound b;
             b.m_kCenter = NiPoint3(1, 2, 3);
             b.m_fRadius = 4;
             return b.FormatDebug("b");
         }(),
         "b = (1, 2, 3) , 4"},
        {[] {
             Plane p;
             p.Set(NiPoint3(0, 1, 0), 2);
             return p.FormatDebug("ignored");
         }(),
         "(0,1,0), 2"},
        // No fixed buffer: long labels and wide numbers come out whole.
        {ColorRGB(1e30f, 0, 0).FormatDebug(longLabel.c_str()).substr(300, 8), " = (1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // 1e30 with fixed decimals has 31 digits before the point, so the whole text passes 340
    // characters; a cut-off one would fall short.
    EXPECT_GT(ColorRGB(1e30f, 0, 0).FormatDebug(longLabel.c_str()).size(), 340u);
}

TEST(MathStreams, FloatsLittleEndianAndTinyValuesFlushed)
{
    MemoryOutputStream out;
    // The entries straddle the flush limit: 1e-9 and -1e-8 are written as zero, while 2e-8
    // survives. The test goes by magnitude, so negative values are flushed too.
    Matrix3x3 m(1, 1e-9f, 0, 0, 1, -1e-8f, 0, 2e-8f, 1);
    ASSERT_TRUE(m.SaveToStream(out));
    EXPECT_EQ(m.m[0][1], 0.0f);  // saving changed the matrix itself
    EXPECT_EQ(m.m[1][2], 0.0f);
    EXPECT_EQ(m.m[2][1], 2e-8f);
    NiQuaternion q(1, 5e-9f, 0, 0.5f);
    ASSERT_TRUE(q.SaveToStream(out));
    EXPECT_EQ(q.x, 0.0f);
    ASSERT_TRUE(NiPoint3(1, 2, 3).SaveToStream(out));
    ASSERT_TRUE(NiColorA(0.25f, 0.5f, 0.75f, 1).SaveToStream(out));
    NiBound bound;
    bound.m_kCenter = NiPoint3(7, 8, 9);
    bound.m_fRadius = 10;
    ASSERT_TRUE(bound.SaveToStream(out));
    NiTransform t;
    t.m_Translate = NiPoint3(1, 2, 3);
    t.m_fScale = 4;
    ASSERT_TRUE(t.SaveToStream(out));
    // Plain floats with no headers or padding: 9 for the matrix, 4, 3, 4 and 4 for quaternion,
    // point, colour and bound, then 13 for a transform (9 + 3 + 1). That makes 37 floats, 148
    // bytes.
    ASSERT_EQ(out.GetSize(), 4u * (9 + 4 + 3 + 4 + 4 + 13));

    // 1.0f is 00 00 80 3F in the file; w comes first in a quaternion.
    const uint8_t* bytes = out.GetData();
    EXPECT_EQ(std::memcmp(bytes, "\x00\x00\x80\x3F", 4), 0);
    // Offset 36 is just past the matrix's nine floats, where the quaternion starts. The length is
    // passed explicitly because the expected bytes include zeros.
    EXPECT_EQ(std::memcmp(bytes + 36, "\x00\x00\x80\x3F", 4), 0);

    MemoryOutputStream in(out.GetData(), out.GetSize());
    Matrix3x3 m2;
    NiQuaternion q2;
    NiPoint3 p2;
    NiColorA c2;
    NiBound b2;
    NiTransform t2;
    // Nothing in the data marks the types, so loading must follow the order of saving; && stops at
    // the first failure.
    ASSERT_TRUE(m2.LoadFromStream(in) && q2.LoadFromStream(in) && p2.LoadFromStream(in) && c2.LoadFromStream(in) &&
                b2.LoadFromStream(in) && t2.LoadFromStream(in));
    // Equality holds because saving flushed m itself; a copy taken before the save would differ in
    // two entries.
    EXPECT_TRUE(m2.Equals(m));
    EXPECT_FALSE(q2.NotEqual(q));
    EXPECT_TRUE(p2.Equals(NiPoint3(1, 2, 3)));
    EXPECT_EQ(c2.b, 0.75f);
    EXPECT_TRUE(b2.Equals(bound));
    EXPECT_FALSE(t2.NotEqual(t));

    // A short read fails and leaves the value alone.
    MemoryOutputStream truncated(out.GetData(), 8);
    NiPoint3 untouched(4, 5, 6);
    EXPECT_FALSE(untouched.LoadFromStream(truncated));
    EXPECT_TRUE(untouched.Equals(NiPoint3(4, 5, 6)));
}

}  // namespace
