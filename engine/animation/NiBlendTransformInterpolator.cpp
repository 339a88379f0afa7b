// The transform blend (each part mixed apart, the rotation sign-aligned and
// normalised once) and the root-motion blend, whose per-entry records turn
// each entry's motion into steps added to an accumulated transform.
#include "CloningContext.h"
#include "NiAnimationModule.h"
#include "NiBlendInterpolators.h"
#include "NiStream.h"

namespace {
NiAnimationModuleGuard s_kBlendTransformInterpolatorGuard;

// Files up to this one add a pose after the transform blend's record.
constexpr uint32_t kLastPoseVersion = NiPackVersion(10, 1, 0, 109);

// Serves both as the starting point of accumulated motion and as the "no motion" step. The
// quaternion is given w first, so 1, 0, 0, 0 is no rotation.
NiQuatTransform IdentityTransform()
{
    NiQuatTransform identity;
    identity.m_kTranslate = NiPoint3(0.0f, 0.0f, 0.0f);
    identity.m_kRotate = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    identity.m_fScale = 1.0f;
    return identity;
}

// Mixes the parts of weighted transforms: translation and scale as means
// whose totals shrink by the weight of entries lacking the part, rotation
// as a sign-aligned sum normalised at the end.
class TransformMix {
public:
    // For an entry that gave no value at all. Translation and scale lose its weight from their
    // divisors, so the remaining entries are scaled back up; rotation needs no such step because
    // its sum is normalised anyway.
    void Fail(float w)
    {
        m_fTranslateTotal -= w;
        m_fScaleTotal -= w;
    }
    // Each part is judged apart, so an entry with only a rotation still counts for rotation. With
    // weights 0.75 and 0.25 where the second lacks a translation, the sum is 0.75 * t and the
    // total 0.75, which gives t back instead of a shortened translation.
    void Add(const NiQuatTransform& value, float w)
    {
        if (value.IsTranslateValid()) {
            const NiPoint3& t = value.m_kTranslate;
            m_kTranslate = NiPoint3(m_kTranslate.x + w * t.x, m_kTranslate.y + w * t.y, m_kTranslate.z + w * t.z);
            m_bTranslate = true;
        } else {
            m_fTranslateTotal -= w;
        }
        if (value.IsRotateValid()) {
            NiQuaternion q = value.m_kRotate;
            // q and -q are the same rotation, but summing them with opposite signs would cancel.
            // Each later quaternion is flipped to the side of the running sum; the first one sets
            // that side.
            if (m_bRotate && q.Dot(m_kRotate) < 0.0f)
                q = NiQuaternion(-q.w, -q.x, -q.y, -q.z);
            m_kRotate = NiQuaternion(m_kRotate.w + w * q.w, m_kRotate.x + w * q.x, m_kRotate.y + w * q.y,
                                     m_kRotate.z + w * q.z);
            m_bRotate = true;
        }
        if (value.IsScaleValid()) {
            m_fScale += w * value.m_fScale;
            m_bScale = true;
        } else {
            m_fScaleTotal -= w;
        }
    }
    // False when no part is valid; `out` then holds three invalid parts.
    bool Finish(NiQuatTransform& out) const
    {
        out.MakeInvalid();
        // The flag also guards the division: when no entry had a translation, the total may have
        // shrunk to zero.
        if (m_bTranslate) {
            const float k = 1.0f / m_fTranslateTotal;
            out.m_kTranslate = NiPoint3(m_kTranslate.x * k, m_kTranslate.y * k, m_kTranslate.z * k);
        }
        if (m_bRotate) {
            out.m_kRotate = m_kRotate;
            out.m_kRotate.Normalize();
        }
        if (m_bScale)
            out.m_fScale = m_fScale / m_fScaleTotal;
        return m_bTranslate || m_bRotate || m_bScale;
    }

private:
    NiPoint3 m_kTranslate{0.0f, 0.0f, 0.0f};
    // Starts at all zeros rather than identity, because this is a sum and an identity start would
    // pull every blend towards no rotation.
    NiQuaternion m_kRotate{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fScale = 0.0f;
    // Both totals start at 1 because the normalised weights passed in are expected to add up to 1.
    float m_fTranslateTotal = 1.0f;
    float m_fScaleTotal = 1.0f;
    bool m_bTranslate = false;
    bool m_bRotate = false;
    bool m_bScale = false;
};

// The success flag is not passed on, so callers can judge the result only by the validity of its
// parts.
NiQuatTransform ValueAt(NiInterpolator* interpolator, float time, NiObject* target)
{
    NiQuatTransform value;
    interpolator->GetTransformValue(time, target, value);
    return value;
}
}  // namespace

const NiTypeRecord NiBlendTransformInterpolator::ms_RTTI("NiBlendTransformInterpolator",
                                                         &NiBlendInterpolator::ms_RTTI);
const NiTypeRecord NiBlendAccumTransformInterpolator::ms_RTTI("NiBlendAccumTransformInterpolator",
                                                              &NiBlendInterpolator::ms_RTTI);

// --- The transform blend
bool NiBlendTransformInterpolator::AcceptsInterpolator(const NiInterpolator* i) const
{
    return i && i->SupportsTransform();
}

NiObject* NiBlendTransformInterpolator::MakeCopy(CloningContext& context)
{
    auto* copy = new NiBlendTransformInterpolator;
    CopyBlendInto(copy, context);
    return copy;
}

void NiBlendTransformInterpolator::LoadFromStream(NiStream& stream)
{
    NiBlendInterpolator::LoadFromStream(stream);
    // The old pose has to be read even though it is not kept, or whatever is read next from the
    // stream would start at the wrong place.
    if (stream.GetFileVersion() <= kLastPoseVersion) {
        NiQuatTransform dropped;
        dropped.LoadFromStream(stream);
    }
}

void NiBlendTransformInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiBlendInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBlendTransformInterpolator"));
}

// With no entries the result is false and `out` is left untouched. A single entry bypasses the
// weights and is asked directly; two or more go through TransformMix.
bool NiBlendTransformInterpolator::GetTransformValue(float time, NiObject* target, NiQuatTransform& out)
{
    bool result = false;
    if (m_ucInterpCount == 1) {
        const float t = SingleTime(time);
        result = t != NI_INVALID_FLOAT && m_pkSingleInterpolator->GetTransformValue(t, target, out);
        if (!result)
            out.MakeInvalid();
    } else if (m_ucInterpCount != 0) {
        // Must run before the loop, since Contributes and the mix read the normalised weights it
        // brings up to date.
        ComputeNormalizedWeights();
        TransformMix mix;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            const BlendEntry& entry = m_pkInterpArray[i];
            if (!Contributes(entry))
                continue;
            const float t = EntryTime(entry, time);
            NiQuatTransform value;
            if (t == NI_INVALID_FLOAT || !entry.m_spInterpolator->GetTransformValue(t, target, value))
                mix.Fail(entry.m_fNormalizedWeight);
            else
                mix.Add(value, entry.m_fNormalizedWeight);
        }
        result = mix.Finish(out);
    }
    m_fLastTime = time;
    return result;
}

// --- Root motion: records
void NiBlendAccumTransformInterpolator::AccumRecord::Reset()
{
    // Each invalid value triggers fresh work later: an invalid last value makes AdvanceRecord
    // sample a new starting pose, and an invalid delta makes SingleTransform measure the cycle's
    // motion again.
    m_fLastTime = NI_INVALID_FLOAT;
    m_kLastValue.MakeInvalid();
    m_kDelta.MakeInvalid();
    m_kFrame.SetIdentity();
}

NiBlendAccumTransformInterpolator::NiBlendAccumTransformInterpolator(bool managerControlled, float threshold,
                                                                     uint8_t size)
    : NiBlendInterpolator(managerControlled, threshold, size)
{
    // The records run parallel to the entry table: the same index and the same size. Code that
    // changes m_ucArraySize has to keep this array in step.
    if (m_ucArraySize != 0)
        m_pkAccumArray = std::make_unique<AccumRecord[]>(m_ucArraySize);
}

bool NiBlendAccumTransformInterpolator::AcceptsInterpolator(const NiInterpolator* i) const
{
    return i && i->SupportsTransform();
}

bool NiBlendAccumTransformInterpolator::GrowEntries()
{
    // Read before the base call, which raises m_ucArraySize; only this many old records exist to
    // be copied.
    const uint8_t oldSize = m_ucArraySize;
    if (!NiBlendInterpolator::GrowEntries())
        return false;
    auto grown = std::make_unique<AccumRecord[]>(m_ucArraySize);
    for (uint8_t i = 0; i < oldSize && m_pkAccumArray; ++i)
        grown[i] = m_pkAccumArray[i];
    m_pkAccumArray = std::move(grown);
    return true;
}

uint8_t NiBlendAccumTransformInterpolator::AddEntry(NiInterpolator* interpolator, float weight, int8_t priority,
                                                    float easeFactor)
{
    // Saved first because the base call can change the single index, and the former single entry's
    // record is needed below.
    const uint8_t oldSingle = m_ucSingleIdx;
    const uint8_t index = NiBlendInterpolator::AddEntry(interpolator, weight, priority, easeFactor);
    if (index == INVALID_INDEX)
        return INVALID_INDEX;
    m_pkAccumArray[index].Reset();
    if (m_ucInterpCount == 1) {
        // Makes the next SingleTransform cancel the new entry's own starting pose, so the object
        // does not jump when the entry takes over.
        m_bReset = true;
    } else if (m_ucInterpCount == 2 && oldSingle < m_ucArraySize) {
        // Until now one entry drove the object: its motion so far becomes
        // part of the accumulated transform.
        AccumRecord& old = m_pkAccumArray[oldSingle];
        if (!m_kAccumulated.IsInvalid() && !old.m_kLastValue.IsInvalid())
            m_kAccumulated = m_kAccumulated.Compose(old.m_kLastValue);
        // A single entry's record keeps a whole cycle's motion in m_kDelta, while a mixed one
        // keeps the last step. Clearing it stops one from being taken for the other, and stops the
        // motion folded in above from counting twice.
        old.Reset();
    }
    return index;
}

NiPointer<NiInterpolator> NiBlendAccumTransformInterpolator::RemoveEntry(uint8_t index)
{
    if (index >= m_ucArraySize)
        return nullptr;
    // While one entry drives the object, its present motion lives only in its record. It is folded
    // into the accumulated transform before the entry goes, so an entry added later carries on
    // from the same place.
    if (m_ucInterpCount == 1 && index == m_ucSingleIdx) {
        const AccumRecord& record = m_pkAccumArray[index];
        if (!m_kAccumulated.IsInvalid() && !record.m_kLastValue.IsInvalid())
            m_kAccumulated = m_kAccumulated.Compose(record.m_kLastValue);
    }
    NiPointer<NiInterpolator> removed = NiBlendInterpolator::RemoveEntry(index);
    // The survivor now drives alone. The accumulated transform already contains its mixed steps,
    // so its record starts afresh and m_bReset takes its present pose back out. A null `removed`
    // means nothing changed, and a running single entry must not be restarted.
    if (m_ucInterpCount == 1 && removed) {
        m_bReset = true;
        m_pkAccumArray[m_ucSingleIdx].Reset();
    }
    return removed;
}

bool NiBlendAccumTransformInterpolator::GetAccumulatedTransform(NiQuatTransform& out) const
{
    if (m_kAccumulated.IsInvalid())
        return false;
    // The accumulated transform means two things: with a single entry it excludes that entry's
    // present motion, which is composed on here; with several it already holds everything.
    if (m_ucInterpCount == 1)
        out = m_kAccumulated.Compose(m_pkAccumArray[m_ucSingleIdx].m_kLastValue);
    else
        out = m_kAccumulated;
    return true;
}

// --- Root motion: values
bool NiBlendAccumTransformInterpolator::GetTransformValue(float time, NiObject* target, NiQuatTransform& out)
{
    bool result = false;
    if (m_ucInterpCount == 1) {
        result = SingleTransform(time, target, out);
    } else if (m_ucInterpCount != 0) {
        ComputeNormalizedWeights();
        result = MixedTransform(time, target, out);
    }
    m_fLastTime = time;
    return result;
}

// The result is the accumulated transform composed with the entry's present pose, and the
// accumulated part changes only on a wrap or a reset. An invalid time returns false and leaves
// `out` untouched.
bool NiBlendAccumTransformInterpolator::SingleTransform(float time, NiObject* target, NiQuatTransform& out)
{
    const float t = SingleTime(time);
    if (t == NI_INVALID_FLOAT)
        return false;
    AccumRecord& record = m_pkAccumArray[m_ucSingleIdx];
    // A repeated request for the same time reuses the stored pose.
    if (record.m_fLastTime != t) {
        // Example, without rotation: a cycle from 0 to 2 seconds moves x from 0 to 10. Going from
        // time 1.9 to 0.1 adds 10 to the accumulated x, so the output goes from 9.5 to 10.5
        // instead of falling back to 0.5.
        if (t < record.m_fLastTime) {
            // The animation wrapped: add one whole cycle's motion.
            if (record.m_kDelta.IsInvalid()) {
                float begin = 0.0f, end = 0.0f;
                m_pkSingleInterpolator->GetKeyTimeRange(begin, end);
                const NiQuatTransform b = ValueAt(m_pkSingleInterpolator, begin, target);
                const NiQuatTransform e = ValueAt(m_pkSingleInterpolator, end, target);
                // This is the motion that carries the start pose onto the end pose, so a new cycle
                // begins where the last one ended. It stays in the record and later wraps reuse it
                // until Reset.
                record.m_kDelta = e.Compose(b.Invert());
            }
            if (!m_kAccumulated.IsInvalid())
                m_kAccumulated = m_kAccumulated.Compose(record.m_kDelta);
        }
        m_pkSingleInterpolator->GetTransformValue(t, target, record.m_kLastValue);
        record.m_fLastTime = t;
    }
    if (m_bReset || m_kAccumulated.IsInvalid()) {
        // The object starts where it stands and moves from there.
        const NiQuatTransform back = record.m_kLastValue.Invert();
        // Example: with accumulated x at 5 and the entry's pose at 3, the accumulated x becomes 2
        // and the output is 2 + 3 = 5, so nothing jumps. On the very first call the pose cancels
        // itself and the output is the identity.
        m_kAccumulated = m_kAccumulated.IsInvalid() ? back : m_kAccumulated.Compose(back);
        m_bReset = false;
    }
    if (m_kAccumulated.IsInvalid())
        return false;
    out = m_kAccumulated.Compose(record.m_kLastValue);
    return true;
}

// Undoes the entry's own rotation and then applies the accumulated one. If the object has turned
// 90 degrees and the entry's pose 30 about the same axis, the frame turns steps by the remaining
// 60. A missing rotation is replaced by a default quaternion.
Matrix3x3 NiBlendAccumTransformInterpolator::FrameFor(const NiQuatTransform& value) const
{
    const NiQuaternion qa = m_kAccumulated.IsRotateValid() ? m_kAccumulated.m_kRotate : NiQuaternion();
    const NiQuaternion ql = value.IsRotateValid() ? value.m_kRotate : NiQuaternion();
    NiQuaternion conjugate, product;
    ql.Conjugate(conjugate);
    qa.Multiply(product, conjugate);
    Matrix3x3 frame;
    product.ToRotationMatrix(frame);
    return frame;
}

void NiBlendAccumTransformInterpolator::AdvanceRecord(uint8_t index, float time, NiObject* target)
{
    AccumRecord& record = m_pkAccumArray[index];
    NiInterpolator* interpolator = m_pkInterpArray[index].m_spInterpolator;
    // MixedTransform adds m_kDelta on every call, so a second request at the same time needs an
    // identity step, or the motion would be added twice.
    if (!interpolator || record.m_fLastTime == time) {
        record.m_kDelta = IdentityTransform();
        record.m_fLastTime = time;
        return;
    }
    // Starts the record at the present pose, so a forward step measured right after it adds no
    // motion.
    if (m_bReset || record.m_kLastValue.IsInvalid()) {
        m_bReset = false;
        interpolator->GetTransformValue(time, target, record.m_kLastValue);
        record.m_kFrame = FrameFor(record.m_kLastValue);
    }
    // Only the translation is turned into the accumulated frame; the rotation and scale steps pass
    // through as they are.
    auto turned = [](NiQuatTransform step, const Matrix3x3& frame) {
        if (step.IsTranslateValid()) {
            NiPoint3 moved;
            frame.TransformVector(moved, step.m_kTranslate);
            step.m_kTranslate = moved;
        }
        return step;
    };
    const NiQuatTransform c = ValueAt(interpolator, time, target);
    if (time >= record.m_fLastTime) {
        record.m_kDelta = turned(record.m_kLastValue.InvertParts().CombineParts(c), record.m_kFrame);
    } else {
        // Wrapped: the motion to the cycle's end, then from its start.
        float begin = 0.0f, end = 0.0f;
        interpolator->GetKeyTimeRange(begin, end);
        const NiQuatTransform e = ValueAt(interpolator, end, target);
        const NiQuatTransform b = ValueAt(interpolator, begin, target);
        const NiQuatTransform toEnd = turned(record.m_kLastValue.InvertParts().CombineParts(e), record.m_kFrame);
        // The entry's rotation jumps back to its start pose here, so the frame is rebuilt from
        // that pose. This must follow toEnd, which still belongs to the old cycle's frame. A wrap
        // from x 9.5 through 10 and from 0 to 0.5 gives 0.5 + 0.5 = 1.
        record.m_kFrame = FrameFor(b);
        const NiQuatTransform fromStart = turned(b.InvertParts().CombineParts(c), record.m_kFrame);
        record.m_kDelta = toEnd.CombineParts(fromStart);
    }
    // Updated last, because the steps above are measured from the previous value and time.
    record.m_kLastValue = c;
    record.m_fLastTime = time;
}

bool NiBlendAccumTransformInterpolator::MixedTransform(float time, NiObject* target, NiQuatTransform& out)
{
    // All records advance before m_kAccumulated changes, so frames built by FrameFor in this pass
    // are measured against the same accumulated rotation.
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        const BlendEntry& entry = m_pkInterpArray[i];
        const float t = EntryTime(entry, time);
        if (entry.m_spInterpolator && entry.m_fNormalizedWeight != 0.0f && t != NI_INVALID_FLOAT)
            AdvanceRecord(i, t, target);
    }
    // Has to be taken before the identity is assigned, which makes the transform valid.
    const bool firstFrame = m_kAccumulated.IsInvalid();
    if (firstFrame)
        m_kAccumulated = IdentityTransform();

    TransformMix mix;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        const BlendEntry& entry = m_pkInterpArray[i];
        if (!Contributes(entry))
            continue;
        // An entry that is not playing was not advanced: its old step
        // must not be added again.
        if (EntryTime(entry, time) == NI_INVALID_FLOAT) {
            mix.Fail(entry.m_fNormalizedWeight);
            continue;
        }
        const AccumRecord& record = m_pkAccumArray[i];
        // The first frame takes the poses themselves, so the object starts at the blended pose;
        // later frames take only the steps. Steps of 1 and 2 with weights 0.75 and 0.25 move the
        // object by 1.25.
        mix.Add(firstFrame ? record.m_kLastValue : record.m_kDelta, entry.m_fNormalizedWeight);
    }
    NiQuatTransform motion;
    if (!mix.Finish(motion))
        return false;
    m_kAccumulated = m_kAccumulated.CombineParts(motion);
    if (m_kAccumulated.IsInvalid())
        return false;
    out = m_kAccumulated;
    return true;
}

// --- Root motion: record, copies and equivalence
NiObject* NiBlendAccumTransformInterpolator::MakeCopy(CloningContext& context)
{
    auto* copy = new NiBlendAccumTransformInterpolator;
    CopyBlendInto(copy, context);
    if (m_ucArraySize != 0) {
        copy->m_pkAccumArray = std::make_unique<AccumRecord[]>(m_ucArraySize);
        // Records hold plain values and no pointers, so the copy's motion is independent from here
        // on and continues from the same state.
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
            copy->m_pkAccumArray[i] = m_pkAccumArray[i];
    }
    copy->m_kAccumulated = m_kAccumulated;
    return copy;
}

void NiBlendAccumTransformInterpolator::LoadFromStream(NiStream& stream)
{
    // The base record comes first because it supplies m_ucArraySize, which fixes how many records
    // follow.
    NiBlendInterpolator::LoadFromStream(stream);
    m_pkAccumArray.reset(m_ucArraySize != 0 ? new AccumRecord[m_ucArraySize] : nullptr);
    // The times are not part of the record, so m_fLastTime keeps its invalid default after
    // loading. Reading stops as soon as the stream has failed.
    for (uint8_t i = 0; i < m_ucArraySize && !stream.HasFailed(); ++i) {
        AccumRecord& record = m_pkAccumArray[i];
        record.m_kLastValue.LoadFromStream(stream);
        record.m_kDelta.LoadFromStream(stream);
        stream.ReadMatrix3(record.m_kFrame);
    }
    m_kAccumulated.LoadFromStream(stream);
}

// The order must match LoadFromStream exactly: base part, then last value, delta and frame for
// each entry, then the accumulated transform.
void NiBlendAccumTransformInterpolator::SaveToStream(NiStream& stream)
{
    NiBlendInterpolator::SaveToStream(stream);
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        AccumRecord& record = m_pkAccumArray[i];
        record.m_kLastValue.SaveToStream(stream);
        record.m_kDelta.SaveToStream(stream);
        stream.WriteMatrix3(record.m_kFrame);
    }
    m_kAccumulated.SaveToStream(stream);
}

bool NiBlendAccumTransformInterpolator::IsEquivalent(const NiObject* other) const
{
    // Must come before the cast below, which is valid only for an object of this class. Beyond the
    // base comparison only the accumulated transform counts; differing records do not make two
    // objects unequal.
    if (!NiBlendInterpolator::IsEquivalent(other))
        return false;
    return m_kAccumulated.Equals(static_cast<const NiBlendAccumTransformInterpolator*>(other)->m_kAccumulated);
}

void NiBlendAccumTransformInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiBlendInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBlendAccumTransformInterpolator"));
    m_kAccumulated.AddDebugStrings(lines);
}
