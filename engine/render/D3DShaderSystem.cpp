// The shader system's process-wide renderer binding, stage limits and pools.
#include "D3DShaderSystem.h"

#include "NiD3DShaderInterface.h"
#include "NiDX9LightBinder.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureResolver.h"
#include "NiProperty.h"
#include "NiRenderProperties.h"
#include "NiTexturingProperty.h"
#include "RenderState.h"
#include "DX9RenderStateCache.h"
#include "RenderStateList.h"
#include "ShaderPass.h"
#include "StageStateBlock.h"
#include "TextureStageSetup.h"

// Keeps the renderer, device and render-state cache that shader code shares across the process,
// along with the stage limits and the object pools. Bind sets the first three together; texture,
// light and world-matrix calls then go through the bound renderer, and without one they return
// null or false or do nothing. The limits and pools have their own set-up calls and do not depend
// on Bind.
NiDX9Renderer* D3DShaderSystem::ms_pkRenderer = nullptr;
IDirect3DDevice9* D3DShaderSystem::ms_pkDevice = nullptr;
RenderStateCacheBase* D3DShaderSystem::ms_pkRenderState = nullptr;
// These defaults hold until SetDeviceLimits replaces all three.
uint32_t D3DShaderSystem::ms_uiMaxBlendStages = 8;
uint32_t D3DShaderSystem::ms_uiMaxTextures = 8;
uint32_t D3DShaderSystem::ms_uiMaxSamplerStages = 8;
ShaderObjectPool<ShaderPass>* D3DShaderSystem::ms_pkPasses = nullptr;
ShaderObjectPool<TextureStageSetup>* D3DShaderSystem::ms_pkStages = nullptr;
ShaderObjectPool<RenderStateList>* D3DShaderSystem::ms_pkLists = nullptr;
ShaderObjectPool<RenderStateEntry>* D3DShaderSystem::ms_pkEntries = nullptr;
ShaderObjectPool<StageStateBlock>* D3DShaderSystem::ms_pkBlocks = nullptr;

void D3DShaderSystem::Bind(NiDX9Renderer* renderer, IDirect3DDevice9* device, RenderStateCacheBase* cache)
{
    // The new device is counted before the old one is released, so binding the same device again
    // cannot drop its last reference. The renderer and the cache are not counted and must outlive
    // the binding.
    if (device)
        device->AddRef();
    if (ms_pkDevice)
        ms_pkDevice->Release();
    ms_pkRenderer = renderer;
    ms_pkDevice = device;
    ms_pkRenderState = cache;
}

void D3DShaderSystem::SetDeviceLimits(const D3DCAPS9& caps)
{
    const uint32_t blend = caps.MaxTextureBlendStages;
    // The mask drops the 0xFFFF that marks a pixel shader version. 0xFFFF0300 leaves 0x300, which
    // passes and gives 16 samplers; 0xFFFF0104 leaves 0x104, which fails, so the blend stage count
    // is used. Unmasked, both would pass.
    const bool ps2 = (caps.PixelShaderVersion & 0xFFFF) >= 0x200;
    SetDeviceLimits(blend, caps.MaxSimultaneousTextures, ps2 ? 16 : blend);
}

void D3DShaderSystem::SetDeviceLimits(uint32_t blendStages, uint32_t simultaneousTextures, uint32_t samplerStages)
{
    ms_uiMaxBlendStages = blendStages;
    ms_uiMaxTextures = simultaneousTextures;
    ms_uiMaxSamplerStages = samplerStages;
}

// Builds only the pools that are null, so a repeated call keeps those already there.
void D3DShaderSystem::CreatePools()
{
    if (!ms_pkLists)
        ms_pkLists = new ShaderObjectPool<RenderStateList>(8);
    if (!ms_pkEntries)
        ms_pkEntries = new ShaderObjectPool<RenderStateEntry>(16);
    if (!ms_pkBlocks)
        ms_pkBlocks = new ShaderObjectPool<StageStateBlock>(8);
    if (!ms_pkPasses)
        ms_pkPasses = new ShaderObjectPool<ShaderPass>(8);
    if (!ms_pkStages)
        ms_pkStages = new ShaderObjectPool<TextureStageSetup>(8);
}

void D3DShaderSystem::DestroyPools()
{
    delete ms_pkPasses;
    // Resetting each pointer lets CreatePools build the pool anew and makes a second destroy
    // harmless.
    ms_pkPasses = nullptr;
    delete ms_pkStages;
    ms_pkStages = nullptr;
    delete ms_pkLists;
    ms_pkLists = nullptr;
    delete ms_pkEntries;
    ms_pkEntries = nullptr;
    delete ms_pkBlocks;
    ms_pkBlocks = nullptr;
}

// Binds one shader to the renderer passed in, not to the shared one; a null renderer clears the
// shader's binding.
void D3DShaderSystem::BindToRenderer(NiD3DShaderInterface* shader, NiDX9Renderer* renderer)
{
    if (!shader)
        return;
    if (renderer)
        shader->Bind(renderer, renderer->GetD3DDevice(), renderer->GetRenderState());
    else
        shader->Bind(nullptr, nullptr, nullptr);
}

IDirect3DBaseTexture9* D3DShaderSystem::ResolveTexture(NiTexture* texture, bool* mipmapped)
{
    *mipmapped = false;
    NiDX9TextureResolver* resolver = ms_pkRenderer ? ms_pkRenderer->GetTextureResolver() : nullptr;
    if (!texture || !resolver)
        return nullptr;
    // The resolver needs somewhere to write this flag, but its value is not passed on; the caller
    // gets just the mipmap flag.
    bool created = false;
    return resolver->GetD3DTexture(texture, &created, mipmapped);
}

void D3DShaderSystem::BindLights(DynamicEffectState* effects, RenderPropertySet* properties)
{
    NiDX9LightBinder* binder = ms_pkRenderer ? ms_pkRenderer->GetLightBinder() : nullptr;
    if (!binder)
        return;
    // Missing properties are passed on as null and lighting is still set. The casts below rely on
    // each slot holding its own property class.
    const NiProperty* texturing = properties ? properties->GetProperty(NiProperty::TEXTURING) : nullptr;
    const NiProperty* vertexColor = properties ? properties->GetProperty(NiProperty::VERTEX_COLOR) : nullptr;
    binder->SetLighting(effects, static_cast<const NiTexturingProperty*>(texturing),
                        static_cast<const NiVertexColorProperty*>(vertexColor));
}

// A batch draws many objects in each pass: each needs its world matrix.
bool D3DShaderSystem::WorldMatrixEachPass() { return ms_pkRenderer && ms_pkRenderer->IsInBatch(); }

void D3DShaderSystem::SetWorldMatrix(const NiTransform& world)
{
    if (ms_pkRenderer)
        ms_pkRenderer->SetModelTransform(world, true);
}

// A static call on the renderer class, so nothing needs to be bound.
void D3DShaderSystem::AddDefaultAdapterFormats() { NiDX9Renderer::AddDefaultAdapterFormats(); }

void D3DShaderSystem::UnloadD3D9() { NiDX9Renderer::UnloadD3D9(); }
