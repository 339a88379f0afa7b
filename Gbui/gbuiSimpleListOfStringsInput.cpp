// The list's selection: marking rows, ranges, the anchor and caret, and the
// mouse and both key entries that move them.
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiStatic.h"

namespace {
// The mouse state word's modifiers.
constexpr uint32_t kListMouseCtrl = 0x300;
// Key modifiers carry Shift as 0xC0; the mouse word has it eight bits higher, 0xC0 << 8 = 0xC000.
// Either of the two bits is enough for the tests below.
constexpr uint32_t kListMouseShift = 0xC000;
}  // namespace

// --- Selection

void gbuiSimpleListOfStrings::MarkRow(int32_t index, bool select)
{
    // No range test here: the caller must pass an index valid for both the rows and the flags. No
    // event is raised either, so a caller can mark many rows and report once.
    gbuiStatic* row = m_rowControls[size_t(index)];
    if (select) {
        if (!(row->m_state & GBUI_STATE_SELECTED))
            row->SetState(row->m_state | GBUI_STATE_SELECTED, false);
    } else {
        row->SetState(row->m_state & ~GBUI_STATE_SELECTED, false);
    }
    // The flag is what IsRowSelected and the saved record use, so it has to change together with
    // the row's visible state.
    m_selectionFlags[size_t(index)] = select ? 1 : 0;
}

void gbuiSimpleListOfStrings::SetSelectedIndex(int32_t index, bool select, bool exclusive)
{
    if (index < 0 || index >= GetStringCount())
        return;
    if (select) {
        // Other rows are cleared in a single-select list, or on request in a multiple one.
        // Clearing a row (select false) touches no other row and leaves m_selectedIndex as it was.
        if (!IsMultiSelect() || exclusive) {
            for (int32_t i = 0; i < GetStringCount(); ++i) {
                if (i != index)
                    MarkRow(i, false);
            }
        }
        m_selectedIndex = index;
    }
    MarkRow(index, select);
    RaiseEvent(GBUI_EV_SELECTION_CHANGED, 0, 0);
}

void gbuiSimpleListOfStrings::SelectRange(int32_t a, int32_t b, bool select, bool clearOthers)
{
    const int32_t count = GetStringCount();
    // One bad end cancels the whole call, clearing included. This is also what happens when the
    // anchor or caret is still -1.
    if (a < 0 || a >= count || b < 0 || b >= count)
        return;
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    // The ends may come in either order. With 6 rows, a = 4, b = 2 and clearOthers set, rows 2 to
    // 4 are marked and 0, 1 and 5 cleared. The selected index is not changed, and one event covers
    // the whole range.
    for (int32_t i = 0; i < count; ++i) {
        if (i >= lo && i <= hi)
            MarkRow(i, select);
        else if (clearOthers)
            MarkRow(i, false);
    }
    RaiseEvent(GBUI_EV_SELECTION_CHANGED, 0, 0);
}

float gbuiSimpleListOfStrings::ClampRowIndex(float index) const
{
    const float top = float(m_strings.size());
    // The negated comparison also catches NaN. With 3 texts, -5 gives -1 and 7 gives 3, one past
    // the last row, which SetSelectedIndex and SelectRange then refuse.
    if (!(index >= -1.0f))
        return -1.0f;
    return index > top ? top : index;
}

void gbuiSimpleListOfStrings::SetCaretRowIndex(float index) { m_caretRowIndex = ClampRowIndex(index); }
void gbuiSimpleListOfStrings::SetAnchorRowIndex(float index) { m_anchorRowIndex = ClampRowIndex(index); }

int32_t gbuiSimpleListOfStrings::RowNumber(float value)
{
    // Anchor and caret are clamped when set; this keeps a value set by hand
    // from reaching an out-of-range conversion.
    if (!(value >= -1.0f && value < 2147483520.0f))
        return -1;
    // The conversion drops the fraction: 2.9 gives 2.
    return int32_t(value);
}

// --- Mouse

void gbuiSimpleListOfStrings::OnMouseMove(float x, float y, uint32_t keys)
{
    gbuiPanel::OnMouseMove(x, y, keys);
    // Off the rows this is -1, which matches no row, so the loop clears the hot state everywhere.
    // Only the hot bit changes, and a selected row stays selected.
    const int32_t hovered = GetIndexAt(x, y);
    for (int32_t i = 0; i < GetStringCount(); ++i) {
        gbuiStatic* row = m_rowControls[size_t(i)];
        if (i == hovered)
            row->SetState(row->m_state | GBUI_STATE_HOT, false);
        else
            row->SetState(row->m_state & ~GBUI_STATE_HOT, false);
    }
}

void gbuiSimpleListOfStrings::OnCursorLeave()
{
    // OnMouseMove clears the hot row only while the mouse moves over the list, so leaving has to
    // clear it here.
    gbuiPanel::OnCursorLeave();
    for (gbuiStatic* row : m_rowControls)
        row->SetState(row->m_state & ~GBUI_STATE_HOT, false);
}

void gbuiSimpleListOfStrings::OnLButtonDown(float, float, uint32_t)
{
    // The press prepares the list but selects nothing; the row is chosen in OnLButtonClick.
    gbuiBasicControl* top = GetTopmostParent();
    if (IsRealParent(top) && gbuiLib::BringsPressedToFront())
        gbuiLib::Get()->BringToFront(top);
    RaiseEvent(GBUI_EV_LDOWN, 0, 0);
    GetRoles().pressed[kLeft] = this;
    // The list takes the keyboard before any focus.
    Activate();
    if (m_flags & GBUI_CTRL_FOCUS_ON_PRESS)
        SetFocus();
}

void gbuiSimpleListOfStrings::OnLButtonClick(float x, float y, uint32_t keys)
{
    gbuiPanel::OnLButtonClick(x, y, keys);
    const int32_t index = GetIndexAt(x, y);
    // A click off the rows keeps the selection, anchor and caret.
    if (index < 0)
        return;
    const bool toggle = (m_listFlags & GBUI_LIST_TOGGLE) != 0;
    const bool multiple = IsMultiSelect();
    // The toggle flag acts without Ctrl, and also in a single-select list, where a second click on
    // the row deselects it. The caret moves but the anchor stays, so a later Shift click still
    // extends from the old anchor.
    if (toggle || (multiple && (keys & kListMouseCtrl))) {
        SetCaretRowIndex(float(index));
        SetSelectedIndex(index, !IsRowSelected(index), false);
    } else if (multiple && (keys & kListMouseShift)) {
        SetCaretRowIndex(float(index));
        // The range runs from the unmoved anchor to the clicked row and replaces the selection.
        // With the anchor at 2, Shift on row 5 selects 2 to 5, then Shift on row 1 selects 1 to 2.
        SelectRange(RowNumber(m_caretRowIndex), RowNumber(m_anchorRowIndex), true, true);
    } else {
        // A plain click selects this row alone and makes it the starting point of later ranges.
        SetSelectedIndex(index, true, multiple);
        SetAnchorRowIndex(float(index));
        SetCaretRowIndex(float(index));
    }
}

void gbuiSimpleListOfStrings::OnLButtonDoubleClick(float, float, uint32_t)
{
    RaiseEvent(GBUI_EV_LDOUBLE, 0, 0);
    // Ends in the same default action as Enter in HandleListKey.
    OnDefaultAction();
}

// --- Keys

int32_t gbuiSimpleListOfStrings::HandleListKey(ListKey key, bool shift)
{
    const int32_t count = GetStringCount();
    const int32_t caret = RowNumber(m_caretRowIndex);
    switch (key) {
    case ListKey::None:
        return 0;
    case ListKey::Enter:
        OnDefaultAction();
        return 1;
    case ListKey::Tab:
        return HandleTab(shift);
    default:
        break;
    }
    // Stays -1 for Up or Down without a caret, and End gives -1 in an empty list. Moves stop at
    // the ends: with 5 rows, Down from 4 stays at 4 and Up from 0 stays at 0.
    int32_t target = -1;
    if (key == ListKey::Home)
        target = 0;
    else if (key == ListKey::End)
        target = count - 1;
    else if (caret != -1 && key == ListKey::Up)
        target = caret - 1 < 0 ? 0 : caret - 1;
    else if (caret != -1 && key == ListKey::Down)
        target = caret + 1 > count - 1 ? count - 1 : caret + 1;

    // A target that is no row is refused by SetSelectedIndex, so the selection stays as it is, and
    // the key still counts as handled.
    if (!IsMultiSelect() || !shift) {
        SetSelectedIndex(target, true, true);
        SetAnchorRowIndex(float(target));
        SetCaretRowIndex(float(target));
        return 1;
    }
    // Up and Down move nothing from no caret.
    if (caret == -1 && (key == ListKey::Up || key == ListKey::Down))
        return 1;
    // The caret moves first because the range is read back from it. With the anchor at 2 and the
    // caret at 4, Shift and Up selects 2 to 3 and clears row 4.
    SetCaretRowIndex(float(target));
    SelectRange(RowNumber(m_caretRowIndex), RowNumber(m_anchorRowIndex), true, true);
    return 1;
}

int32_t gbuiSimpleListOfStrings::OnKeyDown(int32_t key, int32_t modifiers)
{
    // Raised before the key is looked at, so listeners also hear of keys the list does not use,
    // for which the result is 0.
    RaiseEvent(GBUI_EV_KEYDOWN, key, modifiers);
    ListKey which = ListKey::None;
    switch (key) {
    case GBUI_VK_RETURN:
        which = ListKey::Enter;
        break;
    case GBUI_VK_TAB:
        which = ListKey::Tab;
        break;
    case GBUI_VK_HOME:
        which = ListKey::Home;
        break;
    case GBUI_VK_END:
        which = ListKey::End;
        break;
    case GBUI_VK_UP:
        which = ListKey::Up;
        break;
    case GBUI_VK_DOWN:
        which = ListKey::Down;
        break;
    default:
        break;
    }
    return HandleListKey(which, (uint32_t(modifiers) & GBUI_MOD_SHIFT) != 0);
}

int32_t gbuiSimpleListOfStrings::OnNavigationKey()
{
    RaiseEvent(GBUI_EV_NAVIGATION, 0, 0);
    const gbuiLib* lib = gbuiLib::Get();
    // Both Enter keys map to the same list key. The order decides which one acts when several are
    // newly pressed, as the loop returns at the first match.
    static const struct {
        uint32_t code;
        ListKey key;
    } kPolled[] = {{GBUI_EK_RETURN, ListKey::Enter}, {GBUI_EK_NUMPAD_ENTER, ListKey::Enter},
                   {GBUI_EK_TAB, ListKey::Tab},      {GBUI_EK_HOME, ListKey::Home},
                   {GBUI_EK_END, ListKey::End},      {GBUI_EK_UP, ListKey::Up},
                   {GBUI_EK_DOWN, ListKey::Down}};
    for (const auto& polled : kPolled) {
        uint32_t modifiers = 0;
        // From here polled keys and window keys share HandleListKey, so a change there affects
        // both.
        if (lib->GetNewlyPressedKeyModifiers(polled.code, modifiers))
            return HandleListKey(polled.key, (modifiers & GBUI_MOD_SHIFT) != 0);
    }
    return 0;
}
