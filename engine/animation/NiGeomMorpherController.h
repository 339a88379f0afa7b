// The geometry morpher: blends a geometry's vertices from the morph targets
// of its morph data, one float weight interpolator per target, writing the
// weighted sum just before the geometry is drawn.
#pragma once

#include "NiInterpController.h"
#include "NiMorphData.h"

class NiGeomMorpherController : public NiInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiGeomMorpherController; }

    // The morph flags word from here on (older: the legacy flags >> 5, 6 bits).
    static constexpr uint32_t VERSION_MORPH_FLAGS = NiPackVersion(10, 0, 1, 2);
    // The always-update byte from here on.
    static constexpr uint32_t VERSION_ALWAYS_UPDATE = NiPackVersion(4, 0, 0, 2);
    // Files up to here get every weight track stretched over the key times.
    static constexpr uint32_t VERSION_LAST_RANGE_EXTEND = NiPackVersion(4, 1, 0, 12);
    // Morph flags: the normals are recomputed after a morph. Other bits are
    // kept as read.
    static constexpr uint16_t UPDATE_NORMALS = 0x0001;
    // Weights closer to zero than this add nothing.
    static constexpr float WEIGHT_EPSILON = 0.001f;

    NiGeomMorpherController() = default;
    ~NiGeomMorpherController() override;

    // --- Stream, clone, equivalence (NiGeomMorpherController.cpp)
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void FixUpClone(CloningContext& context) override;

    // --- Running
    // Only marks the morph pending; the vertices are written at draw time.
    void Update(float time) override;
    // A geometry takes the morph data's bound; anything else leaves the
    // controller without a target.
    void AttachToTarget(NiObjectNET* target) override;
    bool ChangesTargetGeometry() const override { return true; }
    void OnPreDisplay() override;
    bool TargetIsRequiredType() const override;

    // --- Interpolators: one per morph target, named by the target
    uint16_t InterpolatorCount() const override;
    const char* InterpolatorId(uint16_t index) const override;
    uint16_t InterpolatorIndex(const char* id) const override;
    NiInterpolator* InterpolatorAt(uint16_t index) const override;
    void SetInterpolatorAt(NiInterpolator* interpolator, uint16_t index) override;
    void RefreshKeyTimes() override;
    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    void ExtendInterpolatorRanges(float start, float end) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;

    // The target's vertex array; null without a geometry target or data.
    virtual NiPoint3* DestinationVertices();
    // The target data's bound encloses every morph target's vertices.
    virtual void UpdateTargetBound();

    // Shares the data; the interpolators start empty, one per target.
    void SetMorphData(NiMorphData* data, bool updateBound);
    NiMorphData* GetMorphData() const { return m_spMorphData; }
    // Sets each target's weight at the time and writes the weighted sum
    // into the target's vertices. False (the vertices untouched) when the
    // targets hold fewer vertices than the geometry.
    bool ComputeMorphedVertices(float time);

    uint16_t GetMorphFlags() const { return m_usMorphFlags; }
    void SetMorphFlags(uint16_t flags) { m_usMorphFlags = flags; }
    bool GetAlwaysUpdate() const { return m_bAlwaysUpdate; }
    void SetAlwaysUpdate(bool always) { m_bAlwaysUpdate = always; }
    bool IsPending() const { return m_bPending; }

private:
    void FreeInterpolators();

    uint16_t m_usMorphFlags = 0;
    NiPointer<NiMorphData> m_spMorphData;
    // One per morph target of the data when it was set.
    NiPointer<NiInterpolator>* m_pspInterps = nullptr;
    uint32_t m_uiInterpCount = 0;
    bool m_bPending = false;
    bool m_bAlwaysUpdate = false;
};
