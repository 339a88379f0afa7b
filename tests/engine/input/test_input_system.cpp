// The input system on headless devices: creation, enumeration and ports,
// the default action format, cooperative levels, lost devices, action
// reports and the action-data pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FakeInput.h"

using platform::dinput8::CountRecordedCalls;
using platform::dinput8::MakeGamepad;
using platform::dinput8::MakeKeyboard;
using platform::dinput8::MakeMouse;

namespace {

// How the recorder names a window.
std::string WindowText(HWND h) { return "h" + std::to_string(reinterpret_cast<uintptr_t>(h)); }

// With no gamepad attached, creation still succeeds and the keyboard and mouse open as usual. The
// test also covers how enumeration status and errors from opening are reported.
TEST(InputSystem, WithoutGamepadsTheMouseAndKeyboardOpen)
{
    fakes::InputFixture f;
    NiPointer<NiDI8InputSystem> system = f.Create();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetStatus(), NIIERR_OK);
    EXPECT_EQ(system->CheckEnumerationStatus(), NIIERR_OK);
    // The result of the enumeration is handed out once; asking again without a new enumeration
    // says it is not complete.
    EXPECT_EQ(system->CheckEnumerationStatus(), NIIERR_ENUMNOTCOMPLETE);
    EXPECT_EQ(system->GetDeviceDescriptionCount(), 2u);

    NiInputMouse* mouse = system->OpenMouse();
    NiInputKeyboard* keyboard = system->OpenKeyboard();
    ASSERT_TRUE(mouse);
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(system->OpenMouse(), mouse);  // an open device comes back unchanged
    EXPECT_EQ(system->OpenGamePad(0, 0), nullptr);
    // Kind 7 is no device kind. The null result alone does not say why, so the reason is left in
    // the system's status.
    EXPECT_EQ(system->OpenDevice(7, 0, 0), nullptr);
    EXPECT_EQ(system->GetStatus(), NIIERR_INVALIDDEVICE);
    EXPECT_TRUE(keyboard->GetDescription()->m_bInUse);

    // Non-exclusive in the foreground is level 6; the mouse buffers 64 events.
    std::string window = WindowText(f.Window());
    EXPECT_EQ(CountRecordedCalls("Keyboard: SetCooperativeLevel(" + window + ", 0x6)"), 1u);
    EXPECT_EQ(CountRecordedCalls("Mouse: SetCooperativeLevel(" + window + ", 0x6)"), 1u);
    EXPECT_EQ(CountRecordedCalls("Mouse: SetProperty(BUFFERSIZE, 64)"), 1u);
    // DirectInput's foreground flag is 4, non-exclusive is 2 and exclusive is 1, so these modes
    // come to 4 + 2 = 6 and 4 + 1 = 5.
    EXPECT_EQ(CooperativeLevelOf(0x90000000), 6u);
    EXPECT_EQ(CooperativeLevelOf(0x50000000), 5u);

    // The exclusive mouse.
    auto p = f.Params();
    p.m_uiMouseMode = 0x50000000;
    NiPointer<NiDI8InputSystem> exclusive = NiDI8InputSystem::Create(&p);
    ASSERT_TRUE(exclusive->OpenMouse());
    // The first system asked for 0x6 on the same headless mouse, so the level in the text tells
    // its call from this one.
    EXPECT_EQ(CountRecordedCalls("Mouse: SetCooperativeLevel(" + window + ", 0x5)"), 1u);
}

TEST(InputSystem, GamepadsTakeTheFirstPortsAndANinthFindsNone)
{
    std::vector<std::shared_ptr<platform::dinput8::DeviceData>> devices;
    devices.push_back(MakeKeyboard());
    // Even numbers are gamepads by type and odd ones joysticks; both must end up as gamepads. They
    // stand between the keyboard and the mouse in the list, which shows that the ports do not
    // simply follow the order of the devices.
    for (int n = 0; n < 9; ++n)
        devices.push_back(MakeGamepad(n, n % 2 ? DI8DEVTYPE_JOYSTICK : DI8DEVTYPE_GAMEPAD));
    devices.push_back(MakeMouse());
    fakes::InputFixture f(devices);
    NiPointer<NiDI8InputSystem> system = f.Create();
    ASSERT_TRUE(system);
    // Finding no port for the ninth gamepad is reported in the status, yet the system is created
    // and its other devices work.
    EXPECT_EQ(system->GetStatus(), NIIERR_NOFREEPORT);

    for (uint32_t port = 0; port < 8; ++port) {
        NiInputGamePad* pad = system->OpenGamePad(port, 0);
        ASSERT_TRUE(pad) << port;
        EXPECT_EQ(pad->GetPort(), port);
        EXPECT_EQ(pad->GetDescription()->m_uiKind, NiInputDevice::GAMEPAD);
        EXPECT_EQ(pad->GetDescription()->m_kInstanceName, "Gamepad " + std::to_string(port));
        EXPECT_EQ(pad->GetStatus(), 0);
    }
    // Port 9 belongs to the mouse, and asking for a gamepad there gives the one at port 0. A
    // caller that needs a certain port must compare GetPort on the result.
    EXPECT_EQ(system->OpenGamePad(9, 0), system->OpenGamePad(0, 0));
    EXPECT_EQ(system->FindDeviceDescription(8, 0)->m_uiKind, NiInputDevice::KEYBOARD);
    EXPECT_EQ(system->FindDeviceDescription(9, 0)->m_uiKind, NiInputDevice::MOUSE);
    // Eight gamepads, the keyboard and the mouse make 10; the ninth gamepad gets no description.
    EXPECT_EQ(system->GetDeviceDescriptionCount(), 10u);

    // Axes, buttons and the hat; the doubled button is listed once.
    NiInputDevice::Description* d = system->FindDeviceDescription(0, 0);
    EXPECT_EQ(d->m_uiAxisCount, 4u);
    EXPECT_EQ(d->m_uiButtonCount, 12u);
    EXPECT_EQ(d->m_uiPOVCount, 1u);
    EXPECT_EQ(system->FindDeviceDescription(8, 0)->m_uiButtonCount, 255u);  // keys

    // DirectInput counts the dead zone in ten-thousandths, so 2500 is a quarter of the range. The
    // device applies it, apart from the one the gamepad object works out for its sticks.
    EXPECT_EQ(CountRecordedCalls("Gamepad 0: SetProperty(DEADZONE, 2500)"), 1u);
    EXPECT_EQ(CountRecordedCalls("Gamepad 0: SetActionMap(21 actions, buffer 21, axes -100..100)"), 1u);
    // The gamepad without a port must not have been given an action map.
    EXPECT_EQ(CountRecordedCalls("Gamepad 8: SetActionMap"), 0u);
}

TEST(InputSystem, DefaultActionFormatAndNameOverrides)
{
    fakes::InputFixture f;
    auto p = f.Params();
    // Fills one slot of the name array; the slots left null keep their default names, as action 0
    // shows below.
    p.m_apcActionNames[3] = "Look Up";
    NiPointer<NiDI8InputSystem> system = NiDI8InputSystem::Create(&p);
    ASSERT_TRUE(system);
    const DIACTIONFORMATA& format = system->GetDefaultActionFormat();
    EXPECT_EQ(format.dwGenre, 0x9000000u);
    EXPECT_EQ(format.guidActionMap,
              (GUID{0xC0619DE4, 0x8481, 0x4211, {0x88, 0x29, 0xB8, 0xF5, 0xE2, 0xCD, 0xEF, 0x93}}));
    EXPECT_EQ(format.dwNumActions, 21u);
    EXPECT_EQ(format.dwBufferSize, 21u);
    EXPECT_EQ(format.dwActionSize, 40u);
    // 21 actions of four bytes each make 84. The gamepad's events are placed by the same rule, at
    // action times four, so the two must change together.
    EXPECT_EQ(format.dwDataSize, 84u);
    EXPECT_EQ(format.lAxisMin, -100);
    EXPECT_EQ(format.lAxisMax, 100);
    EXPECT_STREQ(format.tszActionMap, "NiInput Default");
    EXPECT_STREQ(format.rgoAction[0].lptszActionName, "Stick 1 Horz");  // null keeps the default
    EXPECT_STREQ(format.rgoAction[3].lptszActionName, "Look Up");
    EXPECT_STREQ(format.rgoAction[8].lptszActionName, "D-Pad (LUP/DOWN/LEFT/RIGHT)");
    EXPECT_EQ(format.rgoAction[8].dwSemantic, 0x9004601u);
    EXPECT_EQ(format.rgoAction[20].dwSemantic, 0xFF00440Bu);
    EXPECT_EQ(format.rgoAction[20].uAppData, 20u);
    // Actions run from 0 to 20, so 21 is one past the end and is refused.
    EXPECT_FALSE(system->SetActionName(21, "x"));
}

TEST(InputSystem, CreationRefusesWhatItCannotUse)
{
    fakes::InputFixture f;
    EXPECT_EQ(NiDI8InputSystem::Create(nullptr), nullptr);
    // The base parameters lack the DirectInput fields, so Create has to tell the two types apart
    // before it reads the window or the modes.
    NiInputSystem::CreateParams plain;
    EXPECT_EQ(NiDI8InputSystem::Create(&plain), nullptr);
    auto p = f.Params();
    p.m_hWnd = nullptr;
    EXPECT_EQ(NiDI8InputSystem::Create(&p), nullptr);
    f.Input().FailCreation(DIERR_GENERIC);
    // Starts again from good parameters, so that the failing DirectInput creation is the one
    // reason left for a null result.
    p = f.Params();
    EXPECT_EQ(NiDI8InputSystem::Create(&p), nullptr);
}

TEST(InputSystem, LostDeviceIsReportedAndReacquired)
{
    fakes::InputFixture f;
    NiPointer<NiDI8InputSystem> system = f.Create();
    system->OpenKeyboard();
    system->OpenMouse();
    EXPECT_EQ(system->UpdateAllDevices(), NIIERR_OK);

    // Scripted for one call: the first state read fails and the later ones go through.
    f.Device(0).results["GetDeviceState"] = {DIERR_INPUTLOST};
    // Opening the devices may already have recorded calls, so the record is emptied to count just
    // what this update does.
    platform::dinput8::ClearRecordedCalls();
    // The update still reports the loss although the keyboard acquires again within it, because
    // this read brought no state.
    EXPECT_EQ(system->UpdateAllDevices(), NIIERR_DEVICELOST);
    EXPECT_EQ(CountRecordedCalls("Keyboard: Acquire"), 1u);  // the keyboard tries at once
    EXPECT_EQ(system->ReacquireDevices(), NIIERR_OK);
    EXPECT_EQ(system->UpdateAllDevices(), NIIERR_OK);

    // Another program holds the device.
    f.Device(1).results["Acquire"] = {E_ACCESSDENIED};
    EXPECT_EQ(system->ReacquireDevices(), NIIERR_DEVICELOST);
    // Access denied counts as a lost device, both in the overall result and in the mouse's own.
    EXPECT_EQ(system->GetMouse()->GetLastResult(), NIIERR_DEVICELOST);
    f.Device(1).results["Acquire"] = {DIERR_GENERIC};
    // Another kind of acquire failure leaves the overall result OK and is kept in the device's
    // last result. A caller that looks at the return value alone will miss it.
    EXPECT_EQ(system->ReacquireDevices(), NIIERR_OK);
    EXPECT_EQ(system->GetMouse()->GetLastResult(), NIIERR_READFAILED);
}

// Puts the key code in the low bits under 0x20000000, the form the keyboard's actions take here.
// Bits above the key code, such as 0x10000, pass through unchanged, which the tests use to make
// entries that cannot be mapped. The context of 9 is there to be found again in the reports.
NiInputDevice::ActionEntry KeyAction(uint32_t appData, uint32_t code, uint32_t flags)
{
    NiInputDevice::ActionEntry a;
    a.m_uiAppData = appData;
    a.m_uiSemantic = 0x20000000 | code;
    a.m_uiFlags = flags;
    a.m_uiContext = 9;
    return a;
}

TEST(InputSystem, MappedKeysReportPressAndReleaseAndThePoolGrows)
{
    fakes::InputFixture f;
    NiPointer<NiDI8InputSystem> system = f.Create();
    system->OpenKeyboard();
    system->OpenMouse();
    NiActionMapPtr map = new NiActionMap("keys");
    map->AddAction(KeyAction(100, DIK_A, 0));
    map->AddAction(KeyAction(101, DIK_S, NiInputDevice::CONTINUOUS));
    map->AddAction(KeyAction(102, DIK_A, 0));                  // already held: refused
    map->AddAction(KeyAction(103, 0x10000 | DIK_D, 0));        // not mappable
    map->AddAction(KeyAction(104, 0x1FF, 0));                  // no such key
    // The result is MAPPED although three of the five actions were not, so the state of each entry
    // has to be read to learn which ones work.
    EXPECT_EQ(system->SetActionMap(map), NIIERR_MAPPED);
    EXPECT_EQ(system->GetMode(), 1u);
    // Setting the map creates the first block of eight reports before anything is pressed.
    EXPECT_EQ(system->GetActionDataPoolSize(), 8u);
    EXPECT_EQ(map->GetActions()[0].m_uiMapState, NiInputDevice::MAPPED);
    EXPECT_NE(map->GetActions()[2].m_uiMapState, NiInputDevice::MAPPED);
    EXPECT_EQ(map->GetActions()[3].m_uiMapState, NiInputDevice::NOT_MAPPABLE);
    EXPECT_EQ(map->GetActions()[4].m_uiMapState, NiInputDevice::MAP_FAILED);

    // Walks the waiting reports from the first one and then releases them all, so the next check
    // starts from an empty list. Without the release, reports of earlier updates would show up
    // again.
    auto reports = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (NiActionData* d = system->GetFirstActionData(); d; d = system->GetNextActionData())
            out.emplace_back(d->m_uiAppData, d->m_uiValue);
        system->ReleaseActionData();
        return out;
    };
    using Reports = std::vector<std::pair<uint32_t, uint32_t>>;

    EXPECT_EQ(system->UpdateActionMap(), NIIERR_OK);
    EXPECT_EQ(reports(), (Reports{{101, 0}}));  // every update, pressed or not
    f.Device(0).keys[DIK_A] = 0x80;
    f.Device(0).keys[DIK_S] = 0x80;
    system->UpdateActionMap();
    ASSERT_EQ(system->GetActionDataCount(), 2u);
    // Looking at the first report does not use it up: the walk in reports starts over and still
    // finds both.
    NiActionData* first = system->GetFirstActionData();
    EXPECT_EQ(first->m_uiContext, 9u);
    EXPECT_EQ(first->m_uiDeviceID, 0u);  // the keyboard is port 0, index 0
    EXPECT_EQ(reports(), (Reports{{101, 255}, {100, 255}}));  // newest first
    system->UpdateActionMap();
    EXPECT_EQ(reports(), (Reports{{101, 255}}));  // held: only the continuous one
    f.Device(0).keys[DIK_A] = 0;
    system->UpdateActionMap();
    // A plain action reports when its key changes, so letting go of A gives one report with value
    // 0, while S is still held and reports 255.
    EXPECT_EQ(reports(), (Reports{{101, 255}, {100, 0}}));

    // Nine reports before a release take a second block of eight.
    for (int i = 0; i < 9; ++i)
        system->UpdateActionMap();
    // S is continuous and A does not change, so nine updates give nine reports, one more than a
    // block holds; the pool grows from 8 to 16.
    EXPECT_EQ(system->GetActionDataCount(), 9u);
    EXPECT_EQ(system->GetActionDataPoolSize(), 16u);
    NiActionData* popped = system->PopActionData();
    ASSERT_TRUE(popped);
    EXPECT_EQ(system->GetActionDataCount(), 8u);

    // A null map ends action mode: the mode returns to 0, the pool is given up and the keyboard's
    // list of actions is emptied.
    EXPECT_EQ(system->SetActionMap(nullptr), NIIERR_OK);
    EXPECT_EQ(system->GetMode(), 0u);
    EXPECT_EQ(system->GetActionDataPoolSize(), 0u);
    EXPECT_TRUE(system->GetKeyboard()->GetActions().empty());
}

TEST(InputSystem, KeyboardModifiersReachTheMouse)
{
    fakes::InputFixture f;
    NiPointer<NiDI8InputSystem> system = f.Create();
    system->OpenKeyboard();
    system->OpenMouse();
    f.Device(0).keys[DIK_RCONTROL] = 0x80;
    system->UpdateAllDevices();
    EXPECT_TRUE(system->GetKeyboard()->KeyIsDown(107));
    EXPECT_EQ(system->GetKeyboard()->GetModifiers(), 0x2u);
    // The keyboard's bits are moved up by eight, 0x2 to 0x200, so they do not collide with the low
    // bits of the mouse's own buttons. They arrive in the same UpdateAllDevices call.
    EXPECT_EQ(system->GetMouse()->GetModifiers(), 0x200u);
    f.Device(0).keys[DIK_RCONTROL] = 0;
    system->UpdateAllDevices();
    EXPECT_EQ(system->GetMouse()->GetModifiers(), 0u);
}

TEST(InputSystem, TraceCarriesDeviceNamesOfAnyLength)
{
    std::vector<std::string> lines;
    // Set before the system is created, because the messages checked below come from its creation.
    // The function holds lines by reference, so it must not stay installed once lines is gone; the
    // reset to null below sees to that.
    SetInputTraceSink([&](const std::string& l) { lines.push_back(l); });
    auto pad = MakeGamepad(0);
    pad->instanceName = std::string(3000, 'n');  // longer than any fixed buffer would be
    fakes::InputFixture f({pad, MakeKeyboard()});
    NiPointer<NiDI8InputSystem> system = f.Create();
    SetInputTraceSink(nullptr);
    bool seen = false;
    // A position of 0 means that the line begins with this text, so the name has to follow the
    // prefix directly.
    for (const std::string& l : lines)
        seen |= l.find("AddDefaultActionMappedDevice> nnn") == 0;
    EXPECT_TRUE(seen);
    // These compare the whole line, including the two spaces and the line break at the end. With a
    // gamepad and a keyboard attached, the count passes through 1.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EDBSCB> Devices Remaining:  1\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SYSTEM KEYBOARD FOUND.\n"), lines.end());
}

}  // namespace
