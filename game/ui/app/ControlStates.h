// Switching a control's disabled and selected states from a flag: the
// control is restyled only when its state really changes, so screens can
// re-apply every flag on each refresh; and a scrollable list's rows made
// to report under the list's id.
#pragma once

#include <cstdint>
#include <initializer_list>

class gbuiBasicControl;
class gbuiGUIPartition;
class gbuiScrollableListOfStrings;

// Enables or disables the control (not its children); null does nothing.
void SetControlEnabled(gbuiBasicControl* control, bool on);
// Sets the control's tooltip text, only when it differs (a refresh that
// sets the same text each frame rebuilds nothing); null does nothing.
void SetToolTipIfChanged(gbuiBasicControl* control, const char* text);
// Enables or disables the control; while it is off its tooltip is `reason`
// (why it is off), while on it has none. The pointer's hover reaches it
// either way, so the reason shows as a live control's tooltip would.
void SetControlEnabledSaying(gbuiBasicControl* control, bool on, const char* reason);
// Sets or clears the selected state (a toggle button shown pressed); null
// does nothing.
void SetControlPressed(gbuiBasicControl* control, bool pressed);
// A layout gives a scrollable list's id to the outer list only, and its
// events too, so the rows would raise nothing, or raise it under id 0: the
// rows take the list's id, and raise the events of `codes`.
void RaiseListEventsUnderItsId(gbuiBasicControl* list, std::initializer_list<int32_t> codes);
// Selects a row without the selection event, so the program's own choice
// is not taken for the player's.
void SelectListRowQuietly(gbuiScrollableListOfStrings& list, int32_t row);
// Every edit box of the layout that its style draws disabled as it draws it
// live (white paper that looks as if it took keys) is drawn greyed while it
// is disabled, so a box that cannot take keys looks it.
void GreyDisabledEditBoxes(gbuiGUIPartition& layout);
// A box showing a text the player cannot change: it takes no keys, a click
// gives it no focus, and it is drawn greyed as a disabled box (see above).
// A scrolling box's own bar and wheel stay live, so a long text still
// scrolls. Null, or a control that is no edit box, is left as it is.
void ShowReadOnly(gbuiBasicControl* box);
// Scrolls the list by whole rows, as little as shows the row whole, never
// past its last row; a row in the first page leaves the list at its top.
void ScrollRowIntoView(gbuiScrollableListOfStrings& list, int32_t row);
