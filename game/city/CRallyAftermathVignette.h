// The rally's aftermath, and the blocks it shares with the vigil's: after
// the protest, barricades, the regime's parked vehicles and a line of its
// units, the press, an ambulance, casualties, detainees and chases, or a
// celebrating crowd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CProtestVignette.h"

class CAgentState;
struct CrowdSpawnParams;
namespace model {
struct SceneRequest;
}

class CRallyAftermathVignette : public CProtestAftermathVignette {
public:
    // Titled "Mass Protest: Rally Aftermath" with a placeholder caption
    // the tactic replaces; the stage lasts the base 12 s.
    explicit CRallyAftermathVignette(CVignette* predecessor);
    ~CRallyAftermathVignette() override = default;

    // The podium at the speaker's marker and the regime's cast, then the
    // stage; the scene closes at its end.
    void Run() override;
    // The base placement, then heading -110 degrees less the scene's, zoom
    // 0.4, orbit bit 1.
    void PositionCamera(CCityCamera& camera) override;
    // The base end, then the road nodes around are reset to kind 0.
    void End() override;

    void RunSuccess() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    // Centre and heading of the speaker's marker.
    bool CanRunAtLocation() override;
    void ChooseSounds() override;
    // Three seated detainees, each with a guard of the unit's model.
    virtual void AddDetainees();

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;
};

// --- What the rally and vigil aftermaths share (CRallyAftermathVignette.cpp)
// A protest aftermath's crowd stands about the point this far in front of
// its marker.
inline constexpr float kProtestAftermathDepth = 5.0f;
// The whole turn a pool's heading is hundredths of, as these scenes write it.
inline constexpr double kProtestPoolTurn = 6.28319;
// Two "Wood Blockade" in front of the marker.
void PlaceProtestBarricades(CVignette& scene);
// The news crews at the "NEWSCREW01" markers, the television trucks parked
// at "NEWSTRUCK02".
void PlaceProtestPress(CVignette& scene);
// `vehicleA` parked at the "POLICECAR02" markers, `vehicleB` at "VAN02".
void PlaceProtestRegimeVehicles(CVignette& scene, const std::string& vehicleA, const std::string& vehicleB);
// An ambulance (either model by a draw) parked at the "AMBULANCE02" markers.
void PlaceProtestAmbulance(CVignette& scene);
// Nine of `unit` in a 20 x 8 box 12 in front, facing away from the marker.
void AddProtestUnitLine(CVignette& scene, const std::string& unit);
// 5 x casualties of the column lying in the unit line's box; pools of blood
// under lethal force.
void AddProtestCasualties(CVignette& scene, int32_t column);
// Under lethal force, two bodies on their pools in front of the first
// "VAN02" marker, laid out about the marker.
void AddBodiesAtVan(CVignette& scene);
// The chases: runners of the column from the crowd's edge in `runnerState`,
// one or two of `unit` after them from the unit line.
void AddProtestChases(CVignette& scene, int32_t column, CAgentState* runnerState, const std::string& unit);
// Seated people, each with one of `unit` guarding beside it, one by one
// from 1 x 1 boxes about the centre, all facing away from it.
struct GuardedDetainee {
    const char* model;
    float dx, dy, guardX, guardY;
};
void AddGuardedDetainees(CVignette& scene, const std::string& unit, const GuardedDetainee* pairs, size_t count);
// The three detainees and their guards.
void AddProtestDetainees(CVignette& scene, const std::string& unit);
// A crowd of the aftermath: a half ring about (x, y - depth) from `inner`
// to `outer` between the angles, facing that point.
void ProtestAftermathArc(const CVignette& scene, CrowdSpawnParams& params, float depth, float inner, float outer,
                         float start, float end);
// The same about the marker's crowd point, between the default angles.
CrowdSpawnParams ProtestCrowd(const CVignette& scene, float inner, float outer);
// The far side of the crowd's point: from pi + 0.2 to 2 pi - 0.2; a wider
// one from pi + 0.1 (the movement's own violence) and a narrower one from
// pi + 0.5 (the success stage's leavers).
inline constexpr float kProtestArcStart = 3.3415926f;
inline constexpr float kProtestArcEnd = 6.0831852f;
inline constexpr float kProtestWideStart = 3.2415927f;
inline constexpr float kProtestWideEnd = 6.1831853f;
inline constexpr float kProtestNarrowStart = 3.6415927f;
inline constexpr float kProtestNarrowEnd = 5.7831855f;
// Its people go to a spot `inner` to `outer` about the crowd's point, on
// the far side.
void ProtestAftermathGoal(CrowdSpawnParams& params, float inner, float outer);
// The regime's scene after a crackdown: barricades, the press (with
// `press`), its parked vehicles and an ambulance.
void PlaceProtestCrackdown(CVignette& scene, bool press, const std::string& vehicleA, const std::string& vehicleB);
// `count` people of the column in `state` from the crowd's current ring,
// bound for a spot `goalInner` to `goalOuter` on the far side.
void SpawnProtestLeavers(CVignette& scene, CrowdSpawnParams& params, int64_t count, int32_t column,
                         CAgentState* state, float goalInner, float goalOuter);
// After a crackdown: 40 of the column flee the outer ring in `fleeState`,
// the bodies at the van, then the chases with runners in `chaseState`.
void SpawnProtestCrackdownFlight(CVignette& scene, CrowdSpawnParams& params, int32_t column, CAgentState* fleeState,
                                 CAgentState* chaseState, const std::string& unit);
// The movement's own violence: the press, a wide ring of cheering people,
// `signs` holding signs (none for 0), then drawn numbers cheering, rioting
// and of "Male Activist" rioting.
void RunProtestMovementViolence(CVignette& scene, int64_t signs);
// The four cues of the row the outcome picks: succeeded; no flag;
// suppressed alone; regime violence with, then without lethal force; the
// movement's violence alone.
void ChooseProtestAftermathSounds(CVignette& scene, const int32_t (&rows)[6][4]);

// The scene-class table's factory; the predecessor is the rally.
CVignette* MakeRallyAftermathVignette(const model::SceneRequest& request, CVignette* predecessor);
