// The movement's march and its aftermath: the protesters gathered round
// their leader before the location while blocks of marchers walk a loop
// round it, met by a security column when the regime steps in; afterwards
// the funeral aftermath's scene recast with cheering protesters.
#pragma once

#include <string>

#include "CProtestVignette.h"

namespace model {
struct SceneRequest;
}

class CMarchVignette : public CProtestVignette {
public:
    // Titled "Mass Protest: March".
    CMarchVignette();
    ~CMarchVignette() override = default;

    // With a city, the security model and the stage. Close-at-end stays
    // clear: the gathered crowd waits for the aftermath.
    void Run() override;
    // On the march's head (once there is one) at zoom 0.2, heading
    // -heading.
    void PositionCamera(CCityCamera& camera) override;
    // Follows the head; after 1.5 s zooms out 0.05 and turns -0.1 a second.
    void OrbitCamera(CCityCamera& camera, float dt) override;
    // The base end, then the road nodes around are marked.
    void End() override;
    void RunSuccess() override;
    void RunFailure() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;
    // Eleven blocks of marchers, one in five with a sign, on the loop about
    // the centre of the location's label (the scene's centre when the label
    // has no bounds); the block made last heads it.
    virtual void BuildMarch(VignetteRoute& route);

    bool m_bFemaleLeader = false;
    std::string m_sUnitModel;
    // The walker of the march's head; not owned.
    CCityConvoyAgent* m_pFrontLeader = nullptr;
    float m_fCameraTime = 0.0f;

protected:
    void WalkersDeleted() override { m_pFrontLeader = nullptr; }

private:
    void March(VignetteRoute& route, int32_t blocks, int32_t tries);
    // The leader, the gathered crowd and the watchers.
    void Gathering();
    // The gathering, the march, its spectators and, with `column`, the
    // security column.
    void Stage(bool column);
};

class CMarchAftermathVignette : public CProtestAftermathVignette {
public:
    // Titled "Mass Protest: March Aftermath" with a placeholder caption the
    // tactic replaces. The march may be null; it is not owned.
    explicit CMarchAftermathVignette(CVignette* predecessor);
    ~CMarchAftermathVignette() override = default;

    // With a city, the security cast and the stage; close at end in every
    // case.
    void Run() override;
    // Fixed on the gathering point, as the funeral aftermath's.
    void PositionCamera(CCityCamera& camera) override;
    // The base end, then the road nodes around are marked.
    void End() override;
    void RunSuccess() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;
    // The funeral aftermath's three detainees and their guards.
    virtual void AddArrests();

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;

private:
    // The suppressed, regime-violence and both-violent stages.
    void Regime(bool violence, bool riot);
};

// Watchers who walk in from behind a crowd: the record's people are made
// without a state; half of them (a random point of the way in) walk back
// in `walk`, and those the walk leaves without a state take `face`. The
// record's sector block should be centred on the crowd.
void SpawnWalkingWatchers(CVignette& scene, CrowdSpawnParams params, CAgentState* walk, CAgentState* face);

// The scene-class table's factories.
CVignette* MakeMarchVignette(const model::SceneRequest& request, CVignette* predecessor);
CVignette* MakeMarchAftermathVignette(const model::SceneRequest& request, CVignette* predecessor);
