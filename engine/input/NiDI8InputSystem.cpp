// The input system on the DirectInput-shaped layer: creation, the default
// action format, device enumeration (gamepads by semantics first, then the
// keyboard and mouse), opening devices, updates and configuration.
#include <cstring>

#include "NiInputSystem.h"

// Creates the DirectInput interface and manages the devices opened through it. Create stores the
// handles, initialises and then enumerates twice: the first pass makes the gamepads, the second
// records descriptions of keyboards and mice, which OpenSystemDevice turns into devices on first
// request. The gamepads share one action format, m_kFormat, whose action numbers come back with
// their events. UpdateDevices takes the keyboard first, because the mouse receives a copy of its
// modifiers. The handles and the mirrored modifiers are globals, so they are common to all systems
// in the process.
const NiTypeRecord NiDI8InputSystem::ms_RTTI("NiDI8InputSystem", &NiInputSystem::ms_RTTI);

namespace {

// Create sets both handles before Initialize checks them; the mouse and keyboard constructors read
// the window through NiDI8WindowHandle when they set their cooperative level.
HINSTANCE g_instance = nullptr;
HWND g_window = nullptr;
uint32_t g_mirroredModifiers = 0;  // the keyboard modifiers last copied into the mouse

const GUID kDefaultMapGuid{0xC0619DE4, 0x8481, 0x4211, {0x88, 0x29, 0xB8, 0xF5, 0xE2, 0xCD, 0xEF, 0x93}};

struct DefaultAction {
    DWORD semantic;
    const char* name;
};
// The row number is the action number. BuildDefaultActionFormat stores it in uAppData, and the
// gamepad's HandleEvent takes 0 to 7 as sticks, 8 as the D-pad and 9 to 20 as buttons, so a moved
// row needs the same change there.
const DefaultAction kDefaultActions[NiDI8InputSystem::ACTION_COUNT] = {
    {0x9024204, "Stick 1 Horz"},  {0x9010202, "Stick 1 Vert"},
    {0x9008201, "Stick 2 Horz"},  {0x9018203, "Stick 2 Vert"},
    {0xFF004201, "Stick 3 Horz"}, {0xFF004202, "Stick 3 Vert"},
    {0xFF004203, "Stick 4 Horz"}, {0xFF004204, "Stick 4 Vert"},
    {0x9004601, "D-Pad (LUP/DOWN/LEFT/RIGHT)"},
    {0xFF004400, "R UP"},         {0xFF004401, "R DOWN"},
    {0xFF004402, "R LEFT"},       {0xFF004403, "R RIGHT"},
    {0xFF004404, "L1"},           {0xFF004405, "R1"},
    {0xFF004406, "START"},        {0xFF004407, "SELECT"},
    {0xFF004408, "L2"},           {0xFF004409, "R2"},
    {0xFF00440A, "A"},            {0xFF00440B, "B"},
};

// The device types that may take a gamepad port; AddDefaultActionMappedDevice turns away the rest.
bool IsGamepadType(DWORD type)
{
    return type == DI8DEVTYPE_JOYSTICK || type == DI8DEVTYPE_GAMEPAD || type == DI8DEVTYPE_DRIVING ||
           type == DI8DEVTYPE_FLIGHT || type == DI8DEVTYPE_1STPERSON || type == DI8DEVTYPE_SUPPLEMENTAL;
}

// Carries the description through the untyped pointer of EnumObjects. It lives on the stack of
// EnumerateObjects, which is enough because the callbacks run before EnumObjects returns.
struct ObjectContext {
    NiInputDevice::Description* description;
};

// Sorts a device object into the description by kind: 1 for axes and sliders, 0 for buttons, 2 for
// POV hats. AddControl does the counting for these.
BOOL OnEnumObject(const DIDEVICEOBJECTINSTANCEA* object, void* ref)
{
    auto* description = static_cast<ObjectContext*>(ref)->description;
    switch (object->kind) {
    case DIObjectKind::XAxis:
    case DIObjectKind::YAxis:
    case DIObjectKind::ZAxis:
    case DIObjectKind::RxAxis:
    case DIObjectKind::RyAxis:
    case DIObjectKind::RzAxis:
    case DIObjectKind::Slider: description->AddControl(object->tszName, 1, 0x12, object->dwType); break;
    case DIObjectKind::Button: description->AddControl(object->tszName, 0, 0x11, object->dwType); break;
    // Keys are only counted and get no control entry, so for a keyboard the button count is larger
    // than the control list.
    case DIObjectKind::Key: ++description->m_uiButtonCount; break;
    case DIObjectKind::POV: description->AddControl(object->tszName, 2, 0x11, object->dwType); break;
    default: break;
    }
    return DIENUM_CONTINUE;
}

}  // namespace

HWND NiDI8WindowHandle() { return g_window; }
HINSTANCE NiDI8InputSystem::GetInstanceHandle() { return g_instance; }
HWND NiDI8InputSystem::GetWindowHandle() { return g_window; }

// Returns null when the parameters are not DI8CreateParams or when Initialize fails. A failed
// enumeration still returns the system, with the error in m_uiStatus.
NiDI8InputSystem* NiDI8InputSystem::Create(CreateParams* params)
{
    auto* di8 = dynamic_cast<DI8CreateParams*>(params);
    if (!di8)
        return nullptr;
    // Made unreferenced: the caller's pointer takes the first reference.
    auto* system = new NiDI8InputSystem;
    // The names go in before EnumerateDevices, which builds the action format from them.
    for (uint32_t i = 0; i < ACTION_COUNT; ++i)
        system->SetActionName(i, di8->m_apcActionNames[i]);
    g_instance = di8->m_hInstance;
    g_window = di8->m_hWnd;
    if (system->Initialize(params) != NIIERR_OK) {
        delete system;
        return nullptr;
    }
    // The result replaces any status the callbacks left, such as a rejected action format, apart
    // from the case below.
    InputStatus enumerated = system->EnumerateDevices();
    // A device refused for want of a port stays reported.
    if (!(enumerated == NIIERR_OK && system->m_bNoFreePort))
        system->m_uiStatus = enumerated;
    return system;
}

// Takes the action map, action data, pool and devices down first and releases the DirectInput
// interface they were made from last.
NiDI8InputSystem::~NiDI8InputSystem()
{
    m_spActionMap = nullptr;
    ReleaseActionData();
    FreePool();
    ReleaseDevices();
    m_kDescriptions.clear();
    if (m_pkDirectInput)
        m_pkDirectInput->Release();
}

// A null name brings back the default from kDefaultActions, while an empty string counts as a name
// that was set; m_abNameSet keeps the two apart. The action format points into m_akNames, so a
// name changed later needs BuildDefaultActionFormat again before the format is next used.
bool NiDI8InputSystem::SetActionName(uint32_t index, const char* name)
{
    if (index >= ACTION_COUNT)
        return false;
    m_abNameSet[index] = name != nullptr;
    m_akNames[index] = name ? name : "";
    return true;
}

// The base class goes first, and its failure is passed on through m_uiStatus. Both handles are
// required, since DirectInput needs the instance and the devices need the window.
InputStatus NiDI8InputSystem::Initialize(CreateParams* params)
{
    if (NiInputSystem::Initialize(params) != NIIERR_OK)
        return m_uiStatus;
    if (!g_instance || !g_window)
        return m_uiStatus = NIIERR_INVALIDPARAMS;
    void* out = nullptr;
    if (FAILED(DirectInput8Create(g_instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr)) || !out)
        return m_uiStatus = NIIERR_CREATEFAILED;
    m_pkDirectInput = static_cast<IDirectInput8A*>(out);
    return m_uiStatus = NIIERR_OK;
}

// Fills m_kFormat and the action array it points to. Both are members because the format is used
// again after enumeration, by ApplyActionFormat and ConfigureDevices.
void NiDI8InputSystem::BuildDefaultActionFormat()
{
    for (uint32_t i = 0; i < ACTION_COUNT; ++i) {
        DIACTIONA& a = m_akActions[i];
        a = DIACTIONA{};
        // DirectInput hands this value back with each event, which is how a gamepad tells the
        // actions apart.
        a.uAppData = i;
        a.dwSemantic = kDefaultActions[i].semantic;
        a.lptszActionName = m_abNameSet[i] ? m_akNames[i].c_str() : kDefaultActions[i].name;
    }
    m_kFormat = DIACTIONFORMATA{};
    m_kFormat.dwSize = sizeof(DIACTIONFORMATA);
    m_kFormat.dwActionSize = 40;
    // One 4-byte value per action: 4 * 21 = 84 bytes.
    m_kFormat.dwDataSize = 4 * ACTION_COUNT;
    m_kFormat.dwNumActions = ACTION_COUNT;
    m_kFormat.rgoAction = m_akActions.data();
    m_kFormat.guidActionMap = kDefaultMapGuid;
    m_kFormat.dwGenre = 0x9000000;
    m_kFormat.dwBufferSize = ACTION_COUNT;
    // The same limits go to the NiInputDI8GamePad constructor, so the raw range a pad expects is
    // the one the device is told to deliver.
    m_kFormat.lAxisMin = m_iAxisRangeLow;
    m_kFormat.lAxisMax = m_iAxisRangeHigh;
    std::strcpy(m_kFormat.tszActionMap, "NiInput Default");
}

// Runs once until CheckEnumerationStatus clears m_bEnumerated; a call before that gets
// NIIERR_ALREADYENUMERATED. The flag is set only when both passes succeed, so a failed enumeration
// may be tried again.
InputStatus NiDI8InputSystem::EnumerateDevices()
{
    if (!m_pkDirectInput)
        return NIIERR_INVALIDPARAMS;
    if (m_bEnumerated)
        return NIIERR_ALREADYENUMERATED;
    BuildDefaultActionFormat();
    HRESULT bySemantics =
        m_pkDirectInput->EnumDevicesBySemantics(nullptr, &m_kFormat, AddDefaultActionMappedDevice, this, 0);
    // This pass also meets the gamepads, but OnEnumDevice describes only keyboards, mice and
    // screen pointers, so no pad is entered twice.
    HRESULT all = m_pkDirectInput->EnumDevices(DI8DEVCLASS_ALL, OnEnumDevice, this, DIEDFL_ATTACHEDONLY);
    if (FAILED(bySemantics) || FAILED(all))
        return NIIERR_CREATEFAILED;
    m_bEnumerated = true;
    return NIIERR_OK;
}

// Gives the device the shared action format. On failure the device stays unacquired and m_uiStatus
// holds NIIERR_ACTIONFORMAT.
bool NiDI8InputSystem::ApplyActionFormat(IDirectInputDevice8A* device)
{
    // DirectInput refuses a new action map while the device is acquired.
    device->Unacquire();
    HRESULT hr = device->BuildActionMap(&m_kFormat, nullptr, DIDBAM_DEFAULT);
    if (FAILED(hr)) {
        NiInputTrace("BuildActionMap> Failed - 0x%08x!\n", unsigned(hr));
        m_uiStatus = NIIERR_ACTIONFORMAT;
        return false;
    }
    hr = device->SetActionMap(&m_kFormat, nullptr, DIDSAM_DEFAULT);
    if (FAILED(hr)) {
        NiInputTrace("SetActionMap> Failed - 0x%08x!\n", unsigned(hr));
        m_uiStatus = NIIERR_ACTIONFORMAT;
        return false;
    }
    device->Acquire();
    return true;
}

InputStatus NiDI8InputSystem::EnumerateObjects(IDirectInputDevice8A* device, NiInputDevice::Description* description)
{
    if (!device || !description)
        return NIIERR_INVALIDPARAMS;
    ObjectContext context{description};
    return SUCCEEDED(device->EnumObjects(OnEnumObject, &context, DIDFT_ALL)) ? NIIERR_OK : NIIERR_CREATEFAILED;
}

// Called once for each device found by semantics. A device becomes a gamepad if its type fits, a
// port is free, it accepts the action format and its description is added. Each path returns
// DIENUM_CONTINUE, so one refused device does not end the search.
BOOL NiDI8InputSystem::AddDefaultActionMappedDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device,
                                                    DWORD, DWORD remaining, void* ref)
{
    auto* system = static_cast<NiDI8InputSystem*>(ref);
    NiInputTrace("EDBSCB> Devices Remaining: %2d\n", int(remaining));
    NiInputTrace("AddDefaultActionMappedDevice> %s\n", instance->tszInstanceName);
    DWORD type = GET_DIDEVICE_TYPE(instance->dwDevType);
    if (type == DI8DEVTYPE_MOUSE || type == DI8DEVTYPE_KEYBOARD || type == DI8DEVTYPE_SCREENPOINTER) {
        NiInputTrace("AddDefaultActionMappedDevice> Does not use Keyboard or Mouse - REJECTING DEVICE!\n");
        return DIENUM_CONTINUE;
    }
    if (!IsGamepadType(type)) {
        NiInputTrace("AddDefaultActionMappedDevice> Not a gampad - REJECTING DEVICE!\n");
        return DIENUM_CONTINUE;
    }
    uint32_t port = 0;
    // Takes the lowest empty slot: with slots 0 and 1 filled, the new pad gets port 2.
    while (port < MAX_GAMEPADS && system->m_aspGamePads[port])
        ++port;
    if (port == MAX_GAMEPADS) {
        system->m_uiStatus = NIIERR_NOFREEPORT;
        // Create checks this flag so that the status set here outlives an otherwise successful
        // enumeration.
        system->m_bNoFreePort = true;
        return DIENUM_CONTINUE;
    }
    if (!system->ApplyActionFormat(device))
        return DIENUM_CONTINUE;
    NiPointer<NiInputDevice::Description> description = new NiInputDevice::Description(
        NiInputDevice::GAMEPAD, system->GetDeviceDescriptionCount(), 0, instance->tszProductName,
        instance->tszInstanceName);
    description->m_kGuidInstance = instance->guidInstance;
    system->EnumerateObjects(device, description);
    uint32_t before = system->GetDeviceDescriptionCount();
    // AddDeviceDescription returns the new count; if that has not grown, the description was not
    // taken and no pad is made for it.
    if (system->AddDeviceDescription(description) > before) {
        // The device belongs to the enumeration, so it is not released here; the pad's constructor
        // takes a reference of its own.
        NiPointer<NiInputDI8GamePad> pad = new NiInputDI8GamePad(description, device, system->m_iAxisRangeLow,
                                                                 system->m_iAxisRangeHigh, port);
        pad->SetStatus(0);
        system->m_aspGamePads[port] = pad.Get();
        // With an action map already in place, a newly found pad has to receive its actions now.
        if (system->m_spActionMap)
            system->MapActionsTo(pad, NiInputDevice::GAMEPAD);
    }
    return DIENUM_CONTINUE;
}

// Creates each attached device just long enough to list its objects. Keyboards, mice and screen
// pointers leave a description behind, and the device itself is released again, to be created anew
// by OpenSystemDevice.
BOOL NiDI8InputSystem::OnEnumDevice(const DIDEVICEINSTANCEA* instance, void* ref)
{
    auto* system = static_cast<NiDI8InputSystem*>(ref);
    IDirectInputDevice8A* device = nullptr;
    if (FAILED(system->m_pkDirectInput->CreateDevice(instance->guidInstance, &device, nullptr)) || !device)
        return DIENUM_CONTINUE;
    if (instance->guidInstance == GUID_SysKeyboard)
        NiInputTrace("SYSTEM KEYBOARD FOUND.\n");
    if (instance->guidInstance == GUID_SysMouse)
        NiInputTrace("SYSTEM MOUSE FOUND.\n");
    DWORD type = GET_DIDEVICE_TYPE(instance->dwDevType);
    uint32_t kind = 0;
    if (type == DI8DEVTYPE_KEYBOARD)
        kind = NiInputDevice::KEYBOARD;
    else if (type == DI8DEVTYPE_MOUSE || type == DI8DEVTYPE_SCREENPOINTER)
        kind = NiInputDevice::MOUSE;
    // Kind 0 means neither keyboard nor mouse, gamepads included; nothing is recorded for those.
    if (kind) {
        NiPointer<NiInputDevice::Description> description = new NiInputDevice::Description(
            kind, system->GetDeviceDescriptionCount(), 0, instance->tszProductName, instance->tszInstanceName);
        description->m_kGuidInstance = instance->guidInstance;
        system->EnumerateObjects(device, description);
        system->AddDeviceDescription(description);
    }
    device->Release();
    return DIENUM_CONTINUE;
}

// Reading the result uses it up: after an enumeration the first call returns NIIERR_OK and the
// second NIIERR_ENUMNOTCOMPLETE. Clearing the flag also lets EnumerateDevices run again.
InputStatus NiDI8InputSystem::CheckEnumerationStatus()
{
    if (m_bEnumerated) {
        m_bEnumerated = false;
        return NIIERR_OK;
    }
    return NIIERR_ENUMNOTCOMPLETE;
}

NiInputDevice* NiDI8InputSystem::OpenDevice(uint32_t kind, uint32_t port, uint32_t index)
{
    return NiInputSystem::OpenDevice(kind, port, index);
}

// Finds a pad that enumeration has already made; it creates nothing. A port above 7 means any pad,
// so the first one present is returned. When no pad matches, the result is null and m_uiStatus is
// left as it was.
NiInputGamePad* NiDI8InputSystem::OpenGamePad(uint32_t port, uint32_t)
{
    if (!m_pkDirectInput) {
        m_uiStatus = NIIERR_INVALIDPARAMS;
        return nullptr;
    }
    for (auto& pad : m_aspGamePads) {
        if (!pad)
            continue;
        NiInputDevice::Description* d = pad->GetDescription();
        if (port > 7 || (d && d->m_uiPort == port))
            return pad;
    }
    return nullptr;
}

// Opens the keyboard or mouse once and returns the same object from then on, so a mode changed
// later has no effect on a device already open. It depends on the descriptions from
// EnumerateDevices and takes the first of the wanted kind.
NiInputDevice* NiDI8InputSystem::OpenSystemDevice(uint32_t kind)
{
    if (!m_pkDirectInput) {
        m_uiStatus = NIIERR_INVALIDPARAMS;
        return nullptr;
    }
    NiInputDevice* open = kind == NiInputDevice::MOUSE ? static_cast<NiInputDevice*>(m_spMouse.Get())
                                                        : static_cast<NiInputDevice*>(m_spKeyboard.Get());
    if (open)
        return open;
    NiInputDevice::Description* description = nullptr;
    for (auto& d : m_kDescriptions) {
        if (d->m_uiKind == kind) {
            description = d;
            break;
        }
    }
    if (!description) {
        m_uiStatus = NIIERR_DEVICENOTFOUND;
        return nullptr;
    }
    IDirectInputDevice8A* device = nullptr;
    if (FAILED(m_pkDirectInput->CreateDevice(description->m_kGuidInstance, &device, nullptr)) || !device) {
        m_uiStatus = NIIERR_DEVICECREATEFAILED;
        return nullptr;
    }
    NiInputDevice* made = nullptr;
    if (kind == NiInputDevice::MOUSE) {
        m_spMouse = new NiInputDI8Mouse(description, device, m_uiMouseMode);
        made = m_spMouse;
    } else {
        m_spKeyboard = new NiInputDI8Keyboard(description, device, m_uiKeyboardMode);
        made = m_spKeyboard;
    }
    device->Release();  // the device object holds its own reference
    made->SetStatus(0);
    // Actions mapped before the device was opened have not reached it yet.
    if (m_spActionMap)
        MapActionsTo(made, kind);
    m_uiStatus = NIIERR_OK;
    return made;
}

// The cast holds because the mouse slot is filled only with an NiInputDI8Mouse; null passes
// through unchanged.
NiInputMouse* NiDI8InputSystem::OpenMouse()
{
    return static_cast<NiInputMouse*>(OpenSystemDevice(NiInputDevice::MOUSE));
}

NiInputKeyboard* NiDI8InputSystem::OpenKeyboard()
{
    return static_cast<NiInputKeyboard*>(OpenSystemDevice(NiInputDevice::KEYBOARD));
}

// Updates the keyboard, then the mouse, then the pads, and reports to the action map as well when
// actions is true. A lost device does not stop the others; it is remembered and makes the final
// status NIIERR_DEVICELOST. Other device errors do not reach the status.
InputStatus NiDI8InputSystem::UpdateDevices(bool actions)
{
    m_uiStatus = NIIERR_OK;
    bool lost = false;
    auto update = [&](NiInputDevice* device) {
        InputStatus s = actions ? device->UpdateActionMap(this) : device->Update();
        if (s == NIIERR_DEVICELOST)
            lost = true;
        return s;
    };
    if (m_spKeyboard) {
        InputStatus s = update(m_spKeyboard);
        // While the keyboard is lost or no mouse is open nothing is copied, and
        // g_mirroredModifiers keeps its value, so the difference is caught up at the next good
        // update.
        if (s != NIIERR_DEVICELOST && m_spMouse) {
            uint32_t keys = m_spKeyboard->GetModifiers();
            uint32_t changed = keys ^ g_mirroredModifiers;
            uint32_t bits = m_spMouse->GetModifiers();
            // Keyboard bit k becomes mouse bit k + 8, and 24 bits fill the word up to bit 31. If
            // the keyboard goes from 0 to 0x2, changed is 0x2 and the mouse gains 0x200. Mouse
            // bits 0 to 7 and unchanged bits stay as they are.
            for (uint32_t k = 0; k < 24; ++k) {
                if (!((changed >> k) & 1))
                    continue;
                if ((keys >> k) & 1)
                    bits |= 1u << (k + 8);
                else
                    bits &= ~(1u << (k + 8));
            }
            // Set before the mouse is updated below, so its actions are matched against the
            // current keyboard modifiers.
            m_spMouse->SetModifiers(bits);
            g_mirroredModifiers = keys;
        }
    }
    if (m_spMouse)
        update(m_spMouse);
    for (auto& pad : m_aspGamePads)
        if (pad)
            update(pad);
    if (lost)
        m_uiStatus = NIIERR_DEVICELOST;
    return m_uiStatus;
}

InputStatus NiDI8InputSystem::UpdateAllDevices() { return UpdateDevices(false); }
InputStatus NiDI8InputSystem::UpdateActionMap() { return UpdateDevices(true); }

// Tries each open device even after one is found lost, because the compound assignment always
// evaluates the Acquire call. Only NIIERR_DEVICELOST affects the result.
InputStatus NiDI8InputSystem::ReacquireDevices()
{
    bool lost = false;
    if (m_spKeyboard)
        lost |= m_spKeyboard->Acquire() == NIIERR_DEVICELOST;
    if (m_spMouse)
        lost |= m_spMouse->Acquire() == NIIERR_DEVICELOST;
    for (auto& pad : m_aspGamePads)
        if (pad)
            lost |= pad->Acquire() == NIIERR_DEVICELOST;
    return m_uiStatus = lost ? NIIERR_DEVICELOST : NIIERR_OK;
}

InputStatus NiDI8InputSystem::ConfigureDevices()
{
    if (!m_pkDirectInput)
        return m_uiStatus = NIIERR_INVALIDPARAMS;
    // No renderer to switch out of full screen yet: the dialog is never
    // shown, so configuring succeeds at once and only re-applies the format.
    DICONFIGUREDEVICESPARAMSA params{};
    params.dwSize = sizeof params;
    params.dwcUsers = 1;
    params.dwcFormats = 1;
    params.lprgFormats = &m_kFormat;
    params.hwnd = g_window;
    if (SUCCEEDED(m_pkDirectInput->ConfigureDevices(nullptr, &params, DICD_EDIT, nullptr))) {
        for (auto& pad : m_aspGamePads) {
            // The cast relies on AddDefaultActionMappedDevice filling these slots with
            // NiInputDI8GamePad objects.
            auto* di8 = static_cast<NiInputDI8GamePad*>(pad.Get());
            if (di8 && di8->GetDIDevice())
                ApplyActionFormat(di8->GetDIDevice());
        }
        // Applying the format unacquires each pad and a failure leaves it so, hence all devices
        // are acquired again before the update.
        ReacquireDevices();
        UpdateAllDevices();
    }
    return NIIERR_OK;
}
