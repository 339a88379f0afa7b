// Geometry: the drawn leaf of a scene. It holds its model data (shared by
// clones), the render and effect state pushed to it, an optional shader
// reference, and the part of drawing every geometry kind shares.
#pragma once
#include <cstdint>
#include "NiAVObject.h"
#include "NiGeometryData.h"
#include "NiShader.h"
#include "NiSkinInstance.h"
#include "RenderState.h"
class NiGeometry : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Releases the model data, the shader, the skin instance, the effect
    // state and the property state, in that order.
    ~NiGeometry() override;
    void LoadFromStream(NiStream& stream) override;
    // Refuses a file whose model-data link is empty or names other data.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;
    void ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative) override;
    void PushPropertyState(RenderPropertySet* state) override;
    void PushEffectState(DynamicEffectState* state) override;
    void UpdateWorldBound() override;
    void PurgeRendererData(NiRenderer* renderer) override;
    // --- Skin (NiGeometrySkin.cpp)
    // A skin's weights and partition must name vertices this data has.
    void AfterLinkFixUps(NiStream& stream) override;
    // Skinned geometry is always updated, with its transforms, and never
    // counts as rigid.
    void SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid) override;
    NiSkinInstance* GetSkinInstance() const { return m_spSkinInstance; }
    void SetSkinInstance(NiSkinInstance* instance) { m_spSkinInstance = instance; }
    // Why the skin cannot deform this object's model data (a weight or
    // partition naming a vertex or bone that does not exist); null when it
    // can, or without skin data or model data. Deformation writes through
    // those indices, so a loaded skin is checked before it is used.
    const char* SkinMismatch(const NiSkinInstance* instance) const;
    // Keeps the camera's plane mask, then goes to the renderer's
    // accumulator, or draws at once when none takes it (NiCulling.cpp).
    void OnVisible(NiCamera* camera) override;
    // The shared first part of drawing: states, pre-draw controllers and the
    // plane mask go to the renderer. Each kind then calls its draw.
    virtual void RenderImmediate(NiRenderer* renderer);
    // Null is ignored; the collision object hears of the change first.
    virtual void SetModelData(NiGeometryData* data);
    virtual void CalculateNormals();
    // Static, or volatile when a controller changes the vertex data or the
    // skin cannot be drawn by the hardware (software skinning: true means
    // a partition is enough).
    virtual void SetDefaultConsistency(bool softwareSkinning);
    NiGeometryData* GetModelData() const { return m_spModelData; }
    // The property state in force; geometry never given one draws with the
    // twelve defaults.
    RenderPropertySet* GetPropertyState();
    // Null: no effect reaches this geometry.
    DynamicEffectState* GetEffectState() const { return m_spEffectState; }
    NiShader* GetShader() const { return m_spShader; }
    void SetShader(NiShader* shader) { m_spShader = shader; }
    uint32_t GetActivePlaneMask() const { return m_uiActivePlaneMask; }
    void SetActivePlaneMask(uint32_t mask) { m_uiActivePlaneMask = mask; }
    // The model data's consistency and change bits (shortcuts).
    uint16_t GetConsistency() const { return m_spModelData ? m_spModelData->GetConsistency() : 0; }
    void SetConsistency(uint16_t consistency)
    {
        if (m_spModelData)
            m_spModelData->SetConsistency(consistency);
    }
    static NiGeometry* CastIfGeometry(NiObject* object)
    {
        return static_cast<NiGeometry*>(NiObject::CastIfKindOf(&ms_RTTI, object));
    }
protected:
    // For the stream: no data until linked; planes all active.
    NiGeometry() = default;
    explicit NiGeometry(NiGeometryData* data);
    // Every concrete MakeCopy runs this: the copy shares the model data.
    void CopyIntoClone(NiGeometry* copy, CloningContext& context);
    // The copy's skin instance: the context's copy, else the instance's.
    void FixUpSkinClone(NiGeometry* copy, CloningContext& context);
    // Whether the skin's choice makes the data volatile.
    bool SkinNeedsVolatile(bool softwareSkinning) const;
    RenderPropertySetPtr m_spPropertyState;
    DynamicEffectStatePtr m_spEffectState;
    NiPointer<NiGeometryData> m_spModelData;
    uint32_t m_uiActivePlaneMask = 63;
    NiShaderPtr m_spShader;
    NiPointer<NiSkinInstance> m_spSkinInstance;
};
