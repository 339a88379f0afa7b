// The concert's aftermath: the empty stage, the regime's parked vehicles,
// press, ambulance, cordons, casualties, bystanders and arrests, and the
// crowd leaving, fleeing or rioting; camera and sounds.
#include "CConcertVignette.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CRallyAftermathVignette.h"
#include "CRallyVignette.h"
#include "CityAgent.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "VignetteAftermath.h"
#include "platform/crt/CrtRand.h"

namespace {
// The sectors and goals of the aftermath's crowds lie on one side of the
// stage: from pi + 0.1, 0.2 or 0.4 to 2 pi less as much.
constexpr float kConcertSideStart = 3.2415927f;
constexpr float kConcertSideEnd = 6.1831853f;
constexpr float kConcertNarrowStart = 3.3415926f;
constexpr float kConcertNarrowEnd = 6.0831852f;
constexpr float kConcertInnerStart = 3.5415926f;
constexpr float kConcertInnerEnd = 5.8831854f;

// A spawn record about the centre, facing it; the crowd stands on one side.
CrowdSpawnParams ConcertCrowd(const CVignette& scene)
{
    // The scene fills the record first, then the area and the look point are both put on the
    // centre. Callers may move the area and still have the crowd look at the stage.
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y;
    params.lookX = scene.m_vCentre.x;
    params.lookY = scene.m_vCentre.y;
    return params;
}

// Sets the shape only, so one record can serve several crowds in turn. Facing, goal and people
// carry over from the crowd before unless the caller changes them.
void ConcertSector(CrowdSpawnParams& params, float inner, float outer, float start, float end)
{
    params.formation = kCrowdArc;
    params.sizeA = inner;
    params.SetSizeB(outer);
    params.SetExtraFloat(start);
    params.arcEnd = end;
}

void ConcertRing(CrowdSpawnParams& params, float inner, float outer)
{
    params.formation = kCrowdRing;
    params.sizeA = inner;
    params.SetSizeB(outer);
    params.SetExtraFlag(true);
}

// Each person walks or runs to a goal drawn in this sector about the centre.
void ConcertGoal(const CVignette& scene, CrowdSpawnParams& params, float inner, float outer, float start, float end)
{
    // The goal stays in the record for later spawns until it is overwritten or ConcertNoGoal
    // switches it off.
    params.sectorTarget = true;
    params.sectorInner = inner;
    params.sectorOuter = outer;
    params.sectorStart = start;
    params.sectorEnd = end;
    params.sectorCentreX = scene.m_vCentre.x;
    params.sectorCentreY = scene.m_vCentre.y;
}

// Clears only the flag; the radii and angles stay until the next ConcertGoal overwrites them.
void ConcertNoGoal(CrowdSpawnParams& params)
{
    params.sectorTarget = false;
}
} // namespace

CConcertAftermathVignette::CConcertAftermathVignette()
{
    m_sTitle = ZqString("Concert Aftermath");
    m_sCaption = ZqString("Some message describing what happened goes here");
}

bool CConcertAftermathVignette::CanRunAtLocation()
{
    return LocateAtStage(*this);
}

void CConcertAftermathVignette::Run()
{
    // Without a city nothing is placed or run, yet the flag after this block is set all the same.
    // The cast is chosen before the base class runs, because the scene's vehicles and police are
    // placed by those model names.
    if (m_pCity) {
        PlaceProp("Stage", m_vCentre.x, m_vCentre.y, m_fHeading, false, false);
        ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
        CVignette::Run();
    }
    m_bCloseAtEnd = true;
}

void CConcertAftermathVignette::PositionCamera(CCityCamera& camera)
{
    // The base call comes first so that the zoom and heading set below are the ones that remain.
    CVignette::PositionCamera(camera);
    m_iOrbitBit = 1;
    camera.SetZoom(0.4f);
    // The angle is in radians, about 110 degrees: a stage heading of 0 gives a camera heading of
    // -110 degrees.
    camera.SetHeading(-m_fHeading - 1.9198622f);
}

void CConcertAftermathVignette::ChooseSounds()
{
    struct CueRow {
        int32_t cues[4];
    };
    static const CueRow kSucceeded{{492, 498, 238, 244}};
    static const CueRow kNoFlag{{491, 497, 237, 243}};
    static const CueRow kLethal{{489, 495, 235, 241}};
    static const CueRow kRegime{{488, 494, 234, 240}};
    static const CueRow kSuppressed{{490, 496, 236, 242}};
    static const CueRow kMovement{{487, 493, 233, 239}};
    // The order of the tests settles mixed outcomes. Success wins over every flag, and regime
    // violence wins over movement violence, so a lethal clash of both sides takes 489, 495, 235
    // and 241. Lethal counts only together with regime violence, and the suppressed row needs both
    // violence flags off. What is left is movement violence without the regime's, suppressed or
    // not, which keeps this default.
    const CueRow* row = &kMovement;
    if (m_bSuccess)
        row = &kSucceeded;
    else if (!m_bSuppressed && !m_bRegimeViolence && !m_bMovementViolence)
        row = &kNoFlag;
    else if (m_bRegimeViolence)
        row = m_bLethal ? &kLethal : &kRegime;
    else if (!m_bMovementViolence)
        row = &kSuppressed;
    for (int i = 0; i < 4; ++i)
        m_aSoundKey[i] = row->cues[i];
}

// Offsets are added to the centre as they stand, without turning them by m_fHeading: with the
// centre at (100, 200) the first vehicle goes to (135, 240). Angles are radians, so -0.7854 is -45
// degrees and 4.3633 is 250.
void CConcertAftermathVignette::AddRegimeVehicles()
{
    const float x = m_vCentre.x;
    const float y = m_vCentre.y;
    PlaceVehicle(m_sVehicleA, x + 35.0f, y + 40.0f, -0.7854f, true, false, 0.0f);
    PlaceVehicle(m_sVehicleA, x - 35.0f, y + 42.5f, 1.0472f, true, false, 0.0f);
    PlaceVehicle(m_sVehicleA, x + 35.0f, y - 15.0f, -0.5236f, true, false, 0.0f);
    PlaceVehicle(m_sVehicleA, x - 35.0f, y - 15.0f, 1.5708f, true, false, 0.0f);
    PlaceVehicle(m_sVehicleB, x + 15.0f, y + 20.0f, -0.3491f, true, false, 0.0f);
    PlaceVehicle(m_sVehicleB, x - 15.0f, y + 10.5f, 4.3633f, true, false, 0.0f);
}

void CConcertAftermathVignette::AddPress()
{
    PlaceVehicle("TVTruck", m_vCentre.x - 28.0f, m_vCentre.y + 2.5f, 0.0f, true, false, 0.0f);
    PlaceProp("News Crew", m_vCentre.x - 18.0f, m_vCentre.y + 2.5f, 0.9599f, true, false);
}

void CConcertAftermathVignette::AddAmbulance()
{
    PlaceVehicle("Ambulance02", m_vCentre.x + 18.5f, m_vCentre.y - 26.5f, 2.3562f, true, false, 0.0f);
}

void CConcertAftermathVignette::AddCasualties()
{
    // A count of 0 or less leaves the scene without casualties.
    if (casnum <= 0)
        return;
    CrowdSpawnParams params = ConcertCrowd(*this);
    ConcertSector(params, 15.0f, 20.0f, kConcertSideStart, kConcertSideEnd);
    params.modelColumn = 7;
    // Five are asked for per casnum, so 3 gives 15. The cast widens the value before the
    // multiplication, which keeps a large casnum from overflowing 32 bits.
    SpawnCasualties(*this, params, 5 * static_cast<int64_t>(casnum), m_bLethal, kBloodPoolTurn);
}

void CConcertAftermathVignette::AddBystanders()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params = ConcertCrowd(*this);
    params.formation = kCrowdBox;
    params.sizeA = 8.0f;
    params.SetSizeB(8.0f);
    // Only the area moves; the look point stays on the centre, so both groups of bystanders face
    // the stage from their own side.
    params.areaX = m_vCentre.x + 22.0f;
    params.areaY = m_vCentre.y + 27.5f;
    AftermathPeople(params, 9, 0, StateHandsOnHips());
    people->SpawnCrowd(params, m_kCrowd);
    params.areaX = m_vCentre.x - 22.0f;
    params.areaY = m_vCentre.y + 25.0f;
    AftermathPeople(params, 9, 0, StateCheerSlow());
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertAftermathVignette::AddArrests()
{
    static const GuardedDetainee kArrests[] = {{"Citizen Male Young 01", 14.0f, 2.0f, 13.0f, 2.0f},
                                               {"Citizen Male Young 02", -7.0f, -11.0f, -7.0f, -10.0f},
                                               {"Generic Worker", 2.0f, -11.0f, 2.0f, -10.0f}};
    // The count is taken from the table, so a row can be added or removed without another change.
    AddGuardedDetainees(*this, m_sUnitModel, kArrests, std::size(kArrests));
}

// Fills one band, 5 deep, with three crowds from the same record: people who cheer and then run,
// rioters, and activists rioting among them. The caller picks the inner radius to suit what
// already stands there; 21 gives a band from 21 to 26.
void CConcertAftermathVignette::AddRioters(float inner)
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params = ConcertCrowd(*this);
    ConcertSector(params, inner, inner + 5.0f, kConcertSideStart, kConcertSideEnd);
    AftermathPeople(params, 40, 2, StateCheerThenRun());
    params.behaviourParam = 80;
    ConcertGoal(*this, params, 40.0f, 90.0f, kConcertNarrowStart, kConcertNarrowEnd);
    people->SpawnCrowd(params, m_kCrowd);
    // The record still carries the runners' goal, and without this call both rioting crowds would
    // be spawned with it.
    ConcertNoGoal(params);
    AftermathPeople(params, 25, 2, StateRiot());
    people->SpawnCrowd(params, m_kCrowd);
    AftermathModel(params, 15, "Male Activist", StateRiot());
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertAftermathVignette::RunSuccess()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params = ConcertCrowd(*this);
    ConcertSector(params, 15.0f, 25.0f, kConcertNarrowStart, kConcertNarrowEnd);
    AftermathPeople(params, 60, 1, StateOnlookerThenWalk());
    params.behaviourParam = 80;
    // The crowd starts 15 to 25 from the centre and its goals lie at 40 to 45, so each goal is 15
    // to 30 farther out than its walker's start.
    ConcertGoal(*this, params, 40.0f, 45.0f, kConcertInnerStart, kConcertInnerEnd);
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertAftermathVignette::RunSuppressed()
{
    // Vehicles and press do not depend on the pedestrian population, so they are placed even when
    // there is none.
    AddRegimeVehicles();
    if (m_bPress)
        AddPress();
    if (CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr) {
        CrowdSpawnParams params = ConcertCrowd(*this);
        // Two police rings enclose the crowd: this one by the stage faces outwards, the one at 27
        // to 28 faces inwards, and the people stand between them at 15 to 25.
        ConcertRing(params, 9.0f, 10.0f);
        params.faceAway = true;
        AftermathModel(params, 14, m_sUnitModel, StatePoliceIdle());
        people->SpawnCrowd(params, m_kCrowd);
        ConcertRing(params, 27.0f, 28.0f);
        // The record is reused, so the outward facing has to be switched off here, or the outer
        // ring and the crowd would also turn their backs to the stage.
        params.faceAway = false;
        AftermathModel(params, 18, m_sUnitModel, StatePoliceIdle());
        people->SpawnCrowd(params, m_kCrowd);
        ConcertSector(params, 15.0f, 25.0f, kConcertSideStart, kConcertSideEnd);
        AftermathPeople(params, 50, 1, StateOnlookerThenWalk());
        params.behaviourParam = 80;
        // Goals at 30 to 40 lie beyond the outer ring, so the crowd leaves through the police
        // line.
        ConcertGoal(*this, params, 30.0f, 40.0f, kConcertSideStart, kConcertSideEnd);
        people->SpawnCrowd(params, m_kCrowd);
    }
    AddBystanders();
    AddArrests();
}

void CConcertAftermathVignette::RunRegimeViolence()
{
    AddRegimeVehicles();
    if (m_bPress)
        AddPress();
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    // With no pedestrians the scene ends here, with vehicles and any press but no casualties,
    // bystanders or arrests.
    if (!people)
        return;
    CrowdSpawnParams params = ConcertCrowd(*this);
    ConcertRing(params, 9.0f, 10.0f);
    params.faceAway = true;
    AftermathModel(params, 20, m_sUnitModel, StatePoliceIdle());
    people->SpawnCrowd(params, m_kCrowd);
    // The facing is left on, so this second police line also looks away from the stage, towards
    // the crowd that starts at 21.
    ConcertSector(params, 15.0f, 20.0f, kConcertSideStart, kConcertSideEnd);
    AftermathModel(params, 14, m_sUnitModel, StatePoliceIdle());
    people->SpawnCrowd(params, m_kCrowd);
    // AddCasualties builds its own record, so the outward facing still set in this one does not
    // reach the casualties.
    AddCasualties();
    params.faceAway = false;
    ConcertSector(params, 21.0f, 26.0f, kConcertSideStart, kConcertSideEnd);
    AftermathPeople(params, 20, 1, StateOnlookerThenWalk());
    params.behaviourParam = 50;
    ConcertGoal(*this, params, 30.0f, 40.0f, kScenePi, 2.0f * kScenePi);
    people->SpawnCrowd(params, m_kCrowd);
    AftermathPeople(params, 30, 1, StateOnlookerThenRun());
    // Replaces the walkers' goal: those who run head for 40 to 90, while those who walk stop at 30
    // to 40.
    ConcertGoal(*this, params, 40.0f, 90.0f, kConcertNarrowStart, kConcertNarrowEnd);
    people->SpawnCrowd(params, m_kCrowd);
    AddBystanders();
    AddArrests();
}

void CConcertAftermathVignette::RunBothViolent()
{
    AddRegimeVehicles();
    AddAmbulance();
    // Press comes whatever m_bPress says, unlike in the suppressed and regime violence scenes.
    AddPress();
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params = ConcertCrowd(*this);
    ConcertRing(params, 9.0f, 10.0f);
    params.faceAway = true;
    AftermathModel(params, 7, m_sUnitModel, StatePoliceIdle());
    people->SpawnCrowd(params, m_kCrowd);
    ConcertSector(params, 15.0f, 20.0f, kConcertSideStart, kConcertSideEnd);
    AftermathModel(params, 14, m_sUnitModel, StatePoliceIdle());
    people->SpawnCrowd(params, m_kCrowd);
    AddCasualties();
    // The police line ends at 20, so the rioters' band starts just beyond it and the two do not
    // overlap.
    AddRioters(21.0f);
    AddBystanders();
    AddArrests();
}

void CConcertAftermathVignette::RunMovementViolence()
{
    // The movement alone: no police, no regime vehicles, no casualties.
    AddAmbulance();
    AddPress();
    // No police line stands at 15 to 20 here, so the rioters take that band themselves.
    AddRioters(15.0f);
    AddBystanders();
}

// Hands the caller a bare new object to own; neither argument affects the scene.
CVignette* MakeConcertAftermathVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CConcertAftermathVignette();
}
