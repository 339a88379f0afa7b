// Deletions that wait for the end of the frame: a screen or pane removed
// from inside its own event handler stays alive until the toolkit's event
// pass that called the handler has returned.
#pragma once

#include <functional>

// Whether a pane's event walk is running (a handler may be on the stack).
bool IsDispatchingEvents();

// Counts one event walk for its scope.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

// Runs `deletion` now when no event walk is running, else at the next
// RunFrameEndDeletes.
void DeleteWhenSafe(std::function<void()> deletion);
// The application calls this once a frame, after the toolkit's event pass;
// deletions queued while it runs run too.
void RunFrameEndDeletes();
