// What the keyboard queries read: a keyboard's newly pressed keys (engine
// codes), its modifier word and Caps Lock. The toolkit links no input back
// end; the host hands it a source, usually the adapter below over the input
// system's keyboard.
#pragma once

#include <cstdint>

class gbuiKeyboardSource {
public:
    virtual ~gbuiKeyboardSource() = default;
    // Pressed since the frame before (also when released again since).
    virtual bool KeyWasPressed(uint32_t code) const = 0;
    virtual uint32_t GetModifiers() const = 0;
    virtual bool CapsLock() const = 0;
    // The modifier word held when the key was pressed; a keyboard that
    // keeps none answers the word now.
    virtual uint32_t GetPressModifiers(uint32_t) const { return GetModifiers(); }
};

// The adapter over an engine keyboard; only code that links the input
// system includes it with the keyboard's header.
template <class Keyboard>
class gbuiDeviceKeyboardSource : public gbuiKeyboardSource {
public:
    explicit gbuiDeviceKeyboardSource(const Keyboard* keyboard) : m_pKeyboard(keyboard) {}
    bool KeyWasPressed(uint32_t code) const override { return m_pKeyboard && m_pKeyboard->KeyWasPressed(code); }
    uint32_t GetModifiers() const override { return m_pKeyboard ? m_pKeyboard->GetModifiers() : 0; }
    bool CapsLock() const override { return m_pKeyboard && m_pKeyboard->CapsLock(); }
    uint32_t GetPressModifiers(uint32_t code) const override
    {
        return m_pKeyboard ? m_pKeyboard->PressModifiers(code) : 0;
    }

private:
    const Keyboard* m_pKeyboard;
};
