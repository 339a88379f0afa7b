/*
 * Counts running event walks, and runs a deletion at once or queues it depending on that count.
 */
#include "FrameEnd.h"

#include <utility>
#include <vector>

namespace {

// Main thread only, like the screens and panes.
int g_iDispatchDepth = 0;

std::vector<std::function<void()>>& FrameEndDeletes()
{
    static std::vector<std::function<void()>> deletes;
    return deletes;
}

}  // namespace

bool IsDispatchingEvents() { return g_iDispatchDepth > 0; }

// A count rather than a flag, so an inner walk that ends leaves the outer one marked.
DispatchScope::DispatchScope() { ++g_iDispatchDepth; }

DispatchScope::~DispatchScope() { --g_iDispatchDepth; }

void DeleteWhenSafe(std::function<void()> deletion)
{
    if (!deletion)
        return;
    if (IsDispatchingEvents())
        FrameEndDeletes().push_back(std::move(deletion));
    else
        deletion();
}

void RunFrameEndDeletes()
{
    while (!FrameEndDeletes().empty()) {
        // The batch is swapped out first, because a deletion may queue another, and growing the
        // vector being walked would invalidate the loop.
        std::vector<std::function<void()>> now;
        now.swap(FrameEndDeletes());
        for (std::function<void()>& deletion : now)
            deletion();
    }
}
