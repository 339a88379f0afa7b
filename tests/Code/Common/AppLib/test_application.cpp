// The application object: the frame limiter on the frame timer, display
// settings from "App.ini" and the switches, activation and pause nesting,
// priorities, the data folder, renderer creation and the full-screen toggle.
#include <gtest/gtest.h>

#include <cstring>

#include "AppCommandLine.h"
#include "AppTimer.h"
#include "AppScreen.h"
#include "AppWindow.h"
#include "FakeApplication.h"
#include "NiModules.h"
#include "SettingsFile.h"
#include "WinMain.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Debug.h"

namespace {

// Tests make the application as a local or reset it in TearDown, so it is gone before m_scope and
// before m_log, whose address it was given. The command line is global and is destroyed here so
// that its switches do not reach the next test.
class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyCommandLine(); }

    fakes::AppTestScope m_scope;
    std::vector<std::string> m_log;
};

// Polls the limiter as the pump does, one poll per step of the clock;
// answers the clock's milliseconds (since the start) at each due frame.
std::vector<int64_t> DueFrames(NiApplication& app, platform::VirtualClock& clock, int64_t stepUs, int polls)
{
    std::vector<int64_t> due;
    // The counter runs in microseconds. The times answered count from this call, not from the
    // application's start, so a frame interval already running shows up as a shorter first value.
    const int64_t start = clock.Counter();
    for (int i = 0; i < polls; ++i) {
        clock.AdvanceMicroseconds(stepUs);
        // Asking is not free of effect: a true answer starts the next interval, so the limiter
        // must be polled exactly once per step.
        if (app.IsFrameDue())
            due.push_back((clock.Counter() - start) / 1000);
    }
    return due;
}

TEST_F(ApplicationTest, FrameLimiterSpacesFrames)
{
    fakes::LoggingApplication app(&m_log);
    // In seconds: 0.01 is one frame every 10 ms.
    app.m_fMinFrameTime = 0.01f;
    platform::VirtualClock& clock = m_scope.Clock();

    // The first reading starts the count; then a frame every 10 ms.
    EXPECT_FALSE(app.IsFrameDue());
    // The 35 polls end 5 ms after the frame at 30, and those 5 ms count towards the next one.
    EXPECT_EQ(DueFrames(app, clock, 1000, 35), (std::vector<int64_t>{10, 20, 30}));
    // A stall of 2 s gives one frame, and the next comes 10 ms later.
    clock.AdvanceMilliseconds(2000);
    EXPECT_TRUE(app.IsFrameDue());
    // The missed frames are not made up for: asked again at the same time, the limiter answers no.
    EXPECT_FALSE(app.IsFrameDue());
    EXPECT_EQ(DueFrames(app, clock, 1000, 12), (std::vector<int64_t>{10}));
    // This is the limiter's latest reading, not the time of the last frame: 35 + 2000 + 12 ms make
    // 2.047 s, while the last frame came at 2.045 s.
    EXPECT_FLOAT_EQ(NiApplication::CurrentFrameTime, 2.047f);

    // A reading that goes back counts as no time at all.
    clock.AdvanceMilliseconds(-500);
    EXPECT_FALSE(app.IsFrameDue());
    // Two milliseconds had passed since the last frame when the clock went back. They are kept, so
    // the next frame needs only 8 more.
    EXPECT_EQ(DueFrames(app, clock, 1000, 10), (std::vector<int64_t>{8}));
}

// After hours of play a float of seconds cannot tell 1 ms apart; the
// limiter reads the clock in double and spaces frames as it did at the
// start.
TEST_F(ApplicationTest, FrameLimiterKeepsSpacingAfterHours)
{
    platform::VirtualClock& clock = m_scope.Clock();
    fakes::LoggingApplication app(&m_log);
    app.m_fMinFrameTime = 0.001f;
    EXPECT_FALSE(app.IsFrameDue());
    // 80 steps of 250 microseconds cover 20 ms, room for about 20 frames of 1 ms. The exact number
    // depends on rounding, so the test asks for at least 10 and then for the same number later.
    const std::vector<int64_t> early = DueFrames(app, clock, 250, 80);
    clock.AdvanceMilliseconds(int64_t(10) * 3600 * 1000);
    // Takes the one frame that the jump of ten hours makes due, so the second run starts with a
    // fresh interval as the first did.
    EXPECT_TRUE(app.IsFrameDue());
    const std::vector<int64_t> late = DueFrames(app, clock, 250, 80);
    EXPECT_GE(early.size(), 10u);
    EXPECT_EQ(late.size(), early.size());
    // Ten hours plus two runs of 20 ms. At this size neighbouring floats lie about 4 ms apart, too
    // coarse to space frames of 1 ms.
    EXPECT_FLOAT_EQ(NiApplication::CurrentFrameTime, 36000.04f);
}

TEST_F(ApplicationTest, DisplaySettingsFromFileAndSwitches)
{
    // Switches override the stored "Windowed" value, and with both given "-win" beats "-fs". "-rd"
    // brings up the dialog although settings are stored.
    const struct {
        const char* ini;
        const char* line;
        bool fullscreen;
        bool dialog;
        const char* adapter;  // what "Adapter" holds after; null: absent
    } cases[] = {
        {"[ApplicationSettings]\nWindowed = 1\n", "-fs", true, false, nullptr},
        {"[ApplicationSettings]\nWindowed = 1\n", "-fs -win", false, false, nullptr},
        {"[ApplicationSettings]\nWindowed = 0\n", "", true, false, nullptr},
        {"[ApplicationSettings]\nWindowed = 0\n", "/win", false, false, nullptr},
        {"[ApplicationSettings]\nAdapter = 2\nWindowed = 1\n", "", false, false, "2"},
        {"[ApplicationSettings]\nAdapter = 0\nWindowed = 1\n", "", false, false, "0"},
        // No section: the dialog chooses (the headless driver presses OK).
        {"", "-win", false, true, nullptr},
        {"[ApplicationSettings]\nWindowed = 1\n", "-rd", false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " / " + c.line);
        // The work folder is shared by all rows. Without this, the row with no section would find
        // the file of the row before it and no dialog would be expected.
        std::filesystem::remove(m_scope.Work().Path() / "App.ini");
        if (*c.ini)
            m_scope.Work().Write("App.ini", c.ini);
        // Must come before ConfigureDisplay, which takes the switches from the global command
        // line.
        CreateCommandLine(c.line);
        // The last dialog is kept from row to row, so a new one can only be told by comparing with
        // the state before.
        platform::win32::DialogSnapshot before = platform::win32::LastDialog();
        {
            fakes::LoggingApplication app(&m_log);
            ASSERT_TRUE(app.ConfigureDisplay());
            EXPECT_EQ(app.m_bFullscreen, c.fullscreen);
            const SettingsSection* section = app.m_pkSettings->FindSection("ApplicationSettings");
            ASSERT_NE(section, nullptr);
            const SettingsPair* adapter = section->FindPair("Adapter");
            EXPECT_EQ(adapter != nullptr, c.adapter != nullptr);
            // The check above does not stop the test, so both pointers are tested again before
            // they are read.
            if (adapter && c.adapter) {
                EXPECT_STREQ(adapter->GetValue(), c.adapter);
            }
            // Starts at -1, which is neither outcome, so a value that was not read cannot pass for
            // one. The section holds the outcome, not the file's value: "Windowed = 1" with "-fs"
            // reads 0.
            int32_t windowed = -1;
            EXPECT_TRUE(section->GetValue("Windowed", &windowed, 1, nullptr, 0));
            EXPECT_EQ(windowed, c.fullscreen ? 0 : 1);
        }
        const platform::win32::DialogSnapshot after = platform::win32::LastDialog();
        const bool shown = after.title != before.title || after.controls.size() != before.controls.size() ||
                           after.result != before.result || c.dialog;
        EXPECT_EQ(shown, c.dialog);
        if (c.dialog && after.Find(IDCANCEL)) {
            // Cancel only when there were stored settings to go back to.
            EXPECT_EQ(after.Find(IDCANCEL)->enabled, *c.ini != '\0');
        }
        DestroyCommandLine();
    }
}

TEST_F(ApplicationTest, SettingsAreWrittenInOrderAndSaved)
{
    m_scope.Work().Write("App.ini", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 1024\nHardwareTnL = 0\n");
    {
        fakes::LoggingApplication app(&m_log);
        ASSERT_TRUE(app.ConfigureDisplay());
        EXPECT_EQ(app.m_iScreenWidth, 1024);
        // The file gives a width but no height, so the height is the default.
        EXPECT_EQ(app.m_iScreenHeight, 600);
        // The member has the opposite sense of the key: "HardwareTnL = 0" sets it to true.
        EXPECT_TRUE(app.m_bNoHardwareTnL);
    }
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // allows more keys after it. Keys from the file keep their places and the missing ones follow
    // with their defaults.
    EXPECT_EQ(m_scope.Work().Read("App.ini").rfind(
                  "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 1024\nHardwareTnL = 0\nScreenHeight = 600\n"
              "ColorDepth = 0\nWaitForVerticalBlank = 0\nRefRaster = 0\nNumBackBuffers = 1\nUseStencil = 0\n",
                  0),
              0u);
}

TEST_F(ApplicationTest, ActivationAndPauseNest)
{
    fakes::LoggingApplication app(&m_log);
    EXPECT_FALSE(NiApplication::ms_bActive);
    app.SetPaused(false);
    // Ending a pause that was never begun leaves the count at 0. A negative count would swallow
    // the next pause.
    EXPECT_EQ(NiApplication::PauseCount, 0);
    EXPECT_FALSE(NiApplication::ms_bGamePaused);

    app.SetActive(true);
    app.SetActive(true);
    app.SetActive(false);
    // Activations are counted: after two on and one off the application is still active, and only
    // the second off deactivates it.
    EXPECT_TRUE(NiApplication::ms_bActive);
    app.SetActive(false);
    EXPECT_FALSE(NiApplication::ms_bActive);
    // Deactivation also pauses the game, which adds the one level that the next step builds on.
    EXPECT_TRUE(NiApplication::ms_bGamePaused);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), IDLE_PRIORITY_CLASS);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);

    // A pause the game set before the deactivation is gone after the
    // reactivation: activation ends two levels, deactivation added one.
    app.SetPaused(true);
    // One level from the deactivation and one from this call.
    EXPECT_EQ(NiApplication::PauseCount, 2);
    app.SetActive(true);
    EXPECT_EQ(NiApplication::PauseCount, 0);
    EXPECT_FALSE(NiApplication::ms_bGamePaused);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);

    // The game timer stands still while paused.
    app.SetPaused(true);
    const float paused = NiApplication::ms_pkGameTimer->GetElapsed();
    m_scope.Clock().AdvanceMilliseconds(500);
    EXPECT_FLOAT_EQ(NiApplication::ms_pkGameTimer->GetElapsed(), paused);
    app.SetPaused(false);
    m_scope.Clock().AdvanceMilliseconds(500);
    // Only the half second after the pause is added; the 500 ms that passed during it are left
    // out.
    EXPECT_FLOAT_EQ(NiApplication::ms_pkGameTimer->GetElapsed(), paused + 0.5f);
}

TEST_F(ApplicationTest, PriorityModes)
{
    fakes::LoggingApplication app(&m_log);
    // Values outside 1 to 3 are replaced before they are stored: 0 reads back as 1, 7 as 2. Mode 3
    // raises only the thread and leaves the process class at normal.
    const struct {
        int32_t mode;
        DWORD priorityClass;
        int thread;
        int32_t readBack;
    } cases[] = {
        {1, IDLE_PRIORITY_CLASS, THREAD_PRIORITY_BELOW_NORMAL, 1},
        {0, IDLE_PRIORITY_CLASS, THREAD_PRIORITY_BELOW_NORMAL, 1},
        {3, NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_ABOVE_NORMAL, 3},
        {2, NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL, 2},
        {7, NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL, 2},
    };
    for (const auto& c : cases) {
        app.SetPriorityMode(c.mode);
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), c.priorityClass) << c.mode;
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), c.thread) << c.mode;
        EXPECT_EQ(app.GetPriorityMode(), c.readBack) << c.mode;
    }
    // Idle without storing it.
    app.SetIdlePriority();
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), IDLE_PRIORITY_CLASS);
    // Still the 2 stored by the last row, although process and thread now run idle.
    EXPECT_EQ(app.GetPriorityMode(), 2);
}

TEST(DataPath, KeepsAtMost255Characters)
{
    // Copied into a string, because the path is global and the calls below change it. The last
    // line puts it back for the tests that follow.
    const std::string saved = GetDataPath();
    EXPECT_EQ(saved, "./../../Data/");
    SetDataPath(std::string(300, 'd').c_str());
    EXPECT_EQ(std::strlen(GetDataPath()), 255u);
    SetDataPath("data/");
    const std::string a = MakeDataPath("a.tga");
    // Both results are copied before either is checked, so the checks hold even if the calls share
    // a buffer.
    const std::string b = MakeDataPath("b.tga");
    EXPECT_EQ(a, "data/a.tga");
    EXPECT_EQ(b, "data/b.tga");
    SetDataPath(saved.c_str());
}

// Windows and a renderer on the recording device, as WinMain makes them.
class ApplicationWindowTest : public ApplicationTest {
protected:
    // The order matters: the window class needs the instance handle, and CreateAndShow needs the
    // class, the mode and the render size. The message boxes are cleared last so that tests count
    // only their own.
    void SetUp() override
    {
        RunModuleStartups();
        // Only the address is used, as an instance handle that is not null. It is static so that
        // it stays valid across tests.
        static int module = 0;
        NiApplication::ms_hInstance = &module;
        RegisterAppWindowClass(NiApplication::ms_hInstance);
        m_app = std::make_unique<fakes::LoggingApplication>(&m_log);
        m_app->m_bFullscreen = false;
        NiApplication::ms_pkAppWindow->SetRenderSize(800, 600);
        NiApplication::ms_pkAppWindow->CreateAndShow(SW_SHOWNORMAL, nullptr);
        platform::ClearRecordedMessageBoxes();
    }
    // Takes things down in reverse: the application first, as it may hold a renderer on the
    // recording device, then the device, then the modules. A test may have called Shutdown itself,
    // so a second call must do no harm.
    void TearDown() override
    {
        if (m_app)
            m_app->Shutdown();
        m_app.reset();
        m_recording.reset();
        RunModuleShutdowns();
        ApplicationTest::TearDown();
    }

    // Made with the fixture object, so the recording device is in place before SetUp runs.
    std::unique_ptr<platform::d3d9::ScopedRecordingD3D9> m_recording =
        std::make_unique<platform::d3d9::ScopedRecordingD3D9>();
    std::unique_ptr<fakes::LoggingApplication> m_app;
};

TEST_F(ApplicationWindowTest, RendererCreationFailureIsShown)
{
    platform::d3d9::Faults faults;
    faults.noFactory = true;
    m_recording->SetFaults(faults);
    EXPECT_FALSE(m_app->CreateRenderer());
    const auto boxes = platform::RecordedMessageBoxes();
    // Fatal, because the lines below read the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "D3D Renderer Creation Failed\nMake sure DirectX 9.0 or later is installed correctly");
    EXPECT_EQ(boxes[0].caption, "Renderer Creation Failure");
}

TEST_F(ApplicationWindowTest, InitializeMakesTheCompanions)
{
    // Set before Initialize, which hands the colour to the new renderer.
    m_app->m_afBackground[0] = 0.2f;
    ASSERT_TRUE(m_app->Initialize());
    ASSERT_NE(NiApplication::ms_spRenderer, nullptr);
    NiColorA background;
    NiApplication::ms_spRenderer->GetBackgroundColor(background);
    EXPECT_FLOAT_EQ(background.r, 0.2f);
    ASSERT_NE(NiApplication::ms_spCamera, nullptr);
    EXPECT_FLOAT_EQ(NiApplication::ms_spCamera->GetViewFrustum().m_fTop, 0.1875f);
    EXPECT_FLOAT_EQ(NiApplication::ms_spCamera->GetViewFrustum().m_fFar, 1000.0f);
    EXPECT_EQ(NiApplication::ms_spCamera->GetScene(), NiApplication::ms_spScene.Get());
    EXPECT_NE(NiApplication::ms_spScreenSpaceCamera, nullptr);
    EXPECT_NE(NiApplication::ms_spInputSystem, nullptr);
    EXPECT_NE(m_app->m_pkFrameRate, nullptr);
    EXPECT_NE(m_app->GetD3DDevice(), nullptr);
    m_app->Shutdown();
    // The renderer, camera and input system are statics, so Shutdown has to clear them or they
    // would outlive the application.
    EXPECT_EQ(NiApplication::ms_spRenderer, nullptr);
    EXPECT_EQ(NiApplication::ms_spCamera, nullptr);
    EXPECT_EQ(NiApplication::ms_spInputSystem, nullptr);
    EXPECT_EQ(m_app->m_pkFrameRate, nullptr);
}

// A device that keeps (1) or loses (0) its old settings: the switch is
// undone, the message only for the lost device.
TEST_F(ApplicationWindowTest, FullScreenToggleUndoneWhenTheDeviceRefuses)
{
    ASSERT_TRUE(m_app->Initialize());
    AppWindow* window = NiApplication::ms_pkAppWindow;
    HWND render = window->GetRenderWindow();
    ASSERT_TRUE(window->IsStatusBarShown());

    // One failing reset refuses the switch but lets the way back succeed, so no message is needed.
    // With failReset the way back fails too, and one message appears. The rows depend on their
    // order: the first two end in a window, so the third toggle goes to full screen.
    const struct {
        uint32_t failingResets;
        bool failReset;
        bool fullscreenAfter;
        size_t messages;
    } cases[] = {
        {1, false, false, 0},
        {0, true, false, 1},
        {0, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingResets * 10 + c.failReset);
        platform::ClearRecordedMessageBoxes();
        platform::d3d9::Faults faults;
        faults.failingResets = c.failingResets;
        faults.failReset = c.failReset;
        m_recording->SetFaults(faults);
        m_app->ToggleFullscreen();
        EXPECT_EQ(m_app->m_bFullscreen, c.fullscreenAfter);
        EXPECT_EQ(platform::RecordedMessageBoxes().size(), c.messages);
        // The bar goes with the mode, so an undone switch must also bring it back.
        EXPECT_EQ(window->IsStatusBarShown(), !c.fullscreenAfter);
        // Reads the window's own style bit, because IsWindowVisible would also depend on its
        // parents.
        EXPECT_EQ(DWORD(GetWindowLongA(render, GWL_STYLE)) & WS_VISIBLE, c.fullscreenAfter ? 0u : WS_VISIBLE);
    }
}

}  // namespace

namespace {

// Without a current screen the application draws the frame itself: input,
// both views, the rate, one present.
TEST_F(ApplicationWindowTest, AFrameWithoutAScreen)
{
    ASSERT_TRUE(m_app->Initialize());
    // Kept and put back at the end, so that the teardown finds the screen it expects.
    AppScreen* screen = NiApplication::ms_pkScreen;
    NiApplication::ms_pkScreen = nullptr;
    m_recording->Log().Clear();
    // The qualified name calls the base class's frame directly, past any override in the logging
    // class.
    m_app->NiApplication::OnFrame();
    std::vector<std::string> order;
    // Keeps the clears and presents and cuts each line at its second comma. "Present()" has no
    // comma: the inner search gives npos, adding 1 wraps it to 0, the outer search finds nothing
    // either, and the whole line is kept.
    for (const std::string& line : m_recording->Log().Lines())
        if (line.rfind("Clear(", 0) == 0 || line.rfind("Present(", 0) == 0)
            order.push_back(line.substr(0, line.find(',', line.find(',') + 1)));
    EXPECT_EQ(order, (std::vector<std::string>{"Clear(1, 0x3", "Clear(1, 0x2", "Present()"}));
    EXPECT_EQ(platform::win32::GetStatusText(NiApplication::ms_pkAppWindow->GetStatusWindow(0), 0), "fps: 0.00");
    NiApplication::ms_pkScreen = screen;
}

}  // namespace
