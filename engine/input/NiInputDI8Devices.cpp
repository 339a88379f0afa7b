// The DirectInput forms of the mouse (event buffer), the keyboard (256-byte
// immediate state through the scan-code table) and the gamepad (buffered
// events of the default action format).
#include "NiInputDevices.h"

// Reads DirectInput devices and turns their data into axis, button and key state. Each constructor
// takes its own reference to the device, configures it and acquires it; the destructor unacquires
// and releases it. Update compares the new state with the previous one, so the previous values
// must be moved on exactly once per update: for the keyboard before reading, for the mouse and
// gamepad afterwards and only where no event arrived. A constructor cannot return an error, so
// failures are left in m_uiLastResult.
const NiTypeRecord NiInputDI8Mouse::ms_RTTI("NiInputDI8Mouse", &NiInputMouse::ms_RTTI);
const NiTypeRecord NiInputDI8Keyboard::ms_RTTI("NiInputDI8Keyboard", &NiInputKeyboard::ms_RTTI);
const NiTypeRecord NiInputDI8GamePad::ms_RTTI("NiInputDI8GamePad", &NiInputGamePad::ms_RTTI);

// Turns the top four bits of a mode into DirectInput flags: bits 30 and 31 choose exclusive or
// not, bits 28 and 29 foreground or background. For 0x90000000 the upper pair is 2 and the lower
// pair 1, giving DISCL_NONEXCLUSIVE and DISCL_FOREGROUND. A pair of 0 or 3 adds no flag.
DWORD CooperativeLevelOf(uint32_t mode)
{
    DWORD level = 0;
    switch (mode >> 30) {
    case 1: level |= DISCL_EXCLUSIVE; break;
    case 2: level |= DISCL_NONEXCLUSIVE; break;
    default: break;
    }
    switch ((mode >> 28) & 3) {
    case 1: level |= DISCL_FOREGROUND; break;
    case 2: level |= DISCL_BACKGROUND; break;
    default: break;
    }
    return level;
}

HWND NiDI8WindowHandle();

namespace {

// Sets a property that holds a single DWORD on the device as a whole; DIPH_DEVICE requires dwObj
// to be 0.
template <typename T>
HRESULT SetDwordProperty(IDirectInputDevice8A* device, DIPROPID property, T value)
{
    DIPROPDWORD p{};
    p.diph.dwSize = sizeof(DIPROPDWORD);
    p.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    p.diph.dwObj = 0;
    p.diph.dwHow = DIPH_DEVICE;
    p.dwData = DWORD(value);
    return device->SetProperty(property, &p.diph);
}

}  // namespace

// --- Mouse

NiInputDI8Mouse::NiInputDI8Mouse(Description* description, IDirectInputDevice8A* device, uint32_t mode)
    : NiInputMouse(description), m_pkDevice(device)
{
    if (!m_pkDevice) {
        m_uiLastResult = NIIERR_INVALIDDEVICE;
        return;
    }
    // The caller gives up its own reference after construction, so this one keeps the device
    // alive. It is taken before the setup calls because the destructor releases the device even
    // when setup has failed.
    m_pkDevice->AddRef();
    // Data format, cooperative level and buffer size must be set before Acquire, since DirectInput
    // does not accept them on an acquired device. The buffer is needed because Update reads
    // events, not state.
    if (FAILED(m_pkDevice->SetDataFormat(&c_dfDIMouse)) ||
        FAILED(m_pkDevice->SetCooperativeLevel(NiDI8WindowHandle(), CooperativeLevelOf(mode))) ||
        FAILED(SetDwordProperty(m_pkDevice, DIPROP_BUFFERSIZE, m_uiBufferSize))) {
        m_uiLastResult = NIIERR_DEVICESETUPFAILED;
        return;
    }
    if (Acquire() != NIIERR_OK)
        m_uiLastResult = NIIERR_DEVICELOST;
}

NiInputDI8Mouse::~NiInputDI8Mouse()
{
    if (m_pkDevice) {
        m_pkDevice->Unacquire();
        m_pkDevice->Release();
    }
}

// With a device, AcquireResult also stores the outcome in m_uiLastResult; without one that field
// is left alone.
InputStatus NiInputDI8Mouse::Acquire()
{
    return m_pkDevice ? AcquireResult(m_pkDevice->Acquire()) : NIIERR_INVALIDDEVICE;
}

InputStatus NiInputDI8Mouse::Unacquire()
{
    if (m_pkDevice)
        m_pkDevice->Unacquire();
    return NIIERR_OK;
}

// Empties the event buffer one event at a time, adding up movement and applying button changes in
// order. Whatever was gathered before an error is still applied, and the error is returned at the
// end.
InputStatus NiInputDI8Mouse::Update()
{
    if (!m_pkDevice)
        return NIIERR_INVALIDDEVICE;
    m_uiTouched = 0;
    // Movement events are relative, so they are summed: X events of 3 and -1 give 2, and an update
    // without movement gives 0.
    int32_t sums[3] = {0, 0, 0};
    InputStatus result = NIIERR_OK;
    for (;;) {
        // Acquiring an already acquired device has no effect. The result can be ignored here
        // because GetDeviceData reports a lost device itself.
        Acquire();
        DIDEVICEOBJECTDATA event{};
        DWORD count = 1;
        HRESULT hr = m_pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), &event, &count, 0);
        // DI_BUFFEROVERFLOW is a success code, so the FAILED test below would let it through.
        if (hr == DI_BUFFEROVERFLOW) {
            NiInputTrace("Mouse> BUFFER OVERFLOW!\n");
            result = NIIERR_READFAILED;
            break;
        }
        if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
            result = NIIERR_DEVICELOST;
            break;
        }
        if (FAILED(hr)) {
            result = NIIERR_READFAILED;
            break;
        }
        // count comes back as the number of events read; 0 means the buffer is empty.
        if (count == 0)
            break;
        switch (event.dwOfs) {
        case DIMOFS_X: sums[X] += int32_t(event.dwData); break;
        case DIMOFS_Y: sums[Y] += int32_t(event.dwData); break;
        case DIMOFS_Z: sums[Z] += int32_t(event.dwData); break;
        default:
            if (event.dwOfs >= DIMOFS_BUTTON0 && event.dwOfs <= DIMOFS_BUTTON7) {
                // Button offsets follow one another, so the third button gives index 2 and touched
                // bit 0x4.
                uint32_t index = event.dwOfs - DIMOFS_BUTTON0;
                m_uiTouched |= 1u << index;
                if (event.dwData & 0x80)
                    PressButton(index);
                else
                    ReleaseButton(index);
            }
            break;
        }
    }
    for (int a = 0; a < 3; ++a) {
        m_akAxes[a].m_iLastRaw = m_akAxes[a].m_iRaw;
        m_akAxes[a].m_iRaw = sums[a];
    }
    // A button without an event has not changed in this update; without this step its last change
    // would be seen again.
    for (uint32_t i = 0; i < 8; ++i)
        if (!((m_uiTouched >> i) & 1))
            m_akButtons[i].SavePrevious();
    DWORD rest = INFINITE;
    // A null array with an INFINITE count discards what is left in the buffer, so events remaining
    // after an overflow or error do not show up in the next update.
    m_pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &rest, 0);
    return result;
}

// --- Keyboard

uint32_t NiInputDI8Keyboard::ScanCodeToKey(uint32_t scanCode)
{
    // A scan code's position in this table gives its key code: the first entry is 84 and the last
    // 84 + 60 = 144. Reordering or inserting entries would renumber the keys.
    static const uint8_t kHigh[] = {
        0x56, 0x57, 0x58, 0x64, 0x65, 0x66, 0x70, 0x73, 0x79, 0x7B, 0x7D, 0x7E, 0x8D, 0x90, 0x91, 0x92,
        0x93, 0x94, 0x95, 0x96, 0x97, 0x99, 0x9C, 0x9D, 0xA0, 0xA1, 0xA2, 0xA4, 0xAE, 0xB0, 0xB2, 0xB3,
        0xB5, 0xB7, 0xB8, 0xC5, 0xC7, 0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xDB, 0xDC,
        0xDD, 0xDE, 0xDF, 0xE3, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED};
    static_assert(sizeof kHigh == 61, "codes 84 to 144");
    // These codes, 1 to 83, keep their own number. A code that is neither here nor in the table
    // gives 0, which Update takes as no key.
    if (scanCode >= 0x01 && scanCode <= 0x53)
        return scanCode;
    for (uint32_t i = 0; i < sizeof kHigh; ++i)
        if (kHigh[i] == scanCode)
            return 84 + i;
    return 0;
}

NiInputDI8Keyboard::NiInputDI8Keyboard(Description* description, IDirectInputDevice8A* device, uint32_t mode)
    : NiInputKeyboard(description), m_pkDevice(device)
{
    if (!m_pkDevice) {
        m_uiLastResult = NIIERR_INVALIDDEVICE;
        return;
    }
    m_pkDevice->AddRef();
    // Both settings have to come before Acquire, as with the mouse.
    if (FAILED(m_pkDevice->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(m_pkDevice->SetCooperativeLevel(NiDI8WindowHandle(), CooperativeLevelOf(mode)))) {
        m_uiLastResult = NIIERR_DEVICESETUPFAILED;
        return;
    }
    // The key events too: a key tapped between two updates still counts as
    // pressed. Without them the state alone is read.
    SetDwordProperty(m_pkDevice, DIPROP_BUFFERSIZE, kBufferSize);
    if (Acquire() != NIIERR_OK)
        m_uiLastResult = NIIERR_DEVICELOST;
}

NiInputDI8Keyboard::~NiInputDI8Keyboard()
{
    if (m_pkDevice) {
        m_pkDevice->Unacquire();
        m_pkDevice->Release();
    }
}

InputStatus NiInputDI8Keyboard::Acquire()
{
    return m_pkDevice ? AcquireResult(m_pkDevice->Acquire()) : NIIERR_INVALIDDEVICE;
}

InputStatus NiInputDI8Keyboard::Unacquire()
{
    if (m_pkDevice)
        m_pkDevice->Unacquire();
    return NIIERR_OK;
}

// Applies the buffered key events first and then the full key state, so short taps are noticed and
// the final state is still right.
InputStatus NiInputDI8Keyboard::Update()
{
    // Has to come before any KeyDown or KeyUp, which would otherwise overwrite the state they are
    // to be compared with. It runs even without a device.
    SavePrevious();
    if (!m_pkDevice)
        return NIIERR_INVALIDDEVICE;
    // The events since the last update in order, each press with the
    // modifiers held then; the state read after them settles what is down
    // (events lost to a full buffer included).
    DIDEVICEOBJECTDATA events[kBufferSize];
    DWORD count = kBufferSize;
    if (SUCCEEDED(m_pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0))) {
        for (DWORD i = 0; i < count && i < kBufferSize; ++i) {
            const uint32_t code = ScanCodeToKey(events[i].dwOfs);
            if (!code)
                continue;
            // Bit 0x80 is set in the event of a key going down and clear when it comes up.
            if (events[i].dwData & 0x80)
                KeyDown(code);
            else
                KeyUp(code);
        }
    }
    HRESULT hr = m_pkDevice->GetDeviceState(DWORD(m_aucState.size()), m_aucState.data());
    if (SUCCEEDED(hr)) {
        for (uint32_t scan = 0; scan < 256; ++scan) {
            uint32_t code = ScanCodeToKey(scan);
            if (!code)
                continue;
            if (m_aucState[scan])
                KeyDown(code);
            else
                KeyUp(code);
        }
        return NIIERR_OK;
    }
    if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
        // Tries to get the device back for the next update; this one still reports the loss so
        // that UpdateDevices can pass it on.
        Acquire();
        return NIIERR_DEVICELOST;
    }
    return NIIERR_OK;
}

// --- Gamepad

NiInputDI8GamePad::NiInputDI8GamePad(Description* description, IDirectInputDevice8A* device, int32_t axisLow,
                                     int32_t axisHigh, uint32_t port)
    : NiInputGamePad(description, port, axisLow, axisHigh), m_pkDevice(device)
{
    if (!m_pkDevice) {
        m_uiLastResult = NIIERR_INVALIDDEVICE;
        return;
    }
    m_pkDevice->AddRef();
    if (FAILED(SetDwordProperty(m_pkDevice, DIPROP_DEADZONE, 2500))) {
        NiInputTrace("DI8GamePad> Warning - Set DeadZone failed!\n");
        return;
    }
    if (Acquire() != NIIERR_OK)
        m_uiLastResult = NIIERR_DEVICELOST;
}

NiInputDI8GamePad::~NiInputDI8GamePad()
{
    if (m_pkDevice) {
        m_pkDevice->Unacquire();
        m_pkDevice->Release();
    }
}

InputStatus NiInputDI8GamePad::Acquire()
{
    return m_pkDevice ? AcquireResult(m_pkDevice->Acquire()) : NIIERR_INVALIDDEVICE;
}

InputStatus NiInputDI8GamePad::Unacquire()
{
    if (m_pkDevice)
        m_pkDevice->Unacquire();
    return NIIERR_OK;
}

// Acquires, polls and reads the buffered events, then moves on the previous values of controls
// that had none. A failed poll returns early with the state untouched.
InputStatus NiInputDI8GamePad::Update()
{
    m_uiPressed = 0;
    m_uiLastResult = NIIERR_OK;
    if (!m_pkDevice)
        return NIIERR_INVALIDDEVICE;
    // Calls the device directly because the exact code matters: an unplugged or lost pad gets
    // status 2, while other errors leave the status unchanged.
    HRESULT hr = m_pkDevice->Acquire();
    if (hr == DI_OK || hr == DI_NOEFFECT) {
        m_iStatus = 0;
    } else if (hr == DIERR_UNPLUGGED || hr == DIERR_NOTACQUIRED || hr == DIERR_INPUTLOST) {
        m_iStatus = 2;
        // This is not NIIERR_DEVICELOST, so a pad pulled out does not make UpdateDevices report a
        // lost device.
        return m_uiLastResult = NIIERR_GAMEPADACQUIRE;
    } else {
        return m_uiLastResult = NIIERR_INVALIDDEVICE;
    }
    hr = m_pkDevice->Poll();
    if (hr != DI_OK && hr != DI_NOEFFECT)
        return m_uiLastResult;
    // At most 17 events are taken in one update; the action format asks for a buffer of 21, so any
    // others wait for the next update.
    DIDEVICEOBJECTDATA events[17];
    DWORD count = 17;
    hr = m_pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0);
    // With nothing new, the last update's changes must still stop counting as changes.
    if (FAILED(hr) || count == 0) {
        SavePrevious();
        return m_uiLastResult;
    }
    m_uiTouchedButtons = 0;
    m_uiTouchedAxes = 0;
    // uAppData is the action number that BuildDefaultActionFormat assigned, not a device offset.
    for (DWORD i = 0; i < count && i < 17; ++i)
        HandleEvent(uint32_t(events[i].uAppData), events[i].dwData);
    for (uint32_t b = 0; b < BUTTON_COUNT; ++b)
        if (!((m_uiTouchedButtons >> b) & 1))
            m_akButtons[b].SavePrevious();
    for (uint32_t a = 0; a < 4; ++a)
        if (!((m_uiTouchedAxes >> a) & 1))
            m_akAxes[a].SavePrevious();
    return m_uiLastResult;
}

// Applies one event by its action number: 0 to 7 set a stick axis, 8 the D-pad and 9 to 20 one
// button each. Higher numbers are ignored.
void NiInputDI8GamePad::HandleEvent(uint32_t action, uint32_t value)
{
    if (action <= 7) {
        SetStick(action, int32_t(value));
        m_uiTouchedAxes |= 1u << action;
        return;
    }
    if (action == 8) {
        // Hundredths of a degree, clockwise from up; -1 when centred.
        bool up, down, left, right;
        // A diagonal holds two buttons at once: 4500 presses up and right and releases down and
        // left.
        switch (value) {
        case 0: up = true, down = false, left = false, right = false; break;
        case 4500: up = true, down = false, left = false, right = true; break;
        case 9000: up = false, down = false, left = false, right = true; break;
        case 13500: up = false, down = true, left = false, right = true; break;
        case 18000: up = false, down = true, left = false, right = false; break;
        case 22500: up = false, down = true, left = true, right = false; break;
        case 27000: up = false, down = false, left = true, right = false; break;
        case 31500: up = true, down = false, left = true, right = false; break;
        case 0xFFFFFFFF: up = down = left = right = false; break;
        default:
            m_uiTouchedButtons |= 0xF;
            return;
        }
        // The order must match the constants from DPAD_UP to DPAD_RIGHT, which index this array
        // directly.
        const bool pressed[4] = {up, down, left, right};
        for (uint32_t b = DPAD_UP; b <= DPAD_RIGHT; ++b) {
            if (pressed[b])
                SetButton(b, 255);
            else
                ReleaseButton(b);
        }
        m_uiTouchedButtons |= 0xF;
        return;
    }
    // Indexed by action number, in the row order of kDefaultActions; action 13, for example, is
    // L1. The first nine entries are only padding, since those actions are handled above.
    static const uint32_t kButtonOfAction[21] = {0,      0,     0,   0,  0,  0,      0, 0, 0, R_UP, R_DOWN,
                                                 R_LEFT, R_RIGHT, L1, R1, START, SELECT, L2, R2, A,  B};
    if (action >= 9 && action <= 20) {
        uint32_t b = kButtonOfAction[action];
        // Buttons are either fully pressed at 255 or released; there is nothing in between.
        if (value)
            SetButton(b, 255);
        else
            ReleaseButton(b);
        m_uiTouchedButtons |= 1u << b;
    }
}
