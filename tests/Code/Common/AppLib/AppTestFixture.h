// A small application for the window tests: headless windows on a virtual
// clock, the application class registered with the window procedure, and a
// screen that logs every event it gets and answers as told.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "AppScreen.h"
#include "AppWindow.h"
#include "NiApplication.h"
#include "WinMain.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WindowSystem.h"

namespace apptest {

// Runs window tests against an application whose calls can be read back as text. The application
// and its current screen write to the same log, so the order of lines shows how their calls
// interleave. The fixture's members put the headless windows and the virtual clock in place first;
// SetUp then registers the class, makes the application, provides a window object and sets the
// screen. TearDown deletes the application and resets its static members, which would otherwise
// carry over into the next test.
class TestApp : public NiApplication {
public:
    TestApp(uint32_t statusParts = 2) : NiApplication("Test", 800, 600, 0, 0, statusParts, 0) {}
    void SetActive(bool active) override
    {
        // Logged before the base call, so this line stands ahead of any the base call leads to.
        log.push_back(active ? "SetActive 1" : "SetActive 0");
        NiApplication::SetActive(active);
    }
    bool RecreateRenderer() override
    {
        // The base is not called: the test sees the request and the caller gets a success.
        log.push_back("RecreateRenderer");
        return true;
    }
    std::vector<std::string> log;
};

// Logs "Name arg arg"; event operations answer `answer`, and the ones with
// an out result set it to 42 when they answer true.
class LoggingScreen : public AppScreen {
public:
    explicit LoggingScreen(std::vector<std::string>* log, bool answer) : m_log(log), m_answer(answer) {}
    void SetAnswer(bool answer) { m_answer = answer; }

    // Window handles are left out of the lines, here and below, so expected text does not depend
    // on them.
    bool OnCommand(uint32_t code, uint32_t id, HWND) override { return Log("OnCommand", code, id); }
    bool OnSysCommand(WPARAM command, uint16_t x, uint16_t y) override { return Log("OnSysCommand", command, x, y); }
    bool OnPaint(HDC) override { return Log("OnPaint"); }
    bool OnEraseBackground(HWND) override { return Log("OnEraseBackground"); }
    bool OnCreate(CREATESTRUCTA*) override { return Log("OnCreate"); }
    bool OnSize(int w, int h, WPARAM type, uint32_t) override { return Log("OnSize", w, h, type); }
    bool OnDestroy(uint32_t, uint32_t) override { return Log("OnDestroy"); }
    bool OnClose(HWND, uint32_t) override { return Log("OnClose"); }
    // Coordinates arrive as unsigned 16-bit values, so a position of -5 is logged as 65531.
    bool OnMove(uint16_t x, uint16_t y, uint32_t) override { return Log("OnMove", x, y); }
    bool OnEnterMenuLoop(bool popup) override { return Log("OnEnterMenuLoop", popup); }
    bool OnExitMenuLoop(bool popup) override { return Log("OnExitMenuLoop", popup); }
    bool OnEnterSizeMove() override { return Log("OnEnterSizeMove"); }
    bool OnExitSizeMove() override { return Log("OnExitSizeMove"); }
    bool OnSetCursor(HWND, uint16_t hit, uint16_t mouse, LRESULT& result) override
    {
        return Result(Log("OnSetCursor", hit, mouse), result);
    }
    void OnContextMenu(HWND, uint16_t x, uint16_t y) override { Log("OnContextMenu", x, y); }
    bool OnNcHitTest(uint16_t x, uint16_t y, LRESULT& result) override { return Result(Log("OnNcHitTest", x, y), result); }
    bool OnMouseMove(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnMouseMove", keys, x, y); }
    bool OnLButtonDown(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnLButtonDown", keys, x, y); }
    bool OnLButtonUp(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnLButtonUp", keys, x, y); }
    bool OnLButtonDoubleClick(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnLButtonDoubleClick", keys, x, y); }
    bool OnRButtonDown(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnRButtonDown", keys, x, y); }
    bool OnRButtonUp(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnRButtonUp", keys, x, y); }
    bool OnRButtonDoubleClick(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnRButtonDoubleClick", keys, x, y); }
    bool OnMButtonDown(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnMButtonDown", keys, x, y); }
    bool OnMButtonUp(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnMButtonUp", keys, x, y); }
    bool OnMButtonDoubleClick(WPARAM keys, uint16_t x, uint16_t y) override { return Log("OnMButtonDoubleClick", keys, x, y); }
    // The first argument is dropped, and a turn of -120 is logged as 65416 because delta is
    // unsigned.
    bool OnMouseWheel(WPARAM, uint16_t delta, uint16_t x, uint16_t y) override { return Log("OnMouseWheel", delta, x, y); }
    bool OnChar(WPARAM c, LPARAM) override { return Log("OnChar", c); }
    bool OnKeyDown(WPARAM key, LPARAM) override { return Log("OnKeyDown", key); }
    bool OnKeyUp(WPARAM key, LPARAM) override { return Log("OnKeyUp", key); }
    bool OnOtherMessage(const WindowMessageRecord& m, LRESULT& result) override
    {
        return Result(Log("OnOtherMessage", m.uiMsg), result);
    }

private:
    template <typename... A>
    bool Log(const char* name, A... args)
    {
        // Each argument is added as a space and its decimal value, left to right: OnMove with 3
        // and 4 gives "OnMove 3 4". With no arguments the line is the bare name, without a
        // trailing space.
        std::string line = name;
        ((line += ' ', line += std::to_string(args)), ...);
        m_log->push_back(line);
        return m_answer;
    }
    bool Result(bool answer, LRESULT& result)
    {
        // On a false answer the result keeps the caller's value, so a test can tell a refusal from
        // an answered 42.
        if (answer)
            result = 42;
        return answer;
    }

    std::vector<std::string>* m_log;
    bool m_answer;
};

// The application with a logging screen current and its window object in
// place; windows are made by the test.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = AppWndProc;
        wc.lpszClassName = kAppWindowClass;
        // A failed assertion leaves SetUp at once, but googletest still runs TearDown, which then
        // meets a null m_app; deleting null does nothing.
        ASSERT_NE(RegisterClassA(&wc), 0);
        // StatusParts() is virtual and asked here, not in a constructor, so a derived fixture's
        // override counts.
        m_app = new TestApp(StatusParts());
        m_app->m_bFullscreen = false;
        // The application saves its settings when it ends; not into the
        // folder the tests run in.
        m_app->m_kSettingsFileName = m_settings.string();
        // The window object as the application made it, or one of ours.
        if (!NiApplication::ms_pkAppWindow)
            NiApplication::ms_pkAppWindow =
                new AppWindow("Test", 800, 600, StatusParts(), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        m_screen = new LoggingScreen(&m_app->log, true);
        ASSERT_TRUE(NiApplication::SetScreen(m_screen));
    }
    void TearDown() override
    {
        delete m_app;
        // The error_code overload does not throw if the removal fails.
        std::error_code ignored;
        std::filesystem::remove(m_settings, ignored);
        // What an application that kept them would have left.
        if (AppScreen* screen = NiApplication::ms_pkScreen) {
            // Cleared before the call, so code run by Leave() finds no current screen.
            NiApplication::ms_pkScreen = nullptr;
            screen->Leave();
        }
        delete NiApplication::ms_pkAppWindow;
        NiApplication::ms_pkAppWindow = nullptr;
        NiApplication::ms_bActive = false;
        NiApplication::ActivationCount = 0;
    }
    virtual uint32_t StatusParts() const { return 2; }
    std::vector<std::string>& Log() { return m_app->log; }
    AppWindow& Window() { return *NiApplication::ms_pkAppWindow; }

    // These members are built before SetUp and destroyed after TearDown, so the window object is
    // deleted while the headless scope is still in place. m_installed takes the address of m_clock
    // and has to follow it.
    platform::win32::ScopedHeadlessWindows m_windows;
    platform::VirtualClock m_clock;
    platform::ScopedClock m_installed{&m_clock};
    // The process id keeps test programs running side by side from sharing a settings file.
    std::filesystem::path m_settings =
        std::filesystem::temp_directory_path() / ("vltr_screen_test_" + std::to_string(getpid()) + "_App.ini");
    TestApp* m_app = nullptr;
    LoggingScreen* m_screen = nullptr;
};

}  // namespace apptest
