// The look-at controller: turns one axis of its target towards (or away
// from) another scene object, whatever the time.
#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiNode.h"
#include "NiTransformControllers.h"

namespace {
NiAnimationModuleGuard s_kLookAtControllerGuard;

// Files before 10.0.1.2 keep the flags in the controller's legacy word.
constexpr uint32_t kOwnFlagsVersion = NiPackVersion(10, 0, 1, 2);
// Closer than this (squared) the direction is meaningless.
constexpr float kMinSquaredDistance = 0.001f;

// Set while look-at objects are compared: a look-at object that holds its
// own looker (an ancestor) would otherwise compare forever.
thread_local bool t_bComparingLookAt = false;

NiPoint3 Negated(const NiPoint3& v) { return NiPoint3(-v.x, -v.y, -v.z); }
}  // namespace

const NiTypeRecord NiLookAtController::ms_RTTI("NiLookAtController", &NiTimeController::ms_RTTI);

// The result does not depend on the time.
NiLookAtController::NiLookAtController() { m_bComputeScaledTime = false; }

bool NiLookAtController::TargetIsRequiredType() const { return CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget); }

// Builds the rotation in world space, with one axis along the line to the point, and then
// expresses it relative to the parent, since that is what SetRotate takes. The position is worked
// out from the parent's world transform and the target's local translation, so a translation
// changed earlier in the same update already counts.
Matrix3x3 NiLookAtController::LookAtRotation(const NiAVObject& target, const NiPoint3& point, uint16_t flags)
{
    NiPoint3 position = target.GetTranslate();
    Matrix3x3 parentRotation;
    // Without a parent, local and world are the same, and parentRotation stays the identity.
    if (const NiNode* parent = target.GetParent()) {
        NiPoint3 scaled, turned;
        NiPoint3::ScaledBy(scaled, parent->GetWorldScale(), target.GetTranslate());
        parent->GetWorldRotate().TransformVector(turned, scaled);
        turned.Add(position, parent->GetWorldTranslate());
        parentRotation = parent->GetWorldRotate();
    }
    NiPoint3 d;
    point.Subtract(d, position);
    // The bound is on the square, so it corresponds to a distance of about 0.032. Normalizing a
    // vector near zero would give a random or undefined direction.
    if (d.SquaredLength() < kMinSquaredDistance)
        return Matrix3x3();
    d.NormalizeInPlace();
    // Looking along the Z axis, either way, Z cannot serve as up.
    const float az = d.z < 0.0f ? -d.z : d.z;
    const NiPoint3 up = (az > 0.999f && az < 1.001f) ? NiPoint3(0.0f, 1.0f, 0.0f) : NiPoint3(0.0f, 0.0f, 1.0f);
    // Removes from up its part along d, which leaves u at a right angle to d. For d = (0.6, 0,
    // 0.8), along is 0.8 and u is (-0.48, 0, 0.36), which normalizes to (-0.8, 0, 0.6).
    const float along = up.Dot(d);
    NiPoint3 u(up.x - along * d.x, up.y - along * d.y, up.z - along * d.z);
    u.NormalizeInPlace();
    // Without TOWARDS the axis points away from the object. Reversing d only now is harmless to u,
    // which is at a right angle to both directions.
    if ((flags & TOWARDS) == 0)
        d = Negated(d);
    NiPoint3 s;
    u.CrossProduct(s, d);

    Matrix3x3 world;
    // The selected column receives d: 0 is X, 1 is Y, 2 is Z. The negated columns keep the system
    // right-handed; with another sign the matrix would mirror the object.
    switch ((flags & AXIS_MASK) >> AXIS_SHIFT) {
    case 0: world.SetColumns(d, u, Negated(s)); break;
    case 1: world.SetColumns(s, d, Negated(u)); break;
    case 2: world.SetColumns(s, u, d); break;
    default: break;  // no axis: the identity
    }
    Matrix3x3 local;
    // The transpose of a rotation is its inverse, so this takes the parent's turn out of the world
    // matrix.
    parentRotation.TransposeProduct(local, world);
    return local;
}

void NiLookAtController::Update(float)
{
    if (!m_pkLookAt || !GetActive() || !HasUsableTarget())
        return;
    auto* target = static_cast<NiAVObject*>(m_pkTarget);
    // The aim is the world position the look-at object has at this call, so its world transform
    // has to be brought up to date beforehand for the turn to follow it.
    target->SetRotate(LookAtRotation(*target, m_pkLookAt->GetWorldTranslate(), m_usLookAtFlags));
}

// --- Record, copies and equivalence
void NiLookAtController::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    // In older files the look-at bits sit in the controller word from bit 5 upwards, eight of
    // them. A word of 0x0060 gives 3.
    if (stream.GetFileVersion() >= kOwnFlagsVersion)
        m_usLookAtFlags = stream.ReadUInt16();
    else
        m_usLookAtFlags = static_cast<uint16_t>((stream.GetOldControllerFlags() >> 5) & 0xFF);
    stream.ReadObjectIndex();
}

void NiLookAtController::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    // The base class has taken its own links first, in the same order in which LoadFromStream read
    // them.
    m_pkLookAt = stream.ResolveNextLinkAs<NiAVObject>();
}

// Requires the target and the look-at object to share one topmost ancestor. The test walks the
// parent chains, so it has to wait until links are in place. A missing or unsuitable target fails
// the load as well.
void NiLookAtController::AfterLinkFixUps(NiStream& stream)
{
    NiTimeController::AfterLinkFixUps(stream);
    if (!m_pkLookAt)
        return;
    auto rootOf = [](const NiAVObject* object) {
        while (object->GetParent())
            object = object->GetParent();
        return object;
    };
    const auto* target = static_cast<const NiAVObject*>(CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget));
    if (!target || rootOf(target) != rootOf(m_pkLookAt)) {
        m_pkLookAt = nullptr;
        stream.Fail("a look-at controller aimed outside its scene");
    }
}

bool NiLookAtController::RegisterForSave(NiStream& stream)
{
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    if (m_pkLookAt)
        m_pkLookAt->RegisterForSave(stream);
    return true;
}

void NiLookAtController::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    stream.WriteUInt16(m_usLookAtFlags);
    stream.WriteObjectIndex(m_pkLookAt);
}

bool NiLookAtController::IsEquivalent(const NiObject* other) const
{
    if (!NiTimeController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiLookAtController*>(other);
    // Two controllers without a look-at object agree here; one with and one without do not.
    if (!m_pkLookAt || !o->m_pkLookAt)
        return !m_pkLookAt && !o->m_pkLookAt;
    // A comparison reached from within another one answers true and leaves the verdict to the
    // outer one. Only the outer call sets and clears the flag.
    if (t_bComparingLookAt)
        return true;
    t_bComparingLookAt = true;
    const bool same = m_pkLookAt->IsEquivalent(o->m_pkLookAt);
    t_bComparingLookAt = false;
    return same;
}

void NiLookAtController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTimeController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiLookAtController"));
}

NiObject* NiLookAtController::MakeCopy(CloningContext& context)
{
    auto* copy = new NiLookAtController;
    CopyIntoClone(copy, context);
    copy->m_usLookAtFlags = m_usLookAtFlags;
    // For now the copy aims at the same object as the original; FixUpClone changes that if the
    // object was cloned too.
    copy->m_pkLookAt = m_pkLookAt;
    return copy;
}

// Runs on the original and looks up its own copy in the context. If the look-at object was cloned
// in the same operation, the copy is pointed at the clone. Otherwise it goes on watching the
// original object.
void NiLookAtController::FixUpClone(CloningContext& context)
{
    NiTimeController::FixUpClone(context);
    NiObject* found = nullptr;
    if (!m_pkLookAt || !context.m_kCopies.Lookup(this, found) || !found)
        return;
    NiObject* lookAtCopy = nullptr;
    if (context.m_kCopies.Lookup(m_pkLookAt, lookAtCopy) && lookAtCopy)
        static_cast<NiLookAtController*>(found)->m_pkLookAt = static_cast<NiAVObject*>(lookAtCopy);
}
