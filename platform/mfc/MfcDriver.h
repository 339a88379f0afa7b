// The test driver of the editor's windows: ScopedUi installs the headless
// back end, a virtual clock and strict scripts for a test's scope. Actions
// are made as a user makes them (through mfc::user); a modal dialog, a
// message box or a file dialog without a script fails the test with its
// text, as does an action that cannot be done. Every call is logged.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/win32/Clock.h"

namespace mfc {

class ScopedUi : public Script {
public:
    ScopedUi();
    ~ScopedUi() override;
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

    // --- Scripts, used in the order given
    // Runs the handler when the dialog of this template (or the sheet of
    // this caption id) runs modally; a dialog opened inside runs its own.
    void OnModal(int id, std::function<void(CWnd& dialog)> handler);
    // The next message box's answer; a non-empty `expect` must be part of
    // its text.
    void AnswerMessageBox(int answer, const std::string& expect = "");
    // The next file dialog's choice; an empty path is Cancel.
    void AnswerFileDialog(const std::string& path);

    // --- Actions (each pumps the loop afterwards)
    void Type(HWND edit, const std::string& text);
    void SelectText(HWND edit, int start, int end);
    // Keys one by one at the caret ("\b" Backspace, "\x7f" Delete).
    void Keys(HWND edit, const std::string& keys);
    // A paste at the caret over the selection (Ctrl+V).
    void Paste(HWND edit, const std::string& text);
    void Focus(HWND control);
    void Click(HWND control);
    void SelectItem(HWND control, int index);
    void DoubleClickItem(HWND control, int index);
    void DragSlider(HWND slider, int pos);
    void KeySlider(HWND slider, UINT key);
    // A key while the tool bar holds the keys (fails for one it refuses).
    void ToolBarKey(HWND bar, UINT key, bool shift = false);
    // The thumb held and moved, not let go.
    void TrackSlider(HWND slider, int pos);
    void SetDate(HWND picker, int year, int month, int day);
    void Spin(HWND updown, int delta);
    void ClickTreeItem(HWND tree, HTREEITEM item, bool onCheckBox = false);
    void ExpandTreeItem(HWND tree, HTREEITEM item, bool open);
    void ClickListView(HWND list, int index);
    void ClickCell(HWND grid, int row, int col);
    void EditCell(HWND grid, int row, int col, const std::string& text);
    // The tooltip's text for a control; fails when no tooltip has it.
    std::string Hover(HWND control);
    void ActivatePage(CPropertySheet& sheet, int index);
    void Resize(HWND window, int width, int height);
    void Scroll(HWND window, int bar, UINT code, int trackPos = 0);
    void Wheel(HWND window, int delta);
    void Ok(CWnd& dialog);
    void Cancel(CWnd& dialog);
    void PressEnter(CWnd& dialog);
    // Runs posted messages, due timers and paints.
    void Pump();
    // Moves the clock on, firing each timer as it falls due.
    void Advance(uint32_t ms);

    // --- Reads
    static HWND Item(const CWnd& parent, int id);
    static std::string Text(HWND window);
    static UINT Check(HWND button);
    static std::vector<std::string> Items(HWND list);
    static int Selection(HWND list);
    // The tool bar's button showing the focus (its place among the
    // commands), -1 for none.
    static int ToolFocus(HWND bar);
    // An edit's selection: start and end (equal: the caret).
    static std::pair<int, int> TextSelection(HWND edit);
    // The note an edit shows beside itself: "title: text", or "" for none.
    static std::string Note(HWND edit);
    static bool Enabled(HWND window);
    static bool Visible(HWND window);
    static int Position(HWND control);  // trackbar or up-down
    static CtlColorRecord CtlColor(HWND control);
    // The last paint's drawing of the window (its own and its parent's
    // through its context).
    static DrawLog Drawing(HWND window);
    static int WaitCursorCount();
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The window each message box and file dialog stood over, in order.
    const std::vector<HWND>& BoxOwners() const { return m_boxOwners; }
    platform::VirtualClock& Clock() { return m_clock; }

    // Script
    bool Modal(ModalTarget& dialog) override;
    bool MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type, int* answer) override;
    bool FileDialog(FileDialogRequest& request, bool* ok) override;

private:
    void Act(const std::string& call, const std::string& why);
    void Fail(const std::string& why);
    void StandsOverDialog(const std::string& box, HWND owner);
    struct ModalScript {
        int id;
        std::function<void(CWnd&)> handler;
    };
    struct BoxScript {
        int answer;
        std::string expect;
    };
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    HeadlessBackend m_headless;
    // The key store lives in memory for the scope; the file before is kept.
    std::string m_keyStoreFile;
    std::deque<ModalScript> m_modals;
    std::deque<BoxScript> m_boxes;
    std::deque<std::string> m_files;
    std::vector<std::string> m_calls;
    std::vector<HWND> m_boxOwners;
};

}  // namespace mfc
