// The scrollable list and its inner list: rows kept in view by the scroll
// bar, hover over the visible rows, the keys, and both records.
#include "gbuiScrollableListOfStrings.h"

#include <algorithm>
#include <cmath>

#include "ZQArchive.h"

#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiOwnedRecord.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"
#include "platform/win32/Keyboard.h"

// -23 first version of both records (the inner list adds no member).
ZQ_IMPLEMENT_SERIAL(gbuiInternalScrollableListOfStrings, gbuiSimpleListOfStrings,
                    gbuiInternalScrollableListOfStrings::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiScrollableListOfStrings, gbuiAutoScrollPanel, gbuiScrollableListOfStrings::kVersion)

namespace {
// A row kept as a float (clamped when set) as a row number; -1 for none.
int32_t gbuiScrollListRow(float value)
{
    // Written as a negated range test so that NaN also gives -1. The bound is the largest float
    // below 2^31, which keeps the cast within int32_t; 3.7 gives row 3.
    if (!(value >= 0.0f && value < 2147483520.0f))
        return -1;
    return int32_t(value);
}
}  // namespace

// --- Inner list

bool gbuiInternalScrollableListOfStrings::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiSimpleListOfStrings);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The expected chain is inner list, content panel, outer list. Each link is tested before it is
// followed, and the cast gives null when the grandparent is some other kind of control. The scroll
// bar, the visible rows and the focus style are all reached through here.
gbuiAutoScrollPanel* gbuiInternalScrollableListOfStrings::GetOuterControl() const
{
    gbuiBasicControl* parent = GetParent();
    if (!IsRealParent(parent) || !IsRealParent(parent->GetParent()))
        return nullptr;
    return dynamic_cast<gbuiAutoScrollPanel*>(parent->GetParent());
}

const BasicControlStyle* gbuiInternalScrollableListOfStrings::GetFocusStyle() const
{
    if (m_style)
        return m_style;
    const gbuiAutoScrollPanel* outer = GetOuterControl();
    return outer ? outer->m_style : nullptr;
}

gbuiAutoScrollbar* gbuiInternalScrollableListOfStrings::GetScrollbar() const
{
    gbuiAutoScrollPanel* outer = GetOuterControl();
    return outer ? outer->GetVerticalScrollbar() : nullptr;
}

// Counts the whole rows that fit in the outer control's height. With a height of 100 and a pitch
// of 24 about 4.17 fit, so 3 rows give 3 and 10 rows give 4.
int32_t gbuiInternalScrollableListOfStrings::GetVisibleRowCount() const
{
    const gbuiAutoScrollPanel* outer = GetOuterControl();
    const float pitch = GetPitch();
    if (!outer || pitch == 0.0f)
        return 0;
    const float fits = outer->m_h / pitch;
    // Negated so that NaN ends here as well as a negative quotient.
    if (!(fits >= 0.0f))
        return 0;
    const int32_t rows = GetStringCount();
    // Compared as floats first: the quotient is cast only when it is smaller than the row count,
    // so it cannot overflow the integer.
    return float(rows) <= fits ? rows : int32_t(std::trunc(fits));
}

// Asks which row lies under the outer control's own screen corner. The inner list moves behind
// that corner as it scrolls, so no scroll value is needed.
int32_t gbuiInternalScrollableListOfStrings::GetFirstVisibleRow()
{
    gbuiAutoScrollPanel* outer = GetOuterControl();
    if (!outer)
        return -1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    outer->GetScreenPosition(x, y, z);
    return GetIndexAt(x, y);
}

// Only the rows in view are visited, so the cost of a mouse move does not grow with the list.
void gbuiInternalScrollableListOfStrings::OnMouseMove(float x, float y, uint32_t keys)
{
    gbuiBasicControl::OnMouseMove(x, y, keys);
    gbuiStatic* hovered = GetItemAt(x, y);
    int32_t first = GetFirstVisibleRow();
    if (first < 0)
        first = 0;
    // One row is added for the one cut off at the bottom: first row 0 with 4 whole rows visits 0
    // to 4. The sum is done in 64 bits so it cannot overflow, and the row count caps it so the
    // index stays inside the list.
    const int64_t last = std::min<int64_t>(GetStringCount(), int64_t(first) + GetVisibleRowCount() + 1);
    for (int64_t i = first; i < last; ++i) {
        gbuiStatic* row = m_rowControls[size_t(i)];
        if (row == hovered) {
            // SetState is called only when the hot bit really changes, so moving within one row
            // does not set its state again.
            if (!(row->m_state & GBUI_STATE_HOT))
                row->SetState(row->m_state | GBUI_STATE_HOT, true);
        } else if (row->m_state & GBUI_STATE_HOT) {
            row->SetState(row->m_state & ~GBUI_STATE_HOT, true);
        }
    }
}

void gbuiInternalScrollableListOfStrings::OnLButtonDown(float x, float y, uint32_t keys)
{
    gbuiSimpleListOfStrings::OnLButtonDown(x, y, keys);
    if (gbuiAutoScrollbar* bar = GetScrollbar()) {
        if (gbuiThumbControl* thumb = bar->GetThumb())
            thumb->SetFocus();
    }
}

// Anchor and caret both land on the row, so a later Shift move extends the selection from here.
void gbuiInternalScrollableListOfStrings::SelectOne(int32_t row)
{
    SetSelectedIndex(row, true, true);
    SetAnchorRowIndex(float(row));
    SetCaretRowIndex(float(row));
}

// Returns -2 for a key it does not handle. That value is kept apart from -1, which a handled key
// can return, as End does on an empty list; callers must therefore test for -2 and not for a
// negative number.
int32_t gbuiInternalScrollableListOfStrings::MoveByKey(int32_t key, uint32_t modifiers, bool strictDown)
{
    const int32_t count = GetStringCount();
    // Shift extends the selection only in a multi-select list; in a single-select one it acts like
    // the plain key.
    const bool S = IsMultiSelect() && (modifiers & GBUI_MOD_SHIFT) != 0;
    // Read before anything moves, since Up and Down count from the old caret.
    const int32_t caret = gbuiScrollListRow(m_caretRowIndex);
    gbuiAutoScrollbar* V = GetScrollbar();
    const float pitch = GetPitch();
    // Only the low byte picks the case, while the scroll bar is handed the whole key value.
    const int32_t code = key & 0xFF;
    // Shift: the caret moves and the rows from it to the anchor are selected.
    auto extend = [this](int32_t row) {
        // The caret is set first and read back for the range, because setting it may clamp the
        // row.
        SetCaretRowIndex(float(row));
        SelectRange(gbuiScrollListRow(m_caretRowIndex), gbuiScrollListRow(m_anchorRowIndex), true, true);
    };
    switch (code) {
    case GBUI_VK_END:
    case GBUI_VK_HOME: {
        const int32_t row = code == GBUI_VK_END ? count - 1 : 0;
        if (S)
            extend(row);
        else
            SelectOne(row);
        if (V)
            V->OnKeyDown(key, int32_t(modifiers));
        return row;
    }
    case GBUI_VK_UP:
    case GBUI_VK_DOWN: {
        const bool up = code == GBUI_VK_UP;
        int32_t row = -1;
        // The ends hold rather than wrap: Up on row 0 stays on 0, and Down on the last row stays
        // there.
        if (caret != -1)
            row = up ? std::max(caret - 1, 0) : std::min(caret + 1, count - 1);
        if (!S)
            SelectOne(row);
        else if (caret != -1)
            extend(row);
        if (V) {
            const float top = pitch * float(row);
            // The thumb size is a share of the bar's range, so this is the content position at the
            // view's lower edge. With a value of 0, a range of 0 to 200 and a thumb of 0.5 the
            // edge is at 100.
            const float end = V->GetValue() + V->GetThumbSize() * (V->GetMaximum() - V->GetMinimum());
            // With a pitch of 20 and the edge at 100, Down to row 4 (top 80) leaves the bar alone,
            // and Down to row 5 (top 100) scrolls unless strictDown is set. Up to row 2 (top 40)
            // scrolls when the bar's value is 60.
            const bool scroll = up ? V->GetValue() > top : (strictDown ? end < top : end <= top);
            if (scroll)
                V->OnKeyDown(key, int32_t(modifiers));
        }
        return gbuiScrollListRow(m_caretRowIndex);
    }
    default:
        return -2;
    }
}

int32_t gbuiInternalScrollableListOfStrings::PolledKey(uint32_t& modifiers) const
{
    // The order is the priority: when several keys are newly pressed the first match wins, so
    // Return comes before Tab and both before the movement keys. The two Enter keys give the same
    // window code.
    static const struct {
        uint32_t engine;
        int32_t window;
    } kPolled[] = {{GBUI_EK_RETURN, GBUI_VK_RETURN}, {GBUI_EK_NUMPAD_ENTER, GBUI_VK_RETURN},
                   {GBUI_EK_TAB, GBUI_VK_TAB},       {GBUI_EK_HOME, GBUI_VK_HOME},
                   {GBUI_EK_UP, GBUI_VK_UP},         {GBUI_EK_END, GBUI_VK_END},
                   {GBUI_EK_DOWN, GBUI_VK_DOWN}};
    const gbuiLib* lib = gbuiLib::Get();
    for (const auto& k : kPolled) {
        if (lib->GetNewlyPressedKeyModifiers(k.engine, modifiers))
            return k.window;
    }
    return 0;
}

int32_t gbuiInternalScrollableListOfStrings::OnKeyDown(int32_t key, int32_t modifiers)
{
    // The event is raised before the key is acted on, and also for keys the list does not handle.
    RaiseEvent(GBUI_EV_KEYDOWN, key, modifiers);
    if (key == GBUI_VK_RETURN) {
        OnDefaultAction();
        return 1;
    }
    // Shift is read from the keyboard state here, not from the modifiers argument; the high bit of
    // GetKeyState means the key is down.
    if (key == GBUI_VK_TAB)
        return HandleTab((GetKeyState(GBUI_VK_SHIFT) & 0x8000) != 0);
    return MoveByKey(key, uint32_t(modifiers), false) == -2 ? 0 : 1;
}

// The polled counterpart of OnKeyDown: the key and its modifiers both come from PolledKey. The
// event is raised even when no key was pressed, and the result is then 0.
int32_t gbuiInternalScrollableListOfStrings::OnNavigationKey()
{
    RaiseEvent(GBUI_EV_NAVIGATION, 0, 0);
    uint32_t modifiers = 0;
    const int32_t key = PolledKey(modifiers);
    if (key == GBUI_VK_RETURN) {
        OnDefaultAction();
        return 1;
    }
    if (key == GBUI_VK_TAB)
        return HandleTab((modifiers & GBUI_MOD_SHIFT) != 0);
    return key != 0 && MoveByKey(key, modifiers, false) != -2 ? 1 : 0;
}

// --- Outer list

gbuiScrollableListOfStrings::gbuiScrollableListOfStrings()
    : m_internalListOfStrings(new gbuiInternalScrollableListOfStrings)
{
}

gbuiScrollableListOfStrings::gbuiScrollableListOfStrings(int32_t id, BasicControlStyle* style, float x, float y,
                                                         float w, float h, const char* text, const char* toolTipText)
    : gbuiAutoScrollPanel(id, style, x, y, w, h, text, toolTipText),
      m_internalListOfStrings(new gbuiInternalScrollableListOfStrings)
{
    m_internalListOfStrings->SetParent(this);
}

// The inner list is deleted here, before the base class destructor runs.
gbuiScrollableListOfStrings::~gbuiScrollableListOfStrings() { ReplaceInternalList(nullptr); }

// The old list's rows are removed before the list itself is deleted. Passing null leaves no inner
// list, which only the destructor may do, as the other methods use the pointer without a test.
void gbuiScrollableListOfStrings::ReplaceInternalList(gbuiInternalScrollableListOfStrings* list)
{
    if (m_internalListOfStrings) {
        m_internalListOfStrings->RemoveAllStrings();
        delete m_internalListOfStrings;
    }
    m_internalListOfStrings = list;
}

bool gbuiScrollableListOfStrings::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiAutoScrollPanel);
    gbuiInternalScrollableListOfStrings* list = m_internalListOfStrings;
    if (gbuiSerializeOwned(ar, &list, "m_internalListOfStrings", true) && ar.IsLoading())
        ReplaceInternalList(list);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The outer control, the inner list and the bar share one id. The bar may be absent, so it is
// tested; the inner list is not.
void gbuiScrollableListOfStrings::SetId(int32_t id)
{
    gbuiAutoScrollPanel::SetId(id);
    m_internalListOfStrings->SetId(id);
    if (gbuiAutoScrollbar* bar = GetVerticalScrollbar())
        bar->SetId(id);
}

void gbuiScrollableListOfStrings::SetScaled(bool scaled)
{
    gbuiAutoScrollPanel::SetScaled(scaled);
    m_internalListOfStrings->SetScaled(scaled);
    if (gbuiAutoScrollbar* bar = GetVerticalScrollbar())
        bar->SetScaled(scaled);
}

void gbuiScrollableListOfStrings::EnableEvent(int32_t code)
{
    switch (code) {
    case GBUI_EV_DEFAULT_ACTION:
    case GBUI_EV_LDOUBLE:
    case GBUI_EV_CURSOR_ENTER:
    case GBUI_EV_CURSOR_MOVE:
    case GBUI_EV_CURSOR_LEAVE:
    case GBUI_EV_SELECTION_CHANGED:
    case GBUI_EV_KEYDOWN:
        // These codes are enabled on the inner list alone and the panel is not told, so the panel
        // does not raise them as well.
        m_internalListOfStrings->EnableEvent(code);
        return;
    default:
        gbuiAutoScrollPanel::EnableEvent(code);
    }
}

void gbuiScrollableListOfStrings::SetEventSink(gbuiEventQueue* sink)
{
    m_internalListOfStrings->SetEventSink(sink);
    if (gbuiAutoScrollbar* bar = GetVerticalScrollbar())
        bar->SetEventSink(sink);
    gbuiAutoScrollPanel::SetEventSink(sink);
}

void gbuiScrollableListOfStrings::Rebuild(gbuiGUIPartition* partition)
{
    gbuiAutoScrollPanel::Rebuild(partition);
    // The size is set before the inner rebuild so that it works with the current one. This height
    // is the view's; UpdateScrollbars is what makes the list taller to hold its rows.
    m_internalListOfStrings->SetSize(m_w, m_h);
    m_internalListOfStrings->Rebuild(partition);
}

void gbuiScrollableListOfStrings::OnAfterLoad(gbuiGUIPartition*)
{
    m_internalListOfStrings->SetParent(nullptr);
    // GetOuterControl looks two parents up, so the inner list has to hang from the content panel
    // for the bar and the visible rows to be found.
    m_internalListOfStrings->SetParent(EnsureContentPanel());
    // The loaded rows were not added through AddString, so the range is worked out here.
    UpdateScrollbars();
}

gbuiStatic* gbuiScrollableListOfStrings::GetItemAt(float x, float y) { return m_internalListOfStrings->GetItemAt(x, y); }
int32_t gbuiScrollableListOfStrings::GetRowAt(float x, float y) { return m_internalListOfStrings->GetIndexAt(x, y); }

// --- Rows, passed to the inner list

int32_t gbuiScrollableListOfStrings::GetStringCount() const { return m_internalListOfStrings->GetStringCount(); }
gbuiStatic* gbuiScrollableListOfStrings::GetItem(int32_t row) const { return m_internalListOfStrings->GetItem(row); }
int32_t gbuiScrollableListOfStrings::GetSelectedIndex() const { return m_internalListOfStrings->GetSelectedIndex(); }
gbuiStatic* gbuiScrollableListOfStrings::GetSelectedItem() const { return m_internalListOfStrings->GetSelectedItem(); }
const std::string& gbuiScrollableListOfStrings::GetSelectedString() const
{
    return m_internalListOfStrings->GetSelectedString();
}
const std::string& gbuiScrollableListOfStrings::GetString(int32_t row) const
{
    return m_internalListOfStrings->GetString(row);
}
void gbuiScrollableListOfStrings::SetSelectedIndex(int32_t row, bool select, bool exclusive)
{
    m_internalListOfStrings->SetSelectedIndex(row, select, exclusive);
}
int32_t gbuiScrollableListOfStrings::SelectString(const char* text) { return m_internalListOfStrings->SelectString(text); }
float gbuiScrollableListOfStrings::GetVerticalSpacing() const { return m_internalListOfStrings->GetVerticalSpacing(); }
float gbuiScrollableListOfStrings::GetItemHeight() const { return m_internalListOfStrings->GetHeightOfListItems(); }

// Row changes made through this control refresh the scroll range at once. Rows added directly to
// the inner list do not, and need a call to UpdateScrollbars.
void gbuiScrollableListOfStrings::AddString(const char* text)
{
    m_internalListOfStrings->AddString(text);
    UpdateScrollbars();
}

// No row is added, so the scroll range is left as it is.
void gbuiScrollableListOfStrings::ReserveStrings(size_t count) { m_internalListOfStrings->ReserveStrings(count); }

void gbuiScrollableListOfStrings::RemoveString(int32_t row)
{
    m_internalListOfStrings->RemoveString(row);
    UpdateScrollbars();
}

void gbuiScrollableListOfStrings::RemoveAllStrings()
{
    // Scrolled to the top while the rows still exist, so that the emptied list is not left at an
    // old offset.
    SetScrollPosition(0.0f, 0.0f, true, true);
    m_internalListOfStrings->RemoveAllStrings();
    UpdateScrollbars();
}

void gbuiScrollableListOfStrings::SetItemStyle(BasicControlStyle* style)
{
    m_internalListOfStrings->SetStyleOfListItems(style);
    UpdateScrollbars();
}

void gbuiScrollableListOfStrings::SetVerticalSpacing(float spacing)
{
    m_internalListOfStrings->SetVerticalSpacing(spacing);
    UpdateScrollbars();
}

void gbuiScrollableListOfStrings::SetItemHeight(float height)
{
    m_internalListOfStrings->SetHeightOfListItems(height);
    UpdateScrollbars();
}

void gbuiScrollableListOfStrings::SetItemWidth(float width)
{
    m_internalListOfStrings->SetWidthOfListItems(width);
    UpdateScrollbars();
}

// Must follow any change to the row count, item height or spacing. With a pitch of 20 and a view
// of 200, 30 rows give a content and inner height of 600, while 5 rows give a content of 100 and
// an inner height of 200, so the inner list still covers the view.
void gbuiScrollableListOfStrings::UpdateScrollbars()
{
    const float pitch = m_internalListOfStrings->GetPitch();
    const float content = pitch * float(m_internalListOfStrings->GetStringCount());
    SetContentSize(content, true);
    m_internalListOfStrings->SetHeight(content > m_h ? content : m_h);
    if (gbuiAutoScrollbar* bar = GetVerticalScrollbar())
        bar->SetStepSize(pitch);
}
