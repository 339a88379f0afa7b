// The shared application fixtures.
#include "FakeApplication.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "AppTimer.h"
#include "NiSystem.h"
#include "platform/win32/Debug.h"

namespace fakes {

// Gives an application test its own surroundings and an application that reports its calls. The
// work folder becomes the current directory of the whole process until its scope ends.
// AppTestScope's members set up the folder, clock and back ends before its constructor resets the
// timers, and its destructor body runs while they still stand. LoggingApplication writes to a log
// the caller owns, which has to outlive it.
ScopedWorkFolder::ScopedWorkFolder() : m_previous(std::filesystem::current_path())
{
    static std::atomic<int> counter{0};
    // The counter is read before it is raised, so the third folder of process 1234 is
    // vltr_app_1234_2.
    m_path = std::filesystem::temp_directory_path() /
             ("vltr_app_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    std::filesystem::current_path(m_path);
}

ScopedWorkFolder::~ScopedWorkFolder()
{
    // The process leaves the folder before removing it, and the error_code overload keeps a failed
    // removal from throwing out of the destructor.
    std::filesystem::current_path(m_previous);
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void ScopedWorkFolder::Write(const std::string& name, const std::string& text) const
{
    std::ofstream(m_path / name, std::ios::binary) << text;
}

std::string ScopedWorkFolder::Read(const std::string& name) const
{
    // A missing file reads as an empty string, not as an error.
    std::ifstream in(m_path / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

AppTestScope::AppTestScope()
{
    // The timers ask the installed clock for its frequency; the elapsed
    // seconds start again on it, whatever clock an earlier test read.
    AppTimerHP::ForgetFrequency();
    ResetElapsedSeconds();
    std::shared_ptr<std::string> debug = m_debug;
    // The sink holds its own share of the string, so the text it appends to lives as long as the
    // sink.
    platform::SetDebugSink([debug](const char* text) { *debug += text; });
}

AppTestScope::~AppTestScope()
{
    platform::SetDebugSink(nullptr);
    platform::win32::SetIdleScript({});
    platform::win32::SetDialogScript({});
    AppTimerHP::ForgetFrequency();
    ResetElapsedSeconds();
}

std::string WindowedSettings()
{
    return "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 800\nScreenHeight = 600\n";
}

std::string FullScreenSettings(int width, int height)
{
    return "[ApplicationSettings]\nWindowed = 0\nScreenWidth = " + std::to_string(width) +
           "\nScreenHeight = " + std::to_string(height) + "\nSkipSplashScreen = 1\n";
}

LoggingApplication::LoggingApplication(std::vector<std::string>* log, int frames)
    : NiApplication("VLTR", 800, 600, 0, 32525, 2, 0), m_pkLog(log), m_iFramesLeft(frames)
{
    m_fMinFrameTime = 0.001f;
}

LoggingApplication::~LoggingApplication() { m_pkLog->push_back("destroyed"); }

bool LoggingApplication::Initialize()
{
    m_pkLog->push_back("Initialize");
    // With the answer set to false the base Initialize() is not run at all.
    return m_bInitializeAnswer && NiApplication::Initialize();
}

void LoggingApplication::Shutdown()
{
    m_pkLog->push_back("Shutdown");
    NiApplication::Shutdown();
    if (m_onShutdown)
        m_onShutdown();
}

int32_t LoggingApplication::MainLoop()
{
    m_pkLog->push_back("MainLoop");
    return NiApplication::MainLoop();
}

void LoggingApplication::OnFrame()
{
    NiApplication::OnFrame();
    ++m_iFrames;
    // From 3 the count goes 2, 1, 0 and the third frame asks to close; from 0 it goes to -1 and
    // misses the test.
    if (--m_iFramesLeft == 0)
        RequestClose();
}

bool LoggingApplication::OnCreate(CREATESTRUCTA* create)
{
    m_pkLog->push_back(std::string("OnCreate ") + (m_bFullscreen ? "full screen" : "windowed"));
    return NiApplication::OnCreate(create);
}

}  // namespace fakes
