// The headless window back end. What it answers:
//  - top-level windows are records only; showing one activates the program;
//  - PeekMessage with nothing to take runs the idle step: by default it
//    advances an installed virtual clock by 1 ms (the real clock is left);
//  - GetMessage with nothing to take runs the next step of the idle script
//    and answers WM_QUIT (0) once the script has run out: it never blocks;
//  - a full-screen switch answers false; cursor changes are recorded;
//  - dialogs follow the script set by the test, and no script presses OK;
//  - every call with side effects is recorded.
#include <deque>

#include "platform/win32/Clock.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

std::mutex g_idleMutex;
IdleStep g_peekStep;
std::deque<IdleStep> g_idleScript;

class HeadlessBackend : public WindowBackend {
public:
    bool CreateNative(HWND, const std::string&, const RECT&) override { return true; }
    void DestroyNative(HWND) override {}
    void ShowNative(HWND, bool) override {}
    void MoveNative(HWND, const RECT&) override {}
    void SetTextNative(HWND, const std::string&) override {}
    bool SetFullscreen(HWND, bool, int, int) override { return false; }
    void SetCursorVisible(bool) override {}
    void Pump() override {}
    void IdlePeek() override
    {
        IdleStep step;
        {
            std::lock_guard<std::mutex> lock(g_idleMutex);
            step = g_peekStep;
        }
        if (step) {
            step();
            return;
        }
        if (auto* clock = dynamic_cast<VirtualClock*>(&GetClock()))
            clock->AdvanceMilliseconds(1);
    }
    bool Wait(uint32_t) override
    {
        IdleStep step;
        {
            std::lock_guard<std::mutex> lock(g_idleMutex);
            if (g_idleScript.empty())
                return false;
            step = std::move(g_idleScript.front());
            g_idleScript.pop_front();
        }
        if (step)
            step();
        return true;
    }
    bool RecordsCalls() const override { return true; }
    bool Real() const override { return false; }
};

}  // namespace

void SetPeekIdleStep(IdleStep step)
{
    std::lock_guard<std::mutex> lock(g_idleMutex);
    g_peekStep = std::move(step);
}

void SetIdleScript(std::vector<IdleStep> steps)
{
    std::lock_guard<std::mutex> lock(g_idleMutex);
    g_idleScript.assign(steps.begin(), steps.end());
}

std::unique_ptr<WindowBackend> CreateHeadlessBackend()
{
    {
        std::lock_guard<std::mutex> lock(g_idleMutex);
        g_peekStep = nullptr;
        g_idleScript.clear();
    }
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform::win32
