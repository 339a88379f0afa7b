// Cameras in files and copies: the stream fields of every version, clones
// without scene or renderer, equivalence and debug lines.
#include "CloningContext.h"
#include "NiCamera.h"
#include "NiStream.h"

namespace {
constexpr uint32_t kScreenTexturesVersion = NiPackVersion(4, 1, 0, 4);
// Before this, the flags are bits 6 to 14 of the scene object's word.
constexpr uint32_t kCameraFlagsVersion = NiPackVersion(10, 0, 1, 2);
// Before this, every camera is a perspective one.
constexpr uint32_t kOrthoVersion = NiPackVersion(10, 0, 1, 5);
constexpr uint32_t kObsoleteListFirst = NiPackVersion(10, 0, 1, 7);
constexpr uint32_t kObsoleteListLast = NiPackVersion(10, 0, 1, 14);

bool HasObsoleteList(uint32_t version) { return version >= kObsoleteListFirst && version <= kObsoleteListLast; }
} // namespace

// --- Stream fields

void NiCamera::LoadFromStream(NiStream& stream)
{
    NiAVObject::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    // For old files the shift drops the six lower bits and the mask keeps the next nine: a word of
    // 0x8040 becomes 0x201, then flags of 0x001.
    if (version >= kCameraFlagsVersion)
        m_usCameraFlags = stream.ReadUInt16();
    else
        m_usCameraFlags = static_cast<uint16_t>((stream.GetOldObjectFlags() >> 6) & 0x1FF);
    // Values are known by position alone, so this order must match the one in SaveToStream.
    m_kViewFrustum.m_fLeft = stream.ReadFloat();
    m_kViewFrustum.m_fRight = stream.ReadFloat();
    m_kViewFrustum.m_fTop = stream.ReadFloat();
    m_kViewFrustum.m_fBottom = stream.ReadFloat();
    m_kViewFrustum.m_fNear = stream.ReadFloat();
    m_kViewFrustum.m_fFar = stream.ReadFloat();
    // Nothing is read for older files: taking a value that is not there would shift every field
    // after it.
    m_kViewFrustum.m_bOrtho = version >= kOrthoVersion ? stream.ReadBool() : false;
    m_kPort.m_fLeft = stream.ReadFloat();
    m_kPort.m_fRight = stream.ReadFloat();
    m_kPort.m_fTop = stream.ReadFloat();
    m_kPort.m_fBottom = stream.ReadFloat();
    m_fLODAdjust = stream.ReadFloat();
    // The returned indices are dropped; LinkAfterLoad asks the stream for the links in this same
    // order: scene, screen lists, obsolete list.
    stream.ReadObjectIndex();
    stream.ReadObjectIndexList();
    if (version >= kScreenTexturesVersion)
        stream.ReadObjectIndexList();
    if (HasObsoleteList(version))
        stream.ReadObjectIndexList();
}

void NiCamera::LinkAfterLoad(NiStream& stream)
{
    NiAVObject::LinkAfterLoad(stream);
    m_spScene = stream.ResolveNextLinkAs<NiAVObject>();
    LinkScreenLists(stream, stream.GetFileVersion() >= kScreenTexturesVersion);
    if (!HasObsoleteList(stream.GetFileVersion()))
        return;
    // The obsolete links are taken and thrown away, so that whatever links after the camera starts
    // at its own entries. A failed stream ends the loop early, whatever the count says.
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        stream.ResolveNextLink(nullptr);
}

bool NiCamera::RegisterForSave(NiStream& stream)
{
    if (!NiAVObject::RegisterForSave(stream))
        return false;
    if (m_spScene)
        m_spScene->RegisterForSave(stream);
    RegisterScreenLists(stream);
    return true;
}

void NiCamera::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    stream.WriteUInt16(m_usCameraFlags);
    stream.WriteFloat(m_kViewFrustum.m_fLeft);
    stream.WriteFloat(m_kViewFrustum.m_fRight);
    stream.WriteFloat(m_kViewFrustum.m_fTop);
    stream.WriteFloat(m_kViewFrustum.m_fBottom);
    stream.WriteFloat(m_kViewFrustum.m_fNear);
    stream.WriteFloat(m_kViewFrustum.m_fFar);
    stream.WriteBool(m_kViewFrustum.m_bOrtho);
    stream.WriteFloat(m_kPort.m_fLeft);
    stream.WriteFloat(m_kPort.m_fRight);
    stream.WriteFloat(m_kPort.m_fTop);
    stream.WriteFloat(m_kPort.m_fBottom);
    stream.WriteFloat(m_fLODAdjust);
    stream.WriteObjectIndex(m_spScene);
    SaveScreenLists(stream);
}

// --- Clones

NiObject* NiCamera::MakeCopy(CloningContext& context)
{
    NiCamera* copy = new NiCamera;
    CopyIntoClone(copy, context);
    return copy;
}

void NiCamera::CopyIntoClone(NiCamera* copy, CloningContext& context)
{
    NiAVObject::CopyIntoClone(copy, context);
    copy->m_usCameraFlags = m_usCameraFlags;
    // The matrix, m_fRmL, m_fTmB and the planes are copied as they stand, not worked out again
    // from the frustum, so a new derived field has to be copied here as well.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            copy->m_aafWorldToClip[row][column] = m_aafWorldToClip[row][column];
    }
    copy->m_fRmL = m_fRmL;
    copy->m_fTmB = m_fTmB;
    copy->SetWorldTranslate(GetWorldTranslate());
    copy->SetAxes(m_kWorldDir, m_kWorldUp, m_kWorldRight);
    copy->m_kViewFrustum = m_kViewFrustum;
    copy->m_kPort = m_kPort;
    copy->m_fLODAdjust = m_fLODAdjust;
    for (uint32_t i = 0; i < MAX_PLANES; ++i)
        copy->m_akPlanes[i] = m_akPlanes[i];
    CopyScreenListsInto(copy, context);
}

void NiCamera::FixUpClone(CloningContext& context)
{
    NiAVObject::FixUpClone(context);
    FixUpScreenLists(context);
}

// --- Equivalence and debug lines

bool NiCamera::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObject::IsEquivalent(other))
        return false;
    // The cast checks nothing itself and relies on the base comparison having turned away objects
    // of other kinds.
    const NiCamera* o = static_cast<const NiCamera*>(other);
    const NiFrustum& a = m_kViewFrustum;
    const NiFrustum& b = o->m_kViewFrustum;
    // Exact float comparison with no tolerance: a difference in the last bit makes two cameras
    // differ, and a NaN never equals itself.
    if (a.m_fLeft != b.m_fLeft || a.m_fRight != b.m_fRight || a.m_fTop != b.m_fTop || a.m_fBottom != b.m_fBottom ||
        a.m_fNear != b.m_fNear || a.m_fFar != b.m_fFar)
        return false;
    if (m_kPort.m_fLeft != o->m_kPort.m_fLeft || m_kPort.m_fRight != o->m_kPort.m_fRight ||
        m_kPort.m_fTop != o->m_kPort.m_fTop || m_kPort.m_fBottom != o->m_kPort.m_fBottom)
        return false;
    if (m_fLODAdjust != o->m_fLODAdjust)
        return false;
    return ScreenListsEquivalent(o);
}

void NiCamera::AddDebugStrings(NiDebugStrings& lines) const
{
    NiAVObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiCamera"));
    lines.push_back(m_kViewFrustum.FormatDebug("m_kViewFrustum"));
    lines.push_back(m_kPort.FormatDebug("m_kPort"));
    lines.push_back(m_kWorldDir.FormatDebug("m_kWorldDir"));
    lines.push_back(m_kWorldUp.FormatDebug("m_kWorldUp"));
    lines.push_back(m_kWorldRight.FormatDebug("m_kWorldRight"));
}
