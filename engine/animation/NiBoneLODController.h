// The bone level-of-detail controller: per level, the bones to keep updated
// and the skinned shapes to show with the skin instance each uses there.
// It sits on the skeleton's root and only changes level through SelectLOD.
#pragma once

#include "NiGeometry.h"
#include "NiNode.h"
#include "NiSkinInstance.h"
#include "NiTimeController.h"
#include "PointerArrays.h"
#include "SimpleArray.h"

class NiBoneLODController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBoneLODController; }

    // A shape of a level and the skin instance it takes there.
    struct SkinShape {
        NiGeometry* m_pkShape = nullptr;
        NiPointer<NiSkinInstance> m_spSkinInstance;
    };
    // Bones and shapes are the scene graph's: the controller holds plain
    // pointers and must not outlive the skeleton it manages.
    using BoneGroup = SimpleArray<NiNode*>;
    using ShapeGroup = SimpleArray<SkinShape>;

    NiBoneLODController() = default;
    ~NiBoneLODController() override;

    // --- Stream, clone, equivalence (NiBoneLODController.cpp)
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    // Bones must be nodes, shapes geometry, and both lie in the file's
    // scene trees.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    // Only its own lines.
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The copy takes the cloned bones and shapes and re-applies its level.
    void FixUpClone(CloningContext& context) override;
    // Re-applies the level stored with the controller.
    void AfterLinkFixUps(NiStream& stream) override;

    // --- Running
    // The level changes only through SelectLOD.
    void Update(float) override {}
    bool TargetIsRequiredType() const override;

    // Switches to a level (-1 for none): the bones of that level and the
    // coarser ones get the selective-update bit, the others lose it, every
    // managed shape is hidden and the level's shapes shown with their skin
    // instances. False, with nothing changed, for the level in force, a
    // level out of range, or a controller without levels.
    bool SelectLOD(int32_t level);

    int32_t GetLOD() const { return m_iLOD; }
    uint32_t GetNumLODs() const { return m_uiNumLODs; }
    uint32_t GetBoneGroupCount() const { return m_kBoneGroups.GetSize(); }
    // Null for an absent group.
    const BoneGroup* GetBoneGroup(uint32_t level) const { return m_kBoneGroups.GetAt(level); }
    uint32_t GetShapeGroupCount() const { return m_kShapeGroups.GetSize(); }
    const ShapeGroup* GetShapeGroup(uint32_t level) const { return m_kShapeGroups.GetAt(level); }
    const SimpleArray<NiGeometry*>& GetShapes() const { return m_kShapes; }

private:
    void FreeGroups();

    int32_t m_iLOD = -1;
    uint32_t m_uiNumLODs = 0;
    PlainPointerArray<BoneGroup*> m_kBoneGroups{0, 1};
    PlainPointerArray<ShapeGroup*> m_kShapeGroups{0, 1};
    SimpleArray<NiGeometry*> m_kShapes;
    // Set while IsEquivalent runs, to stop at a bone that leads back here.
    mutable bool m_bComparing = false;
};
