// The three device kinds: mouse, keyboard and gamepad state with their
// action reporting (NiInputMouse.cpp, NiInputKeyboard.cpp,
// NiInputGamePad.cpp), and their DirectInput forms (NiInputDI8Devices.cpp).
#pragma once

#include <array>

#include "NiInputDevice.h"
#include "platform/dinput8/DInput8.h"

// --- Mouse (NiInputMouse.cpp)
class NiInputMouse : public NiInputDevice {
public:
    // Every concrete class here carries its own record and returns it from GetTypeRecord, so a new
    // device class needs both or it reports its parent's type.
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    enum Axis { X = 0, Y = 1, Z = 2 };

    explicit NiInputMouse(Description* description) : NiInputDevice(description) {}

    void PressButton(uint32_t index);
    void ReleaseButton(uint32_t index);
    // Wraps the index instead of refusing it: index 9 returns button 1, while ButtonIsDown(9) is
    // false. Check the range first where that difference matters.
    const InputButton& GetButton(uint32_t index) const { return m_akButtons[index & 7]; }
    // Wraps in the same way, so axis 3 returns X.
    const InputAxis& GetAxis(uint32_t axis) const { return m_akAxes[axis % 3]; }
    bool ButtonIsDown(uint32_t index) const { return index < 8 && m_akButtons[index].m_ucDown; }
    void SavePrevious() override;
    bool HasAction(const ActionEntry& action) const override;

protected:
    bool ReportActions(NiInputSystem* system) override;
    // ReportActions runs this and ReportAxisActions both, even when the first fails. A false
    // result means that at least one report could not be made.
    virtual bool ReportButtonActions(NiInputSystem* system);
    virtual bool ReportAxisActions(NiInputSystem* system);

    std::array<InputAxis, 3> m_akAxes{};
    // The size is tied to the `& 7` in GetButton and the `> 7` guards in PressButton and
    // ReleaseButton; change them together.
    std::array<InputButton, 8> m_akButtons{};
};

// --- Keyboard (NiInputKeyboard.cpp)
class NiInputKeyboard : public NiInputDevice {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    explicit NiInputKeyboard(Description* description) : NiInputDevice(description) {}

    // All false for code 0 and for codes past 255. A key pressed since the
    // last update was pressed, also when it was released again before it.
    bool KeyIsDown(uint32_t code) const;
    // Reads m_aucPressed, which KeyDown sets, KeyUp leaves alone and SavePrevious clears.
    bool KeyWasPressed(uint32_t code) const;
    // The modifier bits held when the key was pressed since the last update
    // (0 when it was not).
    uint32_t PressModifiers(uint32_t code) const;
    // Compares the key bits now with those at the last SavePrevious. A key both pressed and
    // released between two updates is therefore not seen here, only by KeyWasPressed.
    bool KeyWasReleased(uint32_t code) const;
    // A toggle that starts false and flips on each fresh press of the Caps Lock key, not a reading
    // of whether the key is held.
    bool CapsLock() const { return m_bCapsLock; }
    // Ignored while the key is already down, so a repeated event neither flips Caps Lock again nor
    // replaces the modifiers recorded at the press.
    void KeyDown(uint32_t code);
    // Ignored when the key is not down. The pressed bit stays set, which keeps a quick tap visible
    // until the next SavePrevious.
    void KeyUp(uint32_t code);
    // Has to run before the events of a new update are fed in, because it clears the pressed keys
    // as well as copying the current bits to the last ones.
    void SavePrevious() override;
    bool HasAction(const ActionEntry& action) const override;
    // Gives 0 for a key that is no modifier. ReportActions hands the result to ModifiersMatch as
    // the key's own bit.
    static uint32_t ModifierOf(uint32_t code);

protected:
    bool ReportActions(NiInputSystem* system) override;
    static bool Bit(const std::array<uint8_t, 32>& bits, uint32_t code)
    {
        // One bit per key code: code 58 is byte 7, bit 2. The range test comes first, so a code
        // past 255 never indexes the array.
        return code != 0 && code < 256 && (bits[code >> 3] >> (code & 7)) & 1;
    }

    bool m_bCapsLock = false;
    std::array<uint8_t, 32> m_aucKeys{};
    std::array<uint8_t, 32> m_aucLastKeys{};
    std::array<uint8_t, 32> m_aucPressed{};
    // An entry means something only while the key's bit in m_aucPressed is set; old entries are
    // not erased. Sixteen bits are needed because the Caps Lock modifier is 0x100.
    std::array<uint16_t, 256> m_ausPressModifiers{};
};

// --- Gamepad (NiInputGamePad.cpp)
class NiInputGamePad : public NiInputDevice {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The position of a name is its bit in the button masks and its control number in an action:
    // L1 is 4, mask 0x10, semantic 0x10000104. Reordering the names would change what existing
    // action maps refer to.
    enum Button : uint32_t {
        DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT, L1, L2, R1, R2,
        R_UP, R_DOWN, R_LEFT, R_RIGHT, A, B, START, SELECT, BUTTON_COUNT
    };
    // Matches the stick semantics 1 to 8 that NiInputSystem::MapActionsTo accepts as controls 0 to
    // 7.
    static constexpr uint32_t AXIS_COUNT = 8;
    static constexpr float DEAD_ZONE = 0.2f;

    NiInputGamePad(Description* description, uint32_t port, int32_t axisLow, int32_t axisHigh);

    bool ButtonIsDown(uint32_t button) const;
    bool ButtonWasPressed(uint32_t button) const;
    // Wraps like the mouse accessors: button 17 returns button 1, where ButtonIsDown(17) is false.
    const InputButton& GetButton(uint32_t button) const { return m_akButtons[button % BUTTON_COUNT]; }
    const InputAxis& GetAxis(uint32_t axis) const { return m_akAxes[axis % AXIS_COUNT]; }
    uint32_t GetPort() const { return m_uiPort; }
    void SetButton(uint32_t button, uint32_t value);
    void ReleaseButton(uint32_t button);
    void SetStick(uint32_t axis, int32_t raw);
    void SetInvert(uint32_t axis, bool invert);
    void SavePrevious() override;

    // Operations this system never calls (vibration and the like).
    virtual void StartRumble() = 0;
    virtual void StopRumble() = 0;
    virtual void SetRumbleStrength(uint32_t) = 0;
    virtual void GetRumbleStrength(uint32_t* out) = 0;
    virtual void EnableForceFeedback() = 0;
    virtual void DisableForceFeedback() = 0;

protected:
    bool ReportActions(NiInputSystem* system) override;
    virtual bool ReportButtonActions(NiInputSystem* system);
    virtual bool ReportAxisActions(NiInputSystem* system);

    uint32_t m_uiPort;
    // Bit n stands for button n. SetButton copies the mask into the button's m_uiStateAtChange
    // before applying the change.
    uint32_t m_uiButtonsDown = 0;
    uint32_t m_uiPressed = 0;  // went down since the last update
    std::array<InputButton, BUTTON_COUNT> m_akButtons{};
    std::array<InputAxis, AXIS_COUNT> m_akAxes{};
    // Bit n inverts axis n; it is read when SetStick maps a new raw value.
    uint32_t m_uiInvert = 0;
};

// --- DirectInput forms (NiInputDI8Devices.cpp)
class NiInputDI8Mouse : public NiInputMouse {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    NiInputDI8Mouse(Description* description, IDirectInputDevice8A* device, uint32_t mode);
    ~NiInputDI8Mouse() override;
    InputStatus Update() override;
    InputStatus Acquire() override;
    InputStatus Unacquire() override;

private:
    IDirectInputDevice8A* m_pkDevice;
    uint32_t m_uiBufferSize = 64;
    uint32_t m_uiTouched = 0;
};

// NiInputKeyboard leaves Update pure virtual, so it can't be created itself; this class supplies
// Update.
class NiInputDI8Keyboard : public NiInputKeyboard {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    NiInputDI8Keyboard(Description* description, IDirectInputDevice8A* device, uint32_t mode);
    ~NiInputDI8Keyboard() override;
    InputStatus Update() override;
    InputStatus Acquire() override;
    InputStatus Unacquire() override;
    // Key code of a DirectInput scan code (0 for none).
    static uint32_t ScanCodeToKey(uint32_t scanCode);

    // Key events kept by the device between updates.
    static constexpr uint32_t kBufferSize = 64;

private:
    IDirectInputDevice8A* m_pkDevice;
    std::array<uint8_t, 256> m_aucState{};
};

class NiInputDI8GamePad : public NiInputGamePad {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The port comes last here but directly after the description in NiInputGamePad's constructor.
    // All three numbers convert silently, so a swapped order would still compile.
    NiInputDI8GamePad(Description* description, IDirectInputDevice8A* device, int32_t axisLow, int32_t axisHigh,
                      uint32_t port);
    ~NiInputDI8GamePad() override;
    InputStatus Update() override;
    InputStatus Acquire() override;
    InputStatus Unacquire() override;
    void HandleEvent(uint32_t action, uint32_t value);
    IDirectInputDevice8A* GetDIDevice() const { return m_pkDevice; }

    // The rumble and force feedback operations are pure virtual in the base and have to exist for
    // this class to be created; here they do nothing.
    void StartRumble() override {}
    void StopRumble() override {}
    void SetRumbleStrength(uint32_t) override {}
    void GetRumbleStrength(uint32_t* out) override
    {
        // A null pointer is accepted. Otherwise the caller gets a strength of 0, in line with the
        // setter that ignores its argument.
        if (out)
            *out = 0;
    }
    void EnableForceFeedback() override {}
    void DisableForceFeedback() override {}

private:
    IDirectInputDevice8A* m_pkDevice;
    uint32_t m_uiTouchedButtons = 0;
    uint32_t m_uiTouchedAxes = 0;
};

// The cooperative level a mode word asks for (0 when it names none).
DWORD CooperativeLevelOf(uint32_t mode);
