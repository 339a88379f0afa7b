// The off-screen GL context: EGL surfaceless platform, software rasteriser.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/d3d9/GLContext.h"
#include "platform/win32/WindowSystem.h"

namespace platform::d3d9 {

namespace {

// One display for the process, initialised once and never terminated, since
// terminating it would pull every context away.
EGLDisplay Display(std::string* reason)
{
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    std::call_once(once, [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // Off-screen pictures are screenshots and golden images: rasterised
        // on the calling thread, they come out the same on every machine
        // (and the rasteriser's own worker threads stay out of the picture).
        setenv("LP_NUM_THREADS", "0", 0);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            failure = "no eglGetPlatformDisplayEXT";
            return;
        }
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            failure = "no surfaceless EGL display";
            return;
        }
        display = d;
    });
    if (display == EGL_NO_DISPLAY)
        *reason = failure;
    return display;
}

// The off-screen context this thread made current last (by its serial,
// never reused, so a new context at a freed one's address is not taken for
// it), and the window GL changes counted then. Asking EGL which context is
// current costs a system call, and a device asks before every draw.
struct KnownCurrent {
    uint64_t serial = 0;
    uint64_t windowChanges = 0;
};
thread_local KnownCurrent t_knownCurrent;
std::atomic<uint64_t> s_nextContextSerial{1};

class EGLContextHolder : public GLContext {
public:
    EGLContextHolder(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}
    // Another device's context current on this thread stays current.
    ~EGLContextHolder() override
    {
        if (t_knownCurrent.serial == m_serial)
            t_knownCurrent = {};
        if (eglGetCurrentContext() == m_context)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
    bool MakeCurrent() override
    {
        KnownCurrent& known = t_knownCurrent;
        const uint64_t windowChanges = win32::WindowGLChanges();
        if (known.serial == m_serial && known.windowChanges == windowChanges)
            return true;
        if (eglGetCurrentContext() != m_context &&
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE) {
            known = {};
            return false;
        }
        known = {m_serial, windowChanges};
        return true;
    }

private:
    EGLDisplay m_display;
    EGLContext m_context;
    const uint64_t m_serial = s_nextContextSerial.fetch_add(1, std::memory_order_relaxed);
};

}  // namespace

bool OffscreenGLAvailable(std::string* reason)
{
    return Display(reason) != EGL_NO_DISPLAY;
}

std::unique_ptr<GLContext> CreateOffscreenGLContext(std::string* reason)
{
    EGLDisplay display = Display(reason);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        *reason = "EGL has no desktop OpenGL";
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        *reason = "no compatibility-profile context";
        return nullptr;
    }
    auto holder = std::make_unique<EGLContextHolder>(display, context);
    if (!holder->MakeCurrent()) {
        *reason = "cannot make the context current";
        return nullptr;
    }
    return holder;
}

}  // namespace platform::d3d9
