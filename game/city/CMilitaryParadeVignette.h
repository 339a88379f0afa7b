// The regime's parade: ranks of soldiers, two carriers and a tank march a
// loop round the location between lines of spectators; the camera follows
// the tank.
#pragma once

#include "CVignette.h"

namespace model {
struct SceneRequest;
}

class CMilitaryParadeVignette : public CVignette {
public:
    // Titled "Military Parade"; the stage lasts 11 s.
    CMilitaryParadeVignette();
    ~CMilitaryParadeVignette() override = default;

    // The stage, then close at end.
    void Run() override;
    // On the tank (once there is one) at zoom 0.2, heading pi - heading.
    void PositionCamera(CCityCamera& camera) override;
    // Follows the tank; after 3 s the zoom grows 0.035 a second.
    void OrbitCamera(CCityCamera& camera, float dt) override;
    void RunSuccess() override;
    void RunFailure() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    // The walker carrying the tank; not owned.
    CCityConvoyAgent* m_pTankLeader = nullptr;
    float m_fCameraTime = 0.0f;

protected:
    void WalkersDeleted() override { m_pTankLeader = nullptr; }

private:
    // The column (the rear block's rows differ) and the spectators'
    // density.
    void Parade(int32_t rearRows, int32_t density);
};

// The scene-class table's factory.
CVignette* MakeMilitaryParadeVignette(const model::SceneRequest& request, CVignette* predecessor);
