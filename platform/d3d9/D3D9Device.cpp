// The device both back ends share: argument checks, state tables, the call
// log, resource creation and the lost-device script. Drawing, clearing and
// presenting go to the back end.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/d3d9/D3D9Impl.h"
#include "platform/win32/Window.h"

namespace platform::d3d9 {

// Implements a Direct3D 9 device and the factory that answers capability queries and creates it.
// State calls check their arguments, then take m_mutex and update m_state or a bound-object slot.
// A draw copies its vertices, and its indices if it has them, into a DrawCall, to which Submit
// adds the format and bound textures before passing it on, between BeginScene and EndScene.
// Surfaces bound as targets carry lock hooks that fetch current pixels from the back end. Those
// hooks take m_mutex too and capture the device, so they must be cleared before the device goes.
std::string Hex(uint32_t v)
{
    // The longest result is "0x" and eight digits plus the terminator, 11 characters, so 16 are
    // enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Joins the name and the ready-made argument texts into one log line: "LightEnable" with "0" and
// "1" gives "LightEnable(0, 1)", and an empty list gives a bare pair of brackets.
std::string FormatCall(const char* name, std::initializer_list<std::string> args)
{
    std::string s = name;
    s += '(';
    bool first = true;
    for (const std::string& a : args) {
        if (!first)
            s += ", ";
        s += a;
        first = false;
    }
    s += ')';
    return s;
}

namespace {

using std::to_string;

// A windowed device of zero size takes its window's client size, written
// back into the parameters as the API does; without a window the defaults
// of MakeBuffers apply.
void TakeWindowSize(D3DPRESENT_PARAMETERS* p, HWND focus)
{
    // The device window comes before the focus window. Reset passes no focus window, so there a
    // null hDeviceWindow leaves the zero sizes as they are.
    HWND window = p->hDeviceWindow ? p->hDeviceWindow : focus;
    RECT r{};
    // Full-screen parameters are left alone, and so are those whose window is gone or has an empty
    // client area, as a minimised one may. A client rectangle starts at 0,0, so right and bottom
    // are its width and height.
    if (!p->Windowed || !window || !IsWindow(window) || !GetClientRect(window, &r) || r.right <= 0 || r.bottom <= 0)
        return;
    // Each dimension is filled in separately: 800 by 0 with a client area of 1024 by 768 becomes
    // 800 by 768.
    if (!p->BackBufferWidth)
        p->BackBufferWidth = UINT(r.right);
    if (!p->BackBufferHeight)
        p->BackBufferHeight = UINT(r.bottom);
}

// Zero sizes take the defaults of MakeBuffers.
bool BackBufferAcceptable(const D3DPRESENT_PARAMETERS& p)
{
    // The same substitutes as in MakeBuffers must be used here, or a size or format could be
    // checked that is not the one created.
    D3DFORMAT f = p.BackBufferFormat ? p.BackBufferFormat : D3DFMT_X8R8G8B8;
    // A back buffer must have 2 or 4 bytes per pixel, which rules out formats of other sizes
    // before SizeAcceptable is asked.
    if (BytesPerPixel(f) != 2 && BytesPerPixel(f) != 4)
        return false;
    if (!SizeAcceptable(f, p.BackBufferWidth ? p.BackBufferWidth : 640, p.BackBufferHeight ? p.BackBufferHeight : 480))
        return false;
    // The depth format counts just when the device is to create the depth surface itself;
    // otherwise the field may hold anything.
    return !p.EnableAutoDepthStencil || IsDepthFormat(p.AutoDepthStencilFormat);
}

// Formats a float for the log with up to six significant digits and no trailing zeros: 1.0f gives
// "1" and 0.5f gives "0.5".
std::string F(float f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(f));
    return buf;
}

// Turns a primitive count into the number of vertices, or of indices, that it consumes. Lists use
// whole groups, while strips and fans share vertices: four triangles take 12 as a list and 6 as a
// strip. An unknown type gives 0, which the draw calls treat as nothing to draw and refuse.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT prims)
{
    switch (type) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return prims * 2;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return prims * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return prims + 2;
    }
    return 0;
}

// The device proper. It holds a COM reference on each object bound to it, and keeps surfaces,
// textures and state in its own tables, so that the back end is told of targets, clears, draws and
// presents but not of single state changes.
class Device : public Object<IDirect3DDevice9> {
public:
    // Takes ownership of the back end. The buffers are made before PresentationChanged is called,
    // so by then the back end has been given its first target through SetTarget.
    Device(const D3DPRESENT_PARAMETERS& params, std::unique_ptr<DeviceBackend> backend, const D3DCAPS9& caps,
           DWORD flags)
        : m_backend(std::move(backend)), m_caps(caps)
    {
        m_state.softwareVertexProcessing = (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
        // Mixed devices count as software-capable too, which lets CreateVertexShader accept
        // versions above those of the hardware.
        m_softwareCapable = (flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
        MakeBuffers(params);
        m_backend->PresentationChanged(params);
    }

    // References and lock hooks go first and the back end last. An application may still hold a
    // surface after the device is gone, and a hook left on it would call into freed memory through
    // the captured device pointer.
    ~Device() override
    {
        for (auto& t : m_textures)
            if (t)
                t->Release();
        // The texture slots are not part of ReleaseBindings, which is why the loop above releases
        // them separately.
        ReleaseBindings();
        ReleaseTargets();
        m_backend.reset();
    }

    // --- Device and presentation
    HRESULT TestCooperativeLevel() override
    {
        bool scripted = false;
        // The result comes from the lost-device script and not from the state of a real device.
        HRESULT hr = NextLostResult(&scripted);
        // The argument strings are built only when Recording() says so, which spares the
        // formatting in ordinary runs. The same test guards the other calls that log their
        // arguments.
        if (Recording())
            LogLine("TestCooperativeLevel() -> " + Hex(uint32_t(hr)));
        return hr;
    }
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override
    {
        if (!caps)
            return Refuse("GetDeviceCaps: no output");
        *caps = m_caps;
        return D3D_OK;
    }
    // Rebuilds the buffers for new parameters and drops what was bound. The refusals come before
    // anything is released, so a refused Reset leaves targets, bindings and state as they were,
    // though the sizes in the caller's parameters may already be filled in.
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override
    {
        if (!params)
            return Refuse("Reset: no parameters");
        if (Recording())
            LogLine(FormatCall("Reset", {to_string(params->BackBufferWidth), to_string(params->BackBufferHeight),
                                         to_string(params->BackBufferFormat)}));
        // An injected failure reports D3DERR_DEVICELOST, the result after which an application is
        // expected to wait and try again, in contrast to the refusal for bad parameters below.
        if (CurrentFaults().failReset || TakeFailingReset())
            return Refuse("Reset: refused by fault injection", D3DERR_DEVICELOST);
        // Must come before the check below, which would otherwise judge the default size in place
        // of the window's.
        TakeWindowSize(params, nullptr);
        if (!BackBufferAcceptable(*params))
            return Refuse("Reset: bad back-buffer size or format");
        // Taken after the checks, and held until the new buffers are in place, so another thread
        // cannot draw while the targets are null.
        std::lock_guard<std::mutex> lock(m_mutex);
        // The slots are nulled as well as released, because the device lives on and Submit and
        // SetTexture would otherwise use stale pointers.
        for (auto& t : m_textures)
            if (t) {
                t->Release();
                t = nullptr;
            }
        ReleaseBindings();
        // Sets the target pointers to null, which MakeBuffers relies on: it overwrites them
        // without releasing what they held.
        ReleaseTargets();
        MakeBuffers(*params);
        m_backend->PresentationChanged(*params);
        bool sw = m_state.softwareVertexProcessing;
        m_state.Reset(params->EnableAutoDepthStencil != 0);
        m_state.softwareVertexProcessing = sw;
        return D3D_OK;
    }
    // The source and destination rectangles, the window override and the dirty region are ignored:
    // the back buffer is presented as a whole.
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override
    {
        LogLine("Present()");
        // As long as the lost-device script has results left, nothing is shown and the device
        // reports itself lost. The script is only looked at here; TestCooperativeLevel asks for
        // its next result.
        if (!CurrentFaults().lostSequence.empty())
            return D3DERR_DEVICELOST;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_backend->Present(m_backBuffer);
        return D3D_OK;
    }
    // Hands the back end a copy of the image's bytes, so the surface may be changed or released
    // afterwards without altering the cursor.
    HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface9* image) override
    {
        auto* surface = static_cast<Surface*>(image);
        // The image must be 32-bit with alpha and at most 256 by 256, with the hot spot inside it:
        // for a width of 32, hotX may be 0 to 31.
        if (!surface || surface->Format() != D3DFMT_A8R8G8B8 || surface->Width() > 256 ||
            surface->Height() > 256 || hotX >= surface->Width() || hotY >= surface->Height())
            return Refuse("SetCursorProperties: bad image or hot spot");
        if (Recording())
            LogLine(FormatCall("SetCursorProperties", {to_string(hotX), to_string(hotY),
                                                       to_string(surface->Width()) + "x" + to_string(surface->Height())}));
        std::vector<uint8_t> bytes;
        // The copy is made before m_mutex is taken, which keeps the lock short and out of the way
        // of a lock hook on the image.
        if (!surface->Snapshot(&bytes, nullptr))
            return Refuse("SetCursorProperties: image locked");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_backend->SetCursorImage(surface->Width(), surface->Height(), bytes, hotX, hotY);
        // A new image takes the visibility last set by ShowCursor. Since m_cursorShown starts as
        // false, an image set before the first ShowCursor(TRUE) stays hidden.
        m_backend->ShowCursorImage(m_cursorShown);
        return D3D_OK;
    }
    // The position is logged and otherwise ignored; the back end is not told of it.
    void SetCursorPosition(int x, int y, DWORD flags) override
    {
        if (Recording())
            LogLine(FormatCall("SetCursorPosition", {to_string(x), to_string(y), Hex(flags)}));
    }
    BOOL ShowCursor(BOOL show) override
    {
        if (Recording())
            LogLine(FormatCall("ShowCursor", {show ? "1" : "0"}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // The API returns the previous visibility, so it has to be read before the new value is
        // stored.
        BOOL before = m_cursorShown ? TRUE : FALSE;
        m_cursorShown = show != 0;
        m_backend->ShowCursorImage(m_cursorShown);
        return before;
    }
    HRESULT GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) override
    {
        // There is one swap chain with one back buffer, whatever BackBufferCount asked for, so 0
        // and 0 is the one pair accepted.
        if (!surface || chain != 0 || index != 0)
            return Refuse("GetBackBuffer: swap chain " + to_string(chain) + " buffer " + to_string(index));
        // The caller gets a reference of its own and must release it. The surface outlives a Reset
        // if the caller still holds it, but is then no longer the device's back buffer.
        m_backBuffer->AddRef();
        *surface = m_backBuffer;
        return D3D_OK;
    }
    // A fixed 256 MiB (268435456 bytes) that does not shrink as resources are created.
    UINT GetAvailableTextureMem() override { return 256u << 20; }
    HRESULT EvictManagedResources() override
    {
        LogLine("EvictManagedResources()");
        return D3D_OK;
    }

    // --- Resources
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void*) override
    {
        // The call is logged before its arguments are judged, so refused calls show up in the log
        // as well.
        if (Recording())
            LogLine(FormatCall("CreateTexture", {to_string(width), to_string(height), to_string(levels), Hex(usage),
                                                 to_string(format), to_string(pool)}));
        // A null output pointer is refused before the object is created, since a new texture would
        // have no owner.
        if (!texture || !SizeAcceptable(format, width, height))
            return Refuse("CreateTexture: bad size or format");
        // Injected failures come after the argument checks, so a malformed call keeps its usual
        // refusal, and a well-formed one reports that video memory ran out.
        if (Fails(D3DRTYPE_TEXTURE))
            return Refuse("CreateTexture: refused by fault injection", D3DERR_OUTOFVIDEOMEMORY);
        *texture = new Texture(width, height, levels, format, usage, pool);
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, void*) override
    {
        if (Recording())
            LogLine(FormatCall("CreateCubeTexture",
                               {to_string(edge), to_string(levels), Hex(usage), to_string(format), to_string(pool)}));
        // Cube faces are square, so the one edge length serves as both width and height.
        if (!texture || !SizeAcceptable(format, edge, edge))
            return Refuse("CreateCubeTexture: bad size or format");
        if (Fails(D3DRTYPE_CUBETEXTURE))
            return Refuse("CreateCubeTexture: refused by fault injection", D3DERR_OUTOFVIDEOMEMORY);
        *texture = new CubeTexture(edge, levels, format, usage, pool);
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void*) override
    {
        if (Recording())
            LogLine(FormatCall("CreateVertexBuffer", {to_string(length), Hex(usage), Hex(fvf), to_string(pool)}));
        // Lengths from 1 byte up to and including 256 MiB are accepted; the bound keeps a wild
        // length from becoming a huge allocation.
        if (!buffer || length == 0 || length > (256u << 20))
            return Refuse("CreateVertexBuffer: bad length");
        if (Fails(D3DRTYPE_VERTEXBUFFER))
            return Refuse("CreateVertexBuffer: refused by fault injection", D3DERR_OUTOFVIDEOMEMORY);
        *buffer = new VertexBuffer(length, usage, fvf, pool);
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void*) override
    {
        if (Recording())
            LogLine(FormatCall("CreateIndexBuffer", {to_string(length), Hex(usage), to_string(format), to_string(pool)}));
        // An index is 2 or 4 bytes wide, and DrawIndexedPrimitive derives its step through the
        // buffer from this format, so no other format may get in.
        if (!buffer || length == 0 || length > (256u << 20) ||
            (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
            return Refuse("CreateIndexBuffer: bad length or format");
        if (Fails(D3DRTYPE_INDEXBUFFER))
            return Refuse("CreateIndexBuffer: refused by fault injection", D3DERR_OUTOFVIDEOMEMORY);
        *buffer = new IndexBuffer(length, usage, format, pool);
        return D3D_OK;
    }
    // The multisample type, its quality and the lockable flag are unnamed and ignored: the surface
    // is created the same way whatever they hold.
    HRESULT CreateRenderTarget(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                               IDirect3DSurface9** surface, void*) override
    {
        if (Recording())
            LogLine(FormatCall("CreateRenderTarget", {to_string(w), to_string(h), to_string(format)}));
        return MakeSurface(w, h, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, surface);
    }
    HRESULT CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                      IDirect3DSurface9** surface, void*) override
    {
        if (Recording())
            LogLine(FormatCall("CreateDepthStencilSurface", {to_string(w), to_string(h), to_string(format)}));
        // MakeSurface looks just at size and bytes per pixel and would accept a colour format
        // here.
        if (!IsDepthFormat(format))
            return Refuse("CreateDepthStencilSurface: not a depth format");
        return MakeSurface(w, h, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, surface);
    }
    HRESULT CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void*) override
    {
        if (Recording())
            LogLine(FormatCall("CreateOffscreenPlainSurface", {to_string(w), to_string(h), to_string(format),
                                                               to_string(pool)}));
        return MakeSurface(w, h, format, 0, pool, surface);
    }
    // Copies a render target into a surface of the same size and format, with no scaling or
    // conversion. The target's bytes are refreshed from the back end first if it is bound.
    HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* dest) override
    {
        LogLine("GetRenderTargetData()");
        auto* src = static_cast<Surface*>(target);
        auto* dst = static_cast<Surface*>(dest);
        if (!src || !dst || src->Width() != dst->Width() || src->Height() != dst->Height() ||
            src->Format() != dst->Format())
            return Refuse("GetRenderTargetData: surfaces do not match");
        std::lock_guard<std::mutex> lock(m_mutex);
        // What was drawn into a bound target is held by the back end until it is read back.
        // SetRenderTarget already does this for a target it unbinds, so others need no second
        // read.
        if (Bound(src))
            m_backend->ReadBack(src);
        std::vector<uint8_t> bytes;
        if (!src->Snapshot(&bytes, nullptr))
            return Refuse("GetRenderTargetData: target locked");
        dst->Store(bytes);
        return D3D_OK;
    }
    // Copies a rectangle between two surfaces of one format without stretching. A null rectangle
    // means the whole source and a null point the destination's top left corner.
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* rect, IDirect3DSurface9* dest,
                          const POINT* point) override
    {
        if (Recording())
            LogLine(FormatCall("UpdateSurface", {rect ? std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
                                                            std::to_string(rect->right) + " " + std::to_string(rect->bottom)
                                                      : "all",
                                                 point ? std::to_string(point->x) + " " + std::to_string(point->y) : "origin"}));
        auto* src = static_cast<Surface*>(source);
        auto* dst = static_cast<Surface*>(dest);
        // A format with no whole number of bytes per pixel is refused, since the row arithmetic
        // below counts in pixels. The two surfaces must also differ, so that the copy does not
        // overlap itself.
        if (!src || !dst || src == dst || src->Format() != dst->Format() || BytesPerPixel(src->Format()) == 0)
            return Refuse("UpdateSurface: surfaces of different formats");
        RECT r = rect ? *rect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
        POINT p = point ? *point : POINT{0, 0};
        // The sign and order tests come first, so the casts to UINT cannot turn a negative edge
        // into a huge one. The sums are 64-bit and cannot wrap: a rectangle 64 wide placed at x
        // 600 ends at 664 and is refused by a destination 640 wide.
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || UINT(r.right) > src->Width() ||
            UINT(r.bottom) > src->Height() || p.x < 0 || p.y < 0 ||
            uint64_t(p.x) + UINT(r.right - r.left) > dst->Width() || uint64_t(p.y) + UINT(r.bottom - r.top) > dst->Height())
            return Refuse("UpdateSurface: rectangle outside a surface");
        const UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top);
        if (!dst->CopyFrom(*src, UINT(r.left), UINT(r.top), w, h, UINT(p.x), UINT(p.y)))
            return Refuse("UpdateSurface: a surface is locked");
        std::lock_guard<std::mutex> lock(m_mutex);
        // For target 0 and the back buffer the surface's own bytes are not enough, because the
        // back end keeps the picture; it is given the same pixels as a tightly packed block.
        if (dst == m_colour || dst == m_backBuffer) {
            std::vector<uint8_t> block, all;
            src->Snapshot(&all, nullptr);
            const UINT bpp = BytesPerPixel(src->Format());
            for (UINT row = 0; row < h; ++row) {
                // The start of the row within the source: with a pitch of 256, 4 bytes per pixel,
                // top 2 and left 8, row 0 starts at 2 * 256 + 8 * 4 = 544. The pitch may exceed
                // the width in bytes, so rows are copied one at a time.
                const uint8_t* from = &all[size_t(r.top + LONG(row)) * src->Pitch() + size_t(r.left) * bpp];
                block.insert(block.end(), from, from + size_t(w) * bpp);
            }
            m_backend->WritePixels(dst, UINT(p.x), UINT(p.y), w, h, block);
        }
        return D3D_OK;
    }
    // Binds a surface as a target and unbinds the one before it. A surface that leaves its last
    // slot is read back and loses its lock hook, so that from then on its own bytes are its
    // contents.
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override
    {
        if (Recording())
            LogLine(FormatCall("SetRenderTarget", {to_string(index), target ? "surface" : "null"}));
        // Target 0 can be replaced but not removed, which is why m_colour is used elsewhere
        // without a null test. Targets 1 to 3 may be set to null, as far as the device has them.
        if (index >= TargetCount() || (index == 0 && !target))
            return Refuse("SetRenderTarget: index beyond the device's targets, or no target 0");
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index > 0) {
            // A further target: cleared with target 0, drawn into only by
            // pixel shaders, which the back ends do not run.
            Surface*& slot = m_extraTargets[index - 1];
            // The new target gains its reference before the old one is released, so binding the
            // surface already in the slot does not free it.
            if (target) {
                target->AddRef();
                static_cast<Surface*>(target)->SetLockHook(ReadBackHook());
            }
            Surface* previous = slot;
            slot = static_cast<Surface*>(target);
            // The slot is overwritten before Bound is asked, so the question is whether the old
            // surface is still in some other slot. If it is, it remains a target and keeps its
            // hook.
            if (previous && previous != slot && !Bound(previous)) {
                m_backend->ReadBack(previous);
                previous->SetLockHook(nullptr);
            }
            if (previous)
                previous->Release();
            return D3D_OK;
        }
        target->AddRef();
        Surface* previous = m_colour;
        m_colour = static_cast<Surface*>(target);
        m_colour->SetLockHook(ReadBackHook());
        // The depth surface is passed again unchanged, because the back end takes colour and depth
        // as a pair.
        m_backend->SetTarget(m_colour, m_depth);
        m_state.viewport = {0, 0, m_colour->Width(), m_colour->Height(), 0.0f, 1.0f};  // as the API does
        // The back buffer is left out because it keeps its hook while unbound and is read when
        // somebody locks it. Binding the same surface again also skips this, as Bound then finds
        // it in m_colour.
        if (previous != m_backBuffer && !Bound(previous)) {
            // What was drawn into a render-target texture becomes its bytes,
            // so that the texture shows it where it is drawn with.
            m_backend->ReadBack(previous);
            previous->SetLockHook(nullptr);
        }
        // Balances the reference the old target was bound with. It comes last, since it may free a
        // surface the application has already let go of.
        previous->Release();
        return D3D_OK;
    }
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** target) override
    {
        if (index >= TargetCount() || !target)
            return Refuse("GetRenderTarget: index beyond the device's targets");
        std::lock_guard<std::mutex> lock(m_mutex);
        // Slot 0 of m_extraTargets is target 1, hence the shift by one.
        Surface* s = index == 0 ? m_colour : m_extraTargets[index - 1];
        // An empty slot is an ordinary answer and not a bad call, so it returns D3DERR_NOTFOUND
        // without going through Refuse.
        if (!s)
            return D3DERR_NOTFOUND;
        s->AddRef();
        *target = s;
        return D3D_OK;
    }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override
    {
        if (Recording())
            LogLine(FormatCall("SetDepthStencilSurface", {surface ? "surface" : "null"}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // The reference is added before the old surface is released, and the old hook is cleared
        // before the new one is set. Passing the current depth surface again therefore leaves it
        // alive and hooked.
        if (surface)
            surface->AddRef();
        if (m_depth) {
            m_depth->SetLockHook(nullptr);
            m_depth->Release();
        }
        m_depth = static_cast<Surface*>(surface);
        if (m_depth)
            m_depth->SetLockHook(DepthReadBackHook());
        // A null depth surface is passed on too and means drawing without depth; Clear then
        // refuses the depth and stencil flags.
        m_backend->SetTarget(m_colour, m_depth);
        return D3D_OK;
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override
    {
        if (!surface)
            return Refuse("GetDepthStencilSurface: no output");
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_depth)
            return D3DERR_NOTFOUND;
        m_depth->AddRef();
        *surface = m_depth;
        return D3D_OK;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) override
    {
        LogLine("CreateVertexDeclaration()");
        if (!elements || !decl)
            return Refuse("CreateVertexDeclaration: no elements");
        std::vector<D3DVERTEXELEMENT9> list;
        // Up to 64 elements and the end marker are copied, marker included. The marker is the
        // element with stream 0xFF; a list whose 65th entry is not one is refused and not read
        // further.
        for (int i = 0; i < 65; ++i) {
            list.push_back(elements[i]);
            if (elements[i].Stream == 0xFF)
                break;
            if (i == 64)
                return Refuse("CreateVertexDeclaration: no end marker within 64 elements");
        }
        *decl = new VertexDeclaration(std::move(list));
        return D3D_OK;
    }
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override
    {
        std::vector<DWORD> tokens;
        // The high word 0xFFFE marks a vertex shader. The result is examined after logging, so
        // that a refused shader still appears in the log with its version token.
        HRESULT hr = Tokens(function, 0xFFFE0000u, &tokens);
        if (Recording())
            LogLine(FormatCall("CreateVertexShader", {function ? Hex(function[0]) : "null"}));
        if (FAILED(hr))
            return hr;
        if (!shader)
            return Refuse("CreateVertexShader: refused");
        // Software vertex processing runs every vertex-shader version up to
        // 3.0; the hardware only those its capabilities give.
        const DWORD limit = m_softwareCapable ? 0x300 : (m_caps.VertexShaderVersion & 0xFFFF);
        // The low word of the version token holds major and minor version, so comparing numbers
        // compares versions: 0xFFFE0300 gives 0x300, accepted at a limit of 0x300 and refused at
        // 0x200. Reading function[0] relies on Tokens having turned null away.
        if ((function[0] & 0xFFFF) > limit)
            return Refuse("CreateVertexShader: version " + Hex(function[0]) + " above the device's");
        *shader = new VertexShader(std::move(tokens));
        return D3D_OK;
    }
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override
    {
        std::vector<DWORD> tokens;
        // The high word 0xFFFF marks a pixel shader, so a vertex shader passed here by mistake is
        // refused.
        HRESULT hr = Tokens(function, 0xFFFF0000u, &tokens);
        if (Recording())
            LogLine(FormatCall("CreatePixelShader", {function ? Hex(function[0]) : "null"}));
        if (FAILED(hr))
            return hr;
        if (!shader)
            return Refuse("CreatePixelShader: refused");
        // Pixel shaders have no software fallback, so the limit is the capabilities' version
        // whatever flags the device was created with.
        if ((function[0] & 0xFFFF) > (m_caps.PixelShaderVersion & 0xFFFF))
            return Refuse("CreatePixelShader: version " + Hex(function[0]) + " above the device's");
        *shader = new PixelShader(std::move(tokens));
        return D3D_OK;
    }

    // --- Frame
    HRESULT BeginScene() override
    {
        LogLine("BeginScene()");
        std::lock_guard<std::mutex> lock(m_mutex);
        // Scenes do not nest. The flag is what Submit tests before it lets a draw through.
        if (m_inScene)
            return Refuse("BeginScene: already in a scene");
        m_inScene = true;
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        LogLine("EndScene()");
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_inScene)
            return Refuse("EndScene: not in a scene");
        m_inScene = false;
        return D3D_OK;
    }
    // Clears target 0 with the requested flags and then the colour of the further targets. The
    // rectangles are logged (the first of them) and checked for null, but not passed to the back
    // end.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        if (Recording()) {
            if (count != 0 && rects)
                LogLine(FormatCall("Clear", {to_string(count), Hex(flags), Hex(color), F(z), to_string(stencil),
                                             to_string(rects[0].x1) + " " + to_string(rects[0].y1) + " " +
                                                 to_string(rects[0].x2) + " " + to_string(rects[0].y2)}));
            else
                LogLine(FormatCall("Clear", {to_string(count), Hex(flags), Hex(color), F(z), to_string(stencil)}));
        }
        // The flags 1, 2 and 4 stand for target, depth and stencil; any other bit is refused.
        // Depth values outside 0 to 1 are refused too.
        if ((count != 0 && !rects) || (flags & ~7u) || z < 0.0f || z > 1.0f)
            return Refuse("Clear: bad arguments");
        std::lock_guard<std::mutex> lock(m_mutex);
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depth)
            return Refuse("Clear: no depth buffer");
        m_backend->Clear(m_state, m_colour, flags, color, z, stencil);
        // Every bound target takes the colour; target 0 stays current.
        bool others = false;
        // Further targets have no depth surface of their own, so they are cleared with the target
        // flag alone, and not at all if the call clears just depth or stencil.
        for (Surface* extra : m_extraTargets)
            if (extra && (flags & D3DCLEAR_TARGET)) {
                m_backend->Clear(m_state, extra, D3DCLEAR_TARGET, color, z, stencil);
                others = true;
            }
        // Clearing another surface may leave it current in the back end, so the pair for drawing
        // is set again.
        if (others)
            m_backend->SetTarget(m_colour, m_depth);
        return D3D_OK;
    }

    // --- Fixed-function state
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        if (Recording())
            LogLine(FormatCall("SetTransform", {to_string(state)}));
        // Accepted are view, projection, the eight texture matrices and 256 to 511, where the
        // world matrices lie: 256 is the plain world matrix and 256 + n the one for blend index n.
        if (!matrix || !(state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
                         (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) || (state >= 256 && state < 512)))
            return Refuse("SetTransform: bad transform " + to_string(state));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.transforms[state] = *matrix;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override
    {
        if (!matrix)
            return Refuse("GetTransform: no output");
        std::lock_guard<std::mutex> lock(m_mutex);
        *matrix = m_state.Transform(state);
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT9* vp) override
    {
        if (!vp)
            return Refuse("SetViewport: no viewport");
        if (Recording())
            LogLine(FormatCall("SetViewport", {to_string(vp->X), to_string(vp->Y), to_string(vp->Width),
                                               to_string(vp->Height), F(vp->MinZ), F(vp->MaxZ)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // The viewport must lie wholly inside target 0 and not be empty. The sums are 64-bit so
        // that a large X cannot wrap: X 600 with width 100 ends at 700 and is refused on a target
        // 640 wide.
        if (uint64_t(vp->X) + vp->Width > m_colour->Width() || uint64_t(vp->Y) + vp->Height > m_colour->Height() ||
            vp->Width == 0 || vp->Height == 0)
            return Refuse("SetViewport: outside the render target");
        m_state.viewport = *vp;
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT9* vp) override
    {
        if (!vp)
            return Refuse("GetViewport: no output");
        std::lock_guard<std::mutex> lock(m_mutex);
        *vp = m_state.viewport;
        return D3D_OK;
    }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override
    {
        LogLine("SetMaterial()");
        if (!material)
            return Refuse("SetMaterial: no material");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.material = *material;
        return D3D_OK;
    }
    // Stores the light under its index without enabling it. The index itself is not limited; the
    // number of lights enabled at once is, in LightEnable.
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override
    {
        if (Recording())
            LogLine(FormatCall("SetLight", {to_string(index), light ? to_string(light->Type) : "null"}));
        if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
            return Refuse("SetLight: bad light");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.lights[index] = *light;
        return D3D_OK;
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override
    {
        if (Recording())
            LogLine(FormatCall("LightEnable", {to_string(index), to_string(enable)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // Enabling an index that no SetLight has filled gives it the API's default light, white
        // and directional, shining along positive z.
        if (enable && m_state.lights.count(index) == 0)
            m_state.lights[index] = D3DLIGHT9{D3DLIGHT_DIRECTIONAL, {1, 1, 1, 0}, {}, {}, {}, {0, 0, 1}, 0, 0, 0, 0, 0, 0, 0};
        // The limit applies to lights that would be newly enabled. With 8 allowed and 8 on,
        // enabling one of those again succeeds, while a ninth is refused.
        if (enable && EnabledLights() >= m_caps.MaxActiveLights && !m_state.lightEnabled[index])
            return Refuse("LightEnable: more lights than the device has");
        m_state.lightEnabled[index] = enable != 0;
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        if (Recording())
            LogLine(FormatCall("SetRenderState", {to_string(state), to_string(value)}));
        // The state number is used as an index into the table, so it has to be checked before the
        // access. The stage and sampler calls do the same.
        if (!DeviceState::IsRenderState(state))
            return Refuse("SetRenderState: bad state " + to_string(state));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.renderStates[state] = value;
        return D3D_OK;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        if (!value || !DeviceState::IsRenderState(state))
            return Refuse("GetRenderState: bad state " + to_string(state));
        std::lock_guard<std::mutex> lock(m_mutex);
        *value = m_state.renderStates[state];
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) override
    {
        if (Recording())
            LogLine(FormatCall("SetTexture", {to_string(sampler), texture ? "texture" : "null"}));
        // The bound is the number of textures the active capabilities give, so the same call can
        // succeed on one profile and fail on another.
        if (sampler >= m_caps.MaxSimultaneousTextures)
            return Refuse("SetTexture: bad sampler " + to_string(sampler));
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new texture is referenced before the old one is released; otherwise setting the
        // bound texture again could free it when the slot held the last reference.
        if (texture)
            texture->AddRef();
        if (m_textures[sampler])
            m_textures[sampler]->Release();
        m_textures[sampler] = texture;
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        if (Recording())
            LogLine(FormatCall("SetTextureStageState", {to_string(stage), to_string(type), to_string(value)}));
        // The first test keeps the index inside the state table and the second applies the limit
        // of the device's capabilities. The getter below needs just the first.
        if (stage >= D3D_MAX_TEXTURE_STAGES || stage >= m_caps.MaxTextureBlendStages)
            return Refuse("SetTextureStageState: bad stage " + to_string(stage));
        if (!DeviceState::IsStageState(type))
            return Refuse("SetTextureStageState: bad state " + to_string(type));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.stageStates[stage][type] = value;
        return D3D_OK;
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override
    {
        if (!value || stage >= D3D_MAX_TEXTURE_STAGES || !DeviceState::IsStageState(type))
            return Refuse("GetTextureStageState: bad stage or state");
        std::lock_guard<std::mutex> lock(m_mutex);
        *value = m_state.stageStates[stage][type];
        return D3D_OK;
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        if (Recording())
            LogLine(FormatCall("SetSamplerState", {to_string(sampler), to_string(type), to_string(value)}));
        if (sampler >= D3D_MAX_SAMPLERS)
            return Refuse("SetSamplerState: bad sampler " + to_string(sampler));
        if (!DeviceState::IsSamplerState(type))
            return Refuse("SetSamplerState: bad state " + to_string(type));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.samplerStates[sampler][type] = value;
        return D3D_OK;
    }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override
    {
        if (!value || sampler >= D3D_MAX_SAMPLERS || !DeviceState::IsSamplerState(type))
            return Refuse("GetSamplerState: bad sampler or state");
        std::lock_guard<std::mutex> lock(m_mutex);
        *value = m_state.samplerStates[sampler][type];
        return D3D_OK;
    }
    HRESULT SetSoftwareVertexProcessing(BOOL software) override
    {
        if (Recording())
            LogLine(FormatCall("SetSoftwareVertexProcessing", {to_string(software)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changes the state the back end is given at the next draw. The shader version limit is
        // not affected; it depends on the flags the device was created with.
        m_state.softwareVertexProcessing = software != 0;
        return D3D_OK;
    }
    BOOL GetSoftwareVertexProcessing() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state.softwareVertexProcessing;
    }

    // --- Shaders and constants
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override
    {
        if (Recording())
            LogLine(FormatCall("SetVertexDeclaration", {decl ? "declaration" : "null"}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // Declaration and flexible format exclude each other: setting a declaration zeroes the
        // format, and SetFVF unbinds the declaration. The draw calls look at m_decl alone to
        // decide which describes the vertices. Setting a null declaration leaves the format
        // unchanged.
        Rebind(&m_decl, decl);
        if (decl)
            m_state.fvf = 0;  // the declaration takes the flexible format's place
        return D3D_OK;
    }
    HRESULT SetFVF(DWORD fvf) override
    {
        if (Recording())
            LogLine(FormatCall("SetFVF", {Hex(fvf)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state.fvf = fvf;
        Rebind<IDirect3DVertexDeclaration9>(&m_decl, nullptr);  // and the format the declaration's
        return D3D_OK;
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override
    {
        if (Recording())
            LogLine(FormatCall("SetVertexShader", {shader ? "shader" : "null"}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // The back ends do not run the shader; Submit uses the two shader pointers just to mark a
        // draw as programmable.
        Rebind(&m_vs, shader);
        return D3D_OK;
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        if (Recording())
            LogLine(FormatCall("SetPixelShader", {shader ? "shader" : "null"}));
        std::lock_guard<std::mutex> lock(m_mutex);
        Rebind(&m_ps, shader);
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        // The address of the table is taken here without the lock, but its contents are touched
        // inside Constants, which holds it.
        return Constants("SetVertexShaderConstantF", &m_state.vsConstants, start, data, count);
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override
    {
        return Constants("SetPixelShaderConstantF", &m_state.psConstants, start, data, count);
    }
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override
    {
        // Integer and boolean constants have 16 registers and go through Recorded, which checks
        // and logs them without storing the values.
        return Recorded("SetVertexShaderConstantI", start, data, count, 16);
    }
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override
    {
        return Recorded("SetVertexShaderConstantB", start, data, count, 16);
    }
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override
    {
        return Recorded("SetPixelShaderConstantI", start, data, count, 16);
    }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override
    {
        return Recorded("SetPixelShaderConstantB", start, data, count, 16);
    }

    // --- Drawing
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override
    {
        if (Recording())
            LogLine(FormatCall("SetStreamSource", {to_string(stream), buffer ? "buffer" : "null", to_string(offset),
                                                   to_string(stride)}));
        if (stream >= m_streams.size())
            return Refuse("SetStreamSource: bad stream " + to_string(stream));
        std::lock_guard<std::mutex> lock(m_mutex);
        Rebind(&m_streams[stream].buffer, buffer);
        // Offset and stride are in bytes and not checked here. A zero stride or a range beyond the
        // buffer is refused when a draw uses the stream.
        m_streams[stream].offset = offset;
        m_streams[stream].stride = stride;
        return D3D_OK;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override
    {
        if (Recording())
            LogLine(FormatCall("SetIndices", {buffer ? "buffer" : "null"}));
        std::lock_guard<std::mutex> lock(m_mutex);
        Rebind(&m_indices, buffer);
        return D3D_OK;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT prims) override
    {
        if (Recording())
            LogLine(FormatCall("DrawPrimitive", {to_string(type), to_string(start), to_string(prims)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        DrawCall call{};
        // A list of 2 triangles from start 6 asks for vertices 6 to 11. Vertices also checks the
        // primitive type, so the 0 that VertexCountOf gives for an unknown one ends in a refusal.
        HRESULT hr = Vertices(type, prims, int64_t(start), VertexCountOf(type, prims), &call);
        if (FAILED(hr))
            return hr;
        return Submit(call);
    }
    // Copies the vertices base + minIndex onwards and shifts the indices to match. With base 100,
    // minIndex 4 and 8 vertices, vertices 104 to 111 are copied; index 6 becomes 2, which is
    // vertex 106, the same as 100 + 6.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int base, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT prims) override
    {
        if (Recording())
            LogLine(FormatCall("DrawIndexedPrimitive", {to_string(type), to_string(base), to_string(minIndex),
                                                        to_string(numVertices), to_string(startIndex), to_string(prims)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        auto* ib = static_cast<IndexBuffer*>(m_indices);
        if (!ib)
            return Refuse("DrawIndexedPrimitive: no index buffer");
        UINT size = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
        UINT count = VertexCountOf(type, prims);
        // Computed in 64 bits, so that a large start index cannot wrap round and appear to lie
        // inside the buffer.
        const uint64_t end = uint64_t(startIndex + uint64_t(count)) * size;
        const bool inside = count != 0 && end <= ib->bytes.Length();
        // Only the indices drawn: from here on they start at 0.
        std::vector<uint8_t> bytes;
        // For a range outside the buffer an empty one is requested, so the copy reads nothing and
        // yet still tells whether the buffer is locked. A locked buffer is thus reported ahead of
        // a bad range.
        if (!ib->bytes.SnapshotRange(inside ? size_t(startIndex) * size : 0, inside ? size_t(end) : 0, &bytes))
            return Refuse("DrawIndexedPrimitive: index buffer locked");
        if (!inside)
            return Refuse("DrawIndexedPrimitive: indices outside the index buffer");
        DrawCall call{};
        HRESULT hr = Vertices(type, prims, int64_t(base) + minIndex, numVertices, &call);
        if (FAILED(hr))
            return hr;
        call.indices.reserve(count);
        for (UINT i = 0; i < count; ++i) {
            uint32_t index = 0;
            // A 16-bit index fills the low two bytes of the zeroed word, which on little-endian
            // Windows gives its value. The copy also avoids reading through a misaligned pointer.
            std::memcpy(&index, &bytes[size_t(i) * size], size);
            // The first comparison protects the subtraction from wrapping below zero. Refusing the
            // index here keeps the back end from reading past the copied vertices.
            if (index < minIndex || index - minIndex >= numVertices)
                return Refuse("DrawIndexedPrimitive: index " + to_string(index) + " outside the vertex range");
            call.indices.push_back(index - minIndex);
        }
        return Submit(call);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT prims, const void* data, UINT stride) override
    {
        if (Recording())
            LogLine(FormatCall("DrawPrimitiveUP", {to_string(type), to_string(prims), to_string(stride)}));
        // Vertices come straight from the caller's memory, whose length is not known here: it must
        // hold count times stride bytes.
        UINT count = VertexCountOf(type, prims);
        if (!data || stride == 0 || count == 0)
            return Refuse("DrawPrimitiveUP: no vertices");
        std::lock_guard<std::mutex> lock(m_mutex);
        DrawCall call{};
        call.type = type;
        call.primitiveCount = prims;
        call.stride = stride;
        call.vertexCount = count;
        const auto* p = static_cast<const uint8_t*>(data);
        if (m_decl) {
            // The caller's memory stands in as stream 0 and the other streams stay empty, so a
            // declaration that names another stream is refused by PackDeclaredVertices.
            DeclaredStream streams[16];
            streams[0] = {p, stride};
            std::string why;
            // On success the stride and vertex count set above are replaced by those of the packed
            // vertex, and the format is filled in as well.
            if (!PackDeclaredVertices(static_cast<VertexDeclaration*>(m_decl)->elements, streams, count, &call, &why))
                return Refuse("DrawPrimitiveUP: " + why);
            return Submit(call);
        }
        call.vertices.assign(p, p + size_t(count) * stride);
        return Submit(call);
    }

private:
    // One vertex stream. The buffer pointer holds a reference, so it must be changed through
    // Rebind; offset and stride are in bytes.
    struct Stream {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0, stride = 0;
    };

    // Replaces a bound object and moves the slot's reference along. The new object is referenced
    // first, so that rebinding the same one cannot free it; a null object just empties the slot.
    template <class T>
    static void Rebind(T** slot, T* object)
    {
        if (object)
            object->AddRef();
        if (*slot)
            (*slot)->Release();
        *slot = object;
    }

    bool Fails(D3DRESOURCETYPE type) { return CurrentFaults().failingResources.count(type) != 0; }

    // Counts the entries that are true and not the entries themselves, because lights switched
    // off, and indices merely looked up, stay in the map as false.
    UINT EnabledLights() const
    {
        UINT n = 0;
        for (auto& [i, on] : m_state.lightEnabled)
            n += on ? 1 : 0;
        return n;
    }

    // Copies a shader's token stream up to and including its end token, after checking that the
    // high word of the first token is the expected kind. At most 65536 tokens are read. On a
    // refusal the output may be partly filled, and the callers discard it.
    static HRESULT Tokens(const DWORD* function, DWORD kind, std::vector<DWORD>* out)
    {
        if (!function || (function[0] & 0xFFFF0000u) != kind)
            return Refuse("CreateShader: no version token");
        // The stream ends with the end token; a stream without one within a
        // sane length is refused rather than read past.
        for (size_t i = 0; i < (1u << 16); ++i) {
            out->push_back(function[i]);
            if (function[i] == 0x0000FFFFu)
                return D3D_OK;
        }
        return Refuse("CreateShader: no end token");
    }

    // Stores float constants for either shader type. Start and count are in registers of four
    // floats: start 10 and count 2 write floats 40 to 47 of the table.
    HRESULT Constants(const char* name, std::vector<float>* table, UINT start, const float* data, UINT count)
    {
        if (Recording())
            LogLine(FormatCall(name, {to_string(start), to_string(count)}));
        std::lock_guard<std::mutex> lock(m_mutex);
        // The table's length in floats divided by 4 is its number of registers. The 64-bit sum
        // keeps a huge start from wrapping into the valid range.
        if (!data || uint64_t(start) + count > table->size() / 4)
            return Refuse(std::string(name) + ": registers outside the table");
        std::copy(data, data + size_t(count) * 4, table->begin() + ptrdiff_t(start) * 4);
        return D3D_OK;
    }
    // Logs and checks constants whose values nothing here uses. The template serves both int and
    // BOOL data, of which it tests just the pointer.
    template <class T>
    HRESULT Recorded(const char* name, UINT start, const T* data, UINT count, UINT limit)
    {
        if (Recording())
            LogLine(FormatCall(name, {to_string(start), to_string(count)}));
        if (!data || uint64_t(start) + count > limit)
            return Refuse(std::string(name) + ": registers outside the table");
        return D3D_OK;
    }

    // Shared by the three surface-creating calls, which differ in usage and pool. Formats without
    // a whole number of bytes per pixel are refused. The new surface belongs to the caller and is
    // not bound to the device.
    HRESULT MakeSurface(UINT w, UINT h, D3DFORMAT format, DWORD usage, D3DPOOL pool, IDirect3DSurface9** surface)
    {
        if (!surface || BytesPerPixel(format) == 0 || !SizeAcceptable(format, w, h))
            return Refuse("CreateSurface: bad size or format");
        if (Fails(D3DRTYPE_SURFACE))
            return Refuse("CreateSurface: refused by fault injection", D3DERR_OUTOFVIDEOMEMORY);
        *surface = new Surface(w, h, format, usage, pool, D3DRTYPE_SURFACE);
        return D3D_OK;
    }

    // Creates the back buffer and, if asked for, the depth surface, and makes them current. It
    // takes no lock: Reset already holds m_mutex, and in the constructor no other thread has the
    // device yet. The target pointers must be null on entry.
    void MakeBuffers(const D3DPRESENT_PARAMETERS& params)
    {
        UINT w = params.BackBufferWidth ? params.BackBufferWidth : 640;
        UINT h = params.BackBufferHeight ? params.BackBufferHeight : 480;
        D3DFORMAT f = params.BackBufferFormat ? params.BackBufferFormat : D3DFMT_X8R8G8B8;
        m_backBuffer = new Surface(w, h, f, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DRTYPE_SURFACE);
        m_backBuffer->SetLockHook(ReadBackHook());
        m_colour = m_backBuffer;
        // Back buffer and target 0 are the same surface at first, but each pointer owns a
        // reference, since ReleaseTargets releases both and SetRenderTarget releases just the one
        // in m_colour.
        m_colour->AddRef();
        if (params.EnableAutoDepthStencil)
            m_depth = new Surface(w, h, params.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                  D3DRTYPE_SURFACE);
        // Without an automatic depth surface m_depth stays null, and the back end is given a null
        // depth below.
        if (m_depth)
            m_depth->SetLockHook(DepthReadBackHook());
        m_state.Reset(params.EnableAutoDepthStencil != 0);
        m_state.viewport = {0, 0, w, h, 0.0f, 1.0f};
        m_backend->SetTarget(m_colour, m_depth);
    }

    // Locking a colour target reads what it shows first.
    std::function<void(Surface*)> ReadBackHook()
    {
        // The hook runs on whichever thread locks the surface and takes m_mutex there. The mutex
        // is not recursive, so code that holds it must call ReadBack directly and not go through a
        // lock that runs the hook.
        return [this](Surface* s) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_backend->ReadBack(s);
        };
    }

    // Locking the depth surface reads the depth and stencil of the colour
    // target current then.
    std::function<void(Surface*)> DepthReadBackHook()
    {
        // m_colour is read when the hook runs and not when it is made, so a change of render
        // target in between is taken into account.
        return [this](Surface* s) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_backend->ReadBackDepth(s, m_colour);
        };
    }

    // Render targets the device binds at once (1 to 4).
    DWORD TargetCount() const { return std::clamp<DWORD>(m_caps.NumSimultaneousRTs, 1, 4); }
    // Tells whether a surface is target 0 or one of the further targets; the back buffer does not
    // count unless it is bound. An empty slot would match a null pointer, so callers pass a real
    // surface.
    bool Bound(const Surface* s) const
    {
        return s == m_colour || std::find(m_extraTargets.begin(), m_extraTargets.end(), s) != m_extraTargets.end();
    }

    // Drops the device's references on its targets and sets the pointers to null, so a second call
    // does nothing. It does not read back what was drawn.
    void ReleaseTargets()
    {
        for (Surface*& extra : m_extraTargets)
            if (extra) {
                extra->SetLockHook(nullptr);
                extra->Release();
                extra = nullptr;
            }
        // The hooks are cleared while the device still holds its references, because a surface may
        // be freed by the releases below. One kept alive by the application must not call back
        // into the device.
        if (m_depth)
            m_depth->SetLockHook(nullptr);
        if (m_colour)
            m_colour->SetLockHook(nullptr);
        if (m_backBuffer)
            m_backBuffer->SetLockHook(nullptr);
        // m_colour and m_backBuffer may be the same surface; it was referenced once for each, so
        // releasing both is balanced.
        if (m_colour)
            m_colour->Release();
        if (m_backBuffer)
            m_backBuffer->Release();
        if (m_depth)
            m_depth->Release();
        m_colour = m_backBuffer = m_depth = nullptr;
    }

    // Unbinds streams, indices, declaration and shaders. Offsets and strides stay behind, but a
    // draw without a buffer is refused before they are used.
    void ReleaseBindings()
    {
        for (Stream& s : m_streams)
            Rebind<IDirect3DVertexBuffer9>(&s.buffer, nullptr);
        Rebind<IDirect3DIndexBuffer9>(&m_indices, nullptr);
        Rebind<IDirect3DVertexDeclaration9>(&m_decl, nullptr);
        Rebind<IDirect3DVertexShader9>(&m_vs, nullptr);
        Rebind<IDirect3DPixelShader9>(&m_ps, nullptr);
    }

    // Copies stream 0's vertices [first, first + count) after checking they
    // lie inside the buffer.
    HRESULT StreamVertices(D3DPRIMITIVETYPE type, UINT prims, int64_t first, UINT count, DrawCall* call)
    {
        // Primitive types run from 1, point list, to 6, triangle fan. Indexed draws pass the
        // caller's vertex count, so a zero count has to be caught here too.
        if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || prims == 0 || count == 0)
            return Refuse("Draw: bad primitive type or count");
        Stream& s = m_streams[0];
        auto* vb = static_cast<VertexBuffer*>(s.buffer);
        if (!vb || s.stride == 0)
            return Refuse("Draw: no vertex stream");
        // Byte range of the vertices: offset 64, stride 32, first 10 and count 3 give 384 to 480.
        // A negative first, possible with a negative base index, makes the product wrap, which is
        // why first is tested separately below.
        uint64_t begin = uint64_t(s.offset) + uint64_t(first) * s.stride;
        uint64_t end = begin + uint64_t(count) * s.stride;
        const bool inside = first >= 0 && end <= vb->bytes.Length();
        // As with indices, a range outside the buffer becomes an empty request, so a lock is still
        // noticed and reported first.
        if (!vb->bytes.SnapshotRange(inside ? size_t(begin) : 0, inside ? size_t(end) : 0, &call->vertices))
            return Refuse("Draw: vertex buffer locked");
        if (!inside)
            return Refuse("Draw: vertices outside the vertex buffer");
        call->type = type;
        call->primitiveCount = prims;
        call->stride = s.stride;
        call->vertexCount = count;
        return D3D_OK;
    }

    // The vertices [first, first + count) of the streams: stream 0 in the
    // flexible format, or every stream the declaration names repacked.
    HRESULT Vertices(D3DPRIMITIVETYPE type, UINT prims, int64_t first, UINT count, DrawCall* call)
    {
        if (!m_decl)
            return StreamVertices(type, prims, first, count, call);
        if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN || prims == 0 || count == 0)
            return Refuse("Draw: bad primitive type or count");
        // These copies own the bytes that the entries of streams point into, so they must live
        // until PackDeclaredVertices has returned.
        std::array<std::vector<uint8_t>, 16> bytes;
        DeclaredStream streams[16];
        for (const D3DVERTEXELEMENT9& e : static_cast<VertexDeclaration*>(m_decl)->elements) {
            // Several elements usually share a stream; it is copied and checked for the first of
            // them and skipped for the rest. The end marker and stream numbers past 15 are passed
            // over, and PackDeclaredVertices deals with them.
            if (e.Stream == 0xFF || e.Stream >= 16 || streams[e.Stream].bytes)
                continue;
            const Stream& s = m_streams[e.Stream];
            auto* vb = static_cast<VertexBuffer*>(s.buffer);
            if (!vb || s.stride == 0)
                return Refuse("Draw: no vertex stream " + to_string(e.Stream));
            if (!vb->bytes.Snapshot(&bytes[e.Stream]))
                return Refuse("Draw: vertex buffer locked");
            uint64_t begin = uint64_t(s.offset) + uint64_t(first) * s.stride;
            // The sign test comes first because begin is meaningless for a negative first. The
            // comparison is with the size of the copy just taken, so the check and the bytes
            // agree.
            if (first < 0 || begin + uint64_t(count) * s.stride > bytes[e.Stream].size())
                return Refuse("Draw: vertices outside the vertex buffer of stream " + to_string(e.Stream));
            // The pointer already stands at the first wanted vertex, so the packing counts from 0
            // whatever offset and start were given.
            streams[e.Stream] = {bytes[e.Stream].data() + begin, s.stride};
        }
        std::string why;
        // Also sets the format, stride and vertex count in the call, which leaves just the
        // primitive type and count to fill in.
        if (!PackDeclaredVertices(static_cast<VertexDeclaration*>(m_decl)->elements, streams, count, call, &why))
            return Refuse("Draw: " + why);
        call->type = type;
        call->primitiveCount = prims;
        return D3D_OK;
    }

    // The last step of the three draw calls, which hold m_mutex while it runs, so the bound
    // textures cannot be changed through this device before the back end is done.
    HRESULT Submit(DrawCall& call)
    {
        if (!m_inScene)
            return Refuse("Draw: outside BeginScene/EndScene");
        // With a declaration the format was already set by PackDeclaredVertices, and m_state.fvf
        // is 0; copying it would erase the description of the packed vertices.
        if (!m_decl)
            call.fvf = m_state.fvf;
        // Either shader is enough to mark the draw, though the vertices are handed over in the
        // same form as for fixed-function drawing.
        call.programmable = m_vs || m_ps;
        // Covers the texture stages of the fixed-function path. Textures bound to samplers beyond
        // them are kept but not passed on.
        for (UINT i = 0; i < D3D_MAX_TEXTURE_STAGES; ++i) {
            IDirect3DBaseTexture9* t = m_textures[i];
            if (!t)
                continue;
            // The type has to be asked before the cast, because the two classes keep their image
            // chain separately. A texture of another type leaves its stage empty.
            if (t->GetType() == D3DRTYPE_TEXTURE)
                call.textures[i] = &static_cast<Texture*>(t)->chain;
            else if (t->GetType() == D3DRTYPE_CUBETEXTURE)
                call.textures[i] = &static_cast<CubeTexture*>(t)->chain;
            // Records which texture object the chain pointer belongs to, so the back end can find
            // the owner of the images it is given.
            if (call.textures[i])
                call.owners[i] = t;
        }
        m_backend->Draw(m_state, call);
        return D3D_OK;
    }

    // Guards the state tables, bindings, targets and calls to the back end. It is not recursive,
    // and the lock hooks take it as well.
    std::mutex m_mutex;
    std::unique_ptr<DeviceBackend> m_backend;
    // Fixed at creation, from the profile then active; limits on textures, stages, lights, targets
    // and shader versions are read from it.
    D3DCAPS9 m_caps;
    DeviceState m_state;
    bool m_inScene = false;
    bool m_softwareCapable = false;
    // Holds its own reference besides the one in m_colour, so the back buffer survives while
    // another surface is target 0.
    Surface* m_backBuffer = nullptr;
    bool m_cursorShown = false;
    // Target 0, not null between construction and destruction except while Reset, holding m_mutex,
    // exchanges the buffers.
    Surface* m_colour = nullptr;
    // The current depth surface, or null if there is none. It is the automatic one or one set by
    // SetDepthStencilSurface, and is released the same way.
    Surface* m_depth = nullptr;
    std::array<Surface*, 3> m_extraTargets{};  // targets 1 to 3
    // One reference is held per occupied slot. Unlike the other bindings, these are released by
    // Reset and the destructor themselves.
    std::array<IDirect3DBaseTexture9*, D3D_MAX_SAMPLERS> m_textures{};
    std::array<Stream, 16> m_streams{};
    IDirect3DIndexBuffer9* m_indices = nullptr;
    // While this is set, draws go through PackDeclaredVertices and m_state.fvf is unused.
    IDirect3DVertexDeclaration9* m_decl = nullptr;
    IDirect3DVertexShader9* m_vs = nullptr;
    IDirect3DPixelShader9* m_ps = nullptr;
};

}  // namespace

// --- The factory object

Profile Direct3D::ActiveProfile() const { return m_recordingProfile ? CurrentProfile() : GameProfile(); }

// The profile is fetched anew for each query, so the factory's answers follow a change of the
// current profile. Adapter numbers are positions in its list.
UINT Direct3D::GetAdapterCount() { return UINT(ActiveProfile().adapters.size()); }

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id)
{
    Profile p = ActiveProfile();
    if (!id || adapter >= p.adapters.size())
        return Refuse("GetAdapterIdentifier: bad adapter " + std::to_string(adapter));
    *id = p.adapters[adapter].identifier;
    return D3D_OK;
}

// Counts the modes of one format. EnumAdapterModes numbers the modes by the same filter, so
// indices from 0 to this count less one are valid there. An unknown adapter has 0 modes.
UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    Profile p = ActiveProfile();
    if (adapter >= p.adapters.size())
        return 0;
    return UINT(std::count_if(p.adapters[adapter].modes.begin(), p.adapters[adapter].modes.end(),
                              [&](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    Profile p = ActiveProfile();
    if (!out || adapter >= p.adapters.size())
        return Refuse("EnumAdapterModes: bad adapter");
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : p.adapters[adapter].modes)
        if (m.Format == format && n++ == mode) {
            *out = m;
            return D3D_OK;
        }
    return D3DERR_INVALIDCALL;
}

// Reports the profile's desktop mode, not the mode the real display is in.
HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    Profile p = ActiveProfile();
    if (!mode || adapter >= p.adapters.size())
        return Refuse("GetAdapterDisplayMode: bad adapter");
    *mode = p.adapters[adapter].desktop;
    return D3D_OK;
}

static bool Has(const std::vector<D3DFORMAT>& list, D3DFORMAT f) { return std::find(list.begin(), list.end(), f) != list.end(); }

// Software devices are refused, and reference devices too unless the profile has one. Both formats
// must be among the display formats; whether the device is windowed makes no difference.
HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBuffer, BOOL)
{
    Profile p = ActiveProfile();
    if (adapter >= p.adapters.size() || (type == D3DDEVTYPE_REF && !p.refDevice) || type == D3DDEVTYPE_SW)
        return D3DERR_NOTAVAILABLE;
    return Has(p.displayFormats, adapterFormat) && Has(p.displayFormats, backBuffer) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Picks the profile's format list by usage first and resource type second: depth, then render
// target, then cube texture, then plain texture. The first that applies decides, so a depth format
// is not looked up among the texture formats.
HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE rtype, D3DFORMAT format)
{
    Profile p = ActiveProfile();
    if (adapter >= p.adapters.size() || (type == D3DDEVTYPE_REF && !p.refDevice) || !Has(p.displayFormats, adapterFormat))
        return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return Has(p.depthFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_RENDERTARGET) {
        if (!Has(p.renderTargetFormats, format))
            return D3DERR_NOTAVAILABLE;
        // A profile may allow render-target surfaces but not textures drawn into. A cube render
        // target has to pass three tests: the target list, this one and the cube list.
        if (!p.renderTargetTextures && (rtype == D3DRTYPE_TEXTURE || rtype == D3DRTYPE_CUBETEXTURE))
            return D3DERR_NOTAVAILABLE;
        if (rtype == D3DRTYPE_CUBETEXTURE && !Has(p.cubeFormats, format))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }
    if (rtype == D3DRTYPE_CUBETEXTURE)
        return Has(p.cubeFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return Has(p.textureFormats, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE ms,
                                             DWORD* quality)
{
    Profile p = ActiveProfile();
    if (adapter >= p.adapters.size() || (type == D3DDEVTYPE_REF && !p.refDevice))
        return D3DERR_NOTAVAILABLE;
    // No multisampling is accepted whatever the profile lists; other types must be in its list.
    bool ok = ms == D3DMULTISAMPLE_NONE ||
              std::find(p.multisampleTypes.begin(), p.multisampleTypes.end(), uint32_t(ms)) != p.multisampleTypes.end();
    // One quality level is reported, and only on success; a caller's variable is untouched when
    // the type is refused. The pointer may be null.
    if (ok && quality)
        *quality = 1;
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Each format is looked up in its own list, so any listed depth format matches any listed target
// format; the pair is not weighed together.
HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT target,
                                         D3DFORMAT depth)
{
    Profile p = ActiveProfile();
    if (adapter >= p.adapters.size() || (type == D3DDEVTYPE_REF && !p.refDevice))
        return D3DERR_NOTAVAILABLE;
    return Has(p.displayFormats, adapterFormat) && Has(p.renderTargetFormats, target) && Has(p.depthFormats, depth)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    Profile p = ActiveProfile();
    if (!caps || adapter >= p.adapters.size())
        return Refuse("GetDeviceCaps: bad adapter");
    // A type of 0 is no device type and is refused with the unavailable ones, so a caller's
    // uninitialised structure is not filled with capabilities.
    if ((type == D3DDEVTYPE_REF && !p.refDevice) || type == D3DDEVTYPE_SW || type == 0)
        return D3DERR_NOTAVAILABLE;
    *caps = p.caps;
    // The profile's capabilities are shared by its adapters and device types, so these two fields
    // are set to what was asked for.
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

// Checks the request against the profile, then makes a back end and hands it to a new Device. The
// order of the checks decides which error is seen when several apply, and the back end is made
// last, so a refused request does not create one.
HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                               IDirect3DDevice9** device)
{
    if (Recording())
        LogLine(FormatCall("CreateDevice", {std::to_string(adapter), std::to_string(type), Hex(flags),
                                            params ? std::to_string(params->BackBufferCount) : "null"}));
    Profile p = ActiveProfile();
    if (!device || !params || adapter >= p.adapters.size())
        return Refuse("CreateDevice: bad arguments");
    *device = nullptr;
    DWORD vp = flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                        D3DCREATE_MIXED_VERTEXPROCESSING);
    // Comparing with each single flag refuses both none and several: software and hardware
    // together equal neither.
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        vp != D3DCREATE_MIXED_VERTEXPROCESSING)
        return Refuse("CreateDevice: exactly one vertex-processing flag");
    // Injected failures apply only to a factory on the recording profile; other factories skip
    // them and the forced back-buffer count.
    if (m_recordingProfile && DeviceKindFails(type, vp))
        return Refuse("CreateDevice: refused by fault injection", D3DERR_NOTAVAILABLE);
    if (m_recordingProfile) {
        UINT forced = TakeForcedBackBufferCount();
        // The corrected count is written back along with the refusal, so a caller can retry with
        // the same parameters. If 1 is forced and 2 was asked for, the first call fails with the
        // count set to 1, and a retry passes this test.
        if (forced != 0 && forced != params->BackBufferCount) {
            params->BackBufferCount = forced;
            return Refuse("CreateDevice: back-buffer count changed to " + std::to_string(forced));
        }
    }
    // Fills in zero sizes before they are checked and before the back end sees them; the caller
    // can read the chosen size from its own structure.
    TakeWindowSize(params, focus);
    if (!BackBufferAcceptable(*params))
        return Refuse("CreateDevice: bad back-buffer size or format");
    D3DCAPS9 caps{};
    if (FAILED(GetDeviceCaps(adapter, type, &caps)))
        return Refuse("CreateDevice: no such device", D3DERR_NOTAVAILABLE);
    // Pure hardware processing needs the transform-and-lighting capability. Mixed devices are not
    // held to it, as they can process vertices in software.
    if (vp == D3DCREATE_HARDWARE_VERTEXPROCESSING && !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return Refuse("CreateDevice: no hardware vertex processing", D3DERR_NOTAVAILABLE);
    if ((flags & D3DCREATE_PUREDEVICE) && !(caps.DevCaps & D3DDEVCAPS_PUREDEVICE))
        return Refuse("CreateDevice: no pure device", D3DERR_NOTAVAILABLE);
    std::string reason;
    // The maker may fail and give its reason, which becomes part of the refusal. The caller's
    // device pointer then stays null, as set above.
    std::unique_ptr<DeviceBackend> backend = m_maker(*params, &reason);
    if (!backend)
        return Refuse("CreateDevice: " + reason, D3DERR_NOTAVAILABLE);
    *device = new Device(*params, std::move(backend), caps, flags);
    return D3D_OK;
}

}  // namespace platform::d3d9
