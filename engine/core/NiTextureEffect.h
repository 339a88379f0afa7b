// The texture effect: a texture projected onto the geometry below its nodes
// as a light or a shadow, or used as the environment or fog map, with the
// projection that follows the effect's world transform.
#pragma once
#include "NiDynamicEffect.h"
#include "NiPointer.h"
// Describes a texture projection by a model-space matrix, translation and clipping plane plus a
// few modes, and keeps world-space counterparts for readers. The setters only store their value.
// The world side changes when UpdateProjection runs, either directly or through
// UpdateWorldTransform, so a changed projection, plane or coordinate mode needs one of these calls
// before the world getters reflect it.
class NiTexture;
class NiTextureEffect : public NiDynamicEffect {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    enum TextureType : uint32_t {
        PROJECTED_LIGHT = 0,
        PROJECTED_SHADOW = 1,
        ENVIRONMENT_MAP = 2,
        FOG_MAP = 3,
    };
    // UpdateProjection gives the sphere map and the two cube maps their own treatment. Both WORLD_
    // modes, and values outside this list, share its default case.
    enum CoordGenType : uint32_t {
        WORLD_PARALLEL = 0,
        WORLD_PERSPECTIVE = 1,
        SPHERE_MAP = 2,
        SPECULAR_CUBE_MAP = 3,
        DIFFUSE_CUBE_MAP = 4,
    };
    // Gives the stream an effect with default fields, which LoadFromStream and LinkAfterLoad then
    // fill in.
    static NiObject* StreamCreate() { return new NiTextureEffect; }
    NiTextureEffect();
    // Tells the renderer, then releases the texture.
    ~NiTextureEffect() override;
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    uint32_t GetEffectType() const override { return TEXTURE_EFFECT; }
    void UpdateWorldTransform() override;
    // The world projection and plane from the world transform; the
    // revision rises.
    void UpdateProjection();
    // Defined in the .cpp along with the setter, because NiTexture is only forward declared here.
    NiTexture* GetEffectTexture() const;
    void SetEffectTexture(NiTexture* texture);
    uint32_t GetTextureType() const { return m_eTextureMode; }
    void SetTextureType(uint32_t type) { m_eTextureMode = type; }
    uint32_t GetTextureCoordGen() const { return m_eCoordMode; }
    void SetTextureCoordGen(uint32_t mode) { m_eCoordMode = mode; }
    uint32_t GetTextureFilter() const { return m_eFilter; }
    void SetTextureFilter(uint32_t filter) { m_eFilter = filter; }
    uint32_t GetTextureClamp() const { return m_eClamp; }
    void SetTextureClamp(uint32_t clamp) { m_eClamp = clamp; }
    const Matrix3x3& GetModelProjectionMatrix() const { return m_kModelProjMat; }
    void SetModelProjectionMatrix(const Matrix3x3& m) { m_kModelProjMat = m; }
    const NiPoint3& GetModelProjectionTranslation() const { return m_kModelProjTrans; }
    void SetModelProjectionTranslation(const NiPoint3& t) { m_kModelProjTrans = t; }
    const Matrix3x3& GetWorldProjectionMatrix() const { return m_kWorldProjMat; }
    const NiPoint3& GetWorldProjectionTranslation() const { return m_kWorldProjTrans; }
    // The flag is only stored for readers: UpdateProjection computes the world plane whether it is
    // on or off.
    bool GetClippingPlaneEnable() const { return m_bPlaneEnable; }
    void SetClippingPlaneEnable(bool enable) { m_bPlaneEnable = enable; }
    const Plane& GetModelClippingPlane() const { return m_kModelPlane; }
    void SetModelClippingPlane(const Plane& plane) { m_kModelPlane = plane; }
    const Plane& GetWorldClippingPlane() const { return m_kWorldPlane; }
    int16_t GetL() const { return m_sL; }
    int16_t GetK() const { return m_sK; }
private:
    Matrix3x3 m_kModelProjMat;
    NiPoint3 m_kModelProjTrans;
    Matrix3x3 m_kWorldProjMat;
    NiPoint3 m_kWorldProjTrans;
    // Counted, so the effect keeps its texture alive; a clone holds a reference to the same
    // texture.
    NiPointer<NiTexture> m_spTexture;
    uint32_t m_eFilter = 0;
    uint32_t m_eClamp = 3;
    uint32_t m_eTextureMode = PROJECTED_LIGHT;
    // The modes are plain integers rather than enums because a file may hold values outside the
    // lists, and these are kept and saved again unchanged.
    uint32_t m_eCoordMode = WORLD_PARALLEL;
    bool m_bPlaneEnable = false;
    Plane m_kModelPlane;
    Plane m_kWorldPlane;
    // This and the next field have no setter: they change only by loading or cloning.
    int16_t m_sL = 0;
    int16_t m_sK = -75;
};
