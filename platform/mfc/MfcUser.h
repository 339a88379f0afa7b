// What a user does to the controls, as one path for the test driver and the
// wx back end: each act changes the model and sends what the control sends.
// Each answers "" when done, else why it cannot be done (a disabled
// control, a bad index or handle, a control of another kind).
#pragma once

#include <string>

#include "platform/mfc/MfcWnd.h"

namespace mfc::user {

std::string Focus(HWND control);
// Replaces the edit's text as typed (within its limit): EN_UPDATE and
// EN_CHANGE, single- or multi-line; nothing when the text is the same.
std::string Type(HWND edit, const std::string& text);
// Pastes at the caret, replacing the selection, as much of the text as the
// box's limit leaves room for (a one-line box drops line ends): EN_UPDATE
// and EN_CHANGE once. What did not fit is told in a note beside the box,
// unless the box's own handler noted the change itself.
std::string Paste(HWND edit, const std::string& text);
// Selects part of an edit's text as a person does with the mouse or keys
// (an end of -1 is the text's end): nothing is sent.
std::string SelectText(HWND edit, int start, int end);
// Keys pressed one by one at the caret, each replacing the selection, with
// EN_UPDATE and EN_CHANGE after each change: "\b" is Backspace, "\x7f"
// Delete; a single-line edit ignores Return.
std::string Keys(HWND edit, const std::string& keys);
// Push, check box, radio button, owner-drawn button or notifying static.
// An auto check box toggles before BN_CLICKED.
std::string Click(HWND control);
// List box, combo box (with the selection notification) or list view item.
std::string SelectItem(HWND control, int index);
std::string DoubleClickItem(HWND control, int index);
// Trackbar: drags the thumb to a position and lets go: WM_H/VSCROLL
// TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK, then NM_RELEASEDCAPTURE once.
std::string DragSlider(HWND slider, int pos);
// Trackbar by a key (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT,
// VK_HOME, VK_END), or a wheel step: the scroll code, TB_ENDTRACK, then
// NM_RELEASEDCAPTURE once (the move is over).
std::string KeySlider(HWND slider, UINT key);
// The thumb held and moved: TB_THUMBTRACK only; DragSlider lets go.
std::string TrackSlider(HWND slider, int pos);
std::string SetDate(HWND picker, const SYSTEMTIME& date);
// Up-down arrows: UDN_DELTAPOS (a non-zero answer refuses), the buddy's
// text, then WM_VSCROLL SB_THUMBPOSITION and SB_ENDSCROLL.
std::string Spin(HWND updown, int delta);
// A tree item: NM_CLICK first; then the check box toggles, or the item is
// selected through TVN_SELCHANGING (non-zero keeps the old) and TVN_SELCHANGED.
std::string ClickTreeItem(HWND tree, HTREEITEM item, bool onCheckBox);
// A tree item opened or closed by its button: the tree keeps it so.
std::string ExpandTreeItem(HWND tree, HTREEITEM item, bool open);
// A list-view item, or empty space with -1 (nothing selected, mark -1).
std::string ClickListView(HWND list, int index);
// Enter or Escape in a dialog: its default button, or Cancel.
std::string PressEnter(HWND dialog);
std::string PressEscape(HWND dialog);
// A frame's command by its menu, tool bar or keys. Refused, as every act
// on a window is, while the window is disabled: a modal dialog, message box
// or file dialog runs.
std::string Command(HWND frame, UINT command);
// A key while a frame's tool bar holds the keys: the arrows, Tab, Home and
// End move the focus over its buttons that are on; Return and Space press
// the focused one, as a click on it does; Escape gives the keys back to the
// view. Refused for another key, which goes on as it would elsewhere.
std::string ToolBarKey(HWND bar, UINT key, bool shift);
// The window's close box: WM_CLOSE.
std::string Close(HWND window);
// A window's new client size: WM_SIZE.
std::string Resize(HWND window, int width, int height);
// The window's own scroll bar (SB_HORZ or SB_VERT): WM_HSCROLL/WM_VSCROLL
// with the code; a thumb code takes the track position.
std::string Scroll(HWND window, int bar, UINT code, int trackPos);
// The wheel over a window: WM_MOUSEWHEEL with the delta.
std::string Wheel(HWND window, int delta);
// The tab of a page of a property sheet.
std::string ActivatePage(HWND sheet, int index);

}  // namespace mfc::user
