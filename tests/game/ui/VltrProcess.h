// Runs the vltr program as a child in a working folder of the test's
// choosing, with its standard error kept, and waits for it with a deadline.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "XClient.h"

namespace fakes {

class VltrProcess {
public:
    // Environment changes: "NAME=value" sets, "NAME" alone removes.
    VltrProcess(const std::vector<std::string>& args, const std::filesystem::path& folder,
                const std::vector<std::string>& environment = {})
        : m_errFile(folder.string() + ".stderr")
    {
        m_pid = fork();
        if (m_pid != 0)
            return;
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        int err = open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        dup2(err, 2);
        dup2(null, 1);
        // The program reports its own leaked engine objects, which the tests
        // read; the leak checker's pass at exit is off in the child: on a busy
        // machine its tracer faulted now and then while stopping the child's
        // threads, failing runs that had no leak. The allocator keeps its
        // freed pages, as in the tests themselves (cmake/Vltr.cmake).
        setenv("ASAN_OPTIONS",
               "detect_leaks=0:detect_stack_use_after_return=1:allocator_release_to_os_interval_ms=-1", 1);
        for (const std::string& e : environment) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        std::string program = VLTR_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ~VltrProcess()
    {
        if (m_pid > 0 && !m_done) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove(m_errFile, ec);
    }
    VltrProcess(const VltrProcess&) = delete;
    VltrProcess& operator=(const VltrProcess&) = delete;

    // The exit code; -1 when it was killed at the deadline or by a signal.
    int Wait(int seconds = 120)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!m_done) {
            int status = 0;
            rusage usage{};
            const pid_t r = wait4(m_pid, &status, WNOHANG, &usage);
            if (r == m_pid) {
                m_peakKilobytes = usage.ru_maxrss;
                Ended(status);
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                m_done = true;
                m_code = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_code;
    }
    void Signal(int sig)
    {
        if (m_pid > 0 && !m_done)
            kill(m_pid, sig);
    }
    bool Running()
    {
        if (m_done)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            Ended(status);
        return !m_done;
    }
    // The signal that ended the program, once it has ended; 0 when it
    // exited (or was killed at the deadline).
    int EndingSignal() const { return m_signal; }
    // The largest resident set the program reached, once it has ended.
    long PeakKilobytes() const { return m_peakKilobytes; }
    std::string Err() const
    {
        std::ifstream in(m_errFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    void Ended(int status)
    {
        m_done = true;
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    pid_t m_pid = -1;
    bool m_done = false;
    int m_code = -1;
    int m_signal = 0;
    long m_peakKilobytes = 0;
    std::filesystem::path m_errFile;
};

// The leak report with the same number on both sides.
inline bool NoLeaks(const std::string& err)
{
    static const std::regex report(
        "\nTessarin NiRefObject counts:  initial = ([0-9]+), final = ([0-9]+)\\. Application has no object "
        "leaks\\.\n\n");
    std::smatch m;
    return std::regex_search(err, m, report) && m[1] == m[2];
}

// Polls until the condition holds or the seconds pass (the X client's
// wait, in seconds).
template <typename F>
bool WaitFor(F done, int seconds)
{
    return xclient::WaitFor(done, seconds * 1000);
}

// How often the text occurs in the whole.
inline size_t Occurrences(const std::string& whole, const std::string& text)
{
    size_t n = 0;
    for (size_t at = whole.find(text); at != std::string::npos; at = whole.find(text, at + text.size()))
        ++n;
    return n;
}

}  // namespace fakes
