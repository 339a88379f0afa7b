// Vignettes and agents for the vignette tests: a vignette that records the
// stage it ran and what it was told, and agents that count their
// deletions.
#pragma once

#include <string>
#include <vector>

#include "CVignette.h"
#include "CityConvoyAgent.h"
#include "FakeAgentCity.h"

namespace city_test {

class RecordingVignette : public CVignette {
public:
    void RunSuccess() override { stages.push_back("Success"); }
    void RunFailure() override { stages.push_back("Failure"); }
    void RunSuppressed() override { stages.push_back("Suppressed"); }
    void RunRegimeViolence() override { stages.push_back("RegimeViolence"); }
    void RunBothViolent() override { stages.push_back("BothViolent"); }
    void RunMovementViolence() override { stages.push_back("MovementViolence"); }
    void ChooseSounds() override
    {
        ++soundChoices;
        m_aSoundKey[SCENE_SOUND_TITLE_1] = 11;
        m_aSoundKey[SCENE_SOUND_SCENE_2] = 14;
    }
    void WalkersDeleted() override { cameraLeader = nullptr; }

    std::vector<std::string> stages;
    int soundChoices = 0;
    // A pointer into the walker list, as a concrete class keeps one.
    CCityAgent* cameraLeader = nullptr;
};

// Counts its deletions.
class CountingAgent : public fakes::SyncAgent {
public:
    explicit CountingAgent(int* deleted) : m_piDeleted(deleted) {}
    ~CountingAgent() override { ++*m_piDeleted; }

private:
    int* m_piDeleted;
};

// A vehicle that reads its release groups while it is deleted: deleting
// the groups first would be a use after free.
class GroupHoldingVehicle : public CountingAgent {
public:
    using CountingAgent::CountingAgent;
    ~GroupHoldingVehicle() override
    {
        if (triggerA)
            sawFired += triggerA->HasFired() ? 1 : 0;
        if (triggerB)
            sawFired += triggerB->HasFired() ? 1 : 0;
    }
    static inline int sawFired = 0;
};

// Agents of every list and a route whose last walker is in the walker
// list; every agent counts its deletion in `deleted`.
inline void FillVignetteLists(CVignette& v, int* deleted)
{
    v.m_kCrowd.push_back(new CountingAgent(deleted));
    v.m_kProps.push_back(new CountingAgent(deleted));
    auto* vehicle = new GroupHoldingVehicle(deleted);
    auto* group = new CAgentTrigger(nullptr, true);
    group->AddAgent(v.m_kCrowd.front());
    vehicle->triggerA = group;
    v.m_groups.push_back(group);
    v.m_kVehicles.push_back(vehicle);
    auto* walker = new CCityConvoyAgent();
    v.m_kWalkers.push_back(walker);
    v.m_kLining.push_back(new CountingAgent(deleted));
    auto* route = new VignetteRoute();
    route->lastWalker = walker;
    v.m_kRoutes.push_back(route);
}

}  // namespace city_test
