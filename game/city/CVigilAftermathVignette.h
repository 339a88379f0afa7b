// The vigil's aftermath: the rally aftermath's blocks with people who stand
// rather than cheer, no podium, a mirrored camera and a 10-second stage.
#pragma once

#include <string>

#include "CProtestVignette.h"

namespace model {
struct SceneRequest;
}

class CVigilAftermathVignette : public CProtestAftermathVignette {
public:
    // Titled "Mass Protest: Vigil Aftermath" with a placeholder caption
    // the tactic replaces; the stage lasts 10 s.
    explicit CVigilAftermathVignette(CVignette* predecessor);
    ~CVigilAftermathVignette() override = default;

    // The regime's cast, then the stage; the scene closes at its end.
    void Run() override;
    // The base placement, then heading +110 degrees less the scene's, zoom
    // 0.4, orbit bit 0.
    void PositionCamera(CCityCamera& camera) override;
    // The base end, then the road nodes around are reset to kind 0.
    void End() override;

    void RunSuccess() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    // Centre and heading of the gathering marker.
    bool CanRunAtLocation() override;
    void ChooseSounds() override;
    // The rally aftermath's three detainees and their guards.
    virtual void AddDetainees();

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;
};

// The scene-class table's factory; the predecessor is the vigil.
CVignette* MakeVigilAftermathVignette(const model::SceneRequest& request, CVignette* predecessor);
