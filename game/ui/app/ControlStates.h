// Switching a control's disabled and selected states from a flag: the
// control is restyled only when its state really changes, so screens can
// re-apply every flag on each refresh.
#pragma once

class gbuiBasicControl;

// Enables or disables the control (not its children); null does nothing.
void SetControlEnabled(gbuiBasicControl* control, bool on);
// Sets or clears the selected state (a toggle button shown pressed); null
// does nothing.
void SetControlPressed(gbuiBasicControl* control, bool pressed);
