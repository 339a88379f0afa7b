// vltr: the game. A window drawn through OpenGL when there is a display,
// else headless. The program's own options are taken out first; the rest
// becomes the command line the application reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "AppCommandLine.h"
#include "AppTimer.h"
#include "GameApp.h"
#include "MessageDebugLog.h"
#include "Object3DManager.h"
#include "WinMain.h"
#include "gbuiInputScript.h"
#include "platform/win32/Path.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/TerminalText.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/dinput8/DInput8Headless.h"
#include "platform/registry/Registry.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowSystem.h"

namespace {

// After SIGINT or SIGTERM the game has a second to take the close (its next
// frame) and to end, counted from the signal. A sanitizer's build, several
// times slower, has longer: a start under load takes seconds before the
// first frame, and its reports are written at exit, the leak check's last.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VLTR_CLOSE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VLTR_CLOSE_SANITIZED 1
#endif
#endif
#ifdef VLTR_CLOSE_SANITIZED
constexpr double kCloseTakeSeconds = 10.0;
constexpr double kCloseEndSeconds = 60.0;
#else
constexpr double kCloseTakeSeconds = 1.0;
constexpr double kCloseEndSeconds = 1.0;
#endif

// Before the deadline ends a stuck game: the message log's buffered lines
// (the deadline flushes the standard streams itself; the HTML log holds
// none, each line is written whole at once).
void FlushLogsAtCloseDeadline() { model::MessageDebugLog::FlushUnlessHeld(); }

constexpr const char* kUsage =
    "usage: vltr [--headless] [--renderer gl|recording] [--data DIR] [--frames N]\n"
    "            [--screenshot FILE] [--background RRGGBB] [--show-city SCENARIO]\n"
    "            [--input SCRIPT] [--dump FILE] [game switches: -win -fs -rd -vb -ref -hal -debug,\n"
    "            also written /win /fs ...]\n"
    "--data names the game folder (its layouts, sounds, strings, scenarios); without it\n"
    "the working folder is the game folder.\n"
    "--show-city shows the current city of the scenario Scenarios/SCENARIO of the game folder.\n"
    "--frames N closes the game after N frames without asking, in a game too.\n"
    "--input runs a script of input, one command a line: move X Y, down|up left|right|middle X Y,\n"
    "wheel D, key VK, char C, device CODE, hold|release shift|ctrl|alt, wait SECONDS, frame [N],\n"
    "shot FILE (the screen as PNG). Headless, each frame is 1/60 s of the game's clock.\n"
    "--dump FILE appends the game's state (screen, panes, focus, date, tactics) to FILE at\n"
    "each shot and when the script ends; without a script, when the program ends.\n"
    "Ctrl-C, Quit on the main menu or closing the window ends it.\n";

int Usage(const std::string& problem)
{
    platform::PrintTerminal(stderr, "vltr: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// The switches the game reads, typed with '-' or '/' as in "cmdline.txt";
// "cmdline.txt" is read as the game finds it, these are the ones typed. Only
// a whole switch is taken: a '/' in any other argument (a path) stays.
bool IsGameSwitch(const std::string& arg)
{
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
        return false;
    for (const char* name : {"win", "fs", "rd", "vb", "ref", "hal", "debug"})
        if (arg.compare(1, std::string::npos, name) == 0)
            return true;
    return false;
}

// The script split at its "shot FILE" lines; each part keeps its lines'
// numbers (earlier lines stay as empty ones) so that errors name the line.
bool ReadInputScript(const std::string& path, std::vector<GameAppInputStep>* steps, std::string* error)
{
    // Far more than a session of input: a larger file is no script.
    constexpr uint64_t kMaxInputScriptBytes = uint64_t{16} << 20;
    std::string bytes;
    std::string why;
    if (!platform::ReadWholeFile(path, &bytes, kMaxInputScriptBytes, &why)) {
        *error = "cannot read " + why;
        return false;
    }
    std::istringstream in(bytes);
    std::string part;
    std::string line;
    int number = 0;
    auto finish = [&](const std::string& shot) {
        GameAppInputStep step;
        step.script = std::make_shared<gbuiInputScript>();
        std::string why;
        if (!step.script->Parse(part, &why)) {
            *error = path + ": " + why;
            return false;
        }
        step.shot = shot;
        steps->push_back(std::move(step));
        part.assign(static_cast<size_t>(number), '\n');
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        std::string words = line.substr(0, line.find('#'));
        std::istringstream split(words);
        std::string first;
        split >> first;
        if (first != "shot") {
            part += line + "\n";
            continue;
        }
        std::string file;
        std::getline(split >> std::ws, file);
        while (!file.empty() && (file.back() == ' ' || file.back() == '\r' || file.back() == '\t'))
            file.pop_back();
        if (file.empty()) {
            *error = path + ": line " + std::to_string(number) + ": shot takes a file name";
            return false;
        }
        std::error_code ec;
        if (!finish(std::filesystem::absolute(file, ec).string()))
            return false;
    }
    return finish("");
}

bool ParseColour(const std::string& text, float rgb[3])
{
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<float>(std::stoul(text.substr(size_t(i) * 2, 2), nullptr, 16)) / 255.0f;
    return true;
}

bool ParseCount(const std::string& text, uint32_t& count)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = static_cast<uint32_t>(std::stoul(text));
    return count > 0;
}

}  // namespace

int Run(int argc, char** argv)
{
    GameAppOptions options;
    std::string dataFolder;
    std::string dataArg;  // as typed, for its refusal
    bool headless = false;
    std::string renderer = "gl";
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--renderer") {
            if (!value(renderer) || (renderer != "gl" && renderer != "recording"))
                return Usage("--renderer takes gl or recording");
        } else if (arg == "--data") {
            if (!value(v) || v.empty())
                return Usage("--data takes a folder");
            if (const std::string problem = platform::FolderProblem(v); !problem.empty())
                return platform::RefuseOption("vltr", arg, v, problem);
            std::error_code ec;
            dataFolder = std::filesystem::absolute(v, ec).string();
            dataArg = v;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseCount(v, options.m_uiFrames))
                return Usage("--frames takes a count above 0");
        } else if (arg == "--screenshot") {
            if (!value(options.m_kScreenshot) || options.m_kScreenshot.empty())
                return Usage("--screenshot takes a file name");
            if (const std::string problem = platform::ReplacedFileProblem(options.m_kScreenshot); !problem.empty())
                return platform::RefuseOption("vltr", arg, options.m_kScreenshot, problem);
            // Named from the folder vltr was started in, before the game
            // moves into its own.
            std::error_code ec;
            options.m_kScreenshot = std::filesystem::absolute(options.m_kScreenshot, ec).string();
        } else if (arg == "--background") {
            if (!value(v) || !ParseColour(v, options.m_afBackground))
                return Usage("--background takes RRGGBB");
            options.m_bBackground = true;
        } else if (arg == "--input") {
            if (!value(v) || v.empty())
                return Usage("--input takes a script file");
            if (const std::string problem = platform::InputFileProblem(v); !problem.empty())
                return platform::RefuseOption("vltr", arg, v, problem);
            std::string why;
            if (!ReadInputScript(v, &options.m_kInput, &why))
                return platform::RefuseOption("vltr", arg, v, why);
        } else if (arg == "--dump") {
            if (!value(v) || v.empty())
                return Usage("--dump takes a file name");
            if (const std::string problem = platform::ReplacedFileProblem(v); !problem.empty())
                return platform::RefuseOption("vltr", arg, v, problem);
            std::error_code ec;
            options.m_kDump = std::filesystem::absolute(v, ec).string();
        } else if (arg == "--show-city") {
            if (!value(options.m_kShowCity) || options.m_kShowCity.empty())
                return Usage("--show-city takes a scenario name");
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (IsGameSwitch(arg)) {
            // Single-dash switches are the game's; double-dash ones are ours.
            rest.push_back("-" + arg.substr(1));
        } else {
            return Usage((arg.rfind('-', 0) == 0 ? "unknown option " : "unknown argument ") + arg);
        }
    }
    // Nothing is written into a folder that is not a game folder: it is
    // refused before the game starts.
    if (!dataFolder.empty() && options.m_kShowCity.empty()) {
        if (const std::string problem = GameApp::GameFolderProblem(dataFolder); !problem.empty())
            return platform::RefuseOption("vltr", "--data", dataArg, problem);
    }
    // The city shown is a scenario of the game folder, found before any
    // window opens.
    if (!options.m_kShowCity.empty()) {
        const std::string folder = "Scenarios\\" + options.m_kShowCity + "\\";
        std::string refusal;
        if (!platform::PathResolver::IsContained(options.m_kShowCity) ||
            options.m_kShowCity.find_first_of("/\\") != std::string::npos)
            return platform::RefuseOption("vltr", "--show-city", options.m_kShowCity, "not a scenario name");
        if (!platform::PathResolver(dataFolder.empty() ? "." : dataFolder).Resolve(folder, &refusal))
            return platform::RefuseOption("vltr", "--show-city", options.m_kShowCity,
                                          refusal.empty() ? "no such scenario in Scenarios/" : refusal);
    }

    // The debugger output is the program's standard error. Its lines quote
    // scenarios, saves and scripts: made safe, and bounded per run.
    platform::SetDebugSink([](const char* text) { platform::WriteTerminal(stderr, text); });
    platform::win32::InstallCloseSignals();
    // The close is taken at the next frame and the game ends soon after; a
    // wait that never ends (a stuck thread) does not keep it alive.
    platform::win32::InstallCloseDeadline(kCloseTakeSeconds, kCloseEndSeconds, FlushLogsAtCloseDeadline);
    if (!options.m_kDump.empty())
        InstallStateSignal();
    if (headless)
        platform::win32::RequestHeadless();
    const bool real = platform::win32::HasRealWindows();
    if (!real)
        platform::PrintTerminal(stderr, "vltr: running headless, no window (%s)\n",
                                platform::win32::HeadlessReason().c_str());
    // Display settings chosen without a display are no one's choice: a
    // headless run leaves "App.ini" as it found it.
    options.m_bSaveSettings = real;
    platform::d3d9::SelectBackend(renderer == "gl" ? platform::d3d9::Backend::OpenGL
                                                   : platform::d3d9::Backend::Recording);
    // Headless input: one keyboard and one mouse, touched only by scripted
    // "device" commands.
    std::unique_ptr<platform::dinput8::ScopedHeadlessInput> input;
    if (!real)
        input = std::make_unique<platform::dinput8::ScopedHeadlessInput>();
    // A scripted headless run keeps the game's time: each frame is 1/60 s.
    platform::VirtualClock clock;
    std::unique_ptr<platform::ScopedClock> scopedClock;
    if (!real && !options.m_kInput.empty()) {
        // Only the game's time is scripted: the calendar, which names saved
        // games and hall of fame records, is the real one, and the scripts'
        // time limits read the real clock themselves.
        clock.SetWallTime(platform::GetClock().WallMilliseconds(), platform::GetClock().LocalOffsetMinutes());
        scopedClock = std::make_unique<platform::ScopedClock>(&clock);
        AppTimerHP::ForgetFrequency();
        options.m_pInputClock = &clock;
        platform::dinput8::ScopedHeadlessInput* devices = input.get();
        options.m_kDeviceKey = [devices](uint32_t code, bool down) {
            if (!devices->Devices().empty() && code < 256)
                devices->Devices()[0]->keys[code] = down ? 0x80 : 0;
        };
    }

    // The game folder is the one the registry names; the game moves into
    // it and reads everything from there. The key store stays in memory.
    if (!dataFolder.empty()) {
        platform::SetKeyStoreFile("");
        HKEY key = nullptr;
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, GameApp::kAppPathsKey, &key) != ERROR_SUCCESS ||
            RegSetValueExA(key, GameApp::kAppPathsValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(dataFolder.c_str()),
                           static_cast<DWORD>(dataFolder.size() + 1)) != ERROR_SUCCESS) {
            platform::PrintTerminal(stderr, "vltr: the game folder %s cannot be registered\n", dataFolder.c_str());
            return 1;
        }
        RegCloseKey(key);
    }
    // The store of city models lives to the end of the process (models
    // released late still find it); made before the application starts, it
    // is not counted among the application's objects.
    Object3DManager::Get();
    SetGameAppOptions(options);
    const std::string commandLine = JoinCommandLine(rest);

    static int module = 0;
    int code = WinMain(&module, nullptr, commandLine.c_str(), SW_SHOWNORMAL);
    platform::win32::ShutdownWindowSystem();
    input.reset();
    platform::SetDebugSink(nullptr);
    if (!GameApp::InputShotsWereWritten()) {
        std::fprintf(stderr, "vltr: a shot of the input script was not written\n");
        return code == 0 ? 1 : code;
    }
    if (!options.m_kScreenshot.empty() && !GameApp::ScreenshotWritten()) {
        // Which frame the shot waited for, and why it was not taken then.
        const uint32_t drawn = GameApp::FramesDrawn();
        const std::string why =
            drawn < GameApp::SCREENSHOT_FRAME
                ? "the shot is taken at frame " + std::to_string(GameApp::SCREENSHOT_FRAME) + ", and the run ended after " +
                      std::to_string(drawn) + " frames, before it"
                : "the shot of frame " + std::to_string(GameApp::SCREENSHOT_FRAME) + " could not be written";
        platform::PrintTerminal(stderr, "vltr: no screenshot written to %s: %s\n", options.m_kScreenshot.c_str(),
                                why.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("vltr", [&] { return Run(argc, argv); });
}
