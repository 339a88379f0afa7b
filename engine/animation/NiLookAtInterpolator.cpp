// The look-at interpolator: the turn towards the target, its sub-
// interpolators, binding by name through an object palette, copies and the
// stream record.
#include "NiLookAtInterpolator.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "CloningContext.h"
#include "Matrix3x3.h"
#include "NiAVObject.h"
#include "NiAVObjectPalette.h"
#include "NiAnimationModule.h"
#include "NiNode.h"
#include "NiStream.h"

namespace {
NiAnimationModuleGuard s_kLookAtInterpolatorGuard;

// Closer than this (squared) the direction is meaningless: no turn.
constexpr float kMinDistanceSquared = 0.001f;

// The result belongs to the caller, who frees it with delete[]. Null stays null, which keeps "no
// name" apart from an empty name.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

// Two nulls count as equal and a single null as different, so IsEquivalent is never called through
// null.
bool SameOrEquivalent(const NiObject* a, const NiObject* b)
{
    if (!a || !b)
        return !a && !b;
    return a->IsEquivalent(b);
}

// Starts a clone operation of its own instead of sharing the caller's context. The
// sub-interpolators are held by reference, and without this step original and copy would share
// them.
NiInterpolator* CloneOnItsOwn(NiInterpolator* interpolator)
{
    return interpolator ? static_cast<NiInterpolator*>(NiObject::MakeClone(interpolator)) : nullptr;
}
}  // namespace

const NiTypeRecord NiLookAtInterpolator::ms_RTTI("NiLookAtInterpolator", &NiInterpolator::ms_RTTI);

// Packs the axis and the flip flag into one word, the form in which they are also streamed. Axis
// bits outside AXIS_MASK are dropped.
NiLookAtInterpolator::NiLookAtInterpolator(NiAVObject* target, uint16_t axis, bool flip)
    : m_usFlags(static_cast<uint16_t>((flip ? FLIP_MASK : 0) | ((axis << AXIS_SHIFT) & AXIS_MASK))),
      m_pkLookAt(target)
{
}

NiLookAtInterpolator::~NiLookAtInterpolator() { delete[] m_pcLookAtName; }

void NiLookAtInterpolator::SetLookAtName(const char* name)
{
    // The copy is made before the old text is freed, so a caller may pass the name this object
    // already holds.
    char* copy = CopyText(name);
    delete[] m_pcLookAtName;
    m_pcLookAtName = copy;
}

// --- Values

bool NiLookAtInterpolator::GetTransformValue(float time, NiObject* target, NiQuatTransform& out)
{
    // Without an object to look at there is no answer, and the held pose is made invalid along
    // with the output. Binding must therefore come before evaluation.
    if (!m_pkLookAt) {
        out.MakeInvalid();
        m_kPose.MakeInvalid();
        return false;
    }
    const NiPoint3 aim = m_pkLookAt->GetWorldTranslate();
    // Null when the target is missing or is no scene object. The calculation then goes on without
    // a parent.
    NiAVObject* object = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, target));

    NiPoint3 p;
    if (m_spTranslate) {
        if (!m_spTranslate->GetPoint3Value(time, target, p)) {
            m_kPose.MakeInvalid();
            return false;
        }
        // Only a translation from the sub-interpolator enters the pose. The object's own
        // translation, used in the other branch, serves just to find where it stands; the pose
        // keeps the translation it had.
        m_kPose.m_kTranslate = p;
    } else if (object) {
        p = object->GetTranslate();
    }

    // Takes the local position into world space, because the aim is a world position. Without a
    // parent the two are the same and the parent rotation stays at its default.
    const NiNode* parent = object ? object->GetParent() : nullptr;
    Matrix3x3 parentRotate;
    NiPoint3 world = p;
    if (parent) {
        parentRotate = parent->GetWorldRotate();
        NiPoint3 turned, scaled;
        parentRotate.TransformVector(turned, p);
        NiPoint3::ScaledBy(scaled, parent->GetWorldScale(), turned);
        scaled.Add(world, parent->GetWorldTranslate());
    }

    NiPoint3 d;
    aim.Subtract(d, world);
    Matrix3x3 m;
    const uint16_t axis = GetAxis();
    // Axis 3 has no matrix: like a target too close, the object is not turned.
    if (d.Dot(d) >= kMinDistanceSquared && axis < 3) {
        d.NormalizeInPlace();
        NiPoint3 up(0.0f, 0.0f, 1.0f);
        // This is the dot product of up and d, which for an up of (0, 0, 1) is simply d.z. When d
        // is nearly parallel to Z, up changes to Y and the product to d.y; d = (0, 0, 1) gives c =
        // 0 and u = (0, 1, 0). Changing one without the other would leave u slanted.
        float c = d.z;
        if ((d.z > 0.999f && d.z < 1.001f) || (d.z > -1.001f && d.z < -0.999f)) {
            up = NiPoint3(0.0f, 1.0f, 0.0f);
            c = d.y;
        }
        NiPoint3 along, u;
        NiPoint3::ScaledBy(along, c, d);
        up.Subtract(u, along);
        u.NormalizeInPlace();
        // The direction is reversed when the flip flag is not set. The chosen axis points at the
        // target with the flag and away from it without.
        if (!GetFlip())
            d = NiPoint3(-d.x, -d.y, -d.z);
        NiPoint3 cross;
        u.CrossProduct(cross, d);
        // The negated vectors keep each set of columns right-handed, so that the matrix is a pure
        // rotation and can be turned into a quaternion below.
        const NiPoint3 minusCross(-cross.x, -cross.y, -cross.z);
        const NiPoint3 minusU(-u.x, -u.y, -u.z);
        Matrix3x3 turn;
        if (axis == 0)
            turn.SetColumns(d, u, minusCross);
        else if (axis == 1)
            turn.SetColumns(cross, d, minusU);
        else
            turn.SetColumns(cross, u, d);
        // The turn is in world space; the object's rotation is in its parent's.
        parentRotate.TransposeProduct(m, turn);
        // Roll is applied after the look-at turn and about Z, whichever axis was chosen. It is not
        // even evaluated when the object was not turned.
        if (m_spRoll) {
            float roll = 0.0f;
            if (!m_spRoll->GetFloatValue(time, target, roll)) {
                // A sub-interpolator that gives no value spoils the whole held pose, not just its
                // own part. The output is left untouched here, so callers must go by the return
                // value.
                m_kPose.MakeInvalid();
                return false;
            }
            Matrix3x3 about, rolled;
            about.RotationAboutZ(-roll);
            m.Multiply(rolled, about);
            m = rolled;
        }
    }
    // Written in either case: if no turn was made, m is still the default matrix and the rotation
    // comes from that.
    m_kPose.m_kRotate.FromRotationMatrix(m);

    if (m_spScale) {
        float scale = 0.0f;
        if (!m_spScale->GetFloatValue(time, target, scale)) {
            m_kPose.MakeInvalid();
            return false;
        }
        // Without a scale sub-interpolator the pose keeps the scale it was loaded or copied with.
        m_kPose.m_fScale = scale;
    }
    if (m_kPose.IsInvalid()) {
        out.MakeInvalid();
        return false;
    }
    out = m_kPose;
    // The time is recorded, yet a repeated time is not answered from a cache. The objects may have
    // moved in between, so each call works the turn out anew.
    m_fLastTime = time;
    return true;
}

void NiLookAtInterpolator::CollapseConstantTracks()
{
    for (NiInterpolator* sub : {m_spTranslate.Get(), m_spRoll.Get(), m_spScale.Get()}) {
        if (sub)
            sub->CollapseConstantTracks();
    }
}

void NiLookAtInterpolator::AddRangeEndKeys(float start, float end)
{
    for (NiInterpolator* sub : {m_spTranslate.Get(), m_spRoll.Get(), m_spScale.Get()}) {
        if (sub)
            sub->AddRangeEndKeys(start, end);
    }
}

// Gives the span that covers all the sub-interpolators' ranges. The extreme starting values let
// the first real range replace them: 0 to 2 and 1 to 5 give 0 to 5.
void NiLookAtInterpolator::GetKeyTimeRange(float& begin, float& end) const
{
    begin = FLT_MAX;
    end = -FLT_MAX;
    bool widened = false;
    for (const NiInterpolator* sub : {m_spTranslate.Get(), m_spRoll.Get(), m_spScale.Get()}) {
        if (!sub)
            continue;
        float b = 0.0f, e = 0.0f;
        sub->GetKeyTimeRange(b, e);
        // An empty range, such as 0 to 0 from a track without keys, must not pull the span towards
        // it.
        if (b == e)
            continue;
        begin = std::min(begin, b);
        end = std::max(end, e);
        widened = true;
    }
    // With no real range the extreme starting values must not reach the caller, so both ends
    // become 0.
    if (!widened)
        begin = end = 0.0f;
}

// Takes a copy from the base class and then replaces its sub-interpolators with ones cut to the
// range. They are made from this object's own, which stay unchanged.
NiPointer<NiInterpolator> NiLookAtInterpolator::CopyForRange(float start, float end)
{
    NiPointer<NiInterpolator> copy = NiInterpolator::CopyForRange(start, end);
    auto* lookAt = static_cast<NiLookAtInterpolator*>(copy.Get());
    if (!lookAt)
        return copy;
    lookAt->m_spTranslate = m_spTranslate ? m_spTranslate->CopyForRange(start, end) : nullptr;
    lookAt->m_spRoll = m_spRoll ? m_spRoll->CopyForRange(start, end) : nullptr;
    lookAt->m_spScale = m_spScale ? m_spScale->CopyForRange(start, end) : nullptr;
    return copy;
}

// --- Targets

bool NiLookAtInterpolator::BindTargets(NiAVObjectPalette* palette)
{
    // An existing target is kept and the palette is not asked, so a new target by name needs
    // UnbindTargets first. The result says whether there is a target, not whether this call found
    // it.
    if (m_pkLookAt)
        return true;
    if (palette && m_pcLookAtName)
        m_pkLookAt = palette->GetAVObject(m_pcLookAtName);
    return m_pkLookAt != nullptr;
}

// Swaps the pointer for the object's name, so that a later BindTargets can find an object of that
// name in another palette. An object without a name could not be found again, so its pointer is
// kept and false is returned.
bool NiLookAtInterpolator::UnbindTargets()
{
    if (!m_pkLookAt)
        return false;
    const char* name = m_pkLookAt->NameText();
    SetLookAtName(name);
    if (!name)
        return false;
    m_pkLookAt = nullptr;
    return true;
}

// --- Copies

NiObject* NiLookAtInterpolator::MakeCopy(CloningContext& context)
{
    auto* copy = new NiLookAtInterpolator;
    // The mapping from original to copy must be recorded, since FixUpClone finds the copy through
    // it.
    RecordCloneMapping(this, copy, context);
    copy->m_usFlags = m_usFlags;
    copy->m_pkLookAt = m_pkLookAt;
    copy->m_kPose = m_kPose;
    copy->m_spTranslate = CloneOnItsOwn(m_spTranslate);
    copy->m_spRoll = CloneOnItsOwn(m_spRoll);
    copy->m_spScale = CloneOnItsOwn(m_spScale);
    return copy;
}

void NiLookAtInterpolator::FixUpClone(CloningContext& context)
{
    NiInterpolator::FixUpClone(context);
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found || found == this)
        return;
    NiObject* targetCopy = nullptr;
    // The copy moves to the cloned target only if that target was cloned in the same operation;
    // otherwise it keeps the original one.
    if (m_pkLookAt && context.m_kCopies.Lookup(m_pkLookAt, targetCopy) && targetCopy)
        static_cast<NiLookAtInterpolator*>(found)->m_pkLookAt = static_cast<NiAVObject*>(targetCopy);
}

// --- Stream record

void NiLookAtInterpolator::LoadFromStream(NiStream& stream)
{
    NiInterpolator::LoadFromStream(stream);
    m_usFlags = stream.ReadUInt16();
    // Links are read and resolved in one step here, so no link phase follows. The order of the
    // reads is the file layout and must match SaveToStream.
    m_pkLookAt = static_cast<NiAVObject*>(stream.ReadAndResolveLink(&NiAVObject::ms_RTTI));
    delete[] m_pcLookAtName;
    m_pcLookAtName = stream.ReadText();
    m_kPose.LoadFromStream(stream);
    m_spTranslate = static_cast<NiInterpolator*>(stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI));
    m_spRoll = static_cast<NiInterpolator*>(stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI));
    m_spScale = static_cast<NiInterpolator*>(stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI));
    // Checked at once and dropped when wrong: a look-at interpolator linked
    // as its own (or another's) sub-interpolator would hold a cycle of
    // references that outlives the failed load.
    if ((m_spTranslate && !m_spTranslate->SupportsPoint3()) || (m_spRoll && !m_spRoll->SupportsFloat()) ||
        (m_spScale && !m_spScale->SupportsFloat())) {
        // All three are dropped even if only one is wrong, so the object never keeps a partly
        // checked set.
        m_spTranslate = nullptr;
        m_spRoll = nullptr;
        m_spScale = nullptr;
        stream.Fail("a look-at sub-interpolator of the wrong kind");
    }
}

bool NiLookAtInterpolator::RegisterForSave(NiStream& stream)
{
    if (!NiInterpolator::RegisterForSave(stream))
        return false;
    // Each is registered even when an earlier one was already: stopping
    // there would write the later ones as missing.
    for (NiInterpolator* sub : {m_spTranslate.Get(), m_spRoll.Get(), m_spScale.Get()}) {
        if (sub)
            sub->RegisterForSave(stream);
    }
    return true;
}

// Writes the fields in the order LoadFromStream reads them. Null sub-interpolators are written
// too, because each has a fixed place in the record.
void NiLookAtInterpolator::SaveToStream(NiStream& stream)
{
    NiInterpolator::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    stream.WriteObjectIndex(m_pkLookAt);
    stream.WriteText(m_pcLookAtName);
    m_kPose.SaveToStream(stream);
    stream.WriteObjectIndex(m_spTranslate);
    stream.WriteObjectIndex(m_spRoll);
    stream.WriteObjectIndex(m_spScale);
}

// --- Equivalence and debug lines

bool NiLookAtInterpolator::IsEquivalent(const NiObject* other) const
{
    if (!NiInterpolator::IsEquivalent(other))
        return false;
    // The cast relies on the base class check above having accepted the other object.
    const auto* o = static_cast<const NiLookAtInterpolator*>(other);
    // The targets are compared by content, so two interpolators that watch different but
    // equivalent objects can be equal.
    return m_usFlags == o->m_usFlags && SameOrEquivalent(m_pkLookAt, o->m_pkLookAt) && m_kPose.Equals(o->m_kPose) &&
           SameOrEquivalent(m_spTranslate, o->m_spTranslate) && SameOrEquivalent(m_spRoll, o->m_spRoll) &&
           SameOrEquivalent(m_spScale, o->m_spScale);
}

void NiLookAtInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiLookAtInterpolator"));
    lines.push_back(FormatDebugPointer("m_pkLookAt", m_pkLookAt));
    m_kPose.AddDebugStrings(lines);
    // The lines of the sub-interpolators follow in the order translation, roll, scale. Missing
    // ones leave no line, so position alone does not tell which is which.
    for (const NiInterpolator* sub : {m_spTranslate.Get(), m_spRoll.Get(), m_spScale.Get()}) {
        if (sub)
            sub->AddDebugStrings(lines);
    }
}
