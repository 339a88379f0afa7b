// The vigil: people gather at a building and stand rather than cheer; by
// the outcome the regime's vehicles and units arrive.
#pragma once

#include <string>

#include "CProtestVignette.h"

struct CrowdSpawnParams;

class CVigilVignette : public CProtestVignette {
public:
    CVigilVignette();
    ~CVigilVignette() override = default;

    // The regime's cast, then the stage. Close-at-end stays clear: the
    // crowd waits for the aftermath.
    void Run() override;
    // The base end, then the road nodes around are reset.
    void End() override;

    void RunSuccess() override;
    void RunFailure() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    // Centre and heading of the gathering marker.
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;

protected:
    // The standing crowd with its dock workers and farmers, in a sector 5
    // to 25 in front.
    void SpawnVigilCrowd();
    // Those who join in cheering, of the model of the crowd spawned last,
    // then the activists.
    void SpawnVigilJoiners(CrowdSpawnParams& params);
};
