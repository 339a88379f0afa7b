// Scene objects: everything with a place in a scene. A named object with a
// local and a world transform, a world bound, a parent node, render
// properties, an optional collision object, a flags word, and the update
// passes that carry animation, transforms and bounds down the tree.
#pragma once

#include <cstdint>

#include "NiCollisionObject.h"
#include "NiObjectNET.h"
#include "NiPointer.h"
#include "NiProperty.h"
#include "NiTransform.h"

class DynamicEffectState;
class NiCamera;
class NiNode;
class NiRenderer;
class RenderPropertySet;

class NiAVObject : public NiObjectNET {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Bits of the flags word; bits 5 to 15 are kept as read and copied.
    enum : uint16_t {
        APP_CULLED = 0x0001,          // never drawn, with the subtree
        SELECTIVE_UPDATE = 0x0002,    // the selective pass visits it
        SELECTIVE_XFORMS = 0x0004,    // ... and updates its transforms
        SELECTIVE_PROP_CTLR = 0x0008, // ... and runs its properties' controllers
        SELECTIVE_RIGID = 0x0010,     // nothing below moves relative to it
    };

    // Only the rigid bit set, no parent, empty bound, identity transforms.
    NiAVObject();
    // Releases the properties and the collision object; the collision
    // object is not told its scene object is gone.
    ~NiAVObject() override;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    // A held collision object must name this object as its scene object.
    void AfterLinkFixUps(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Ignores the selective-update bits and the world data.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // --- Scene-object operations (NiAVObject.cpp)
    virtual void UpdateControllers(float time);
    // The model-space bound rigid updates use (nodes).
    virtual void ComputeModelBound() {}
    // Bakes a transform into the geometry below (nodes and geometry).
    virtual void ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative);
    // This object when its name equals the text; null for a null text or
    // name. Nodes search their subtree.
    virtual NiAVObject* FindObjectNamed(const char* name);
    // Prepares the flags that selective updates rely on.
    virtual void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid);
    virtual void UpdateDownward(float time, bool runControllers);
    virtual void UpdateSelectedDownward(float time);
    virtual void UpdateRigidDownward(float time);
    // Geometry keeps what reaches it; nodes merge their own and pass it on.
    virtual void PushPropertyState(RenderPropertySet* state);
    virtual void PushEffectState(DynamicEffectState* state);
    virtual void UpdateWorldTransform();
    virtual void UpdateWorldBound() {}
    // Called by the cull pass for an object not outside the frustum.
    virtual void OnVisible(NiCamera* camera);
    // Hands the material (type 3), when there is one, to the renderer.
    virtual void PurgeRendererData(NiRenderer* renderer);

    // The entry points after a change: this subtree, then the bounds of the
    // ancestors. Most callers leave controllers alone.
    void UpdateAtTime(float time, bool runControllers);
    void UpdateSelectedAtTime(float time);
    // Properties' controllers first (when asked), then this object's.
    void RunControllers(float time, bool includeProperties);
    bool HasTransformController() const;
    bool HasPropertyControllers() const;

    // --- Render and effect state (RenderState.cpp)
    // The set with this object's properties stored over the given one: the
    // given set itself when there are none, else a copy when asked.
    NiPointer<RenderPropertySet> MergeOwnProperties(RenderPropertySet* state, bool copy) const;
    // The properties in force here, from the root down, its own included.
    NiPointer<RenderPropertySet> GatherPropertyState() const;
    // Brings this subtree's property state up to date after a change.
    void RefreshPropertyState();
    // The state less the effects that exclude this node, plus the effects it
    // holds; copied on the first change (always, when asked). Null when no
    // effect reaches it.
    NiPointer<DynamicEffectState> MergeOwnEffects(DynamicEffectState* state, bool copy) const;
    NiPointer<DynamicEffectState> GatherEffectState() const;
    void RefreshEffectState();
    // --- Culling (NiCulling.cpp)
    // Skips an app-culled object with its subtree; else OnVisible when the
    // bound is not outside the camera's active planes. The camera's plane
    // mask is back to its old value afterwards.
    void CullAgainstCamera(NiCamera* camera);
    // Tests the bound against the planes whose bit is set in the camera's
    // mask and clears the bit of each plane the bound lies wholly inside.
    bool IsOutsideFrustum(NiCamera* camera) const;

    // --- Flags
    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    bool GetAppCulled() const { return (m_usFlags & APP_CULLED) != 0; }
    void SetAppCulled(bool culled);

    // --- Tree
    NiNode* GetParent() const { return m_pkParent; }
    // Leaves the current parent (which drops its reference) and records the
    // node. It does not store the object in the node: AddChildNode does.
    void AttachToParent(NiNode* parent);

    // --- Transforms and bound
    const NiTransform& GetLocalTransform() const { return m_kLocal; }
    void SetLocalTransform(const NiTransform& transform) { m_kLocal = transform; }
    const Matrix3x3& GetRotate() const { return m_kLocal.m_Rotate; }
    void SetRotate(const Matrix3x3& rotation) { m_kLocal.m_Rotate = rotation; }
    const NiPoint3& GetTranslate() const { return m_kLocal.m_Translate; }
    void SetTranslate(const NiPoint3& translation) { m_kLocal.m_Translate = translation; }
    float GetScale() const { return m_kLocal.m_fScale; }
    void SetScale(float scale) { m_kLocal.m_fScale = scale; }
    const NiTransform& GetWorldTransform() const { return m_kWorld; }
    const Matrix3x3& GetWorldRotate() const { return m_kWorld.m_Rotate; }
    const NiPoint3& GetWorldTranslate() const { return m_kWorld.m_Translate; }
    float GetWorldScale() const { return m_kWorld.m_fScale; }
    const NiBound& GetWorldBound() const { return m_kWorldBound; }
    // For classes that compute their own bound (geometry) and for tests.
    void SetWorldBound(const NiBound& bound) { m_kWorldBound = bound; }

    // --- Properties and collision
    // Appends at the tail; duplicates are kept, the later one wins.
    void AttachProperty(NiProperty* property);
    const NiPropertyList& GetPropertyList() const { return m_kProperties; }
    // The first property in list order of the type index; null when none.
    NiProperty* FindPropertyByType(uint32_t type) const;
    NiCollisionObject* GetCollisionObject() const { return m_spCollisionObject; }
    // Holds the object and makes this its scene object.
    void AssignCollisionObject(NiCollisionObject* object);

    // Files up to 4.1.0.11 get every parentless object marked, with its
    // subtree, for selective updates of everything (the stream's load pass).
    static void MarkOldFileTree(NiAVObject* root);
    // Whether the object lies in a tree under one of the stream's top
    // objects: only such objects outlive a load, so holders of plain
    // pointers to scene objects check them once linking is done.
    static bool IsInTopTree(const NiStream& stream, const NiAVObject* object);

protected:
    // Every concrete subclass's MakeCopy runs this on its new copy.
    void CopyIntoClone(NiAVObject* copy, CloningContext& context);
    // Cameras copy their position into a clone.
    void SetWorldTranslate(const NiPoint3& translation) { m_kWorld.m_Translate = translation; }
    // Billboards turn themselves towards the camera at cull time.
    void SetWorldRotate(const Matrix3x3& rotation) { m_kWorld.m_Rotate = rotation; }
    // Only the node that stores the object as a child sets this.
    void SetParent(NiNode* parent) { m_pkParent = parent; }

    // Nodes set their children's parent and build their own bound in place.
    friend class NiNode;

private:
    void CopyPropertiesForClone(NiAVObject* copy, CloningContext& context);
    void FixUpPropertiesForClone(CloningContext& context);
    void ConvertOldCollision(NiStream& stream, uint16_t mode, const NiPoint3& vector, bool hasBound);

    uint16_t m_usFlags = SELECTIVE_RIGID;
    NiNode* m_pkParent = nullptr;
    NiBound m_kWorldBound;
    NiTransform m_kLocal;
    NiTransform m_kWorld;
    NiPropertyList m_kProperties;
    NiPointer<NiCollisionObject> m_spCollisionObject;
};
