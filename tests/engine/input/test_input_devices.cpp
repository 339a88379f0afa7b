// The devices: mouse updates from buffered events, keyboard events and
// state through the scan-code table, Caps Lock, modifiers, gamepad buttons, the D-pad and
// the stick's dead zone.
#include <gtest/gtest.h>

#include "FakeInput.h"

using platform::dinput8::MakeGamepad;
using platform::dinput8::MakeKeyboard;
using platform::dinput8::MakeMouse;

namespace {

// Drives the mouse, keyboard and gamepad objects through headless device data and checks what one
// Update makes of it. A test pushes buffered events, sets key states or scripts a return code on
// the device data, calls Update, and then reads the current and the last values. Edges such as a
// press come from comparing those two, so the number of Update calls between steps matters. The
// fixtures create the system and open their device in SetUp; the keyboard tests do the same in
// their bodies.
class MouseTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests use m_mouse without a
    // check of their own.
    void SetUp() override
    {
        m_system = m_f.Create();
        m_mouse = m_system->OpenMouse();
        ASSERT_TRUE(m_mouse);
    }
    // The default device list is keyboard, then mouse, which makes the mouse index 1.
    platform::dinput8::DeviceData& Data() { return m_f.Device(1); }

    // Members are destroyed in reverse order, so the system pointer is released while the headless
    // window and input still exist. Keep this one declared before m_system.
    fakes::InputFixture m_f;
    NiPointer<NiDI8InputSystem> m_system;
    NiInputMouse* m_mouse = nullptr;
};

TEST_F(MouseTest, AnUpdateWithoutEventsLeavesZeroesAndCopiesTheLastState)
{
    // Movements on one axis within an update add up, 5 + 2 = 7. The value travels as an unsigned
    // DWORD, so -3 is cast on the way in and must come out negative again.
    Data().Push(DIMOFS_X, 5);
    Data().Push(DIMOFS_X, 2);
    Data().Push(DIMOFS_Y, DWORD(-3));
    Data().Push(DIMOFS_Z, 120);
    Data().Push(DIMOFS_BUTTON1, 0x80);
    EXPECT_EQ(m_mouse->Update(), NIIERR_OK);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::X).m_iRaw, 7);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::Y).m_iRaw, -3);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::Z).m_iRaw, 120);
    EXPECT_TRUE(m_mouse->ButtonIsDown(1));
    // The button was up before its event, and the difference between last and current is what
    // makes this a press.
    EXPECT_FALSE(m_mouse->GetButton(1).m_ucLastDown);
    // Bit 0x2 stands for the mouse's own button 1. Modifiers from the keyboard reach the mouse
    // eight bits higher.
    EXPECT_EQ(m_mouse->GetModifiers(), 0x2u);

    // Axes are movement since the previous update, so without events they fall to 0 and the old
    // values move to the last fields.
    EXPECT_EQ(m_mouse->Update(), NIIERR_OK);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::X).m_iRaw, 0);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::X).m_iLastRaw, 7);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::Y).m_iLastRaw, -3);
    EXPECT_EQ(m_mouse->GetAxis(NiInputMouse::Z).m_iLastRaw, 120);
    for (uint32_t b = 0; b < 8; ++b) {
        const InputButton& button = m_mouse->GetButton(b);
        // Without events no button changes, so last and current must agree for all eight, whether
        // up or down.
        EXPECT_EQ(button.m_ucLastDown, button.m_ucDown) << b;
        EXPECT_EQ(button.m_ucLastValue, button.m_ucValue) << b;
    }
}

TEST_F(MouseTest, PressAndReleaseInOneUpdateLeaveTheButtonUpWithThePressBefore)
{
    Data().Push(DIMOFS_BUTTON0, 0x80);
    Data().Push(DIMOFS_BUTTON0, 0x00);
    m_mouse->Update();
    const InputButton& b = m_mouse->GetButton(0);
    // Events are applied one after the other: the press sets down, then the release moves that to
    // the last state and clears the current one. A click shorter than one update is still seen as
    // a release, with value 0 now and 255 before.
    EXPECT_FALSE(b.m_ucDown);
    EXPECT_EQ(b.m_ucValue, 0);
    EXPECT_TRUE(b.m_ucLastDown);
    EXPECT_EQ(b.m_ucLastValue, 255);
    EXPECT_EQ(m_mouse->GetModifiers(), 0u);
}

TEST_F(MouseTest, ReadErrorsStopTheUpdate)
{
    // More events than the 64 the mouse buffers.
    for (int i = 0; i < 70; ++i)
        Data().Push(DIMOFS_X, 1);
    // 70 events do not fit in a buffer of 64, and the overflow is reported as a failed read.
    EXPECT_EQ(m_mouse->Update(), NIIERR_READFAILED);
    Data().results["GetDeviceData"] = {DIERR_INPUTLOST};
    EXPECT_EQ(m_mouse->Update(), NIIERR_DEVICELOST);
    Data().results["GetDeviceData"] = {E_FAIL};
    EXPECT_EQ(m_mouse->Update(), NIIERR_READFAILED);
    // The scripted result was used up by the update before, so the device reads normally again
    // without being reopened.
    EXPECT_EQ(m_mouse->Update(), NIIERR_OK);
}

TEST(Keyboard, CapsLockFlipsOncePerPressAndKeyQueriesStayInRange)
{
    fakes::InputFixture f;
    NiPointer<NiDI8InputSystem> system = f.Create();
    NiInputKeyboard* keyboard = system->OpenKeyboard();
    ASSERT_TRUE(keyboard);
    auto& keys = f.Device(0).keys;
    // Sets the polled state alone, without a buffered event; the keyboard must notice the change
    // from that as well.
    keys[DIK_CAPITAL] = 0x80;
    for (int i = 0; i < 3; ++i)
        keyboard->Update();
    // Three updates with the key held must flip the state once. Were it flipped per update, three
    // flips would also end at on, so the check for a press edge below matters too: by the third
    // update it is gone.
    EXPECT_TRUE(keyboard->CapsLock());
    EXPECT_TRUE(keyboard->KeyIsDown(58));
    EXPECT_FALSE(keyboard->KeyWasPressed(58));
    keys[DIK_CAPITAL] = 0;
    keyboard->Update();
    EXPECT_TRUE(keyboard->KeyWasReleased(58));
    // Letting go leaves the state as it was; the next press turns it off.
    EXPECT_TRUE(keyboard->CapsLock());
    keys[DIK_CAPITAL] = 0x80;
    keyboard->Update();
    EXPECT_TRUE(keyboard->KeyWasPressed(58));
    EXPECT_FALSE(keyboard->CapsLock());

    // Escape is key 1 and is held during the range checks: code 257 cut down to a byte would be 1
    // and wrongly read as down.
    keys[DIK_ESCAPE] = 0x80;
    keyboard->Update();
    EXPECT_TRUE(keyboard->KeyIsDown(1));
    // Valid key codes run from 1 to 255, so 0 and everything from 256 up must answer false to all
    // three queries.
    for (uint32_t code : {0u, 256u, 257u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(keyboard->KeyIsDown(code)) << code;
        EXPECT_FALSE(keyboard->KeyWasPressed(code)) << code;
        EXPECT_FALSE(keyboard->KeyWasReleased(code)) << code;
    }
    keyboard->KeyDown(300);  // ignored, never written
    keyboard->KeyUp(0);
}

TEST(Keyboard, ModifierBits)
{
    // Left and right keys have separate bits: 29 and 107 are the two Ctrl keys, 42 and 54 the two
    // Shift keys. Key 30 is A and has no bit.
    const std::pair<uint32_t, uint32_t> rows[] = {{29, 0x1},   {107, 0x2},  {56, 0x4},  {118, 0x8}, {130, 0x10},
                                                  {131, 0x20}, {42, 0x40},  {54, 0x80}, {58, 0x100}, {30, 0}};
    for (auto [code, bit] : rows)
        EXPECT_EQ(NiInputKeyboard::ModifierOf(code), bit) << code;
}

TEST(Keyboard, ScanCodeTableRowByRow)
{
    // Codes up to 0x53, which is 83, map to themselves, so the table below goes on at 84.
    for (uint32_t scan = 1; scan <= 0x53; ++scan)
        EXPECT_EQ(NiInputDI8Keyboard::ScanCodeToKey(scan), scan);
    // The position in this list gives the key code, 84 plus the index, so inserting or moving an
    // entry shifts the codes after it. DIK_RCONTROL is at index 23, which gives 107, and the last
    // entry gets 84 + 60 = 144.
    const uint32_t high[] = {
        DIK_OEM_102,  DIK_F11,       DIK_F12,        DIK_F13,       DIK_F14,         DIK_F15,     DIK_KANA,
        DIK_ABNT_C1,  DIK_CONVERT,   DIK_NOCONVERT,  DIK_YEN,       DIK_ABNT_C2,     DIK_NUMPADEQUALS,
        DIK_PREVTRACK, DIK_AT,       DIK_COLON,      DIK_UNDERLINE, DIK_KANJI,       DIK_STOP,    DIK_AX,
        DIK_UNLABELED, DIK_NEXTTRACK, DIK_NUMPADENTER, DIK_RCONTROL, DIK_MUTE,       DIK_CALCULATOR,
        DIK_PLAYPAUSE, DIK_MEDIASTOP, DIK_VOLUMEDOWN, DIK_VOLUMEUP,  DIK_WEBHOME,     DIK_NUMPADCOMMA,
        DIK_DIVIDE,   DIK_SYSRQ,     DIK_RMENU,      DIK_PAUSE,     DIK_HOME,        DIK_UP,      DIK_PRIOR,
        DIK_LEFT,     DIK_RIGHT,     DIK_END,        DIK_DOWN,      DIK_NEXT,        DIK_INSERT,  DIK_DELETE,
        DIK_LWIN,     DIK_RWIN,      DIK_APPS,       DIK_POWER,     DIK_SLEEP,       DIK_WAKE,    DIK_WEBSEARCH,
        DIK_WEBFAVORITES, DIK_WEBREFRESH, DIK_WEBSTOP, DIK_WEBFORWARD, DIK_WEBBACK,  DIK_MYCOMPUTER, DIK_MAIL,
        DIK_MEDIASELECT};
    static_assert(sizeof high / sizeof high[0] == 61);
    for (uint32_t i = 0; i < 61; ++i)
        EXPECT_EQ(NiInputDI8Keyboard::ScanCodeToKey(high[i]), 84 + i) << std::hex << high[i];
    EXPECT_EQ(NiInputDI8Keyboard::ScanCodeToKey(DIK_RCONTROL), 107u);
    // Unassigned scan codes inside the table and 0x100 beyond it both give 0, the code that the
    // key queries refuse.
    for (uint32_t other : {0u, 0x54u, 0x55u, 0x59u, 0x71u, 0x98u, 0xEEu, 0xFFu, 0x100u})
        EXPECT_EQ(NiInputDI8Keyboard::ScanCodeToKey(other), 0u) << other;
}

// Keys through the device's event buffer, as a quick typist's come: each
// update is one frame's read.
TEST(Keyboard, KeysTappedBetweenUpdatesArePressedWithTheModifiersHeldThen)
{
    fakes::InputFixture f;
    NiPointer<NiDI8InputSystem> system = f.Create();
    NiInputKeyboard* keyboard = system->OpenKeyboard();
    ASSERT_TRUE(keyboard);
    platform::dinput8::DeviceData& device = f.Device(0);
    // Pushes each event and sets the polled state along with it, so that the two agree when the
    // single Update at the end reads both.
    auto tap = [&](std::initializer_list<std::pair<DWORD, bool>> events) {
        for (auto [dik, down] : events) {
            device.Push(dik, down ? 0x80 : 0);
            device.keys[dik] = down ? 0x80 : 0;
        }
        keyboard->Update();
    };
    constexpr uint32_t kTab = 15, kA = 30, kB = 48, kLeftShift = 42, kLeftCtrl = 29;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<DWORD, bool>> events;
        uint32_t key;
        uint32_t pressModifiers;  // held when the key went down
        uint32_t modifiersAfter;  // held at the update
    };
    // In the first row Shift goes down and sets 0x40, Tab goes down and keeps that value, and both
    // are up by the read, which leaves 0 afterwards. Rows two and three send the same events but
    // look at different keys: A went down under Ctrl, B after its release.
    const Case cases[] = {
        {"Shift+Tab, all released before the read", {{DIK_LSHIFT, true}, {DIK_TAB, true}, {DIK_TAB, false},
                                                     {DIK_LSHIFT, false}}, kTab, 0x40, 0},
        {"Ctrl+A, then B typed at once", {{DIK_LCONTROL, true}, {DIK_A, true}, {DIK_A, false},
                                          {DIK_LCONTROL, false}, {DIK_B, true}, {DIK_B, false}}, kA, 0x1, 0},
        {"B after Ctrl was let go", {{DIK_LCONTROL, true}, {DIK_A, true}, {DIK_A, false}, {DIK_LCONTROL, false},
                                     {DIK_B, true}, {DIK_B, false}}, kB, 0, 0},
        {"Shift held over the read", {{DIK_LSHIFT, true}, {DIK_TAB, true}, {DIK_TAB, false}}, kTab, 0x40, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tap(c.events);
        EXPECT_TRUE(keyboard->KeyWasPressed(c.key));
        EXPECT_EQ(keyboard->PressModifiers(c.key), c.pressModifiers);
        EXPECT_EQ(keyboard->GetModifiers(), c.modifiersAfter);
        // The key is already up again at the read, so a press can be reported for a key that is
        // not down.
        EXPECT_FALSE(keyboard->KeyIsDown(c.key));
        // The next read has nothing new.
        keyboard->Update();
        EXPECT_FALSE(keyboard->KeyWasPressed(c.key));
        EXPECT_EQ(keyboard->PressModifiers(c.key), 0u);
        // The last case leaves Shift held; this lets it go so that no modifier carries over into
        // the checks below.
        tap({{DIK_LSHIFT, false}});
    }
    EXPECT_EQ(keyboard->PressModifiers(kLeftShift), 0u);
    EXPECT_EQ(keyboard->PressModifiers(kLeftCtrl), 0u);

    // A key held over reads is pressed once; state set without events (a
    // full buffer's lost ones) still counts.
    tap({{DIK_A, true}});
    EXPECT_TRUE(keyboard->KeyWasPressed(kA));
    keyboard->Update();
    EXPECT_TRUE(keyboard->KeyIsDown(kA));
    EXPECT_FALSE(keyboard->KeyWasPressed(kA));
    // Changes the polled state without an event, so there is no record of what was held at the
    // press and its modifiers come out as 0.
    device.keys[DIK_B] = 0x80;
    keyboard->Update();
    EXPECT_TRUE(keyboard->KeyWasPressed(kB));
    EXPECT_EQ(keyboard->PressModifiers(kB), 0u);
    // Pressed again after a release within one read: pressed again.
    tap({{DIK_A, false}, {DIK_A, true}});
    // A was down at the read before and is down at this one, so comparing states would show
    // nothing; the buffered release and press are what reveal it.
    EXPECT_TRUE(keyboard->KeyWasPressed(kA));
    EXPECT_TRUE(keyboard->KeyIsDown(kA));
}

class GamePadTest : public ::testing::Test {
protected:
    // The gamepad comes first in the list, so it is device 0 here and not the keyboard.
    GamePadTest() : m_f({MakeGamepad(0), MakeKeyboard(), MakeMouse()}) {}
    void SetUp() override
    {
        m_system = m_f.Create();
        m_pad = static_cast<NiInputDI8GamePad*>(m_system->OpenGamePad(0, 0));
        ASSERT_TRUE(m_pad);
    }
    // The action format gives each action four bytes of data, so action 8 is at offset 32. The
    // action number also goes along as the third argument.
    void Event(uint32_t action, DWORD value) { m_f.Device(0).Push(action * 4, value, action); }

    fakes::InputFixture m_f;
    NiPointer<NiDI8InputSystem> m_system;
    NiInputDI8GamePad* m_pad = nullptr;
};

TEST_F(GamePadTest, ButtonPressureThreshold)
{
    // A button counts as down from a pressure of 32 on; 31 is still up, which makes the step to 32
    // a press.
    m_pad->SetButton(NiInputGamePad::START, 31);
    EXPECT_FALSE(m_pad->ButtonIsDown(NiInputGamePad::START));
    m_pad->SetButton(NiInputGamePad::START, 32);
    EXPECT_TRUE(m_pad->ButtonIsDown(NiInputGamePad::START));
    EXPECT_TRUE(m_pad->ButtonWasPressed(NiInputGamePad::START));
    EXPECT_FALSE(m_pad->ButtonIsDown(16));
    EXPECT_FALSE(m_pad->ButtonWasPressed(99));
    m_pad->SetButton(99, 255);  // outside the count: nothing
}

TEST_F(GamePadTest, EventsThroughTheActionFormat)
{
    // The hat reports its direction in hundredths of a degree clockwise from up, so 9000 is right.
    Event(8, 9000);
    Event(15, 0x80);  // START
    Event(0, DWORD(60));
    EXPECT_EQ(m_pad->Update(), NIIERR_OK);
    EXPECT_TRUE(m_pad->ButtonIsDown(NiInputGamePad::DPAD_RIGHT));
    EXPECT_FALSE(m_pad->ButtonIsDown(NiInputGamePad::DPAD_UP));
    EXPECT_TRUE(m_pad->ButtonWasPressed(NiInputGamePad::START));
    EXPECT_EQ(m_pad->GetAxis(0).m_iValue, 49);

    // This is the hat's centred value: it clears all four directions, while START, which has no
    // new event, stays down and loses its press edge.
    Event(8, 0xFFFFFFFF);
    m_pad->Update();
    for (uint32_t b = NiInputGamePad::DPAD_UP; b <= NiInputGamePad::DPAD_RIGHT; ++b)
        EXPECT_FALSE(m_pad->ButtonIsDown(b)) << b;
    EXPECT_TRUE(m_pad->GetButton(NiInputGamePad::DPAD_RIGHT).m_ucLastDown);
    EXPECT_TRUE(m_pad->ButtonIsDown(NiInputGamePad::START));
    EXPECT_FALSE(m_pad->ButtonWasPressed(NiInputGamePad::START));

    // Diagonals, and a value that is no direction.
    Event(8, 22500);
    m_pad->Update();
    // 22500 is 225 degrees, halfway between down at 180 and left at 270, so both buttons are down
    // at once.
    EXPECT_TRUE(m_pad->ButtonIsDown(NiInputGamePad::DPAD_DOWN));
    EXPECT_TRUE(m_pad->ButtonIsDown(NiInputGamePad::DPAD_LEFT));
    // 12.34 degrees is none of the hat's eight directions, so the event is ignored and the buttons
    // keep their state.
    Event(8, 1234);
    m_pad->Update();
    EXPECT_TRUE(m_pad->ButtonIsDown(NiInputGamePad::DPAD_DOWN));

    // Unplugged: the device status says so until an acquire succeeds.
    m_f.Device(0).results["Acquire"] = {DIERR_UNPLUGGED};
    EXPECT_EQ(m_pad->Update(), NIIERR_GAMEPADACQUIRE);
    EXPECT_EQ(m_pad->GetStatus(), 2);
    // The scripted failure applies to one Acquire. The next update acquires by itself and sets the
    // status back to 0; no reopening is needed.
    EXPECT_EQ(m_pad->Update(), NIIERR_OK);
    EXPECT_EQ(m_pad->GetStatus(), 0);
}

TEST_F(GamePadTest, StickDeadZone)
{
    // Raw 20 and -20 still report 0 and the ends keep their full value, with the range between
    // stretched to fit. The two sides are not mirror images: 60 gives 49, but -60 gives -50.
    const std::pair<int32_t, int32_t> rows[] = {{0, 0},     {20, 0},    {-20, 0},  {100, 100},
                                                {-100, -100}, {60, 49}, {-60, -50}};
    for (auto [raw, reported] : rows) {
        m_pad->SetStick(0, raw);
        EXPECT_EQ(m_pad->GetAxis(0).m_iValue, reported) << raw;
        // The raw value keeps what came in, before the dead zone is applied.
        EXPECT_EQ(m_pad->GetAxis(0).m_iRaw, raw);
    }
    // Inverting is set per axis and turns the reported value around, 100 to -100.
    m_pad->SetInvert(1, true);
    m_pad->SetStick(1, 100);
    EXPECT_EQ(m_pad->GetAxis(1).m_iValue, -100);
}

}  // namespace
