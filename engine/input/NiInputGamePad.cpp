// Gamepad state: sixteen buttons with their masks, eight axes mapped
// through the dead zone, and the reports of mapped buttons and sticks.
#include "NiInputDevices.h"
#include "NiInputSystem.h"

// Keeps the state of one pad and turns it into action reports. SetButton, ReleaseButton and
// SetStick write the state, SavePrevious copies it as the basis for detecting changes, and
// ReportActions compares the two for each mapped action. The button masks and the modifier bits
// are changed together with the button records, so state should go through these methods and not
// be written directly.
const NiTypeRecord NiInputGamePad::ms_RTTI("NiInputGamePad", &NiInputDevice::ms_RTTI);

NiInputGamePad::NiInputGamePad(Description* description, uint32_t port, int32_t axisLow, int32_t axisHigh)
    : NiInputDevice(description), m_uiPort(port)
{
    m_iPortFlag = 1;
    for (InputAxis& a : m_akAxes) {
        // Raw and reported ranges start out equal, so Map changes a value only through the dead
        // zone and inversion.
        a.m_iRawMin = a.m_iMin = axisLow;
        a.m_iRawMax = a.m_iMax = axisHigh;
    }
}

bool NiInputGamePad::ButtonIsDown(uint32_t button) const
{
    return button < BUTTON_COUNT && m_akButtons[button].m_ucDown;
}

bool NiInputGamePad::ButtonWasPressed(uint32_t button) const
{
    return button < BUTTON_COUNT && (m_uiPressed >> button) & 1;
}

void NiInputGamePad::SetButton(uint32_t button, uint32_t value)
{
    if (button >= BUTTON_COUNT)
        return;
    InputButton& b = m_akButtons[button];
    b.SavePrevious();
    uint32_t bit = 1u << button;
    b.m_ucValue = uint8_t(value > 255 ? 255 : value);
    // Taken before the masks below change, so it holds the buttons that were down just before this
    // event.
    b.m_uiStateAtChange = m_uiButtonsDown;
    // Pressure below 32 counts as up: 31 releases the button but keeps 31 as its value, 32 presses
    // it.
    if (value < 32) {
        b.m_ucDown = 0;
        m_uiModifiers &= ~bit;
        m_uiButtonsDown &= ~bit;
    } else {
        // Only the step from up to down marks a press; a change of pressure on a held button does
        // not.
        if (!b.m_ucDown)
            m_uiPressed |= bit;
        b.m_ucDown = 1;
        m_uiModifiers |= bit;
        m_uiButtonsDown |= bit;
    }
}

void NiInputGamePad::ReleaseButton(uint32_t button)
{
    if (button >= BUTTON_COUNT)
        return;
    InputButton& b = m_akButtons[button];
    b.SavePrevious();
    b.m_ucValue = 0;
    b.m_ucDown = 0;
    b.m_uiStateAtChange = 0;
    uint32_t bit = 1u << button;
    m_uiModifiers &= ~bit;
    m_uiButtonsDown &= ~bit;
    // Takes the released button out of the state the others recorded. If A was pressed while L1
    // was held, A's record loses bit 0x10 when L1 goes up.
    for (InputButton& other : m_akButtons)
        if (&other != &b)
            other.m_uiStateAtChange &= ~bit;
}

void NiInputGamePad::SetStick(uint32_t axis, int32_t raw)
{
    if (axis >= AXIS_COUNT)
        return;
    m_akAxes[axis].Map(raw, (m_uiInvert >> axis) & 1, DEAD_ZONE);
}

void NiInputGamePad::SetInvert(uint32_t axis, bool invert)
{
    if (axis >= AXIS_COUNT)
        return;
    // The stored axis value stays as it is until the next SetStick.
    if (invert)
        m_uiInvert |= 1u << axis;
    else
        m_uiInvert &= ~(1u << axis);
}

void NiInputGamePad::SavePrevious()
{
    for (InputButton& b : m_akButtons)
        b.SavePrevious();
    for (InputAxis& a : m_akAxes)
        a.SavePrevious();
}

bool NiInputGamePad::ReportActions(NiInputSystem* system)
{
    bool ok = ReportButtonActions(system);
    // The call stands before `ok` so that a failed button report does not skip the axes.
    return ReportAxisActions(system) && ok;
}

bool NiInputGamePad::ReportButtonActions(NiInputSystem* system)
{
    // The mask keeps the low byte free, so 0x10000100 to 0x1000010F match and stick semantics such
    // as 0x10000001 don't.
    return ReportButtons(system, 0xFFFFFF00, 0x10000100, m_akButtons.data(), BUTTON_COUNT);
}

bool NiInputGamePad::ReportAxisActions(NiInputSystem* system)
{
    bool ok = true;
    for (const ActionEntry& a : m_kActions) {
        if ((a.m_uiSemantic & 0xFFFFFF00) != 0x10000000 || a.m_uiControl >= AXIS_COUNT)
            continue;
        const InputAxis& axis = m_akAxes[a.m_uiControl];
        if (!ModifiersMatch(a, 0))
            continue;
        uint32_t value;
        if (AxisReport(a, axis.m_iValue, axis.m_iLastValue, &value))
            ok = Report(system, a, value) && ok;
    }
    return ok;
}
