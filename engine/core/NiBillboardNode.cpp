// Billboard nodes: the rotation towards the camera for each mode, the bound
// that holds whatever the turn, the update passes that remember their time,
// and the stream fields (old files keep the mode in the flags word).
#include "NiBillboardNode.h"

#include <cmath>

#include "CloningContext.h"
#include "NiCamera.h"
#include "NiModules.h"
#include "NiStream.h"

// Turns a node towards the camera just before its children are culled, in one of several modes.
// The update passes store their time and widen the bound so that it holds for any turn. OnVisible
// then calls RotateToCamera, which writes a new world rotation and updates the children again with
// the stored time. The turn is worked out in the node's own frame and multiplied onto its
// untouched world rotation, so it starts afresh for each camera.
const NiTypeRecord NiBillboardNode::ms_RTTI("NiBillboardNode", &NiNode::ms_RTTI);

namespace {
NiMainModuleGuard s_kBillboardNodeGuard;

const bool s_bBillboardNodeDeclared = [] { return NiDeclareCreateFunction("NiBillboardNode", NiBillboardNode::StreamCreate); }();

// Before this, the flags are the high byte of the scene object's word.
constexpr uint32_t kBillboardFlagsVersion = NiPackVersion(10, 0, 1, 2);
// Before this, that word lacks bit 13.
constexpr uint32_t kFlagsBit13Version = NiPackVersion(4, 2, 0, 3);

// AddDebugStrings indexes this table with the mode, so the order must follow the mode values.
const char* const kModeNames[] = {"ALWAYS_FACE_CAMERA", "ROTATE_ABOUT_UP", "RIGID_FACE_CAMERA",
                                  "ALWAYS_FACE_CENTER", "RIGID_FACE_CENTER"};

NiPoint3 Negated(const NiPoint3& v) { return NiPoint3(-v.x, -v.y, -v.z); }

// Rᵀ·v: a world vector in the node's frame.
NiPoint3 IntoFrame(const Matrix3x3& rotation, const NiPoint3& v)
{
    NiPoint3 out;
    NiPoint3::TimesMatrix(out, v, rotation);
    return out;
}

NiPoint3 Combined(float a, const NiPoint3& u, float b, const NiPoint3& v, float divisor)
{
    // The divisor brings the sum to unit length and must not be zero; RotateToCamera checks it
    // before calling.
    return NiPoint3((a * u.x + b * v.x) / divisor, (a * u.y + b * v.y) / divisor, (a * u.z + b * v.z) / divisor);
}

} // namespace

// --- Update passes and bound

void NiBillboardNode::UpdateDownward(float time, bool runControllers)
{
    // RotateToCamera passes these two values to the children later, so they see the same time and
    // controller choice as in this pass.
    m_fLastTime = time;
    m_bLastRunControllers = runControllers;
    NiNode::UpdateDownward(time, runControllers);
    UpdateWorldBound();
}

void NiBillboardNode::UpdateSelectedDownward(float time)
{
    // Only the time is stored here; the controller choice of the last UpdateDownward stays in
    // force.
    m_fLastTime = time;
    NiNode::UpdateSelectedDownward(time);
    UpdateWorldBound();
}

void NiBillboardNode::UpdateRigidDownward(float time)
{
    m_fLastTime = time;
    NiNode::UpdateRigidDownward(time);
    UpdateWorldBound();
}

void NiBillboardNode::UpdateWorldBound()
{
    if (GetChildCount() == 0)
        return;
    const NiBound& old = GetWorldBound();
    NiPoint3 offset;
    old.m_kCenter.Subtract(offset, GetWorldTranslate());
    NiBound bound;
    // A sphere around the node's position that reaches the far edge of the old one holds the
    // children however they turn. A centre 3 away with radius 2 gives radius 5. A second run
    // changes nothing, because the offset is then zero.
    bound.m_fRadius = offset.Length() + old.m_fRadius;
    bound.m_kCenter = GetWorldTranslate();
    SetWorldBound(bound);
}

void NiBillboardNode::OnVisible(NiCamera* camera)
{
    // The turn must come first, since it moves the children that are about to be culled.
    RotateToCamera(camera);
    CullChildren(camera);
}

// --- Turning towards the camera

bool NiBillboardNode::FaceCenterAxes(NiCamera* camera, const NiPoint3& position, NiPoint3& facing, NiPoint3& up,
                                     NiPoint3& right)
{
    NiPoint3 toCamera;
    camera->GetWorldLocation().Subtract(toCamera, position);
    // Closer than about 0.03 units there is no dependable direction to the camera. The outputs
    // stay untouched and the caller makes no turn.
    if (toCamera.SquaredLength() < 0.001f)
        return false;
    toCamera.NormalizeInPlace();
    facing = Negated(camera->GetWorldDirection());
    up = camera->GetWorldUpVector();
    right = camera->GetWorldRightVector();
    const float cosine = toCamera.Dot(facing);
    // The node is almost straight ahead, so the camera's own axes will do. Going on would
    // normalize a cross product close to zero.
    if (cosine >= 0.999999f)
        return true;
    NiPoint3 axis;
    toCamera.CrossProduct(axis, facing);
    axis.NormalizeInPlace();
    Matrix3x3 turn;
    // The angle is the one between the camera's reversed view direction and the direction to the
    // camera. Up and right get the same turn, so they stay at right angles to the new facing.
    turn.RotationAboutAxis(ClampedArcCos(cosine), axis.x, axis.y, axis.z);
    facing = toCamera;
    turn.TransformVector(up, camera->GetWorldUpVector());
    turn.TransformVector(right, camera->GetWorldRightVector());
    return true;
}

void NiBillboardNode::RotateToCamera(NiCamera* camera)
{
    // Rebuilds the world rotation without the turn given for the last camera; otherwise the turns
    // would add up.
    NiAVObject::UpdateWorldTransform();
    const Matrix3x3 rotation = GetWorldRotate();
    const NiPoint3 position = GetWorldTranslate();
    Matrix3x3 turn;
    const FaceMode mode = GetMode();
    NiPoint3 facing = Negated(camera->GetWorldDirection());
    NiPoint3 up = camera->GetWorldUpVector();
    NiPoint3 right = camera->GetWorldRightVector();
    bool available = true;
    if (mode == ALWAYS_FACE_CENTER || mode == RIGID_FACE_CENTER)
        available = FaceCenterAxes(camera, position, facing, up, right);

    if (mode == ROTATE_ABOUT_UP) {
        NiPoint3 offset;
        camera->GetWorldLocation().Subtract(offset, position);
        // In the node's frame the up axis is plain Y, so only x and z matter for the turn.
        NiPoint3 local = IntoFrame(rotation, offset);
        local = NiPoint3(local.x / GetWorldScale(), local.y / GetWorldScale(), local.z / GetWorldScale());
        const float length = std::sqrt(local.x * local.x + local.z * local.z);
        // A camera straight above or below gives no heading, so the turn keeps its initial value.
        if (length >= 1e-12f) {
            // The cosine and sine of the heading come straight from the offset. A local offset of
            // (3, 5, 4) has length 5 in the x-z plane, so c = 0.8 and s = 0.6, and the node's Z
            // axis turns to (0.6, 0, 0.8).
            const float c = local.z / length;
            const float s = local.x / length;
            turn = Matrix3x3(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
        }
    } else if (available && (mode == ALWAYS_FACE_CAMERA || mode == ALWAYS_FACE_CENTER)) {
        const NiPoint3 f = IntoFrame(rotation, facing);
        const NiPoint3 a = IntoFrame(rotation, up);
        const NiPoint3 b = IntoFrame(rotation, right);
        // The node's own Y axis, projected onto the camera's up-right plane,
        // becomes the up axis.
        const float length = std::sqrt(a.y * a.y + b.y * b.y);
        // a.y and b.y are the parts of the node's Y axis along the camera's up and right. With 0.6
        // and 0.8 the up column is 0.6a + 0.8b and the right column 0.6b - 0.8a. When Y lies along
        // the view direction both parts vanish, and the camera's axes are used with both signs
        // flipped, which keeps the same handedness.
        if (length > 1e-6f)
            turn.SetColumns(Combined(a.y, b, -b.y, a, length), Combined(a.y, a, b.y, b, length), f);
        else
            turn.SetColumns(Negated(b), Negated(a), f);
    } else if (available && (mode == RIGID_FACE_CAMERA || mode == RIGID_FACE_CENTER)) {
        // The node's rotation cancels out in the product below, so the node takes the camera's
        // axes exactly, roll included.
        turn.SetColumns(IntoFrame(rotation, right), IntoFrame(rotation, up), IntoFrame(rotation, facing));
    }
    Matrix3x3 turned;
    // The turn stands on the right because it is expressed in the node's own frame.
    rotation.Multiply(turned, turn);
    SetWorldRotate(turned);
    // The children's world transforms were built from the rotation before the turn, so they are
    // brought up to date here. Empty slots are skipped.
    for (uint32_t i = 0; i < GetArrayCount(); ++i) {
        if (NiAVObject* child = GetAt(i))
            child->UpdateDownward(m_fLastTime, m_bLastRunControllers);
    }
}

// --- Stream fields

void NiBillboardNode::LoadFromStream(NiStream& stream)
{
    NiNode::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    if (version >= kBillboardFlagsVersion) {
        m_usBillboardFlags = stream.ReadUInt16();
        return;
    }
    // In these older files the flags are bits 8 to 15 of the word, so 0x0300 gives 3.
    uint32_t word = stream.GetOldObjectFlags();
    if (version < kFlagsBit13Version)
        word = ((word >> 13) << 14) | (word & 0x1FFF);
    m_usBillboardFlags = static_cast<uint16_t>((word >> 8) & 0xFF);
}

void NiBillboardNode::SaveToStream(NiStream& stream)
{
    NiNode::SaveToStream(stream);
    // Saving uses the newer layout, a separate 16-bit field after the node's own fields.
    stream.WriteUInt16(m_usBillboardFlags);
}

// --- Clones, equivalence and debug lines

NiObject* NiBillboardNode::MakeCopy(CloningContext& context)
{
    NiBillboardNode* copy = new NiBillboardNode;
    CopyIntoClone(copy, context);
    copy->m_usBillboardFlags = m_usBillboardFlags;
    return copy;
}

bool NiBillboardNode::IsEquivalent(const NiObject* other) const
{
    // Only the modes are compared, not the whole flags word that MakeCopy copies.
    return NiNode::IsEquivalent(other) && GetMode() == static_cast<const NiBillboardNode*>(other)->GetMode();
}

void NiBillboardNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiNode::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBillboardNode"));
    const uint16_t mode = GetMode();
    // The mode can come from a file, so a value beyond the table is printed as a number instead of
    // being used as an index.
    if (mode < sizeof(kModeNames) / sizeof(kModeNames[0]))
        lines.push_back(FormatDebugPrintf("%s = %s", "m_eMode", kModeNames[mode]));
    else
        lines.push_back(FormatDebugInt("m_eMode", mode));
}
