// The render-state cache's filtering: render states, texture-stage states,
// textures and pixel shaders, their save and restore, and the start-up
// states. Property translation is in RenderStateProperties.cpp.
#include "RenderStateCacheBase.h"

#include <algorithm>

#include "DebugText.h"
#include "NiProperty.h"
#include "NiRenderProperties.h"
#include "ShaderConstantRegisters.h"
#include "platform/win32/Debug.h"

// Filters state changes on their way to the Direct3D device. Each state has an entry with the
// value last sent and one saved value; a setter compares the new value with the first, calls the
// device on a difference, and can keep the old value for a later restore. The restore methods go
// back through the same setters, so putting back an unchanged state costs no device call.
// InitDefaultStates has to run before the cache can be relied on: it first forces known values
// into device and cache together, then applies the engine's own defaults through the filter.
// Vertex shader and sampler setters are left to the derived class.
RenderStateCacheBase::RenderStateCacheBase(NiDX9Renderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps)
    : m_spDefaultAlpha(new NiAlphaProperty),
      m_spMaterial(new RenderMaterialState),
      m_pkDevice(device),
      m_pkRenderer(renderer),
      m_kCaps(caps)
{
    if (m_pkDevice)
        m_pkDevice->AddRef();
    // Zero is a legal sampler value, for example D3DTEXF_NONE, so zeroed entries could make a
    // first set look unchanged and be skipped.
    for (auto& sampler : m_akSamplerStates)
        for (Entry& e : sampler)
            e.current = e.saved = SAMPLER_UNSET;
    // Null is a valid thing to save, meaning no shader or declaration bound, so the state before
    // any save needs a marker different from null.
    m_pkSavedPixelShader = NoSave<IDirect3DPixelShader9>();
    m_pkSavedVertexShader = NoSave<IDirect3DVertexShader9>();
    m_pkSavedDeclaration = NoSave<IDirect3DVertexDeclaration9>();
}

RenderStateCacheBase::~RenderStateCacheBase()
{
    m_spDefaultAlpha = nullptr;
    if (m_pkConstants)
        m_pkConstants->DecRefCount();
    // PurgeMaterial is virtual, but from a destructor the call reaches this class's version, not
    // an override. It runs while the device reference is still held.
    if (NiProperty* material = NiProperty::GetDefault(NiProperty::MATERIAL))
        PurgeMaterial(static_cast<NiMaterialProperty*>(material));
    if (m_pkDevice)
        m_pkDevice->Release();
}

// Guards the array index as well as the device call: 255 is the last state accepted, 256 is logged
// and refused.
bool RenderStateCacheBase::ValidRenderState(uint32_t state)
{
    if (state < RENDER_STATES)
        return true;
    OutputDebugStringA(FormatDebugPrintf("render: render state %u ignored, past the cache\n", state).c_str());
    return false;
}

bool RenderStateCacheBase::ValidStage(uint32_t stage, uint32_t state)
{
    if (stage < STAGES && state < STAGE_STATES)
        return true;
    OutputDebugStringA(
        FormatDebugPrintf("render: stage %u state %u ignored, past the cache\n", stage, state).c_str());
    return false;
}

bool RenderStateCacheBase::ValidSampler(uint32_t sampler, uint32_t state)
{
    if (sampler < SAMPLERS && state < SAMPLER_STATES)
        return true;
    OutputDebugStringA(
        FormatDebugPrintf("render: sampler %u state %u ignored, past the cache\n", sampler, state).c_str());
    return false;
}

// The smaller of the device's limit and the table size: a device reporting 8 blend stages gives 8,
// and one reporting more than 16 gives 16, so loops up to this count stay inside the stage arrays.
uint32_t RenderStateCacheBase::StageCount() const { return std::min<uint32_t>(m_kCaps.MaxTextureBlendStages, STAGES); }

// --- Render states

void RenderStateCacheBase::InitRenderStates()
{
    for (uint32_t state = 0; state < RENDER_STATES; ++state) {
        DWORD value = 0;
        // States without a documented default are not sent and keep their zeroed entry.
        if (!platform::d3d9::DocumentedRenderStateDefault(state, &value))
            continue;
        // The depth buffer starts enabled only if the flags report a depth test or a stencil.
        if (state == D3DRS_ZENABLE)
            value = (m_uiFlags & (DEPTH_TEST | STENCIL)) ? D3DZB_TRUE : D3DZB_FALSE;
        m_akRenderStates[state].current = m_akRenderStates[state].saved = value;
        // Sent without comparing, because what the device holds is not known yet; from here on
        // cache and device agree.
        m_pkDevice->SetRenderState(D3DRENDERSTATETYPE(state), value);
    }
}

void RenderStateCacheBase::SaveRenderStates()
{
    for (Entry& e : m_akRenderStates)
        e.saved = e.current;
}

void RenderStateCacheBase::RestoreRenderState(uint32_t state)
{
    // The check has to come before the array is indexed for the saved value; SetRenderState's own
    // check would be too late.
    if (ValidRenderState(state))
        SetRenderState(state, m_akRenderStates[state].saved, false);
}

void RenderStateCacheBase::RestoreRenderStates()
{
    // Walks the whole table, but only states whose current value differs from the saved one reach
    // the device.
    for (uint32_t state = 0; state < RENDER_STATES; ++state)
        SetRenderState(state, m_akRenderStates[state].saved, false);
}

void RenderStateCacheBase::SetRenderState(uint32_t state, DWORD value, bool save)
{
    if (!ValidRenderState(state))
        return;
    Entry& e = m_akRenderStates[state];
    if (value != e.current)
        m_pkDevice->SetRenderState(D3DRENDERSTATETYPE(state), value);
    // Must come before current is overwritten. With current 1, setting 0 with save leaves saved 1
    // and current 0, and a restore sends 1 again. There is one level only: a second saving set to
    // 2 replaces saved with 0. The value is saved even when the set itself changes nothing.
    if (save)
        e.saved = e.current;
    e.current = value;
}

DWORD RenderStateCacheBase::GetRenderState(uint32_t state) const
{
    return ValidRenderState(state) ? m_akRenderStates[state].current : 0;
}

// --- Pixel shaders; the base treats the vertex shader as part of the
// vertex format.

void RenderStateCacheBase::InitShaderState()
{
    // Resets the cache alone; no device call is made here.
    m_pkPixelShader = nullptr;
    m_pkSavedPixelShader = NoSave<IDirect3DPixelShader9>();
    m_pkVertexShader = nullptr;
    m_pkSavedVertexShader = NoSave<IDirect3DVertexShader9>();
}

void RenderStateCacheBase::SaveVertexFormat()
{
    m_pkSavedPixelShader = m_pkPixelShader;
    m_pkSavedVertexShader = m_pkVertexShader;
}

void RenderStateCacheBase::RestoreVertexFormat()
{
    // Both saved values are kept after the restore, so it can be repeated.
    RestorePixelShader();
    RestoreVertexShader();
}

void RenderStateCacheBase::SetPixelShader(IDirect3DPixelShader9* shader, bool save)
{
    // Saved ahead of the marker test, so the previous shader is kept on either path.
    if (save)
        m_pkSavedPixelShader = m_pkPixelShader;
    // The no-save marker is no object: the device gets no shader.
    if (shader == NoSave<IDirect3DPixelShader9>()) {
        // Reached when RestorePixelShader runs before any save. The marker must not get to the
        // device, which would treat it as an object pointer.
        m_pkDevice->SetPixelShader(nullptr);
        m_pkPixelShader = nullptr;
        return;
    }
    if (shader != m_pkPixelShader)
        m_pkDevice->SetPixelShader(shader);
    m_pkPixelShader = shader;
}

void RenderStateCacheBase::RestorePixelShader() { SetPixelShader(m_pkSavedPixelShader, false); }

void RenderStateCacheBase::ClearPixelShader(IDirect3DPixelShader9* shader)
{
    if (shader == m_pkPixelShader) {
        m_pkDevice->SetPixelShader(nullptr);
        m_pkPixelShader = nullptr;
    }
    // Without this a later restore would hand the device a shader that is gone. Null makes that
    // restore select no shader.
    if (shader == m_pkSavedPixelShader)
        m_pkSavedPixelShader = nullptr;
}

// --- Texture stages and textures

void RenderStateCacheBase::InitStageStates()
{
    struct StageDefault {
        uint32_t state;
        DWORD first;  // stage 0
        DWORD later;  // every other stage
    };
    // Stage 0 modulates the texture with the incoming colour and takes alpha from the texture
    // alone; the later stages start disabled. The bump values are floats passed as DWORD bits, and
    // 0 is also the bit pattern of 0.0f.
    static const StageDefault kStage[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_DISABLE},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, D3DTOP_DISABLE},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_BUMPENVMAT00, 0, 0},
        {D3DTSS_BUMPENVMAT01, 0, 0},
        {D3DTSS_BUMPENVMAT10, 0, 0},
        {D3DTSS_BUMPENVMAT11, 0, 0},
        {D3DTSS_TEXCOORDINDEX, 0, 0},  // the stage number
        {D3DTSS_BUMPENVLSCALE, 0, 0},
        {D3DTSS_BUMPENVLOFFSET, 0, 0},
        {D3DTSS_TEXTURETRANSFORMFLAGS, 0, 0},
        {D3DTSS_COLORARG0, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_ALPHAARG0, D3DTA_CURRENT, D3DTA_CURRENT},
        {D3DTSS_RESULTARG, D3DTA_CURRENT, D3DTA_CURRENT},
    };
    // Engine sampler numbers 0 to 12.
    static const DWORD kSampler[USED_SAMPLER_STATES] = {
        D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, 0, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, 0, 0, 1,
        0, 0, 256};
    const uint32_t stages = StageCount();
    for (uint32_t stage = 0; stage < stages; ++stage) {
        for (const StageDefault& d : kStage) {
            DWORD value = stage == 0 ? d.first : d.later;
            // Each stage starts on the texture coordinate set of its own number, so stage 2 reads
            // set 2.
            if (d.state == D3DTSS_TEXCOORDINDEX)
                value = stage;
            Entry& e = m_akStageStates[stage][d.state];
            e.current = e.saved = value;
            m_pkDevice->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(d.state), value);
        }
        for (uint32_t state = 0; state < USED_SAMPLER_STATES; ++state) {
            // The complement can never equal the wanted value, so a setter that skips unchanged
            // values still has to send this one.
            m_akSamplerStates[stage][state].current = ~kSampler[state];
            SetSamplerState(stage, state, kSampler[state], false);
        }
    }
}

void RenderStateCacheBase::SaveStageStates()
{
    for (auto& stage : m_akStageStates)
        for (Entry& e : stage)
            e.saved = e.current;
}

void RenderStateCacheBase::RestoreTextureStageState(uint32_t stage, uint32_t state)
{
    if (ValidStage(stage, state))
        SetTextureStageState(stage, state, m_akStageStates[stage][state].saved, false);
}

void RenderStateCacheBase::RestoreStageStates()
{
    // Covers all 16 stages, even those past StageCount. Entries never set hold 0 in both fields,
    // so they compare equal and make no call.
    for (uint32_t stage = 0; stage < STAGES; ++stage)
        for (uint32_t state = 0; state < STAGE_STATES; ++state)
            SetTextureStageState(stage, state, m_akStageStates[stage][state].saved, false);
}

void RenderStateCacheBase::SetTextureStageState(uint32_t stage, uint32_t state, DWORD value, bool save)
{
    if (!ValidStage(stage, state))
        return;
    Entry& e = m_akStageStates[stage][state];
    if (value != e.current)
        m_pkDevice->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(state), value);
    // Same order as in SetRenderState: the old value is saved before it is replaced.
    if (save)
        e.saved = e.current;
    e.current = value;
}

DWORD RenderStateCacheBase::GetTextureStageState(uint32_t stage, uint32_t state) const
{
    return ValidStage(stage, state) ? m_akStageStates[stage][state].current : 0;
}

void RenderStateCacheBase::ClearTextures()
{
    // Every stage now counts as empty, so setting null makes no call while any real texture is
    // sent.
    std::fill(std::begin(m_apkTextures), std::end(m_apkTextures), nullptr);
}

void RenderStateCacheBase::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture)
{
    // State 0 is always in range, so this tests the stage number alone.
    if (!ValidStage(stage, 0))
        return;
    if (texture != m_apkTextures[stage]) {
        m_pkDevice->SetTexture(stage, texture);
        // The plain pointer is stored without taking a reference; ClearTexture is the way to drop
        // it.
        m_apkTextures[stage] = texture;
    }
}

IDirect3DBaseTexture9* RenderStateCacheBase::GetTexture(uint32_t stage) const
{
    return ValidStage(stage, 0) ? m_apkTextures[stage] : nullptr;
}

void RenderStateCacheBase::ClearTexture(IDirect3DBaseTexture9* texture)
{
    // Does not stop at the first match, since one texture may be bound to several stages.
    for (uint32_t stage = 0; stage < STAGES; ++stage) {
        if (m_apkTextures[stage] == texture) {
            m_pkDevice->SetTexture(stage, nullptr);
            m_apkTextures[stage] = nullptr;
        }
    }
}

// --- Start-up states

void RenderStateCacheBase::InitDefaultStates()
{
    // These calls must come first: the sets below are filtered against the entries they fill.
    InitRenderStates();
    InitShaderState();
    InitStageStates();
    ClearTextures();

    if (NiProperty* material = NiProperty::GetDefault(NiProperty::MATERIAL)) {
        bool rebuilt = false;
        m_spMaterial->m_pkCurrent = MaterialRecordOf(static_cast<NiMaterialProperty*>(material), &rebuilt);
    }
    // Set even when there is no default material, as no material is sent here.
    m_spMaterial->m_bDirty = true;

    SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_ALPHAREF, 0);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_ZWRITEENABLE, 0);
    SetRenderState(D3DRS_DITHERENABLE, 0);
    SetRenderState(D3DRS_SPECULARENABLE, 0);
    SetRenderState(D3DRS_FOGENABLE, 0);
    SetRenderState(D3DRS_FOGTABLEMODE, (m_uiFlags & TABLE_FOG) ? D3DFOG_LINEAR : D3DFOG_NONE);
    SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    SetRenderState(D3DRS_RANGEFOGENABLE, 0);
    SetRenderState(D3DRS_FOGCOLOR, 0);
    SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    // W-buffering needs both the preference and the flag; otherwise an ordinary z-buffer is
    // enabled, replacing the value InitRenderStates chose.
    SetRenderState(D3DRS_ZENABLE, (m_bWPreference && (m_uiFlags & WBUFFER)) ? D3DZB_USEW : D3DZB_TRUE);
    SetRenderState(D3DRS_COLORVERTEX, 1);

    ColorRGB fog{0.0f, 0.0f, 0.0f};
    if (NiProperty* property = NiProperty::GetDefault(NiProperty::FOG))
        fog = static_cast<NiFogProperty*>(property)->GetFogColor();
    m_afFogColor[0] = fog.r;
    m_afFogColor[1] = fog.g;
    m_afFogColor[2] = fog.b;
    // Alpha is fixed at 255 and the channels are truncated, not rounded: 0.5 gives 127.5 and is
    // stored as 127.
    m_uiFogColor = D3DCOLOR_ARGB(0xFF, uint32_t(fog.r * 255.0f), uint32_t(fog.g * 255.0f), uint32_t(fog.b * 255.0f));
}

void RenderStateCacheBase::InitSamplerTables(bool projectedTextures)
{
    // The row is the clamp mode, the columns U and V: mode 1 clamps U and wraps V.
    static const DWORD kClamp[4][2] = {{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                                       {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP},
                                       {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
                                       {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP}};
    // The columns are minification, magnification and mipmap filter; mode 5 is linear within a
    // level and picks the nearest level.
    static const DWORD kFilter[6][3] = {{D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
                                        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
                                        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
                                        {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
                                        {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},
                                        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT}};
    // The counts are rows times columns, 4 by 2 and 6 by 3, and must change together with the
    // tables and the member arrays.
    std::copy(&kClamp[0][0], &kClamp[0][0] + 8, &m_auiClampAddress[0][0]);
    std::copy(&kFilter[0][0], &kFilter[0][0] + 18, &m_auiFilter[0][0]);
    // Projection needs a third coordinate to divide by, hence three components instead of two.
    m_uiProjectedFlags = projectedTextures ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED) : D3DTTFF_COUNT2;
}

bool RenderStateCacheBase::GetClampAddress(uint32_t clamp, DWORD& u, DWORD& v) const
{
    // On false the outputs are left untouched, so the caller must check the result before using
    // them.
    if (clamp >= 4)
        return false;
    u = m_auiClampAddress[clamp][0];
    v = m_auiClampAddress[clamp][1];
    return true;
}

bool RenderStateCacheBase::GetFilterModes(uint32_t filter, DWORD& min, DWORD& mag, DWORD& mip) const
{
    // Six rows, so 5 is the last valid mode; a refused mode leaves all three outputs as they were.
    if (filter >= 6)
        return false;
    min = m_auiFilter[filter][0];
    mag = m_auiFilter[filter][1];
    mip = m_auiFilter[filter][2];
    return true;
}
