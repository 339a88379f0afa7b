// BSP nodes: the two-slot children, the world plane, the far-side-first
// cull, the plane moved with an applied transform, and the stream fields.
#include "NiBSPNode.h"

#include "CloningContext.h"
#include "NiCamera.h"
#include "NiModules.h"
#include "NiStream.h"

// Splits space with one plane and two child slots, and culls the children in an order set by where
// the camera stands. The model plane is the one that is streamed, cloned and compared; the world
// plane is derived from it in UpdateWorldTransform and is what OnVisible tests, so a changed model
// plane affects culling only after the next world update. AddChildNode and ReplaceChildAt keep the
// two-slot limit, and LinkAfterLoad turns a child refused during loading into a stream failure.
const NiTypeRecord NiBSPNode::ms_RTTI("NiBSPNode", &NiNode::ms_RTTI);

namespace {
NiMainModuleGuard s_kBSPNodeGuard;

const bool s_bBSPNodeDeclared = [] { return NiDeclareCreateFunction("NiBSPNode", NiBSPNode::StreamCreate); }();
} // namespace

// --- Children

bool NiBSPNode::AddChildNode(NiAVObject* child, bool firstFreeSlot)
{
    // Checked before the child leaves its old parent: the slots cannot grow.
    bool room = GetArrayCount() < SLOT_COUNT;
    // An empty slot counts as room only when the caller asks for the first free one. With two
    // slots in use and slot 0 null, a plain append is still refused.
    for (uint32_t i = 0; firstFreeSlot && i < GetArrayCount(); ++i) {
        if (!GetAt(i))
            room = true;
    }
    if (!room)
        return false;
    return NiNode::AddChildNode(child, firstFreeSlot);
}

NiPointer<NiAVObject> NiBSPNode::ReplaceChildAt(uint32_t index, NiAVObject* child)
{
    if (index >= SLOT_COUNT) {
        // The null return does not tell a caller that a child was turned away, so the flag records
        // it for LinkAfterLoad. A null child past the end is no loss and sets nothing.
        if (child)
            m_bRefusedChild = true;
        return nullptr;
    }
    return NiNode::ReplaceChildAt(index, child);
}

// --- Planes and culling

void NiBSPNode::UpdateWorldTransform()
{
    // The base call comes first because the plane is built from the fresh world transform.
    NiAVObject::UpdateWorldTransform();
    const NiTransform& world = GetWorldTransform();
    // Points on the plane satisfy normal · point = constant. The normal only rotates, while the
    // constant scales and then shifts along the new normal: a plane at x = 2 under scale 3 and a
    // move of 5 along x ends at 2 * 3 + 5 = 11.
    world.m_Rotate.TransformVector(m_kWorldPlane.m_kNormal, m_kModelPlane.m_kNormal);
    m_kWorldPlane.m_fConstant =
        m_kModelPlane.m_fConstant * world.m_fScale + m_kWorldPlane.m_kNormal.Dot(world.m_Translate);
}

void NiBSPNode::ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative)
{
    Matrix3x3 inFrame = rotation;
    NiPoint3 shift = translation;
    if (relative)
        ExpressInOwnFrame(rotation, translation, inFrame, shift);
    // Normals move by the inverse transpose.
    Matrix3x3 inverse;
    // A matrix without an inverse leaves the plane as it was; the node's own transform is still
    // applied below.
    if (inFrame.Invert(inverse)) {
        NiPoint3 normal;
        NiPoint3::TimesMatrix(normal, m_kModelPlane.m_kNormal, inverse);
        m_kModelPlane.m_kNormal = normal;
        // The shift is measured along the normal already transformed, so this must follow the
        // assignment above.
        m_kModelPlane.m_fConstant += normal.Dot(shift);
    }
    // The values are already in the node's frame, so false keeps the base from converting them a
    // second time.
    NiNode::ApplyTransform(inFrame, shift, false);
}

void NiBSPNode::OnVisible(NiCamera* camera)
{
    int32_t side = m_kWorldPlane.WhichSide(camera->GetWorldLocation());
    if (side == 0)
        side = m_kWorldPlane.WhichSide(camera->GetWorldDirection());
    // A result of 2 stands for the negative side here: the positive child is then the far one and
    // goes first. Other results start with the negative child.
    const uint32_t first = side == 2 ? POSITIVE_SIDE : NEGATIVE_SIDE;
    const uint32_t second = side == 2 ? NEGATIVE_SIDE : POSITIVE_SIDE;
    for (uint32_t slot : {first, second}) {
        if (NiAVObject* child = slot < GetArrayCount() ? GetAt(slot) : nullptr)
            child->CullAgainstCamera(camera);
    }
}

// --- Stream fields

void NiBSPNode::LoadFromStream(NiStream& stream)
{
    NiNode::LoadFromStream(stream);
    stream.ReadPoint3(m_kModelPlane.m_kNormal);
    m_kModelPlane.m_fConstant = stream.ReadFloat();
}

void NiBSPNode::LinkAfterLoad(NiStream& stream)
{
    // Cleared so that a refusal from an earlier edit does not fail this load.
    m_bRefusedChild = false;
    NiNode::LinkAfterLoad(stream);
    if (m_bRefusedChild)
        stream.Fail("a BSP node with more than two children");
}

void NiBSPNode::SaveToStream(NiStream& stream)
{
    NiNode::SaveToStream(stream);
    stream.WritePoint3(m_kModelPlane.m_kNormal);
    stream.WriteFloat(m_kModelPlane.m_fConstant);
}

// --- Clones, equivalence and debug lines

NiObject* NiBSPNode::MakeCopy(CloningContext& context)
{
    NiBSPNode* copy = new NiBSPNode;
    CopyIntoClone(copy, context);
    // The world plane is not copied; the clone gets its own at its first world update.
    copy->m_kModelPlane = m_kModelPlane;
    return copy;
}

bool NiBSPNode::IsEquivalent(const NiObject* other) const
{
    return NiNode::IsEquivalent(other) && m_kModelPlane.Equals(static_cast<const NiBSPNode*>(other)->m_kModelPlane);
}

void NiBSPNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiNode::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBSPNode"));
    lines.push_back(m_kModelPlane.FormatDebug("m_kModelPlane"));
    lines.push_back(m_kWorldPlane.FormatDebug("m_kWorldPlane"));
}
