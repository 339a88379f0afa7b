/*
 * Brings controls to a wanted state, touching them only where they differ, and reaches into
 * composite controls, whose inner text box or inner list needs its own state, events or tooltip.
 * The functions keep nothing between calls: all state lives in the controls and in the styles that
 * controls share. Greying edits those shared styles, so it affects every control using them, while
 * ShowReadOnly merely disables the text box and leaves its grey look to that earlier pass.
 */
#include "ControlStates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

namespace {

// The style's looks while disabled (alone and selected).
constexpr int kDisabledLooks[] = {7, 8};
// A disabled box's paper, darkened by this share, and its letters' grey.
constexpr float kDisabledPaper = 0.76f;
constexpr float kDisabledLetters = 0.42f;

// The comparison is exact, so a disabled colour that differs at all from the live one counts as
// the style's own and is kept.
bool SameColor(const NiColorA& a, const NiColorA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Looks 7 and 8 change only where they equal look 0, the live one. The new colour is worked out
// from look 0 and not from the old disabled colour, so a repeated pass does not darken the paper
// further.
void GreyDisabledLook(BasicControlStyle* style)
{
    if (!style)
        return;
    if (RectangleStyle* paper = style->m_rectangleStyle) {
        const NiColorA& live = paper->m_rectColorByState[0];
        for (int i : kDisabledLooks) {
            if (SameColor(paper->m_rectColorByState[i], live) &&
                SameColor(paper->m_rectGradientColorByState[i], paper->m_rectGradientColorByState[0])) {
                // White paper at 1.0 becomes 0.76 in each channel, with the live alpha kept.
                paper->m_rectColorByState[i] =
                    NiColorA(live.r * kDisabledPaper, live.g * kDisabledPaper, live.b * kDisabledPaper, live.a);
                // The gradient end takes the same colour, so the greyed paper is flat even where
                // the live one is graded.
                paper->m_rectGradientColorByState[i] = paper->m_rectColorByState[i];
            }
        }
    }
    if (StringStyle* letters = style->m_stringStyle) {
        const NiColorA& live = letters->m_textColorByState[0];
        for (int i : kDisabledLooks) {
            if (SameColor(letters->m_textColorByState[i], live))
                letters->m_textColorByState[i] = NiColorA(kDisabledLetters, kDisabledLetters, kDisabledLetters, live.a);
        }
    }
}

}  // namespace

void SetControlEnabled(gbuiBasicControl* control, bool on)
{
    if (!control)
        return;
    if (on && (control->m_state & GBUI_STATE_DISABLED))
        control->Enable(false);
    else if (!on && !(control->m_state & GBUI_STATE_DISABLED))
        control->Disable(false);
}

void SetControlEnabledSaying(gbuiBasicControl* control, bool on, const char* reason)
{
    if (!control)
        return;
    // An enabled control gets the empty text, which clears a reason left from when it was off.
    const char* tip = on || !reason ? "" : reason;
    // A scrolling box's text lies under the pointer, not the panel around
    // it: both tell the reason.
    gbuiBasicControl* text = nullptr;
    if (auto* scrolling = dynamic_cast<gbuiScrollableMultilineEditBox*>(control))
        text = scrolling->GetInternalEditBox();
    for (gbuiBasicControl* c : {control, text}) {
        if (!c)
            continue;
        for (int32_t code : {GBUI_EV_CURSOR_ENTER, GBUI_EV_CURSOR_MOVE, GBUI_EV_CURSOR_LEAVE})
            c->EnableEvent(code);
        SetToolTipIfChanged(c, tip);
    }
    SetControlEnabled(control, on);
}

void SetToolTipIfChanged(gbuiBasicControl* control, const char* text)
{
    if (!control)
        return;
    // A control with no tooltip text counts as different even from an empty one, so the first call
    // stores a string. A null argument is treated as empty.
    const char* now = control->GetToolTipText();
    if (!now || std::string(now) != (text ? text : ""))
        control->m_toolTipText = text ? text : "";
}

void SetControlPressed(gbuiBasicControl* control, bool pressed)
{
    if (!control)
        return;
    // Only the selected bit changes; the others are carried over, so a disabled control stays
    // disabled.
    const uint32_t state =
        pressed ? (control->m_state | GBUI_STATE_SELECTED) : (control->m_state & ~GBUI_STATE_SELECTED);
    if (state != control->m_state)
        control->SetState(state, true);
}

void RaiseListEventsUnderItsId(gbuiBasicControl* list, std::initializer_list<int32_t> codes)
{
    if (!list)
        return;
    // Setting the id to its own value is not idle: it is what hands the list's id on to the rows.
    list->SetId(list->GetId());
    for (int32_t code : codes)
        list->EnableEvent(code);
}

void SelectListRowQuietly(gbuiScrollableListOfStrings& list, int32_t row)
{
    gbuiBasicControl* rows = list.GetInternalList();
    // The earlier setting is remembered, so a list that had the event off does not start raising
    // it afterwards.
    const bool sends = rows && rows->IsEventEnabled(GBUI_EV_SELECTION_CHANGED);
    if (sends)
        rows->DisableEvent(GBUI_EV_SELECTION_CHANGED);
    list.SetSelectedIndex(row, true, true);
    if (sends)
        rows->EnableEvent(GBUI_EV_SELECTION_CHANGED);
}

void GreyDisabledEditBoxes(gbuiGUIPartition& layout)
{
    std::vector<gbuiBasicControl*> boxes;
    // The control list holds its own walking position. Saving it here and restoring it below lets
    // a caller in the middle of a walk keep its place.
    layout.m_controls.PushCursor();
    for (gbuiBasicControl* c = layout.m_controls.First(); c; c = layout.m_controls.Next()) {
        if (auto* scrolling = dynamic_cast<gbuiScrollableMultilineEditBox*>(c)) {
            boxes.push_back(c);
            if (gbuiSimpleEditBox* inner = scrolling->GetInternalEditBox())
                boxes.push_back(inner);
        } else if (dynamic_cast<gbuiSimpleEditBox*>(c)) {
            boxes.push_back(c);
        }
    }
    layout.m_controls.PopCursor();
    // Styles are shared: each is greyed once, then every box redrawn.
    std::vector<BasicControlStyle*> done;
    for (gbuiBasicControl* box : boxes) {
        BasicControlStyle* style = box->GetStyle();
        if (style && std::find(done.begin(), done.end(), style) == done.end()) {
            GreyDisabledLook(style);
            done.push_back(style);
        }
    }
    for (gbuiBasicControl* box : boxes)
        box->ApplyStyle(box->m_state);
}

void ShowReadOnly(gbuiBasicControl* box)
{
    // This ends up as the box holding the text: the control itself for a simple box, the inner one
    // for a scrolling box. For null both casts give null and nothing is done.
    gbuiSimpleEditBox* edit = dynamic_cast<gbuiSimpleEditBox*>(box);
    if (auto* scrolling = dynamic_cast<gbuiScrollableMultilineEditBox*>(box)) {
        edit = scrolling->GetInternalEditBox();
        // A press on the panel around the text would take the keys from
        // the box that has them.
        if (edit)
            scrolling->m_flags |= GBUI_CTRL_NO_ACTIVATE;
    }
    if (!edit)
        return;
    edit->m_editFlags |= GBUI_EDIT_READ_ONLY;
    // Only the box that holds the text: the bar around it is not under it.
    SetControlEnabled(edit, false);
}

void ScrollRowIntoView(gbuiScrollableListOfStrings& list, int32_t row)
{
    gbuiInternalScrollableListOfStrings* inner = list.GetInternalList();
    gbuiBasicControl* item = list.GetItem(row);
    const float pitch = inner ? inner->GetPitch() : 0.0f;
    if (!item || pitch <= 0.0f)
        return;
    const float view = list.m_h;
    // The furthest scroll position, where the end of the rows meets the bottom of the view; zero
    // when they all fit.
    const float most = std::max(0.0f, inner->m_h - view);
    float y = 0.0f;
    // With a view of 100 and rows of 20, a row at 110 overhangs by 30, or 1.5 rows, so the list
    // scrolls 2 rows, to 40. Taking off 0.001 keeps a rounding error such as 1.0001 from counting
    // as 2 rows.
    if (item->m_y + pitch > view)
        y = std::min(std::ceil((item->m_y + pitch - view) / pitch - 0.001f) * pitch, most);
    list.SetScrollPosition(0.0f, y, true, false);
}
