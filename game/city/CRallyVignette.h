// The rally: a movement's speaker on a podium before a crowd that grows with
// the public's mood, and, by the outcome, the regime's vehicles and units
// arriving.
#pragma once

#include <string>

#include "CProtestVignette.h"

class CRallyVignette : public CProtestVignette {
public:
    CRallyVignette();
    ~CRallyVignette() override = default;

    // The speaker at the speaker's marker and the regime's cast, then the
    // stage. Close-at-end stays clear: the crowd waits for the aftermath.
    void Run() override;
    // At the centre, zoom 0.1, a sixth of a turn less the heading; without
    // a location the stage lasts 0 s. The orbit bit is left alone.
    void PositionCamera(CCityCamera& camera) override;
    // After the first 3 s turns and zooms out slowly; a frame of 0.5 s or
    // more (a stall) changes nothing, not even the clock.
    void OrbitCamera(CCityCamera& camera, float dt) override;
    // The base end, then the road nodes around are reset.
    void End() override;

    void RunSuccess() override;
    void RunFailure() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    // Centre and heading of the speaker's marker.
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    // The unit and the two vehicle models, from the responders and lethal
    // force.
    void ChooseCast();

    bool m_bFemaleSpeaker = false;
    float m_fCameraTime = 0.0f;
    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;

protected:
    // The crowd before the speaker: cheering, signs, dock workers and
    // farmers, in a sector 5 to 25 in front.
    void SpawnRallyCrowd();
    // The regime's vehicles at their markers, then the ring of units.
    void SpawnRegimeVehicles();
    void SpawnRegimeUnits();
};

// The table entry of the rally.
bool RegisterRallyScenes();
