// CPU-side resources of both back ends: surfaces, texture chains, buffers,
// declarations, and the format facts that size them. Every lock is checked
// against the resource before a pointer is handed out.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9Impl.h"

namespace platform::d3d9 {

std::atomic<uint32_t>& LiveCounter()
{
    static std::atomic<uint32_t> count{0};
    return count;
}

uint32_t LiveObjectCount() { return LiveCounter().load(); }

uint64_t NewSurfaceRevision()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

bool IsBlockCompressed(D3DFORMAT f)
{
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

bool IsDepthFormat(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D32: case D3DFMT_D15S1: case D3DFMT_D24S8:
    case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D16: case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8:
        return true;
    default:
        return false;
    }
}

UINT BytesPerPixel(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_P8: case D3DFMT_L8: case D3DFMT_A4L4:
        return 1;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2: case D3DFMT_X4R4G4B4: case D3DFMT_A8P8: case D3DFMT_A8L8: case D3DFMT_V8U8:
    case D3DFMT_L6V5U5: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D16: case D3DFMT_L16:
    case D3DFMT_R16F: case D3DFMT_CxV8U8:
        return 2;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8: case D3DFMT_V16U16: case D3DFMT_A2W10V10U10: case D3DFMT_D32:
    case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8: case D3DFMT_G16R16F: case D3DFMT_R32F:
        return 4;
    case D3DFMT_A16B16G16R16: case D3DFMT_Q16W16V16U16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
    default:
        return 0;
    }
}

static UINT BlockBytes(D3DFORMAT f) { return f == D3DFMT_DXT1 ? 8 : 16; }

UINT RowPitch(D3DFORMAT f, UINT width)
{
    if (IsBlockCompressed(f))
        return std::max<UINT>(1, (width + 3) / 4) * BlockBytes(f);
    return width * BytesPerPixel(f);
}

UINT LevelBytes(D3DFORMAT f, UINT width, UINT height)
{
    if (IsBlockCompressed(f))
        return RowPitch(f, width) * std::max<UINT>(1, (height + 3) / 4);
    return RowPitch(f, width) * height;
}

bool SizeAcceptable(D3DFORMAT f, UINT width, UINT height)
{
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    uint64_t bytes = IsBlockCompressed(f) ? uint64_t((width + 3) / 4) * ((height + 3) / 4) * BlockBytes(f)
                                          : uint64_t(width) * height * BytesPerPixel(f);
    return bytes != 0 && bytes <= (256u << 20);
}

// --- Surface

Surface::Surface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, D3DRESOURCETYPE)
    : m_width(width), m_height(height), m_format(format), m_usage(usage), m_pool(pool),
      m_pitch(RowPitch(format, width)), m_bytes(LevelBytes(format, width, height))
{
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_SURFACE, m_usage, m_pool, D3DMULTISAMPLE_NONE, 0, m_width, m_height};
    return D3D_OK;
}

void Surface::SetLockHook(std::function<void(Surface*)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lockHook = std::move(hook);
}

bool Surface::CopyFrom(const Surface& source, UINT sx, UINT sy, UINT w, UINT h, UINT dx, UINT dy)
{
    std::vector<uint8_t> bytes;
    if (&source == this || !source.Snapshot(&bytes, nullptr))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked)
        return false;
    const UINT bpp = BytesPerPixel(m_format);
    for (UINT row = 0; row < h; ++row)
        std::memcpy(&m_bytes[size_t(dy + row) * m_pitch + size_t(dx) * bpp],
                    &bytes[size_t(sy + row) * source.m_pitch + size_t(sx) * bpp], size_t(w) * bpp);
    m_revision = NewSurfaceRevision();
    return true;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked)
        return Refuse("LockRect: no output");
    std::function<void(Surface*)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_lockHook;
    }
    if (hook)
        hook(this);
    if (CurrentFaults().failLocks)
        return Refuse("LockRect: refused by fault injection");
    UINT left = 0, top = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            UINT(rect->right) > m_width || UINT(rect->bottom) > m_height)
            return Refuse("LockRect: rectangle outside the surface");
        if (IsBlockCompressed(m_format) && ((rect->left | rect->top) & 3))
            return Refuse("LockRect: rectangle not on a block boundary");
        left = UINT(rect->left);
        top = UINT(rect->top);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked)
        return Refuse("LockRect: surface already locked");
    m_locked = true;
    size_t offset = IsBlockCompressed(m_format)
                        ? size_t(top / 4) * m_pitch + size_t(left / 4) * BlockBytes(m_format)
                        : size_t(top) * m_pitch + size_t(left) * BytesPerPixel(m_format);
    locked->Pitch = int32_t(m_pitch);
    locked->pBits = m_bytes.data() + offset;
    (void)flags;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_locked)
        return Refuse("UnlockRect: surface not locked");
    m_locked = false;
    m_revision = NewSurfaceRevision();
    return D3D_OK;
}

bool Surface::Snapshot(std::vector<uint8_t>* bytes, uint64_t* revision) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked)
        return false;
    *bytes = m_bytes;
    if (revision)
        *revision = m_revision;
    return true;
}

void Surface::Store(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked || bytes.size() != m_bytes.size())
        return;
    m_bytes = bytes;
    m_revision = NewSurfaceRevision();
}

void Surface::Fill(uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UINT bpp = BytesPerPixel(m_format);
    if (m_locked || (bpp != 2 && bpp != 4))
        return;
    // A clear runs every frame over the whole target: the first pixel is
    // written, then the filled part is copied onto the rest, doubling.
    const size_t end = m_bytes.size() / bpp * bpp;
    if (end > 0)
        std::memcpy(m_bytes.data(), &value, bpp);  // little-endian, as the formats are stored
    for (size_t filled = bpp; filled < end;) {
        const size_t count = std::min(filled, end - filled);
        std::memcpy(m_bytes.data() + filled, m_bytes.data(), count);
        filled += count;
    }
    m_revision = NewSurfaceRevision();
}

uint64_t Surface::Revision() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_revision;
}

// --- Texture chains

SurfaceChain::SurfaceChain(UINT width, UINT height, UINT levels, UINT faces, D3DFORMAT format, DWORD usage,
                           D3DPOOL pool, D3DRESOURCETYPE type)
    : m_faces(faces), m_format(format)
{
    UINT full = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max<UINT>(1, w / 2), h = std::max<UINT>(1, h / 2))
        ++full;
    m_levels = levels == 0 ? full : std::min(levels, full);
    for (UINT f = 0; f < faces; ++f) {
        UINT w = width, h = height;
        for (UINT l = 0; l < m_levels; ++l) {
            m_surfaces.push_back(new Surface(w, h, format, usage, pool, type));
            w = std::max<UINT>(1, w / 2);
            h = std::max<UINT>(1, h / 2);
        }
    }
}

SurfaceChain::~SurfaceChain()
{
    for (Surface* s : m_surfaces)
        s->Release();
}

Surface* SurfaceChain::At(UINT face, UINT level) const
{
    if (face >= m_faces || level >= m_levels)
        return nullptr;
    return m_surfaces[size_t(face) * m_levels + level];
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    Surface* s = chain.At(0, level);
    if (!s)
        return Refuse("GetLevelDesc: level " + std::to_string(level) + " out of range");
    HRESULT hr = s->GetDesc(desc);
    if (SUCCEEDED(hr))
        desc->Type = D3DRTYPE_TEXTURE;
    return hr;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    Surface* s = chain.At(0, level);
    if (!s || !surface)
        return Refuse("GetSurfaceLevel: level " + std::to_string(level) + " out of range");
    s->AddRef();
    *surface = s;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    Surface* s = chain.At(0, level);
    if (!s)
        return Refuse("LockRect: level " + std::to_string(level) + " out of range");
    return s->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    Surface* s = chain.At(0, level);
    if (!s)
        return Refuse("UnlockRect: level " + std::to_string(level) + " out of range");
    return s->UnlockRect();
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    Surface* s = chain.At(0, level);
    if (!s)
        return Refuse("GetLevelDesc: level " + std::to_string(level) + " out of range");
    HRESULT hr = s->GetDesc(desc);
    if (SUCCEEDED(hr))
        desc->Type = D3DRTYPE_CUBETEXTURE;
    return hr;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    Surface* s = chain.At(face, level);
    if (!s || !surface)
        return Refuse("GetCubeMapSurface: face or level out of range");
    s->AddRef();
    *surface = s;
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags)
{
    Surface* s = chain.At(face, level);
    if (!s)
        return Refuse("LockRect: face or level out of range");
    return s->LockRect(locked, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    Surface* s = chain.At(face, level);
    if (!s)
        return Refuse("UnlockRect: face or level out of range");
    return s->UnlockRect();
}

// --- Buffers

HRESULT BufferBytes::Lock(const char* what, UINT offset, UINT size, void** data, DWORD)
{
    if (!data)
        return Refuse(std::string(what) + "::Lock: no output");
    if (CurrentFaults().failLocks)
        return Refuse(std::string(what) + "::Lock: refused by fault injection");
    UINT length = UINT(m_bytes.size());
    if (offset > length || (size != 0 && size > length - offset) || (size == 0 && offset == length && length != 0))
        return Refuse(std::string(what) + "::Lock: offset " + std::to_string(offset) + " size " +
                      std::to_string(size) + " outside " + std::to_string(length) + " bytes");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked)
        return Refuse(std::string(what) + "::Lock: already locked");
    m_locked = true;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferBytes::Unlock(const char* what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_locked)
        return Refuse(std::string(what) + "::Unlock: not locked");
    m_locked = false;
    return D3D_OK;
}

bool BufferBytes::Snapshot(std::vector<uint8_t>* bytes) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked)
        return false;
    *bytes = m_bytes;
    return true;
}

bool BufferBytes::SnapshotRange(size_t begin, size_t end, std::vector<uint8_t>* bytes) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_locked)
        return false;
    bytes->assign(m_bytes.begin() + ptrdiff_t(begin), m_bytes.begin() + ptrdiff_t(end));
    return true;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, m_pool, bytes.Length(), m_fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, m_pool, bytes.Length()};
    return D3D_OK;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    if (out) {
        if (*count < elements.size())
            return D3DERR_INVALIDCALL;
        std::copy(elements.begin(), elements.end(), out);
    }
    *count = UINT(elements.size());
    return D3D_OK;
}

}  // namespace platform::d3d9
