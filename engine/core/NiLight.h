// The four lights: ambient, directional, point and spot. The renderer
// multiplies their colours by the dimmer and rebuilds its copy of a light
// when the revision changed.
#pragma once
#include "NiDynamicEffect.h"
// Keeps the state the light kinds share, a dimmer, three colours and the renderer's record
// pointer, and derives the concrete kinds from it. Each concrete class names itself through its
// type record, creates a default instance for the stream and reports its own effect type. The
// setters only store values. World directions are cached members that UpdateWorldTransform
// refreshes, so the transform has to be updated before they are read. The spot light extends the
// point light and so inherits its attenuation.
class NiLight : public NiDynamicEffect {
public:
    static const NiTypeRecord ms_RTTI;
    // Virtual, so a call through a base pointer yields the record of the actual class. A derived
    // light without its own override would report its parent's record.
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Tells the renderer, which drops its record of the light.
    ~NiLight() override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    float GetDimmer() const { return m_fDimmer; }
    void SetDimmer(float dimmer) { m_fDimmer = dimmer; }
    const ColorRGB& GetAmbientColor() const { return m_kAmb; }
    void SetAmbientColor(const ColorRGB& color) { m_kAmb = color; }
    const ColorRGB& GetDiffuseColor() const { return m_kDiff; }
    void SetDiffuseColor(const ColorRGB& color) { m_kDiff = color; }
    const ColorRGB& GetSpecularColor() const { return m_kSpec; }
    void SetSpecularColor(const ColorRGB& color) { m_kSpec = color; }
    // The renderer's record of this light; owned by the renderer.
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }
protected:
    // Protected, so code outside the hierarchy can only create the concrete lights.
    NiLight() = default;
    void CopyIntoClone(NiLight* copy, CloningContext& context);
    void AddLightDebugStrings(NiDebugStrings& lines, const char* className) const;
private:
    // A factor of 1 leaves a colour as it is; 0.5 would turn a channel of 0.8 into 0.4.
    float m_fDimmer = 1.0f;
    ColorRGB m_kAmb{1.0f, 1.0f, 1.0f};
    ColorRGB m_kDiff{1.0f, 1.0f, 1.0f};
    ColorRGB m_kSpec{1.0f, 1.0f, 1.0f};
    void* m_pvRendererData = nullptr;
};
class NiAmbientLight : public NiLight {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiAmbientLight; }
    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    uint32_t GetEffectType() const override { return AMBIENT_LIGHT; }
};
class NiDirectionalLight : public NiLight {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiDirectionalLight; }
    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    uint32_t GetEffectType() const override { return DIRECTIONAL_LIGHT; }
    // Column 0 of the world rotation becomes the direction.
    void UpdateWorldTransform() override;
    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
private:
    // Equals column 0 of an identity rotation, so it already fits an unrotated light before the
    // first UpdateWorldTransform.
    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
};
class NiPointLight : public NiLight {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPointLight; }
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    uint32_t GetEffectType() const override { return POINT_LIGHT; }
    void UpdateWorldTransform() override;
    float GetConstantAttenuation() const { return m_fAtten0; }
    float GetLinearAttenuation() const { return m_fAtten1; }
    float GetQuadraticAttenuation() const { return m_fAtten2; }
    void SetConstantAttenuation(float value) { m_fAtten0 = value; }
    void SetLinearAttenuation(float value) { m_fAtten1 = value; }
    void SetQuadraticAttenuation(float value) { m_fAtten2 = value; }
protected:
    // Not virtual: it hides the NiLight function of the same name, so calls from this class or
    // from NiSpotLight find this one.
    void CopyIntoClone(NiPointLight* copy, CloningContext& context);
    void AddPointDebugStrings(NiDebugStrings& lines, const char* className) const;
private:
    // Under the usual falloff 1 / (constant + linear · d + quadratic · d²), the defaults 0, 1, 0
    // give 1 / d, for example 0.25 at distance 4. With all three at zero that divisor would be
    // zero.
    float m_fAtten0 = 0.0f;
    float m_fAtten1 = 1.0f;
    float m_fAtten2 = 0.0f;
};
class NiSpotLight : public NiPointLight {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSpotLight; }
    // Needs its own override, since the inherited one belongs to NiPointLight and knows nothing of
    // the cone fields.
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Replaces the inherited POINT_LIGHT, which a spot light would otherwise report.
    uint32_t GetEffectType() const override { return SPOT_LIGHT; }
    void UpdateWorldTransform() override;
    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
    // Half the cone's angle, in degrees.
    float GetSpotAngle() const { return m_fSpotAngle; }
    // Stored without clamping or conversion; 30 stands for a cone 60 degrees wide.
    void SetSpotAngle(float degrees) { m_fSpotAngle = degrees; }
    float GetSpotExponent() const { return m_fSpotExponent; }
    void SetSpotExponent(float exponent) { m_fSpotExponent = exponent; }
private:
    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
    float m_fSpotAngle = 0.0f;
    float m_fSpotExponent = 1.0f;
};
