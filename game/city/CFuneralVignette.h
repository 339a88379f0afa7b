// The movement's funeral and its aftermath: a procession of mourners round
// the location with the coffin in its middle, met head on by a security
// column when the regime steps in; afterwards the coffin set down (or
// dropped) before the crowd, and by outcome a blockade, a cordon, arrests,
// casualties and chases. The march aftermath recasts the aftermath's scene.
#pragma once

#include <cstdint>
#include <string>

#include "CVignette.h"

namespace model {
struct SceneRequest;
}

class CFuneralVignette : public CVignette {
public:
    // Titled "Funeral".
    CFuneralVignette();
    ~CFuneralVignette() override = default;

    // With a city, the security model and the stage; close at end in every
    // case.
    void Run() override;
    // On the coffin (once there is one) at zoom 0.2, heading -heading.
    void PositionCamera(CCityCamera& camera) override;
    // Follows the coffin; after 1.5 s zooms out 0.05 and turns -0.1 a
    // second.
    void OrbitCamera(CCityCamera& camera, float dt) override;
    void RunSuccess() override;
    void RunFailure() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;
    // Four blocks of mourners, the coffin with mourners at its sides, four
    // more blocks, on the loop round the centre; the block made last heads
    // it.
    virtual void BuildProcession(VignetteRoute& route);

    std::string m_sUnitModel;
    // The walker carrying the coffin; not owned.
    CCityConvoyAgent* m_pCoffinLeader = nullptr;
    float m_fCameraTime = 0.0f;

protected:
    void WalkersDeleted() override { m_pCoffinLeader = nullptr; }

private:
    // `blocks` blocks before and after the coffin, `tries` places tried in
    // each block and on each side of the coffin.
    void Procession(VignetteRoute& route, int32_t blocks, int32_t tries);
    // The procession, spectators along it (every segment or the first) and,
    // with `column`, the security column against it.
    void Funeral(bool everySegment, bool activists, bool column);
};

class CFuneralAftermathVignette : public CVignette {
public:
    // Titled "Funeral Aftermath" with a placeholder caption the tactic
    // replaces.
    CFuneralAftermathVignette();
    ~CFuneralAftermathVignette() override = default;

    // With a city, the security cast and the stage; close at end in every
    // case.
    void Run() override;
    // Fixed on the gathering point; without a location the stage lasts 0 s.
    void PositionCamera(CCityCamera& camera) override;
    void RunSuccess() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;
    // Three detainees sitting, each with a guard.
    virtual void AddArrests();

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;
    int32_t m_iPublicSupport = 0;
    int32_t m_iPublicEnthusiasm = 0;

private:
    // The regime-violence and both-violent stages.
    void Violence(bool riot);
};

// --- What the march reuses of the funeral (the security cast is
// ChooseProtestCast)
// A block of people on an 11 x 5 grid behind a new walker: `tries` draws of
// a free cell (at most 8 redraws of a taken one), each a person of column 0
// at (column - 5, row + rowShift); with `signs`, one in five
// (rand() % 5 == 0) carries a sign. Returns the walker.
CCityConvoyAgent* AddMournerBlock(CVignette& scene, VignetteRoute& route, int32_t tries, float rowShift, bool signs);
// The column marching against a procession on the mirrored loop, moved on
// by `advance` first: the vehicle at its rear ("Tank" for the army with
// lethal force, "APC" for the army, else "RiotSquadTruck"), then seven
// rows of five of `unit`.
void AddSecurityColumn(CVignette& scene, const std::string& unit, float advance);

// --- The aftermath's scene, shared with the march aftermath
// The gathering point in front of the location: 28.36 south of the centre.
inline constexpr float kAftermathDepth = 28.36f;
// At the gathering point, heading -110 degrees less the scene's, zoom 0.4,
// orbit bit 1; without a location the stage lasts 0 s.
void PositionAftermathCamera(CVignette& scene, CCityCamera& camera);
// The two "Wood Blockade" and the two parked vehicles.
void PlaceAftermathBlockade(CVignette& scene, const std::string& vehicleA, const std::string& vehicleB);
// The television truck and the news crew; further back when the movement
// alone turned violent.
void PlaceAftermathPress(CVignette& scene, bool movementViolence);
void AddAftermathArrests(CVignette& scene, const std::string& unit);
// Nine of `unit` guarding a 20 x 8 box behind the gathering point.
void AddAftermathCordon(CVignette& scene, const std::string& unit);
// 5 x casualties of the column lying in the cordon's box; blood pools
// under lethal force.
void AddAftermathCasualties(CVignette& scene, int32_t column);
// The chases: runners of the column from about the gathering point in
// `runnerState`, the unit's men after them.
void AddAftermathChases(CVignette& scene, int32_t column, CAgentState* runnerState, const std::string& unit);
// A crowd of the aftermath: a half ring about (x, y - depth) from `inner`
// to `outer`, facing the gathering point.
void AftermathArc(const CVignette& scene, CrowdSpawnParams& params, float depth, float inner, float outer,
                  float start, float end);
// Its people leave for (or flee to) a spot `inner` to `outer` from the
// crowd's centre on its far side.
void AftermathGoal(CrowdSpawnParams& params, float inner, float outer);
// People of a column or a model; the count is held to the stage's limit.
void AftermathPeople(CrowdSpawnParams& params, int64_t count, int32_t column, CAgentState* state);
void AftermathModel(CrowdSpawnParams& params, int64_t count, const std::string& model, CAgentState* state);
void SpawnAftermathCrowd(CVignette& scene, const CrowdSpawnParams& params);
// The far half of a ring, a little short of the full half turn.
inline constexpr float kAftermathArcStart = 3.3415926f;
inline constexpr float kAftermathArcEnd = 6.0831852f;

// The scene-class table's factories.
CVignette* MakeFuneralVignette(const model::SceneRequest& request, CVignette* predecessor);
CVignette* MakeFuneralAftermathVignette(const model::SceneRequest& request, CVignette* predecessor);
