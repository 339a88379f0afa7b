// The test driver: strict scripts over the headless back end.
#include "platform/mfc/MfcDriver.h"

#include <gtest/gtest.h>

#include "platform/mfc/MfcGrid.h"
#include "platform/registry/Registry.h"
#include "platform/mfc/MfcState.h"
#include "platform/mfc/MfcSystem.h"
#include "platform/mfc/MfcUser.h"

namespace mfc {

namespace {
// Labels a window for the call log by its kind and control id. A handle that finds no window gives
// "bad handle", so an action on a window already gone can still be logged and fail with readable
// text.
std::string Name(HWND h)
{
    Window* w = FindWindow(h);
    return w ? std::string(KindName(w->kind)) + " " + std::to_string(w->id) : "bad handle";
}
}  // namespace

ScopedUi::ScopedUi()
{
    // The scripts are set before the back end is installed, so a dialog raised from then on finds
    // this object to answer it.
    m_headless.SetScript(this);
    SetBackend(&m_headless);
    SetWheelScrollLines(3);
    // The present file name is read before it is replaced; the destructor puts it back.
    m_keyStoreFile = platform::KeyStoreFile();
    platform::SetKeyStoreFile("");
    ClearLog();
}

ScopedUi::~ScopedUi()
{
    // Strictness works both ways: a dialog without a script fails when it opens, and a script
    // without a dialog fails here, at the end of the scope.
    for (const ModalScript& m : m_modals)
        Fail("the script for dialog " + std::to_string(m.id) + " never ran");
    for (const BoxScript& b : m_boxes)
        Fail("a message box answer was never asked for (\"" + b.expect + "\")");
    for (const std::string& f : m_files)
        Fail("a file dialog answer was never asked for (\"" + f + "\")");
    // The windows go while the headless back end is still installed. The queue is cleared after
    // them, so messages posted during their destruction don't reach the next test.
    DestroyAllWindows();
    ClearQueue();
    SetWheelScrollLines(3);
    platform::SetKeyStoreFile(m_keyStoreFile);
    // Last, because m_headless is a member and dies right after this body; a pointer left to it
    // would dangle.
    SetBackend(nullptr);
}

// ADD_FAILURE is not fatal: the test runs on after it, so callers still have to return a usable
// value. It also reports this line as the place, so the text itself must name the call.
void ScopedUi::Fail(const std::string& why) { ADD_FAILURE() << "ui: " << why; }

// Logs an action and fails the test when `why` is not empty. The action has already run as the
// argument `why`, so a dialog opened inside a click is logged before the click itself.
void ScopedUi::Act(const std::string& call, const std::string& why)
{
    m_calls.push_back(call);
    if (!why.empty())
        Fail(call + ": " + why);
    // Pumped after a failed action too, so what it did post is not left over for the next one.
    Pump();
}

// Modal scripts are looked up by id, so dialogs of different ids may open in another order than
// scripted. Message box and file answers are taken strictly from the front.
void ScopedUi::OnModal(int id, std::function<void(CWnd&)> handler) { m_modals.push_back({id, std::move(handler)}); }
void ScopedUi::AnswerMessageBox(int answer, const std::string& expect) { m_boxes.push_back({answer, expect}); }
void ScopedUi::AnswerFileDialog(const std::string& path) { m_files.push_back(path); }

void ScopedUi::Type(HWND edit, const std::string& text)
{
    Act("Type " + Name(edit) + " \"" + text + "\"", user::Type(edit, text));
}
void ScopedUi::SelectText(HWND edit, int start, int end)
{
    Act("SelectText " + Name(edit) + " " + std::to_string(start) + " " + std::to_string(end),
        user::SelectText(edit, start, end));
}
void ScopedUi::Keys(HWND edit, const std::string& keys)
{
    Act("Keys " + Name(edit) + " \"" + keys + "\"", user::Keys(edit, keys));
}
void ScopedUi::Paste(HWND edit, const std::string& text)
{
    Act("Paste " + Name(edit) + " \"" + text + "\"", user::Paste(edit, text));
}
void ScopedUi::Focus(HWND control) { Act("Focus " + Name(control), user::Focus(control)); }
void ScopedUi::Click(HWND control) { Act("Click " + Name(control), user::Click(control)); }
void ScopedUi::SelectItem(HWND control, int index)
{
    Act("SelectItem " + Name(control) + " " + std::to_string(index), user::SelectItem(control, index));
}
void ScopedUi::DoubleClickItem(HWND control, int index)
{
    Act("DoubleClickItem " + Name(control) + " " + std::to_string(index), user::DoubleClickItem(control, index));
}
void ScopedUi::DragSlider(HWND slider, int pos)
{
    Act("DragSlider " + Name(slider) + " " + std::to_string(pos), user::DragSlider(slider, pos));
}
void ScopedUi::KeySlider(HWND slider, UINT key)
{
    Act("KeySlider " + Name(slider) + " " + std::to_string(key), user::KeySlider(slider, key));
}
void ScopedUi::ToolBarKey(HWND bar, UINT key, bool shift)
{
    Act("ToolBarKey " + Name(bar) + " " + std::to_string(key) + (shift ? " shift" : ""),
        user::ToolBarKey(bar, key, shift));
}
void ScopedUi::TrackSlider(HWND slider, int pos)
{
    Act("TrackSlider " + Name(slider) + " " + std::to_string(pos), user::TrackSlider(slider, pos));
}
void ScopedUi::SetDate(HWND picker, int year, int month, int day)
{
    // Zeroed first, so the weekday and the time of day are 0 and only the three date fields carry
    // a value.
    SYSTEMTIME st{};
    st.wYear = WORD(year), st.wMonth = WORD(month), st.wDay = WORD(day);
    Act("SetDate " + Name(picker), user::SetDate(picker, st));
}
void ScopedUi::Spin(HWND updown, int delta)
{
    Act("Spin " + Name(updown) + " " + std::to_string(delta), user::Spin(updown, delta));
}
void ScopedUi::ClickTreeItem(HWND tree, HTREEITEM item, bool onCheckBox)
{
    Act("ClickTreeItem " + Name(tree) + (onCheckBox ? " check box" : ""), user::ClickTreeItem(tree, item, onCheckBox));
}
void ScopedUi::ExpandTreeItem(HWND tree, HTREEITEM item, bool open)
{
    Act("ExpandTreeItem " + Name(tree) + (open ? " open" : " close"), user::ExpandTreeItem(tree, item, open));
}
void ScopedUi::ClickListView(HWND list, int index)
{
    Act("ClickListView " + Name(list) + " " + std::to_string(index), user::ClickListView(list, index));
}

void ScopedUi::ClickCell(HWND grid, int row, int col)
{
    Act("ClickCell " + Name(grid) + " " + std::to_string(row) + "," + std::to_string(col),
        user::ClickCell(grid, row, col));
}
void ScopedUi::EditCell(HWND grid, int row, int col, const std::string& text)
{
    Act("EditCell " + Name(grid) + " " + std::to_string(row) + "," + std::to_string(col) + " \"" + text + "\"",
        user::EditCell(grid, row, col, text));
}

// Does not go through Act, since it has a text to return. Without a tooltip the test fails and the
// call goes on with what is in `text`, which starts empty.
std::string ScopedUi::Hover(HWND control)
{
    m_calls.push_back("Hover " + Name(control));
    std::string text;
    if (!TooltipText(control, &text))
        Fail("no tooltip for " + Name(control));
    Pump();
    return text;
}

void ScopedUi::ActivatePage(CPropertySheet& sheet, int index)
{
    Act("ActivatePage " + std::to_string(index), user::ActivatePage(sheet.GetSafeHwnd(), index));
}
void ScopedUi::Resize(HWND window, int width, int height)
{
    Act("Resize " + Name(window) + " " + std::to_string(width) + "x" + std::to_string(height),
        user::Resize(window, width, height));
}
void ScopedUi::Scroll(HWND window, int bar, UINT code, int trackPos)
{
    Act("Scroll " + Name(window) + " " + std::to_string(code), user::Scroll(window, bar, code, trackPos));
}
void ScopedUi::Wheel(HWND window, int delta)
{
    Act("Wheel " + Name(window) + " " + std::to_string(delta), user::Wheel(window, delta));
}
void ScopedUi::Ok(CWnd& dialog)
{
    HWND h = dialog.GetSafeHwnd();
    std::string why = FindWindow(h) ? "" : "no dialog";
    // The causes are tested in order, and the first one found is the failure text. The button is
    // clicked only when it exists and is enabled, since a user could not press it otherwise.
    if (why.empty()) {
        Window* ok = FindWindow(h)->Child(IDOK);
        why = !ok ? "the dialog has no OK button" : !ok->enabled ? "OK is disabled" : user::Click(ok->Handle());
    }
    Act("Ok", why);
}
void ScopedUi::Cancel(CWnd& dialog)
{
    HWND h = dialog.GetSafeHwnd();
    std::string why = FindWindow(h) ? "" : "no dialog";
    if (why.empty()) {
        Window* cancel = FindWindow(h)->Child(IDCANCEL);
        // A dialog without a Cancel button is closed as a user would close it, with Escape.
        why = cancel ? user::Click(cancel->Handle()) : user::PressEscape(h);
    }
    Act("Cancel", why);
}
void ScopedUi::PressEnter(CWnd& dialog) { Act("PressEnter", user::PressEnter(dialog.GetSafeHwnd())); }

void ScopedUi::Pump()
{
    // The limit ends the loop for windows that keep posting to themselves; without it such a test
    // would hang.
    for (int round = 0; round < 100 && PumpMessages(); ++round) {
    }
}

// Steps the clock from timer to timer instead of jumping, so each handler reads the time at which
// it fell due. With a 30 ms repeating timer just started, Advance(100) stops at 30, 60 and 90,
// then goes on to 100.
void ScopedUi::Advance(uint32_t ms)
{
    m_calls.push_back("Advance " + std::to_string(ms));
    uint32_t start = m_clock.Milliseconds();
    uint32_t end = start + ms;
    Pump();
    uint32_t due;
    // Times are compared by their signed difference, which holds when the 32-bit clock wraps: from
    // 0xFFFFFFF0, 0x20 ms on is 0x10, and a timer due at 0x05 still lies between. A due time
    // behind the clock ends the loop, so the clock is not turned back.
    while (NextTimerDue(&due) && int32_t(due - m_clock.Milliseconds()) >= 0 && int32_t(end - due) >= 0) {
        m_clock.AdvanceMilliseconds(due - m_clock.Milliseconds());
        Pump();
    }
    // The remainder after the last timer, so the clock ends at `end` even when none was due.
    m_clock.AdvanceMilliseconds(end - m_clock.Milliseconds());
    Pump();
}

bool ScopedUi::Modal(ModalTarget& dialog)
{
    // The id and caption are read before the handler runs, because the failure text below needs
    // them when the dialog has been changed by its script.
    int id = dialog.ModalId();
    std::string caption = dialog.ModalWnd().GetWindowTextString();
    m_calls.push_back("Modal " + std::to_string(id) + " \"" + caption + "\"");
    for (auto it = m_modals.begin(); it != m_modals.end(); ++it) {
        // The first entry with this id is used, so two scripts for the same dialog run in the
        // order they were given.
        if (it->id != id)
            continue;
        // The handler is moved out and its entry erased before it runs. It may open another dialog
        // or add scripts, which changes m_modals and would invalidate `it`, and a nested dialog of
        // the same id must find the next script, not this one.
        auto handler = std::move(it->handler);
        m_modals.erase(it);
        handler(dialog.ModalWnd());
        Pump();
        if (!dialog.ModalEnded()) {
            Fail("dialog " + std::to_string(id) + " \"" + caption + "\" is still open after its script");
            // Ended as cancelled, so a script that forgot to close its dialog fails the test
            // instead of leaving the dialog running.
            dialog.EndModal(IDCANCEL);
        }
        return true;
    }
    Fail("unscripted modal dialog " + std::to_string(id) + " \"" + caption + "\"");
    dialog.EndModal(IDCANCEL);
    return true;
}

// A box raised while a dialog runs must stand over that dialog: over any
// other window it opens behind the dialog, and the dialog seems frozen.
void ScopedUi::StandsOverDialog(const std::string& box, HWND owner)
{
    // With no modal dialog running, any owner passes, a null one too.
    HWND modal = RunningModal();
    if (modal && owner != modal)
        Fail(box + " stands over another window than the dialog \"" + Text(modal) + "\" that raised it");
}

bool ScopedUi::MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type, int* answer)
{
    m_calls.push_back("MessageBox \"" + caption + "\" \"" + text + "\" " + std::to_string(type));
    // Message boxes and file dialogs share this list, so an index into it counts both kinds.
    m_boxOwners.push_back(owner);
    StandsOverDialog("message box \"" + text + "\"", owner);
    if (m_boxes.empty()) {
        Fail("unscripted message box \"" + caption + "\": \"" + text + "\"");
        *answer = IDCANCEL;
        return true;
    }
    // Copied before the pop, which destroys the front entry.
    BoxScript box = m_boxes.front();
    m_boxes.pop_front();
    // A wrong text fails the test, but the scripted answer is still given so the code under test
    // carries on.
    if (!box.expect.empty() && text.find(box.expect) == std::string::npos)
        Fail("message box \"" + text + "\" does not say \"" + box.expect + "\"");
    *answer = box.answer;
    return true;
}

bool ScopedUi::FileDialog(FileDialogRequest& request, bool* ok)
{
    m_boxOwners.push_back(request.owner);
    StandsOverDialog("file dialog \"" + request.title + "\"", request.owner);
    m_calls.push_back("FileDialog \"" + request.title + "\" in \"" + request.initialFolder + "\" as \"" +
                      request.fileName + "\"");
    if (m_files.empty()) {
        Fail("unscripted file dialog \"" + request.title + "\"");
        *ok = false;
        return true;
    }
    // An empty path is passed on as well; `ok` then comes out false and stands for Cancel.
    request.chosen = m_files.front();
    m_files.pop_front();
    *ok = !request.chosen.empty();
    return true;
}

// Finds a child control by id. Being static it can't call Fail, so it reports the failure itself
// and returns null.
HWND ScopedUi::Item(const CWnd& parent, int id)
{
    Window* w = parent.Model();
    Window* c = w ? w->Child(id) : nullptr;
    if (!c)
        ADD_FAILURE() << "ui: no control " << id;
    return c ? c->Handle() : nullptr;
}

// Like most reads below, it answers a neutral value for an unknown handle and does not fail the
// test.
std::string ScopedUi::Text(HWND window)
{
    Window* w = FindWindow(window);
    return w ? w->text : std::string();
}

UINT ScopedUi::Check(HWND button)
{
    Window* w = FindWindow(button);
    return w ? w->check : 0;
}

std::vector<std::string> ScopedUi::Items(HWND list)
{
    std::vector<std::string> out;
    if (Window* w = FindWindow(list))
        for (const ListItem& item : w->items)
            out.push_back(item.text);
    return out;
}

int ScopedUi::Selection(HWND list)
{
    Window* w = FindWindow(list);
    // A list view keeps its selected row in another field than list and combo boxes do.
    return w ? (w->kind == Kind::ListView ? w->selectionMark : w->selection) : -1;
}

int ScopedUi::ToolFocus(HWND bar)
{
    Window* w = FindWindow(bar);
    return w && w->kind == Kind::ToolBar ? w->toolFocus : -1;
}

std::pair<int, int> ScopedUi::TextSelection(HWND edit)
{
    Window* w = FindWindow(edit);
    // An unknown edit gives -1, -1, which can't be mistaken for a caret at the start, 0, 0.
    return w ? std::pair<int, int>(w->selStart, w->selEnd) : std::pair<int, int>(-1, -1);
}

std::string ScopedUi::Note(HWND edit)
{
    Window* w = FindWindow(edit);
    // A note with a title but no text counts as no note.
    if (!w || w->noteText.empty())
        return "";
    return w->noteTitle.empty() ? w->noteText : w->noteTitle + ": " + w->noteText;
}

bool ScopedUi::Enabled(HWND window)
{
    Window* w = FindWindow(window);
    return w && w->enabled;
}

// Asks the window object through IsWindowVisible, while Enabled above reads the window's own flag.
bool ScopedUi::Visible(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    return w && w->IsWindowVisible();
}

// An unknown handle reads as 0, the same as a control that stands at 0.
int ScopedUi::Position(HWND control)
{
    Window* w = FindWindow(control);
    return w ? w->pos : 0;
}

CtlColorRecord ScopedUi::CtlColor(HWND control)
{
    Window* w = FindWindow(control);
    return w ? w->ctlColor : CtlColorRecord{};
}

DrawLog ScopedUi::Drawing(HWND window)
{
    Window* w = FindWindow(window);
    return w ? w->log : DrawLog{};
}

// The mfc:: prefix is needed: without it the name would find this member and call itself for ever.
int ScopedUi::WaitCursorCount() { return mfc::WaitCursorCount(); }

}  // namespace mfc
