// The base of everything that moves about a city, as far as the path
// planner uses it: its planner, the path slot the planner delivers into,
// the pending flag, its kind, the dead flag and the path display switch.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class CPathPlanner;

class CCityAgent {
public:
    CCityAgent() = default;
    // Leaves the planner's set, which also cancels an outstanding request,
    // so the planner's worker never writes into a deleted agent.
    virtual ~CCityAgent();
    CCityAgent(const CCityAgent&) = delete;
    CCityAgent& operator=(const CCityAgent&) = delete;

    // Called by CPathPlanner::AddAgent once the agent is in the set.
    virtual void OnAddedToCity() {}
    virtual void Update(float dt) = 0;
    virtual int GetKind() const { return kind; }
    virtual void SetKind(int value) { kind = value; }

    // Shows or hides the path display when the value changes.
    void SetShowPath(bool on);
    // True from a path request until the planner delivered or dropped it.
    bool IsPathPending() const { return pathPending.load(std::memory_order_acquire) != 0; }

    // Set by CPathPlanner::AddAgent.
    CPathPlanner* planner = nullptr;
    // The path the planner delivers. The planner's worker exchanges it under
    // the planner's lock and then clears pathPending; the main thread takes
    // it only once it has seen pathPending clear.
    std::vector<int32_t> newPath;
    std::atomic<uint8_t> pathPending{0};
    int32_t kind = 0;
    // Set by the agent when it is done; the planner deletes it after the
    // update pass.
    bool dead = false;
    bool showPath = false;
};
