// The SDL2 window back end: one SDL window per top-level window (child
// windows and the status bar are rectangles in it), and SDL's events turned
// into messages: focus to activation, close to WM_CLOSE, resize to WM_SIZE,
// exposure to WM_PAINT, keys, text and the mouse. The class has no
// CS_DBLCLKS, so a second click is another button-down.
#include <map>

#include "platform/sdl/SdlPump.h"
#include "platform/sdl/SdlTranslate.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

// SDL windows that GL contexts draw to. A window closed while its context
// lives is only hidden; the last context to go destroys it, so a device
// torn down after its window still has a drawable to release its objects
// with.
struct GLHold {
    // Raised in CreateGL once a context exists and lowered in ~SdlGLContext, so a failed creation
    // leaves no entry behind.
    int contexts = 0;
    // Set when the back end gives the window up while contexts still draw to it. From then on the
    // last ~SdlGLContext is the one that must destroy it.
    bool closed = false;
};
// An entry exists only while a window has at least one context, so finding none means the window
// may be destroyed at once. The map sits outside the back end because a context can outlive it.
std::map<SDL_Window*, GLHold>& GLHolds()
{
    static std::map<SDL_Window*, GLHold> holds;
    return holds;
}

// Draws for m_hwnd, which may be a child, through the SDL window of its top-level window m_top.
// Since children have no SDL window of their own, Area tells the caller which part of the drawable
// is theirs.
class SdlGLContext : public WindowGLContext {
public:
    SdlGLContext(SDL_Window* window, SDL_GLContext context, HWND top, HWND hwnd)
        : m_window(window), m_context(context), m_top(top), m_hwnd(hwnd)
    {
    }
    ~SdlGLContext() override
    {
        NoteWindowGLChange();
        // A current context is unbound before it is deleted. The window is still valid here, even
        // if closed, because this context's hold has not been released yet.
        if (SDL_GL_GetCurrentContext() == m_context)
            SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        auto it = GLHolds().find(m_window);
        // With two contexts on a closed window, the first to go takes the count from 2 to 1 and
        // leaves the window alone; the second takes it to 0 and destroys it. If the window is
        // still open at 0, just the entry goes and DestroyNative later destroys the window
        // directly.
        if (it != GLHolds().end() && --it->second.contexts <= 0) {
            if (it->second.closed)
                SDL_DestroyWindow(m_window);
            // The entry must go with the last context: SDL may give a later window the same
            // address, which would then be taken for a held one.
            GLHolds().erase(it);
        }
    }
    bool MakeCurrent() override
    {
        // Both must match, since a context can be current on a different window. When they do, the
        // switch and its notice are skipped.
        if (SDL_GL_GetCurrentContext() == m_context && SDL_GL_GetCurrentWindow() == m_window)
            return true;
        NoteWindowGLChange();
        return SDL_GL_MakeCurrent(m_window, m_context) == 0;
    }
    bool Area(RECT* area, int* topHeight) override
    {
        // Both rectangles are on the screen, so subtracting the top-level corner gives a place
        // inside the drawable. A top-level window at (100,50)-(900,650) with a child at
        // (100,80)-(900,630) gives the area (0,30)-(800,580) and a topHeight of 600. A caller
        // needs that height because OpenGL counts rows from the bottom: the child starts 600 - 580
        // = 20 rows up.
        RECT top{}, inner{};
        if (!GetWindowRect(m_top, &top) || !GetWindowRect(m_hwnd, &inner))
            return false;
        *area = RECT{inner.left - top.left, inner.top - top.top, inner.right - top.left, inner.bottom - top.top};
        *topHeight = top.bottom - top.top;
        return true;
    }
    void Swap() override { SDL_GL_SwapWindow(m_window); }
    int RefreshRate() override
    {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        // 0 stands for an unknown rate, which is also what SDL itself reports when the display
        // does not specify one.
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
            return 0;
        return mode.refresh_rate;
    }
    HWND TopLevel() const override { return m_top; }
    HWND Drawn() const override { return m_hwnd; }
    std::vector<RECT> StripAreas() override
    {
        std::vector<HWND> bars;
        {
            // The lock covers just the walk over the records; the rectangles are asked for
            // afterwards from the collected handles. A bar that has gone by then fails
            // GetWindowRect and is left out.
            std::lock_guard<std::recursive_mutex> lock(RecordLock());
            for (auto& [id, w] : Records())
                if (w.parent == m_top && (w.style & WS_VISIBLE) && w.className == STATUSCLASSNAMEA)
                    bars.push_back(HandleOf(id));
        }
        RECT top{};
        GetWindowRect(m_top, &top);
        std::vector<RECT> out;
        for (HWND bar : bars) {
            RECT r{};
            if (GetWindowRect(bar, &r))
                out.push_back(RECT{r.left - top.left, r.top - top.top, r.right - top.left, r.bottom - top.top});
        }
        return out;
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    HWND m_top, m_hwnd;
};

class SdlBackend : public WindowBackend {
public:
    SdlBackend()
    {
        // The listener captures this, so its number is kept for the destructor to remove it.
        m_listener = sdl::AddListener([this](const SDL_Event& e) { OnEvent(e); });
    }
    ~SdlBackend() override
    {
        // Removed first, so that no event reaches OnEvent while the windows are being torn down.
        sdl::RemoveListener(m_listener);
        NoteWindowGLChange();
        for (auto& [hwnd, window] : m_windows) {
            // A window with live contexts is left to them, as in DestroyNative; the others are
            // destroyed here.
            if (auto held = GLHolds().find(window); held != GLHolds().end())
                held->second.closed = true;
            else
                SDL_DestroyWindow(window);
        }
        if (m_cursor)
            SDL_FreeCursor(m_cursor);
    }

    bool CreateNative(HWND hwnd, const std::string& text, const RECT& rect) override
    {
        // An empty or inverted rectangle still gives a window of at least 1 by 1.
        int w = std::max<int>(rect.right - rect.left, 1), h = std::max<int>(rect.bottom - rect.top, 1);
        // The window stays hidden until ShowNative. The OpenGL flag has to be given at creation,
        // because CreateGL may later ask for a context on any of these windows.
        SDL_Window* window = SDL_CreateWindow(text.c_str(), rect.left, rect.top, w, h,
                                              SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!window) {
            OutputDebugStringA((std::string("windows: SDL_CreateWindow failed: ") + SDL_GetError() + "\n").c_str());
            return false;
        }
        // Stored only on success, so the map holds no null window. QueryCursorNative and Handle
        // rely on this: a null from SDL matches no entry.
        m_windows[hwnd] = window;
        return true;
    }
    void DestroyNative(HWND hwnd) override
    {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        NoteWindowGLChange();
        auto held = GLHolds().find(it->second);
        if (held != GLHolds().end()) {
            // To the user the window is gone, while the contexts keep their drawable.
            SDL_HideWindow(it->second);
            held->second.closed = true;
        } else {
            SDL_DestroyWindow(it->second);
        }
        // Forgotten in both cases, so late events of a window that is merely hidden find no handle
        // and are dropped.
        m_windows.erase(it);
    }
    void ShowNative(HWND hwnd, bool show) override
    {
        if (SDL_Window* w = Window(hwnd)) {
            if (show) {
                SDL_ShowWindow(w);
                SDL_RaiseWindow(w);
            } else {
                SDL_HideWindow(w);
            }
        }
    }
    void MoveNative(HWND hwnd, const RECT& rect) override
    {
        if (SDL_Window* w = Window(hwnd)) {
            // A size change handled while this is set does not go to NativeResized, so the
            // program's own resize is not reported back to it as one from outside.
            m_ownResize = true;
            SDL_SetWindowPosition(w, rect.left, rect.top);
            SDL_SetWindowSize(w, std::max<int>(rect.right - rect.left, 1), std::max<int>(rect.bottom - rect.top, 1));
            m_ownResize = false;
        }
    }
    void SetTextNative(HWND hwnd, const std::string& text) override
    {
        if (SDL_Window* w = Window(hwnd))
            SDL_SetWindowTitle(w, text.c_str());
    }
    bool SetFullscreen(HWND hwnd, bool fullscreen, int width, int height) override
    {
        SDL_Window* w = Window(hwnd);
        if (!w)
            return false;
        if (fullscreen) {
            SDL_DisplayMode mode{};
            // Starting from the window's present mode keeps its pixel format and refresh rate and
            // replaces just the size. This must come before the switch, which uses the mode set
            // here. If the mode cannot be read, the switch is still tried.
            if (SDL_GetWindowDisplayMode(w, &mode) == 0) {
                mode.w = width;
                mode.h = height;
                SDL_SetWindowDisplayMode(w, &mode);
            }
        }
        return SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
    }
    void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    bool QueryCursorNative(POINT& point) override
    {
        SDL_Window* focus = SDL_GetMouseFocus();
        HWND hwnd = nullptr;
        for (auto& [h, w] : m_windows)
            if (w == focus)
                hwnd = h;
        if (!hwnd)
            return false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        point = POINT{x, y};
        // PointerTarget rewrites the point relative to the target and in its picture's
        // coordinates, so it has to be converted back to the screen from that same target.
        HWND target = PointerTarget(hwnd, &point);
        return ClientToScreen(target, &point) != FALSE;
    }
    // Into the window under the point (the first one when none is), from
    // the picture's coordinates into the window's.
    void WarpCursorNative(int x, int y) override
    {
        for (auto& [hwnd, w] : m_windows) {
            RECT r{};
            if (!GetWindowRect(hwnd, &r))
                continue;
            const POINT native = PointerToNative(hwnd, POINT{x - r.left, y - r.top});
            SDL_WarpMouseInWindow(w, native.x, native.y);
            return;
        }
    }
    void CaptureNative(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
    bool SetColourCursor(int width, int height, const uint8_t* bgra, int hotX, int hotY) override
    {
        // 32-bit pixels B, G, R, A in memory are SDL's packed ARGB8888.
        std::vector<uint8_t> copy(bgra, bgra + size_t(width) * size_t(height) * 4);
        // The surface borrows the pixels instead of copying them, so the local copy must outlive
        // it. A row is width * 4 bytes: 128 for a cursor 32 pixels wide.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32, width * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return false;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
        // Freed before the cursor is checked, so success and failure both release it.
        SDL_FreeSurface(surface);
        if (!cursor)
            return false;
        // The new cursor is in use before the old one is freed, so the cursor on display is not
        // the one being destroyed.
        SDL_SetCursor(cursor);
        if (m_cursor)
            SDL_FreeCursor(m_cursor);
        m_cursor = cursor;
        return true;
    }
    void ShowColourCursor(bool show) override
    {
        if (m_cursor && show)
            SDL_SetCursor(m_cursor);
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    void Pump() override { sdl::Pump(); }
    void IdlePeek() override {}
    // With no timer due the timeout is UINT32_MAX and the wait is cut to 100 ms; a timeout of 16
    // stays 16. True is returned even when nothing happened, so the caller does not take the quiet
    // spell for the end of the program.
    bool Wait(uint32_t timeoutMs) override
    {
        // Never longer than a tenth of a second, so posts from other
        // threads are seen.
        sdl::WaitAndPump(std::min<uint32_t>(timeoutMs, 100));
        return true;
    }
    bool RecordsCalls() const override { return false; }
    bool Real() const override { return true; }
    std::unique_ptr<WindowGLContext> CreateGL(HWND top, HWND window, std::string* reason) override
    {
        SDL_Window* w = Window(top);
        if (!w) {
            *reason = "the window has no SDL window";
            return nullptr;
        }
        // SDL applies these attributes to contexts created afterwards, so they are set before
        // SDL_GL_CreateContext.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // A new context is made current.
        NoteWindowGLChange();
        SDL_GLContext context = SDL_GL_CreateContext(w);
        if (!context) {
            *reason = SDL_GetError();
            return nullptr;
        }
        // The first context of a window creates its entry with a count of 0 and raises it to 1.
        // The matching decrement is in ~SdlGLContext.
        ++GLHolds()[w].contexts;
        return std::make_unique<SdlGLContext>(w, context, top, window);
    }
    std::vector<DialogCommand> DefaultDialogScript() override
    {
        // A window is the safe first choice; F2 goes full screen.
        return {ClickButtonText("Use Desktop Window"), ClickButton(IDOK)};
    }

private:
    // Null for a child window, a destroyed one or one whose creation failed; the callers then do
    // nothing or report failure.
    SDL_Window* Window(HWND hwnd)
    {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second;
    }
    HWND Handle(uint32_t windowId)
    {
        SDL_Window* window = SDL_GetWindowFromID(windowId);
        for (auto& [hwnd, w] : m_windows)
            if (w == window)
                return hwnd;
        return nullptr;
    }

    void OnEvent(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(e.key); break;
        case SDL_TEXTINPUT: OnText(e.text); break;
        case SDL_MOUSEMOTION: OnMouse(e.motion.windowID, e.motion.x, e.motion.y, WM_MOUSEMOVE, ButtonFlags()); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            UINT message = 0;
            switch (e.button.button) {
            case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
            case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
            case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
            default: return;
            }
            // The flags say what is held after this event, whatever SDL's
            // state already says of later ones.
            WPARAM bit = e.button.button == SDL_BUTTON_LEFT    ? MK_LBUTTON
                         : e.button.button == SDL_BUTTON_RIGHT ? MK_RBUTTON
                                                               : MK_MBUTTON;
            // If the left button goes down while the right is held, and SDL already reports the
            // left as released again, ButtonFlags gives MK_RBUTTON and the bit adds MK_LBUTTON
            // back. A release clears its own bit in the same way.
            WPARAM flags = down ? (ButtonFlags() | bit) : (ButtonFlags() & ~bit);
            OnMouse(e.button.windowID, e.button.x, e.button.y, message, flags);
            break;
        }
        case SDL_MOUSEWHEEL: {
            HWND top = Handle(e.wheel.windowID);
            if (!top)
                return;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // One notch is 120, so a wheel.y of -2 gives -240, or 240 when SDL marks the direction
            // as flipped.
            int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * WHEEL_DELTA;
            POINT p{x, y};
            HWND target = PointerTarget(top, &p);
            // The wheel message carries screen coordinates.
            ClientToScreen(target, &p);
            // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88.
            // Negative screen coordinates keep their low 16 bits likewise, so the receiver must
            // sign-extend them.
            PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(ButtonFlags()), WORD(int16_t(delta))),
                         MAKELPARAM(WORD(p.x), WORD(p.y)));
            break;
        }
        default: break;
        }
    }

    void OnWindowEvent(const SDL_WindowEvent& e)
    {
        HWND hwnd = Handle(e.windowID);
        if (!hwnd)
            return;
        switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetAppActive(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetAppActive(false); break;
        case SDL_WINDOWEVENT_CLOSE: PostMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_LEAVE: PostMessageA(hwnd, WM_MOUSELEAVE, 0, 0); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowExposed();
            if (!m_ownResize)
                NativeResized(hwnd, e.data1, e.data2);
            // Comes after NativeResized, so the window under the pointer is looked up with the new
            // size in place.
            PointerStill(e.windowID);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            NoteWindowExposed();
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: NoteWindowExposed(); break;
        default: break;
        }
    }

    void OnKey(const SDL_KeyboardEvent& e)
    {
        HWND top = Handle(e.windowID);
        if (!top)
            return;
        // Keys go to the focused window, which may be a child; the top-level window takes them
        // when there is no focus or the focused window no longer exists.
        HWND target = GetFocus();
        if (!target || !IsWindow(target))
            target = top;
        sdl::KeyCodes codes = sdl::TranslateScancode(e.keysym.scancode);
        if (!codes.vk)
            return;
        bool up = e.type == SDL_KEYUP;
        bool alt = (e.keysym.mod & KMOD_ALT) != 0;
        // Alt+F4 thus arrives as WM_SYSKEYDOWN, and so does F10 without Alt.
        bool system = alt || codes.vk == VK_F10;
        UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
        // The third KeyData argument says the key was already down before this event, which holds
        // for a release and for an auto-repeat. The text is left empty because SDL sends it as a
        // separate event, handled in OnText.
        PostKey(target, message, codes.vk, sdl::KeyData(codes.dik, alt, up || e.repeat, up), {});
        if (!up) {
            m_lastKeyTarget = target;
            m_lastKeyTime = e.timestamp;
        }
    }

    void OnText(const SDL_TextInputEvent& e)
    {
        // A character the code page lacks still yields a byte, so it is passed on and not dropped
        // by the empty check below.
        std::string ansi = Utf8ToAnsi(e.text, kTypedNotInCodePage);
        HWND target = GetFocus();
        if (!target || !IsWindow(target))
            target = Handle(e.windowID);
        if (!target || ansi.empty())
            return;
        // SDL sends the text just after its key: tie it to that key so
        // TranslateMessage makes the characters once.
        if (AttachTextToLastKey(target, ansi))
            return;
        PostText(target, ansi);
    }

    bool AttachTextToLastKey(HWND target, const std::string& ansi);

    // What lies under a pointer that has not moved changes when its window
    // is resized: the window hears where the pointer is, as a move, so the
    // control it was over lets go of it (its hot look, its tooltip).
    void PointerStill(uint32_t windowId)
    {
        // Only a pointer inside the resized window matters; for another window no move is posted.
        SDL_Window* focus = SDL_GetMouseFocus();
        if (!focus || SDL_GetWindowID(focus) != windowId)
            return;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        OnMouse(windowId, x, y, WM_MOUSEMOVE, ButtonFlags());
    }

    void OnMouse(uint32_t windowId, int x, int y, UINT message, WPARAM flags)
    {
        HWND top = Handle(windowId);
        if (!top)
            return;
        POINT p{x, y};
        // Changes p as well as choosing the window, so the message carries coordinates relative to
        // its receiver, not to the SDL window.
        HWND target = PointerTarget(top, &p);
        PostMessageA(target, message, flags, MAKELPARAM(WORD(p.x), WORD(p.y)));
    }

    static WPARAM ButtonFlags()
    {
        uint32_t state = SDL_GetMouseState(nullptr, nullptr);
        WPARAM flags = 0;
        if (state & SDL_BUTTON_LMASK)
            flags |= MK_LBUTTON;
        if (state & SDL_BUTTON_RMASK)
            flags |= MK_RBUTTON;
        if (state & SDL_BUTTON_MMASK)
            flags |= MK_MBUTTON;
        // The keys as posted before this event, not SDL's state after
        // every event it has read.
        if (PostedKeyDown(VK_SHIFT))
            flags |= MK_SHIFT;
        if (PostedKeyDown(VK_CONTROL))
            flags |= MK_CONTROL;
        return flags;
    }

    // Top-level windows only. The back end owns each SDL window here, except that one with live
    // contexts passes to them when it is closed.
    std::map<HWND, SDL_Window*> m_windows;
    SDL_Cursor* m_cursor = nullptr;
    int m_listener = 0;
    bool m_ownResize = false;
    HWND m_lastKeyTarget = nullptr;
    uint32_t m_lastKeyTime = 0;
};

// Text is tied to a key only if the focus has not moved since the last key-down. It also fails
// once that key has left the queue; OnText then posts the characters itself.
bool SdlBackend::AttachTextToLastKey(HWND target, const std::string& ansi)
{
    return target == m_lastKeyTarget && AttachKeyText(target, ansi);
}

}  // namespace

std::unique_ptr<WindowBackend> CreateSdlBackend(std::string* reason)
{
    // Video has to be running before the back end is built, as its constructor starts listening
    // for events. On failure StartVideo is handed the caller's reason and no back end is made.
    if (!sdl::StartVideo(reason))
        return nullptr;
    return std::make_unique<SdlBackend>();
}

}  // namespace platform::win32
