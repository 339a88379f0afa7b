// The rally's aftermath: its stages, camera and sounds, and the blocks the
// vigil's aftermath shares with it.
#include "CRallyAftermathVignette.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileInstance.h"
#include "CFuneralVignette.h"
#include "CRallyVignette.h"
#include "CityAgent.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "VignetteAftermath.h"
#include "platform/crt/CrtRand.h"

namespace {

// The unit line's box 12 in front of the marker, facing away from it.
void ProtestUnitBox(const CVignette& scene, CrowdSpawnParams& params, float depth)
{
    // Fills the record first; the lines below then override its placement. Callers may still
    // change the box afterwards, as AddGuardedDetainees does.
    scene.MakeSpawnParams(params);
    params.formation = kCrowdBox;
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y - 12.0f;
    params.sizeA = 20.0f;
    params.SetSizeB(depth);
    params.faceAway = true;
    params.lookX = scene.m_vCentre.x;
    params.lookY = scene.m_vCentre.y;
}

// A record for the protesters' half ring about the crowd's point.
} // namespace

CrowdSpawnParams ProtestCrowd(const CVignette& scene, float inner, float outer)
{
    // Returned by value so that a stage can spawn several crowds from the one record, changing
    // only the people between them.
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    ProtestAftermathArc(scene, params, kProtestAftermathDepth, inner, outer, kProtestArcStart, kProtestArcEnd);
    return params;
}

// --- Shared blocks

void ProtestAftermathArc(const CVignette& scene, CrowdSpawnParams& params, float depth, float inner, float outer,
                         float start, float end)
{
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y - depth;
    // The look and target fields are set back as well because stages reuse one record. Looking at
    // the arc's own centre turns the crowd inwards.
    params.lookAlong = false;
    params.faceAway = false;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    params.formation = kCrowdArc;
    // Ring radii pass through StageCrowdRadius, while the goal radii in ProtestAftermathGoal are
    // used as given.
    params.sizeA = StageCrowdRadius(inner);
    params.SetSizeB(StageCrowdRadius(outer));
    params.SetExtraFloat(start);
    params.arcEnd = end;
    // Drops a goal left by an earlier crowd. A goal must therefore be set after the arc, never
    // before it.
    params.sectorTarget = false;
}

void ProtestAftermathGoal(CrowdSpawnParams& params, float inner, float outer)
{
    params.sectorTarget = true;
    params.sectorInner = inner;
    params.sectorOuter = outer;
    params.sectorStart = kProtestArcStart;
    params.sectorEnd = kProtestArcEnd;
    // The goal ring is centred on the crowd's own point, so the area must already be set.
    params.sectorCentreX = params.areaX;
    params.sectorCentreY = params.areaY;
}

void PlaceProtestBarricades(CVignette& scene)
{
    const float x = scene.m_vCentre.x;
    const float y = scene.m_vCentre.y;
    scene.PlaceProp("Wood Blockade", x - 8.0f, y - 6.0f, 0.0f, true, false);
    scene.PlaceProp("Wood Blockade", x + 8.0f, y - 6.0f, 0.0f, true, false);
}

void PlaceProtestPress(CVignette& scene)
{
    scene.PlacePropsAtMarkers("News Crew", "NEWSCREW01", 0.0f, 0.0f, 0.0f);
    scene.PlaceVehiclesAtMarkers("TVTruck", "NEWSTRUCK02", 0.0f, 0.0f, 0.0f, 0.0f);
}

void PlaceProtestRegimeVehicles(CVignette& scene, const std::string& vehicleA, const std::string& vehicleB)
{
    scene.PlaceVehiclesAtMarkers(vehicleA, "POLICECAR02", 0.0f, 0.0f, 0.0f, 0.0f);
    scene.PlaceVehiclesAtMarkers(vehicleB, "VAN02", 0.0f, 0.0f, 0.0f, 0.0f);
}

void PlaceProtestAmbulance(CVignette& scene)
{
    // One draw picks between the two ambulance models, and it is made even if no marker is found.
    const int draw = crt::rand();
    scene.PlaceVehiclesAtMarkers(draw % 2 == 1 ? "Ambulance01" : "Ambulance02", "AMBULANCE02", 0.0f, 0.0f, 0.0f,
                                 0.0f);
}

void AddProtestUnitLine(CVignette& scene, const std::string& unit)
{
    CrowdSpawnParams line;
    ProtestUnitBox(scene, line, 8.0f);
    // Nine officers share the box, 20 wide and 8 deep.
    AftermathModel(line, 9, unit, StatePoliceIdle());
    SpawnAftermathCrowd(scene, line);
}

void AddProtestCasualties(CVignette& scene, int32_t column)
{
    // Without casualties there is nothing to lay out, so no record is built.
    if (scene.casnum == 0)
        return;
    CrowdSpawnParams bodies;
    ProtestUnitBox(scene, bodies, 8.0f);
    bodies.modelColumn = column;
    // Five bodies for each unit of casnum, so 2 gives 10. The cast widens the product before it is
    // multiplied.
    SpawnCasualties(scene, bodies, 5 * static_cast<int64_t>(scene.casnum), scene.m_bLethal, kProtestPoolTurn);
}

void AddBodiesAtVan(CVignette& scene)
{
    // The bodies belong to lethal outcomes only. The marker search below also needs the city and
    // the location's tile, so all are tested first.
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!scene.m_bLethal || !people || !scene.m_pLocationTile)
        return;
    std::vector<CCityMarker> vans;
    scene.m_pCity->FindNodesByName(vans, "VAN02", scene.m_pLocationTile->m_uiID, 0.0f, 0.0f, 0.0f, 0.0f, -1);
    // No van marker means no bodies; when there are several, only the first is used.
    if (vans.empty())
        return;
    // Laid out about the van's marker, not the scene's.
    const NiPoint3 van = vans.front().GetWorldPosition();
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    // Origin and heading move to the van's marker too, so that the box turns with the van. The
    // area then lies 9 in front of it.
    params.originX = van.x;
    params.originY = van.y;
    params.heading = -VignetteMarkerAngle(vans.front());
    params.formation = kCrowdBox;
    params.areaX = van.x;
    params.areaY = van.y - 9.0f;
    params.sizeA = 4.0f;
    params.SetSizeB(3.0f);
    params.faceAway = true;
    params.lookX = van.x;
    params.lookY = van.y;
    AftermathModel(params, 2, "Citizen Male Young 01", StateOnGround());
    // A list of their own lets the blood pools go under these bodies alone; they join the scene's
    // crowd as well, like the people of the other blocks.
    std::vector<CCityAgent*> bodies;
    people->SpawnCrowd(params, bodies);
    scene.m_kCrowd.insert(scene.m_kCrowd.end(), bodies.begin(), bodies.end());
    PlaceBloodPools(scene, bodies, kProtestPoolTurn);
}

void AddProtestChases(CVignette& scene, int32_t column, CAgentState* runnerState, const std::string& unit)
{
    CrowdSpawnParams runners;
    scene.MakeSpawnParams(runners);
    // The arc comes before the goal: it clears the target and sets the point the goal is centred
    // on. The runners start in the 16 to 19 ring and make for 60 to 80.
    ProtestAftermathArc(scene, runners, kProtestAftermathDepth, 16.0f, 19.0f, kProtestArcStart, kProtestArcEnd);
    runners.modelColumn = column;
    ProtestAftermathGoal(runners, 60.0f, 80.0f);
    CrowdSpawnParams chasers;
    // Chasers start from the unit's box, but 5 deep instead of 8. Their state is fixed below,
    // while the runners' comes from the caller.
    ProtestUnitBox(scene, chasers, 5.0f);
    chasers.modelByName = true;
    chasers.modelName = unit;
    SpawnChases(scene, runners, runnerState, chasers, StatePoliceTimedRun());
}

void AddGuardedDetainees(CVignette& scene, const std::string& unit, const GuardedDetainee* pairs, size_t count)
{
    CrowdSpawnParams one;
    ProtestUnitBox(scene, one, 1.0f);
    // Shrinks the 20 wide box to 1 by 1, so each person stands close to the offset given in the
    // table.
    one.sizeA = 1.0f;
    for (size_t i = 0; i < count; ++i) {
        // One record serves both people of a pair: the area, model and state are replaced before
        // each spawn, and the facing away from the centre is kept.
        const GuardedDetainee& pair = pairs[i];
        one.areaX = scene.m_vCentre.x + pair.dx;
        one.areaY = scene.m_vCentre.y + pair.dy;
        AftermathModel(one, 1, pair.model, StateSit());
        SpawnAftermathCrowd(scene, one);
        one.areaX = scene.m_vCentre.x + pair.guardX;
        one.areaY = scene.m_vCentre.y + pair.guardY;
        AftermathModel(one, 1, unit, StatePoliceIdle());
        SpawnAftermathCrowd(scene, one);
    }
}

void AddProtestDetainees(CVignette& scene, const std::string& unit)
{
    // Offsets from the scene's centre, the detainee's first and then the guard's. Each guard
    // stands 1 away: the first pair is at (13, -9) and (12, -9).
    static const GuardedDetainee kPairs[] = {{"Citizen Male Young 01", 13.0f, -9.0f, 12.0f, -9.0f},
                                             {"Citizen Male Young 02", -7.0f, -15.0f, -7.0f, -14.0f},
                                             {"Generic Worker", 2.0f, -11.0f, 2.0f, -10.0f}};
    AddGuardedDetainees(scene, unit, kPairs, std::size(kPairs));
}

void PlaceProtestCrackdown(CVignette& scene, bool press, const std::string& vehicleA, const std::string& vehicleB)
{
    PlaceProtestBarricades(scene);
    // The press is the only optional part; barricades, vehicles and ambulance are requested every
    // time.
    if (press)
        PlaceProtestPress(scene);
    PlaceProtestRegimeVehicles(scene, vehicleA, vehicleB);
    PlaceProtestAmbulance(scene);
}

void SpawnProtestLeavers(CVignette& scene, CrowdSpawnParams& params, int64_t count, int32_t column,
                         CAgentState* state, float goalInner, float goalOuter)
{
    // The caller must already have laid the arc, since the goal is centred on the record's area.
    // The goal stays in the record afterwards, until the next arc clears it.
    AftermathPeople(params, count, column, state);
    params.behaviourParam = 100;
    ProtestAftermathGoal(params, goalInner, goalOuter);
    SpawnAftermathCrowd(scene, params);
}

void SpawnProtestCrackdownFlight(CVignette& scene, CrowdSpawnParams& params, int32_t column, CAgentState* fleeState,
                                 CAgentState* chaseState, const std::string& unit)
{
    // Moves the caller's record from its standing crowd's ring to the outer one, 18 to 22, before
    // the 40 leavers are spawned.
    ProtestAftermathArc(scene, params, kProtestAftermathDepth, 18.0f, 22.0f, kProtestArcStart, kProtestArcEnd);
    SpawnProtestLeavers(scene, params, 40, column, fleeState, 40.0f, 90.0f);
    AddBodiesAtVan(scene);
    // Despite its name, chaseState is given to the people being chased; the officers' state is set
    // in AddProtestChases.
    AddProtestChases(scene, column, chaseState, unit);
}

void RunProtestMovementViolence(CVignette& scene, int64_t signs)
{
    // Asks for the press without looking at the scene's press flag.
    PlaceProtestPress(scene);
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    // One wide arc, only 6 in front of the marker, serves every crowd below; between spawns just
    // the people change.
    ProtestAftermathArc(scene, params, 6.0f, 5.0f, 20.0f, kProtestWideStart, kProtestWideEnd);
    AftermathPeople(params, 15, 6, StateCheer());
    SpawnAftermathCrowd(scene, params);
    // A count of zero or less skips the sign holders altogether.
    if (signs > 0) {
        AftermathPeople(params, signs, 6, StateHoldSign());
        SpawnAftermathCrowd(scene, params);
    }
    // Gives 30 to 34 cheering; the rioters below number 25 to 29 and the activists 5 to 11. With
    // the rally's 7 signs and the first 15, the scene asks for 82 to 96 people.
    const int cheering = crt::rand() % 5 + 30;
    AftermathPeople(params, cheering, 6, StateCheer());
    SpawnAftermathCrowd(scene, params);
    const int rioting = crt::rand() % 5 + 25;
    AftermathPeople(params, rioting, 6, StateRiot());
    SpawnAftermathCrowd(scene, params);
    const int activists = crt::rand() % 7 + 5;
    AftermathModel(params, activists, "Male Activist", StateRiot());
    SpawnAftermathCrowd(scene, params);
}

void ChooseProtestAftermathSounds(CVignette& scene, const int32_t (&rows)[6][4])
{
    // The rows are 0 success, 1 neither suppressed nor violent, 2 suppressed without violence, 3
    // lethal and 4 non-lethal regime violence, 5 violence by the movement alone. Regime violence
    // is tested before the movement's, so a scene with both takes row 3 or 4. Callers must keep
    // their tables in this order.
    int row = 5;
    if (scene.m_bSuccess)
        row = 0;
    else if (!scene.m_bSuppressed && !scene.m_bRegimeViolence && !scene.m_bMovementViolence)
        row = 1;
    else if (scene.m_bRegimeViolence)
        row = scene.m_bLethal ? 3 : 4;
    else if (!scene.m_bMovementViolence)
        row = 2;
    for (int i = 0; i < 4; ++i)
        scene.m_aSoundKey[i] = rows[row][i];
}

// --- The rally's aftermath

CRallyAftermathVignette::CRallyAftermathVignette(CVignette* predecessor) : CProtestAftermathVignette(predecessor)
{
    m_sTitle = ZqString("Mass Protest: Rally Aftermath");
    m_sCaption = ZqString("Some message describing what happened goes here");
}

bool CRallyAftermathVignette::CanRunAtLocation()
{
    // The speaker's marker becomes the centre, from which the stages measure their offsets;
    // without it the scene cannot run.
    return CentreOnMarker("MOVSPEAKER01");
}

void CRallyAftermathVignette::Run()
{
    // Leaves before the base run, so without a city no stage is run and close at end is not set
    // here.
    if (!m_pCity)
        return;
    PlacePropsAtMarkers("Podium", "MOVSPEAKER01", 0.0f, 0.0f, 0.0f);
    // The cast is chosen before the base run because the stages read the unit model and both
    // vehicles.
    ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
    CProtestAftermathVignette::Run();
}

void CRallyAftermathVignette::PositionCamera(CCityCamera& camera)
{
    // The base placement goes first, so that the heading and zoom below replace its own. The
    // heading is the scene's, negated, less 110 degrees.
    CVignette::PositionCamera(camera);
    camera.SetHeading(-1.91986f - m_fHeading);
    camera.SetZoom(0.4f);
    m_iOrbitBit = 1;
}

void CRallyAftermathVignette::End()
{
    // The base end is completed before the city objects around the location are reset.
    CVignette::End();
    ResetCityObjectsAround(0, 0xFFFF);
}

void CRallyAftermathVignette::ChooseSounds()
{
    static const int32_t kRows[6][4] = {{450, 456, 178, 184}, {449, 455, 177, 183}, {448, 454, 176, 182},
                                        {447, 453, 175, 181}, {446, 452, 174, 180}, {445, 451, 173, 179}};
    ChooseProtestAftermathSounds(*this, kRows);
}

void CRallyAftermathVignette::AddDetainees()
{
    AddProtestDetainees(*this, m_sUnitModel);
}

void CRallyAftermathVignette::RunSuccess()
{
    if (m_bPress)
        PlaceProtestPress(*this);
    // Widened before the sum, so two large levels cannot overflow 32 bits.
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params = ProtestCrowd(*this, 5.0f, 17.0f);
    // The one added keeps a crowd of 15 when both levels are zero; support 2 with enthusiasm 3
    // gives 15 * 6 = 90.
    AftermathPeople(params, 15 * (support + 1), 6, StateCheer());
    SpawnAftermathCrowd(*this, params);
    AftermathPeople(params, 15, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, params);
    // The leavers get a narrower arc at 15 to 18, partly inside the crowd's 5 to 17 ring, and then
    // walk out to 30 to 40.
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 15.0f, 18.0f, kProtestNarrowStart, kProtestNarrowEnd);
    SpawnProtestLeavers(*this, params, 30, 6, StateCheerThenWalk(), 30.0f, 40.0f);
}

void CRallyAftermathVignette::RunSuppressed()
{
    PlaceProtestBarricades(*this);
    if (m_bPress)
        PlaceProtestPress(*this);
    PlaceProtestRegimeVehicles(*this, m_sVehicleA, m_sVehicleB);
    AddProtestUnitLine(*this, m_sUnitModel);
    // The standing crowd starts at 14, further out than the 5 of a success. With its signs and
    // leavers it comes to 50 + 5 + 30 = 85 people.
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 6, StateCheer());
    SpawnAftermathCrowd(*this, params);
    AftermathPeople(params, 5, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, params);
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 18.0f, 22.0f, kProtestArcStart, kProtestArcEnd);
    SpawnProtestLeavers(*this, params, 30, 6, StateCheerThenWalk(), 30.0f, 40.0f);
}

void CRallyAftermathVignette::RunRegimeViolence()
{
    // Shares its blocks with RunBothViolent, so a change to one usually needs a look at the other.
    // Here the press still depends on the scene's flag and the crowd cheers.
    PlaceProtestCrackdown(*this, m_bPress, m_sVehicleA, m_sVehicleB);
    AddDetainees();
    AddProtestUnitLine(*this, m_sUnitModel);
    AddProtestCasualties(*this, 6);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 6, StateCheer());
    SpawnAftermathCrowd(*this, params);
    AftermathPeople(params, 5, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, params);
    // Goes last because it moves params to the outer ring and leaves a goal in it; a standing
    // crowd spawned afterwards would inherit both.
    SpawnProtestCrackdownFlight(*this, params, 6, StateCheerThenRun(), StateCheerTimedRun(), m_sUnitModel);
}

void CRallyAftermathVignette::RunBothViolent()
{
    // The press is asked for whatever m_bPress says, as in RunMovementViolence.
    PlaceProtestCrackdown(*this, true, m_sVehicleA, m_sVehicleB);
    AddDetainees();
    AddProtestUnitLine(*this, m_sUnitModel);
    AddProtestCasualties(*this, 6);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 6, StateRiot());
    SpawnAftermathCrowd(*this, params);
    AftermathPeople(params, 5, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, params);
    // The activists join the rioters in the same 14 to 22 ring, bringing the standing crowd to 50
    // + 5 + 15 = 70.
    AftermathModel(params, 15, "Male Activist", StateRiot());
    SpawnAftermathCrowd(*this, params);
    SpawnProtestCrackdownFlight(*this, params, 6, StateCheerThenRun(), StateCheerTimedRun(), m_sUnitModel);
}

void CRallyAftermathVignette::RunMovementViolence()
{
    RunProtestMovementViolence(*this, 7);
}

CVignette* MakeRallyAftermathVignette(const model::SceneRequest& /*request*/, CVignette* predecessor)
{
    // The predecessor is the protest that a successful Start dismisses; it may be null.
    return new CRallyAftermathVignette(predecessor);
}
