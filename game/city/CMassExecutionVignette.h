// The regime's mass execution and its aftermath, at an execution-point
// marker of the location's building: the firing squad alone at point 1;
// at point 2 two lines of soldiers between onlookers. Only a succeeded
// tactic spawns anyone.
#pragma once

#include <cstdint>

#include "CVignette.h"

namespace model {
struct SceneRequest;
}

// The marker that placed the scene: 0 none yet, 1 "EXECUTIONPOINT01",
// 2 "EXECUTIONPOINT02". Set from the location's building: the first
// marker of the first name found becomes the centre and (minus its turn)
// the heading. False, changing nothing, without a building or either
// marker.
bool LocateAtExecutionPoint(CVignette& vignette, int32_t& point);

class CMassExecutionVignette : public CVignette {
public:
    // Titled "Mass Execution"; the stage lasts 9 s.
    CMassExecutionVignette();
    ~CMassExecutionVignette() override = default;

    // The stage, then close at end.
    void Run() override;
    // At the centre, zoom 0.3, heading -heading - 80 degrees.
    void PositionCamera(CCityCamera& camera) override;
    // Turns 0.05 rad a second.
    void OrbitCamera(CCityCamera& camera, float dt) override;
    void RunSuccess() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    int32_t m_iExecutionPoint = 0;
};

class CMassExecutionAftermathVignette : public CVignette {
public:
    // Titled "Mass Execution Aftermath" with a placeholder caption the
    // tactic replaces; the stage lasts the base 12 s.
    CMassExecutionAftermathVignette();
    ~CMassExecutionAftermathVignette() override = default;

    void Run() override;
    // The base placement, then by point: behind the cordon (point 1) or
    // across the soldier lines (point 2), orbiting with bit 1.
    void PositionCamera(CCityCamera& camera) override;
    void RunSuccess() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    int32_t m_iExecutionPoint = 0;
};

// The scene-class table's factories.
CVignette* MakeMassExecutionVignette(const model::SceneRequest& request, CVignette* predecessor);
CVignette* MakeMassExecutionAftermathVignette(const model::SceneRequest& request, CVignette* predecessor);
