// Inside the window layer: the window records, the state shared by every
// file of the layer, and the back-end interface. Records are guarded by one
// recursive lock that is never held while a window procedure runs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/WindowSystem.h"

namespace platform::win32 {

struct ComboItem {
    std::string text;
    LPARAM data = 0;
};

struct WindowRecord {
    uintptr_t id = 0;
    std::string className;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0, exStyle = 0;
    std::string text;
    HWND parent = nullptr;
    uintptr_t controlId = 0;  // a child's menu argument
    HINSTANCE instance = nullptr;
    RECT rect{};  // in the parent's client area; on the screen for top-level windows
    bool enabled = true;
    bool needsPaint = false;
    intptr_t userData = 0;
    bool native = false;  // the back end made a real window for it
    // The size of the picture a device shows stretched over the client
    // area; 0 when none is shown.
    int pictureWidth = 0, pictureHeight = 0;
    // Controls
    UINT check = 0;
    std::vector<ComboItem> items;
    int selection = -1;
    std::vector<std::string> statusTexts;
    std::vector<int> statusEdges;
    // Dialogs
    DLGPROC dialogProc = nullptr;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;

    bool TopLevel() const { return (style & WS_CHILD) == 0; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Top-level windows only. Called without the record lock.
    virtual bool CreateNative(HWND hwnd, const std::string& text, const RECT& rect) = 0;
    virtual void DestroyNative(HWND hwnd) = 0;
    virtual void ShowNative(HWND hwnd, bool show) = 0;
    virtual void MoveNative(HWND hwnd, const RECT& rect) = 0;
    virtual void SetTextNative(HWND hwnd, const std::string& text) = 0;
    virtual bool SetFullscreen(HWND hwnd, bool fullscreen, int width, int height) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual bool SetColourCursor(int, int, const uint8_t*, int, int) { return true; }
    virtual void ShowColourCursor(bool) {}
    // The pointer on the display (screen coordinates); false when the back
    // end has no display to ask.
    virtual bool QueryCursorNative(POINT&) { return false; }
    // Moves the pointer on the display.
    virtual void WarpCursorNative(int, int) {}
    // Keeps the mouse for the window while a button is held outside it.
    virtual void CaptureNative(bool) {}
    // Turns pending events into messages.
    virtual void Pump() = 0;
    // PeekMessage found nothing.
    virtual void IdlePeek() = 0;
    // GetMessage found nothing: wait up to the timeout for something to
    // happen; false when nothing ever will (the caller answers WM_QUIT).
    virtual bool Wait(uint32_t timeoutMs) = 0;
    virtual bool RecordsCalls() const = 0;
    virtual bool Real() const = 0;
    virtual std::unique_ptr<WindowGLContext> CreateGL(HWND top, HWND window, std::string* reason)
    {
        (void)top, (void)window;
        *reason = "no real windows";
        return nullptr;
    }
    // The commands a dialog runs when no script was set.
    virtual std::vector<DialogCommand> DefaultDialogScript() { return {}; }
};

std::unique_ptr<WindowBackend> CreateHeadlessBackend();
// A mouse message dispatched to the window moves the kept pointer there.
void NoteMouseMessage(HWND hwnd, UINT message, LPARAM lParam);
// A new window layer forgets the pointer's place, the capture and the warps.
void ResetCursorState();
// Null with a reason when SDL's video cannot start (platform_display).
std::unique_ptr<WindowBackend> CreateSdlBackend(std::string* reason);

// What a program that shows windows links (platform_display): its chooser
// installs itself while static objects are built. Without one, every
// window is headless and the program needs no display library.
struct DisplayChooser {
    // The back end for the first window call, or null for the headless one
    // with the reason in *reason.
    std::unique_ptr<WindowBackend> (*choose)(bool headlessRequested, std::string* reason);
    // Lets the display go once every window is gone.
    void (*release)();
};
void InstallDisplayChooser(const DisplayChooser* chooser);

// --- Shared state (WindowCore.cpp)
std::recursive_mutex& RecordLock();
std::map<uintptr_t, WindowRecord>& Records();
WindowRecord* Find(HWND hwnd);  // lock held by the caller
// A number no window has had (lock held by the caller).
uintptr_t NewWindowId();
inline HWND HandleOf(uintptr_t id) { return reinterpret_cast<HWND>(id); }
inline uintptr_t IdOf(HWND hwnd) { return reinterpret_cast<uintptr_t>(hwnd); }
WindowBackend& Backend();
void Record(const std::string& line);
std::string HandleText(HWND hwnd);
// Every top-level window, in creation order.
std::vector<HWND> TopLevelWindows();
// The deepest visible, enabled-or-not child under a point of a top-level
// window's client area; the point becomes relative to it.
HWND WindowFromClientPoint(HWND top, POINT* point);
// The window under a pointer at a point of a top-level window's client
// area, the point made relative to it and read in its picture's
// coordinates when it shows one (PictureScale.cpp). A point beyond every
// child (a drag held past the window's edge) is read through the
// top-level window's child that shows a picture, when one does.
HWND PointerTarget(HWND top, POINT* point);
// A point of the top-level window's client area given in its picture's
// coordinates (as the program reads the pointer), in the window's own.
POINT PointerToNative(HWND top, POINT point);
// A real window's new client size, from the back end.
void NativeResized(HWND hwnd, int width, int height);
// Destroys every window and forgets timers, messages and state (scopes).
void ResetWindowLayer();

// --- Queue (MessageQueue.cpp)
void ResetQueue();
void ForgetWindowMessages(HWND hwnd);
// A key from a back end or a test: posts WM_KEYDOWN/WM_SYSKEYDOWN (or the
// up form) with the text it typed kept for TranslateMessage.
void PostKey(HWND hwnd, UINT message, WPARAM vk, LPARAM keyData, std::string ansiText);
// Whether a key (plain, or a left or right Shift, Ctrl or Alt) is down as
// the keys were posted, and as the key messages were taken from the queue.
bool PostedKeyDown(UINT vk);
bool TakenKeyDown(UINT vk);
// Ties text to the last key down still queued for the window; false when
// there is none.
bool AttachKeyText(HWND hwnd, const std::string& ansiText);
// Posts WM_CHAR for text that came without a key (input methods).
void PostText(HWND hwnd, const std::string& ansiText);
// Milliseconds until the next timer is due (UINT32_MAX: none).
uint32_t NextTimerDelay();

// --- Close signals (CloseSignals.cpp)
// After SIGINT or SIGTERM, WM_CLOSE to every top-level window, once.
void DeliverCloseSignal();

// --- Dialog (Dialog.cpp)
void ResetDialogs();
// --- Controls (Controls.cpp)
// The procedure of a built-in class, or null.
WNDPROC BuiltinClassProc(const std::string& className);
LRESULT DialogDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Text (CodePage.cpp)
std::string Utf16ToAnsi(const char16_t* text, size_t count);
// A character the code page lacks (or a malformed sequence) becomes
// `missing`.
std::string Utf8ToAnsi(const std::string& text, char missing = '?');
// What a typed character the code page lacks comes as: a byte the code page
// leaves without a character, which no text box holds and each refuses as
// it refuses the letters it cannot hold (never a '?' the player did not
// type).
constexpr char kTypedNotInCodePage = '\x81';
std::string AnsiToUtf8(const std::string& text);

// --- Selection (WindowSelect.cpp)
void InstallBackend(std::unique_ptr<WindowBackend> backend);
std::unique_ptr<WindowBackend> TakeBackend();

}  // namespace platform::win32
