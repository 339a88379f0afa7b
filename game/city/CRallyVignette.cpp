// The rally's cast, stages, camera and sounds.
#include "CRallyVignette.h"
#include "CGovernmentRallyVignette.h"
#include "CVigilVignette.h"

#include <cstdint>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CMarchVignette.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "SceneRequests.h"
#include "VehicleAgent.h"
#include "platform/crt/CrtRand.h"

namespace {
// The crowd's half ring in front of the speaker: the angles of the far side.
constexpr float kRallyArcStart = 3.3415926f;
constexpr float kRallyArcEnd = 6.0831852f;
// The movement-violent crowd's wider half ring.
constexpr float kRallyWideStart = 3.2415927f;
constexpr float kRallyWideEnd = 6.1831853f;
// The rally's crowd stands about a point this far in front of the speaker.
constexpr float kRallyCrowdDepth = 8.0f;

CVignette* MakeRally(const model::SceneRequest& request, CVignette*)
{
    auto* rally = new CRallyVignette;
    rally->m_bFemaleSpeaker = request.speaker;
    return rally;
}

CVignette* MakeVigil(const model::SceneRequest&, CVignette*)
{
    return new CVigilVignette;
}

CVignette* MakeGovernmentRally(const model::SceneRequest& request, CVignette*)
{
    auto* rally = new CGovernmentRallyVignette;
    rally->m_iRegimeSupport = request.crowdSupport;
    rally->m_bFemaleDictator = request.speaker;
    return rally;
}
} // namespace

void ChooseProtestCast(const CVignette& scene, std::string& unit, std::string& vehicleA, std::string& vehicleB)
{
    // Only the military cast takes a random draw, and it ignores lethal force; the police cast is
    // fixed by m_bLethal alone.
    if (scene.m_bMilitary) {
        unit = crt::rand() % 2 == 1 ? "Soldier 01" : "Soldier 02";
        vehicleA = "APC";
        vehicleB = "Tank";
        return;
    }
    unit = scene.m_bLethal ? "Riot Cop Rifle" : "Riot Cop Shield";
    vehicleA = "PoliceCar";
    vehicleB = "RiotSquadTruck";
}

void ProtestSector(const CVignette& scene, CrowdSpawnParams& params, float depth, float inner, float outer, bool wide)
{
    // Fills in the place and shape only; callers run MakeSpawnParams first and add the number,
    // models and state afterwards. The look point equals the arc's centre, so people face inwards.
    // The start (SetExtraFloat) and arcEnd must come from the same pair of angles.
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y - depth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    params.formation = kCrowdArc;
    params.sizeA = StageCrowdRadius(inner);
    params.SetSizeB(StageCrowdRadius(outer));
    params.SetExtraFloat(wide ? kRallyWideStart : kRallyArcStart);
    params.arcEnd = wide ? kRallyWideEnd : kRallyArcEnd;
}

void SpawnProtestVehicles(CVignette& scene, const std::string& vehicleA, const std::string& vehicleB)
{
    std::vector<CCityAgent*> cars;
    scene.PlaceVehiclesAtMarkers(vehicleA, "POLICECAR01", cars, 0.0f, 0.0f, 0.0f, 0.0f);
    bool first = true;
    for (CCityAgent* agent : cars) {
        auto* car = dynamic_cast<CVehicleAgent*>(agent);
        // An agent that is not a vehicle is skipped before `first` is cleared, so the lead speed
        // still goes to the first real vehicle.
        if (!car)
            continue;
        // Placed parked, they blocked their cells; driving, they leave them.
        car->UnblockAreas();
        const float speed = first ? 3.0f : 1.2f;
        first = false;
        car->SetMaxSpeed(speed);
        car->SetSpeed(speed);
        car->ChangeState(StateVehicleCruise());
    }
    scene.PlaceVehiclesAtMarkers(vehicleB, "VAN01", 2.5f, 0.0f, 0.0f, 0.0f);
}

void SpawnProtestUnits(CVignette& scene, const std::string& unit, float depth)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    params.areaX = scene.m_vCentre.x;
    params.areaY = scene.m_vCentre.y - depth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    params.formation = kCrowdRing;
    // These radii skip StageCrowdRadius, unlike the crowd's in ProtestSector, so a change to that
    // function leaves the units' ring where it is.
    params.sizeA = 47.0f;
    params.SetSizeB(55.0f);
    params.SetExtraFlag(true);
    params.requestPath = true;
    AftermathModel(params, 25, unit, StatePatrol());
    people->SpawnCrowd(params, scene.m_kCrowd);
}

void SpawnProtestGathering(CProtestVignette& scene, float depth, CAgentState* state, int64_t signs, bool activists)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(scene.m_iPublicSupport) + scene.m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    ProtestSector(scene, params, depth, 5.0f, 25.0f, false);
    // Support 3 and enthusiasm 2 make 25 x 7 = 175 people; a sum of 0 still gives 50.
    AftermathPeople(params, 25 * (support + 2), 7, state);
    people->SpawnCrowd(params, scene.m_kCrowd);
    if (signs > 0) {
        // The same params serve each later group: the arc from ProtestSector stays, and the
        // Aftermath helpers set the new number, models and state.
        AftermathPeople(params, signs, 7, StateHoldSign());
        people->SpawnCrowd(params, scene.m_kCrowd);
    }
    if (activists) {
        AftermathModel(params, crt::rand() % 7 + 25, "Male Activist", state);
        people->SpawnCrowd(params, scene.m_kCrowd);
    }
    if (scene.m_bDockworkers) {
        AftermathModel(params, 20, "Dockworker", state);
        people->SpawnCrowd(params, scene.m_kCrowd);
    }
    if (scene.m_bFarmers) {
        AftermathModel(params, 20, "Farmer", state);
        people->SpawnCrowd(params, scene.m_kCrowd);
    }
}

void SpawnProtestThinCrowd(CProtestVignette& scene, float depth, CAgentState* state, int64_t signs)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(scene.m_iPublicSupport) + scene.m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    ProtestSector(scene, params, depth, 5.0f, 15.0f, false);
    // A sum of 0 gives 50 people, as in the full gathering, but each further point adds 5 instead
    // of 25: a sum of 5 makes 75 here against 175 there.
    AftermathPeople(params, 5 * (support + 10), 7, state);
    people->SpawnCrowd(params, scene.m_kCrowd);
    if (signs > 0) {
        AftermathPeople(params, signs, 7, StateHoldSign());
        people->SpawnCrowd(params, scene.m_kCrowd);
    }
}

void SpawnProtestLatecomers(CVignette& scene, float depth, CAgentState* walk, CAgentState* face)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params;
    scene.MakeSpawnParams(params);
    ProtestSector(scene, params, depth, 22.0f, 25.0f, false);
    // Spawned without a state: the round trip gives the walkers theirs.
    AftermathPeople(params, 20, 7, nullptr);
    params.sectorTarget = true;
    params.sectorInner = 100.0f;
    params.sectorOuter = 140.0f;
    params.sectorStart = kRallyArcStart;
    params.sectorEnd = kRallyArcEnd;
    // Taken from the area ProtestSector has just set, so the walkers' sector is centred `depth` in
    // front of the speaker, not on the speaker; this has to stay after that call.
    params.sectorCentreX = params.areaX;
    params.sectorCentreY = params.areaY;
    SpawnWalkingWatchers(scene, params, walk, face);
}

CRallyVignette::CRallyVignette()
{
    m_sTitle = ZqString("Mass Protest: Rally");
}

void CRallyVignette::Run()
{
    if (!m_pCity)
        return;
    // Restarts the clock, so OrbitCamera holds the view still again for its first 3 s.
    m_fCameraTime = 0.0f;
    PlacePropsAtMarkers(m_bFemaleSpeaker ? "Female Movement Leader" : "Male Movement Leader", "MOVSPEAKER01", 0.0f,
                        0.0f, 0.0f);
    // The cast must be chosen before the base Run starts the stage, because RunSuppressed reads
    // these three names.
    ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
    CVignette::Run();
}

void PositionRallyCamera(CVignette& scene, CCityCamera& camera)
{
    CCitySceneRect rect;
    if (!scene.GetLocationRect(rect)) {
        scene.m_fStageDuration = 0.0f;
        return;
    }
    camera.SetPosition(scene.m_vCentre.x, scene.m_vCentre.y, camera.GetPosition().z);
    camera.SetZoom(0.1f);
    // The angle is pi / 6 radians, 30 degrees; with a scene heading of 0.5 the camera is set to
    // about 0.024.
    camera.SetHeading(0.5235988f - scene.m_fHeading);
}

void CRallyVignette::PositionCamera(CCityCamera& camera)
{
    PositionRallyCamera(*this, camera);
}

void CRallyVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    // The negated test also turns away a NaN frame time, which would otherwise stay in the clock.
    if (!(dt < 0.5f))
        return;
    // The clock is tested before the frame is added: at 2.98 a frame of 0.05 only moves it to
    // 3.03, and the turn begins with the next one. The rates are per second, so 2 s of movement
    // add -0.2 to the heading and 0.1 to the zoom.
    if (m_fCameraTime > 3.0f) {
        camera.AddHeading(-0.1f * dt);
        camera.AddZoom(0.05f * dt);
    }
    m_fCameraTime += dt;
}

void CRallyVignette::End()
{
    CVignette::End();
    ResetCityObjectsAround(1, 0xFFFF);
}

bool CRallyVignette::CanRunAtLocation()
{
    return CentreOnMarker("MOVSPEAKER01");
}

void CRallyVignette::ChooseSounds()
{
    m_aSoundKey[0] = 443;
    m_aSoundKey[1] = 444;
    // The third cue follows success, not the stage: failure takes 170, and success takes 171 up to
    // scale 4 and 172 from 5.
    if (m_bSuccess)
        m_aSoundKey[2] = m_iScale >= 5 ? 172 : 171;
    else
        m_aSoundKey[2] = 170;
    m_aSoundKey[3] = -1;
}

void CRallyVignette::SpawnRallyCrowd()
{
    // The stage, not an argument, decides on the activists, so RunBothViolent can reuse
    // RunSuppressed unchanged and still get them.
    SpawnProtestGathering(*this, kRallyCrowdDepth, StateCheer(), 50, m_eStage == VignetteStage::BothViolent);
}

void CRallyVignette::RunSuccess()
{
    SpawnRallyCrowd();
    SpawnProtestLatecomers(*this, kRallyCrowdDepth, StateWalkBackCheer(), StateFaceCheer());
}

void CRallyVignette::RunFailure()
{
    SpawnProtestThinCrowd(*this, kRallyCrowdDepth, StateCheer(), 25);
}

void CRallyVignette::RunSuppressed()
{
    SpawnProtestVehicles(*this, m_sVehicleA, m_sVehicleB);
    SpawnRallyCrowd();
    SpawnProtestUnits(*this, m_sUnitModel, kRallyCrowdDepth);
}

void CRallyVignette::RunRegimeViolence()
{
    RunSuppressed();
}

void CRallyVignette::RunBothViolent()
{
    // The crowd adds its activists in this stage.
    RunSuppressed();
}

void CRallyVignette::RunMovementViolence()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    ProtestSector(*this, params, kRallyCrowdDepth, 5.0f, 20.0f, true);
    // There is no fixed part here, unlike the gathering's + 2: a sum of 3 makes 75 people and a
    // sum of 0 asks for none.
    AftermathPeople(params, 25 * support, 7, StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
    if (m_bDockworkers) {
        AftermathModel(params, 20, "Dockworker", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    if (m_bFarmers) {
        AftermathModel(params, 20, "Farmer", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    // The signs are carried by people like those of the crowd just spawned.
    if (m_bFarmers || m_bDockworkers)
        AftermathModel(params, 15, m_bFarmers ? "Farmer" : "Dockworker", StateHoldSign());
    else
        AftermathPeople(params, 15, 7, StateHoldSign());
    // When both groups have joined, the farmers carry the signs; with neither, people of column 7
    // do.
    people->SpawnCrowd(params, m_kCrowd);
    // Activists come in this stage without a condition, 25 to 31 of them, while
    // SpawnProtestGathering adds them only on request.
    AftermathModel(params, crt::rand() % 7 + 25, "Male Activist", StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
}

bool RegisterRallyScenes()
{
    // Each result is kept in its own variable before they are joined; calls written straight into
    // the && would stop at the first failure and leave the later scenes unregistered.
    const bool rally = RegisterSceneVignette("CRallyVignette", &MakeRally);
    const bool vigil = RegisterSceneVignette("CVigilVignette", &MakeVigil);
    const bool government = RegisterSceneVignette("CGovernmentRallyVignette", &MakeGovernmentRally);
    return rally && vigil && government;
}
