// The game idle on its main menu in a window: vltr on an X server of its own
// (Xvfb), a copy of the shipped data as the game folder, its processor time
// over ten seconds of the menu doing nothing. Target: at most a quarter of
// one processor ("cpu_share" at most 0.25), as a window draws no more frames
// than its display shows and keeps the picture it shows while its frames
// repeat it. The state dump written at the end gives the frames drawn and
// kept ("drawn", "kept").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/display/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTarget = 0.25;
constexpr int kIdleSeconds = 10;

// User plus system time of a process and its threads, in seconds.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 15 of the line; utime is the 14th, stime the 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

pid_t StartVltr(const std::string& display, const fs::path& folder)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    unsetenv("VLTR_HEADLESS");
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(VLTR_PROGRAM, VLTR_PROGRAM, "--screenshot", "shot.png", "--dump", "dump.txt", "-win",
          static_cast<char*>(nullptr));
    _exit(127);
}

// The window's frames drawn and kept, from the last count in the dump.
bool FramesInDump(const fs::path& dump, double* drawn, double* kept)
{
    std::ifstream in(dump);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        long long d = 0, k = 0;
        if (std::sscanf(line.c_str(), "window.frames=drawn %lld kept %lld", &d, &k) == 2) {
            *drawn = double(d);
            *kept = double(k);
            found = true;
        }
    }
    return found;
}

bool WaitForFile(const fs::path& file, pid_t pid, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(file))
            return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void BM_IdleMainMenuInAWindow(benchmark::State& state)
{
    xclient::Xvfb server;
    if (!xclient::OnPath("Xvfb") || !server.Start()) {
        state.SkipWithError("Xvfb cannot start");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("vltr-idle-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::copy(fs::path(VLTR_SOURCE_DIR) / "data", folder, fs::copy_options::recursive);
    double share = 0.0, drawn = -1.0, kept = -1.0;
    for (auto _ : state) {
        fs::remove(folder / "shot.png");
        fs::remove(folder / "dump.txt");
        const pid_t vltr = StartVltr(server.Display(), folder);
        // Frame 30 is written: the main loop runs; the splash gives way to
        // the menu after five seconds.
        if (!WaitForFile(folder / "shot.png", vltr, 120)) {
            state.SkipWithError("vltr did not draw its frames");
            kill(vltr, SIGKILL);
            waitpid(vltr, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(7));
        const double cpuBefore = ProcessCpuSeconds(vltr);
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        const double cpuAfter = ProcessCpuSeconds(vltr);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        share = (cpuAfter - cpuBefore) / wall.count();
        state.SetIterationTime(cpuAfter - cpuBefore);
        kill(vltr, SIGTERM);
        waitpid(vltr, nullptr, 0);
        FramesInDump(folder / "dump.txt", &drawn, &kept);
    }
    fs::remove_all(folder);
    state.counters["cpu_share"] = share;
    state.counters["target"] = kTarget;
    state.counters["drawn"] = drawn;
    state.counters["kept"] = kept;
    std::printf("idle main menu in a window: %.3f of a processor over %d s (target at most %.2f): %s; "
                "frames drawn %.0f, kept %.0f\n",
                share, kIdleSeconds, kTarget, share <= kTarget ? "met" : "MISSED", drawn, kept);
}

}  // namespace

BENCHMARK(BM_IdleMainMenuInAWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
