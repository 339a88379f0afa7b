// What the shader system shares process-wide: the renderer it draws for
// with its device and render-state cache, the device's stage limits, and
// the pools of passes, state lists and stage setups.
#pragma once

#include <cstdint>

#include "ShaderObjectPool.h"
#include "platform/d3d9/D3D9.h"

class NiD3DShaderInterface;
class NiDX9Renderer;
class NiTexture;
class NiTransform;
class DynamicEffectState;
class RenderPropertySet;
class RenderStateCacheBase;
class RenderStateList;
class ShaderPass;
class StageStateBlock;
class TextureStageSetup;

struct RenderStateEntry {
    uint32_t m_uiState = 0;
    DWORD m_uiValue = 0;
    RenderStateEntry* m_pkNext = nullptr;
    RenderStateEntry* m_pkPrev = nullptr;
    bool m_bPooled = false;
    void SetPooled(bool pooled) { m_bPooled = pooled; }
};

class D3DShaderSystem {
public:
    // --- The renderer (D3DShaderSystem.cpp)
    // One device reference is held while a device is set.
    static void Bind(NiDX9Renderer* renderer, IDirect3DDevice9* device, RenderStateCacheBase* cache);
    static void Unbind() { Bind(nullptr, nullptr, nullptr); }
    static NiDX9Renderer* GetRenderer() { return ms_pkRenderer; }
    static IDirect3DDevice9* GetDevice() { return ms_pkDevice; }
    static RenderStateCacheBase* GetRenderState() { return ms_pkRenderState; }
    // Gives a shader the renderer with its device and render-state cache.
    static void BindToRenderer(NiD3DShaderInterface* shader, NiDX9Renderer* renderer);
    // The device texture of an engine texture through the renderer's
    // texture resolver, and whether it has more than one mipmap level.
    static IDirect3DBaseTexture9* ResolveTexture(NiTexture* texture, bool* mipmapped);
    // The renderer's light binder with the effects and the texturing and
    // vertex-colour properties.
    static void BindLights(DynamicEffectState* effects, RenderPropertySet* properties);
    // Whether the renderer wants the world matrix set on every pass, and
    // setting it.
    static bool WorldMatrixEachPass();
    static void SetWorldMatrix(const NiTransform& world);

    // --- Stage limits, from the device's capabilities
    // Sampler stages are the blend stages below pixel shader 2.0, else 16.
    static void SetDeviceLimits(const D3DCAPS9& caps);
    static void SetDeviceLimits(uint32_t blendStages, uint32_t simultaneousTextures, uint32_t samplerStages);
    static uint32_t GetMaxBlendStages() { return ms_uiMaxBlendStages; }
    static uint32_t GetMaxSimultaneousTextures() { return ms_uiMaxTextures; }
    static uint32_t GetMaxSamplerStages() { return ms_uiMaxSamplerStages; }

    // --- The Direct3D library, through the renderer's binding
    static void AddDefaultAdapterFormats();
    static void UnloadD3D9();

    // --- Pools (null outside module start-up and shutdown)
    static void CreatePools();
    // Passes first: they give their stage setups and state lists back.
    static void DestroyPools();
    static ShaderObjectPool<ShaderPass>* PassPool() { return ms_pkPasses; }
    static ShaderObjectPool<TextureStageSetup>* StagePool() { return ms_pkStages; }
    static ShaderObjectPool<RenderStateList>* ListPool() { return ms_pkLists; }
    static ShaderObjectPool<RenderStateEntry>* EntryPool() { return ms_pkEntries; }
    static ShaderObjectPool<StageStateBlock>* BlockPool() { return ms_pkBlocks; }

private:
    static NiDX9Renderer* ms_pkRenderer;
    static IDirect3DDevice9* ms_pkDevice;
    static RenderStateCacheBase* ms_pkRenderState;
    static uint32_t ms_uiMaxBlendStages;
    static uint32_t ms_uiMaxTextures;
    static uint32_t ms_uiMaxSamplerStages;
    static ShaderObjectPool<ShaderPass>* ms_pkPasses;
    static ShaderObjectPool<TextureStageSetup>* ms_pkStages;
    static ShaderObjectPool<RenderStateList>* ms_pkLists;
    static ShaderObjectPool<RenderStateEntry>* ms_pkEntries;
    static ShaderObjectPool<StageStateBlock>* ms_pkBlocks;
};
