// The capsule volume.
#include "CapsuleVolume.h"

#include <memory>

#include "DebugText.h"
#include "NiTransform.h"
#include "StreamFloats.h"
#include "VectorOps.h"

// Keeps a capsule as centre, axis, extent and radius, together with a core segment derived from
// them. UpdateSegment is the one place that computes the segment, so each path that changes the
// four source values must end by calling it. The collision routines and Equals read the segment,
// and would see the old shape if that call were missed.
CapsuleVolume::CapsuleVolume(float radius, float extent, const NiPoint3& center, const NiPoint3& axis)
    : m_kCenter(center), m_kAxis(axis), m_fExtent(extent), m_fRadius(radius)
{
    UpdateSegment();
}

void CapsuleVolume::UpdateSegment()
{
    // The extent is the half-length including the round cap. Extent 3 and radius 1 give half = 2,
    // so the core is 4 long and the capsule 6. Equal extent and radius give a zero-length core, a
    // sphere.
    const float half = m_fExtent - m_fRadius;
    m_kSegment.origin = cv::Sub(m_kCenter, cv::Scale(half, m_kAxis));
    m_kSegment.direction = cv::Scale(2.0f * half, m_kAxis);
}

bool CapsuleVolume::LoadFromStream(VolumeReader& reader)
{
    float values[8];
    if (!reader.ReadFloats(values, 8))
        return false;
    m_kCenter = NiPoint3(values[0], values[1], values[2]);
    m_kAxis = NiPoint3(values[3], values[4], values[5]);
    m_fExtent = values[6];
    m_fRadius = values[7];
    UpdateSegment();
    return true;
}

bool CapsuleVolume::SaveToStream(BinaryStream& stream) const
{
    // The segment is not written because loading rebuilds it. The order here must match the
    // indices in LoadFromStream.
    const float values[8] = {m_kCenter.x, m_kCenter.y, m_kCenter.z, m_kAxis.x,
                             m_kAxis.y,   m_kAxis.z,   m_fExtent,   m_fRadius};
    return BoundingVolume::SaveToStream(stream) && SaveFloats(stream, values, 8);
}

void CapsuleVolume::TransformToWorld(const BoundingVolume& model, const NiTransform& transform)
{
    if (model.Type() != CAPSULE_BV)
        return;
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(model);
    NiPoint3 rotated;
    transform.m_Rotate.TransformVector(rotated, capsule.m_kCenter);
    m_kCenter = cv::AddScaled(transform.m_Translate, transform.m_fScale, rotated);
    transform.m_Rotate.TransformVector(m_kAxis, capsule.m_kAxis);
    // Extent and radius take the same scale, so their difference, the core's half-length, scales
    // with them.
    m_fExtent = transform.m_fScale * capsule.m_fExtent;
    m_fRadius = transform.m_fScale * capsule.m_fRadius;
    UpdateSegment();
}

void CapsuleVolume::CopyFrom(const BoundingVolume& other)
{
    if (other.Type() != CAPSULE_BV)
        return;
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(other);
    m_kCenter = capsule.m_kCenter;
    m_kAxis = capsule.m_kAxis;
    m_fExtent = capsule.m_fExtent;
    m_fRadius = capsule.m_fRadius;
    UpdateSegment();
}

bool CapsuleVolume::Equals(const BoundingVolume& other) const
{
    // Comparing the derived core means that two capsules with zero-length cores can be equal
    // although their axes differ.
    return other.Type() == CAPSULE_BV && GetCapsule().Equals(static_cast<const CapsuleVolume&>(other).GetCapsule());
}

void CapsuleVolume::AddDebugStrings(const char* name, DebugStringList& list) const
{
    list.push_back(FormatDebugPrintf("%s = CAPSULE_BV", name));
}

BoundingVolume* CapsuleVolume::CreateAndLoad(VolumeReader& reader)
{
    std::unique_ptr<CapsuleVolume> volume(new CapsuleVolume);
    // On failure the unique_ptr deletes the capsule; on success the caller owns it.
    return volume->LoadFromStream(reader) ? volume.release() : nullptr;
}
