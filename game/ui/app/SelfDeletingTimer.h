// A window timer that deletes itself on its first tick: its creator starts it
// with new and Start and keeps no pointer to it.
#pragma once

#include "AppWindowTimer.h"

class SelfDeletingTimer : public AppWindowTimer {
public:
    using AppWindowTimer::AppWindowTimer;

    // Deletes the object; the base destructor stops the window timer, so no
    // second tick can reach it.
    void OnTimer(DWORD tickCount) override;

private:
    // Only the tick ends it.
    ~SelfDeletingTimer() override = default;
};
