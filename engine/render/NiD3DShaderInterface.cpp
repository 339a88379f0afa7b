// The shader interface's defaults: a shader that binds to the renderer and
// draws nothing.
#include "NiD3DShaderInterface.h"

#include "D3DShaderSystem.h"

// The parent link is only NiShader's address, so it can be taken even if that static record has
// not been constructed yet.
const NiTypeRecord NiD3DShaderInterface::ms_RTTI("NiD3DShaderInterface", &NiShader::ms_RTTI);

// Binding nulls gives back the device reference. Derived destructors run before this one, so they
// can still use m_pkDevice.
NiD3DShaderInterface::~NiD3DShaderInterface() { Bind(nullptr, nullptr, nullptr); }

void NiD3DShaderInterface::Bind(NiDX9Renderer* renderer, IDirect3DDevice9* device, RenderStateCacheBase* cache)
{
    // The new device gains its reference before the old one loses its own. When the same device is
    // bound again and this shader holds the last reference, the count goes 1, 2, 1; releasing
    // first would take it to 0 and destroy the device about to be stored.
    if (device)
        device->AddRef();
    if (m_pkDevice)
        m_pkDevice->Release();
    m_pkDevice = device;
    // The renderer and cache are stored without a reference, so both must outlive the binding or
    // be replaced by another Bind.
    m_pkRenderer = renderer;
    m_pkRenderState = cache;
}

bool NiD3DShaderInterface::Initialize(NiDX9Renderer* renderer)
{
    D3DShaderSystem::BindToRenderer(this, renderer);
    // Bind does not touch this flag, so unbinding with nulls leaves IsShaderInitialized returning
    // true.
    m_bInitialized = true;
    return true;
}

// Like the other int32_t steps below, this does nothing and returns 0 so the draw goes on; a
// derived class overrides just the steps it needs.
int32_t NiD3DShaderInterface::PrepareDraw(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*, RenderPropertySet*,
                                          DynamicEffectState*, const NiTransform&, const NiBound&)
{
    return 0;
}
int32_t NiD3DShaderInterface::UpdatePasses(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*,
                                           RenderPropertySet*, DynamicEffectState*, const NiTransform&,
                                           const NiBound&)
{
    return 0;
}
int32_t NiD3DShaderInterface::SetupPassStates(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*,
                                              RenderPropertySet*, DynamicEffectState*, const NiTransform&,
                                              const NiBound&)
{
    return 0;
}
int32_t NiD3DShaderInterface::SetupTransforms(NiGeometry*, NiSkinInstance*, NiSkinPartitionPiece*,
                                              NiDX9GeometryBufferSet*, RenderPropertySet*, DynamicEffectState*,
                                              const NiTransform&, const NiBound&)
{
    return 0;
}
int32_t NiD3DShaderInterface::SetupPrograms(NiGeometry*, NiSkinInstance*, NiSkinPartitionPiece*,
                                            NiDX9GeometryBufferSet*, RenderPropertySet*, DynamicEffectState*,
                                            const NiTransform&, const NiBound&)
{
    return 0;
}
NiDX9GeometryBufferSet* NiD3DShaderInterface::PrepareBuffers(NiGeometry*, NiSkinPartitionPiece*,
                                                             NiDX9GeometryBufferSet*, RenderStateCacheBase*)
{
    // Null ends a skinned draw, so a shader meant for skinned geometry has to override this.
    return nullptr;
}
// NiD3DShader declares no override of this step, so it inherits this one.
int32_t NiD3DShaderInterface::AfterPassDraw(NiGeometry*, NiSkinInstance*, NiSkinPartitionPiece*,
                                            NiDX9GeometryBufferSet*, RenderPropertySet*, DynamicEffectState*,
                                            const NiTransform&, const NiBound&)
{
    return 0;
}
int32_t NiD3DShaderInterface::FinishDraw(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*, RenderPropertySet*,
                                         DynamicEffectState*, const NiTransform&, const NiBound&)
{
    return 0;
}
