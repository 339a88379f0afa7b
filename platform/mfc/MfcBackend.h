// What shows the window model: the headless back end (nothing shown, a
// test's scripts play the user) or the wxWidgets one. MfcSelect.cpp alone
// knows both.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/MfcWnd.h"

namespace mfc {

// A modal dialog or property sheet as a back end runs it.
class ModalTarget {
public:
    virtual ~ModalTarget() = default;
    virtual CWnd& ModalWnd() = 0;
    // The dialog's template id, or a sheet's caption string id.
    virtual int ModalId() const = 0;
    virtual bool ModalEnded() const = 0;
    virtual void EndModal(int result) = 0;
};

struct FileDialogRequest {
    bool open = true;
    std::string defaultExtension, fileName, filter, initialFolder, title;
    DWORD flags = 0;
    HWND owner = nullptr;
    std::string chosen;  // the answer's full path
};

class Backend {
public:
    virtual ~Backend() = default;
    // Whether a person sees the windows.
    virtual bool ShowsWindows() const = 0;
    virtual void Created(Window*) {}
    virtual void Destroyed(Window*) {}
    virtual void Changed(Window*) {}
    // The program moved the keys to a window: the real back end gives its
    // widget the toolkit's keys too.
    virtual void Focused(HWND) {}
    // Runs a modal dialog whose window exists until it has ended.
    virtual void RunModal(ModalTarget& dialog) = 0;
    virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
    // True with request.chosen set, false for Cancel.
    virtual bool FileDialog(FileDialogRequest& request) = 0;
    // The program's main loop (frame windows); answers the exit code.
    virtual int RunMainLoop() = 0;
    // A message was posted or a timer set: the loop should look.
    virtual void Wake() {}
    // A modal run ended and gave the other windows their input back: the
    // real back end shows them enabled before any more input is read.
    virtual void InputReturned() {}
    // Where a window shows on the screen; false when nothing is shown.
    // Pixels a property sheet's tabs and page frame take above and below
    // its pages, so that a page gets the whole height its layout gives it.
    virtual int TabStripHeight() { return 24; }
    virtual bool ScreenRect(HWND, RECT*) { return false; }
    // Where a static's text shows on the screen, its lines as the toolkit
    // measures them in the static's font; false when nothing is shown.
    virtual bool TextScreenRect(HWND, RECT*) { return false; }
};

// The modal dialog or sheet running innermost, or null.
HWND RunningModal();
// A top window: one with no parent, or a dialog or sheet that stands on the
// screen by itself though a window owns it.
bool IsTopWindow(const Window* w);

// For the length of a modal dialog, property sheet, message box or file
// dialog no other window of the program takes a click, a key, a menu or a
// close: every top window shown is disabled, as an owner is for a modal
// loop. End (or the destructor) enables them again and gives the keys
// back to the control that had them when it began.
class ModalInput {
public:
    ModalInput();
    ~ModalInput() { End(); }
    ModalInput(const ModalInput&) = delete;
    ModalInput& operator=(const ModalInput&) = delete;
    void End();

private:
    std::vector<HWND> m_disabled;
    HWND m_focus = nullptr;
    bool m_ended = false;
};
// The window a message box or file dialog asked for by `owner` stands over
// and gives the keys back to: the modal dialog running innermost, which
// alone takes input while it runs, whichever window asked; else the owner's
// own dialog or frame; null for none.
HWND BoxOwner(HWND owner);

// The back end in force (chosen at first use, see MfcSelect.cpp).
Backend& GetBackend();
// Installs a back end (null: choose again at the next use). Not owned.
void SetBackend(Backend* backend);
// Headless when asked (--headless), when VLTR_HEADLESS is set to anything
// but "0", or when there is no display; said once in the log.
void RequestHeadless();
// Why the back end chosen is the headless one though none asked for it
// ("DISPLAY is not set", say, or VLTR_HEADLESS); empty when the windows
// are real or --headless asked. Chooses the back end when none is yet.
std::string HeadlessWithoutAsking();

// --- The headless back end (MfcHeadless.cpp). Its answers without a
// script: a modal dialog gets its default button (OK) and ends, a message
// box its default button (the first; the second with MB_DEFBUTTON2), a
// file dialog Cancel; each is logged.
class Script {
public:
    virtual ~Script() = default;
    // Each answers true when it played the part.
    virtual bool Modal(ModalTarget& dialog) = 0;
    // `owner`: the window it stands over (BoxOwner's answer).
    virtual bool MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
                            int* answer) = 0;
    virtual bool FileDialog(FileDialogRequest& request, bool* ok) = 0;
};
class HeadlessBackend : public Backend {
public:
    bool ShowsWindows() const override { return false; }
    void RunModal(ModalTarget& dialog) override;
    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    bool FileDialog(FileDialogRequest& request) override;
    int RunMainLoop() override;
    void SetScript(Script* script) { m_script = script; }

private:
    Script* m_script = nullptr;
};

// The wx back end (MfcWx.cpp); null with a reason when there is no display.
Backend* CreateWxBackend(std::string* reason);
void DestroyWxBackend(Backend* backend);

// The layer's log lines (every back-end decision), for tests and the
// program's log.
void Log(const std::string& line);
std::vector<std::string> LogLines();
void ClearLog();

}  // namespace mfc
