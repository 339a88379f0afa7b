// The oriented box volume, and the outward normal of one of its features.
#pragma once

#include "BoundingVolume.h"
#include "OrientedBox.h"

class BoxVolume : public BoundingVolume {
public:
    BoxVolume() = default;
    BoxVolume(const NiPoint3& extents, const NiPoint3& center, const NiPoint3& axis0, const NiPoint3& axis1,
              const NiPoint3& axis2);
    explicit BoxVolume(const OrientedBox& box) : m_kBox(box) {}
    // Null for an empty point set.
    static BoxVolume* CreateFromPoints(uint16_t count, const NiPoint3* points);

    bool LoadFromStream(VolumeReader& reader) override;
    bool SaveToStream(BinaryStream& stream) const override;
    int32_t Type() const override { return BOX_BV; }
    void TransformToWorld(const BoundingVolume& model, const NiTransform& transform) override;
    BoundingVolume* CreateBlank() const override { return new BoxVolume; }
    BoundingVolume* Clone() const override { return new BoxVolume(m_kBox); }
    void CopyFrom(const BoundingVolume& other) override;
    bool Equals(const BoundingVolume& other) const override;
    void AddDebugStrings(const char* name, DebugStringList& list) const override;

    // The outward normal of the face, edge or corner picked by one sign per
    // axis (+1, -1, or 0 for an axis not in the feature). Axes perpendicular
    // to a non-zero direction are left out; a single axis is returned as it
    // is, a sum of several is made unit length.
    void FeatureNormal(NiPoint3& out, int32_t sign0, int32_t sign1, int32_t sign2, const NiPoint3& direction) const;

    static BoundingVolume* CreateAndLoad(VolumeReader& reader);

    OrientedBox m_kBox;
};
