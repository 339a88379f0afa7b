// The half-space volume.
#include "HalfSpaceVolume.h"

#include <memory>

#include "DebugText.h"
#include "StreamFloats.h"
#include "VectorOps.h"

// Represents a half-space as a unit normal and a constant, along with an anchor point. The
// constructor and SetPlane divide the constant by the normal's original length, so an input normal
// of another length still describes the same plane; it must not be zero. Anchor (0, 3, 0) with
// normal (0, 2, 0) gives 6 / 2 = 3. Loading takes the stored plane as it is.
HalfSpaceVolume::HalfSpaceVolume(const NiPoint3& anchor, const NiPoint3& normal) : m_kAnchor(anchor)
{
    NiPoint3 unit = normal;
    const float length = unit.NormalizeInPlace();
    m_kPlane.m_kNormal = unit;
    m_kPlane.m_fConstant = cv::Dot(anchor, normal) / length;
}

// The length has to be taken before the constant is scaled: normal (0, 2, 0) with constant 6
// becomes (0, 1, 0) with constant 3.
void HalfSpaceVolume::SetPlane(const Plane& plane)
{
    NiPoint3 unit = plane.m_kNormal;
    const float length = unit.NormalizeInPlace();
    m_kPlane.m_kNormal = unit;
    m_kPlane.m_fConstant = plane.m_fConstant / length;
}

bool HalfSpaceVolume::LoadFromStream(VolumeReader& reader)
{
    float values[7];
    if (!reader.ReadFloats(values, 7))
        return false;
    m_kPlane.m_kNormal = NiPoint3(values[0], values[1], values[2]);
    m_kPlane.m_fConstant = values[3];
    m_kAnchor = NiPoint3(values[4], values[5], values[6]);
    return true;
}

bool HalfSpaceVolume::SaveToStream(BinaryStream& stream) const
{
    // Normal, constant, anchor: the same order that LoadFromStream indexes.
    const float values[7] = {m_kPlane.m_kNormal.x, m_kPlane.m_kNormal.y, m_kPlane.m_kNormal.z, m_kPlane.m_fConstant,
                             m_kAnchor.x,          m_kAnchor.y,          m_kAnchor.z};
    return BoundingVolume::SaveToStream(stream) && SaveFloats(stream, values, 7);
}

void HalfSpaceVolume::TransformToWorld(const BoundingVolume& model, const NiTransform& transform)
{
    if (model.Type() != HALFSPACE_BV)
        return;
    const Plane& plane = static_cast<const HalfSpaceVolume&>(model).m_kPlane;
    transform.m_Rotate.TransformVector(m_kPlane.m_kNormal, plane.m_kNormal);
    // A point x moves to s·R·x + T, so the constant becomes s·d plus the rotated normal dotted
    // with T. The normal must therefore be rotated first. With n = (0, 1, 0), d = 3, scale 2, no
    // rotation and T = (0, 4, 0), it is 6 + 4 = 10.
    m_kPlane.m_fConstant = transform.m_fScale * plane.m_fConstant + cv::Dot(m_kPlane.m_kNormal, transform.m_Translate);
}

BoundingVolume* HalfSpaceVolume::Clone() const
{
    HalfSpaceVolume* copy = new HalfSpaceVolume;
    copy->SetPlane(m_kPlane);
    copy->m_kAnchor = m_kAnchor;
    return copy;
}

void HalfSpaceVolume::CopyFrom(const BoundingVolume& other)
{
    if (other.Type() == HALFSPACE_BV)
        SetPlane(static_cast<const HalfSpaceVolume&>(other).m_kPlane);
}

bool HalfSpaceVolume::Equals(const BoundingVolume& other) const
{
    if (other.Type() != HALFSPACE_BV)
        return false;
    const Plane& plane = static_cast<const HalfSpaceVolume&>(other).m_kPlane;
    // Only the plane is compared, exactly and without tolerance.
    return m_kPlane.m_kNormal.Equals(plane.m_kNormal) && m_kPlane.m_fConstant == plane.m_fConstant;
}

void HalfSpaceVolume::AddDebugStrings(const char* name, DebugStringList& list) const
{
    list.push_back(FormatDebugPrintf("%s = HALFSPACE_BV", name));
}

BoundingVolume* HalfSpaceVolume::CreateAndLoad(VolumeReader& reader)
{
    std::unique_ptr<HalfSpaceVolume> volume(new HalfSpaceVolume);
    // Ownership passes to the caller only after a complete read.
    return volume->LoadFromStream(reader) ? volume.release() : nullptr;
}
