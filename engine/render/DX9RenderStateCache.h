// The render-state cache the Direct3D 9 renderer creates: the base cache
// plus the vertex shader, flexible vertex format, vertex declaration and
// sampler groups, and what it reads from the device's capabilities.
#pragma once

#include "RenderStateCacheBase.h"

class DX9RenderStateCache : public RenderStateCacheBase {
public:
    // The device is the renderer's (one reference taken); the behaviour
    // flags are those the device was created with (software or mixed vertex
    // processing). Sets no device state: the renderer calls
    // InitDefaultStates.
    static DX9RenderStateCache* Create(NiDX9Renderer* renderer, IDirect3DDevice9* device, DWORD behaviourFlags,
                                       const D3DCAPS9& caps, bool applyDefaults, bool depthTest, bool wPreference,
                                       bool stencil);

    void InitShaderState() override;
    void SaveVertexFormat() override;
    void RestoreVertexFormat() override;

    void SetVertexShader(IDirect3DVertexShader9* shader, bool save = false) override;
    IDirect3DVertexShader9* GetVertexShader() const override { return m_pkVertexShader; }
    void RestoreVertexShader() override;
    void ClearVertexShader(IDirect3DVertexShader9* shader) override;
    // 0 is ignored.
    void SetFVF(DWORD fvf, bool save = false) override;
    // 0 while a declaration is in use.
    DWORD GetFVF() const override { return m_bDeclaration ? 0 : m_uiFVF; }
    void RestoreFVF() override;
    void ClearFVF(DWORD fvf) override;
    // Null is ignored.
    void SetVertexDeclaration(IDirect3DVertexDeclaration9* decl, bool save = false) override;
    // Null while none is in use.
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const override
    {
        return m_bDeclaration ? m_pkDeclaration : nullptr;
    }
    void RestoreVertexDeclaration() override;
    void ClearVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;

    void SetSamplerState(uint32_t sampler, uint32_t state, DWORD value, bool save = false) override;
    DWORD GetSamplerState(uint32_t sampler, uint32_t state) const override;
    void RestoreSamplerState(uint32_t sampler, uint32_t state) override;

    // Only on a device with mixed vertex processing.
    void SetSoftwareVertexProcessing(bool on) override;
    bool GetSoftwareVertexProcessing() const override { return m_bSoftwareVertexProcessing; }

    void InitFromCaps() override;

private:
    DX9RenderStateCache(NiDX9Renderer* renderer, IDirect3DDevice9* device, DWORD behaviourFlags,
                        const D3DCAPS9& caps);

    DWORD m_uiBehaviourFlags;
};
