// The rally: a movement's speaker on a podium before a crowd that grows with
// the public's mood, and, by the outcome, the regime's vehicles and units
// arriving.
#pragma once

#include <cstdint>
#include <string>

#include "CProtestVignette.h"

class CAgentState;
struct CrowdSpawnParams;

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

    bool m_bFemaleSpeaker = false;
    float m_fCameraTime = 0.0f;
    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;

protected:
    // The crowd before the speaker: cheering, signs, dock workers and
    // farmers, in a sector 5 to 25 in front.
    void SpawnRallyCrowd();
};

// What the rally, the vigil and the government rally share.
// At the centre, zoom 0.1, a sixth of a turn less the heading; without a
// location the stage lasts 0 s. The orbit bit is left alone.
void PositionRallyCamera(CVignette& scene, CCityCamera& camera);
// The unit and the two vehicle models, from the responders and lethal
// force.
void ChooseProtestCast(const CVignette& scene, std::string& unit, std::string& vehicleA, std::string& vehicleB);
// The first vehicle of `vehicleA` at the "POLICECAR01" markers drives at
// 3.0, the others at 1.2; `vehicleB` at the "VAN01" markers at 2.5.
void SpawnProtestVehicles(CVignette& scene, const std::string& vehicleA, const std::string& vehicleB);
// 25 units in a ring 47 to 55 about the point `depth` in front of the
// centre, facing it, walking in and then guarding.
void SpawnProtestUnits(CVignette& scene, const std::string& unit, float depth);
// The crowd's half ring about the point `depth` in front of the centre,
// facing it: a sector from `inner` to `outer`, the far side (or, `wide`,
// a little more of it).
void ProtestSector(const CVignette& scene, CrowdSpawnParams& params, float depth, float inner, float outer,
                   bool wide);
// Latecomers: 20 who walk in from 100 to 140 behind the crowd (drawn about
// the crowd's own centre), half of them already on their way; those left
// standing without a state take `face`.
void SpawnProtestLatecomers(CVignette& scene, float depth, CAgentState* walk, CAgentState* face);

// The stage's crowd about the point `depth` in front of the centre, 5 to 25
// out: 25 x (support + 2) of column 7 in `state`, `signs` holding signs
// (none for 0), with `activists` a drawn number of "Male Activist", then
// 20 "Dockworker" and 20 "Farmer" when they join; all but the signs in
// `state`. Nothing without a city's people.
void SpawnProtestGathering(CProtestVignette& scene, float depth, CAgentState* state, int64_t signs, bool activists);
// A failed stage's thin crowd, 5 to 15 out: 5 x (support + 10) of column 7
// in `state`, then `signs` holding signs (none for 0).
void SpawnProtestThinCrowd(CProtestVignette& scene, float depth, CAgentState* state, int64_t signs);

// The table entries of the rally, the vigil and the government rally.
bool RegisterRallyScenes();
