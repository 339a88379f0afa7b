// The application tests' shared pieces: what WinMain's CreateApplicationObject
// makes in the test program (FakeApplication.cpp), an application that logs
// its calls, and the scope every application test runs in (headless windows,
// a virtual clock, the recording Direct3D device, the debugger output
// captured, an empty working folder).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NiApplication.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WindowSystem.h"

namespace fakes {

// What CreateApplicationObject answers while installed; null without one.
using ApplicationFactory = std::function<NiApplication*()>;
class ScopedApplicationFactory {
public:
    explicit ScopedApplicationFactory(ApplicationFactory factory);
    ~ScopedApplicationFactory();
    ScopedApplicationFactory(const ScopedApplicationFactory&) = delete;
    ScopedApplicationFactory& operator=(const ScopedApplicationFactory&) = delete;
};

// A fresh working folder for the scope (WinMain reads "./cmdline.txt" and
// the application "App.ini" there); the previous one comes back after.
class ScopedWorkFolder {
public:
    ScopedWorkFolder();
    ~ScopedWorkFolder();
    ScopedWorkFolder(const ScopedWorkFolder&) = delete;
    ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    void Write(const std::string& name, const std::string& text) const;
    std::string Read(const std::string& name) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// Everything an application test runs on, installed for the scope. The
// debugger output is collected in Debug().
class AppTestScope {
public:
    AppTestScope();
    ~AppTestScope();
    AppTestScope(const AppTestScope&) = delete;
    AppTestScope& operator=(const AppTestScope&) = delete;

    platform::VirtualClock& Clock() { return m_clock; }
    const std::string& Debug() const { return *m_debug; }
    ScopedWorkFolder& Work() { return m_work; }

private:
    ScopedWorkFolder m_work;
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    platform::win32::ScopedHeadlessWindows m_windows;
    platform::d3d9::ScopedBackend m_backend{platform::d3d9::Backend::Recording};
    std::shared_ptr<std::string> m_debug = std::make_shared<std::string>();
};

// "App.ini" of a stored windowed 800 x 600 display.
std::string WindowedSettings();
// "App.ini" of a full screen of that size, the splash screen skipped.
std::string FullScreenSettings(int width, int height);

// The game's constructor values with a log of the overridable calls; ends
// its main loop after `frames` frames by asking to close.
class LoggingApplication : public NiApplication {
public:
    explicit LoggingApplication(std::vector<std::string>* log, int frames = 3);
    ~LoggingApplication() override;

    bool Initialize() override;
    void Shutdown() override;
    int32_t MainLoop() override;
    void OnFrame() override;
    bool OnCreate(CREATESTRUCTA* create) override;

    bool m_bInitializeAnswer = true;
    // Called at the end of Shutdown (a test keeps an engine object alive).
    std::function<void()> m_onShutdown;
    int m_iFrames = 0;

private:
    std::vector<std::string>* m_pkLog;
    int m_iFramesLeft;
};

}  // namespace fakes
