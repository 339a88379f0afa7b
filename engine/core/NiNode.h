// Nodes: the inner objects of a scene tree. Children sit in slots that keep
// their holes (the highest used slot + 1 is the count every pass walks);
// the node also lists the dynamic effects it applies to its subtree and a
// model-space bound for rigid updates.
#pragma once

#include <cstdint>

#include "NiAVObject.h"
#include "PointerArrays.h"

class NiDynamicEffect;

using NiDynamicEffectList = NiTPointerList<NiDynamicEffect*>;

// Deepest scene tree a file may hold, counted in objects from the root
// down: the update passes recurse once per level.
constexpr uint32_t NI_MAX_TREE_DEPTH = 1000;

class NiNode : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The stream's factory, registered as "NiNode" and "NiCollisionSwitch".
    static NiObject* StreamCreate() { return new NiNode(0); }

    explicit NiNode(uint32_t childCapacity = 0);
    // Every child leaves with its parent cleared and is released.
    ~NiNode() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    void UpdateControllers(float time) override;
    void ComputeModelBound() override;
    void ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative) override;
    // Depth first, in slot order.
    NiAVObject* FindObjectNamed(const char* name) override;
    void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid) override;
    void UpdateDownward(float time, bool runControllers) override;
    // Visits the children whose selective bit is set, but merges every
    // child's bound.
    void UpdateSelectedDownward(float time) override;
    // One bound transform replaces the merge of the children's bounds.
    void UpdateRigidDownward(float time) override;
    void UpdateWorldBound() override;
    void PushPropertyState(RenderPropertySet* state) override;
    void PushEffectState(DynamicEffectState* state) override;
    void PurgeRendererData(NiRenderer* renderer) override;
    // CullChildren.
    void OnVisible(NiCamera* camera) override;
    // Each child (slot order) is culled, unless this bound has radius 0.
    void CullChildren(NiCamera* camera);

    // --- Children (NiNode.cpp)
    // Moves the child here from its old parent (also from another slot of
    // this node): to the lowest empty slot, or at the top. False, with
    // nothing changed, for null, for this node and for any of its ancestors.
    virtual bool AddChildNode(NiAVObject* child, bool firstFreeSlot = false);
    // Null when the child is not here.
    virtual NiPointer<NiAVObject> RemoveChildNode(NiAVObject* child);
    // Null at or past the top; the slot's child (possibly none) otherwise.
    virtual NiPointer<NiAVObject> RemoveChildAt(uint32_t index);
    // The child that was in the slot. A slot at or past the top grows the
    // array and moves the top to index + 1, also for a null child. A child
    // that would close a loop (this node or an ancestor) is refused: null,
    // nothing changed.
    virtual NiPointer<NiAVObject> ReplaceChildAt(uint32_t index, NiAVObject* child);
    // This node's bound, then each ancestor's.
    virtual void RefreshBoundUpward();
    // Room for `capacity` slots, so that adding many children one by one
    // does not grow the array once per child; never shrinks it.
    void ReserveChildren(uint32_t capacity);

    // The highest used slot + 1, the number of children, a slot's child.
    uint32_t GetArrayCount() const { return m_kChildren.GetSize(); }
    uint32_t GetChildCount() const { return m_kChildren.GetCount(); }
    uint32_t GetChildCapacity() const { return m_kChildren.GetCapacity(); }
    NiAVObject* GetAt(uint32_t index) const { return m_kChildren.GetAt(index); }

    // --- Effects (NiNodeEffects.cpp): not counted; the effect lists the
    // node in turn. Adding one already held, or removing one not held,
    // changes nothing. Neither refreshes the subtree's effect state.
    void AddDynamicEffect(NiDynamicEffect* effect);
    void RemoveDynamicEffect(NiDynamicEffect* effect);
    const NiDynamicEffectList& GetEffectList() const { return m_kEffects; }
    const NiBound& GetModelBound() const { return m_kModelBound; }

    // Whether placing `child` under this node would make a loop: the child
    // is this node or one of its ancestors.
    bool WouldLoop(const NiAVObject* child) const;
    static NiNode* CastIfNode(NiAVObject* object)
    {
        return static_cast<NiNode*>(NiObject::CastIfKindOf(&ms_RTTI, object));
    }

protected:
    // Every derived class's MakeCopy runs this on its new copy.
    void CopyIntoClone(NiNode* copy, CloningContext& context);
    // A transform given in the parent's frame, re-expressed in this node's.
    void ExpressInOwnFrame(const Matrix3x3& rotation, const NiPoint3& translation, Matrix3x3& outRotation,
                           NiPoint3& outTranslation) const;

private:
    bool HoldsEffect(const NiDynamicEffect* effect) const;
    void DetachAllEffects();
    void RelinkClonedEffects(CloningContext& context);
    void MergeChildBound(const NiBound& child);
    bool CheckLoadedDepth(NiStream& stream, NiAVObject* child) const;

    PointerArray<NiAVObject> m_kChildren;
    NiDynamicEffectList m_kEffects;
    // Set by ComputeModelBound; not initialised before.
    NiBound m_kModelBound;
};
