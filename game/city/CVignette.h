// A tactic's or an event's animated scene: the outcome flags that choose its
// one stage, the agents it spawned (owned) and what ending and dismissing do
// with them. The concrete scenes derive from it.
#pragma once

#include <cstdint>
#include <vector>

#include "CCityScene.h"

class CCityAgent;

class CVignette : public CCityScene {
public:
    CVignette() = default;
    // Deletes every agent still in its lists.
    ~CVignette() override;

    // CanRunAtLocation; when it holds, ChooseSounds and true.
    bool Start() override;
    // Nothing without a city; else the one stage the flags choose.
    void Run() override;
    // On its first day (count still 0) a scene with a city joins the play
    // queue.
    void DayStep() override;
    // With close-at-end: finished, and the crowd, props and vehicles go.
    // The walkers and the route linings always go.
    void End() override;
    // Before its first day it only asks End to clear up; later it is
    // finished and everything goes at once.
    virtual void Dismiss();

    // --- Stages (empty here)
    virtual void RunSuccess() {}
    virtual void RunFailure() {}
    virtual void RunSuppressed() {}
    virtual void RunRegimeViolence() {}
    virtual void RunBothViolent() {}
    virtual void RunMovementViolence() {}
    // The centre becomes the middle of the location's rectangle; false
    // without a location.
    virtual bool CanRunAtLocation();
    virtual void ChooseSounds() {}

    // --- Outcome, set by the creator before the start
    bool m_bSuccess = false;
    bool m_bMovementViolence = false;
    bool m_bRegimeViolence = false;
    bool m_bSuppressed = false;
    int32_t m_iScale = 5;
    bool m_bLethal = false;
    int32_t m_iVariant = 0;
    bool m_bMilitary = false;
    bool m_bPress = false;

    // --- Owned agents
    std::vector<CCityAgent*> m_kCrowd;
    std::vector<CCityAgent*> m_kProps;
    std::vector<CCityAgent*> m_kVehicles;
    std::vector<CCityAgent*> m_kWalkers;
    std::vector<CCityAgent*> m_kLining;
    float m_fHeading = 0.0f;

protected:
    static void DeleteVignetteAgents(std::vector<CCityAgent*>& list);
};
