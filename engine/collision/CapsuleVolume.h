// The capsule volume: the points within a radius of a core segment that runs
// along the axis, ending a radius short of each end of the capsule.
#pragma once

#include "BoundingVolume.h"
#include "CollisionShapes.h"

class CapsuleVolume : public BoundingVolume {
public:
    // The blank capsule's core has zero length: a unit sphere.
    CapsuleVolume() { UpdateSegment(); }
    CapsuleVolume(float radius, float extent, const NiPoint3& center, const NiPoint3& axis);

    bool LoadFromStream(VolumeReader& reader) override;
    bool SaveToStream(BinaryStream& stream) const override;
    int32_t Type() const override { return CAPSULE_BV; }
    void TransformToWorld(const BoundingVolume& model, const NiTransform& transform) override;
    BoundingVolume* CreateBlank() const override { return new CapsuleVolume; }
    BoundingVolume* Clone() const override { return new CapsuleVolume(*this); }
    void CopyFrom(const BoundingVolume& other) override;
    // The core segment and the radius.
    bool Equals(const BoundingVolume& other) const override;
    void AddDebugStrings(const char* name, DebugStringList& list) const override;

    // origin = centre - (extent - radius)·axis, direction = 2·(extent - radius)·axis.
    void UpdateSegment();
    Capsule GetCapsule() const { return Capsule{m_kSegment, m_fRadius}; }

    static BoundingVolume* CreateAndLoad(VolumeReader& reader);

    NiPoint3 m_kCenter;
    NiPoint3 m_kAxis = NiPoint3(1.0f, 0.0f, 0.0f);
    float m_fExtent = 1.0f;
    Segment m_kSegment;
    float m_fRadius = 1.0f;
};
