// The default screen's input: the update of devices or of the action map
// with re-acquisition after a lost device, and the close gestures (START
// going down while SELECT is held, Esc and Q).
#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "NiInputDevices.h"
#include "NiInputSystem.h"
#include "tests/engine/input/FakeInput.h"

using namespace apptest;
using platform::dinput8::MakeGamepad;
using platform::dinput8::MakeKeyboard;
using platform::dinput8::MakeMouse;

namespace {

class LoggingInputSystem : public NiInputSystem {
public:
    InputStatus UpdateAllDevices() override { return Log("devices"); }
    InputStatus UpdateActionMap() override { return Log("actions"); }
    InputStatus ReacquireDevices() override
    {
        log.push_back("reacquire");
        return NIIERR_OK;
    }
    InputStatus CheckEnumerationStatus() override { return NIIERR_OK; }
    void UseActionMap() { m_spActionMap = new NiActionMap("map"); }

    InputStatus answer = NIIERR_OK;
    std::vector<std::string> log;

private:
    InputStatus Log(const char* what)
    {
        log.push_back(what);
        return answer;
    }
};

TEST(ScreenInputTest, UpdatesDevicesOrTheActionMapAndReacquiresALostDevice)
{
    struct Case {
        bool actionMap;
        InputStatus answer;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {false, NIIERR_OK, {"devices"}},
        {true, NIIERR_OK, {"actions"}},
        {false, NIIERR_DEVICELOST, {"devices", "reacquire"}},
        {true, NIIERR_DEVICELOST, {"actions", "reacquire"}},
        {false, NIIERR_READFAILED, {"devices"}},
    };
    AppScreen screen;
    for (const Case& c : cases) {
        NiPointer<LoggingInputSystem> input = new LoggingInputSystem;
        if (c.actionMap)
            input->UseActionMap();
        input->answer = c.answer;
        screen.UpdateInput(input);
        EXPECT_EQ(input->log, c.log) << c.actionMap << " " << std::hex << c.answer;
    }
    screen.UpdateInput(nullptr);
    screen.ProcessInput(nullptr);
}

// The default screen, a main window for the close request, and a gamepad.
class CloseGestureTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NiApplication::SetScreen(new AppScreen));
        m_main = CreateWindowExA(0, kAppWindowClass, "Test", WS_CAPTION, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_TRUE(m_main);
        Window().SetMainWindow(m_main);
        m_system = m_input.Create();
        ASSERT_TRUE(m_system);
        ASSERT_TRUE(m_system->OpenGamePad(0, 0));
        Drain();
        // The gestures end in the application's close request; without one
        // that posts WM_CLOSE there is nothing to see.
        m_app->RequestClose();
        ASSERT_TRUE(Closed()) << "the application's close request posts nothing";
    }
    bool Closed()
    {
        MSG msg{};
        return PeekMessageA(&msg, m_main, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
    }
    void Drain()
    {
        MSG msg{};
        while (PeekMessageA(&msg, m_main, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
        }
    }
    // A button event of the pad's action format (START 15, SELECT 16).
    void Button(uint32_t action, bool down) { m_input.Device(0).Push(action * 4, down ? 0x80 : 0, action); }
    // One frame's input; true when it asked to close.
    bool Frame()
    {
        AppScreen* screen = NiApplication::GetScreen();
        screen->UpdateInput(m_system);
        screen->ProcessInput(m_system);
        return Closed();
    }
    bool Key(WPARAM key)
    {
        bool handled = NiApplication::GetScreen()->OnKeyDown(key, 0);
        bool posted = Closed();
        EXPECT_EQ(handled, posted) << key;
        return posted;
    }

    fakes::InputFixture m_input{{MakeGamepad(0), MakeKeyboard(), MakeMouse()}};
    NiPointer<NiDI8InputSystem> m_system;
    HWND m_main = nullptr;
};

TEST_F(CloseGestureTest, StartPressedWithSelectHeldCloses)
{
    Button(16, true);  // SELECT held
    EXPECT_FALSE(Frame());
    Button(15, true);  // then START
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());  // START still held: no new press
}

TEST_F(CloseGestureTest, SelectPressedWithStartHeldDoesNot)
{
    Button(15, true);
    EXPECT_FALSE(Frame());
    Button(16, true);
    EXPECT_FALSE(Frame());
    // START alone, SELECT released first.
    Button(15, false);
    Button(16, false);
    EXPECT_FALSE(Frame());
    Button(15, true);
    EXPECT_FALSE(Frame());
}

TEST_F(CloseGestureTest, EscapeAndQClose)
{
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_TRUE(Key('Q'));
    EXPECT_FALSE(Key('q'));  // 0x71 is F2's code, not a letter
    EXPECT_FALSE(Key(VK_RETURN));
}

}  // namespace
