// The regime's raid on a building: cars and the squad's truck drive up;
// the squad deploys from the truck once it parks and, when the raid found
// nothing, people run from the doors around the building.
#pragma once

#include "CVignette.h"

namespace model {
struct SceneRequest;
}

class CRaidBuildingVignette : public CVignette {
public:
    // Titled "Raid Building"; the stage lasts the base 12 s.
    CRaidBuildingVignette();
    ~CRaidBuildingVignette() override = default;

    // The stage, then close at end.
    void Run() override;
    // 20 short of the centre, zoom 0.2, heading -heading.
    void PositionCamera(CCityCamera& camera) override;
    // After 1 s the zoom grows 0.04 a second.
    void OrbitCamera(CCityCamera& camera, float dt) override;
    // The squad deploys at 0.6 s steps onto ground kinds 2, 3, 4, 5, 9.
    void RunSuccess() override;
    // The squad deploys at 0.33 s steps; five bystanders run from each
    // door within 50.
    void RunFailure() override;
    // The location's bounds, and a door index with a door within 50 of the
    // centre.
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    float m_fCameraTime = 0.0f;

private:
    void Raid(bool success);
};

// The scene-class table's factory.
CVignette* MakeRaidBuildingVignette(const model::SceneRequest& request, CVignette* predecessor);
