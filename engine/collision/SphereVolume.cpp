// The sphere volume.
#include "SphereVolume.h"

#include <cmath>
#include <memory>

#include "DebugText.h"
#include "NiTransform.h"
#include "StreamFloats.h"
#include "VectorOps.h"

// Fills, places, compares and prints a sphere. Loading and saving share one layout of four floats,
// centre first and radius last, with the base class data written ahead of them on save. The
// methods that take another volume check its Type() before the downcast; a mismatch leaves this
// sphere unchanged, or makes Equals return false. A failed read also changes nothing, because the
// members are set after it.
bool SphereVolume::LoadFromStream(VolumeReader& reader)
{
    float values[4];
    if (!reader.ReadFloats(values, 4))
        return false;
    m_kCenter = NiPoint3(values[0], values[1], values[2]);
    m_fRadius = values[3];
    return true;
}

bool SphereVolume::SaveToStream(BinaryStream& stream) const
{
    const float values[4] = {m_kCenter.x, m_kCenter.y, m_kCenter.z, m_fRadius};
    return BoundingVolume::SaveToStream(stream) && SaveFloats(stream, values, 4);
}

void SphereVolume::TransformToWorld(const BoundingVolume& model, const NiTransform& transform)
{
    if (model.Type() != SPHERE_BV)
        return;
    const SphereVolume& sphere = static_cast<const SphereVolume&>(model);
    NiPoint3 rotated;
    transform.m_Rotate.TransformVector(rotated, sphere.m_kCenter);
    // The centre is rotated, then scaled, then moved. With no rotation, scale 2 and translation
    // (10, 0, 0), centre (1, 0, 0) and radius 3 become (12, 0, 0) and 6.
    m_kCenter = cv::AddScaled(transform.m_Translate, transform.m_fScale, rotated);
    m_fRadius = transform.m_fScale * sphere.m_fRadius;
}

void SphereVolume::CopyFrom(const BoundingVolume& other)
{
    if (other.Type() != SPHERE_BV)
        return;
    const SphereVolume& sphere = static_cast<const SphereVolume&>(other);
    m_kCenter = sphere.m_kCenter;
    m_fRadius = sphere.m_fRadius;
}

bool SphereVolume::Equals(const BoundingVolume& other) const
{
    if (other.Type() != SPHERE_BV)
        return false;
    const SphereVolume& sphere = static_cast<const SphereVolume&>(other);
    return m_kCenter.Equals(sphere.m_kCenter) && m_fRadius == sphere.m_fRadius;
}

void SphereVolume::AddDebugStrings(const char* name, DebugStringList& list) const
{
    list.push_back(FormatDebugPrintf("%s = SPHERE_BV", name));
    list.push_back(m_kCenter.FormatDebug("     center"));
    // Cut in floating point: radii come from files and may not fit an integer.
    const float shown = std::trunc(m_fRadius * 100.0f) * 0.01f;
    list.push_back(FormatDebugPrintf("     radius = %g", shown));
}

BoundingVolume* SphereVolume::CreateAndLoad(VolumeReader& reader)
{
    // The smart pointer frees the sphere when the load fails; on success release() hands ownership
    // to the caller.
    std::unique_ptr<SphereVolume> volume(new SphereVolume);
    return volume->LoadFromStream(reader) ? volume.release() : nullptr;
}
