// ShellExecuteA: recorded without real windows, "xdg-open" with them.
#include "platform/win32/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/win32/Debug.h"
#include "platform/win32/Path.h"
#include "platform/win32/WindowSystem.h"

// Checks the verb and file name, then takes one of two routes. Without real windows the call joins
// a record shared by the whole process; with them the name is resolved under the current folder
// and handed to xdg-open. The two functions at the end read or empty that same record under its
// lock.
extern char** environ;

namespace {

struct ShellRecord {
    std::mutex lock;
    std::vector<platform::win32::ShellCall> calls;
};
ShellRecord& Recorded()
{
    static ShellRecord record;
    return record;
}

HINSTANCE ShellResult(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

}  // namespace

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int)
{
    const std::string kVerb = verb ? verb : "";
    // The verb is compared without regard to case, so "OPEN" passes while "print" answers 0 and is
    // not recorded.
    if (!file || !*file || (!kVerb.empty() && platform::StrICmp(kVerb.c_str(), "open") != 0))
        return ShellResult(0);
    if (!platform::win32::HasRealWindows()) {
        ShellRecord& record = Recorded();
        std::lock_guard<std::mutex> guard(record.lock);
        // The name is kept as given and not looked up, so a file that does not exist is recorded
        // too.
        record.calls.push_back({kVerb, file});
        return ShellResult(33);
    }
    std::error_code error;
    const platform::PathResolver resolver(std::filesystem::current_path(error));
    std::string refusal;
    // An unreadable current folder would leave the resolver an empty root, so the lookup is
    // skipped and the call ends as SE_ERR_FNF with no reason logged.
    const auto path = error ? std::nullopt : resolver.ResolveFile(file, &refusal);
    if (!path) {
        OutputDebugStringA(("shell: cannot open " + std::string(file) + (refusal.empty() ? "" : " (" + refusal + ")") +
                            "\n").c_str());
        return ShellResult(SE_ERR_FNF);
    }
    // Started directly: the file's name is one argument, never shell text.
    std::string program = "xdg-open";
    std::string argument = path->string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        OutputDebugStringA("shell: xdg-open could not be started\n");
        return ShellResult(0);
    }
    // Reaped when it ends, so no process is left behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return ShellResult(42);
}

namespace platform::win32 {

std::vector<ShellCall> RecordedShellCalls()
{
    ShellRecord& record = Recorded();
    std::lock_guard<std::mutex> guard(record.lock);
    // The copy is made before the guard lets go of the lock.
    return record.calls;
}

void ClearRecordedShellCalls()
{
    ShellRecord& record = Recorded();
    std::lock_guard<std::mutex> guard(record.lock);
    record.calls.clear();
}

}  // namespace platform::win32
