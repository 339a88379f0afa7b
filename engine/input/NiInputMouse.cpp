// Mouse state: buttons pressed and released, and the action reports of its
// buttons and axes.
#include "NiInputDevices.h"
#include "NiInputSystem.h"

// Holds the mouse's buttons and axes and reports the mapped actions that fire on them. Each button
// change saves the button's previous state first, and the reports compare current with previous
// values. Buttons and axes both number their controls from 0, so the semantic's upper bits decide
// which of the two an action means.
const NiTypeRecord NiInputMouse::ms_RTTI("NiInputMouse", &NiInputDevice::ms_RTTI);

void NiInputMouse::PressButton(uint32_t index)
{
    if (index > 7)
        return;
    InputButton& b = m_akButtons[index];
    b.SavePrevious();
    // Stored before this button's own bit is added, so it names only the buttons that were already
    // held.
    b.m_uiStateAtChange = m_uiModifiers;
    b.m_ucValue = 255;
    b.m_ucDown = 1;
    m_uiModifiers |= 1u << index;
}

void NiInputMouse::ReleaseButton(uint32_t index)
{
    if (index > 7)
        return;
    InputButton& b = m_akButtons[index];
    b.SavePrevious();
    b.m_ucValue = 0;
    b.m_ucDown = 0;
    b.m_uiStateAtChange = 0;
    m_uiModifiers &= ~(1u << index);
}

void NiInputMouse::SavePrevious()
{
    for (InputAxis& a : m_akAxes)
        a.SavePrevious();
    for (InputButton& b : m_akButtons)
        b.SavePrevious();
}

bool NiInputMouse::HasAction(const ActionEntry& action) const
{
    return NiInputDevice::HasAction(action);
}

bool NiInputMouse::ReportActions(NiInputSystem* system)
{
    bool ok = ReportButtonActions(system);
    return ReportAxisActions(system) && ok;
}

bool NiInputMouse::ReportButtonActions(NiInputSystem* system)
{
    // Matches semantics from 0x40001000 up; the axes, 0x40000001 to 0x40000003, fall outside the
    // mask.
    return ReportButtons(system, 0xFFFFF000, 0x40001000, m_akButtons.data(), static_cast<uint32_t>(m_akButtons.size()));
}

bool NiInputMouse::ReportAxisActions(NiInputSystem* system)
{
    bool ok = true;
    for (const ActionEntry& a : m_kActions) {
        if ((a.m_uiSemantic & 0xFFFFF000) != 0x40000000 || a.m_uiControl > 2)
            continue;
        const InputAxis& axis = m_akAxes[a.m_uiControl];
        if (!ModifiersMatch(a, 0))
            continue;
        uint32_t value;
        // Compares raw readings, where the gamepad uses mapped values, so no dead zone or scaling
        // affects a mouse report.
        if (AxisReport(a, axis.m_iRaw, axis.m_iLastRaw, &value))
            ok = Report(system, a, value) && ok;
    }
    return ok;
}
