// The funeral's procession, spectators, security column, camera and cues,
// and its aftermath's pieces, crowds, arrests, casualties, chases, camera
// and cues; the aftermath's blocks serve the march aftermath too.
#include "CFuneralVignette.h"

#include <cstdint>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CRallyVignette.h"
#include "CityConvoyAgent.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "SceneRequests.h"
#include "VignetteAftermath.h"
#include "platform/crt/CrtRand.h"

namespace {
// Builds the funeral as groups attached to walkers on a route, and its aftermath as props and
// crowds at fixed offsets from the scene's centre. For the procession one route is advanced
// between placings, so the order of calls is the order of the column; the coffin's walker is kept
// for the camera to follow. The aftermath stages fill one set of spawn parameters in steps, first
// the shape, then the people, then a goal if they leave, and reuse it for the next crowd. The
// shared blocks are free functions that take the scene, so they work for other scenes as well.
constexpr float kProcessionSpeed = 1.75f;
constexpr float kBlockGap = 5.0f;
constexpr float kCoffinGapBefore = 4.0f;
constexpr float kCoffinGapAfter = 8.0f;
// Counted along a route of the security column's own, not from the end of the procession.
constexpr float kColumnAdvance = 78.0f;
constexpr int32_t kBlockCols = 11;
constexpr int32_t kBlockRows = 5;
constexpr int32_t kSideRows = 13;
// With 24 of a block's 55 cells taken, nine draws in a row hit a taken cell less than once in a
// thousand tries, so few mourners are lost.
constexpr int32_t kRedraws = 8;
// A stretch of the aftermath's half ring narrower than the far half.
constexpr float kNarrowArcStart = 3.6415925f;
// The start is pi + 0.5 and the end 2 pi - 0.5, so the stretch spans pi - 1, about 2.14 radians.
constexpr float kNarrowArcEnd = 5.7831850f;
// The movement-violent crowd's wide ring about the dropped coffin.
constexpr float kWideArcStart = 2.4707963f;
// The start is pi / 2 + 0.9 and the end 5 pi / 2 - 0.9, which leaves a gap of 1.8 radians centred
// on pi / 2. The end runs past a full turn so that it stays greater than the start.
constexpr float kWideArcEnd = 6.9539814f;

// A cell of an occupancy grid drawn by `draw` until it is free, at most
// `kRedraws` times more; false when the last draw is taken.
template <class Draw>
bool DrawFreeCell(const std::vector<bool>& taken, int32_t rows, Draw draw, int32_t& col, int32_t& row)
{
    // The cell is not marked here; the caller does that once it has placed someone. The index is
    // col * rows + row, so `rows` must be the row count the caller sized the grid with.
    draw(col, row);
    for (int32_t redraw = 0; taken[static_cast<size_t>(col * rows + row)] && redraw < kRedraws; ++redraw)
        draw(col, row);
    // Tested again because the loop ends either on a free cell or when the redraws run out.
    return !taken[static_cast<size_t>(col * rows + row)];
}

// The mourners at one side of the coffin: columns `firstCol` to
// `firstCol + 2` of the shared 11 x 13 grid, placed `shift` across.
void AddSideMourners(CVignette& scene, CCityConvoyAgent* coffin, std::vector<bool>& taken, int32_t tries,
                     int32_t firstCol, int32_t shift)
{
    // The two callers use columns 8 to 10 and 4 to 6, which do not overlap, so the sides never
    // compete for a cell of the grid they share.
    auto draw = [firstCol](int32_t& col, int32_t& row) {
        col = crt::rand() % 3 + firstCol;
        row = crt::rand() % kSideRows;
    };
    for (int32_t i = 0; i < tries; ++i) {
        int32_t col = 0;
        int32_t row = 0;
        if (!DrawFreeCell(taken, kSideRows, draw, col, row))
            continue;
        // Columns 8 to 10 with a shift of 5 land at 3 to 5, and columns 4 to 6 with a shift of 9
        // at -5 to -3, which keeps the lane around the coffin free. Rows run from -6 to 6, so the
        // coffin is in the middle of their length.
        const NiPoint3 offset(static_cast<float>(col - shift), static_cast<float>(row - 6), 0.0f);
        scene.AttachPersonByColumn(coffin, 0, offset, StateGroupWalk());
        taken[static_cast<size_t>(col * kSideRows + row)] = true;
    }
}

// A piece of the aftermath at a layout point, turned with the scene.
void AftermathProp(CVignette& scene, const char* name, float dx, float dy, float heading)
{
    scene.PlaceProp(name, scene.m_vCentre.x + dx, scene.m_vCentre.y + dy, heading, true, false);
}

void AftermathVehicle(CVignette& scene, const std::string& name, float dx, float dy, float heading)
{
    scene.PlaceVehicle(name, scene.m_vCentre.x + dx, scene.m_vCentre.y + dy, heading, true, false, 0.0f);
}

// A box of `width` x `depth` at (x, y - depth from centre), facing away from
// the gathering point.
void AftermathBox(const CVignette& scene, CrowdSpawnParams& params, float dx, float dy, float width, float depth)
{
    scene.MakeSpawnParams(params);
    params.areaX = scene.m_vCentre.x + dx;
    params.areaY = scene.m_vCentre.y + dy;
    params.formation = kCrowdBox;
    params.sizeA = width;
    params.SetSizeB(depth);
    params.lookAlong = false;
    params.faceAway = true;
    params.lookX = scene.m_vCentre.x;
    params.lookY = scene.m_vCentre.y - kAftermathDepth;
}
} // namespace

// --- Shared with the march

CCityConvoyAgent* AddMournerBlock(CVignette& scene, VignetteRoute& route, int32_t tries, float rowShift, bool signs)
{
    // The block has one walker on the route and everyone else is attached to it at an offset, so
    // the block moves as one. A try that finds no free cell is skipped, which makes `tries` an
    // upper limit and not an exact head count.
    CCityConvoyAgent* leader = scene.AddRouteWalker(route);
    std::vector<bool> taken(static_cast<size_t>(kBlockCols * kBlockRows), false);
    auto draw = [](int32_t& col, int32_t& row) {
        col = crt::rand() % kBlockCols;
        row = crt::rand() % kBlockRows;
    };
    for (int32_t i = 0; i < tries; ++i) {
        int32_t col = 0;
        int32_t row = 0;
        if (!DrawFreeCell(taken, kBlockRows, draw, col, row))
            continue;
        CAgentState* state = StateGroupWalk();
        if (signs) {
            // One mourner in five on average carries a sign. The draw is made only when signs are
            // wanted, so blocks without them use no extra random numbers.
            const int sign = crt::rand() % 5;
            if (sign == 0)
                state = StateGroupWalkSign();
        }
        // Columns become -5 to 5 across. With a row shift of -2 the rows become -2 to 2, so column
        // 10, row 4 lands at (5, 2).
        const NiPoint3 offset(static_cast<float>(col - 5), static_cast<float>(row) + rowShift, 0.0f);
        scene.AttachPersonByColumn(leader, 0, offset, state);
        taken[static_cast<size_t>(col * kBlockRows + row)] = true;
    }
    return leader;
}

// Builds a fresh route, moves `advance` along it, and sets one vehicle followed by seven rows of
// five units, each row with a walker of its own. The caller's own route is not touched.
void AddSecurityColumn(CVignette& scene, const std::string& unit, float advance)
{
    VignetteRoute route;
    scene.BuildRoute(route, scene.m_vCentre.x, scene.m_vCentre.y, scene.m_vCentre.z, kProcessionSpeed, true);
    CVignette::AdvanceRoute(route, advance);
    // Lethal force only matters for the military: without m_bMilitary the truck is used whatever
    // m_bLethal says.
    const char* vehicle = "RiotSquadTruck";
    if (scene.m_bMilitary)
        vehicle = scene.m_bLethal ? "Tank" : "APC";
    scene.AttachVehicle(scene.AddRouteWalker(route), vehicle, NiPoint3(0.0f, 0.0f, 0.0f));
    CVignette::AdvanceRoute(route, 7.0f);
    for (int32_t r = 0; r < 7; ++r) {
        CCityConvoyAgent* row = scene.AddRouteWalker(route);
        // The five stand at -5, -2.5, 0, 2.5 and 5, centred on the row's walker.
        for (int i = 0; i < 5; ++i)
            scene.AttachPerson(row, unit, NiPoint3(static_cast<float>(i) * 2.5f - 5.0f, 0.0f, 0.0f), StateGroupWalk());
        CVignette::AdvanceRoute(route, 2.0f);
    }
}

// --- The funeral

CFuneralVignette::CFuneralVignette()
{
    m_sTitle = ZqString("Funeral");
}

// The cast call fills three names, but only the unit is kept; the security column chooses its
// vehicle from the scene's flags, so the other two stay local.
void CFuneralVignette::Run()
{
    if (m_pCity) {
        std::string vehicleA;
        std::string vehicleB;
        ChooseProtestCast(*this, m_sUnitModel, vehicleA, vehicleB);
        CVignette::Run();
    }
    m_bCloseAtEnd = true;
}

bool CFuneralVignette::CanRunAtLocation()
{
    return CanRunAtSmallBuilding();
}

void CFuneralVignette::BuildProcession(VignetteRoute& route)
{
    Procession(route, 4, 25);
}

// Places `blocks` blocks, the coffin with mourners on both sides, then `blocks` more. With 4
// blocks the route has advanced 20 when the first half is done, the coffin comes at 24 and the
// second half starts at 32. The number of mourners is at most 2 * blocks * tries + 2 * tries: 250
// for 4 and 25, and 96 for 3 and 12.
void CFuneralVignette::Procession(VignetteRoute& route, int32_t blocks, int32_t tries)
{
    BuildRoute(route, m_vCentre.x, m_vCentre.y, m_vCentre.z, kProcessionSpeed, false);
    for (int32_t b = 0; b < blocks; ++b) {
        AddMournerBlock(*this, route, tries, -2.0f, false);
        AdvanceRoute(route, kBlockGap);
    }
    AdvanceRoute(route, kCoffinGapBefore);
    CCityConvoyAgent* coffin = AddRouteWalker(route);
    AttachProp(coffin, "PallbearersWalk", NiPoint3(0.0f, 0.0f, 0.0f));
    // One grid for both sides: three columns on the right, three on the
    // left.
    std::vector<bool> taken(static_cast<size_t>(kBlockCols * kSideRows), false);
    AddSideMourners(*this, coffin, taken, tries, 8, 5);
    AddSideMourners(*this, coffin, taken, tries, 4, 9);
    // The camera methods read this, and they check it for null because it is only set once a
    // procession has been built.
    m_pCoffinLeader = coffin;
    // The coffin's mourners reach 6 along the route and a block's rows reach 2, so 8 is the least
    // advance that keeps the two from overlapping.
    AdvanceRoute(route, kCoffinGapAfter);
    for (int32_t b = 0; b < blocks; ++b) {
        AddMournerBlock(*this, route, tries, -2.0f, false);
        AdvanceRoute(route, kBlockGap);
    }
}

// Holds what the five full-size stages have in common: `everySegment` is passed on negated to
// LineRoute, `activists` swaps some spectators for cheering activists, and `column` adds the
// security forces.
void CFuneralVignette::Funeral(bool everySegment, bool activists, bool column)
{
    VignetteRoute route;
    BuildProcession(route);
    CrowdSpawnParams spectators;
    MakeSpawnParams(spectators);
    spectators.modelColumn = 0;
    spectators.state = StateOnlooker();
    // With activists this asks for 4 and the call below for 1, so the two together match the 5 of
    // a peaceful funeral.
    LineRoute(route, spectators, activists ? 4 : 5, !everySegment);
    if (activists) {
        // The parameters are reused, so the switch from a model column to a model name has to come
        // after the first LineRoute call.
        spectators.modelByName = true;
        spectators.modelName = "Male Activist";
        spectators.state = StateCheer();
        LineRoute(route, spectators, 1, !everySegment);
    }
    if (column)
        AddSecurityColumn(*this, m_sUnitModel, kColumnAdvance);
}

void CFuneralVignette::RunSuccess()
{
    Funeral(true, false, false);
}

// A smaller procession, with 3 blocks each side of the coffin and 12 tries per group, and one
// spectator asked for where the other stages ask for five in total.
void CFuneralVignette::RunFailure()
{
    VignetteRoute route;
    Procession(route, 3, 12);
    CrowdSpawnParams spectators;
    MakeSpawnParams(spectators);
    spectators.modelColumn = 0;
    spectators.state = StateOnlooker();
    LineRoute(route, spectators, 1, false);
}

void CFuneralVignette::RunSuppressed()
{
    Funeral(false, false, true);
}

void CFuneralVignette::RunRegimeViolence()
{
    Funeral(false, false, true);
}

void CFuneralVignette::RunBothViolent()
{
    Funeral(false, true, true);
}

void CFuneralVignette::RunMovementViolence()
{
    Funeral(true, true, false);
}

void CFuneralVignette::PositionCamera(CCityCamera& camera)
{
    if (m_pCoffinLeader) {
        const NiPoint3 at = m_pCoffinLeader->GetWorldPosition();
        camera.SetPosition(at.x, at.y, camera.GetPosition().z);
    }
    camera.SetZoom(0.2f);
    camera.SetHeading(-m_fHeading);
}

// Follows the coffin on every call, but turns and zooms only after 1.5 s. The time is added last
// and the test is strict, so with frames of 0.5 s the fifth call is the first to turn.
void CFuneralVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    if (m_pCoffinLeader) {
        const NiPoint3 at = m_pCoffinLeader->GetWorldPosition();
        camera.SetPosition(at.x, at.y, camera.GetPosition().z);
    }
    if (m_fCameraTime > 1.5f) {
        camera.AddZoom(0.05f * dt);
        camera.AddHeading(-0.1f * dt);
    }
    m_fCameraTime += dt;
}

void CFuneralVignette::ChooseSounds()
{
    m_aSoundKey[0] = 499;
    m_aSoundKey[1] = 500;
    if (!m_bSuccess)
        m_aSoundKey[2] = 250;
    else
        m_aSoundKey[2] = m_iScale >= 5 ? 252 : 251;
    m_aSoundKey[3] = -1;
}

// --- The aftermath's shared blocks

void PositionAftermathCamera(CVignette& scene, CCityCamera& camera)
{
    CCitySceneRect rect;
    // Only the result matters, not the rectangle: without a location the stage length becomes zero
    // and the camera is left where it was.
    if (!scene.GetLocationRect(rect)) {
        scene.m_fStageDuration = 0.0f;
        return;
    }
    camera.SetPosition(scene.m_vCentre.x, scene.m_vCentre.y - kAftermathDepth, camera.GetPosition().z);
    // The constant is -110 degrees in radians, so a scene heading of 0.5 gives about -2.42.
    camera.SetHeading(-1.9198622f - scene.m_fHeading);
    camera.SetZoom(0.4f);
    scene.m_iOrbitBit = 1;
}

// The layout is mirrored about the centre's x: barriers at -8 and 8, and vehicles at -30 and 30
// turned by 135 degrees in opposite directions.
void PlaceAftermathBlockade(CVignette& scene, const std::string& vehicleA, const std::string& vehicleB)
{
    AftermathProp(scene, "Wood Blockade", -8.0f, -kAftermathDepth, 0.0f);
    AftermathProp(scene, "Wood Blockade", 8.0f, -kAftermathDepth, 0.0f);
    AftermathVehicle(scene, vehicleB, 30.0f, -30.0f, -2.3561945f);
    AftermathVehicle(scene, vehicleA, -30.0f, -30.0f, 2.3561945f);
}

void PlaceAftermathPress(CVignette& scene, bool movementViolence)
{
    // Movement violence moves only the truck, 5 further from the centre; the crew stays where it
    // is.
    AftermathVehicle(scene, "TVTruck", -30.0f, movementViolence ? -25.0f : -20.0f, kScenePi);
    AftermathProp(scene, "News Crew", -32.0f, -36.0f, kScenePi / 2.0f);
}

void AddAftermathArrests(CVignette& scene, const std::string& unit)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    // Each detainee has a guard one unit away: the first at the same depth, the other two at the
    // same x. A count of 1 in a 1 x 1 box is how a single person is put at a chosen spot.
    const struct {
        const char* model;
        float dx, dy, guardX, guardY;
    } pairs[] = {{"Citizen Male Young 01", 13.0f, -31.36f, 12.0f, -31.36f},
                 {"Citizen Male Young 02", -7.0f, -37.36f, -7.0f, -36.36f},
                 {"Generic Worker", 2.0f, -33.36f, 2.0f, -32.36f}};
    for (const auto& pair : pairs) {
        CrowdSpawnParams one;
        AftermathBox(scene, one, pair.dx, pair.dy, 1.0f, 1.0f);
        AftermathModel(one, 1, pair.model, StateSit());
        people->SpawnCrowd(one, scene.m_kCrowd);
        // The same parameters serve detainee and guard, so the box is filled in again before the
        // guard's model is set.
        AftermathBox(scene, one, pair.guardX, pair.guardY, 1.0f, 1.0f);
        AftermathModel(one, 1, unit, StatePoliceIdle());
        people->SpawnCrowd(one, scene.m_kCrowd);
    }
}

void AddAftermathCordon(CVignette& scene, const std::string& unit)
{
    CrowdSpawnParams cordon;
    AftermathBox(scene, cordon, 0.0f, -34.36f, 20.0f, 8.0f);
    AftermathModel(cordon, 9, unit, StatePoliceIdle());
    SpawnAftermathCrowd(scene, cordon);
}

void AddAftermathCasualties(CVignette& scene, int32_t column)
{
    // Returns before the box is built, so a scene without casualties spawns nothing here.
    if (scene.casnum == 0)
        return;
    CrowdSpawnParams bodies;
    AftermathBox(scene, bodies, 0.0f, -34.36f, 20.0f, 8.0f);
    bodies.modelColumn = column;
    // Widened before the multiplication so that it is done in 64 bits; a casnum of 3 asks for 15
    // bodies, in the same box the cordon uses.
    SpawnCasualties(scene, bodies, 5 * static_cast<int64_t>(scene.casnum), scene.m_bLethal, kBloodPoolTurn);
}

// Describes the two sides separately and lets SpawnChases bring them together: runners on the arc
// with a goal 60 to 80 out, and chasers by unit model in the box. The states are passed as
// arguments and not set in the parameters.
void AddAftermathChases(CVignette& scene, int32_t column, CAgentState* runnerState, const std::string& unit)
{
    CrowdSpawnParams runners;
    scene.MakeSpawnParams(runners);
    AftermathArc(scene, runners, kAftermathDepth, 16.0f, 19.0f, kAftermathArcStart, kAftermathArcEnd);
    runners.modelColumn = column;
    AftermathGoal(runners, 60.0f, 80.0f);
    CrowdSpawnParams chasers;
    AftermathBox(scene, chasers, 0.0f, -34.36f, 20.0f, 5.0f);
    chasers.modelByName = true;
    chasers.modelName = unit;
    SpawnChases(scene, runners, runnerState, chasers, StatePoliceTimedRun());
}

void AftermathArc(const CVignette& scene, CrowdSpawnParams& params, float depth, float inner, float outer,
                  float start, float end)
{
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y - depth;
    params.lookAlong = false;
    params.faceAway = false;
    params.lookX = scene.m_vCentre.x;
    // Uses kAftermathDepth and not `depth`, so a crowd whose arc is centred elsewhere, such as at
    // 30.36, still looks at the gathering point.
    params.lookY = scene.m_vCentre.y - kAftermathDepth;
    params.formation = kCrowdArc;
    params.sizeA = inner;
    params.SetSizeB(outer);
    params.SetExtraFloat(start);
    params.arcEnd = end;
    // Clears a goal left by the previous crowd, since callers reuse one set of parameters.
    // AftermathGoal must therefore come after this function, or its goal is lost.
    params.sectorTarget = false;
}

void AftermathGoal(CrowdSpawnParams& params, float inner, float outer)
{
    params.sectorTarget = true;
    params.sectorInner = inner;
    params.sectorOuter = outer;
    params.sectorStart = kAftermathArcStart;
    params.sectorEnd = kAftermathArcEnd;
    // Copies the area's centre as it is now, so the area has to be set first; a later change to it
    // does not move the goal.
    params.sectorCentreX = params.areaX;
    params.sectorCentreY = params.areaY;
}

// Undoes an earlier AftermathModel on the same parameters by turning modelByName off and clearing
// the name, so the two can be called in either order between spawns.
void AftermathPeople(CrowdSpawnParams& params, int64_t count, int32_t column, CAgentState* state)
{
    params.count = StageCrowdCount(count);
    params.modelByName = false;
    params.modelColumn = column;
    params.modelName.clear();
    params.state = state;
}

void AftermathModel(CrowdSpawnParams& params, int64_t count, const std::string& model, CAgentState* state)
{
    params.count = StageCrowdCount(count);
    params.modelByName = true;
    params.modelName = model;
    params.state = state;
}

// Without a city or its pedestrians the crowd is silently left out, which spares the stages a
// check of their own.
void SpawnAftermathCrowd(CVignette& scene, const CrowdSpawnParams& params)
{
    if (CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr)
        people->SpawnCrowd(params, scene.m_kCrowd);
}

// --- The funeral aftermath

CFuneralAftermathVignette::CFuneralAftermathVignette()
{
    m_sTitle = ZqString("Funeral Aftermath");
    m_sCaption = ZqString("Some message describing what happened goes here");
}

// Unlike the funeral it keeps both vehicle names as members, because the blockade is built from
// them during the stage.
void CFuneralAftermathVignette::Run()
{
    if (m_pCity) {
        ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
        CVignette::Run();
    }
    m_bCloseAtEnd = true;
}

bool CFuneralAftermathVignette::CanRunAtLocation()
{
    return CanRunAtSmallBuilding();
}

void CFuneralAftermathVignette::PositionCamera(CCityCamera& camera)
{
    PositionAftermathCamera(*this, camera);
}

void CFuneralAftermathVignette::AddArrests()
{
    AddAftermathArrests(*this, m_sUnitModel);
}

// Sets an idle crowd that grows with public feeling, then a fixed group of 30 on a narrower arc
// that watches before it walks off.
void CFuneralAftermathVignette::RunSuccess()
{
    AftermathProp(*this, "PallbearersIdle", 0.0f, -30.36f, 0.0f);
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    AftermathArc(*this, crowd, 30.36f, 5.0f, 17.0f, kAftermathArcStart, kAftermathArcEnd);
    // The added 1 keeps a crowd of 15 when both values are zero; support 2 and enthusiasm 1 give 4
    // * 15 = 60. The first value is widened so that the sum is made in 64 bits.
    const int64_t mood = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm + 1;
    AftermathPeople(crowd, mood * 15, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, crowd);
    AftermathArc(*this, crowd, 30.36f, 15.0f, 18.0f, kNarrowArcStart, kNarrowArcEnd);
    AftermathPeople(crowd, 30, 7, StateOnlookerThenWalk());
    // Set after the first spawn, so it applies to the departing group and not to the onlookers who
    // stay.
    crowd.behaviourParam = 100;
    AftermathGoal(crowd, 30.0f, 40.0f);
    SpawnAftermathCrowd(*this, crowd);
}

void CFuneralAftermathVignette::RunSuppressed()
{
    AftermathProp(*this, "PallbearersIdleDropped", 0.0f, -39.0f, 0.0f);
    PlaceAftermathBlockade(*this, m_sVehicleA, m_sVehicleB);
    if (m_bPress)
        PlaceAftermathPress(*this, false);
    AddAftermathCordon(*this, m_sUnitModel);
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    AftermathArc(*this, crowd, kAftermathDepth, 14.0f, 22.0f, kAftermathArcStart, kAftermathArcEnd);
    AftermathPeople(crowd, 50, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, crowd);
    AftermathArc(*this, crowd, kAftermathDepth, 18.0f, 22.0f, kAftermathArcStart, kAftermathArcEnd);
    AftermathPeople(crowd, 30, 7, StateOnlookerThenWalk());
    crowd.behaviourParam = 100;
    AftermathGoal(crowd, 30.0f, 40.0f);
    SpawnAftermathCrowd(*this, crowd);
}

// Serves both violent stages with regime forces. `riot` replaces the onlookers with rioters and
// activists and brings the press in even without m_bPress; the arrests, cordon, casualties and
// chases are the same either way.
void CFuneralAftermathVignette::Violence(bool riot)
{
    AftermathProp(*this, m_bLethal ? "PallbearersDeadDropped" : "PallbearersIdleDropped", 0.0f, -39.0f, 0.0f);
    PlaceAftermathBlockade(*this, m_sVehicleA, m_sVehicleB);
    if (riot || m_bPress)
        PlaceAftermathPress(*this, false);
    AddArrests();
    AddAftermathCordon(*this, m_sUnitModel);
    AddAftermathCasualties(*this, 7);
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    AftermathArc(*this, crowd, kAftermathDepth, 14.0f, 22.0f, kAftermathArcStart, kAftermathArcEnd);
    // Rioters stand where the onlookers of regime violence alone stand.
    if (riot) {
        AftermathPeople(crowd, 50, 7, StateRiot());
        SpawnAftermathCrowd(*this, crowd);
        // The arc is left as it was, so the activists share the rioters' ground.
        AftermathModel(crowd, 15, "Male Activist", StateRiot());
        SpawnAftermathCrowd(*this, crowd);
    } else {
        AftermathPeople(crowd, 50, 7, StateOnlooker());
        SpawnAftermathCrowd(*this, crowd);
    }
    AftermathArc(*this, crowd, kAftermathDepth, 18.0f, 22.0f, kAftermathArcStart, kAftermathArcEnd);
    AftermathPeople(crowd, 40, 7, StateOnlookerThenRun());
    crowd.behaviourParam = 100;
    AftermathGoal(crowd, 40.0f, 90.0f);
    SpawnAftermathCrowd(*this, crowd);
    AddAftermathChases(*this, 7, StateOnlookerTimedRun(), m_sUnitModel);
}

void CFuneralAftermathVignette::RunRegimeViolence()
{
    Violence(false);
}

void CFuneralAftermathVignette::RunBothViolent()
{
    Violence(true);
}

// Has no blockade, cordon or arrests. One wide arc serves all four spawns, with only the count,
// model and state changing, so the groups mingle.
void CFuneralAftermathVignette::RunMovementViolence()
{
    AftermathProp(*this, "PallbearersIdleDropped", 0.0f, -39.0f, 0.0f);
    PlaceAftermathPress(*this, true);
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    AftermathArc(*this, crowd, 39.0f, 5.0f, 20.0f, kWideArcStart, kWideArcEnd);
    AftermathPeople(crowd, 15, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, crowd);
    // The draws give 30 to 34 more onlookers, 25 to 29 rioters and 5 to 11 activists; with the
    // first 15 that asks for 75 to 89 people.
    const int more = crt::rand() % 5 + 30;
    AftermathPeople(crowd, more, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, crowd);
    const int rioters = crt::rand() % 5 + 25;
    AftermathPeople(crowd, rioters, 7, StateRiot());
    SpawnAftermathCrowd(*this, crowd);
    const int activists = crt::rand() % 7 + 5;
    AftermathModel(crowd, activists, "Male Activist", StateRiot());
    SpawnAftermathCrowd(*this, crowd);
}

// The order of the tests decides the cues. Success comes first whatever the violence flags say,
// regime violence outranks movement violence, and the last branch is left with movement violence
// alone, suppressed or not. In each set a closing cue is its opening cue plus 6, so a lethal
// failure with regime violence gives 503, 509, 255 and 261.
void CFuneralAftermathVignette::ChooseSounds()
{
    struct Cues {
        int32_t open, close, openB, closeB;
    };
    Cues cues{505, 511, 257, 263};
    if (m_bSuccess)
        cues = {506, 512, 258, 264};
    else if (!m_bSuppressed && !m_bRegimeViolence && !m_bMovementViolence)
        cues = {505, 511, 257, 263};
    else if (m_bSuppressed && !m_bRegimeViolence && !m_bMovementViolence)
        cues = {504, 510, 256, 262};
    else if (m_bRegimeViolence && m_bLethal)
        cues = {503, 509, 255, 261};
    else if (m_bRegimeViolence)
        // Its own closing cue, one less than the lethal one's.
        cues = {502, 508, 254, 260};
    else
        cues = {501, 507, 253, 259};
    m_aSoundKey[0] = cues.open;
    m_aSoundKey[1] = cues.close;
    m_aSoundKey[2] = cues.openB;
    m_aSoundKey[3] = cues.closeB;
}

CVignette* MakeFuneralVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CFuneralVignette();
}

// Support and enthusiasm are copied from the request here because RunSuccess sizes its crowd from
// them, so they must be set before the scene runs.
CVignette* MakeFuneralAftermathVignette(const model::SceneRequest& request, CVignette* /*predecessor*/)
{
    auto* aftermath = new CFuneralAftermathVignette();
    aftermath->m_iPublicSupport = request.crowdSupport;
    aftermath->m_iPublicEnthusiasm = request.crowdEnthusiasm;
    return aftermath;
}
