// The half-space volume: the solid n·x >= d on the side the unit normal
// points to, with the anchor point it was built from.
#pragma once

#include "BoundingVolume.h"
#include "NiTransform.h"

class HalfSpaceVolume : public BoundingVolume {
public:
    // Anchor (0,0,0), normal (0,1,0).
    HalfSpaceVolume() : HalfSpaceVolume(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)) {}
    // The normal may have any length above 1e-6; it is made unit length.
    HalfSpaceVolume(const NiPoint3& anchor, const NiPoint3& normal);

    // Normal and constant as stored, not normalised again.
    bool LoadFromStream(VolumeReader& reader) override;
    bool SaveToStream(BinaryStream& stream) const override;
    int32_t Type() const override { return HALFSPACE_BV; }
    // The anchor point does not move.
    void TransformToWorld(const BoundingVolume& model, const NiTransform& transform) override;
    BoundingVolume* CreateBlank() const override { return new HalfSpaceVolume; }
    BoundingVolume* Clone() const override;
    // The plane only.
    void CopyFrom(const BoundingVolume& other) override;
    // The plane only; anchors may differ.
    bool Equals(const BoundingVolume& other) const override;
    void AddDebugStrings(const char* name, DebugStringList& list) const override;

    // Normalises the normal and divides the constant by its former length.
    void SetPlane(const Plane& plane);

    static BoundingVolume* CreateAndLoad(VolumeReader& reader);

    Plane m_kPlane;
    NiPoint3 m_kAnchor;
};
