// An OpenGL compatibility-profile context. Off screen it runs on EGL's
// surfaceless platform with Mesa's software rasteriser, so no display is
// needed; a window back end can add another way to make one.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace platform::d3d9 {

class GLContext {
public:
    virtual ~GLContext() = default;
    // Several devices may share a thread: each makes its context current
    // before it calls GL.
    virtual bool MakeCurrent() = 0;
    // The thread that made the context; GL is called on no other.
    std::thread::id Owner() const { return m_owner; }
    bool OnOwner() const { return std::this_thread::get_id() == m_owner; }

protected:
    std::thread::id m_owner = std::this_thread::get_id();
};

// Whether the off-screen platform starts at all (no context is made).
bool OffscreenGLAvailable(std::string* reason);
// Null with a reason when EGL or the context cannot be had.
std::unique_ptr<GLContext> CreateOffscreenGLContext(std::string* reason);

}  // namespace platform::d3d9
