// Switching display settings, recovering a lost device and resetting it.
#include "DX9RenderStateCache.h"
#include "NiDX9GeometryGroup.h"
#include "NiDX9IndexBufferManager.h"
#include "NiDX9LightBinder.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiDX9ShaderHooks.h"
#include "NiDX9VertexPacker.h"

// Tries new display settings and falls back to the old ones. RECREATE_OK means the new settings
// are active, RECREATE_KEPT_OLD that the device was reset with the previous ones, and
// RECREATE_FAILED that no reset succeeded or none was tried.
int32_t NiDX9Renderer::Recreate(uint32_t width, uint32_t height, uint32_t flags, HWND deviceWindow,
                                int32_t frameBufferFormat, D3DFORMAT depthFormat, int32_t presentationInterval,
                                int32_t swapKind, int32_t multisample, uint32_t backBufferCount,
                                uint32_t refreshRate)
{
    if (!m_pkDefaultTarget)
        return RECREATE_FAILED;
    // A reference into the default target, so what is written here is what ResetDevice reads. The
    // copy below is needed to undo it.
    D3DPRESENT_PARAMETERS& params = m_pkDefaultTarget->GetPresentParams();
    const D3DPRESENT_PARAMETERS saved = params;
    if (!SelectDisplayFormats(deviceWindow, width, height, flags, multisample, frameBufferFormat, depthFormat,
                              backBufferCount, swapKind, refreshRate, presentationInterval, params)) {
        params = saved;
        return RECREATE_FAILED;
    }
    if (deviceWindow)
        params.hDeviceWindow = deviceWindow;
    else
        params.hDeviceWindow = saved.hDeviceWindow;
    if (ResetDevice())
        return RECREATE_OK;
    params = saved;
    return ResetDevice() ? RECREATE_KEPT_OLD : RECREATE_FAILED;
}

// Direct3D 9 refuses a reset while resources in the default pool still exist, so their holders let
// go first and rebuild afterwards. False can also mean that the reset worked but the format tables
// could not be built.
bool NiDX9Renderer::ResetDevice()
{
    if (!m_pkDevice || !m_pkDefaultTarget)
        return false;
    if (m_spLightBinder)
        m_spLightBinder->RemoveAll();
    if (m_spIndexBuffers)
        m_spIndexBuffers->ReleaseTempBuffers();
    for (uint32_t index = 1; index < 4; ++index)
        UnbindRenderTarget(m_pkDevice, index);
    for (auto& [window, target] : m_kWindowTargets)
        target->ReleaseForReset();
    DropRenderedTextureData();
    for (NiD3DShader* shader : m_kShaders)
        NiDX9ShaderHooks::ReleaseDeviceObjects(shader);
    if (m_pkVolatileGroup)
        m_pkVolatileGroup->ReleaseBuffers();

    // Reset may write to the structure it is given, so it gets a copy and the stored settings stay
    // as requested.
    D3DPRESENT_PARAMETERS params = m_pkDefaultTarget->GetPresentParams();
    if (FAILED(m_pkDevice->Reset(&params)))
        return false;

    ++m_uiResetCount;
    for (auto& [window, target] : m_kWindowTargets)
        target->Recreate(m_pkDevice);
    m_pkCurrentTarget = m_pkDefaultTarget;
    if (!BuildTextureFormatTables())
        return false;
    for (auto& [texture, data] : m_kRenderedTextures)
        PrepareRenderedTexture(texture);
    for (auto& [cubeMap, data] : m_kRenderedCubeMaps)
        PrepareRenderedCubeMap(cubeMap);

    for (NiD3DShader* shader : m_kShaders)
        NiDX9ShaderHooks::RestoreDeviceObjects(shader);
    if (m_spRenderState)
        m_spRenderState->InitDefaultStates();
    if (m_spLightBinder)
        m_spLightBinder->ResetStates();
    return true;
}

// True means the device can be used now, possibly after a reset made here. A device that is lost
// but not yet ready for a reset gives false, and the caller has to ask again later.
bool NiDX9Renderer::CheckDevice()
{
    if (!m_pkDevice)
        return false;
    const HRESULT hr = m_pkDevice->TestCooperativeLevel();
    if (hr == D3DERR_DEVICENOTRESET) {
        const bool reset = ResetDevice();
        m_bDeviceLost = !reset;
        return reset;
    }
    if (hr == D3DERR_DEVICELOST) {
        m_bDeviceLost = true;
        return false;
    }
    return true;
}
