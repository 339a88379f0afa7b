// The Direct3D 9 render-state cache: creation, capabilities, vertex shaders,
// vertex formats and declarations, samplers and software vertex processing.
#include "DX9RenderStateCache.h"

#include "ShaderConstantRegisters.h"

// Keeps copies of the device's vertex shader, vertex format, vertex declaration and sampler
// states, so that a set call can skip the device when nothing changes. A set call can store the
// former value for the matching restore call; there is one saved value per item, so saves do not
// nest. A flexible vertex format and a declaration replace each other, and a flag tells which one
// is active. Device calls that bypass the cache leave its copies stale.
DX9RenderStateCache::DX9RenderStateCache(NiDX9Renderer* renderer, IDirect3DDevice9* device, DWORD behaviourFlags,
                                         const D3DCAPS9& caps)
    : RenderStateCacheBase(renderer, device, caps), m_uiBehaviourFlags(behaviourFlags)
{
}

// Gives null without a device. The caller's flags can be set before InitFromCaps because that
// clears only the three flags it derives itself. The constant registers are made last, from the
// prepared cache, which takes one reference on them.
DX9RenderStateCache* DX9RenderStateCache::Create(NiDX9Renderer* renderer, IDirect3DDevice9* device,
                                                 DWORD behaviourFlags, const D3DCAPS9& caps, bool applyDefaults,
                                                 bool depthTest, bool wPreference, bool stencil)
{
    if (!device)
        return nullptr;
    auto* cache = new DX9RenderStateCache(renderer, device, behaviourFlags, caps);
    if (applyDefaults)
        cache->m_uiFlags |= APPLY_DEFAULTS;
    if (depthTest)
        cache->m_uiFlags |= DEPTH_TEST;
    if (stencil)
        cache->m_uiFlags |= STENCIL;
    cache->m_bWPreference = wPreference;
    cache->InitFromCaps();
    // A mixed device counts as software-capable here, although InitFromCaps starts it with
    // software processing off.
    const bool softwareCapable =
        (behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
    cache->m_pkConstants = new ShaderConstantRegisters(cache, device, caps, softwareCapable);
    cache->m_pkConstants->IncRefCount();
    return cache;
}

void DX9RenderStateCache::InitFromCaps()
{
    // Cleared first, so that a repeated call cannot keep a bit the capabilities no longer support.
    m_uiFlags &= ~(TABLE_FOG | WBUFFER | INDEPENDENT_UV);
    const DWORD fog = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG;
    // Both capability bits are required; a device that reports only one gets no table fog.
    if ((m_kCaps.RasterCaps & fog) == fog)
        m_uiFlags |= TABLE_FOG;
    if (m_kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER)
        m_uiFlags |= WBUFFER;
    if (m_kCaps.TextureAddressCaps & D3DPTADDRESSCAPS_INDEPENDENTUV)
        m_uiFlags |= INDEPENDENT_UV;
    m_bSoftwareVertexProcessing = (m_uiBehaviourFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
}

// --- Shaders and formats

void DX9RenderStateCache::InitShaderState()
{
    RenderStateCacheBase::InitShaderState();
    m_bDeclaration = false;
    m_uiFVF = 0;
    m_uiSavedFVF = 1;
    m_pkDeclaration = nullptr;
    m_pkSavedDeclaration = NoSave<IDirect3DVertexDeclaration9>();
}

void DX9RenderStateCache::SaveVertexFormat()
{
    m_uiSavedFVF = m_uiFVF;
    m_pkSavedDeclaration = m_pkDeclaration;
}

// The declaration goes second. Setting either one on the device replaces the other, so when both
// saved values are usable the declaration is left active.
void DX9RenderStateCache::RestoreVertexFormat()
{
    RestoreFVF();
    RestoreVertexDeclaration();
}

void DX9RenderStateCache::SetVertexShader(IDirect3DVertexShader9* shader, bool save)
{
    // Taken before anything changes, and also when the requested shader is already the current
    // one.
    if (save)
        m_pkSavedVertexShader = m_pkVertexShader;
    // The no-save marker is no object: the device gets no shader.
    if (shader == NoSave<IDirect3DVertexShader9>()) {
        m_pkDevice->SetVertexShader(nullptr);
        m_pkVertexShader = nullptr;
        return;
    }
    if (shader != m_pkVertexShader)
        m_pkDevice->SetVertexShader(shader);
    m_pkVertexShader = shader;
}

void DX9RenderStateCache::RestoreVertexShader() { SetVertexShader(m_pkSavedVertexShader, false); }

// Removes the shader from both copies, so that no later comparison or restore meets its pointer.
void DX9RenderStateCache::ClearVertexShader(IDirect3DVertexShader9* shader)
{
    if (shader == m_pkVertexShader) {
        m_pkDevice->SetVertexShader(nullptr);
        m_pkVertexShader = nullptr;
    }
    if (shader == m_pkSavedVertexShader)
        m_pkSavedVertexShader = nullptr;
}

void DX9RenderStateCache::SetFVF(DWORD fvf, bool save)
{
    // An equal format may be skipped only while no declaration is active; after a declaration the
    // same format has to be sent again.
    if (fvf == 0 || (!m_bDeclaration && fvf == m_uiFVF))
        return;
    m_bDeclaration = false;
    if (save)
        m_uiSavedFVF = m_uiFVF;
    m_pkDevice->SetFVF(fvf);
    m_uiFVF = fvf;
}

void DX9RenderStateCache::RestoreFVF() { SetFVF(m_uiSavedFVF, false); }

// Position-only XYZ replaces the removed format in both copies, since a saved 0 would be ignored
// by SetFVF on restore.
void DX9RenderStateCache::ClearFVF(DWORD fvf)
{
    if (m_bDeclaration)
        return;
    if (fvf == m_uiFVF) {
        m_pkDevice->SetFVF(D3DFVF_XYZ);
        m_uiFVF = D3DFVF_XYZ;
    }
    if (fvf == m_uiSavedFVF)
        m_uiSavedFVF = D3DFVF_XYZ;
}

void DX9RenderStateCache::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl, bool save)
{
    // The no-save marker is no declaration: restoring it leaves the format.
    if (!decl || decl == NoSave<IDirect3DVertexDeclaration9>() || (m_bDeclaration && decl == m_pkDeclaration))
        return;
    m_bDeclaration = true;
    if (save)
        m_pkSavedDeclaration = m_pkDeclaration;
    m_pkDevice->SetVertexDeclaration(decl);
    m_pkDeclaration = decl;
}

void DX9RenderStateCache::RestoreVertexDeclaration() { SetVertexDeclaration(m_pkSavedDeclaration, false); }

void DX9RenderStateCache::ClearVertexDeclaration(IDirect3DVertexDeclaration9* decl)
{
    if (!m_bDeclaration)
        return;
    if (decl == m_pkDeclaration) {
        m_pkDevice->SetVertexDeclaration(nullptr);
        m_pkDeclaration = nullptr;
    }
    if (decl == m_pkSavedDeclaration)
        m_pkSavedDeclaration = nullptr;
}

// --- Samplers

void DX9RenderStateCache::SetSamplerState(uint32_t sampler, uint32_t state, DWORD value, bool save)
{
    if (!ValidSampler(sampler, state))
        return;
    Entry& e = m_akSamplerStates[sampler][state];
    // The cache counts states from 0 and Direct3D from 1, so state 0 goes out as D3DSAMP_ADDRESSU.
    if (value != e.current)
        m_pkDevice->SetSamplerState(sampler, D3DSAMPLERSTATETYPE(state + 1), value);
    // Must come before current is overwritten, or the restore would bring back the new value.
    if (save)
        e.saved = e.current;
    e.current = value;
}

DWORD DX9RenderStateCache::GetSamplerState(uint32_t sampler, uint32_t state) const
{
    return ValidSampler(sampler, state) ? m_akSamplerStates[sampler][state].current : 0;
}

void DX9RenderStateCache::RestoreSamplerState(uint32_t sampler, uint32_t state)
{
    if (ValidSampler(sampler, state))
        SetSamplerState(sampler, state, m_akSamplerStates[sampler][state].saved, false);
}

void DX9RenderStateCache::SetSoftwareVertexProcessing(bool on)
{
    if (!(m_uiBehaviourFlags & D3DCREATE_MIXED_VERTEXPROCESSING) || on == m_bSoftwareVertexProcessing)
        return;
    m_bSoftwareVertexProcessing = on;
    m_pkDevice->SetSoftwareVertexProcessing(on);
    // Sent straight to the device, because the cache's own SetVertexShader would skip a shader
    // equal to its copy.
    m_pkDevice->SetVertexShader(m_pkVertexShader);
}
