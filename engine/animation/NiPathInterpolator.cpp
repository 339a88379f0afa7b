// The path curve routines (arc lengths, percentage to segment, position and
// orientation) and the path interpolator's value, record and copies.
#include "NiPathInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AnimKeyMath.h"
#include "CloningContext.h"
#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Turns a time into a place and an orientation on a curve of position keys. The percentage track
// gives a value for the time; a parameter routine makes of it a segment, as two key indices, and a
// parameter u within it; the position and rotation routines then work on these three. The
// interpolator owns the arc length table, the search indices and the last result, and lends its
// keys and settings to a PathCurve. Constant velocity needs the length table to match the keys;
// the other mode reads the key times directly.
NiAnimationModuleGuard s_kPathInterpolatorGuard;
const bool s_bPathInterpolatorKeys = AnimKeyRegistry::RegisterAll();

// Five-point Gauss-Legendre rule on [0, 1].
constexpr float kGaussNodes[5] = {0.046910077f, 0.23076534f, 0.5f, 0.76923466f, 0.9530899f};
constexpr float kGaussWeights[5] = {0.11846344f, 0.23931433f, 0.28444445f, 0.23931433f, 0.11846344f};
// Measured in length along the curve, not in u.
constexpr float kLengthTolerance = 0.0001f;
constexpr int kMaxNewtonSteps = 32;
// Below this speed a Newton step would divide by (almost) nothing.
constexpr float kTinySpeed = 1e-6f;

NiPoint3 Negated(const NiPoint3& v) { return NiPoint3(-v.x, -v.y, -v.z); }
}  // namespace

// --- The curve
float PathCurve::Speed(uint32_t i, uint32_t j, float u) const
{
    // The change of position per unit of u, not per second.
    NiPoint3 d;
    AnimKeyRegistry::FirstDerivative[AnimKeyKind(KEY_POS, m_eType)](u, Key(i), Key(j), d);
    return d.Length();
}

// Integrates the speed from 0 to u. The nodes are for [0, 1], so they are scaled by u, and so is
// the sum: at a steady speed of 4 and u of 0.5 the sum is 4 and the length 2.
float PathCurve::SegmentLength(uint32_t i, uint32_t j, float u) const
{
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
        sum += kGaussWeights[k] * Speed(i, j, u * kGaussNodes[k]);
    return u * sum;
}

// The table needs room for one entry per key, and there must be a key. Segments of length 3 and 2
// give 0, 3, 5 and a total of 5; a single key gives 0.
float PathCurve::FillCurveLengths(float* table) const
{
    table[0] = 0.0f;
    for (uint32_t k = 0; k + 1 < m_uiNumKeys; ++k)
        table[k + 1] = table[k] + SegmentLength(k, k + 1, 1.0f);
    return table[m_uiNumKeys - 1];
}

// The percentage is a fraction of the whole length here and wraps around outside 0 to 1. Needs at
// least two keys.
void PathCurve::ConstantVelocityParam(float percent, const float* table, float total, uint32_t& i, uint32_t& j,
                                      float& u) const
{
    const uint32_t n = m_uiNumKeys;
    float p = percent;
    if (p == 0.0f) {
        i = 0;
        j = 1;
        u = 0.0f;
        return;
    }
    // A value of -0.25 becomes 0.75. A whole negative number such as -2 becomes 1, which is why
    // the test for the end of the curve comes after this step.
    if (p < 0.0f)
        p = std::fmod(p, 1.0f) + 1.0f;
    if (p == 1.0f) {
        i = n - 2;
        j = n - 1;
        u = 1.0f;
        return;
    }
    // Here 1.25 becomes 0.25, and 2 becomes 0, the start of the curve, whereas exactly 1 has been
    // taken as its end above.
    if (p > 1.0f)
        p = std::fmod(p, 1.0f);

    const float length = p * total;
    // Stays at the last segment when rounding puts the length just past the table's last entry.
    i = n - 2;
    for (uint32_t k = 0; k + 1 < n; ++k) {
        if (length <= table[k + 1]) {
            i = k;
            break;
        }
    }
    j = i + 1;
    // With a table of 0, 3, 5 and a fraction of 0.8 the length is 4, so i is 1, d is 1 and span is
    // 2, and the search starts at u = 0.5.
    const float d = length - table[i];
    const float span = table[j] - table[i];
    // A span of zero length has nothing to search.
    u = span > 0.0f ? d / span : 0.0f;
    // Newton's method on the length from the segment's start to u, whose derivative is the speed
    // at u. At a steady speed the first guess already fits; the step limit ends a search that does
    // not settle.
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        const float error = SegmentLength(i, j, u) - d;
        if (std::fabs(error) <= kLengthTolerance)
            break;
        const float speed = Speed(i, j, u);
        if (speed <= kTinySpeed)
            break;
        u -= error / speed;
    }
}

// Here the percentage is compared with the key times and held at the ends instead of wrapping. For
// keys at 0, 0.25 and 1, a value of 0.4 gives segment 1 and u = 0.15 / 0.75 = 0.2.
void PathCurve::PathParam(float percent, uint32_t& lastIdx, uint32_t& i, uint32_t& j, float& u) const
{
    const uint32_t n = m_uiNumKeys;
    if (percent <= Key(0)->m_fTime) {
        i = 0;
        j = 1;
        u = 0.0f;
        return;
    }
    if (percent >= Key(n - 1)->m_fTime) {
        i = n - 2;
        j = n - 1;
        u = 1.0f;
        return;
    }
    const uint32_t segments = n - 1;
    // The search starts at the last segment found and goes round: with four segments and a hint of
    // 3 it tries 3, 0, 1, 2. A hint beyond the present curve falls back to 0.
    const uint32_t start = lastIdx < segments ? lastIdx : 0;
    i = 0;
    for (uint32_t step = 0; step < segments; ++step) {
        const uint32_t k = (start + step) % segments;
        const float t0 = Key(k)->m_fTime;
        // The equality test lets a segment whose keys share one time match as well; its zero span
        // is caught before the division below.
        if (percent == t0 || (percent > t0 && percent < Key(k + 1)->m_fTime)) {
            i = k;
            break;
        }
    }
    lastIdx = i;
    j = i + 1;
    const float t0 = Key(i)->m_fTime;
    const float span = Key(j)->m_fTime - t0;
    u = span > 0.0f ? (percent - t0) / span : 0.0f;
}

NiPoint3 PathCurve::PathPosition(uint32_t i, uint32_t j, float u) const
{
    NiPoint3 position;
    AnimKeyRegistry::Interpolate[AnimKeyKind(KEY_POS, m_eType)](u, Key(i), Key(j), &position);
    return position;
}

Matrix3x3 PathCurve::PathRotation(uint32_t i, uint32_t j, float u) const
{
    Matrix3x3 rotation;
    const uint32_t n = m_uiNumKeys;
    if (!m_pkKeys || n < 2)
        return rotation;
    NiPoint3 tangent, normal, binormal;
    float curvature = 0.0f;
    PosKeysFrenetFrame(u, Key(i), Key(j), m_eType, tangent, normal, binormal, curvature);

    NiPoint3 c0, c1, c2;
    // Either the curve's own Frenet frame, whose normal turns over where the curve starts to bend
    // the other way, or a frame held to the z axis.
    if (m_usFlags & ALLOW_FLIP) {
        const float s = m_fSmoothing;
        const bool open = (m_usFlags & OPEN_CURVE) != 0;
        // Near a segment's ends the normal blends with the neighbouring
        // segment's, so the frame does not snap at the key.
        auto blend = [&](float w, float atHere, uint32_t k0, uint32_t k1, float atThere, bool endZone) {
            // The tangent at u is kept; normal, binormal and curvature are blended. The weight a
            // is that of this segment's own normal: with s = 0.1, u = 0.95 gives w = 0.75 and a =
            // 0.75, and u = 0.05 gives w = 0.25 and again a = 0.75. At the key both sides take one
            // half of the same two normals, so they meet.
            NiPoint3 t, n1, n2, b;
            float k1Curv = 0.0f, k2Curv = 0.0f;
            PosKeysFrenetFrame(atHere, Key(i), Key(j), m_eType, t, n1, b, k1Curv);
            PosKeysFrenetFrame(atThere, Key(k0), Key(k1), m_eType, t, n2, b, k2Curv);
            const float a = endZone ? w : 1.0f - w;
            normal = NiPoint3(a * n1.x + (1.0f - a) * n2.x, a * n1.y + (1.0f - a) * n2.y,
                              a * n1.z + (1.0f - a) * n2.z);
            normal.NormalizeInPlace();
            curvature = w * (endZone ? k1Curv : k2Curv) + (1.0f - w) * (endZone ? k2Curv : k1Curv);
            tangent.CrossProduct(binormal, normal);
        };
        if (s != 0.0f && u >= 1.0f - s) {
            // In a closed curve the last segment is followed by the first. With 4 keys, j = 3
            // wraps to 0 when closed; when open it stays 3, fails the test below, and no blending
            // is done.
            const uint32_t next = (!open && j == n - 1) ? 0 : j;
            if (next < n - 1)
                blend((1.0f - u + s) / (2.0f * s), 1.0f - s, next, next + 1, s, true);
        } else if (s != 0.0f && u <= s) {
            // The mirror case: with 4 keys and i = 0, a closed curve blends with the segment from
            // key 2 to key 3, an open one not at all.
            const uint32_t previous = (!open && i == 0) ? n - 1 : i;
            if (previous >= 1)
                blend((s - u) / (2.0f * s), s, previous - 1, previous, 1.0f - s, false);
        }
        c0 = tangent;
        c1 = Negated(normal);
        c2 = Negated(binormal);
    } else {
        const NiPoint3 up(0.0f, 0.0f, 1.0f);
        NiPoint3 side;
        up.NormalizedCrossProduct(side, tangent);
        c0 = tangent;
        c1 = side;
        tangent.CrossProduct(c2, side);
    }
    // Negating two columns is a half turn about the third, so the matrix stays a rotation.
    if (m_usFlags & FLIP) {
        c0 = Negated(c0);
        c1 = Negated(c1);
    }
    // By default column 0 lies along the path. Axis 1 or 2 moves it to that column and puts the
    // negated other one in column 0, a quarter turn that mirrors nothing. The old column 0 is
    // saved because it is overwritten first.
    if (m_sFollowAxis == 1) {
        const NiPoint3 old0 = c0;
        c0 = Negated(c1);
        c1 = old0;
    } else if (m_sFollowAxis == 2) {
        const NiPoint3 old0 = c0;
        c0 = Negated(c2);
        c2 = old0;
    }
    rotation.SetColumns(c0, c1, c2);

    if (m_usFlags & BANK) {
        float angle = static_cast<float>(m_iBankDir) * m_fMaxBankAngle;
        // The angle grows with the curvature: at half the largest, atan(0.5) * 4 / pi is about
        // 0.59 of the full angle, and at the largest the factor reaches 1, so nothing jumps there.
        // The test also keeps a largest curvature of 0 out of the division.
        if (curvature < m_fMaxCurvature) {
            const float pi = 4.0f * std::atan(1.0f);
            angle *= std::atan(curvature / m_fMaxCurvature) * (4.0f / pi);
        }
        // The bank goes on the left, so it turns the finished orientation about the path's
        // tangent; that axis is not changed by the flip or the follow axis above.
        Matrix3x3 bank, banked;
        bank.RotationAboutAxis(angle, tangent.x, tangent.y, tangent.z);
        bank.Multiply(banked, rotation);
        rotation = banked;
    }
    return rotation;
}

// --- The interpolator
const NiTypeRecord NiPathInterpolator::ms_RTTI("NiPathInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

NiPathInterpolator::NiPathInterpolator(NiPosData* path, NiFloatData* percent)
    : m_spPathData(path), m_spPercentData(percent)
{
}

NiPathInterpolator::~NiPathInterpolator() = default;

PathCurve NiPathInterpolator::Curve() const
{
    PathCurve curve;
    if (m_spPathData) {
        curve.m_pkKeys = m_spPathData->GetKeys();
        curve.m_uiNumKeys = m_spPathData->GetNumKeys();
        curve.m_eType = m_spPathData->GetKeyType();
        curve.m_ucKeySize = m_spPathData->GetKeySize();
    }
    curve.m_usFlags = m_usFlags;
    curve.m_iBankDir = m_iBankDir;
    curve.m_fMaxBankAngle = m_fMaxBankAngle;
    curve.m_fSmoothing = m_fSmoothing;
    curve.m_sFollowAxis = m_sFollowAxis;
    curve.m_fMaxCurvature = m_fMaxCurvature;
    return curve;
}

void NiPathInterpolator::GetPathKeys(AnimKey*& keys, uint32_t& count, uint32_t& type, uint8_t& stride) const
{
    keys = m_spPathData ? m_spPathData->GetKeys() : nullptr;
    count = m_spPathData ? m_spPathData->GetNumKeys() : 0;
    type = m_spPathData ? m_spPathData->GetKeyType() : 0;
    stride = m_spPathData ? m_spPathData->GetKeySize() : 0;
}

float NiPathInterpolator::ComputeCurveLengths()
{
    if (m_fTotalLength >= 0.0f)
        return m_fTotalLength;
    const PathCurve curve = Curve();
    m_uiLengthCount = curve.m_pkKeys ? curve.m_uiNumKeys : 0;
    if (m_uiLengthCount == 0) {
        m_pfPartialLength.reset();
        m_fTotalLength = 0.0f;
        return m_fTotalLength;
    }
    m_pfPartialLength = std::make_unique<float[]>(m_uiLengthCount);
    m_fTotalLength = curve.FillCurveLengths(m_pfPartialLength.get());
    return m_fTotalLength;
}

// The flag decides whether to ask for the lengths, the sign of the total whether there is work to
// do.
void NiPathInterpolator::UpdateCurveLengths()
{
    if ((m_usFlags & PathCurve::LENGTHS_DIRTY) == 0)
        return;
    ComputeCurveLengths();
    m_usFlags &= ~PathCurve::LENGTHS_DIRTY;
}

bool NiPathInterpolator::GetTransformValue(float time, NiObject*, NiQuatTransform& out)
{
    const bool follow = (m_usFlags & PathCurve::FOLLOW) != 0;
    // Repeating the last time returns the stored result without evaluating the tracks; an invalid
    // x marks that there is none.
    if (time == m_fLastTime) {
        if (m_kPosition.x == NI_INVALID_FLOAT) {
            out.MakeInvalid();
            return false;
        }
        out.m_kTranslate = m_kPosition;
        if (follow)
            out.m_kRotate = m_kRotation;
        return true;
    }
    if (!m_spPercentData || m_spPercentData->GetNumKeys() == 0 || !m_spPathData ||
        m_spPathData->GetNumKeys() == 0)
        return false;

    const float percent = FloatKeysValueAtTime(time, m_spPercentData->GetKeys(), m_spPercentData->GetKeyType(),
                                               m_spPercentData->GetNumKeys(), m_uiLastPctIdx,
                                               m_spPercentData->GetKeySize());
    const PathCurve curve = Curve();
    if (curve.m_uiNumKeys < 2) {
        // A single key: its position, unturned.
        m_kPosition = static_cast<const PosKey*>(curve.Key(0))->m_Pos;
        m_kRotation = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
        uint32_t i = 0, j = 1;
        float u = 0.0f;
        if (m_usFlags & PathCurve::CONSTANT_VELOCITY) {
            if (!m_pfPartialLength || m_uiLengthCount != curve.m_uiNumKeys) {
                m_fTotalLength = -1.0f;
                ComputeCurveLengths();
            }
            curve.ConstantVelocityParam(percent, m_pfPartialLength.get(), m_fTotalLength, i, j, u);
            m_uiLastPathIdx = i;
        } else {
            curve.PathParam(percent, m_uiLastPathIdx, i, j, u);
        }
        if (follow)
            m_kRotation.FromRotationMatrix(curve.PathRotation(i, j, u));
        m_kPosition = curve.PathPosition(i, j, u);
    }
    // The rotation is written only when following the path, and the scale not at all, so the
    // caller's values stay.
    out.m_kTranslate = m_kPosition;
    if (follow)
        out.m_kRotate = m_kRotation;
    // Set last, so that the stored time and the stored result belong together.
    m_fLastTime = time;
    return true;
}

// --- Channels and ranges
uint32_t NiPathInterpolator::GetChannelKeyCount(uint16_t channel) const
{
    if (channel == PATH)
        return m_spPathData ? m_spPathData->GetNumKeys() : 0;
    if (channel == PERCENT)
        return m_spPercentData ? m_spPercentData->GetNumKeys() : 0;
    return 0;
}

uint32_t NiPathInterpolator::GetChannelKeyType(uint16_t channel) const
{
    if (channel == PATH)
        return m_spPathData ? m_spPathData->GetKeyType() : 0;
    if (channel == PERCENT)
        return m_spPercentData ? m_spPercentData->GetKeyType() : 0;
    return 0;
}

uint32_t NiPathInterpolator::GetChannelKeyContent(uint16_t channel) const
{
    // Fixed by the channel, not by the data: the content is reported even when there are no keys.
    if (channel == PATH)
        return KEY_POS;
    if (channel == PERCENT)
        return KEY_FLOAT;
    return NO_KEY_CONTENT;
}

AnimKey* NiPathInterpolator::GetChannelKeys(uint16_t channel) const
{
    if (channel == PATH)
        return m_spPathData ? m_spPathData->GetKeys() : nullptr;
    if (channel == PERCENT)
        return m_spPercentData ? m_spPercentData->GetKeys() : nullptr;
    return nullptr;
}

uint8_t NiPathInterpolator::GetChannelKeyStride(uint16_t channel) const
{
    if (channel == PATH)
        return m_spPathData ? m_spPathData->GetKeySize() : 0;
    if (channel == PERCENT)
        return m_spPercentData ? m_spPercentData->GetKeySize() : 0;
    return 0;
}

void NiPathInterpolator::GetKeyTimeRange(float& begin, float& end) const
{
    // The range comes from the percentage track alone, since the key times of the path are places
    // along the curve. Percentage keys at 0, 2 and 5 give 0 to 5; the track must be in time order.
    begin = end = 0.0f;
    if (!m_spPercentData || m_spPercentData->GetNumKeys() == 0)
        return;
    const uint32_t n = m_spPercentData->GetNumKeys();
    begin = KeyAt(m_spPercentData->GetKeys(), 0, m_spPercentData->GetKeySize())->m_fTime;
    end = KeyAt(m_spPercentData->GetKeys(), n - 1, m_spPercentData->GetKeySize())->m_fTime;
}

void NiPathInterpolator::AddRangeEndKeys(float start, float end)
{
    if (m_spPercentData)
        m_spPercentData->m_kTrack.AddRangeEndKeys(KEY_FLOAT, start, end);
}

NiPointer<NiInterpolator> NiPathInterpolator::CopyForRange(float start, float end)
{
    NiPointer<NiInterpolator> copy = NiInterpolator::CopyForRange(start, end);
    auto* self = static_cast<NiPathInterpolator*>(copy.Get());
    if (self && m_spPercentData) {
        // The percentage track is cut to the range, while the path stays whole. The index goes
        // back to 0, as the old one may not fit the new track.
        self->m_spPercentData = m_spPercentData->CopyForRange(start, end);
        self->m_uiLastPctIdx = 0;
    }
    return copy;
}

// --- Record, copies and equivalence
NiObject* NiPathInterpolator::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPathInterpolator;
    RecordCloneMapping(this, copy, context);
    copy->m_usFlags = m_usFlags;
    copy->m_spPathData = static_cast<NiPosData*>(CloneOrReuse(m_spPathData, context));
    copy->m_spPercentData = static_cast<NiFloatData*>(CloneOrReuse(m_spPercentData, context));
    copy->m_iBankDir = m_iBankDir;
    copy->m_fMaxBankAngle = m_fMaxBankAngle;
    copy->m_fSmoothing = m_fSmoothing;
    copy->m_sFollowAxis = m_sFollowAxis;
    copy->m_fMaxCurvature = m_fMaxCurvature;
    // The copy builds its own table here and returns, so that the source's stale one is not copied
    // over it.
    if ((m_usFlags & PathCurve::CONSTANT_VELOCITY) && (m_usFlags & PathCurve::LENGTHS_DIRTY)) {
        copy->ComputeCurveLengths();
        copy->m_usFlags &= ~PathCurve::LENGTHS_DIRTY;
        return copy;
    }
    if (m_pfPartialLength) {
        copy->m_uiLengthCount = m_uiLengthCount;
        copy->m_pfPartialLength = std::make_unique<float[]>(m_uiLengthCount);
        std::copy(m_pfPartialLength.get(), m_pfPartialLength.get() + m_uiLengthCount, copy->m_pfPartialLength.get());
    }
    // Copied even without a table: a total of -1 tells the copy that its lengths are still to be
    // computed.
    copy->m_fTotalLength = m_fTotalLength;
    return copy;
}

void NiPathInterpolator::FixUpClone(CloningContext& context)
{
    NiKeyBasedInterpolator::FixUpClone(context);
    if (m_spPathData)
        m_spPathData->FixUpClone(context);
    if (m_spPercentData)
        m_spPercentData->FixUpClone(context);
}

void NiPathInterpolator::LoadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::LoadFromStream(stream);
    m_usFlags = stream.ReadUInt16();
    m_iBankDir = stream.ReadInt32();
    m_fMaxBankAngle = stream.ReadFloat();
    m_fSmoothing = stream.ReadFloat();
    m_sFollowAxis = stream.ReadInt16();
    // The link step resolves these two in the same order, path before percentage.
    stream.ReadObjectIndex();
    stream.ReadObjectIndex();
}

void NiPathInterpolator::LinkAfterLoad(NiStream& stream)
{
    NiKeyBasedInterpolator::LinkAfterLoad(stream);
    m_spPathData = stream.ResolveNextLinkAs<NiPosData>();
    m_spPercentData = stream.ResolveNextLinkAs<NiFloatData>();
    // Lengths and largest curvature are derived from the keys rather than stored, so they are
    // worked out once the path is linked; the lengths wait if constant velocity is off.
    m_usFlags |= PathCurve::LENGTHS_DIRTY;
    if (m_usFlags & PathCurve::CONSTANT_VELOCITY) {
        ComputeCurveLengths();
        m_usFlags &= ~PathCurve::LENGTHS_DIRTY;
    }
    if (m_spPathData && m_spPathData->GetNumKeys() > 0)
        m_fMaxCurvature = AnimKeyRegistry::MaxCurvature[AnimKeyKind(KEY_POS, m_spPathData->GetKeyType())](
            m_spPathData->GetKeys(), m_spPathData->GetNumKeys());
}

bool NiPathInterpolator::RegisterForSave(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForSave(stream))
        return false;
    if (m_spPathData)
        m_spPathData->RegisterForSave(stream);
    if (m_spPercentData)
        m_spPercentData->RegisterForSave(stream);
    return true;
}

void NiPathInterpolator::SaveToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    stream.WriteInt32(m_iBankDir);
    stream.WriteFloat(m_fMaxBankAngle);
    stream.WriteFloat(m_fSmoothing);
    stream.WriteInt16(m_sFollowAxis);
    stream.WriteObjectIndex(m_spPathData);
    stream.WriteObjectIndex(m_spPercentData);
}

bool NiPathInterpolator::IsEquivalent(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPathInterpolator*>(other);
    auto same = [](const NiObject* a, const NiObject* b) { return (!a && !b) || (a && b && a->IsEquivalent(b)); };
    if (!same(m_spPathData, o->m_spPathData) || !same(m_spPercentData, o->m_spPercentData))
        return false;
    // Computed lengths on one side only make the two unequal, even over equal keys.
    if (!m_pfPartialLength != !o->m_pfPartialLength)
        return false;
    if (m_pfPartialLength) {
        if (m_uiLengthCount != o->m_uiLengthCount ||
            std::memcmp(m_pfPartialLength.get(), o->m_pfPartialLength.get(), m_uiLengthCount * sizeof(float)) != 0)
            return false;
    }
    // Bits above these seven are ignored, so a difference there does not make two interpolators
    // unequal.
    constexpr uint16_t kCompared = 0x007F;
    return m_fTotalLength == o->m_fTotalLength && (m_usFlags & kCompared) == (o->m_usFlags & kCompared) &&
           m_iBankDir == o->m_iBankDir && m_fMaxBankAngle == o->m_fMaxBankAngle &&
           m_fSmoothing == o->m_fSmoothing && m_sFollowAxis == o->m_sFollowAxis;
}

void NiPathInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiKeyBasedInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPathInterpolator"));
}
