// Runs a program with its output and error streams captured, killed past a
// time limit; its peak memory is kept.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/HangLimit.h"
#include "tests/TestPaths.h"

struct ProgramRun {
    int status = -1;
    bool timedOut = false;
    double seconds = 0;
    std::string err;
    std::string out;
    // The largest resident set the program reached.
    long peakKilobytes = 0;
    // The processor time it took, user and system: unlike the wall time,
    // not stretched by other work on a busy machine.
    double cpuSeconds = 0;
};

// A run still going after testlimits::kHangSeconds hangs. The tests hold a
// run to what it must do (its message, its exit, its memory), not to how
// fast it does it: the faults they keep out (a loop over a hostile count, a
// read of an endless file, a wait on a pipe) never end at all.
using testlimits::kHangSeconds;

// Runs `argv` in `folder`; its standard output is kept in a file beside
// the folder while it runs. Past `limitSeconds` the
// program is killed and `timedOut` set.
inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                             double limitSeconds = kHangSeconds)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const std::filesystem::path outFile = folder.string() + ".out-" + std::to_string(::getpid());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        std::freopen(outFile.c_str(), "w", stdout);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ProgramRun run;
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    char buffer[4096];
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int left = static_cast<int>((limitSeconds - elapsed()) * 1000);
        if (left <= 0 || ::poll(&p, 1, left) == 0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.err.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    rusage usage{};
    ::wait4(pid, &run.status, 0, &usage);
    run.seconds = elapsed();
    run.peakKilobytes = usage.ru_maxrss;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    std::ifstream in(outFile, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    run.out = all.str();
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    return run;
}

// A data folder under `work` holding the shared tables of the sample data
// and a copy of the sample scenario as Scenarios/<name>; answers the copy's
// folder.
inline std::filesystem::path CopySampleScenario(const std::filesystem::path& work, const std::string& name)
{
    namespace fs = std::filesystem;
    fs::remove_all(work);
    fs::create_directories(work / "data" / "Scenarios");
    const fs::path source = fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios";
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), work / "data" / "Scenarios" / entry.path().filename());
    const fs::path folder = work / "data" / "Scenarios" / name;
    fs::copy(source / "Sample", folder, fs::copy_options::recursive);
    return folder;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}
