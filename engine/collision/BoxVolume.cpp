// The oriented box volume and the outward normals of its features.
#include "BoxVolume.h"

#include <cmath>
#include <memory>

#include "DebugText.h"
#include "NiTransform.h"
#include "VectorOps.h"

// Holds a box as a centre, three axes and a half-length along each, and carries it between
// streams, model space and world space. Operations that take another volume check its type before
// casting; on a mismatch they leave this box as it was. The axes are stored as given, without
// normalising, and extents.x, y and z belong to axes 0, 1 and 2.
BoxVolume::BoxVolume(const NiPoint3& extents, const NiPoint3& center, const NiPoint3& axis0, const NiPoint3& axis1,
                     const NiPoint3& axis2)
{
    m_kBox.m_kCenter = center;
    m_kBox.m_akAxis[0] = axis0;
    m_kBox.m_akAxis[1] = axis1;
    m_kBox.m_akAxis[2] = axis2;
    m_kBox.m_afExtent[0] = extents.x;
    m_kBox.m_afExtent[1] = extents.y;
    m_kBox.m_afExtent[2] = extents.z;
}

// The caller owns the returned box.
BoxVolume* BoxVolume::CreateFromPoints(uint16_t count, const NiPoint3* points)
{
    if (count == 0 || !points)
        return nullptr;
    BoxVolume* volume = new BoxVolume;
    volume->m_kBox.FromPoints(count, points);
    return volume;
}

// The floats are the centre, the three axes, then the three extents, so axis 1 comes from values 6
// to 8 and its extent from value 13. Reading into a local array first keeps the box unchanged when
// the read fails.
bool BoxVolume::LoadFromStream(VolumeReader& reader)
{
    float values[15];
    if (!reader.ReadFloats(values, 15))
        return false;
    m_kBox.m_kCenter = NiPoint3(values[0], values[1], values[2]);
    for (int i = 0; i < 3; ++i) {
        m_kBox.m_akAxis[i] = NiPoint3(values[3 + 3 * i], values[4 + 3 * i], values[5 + 3 * i]);
        m_kBox.m_afExtent[i] = values[12 + i];
    }
    return true;
}

bool BoxVolume::SaveToStream(BinaryStream& stream) const
{
    return BoundingVolume::SaveToStream(stream) && m_kBox.SaveToStream(stream);
}

void BoxVolume::TransformToWorld(const BoundingVolume& model, const NiTransform& transform)
{
    if (model.Type() != BOX_BV)
        return;
    const OrientedBox& box = static_cast<const BoxVolume&>(model).m_kBox;
    NiPoint3 rotated;
    transform.m_Rotate.TransformVector(rotated, box.m_kCenter);
    // Rotation and scale come before the translation, so the translation itself is not scaled.
    m_kBox.m_kCenter = cv::AddScaled(transform.m_Translate, transform.m_fScale, rotated);
    for (int i = 0; i < 3; ++i) {
        // Axes are rotated but not scaled, which keeps their length; the scale goes into the
        // extents, so an extent of 3 at scale 2 becomes 6.
        transform.m_Rotate.TransformVector(m_kBox.m_akAxis[i], box.m_akAxis[i]);
        m_kBox.m_afExtent[i] = transform.m_fScale * box.m_afExtent[i];
    }
}

void BoxVolume::CopyFrom(const BoundingVolume& other)
{
    if (other.Type() == BOX_BV)
        m_kBox = static_cast<const BoxVolume&>(other).m_kBox;
}

bool BoxVolume::Equals(const BoundingVolume& other) const
{
    return other.Type() == BOX_BV && m_kBox.Equals(static_cast<const BoxVolume&>(other).m_kBox);
}

void BoxVolume::AddDebugStrings(const char* name, DebugStringList& list) const
{
    list.push_back(FormatDebugPrintf("%s = BOX_BV", name));
}

void BoxVolume::FeatureNormal(NiPoint3& out, int32_t sign0, int32_t sign1, int32_t sign2,
                              const NiPoint3& direction) const
{
    const int32_t signs[3] = {sign0, sign1, sign2};
    const bool noDirection = cv::IsZero(direction);
    NiPoint3 sum;
    int added = 0;
    for (int i = 0; i < 3; ++i) {
        const NiPoint3& axis = m_kBox.m_akAxis[i];
        // An axis perpendicular to the direction is dropped even when its sign is set. Signs 1,
        // -1, 0 with a direction along axis 1 leave just minus axis 1.
        if (!noDirection && std::fabs(cv::Dot(direction, axis)) <= 1.1920929e-7f)
            continue;
        if (signs[i] == 1) {
            sum = cv::Add(sum, axis);
            ++added;
        } else if (signs[i] == -1) {
            sum = cv::Sub(sum, axis);
            ++added;
        }
    }
    // With no direction, signs 1, -1, 0 sum to a vector of length 1.414 for unit axes, which needs
    // normalising; a single axis skips that and its rounding.
    if (added != 1)
        sum.NormalizeInPlace();
    out = sum;
}

BoundingVolume* BoxVolume::CreateAndLoad(VolumeReader& reader)
{
    // The pointer frees the box if loading fails; release hands it to the caller on success.
    std::unique_ptr<BoxVolume> volume(new BoxVolume);
    return volume->LoadFromStream(reader) ? volume.release() : nullptr;
}
