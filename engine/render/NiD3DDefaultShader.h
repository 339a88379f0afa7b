// The fixed-function default shader: draws every object that has no shader
// of its own, rebuilding its passes on each draw from the object's
// texturing, alpha and fog properties and the texture effects that reach
// it, with as many texture stages in a pass as the device allows.
#pragma once

#include <cstdint>
#include <vector>

#include "NiD3DShader.h"
#include "NiTexturingProperty.h"

class NiAlphaProperty;
class NiFogProperty;
class NiTextureEffect;

class NiD3DDefaultShader : public NiD3DShader {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Device values the stages use.
    enum : DWORD {
        OP_DISABLE = 1, OP_SELECTARG1 = 2, OP_SELECTARG2 = 3, OP_MODULATE = 4, OP_MODULATE2X = 5, OP_ADD = 7,
        OP_BLENDTEXTUREALPHA = 13, OP_BUMPENVMAP = 22, OP_BUMPENVMAPLUMINANCE = 23,
        ARG_DIFFUSE = 0, ARG_CURRENT = 1, ARG_TEXTURE = 2, ARG_TFACTOR = 3, ARG_ALPHAREPLICATE = 0x20,
        BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4, BLEND_SRCALPHA = 5,
        BLEND_INVSRCALPHA = 6, BLEND_DESTCOLOR = 9,
    };
    // The effect lists, by kind.
    enum EffectList : uint32_t {
        CLIPPED_LIGHTS, UNCLIPPED_LIGHTS, CLIPPED_SHADOWS, UNCLIPPED_SHADOWS, ENVIRONMENT_MAPS, FOG_MAPS, EFFECT_LISTS
    };

    NiD3DDefaultShader();
    ~NiD3DDefaultShader() override;

    // Reads the device's texture-operation caps once per renderer.
    bool Initialize(NiDX9Renderer* renderer) override;
    int32_t PrepareDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                        RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                        const NiBound& bound) override;
    // Drops the passes and builds them again: 0, or -1 when refused.
    int32_t UpdatePasses(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                         RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                         const NiBound& bound) override;
    int32_t FinishDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                       RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                       const NiBound& bound) override;

    // -1 and no passes without buffer data (or, without geometry, without
    // valid buffer data and a property state).
    int32_t ConfigurePasses(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                            RenderPropertySet* properties, DynamicEffectState* effects);

    const std::vector<NiTextureEffect*>& GetEffects(EffectList list) const { return m_akEffects[list]; }
    // A new frame: no effects collected, no last effect state remembered.
    void ResetFrameState();
    bool GetCanBlendTextureAlpha() const { return m_bCanBlendTextureAlpha; }
    void SetCanBlendTextureAlpha(bool on) { m_bCanBlendTextureAlpha = on; }
    DWORD GetBumpOperation() const { return m_uiBumpOp; }
    void SetBumpOperation(DWORD op) { m_uiBumpOp = op; }
    // Per pass of the last build: 0 for a pass drawn without fog.
    const std::vector<uint32_t>& GetFogFlags() const { return m_kFogFlags; }

private:
    using Map = NiTexturingProperty::Map;

    void CollectEffects(DynamicEffectState* effects);
    ShaderPass* OpenPass(DWORD source, DWORD destination, bool reserve, bool carry);
    void ClosePass(const Map* base);
    void ClosePassInline();
    bool MatchesBlend(DWORD source, DWORD destination) const;
    bool PassOpen() const { return m_spCurrentPass != nullptr; }
    bool Room(uint32_t textures) const;
    uint32_t SetOf(const Map* map) const;
    TextureStageSetup* PlaceStage(uint32_t textures);
    TextureStageSetup* AddMapStage(const Map* map, uint32_t set);
    TextureStageSetup* AddBumpMapStage(const NiTexturingProperty::BumpMap* map, uint32_t set);
    TextureStageSetup* AddTextureEffectStage(NiTextureEffect* effect);
    TextureStageSetup* AddClipStage(NiTextureEffect* effect);
    void MapTransform(TextureStageSetup* setup, const Map* map);
    void GenerateCoordinates(TextureStageSetup* setup, const NiTextureEffect* effect);
    void FogFixUp(const NiFogProperty* fog, const NiAlphaProperty* alpha, const Map* base, uint32_t applyMode);

    std::vector<NiTextureEffect*> m_akEffects[EFFECT_LISTS];
    bool m_bReserve = false;
    bool m_bCarryAlpha = false;
    uint32_t m_uiMaxTexCoord = 0;
    uint32_t m_uiStagesLeft = 0;
    uint32_t m_uiTexturesLeft = 0;
    DWORD m_uiSavedLighting = 0;
    std::vector<uint32_t> m_kFogFlags;
    bool m_bCanBlendTextureAlpha = false;
    DWORD m_uiBumpOp = OP_DISABLE;
    const DynamicEffectState* m_pkLastEffects = nullptr;
    bool m_bHaveLastEffects = false;
    NiDX9Renderer* m_pkInitializedFor = nullptr;
};
