// The combo box's parts: the field, the open button, the drop-down list and
// its inner list, each finding its combo box before acting for it.
#include <cmath>

#include "ZQArchive.h"

#include "NiSystem.h"
#include "gbuiComboBox.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiScrollbar.h"
#include "platform/win32/Keyboard.h"

// -23 first version of the four parts' records (none adds a member).
ZQ_IMPLEMENT_SERIAL(gbuiComboboxEdit, gbuiSimpleEditBox, gbuiComboboxEdit::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiComboboxButton, gbuiButton, gbuiComboboxButton::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiComboboxList, gbuiScrollableListOfStrings, gbuiComboboxList::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiComboboxInternalList, gbuiInternalScrollableListOfStrings, gbuiComboboxInternalList::kVersion)

namespace {
// The combo box that is a part's parent.
gbuiComboBox* gbuiComboOfPart(const gbuiBasicControl& part)
{
    // The dynamic_cast gives null when the parent is some other control, so the field and the
    // button must test the result before acting for a combo box.
    gbuiBasicControl* parent = part.GetParent();
    return gbuiBasicControl::IsRealParent(parent) ? dynamic_cast<gbuiComboBox*>(parent) : nullptr;
}
}  // namespace

bool gbuiComboboxEdit::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiSimpleEditBox);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool gbuiComboboxButton::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiButton);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool gbuiComboboxList::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiScrollableListOfStrings);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool gbuiComboboxInternalList::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiInternalScrollableListOfStrings);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// --- Field

void gbuiComboboxEdit::OnLButtonDown(float x, float y, uint32_t keys)
{
    if (IsReadOnly())
        return;
    gbuiSimpleEditBox::OnLButtonDown(x, y, keys);
    // The base press runs first so that the thumb's request for the focus comes last. Each link
    // (combo box, list, scrollbar, thumb) may be missing, and then the focus stays where the base
    // press left it.
    gbuiComboBox* combo = gbuiComboOfPart(*this);
    if (combo && combo->GetList()) {
        if (gbuiAutoScrollbar* bar = combo->GetList()->GetVerticalScrollbar()) {
            if (gbuiThumbControl* thumb = bar->GetThumb())
                thumb->SetFocus();
        }
    }
}

void gbuiComboboxEdit::OnLButtonClick(float x, float y, uint32_t keys)
{
    if (!IsReadOnly()) {
        gbuiSimpleEditBox::OnLButtonClick(x, y, keys);
        return;
    }
    gbuiComboBox* combo = gbuiComboOfPart(*this);
    // Activating the button before passing the click on matters: its OnDeactivated closes the open
    // list, and that can only happen once the button has been the active control.
    if (gbuiComboboxButton* button = combo ? combo->GetOpenButton() : nullptr) {
        button->Activate();
        button->OnLButtonClick(x, y, keys);
    }
}

// --- Open button

void gbuiComboboxButton::OnDeactivated()
{
    gbuiButton::OnDeactivated();
    gbuiComboBox* combo = gbuiComboOfPart(*this);
    // Losing activation with the list already closed changes nothing beyond the base's own work.
    if (combo && combo->IsListOpen())
        combo->CloseList();
}

void gbuiComboboxButton::OnLButtonClick(float x, float y, uint32_t keys)
{
    const double t = QueryElapsedSeconds();
    Roles& roles = GetRoles();
    // A double click needs its event enabled, this same button as the last left click, and a gap
    // shorter than the double-click time. Otherwise the click is a single one. Both cases go on to
    // open or close the list below.
    if (IsEventEnabled(GBUI_EV_LDOUBLE) && roles.lastClick[kLeft] == this &&
        t - roles.lastClickTime[kLeft] < double(gbuiLib::GetDoubleClickTime())) {
        OnLButtonDoubleClick(x, y, keys);
    } else {
        RaiseEvent(GBUI_EV_LCLICK, 0, 0);
        // The XOR flips the selected bit, so successive single clicks alternate it.
        SetState(m_state ^ GBUI_STATE_SELECTED, true);
        OnDefaultAction();
    }
    // Stored only after the test above, which needs the previous click. It is stored after a
    // double click too, so a quick third click counts as double again.
    roles.lastClick[kLeft] = this;
    roles.lastClickTime[kLeft] = t;
    if (m_flags & GBUI_CTRL_FOCUS_ON_PRESS)
        SetFocus();
    gbuiComboBox* combo = gbuiComboOfPart(*this);
    if (!combo)
        return;
    gbuiComboboxList* list = combo->GetList();
    // An open list only closes: returning here skips the scrolling and the opening below.
    if (list && combo->IsListOpen()) {
        combo->CloseList();
        return;
    }
    if (list) {
        // The selected row becomes the last whole row shown.
        const float pitch = list->GetItemHeight() + list->GetVerticalSpacing();
        // With rows 18 high, spacing 2 and a list 100 high, the pitch is 20 and 5 rows fit.
        // Selected row 7 gives top 7 - 5 + 1 = 3, so rows 3 to 7 show. Selected row 2 gives -2,
        // which becomes 0. A pitch of zero or less is never divided by.
        const float fits = pitch > 0.0f ? std::trunc(list->m_h / pitch) : 0.0f;
        float top = float(list->GetSelectedIndex()) - (std::isfinite(fits) ? fits : 0.0f) + 1.0f;
        // Written as a negated test so that a NaN also ends up as 0.
        if (!(top >= 0.0f))
            top = 0.0f;
        // The limit is the largest float below 2^31. Converting anything past the int32_t range is
        // undefined, so values from the limit up scroll to row 0 instead.
        combo->ScrollToIndex(top < 2147483520.0f ? int32_t(top) : 0);
    }
    combo->OpenList();
}

// The keyboard's way to open or close, shared by OnNavigationKey and OnKeyDown. Unlike a click it
// raises no click event, does not touch the last-click record and does not move the list to the
// selected row.
void gbuiComboboxButton::Toggle()
{
    SetState(m_state ^ GBUI_STATE_SELECTED, true);
    OnDefaultAction();
    gbuiComboBox* combo = gbuiComboOfPart(*this);
    if (!combo)
        return;
    if (combo->IsListOpen())
        combo->CloseList();
    else
        combo->OpenList();
}

int32_t gbuiComboboxButton::OnNavigationKey()
{
    // The base control gets the key first; when it reports the key handled, space is not looked
    // at. A result of 1 means handled, 0 not.
    if (gbuiBasicControl::OnNavigationKey())
        return 1;
    if (!gbuiLib::Get()->IsKeyNewlyPressed(GBUI_EK_SPACE))
        return 0;
    Toggle();
    return 1;
}

int32_t gbuiComboboxButton::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (gbuiBasicControl::OnKeyDown(key, modifiers))
        return 1;
    if (key != GBUI_VK_SPACE)
        return 0;
    Toggle();
    return 1;
}

// --- Drop-down

gbuiComboboxList::gbuiComboboxList()
{
    // Swaps the base's inner list for one that knows the combo box. The parent link set next is
    // needed because GetComboBox starts its walk from the inner list.
    ReplaceInternalList(new gbuiComboboxInternalList);
    m_internalListOfStrings->SetParent(this);
}

gbuiComboboxList::gbuiComboboxList(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                   const char* text, const char* toolTipText)
    : gbuiScrollableListOfStrings(id, style, x, y, w, h, text, toolTipText)
{
    ReplaceInternalList(new gbuiComboboxInternalList(id, nullptr, 0.0f, 0.0f, w, h, nullptr, nullptr));
    // The inner list is made with a null style, so the scaled flag has to be handed on here or the
    // two would measure in different units.
    if (m_flags & GBUI_CTRL_SCALED)
        m_internalListOfStrings->SetScaled(true);
    m_internalListOfStrings->SetParent(this);
    m_internalListOfStrings->SetId(id);
}

// --- Inner list

gbuiComboBox* gbuiComboboxInternalList::GetComboBox() const
{
    const gbuiBasicControl* c = this;
    // Four steps up must land exactly on the combo box. Each link is checked before the next step
    // uses it, and one level more or less ends on another control, which the cast turns into null.
    for (int up = 0; up < 4; ++up) {
        c = c->GetParent();
        if (!IsRealParent(c))
            return nullptr;
    }
    return dynamic_cast<gbuiComboBox*>(const_cast<gbuiBasicControl*>(c));
}

bool gbuiComboboxInternalList::IsEventEnabled(int32_t code) const
{
    const gbuiComboBox* combo = GetComboBox();
    // Tested before the list's own setting, so that a selection made by the program stays silent
    // even when the list has the event enabled.
    if (code == GBUI_EV_SELECTION_CHANGED && combo && combo->SelectsQuietly())
        return false;
    if (gbuiInternalScrollableListOfStrings::IsEventEnabled(code))
        return true;
    if (code != GBUI_EV_DEFAULT_ACTION && code != GBUI_EV_SELECTION_CHANGED && code != GBUI_EV_KEYDOWN)
        return false;
    // The qualified call asks the combo box's gbuiStatic part directly, without virtual dispatch.
    return combo && combo->gbuiStatic::IsEventEnabled(code);
}

void gbuiComboboxInternalList::OnActivated()
{
    gbuiInternalScrollableListOfStrings::OnActivated();
    if (gbuiComboBox* combo = GetComboBox())
        combo->OpenList();
}

void gbuiComboboxInternalList::OnDeactivated()
{
    gbuiInternalScrollableListOfStrings::OnDeactivated();
    if (gbuiComboBox* combo = GetComboBox())
        combo->CloseList();
}

void gbuiComboboxInternalList::OnLButtonClick(float x, float y, uint32_t keys)
{
    gbuiComboBox* combo = GetComboBox();
    if (!combo) {
        gbuiInternalScrollableListOfStrings::OnLButtonClick(x, y, keys);
        return;
    }
    // Goes straight to the basic control's click and skips the list's own handling, because the
    // row is chosen below through the combo box.
    gbuiBasicControl::OnLButtonClick(x, y, keys);
    const int32_t row = GetIndexAt(x, y);
    // A click that hits no row chooses nothing and leaves the list open.
    if (row < 0)
        return;
    // Anchor and caret both move to the clicked row, so a later move by keys starts from there.
    SetAnchorRowIndex(float(row));
    SetCaretRowIndex(float(row));
    // ChooseIndex, not SetSelectedIndex, since this is the player's choice and must raise the
    // selection event. The default action comes last, when the field already shows the row and the
    // list has been told to close.
    combo->ChooseIndex(row);
    combo->CloseList();
    OnDefaultAction();
}

// The key handling shared by OnKeyDown and OnNavigationKey, which differ only in how they obtain
// the key and the shift state. Return accepts the current row and closes the list, tab goes to
// HandleTab, and the rest may move the selection.
int32_t gbuiComboboxInternalList::ComboKey(int32_t key, uint32_t modifiers, bool tabShift, gbuiComboBox& combo)
{
    if (key == GBUI_VK_RETURN) {
        OnDefaultAction();
        combo.CloseList();
        return 1;
    }
    if (key == GBUI_VK_TAB)
        return HandleTab(tabShift);
    // -2 means the key is not one that moves the selection, so it is reported as not handled.
    const int32_t row = MoveByKey(key, modifiers, true);
    if (row == -2)
        return 0;
    // The move raised the list's selection event; the field follows.
    combo.SetSelectedIndex(row);
    return 1;
}

int32_t gbuiComboboxInternalList::OnKeyDown(int32_t key, int32_t modifiers)
{
    gbuiComboBox* combo = GetComboBox();
    if (!combo)
        return gbuiInternalScrollableListOfStrings::OnKeyDown(key, modifiers);
    // Raised before the key is acted on, and for keys that ComboKey then declines as well.
    RaiseEvent(GBUI_EV_KEYDOWN, key, modifiers);
    // The high bit of GetKeyState tells that shift is down. The polled path below takes shift from
    // its modifiers instead.
    return ComboKey(key, uint32_t(modifiers), (GetKeyState(GBUI_VK_SHIFT) & 0x8000) != 0, *combo);
}

int32_t gbuiComboboxInternalList::OnNavigationKey()
{
    gbuiComboBox* combo = GetComboBox();
    if (!combo)
        return gbuiInternalScrollableListOfStrings::OnNavigationKey();
    RaiseEvent(GBUI_EV_NAVIGATION, 0, 0);
    uint32_t modifiers = 0;
    // PolledKey also fills in the modifiers; 0 means there is no key to handle.
    const int32_t key = PolledKey(modifiers);
    if (key == 0)
        return 0;
    return ComboKey(key, modifiers, (modifiers & GBUI_MOD_SHIFT) != 0, *combo);
}
