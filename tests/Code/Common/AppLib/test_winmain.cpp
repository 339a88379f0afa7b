// The program entry: the order of the application's calls, the window class,
// each way out (no application, cancelled display, failed initialise), the
// exit code and the leak report, and the command-line file.
#include <gtest/gtest.h>

#include "AppCommandLine.h"
#include "FakeApplication.h"
#include "NiNode.h"
#include "NiSystem.h"
#include "WinMain.h"
#include "platform/win32/Debug.h"

namespace {

using fakes::LoggingApplication;

// The module handle; DirectInput wants one.
HINSTANCE Instance()
{
    // The address of a static is non-null and stays valid for the whole process, which is all
    // these tests need of a handle.
    static int module = 0;
    return &module;
}

constexpr const char* kNoLeaks = "Application has no object leaks.\n\n";

// The report's two counts are the same number.
bool CountsMatch(const std::string& debug)
{
    // The text must be present and both numbers must be read before they are compared; otherwise
    // the two initial zeros would pass as equal. With "initial = 12, final = 12. " sscanf returns
    // 2 and the result is true; with final = 13 it is false.
    unsigned initial = 0, final = 0;
    const size_t at = debug.find("\nTessarin NiRefObject counts:  initial = ");
    if (at == std::string::npos)
        return false;
    return std::sscanf(debug.c_str() + at, "\nTessarin NiRefObject counts:  initial = %u, final = %u. ", &initial,
                       &final) == 2 &&
           initial == final;
}

// Each test calls WinMain itself, with a factory that decides which application it gets. m_scope
// provides the working directory for "App.ini" and "cmdline.txt" and collects the debug output in
// which the reports are searched; m_log receives the application's calls.
class WinMainTest : public ::testing::Test {
protected:
    fakes::AppTestScope m_scope;
    std::vector<std::string> m_log;
};

TEST_F(WinMainTest, RunsTheApplicationInOrder)
{
    m_scope.Work().Write("App.ini", fakes::WindowedSettings());
    LoggingApplication* made = nullptr;
    WNDCLASSA seen{};
    fakes::ScopedApplicationFactory factory([&] {
        made = new LoggingApplication(&m_log);
        return made;
    });
    // The class is registered before the windows exist.
    ShowMessageFunction previous = ShowMessageHook;
    EXPECT_EQ(WinMain(Instance(), nullptr, "", SW_SHOWNORMAL), 0);
    ShowMessageHook = previous;
    // The class is still registered after WinMain has returned, so its fields can be read here.
    ASSERT_TRUE(GetClassInfoA(nullptr, "Tessarin Application", &seen));
    EXPECT_EQ(seen.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(seen.lpfnWndProc, &AppWndProc);
    EXPECT_EQ(seen.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(seen.hbrBackground, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(seen.cbClsExtra, 0);
    EXPECT_EQ(seen.cbWndExtra, 0);

    // The display settings are settled before the windows open: the main
    // and the render window are made windowed, as "App.ini" says.
    EXPECT_EQ(m_log, (std::vector<std::string>{"OnCreate windowed", "OnCreate windowed", "Initialize", "MainLoop",
                                               "Shutdown", "destroyed"}))
        << m_scope.Debug();
    EXPECT_NE(m_scope.Debug().find(kNoLeaks), std::string::npos) << m_scope.Debug();
    EXPECT_TRUE(CountsMatch(m_scope.Debug())) << m_scope.Debug();
    EXPECT_EQ(GetCommandLine(), nullptr);
}

TEST_F(WinMainTest, WaysOut)
{
    struct Shown {
        std::string text, caption;
    };
    // The hook below is a lambda without captures, so the list it fills needs static storage. A
    // static outlives the test, hence the clear.
    static std::vector<Shown> shown;
    shown.clear();
    ShowMessageFunction previous = ShowMessageHook;
    ShowMessageHook = [](const char* text, const char* caption, void*) {
        shown.push_back({text, caption});
        return 0;
    };

    {  // No application.
        fakes::ScopedApplicationFactory factory([] { return nullptr; });
        EXPECT_EQ(WinMain(Instance(), nullptr, "-win", SW_SHOWNORMAL), kStartFailedExitCode);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Unable to create application");
        EXPECT_EQ(shown[0].caption, "Tessarin Application");
        // "-win" was passed in, so null shows that this early way out drops the command line as
        // well.
        EXPECT_EQ(GetCommandLine(), nullptr);
    }
    {  // The device dialog forced and cancelled.
        m_scope.Work().Write("App.ini", fakes::WindowedSettings());
        // The click is scripted beforehand because the dialog opens and is answered while WinMain
        // runs.
        platform::win32::SetDialogScript({platform::win32::ClickButton(IDCANCEL)});
        fakes::ScopedApplicationFactory factory([&] { return new LoggingApplication(&m_log); });
        // Cancelling counts as a normal end, code 0, unlike the two failed starts. It comes before
        // any window exists, so the log holds nothing but the destruction.
        EXPECT_EQ(WinMain(Instance(), nullptr, "-rd", SW_SHOWNORMAL), 0);
        EXPECT_NE(m_scope.Debug().find("Application terminated by user.\n"), std::string::npos);
        EXPECT_EQ(m_log, (std::vector<std::string>{"destroyed"}));
        EXPECT_EQ(platform::win32::LastDialog().result, 0);
    }
    {  // Initialize refuses: no main loop, Shutdown still runs, and the
       // process says the start failed.
        m_log.clear();
        fakes::ScopedApplicationFactory factory([&] {
            auto* app = new LoggingApplication(&m_log);
            app->m_bInitializeAnswer = false;
            return app;
        });
        EXPECT_EQ(WinMain(Instance(), nullptr, "", SW_SHOWNORMAL), kStartFailedExitCode);
        EXPECT_EQ(m_log, (std::vector<std::string>{"OnCreate windowed", "OnCreate windowed", "Initialize",
                                                   "Shutdown", "destroyed"}));
    }
    ShowMessageHook = previous;
    // Still the one message from the first block: neither the cancelled dialog nor the refused
    // Initialize shows a box.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WinMainTest, ReportsALeakedObject)
{
    m_scope.Work().Write("App.ini", fakes::WindowedSettings());
    // Declared outside the application so that the node is still alive when WinMain counts the
    // objects.
    NiPointer<NiNode> kept;
    fakes::ScopedApplicationFactory factory([&] {
        auto* app = new LoggingApplication(&m_log);
        // Created during Shutdown and held by the test, the node is the single object that exists
        // at the final count but not at the first.
        app->m_onShutdown = [&kept] { kept = new NiNode; };
        return app;
    });
    EXPECT_EQ(WinMain(Instance(), nullptr, "", SW_SHOWNORMAL), 0);
    EXPECT_NE(m_scope.Debug().find("Application is leaking 1 objects\n\n"), std::string::npos) << m_scope.Debug();
    EXPECT_EQ(m_scope.Debug().find(kNoLeaks), std::string::npos);
}

// The file replaces the process's command line; an empty one leaves none.
TEST_F(WinMainTest, TheCommandLineFileWins)
{
    m_scope.Work().Write("App.ini", fakes::WindowedSettings());
    // Expected results per pair of file and process line. "/win" with a line break beats "-fs", so
    // a slash and a trailing line break are accepted. An empty file also beats "-fs" and leaves
    // the windowed setting of "App.ini" in force.
    const struct {
        const char* file;  // null: no file
        const char* processLine;
        bool fullscreen;
    } cases[] = {
        {nullptr, "-fs", true},
        {"/win\r\n", "-fs", false},
        {"", "-fs", false},
        {"-fs", "-win", true},
    };
    for (const auto& c : cases) {
        // The file of the previous case must not reach a case without one; removing a missing file
        // is no error.
        std::filesystem::remove(m_scope.Work().Path() / "cmdline.txt");
        if (c.file)
            m_scope.Work().Write("cmdline.txt", c.file);
        m_scope.Work().Write("App.ini", fakes::WindowedSettings());
        bool fullscreen = false;
        fakes::ScopedApplicationFactory factory([&] {
            auto* app = new LoggingApplication(&m_log);
            // The refused Initialize ends the run without a main loop, yet Shutdown is still
            // called. The flag is copied out there because the application is destroyed before
            // WinMain returns.
            app->m_bInitializeAnswer = false;
            app->m_onShutdown = [app, &fullscreen] { fullscreen = app->m_bFullscreen; };
            return app;
        });
        EXPECT_EQ(WinMain(Instance(), nullptr, c.processLine, SW_SHOWNORMAL), kStartFailedExitCode);
        EXPECT_EQ(fullscreen, c.fullscreen) << (c.file ? c.file : "(no file)") << " / " << c.processLine;
    }
}

}  // namespace
