// The Direct3D 9 renderer: the binding to the graphics factory, creation,
// re-creation and reset of its device, the texture-format tables, camera
// data, the renderer-interface operations, and the operations it adds after
// the interface's, in slot order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "D3DTextureFormats.h"
#include "NiDX9PendingGeometry.h"
#include "NiDX9VertexPacker.h"
#include "NiPoint3.h"
#include "NiPointer.h"
#include "NiRenderer.h"
#include "NiSkinPartition.h"
#include "NiTransform.h"
#include "RenderState.h"
#include "platform/d3d9/D3D9.h"

class DX9RenderStateCache;
class NiD3DShader;
class NiD3DShaderInterface;
class NiDX9BackBufferData;
class NiDX9GeometryBufferSet;
class NiDX9GeometryGroup;
class NiDX9GeometryGroupManager;
class NiDX9IndexBufferManager;
class NiDX9LightBinder;
class NiDX9RenderTargetBase;
class NiDX9TextureRenderTarget;
class NiDX9TextureResolver;
class NiDX9VertexPacker;
class NiGeometry;
class NiShader;
class NiSourceTexture;
class NiTextureRendererData;
class PixelProgram;
class VertexProgram;
struct NiDX9AdapterDesc;
struct NiDX9DeviceDesc;

class NiDX9Renderer : public NiRenderer {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Engine creation flags.
    enum CreationFlags : uint32_t {
        CREATE_NO_DEPTH = 0x01,
        CREATE_FULLSCREEN = 0x04,
        CREATE_STENCIL = 0x08,
        CREATE_16BIT = 0x10,
        CREATE_MULTITHREADED = 0x20,
        CREATE_FPU_PRESERVE = 0x40,
    };
    // Device kinds, in the order creation falls back.
    enum DeviceKind : int32_t {
        KIND_HAL_PURE = 0,
        KIND_HAL_HWVP = 1,
        KIND_HAL_MIXVP = 2,
        KIND_HAL_SWVP = 3,
        KIND_REF_SWVP = 4,
        KIND_REF_HWVP = 5,
        KIND_REF_MIXVP = 6,
    };
    // Swap kinds; anything else discards.
    enum SwapKind : int32_t { SWAP_FLIP = 2, SWAP_COPY = 3 };
    // The four texture-format tables.
    enum TableKind : uint32_t { TABLE_TEXTURE = 0, TABLE_RENDER_TARGET, TABLE_CUBE, TABLE_RENDER_TARGET_CUBE, TABLES };
    // Recreate's answers.
    enum RecreateResult : int32_t { RECREATE_FAILED = 0, RECREATE_KEPT_OLD = 1, RECREATE_OK = 2 };

    // The creation parameters, in the order Create and Initialize take them.
    struct CreateParams {
        uint32_t width = 0, height = 0;  // 0 and 0 windowed
        uint32_t flags = 0;              // CreationFlags
        HWND deviceWindow = nullptr;
        HWND focusWindow = nullptr;
        uint32_t adapter = 0;
        int32_t deviceKind = KIND_HAL_PURE;
        int32_t frameBufferFormat = 0;  // engine format, 0 = choose
        D3DFORMAT depthFormat = D3DFMT_UNKNOWN;  // 0 = choose
        int32_t presentationInterval = 0;
        int32_t swapKind = 0;
        int32_t multisample = 0;
        uint32_t backBufferCount = 1;  // 0 counts as 1, more than 3 as 3
        uint32_t refreshRate = 0;      // full screen only; 0 = the adapter's default
    };

    // --- Binding (NiDX9Binding.cpp)
    // 0 when the renderer's factory object exists or could be made; -1 when
    // the factory entry point or the object cannot be had.
    static int LoadD3D9();
    // Releases the factory object, drops the enumeration and the entry point,
    // and empties the adapter-format list.
    static void UnloadD3D9();
    static IDirect3D9* GetD3D9();
    // The ordered adapter-format list; adding a present format does nothing.
    static void AddAdapterFormat(D3DFORMAT format);
    static const std::vector<D3DFORMAT>& GetAdapterFormats();
    // The six formats the module start-up adds, in its order.
    static void AddDefaultAdapterFormats();

    // --- Creation, re-creation and reset (NiDX9RendererCreate.cpp, NiDX9RendererReset.cpp)
    // Null on failure, with the reason in GetLastErrorString; nothing the
    // attempt made is left alive.
    static NiDX9Renderer* Create(const CreateParams& params);
    static NiDX9Renderer* Create(uint32_t width, uint32_t height, uint32_t flags, HWND deviceWindow,
                                 HWND focusWindow, uint32_t adapter, int32_t deviceKind, int32_t frameBufferFormat,
                                 D3DFORMAT depthFormat, int32_t presentationInterval, int32_t swapKind,
                                 int32_t multisample, uint32_t backBufferCount, uint32_t refreshRate);
    bool Initialize(const CreateParams& params);
    // RECREATE_OK with the new settings; RECREATE_KEPT_OLD when they failed
    // and the old ones were restored; RECREATE_FAILED otherwise (also when
    // the new settings are refused before any reset).
    int32_t Recreate(uint32_t width, uint32_t height, uint32_t flags, HWND deviceWindow, int32_t frameBufferFormat,
                     D3DFORMAT depthFormat, int32_t presentationInterval, int32_t swapKind, int32_t multisample,
                     uint32_t backBufferCount, uint32_t refreshRate);
    bool SelectDisplayFormats(HWND deviceWindow, uint32_t width, uint32_t height, uint32_t flags, int32_t multisample,
                              int32_t frameBufferFormat, D3DFORMAT depthFormat, uint32_t backBufferCount,
                              int32_t swapKind, uint32_t refreshRate, int32_t presentationInterval,
                              D3DPRESENT_PARAMETERS& params);
    bool CheckDeviceCaps(const D3DPRESENT_PARAMETERS& params);
    bool ResetDevice();
    // False while the device is lost; resets it once it can be reset.
    bool CheckDevice();
    const D3DCAPS9& GetDeviceCaps() const { return m_kCaps; }
    // Clear the texture's link and drop it from the renderer's map. The
    // texture's data calls them while the texture is being destroyed, so
    // they take the texture root.
    void ForgetRenderedTexture(NiTexture* texture);
    void ForgetRenderedCubeMap(NiTexture* cubeMap);

    // The text of the last creation failure ("" before any).
    static const char* GetLastErrorString();
    static void ClearLastError();
    // Bits per pixel of a Direct3D format code (0 past the table or for
    // codes that are no format).
    static uint32_t GetFormatBits(D3DFORMAT format);

    // --- Texture-format tables (NiDX9RendererFormats.cpp)
    const TextureFormatTable& GetTextureFormats(TableKind kind) const { return m_akTables[kind]; }
    const TextureFormatEntry* GetDefaultFormat(TableKind kind) const { return m_apkDefaultFormat[kind]; }
    // The depth format that goes with a render-target slot (0 when none).
    D3DFORMAT GetRenderTargetDepthFormat(uint32_t slot) const
    {
        return slot < kTextureFormatSlots ? m_aeDepthFormats[slot] : D3DFMT_UNKNOWN;
    }
    // kNoFormatSlot when no render-target slot is plain colour.
    uint32_t GetDefaultRenderTargetSlot() const { return m_uiDefaultSlot; }
    // 2 x 1 texels, black then white.
    NiSourceTexture* GetTwoTexelTexture() const { return m_spTwoTexel; }

    // --- What the shader system and the helpers read
    IDirect3DDevice9* GetD3DDevice() const { return m_pkDevice; }
    DX9RenderStateCache* GetRenderState() const { return m_spRenderState; }
    NiDX9LightBinder* GetLightBinder() const { return m_spLightBinder; }
    NiDX9TextureResolver* GetTextureResolver() const { return m_spTextureResolver; }
    NiDX9VertexPacker* GetVertexPacker() const { return m_spVertexPacker; }
    NiDX9IndexBufferManager* GetIndexBufferManager() const { return m_spIndexBuffers; }
    NiDX9GeometryGroupManager* GetGeometryGroupManager() const { return m_pkGroupManager.get(); }
    NiDX9GeometryGroup* GetStaticGroup() const { return m_pkStaticGroup; }
    NiDX9GeometryGroup* GetVolatileGroup() const { return m_pkVolatileGroup; }
    // The default shader, as its shader root; null while none exists.
    NiShader* GetDefaultShaderObject() const { return m_spDefaultShader; }
    uint32_t GetAdapter() const { return m_uiAdapter; }
    D3DDEVTYPE GetDeviceType() const { return m_eDeviceType; }
    DWORD GetBehaviorFlags() const { return m_uiBehaviorFlags; }
    D3DFORMAT GetAdapterFormat() const { return m_eAdapterFormat; }
    HWND GetDeviceWindow() const { return m_hDeviceWindow; }
    bool GetSWVertexProcessing() const { return m_bNoHardwareVertexProcessing; }
    bool GetMixedVertexProcessing() const { return m_bMixedVertexProcessing; }
    uint32_t GetMaxVertexBlendMatrices() const { return m_uiMaxBlendMatrices; }
    uint32_t GetMaxStreams() const { return m_uiMaxStreams; }
    DWORD GetPixelShaderVersion() const { return m_uiPixelShaderVersion; }
    DWORD GetVertexShaderVersion() const { return m_uiVertexShaderVersion; }
    bool GetMipmapCubeMaps() const { return m_bMipmapCubeMaps; }
    uint32_t GetNumSimultaneousRenderTargets() const { return m_uiSimultaneousTargets; }
    bool GetMRTIndependentBitDepths() const { return m_bIndependentBitDepths; }
    bool GetMRTPostBlending() const { return m_bPostBlending; }
    // COUNT3 | PROJECTED when the device projects textures, else COUNT2.
    DWORD GetProjectedTextureFlags() const { return m_uiProjectedFlags; }
    uint32_t GetResetCount() const { return m_uiResetCount; }
    bool IsDeviceLost() const { return m_bDeviceLost; }
    bool IsInFrame() const { return m_bInFrame; }
    const CreateParams& GetCreateParams() const { return m_kCreateParams; }
    NiDX9BackBufferData* GetDefaultRenderTarget() const { return m_pkDefaultTarget; }
    NiDX9RenderTargetBase* GetCurrentRenderTarget() const { return m_pkCurrentTarget; }
    const NiDX9AdapterDesc* GetAdapterDesc() const { return m_pkAdapterDesc; }
    const NiDX9DeviceDesc* GetDeviceDesc() const { return m_pkDeviceDesc; }
    // The renderer's shaders that follow device loss and reset.
    const std::vector<NiD3DShader*>& GetD3DShaders() const { return m_kShaders; }
    // The state screen textures are drawn with (made on first use): vertex
    // colours as emissive, no lighting, alpha blending, no depth test or
    // write. Its texturing slot holds each screen texture's own while drawn.
    RenderPropertySet* GetScreenTextureProperties();

    // --- Camera data (NiDX9RendererCamera.cpp)
    const D3DMATRIX& GetViewMatrix() const { return m_kView; }
    // Rows: right, up, direction, location (the camera's world matrix).
    const D3DMATRIX& GetInvViewMatrix() const { return m_kInvView; }
    const D3DMATRIX& GetProjectionMatrix() const { return m_kProjection; }
    const D3DMATRIX& GetScreenSpaceView() const { return m_kScreenView; }
    const D3DMATRIX& GetScreenSpaceProjection() const { return m_kScreenProjection; }
    const D3DVIEWPORT9& GetViewport() const { return m_kViewport; }
    const NiPoint3& GetCameraRight() const { return m_kCameraRight; }
    const NiPoint3& GetCameraUp() const { return m_kCameraUp; }
    // The two vectors in the model space of the object being drawn.
    const NiPoint3& GetModelCameraRight() const { return m_kModelRight; }
    const NiPoint3& GetModelCameraUp() const { return m_kModelUp; }
    void SetModelCameraVectors(const NiPoint3& right, const NiPoint3& up)
    {
        m_kModelRight = right;
        m_kModelUp = up;
    }
    // --- World and bone matrices (NiDX9RendererMatrices.cpp)
    // The device's world matrix of a transform: rows of (s·R)ᵀ, then T.
    static void BuildWorldMatrix(D3DMATRIX& out, const NiTransform& transform);
    // Builds the world matrix, sends it as the device's world transform when
    // asked, picks normal normalisation from the scale and brings the camera
    // vectors into model space.
    void SetModelTransform(const NiTransform& transform, bool send);
    // Fills the instance's bone matrices once per packer frame. Kind 4 gives
    // 4 × 4 matrices (rows when the layout flag is set); any other kind three
    // rows of four floats. Sets the bone-scale flag for scaled bones.
    void ComputeBoneMatrices(NiSkinInstance* skin, const NiTransform& world, bool rowLayout, int32_t kind,
                             bool extraMatrix);
    // The partition's first (at most four) bone matrices as world matrices 0-3.
    void LoadBoneMatrices(NiSkinInstance* skin, const NiSkinPartition::Partition* partition, const NiTransform& world);
    float GetNearDistance() const { return m_fNear; }
    float GetDepthRange() const { return m_fDepthRange; }

    // --- Geometry drawing and batches (NiDX9RendererDraw.cpp)
    // The geometry's own Direct3D shader, else the default shader; null when
    // neither exists.
    NiD3DShaderInterface* ChooseShader(NiGeometry* geometry) const;
    // The default shader as a Direct3D shader; null while none exists.
    NiD3DShaderInterface* GetDefaultShader() const;
    // Whether the geometry is drawn partition by partition with the device
    // blending the bones; shader null: the geometry's own Direct3D shader.
    bool IsHardwareSkinned(NiGeometry* geometry, NiD3DShaderInterface* shader);
    // Volatile data and skinned data blended in software go to the volatile
    // group, the rest to the static group.
    NiDX9GeometryGroup* ChooseGeometryGroup(NiGeometry* geometry, bool hardwareSkinned) const;
    // The group manager gives the data (or its skin partitions) a buffer set
    // in the chosen group when it has none.
    void PrepareGeometryGroup(NiGeometry* geometry, bool hardwareSkinned);
    // The world bound of the object being drawn; the shader constants read it.
    void SetCurrentBound(const NiBound& bound) { m_kCurrentBound = bound; }
    const NiBound& GetCurrentBound() const { return m_kCurrentBound; }
    // One draw through the shader's passes with the current property and
    // effect states; geometry may be null (screen objects). The result is
    // PrepareDraw's: nonzero when the shader refused and nothing was drawn.
    int32_t RenderPasses(NiD3DShaderInterface* shader, NiGeometry* geometry, NiSkinInstance* skin,
                         NiDX9GeometryBufferSet* buffers, const NiTransform& world, const NiBound& bound);
    // The same for a hardware-skinned geometry, partition by partition.
    int32_t RenderSkinnedPasses(NiD3DShaderInterface* shader, NiGeometry* geometry, const NiTransform& world,
                                const NiBound& bound);
    // The draw calls of a buffer set: one indexed draw per strip, or one
    // plain draw without an index buffer. Strips shorter than 3 are skipped.
    void DrawBufferSet(const NiDX9GeometryBufferSet& set);
    void DrawBufferSet(const NiDX9GeometryBufferSet& set, D3DPRIMITIVETYPE type, uint32_t vertexCount);
    // The render-state cache uploads the shader constants written so far.
    void CommitShaderConstants();
    // After a draw's last pass: the bone-scale flag is for one object only.
    void ClearBoneScaleFlag();
    // The shader of the open batch; null when none.
    NiD3DShaderInterface* GetBatchShader() const;
    uint32_t GetBatchNodeCount() const;
    // Nodes on the process-wide free list (batch nodes are reused).
    static uint32_t GetFreeBatchNodeCount();
    struct BatchNode;
    void BeginBatch(RenderPropertySet* properties, DynamicEffectState* effects) override;
    void EndBatch() override;
    void BatchRenderShape(NiTriShape* shape) override;
    void BatchRenderStrips(NiTriStrips* strips) override;

    // --- Geometry packing, precaching and pending updates (NiDX9RendererPacking.cpp)
    // Brings the set's streams and index buffer up to date with the data,
    // for what its change bits name (everything when forced or volatile),
    // and clears the change bits. Static data whose set has all its streams
    // answers true at once. False when a stream or the indices cannot be
    // written; the data is then not drawn.
    bool PackGeometryData(NiDX9GeometryBufferSet* set, NiGeometryData* data, NiSkinInstance* skin,
                          IDirect3DVertexDeclaration9* declaration, uint32_t hint, bool force);
    // The same for one partition of a hardware-skinned shape; the change
    // bits are left for the skinned draw to clear after its last partition.
    bool PackSkinPartitionData(NiDX9GeometryBufferSet* set, NiGeometryData* data, NiSkinInstance* skin,
                               NiSkinPartition::Partition* partition, IDirect3DVertexDeclaration9* declaration,
                               uint32_t hint, bool force);
    // Makes the shape's buffers now and queues their filling for the next
    // BeginFrame. Any thread; false for what is not triangle-based.
    bool PrecacheGeometry(NiGeometry* geometry, uint32_t unused, NiRendererSpecificProperty* property, bool first,
                          bool second) override;
    // Fills what precaching queued, then frees the arrays static data does
    // not keep. BeginFrame calls it.
    void ProcessPendingUpdates();
    // Records still queued (tests and diagnostics); takes the geometry lock.
    uint32_t GetPendingUpdateCount();

    // --- Renderer interface (NiDX9RendererInterface.cpp unless named)
    const char* GetDriverInfo() const override;
    uint32_t GetFlags() const override { return m_uiFlags; }
    const TextureFormatEntry* ChooseTextureFormat(const FormatPrefs& prefs) override;
    bool SetRenderTarget(NiRenderedTexture* target) override;
    bool DisplayFrame() override;
    bool ClearBuffer(const ViewportRect* rect, uint32_t flags) override;
    bool GetLeftRightSwap() const override;
    bool SetLeftRightSwap(bool swap) override;
    bool SetUseWBuffer(bool use) override;
    uint32_t GetScreenWidth() const override;
    uint32_t GetScreenHeight() const override;
    uint32_t GetColorDepth() const override;
    NiPixelData* TakeScreenShot(const NiPixelRect* rect) override;
    void CopyBltSource(NiBltSource* source, const NiPixelRect* rect, uint32_t x, uint32_t y) override;
    void SetDepthClear(float depth) override { m_fDepthClear = depth; }
    void SetBackgroundColorAlpha(const NiColorA& color) override;
    void SetBackgroundColor(float r, float g, float b) override;
    void GetBackgroundColor(NiColorA& color) const override;
    void SetStencilClear(uint32_t value) override { m_uiStencilClear = value; }
    float GetMaxFogValue() const override;
    void SetMaxFogValue(float value) override;
    // Texture data (NiDX9RendererTextures.cpp).
    bool PrecacheTexture(NiTexture* texture) override;
    bool PurgeAllTextures() override;
    bool PurgeTextureRendererData(NiTexture* texture) override;
    bool SetMipmapSkipLevel(uint32_t level) override;
    uint32_t GetMipmapSkipLevel() const override { return m_uiMipmapSkipLevel; }
    void BeginFrame() override;
    void EndFrame() override;
    void SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                       const NiPoint3& right, const NiFrustum& frustum, const ViewportRect& viewport) override;
    void RenderShape(NiTriShape* shape) override;
    void RenderTristrips(NiTriStrips* strips) override;
    void RenderParticles(NiParticles* particles) override;
    void RenderLines(NiLines* lines) override;
    void RenderScreenPolygon(NiScreenPolygon* polygon) override;
    void RenderScreenTexture(NiScreenTexture* texture) override;
    // Purges of buffers (NiDX9RendererPacking.cpp): any thread; pending
    // records of the data or partitions go first.
    void PurgeGeometryData(NiGeometryData* data) override;
    void PurgeMaterial(NiMaterialProperty* material) override;
    void PurgeEffect(NiDynamicEffect* effect) override;
    void PurgeScreenTextureRendererData(NiScreenTexture* texture) override;
    void PurgeSkinPartitionRendererData(NiSkinPartition* partition) override;
    void PurgeSkinInstance(NiSkinInstance* instance) override;
    void PurgeScreenPolygonRendererData(NiScreenPolygon* polygon) override;
    // Texture data (NiDX9RendererTextures.cpp).
    bool PrepareSourceTexture(NiSourceTexture* texture) override;
    bool PrepareRenderedTexture(NiRenderedTexture* texture) override;
    bool PrepareRenderedCubeMap(NiRenderedCubeMap* cubeMap) override;
    bool PrepareSourceCubeMap(NiSourceCubeMap* cubeMap) override;
    void PreparePalette(NiPalette*) override {}
    bool PrepareBltSource(NiBltSource* source) override;

    // --- Operations the Direct3D 9 renderer adds, in slot order
    // Index 0 is SetRenderTarget; another index sets or clears that
    // additional render target of the device.
    virtual bool SetIndexedRenderTarget(uint32_t index, NiRenderedTexture* target);
    // Unbinds any shader of the kind, releases the program's Direct3D
    // shader and clears its handle.
    virtual void PurgeVertexShader(VertexProgram* program);
    virtual void PurgePixelShader(PixelProgram* program);
    // The shaders that follow device loss and reset (NiDX9RendererShaders.cpp).
    virtual void RegisterD3DShader(NiD3DShader* shader);
    // Detaches the shader and removes it from the list.
    virtual void ReleaseD3DShader(NiD3DShader* shader);
    // Lets the shader release its Direct3D objects first.
    virtual void PurgeD3DShader(NiD3DShader* shader);
    // Purges the list's first shader until the list is empty.
    virtual void PurgeAllD3DShaders();

    // --- Rendered textures and their data (NiDX9RendererTextures.cpp)
    // The target of one face of a rendered cube map, its depth surface
    // shared with `shareDepth` when that has one, else a new D16 one.
    static std::unique_ptr<NiDX9TextureRenderTarget> CreateRenderedTextureRendererData(
        IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face, const NiDX9RenderTargetBase* shareDepth,
        IDirect3DDevice9* device);
    // Every texture's (source, cube-map and rendered) and every blit
    // source's renderer data deleted and its link cleared.
    static void PurgeAllTextureData();
    static void PurgeAllBltSourceData();
    // A target being deleted stops being the current one (the default
    // target takes its place).
    void ForgetRenderTarget(const NiDX9RenderTargetBase* target);
    const std::map<NiTexture*, NiTextureRendererData*>& GetRenderedTextures() const
    {
        return m_kRenderedTextures;
    }
    const std::map<NiTexture*, NiTextureRendererData*>& GetRenderedCubeMaps() const
    {
        return m_kRenderedCubeMaps;
    }

    ~NiDX9Renderer() override;

protected:
    // All defaults; the renderer becomes the current one. Create makes it.
    NiDX9Renderer();

private:
    // Fills the four tables, their defaults, the render-target depth formats
    // and the default slot; false when the plain table has no default.
    bool BuildTextureFormatTables();
    void FreeTextureFormatTables();
    bool CreateTwoTexelTexture();
    // Every rendered texture and cube map of the maps loses its data; the
    // maps keep the textures.
    void DropRenderedTextureData();
    // After a reset: each of them gets new data.
    void RestoreRenderedTextureData();
    void SetLastError(const char* text);
    // Gives the set its streams for the data (or partition) as precaching
    // lays them out; false, with none of them left, when one cannot be had.
    bool AllocatePrecacheStreams(NiDX9GeometryBufferSet* set, NiGeometryData* data,
                                 IDirect3DVertexDeclaration9* declaration, NiSkinPartition::Partition* partition);
    // Queues one record per stream of a set that has them all.
    void QueuePendingStreams(const NiDX9PendingUpdate& update);
    // Fills one vertex buffer's chain; each record goes to `work` with
    // whether its stream (and for stream 0 its indices) was written.
    void PackPendingChain(IDirect3DVertexBuffer9* vb, NiDX9PendingUpdate* head,
                          std::vector<std::pair<NiDX9PendingUpdate*, bool>>& work);

    // --- Device
    IDirect3DDevice9* m_pkDevice = nullptr;  // one reference
    D3DCAPS9 m_kCaps{};
    HWND m_hDeviceWindow = nullptr;
    mutable std::string m_kDriverInfo;
    uint32_t m_uiAdapter = 0;
    D3DDEVTYPE m_eDeviceType = D3DDEVTYPE_HAL;
    HWND m_hFocusWindow = nullptr;
    DWORD m_uiBehaviorFlags = 0;
    D3DFORMAT m_eAdapterFormat = D3DFMT_UNKNOWN;
    bool m_bNoHardwareVertexProcessing = false;
    bool m_bMixedVertexProcessing = false;
    const NiDX9AdapterDesc* m_pkAdapterDesc = nullptr;  // in the enumeration
    const NiDX9DeviceDesc* m_pkDeviceDesc = nullptr;

    // --- Clear values and capabilities
    D3DCOLOR m_uiBackground = 0xFF808080;
    float m_fDepthClear = 1.0f;
    uint32_t m_uiStencilClear = 0;
    uint32_t m_uiFlags = 0;
    std::string m_kVertexProcessing;

    // --- Shaders that follow device loss and reset (not held)
    std::vector<NiD3DShader*> m_kShaders;

    // --- Camera data
    D3DMATRIX m_kView{};
    D3DMATRIX m_kInvView{};
    D3DMATRIX m_kProjection{};
    NiPoint3 m_kCameraRight{0.0f, 0.0f, 1.0f};
    NiPoint3 m_kCameraUp{0.0f, 1.0f, 0.0f};
    NiPoint3 m_kModelRight{0.0f, 0.0f, 1.0f};
    NiPoint3 m_kModelUp{0.0f, 1.0f, 0.0f};
    float m_fNear = 0.1f;
    float m_fDepthRange = 100.0f;
    D3DMATRIX m_kScreenView{};
    D3DMATRIX m_kScreenProjection{};

    // --- Device limits
    uint32_t m_uiMaxBlendMatrices = 0;
    uint32_t m_uiMaxStreams = 0;
    DWORD m_uiPixelShaderVersion = 0;
    DWORD m_uiVertexShaderVersion = 0;
    bool m_bMipmapCubeMaps = false;
    uint32_t m_uiSimultaneousTargets = 1;
    bool m_bIndependentBitDepths = false;
    bool m_bPostBlending = false;
    DWORD m_uiProjectedFlags = 2;

    // --- Frame state
    D3DVIEWPORT9 m_kViewport{0, 0, 1, 1, 0.0f, 1.0f};
    bool m_bInFrame = false;
    uint32_t m_uiResetCount = 0;
    bool m_bDeviceLost = false;
    uint32_t m_uiMipmapSkipLevel = 0;

    // --- Texture-format tables
    TextureFormatEntry m_akEntries[TABLES][kTextureFormatSlots];
    TextureFormatTable m_akTables[TABLES] = {};
    const TextureFormatEntry* m_apkDefaultFormat[TABLES] = {};
    D3DFORMAT m_aeDepthFormats[kTextureFormatSlots] = {};
    uint32_t m_uiDefaultSlot = kNoFormatSlot;

    // --- Render targets
    NiDX9BackBufferData* m_pkDefaultTarget = nullptr;  // owned by the window map
    NiDX9RenderTargetBase* m_pkCurrentTarget = nullptr;
    std::map<HWND, std::unique_ptr<NiDX9BackBufferData>> m_kWindowTargets;

    // --- Texture data links
    std::map<NiTexture*, NiTextureRendererData*> m_kRenderedTextures;
    std::map<NiTexture*, NiTextureRendererData*> m_kRenderedCubeMaps;
    NiPointer<NiSourceTexture> m_spTwoTexel;

    // --- Screen polygons and screen textures (NiDX9RendererScreen.cpp)
    // Packs what the screen texture's changed bits name and draws it.
    void DrawScreenTexture(NiScreenTexture* screen, NiDX9GeometryBufferSet* set, int32_t width, int32_t height,
                           float textureWidth, float textureHeight);
    RenderPropertySetPtr m_spScreenTextureProperties;
    // Scratch for the rectangles' vertices and indices: grown, never shrunk.
    std::vector<NiDX9ScreenPoint> m_kScreenPositions;
    std::vector<NiColorA> m_kScreenColors;
    std::vector<NiTexCoord> m_kScreenTextures;
    std::vector<uint16_t> m_kScreenIndices;

    // --- Helpers Initialize makes, owned here
    std::unique_ptr<NiDX9GeometryGroupManager> m_pkGroupManager;
    NiDX9GeometryGroup* m_pkStaticGroup = nullptr;  // the manager's
    NiDX9GeometryGroup* m_pkVolatileGroup = nullptr;
    NiPointer<NiDX9VertexPacker> m_spVertexPacker;
    NiPointer<NiDX9IndexBufferManager> m_spIndexBuffers;
    NiPointer<NiDX9TextureResolver> m_spTextureResolver;
    NiPointer<DX9RenderStateCache> m_spRenderState;
    NiPointer<NiDX9LightBinder> m_spLightBinder;

    CreateParams m_kCreateParams;
    NiPointer<NiShader> m_spDefaultShader;

    // --- Drawing and batches (NiDX9RendererDraw.cpp)
    // RenderShape and RenderTristrips; BatchRenderShape and BatchRenderStrips.
    void RenderGeometry(NiGeometry* geometry);
    void BatchRenderGeometry(NiGeometry* geometry);
    // The open batch's nodes go back to the free list.
    void ReleaseBatchNodes();
    // Frees the free list's nodes (the renderer is going).
    static void FreeBatchNodes();
    NiBound m_kCurrentBound;
    NiPointer<NiShader> m_spBatchShader;  // a Direct3D shader
    RenderPropertySet* m_pkBatchProperties = nullptr;
    DynamicEffectState* m_pkBatchEffects = nullptr;
    BatchNode* m_pkBatchHead = nullptr;
    BatchNode* m_pkBatchTail = nullptr;

    // --- Geometry precached for the next frame (under the geometry lock)
    NiDX9PendingGeometry m_kPending;
};
