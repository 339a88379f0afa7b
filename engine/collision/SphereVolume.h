// The sphere volume: a centre and a radius.
#pragma once

#include "BoundingVolume.h"
#include "NiPoint3.h"

// A bounding volume whose whole own state is a public centre and radius, used through the base
// interface with Type() telling callers what it is. CreateBlank, Clone and CreateAndLoad return a
// new object that the caller owns.
class SphereVolume : public BoundingVolume {
public:
    SphereVolume() = default;
    SphereVolume(float radius, const NiPoint3& center) : m_kCenter(center), m_fRadius(radius) {}

    bool LoadFromStream(VolumeReader& reader) override;
    bool SaveToStream(BinaryStream& stream) const override;
    int32_t Type() const override { return SPHERE_BV; }
    void TransformToWorld(const BoundingVolume& model, const NiTransform& transform) override;
    BoundingVolume* CreateBlank() const override { return new SphereVolume; }
    BoundingVolume* Clone() const override { return new SphereVolume(m_fRadius, m_kCenter); }
    void CopyFrom(const BoundingVolume& other) override;
    bool Equals(const BoundingVolume& other) const override;
    // The radius line shows the radius cut toward zero to hundredths.
    void AddDebugStrings(const char* name, DebugStringList& list) const override;

    static BoundingVolume* CreateAndLoad(VolumeReader& reader);

    NiPoint3 m_kCenter;
    // A blank sphere has radius 1 until a load, copy or transform replaces it.
    float m_fRadius = 1.0f;
};
