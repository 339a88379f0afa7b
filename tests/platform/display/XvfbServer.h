// An X server of the test's own (Xvfb on a display number it picks) and the
// shell commands the display tests run against it (xdotool, xwininfo).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace xclient {

inline bool OnPath(const char* tool)
{
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// An X server of our own on a display number it picks.
class Xvfb {
public:
    bool Start(const std::string& screen = "1024x768x24")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            // -noreset: the server would otherwise start over when its last
            // client leaves, refusing a program that connects meanwhile (a
            // test that ends one run and starts the next).
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        // A client let in, not only a number told: on a busy machine the
        // first program started may otherwise find no server to talk to.
        if (OnPath("xdpyinfo")) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!Answers()) {
                if (std::chrono::steady_clock::now() >= end)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return true;
    }
    // Whether the server answers a client (xdpyinfo) now.
    bool Answers() const
    {
        const std::string command = "timeout 20 xdpyinfo -display " + m_display + " >/dev/null 2>&1";
        return !m_display.empty() && std::system(command.c_str()) == 0;
    }
    // Whether the server process is still there.
    bool Running() const { return m_pid > 0 && kill(m_pid, 0) == 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }
    ~Xvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            Pause(false);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }
    // Stops the server where it is (a display that no longer answers its
    // clients), or lets it go on.
    void Pause(bool paused)
    {
        if (m_pid > 0 && paused != m_paused && kill(m_pid, paused ? SIGSTOP : SIGCONT) == 0)
            m_paused = paused;
    }

private:
    pid_t m_pid = -1;
    bool m_paused = false;
    std::string m_display;
};

// A window manager (openbox) on a server of the test's own: windows get
// frames, title bars and the work area a desktop gives them.
class WindowManager {
public:
    // True once the manager has taken the screen (its check window is on
    // the root), waited for. Its log and settings go under `folder`, the
    // test's own.
    bool Start(const std::string& display, const std::string& folder)
    {
        m_display = display;
        m_pid = fork();
        if (m_pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_CACHE_HOME", (folder + "/wm-cache").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder + "/wm-config").c_str(), 1);
            setenv("XDG_DATA_HOME", (folder + "/wm-data").c_str(), 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Running()) {
            if (std::chrono::steady_clock::now() >= end || waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // Whether a manager has said it runs on the screen.
    bool Running() const
    {
        FILE* f = popen(("timeout 20 xprop -display " + m_display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
                            .c_str(),
                        "r");
        if (!f)
            return false;
        std::string out;
        char buffer[256];
        while (fgets(buffer, sizeof buffer, f))
            out += buffer;
        pclose(f);
        return out.find("window id") != std::string::npos;
    }
    ~WindowManager()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A command's output; a command that hangs is ended after a minute.
inline std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(("timeout 60 " + command).c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, f))
            out += buffer;
        pclose(f);
    }
    return out;
}

}  // namespace xclient
