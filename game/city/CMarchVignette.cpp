// The march's gathering, marchers, spectators, security column, camera and
// cues, and its aftermath's pieces, crowds, camera and cues.
#include "CMarchVignette.h"

#include <cstdint>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CRallyVignette.h"
#include "CityConvoyAgent.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "SceneRequests.h"
#include "platform/crt/CrtRand.h"

namespace {
// Builds the march and its aftermath from a few shared pieces. In the march, Run picks the
// security model before the base Run plays the stage, because the column is made from it; the
// stages then combine the gathering, the marching blocks and the spectators. The last block's
// walker is kept as m_pFrontLeader, and both camera methods follow it. The aftermath borrows the
// funeral aftermath's helpers, with Regime serving its three stages in which the regime acts.
// Crowd records are reused from one spawn to the next, so the order of the calls that fill them
// matters.
constexpr float kMarchSpeed = 1.75f;
constexpr float kMarchBlockGap = 5.0f;
// The gathering point G, south of the centre.
constexpr float kGatherDepth = 33.36f;
// The success crowd of the aftermath stands a little nearer.
constexpr float kCheerDepth = 30.36f;
// Angles in radians, cut from the half turn between pi and 2 pi: the narrow arc leaves out 0.5 at
// each end (3.1416 + 0.5 = 3.6416), the wide one 0.1. The shared kAftermathArc pair leaves out
// 0.2.
constexpr float kMarchNarrowStart = 3.6415925f;
constexpr float kMarchNarrowEnd = 5.7831850f;
constexpr float kMarchWideStart = 3.2415924f;
constexpr float kMarchWideEnd = 6.1831851f;

// A crowd of the gathering: a half ring about G, facing G.
void GatherArc(const CVignette& scene, CrowdSpawnParams& params, float inner, float outer)
{
    // Refills the record from the scene's defaults first, so the places and sizes set below must
    // come after it.
    scene.MakeSpawnParams(params);
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y - kGatherDepth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    params.formation = kCrowdArc;
    params.sizeA = inner;
    params.SetSizeB(outer);
    params.SetExtraFloat(kAftermathArcStart);
    params.arcEnd = kAftermathArcEnd;
}

} // namespace

// The record comes by value, so clearing its state leaves the caller's copy alone. The state has
// to be null at the spawn: a person still without one afterwards is how the loop tells who was not
// sent walking and needs `face`. Everyone, walking or not, then joins the scene's crowd.
void SpawnWalkingWatchers(CVignette& scene, CrowdSpawnParams params, CAgentState* walk, CAgentState* face)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    params.state = nullptr;
    std::vector<CCityAgent*> watchers;
    people->SpawnRoundTripCrowd(params, watchers, 50, true, walk);
    for (CCityAgent* person : watchers) {
        if (!person->GetState())
            person->ChangeState(face);
        scene.m_kCrowd.push_back(person);
    }
}

// --- The march

CMarchVignette::CMarchVignette()
{
    m_sTitle = ZqString("Mass Protest: March");
}

void CMarchVignette::Run()
{
    if (!m_pCity)
        return;
    std::string vehicleA;
    std::string vehicleB;
    // The two vehicle models are chosen along with the unit but dropped here, as the march parks
    // no vehicles. The call must precede the base Run, whose stage may need m_sUnitModel for the
    // column.
    ChooseProtestCast(*this, m_sUnitModel, vehicleA, vehicleB);
    CVignette::Run();
}

bool CMarchVignette::CanRunAtLocation()
{
    return CanRunAtSmallBuilding();
}

void CMarchVignette::End()
{
    CVignette::End();
    ResetCityObjectsAround(1, 0xFFFF);
}

void CMarchVignette::BuildMarch(VignetteRoute& route)
{
    March(route, 11, 40);
}

// Lays the blocks from tail to head: each is made at the route's current place, then the route
// moves on 5. With 11 blocks the last stands 50 further along than the first, and as
// m_pFrontLeader is overwritten each time it ends up as the head's walker. `tries` caps the people
// in a block, so 11 blocks of 40 give at most 440 behind their walkers.
void CMarchVignette::March(VignetteRoute& route, int32_t blocks, int32_t tries)
{
    float x = m_vCentre.x;
    float y = m_vCentre.y;
    CCitySceneRect rect;
    // The label's rectangle gives the middle of the loop; if it has no bounds, the scene's own
    // centre set above stays in use.
    if (GetRectByName(m_sLocationLabel, rect)) {
        x = (rect.minX + rect.maxX) * 0.5f;
        y = (rect.minY + rect.maxY) * 0.5f;
    }
    BuildRoute(route, x, y, 0.0f, kMarchSpeed, false);
    for (int32_t b = 0; b < blocks; ++b) {
        m_pFrontLeader = AddMournerBlock(*this, route, tries, 0.0f, true);
        AdvanceRoute(route, kMarchBlockGap);
    }
}

void CMarchVignette::Gathering()
{
    // The leader stands at 28.36 from the centre, 5 short of the point at 33.36 that the crowd
    // rings, on the side away from the crowd's arc.
    PlaceProp(m_bFemaleLeader ? "Female Movement Leader" : "Male Movement Leader", m_vCentre.x,
              m_vCentre.y - kAftermathDepth, m_fHeading, false, false);
    const bool failure = m_eStage == VignetteStage::Failure;
    const float outer = failure ? 15.0f : 20.0f;
    const int64_t members = failure ? 5 : 15;
    CrowdSpawnParams crowd;
    // The ring is set once and kept for all the crowds down to the farmers: the AftermathPeople
    // and AftermathModel calls between spawns change who is made, not where.
    GatherArc(*this, crowd, 5.0f, outer);
    AftermathPeople(crowd, failure ? 25 : 75, 6, StateCheer());
    SpawnAftermathCrowd(*this, crowd);
    AftermathPeople(crowd, failure ? 5 : 15, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, crowd);
    // The record still holds the sign carriers, so this spawns the same group again: 30 asked for
    // instead of 15 when both sides are violent.
    if (m_eStage == VignetteStage::BothViolent)
        SpawnAftermathCrowd(*this, crowd);
    if (m_eStage == VignetteStage::BothViolent || m_eStage == VignetteStage::MovementViolence) {
        AftermathModel(crowd, 20, "Male Activist", StateCheer());
        SpawnAftermathCrowd(*this, crowd);
    }
    if (m_bDockworkers) {
        AftermathModel(crowd, members, "Dockworker", StateCheer());
        SpawnAftermathCrowd(*this, crowd);
    }
    if (m_bFarmers) {
        AftermathModel(crowd, members, "Farmer", StateCheer());
        SpawnAftermathCrowd(*this, crowd);
    }

    // Watchers walk in from 100 to 140 behind the crowd, drawn about G.
    CrowdSpawnParams watchers;
    // A fresh record, because the last one may still name a model such as "Farmer". The null state
    // passed below is what SpawnWalkingWatchers expects.
    GatherArc(*this, watchers, 18.0f, 20.0f);
    AftermathPeople(watchers, failure ? 5 : 15, 6, nullptr);
    watchers.sectorTarget = true;
    watchers.sectorInner = 100.0f;
    watchers.sectorOuter = 140.0f;
    watchers.sectorStart = kAftermathArcStart;
    watchers.sectorEnd = kAftermathArcEnd;
    watchers.sectorCentreX = watchers.areaX;
    watchers.sectorCentreY = watchers.areaY;
    SpawnWalkingWatchers(*this, watchers, StateWalkBackCheer(), StateFaceCheer());
}

void CMarchVignette::Stage(bool column)
{
    Gathering();
    VignetteRoute route;
    BuildMarch(route);
    CrowdSpawnParams spectators;
    MakeSpawnParams(spectators);
    spectators.modelColumn = 0;
    spectators.state = StateCheer();
    // The spectators need the route BuildMarch has just built. The one record serves twice, first
    // for cheering people and then, with its state swapped, for sign carriers.
    LineRoute(route, spectators, 6, true);
    spectators.state = StateHoldSign();
    LineRoute(route, spectators, 1, true);
    if (column)
        AddSecurityColumn(*this, m_sUnitModel, 0.0f);
}

void CMarchVignette::RunSuccess()
{
    Stage(false);
}

void CMarchVignette::RunFailure()
{
    Gathering();
    VignetteRoute route;
    // Calls March directly instead of the virtual BuildMarch, for a thinner march: 7 blocks of at
    // most 15 people, 105 in all against 440. An override of BuildMarch therefore has no effect on
    // this stage.
    March(route, 7, 15);
    CrowdSpawnParams spectators;
    MakeSpawnParams(spectators);
    spectators.modelColumn = 0;
    spectators.state = StateCheer();
    LineRoute(route, spectators, 1, true);
}

void CMarchVignette::RunSuppressed()
{
    Stage(true);
}

void CMarchVignette::RunRegimeViolence()
{
    Stage(true);
}

void CMarchVignette::RunBothViolent()
{
    Stage(true);
}

void CMarchVignette::RunMovementViolence()
{
    Stage(false);
}

void CMarchVignette::PositionCamera(CCityCamera& camera)
{
    // Null before a march is built and again after WalkersDeleted; the camera then keeps its
    // position but still takes the zoom and heading. The height is kept in either case.
    if (m_pFrontLeader) {
        const NiPoint3 at = m_pFrontLeader->GetWorldPosition();
        camera.SetPosition(at.x, at.y, camera.GetPosition().z);
    }
    camera.SetZoom(0.2f);
    camera.SetHeading(-m_fHeading);
}

void CMarchVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    if (m_pFrontLeader) {
        const NiPoint3 at = m_pFrontLeader->GetWorldPosition();
        camera.SetPosition(at.x, at.y, camera.GetPosition().z);
    }
    // The clock is tested before this frame is added to it, so the frame that passes 1.5 s does
    // not yet move the view; following the head does not wait.
    if (m_fCameraTime > 1.5f) {
        camera.AddZoom(0.05f * dt);
        camera.AddHeading(-0.1f * dt);
    }
    m_fCameraTime += dt;
}

void CMarchVignette::ChooseSounds()
{
    m_aSoundKey[0] = 429;
    m_aSoundKey[1] = 430;
    if (!m_bSuccess)
        m_aSoundKey[2] = 150;
    else
        m_aSoundKey[2] = m_iScale >= 5 ? 152 : 151;
    m_aSoundKey[3] = -1;
}

// --- The aftermath

CMarchAftermathVignette::CMarchAftermathVignette(CVignette* predecessor) : CProtestAftermathVignette(predecessor)
{
    m_sTitle = ZqString("Mass Protest: March Aftermath");
    m_sCaption = ZqString("Some message describing what happened goes here");
}

void CMarchAftermathVignette::Run()
{
    if (m_pCity) {
        ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
        CVignette::Run();
    }
    // Set outside the city test, so a scene that staged nothing still closes.
    m_bCloseAtEnd = true;
}

bool CMarchAftermathVignette::CanRunAtLocation()
{
    return CanRunAtSmallBuilding();
}

void CMarchAftermathVignette::PositionCamera(CCityCamera& camera)
{
    PositionAftermathCamera(*this, camera);
}

void CMarchAftermathVignette::End()
{
    CVignette::End();
    ResetCityObjectsAround(0, 0xFFFF);
}

void CMarchAftermathVignette::AddArrests()
{
    AddAftermathArrests(*this, m_sUnitModel);
}

void CMarchAftermathVignette::RunSuccess()
{
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    AftermathArc(*this, crowd, kCheerDepth, 5.0f, 17.0f, kAftermathArcStart, kAftermathArcEnd);
    // The sum is made in 64 bits and the 1 keeps a crowd when both values are 0: that gives 15
    // people, while support 2 with enthusiasm 1 gives 4 * 15 = 60.
    const int64_t mood = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm + 1;
    AftermathPeople(crowd, mood * 15, 6, StateCheer());
    SpawnAftermathCrowd(*this, crowd);
    AftermathPeople(crowd, 15, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, crowd);
    // The leavers get their own ring, at 15 to 18 and on the narrower arc, round the outside of
    // the cheering crowd. The ring must be set before AftermathGoal, which measures from the
    // crowd's centre.
    AftermathArc(*this, crowd, kCheerDepth, 15.0f, 18.0f, kMarchNarrowStart, kMarchNarrowEnd);
    AftermathPeople(crowd, 30, 6, StateCheerThenWalk());
    crowd.behaviourParam = 100;
    AftermathGoal(crowd, 30.0f, 40.0f);
    SpawnAftermathCrowd(*this, crowd);
}

// Called with violence alone, with both flags, or with neither for the suppressed stage. Apart
// from the chases, the crowds asked for come to 50 + 5 + 30 = 85 when suppressed, 50 + 5 + 60 =
// 115 with violence and 50 + 5 + 15 + 40 = 110 with a riot as well.
void CMarchAftermathVignette::Regime(bool violence, bool riot)
{
    PlaceAftermathBlockade(*this, m_sVehicleA, m_sVehicleB);
    // A riot brings the press whatever m_bPress says; false keeps it at the nearer place, the
    // further one being for violence by the movement alone.
    if (riot || m_bPress)
        PlaceAftermathPress(*this, false);
    if (violence)
        AddArrests();
    AddAftermathCordon(*this, m_sUnitModel);
    if (violence)
        AddAftermathCasualties(*this, 6);
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    // The ring begins at 14 instead of the success stage's 5, which leaves the middle open.
    AftermathArc(*this, crowd, kAftermathDepth, 14.0f, 22.0f, kAftermathArcStart, kAftermathArcEnd);
    AftermathPeople(crowd, 50, 6, riot ? StateRiot() : StateCheer());
    SpawnAftermathCrowd(*this, crowd);
    AftermathPeople(crowd, 5, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, crowd);
    if (riot) {
        AftermathModel(crowd, 15, "Male Activist", StateRiot());
        SpawnAftermathCrowd(*this, crowd);
    }
    AftermathArc(*this, crowd, kAftermathDepth, 18.0f, 22.0f, kAftermathArcStart, kAftermathArcEnd);
    crowd.behaviourParam = 100;
    // Without violence the last group walks off to 30 to 40 away and the stage ends here; with it
    // they run, to 40 to 90 away, and the chases follow.
    if (!violence) {
        AftermathPeople(crowd, 30, 6, StateCheerThenWalk());
        AftermathGoal(crowd, 30.0f, 40.0f);
        SpawnAftermathCrowd(*this, crowd);
        return;
    }
    AftermathPeople(crowd, riot ? 40 : 60, 6, StateCheerThenRun());
    AftermathGoal(crowd, 40.0f, 90.0f);
    SpawnAftermathCrowd(*this, crowd);
    AddAftermathChases(*this, 6, StateCheerTimedRun(), m_sUnitModel);
}

void CMarchAftermathVignette::RunSuppressed()
{
    Regime(false, false);
}

void CMarchAftermathVignette::RunRegimeViolence()
{
    Regime(true, false);
}

void CMarchAftermathVignette::RunBothViolent()
{
    Regime(true, true);
}

void CMarchAftermathVignette::RunMovementViolence()
{
    PlaceAftermathPress(*this, true);
    CrowdSpawnParams crowd;
    MakeSpawnParams(crowd);
    AftermathArc(*this, crowd, kAftermathDepth, 5.0f, 20.0f, kMarchWideStart, kMarchWideEnd);
    AftermathPeople(crowd, 15, 6, StateCheer());
    SpawnAftermathCrowd(*this, crowd);
    AftermathPeople(crowd, 7, 6, StateHoldSign());
    SpawnAftermathCrowd(*this, crowd);
    // The remainder gives 0 to 4, so 30 to 34 people cheer; likewise 25 to 29 riot and 5 to 11
    // activists join them. With the fixed 15 and 7 the stage asks for 82 to 96.
    const int cheering = crt::rand() % 5 + 30;
    AftermathPeople(crowd, cheering, 6, StateCheer());
    SpawnAftermathCrowd(*this, crowd);
    const int rioters = crt::rand() % 5 + 25;
    AftermathPeople(crowd, rioters, 6, StateRiot());
    SpawnAftermathCrowd(*this, crowd);
    const int activists = crt::rand() % 7 + 5;
    AftermathModel(crowd, activists, "Male Activist", StateRiot());
    SpawnAftermathCrowd(*this, crowd);
}

void CMarchAftermathVignette::ChooseSounds()
{
    struct Cues {
        int32_t open, close, openB, closeB;
    };
    // The starting set is what remains when the movement alone was violent, suppressed or not. The
    // order below matters: success overrides every other flag, and lethal regime violence is
    // tested before plain regime violence, which would otherwise take it.
    Cues cues{431, 437, 153, 159};
    if (m_bSuccess)
        cues = {436, 442, 158, 164};
    else if (!m_bSuppressed && !m_bRegimeViolence && !m_bMovementViolence)
        cues = {435, 441, 157, 163};
    else if (m_bSuppressed && !m_bRegimeViolence && !m_bMovementViolence)
        cues = {434, 440, 156, 162};
    else if (m_bRegimeViolence && m_bLethal)
        cues = {433, 439, 155, 161};
    else if (m_bRegimeViolence)
        cues = {432, 438, 154, 160};
    m_aSoundKey[0] = cues.open;
    m_aSoundKey[1] = cues.close;
    m_aSoundKey[2] = cues.openB;
    m_aSoundKey[3] = cues.closeB;
}

CVignette* MakeMarchVignette(const model::SceneRequest& request, CVignette* /*predecessor*/)
{
    auto* march = new CMarchVignette();
    march->m_bFemaleLeader = request.speaker;
    return march;
}

CVignette* MakeMarchAftermathVignette(const model::SceneRequest& /*request*/, CVignette* predecessor)
{
    return new CMarchAftermathVignette(predecessor);
}
