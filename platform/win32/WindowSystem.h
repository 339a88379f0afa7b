// Choosing the window back end, and what tests and the real back end use to
// drive and read the window layer: activation, the idle step and script, the
// dialog driver, the call recorder and the controls' readable state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Window.h"

namespace platform::win32 {

// --- Back end choice (WindowSelect.cpp, DisplaySelect.cpp)
// Headless when the program links no display chooser, when asked here (the
// program's --headless), when VLTR_HEADLESS is set to anything but "0", or
// when SDL's video cannot start (logged). The choice is made at the first
// window call and kept.
void RequestHeadless();
// Whether windows are real ones that a person sees.
bool HasRealWindows();
// Why windows are not real: "--headless", "VLTR_HEADLESS is set" or the
// display's reason; empty while they are real or not yet chosen.
std::string HeadlessReason();
// Destroys every window and lets the display go (SDL stops); the next
// window call chooses a back end again.
void ShutdownWindowSystem();

// --- Close signals (CloseSignals.cpp)
// SIGINT and SIGTERM from now on close every top-level window (WM_CLOSE,
// taken by the next message call), as a person closing the window does; a
// second signal ends the process at once.
void InstallCloseSignals();
// The signal whose close has been posted (SIGINT or SIGTERM), or 0: a
// window that would ask a person before closing does not wait for one.
int DeliveredCloseSignal();
// Whether one of them came: long work that the message loop cannot reach
// (a script's call) asks this to stop early.
bool CloseSignalNoted();
// From now on, after SIGINT or SIGTERM the program has `takeSeconds` to
// take the close (its next message call) and `endSeconds` to end, both
// counted from the signal; past either the signal's own action ends the
// process, so that no wait anywhere (a thread joined, a lock) keeps it
// alive. Before that a line names the limit on the standard error, the
// standard streams are flushed unless another thread holds them, and
// `lastFlush` runs (on the watching thread, while any other thread may be
// stuck anywhere: it may take no lock it could wait on). Once per process.
void InstallCloseDeadline(double takeSeconds, double endSeconds, void (*lastFlush)() = nullptr);

// Installs a fresh headless back end and an empty window layer for a scope;
// the destructor destroys what is left and restores the previous back end.
class ScopedHeadlessWindows {
public:
    ScopedHeadlessWindows();
    ~ScopedHeadlessWindows();
    ScopedHeadlessWindows(const ScopedHeadlessWindows&) = delete;
    ScopedHeadlessWindows& operator=(const ScopedHeadlessWindows&) = delete;
};

// --- Activation (WindowCore.cpp)
// The program coming to the front or leaving it: WM_ACTIVATEAPP to every
// top-level window when the state changes.
void SetAppActive(bool active);
bool IsAppActive();

// --- The pointer (Cursor.cpp)
// Every SetCursorPos, in order (screen coordinates); emptied by a new
// window layer.
std::vector<POINT> CursorWarps();
void ClearCursorWarps();

// --- Headless idle behaviour (WindowHeadless.cpp)
// PeekMessage with nothing to take runs the idle step; by default it
// advances an installed virtual clock by 1 ms.
using IdleStep = std::function<void()>;
void SetPeekIdleStep(IdleStep step);  // empty: the default
// GetMessage with nothing to take runs the next step of the script; when
// none is left it answers WM_QUIT with 0.
void SetIdleScript(std::vector<IdleStep> steps);

// --- Dialog driver (Dialog.cpp)
struct DialogCommand {
    enum Kind { Click, ClickText, Select, SelectText, Inspect } kind = Click;
    int id = 0;           // control identifier
    std::string text;     // button text or combo item text
    int index = 0;        // combo item index
    std::function<void(HWND dialog)> inspect;
};
DialogCommand ClickButton(int id);
DialogCommand ClickButtonText(std::string text);
DialogCommand SelectItem(int id, int index);
DialogCommand SelectItemText(int id, std::string text);
DialogCommand InspectDialog(std::function<void(HWND dialog)> fn);
// Commands for the next dialogs, run in order; empty restores the back
// end's own choice (headless: none, so OK).
void SetDialogScript(std::vector<DialogCommand> commands);

// What the dialog held when it ended (EndDialog), for reading after it.
struct ControlSnapshot {
    int id = 0;
    std::string className, text;
    DWORD style = 0;
    bool enabled = true;
    UINT check = 0;
    std::vector<std::pair<std::string, LPARAM>> items;
    int selection = -1;
};
struct DialogSnapshot {
    std::string title;
    RECT rect{};
    std::vector<ControlSnapshot> controls;
    INT_PTR result = 0;
    const ControlSnapshot* Find(int id) const;
};
DialogSnapshot LastDialog();

// --- Controls (Controls.cpp)
// A status bar's part texts and right edges.
std::string GetStatusText(HWND bar, int part);
std::vector<int> GetStatusParts(HWND bar);
// A combo box's items with their data, in list order.
std::vector<std::pair<std::string, LPARAM>> GetComboItems(HWND combo);

// --- Call recorder (WindowCore.cpp)
// Every call with side effects, one line each, while headless.
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();
size_t CountRecordedCalls(const std::string& prefix);

// --- Full screen (WindowCore.cpp)
// Whether the window now covers the screen in a display mode of that size.
// Headless answers false: there is no display to change.
bool SetWindowFullscreen(HWND hwnd, bool fullscreen, int width, int height);

// --- Colour cursor (WindowCore.cpp)
// A cursor image (32-bit pixels B, G, R, A, rows top first) with its hot
// spot, for the pointer over the program's windows; recorded headless.
bool SetColourCursor(int width, int height, const uint8_t* bgra, int hotX, int hotY);
void ShowColourCursor(bool show);

// --- GL in a real window (WindowSDL.cpp)
// How many times this thread's current GL context may have changed through
// a window: a window context made, made current, released or deleted, a
// window or the video system shut. An off-screen context that remembers
// being current trusts that while this count stands, instead of asking the
// driver on every draw (a system call).
inline thread_local uint64_t t_windowGLChanges = 0;
inline void NoteWindowGLChange() { ++t_windowGLChanges; }
inline uint64_t WindowGLChanges() { return t_windowGLChanges; }

// Times a window was uncovered, shown again or resized: what it showed may
// be gone and is to be shown again.
void NoteWindowExposed();
uint64_t WindowExposures();

// --- The picture stretched over a window (PictureScale.cpp)
// A device that shows a picture of its own size in a window, stretched to
// fill the window whatever size the window takes, notes that size (0 x 0
// when it stops): the pointer over the window is then read in the
// picture's coordinates, through the scale the picture is shown with, so a
// click lands on what is drawn under it.
void SetWindowPicture(HWND hwnd, int width, int height);
// The picture's pixel shown at a window's pixel, along one axis: the one a
// nearest-pixel stretch of the picture over the window draws there (both
// sizes above 0; pixels beyond the window map beyond the picture alike).
int PicturePixel(int windowPixel, int windowSize, int pictureSize);
// The window's pixel at the middle of where a picture's pixel is shown.
int WindowPixel(int picturePixel, int windowSize, int pictureSize);
// A point of the window's client area in its picture's coordinates, and
// back; unchanged where the window shows no picture.
POINT ClientToPicture(HWND hwnd, POINT point);
POINT PictureToClient(HWND hwnd, POINT point);

// A compatibility-profile GL context of the top-level window that holds a
// window; GL's own drawable is that top-level window.
class WindowGLContext {
public:
    virtual ~WindowGLContext() = default;
    virtual bool MakeCurrent() = 0;
    // The window's rectangle in its top-level window's client area, and
    // that client area's height.
    virtual bool Area(RECT* area, int* topHeight) = 0;
    virtual void Swap() = 0;
    // The refresh rate of the display showing the window, in Hz; 0 when the
    // display does not say.
    virtual int RefreshRate() { return 0; }
    virtual HWND TopLevel() const = 0;
    // The window the context draws the device's picture into.
    virtual HWND Drawn() const = 0;
    // The status bars shown in the top-level window, drawn as plain strips.
    virtual std::vector<RECT> StripAreas() = 0;
};
// Null with a reason when windows are not real or GL cannot start there.
std::unique_ptr<WindowGLContext> CreateWindowGLContext(HWND hwnd, std::string* reason);

}  // namespace platform::win32
