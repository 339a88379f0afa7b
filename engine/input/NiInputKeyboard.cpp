// Keyboard state: key bits now and at the last update, the keys pressed
// since it with the modifiers held then, modifier bits, the Caps Lock
// toggle, and the reports of mapped keys.
#include "NiInputDevices.h"
#include "NiInputSystem.h"

const NiTypeRecord NiInputKeyboard::ms_RTTI("NiInputKeyboard", &NiInputDevice::ms_RTTI);

namespace {
constexpr uint32_t kCapsLock = 58;
}  // namespace

uint32_t NiInputKeyboard::ModifierOf(uint32_t code)
{
    switch (code) {
    case 29: return 0x1;    // left Control
    case 107: return 0x2;   // right Control
    case 56: return 0x4;    // left Alt
    case 118: return 0x8;   // right Alt
    case 130: return 0x10;  // left Windows
    case 131: return 0x20;  // right Windows
    case 42: return 0x40;   // left Shift
    case 54: return 0x80;   // right Shift
    case kCapsLock: return 0x100;
    default: return 0;
    }
}

bool NiInputKeyboard::KeyIsDown(uint32_t code) const { return Bit(m_aucKeys, code); }
bool NiInputKeyboard::KeyWasPressed(uint32_t code) const { return Bit(m_aucPressed, code); }
uint32_t NiInputKeyboard::PressModifiers(uint32_t code) const
{
    return Bit(m_aucPressed, code) ? m_ausPressModifiers[code] : 0;
}
bool NiInputKeyboard::KeyWasReleased(uint32_t code) const { return !Bit(m_aucKeys, code) && Bit(m_aucLastKeys, code); }

void NiInputKeyboard::KeyDown(uint32_t code)
{
    if (code == 0 || code > 255 || KeyIsDown(code))
        return;
    m_aucKeys[code >> 3] |= uint8_t(1u << (code & 7));
    m_uiModifiers |= ModifierOf(code);
    if (code == kCapsLock)
        m_bCapsLock = !m_bCapsLock;
    m_aucPressed[code >> 3] |= uint8_t(1u << (code & 7));
    m_ausPressModifiers[code] = uint16_t(m_uiModifiers);
}

void NiInputKeyboard::KeyUp(uint32_t code)
{
    if (code == 0 || code > 255 || !KeyIsDown(code))
        return;
    m_aucKeys[code >> 3] &= uint8_t(~(1u << (code & 7)));
    m_uiModifiers &= ~ModifierOf(code);
}

void NiInputKeyboard::SavePrevious()
{
    m_aucLastKeys = m_aucKeys;
    m_aucPressed = {};
}

bool NiInputKeyboard::HasAction(const ActionEntry& action) const
{
    return NiInputDevice::HasAction(action);
}

bool NiInputKeyboard::ReportActions(NiInputSystem* system)
{
    bool ok = true;
    for (const ActionEntry& a : m_kActions) {
        uint32_t code = a.m_uiControl;
        if (code == 0 || code > 255 || !ModifiersMatch(a, ModifierOf(code)))
            continue;
        bool down = KeyIsDown(code), was = Bit(m_aucLastKeys, code);
        uint32_t value;
        if (ButtonReport(a, down ? 255 : 0, was ? 255 : 0, down != was, down && !was, !down && was, &value))
            ok = Report(system, a, value) && ok;
    }
    return ok;
}
