// The key formulas, all in 32-bit float.
#include "AnimKeyMath.h"

#include <cmath>

// Computes what keys store beside their values: tangents, cubic coefficients and the control
// quaternions of rotations, and measures the bend of position paths. The Fill functions work in
// place on a whole track in time order, and must run again when a key's value or time changes.
// Tangents come first, since the coefficients of a segment use those of both its ends. Rotations
// are brought to matching signs before their controls are computed. Within a segment, r runs from
// 0 at the first key to 1 at the second.
int g_iCurvatureSamples = 20;
// Goes with the sample count: 20 steps of 0.05 cover r from 0 to 1, so changing one means changing
// the other.
float g_fCurvatureStep = 0.05f;

// A cubic with value y0 at r = 0 and y1 at r = 1. The tangents are changes over the whole segment,
// not per unit of time: from 0 to 10 with both tangents 10 is a straight line, 5 at r = 0.5.
float HermiteValue(float r, float y0, float t0, float y1, float t1)
{
    const float d = y1 - y0;
    return y0 + r * (t0 + r * (r * (t0 + t1 - 2.0f * d) + (3.0f * d - (t1 + 2.0f * t0))));
}

// Fits a new key into a segment without changing the curve's shape. Tangents are measured over
// their segment's length, so each is scaled to its shorter part. Splitting 0..4 at 1 gives u =
// 0.25: an outgoing tangent of 8 becomes 2 and an incoming one of 8 becomes 6. The two end times
// must differ.
void SplitHermiteSegment(float y0, float time0, float& outTan0, float y1, float time1, float& inTan1, float time,
                         float& newIn, float& newOut)
{
    const float f = 1.0f / (time1 - time0);
    const float s = time - time0;
    const float u = f * s;
    const float d = y1 - y0;
    const float t0 = outTan0;
    const float t1 = inTan1;
    // The curve's derivative per unit of time at the split; multiplied by each part's length it
    // gives the new key's two tangents.
    const float slope = f * (t0 + u * (3.0f * u * (t1 - 2.0f * d + t0) + 2.0f * (3.0f * d - 2.0f * t0 - t1)));
    newIn = slope * s;
    newOut = slope * (time1 - time);
    outTan0 = t0 * u;
    inTan1 = t1 * (time1 - time) * f;
}

namespace {

void TCBPair(float v, float prev, float next, float a, float b, float tension, float continuity, float bias,
             float& in, float& out)
{
    // With tension, continuity and bias at 0, both tangents start from half of next - prev. The
    // interval factors then share it out: prev 0, next 20 and intervals 1 and 3 give in = 5 and
    // out = 15, the same speed of 5 on both sides.
    const float m = (1.0f - tension) / 2.0f;
    const float dp = v - prev;
    const float dn = next - v;
    in = (2.0f * a / (a + b)) * m *
         ((1.0f - continuity) * (1.0f + bias) * dp + (1.0f + continuity) * (1.0f - bias) * dn);
    out = (2.0f * b / (a + b)) * m *
          ((1.0f + continuity) * (1.0f + bias) * dp + (1.0f - continuity) * (1.0f - bias) * dn);
}

// Gives a and b of p0 + t0 * r + a * r^2 + b * r^3, the same cubic as HermiteValue, so that
// evaluation need not derive them again.
void FillCubic(const NiPoint3& p0, const NiPoint3& t0, const NiPoint3& p1, const NiPoint3& s1, NiPoint3& a,
               NiPoint3& b)
{
    const float d[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const float t[3] = {t0.x, t0.y, t0.z};
    const float s[3] = {s1.x, s1.y, s1.z};
    float av[3], bv[3];
    for (int c = 0; c < 3; ++c) {
        av[c] = 3.0f * d[c] - 2.0f * t[c] - s[c];
        bv[c] = t[c] + s[c] - 2.0f * d[c];
    }
    a = NiPoint3(av[0], av[1], av[2]);
    b = NiPoint3(bv[0], bv[1], bv[2]);
}

}  // namespace

void FloatTCBTangents(FloatTCBKey& key, float prev, float next, float prevInterval, float nextInterval)
{
    TCBPair(key.m_fValue, prev, next, prevInterval, nextInterval, key.m_fTension, key.m_fContinuity, key.m_fBias,
            key.m_fDS, key.m_fDD);
}

void FillFloatTCB(FloatTCBKey* keys, uint32_t count)
{
    // A single key has no segment, and the end cases below read a second key.
    if (count < 2)
        return;
    const uint32_t last = count - 1;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == 0) {
            // The missing neighbour is the next value mirrored through this one: values 3 and 5
            // give a previous value of 1. Both differences are then equal, and the equal intervals
            // cancel the weighting.
            FloatTCBTangents(keys[0], 2.0f * keys[0].m_fValue - keys[1].m_fValue, keys[1].m_fValue, 1.0f, 1.0f);
        } else if (i == last) {
            FloatTCBTangents(keys[i], keys[i - 1].m_fValue, 2.0f * keys[i].m_fValue - keys[i - 1].m_fValue, 1.0f,
                             1.0f);
        } else {
            // The intervals are divided by their sum, so the two neighbours must not share one
            // time.
            FloatTCBTangents(keys[i], keys[i - 1].m_fValue, keys[i + 1].m_fValue,
                             keys[i].m_fTime - keys[i - 1].m_fTime, keys[i + 1].m_fTime - keys[i].m_fTime);
        }
    }
}

void PosTCBTangents(PosTCBKey& key, const NiPoint3& prev, const NiPoint3& next, float prevInterval,
                    float nextInterval)
{
    TCBPair(key.m_Pos.x, prev.x, next.x, prevInterval, nextInterval, key.m_fTension, key.m_fContinuity,
            key.m_fBias, key.m_DS.x, key.m_DD.x);
    TCBPair(key.m_Pos.y, prev.y, next.y, prevInterval, nextInterval, key.m_fTension, key.m_fContinuity,
            key.m_fBias, key.m_DS.y, key.m_DD.y);
    TCBPair(key.m_Pos.z, prev.z, next.z, prevInterval, nextInterval, key.m_fTension, key.m_fContinuity,
            key.m_fBias, key.m_DS.z, key.m_DD.z);
}

void FillPosTCB(PosTCBKey* keys, uint32_t count)
{
    if (count < 2)
        return;
    const uint32_t last = count - 1;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == 0) {
            PosTCBTangents(keys[0], NiPoint3(2.0f * keys[0].m_Pos.x - keys[1].m_Pos.x,
                                             2.0f * keys[0].m_Pos.y - keys[1].m_Pos.y,
                                             2.0f * keys[0].m_Pos.z - keys[1].m_Pos.z),
                           keys[1].m_Pos, 1.0f, 1.0f);
        } else if (i == last) {
            const NiPoint3& p = keys[i - 1].m_Pos;
            const NiPoint3& v = keys[i].m_Pos;
            PosTCBTangents(keys[i], p, NiPoint3(2.0f * v.x - p.x, 2.0f * v.y - p.y, 2.0f * v.z - p.z), 1.0f, 1.0f);
        } else {
            PosTCBTangents(keys[i], keys[i - 1].m_Pos, keys[i + 1].m_Pos, keys[i].m_fTime - keys[i - 1].m_fTime,
                           keys[i + 1].m_fTime - keys[i].m_fTime);
        }
    }
    // A second pass, because a segment needs the incoming tangent of its second key, which the
    // loop above fills one step later. The last key starts no segment and gets no coefficients.
    for (uint32_t i = 0; i + 1 < count; ++i)
        FillCubic(keys[i].m_Pos, keys[i].m_DD, keys[i + 1].m_Pos, keys[i + 1].m_DS, keys[i].m_A, keys[i].m_B);
}

void FillPosBezier(PosBezKey* keys, uint32_t count)
{
    // The tangents are taken as stored; with no key or one key the loop does not run.
    for (uint32_t i = 0; i + 1 < count; ++i)
        FillCubic(keys[i].m_Pos, keys[i].m_OutTan, keys[i + 1].m_Pos, keys[i + 1].m_InTan, keys[i].m_A,
                  keys[i].m_B);
}

// A quaternion and its negative are the same rotation, but blending two of opposite sign takes the
// long way round. Each key is compared with its predecessor after that one was settled, so the
// choice carries along the track. The stride is passed in because Bezier and TCB keys differ in
// type.
void FixQuaternionHemisphere(AnimKey* keys, uint32_t count, uint32_t size)
{
    for (uint32_t i = 1; i < count; ++i) {
        const NiQuaternion& before = static_cast<RotKey*>(KeyAt(keys, i - 1, size))->m_Quat;
        NiQuaternion& q = static_cast<RotKey*>(KeyAt(keys, i, size))->m_Quat;
        if (before.Dot(q) < 0.0f) {
            NiQuaternion negated;
            q.Negate(negated);
            q = negated;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        NiQuaternion& q = static_cast<RotKey*>(KeyAt(keys, i, size))->m_Quat;
        // The w of a rotation is a cosine, so a value rounded just past 1 or -1 is cut back.
        q.w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    }
}

void FillRotBezier(RotBezKey* keys, uint32_t count)
{
    if (count < 2)
        return;
    // The controls are built from neighbouring keys, so the signs must be settled first.
    FixQuaternionHemisphere(keys, count, sizeof(RotBezKey));
    const uint32_t last = count - 1;
    for (uint32_t i = 0; i < count; ++i) {
        // At the ends the key stands in for its missing neighbour.
        const NiQuaternion& prev = keys[i == 0 ? 0 : i - 1].m_Quat;
        const NiQuaternion& next = keys[i == last ? last : i + 1].m_Quat;
        NiQuaternion::SquadIntermediate(keys[i].m_IntQuat, prev, keys[i].m_Quat, next);
    }
}

// Takes the turn from prev to key and from key to next as logarithms s and n, weighs them, and
// turns the key by the results to get its two controls. The conjugate serves as the inverse, which
// holds for unit quaternions only.
void RotTCBControls(RotTCBKey& key, const RotTCBKey& prev, const RotTCBKey& next)
{
    NiQuaternion inverse, product, s, n;
    prev.m_Quat.Conjugate(inverse);
    inverse.Multiply(product, key.m_Quat);
    product.Log(s);
    key.m_Quat.Conjugate(inverse);
    inverse.Multiply(product, next.m_Quat);
    product.Log(n);

    // The two shares of the span add up to 1. Prev and next must lie at different times, or this
    // divides by zero.
    const float span = next.m_fTime - prev.m_fTime;
    const float r1 = (key.m_fTime - prev.m_fTime) / span;
    const float r2 = (next.m_fTime - key.m_fTime) / span;
    const float t = 1.0f - key.m_fTension;
    const float c = key.m_fContinuity;
    const float b = key.m_fBias;

    // With settings at 0 and even spacing, sa and sb are 0.25 and na and nb are -0.25, so both
    // controls are the key turned by (s - n) / 4.
    const float sa = 0.5f * r1 * (1.0f + b) * (1.0f + c) * t;
    const float na = 0.5f * (r1 * (1.0f - b) * (1.0f - c) * t - 1.0f);
    const NiQuaternion va(0.0f, sa * s.x + na * n.x, sa * s.y + na * n.y, sa * s.z + na * n.z);
    const float sb = 0.5f * (1.0f - r2 * (1.0f + b) * (1.0f - c) * t);
    const float nb = -0.5f * r2 * (1.0f - b) * (1.0f + c) * t;
    const NiQuaternion vb(0.0f, sb * s.x + nb * n.x, sb * s.y + nb * n.y, sb * s.z + nb * n.z);

    NiQuaternion e;
    NiQuaternion::Exp(e, va);
    key.m_Quat.Multiply(key.m_A, e);
    NiQuaternion::Exp(e, vb);
    key.m_Quat.Multiply(key.m_B, e);
}

void FillRotTCB(RotTCBKey* keys, uint32_t count)
{
    // A lone key would be its own neighbour on both sides, leaving a span of 0.
    if (count < 2)
        return;
    FixQuaternionHemisphere(keys, count, sizeof(RotTCBKey));
    const uint32_t last = count - 1;
    for (uint32_t i = 0; i < count; ++i)
        RotTCBControls(keys[i], keys[i == 0 ? 0 : i - 1], keys[i == last ? last : i + 1]);
}

// An axis without keys counts as angle 0. The key is not const because each axis's cached index is
// updated in it.
void EulerKeyValue(float time, EulerRotKey& key, NiQuaternion& out)
{
    float half[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float angle = key.m_uiNumKeys[axis] == 0
                                ? 0.0f
                                : FloatKeysValueAtTime(time, key.m_apkKeys[axis], key.m_eType[axis],
                                                       key.m_uiNumKeys[axis], key.m_uiLastIdx[axis],
                                                       key.m_ucSize[axis]);
        half[axis] = 0.5f * angle;
    }
    const float cx = std::cos(half[0]), sx = std::sin(half[0]);
    const float cy = std::cos(half[1]), sy = std::sin(half[1]);
    const float cz = std::cos(half[2]), sz = std::sin(half[2]);
    // The product z * y * x of the three axis rotations, w first. With 90 degrees about z alone it
    // is about (0.707, 0, 0, 0.707).
    out.SetComponents(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                      cx * cy * sz - sx * sy * cz);
}

namespace {

float CurvatureOf(const NiPoint3& d1, const NiPoint3& d2)
{
    NiPoint3 cross;
    d1.CrossProduct(cross, d2);
    return cross.Length() / d1.Dot(d1);
}

}  // namespace

// The largest value among the samples, so a sharper peak between two samples is not seen.
float PosMaxCurvature(const AnimKey* keys, uint32_t count, uint32_t kind)
{
    if (count < 2)
        return 0.0f;
    const uint8_t size = AnimKeyRegistry::KeySize[kind];
    float best = 0.0f;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const AnimKey* before = KeyAt(keys, i, size);
        const AnimKey* after = KeyAt(keys, i + 1, size);
        // The bound is included, so both ends of the segment are sampled.
        for (int j = 0; j <= g_iCurvatureSamples; ++j) {
            const float r = static_cast<float>(j) * g_fCurvatureStep;
            NiPoint3 d1, d2;
            AnimKeyRegistry::FirstDerivative[kind](r, before, after, d1);
            AnimKeyRegistry::SecondDerivative[kind](r, before, after, d2);
            const float k = CurvatureOf(d1, d2);
            // Where the first derivative is zero the curvature is 0 / 0, and a comparison with NaN
            // is false, so the sample leaves the best as it was.
            if (k > best)
                best = k;
        }
    }
    return best;
}

void PosKeysFrenetFrame(float r, const AnimKey* before, const AnimKey* after, uint32_t type, NiPoint3& tangent,
                        NiPoint3& normal, NiPoint3& binormal, float& curvature)
{
    const uint32_t kind = AnimKeyKind(KEY_POS, type);
    NiPoint3 d1, d2;
    AnimKeyRegistry::FirstDerivative[kind](r, before, after, d1);
    AnimKeyRegistry::SecondDerivative[kind](r, before, after, d2);
    d1.DividedBy(tangent, d1.Length());
    const float lengthSquared = d1.Dot(d1);
    curvature = CurvatureOf(d1, d2);
    if (std::fabs(curvature) > 1e-6f) {
        const float along = d1.Dot(d2);
        // The part of d2 perpendicular to d1, scaled by the squared length to save a division. For
        // d1 = (2, 0, 0) and d2 = (1, 3, 0) it is (0, 12, 0).
        normal = NiPoint3(lengthSquared * d2.x - along * d1.x, lengthSquared * d2.y - along * d1.y,
                          lengthSquared * d2.z - along * d1.z);
    } else {
        curvature = 0.0f;
        // A straight stretch has no bend to point the normal, so some perpendicular is chosen. The
        // first form would be zero for a tangent along z, which therefore takes the other one.
        if (std::fabs(tangent.x) > 1e-6f || std::fabs(tangent.y) > 1e-6f)
            normal = NiPoint3(tangent.y, -tangent.x, 0.0f);
        else
            normal = NiPoint3(0.0f, -tangent.z, tangent.y);
    }
    normal.NormalizeInPlace();
    // Comes after the normalising, so that the cross product of two perpendicular unit vectors is
    // itself of unit length.
    tangent.CrossProduct(binormal, normal);
}
