// The OpenGL back end: the device's fixed-function state mapped onto a
// compatibility-profile context, drawn into a framebuffer object. Resource
// bytes stay on the CPU side and reach GL on the drawing thread the first
// time they are used after a change; GL is never called on another thread.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/d3d9/D3D9GLStages.h"
#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/D3D9StateValues.h"
#include "platform/d3d9/FrameRepeats.h"
#include "platform/d3d9/GLContext.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace platform::d3d9 {

namespace {

// Texture names of a context's destroyed resources, freed by its drawing
// thread (a resource may die on any thread).
struct DeadNames {
    std::mutex mutex;
    std::vector<GLuint> names;
};

struct GLTexture : BackendData {
    explicit GLTexture(std::shared_ptr<DeadNames> dead) : dead(std::move(dead)) {}
    std::shared_ptr<DeadNames> dead;
    GLuint name = 0;
    std::vector<uint64_t> revisions;  // per level, of what GL holds
    // The sampler states its parameters were last set from.
    std::optional<std::array<DWORD, D3DSAMP_LAST + 1>> sampler;
    ~GLTexture() override
    {
        std::lock_guard<std::mutex> lock(dead->mutex);
        if (name)
            dead->names.push_back(name);
    }
};

struct PixelTransfer {
    GLint internal;
    GLenum format, type;
};

bool Transfer(D3DFORMAT f, PixelTransfer* t)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: *t = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_X8R8G8B8: *t = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_R5G6B5: *t = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case D3DFMT_A1R5G5B5: *t = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case D3DFMT_X1R5G5B5: *t = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case D3DFMT_A4R4G4B4: *t = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case D3DFMT_X4R4G4B4: *t = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case D3DFMT_L8: *t = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_A8: *t = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE}; return true;
    case D3DFMT_A8L8: *t = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}; return true;
    default: return false;
    }
}

// Block-compressed formats go to GL as they are. The premultiplied forms
// decode as their plain neighbours.
GLenum CompressedFormat(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return 0;
    }
}

GLenum Compare(DWORD f)
{
    static const GLenum map[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? map[f] : GL_ALWAYS;
}

GLenum Blend(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum StencilOp(DWORD op)
{
    static const GLenum map[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op <= 8 ? map[op] : GL_KEEP;
}

void Colour4(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// Bit for bit equal (the keys compared are of 4-byte members, without
// padding): a cached value counts as the same only when the GL calls made
// from it would be.
template <class T>
bool Same(const std::optional<T>& cached, const T& key)
{
    return cached && std::memcmp(&*cached, &key, sizeof(T)) == 0;
}

// Offsets of each part of a flexible vertex.
struct VertexLayout {
    int position = 0, positionFloats = 3, weights = 0, normal = -1, psize = -1, diffuse = -1, specular = -1;
    int texcoord[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int texcoordSize[8] = {};
    int texCount = 0;
    bool pretransformed = false;
    bool indexed = false;  // the last blend element holds four matrix indices
    UINT size = 0;
};

VertexLayout Layout(DWORD fvf)
{
    VertexLayout l;
    int offset = 0;
    DWORD pos = fvf & D3DFVF_POSITION_MASK;
    if (pos == D3DFVF_XYZRHW) {
        l.pretransformed = true;
        l.positionFloats = 4;
        offset = 16;
    } else {
        offset = 12;
        if (pos >= D3DFVF_XYZB1 && pos <= D3DFVF_XYZB5) {
            l.weights = int((pos - D3DFVF_XYZRHW) / 2);
            offset += 4 * l.weights;
            l.indexed = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
        }
    }
    if (fvf & D3DFVF_NORMAL) {
        l.normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        l.psize = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = offset;
        offset += 4;
    }
    l.texCount = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (l.texCount > 8)
        l.texCount = 8;
    for (int i = 0; i < l.texCount; ++i) {
        static const int floats[] = {2, 3, 4, 1};
        l.texcoord[i] = offset;
        l.texcoordSize[i] = floats[(fvf >> (16 + 2 * i)) & 3];
        offset += 4 * l.texcoordSize[i];
    }
    l.size = UINT(offset);
    return l;
}

GLenum Primitive(D3DPRIMITIVETYPE t)
{
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

struct Framebuffer {
    GLuint fbo = 0, colour = 0, depth = 0;
    UINT width = 0, height = 0;
};

// The context of a real window: the top-level window owns the drawable,
// and the device window is a rectangle of it.
class WindowContext : public GLContext {
public:
    explicit WindowContext(std::unique_ptr<platform::win32::WindowGLContext> window) : m_window(std::move(window)) {}
    bool MakeCurrent() override { return m_window->MakeCurrent(); }
    platform::win32::WindowGLContext& Window() { return *m_window; }

private:
    std::unique_ptr<platform::win32::WindowGLContext> m_window;
};

class GLBackend : public DeviceBackend {
public:
    explicit GLBackend(std::unique_ptr<GLContext> context) : m_context(std::move(context))
    {
        m_window = dynamic_cast<WindowContext*>(m_context.get());
        m_context->MakeCurrent();
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        const uint32_t white = 0xFFFFFFFF;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        m_blockFormats = extensions && std::strstr(extensions, "GL_EXT_texture_compression_s3tc");
        if (extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic"))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);
        if (!m_blockFormats)
            OutputDebugStringA("d3d9: GL takes no block-compressed textures; they show white\n");
    }

    ~GLBackend() override
    {
        if (m_window && m_fullscreen)
            platform::win32::SetWindowFullscreen(m_window->Window().TopLevel(), false, 0, 0);
        if (!m_context->OnOwner()) {
            m_programs.Forget();
            return;  // the context goes with its thread's resources
        }
        m_context->MakeCurrent();
        Collect();
        for (auto& [s, fb] : m_framebuffers) {
            glDeleteFramebuffers(1, &fb.fbo);
            glDeleteRenderbuffers(1, &fb.colour);
            glDeleteRenderbuffers(1, &fb.depth);
        }
        glDeleteTextures(1, &m_white);
    }

    void SetTarget(Surface* colour, Surface*) override
    {
        if (!Owner())
            return;
        m_target = colour;
        Framebuffer& fb = FramebufferOf(colour);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        m_applied = {};
    }

    void Clear(const DeviceState& state, Surface* target, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        if (!Owner())
            return;
        Collect();
        SetTarget(target, nullptr);  // forgets the state sent: masks and scissor change here
        const D3DVIEWPORT9& vp = state.viewport;
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) {
            float c[4];
            Colour4(color, c);
            glClearColor(c[0], c[1], c[2], c[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL) {
            glClearStencil(GLint(stencil));
            glStencilMask(0xFFFFFFFF);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
    }

    void Draw(const DeviceState& state, const DrawCall& call) override
    {
        if (!Owner())
            return;
        Collect();
        if (call.programmable) {
            // Shader programs are recorded, never run: nothing is drawn.
            if (!m_toldShaders)
                OutputDebugStringA("d3d9: OpenGL back end: draws with a shader set are not drawn\n");
            m_toldShaders = true;
            return;
        }
        VertexLayout layout = Layout(call.fvf);
        if (layout.size == 0 || layout.size > call.stride)
            return;
        // Each group of state goes to GL only when what it is made from
        // differs from what the last draw sent.
        ApplyTargetAndViewport(state);
        const TransformKey transforms = MakeTransformKey(state, layout);
        if (!Same(m_applied.transforms, transforms)) {
            ApplyTransforms(state, layout);
            m_applied.transforms = transforms;
        }
        const bool stagesChanged = ApplyStages(state, call, layout);
        bool pixelChanged = false;
        const PixelKey pixel = MakePixelKey(state, layout);
        if (!Same(m_applied.pixel, pixel)) {
            ApplyLighting(state);
            ApplyPixelState(state, layout);
            ApplyPoints(state, layout);
            m_applied.pixel = pixel;
            pixelChanged = true;
        }
        if (stagesChanged || pixelChanged || !m_applied.program) {
            ApplyStageProgram(state, call);
            m_applied.program = true;
        }
        DrawCall unwrapped;
        if (Unwrap(state, call, layout, &unwrapped))
            SubmitVertices(state, unwrapped, layout);
        else
            SubmitVertices(state, call, layout);
    }

    void ReadBack(Surface* target) override
    {
        if (!Owner())
            return;
        m_applied = {};
        Framebuffer& fb = FramebufferOf(target);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        std::vector<uint8_t> bgra(size_t(fb.width) * fb.height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Rows are kept top row first in GL's row 0, so they come out in
        // the surface's order.
        glReadPixels(0, 0, GLsizei(fb.width), GLsizei(fb.height), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        UINT bpp = BytesPerPixel(target->Format());
        std::vector<uint8_t> out(size_t(target->Pitch()) * target->Height());
        for (size_t i = 0; i < size_t(fb.width) * fb.height; ++i) {
            const uint8_t* p = &bgra[i * 4];
            if (bpp == 4) {
                std::memcpy(&out[i * 4], p, 4);
                if (target->Format() == D3DFMT_X8R8G8B8)
                    out[i * 4 + 3] = 0xFF;
            } else if (bpp == 2) {
                uint16_t v = target->Format() == D3DFMT_R5G6B5
                                 ? uint16_t(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3))
                                 : uint16_t(0x8000 | ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3));
                std::memcpy(&out[i * 2], &v, 2);
            }
        }
        target->Store(out);
        if (m_target)
            glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(m_target).fbo);
    }

    void ReadBackDepth(Surface* depth, Surface* colour) override
    {
        const D3DFORMAT f = depth->Format();
        if (!colour || f == D3DFMT_D24FS8 || !Owner())
            return;  // a floating 24-bit depth has no form here: its bytes stay
        m_applied = {};
        Framebuffer& fb = FramebufferOf(colour);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        // The frame buffer's depth and stencil as the API's D24S8 words:
        // depth in the upper 24 bits, stencil in the lower 8.
        const UINT w = std::min(fb.width, depth->Width()), h = std::min(fb.height, depth->Height());
        std::vector<uint32_t> words(size_t(w) * h);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, words.data());
        std::vector<uint8_t> out;
        if (!depth->Snapshot(&out, nullptr))
            return;  // locked already: the second lock fails anyway
        const UINT bpp = BytesPerPixel(f);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const uint32_t word = words[size_t(y) * w + x], stencil = word & 0xFF;
                const double z = double(word >> 8) / 16777215.0;
                uint8_t* p = &out[size_t(y) * depth->Pitch() + size_t(x) * bpp];
                uint32_t v32 = word;
                uint16_t v16 = 0;
                float zf = float(z);
                switch (f) {
                case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: v16 = uint16_t(std::lround(z * 65535.0)); break;
                case D3DFMT_D15S1: v16 = uint16_t((std::lround(z * 32767.0) << 1) | (stencil & 1)); break;
                case D3DFMT_D32: v32 = uint32_t(std::llround(z * 4294967295.0)); break;
                case D3DFMT_D24X8: v32 = word & 0xFFFFFF00u; break;
                case D3DFMT_D24X4S4: v32 = word & 0xFFFFFF0Fu; break;
                case D3DFMT_D32F_LOCKABLE: std::memcpy(&v32, &zf, 4); break;
                default: break;
                }
                if (bpp == 2)
                    std::memcpy(p, &v16, 2);
                else if (bpp == 4)
                    std::memcpy(p, &v32, 4);
            }
        depth->Store(out);
        if (m_target)
            glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(m_target).fbo);
    }

    void WritePixels(Surface* target, UINT x, UINT y, UINT w, UINT h, const std::vector<uint8_t>& bytes) override
    {
        PixelTransfer t{};
        if (!Owner() || !Transfer(target->Format(), &t))
            return;
        m_applied = {};
        glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(target).fbo);
        // Pixels pass the fragment stages: switch off what would change them.
        StagePrograms::UseNone();
        m_programOn = false;
        for (GLenum unit = 0; unit < 8; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_CUBE_MAP);
        }
        for (GLenum cap : {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_FOG, GL_SCISSOR_TEST})
            glDisable(cap);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPixelZoom(1.0f, 1.0f);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go upwards from (x, y) in GL, which is downwards in the target.
        glWindowPos2i(GLint(x), GLint(y));
        glDrawPixels(GLsizei(w), GLsizei(h), t.format, t.type, bytes.data());
        if (m_target)
            glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(m_target).fbo);
    }

    void Present(Surface* backBuffer) override
    {
        if (!Owner())
            return;
        m_applied = {};
        if (!Show(backBuffer)) {
            glFlush();
            return;
        }
        PaceToTheDisplay();
    }

    void PresentUnchanged(Surface* backBuffer) override
    {
        if (!Owner() || !m_window)
            return;
        // What the window shows is the back buffer still, unless the window
        // lost it: uncovered, resized or shown again.
        RECT area{};
        int topHeight = 0;
        const bool lost = !m_window->Window().Area(&area, &topHeight) || !m_shownArea ||
                          std::memcmp(&area, &*m_shownArea, sizeof(area)) != 0 || topHeight != m_shownTop ||
                          platform::win32::WindowExposures() != m_shownExposures;
        if (lost) {
            m_applied = {};
            Show(backBuffer);
        }
        PaceToTheDisplay();
    }

    // Copies the back buffer into the window and swaps; false when there
    // is no window to show it in.
    bool Show(Surface* backBuffer)
    {
        RECT area{};
        int topHeight = 0;
        m_shownExposures = platform::win32::WindowExposures();
        if (!m_window || !backBuffer || !m_window->Window().Area(&area, &topHeight))
            return false;
        m_shownArea = area;
        m_shownTop = topHeight;
        // The pointer is read through the stretch the copy below makes.
        platform::win32::SetWindowPicture(m_window->Window().Drawn(), int(FramebufferOf(backBuffer).width),
                                          int(FramebufferOf(backBuffer).height));
        // The back buffer's rows lie top first from GL's row 0, the window's
        // bottom first: the copy turns them over into the device window's
        // rectangle of the top-level window.
        Framebuffer& fb = FramebufferOf(backBuffer);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, GLint(fb.width), GLint(fb.height), area.left, topHeight - area.top, area.right,
                          topHeight - area.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Status bars: a plain strip (their texts are kept, not drawn).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glEnable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.83f, 0.82f, 0.78f, 1.0f);
        for (const RECT& strip : m_window->Window().StripAreas()) {
            glScissor(strip.left, topHeight - strip.bottom, strip.right - strip.left, strip.bottom - strip.top);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        m_window->Window().Swap();
        glBindFramebuffer(GL_FRAMEBUFFER, m_target ? FramebufferOf(m_target).fbo : fb.fbo);
        return true;
    }

    // A window shows no more frames than its display does, whatever the
    // interval asked and whether or not the driver waits in the swap:
    // presents are spaced by the refresh period (60 a second when the
    // display does not say), two to four periods for the longer intervals.
    void PaceToTheDisplay()
    {
        int hz = m_window->Window().RefreshRate();
        if (hz <= 0 || hz > 1000)
            hz = 60;
        int periods = 1;
        if (m_interval == D3DPRESENT_INTERVAL_TWO)
            periods = 2;
        else if (m_interval == D3DPRESENT_INTERVAL_THREE)
            periods = 3;
        else if (m_interval == D3DPRESENT_INTERVAL_FOUR)
            periods = 4;
        const auto period = std::chrono::nanoseconds(1000000000LL * periods / hz);
        const auto now = std::chrono::steady_clock::now();
        if (m_lastPresent && now < *m_lastPresent + period) {
            *m_lastPresent += period;
            std::this_thread::sleep_until(*m_lastPresent);
        } else {
            m_lastPresent = now;
        }
    }

    void SetCursorImage(UINT width, UINT height, const std::vector<uint8_t>& bgra, UINT hotX, UINT hotY) override
    {
        if (m_window)
            platform::win32::SetColourCursor(int(width), int(height), bgra.data(), int(hotX), int(hotY));
    }
    void ShowCursorImage(bool show) override
    {
        if (m_window)
            platform::win32::ShowColourCursor(show);
    }

    void PresentationChanged(const D3DPRESENT_PARAMETERS& params) override
    {
        m_interval = params.PresentationInterval;
        if (!m_window)
            return;
        platform::win32::SetWindowPicture(m_window->Window().Drawn(), int(params.BackBufferWidth),
                                          int(params.BackBufferHeight));
        // The window is full screen while a full-screen device uses it.
        bool fullscreen = !params.Windowed;
        if (fullscreen == m_fullscreen)
            return;
        m_fullscreen = platform::win32::SetWindowFullscreen(m_window->Window().TopLevel(), fullscreen,
                                                            int(params.BackBufferWidth), int(params.BackBufferHeight)) &&
                       fullscreen;
        if (fullscreen && !m_fullscreen)
            OutputDebugStringA(("d3d9: full screen " + std::to_string(params.BackBufferWidth) + " x " +
                                std::to_string(params.BackBufferHeight) + " cannot be set; drawing in a window\n")
                                   .c_str());
    }

    void Collect() override
    {
        std::vector<GLuint> dead;
        {
            std::lock_guard<std::mutex> lock(m_dead->mutex);
            dead.swap(m_dead->names);
        }
        if (!dead.empty())
            glDeleteTextures(GLsizei(dead.size()), dead.data());
    }

private:
    // True when GL may be called now: on the owning thread, with this
    // device's context current.
    bool Owner()
    {
        if (!m_context->OnOwner()) {
            Refuse("OpenGL: device used from a thread that does not own its context");
            return false;
        }
        if (!m_context->MakeCurrent()) {
            Refuse("OpenGL: cannot make the context current");
            return false;
        }
        return true;
    }

    Framebuffer& FramebufferOf(Surface* surface)
    {
        Framebuffer& fb = m_framebuffers[surface];
        // Keyed by address: a new surface at a freed one's address gets its
        // own buffers when its size differs.
        if (fb.fbo != 0 && (fb.width != surface->Width() || fb.height != surface->Height())) {
            glDeleteFramebuffers(1, &fb.fbo);
            glDeleteRenderbuffers(1, &fb.colour);
            glDeleteRenderbuffers(1, &fb.depth);
            fb = Framebuffer{};
        }
        if (fb.fbo == 0) {
            fb.width = surface->Width();
            fb.height = surface->Height();
            glGenFramebuffers(1, &fb.fbo);
            glGenRenderbuffers(1, &fb.colour);
            glGenRenderbuffers(1, &fb.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, fb.colour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(fb.width), GLsizei(fb.height));
            glBindRenderbuffer(GL_RENDERBUFFER, fb.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(fb.width), GLsizei(fb.height));
            glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb.colour);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb.depth);
        }
        return fb;
    }

    void ApplyTargetAndViewport(const DeviceState& state)
    {
        const TargetKey key{m_target ? FramebufferOf(m_target).fbo : 0, state.viewport};
        if (Same(m_applied.target, key))
            return;
        m_applied.target = key;
        if (m_target)
            glBindFramebuffer(GL_FRAMEBUFFER, key.framebuffer);
        const D3DVIEWPORT9& vp = state.viewport;
        // GL row r holds the target's row r: the image is kept upside down in
        // GL terms, so the viewport's top-left origin needs no flip.
        glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
    }

    // Clip-space fix-up after the projection: depth 0..1 to GL's -1..1,
    // rows flipped (see the viewport), and half a pixel so that pixel
    // centres fall on integer coordinates.
    void LoadClipFix(const D3DVIEWPORT9& vp)
    {
        const float dx = 1.0f / float(vp.Width), dy = 1.0f / float(vp.Height);
        const float fix[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, dx, dy, -1, 1};  // column-major
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(fix);
    }

    void ApplyTransforms(const DeviceState& state, const VertexLayout& layout)
    {
        if (layout.pretransformed) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            return;
        }
        LoadClipFix(state.viewport);
        // Row-vector matrices stored by rows are GL's column-vector matrices
        // stored by columns: they load as they are.
        D3DMATRIX proj = state.Transform(D3DTS_PROJECTION);
        glMultMatrixf(&proj.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        D3DMATRIX view = state.Transform(D3DTS_VIEW);
        glLoadMatrixf(&view.m[0][0]);
    }

    // Lighting runs on the processor (SubmitVertices): GL only interpolates
    // the colours. Normals still reach GL for coordinate generation.
    void ApplyLighting(const DeviceState& state)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        if (state.renderStates[D3DRS_NORMALIZENORMALS])
            glEnable(GL_NORMALIZE);
        else
            glDisable(GL_NORMALIZE);
    }

    // Sources the combiner has. The temporary register and the specular
    // colour are not among them: stages that use them run as a program
    // (D3D9GLStages.cpp).
    static GLenum Source(DWORD arg)
    {
        switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
        case D3DTA_TEXTURE: return GL_TEXTURE;
        case D3DTA_TFACTOR:
        case D3DTA_CONSTANT: return GL_CONSTANT;
        default: return GL_PREVIOUS;
        }
    }
    static GLenum Operand(DWORD arg, bool alpha)
    {
        bool complement = arg & D3DTA_COMPLEMENT;
        if (alpha || (arg & D3DTA_ALPHAREPLICATE))
            return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    }

    // One stage's colour or alpha operation as a combiner function of up to
    // three arguments. GL's INTERPOLATE is s0 s2 + s1 (1 - s2); the
    // modulate-add of the combine3 extension is s0 s2 + s1. An operation
    // that reads the texture of a stage without one passes the current
    // value on, so untextured geometry keeps its vertex colour and alpha
    // under the default stage states.
    void Combine(DWORD op, DWORD arg0, DWORD arg1, DWORD arg2, bool alpha, bool hasTexture)
    {
        constexpr DWORD kAlphaOf = D3DTA_ALPHAREPLICATE, kInverse = D3DTA_COMPLEMENT;
        GLenum mode = GL_MODULATE;
        float factor = 1.0f;
        DWORD src[3] = {arg1, arg2, D3DTA_CURRENT};
        int used = 2;
        auto set = [&](GLenum m, DWORD s0, DWORD s1, DWORD s2, int n) {
            mode = m;
            src[0] = s0;
            src[1] = s1;
            src[2] = s2;
            used = n;
        };
        switch (op) {
        case D3DTOP_SELECTARG1: set(GL_REPLACE, arg1, 0, 0, 1); break;
        case D3DTOP_SELECTARG2: set(GL_REPLACE, arg2, 0, 0, 1); break;
        case D3DTOP_MODULATE: break;
        case D3DTOP_MODULATE2X: factor = 2.0f; break;
        case D3DTOP_MODULATE4X: factor = 4.0f; break;
        case D3DTOP_ADD: mode = GL_ADD; break;
        case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
        case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; factor = 2.0f; break;
        case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
        // a1 + a2 (1 - a1)
        case D3DTOP_ADDSMOOTH: set(GL_MODULATE_ADD_ATI, arg2, arg1, arg1 ^ kInverse, 3); break;
        case D3DTOP_BLENDDIFFUSEALPHA: set(GL_INTERPOLATE, arg1, arg2, D3DTA_DIFFUSE | kAlphaOf, 3); break;
        case D3DTOP_BLENDTEXTUREALPHA: set(GL_INTERPOLATE, arg1, arg2, D3DTA_TEXTURE | kAlphaOf, 3); break;
        case D3DTOP_BLENDFACTORALPHA: set(GL_INTERPOLATE, arg1, arg2, D3DTA_TFACTOR | kAlphaOf, 3); break;
        case D3DTOP_BLENDCURRENTALPHA: set(GL_INTERPOLATE, arg1, arg2, D3DTA_CURRENT | kAlphaOf, 3); break;
        // a1 + a2 (1 - texture alpha)
        case D3DTOP_BLENDTEXTUREALPHAPM:
            set(GL_MODULATE_ADD_ATI, arg2, arg1, D3DTA_TEXTURE | kAlphaOf | kInverse, 3);
            break;
        // a1 + a1.alpha a2
        case D3DTOP_MODULATEALPHA_ADDCOLOR: set(GL_MODULATE_ADD_ATI, arg2, arg1, arg1 | kAlphaOf, 3); break;
        // a1 a2 + a1.alpha
        case D3DTOP_MODULATECOLOR_ADDALPHA: set(GL_MODULATE_ADD_ATI, arg1, arg1 | kAlphaOf, arg2, 3); break;
        // a1 + (1 - a1.alpha) a2
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
            set(GL_MODULATE_ADD_ATI, arg2, arg1, (arg1 ^ kInverse) | kAlphaOf, 3);
            break;
        // (1 - a1) a2 + a1.alpha
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
            set(GL_MODULATE_ADD_ATI, arg1 ^ kInverse, arg1 | kAlphaOf, arg2, 3);
            break;
        // a0 + a1 a2
        case D3DTOP_MULTIPLYADD: set(GL_MODULATE_ADD_ATI, arg1, arg0, arg2, 3); break;
        // a0 a1 + (1 - a0) a2
        case D3DTOP_LERP: set(GL_INTERPOLATE, arg1, arg2, arg0, 3); break;
        case D3DTOP_DOTPRODUCT3:
            if (!alpha)
                mode = GL_DOT3_RGBA;  // written to alpha as well, as the API does
            break;
        default:
            // Bump mapping and premodulation are not drawn: the stage passes
            // the current value on.
            set(GL_REPLACE, D3DTA_CURRENT, 0, 0, 1);
            break;
        }
        bool readsTexture = false;
        for (int k = 0; k < used; ++k)
            readsTexture |= (src[k] & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
        if (readsTexture && !hasTexture) {
            set(GL_REPLACE, D3DTA_CURRENT, 0, 0, 1);
            factor = 1.0f;
        }
        const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
        const GLenum source[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                                  alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                                  alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
        const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                                   alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                                   alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
        glTexEnvi(GL_TEXTURE_ENV, combine, GLint(mode));
        for (int k = 0; k < 3; ++k) {
            glTexEnvi(GL_TEXTURE_ENV, source[k], GLint(Source(src[k])));
            glTexEnvi(GL_TEXTURE_ENV, operand[k], GLint(Operand(src[k], alpha)));
        }
        glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, factor);
    }

    // Binds a texture or cube texture to the active unit, first sending GL
    // the levels (and faces) that changed; answers the target it is bound
    // to. Palette formats show as white.
    GLenum BindTexture(SurfaceChain* chain, const std::array<DWORD, D3DSAMP_LAST + 1>& sampler)
    {
        PixelTransfer t{};
        const GLenum compressed = chain && m_blockFormats ? CompressedFormat(chain->Format()) : 0;
        // Other formats are decoded here and go to GL as floats.
        const bool decoded = chain && !compressed && !Transfer(chain->Format(), &t) && DecodableFormat(chain->Format());
        if (!chain || (!compressed && !decoded && !Transfer(chain->Format(), &t))) {
            glBindTexture(GL_TEXTURE_2D, m_white);
            return GL_TEXTURE_2D;
        }
        const bool cube = chain->Faces() == 6;
        const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        std::lock_guard<std::mutex> lock(chain->backendMutex);
        auto* tex = static_cast<GLTexture*>(chain->backend.get());
        if (!tex) {
            tex = new GLTexture(m_dead);
            chain->backend.reset(tex);
            glGenTextures(1, &tex->name);
            tex->revisions.assign(size_t(chain->Levels()) * chain->Faces(), 0);
        }
        glBindTexture(target, tex->name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (UINT face = 0; face < chain->Faces(); ++face) {
            // Faces in the API's order are GL's in the same order, with
            // the same orientation; rows go up in order as they are.
            const GLenum image = cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
            for (UINT level = 0; level < chain->Levels(); ++level) {
                Surface* s = chain->At(face, level);
                uint64_t& held = tex->revisions[size_t(face) * chain->Levels() + level];
                if (s->Revision() == held)
                    continue;
                std::vector<uint8_t> bytes;
                uint64_t revision = 0;
                if (!s->Snapshot(&bytes, &revision))
                    continue;  // locked by the loading thread: the old bytes serve this draw
                if (compressed)
                    glCompressedTexImage2D(image, GLint(level), compressed, GLsizei(s->Width()), GLsizei(s->Height()), 0,
                                           GLsizei(bytes.size()), bytes.data());
                else if (decoded)
                    glTexImage2D(image, GLint(level), GL_RGBA32F, GLsizei(s->Width()), GLsizei(s->Height()), 0, GL_RGBA,
                                 GL_FLOAT, DecodeLevel(chain->Format(), bytes, s->Width(), s->Height()).data());
                else
                    glTexImage2D(image, GLint(level), t.internal, GLsizei(s->Width()), GLsizei(s->Height()), 0,
                                 t.format, t.type, bytes.data());
                held = revision;
            }
        }
        // Parameters belong to the texture object: set again only when its
        // sampler states changed.
        if (tex->sampler && *tex->sampler == sampler)
            return target;
        tex->sampler = sampler;
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(chain->Levels() - 1));
        auto address = [](DWORD a) {
            return a == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : a == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT
                   : a == D3DTADDRESS_BORDER ? GL_CLAMP_TO_BORDER : GL_REPEAT;
        };
        glTexParameteri(target, GL_TEXTURE_WRAP_S, address(sampler[D3DSAMP_ADDRESSU]));
        glTexParameteri(target, GL_TEXTURE_WRAP_T, address(sampler[D3DSAMP_ADDRESSV]));
        if (cube)
            glTexParameteri(target, GL_TEXTURE_WRAP_R, address(sampler[D3DSAMP_ADDRESSW]));
        float border[4];
        Colour4(sampler[D3DSAMP_BORDERCOLOR], border);
        glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
        bool linear = sampler[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        DWORD mip = sampler[D3DSAMP_MIPFILTER];
        bool minLinear = sampler[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLint min = mip == D3DTEXF_NONE ? (minLinear ? GL_LINEAR : GL_NEAREST)
                    : mip == D3DTEXF_POINT ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                           : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
        // The most detailed level drawn, the bias added to the level chosen,
        // and the anisotropy of an anisotropic filter.
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL,
                        GLint(std::min<DWORD>(sampler[D3DSAMP_MAXMIPLEVEL], chain->Levels() - 1)));
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, AsFloat(sampler[D3DSAMP_MIPMAPLODBIAS]));
        if (m_maxAnisotropy > 1.0f) {
            const bool anisotropic =
                sampler[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || sampler[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            const float wanted = anisotropic ? float(std::max<DWORD>(1, sampler[D3DSAMP_MAXANISOTROPY])) : 1.0f;
            glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(wanted, m_maxAnisotropy));
        }
        return target;
    }

    // Textures are bound (and sent when changed) on every draw; the rest
    // of the stages only when it changed. True when it did.
    bool ApplyStages(const DeviceState& state, const DrawCall& call, const VertexLayout& layout)
    {
        StageKey key{};
        key.stages = state.stageStates;
        key.factor = state.renderStates[D3DRS_TEXTUREFACTOR];
        key.pretransformed = layout.pretransformed;
        std::copy(std::begin(layout.texcoordSize), std::end(layout.texcoordSize), key.texcoordSize);
        GLenum bound[8] = {};
        for (UINT i = 0; i < 8; ++i) {
            if (state.stageStates[i][D3DTSS_COLOROP] == D3DTOP_DISABLE)
                break;
            glActiveTexture(GL_TEXTURE0 + i);
            bound[i] = BindTexture(call.textures[i], state.samplerStates[i]);
            key.texture[i] = call.textures[i] != nullptr;
            key.cube[i] = bound[i] == GL_TEXTURE_CUBE_MAP;
            if (state.stageStates[i][D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE)
                key.matrices[i] = state.Transform(D3DTS_TEXTURE0 + i);
        }
        if (Same(m_applied.stages, key))
            return false;
        m_applied.stages = key;
        float factor[4];
        Colour4(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
        m_activeStages = 0;
        for (UINT i = 0; i < 8; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            const auto& s = state.stageStates[i];
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_CUBE_MAP);
            if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE || m_activeStages != i) {
                DisableTexGen();
                continue;
            }
            ++m_activeStages;
            m_unitCube[i] = bound[i] == GL_TEXTURE_CUBE_MAP;
            glEnable(bound[i]);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            // The combiner's one constant: the stage's own constant when
            // an argument names it, else the texture factor.
            bool ownConstant = false;
            for (uint32_t arg : {D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAARG0,
                                 D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
                ownConstant |= (s[arg] & D3DTA_SELECTMASK) == D3DTA_CONSTANT;
            float constant[4];
            Colour4(s[D3DTSS_CONSTANT], constant);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, ownConstant ? constant : factor);
            const bool hasTexture = call.textures[i] != nullptr;
            // A stage that writes the temporary register leaves the current
            // value as it was.
            if (s[D3DTSS_RESULTARG] == D3DTA_TEMP) {
                Combine(D3DTOP_SELECTARG1, 0, D3DTA_CURRENT, 0, false, hasTexture);
                Combine(D3DTOP_SELECTARG1, 0, D3DTA_CURRENT, 0, true, hasTexture);
                ApplyCoordinates(state, i, layout);
                continue;
            }
            Combine(s[D3DTSS_COLOROP], s[D3DTSS_COLORARG0], s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2], false,
                    hasTexture);
            DWORD alphaOp = s[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : s[D3DTSS_ALPHAOP];
            DWORD alphaArg = s[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTA_CURRENT : s[D3DTSS_ALPHAARG1];
            Combine(alphaOp, s[D3DTSS_ALPHAARG0], alphaArg, s[D3DTSS_ALPHAARG2], true, hasTexture);
            ApplyCoordinates(state, i, layout);
        }
        glActiveTexture(GL_TEXTURE0);
        return true;
    }

    void DisableTexGen()
    {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }

    // Coordinate generation and the texture transform of stage i.
    void ApplyCoordinates(const DeviceState& state, UINT i, const VertexLayout& layout)
    {
        const auto& s = state.stageStates[i];
        DWORD gen = s[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
        DisableTexGen();
        if (gen != D3DTSS_TCI_PASSTHRU && !layout.pretransformed) {
            GLint mode = gen == D3DTSS_TCI_CAMERASPACENORMAL ? GL_NORMAL_MAP
                         : gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                         : gen == D3DTSS_TCI_SPHEREMAP ? GL_SPHERE_MAP
                                                       : GL_EYE_LINEAR;
            if (mode == GL_EYE_LINEAR) {
                // Eye planes are taken through the model-view current when
                // they are set: identity gives camera-space positions.
                glPushMatrix();
                glLoadIdentity();
                const float planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
                glTexGenfv(GL_S, GL_EYE_PLANE, planes[0]);
                glTexGenfv(GL_T, GL_EYE_PLANE, planes[1]);
                glTexGenfv(GL_R, GL_EYE_PLANE, planes[2]);
                glPopMatrix();
            }
            for (GLenum c : {GL_S, GL_T, GL_R})
                glTexGeni(c, GL_TEXTURE_GEN_MODE, mode);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            if (mode != GL_SPHERE_MAP)
                glEnable(GL_TEXTURE_GEN_R);
        }
        DWORD flags = s[D3DTSS_TEXTURETRANSFORMFLAGS];
        DWORD count = flags & 0xFF;
        if (count == D3DTTFF_DISABLE || layout.pretransformed)
            return;
        D3DMATRIX m = state.Transform(D3DTS_TEXTURE0 + i);
        int inputs = gen != D3DTSS_TCI_PASSTHRU ? 3 : layout.texcoordSize[std::min<DWORD>(7, s[D3DTSS_TEXCOORDINDEX] & 7)];
        // Two-element coordinates enter as (u, v, 1, 0) here and as
        // (s, t, 0, 1) in GL: the third and fourth rows trade places.
        if (inputs == 2)
            for (int c = 0; c < 4; ++c)
                std::swap(m.m[2][c], m.m[3][c]);
        if (!(flags & D3DTTFF_PROJECTED))
            for (int r = 0; r < 4; ++r)
                m.m[r][3] = r == 3 ? 1.0f : 0.0f;
        else if (count < 4)
            for (int r = 0; r < 4; ++r)  // the last produced element divides
                m.m[r][3] = m.m[r][count - 1];
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(&m.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
    }

    void ApplyPixelState(const DeviceState& state, const VertexLayout& layout)
    {
        const auto& rs = state.renderStates;
        glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                         : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                                   : GL_FILL);
        // Counter-clockwise on the screen reads clockwise in GL's rows here.
        glFrontFace(GL_CCW);
        if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        }
        if (rs[D3DRS_ZENABLE]) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(Compare(rs[D3DRS_ZFUNC]));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        if (rs[D3DRS_ALPHATESTENABLE]) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(Compare(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
            if (src == D3DBLEND_BOTHSRCALPHA) {
                src = D3DBLEND_SRCALPHA;
                dst = D3DBLEND_INVSRCALPHA;
            } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
                src = D3DBLEND_INVSRCALPHA;
                dst = D3DBLEND_SRCALPHA;
            }
            static const GLenum ops[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
            auto op = [&](DWORD o) { return o <= 5 ? ops[o] : GL_FUNC_ADD; };
            if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
                glBlendFuncSeparate(Blend(src), Blend(dst), Blend(rs[D3DRS_SRCBLENDALPHA]), Blend(rs[D3DRS_DESTBLENDALPHA]));
                glBlendEquationSeparate(op(rs[D3DRS_BLENDOP]), op(rs[D3DRS_BLENDOPALPHA]));
            } else {
                glBlendFunc(Blend(src), Blend(dst));
                glBlendEquation(op(rs[D3DRS_BLENDOP]));
            }
            float constant[4];
            Colour4(rs[D3DRS_BLENDFACTOR], constant);
            glBlendColor(constant[0], constant[1], constant[2], constant[3]);
        } else {
            glDisable(GL_BLEND);
        }
        if (rs[D3DRS_STENCILENABLE]) {
            glEnable(GL_STENCIL_TEST);
            // GL's front faces are the API's clockwise ones (see culling);
            // in two-sided mode the counter-clockwise ones have their own.
            const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
            glStencilFuncSeparate(GL_FRONT, Compare(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF]),
                                  rs[D3DRS_STENCILMASK]);
            glStencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                                StencilOp(rs[D3DRS_STENCILPASS]));
            glStencilFuncSeparate(GL_BACK, Compare(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]),
                                  GLint(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
            glStencilOpSeparate(GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                                StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                                StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        // Depth bias in depth units (the window depth here is the API's),
        // and the slope-scaled part.
        const float bias = AsFloat(rs[D3DRS_DEPTHBIAS]), slope = AsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
        if (bias != 0.0f || slope != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glEnable(GL_POLYGON_OFFSET_POINT);
            glPolygonOffset(slope, bias * float(1 << 24));
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glDisable(GL_POLYGON_OFFSET_POINT);
        }
        DWORD w = rs[D3DRS_COLORWRITEENABLE];
        glColorMask(w & 4 ? GL_TRUE : GL_FALSE, w & 2 ? GL_TRUE : GL_FALSE, w & 1 ? GL_TRUE : GL_FALSE,
                    w & 8 ? GL_TRUE : GL_FALSE);
        // Which input the fog reads: with table fog the depth (of a
        // pre-transformed vertex its own z), with vertex fog the depth or
        // the distance to the camera; a pre-transformed vertex under vertex
        // fog, or any vertex with neither mode, carries its fog factor in
        // its specular colour's alpha.
        const DWORD table = rs[D3DRS_FOGTABLEMODE], vertexMode = rs[D3DRS_FOGVERTEXMODE];
        m_fogInput = FogInput::None;
        DWORD equation = D3DFOG_LINEAR;
        if (rs[D3DRS_FOGENABLE]) {
            if (table != D3DFOG_NONE) {
                equation = table;
                m_fogInput = layout.pretransformed ? FogInput::ScreenDepth : FogInput::Depth;
            } else if (vertexMode != D3DFOG_NONE && !layout.pretransformed) {
                equation = vertexMode;
                m_fogInput = rs[D3DRS_RANGEFOGENABLE] ? FogInput::Range : FogInput::Depth;
            } else {
                m_fogInput = FogInput::SpecularAlpha;
            }
        }
        m_fogEquation = 0;
        if (m_fogInput != FogInput::None) {
            m_fogEquation = equation == D3DFOG_EXP ? GL_EXP : equation == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR;
            glEnable(GL_FOG);
            float colour[4];
            Colour4(rs[D3DRS_FOGCOLOR], colour);
            glFogfv(GL_FOG_COLOR, colour);
            glFogi(GL_FOG_MODE, equation == D3DFOG_EXP ? GL_EXP : equation == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
            // A factor given as it is: linear from 1 down to 0 returns it.
            const bool given = m_fogInput == FogInput::SpecularAlpha;
            glFogf(GL_FOG_START, given ? 1.0f : AsFloat(rs[D3DRS_FOGSTART]));
            glFogf(GL_FOG_END, given ? 0.0f : AsFloat(rs[D3DRS_FOGEND]));
            glFogf(GL_FOG_DENSITY, AsFloat(rs[D3DRS_FOGDENSITY]));
            glFogi(GL_FOG_COORD_SRC, m_fogInput == FogInput::Depth ? GL_FRAGMENT_DEPTH : GL_FOG_COORD);
        } else {
            glDisable(GL_FOG);
        }
    }

    // Texture coordinates that wrap (D3DRS_WRAPn for coordinate set n) go
    // the short way round between the corners of a triangle or the ends of
    // a line: each corner is moved by whole units to within one half of the
    // first. The primitives become a list of their own vertices; false
    // when nothing wraps.
    static bool Unwrap(const DeviceState& state, const DrawCall& call, const VertexLayout& layout, DrawCall* out)
    {
        DWORD wrap[8] = {};
        bool any = false;
        for (int i = 0; i < layout.texCount; ++i) {
            const uint32_t rs = i < 8 ? D3DRS_WRAP0 + uint32_t(i) : 0;
            wrap[i] = state.renderStates[rs] & 0xF;
            any |= wrap[i] != 0;
        }
        if (!any || call.type == D3DPT_POINTLIST)
            return false;
        const bool lines = call.type == D3DPT_LINELIST || call.type == D3DPT_LINESTRIP;
        const UINT corners = lines ? 2 : 3;
        // The primitives' vertex numbers, in drawing order.
        std::vector<uint32_t> order;
        auto vertex = [&](UINT k) { return call.indices.empty() ? uint32_t(k) : call.indices[k]; };
        for (UINT p = 0; p < call.primitiveCount; ++p) {
            UINT k[3];
            switch (call.type) {
            case D3DPT_LINELIST: k[0] = 2 * p; k[1] = 2 * p + 1; break;
            case D3DPT_LINESTRIP: k[0] = p; k[1] = p + 1; break;
            case D3DPT_TRIANGLESTRIP:  // every other one turned back to keep its winding
                k[0] = p; k[1] = p % 2 ? p + 2 : p + 1; k[2] = p % 2 ? p + 1 : p + 2; break;
            case D3DPT_TRIANGLEFAN: k[0] = p + 1; k[1] = p + 2; k[2] = 0; break;
            default: k[0] = 3 * p; k[1] = 3 * p + 1; k[2] = 3 * p + 2; break;
            }
            for (UINT c = 0; c < corners; ++c)
                order.push_back(vertex(k[c]));
        }
        *out = call;
        out->type = lines ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
        out->indices.clear();
        out->vertexCount = UINT(order.size());
        out->vertices.assign(order.size() * call.stride, 0);
        for (size_t v = 0; v < order.size(); ++v) {
            if (uint64_t(order[v] + 1) * call.stride > call.vertices.size())
                return false;  // an index past the vertices: drawn as given
            std::memcpy(&out->vertices[v * call.stride], &call.vertices[size_t(order[v]) * call.stride], call.stride);
        }
        for (size_t first = 0; first + corners <= order.size(); first += corners)
            for (int set = 0; set < layout.texCount; ++set)
                for (int c = 0; c < layout.texcoordSize[set] && c < 4; ++c) {
                    if (!(wrap[set] & (1u << c)))
                        continue;
                    const size_t at = size_t(layout.texcoord[set]) + 4 * size_t(c);
                    float reference;
                    std::memcpy(&reference, &out->vertices[first * call.stride + at], 4);
                    for (UINT corner = 1; corner < corners; ++corner) {
                        float value;
                        uint8_t* place = &out->vertices[(first + corner) * call.stride + at];
                        std::memcpy(&value, place, 4);
                        value -= std::round(value - reference);
                        std::memcpy(place, &value, 4);
                    }
                }
        return true;
    }

    // Point size, its scaling by the distance to the camera (in pixels of
    // the viewport's height), and point sprites, whose texture coordinates
    // run from (0, 0) at their top left.
    void ApplyPoints(const DeviceState& state, const VertexLayout& layout)
    {
        const auto& rs = state.renderStates;
        const float low = std::max(0.0f, AsFloat(rs[D3DRS_POINTSIZE_MIN]));
        const float high = std::max(low, std::min(AsFloat(rs[D3DRS_POINTSIZE_MAX]), kMaxPointSize));
        m_pointScale = rs[D3DRS_POINTSCALEENABLE] && !layout.pretransformed ? float(state.viewport.Height) : 1.0f;
        m_pointSize = AsFloat(rs[D3DRS_POINTSIZE]);
        glPointParameterf(GL_POINT_SIZE_MIN, low);
        glPointParameterf(GL_POINT_SIZE_MAX, high);
        const float attenuation[3] = {m_pointScale != 1.0f ? AsFloat(rs[D3DRS_POINTSCALE_A]) : 1.0f,
                                      m_pointScale != 1.0f ? AsFloat(rs[D3DRS_POINTSCALE_B]) : 0.0f,
                                      m_pointScale != 1.0f ? AsFloat(rs[D3DRS_POINTSCALE_C]) : 0.0f};
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
        glPointSize(std::clamp(m_pointSize * m_pointScale, 1.0f, kMaxPointSize));
        const bool sprites = rs[D3DRS_POINTSPRITEENABLE] != 0;
        // Rows lie top first from GL's row 0, so the lower-left origin puts
        // the coordinates' origin at the sprite's top.
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
        if (sprites)
            glEnable(GL_POINT_SPRITE);
        else
            glDisable(GL_POINT_SPRITE);
        for (GLenum unit = 0; unit < 8; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, sprites ? GL_TRUE : GL_FALSE);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    // Stages the combiner cannot express run as a fragment program, which
    // then adds the specular colour and the fog itself.
    void ApplyStageProgram(const DeviceState& state, const DrawCall& call)
    {
        if (!StagesNeedProgram(state, m_activeStages)) {
            if (m_programOn)
                StagePrograms::UseNone();
            m_programOn = false;
            return;
        }
        StageProgramInputs in;
        in.stages = m_activeStages;
        for (UINT i = 0; i < m_activeStages && i < 8; ++i) {
            in.texture[i] = call.textures[i] != nullptr;
            in.cube[i] = m_unitCube[i];
        }
        in.fogEquation = m_fogEquation;
        in.specular = state.renderStates[D3DRS_SPECULARENABLE] != 0;
        m_programOn = m_programs.Use(StageProgramSource(state, in), state);
    }

    // Vertices go to GL from client arrays. Pre-transformed ones are turned
    // into clip coordinates here; with software vertex processing, blended
    // positions are blended here from the world matrices.
    void SubmitVertices(const DeviceState& state, const DrawCall& call, const VertexLayout& layout)
    {
        const uint8_t* base = call.vertices.data();
        const UINT n = call.vertexCount, stride = call.stride;
        // The arrays GL reads during this draw: kept from draw to draw, so a
        // frame of many small draws allocates nothing here. Every element
        // used is written below.
        std::vector<float>& positions = m_drawPositions;
        positions.resize(size_t(n) * 4);
        const D3DVIEWPORT9& vp = state.viewport;
        D3DMATRIX world = state.Transform(D3DTS_WORLD);
        // Per vertex when blended on the processor: normals go through the
        // normal matrix of their position's blend.
        std::vector<D3DMATRIX>& blended = m_drawBlended;
        blended.clear();
        for (UINT v = 0; v < n; ++v) {
            float p[4];
            std::memcpy(p, base + size_t(v) * stride, size_t(layout.positionFloats) * 4);
            float* out = &positions[size_t(v) * 4];
            if (layout.pretransformed) {
                float w = p[3] != 0.0f ? 1.0f / p[3] : 1.0f;
                float x = (2.0f * (p[0] - float(vp.X)) + 1.0f) / float(vp.Width) - 1.0f;
                float y = (2.0f * (p[1] - float(vp.Y)) + 1.0f) / float(vp.Height) - 1.0f;
                float z = 2.0f * p[2] - 1.0f;
                out[0] = x * w;
                out[1] = y * w;
                out[2] = z * w;
                out[3] = w;
                continue;
            }
            float in[4] = {p[0], p[1], p[2], 1.0f};
            D3DMATRIX m = world;
            if (layout.weights > 0 && state.renderStates[D3DRS_VERTEXBLEND] != D3DVBF_DISABLE &&
                state.softwareVertexProcessing) {
                // With indices in the last element, the weights before it
                // pick their matrices by those indices when indexed blending
                // is on.
                const int weights = layout.weights - (layout.indexed ? 1 : 0);
                const uint8_t* vertex = base + size_t(v) * stride;
                const bool indexed = layout.indexed && state.renderStates[D3DRS_INDEXEDVERTEXBLENDENABLE];
                m = Blended(state, vertex + 12,
                            int(std::min<DWORD>(DWORD(weights), state.renderStates[D3DRS_VERTEXBLEND] & 3)),
                            indexed ? vertex + 12 + 4 * weights : nullptr);
                blended.resize(n, world);
                blended[v] = m;
            }
            for (int c = 0; c < 4; ++c)
                out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
        }
        // World is applied above; the model-view holds the view alone.
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, positions.data());
        std::vector<float>& normals = m_drawNormals;
        normals.clear();
        if (layout.normal >= 0 && !layout.pretransformed) {
            // Normals turn by the inverse transpose, which keeps them upright
            // on surfaces the world stretches unevenly.
            const D3DMATRIX normalWorld = NormalMatrix(world);
            normals.resize(size_t(n) * 3);
            for (UINT v = 0; v < n; ++v) {
                float nr[3];
                std::memcpy(nr, base + size_t(v) * stride + layout.normal, 12);
                const D3DMATRIX m = blended.empty() ? normalWorld : NormalMatrix(blended[v]);
                for (int c = 0; c < 3; ++c)
                    normals[size_t(v) * 3 + c] = nr[0] * m.m[0][c] + nr[1] * m.m[1][c] + nr[2] * m.m[2][c];
            }
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, normals.data());
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0.0f, 0.0f, 0.0f);
        }
        // Colours: lit here with the device's lights, or the vertex's own
        // (white and black when it has none); specular is added after the
        // texture stages when enabled.
        const bool lit = state.renderStates[D3DRS_LIGHTING] && !layout.pretransformed;
        // A stage program may read the specular colour as an argument.
        const bool specular = state.renderStates[D3DRS_SPECULARENABLE] != 0 || m_programOn;
        std::vector<float>& colours = m_drawColours;
        std::vector<float>& secondary = m_drawSecondary;
        colours.resize(size_t(n) * 4);
        secondary.resize(specular ? size_t(n) * 3 : 0);
        std::optional<VertexLighter> lighter;
        if (lit)
            lighter.emplace(state);
        for (UINT v = 0; v < n; ++v) {
            const uint8_t* vertex = base + size_t(v) * stride;
            D3DCOLOR diffuse = 0xFFFFFFFF, spec = 0;
            if (layout.diffuse >= 0)
                std::memcpy(&diffuse, vertex + layout.diffuse, 4);
            if (layout.specular >= 0)
                std::memcpy(&spec, vertex + layout.specular, 4);
            float d[4], sp[4];
            if (lighter) {
                const float zero[3] = {0, 0, 0};
                lighter->Light(&positions[size_t(v) * 4], normals.empty() ? zero : &normals[size_t(v) * 3],
                               layout.diffuse >= 0 ? &diffuse : nullptr, layout.specular >= 0 ? &spec : nullptr, d, sp);
            } else {
                Colour4(diffuse, d);
                Colour4(spec, sp);
            }
            std::copy(d, d + 4, &colours[size_t(v) * 4]);
            if (specular)
                std::copy(sp, sp + 3, &secondary[size_t(v) * 3]);
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colours.data());
        std::vector<float>& fogDistances = m_drawFogDistances;
        if (m_fogInput == FogInput::Range || m_fogInput == FogInput::ScreenDepth ||
            m_fogInput == FogInput::SpecularAlpha) {
            const D3DMATRIX view = state.Transform(D3DTS_VIEW);
            fogDistances.resize(n);
            for (UINT v = 0; v < n; ++v) {
                const uint8_t* vertex = base + size_t(v) * stride;
                if (m_fogInput == FogInput::ScreenDepth) {
                    std::memcpy(&fogDistances[v], vertex + 8, 4);
                } else if (m_fogInput == FogInput::SpecularAlpha) {
                    D3DCOLOR spec = 0;
                    if (layout.specular >= 0)
                        std::memcpy(&spec, vertex + layout.specular, 4);
                    fogDistances[v] = float(spec >> 24) / 255.0f;
                } else {
                    const float* p = &positions[size_t(v) * 4];
                    float eye[3];
                    for (int c = 0; c < 3; ++c)
                        eye[c] = p[0] * view.m[0][c] + p[1] * view.m[1][c] + p[2] * view.m[2][c] + view.m[3][c];
                    fogDistances[v] = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
                }
            }
            glEnableClientState(GL_FOG_COORD_ARRAY);
            glFogCoordPointer(GL_FLOAT, 0, fogDistances.data());
        } else {
            glDisableClientState(GL_FOG_COORD_ARRAY);
        }
        if (specular) {
            if (!m_programOn)
                glEnable(GL_COLOR_SUM);
            glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
            glSecondaryColorPointer(3, GL_FLOAT, 0, secondary.data());
        } else {
            glDisable(GL_COLOR_SUM);
            glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        }
        for (UINT i = 0; i < 8; ++i) {
            glClientActiveTexture(GL_TEXTURE0 + i);
            DWORD set = state.stageStates[i][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            if (i < m_activeStages && set < UINT(layout.texCount)) {
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(layout.texcoordSize[set], GL_FLOAT, GLsizei(stride), base + layout.texcoord[set]);
            } else {
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
        }
        if (call.type == D3DPT_POINTLIST && layout.psize >= 0) {
            // Each point its own size.
            const size_t points = call.indices.empty() ? n : call.indices.size();
            for (size_t k = 0; k < points; ++k) {
                const UINT i = call.indices.empty() ? UINT(k) : call.indices[k];
                if (i >= n)
                    continue;
                float size;
                std::memcpy(&size, base + size_t(i) * stride + layout.psize, 4);
                glPointSize(std::clamp(size * m_pointScale, 1.0f, kMaxPointSize));
                glDrawArrays(GL_POINTS, GLint(i), 1);
            }
            m_applied.pixel.reset();  // the point size is the last vertex's now
        } else if (call.indices.empty())
            glDrawArrays(Primitive(call.type), 0, GLsizei(n));
        else
            glDrawElements(Primitive(call.type), GLsizei(call.indices.size()), GL_UNSIGNED_INT, call.indices.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glDisableClientState(GL_FOG_COORD_ARRAY);
    }

    // Matrices k = 0..count by their weights (the last one's the rest of 1),
    // taken at the indices given or in order.
    static D3DMATRIX Blended(const DeviceState& state, const uint8_t* weights, int count, const uint8_t* indices)
    {
        float w[5] = {};
        std::memcpy(w, weights, size_t(count) * 4);
        float last = 1.0f;
        for (int i = 0; i < count; ++i)
            last -= w[i];
        w[count] = last;
        D3DMATRIX r{};
        for (int k = 0; k <= count; ++k) {
            D3DMATRIX m = state.Transform(D3DTS_WORLDMATRIX(indices ? uint32_t(indices[k]) : uint32_t(k)));
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    r.m[i][j] += w[k] * m.m[i][j];
        }
        return r;
    }

    // What the state sent to GL was made from, by group. Keys hold 4-byte
    // members only, so they compare bit for bit.
    struct TargetKey {
        GLuint framebuffer;
        D3DVIEWPORT9 viewport;
    };
    struct TransformKey {
        uint32_t pretransformed;
        DWORD width, height;  // of the viewport, for the clip fix-up
        D3DMATRIX projection, view;
    };
    struct StageKey {
        std::array<std::array<DWORD, D3DTSS_LAST + 1>, D3D_MAX_TEXTURE_STAGES> stages;
        DWORD factor;
        uint32_t pretransformed;
        int32_t texcoordSize[8];
        uint32_t texture[8], cube[8];
        D3DMATRIX matrices[8];  // texture transforms of the stages that use them
    };
    struct PixelKey {
        std::array<DWORD, D3DRS_LAST + 1> renderStates;
        uint32_t pretransformed;
        DWORD viewportHeight;  // scales point sizes
    };
    static_assert(sizeof(TargetKey) == 7 * 4 && sizeof(TransformKey) == 35 * 4 &&
                  sizeof(StageKey) == (8 * (D3DTSS_LAST + 1) + 2 + 8 * 3 + 8 * 16) * 4 &&
                  sizeof(PixelKey) == (D3DRS_LAST + 3) * 4);
    // Empty when GL may hold something else: anything but a draw that
    // changes GL state forgets it all.
    struct Applied {
        std::optional<TargetKey> target;
        std::optional<TransformKey> transforms;
        std::optional<StageKey> stages;
        std::optional<PixelKey> pixel;
        bool program = false;
    };

    static TransformKey MakeTransformKey(const DeviceState& state, const VertexLayout& layout)
    {
        TransformKey key{};
        key.pretransformed = layout.pretransformed;
        if (!layout.pretransformed) {
            key.width = state.viewport.Width;
            key.height = state.viewport.Height;
            key.projection = state.Transform(D3DTS_PROJECTION);
            key.view = state.Transform(D3DTS_VIEW);
        }
        return key;
    }

    static PixelKey MakePixelKey(const DeviceState& state, const VertexLayout& layout)
    {
        PixelKey key{};
        key.renderStates = state.renderStates;
        key.pretransformed = layout.pretransformed;
        key.viewportHeight = state.viewport.Height;
        return key;
    }

    std::unique_ptr<GLContext> m_context;
    WindowContext* m_window = nullptr;
    Applied m_applied;
    bool m_fullscreen = false;
    UINT m_interval = D3DPRESENT_INTERVAL_DEFAULT;
    std::optional<std::chrono::steady_clock::time_point> m_lastPresent;
    // Where the window last showed the back buffer, and the exposures then.
    std::optional<RECT> m_shownArea;
    int m_shownTop = 0;
    uint64_t m_shownExposures = 0;
    std::shared_ptr<DeadNames> m_dead = std::make_shared<DeadNames>();
    std::map<Surface*, Framebuffer> m_framebuffers;
    Surface* m_target = nullptr;
    GLuint m_white = 0;
    bool m_blockFormats = false;
    float m_maxAnisotropy = 1.0f;
    bool m_toldShaders = false;
    enum class FogInput { None, Depth, Range, ScreenDepth, SpecularAlpha };
    FogInput m_fogInput = FogInput::None;
    unsigned m_fogEquation = 0;
    static constexpr float kMaxPointSize = 64.0f;  // the profile's largest point
    float m_pointSize = 1.0f, m_pointScale = 1.0f;
    bool m_unitCube[8] = {};
    StagePrograms m_programs;
    bool m_programOn = false;
    UINT m_activeStages = 0;
    std::vector<float> m_drawPositions, m_drawNormals, m_drawColours, m_drawSecondary, m_drawFogDistances;
    std::vector<D3DMATRIX> m_drawBlended;
};

// Mesa's software rasteriser takes and frees large upload blocks every
// frame; with the allocator's default trimming, each free at the top of the
// heap went back to the system and each frame faulted it in again (half a
// frame's time). The process keeps up to 64 MB of freed heap instead.
void KeepFreedHeapForDrawing()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 64 << 20); });
}

std::unique_ptr<DeviceBackend> MakeGLBackend(const D3DPRESENT_PARAMETERS& params, std::string* reason)
{
    KeepFreedHeapForDrawing();
    // A device on a real window draws there; otherwise off screen.
    if (params.hDeviceWindow && ::IsWindow(params.hDeviceWindow) && platform::win32::HasRealWindows()) {
        std::string why;
        if (auto window = platform::win32::CreateWindowGLContext(params.hDeviceWindow, &why)) {
            if (window->MakeCurrent())
                return std::make_unique<FrameRepeats>(
                    std::make_unique<GLBackend>(std::make_unique<WindowContext>(std::move(window))));
            why = "cannot make the window's context current";
        }
        OutputDebugStringA(("d3d9: no GL in the window (" + why + "); off screen\n").c_str());
    }
    std::unique_ptr<GLContext> context = CreateOffscreenGLContext(reason);
    if (!context)
        return nullptr;
    return std::make_unique<GLBackend>(std::move(context));
}

}  // namespace

IDirect3D9* CreateGLFactory(std::string* reason)
{
    if (!OffscreenGLAvailable(reason))
        return nullptr;
    LogLine("Direct3DCreate9()");
    return new Direct3D(false, &MakeGLBackend);
}

}  // namespace platform::d3d9
