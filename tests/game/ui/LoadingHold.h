// Holds the loading thread at its first city's first step until released,
// so the loading screen can be looked at with what it shows there and
// nothing moving; the scope lets the thread go on however the test ends.
//
//   fakes::LoadingHoldScope hold;
//   game.Click(ScenarioSelectorPane::kStartId);
//   ASSERT_TRUE(hold.WaitUntilHeld());
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "LoadingScreen.h"

namespace fakes {

struct LoadingHold {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};
inline LoadingHold g_loadingHold;

inline void HoldLoadingAtFirstCity(int32_t code)
{
    if (code != 3)
        return;
    std::unique_lock<std::mutex> hold(g_loadingHold.lock);
    if (g_loadingHold.held)
        return;
    g_loadingHold.held = true;
    g_loadingHold.changed.notify_all();
    g_loadingHold.changed.wait(hold, [] { return g_loadingHold.released; });
}

class LoadingHoldScope {
public:
    LoadingHoldScope()
    {
        std::lock_guard<std::mutex> hold(g_loadingHold.lock);
        g_loadingHold.held = false;
        g_loadingHold.released = false;
        SetLoadingStepHook(HoldLoadingAtFirstCity);
    }
    ~LoadingHoldScope()
    {
        Release();
        SetLoadingStepHook(nullptr);
    }
    LoadingHoldScope(const LoadingHoldScope&) = delete;
    LoadingHoldScope& operator=(const LoadingHoldScope&) = delete;
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> hold(g_loadingHold.lock);
        return g_loadingHold.changed.wait_for(hold, std::chrono::seconds(120), [] { return g_loadingHold.held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(g_loadingHold.lock);
        g_loadingHold.released = true;
        g_loadingHold.changed.notify_all();
    }
};

}  // namespace fakes
