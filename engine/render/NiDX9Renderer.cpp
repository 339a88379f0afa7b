// The renderer's creation: the last-error text, construction, Create and
// Initialize with the device-kind fall-back, the display formats and
// presentation parameters, the capability checks, the driver text and the
// destruction order.
#include "NiDX9Renderer.h"

#include <string>

#include "DX9RenderStateCache.h"
#include "NiDX9DeviceEnumeration.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9IndexBufferManager.h"
#include "NiDX9LightBinder.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9ShaderHooks.h"
#include "NiDX9TextureResolver.h"
#include "NiDX9VertexPacker.h"
#include "NiFrustum.h"
#include "NiShader.h"
#include "NiSourceTexture.h"
#include "NiDX9TextureData.h"
#include "platform/d3dx9/D3DX9.h"

// Brings up a Direct3D 9 device and the objects that depend on it, and takes them down again in a
// fixed order. Create makes the renderer and runs Initialize, which tries device kinds in turn,
// choosing presentation parameters for each, then checks the capabilities and builds the
// back-buffer data, state cache, shaders and geometry managers. Later steps read members set by
// earlier ones, so their order matters. A step that fails makes Create delete the half-built
// renderer, so the destructor must cope with members that were not set.
const NiTypeRecord NiDX9Renderer::ms_RTTI("NiDX9Renderer", &NiRenderer::ms_RTTI);

namespace {

// Creation runs on the main thread; the text is read after a failed Create.
std::string& LastError()
{
    // Built on first use and shared by all renderers, so the text outlives a renderer deleted by a
    // failed Create.
    static std::string text;
    return text;
}

constexpr uint32_t kFormatBitsTable = 118;

// The two automatic depth formats with a stencil part the flags report.
bool HasStencil(D3DFORMAT depth)
{
    return depth == D3DFMT_D15S1 || depth == D3DFMT_D24S8 || depth == D3DFMT_D24X4S4;
}

}  // namespace

// The pointer refers to the shared string and is good only until the text is next set or cleared.
const char* NiDX9Renderer::GetLastErrorString() { return LastError().c_str(); }

void NiDX9Renderer::ClearLastError() { LastError().clear(); }

// Copies the text, so the argument need not outlive the call.
void NiDX9Renderer::SetLastError(const char* text) { LastError() = text; }

uint32_t NiDX9Renderer::GetFormatBits(D3DFORMAT format)
{
    // Values from 118 up give 0. FourCC formats such as D3DFMT_DXT1 are far above that and so
    // report 0 here.
    if (format >= kFormatBitsTable)
        return 0;
    int32_t bits = D3DFormatBits(format);
    // A negative count is turned into 0 rather than wrapping to a huge unsigned number.
    return bits > 0 ? uint32_t(bits) : 0;
}

NiDX9Renderer::NiDX9Renderer()
{
    // Sets only the diagonals, which gives identity matrices provided the other elements start at
    // zero.
    for (D3DMATRIX* m : {&m_kView, &m_kInvView, &m_kProjection, &m_kScreenView})
        for (int i = 0; i < 4; ++i)
            m->m[i][i] = 1.0f;
    // Rows (2, 0, 0, 0), (0, 2, 0, 0), (-1, -1, d, 1), (0, 0, e, 0); each
    // camera sets d and e.
    m_kScreenProjection.m[0][0] = 2.0f;
    // With row vectors, a point (x, y, 1, 1) becomes 2x - 1 and 2y - 1 with w equal to 1, so the
    // range 0 to 1 covers the whole clip range: 0 goes to -1, 0.5 to 0 and 1 to 1.
    m_kScreenProjection.m[1][1] = 2.0f;
    m_kScreenProjection.m[2][0] = -1.0f;
    m_kScreenProjection.m[2][1] = -1.0f;
    m_kScreenProjection.m[2][2] = 1.0f;
    m_kScreenProjection.m[2][3] = 1.0f;
}

NiDX9Renderer* NiDX9Renderer::Create(uint32_t width, uint32_t height, uint32_t flags, HWND deviceWindow,
                                     HWND focusWindow, uint32_t adapter, int32_t deviceKind,
                                     int32_t frameBufferFormat, D3DFORMAT depthFormat, int32_t presentationInterval,
                                     int32_t swapKind, int32_t multisample, uint32_t backBufferCount,
                                     uint32_t refreshRate)
{
    // Only gathers the arguments; the overload taking CreateParams does the work.
    CreateParams p;
    p.width = width;
    p.height = height;
    p.flags = flags;
    p.deviceWindow = deviceWindow;
    p.focusWindow = focusWindow;
    p.adapter = adapter;
    p.deviceKind = deviceKind;
    p.frameBufferFormat = frameBufferFormat;
    p.depthFormat = depthFormat;
    p.presentationInterval = presentationInterval;
    p.swapKind = swapKind;
    p.multisample = multisample;
    p.backBufferCount = backBufferCount;
    p.refreshRate = refreshRate;
    return Create(p);
}

NiDX9Renderer* NiDX9Renderer::Create(const CreateParams& params)
{
    // Must succeed before a renderer is made, because Initialize relies on the Direct3D 9 object
    // and the enumeration.
    if (LoadD3D9() == -1) {
        LastError() = "Creation failed: Could not initialize DirectX9";
        return nullptr;
    }
    // Handed over unreferenced, as engine objects are made.
    NiDX9Renderer* renderer = new NiDX9Renderer;
    // Initialize has no clean-up code of its own. Deleting the renderer here is what releases a
    // device or back buffer that was already created.
    if (!renderer->Initialize(params)) {
        delete renderer;
        return nullptr;
    }
    return renderer;
}

bool NiDX9Renderer::Initialize(const CreateParams& p)
{
    m_kCreateParams = p;
    // Set before the first check that can fail; the destructor takes it back in every case.
    platform::d3dx9::SetImageDecoder(&DecodeImageForD3DX);
    m_hDeviceWindow = p.deviceWindow;
    m_hFocusWindow = p.focusWindow;
    m_uiAdapter = p.adapter;

    NiDX9DeviceEnumeration* enumeration = NiDX9DeviceEnumeration::Get();
    IDirect3D9* d3d = GetD3D9();
    if (!enumeration || !d3d) {
        SetLastError("Creation failed: Could not initialize DirectX9");
        return false;
    }
    int32_t kind = p.deviceKind;
    DWORD flags = 0;
    // Turns the kind into a device type and the vertex-processing part of the behaviour flags. The
    // caller's options are added on top.
    if (!::DeviceKind(kind, &m_eDeviceType, &flags)) {
        SetLastError("Creation failed: Invalid 3D device type");
        return false;
    }
    if (p.flags & CREATE_FPU_PRESERVE)
        flags |= D3DCREATE_FPU_PRESERVE;
    if (p.flags & CREATE_MULTITHREADED)
        flags |= D3DCREATE_MULTITHREADED;

    // The adapter index is checked before m_pkAdapterDesc is set, because descOf and
    // SelectDisplayFormats read through that pointer without a further range check.
    if (p.adapter >= enumeration->GetAdapterCount() || !enumeration->GetAdapter(p.adapter)) {
        SetLastError("Creation failed: Invalid Adapter");
        return false;
    }
    m_pkAdapterDesc = enumeration->GetAdapter(p.adapter);
    auto descOf = [this](D3DDEVTYPE type) {
        return type == D3DDEVTYPE_REF ? &m_pkAdapterDesc->ref : &m_pkAdapterDesc->hal;
    };
    if (!descOf(m_eDeviceType)->IsValid()) {
        SetLastError("Creation failed: Invalid 3D device type");
        return false;
    }

    D3DPRESENT_PARAMETERS params{};
    uint32_t backBuffers = p.backBufferCount;
    bool created = false;
    // Each pass tries one device kind. A success breaks out; a failure moves to the next higher
    // kind until KIND_HAL_SWVP or KIND_REF_SWVP has been tried. A start at or below KIND_HAL_SWVP
    // therefore does not slide on past it.
    for (;;) {
        // Set again on every pass, since the step to another kind can change the device type and
        // SelectDisplayFormats reads this member.
        m_pkDeviceDesc = descOf(m_eDeviceType);
        if (!m_pkDeviceDesc->IsValid()) {
            SetLastError("Creation failed: Requested device not valid");
        } else if (SelectDisplayFormats(p.deviceWindow, p.width, p.height, p.flags, p.multisample,
                                        p.frameBufferFormat, p.depthFormat, backBuffers, p.swapKind, p.refreshRate,
                                        p.presentationInterval, params)) {
            // When too many back buffers are asked for, CreateDevice fails and writes the possible
            // number into the parameters. A changed count is therefore worth one more attempt with
            // the same kind.
            const UINT asked = params.BackBufferCount;
            HRESULT hr = d3d->CreateDevice(p.adapter, m_eDeviceType, p.focusWindow, flags, &params, &m_pkDevice);
            if (FAILED(hr) && params.BackBufferCount != asked)
                hr = d3d->CreateDevice(p.adapter, m_eDeviceType, p.focusWindow, flags, &params, &m_pkDevice);
            if (SUCCEEDED(hr)) {
                created = true;
                break;
            }
        }
        if (kind == KIND_REF_SWVP) {
            SetLastError("Creation failed: Could not create reference device");
            return false;
        }
        if (kind == KIND_HAL_SWVP)
            return false;
        ++kind;
        if (!::DeviceKind(kind, &m_eDeviceType, &flags)) {
            SetLastError("Creation failed: Invalid 3D device type");
            return false;
        }
        // Carries the corrected count to the next kind: if 3 were asked and the runtime wrote 1,
        // the next pass starts with 1. Zero means the parameters were not filled in, and the old
        // count stays.
        if (params.BackBufferCount)
            backBuffers = params.BackBufferCount;
    }
    if (!created || !m_pkDevice) {
        SetLastError("Creation failed: Could not create hardware device");
        return false;
    }
    // Stored before CheckDeviceCaps, which uses the flags to work out the blend-matrix limit.
    m_uiBehaviorFlags = flags;
    char text[32];
    VertexProcessingText(flags, text);
    m_kVertexProcessing = text;

    // Fills m_kCaps and m_uiFlags, which the state cache and the group manager below are given.
    if (!CheckDeviceCaps(params))
        return false;
    m_bMixedVertexProcessing = (flags & D3DCREATE_MIXED_VERTEXPROCESSING) != 0;
    m_bNoHardwareVertexProcessing = (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0;

    std::unique_ptr<NiDX9BackBufferData> backBuffer = NiDX9BackBufferData::Create(m_pkDevice, params);
    if (!backBuffer) {
        SetLastError("Creation failed: Could not create hardware device");
        return false;
    }
    // The raw pointers are taken before the move. m_kWindowTargets owns the data, so both are
    // valid only while that entry exists.
    m_pkDefaultTarget = backBuffer.get();
    m_pkCurrentTarget = backBuffer.get();
    m_kWindowTargets[p.deviceWindow] = std::move(backBuffer);
    m_eAdapterFormat = FrameBufferAdapterFormat(D3DToFrameBuffer(params.BackBufferFormat));

    if (!BuildTextureFormatTables())
        return false;

    // W-based depth is worth it only for the 16-bit depth formats.
    const D3DFORMAT depth = params.AutoDepthStencilFormat;
    const bool wPreference = params.EnableAutoDepthStencil &&
                             (depth == D3DFMT_D16_LOCKABLE || depth == D3DFMT_D15S1 || depth == D3DFMT_D16);
    m_spRenderState = DX9RenderStateCache::Create(this, m_pkDevice, flags, m_kCaps, true, true, wPreference,
                                                  (m_uiFlags & NI_RENDERER_STENCIL) != 0);
    if (!m_spRenderState)
        return false;
    m_spRenderState->InitSamplerTables((m_kCaps.TextureCaps & D3DPTEXTURECAPS_PROJECTED) != 0);

    NiDX9ShaderHooks::SetRenderer(this);
    m_spDefaultShader = NiDX9ShaderHooks::CreateDefaultShader(this);

    // The packer comes before the group manager, which receives it in its constructor.
    m_spVertexPacker = new NiDX9VertexPacker(m_pkDevice);
    m_spIndexBuffers = new NiDX9IndexBufferManager(m_pkDevice);
    m_spTextureResolver = new NiDX9TextureResolver(this);

    m_pkGroupManager = std::make_unique<NiDX9GeometryGroupManager>(m_pkDevice, m_spVertexPacker, m_uiFlags);
    m_pkStaticGroup = m_pkGroupManager->CreateGeometryGroup(NiDX9GeometryGroupManager::DEDICATED, 0);
    m_pkVolatileGroup = m_pkGroupManager->CreateGeometryGroup(NiDX9GeometryGroupManager::VOLATILE, 0);

    // Needs the state cache made above.
    m_spLightBinder = new NiDX9LightBinder(m_spRenderState, m_pkDevice);

    // Sets a starting camera at the origin with the unit axes and the full viewport, so the camera
    // matrices have values before a scene supplies its own.
    SetCameraData(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f),
                  NiPoint3(0.0f, 0.0f, 1.0f), NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, false),
                  ViewportRect(0.0f, 1.0f, 1.0f, 0.0f));
    return true;
}

// Fills the parameters for one device kind, or returns false when no suitable format or mode is
// found. Zero and D3DFMT_UNKNOWN ask for a search; explicit formats are used as given. Needs
// m_pkDeviceDesc, m_pkAdapterDesc and m_eDeviceType to be set for the kind being tried.
bool NiDX9Renderer::SelectDisplayFormats(HWND deviceWindow, uint32_t width, uint32_t height, uint32_t flags,
                                         int32_t multisample, int32_t frameBufferFormat, D3DFORMAT depthFormat,
                                         uint32_t backBufferCount, int32_t swapKind, uint32_t refreshRate,
                                         int32_t presentationInterval, D3DPRESENT_PARAMETERS& params)
{
    if (!m_pkDeviceDesc || !m_pkAdapterDesc)
        return false;
    const bool windowed = (flags & CREATE_FULLSCREEN) == 0;
    const int32_t bits = (flags & CREATE_16BIT) ? 16 : 32;

    if (frameBufferFormat == 0)
        frameBufferFormat = FindFrameBufferFormat(*m_pkDeviceDesc, windowed, bits);
    if (frameBufferFormat == 0) {
        SetLastError("Creation failed: Could not find desired framebuffer format");
        return false;
    }
    const D3DFORMAT backBufferFormat = FrameBufferToD3D(frameBufferFormat);
    // The search uses the adapter format as well as the back-buffer format, because Direct3D 9
    // support for a depth format depends on the display mode.
    if (depthFormat == D3DFMT_UNKNOWN)
        depthFormat = FindDepthStencilFormat(*m_pkDeviceDesc, FrameBufferAdapterFormat(frameBufferFormat),
                                             backBufferFormat, bits, (flags & CREATE_STENCIL) != 0);
    if (depthFormat == D3DFMT_UNKNOWN) {
        SetLastError("Creation failed: Could not find desired depth/stencil format");
        return false;
    }

    params = D3DPRESENT_PARAMETERS{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = backBufferFormat;
    DWORD quality = 0;
    params.MultiSampleType = MultisampleType(multisample, &quality);
    params.MultiSampleQuality = quality;
    params.AutoDepthStencilFormat = depthFormat;
    params.BackBufferCount = backBufferCount;
    // With CREATE_NO_DEPTH the format set above stays in the structure, but Direct3D ignores it.
    params.EnableAutoDepthStencil = (flags & CREATE_NO_DEPTH) == 0;
    params.Windowed = windowed;
    // Direct3D 9 allows multisampling only with the discard swap effect, so values other than 0
    // and 1 override the requested swap kind.
    if (multisample != 0 && multisample != 1)
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    else if (swapKind == SWAP_FLIP)
        params.SwapEffect = D3DSWAPEFFECT_FLIP;
    else if (swapKind == SWAP_COPY)
        params.SwapEffect = D3DSWAPEFFECT_COPY;
    else
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = deviceWindow;
    params.Flags = multisample == 1 ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    params.FullScreen_RefreshRateInHz = refreshRate;
    params.PresentationInterval = PresentationInterval(presentationInterval);

    if (params.MultiSampleType != D3DMULTISAMPLE_NONE) {
        IDirect3D9* d3d = GetD3D9();
        DWORD levels = 0;
        // Support is checked for this exact format and windowed state. A refusal falls back to no
        // multisampling rather than failing the creation; the swap effect chosen above stays.
        if (!d3d || FAILED(d3d->CheckDeviceMultiSampleType(m_uiAdapter, m_eDeviceType, backBufferFormat, windowed,
                                                           params.MultiSampleType, &levels))) {
            params.MultiSampleType = D3DMULTISAMPLE_NONE;
            params.MultiSampleQuality = 0;
        } else if (params.MultiSampleQuality >= levels) {
            // Valid quality values run from 0 to levels - 1: with 4 levels, a requested 6 becomes
            // 3. Zero levels gives 0, which avoids wrapping below zero.
            params.MultiSampleQuality = levels ? levels - 1 : 0;
        }
    }

    // Keeps the count between 1 and 3, the most that Direct3D 9 takes: 0 becomes 1 and 5 becomes
    // 3.
    if (params.BackBufferCount == 0)
        params.BackBufferCount = 1;
    else if (params.BackBufferCount > 3)
        params.BackBufferCount = 3;

    if (windowed) {
        // Direct3D requires a refresh rate of 0 in windowed mode. The requested presentation
        // interval is dropped too, so a window presents without waiting for vertical sync.
        params.FullScreen_RefreshRateInHz = 0;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    } else {
        UINT rate = params.FullScreen_RefreshRateInHz;
        // The rate goes in as the request and comes back as the one to use, so it is written to
        // the parameters only after a match.
        if (!FindFullScreenMode(*m_pkAdapterDesc, backBufferFormat, width, height, &rate)) {
            SetLastError("Creation failed: Could not match desired fullscreen mode");
            return false;
        }
        params.FullScreen_RefreshRateInHz = rate;
        // Intervals are bit flags. D3DPRESENT_INTERVAL_TWO on a device that reports only ONE and
        // IMMEDIATE becomes ONE. D3DPRESENT_INTERVAL_DEFAULT is 0, matches no bit and also becomes
        // ONE.
        if ((m_pkDeviceDesc->caps.PresentationIntervals & params.PresentationInterval) == 0)
            params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    }
    return true;
}

bool NiDX9Renderer::CheckDeviceCaps(const D3DPRESENT_PARAMETERS& params)
{
    if (!m_pkDevice || FAILED(m_pkDevice->GetDeviceCaps(&m_kCaps))) {
        SetLastError("Creation failed: Could not query device caps");
        return false;
    }
    // Two textures in one pass are the minimum; a device with fewer is refused outright.
    if (m_kCaps.MaxTextureBlendStages < 2 || m_kCaps.MaxSimultaneousTextures < 2) {
        SetLastError("Creation failed: Device does not support single-pass multi-texture");
        return false;
    }
    // A plain assignment that discards earlier flags, so the conditional flags have to be added
    // after it.
    m_uiFlags = 0x6D;
    if (params.EnableAutoDepthStencil && HasStencil(params.AutoDepthStencilFormat))
        m_uiFlags |= NI_RENDERER_STENCIL;
    if (m_kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER)
        m_uiFlags |= NI_RENDERER_WBUFFER;
    if (m_kCaps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        m_uiFlags |= NI_RENDERER_SQUARE_TEXTURES;

    m_uiMaxBlendMatrices = m_kCaps.MaxVertexBlendMatrices;
    // Pure software vertex processing does not depend on the hardware limit, so 4 matrices are
    // assumed whatever the caps say, and the skinning flag below is then set. Mixed mode keeps the
    // hardware's number.
    if ((m_uiBehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) &&
        !(m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING))
        m_uiMaxBlendMatrices = 4;
    if (m_uiMaxBlendMatrices >= 4)
        m_uiFlags |= NI_RENDERER_HW_SKINNING;

    m_uiPixelShaderVersion = m_kCaps.PixelShaderVersion;
    m_uiMaxStreams = m_kCaps.MaxStreams;
    m_uiVertexShaderVersion = m_kCaps.VertexShaderVersion;
    m_bMipmapCubeMaps = (m_kCaps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
    // Direct3D 9 does not combine multisampling with multiple render targets, so a multisampled
    // back buffer limits the count to 1.
    m_uiSimultaneousTargets = params.MultiSampleType != D3DMULTISAMPLE_NONE ? 1 : m_kCaps.NumSimultaneousRTs;
    m_bIndependentBitDepths = (m_kCaps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;
    m_bPostBlending = (m_kCaps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING) != 0;
    // Projected textures need a third coordinate to divide by; without that capability two plain
    // coordinates are used.
    m_uiProjectedFlags = (m_kCaps.TextureCaps & D3DPTEXTURECAPS_PROJECTED) ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED)
                                                                           : D3DTTFF_COUNT2;
    return true;
}

// Rebuilds the text on each call as description, device type and vertex processing, in the form
// "description (type-processing)". The pointer is good until the next call or the renderer's end.
// If the adapter cannot be identified the text is empty.
const char* NiDX9Renderer::GetDriverInfo() const
{
    m_kDriverInfo.clear();
    IDirect3D9* d3d = GetD3D9();
    D3DADAPTER_IDENTIFIER9 id{};
    if (d3d && SUCCEEDED(d3d->GetAdapterIdentifier(m_uiAdapter, 0, &id))) {
        // Ends the text inside the array whatever the driver wrote, before it is read as a C
        // string.
        id.Description[sizeof(id.Description) - 1] = '\0';
        m_kDriverInfo = std::string(id.Description) + " (" + DeviceTypeText(m_eDeviceType) + "-" +
                        m_kVertexProcessing + ")";
    }
    return m_kDriverInfo.c_str();
}

NiDX9Renderer::~NiDX9Renderer()
{
    // The device holds references to whatever is bound, so textures, streams and indices are
    // unbound first; otherwise the releases below would not free them. There is no device when
    // Initialize failed early.
    if (m_pkDevice) {
        for (DWORD stage = 0; stage < m_kCaps.MaxTextureBlendStages; ++stage)
            m_pkDevice->SetTexture(stage, nullptr);
        for (UINT stream = 0; stream < m_uiMaxStreams; ++stream)
            m_pkDevice->SetStreamSource(stream, nullptr, 0, 0);
        m_pkDevice->SetIndices(nullptr);
    }
    m_spBatchShader = nullptr;
    ReleaseBatchNodes();
    FreeBatchNodes();
    FreeTextureFormatTables();
    PurgeAllD3DShaders();
    NiDX9ShaderHooks::ClearRenderer();
    m_spTwoTexel = nullptr;
    // Has to come before the state cache and window targets go: the destructors of
    // rendered-texture data call back into the renderer to clear the texture from the cache and to
    // change the current target.
    DropRenderedTextureData();
    PurgeAllTextureData();
    PurgeAllBltSourceData();
    // These point into m_kWindowTargets, so they are cleared before the map destroys the targets.
    m_pkDefaultTarget = nullptr;
    m_pkCurrentTarget = nullptr;
    m_kWindowTargets.clear();
    // The cache does not own its surfaces, so no stale address may remain for a later renderer.
    // This also returns the target count to 0, which makes the next NiDX9BackBufferData::Create
    // read the new device's caps.
    ClearRenderTargetBindings();
    m_spVertexPacker = nullptr;
    m_spIndexBuffers = nullptr;
    // The group pointers are dropped before the manager that made them.
    m_pkStaticGroup = nullptr;
    m_pkVolatileGroup = nullptr;
    m_pkGroupManager.reset();
    m_spRenderState = nullptr;
    m_spTextureResolver = nullptr;
    m_spLightBinder = nullptr;
    // The renderer's own device reference goes after the objects above that were built on the
    // device.
    if (m_pkDevice)
        m_pkDevice->Release();
    m_pkDevice = nullptr;
    m_spDefaultShader = nullptr;
    platform::d3dx9::SetImageDecoder(nullptr);
}
