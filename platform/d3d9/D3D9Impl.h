// The layer's shared implementation: reference-counted objects, CPU-side
// resources, the device's state tables and the device itself. The back ends
// supply only a DeviceBackend (what a clear, a draw, a present and a read-back
// do); everything else runs the same on both.
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Recording.h"

namespace platform::d3d9 {

// --- Format facts (D3D9Formats.cpp)
bool IsBlockCompressed(D3DFORMAT format);
// Bytes per pixel of a format resources can hold; 0 for unknown formats.
UINT BytesPerPixel(D3DFORMAT format);
// Row pitch and byte size of a level; block formats count 4x4 blocks.
UINT RowPitch(D3DFORMAT format, UINT width);
UINT LevelBytes(D3DFORMAT format, UINT width, UINT height);
bool IsDepthFormat(D3DFORMAT format);
// Sides of at most 16384 and a level of at most 256 MiB; larger requests are
// refused before anything is allocated or sized in 32 bits.
bool SizeAcceptable(D3DFORMAT format, UINT width, UINT height);

// --- Texels of formats a back end cannot take as they are (D3D9Texels.cpp)
bool DecodableFormat(D3DFORMAT format);
// One texel as the API samples it: red, green, blue, alpha.
void DecodeTexel(D3DFORMAT format, const uint8_t* texel, float out[4]);
// A level's texels, rows top first, four floats each; all ones when the
// bytes are short.
std::vector<float> DecodeLevel(D3DFORMAT format, const std::vector<uint8_t>& bytes, UINT width, UINT height);

// --- Process-wide recording state (D3D9Recording.cpp)
Profile CurrentProfile();
Faults CurrentFaults();
// Takes the next result of the lost-device script; D3D_OK when none is left.
HRESULT NextLostResult(bool* scripted);
bool DeviceKindFails(D3DDEVTYPE type, DWORD flags);
// The forced back-buffer count, taken once.
UINT TakeForcedBackBufferCount();
// True, using one up, while failing resets are left.
bool TakeFailingReset();
void LogLine(std::string line);
// Logs "error: <text>" and mirrors it to the debug output.
HRESULT Refuse(const std::string& text, HRESULT hr = D3DERR_INVALIDCALL);

template <class Interface>
class Object : public Interface {
public:
    Object() { LiveCount().fetch_add(1, std::memory_order_relaxed); }
    ULONG AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    static std::atomic<uint32_t>& LiveCount();

protected:
    ~Object() override { LiveCount().fetch_sub(1, std::memory_order_relaxed); }

private:
    std::atomic<ULONG> m_refs{1};
};

std::atomic<uint32_t>& LiveCounter();
template <class Interface>
std::atomic<uint32_t>& Object<Interface>::LiveCount()
{
    return LiveCounter();
}

// Back-end data hung on a resource (a GL texture name); deleted by the back
// end that made it, on its own thread.
struct BackendData {
    virtual ~BackendData() = default;
};

// A revision no surface has had: equal revisions mean equal bytes, even
// for a surface made where a freed one lay.
uint64_t NewSurfaceRevision();

// One level of pixels: a surface of its own or a level of a texture.
class Surface : public Object<IDirect3DSurface9> {
public:
    Surface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, D3DRESOURCETYPE owner);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    D3DFORMAT Format() const { return m_format; }
    UINT Pitch() const { return m_pitch; }
    // Copies the bytes when the surface is not locked; false while it is.
    bool Snapshot(std::vector<uint8_t>* bytes, uint64_t* revision) const;
    // Replaces the bytes (a read-back or a clear), raising the revision.
    void Store(const std::vector<uint8_t>& bytes);
    void Fill(uint32_t value);  // every pixel, formats of 2 or 4 bytes
    uint64_t Revision() const;
    // Copies a w x h block from (sx, sy) of a surface of the same format to
    // (dx, dy) here; the caller has checked both rectangles.
    bool CopyFrom(const Surface& source, UINT sx, UINT sy, UINT w, UINT h, UINT dx, UINT dy);
    // Runs before every lock: a device brings what its target shows into
    // the bytes. Cleared by the device when it lets the surface go.
    void SetLockHook(std::function<void(Surface*)> hook);

private:
    const UINT m_width, m_height;
    const D3DFORMAT m_format;
    const DWORD m_usage;
    const D3DPOOL m_pool;
    const UINT m_pitch;
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
    uint64_t m_revision = NewSurfaceRevision();
    std::function<void(Surface*)> m_lockHook;
};

// Levels (and faces) of surfaces, as textures and cube textures hold them.
class SurfaceChain {
public:
    SurfaceChain(UINT width, UINT height, UINT levels, UINT faces, D3DFORMAT format, DWORD usage,
                 D3DPOOL pool, D3DRESOURCETYPE type);
    ~SurfaceChain();
    UINT Levels() const { return m_levels; }
    UINT Faces() const { return m_faces; }  // 6 for a cube texture
    Surface* At(UINT face, UINT level) const;  // null when out of range
    D3DFORMAT Format() const { return m_format; }

    std::mutex backendMutex;
    std::unique_ptr<BackendData> backend;

private:
    UINT m_levels, m_faces;
    D3DFORMAT m_format;
    std::vector<Surface*> m_surfaces;
};

class Texture : public Object<IDirect3DTexture9> {
public:
    Texture(UINT width, UINT height, UINT levels, D3DFORMAT format, DWORD usage, D3DPOOL pool)
        : chain(width, height, levels, 1, format, usage, pool, D3DRTYPE_TEXTURE) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return chain.Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    SurfaceChain chain;
};

class CubeTexture : public Object<IDirect3DCubeTexture9> {
public:
    CubeTexture(UINT edge, UINT levels, D3DFORMAT format, DWORD usage, D3DPOOL pool)
        : chain(edge, edge, levels, 6, format, usage, pool, D3DRTYPE_CUBETEXTURE) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return chain.Levels(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
    SurfaceChain chain;
};

// Bytes of a vertex or an index buffer with the same lock checks.
class BufferBytes {
public:
    explicit BufferBytes(UINT length) : m_bytes(length) {}
    HRESULT Lock(const char* what, UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock(const char* what);
    UINT Length() const { return UINT(m_bytes.size()); }
    // Copies the bytes when not locked.
    bool Snapshot(std::vector<uint8_t>* bytes) const;
    // Copies [begin, end) when not locked, so a draw copies only what it
    // uses; the caller has checked the range against Length().
    bool SnapshotRange(size_t begin, size_t end, std::vector<uint8_t>* bytes) const;

private:
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
};

class VertexBuffer : public Object<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : bytes(length), m_usage(usage), m_fvf(fvf), m_pool(pool) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return bytes.Lock("VertexBuffer", offset, size, data, flags);
    }
    HRESULT Unlock() override { return bytes.Unlock("VertexBuffer"); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    BufferBytes bytes;

private:
    DWORD m_usage, m_fvf;
    D3DPOOL m_pool;
};

class IndexBuffer : public Object<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : bytes(length), m_usage(usage), m_format(format), m_pool(pool) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return bytes.Lock("IndexBuffer", offset, size, data, flags);
    }
    HRESULT Unlock() override { return bytes.Unlock("IndexBuffer"); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return m_format; }
    BufferBytes bytes;

private:
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
};

template <class Interface>
class ShaderObject : public Object<Interface> {
public:
    explicit ShaderObject(std::vector<DWORD> tokens) : m_tokens(std::move(tokens)) {}
    HRESULT GetFunction(void* data, UINT* size) override
    {
        if (!size)
            return D3DERR_INVALIDCALL;
        UINT bytes = UINT(m_tokens.size() * sizeof(DWORD));
        if (data) {
            if (*size < bytes)
                return D3DERR_INVALIDCALL;
            std::memcpy(data, m_tokens.data(), bytes);
        }
        *size = bytes;
        return D3D_OK;
    }

private:
    std::vector<DWORD> m_tokens;
};
using VertexShader = ShaderObject<IDirect3DVertexShader9>;
using PixelShader = ShaderObject<IDirect3DPixelShader9>;

class VertexDeclaration : public Object<IDirect3DVertexDeclaration9> {
public:
    explicit VertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : elements(std::move(elements)) {}
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count) override;
    std::vector<D3DVERTEXELEMENT9> elements;  // with the end marker
};

// --- Device state tables with their documented defaults (D3D9DeviceState.cpp)
struct DeviceState {
    DeviceState();
    void Reset(bool autoDepth);
    static bool IsRenderState(uint32_t state);
    static bool IsStageState(uint32_t type);
    static bool IsSamplerState(uint32_t type);

    std::array<DWORD, D3DRS_LAST + 1> renderStates{};
    std::array<std::array<DWORD, D3DTSS_LAST + 1>, D3D_MAX_TEXTURE_STAGES> stageStates{};
    std::array<std::array<DWORD, D3DSAMP_LAST + 1>, D3D_MAX_SAMPLERS> samplerStates{};
    std::map<uint32_t, D3DMATRIX> transforms;  // unset ones are the identity
    D3DVIEWPORT9 viewport{};
    D3DMATERIAL9 material{};
    std::map<DWORD, D3DLIGHT9> lights;
    std::map<DWORD, bool> lightEnabled;
    bool softwareVertexProcessing = false;
    DWORD fvf = 0;
    std::vector<float> vsConstants, psConstants;
    D3DMATRIX Transform(uint32_t state) const;
};

// The matrix that turns normals as `m` turns positions (row vectors): the
// inverse transpose of its upper 3 x 3, the rest of the identity; `m`'s own
// upper part when it has no inverse.
D3DMATRIX NormalMatrix(const D3DMATRIX& m);

// Fixed-function lighting as the API defines it, one vertex at a time, in
// camera space: lights cut off beyond their range and attenuated by
// 1 / (a0 + a1 d + a2 d^2), spot cones with their falloff, the material's
// colour sources, specular only when enabled (D3D9Lighting.cpp).
class VertexLighter {
public:
    explicit VertexLighter(const DeviceState& state);
    // World-space position and normal (already turned by the world's normal
    // matrix); the vertex's own colours or null.
    // Out: the diffuse colour (ambient, diffuse and emissive summed, alpha
    // from the diffuse source) and the specular colour, each 0..1.
    void Light(const float position[3], const float normal[3], const D3DCOLOR* diffuse, const D3DCOLOR* specular,
               float outDiffuse[4], float outSpecular[4]) const;

private:
    struct Light9 {
        D3DLIGHTTYPE type;
        float diffuse[4], specular[4], ambient[4];
        float position[3], direction[3];  // camera space; direction normalised
        float range, falloff, a0, a1, a2, cosHalfTheta, cosHalfPhi;
    };
    std::vector<Light9> m_lights;
    D3DMATRIX m_view, m_normalView;
    D3DMATERIAL9 m_material;
    float m_ambient[4];
    bool m_specular, m_localViewer, m_normalize, m_colourVertex;
    DWORD m_diffuseSource, m_specularSource, m_ambientSource, m_emissiveSource;
};

// What a back end does with the device; called with the device's state
// under the device's lock, on the drawing thread.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    // Vertex bytes of stream 0 from the first vertex drawn, and its stride.
    std::vector<uint8_t> vertices;
    UINT stride;
    UINT vertexCount;
    std::vector<uint32_t> indices;  // empty for non-indexed draws; relative to `vertices`
    DWORD fvf;
    std::array<SurfaceChain*, D3D_MAX_TEXTURE_STAGES> textures{};
    // The textures that own those chains: a back end that keeps the call
    // past its draw holds a reference to each.
    std::array<IDirect3DBaseTexture9*, D3D_MAX_TEXTURE_STAGES> owners{};
    // A vertex or pixel shader is set: the back ends do not run shaders.
    bool programmable = false;
};

// One stream's vertices for a declared draw: the bytes of the first vertex
// drawn (null when the stream is not set) and the stride; the caller has
// checked that `count` vertices lie inside.
struct DeclaredStream {
    const uint8_t* bytes = nullptr;
    UINT stride = 0;
};

// Repacks `count` vertices described by a declaration (with its end
// marker) into the call's vertices, stride and flexible format. False with
// a reason for an element outside its stream's vertex, of an unknown type,
// or a declaration without a position.
bool PackDeclaredVertices(const std::vector<D3DVERTEXELEMENT9>& elements, const DeclaredStream streams[16], UINT count,
                          DrawCall* call, std::string* why);

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    // Makes a colour target (back buffer or render-target surface) current.
    virtual void SetTarget(Surface* colour, Surface* depth) = 0;
    virtual void Clear(const DeviceState& state, Surface* target, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil) = 0;
    virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
    // Copies what the target shows into its surface's bytes.
    virtual void ReadBack(Surface* target) = 0;
    // Copies the depth and stencil drawn with a colour target into a depth
    // surface's bytes, in its format.
    virtual void ReadBackDepth(Surface*, Surface*) {}
    // Shows a block of pixels (rows top first, tightly packed, in the
    // target's format) at (x, y) of a target.
    virtual void WritePixels(Surface* target, UINT x, UINT y, UINT w, UINT h, const std::vector<uint8_t>& bytes) = 0;
    // Shows the back buffer (a window back end copies it into its window).
    virtual void Present(Surface* backBuffer) = 0;
    // The frame is the one shown already and was not drawn again: a window
    // back end shows the back buffer again only where the window lost it
    // (uncovered, resized); the frame's time passes as a present's does.
    virtual void PresentUnchanged(Surface* backBuffer) { Present(backBuffer); }
    // A colour cursor (A8R8G8B8 rows, top first) and whether it shows.
    virtual void SetCursorImage(UINT, UINT, const std::vector<uint8_t>&, UINT, UINT) {}
    virtual void ShowCursorImage(bool) {}
    // The device was made or reset with these parameters.
    virtual void PresentationChanged(const D3DPRESENT_PARAMETERS&) {}
    // Frees back-end data of destroyed resources (GL names) on this thread.
    virtual void Collect() {}
};

// Creates the device of a back end; null with a reason when it cannot.
using BackendMaker = std::unique_ptr<DeviceBackend> (*)(const D3DPRESENT_PARAMETERS& params, std::string* reason);

// The factory object, shared by both back ends; its answers come from a
// profile.
class Direct3D : public Object<IDirect3D9> {
public:
    Direct3D(bool useRecordingProfile, BackendMaker maker) : m_recordingProfile(useRecordingProfile), m_maker(maker) {}
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE rtype, D3DFORMAT format) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE ms, DWORD* quality) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                   D3DFORMAT depthFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override;

private:
    Profile ActiveProfile() const;
    bool m_recordingProfile;
    BackendMaker m_maker;
};

std::string FormatCall(const char* name, std::initializer_list<std::string> args);
std::string Hex(uint32_t value);

}  // namespace platform::d3d9
