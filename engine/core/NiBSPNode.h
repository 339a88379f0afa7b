// BSP nodes: two children on either side of a plane, culled far side first
// so that the nearer one draws over it.
#pragma once

#include "NiNode.h"

class NiBSPNode : public NiNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBSPNode; }

    // Slot 0 holds the negative side, slot 1 the positive side.
    enum : uint32_t { NEGATIVE_SIDE = 0, POSITIVE_SIDE = 1, SLOT_COUNT = 2 };

    NiBSPNode() : NiNode(SLOT_COUNT) {}

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    // A file giving a child past the two slots fails the load.
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Refused (false, nothing changed, the child keeps its parent) when
    // both slots are taken.
    bool AddChildNode(NiAVObject* child, bool firstFreeSlot = false) override;
    // Null and nothing changed for a slot past the two.
    NiPointer<NiAVObject> ReplaceChildAt(uint32_t index, NiAVObject* child) override;

    void UpdateWorldTransform() override;
    void ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative) override;
    // The child on the camera's side of the plane is culled last.
    void OnVisible(NiCamera* camera) override;

    const Plane& GetModelPlane() const { return m_kModelPlane; }
    void SetModelPlane(const Plane& plane) { m_kModelPlane = plane; }
    const Plane& GetWorldPlane() const { return m_kWorldPlane; }

private:
    Plane m_kModelPlane;
    Plane m_kWorldPlane;
    // Set when a loading pass handed over a child that had no slot.
    bool m_bRefusedChild = false;
};
