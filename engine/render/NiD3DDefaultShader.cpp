// The default shader's draw steps and its pass builder: effect lists,
// stage builders, coordinate generators, the stage-by-stage pass layout
// and the fog fix-up for several passes.
#include "NiD3DDefaultShader.h"

#include <cstring>

#include "D3DShaderSystem.h"
#include "D3DTextureFormats.h"
#include "DX9RenderStateCache.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureResolver.h"
#include "NiGeometry.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiTextureEffect.h"
#include "RenderState.h"

const NiTypeRecord NiD3DDefaultShader::ms_RTTI("NiD3DDefaultShader", &NiD3DShader::ms_RTTI);

namespace {

constexpr DWORD kCameraNormal = 0x10000;
constexpr DWORD kCameraPosition = 0x20000;
constexpr DWORD kCameraReflection = 0x30000;

bool HasTexture(const NiTexturingProperty::Map* map) { return map && map->GetTexture(); }

// Source or destination modes that read alpha.
bool IsAlphaMode(uint32_t mode)
{
    return mode == NiAlphaProperty::ALPHA_SRCALPHA || mode == NiAlphaProperty::ALPHA_INVSRCALPHA ||
           mode == NiAlphaProperty::ALPHA_DESTALPHA || mode == NiAlphaProperty::ALPHA_INVDESTALPHA ||
           mode == NiAlphaProperty::ALPHA_SRCALPHASAT;
}

// The device blend factor of an engine alpha mode.
DWORD BlendFactor(uint32_t mode)
{
    static const DWORD factors[NiAlphaProperty::ALPHA_MAX_MODES] = {
        D3DBLEND_ONE,          D3DBLEND_ZERO,        D3DBLEND_SRCCOLOR,   D3DBLEND_INVSRCCOLOR,
        D3DBLEND_DESTCOLOR,    D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
        D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
    return mode < NiAlphaProperty::ALPHA_MAX_MODES ? factors[mode] : D3DBLEND_ONE;
}

struct Camera {
    NiPoint3 c[3];
    NiPoint3 e;
};

// The camera's right, up and direction vectors and its location, from the
// stored inverse view; an identity camera without a renderer.
Camera CameraOf(NiDX9Renderer* renderer)
{
    Camera camera;
    camera.c[0] = NiPoint3(1, 0, 0);
    camera.c[1] = NiPoint3(0, 1, 0);
    camera.c[2] = NiPoint3(0, 0, 1);
    if (renderer) {
        const D3DMATRIX& m = renderer->GetInvViewMatrix();
        for (int i = 0; i < 3; ++i)
            camera.c[i] = NiPoint3(m.m[i][0], m.m[i][1], m.m[i][2]);
        camera.e = NiPoint3(m.m[3][0], m.m[3][1], m.m[3][2]);
    }
    return camera;
}

NiPoint3 Row(const Matrix3x3& m, int j) { return NiPoint3(m.m[j][0], m.m[j][1], m.m[j][2]); }

}  // namespace

NiD3DDefaultShader::NiD3DDefaultShader() = default;

NiD3DDefaultShader::~NiD3DDefaultShader()
{
    for (auto& list : m_akEffects)
        list.clear();
    m_kFogFlags.clear();
}

bool NiD3DDefaultShader::Initialize(NiDX9Renderer* renderer)
{
    if (m_bInitialized && renderer && renderer == m_pkInitializedFor)
        return true;
    if (!NiD3DShader::Initialize(renderer))
        return false;
    m_pkInitializedFor = renderer;
    const D3DCAPS9& caps = renderer->GetDeviceCaps();
    m_bCanBlendTextureAlpha = (caps.TextureOpCaps & 0x1000) != 0;
    if (caps.TextureOpCaps & 0x400000)
        m_uiBumpOp = OP_BUMPENVMAPLUMINANCE;
    else if (caps.TextureOpCaps & 0x200000)
        m_uiBumpOp = OP_BUMPENVMAP;
    return true;
}

int32_t NiD3DDefaultShader::PrepareDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                        RenderPropertySet* properties, DynamicEffectState* effects,
                                        const NiTransform& world, const NiBound& bound)
{
    if (m_pkRenderState)
        m_pkRenderState->UpdateRenderState(properties);
    D3DShaderSystem::BindLights(effects, properties);
    const int32_t result = NiD3DShader::PrepareDraw(geometry, skin, buffers, properties, effects, world, bound);
    if (m_pkRenderState)
        m_uiSavedLighting = m_pkRenderState->GetRenderState(D3DRS_LIGHTING);
    return result;
}

int32_t NiD3DDefaultShader::UpdatePasses(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                         RenderPropertySet* properties, DynamicEffectState* effects,
                                         const NiTransform&, const NiBound&)
{
    ClearPasses();
    return ConfigurePasses(geometry, skin, buffers, properties, effects);
}

int32_t NiD3DDefaultShader::FinishDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                       RenderPropertySet* properties, DynamicEffectState* effects,
                                       const NiTransform& world, const NiBound& bound)
{
    if (m_pkRenderState)
        m_pkRenderState->SetRenderState(D3DRS_LIGHTING, m_uiSavedLighting, false);
    return NiD3DShader::FinishDraw(geometry, skin, buffers, properties, effects, world, bound);
}

// --- Effects

void NiD3DDefaultShader::CollectEffects(DynamicEffectState* effects)
{
    if (m_bHaveLastEffects && effects == m_pkLastEffects)
        return;
    for (auto& list : m_akEffects)
        list.clear();
    m_pkLastEffects = effects;
    m_bHaveLastEffects = true;
    if (!effects)
        return;
    NiDX9TextureResolver* resolver = m_pkRenderer ? m_pkRenderer->GetTextureResolver() : nullptr;
    auto sort = [&](NiDynamicEffect* effect) {
        if (!effect || effect->GetEffectType() != NiDynamicEffect::TEXTURE_EFFECT)
            return;
        auto* texture = static_cast<NiTextureEffect*>(effect);
        if (!texture->GetSwitch() || !texture->GetEffectTexture())
            return;
        if (resolver && resolver->GetFormatSlot(texture->GetEffectTexture()) == uint32_t(kNoFormatSlot))
            return;
        const bool clipped = texture->GetClippingPlaneEnable();
        switch (texture->GetTextureType()) {
        case NiTextureEffect::PROJECTED_LIGHT:
            m_akEffects[clipped ? CLIPPED_LIGHTS : UNCLIPPED_LIGHTS].push_back(texture);
            break;
        case NiTextureEffect::PROJECTED_SHADOW:
            m_akEffects[clipped ? CLIPPED_SHADOWS : UNCLIPPED_SHADOWS].push_back(texture);
            break;
        case NiTextureEffect::ENVIRONMENT_MAP:
            m_akEffects[ENVIRONMENT_MAPS].push_back(texture);
            break;
        case NiTextureEffect::FOG_MAP:
            m_akEffects[FOG_MAPS].push_back(texture);
            break;
        default:
            break;
        }
    };
    for (NiDynamicEffect* e : effects->GetProjectedLights())
        sort(e);
    for (NiDynamicEffect* e : effects->GetProjectedShadows())
        sort(e);
    sort(effects->GetEnvironmentMap());
    sort(effects->GetFogMap());
}

// --- Passes

ShaderPass* NiD3DDefaultShader::OpenPass(DWORD source, DWORD destination, bool reserve, bool carry)
{
    if (PassOpen())
        return m_spCurrentPass;
    ShaderPass* pass = ShaderPass::Create();
    m_spCurrentPass = pass;
    m_kPasses.resize(m_uiPassCount);
    m_kPasses.push_back(pass);
    if (m_uiPassCount > 0) {
        if (source == BLEND_ONE && destination == BLEND_ZERO) {
            pass->AddRenderState(D3DRS_ALPHABLENDENABLE, FALSE, true);
        } else {
            pass->AddRenderState(D3DRS_SRCBLEND, source, false);
            pass->AddRenderState(D3DRS_DESTBLEND, destination, false);
            pass->AddRenderState(D3DRS_ALPHABLENDENABLE, TRUE, true);
        }
    }
    m_bReserve = reserve;
    m_bCarryAlpha = carry;
    m_uiStagesLeft = D3DShaderSystem::GetMaxBlendStages();
    m_uiTexturesLeft = D3DShaderSystem::GetMaxSimultaneousTextures();
    if (reserve) {
        m_uiStagesLeft = m_uiStagesLeft ? m_uiStagesLeft - 1 : 0;
        m_uiTexturesLeft = m_uiTexturesLeft ? m_uiTexturesLeft - 1 : 0;
    }
    return pass;
}

void NiD3DDefaultShader::ClosePass(const Map* base)
{
    if (!PassOpen())
        return;
    if (m_bReserve && base) {
        // The reserved last stage brings the base map's alpha back.
        m_uiStagesLeft += 1;
        m_uiTexturesLeft += 1;
        if (TextureStageSetup* stage = AddMapStage(base, SetOf(base))) {
            stage->SetStageState(D3DTSS_COLOROP, OP_SELECTARG2);
            stage->SetStageState(D3DTSS_ALPHAOP, OP_MODULATE);
            stage->SetStageState(D3DTSS_ALPHAARG2, ARG_DIFFUSE);
        }
    }
    ClosePassInline();
}

void NiD3DDefaultShader::ClosePassInline()
{
    if (!PassOpen())
        return;
    m_spCurrentPass = nullptr;
    ++m_uiPassCount;
    m_uiStagesLeft = m_uiTexturesLeft = 0;
}

bool NiD3DDefaultShader::MatchesBlend(DWORD source, DWORD destination) const
{
    if (m_uiPassCount == 0 || !PassOpen())
        return true;
    RenderStateList* states = m_spCurrentPass->GetRenderStates();
    DWORD src = 0, dst = 0;
    bool saved = false;
    return states && states->GetState(D3DRS_SRCBLEND, src, saved) && src == source &&
           states->GetState(D3DRS_DESTBLEND, dst, saved) && dst == destination;
}

bool NiD3DDefaultShader::Room(uint32_t textures) const
{
    return PassOpen() && m_uiStagesLeft >= 1 && m_uiTexturesLeft >= textures &&
           m_spCurrentPass->HasRoom(1, textures);
}

uint32_t NiD3DDefaultShader::SetOf(const Map* map) const
{
    return map ? std::min(map->m_uiTexCoord, m_uiMaxTexCoord) : 0;
}

TextureStageSetup* NiD3DDefaultShader::PlaceStage(uint32_t textures)
{
    if (!Room(textures))
        return nullptr;
    TextureStageSetupPtr setup = TextureStageSetup::Create();
    m_spCurrentPass->SetStage(m_spCurrentPass->GetNextStage(), setup);
    m_uiStagesLeft -= 1;
    return setup;
}

void NiD3DDefaultShader::MapTransform(TextureStageSetup* setup, const Map* map)
{
    NiTextureTransform* transform = map->GetTextureTransform();
    if (!transform) {
        setup->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        setup->SetTransformEnabled(false);
        return;
    }
    const float* t = transform->GetMatrix();  // rebuilt first when changed
    D3DMATRIX m{};
    m.m[0][0] = t[0];
    m.m[1][0] = t[1];
    m.m[2][0] = t[2];
    m.m[0][1] = t[3];
    m.m[1][1] = t[4];
    m.m[2][1] = t[5];
    setup->SetMatrix(m);
    setup->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    setup->SetTransformEnabled(true);
}

TextureStageSetup* NiD3DDefaultShader::AddMapStage(const Map* map, uint32_t set)
{
    const bool textured = HasTexture(map);
    TextureStageSetup* s = PlaceStage(textured ? 1 : 0);
    if (!s)
        return nullptr;
    s->SetStageState(D3DTSS_RESULTARG, ARG_CURRENT);
    if (textured) {
        s->SetTexture(map->GetTexture());
        s->SetTexCoordIndex(set);
        s->SetStageState(D3DTSS_COLOROP, OP_SELECTARG1);
        s->SetStageState(D3DTSS_COLORARG1, ARG_TEXTURE);
        s->SetStageState(D3DTSS_COLORARG2, ARG_CURRENT);
        s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG2);
        s->SetStageState(D3DTSS_ALPHAARG1, ARG_TEXTURE);
        s->SetStageState(D3DTSS_ALPHAARG2, m_bCarryAlpha ? ARG_DIFFUSE : ARG_CURRENT);
        m_bCarryAlpha = false;
        s->SetFilterMode(map->m_eFilter);
        s->SetClampMode(map->m_eClamp);
        MapTransform(s, map);
        m_uiTexturesLeft -= 1;
    } else {
        s->SetStageState(D3DTSS_COLOROP, OP_SELECTARG1);
        s->SetStageState(D3DTSS_COLORARG1, ARG_DIFFUSE);
        s->SetStageState(D3DTSS_COLORARG2, ARG_CURRENT);
        s->SetStageState(D3DTSS_ALPHAOP, m_bCarryAlpha ? OP_SELECTARG1 : OP_SELECTARG2);
        m_bCarryAlpha = false;
        s->SetStageState(D3DTSS_ALPHAARG1, ARG_DIFFUSE);
        s->SetStageState(D3DTSS_ALPHAARG2, ARG_CURRENT);
        if (m_uiTexturesLeft > 0)
            m_uiTexturesLeft -= 1;
    }
    return s;
}

static DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

TextureStageSetup* NiD3DDefaultShader::AddBumpMapStage(const NiTexturingProperty::BumpMap* map, uint32_t set)
{
    TextureStageSetup* s = PlaceStage(1);
    if (!s)
        return nullptr;
    s->SetTexture(map->GetTexture());
    s->SetTexCoordIndex(set);
    s->SetStageState(D3DTSS_COLOROP, m_uiBumpOp);
    s->SetStageState(D3DTSS_COLORARG1, ARG_TEXTURE);
    s->SetStageState(D3DTSS_COLORARG2, ARG_CURRENT);
    s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG2);
    s->SetStageState(D3DTSS_ALPHAARG1, ARG_TEXTURE);
    s->SetStageState(D3DTSS_ALPHAARG2, m_bCarryAlpha ? ARG_DIFFUSE : ARG_CURRENT);
    m_bCarryAlpha = false;
    s->SetFilterMode(map->m_eFilter);
    s->SetClampMode(map->m_eClamp);
    MapTransform(s, map);
    s->SetStageState(D3DTSS_BUMPENVMAT00, FloatBits(map->m_fBumpMat00));
    s->SetStageState(D3DTSS_BUMPENVMAT01, FloatBits(map->m_fBumpMat01));
    s->SetStageState(D3DTSS_BUMPENVMAT10, FloatBits(map->m_fBumpMat10));
    s->SetStageState(D3DTSS_BUMPENVMAT11, FloatBits(map->m_fBumpMat11));
    s->SetStageState(D3DTSS_BUMPENVLSCALE, FloatBits(map->m_fLumaScale));
    s->SetStageState(D3DTSS_BUMPENVLOFFSET, FloatBits(map->m_fLumaOffset));
    m_uiTexturesLeft -= 1;
    return s;
}

TextureStageSetup* NiD3DDefaultShader::AddTextureEffectStage(NiTextureEffect* effect)
{
    TextureStageSetup* s = PlaceStage(1);
    if (!s)
        return nullptr;
    s->SetTexture(effect->GetEffectTexture());
    s->SetStageState(D3DTSS_COLOROP, OP_SELECTARG1);
    s->SetStageState(D3DTSS_COLORARG1, ARG_TEXTURE);
    s->SetStageState(D3DTSS_COLORARG2, ARG_CURRENT);
    s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG2);
    s->SetStageState(D3DTSS_ALPHAARG1, ARG_TEXTURE);
    s->SetStageState(D3DTSS_ALPHAARG2, m_bCarryAlpha ? ARG_DIFFUSE : ARG_CURRENT);
    m_bCarryAlpha = false;
    GenerateCoordinates(s, effect);
    s->SetFilterMode(effect->GetTextureFilter());
    s->SetClampMode(effect->GetTextureClamp());
    m_uiTexturesLeft -= 1;
    return s;
}

TextureStageSetup* NiD3DDefaultShader::AddClipStage(NiTextureEffect* effect)
{
    TextureStageSetup* s = PlaceStage(1);
    if (!s)
        return nullptr;
    // Black texel behind the plane, white in front, picked by the first
    // coordinate: the plane distance shifted by one half.
    s->SetTexture(m_pkRenderer ? m_pkRenderer->GetTwoTexelTexture() : nullptr);
    s->SetTexCoordIndex(kCameraPosition);
    s->SetTransformEnabled(true);
    s->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
    s->SetStageState(D3DTSS_COLORARG1, ARG_TEXTURE);
    s->SetStageState(D3DTSS_COLORARG2, ARG_CURRENT);
    s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG2);
    s->SetStageState(D3DTSS_ALPHAARG1, ARG_TEXTURE);
    s->SetStageState(D3DTSS_ALPHAARG2, m_bCarryAlpha ? ARG_DIFFUSE : ARG_CURRENT);
    m_bCarryAlpha = false;
    s->SetFilterMode(0);
    s->SetClampMode(0);
    const Plane& plane = effect->GetWorldClippingPlane();
    NiPoint3 n = plane.m_kNormal;
    float d = plane.m_fConstant;
    if (effect->GetTextureType() == NiTextureEffect::PROJECTED_SHADOW) {
        n = NiPoint3(-n.x, -n.y, -n.z);
        d = -d;
    }
    const Camera camera = CameraOf(m_pkRenderer);
    D3DMATRIX m{};
    for (int i = 0; i < 3; ++i)
        m.m[i][0] = n.Dot(camera.c[i]);
    m.m[3][0] = n.Dot(camera.e) + 0.5f - d;
    s->SetMatrix(m);
    m_uiTexturesLeft -= 1;
    return s;
}

void NiD3DDefaultShader::GenerateCoordinates(TextureStageSetup* s, const NiTextureEffect* effect)
{
    const Matrix3x3& proj = effect->GetWorldProjectionMatrix();
    const NiPoint3& t = effect->GetWorldProjectionTranslation();
    const Camera camera = CameraOf(m_pkRenderer);
    const uint32_t type = effect->GetTextureCoordGen();
    DWORD index = kCameraPosition, flags = D3DTTFF_COUNT2;
    bool withLocation = false;
    switch (type) {
    case NiTextureEffect::WORLD_PARALLEL:
        withLocation = true;
        break;
    case NiTextureEffect::WORLD_PERSPECTIVE:
        withLocation = true;
        flags = m_pkRenderer ? m_pkRenderer->GetProjectedTextureFlags() : DWORD(D3DTTFF_COUNT2);
        break;
    case NiTextureEffect::SPHERE_MAP:
        index = kCameraReflection;
        break;
    case NiTextureEffect::SPECULAR_CUBE_MAP:
        index = kCameraReflection;
        flags = D3DTTFF_COUNT3;
        break;
    default:  // diffuse cube map
        index = kCameraNormal;
        flags = D3DTTFF_COUNT3;
        break;
    }
    const float tv[3] = {t.x, t.y, t.z};
    D3DMATRIX m{};
    for (int j = 0; j < 3; ++j) {
        const NiPoint3 mj = Row(proj, j);
        for (int i = 0; i < 3; ++i)
            m.m[i][j] = camera.c[i].Dot(mj);
        m.m[3][j] = (withLocation ? camera.e.Dot(mj) : 0.0f) + tv[j];
    }
    s->SetTexCoordIndex(index);
    s->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, flags);
    s->SetMatrix(m);
    s->SetTransformEnabled(true);
}

// --- The pass layout

int32_t NiD3DDefaultShader::ConfigurePasses(NiGeometry* geometry, NiSkinInstance*, NiDX9GeometryBufferSet* buffers,
                                            RenderPropertySet* properties, DynamicEffectState* effects)
{
    if (!buffers)
        return -1;
    if (!geometry && !(buffers->HasAllStreams() && properties))
        return -1;
    CollectEffects(effects);
    const auto& clippedLights = m_akEffects[CLIPPED_LIGHTS];
    const auto& unclippedLights = m_akEffects[UNCLIPPED_LIGHTS];
    const uint32_t L0 = uint32_t(clippedLights.size());
    const uint32_t L1 = uint32_t(unclippedLights.size());
    const uint32_t L2 = uint32_t(m_akEffects[CLIPPED_SHADOWS].size());
    const uint32_t L3 = uint32_t(m_akEffects[UNCLIPPED_SHADOWS].size());
    const uint32_t E = uint32_t(m_akEffects[ENVIRONMENT_MAPS].size());
    const uint32_t F = uint32_t(m_akEffects[FOG_MAPS].size());

    auto* T = properties ? static_cast<NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING))
                         : nullptr;
    uint32_t sets = 0;
    if (geometry && geometry->GetModelData())
        sets = geometry->GetModelData()->GetTextureSets() & 0x3F;
    else
        sets = (buffers->m_uiFlags & NiDX9GeometryBufferSet::TEXTURE_SET_MASK) >>
               NiDX9GeometryBufferSet::TEXTURE_SET_SHIFT;
    sets = std::min(sets, 8u);
    m_uiMaxTexCoord = sets ? sets - 1 : 0;
    const Map* base = nullptr;
    const Map* dark = nullptr;
    const Map* detail = nullptr;
    const Map* gloss = nullptr;
    const Map* glow = nullptr;
    const NiTexturingProperty::BumpMap* bump = nullptr;
    std::vector<const Map*> decals;
    if (T && sets > 0) {
        auto present = [](const Map* m) { return HasTexture(m) ? m : nullptr; };
        base = present(T->GetBaseMap());
        dark = present(T->GetDarkMap());
        detail = present(T->GetDetailMap());
        gloss = present(T->GetGlossMap());
        glow = present(T->GetGlowMap());
        bump = static_cast<const NiTexturingProperty::BumpMap*>(present(T->GetBumpMap()));
        for (uint32_t i = NiTexturingProperty::DECAL_BASE; i < T->GetMaps().GetSize(); ++i)
            if (HasTexture(T->GetMap(i)))
                decals.push_back(T->GetMap(i));
    }

    const uint32_t applyMode = T ? T->GetApplyMode() : 2;
    enum { REPLACE = 0, DECAL = 1, MODULATE = 2 };
    auto* A = properties ? static_cast<NiAlphaProperty*>(properties->GetProperty(NiProperty::ALPHA)) : nullptr;
    const bool usesAlpha =
        A && A->GetAlphaBlending() && (IsAlphaMode(A->GetSrcBlendMode()) || IsAlphaMode(A->GetDestBlendMode()));
    const bool test = A && A->GetAlphaTesting();
    const bool baseAlpha = (usesAlpha || test) && base && applyMode != DECAL;
    const bool carry = (usesAlpha || test) && applyMode != REPLACE;
    const DWORD additive = usesAlpha ? BlendFactor(A->GetSrcBlendMode()) : DWORD(BLEND_ONE);
    const uint32_t maxTextures = D3DShaderSystem::GetMaxSimultaneousTextures();

    // Stage 1: lighting and base.
    bool diffusePending = applyMode != REPLACE;
    uint32_t N = L1 + 2 * L0 + (dark ? 1 : 0);
    uint32_t Q = (detail ? 1 : 0) + (base ? 1 : 0);
    uint32_t clippedLeft = L0, unclippedLeft = L1;
    bool darkLeft = dark != nullptr;
    bool baseLeft = base != nullptr, detailLeft = detail != nullptr;
    while (diffusePending || Q + N > 0) {
        const bool pendingBefore = diffusePending;
        const uint32_t nBefore = N, qBefore = Q;
        uint32_t needed = Q;
        if (diffusePending && !(clippedLeft == 0 && N <= 1 && Q > 0))
            needed += 1;
        const bool fits = m_uiPassCount == 0 ? (L0 <= 1 && needed + N <= maxTextures)
                                             : (N == 0 && needed <= maxTextures);
        if (N > 0)
            OpenPass(additive, BLEND_ONE, !fits && baseAlpha, !fits && carry);
        else
            OpenPass(BLEND_ZERO, BLEND_SRCCOLOR, !fits && baseAlpha, !fits && carry);
        bool placed = false;
        if (clippedLeft > 0 && Room(1)) {
            NiTextureEffect* light = clippedLights[L0 - clippedLeft];
            if (AddTextureEffectStage(light)) {
                if (TextureStageSetup* clip = Room(1) ? AddClipStage(light) : nullptr) {
                    clip->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                    clip->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG2);
                }
                N = N >= 2 ? N - 2 : 0;
                --clippedLeft;
                placed = true;
            }
        }
        // The only lighting term modulates the diffuse colour itself.
        auto lightingStage = [&](TextureStageSetup* s) {
            if (placed) {
                s->SetStageState(D3DTSS_COLOROP, OP_ADD);
            } else if (diffusePending && L0 + L1 + (darkLeft ? 1 : 0) < 2) {
                s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                s->SetStageState(D3DTSS_COLORARG2, ARG_DIFFUSE);
                s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG2);
                s->SetStageState(D3DTSS_ALPHAARG2, ARG_DIFFUSE);
                diffusePending = false;
            }
            placed = true;
            N = N ? N - 1 : 0;
        };
        if (darkLeft && Room(1)) {
            if (TextureStageSetup* s = AddMapStage(dark, SetOf(dark))) {
                lightingStage(s);
                darkLeft = false;
            }
        }
        while (unclippedLeft > 0 && Room(1)) {
            TextureStageSetup* s = AddTextureEffectStage(unclippedLights[L1 - unclippedLeft]);
            if (!s)
                break;
            --unclippedLeft;
            lightingStage(s);
        }
        if (fits) {
            if (baseLeft) {
                if (TextureStageSetup* s = AddMapStage(base, SetOf(base))) {
                    if (placed) {
                        s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                        s->SetStageState(D3DTSS_ALPHAOP, carry && !diffusePending ? OP_MODULATE : OP_SELECTARG1);
                    } else if (diffusePending) {
                        s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                        s->SetStageState(D3DTSS_COLORARG2, ARG_DIFFUSE);
                        s->SetStageState(D3DTSS_ALPHAOP, OP_MODULATE);
                        s->SetStageState(D3DTSS_ALPHAARG2, ARG_DIFFUSE);
                        diffusePending = false;
                    } else {
                        s->SetStageState(D3DTSS_COLOROP, OP_SELECTARG1);
                        s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG1);
                    }
                    placed = true;
                    baseLeft = false;
                    --Q;
                }
            }
            if (detailLeft) {
                if (TextureStageSetup* s = AddMapStage(detail, SetOf(detail))) {
                    if (!placed) {
                        s->SetStageState(D3DTSS_COLORARG2, ARG_DIFFUSE);
                        s->SetStageState(D3DTSS_ALPHAARG2, ARG_DIFFUSE);
                        s->SetStageState(D3DTSS_ALPHAOP, OP_MODULATE2X);
                        diffusePending = false;
                    }
                    s->SetStageState(D3DTSS_COLOROP, OP_MODULATE2X);
                    placed = true;
                    detailLeft = false;
                    --Q;
                }
            }
            if (diffusePending) {
                if (TextureStageSetup* s = AddMapStage(nullptr, 0)) {
                    const DWORD op = placed && applyMode == MODULATE ? OP_MODULATE : OP_SELECTARG1;
                    s->SetStageState(D3DTSS_COLOROP, op);
                    s->SetStageState(D3DTSS_ALPHAOP, op);
                    diffusePending = false;
                }
            }
        } else {
            ClosePass(base);
        }
        // A device without room for a single stage would loop for ever.
        if (diffusePending == pendingBefore && N == nBefore && Q == qBefore)
            break;
    }

    // Stage 2: decals.
    if (!decals.empty()) {
        size_t next = 0;
        if (m_bCanBlendTextureAlpha && m_uiPassCount == 0 && !usesAlpha && !test && applyMode == REPLACE) {
            while (next < decals.size() && Room(1)) {
                TextureStageSetup* s = AddMapStage(decals[next], SetOf(decals[next]));
                if (!s)
                    break;
                s->SetStageState(D3DTSS_COLOROP, OP_BLENDTEXTUREALPHA);
                ++next;
            }
            if (next < decals.size())
                ClosePass(nullptr);
        } else {
            ClosePass(base);
        }
        while (next < decals.size()) {
            OpenPass(BLEND_SRCALPHA, BLEND_INVSRCALPHA, false, false);
            TextureStageSetup* s = AddMapStage(decals[next], SetOf(decals[next]));
            ++next;
            if (s) {
                if (m_bCanBlendTextureAlpha && applyMode == REPLACE) {
                    s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                    s->SetStageState(D3DTSS_COLORARG2, ARG_TEXTURE | ARG_ALPHAREPLICATE);
                    s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG1);
                    while (next < decals.size() && Room(1)) {
                        TextureStageSetup* more = AddMapStage(decals[next], SetOf(decals[next]));
                        if (!more)
                            break;
                        more->SetStageState(D3DTSS_COLOROP, OP_BLENDTEXTUREALPHA);
                        more->SetStageState(D3DTSS_ALPHAOP, OP_ADD);
                        ++next;
                    }
                } else if (applyMode != REPLACE) {
                    s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                    s->SetStageState(D3DTSS_ALPHAOP, OP_MODULATE);
                    s->SetStageState(D3DTSS_COLORARG2, ARG_DIFFUSE);
                    s->SetStageState(D3DTSS_ALPHAARG2, ARG_DIFFUSE);
                } else {
                    s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG1);
                }
            }
            ClosePassInline();
        }
    }

    // Stage 3: projected shadows.
    if (L2 + L3 > 0) {
        if (!(L2 == 0 && MatchesBlend(BLEND_ZERO, BLEND_SRCCOLOR)))
            ClosePass(base);
        const auto& clipped = m_akEffects[CLIPPED_SHADOWS];
        const auto& unclipped = m_akEffects[UNCLIPPED_SHADOWS];
        size_t nextClipped = 0, nextUnclipped = 0;
        while (nextClipped < clipped.size() || nextUnclipped < unclipped.size()) {
            const size_t before = nextClipped + nextUnclipped;
            bool placed = PassOpen() && m_spCurrentPass->GetStageCount() > 0;
            if (!PassOpen()) {
                OpenPass(BLEND_ZERO, BLEND_SRCCOLOR, baseAlpha, carry);
                if (nextClipped < clipped.size()) {
                    NiTextureEffect* shadow = clipped[nextClipped++];
                    if (AddTextureEffectStage(shadow)) {
                        placed = true;
                        if (Room(1))
                            if (TextureStageSetup* clip = AddClipStage(shadow))
                                clip->SetStageState(D3DTSS_COLOROP, OP_ADD);
                    }
                }
            }
            while (nextUnclipped < unclipped.size() && Room(1)) {
                TextureStageSetup* s = AddTextureEffectStage(unclipped[nextUnclipped]);
                if (!s)
                    break;
                ++nextUnclipped;
                if (placed)
                    s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
                placed = true;
            }
            if (nextClipped < clipped.size() || nextUnclipped < unclipped.size())
                ClosePass(base);
            if (nextClipped + nextUnclipped == before && !PassOpen())
                break;
        }
    }

    // Stage 4: the first environment map.
    if (E > 0) {
        NiTextureEffect* environment = m_akEffects[ENVIRONMENT_MAPS][0];
        bool useBump = bump && m_uiBumpOp != OP_DISABLE;
        bool useGloss = gloss != nullptr;
        uint32_t needed = 1 + (useGloss ? 1 : 0) + (useBump ? 1 : 0) + (baseAlpha ? 1 : 0);
        const uint32_t maxStages = D3DShaderSystem::GetMaxBlendStages();
        while (needed > maxStages && needed > maxTextures && (useGloss || useBump)) {
            if (useGloss)
                useGloss = false;
            else
                useBump = false;
            --needed;
        }
        const uint32_t wanted = 1 + (useBump ? 1 : 0);
        if (!(!useGloss && MatchesBlend(BLEND_ONE, BLEND_ONE) && m_uiStagesLeft >= wanted &&
              m_uiTexturesLeft >= wanted))
            ClosePass(base);
        const bool wasOpen = PassOpen();
        if (!PassOpen())
            OpenPass(additive, BLEND_ONE, baseAlpha, carry);
        if (useBump && m_uiStagesLeft > 1 && m_uiTexturesLeft > 1)
            AddBumpMapStage(bump, SetOf(bump));
        if (TextureStageSetup* s = AddTextureEffectStage(environment))
            if (wasOpen)
                s->SetStageState(D3DTSS_COLOROP, OP_ADD);
        if (useGloss)
            if (TextureStageSetup* s = AddMapStage(gloss, SetOf(gloss)))
                s->SetStageState(D3DTSS_COLOROP, OP_MODULATE);
    }

    // Stage 5: glow.
    if (glow) {
        if (!(MatchesBlend(BLEND_ONE, BLEND_ONE) && m_uiStagesLeft > 0 && m_uiTexturesLeft > 0))
            ClosePass(base);
        DWORD op = OP_ADD;
        if (!PassOpen()) {
            OpenPass(additive, BLEND_ONE, baseAlpha, carry);
            op = OP_SELECTARG1;
        }
        if (TextureStageSetup* s = AddMapStage(glow, SetOf(glow)))
            s->SetStageState(D3DTSS_COLOROP, op);
    }

    // Stage 6: fog maps.
    if (F > 0) {
        const auto& fogMaps = m_akEffects[FOG_MAPS];
        size_t next = 0;
        bool done = false;
        if (m_bCanBlendTextureAlpha && m_uiPassCount == 0) {
            while (next < fogMaps.size() && Room(1)) {
                TextureStageSetup* s = AddTextureEffectStage(fogMaps[next]);
                if (!s)
                    break;
                s->SetStageState(D3DTSS_COLOROP, OP_BLENDTEXTUREALPHA);
                ++next;
            }
            done = next == fogMaps.size();
        }
        if (!done) {
            if (!MatchesBlend(BLEND_SRCALPHA, BLEND_INVSRCALPHA))
                ClosePassInline();
            for (; next < fogMaps.size(); ++next) {
                if (PassOpen() && !Room(1))
                    ClosePassInline();
                if (!PassOpen())
                    OpenPass(BLEND_SRCALPHA, BLEND_INVSRCALPHA, baseAlpha, carry);
                if (TextureStageSetup* s = AddTextureEffectStage(fogMaps[next]))
                    s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG1);
                ClosePassInline();
            }
        }
    }

    ClosePass(base);
    auto* fog = properties ? static_cast<NiFogProperty*>(properties->GetProperty(NiProperty::FOG)) : nullptr;
    FogFixUp(fog, A, base, applyMode);
    return 0;
}

void NiD3DDefaultShader::FogFixUp(const NiFogProperty* fog, const NiAlphaProperty* alpha, const Map* base,
                                  uint32_t applyMode)
{
    if (m_uiPassCount < 2 || !fog || !fog->GetFog())
        return;
    const bool blendOrTest = alpha && (alpha->GetAlphaBlending() || alpha->GetAlphaTesting());
    const bool fogBaseAlpha = blendOrTest && base && applyMode != 1;
    const bool fogCarry = blendOrTest && applyMode != 0;

    m_kFogFlags.assign(m_uiPassCount, 0);
    m_kFogFlags[0] = 1;
    for (uint32_t i = 1; i < m_uiPassCount; ++i) {
        DWORD s = D3DBLEND_ONE, d = D3DBLEND_ZERO;
        bool saved = false;
        if (RenderStateList* states = m_kPasses[i]->GetRenderStates()) {
            states->GetState(D3DRS_SRCBLEND, s, saved);
            states->GetState(D3DRS_DESTBLEND, d, saved);
        }
        if (s == BLEND_SRCCOLOR || s == BLEND_INVSRCCOLOR || d == BLEND_INVSRCCOLOR || d == BLEND_DESTCOLOR) {
            m_kFogFlags[i] = 1;
        } else if (s == BLEND_ZERO || s == BLEND_DESTCOLOR) {
            m_kFogFlags[i] = 0;
        } else if (d == BLEND_ZERO || d == BLEND_SRCCOLOR) {
            for (uint32_t j = 0; j < i; ++j)
                m_kFogFlags[j] = 0;
            m_kFogFlags[i] = 1;
        } else {
            m_kFogFlags[i] = 1;
        }
    }
    const DWORD sceneFog = m_pkRenderState ? m_pkRenderState->GetRenderState(D3DRS_FOGCOLOR) : 0;
    for (uint32_t i = 0; i < m_uiPassCount; ++i) {
        if (m_kFogFlags[i] == 0) {
            m_kPasses[i]->AddRenderState(D3DRS_FOGENABLE, FALSE, false);
        } else {
            m_kPasses[i]->AddRenderState(D3DRS_FOGENABLE, TRUE, false);
            m_kPasses[i]->AddRenderState(D3DRS_FOGCOLOR, 0xFF000000, false);
        }
    }
    // A last pass of black colour carries the scene's fog.
    OpenPass(BlendFactor(alpha ? alpha->GetSrcBlendMode() : NiAlphaProperty::ALPHA_ONE), BLEND_ONE, false, false);
    TextureStageSetup* s = AddMapStage(fogBaseAlpha ? base : nullptr, fogBaseAlpha ? SetOf(base) : 0);
    m_spCurrentPass->AddRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000, false);
    if (s) {
        s->SetStageState(D3DTSS_COLOROP, OP_SELECTARG1);
        s->SetStageState(D3DTSS_COLORARG1, ARG_TFACTOR);
        if (fogCarry) {
            s->SetStageState(D3DTSS_ALPHAOP, fogBaseAlpha ? OP_MODULATE : OP_SELECTARG2);
            s->SetStageState(D3DTSS_ALPHAARG2, ARG_DIFFUSE);
        } else {
            s->SetStageState(D3DTSS_ALPHAOP, OP_SELECTARG1);
        }
    }
    m_spCurrentPass->AddRenderState(D3DRS_FOGENABLE, TRUE, false);
    m_spCurrentPass->AddRenderState(D3DRS_FOGCOLOR, sceneFog, false);
    ClosePassInline();
    m_kFogFlags.push_back(1);
}

void NiD3DDefaultShader::ResetFrameState()
{
    for (std::vector<NiTextureEffect*>& list : m_akEffects)
        list.clear();
    m_pkLastEffects = nullptr;
    m_bHaveLastEffects = false;
}
