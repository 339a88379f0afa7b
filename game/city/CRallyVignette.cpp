// The rally's cast, stages, camera and sounds.
#include "CRallyVignette.h"

#include <cstdint>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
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
// The crowd stands about a point this far in front of the speaker.
constexpr float kRallyCrowdDepth = 8.0f;

void RallySector(CrowdSpawnParams& params, float inner, float outer, float start, float end)
{
    params.formation = kCrowdArc;
    params.sizeA = StageCrowdRadius(inner);
    params.SetSizeB(StageCrowdRadius(outer));
    params.SetExtraFloat(start);
    params.arcEnd = end;
}

void RallyPeople(CrowdSpawnParams& params, int64_t count, CAgentState* state)
{
    params.count = StageCrowdCount(count);
    params.modelByName = false;
    params.modelColumn = 7;
    params.modelName.clear();
    params.state = state;
}

void RallyModel(CrowdSpawnParams& params, int64_t count, const std::string& model, CAgentState* state)
{
    params.count = StageCrowdCount(count);
    params.modelByName = true;
    params.modelName = model;
    params.state = state;
}

CVignette* MakeRally(const model::SceneRequest& request, CVignette*)
{
    auto* rally = new CRallyVignette;
    rally->m_bFemaleSpeaker = request.speaker;
    return rally;
}
} // namespace

CRallyVignette::CRallyVignette()
{
    m_sTitle = ZqString("Mass Protest: Rally");
}

void CRallyVignette::ChooseCast()
{
    if (m_bMilitary) {
        m_sUnitModel = crt::rand() % 2 == 1 ? "Soldier 01" : "Soldier 02";
        m_sVehicleA = "APC";
        m_sVehicleB = "Tank";
        return;
    }
    m_sUnitModel = m_bLethal ? "Riot Cop Rifle" : "Riot Cop Shield";
    m_sVehicleA = "PoliceCar";
    m_sVehicleB = "RiotSquadTruck";
}

void CRallyVignette::Run()
{
    if (!m_pCity)
        return;
    m_fCameraTime = 0.0f;
    PlacePropsAtMarkers(m_bFemaleSpeaker ? "Female Movement Leader" : "Male Movement Leader", "MOVSPEAKER01", 0.0f,
                        0.0f, 0.0f);
    ChooseCast();
    CVignette::Run();
}

void CRallyVignette::PositionCamera(CCityCamera& camera)
{
    CCitySceneRect rect;
    if (!GetLocationRect(rect)) {
        m_fStageDuration = 0.0f;
        return;
    }
    camera.SetPosition(m_vCentre.x, m_vCentre.y, camera.GetPosition().z);
    camera.SetZoom(0.1f);
    camera.SetHeading(0.5235988f - m_fHeading);
}

void CRallyVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    if (!(dt < 0.5f))
        return;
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
    if (m_bSuccess)
        m_aSoundKey[2] = m_iScale >= 5 ? 172 : 171;
    else
        m_aSoundKey[2] = 170;
    m_aSoundKey[3] = -1;
}

void CRallyVignette::SpawnRallyCrowd()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - kRallyCrowdDepth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    RallySector(params, 5.0f, 25.0f, kRallyArcStart, kRallyArcEnd);
    RallyPeople(params, 25 * (support + 2), StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
    RallyPeople(params, 50, StateHoldSign());
    people->SpawnCrowd(params, m_kCrowd);
    if (m_eStage == VignetteStage::BothViolent) {
        RallyModel(params, crt::rand() % 7 + 25, "Male Activist", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    if (m_bDockworkers) {
        RallyModel(params, 20, "Dockworker", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    if (m_bFarmers) {
        RallyModel(params, 20, "Farmer", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
}

void CRallyVignette::SpawnRegimeVehicles()
{
    std::vector<CCityAgent*> cars;
    PlaceVehiclesAtMarkers(m_sVehicleA, "POLICECAR01", cars, 0.0f, 0.0f, 0.0f, 0.0f);
    bool first = true;
    for (CCityAgent* agent : cars) {
        auto* car = dynamic_cast<CVehicleAgent*>(agent);
        if (!car)
            continue;
        // Parked vehicles block their cells; a driven one leaves them free.
        car->UnblockAreas();
        const float speed = first ? 3.0f : 1.2f;
        first = false;
        car->SetMaxSpeed(speed);
        car->SetSpeed(speed);
        car->ChangeState(StateVehicleCruise());
    }
    PlaceVehiclesAtMarkers(m_sVehicleB, "VAN01", 2.5f, 0.0f, 0.0f, 0.0f);
}

void CRallyVignette::SpawnRegimeUnits()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - kRallyCrowdDepth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    params.formation = kCrowdRing;
    params.sizeA = 47.0f;
    params.SetSizeB(55.0f);
    params.SetExtraFlag(true);
    params.requestPath = true;
    RallyModel(params, 25, m_sUnitModel, StatePatrol());
    people->SpawnCrowd(params, m_kCrowd);
}

void CRallyVignette::RunSuccess()
{
    SpawnRallyCrowd();
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    // Latecomers walk in from a road 100 to 140 behind the crowd, drawn
    // about the crowd's own centre; some start on their way.
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - kRallyCrowdDepth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    RallySector(params, 22.0f, 25.0f, kRallyArcStart, kRallyArcEnd);
    RallyPeople(params, 20, nullptr);
    params.sectorTarget = true;
    params.sectorInner = 100.0f;
    params.sectorOuter = 140.0f;
    params.sectorStart = kRallyArcStart;
    params.sectorEnd = kRallyArcEnd;
    params.sectorCentreX = params.areaX;
    params.sectorCentreY = params.areaY;
    std::vector<CCityAgent*> latecomers;
    people->SpawnRoundTripCrowd(params, latecomers, 50, true, StateWalkBackCheer());
    for (CCityAgent* person : latecomers) {
        if (!person->GetState())
            person->ChangeState(StateFaceCheer());
        m_kCrowd.push_back(person);
    }
}

void CRallyVignette::RunFailure()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - kRallyCrowdDepth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    RallySector(params, 5.0f, 15.0f, kRallyArcStart, kRallyArcEnd);
    RallyPeople(params, 5 * (support + 10), StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
    RallyPeople(params, 25, StateHoldSign());
    people->SpawnCrowd(params, m_kCrowd);
}

void CRallyVignette::RunSuppressed()
{
    SpawnRegimeVehicles();
    SpawnRallyCrowd();
    SpawnRegimeUnits();
}

void CRallyVignette::RunRegimeViolence()
{
    RunSuppressed();
}

void CRallyVignette::RunBothViolent()
{
    SpawnRegimeVehicles();
    SpawnRallyCrowd();
    SpawnRegimeUnits();
}

void CRallyVignette::RunMovementViolence()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - kRallyCrowdDepth;
    params.lookX = params.areaX;
    params.lookY = params.areaY;
    RallySector(params, 5.0f, 20.0f, kRallyWideStart, kRallyWideEnd);
    RallyPeople(params, 25 * support, StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
    if (m_bDockworkers) {
        RallyModel(params, 20, "Dockworker", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    if (m_bFarmers) {
        RallyModel(params, 20, "Farmer", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    // The signs are carried by the people of the crowd just spawned.
    if (m_bFarmers || m_bDockworkers)
        RallyModel(params, 15, m_bFarmers ? "Farmer" : "Dockworker", StateHoldSign());
    else
        RallyPeople(params, 15, StateHoldSign());
    people->SpawnCrowd(params, m_kCrowd);
    RallyModel(params, crt::rand() % 7 + 25, "Male Activist", StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
}

bool RegisterRallyScenes()
{
    return RegisterSceneVignette("CRallyVignette", &MakeRally);
}
