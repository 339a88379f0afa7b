// The union volume: an ordered array of owned child volumes (with holes) and
// the index of the child the last touching pair test found.
#pragma once

#include "BoundingVolume.h"
#include "PointerArrays.h"

class UnionVolume : public BoundingVolume {
public:
    UnionVolume() : m_kChildren(2, 1) {}
    // Each child cloned at its own index.
    UnionVolume(const UnionVolume& other);
    ~UnionVolume() override;

    // Fails, keeping no child, on any damaged child record, an unknown kind,
    // a count larger than the bytes left could hold, or unions nested more
    // than VolumeReader::MAX_UNION_DEPTH deep.
    bool LoadFromStream(VolumeReader& reader) override;
    bool SaveToStream(BinaryStream& stream) const override;
    int32_t Type() const override { return UNION_BV; }
    int32_t GetHitChild() const override { return m_iHitChild; }
    // Child i from the model's child i; children whose kinds differ are left.
    void TransformToWorld(const BoundingVolume& model, const NiTransform& transform) override;
    BoundingVolume* CreateBlank() const override;
    BoundingVolume* Clone() const override { return new UnionVolume(*this); }
    // Only from a union: own children deleted, the other's copied.
    void CopyFrom(const BoundingVolume& other) override;
    bool Equals(const BoundingVolume& other) const override;
    void AddDebugStrings(const char* name, DebugStringList& list) const override;

    // The highest used index + 1.
    uint32_t GetChildCount() const { return m_kChildren.GetSize(); }
    BoundingVolume* GetChild(uint32_t index) const { return m_kChildren.GetAt(index); }
    // Takes ownership; the first hole or appended.
    void AddChild(BoundingVolume* child) { m_kChildren.InsertInFirstHole(child); }
    void RemoveAllChildren();
    void SetHitChild(int32_t index) { m_iHitChild = index; }

    static BoundingVolume* CreateAndLoad(VolumeReader& reader);

private:
    PlainPointerArray<BoundingVolume*> m_kChildren;
    int32_t m_iHitChild = 0;
};
