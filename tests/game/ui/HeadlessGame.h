// The game in process, for screen tests: a copy of the shipped data in a
// temporary working folder (the game folder), the headless window layer on a
// virtual clock, headless input, the recording or the off-screen GL device,
// and the game's application started as the program starts it.
//
//   fakes::HeadlessGame game;                 // splash screen current
//   game.Advance(5.0);                        // virtual seconds, 60 frames a second
//   game.Click(MainMenuPane::kQuit);          // at the control's centre
//   EXPECT_TRUE(game.WindowClosed());
//
// Options choose the device (Recording, or OpenGL off screen for Shot), the
// "App.ini" text and files to add to the game folder; LoadSample starts the
// shipped scenario in the game state.
//
// One per test; everything is taken down by the destructor (the application's
// Shutdown if it has not run, the modules, the folder).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AppTimer.h"
#include "AppWindow.h"
#include "FakeApplication.h"
#include "GameApp.h"
#include "GameScreens.h"
#include "NiModules.h"
#include "NiSystem.h"
#include "ScreenPart.h"
#include "ShippedData.h"
#include "WinMain.h"
#include "gbuiBasicControl.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/dinput8/DInput8Headless.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowSystem.h"

namespace fakes {

class HeadlessGame {
public:
    struct Options {
        platform::d3d9::Backend backend = platform::d3d9::Backend::Recording;
        // "App.ini" as the player left it; a windowed 800 x 600 display by
        // default.
        std::string settings = WindowedSettings();
        // Files written into the game folder before the start (name, text).
        std::function<void(const std::filesystem::path& folder)> prepare;
        // Whether the application is initialised by the constructor.
        bool start = true;
    };

    HeadlessGame() : HeadlessGame(Options{}) {}
    explicit HeadlessGame(const Options& options)
        : m_backend(options.backend)
    {
        ForgetClockStarts();
        std::shared_ptr<std::string> debug = m_debug;
        platform::SetDebugSink([debug](const char* text) { *debug += text; });
        CopyShippedData(m_work.Path());
        m_work.Write("App.ini", options.settings);
        if (options.prepare)
            options.prepare(m_work.Path());
        RunModuleStartups();
        NiApplication::ms_hInstance = &m_module;
        RegisterAppWindowClass(NiApplication::ms_hInstance);
        m_app.reset(CreateGameApp());
        if (options.start)
            m_started = Start();
    }
    ~HeadlessGame()
    {
        if (m_app && m_startRun && !m_shutDown)
            m_app->Shutdown();
        m_app.reset();
        RunModuleShutdowns();
        platform::win32::SetIdleScript({});
        platform::SetDebugSink(nullptr);
        ForgetClockStarts();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // The display configured, the window shown, Initialize run; its answer.
    bool Start()
    {
        if (!m_app->ConfigureDisplay())
            return false;
        NiApplication::ms_pkAppWindow->CreateAndShow(SW_SHOWNORMAL, nullptr);
        // As the program does, Shutdown follows a failed Initialize too.
        m_startRun = true;
        m_started = m_app->Initialize();
        return m_started;
    }
    bool Started() const { return m_started; }

    // The shipped Sample scenario started into the application's game state
    // (GameApp::StartGame, as the loading thread runs it); its answer.
    bool LoadSample(int32_t difficulty = 3)
    {
        m_app->SetGameToStart("Scenarios\\Sample\\Scenario.csv", difficulty);
        return m_app->StartGame();
    }

    // --- Time: each frame moves the virtual clock 1/60 s, then one pass of
    // the message pump runs the window's messages and the frame. False once
    // the application's message loop has ended (the window was destroyed).
    bool Frames(int count = 1)
    {
        for (int i = 0; i < count && !m_quit; ++i) {
            m_clock.AdvanceMicroseconds(kFrameMicroseconds);
            int32_t code = 0;
            if (!m_app->MessagePump(code)) {
                m_quit = true;
                m_exitCode = code;
            }
        }
        return !m_quit;
    }
    // Frames until the virtual clock has moved on by the seconds (the
    // window layer's idle steps move it too).
    bool Advance(double seconds)
    {
        const int64_t end = m_clock.Counter() + static_cast<int64_t>(std::llround(seconds * 1e6));
        while (m_clock.Counter() < end && Frames(1)) {
        }
        return !m_quit;
    }

    // --- Input through the main window's queue; one frame handles it.
    // A left click at the centre of the current screen's control `id`;
    // false when the screen has no such control.
    bool Click(int32_t id) { return ClickControl(Control(id)); }
    // A left click at the centre of a control's hot spot; false for none.
    bool ClickControl(const gbuiBasicControl* control)
    {
        if (!control)
            return false;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        control->GetScreenPosition(x, y, z);
        x += (control->m_hotspot.left + control->m_hotspot.right) / 2.0f;
        y += (control->m_hotspot.top + control->m_hotspot.bottom) / 2.0f;
        ClickAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
        return true;
    }
    void ClickAt(int32_t x, int32_t y)
    {
        const LPARAM at = MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y)));
        Post(WM_MOUSEMOVE, 0, at);
        Frames(1);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Post(WM_LBUTTONUP, 0, at);
        Frames(1);
    }
    // A window key down and up.
    void Key(WPARAM virtualKey)
    {
        Post(WM_KEYDOWN, virtualKey, 0);
        Post(WM_KEYUP, virtualKey, 0);
        Frames(1);
    }
    // Each character as a typed character.
    void Type(const std::string& text)
    {
        for (char c : text)
            Post(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
        Frames(1);
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (AppWindow* window = NiApplication::ms_pkAppWindow)
            PostMessageA(window->GetMainWindow(), message, wParam, lParam);
    }

    // The back buffer as PNG (meaningful on the GL device).
    bool Shot(const std::string& path) { return GameApp::WriteBackBuffer(path); }

    // --- Observers
    GameApp& App() { return *m_app; }
    AppScreen* Screen() const { return NiApplication::GetScreen(); }
    // The current screen as a front-end screen of that pane type, or null.
    template <class Pane>
    Pane* CurrentPane() const
    {
        auto* screen = dynamic_cast<FrontEndScreen*>(Screen());
        return screen ? dynamic_cast<Pane*>(screen->GetPane()) : nullptr;
    }
    // A control of the current front-end screen's layout, or null.
    gbuiBasicControl* Control(int32_t id) const
    {
        auto* screen = dynamic_cast<FrontEndScreen*>(Screen());
        GamePane* pane = screen ? screen->GetPane() : nullptr;
        return pane ? pane->GetLayout().GetControlById(id) : nullptr;
    }
    // Whether the message loop has ended (WM_QUIT taken), and its code.
    bool WindowClosed() const { return m_quit; }
    int32_t ExitCode() const { return m_exitCode; }
    platform::VirtualClock& Clock() { return m_clock; }
    const std::filesystem::path& Folder() const { return m_work.Path(); }
    const std::string& Debug() const { return *m_debug; }

    // Runs the application's Shutdown now (the destructor then skips it).
    void Shutdown()
    {
        if (m_startRun && !m_shutDown)
            m_app->Shutdown();
        m_shutDown = true;
    }

    static constexpr int64_t kFrameMicroseconds = 16667;

private:
    // The timers ask the installed clock for its frequency, and the toolkit's
    // elapsed seconds keep the counter and frequency of their first read: an
    // earlier test's read of the real clock would make the virtual seconds
    // run a thousand times slower (tooltips and double clicks never due).
    static void ForgetClockStarts()
    {
        AppTimerHP::ForgetFrequency();
        ResetElapsedSeconds();
    }

    ScopedWorkFolder m_work;
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    platform::win32::ScopedHeadlessWindows m_windows;
    platform::d3d9::ScopedBackend m_backend;
    platform::dinput8::ScopedHeadlessInput m_input;
    std::shared_ptr<std::string> m_debug = std::make_shared<std::string>();
    int m_module = 0;
    std::unique_ptr<GameApp> m_app;
    bool m_startRun = false;
    bool m_started = false;
    bool m_shutDown = false;
    bool m_quit = false;
    int32_t m_exitCode = 0;
};

// A game drawn on the GL device, so that shots hold pictures, that skips
// the splash screen.
inline HeadlessGame::Options DrawnGameOptions()
{
    HeadlessGame::Options options;
    options.settings = WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    return options;
}

}  // namespace fakes
