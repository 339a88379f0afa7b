// The concert: the stage-marker test both concert scenes share, the band,
// the cheering ring by margin, the regime's vehicles and units, camera and
// sounds.
#include "CConcertVignette.h"

#include <cstdint>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CRallyVignette.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "platform/crt/CrtRand.h"

// Stages the concert around one point, the centre that LocateAtStage takes from the "STAGE01"
// marker. That centre has to be set before Run, which places the band there and picks the regime's
// models before it hands over to the base class. The stage methods then combine four private
// spawners, whose rings are sized by m_iScale so that crowd, activists and units keep their
// spacing as the margin grows. The camera methods share m_fCameraTime, which Run resets.
bool LocateAtStage(CVignette& vignette)
{
    return vignette.CentreOnMarker("STAGE01");
}

CConcertVignette::CConcertVignette()
{
    m_sTitle = ZqString("Concert");
}

bool CConcertVignette::CanRunAtLocation()
{
    return LocateAtStage(*this);
}

// The cast is chosen before the base Run because the spawners read m_sUnitModel and the two
// vehicle names. m_bCloseAtEnd is set outside the city check, so a scene without a city closes
// too.
void CConcertVignette::Run()
{
    m_fCameraTime = 0.0f;
    if (m_pCity) {
        PlaceProp("Rock Band", m_vCentre.x, m_vCentre.y, m_fHeading, false, false);
        ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
        CVignette::Run();
    }
    m_bCloseAtEnd = true;
}

void CConcertVignette::PositionCamera(CCityCamera& camera)
{
    CCitySceneRect rect;
    // The rectangle itself is not used; the call only tells whether there is a location to show.
    if (!GetLocationRect(rect)) {
        m_fStageDuration = 0.0f;
        return;
    }
    camera.SetPosition(m_vCentre.x, m_vCentre.y, camera.GetPosition().z);
    camera.SetZoom(0.2f);
    camera.SetHeading(0.5235988f - m_fHeading);
}

void CConcertVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    // A long frame is dropped without adding to the time, so it cannot use up the opening hold: at
    // 2.9 s a frame of 0.6 s changes nothing, while at 3.1 s it turns the camera by -0.06 and
    // zooms by 0.0228.
    if (m_fCameraTime <= 3.0f && !(dt < 0.5f))
        return;
    if (m_fCameraTime > 3.0f) {
        camera.AddHeading(-0.1f * dt);
        camera.AddZoom(0.038f * dt);
    }
    m_fCameraTime += dt;
}

void CConcertVignette::ChooseSounds()
{
    m_aSoundKey[0] = 485;
    m_aSoundKey[1] = 486;
    if (m_bSuccess)
        m_aSoundKey[2] = m_iScale >= 5 ? 232 : 231;
    else
        m_aSoundKey[2] = 230;
    m_aSoundKey[3] = -1;
}

void CConcertVignette::SpawnConcertCrowd()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    // Widened to 64 bits so that the head count below is computed without 32-bit overflow; a
    // margin of 4 asks for 4 * 65 + 400 = 660 people.
    const int64_t margin = m_iScale;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y;
    params.lookX = m_vCentre.x;
    params.lookY = m_vCentre.y;
    params.formation = kCrowdRing;
    params.sizeA = 7.0f;
    params.SetSizeB(StageCrowdRadius(static_cast<double>(margin) + 15.0));
    AftermathPeople(params, margin * 65 + 400, 1, StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
    // Only the inner size changes after the first spawn, so the five sign holders share the ring's
    // outer edge and stand in its outermost band.
    params.sizeA = StageCrowdRadius(static_cast<double>(margin) + 14.0);
    AftermathPeople(params, 5, 1, StateHoldSign());
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertVignette::SpawnConcertVehicles()
{
    const float x = m_vCentre.x;
    const float y = m_vCentre.y;
    PlaceVehicle(m_sVehicleA, x + 35.0f, y + 40.0f, kScenePi, true, false, 3.0f);
    PlaceVehicle(m_sVehicleB, x - 42.5f, y + 40.0f, kScenePi, true, false, 2.5f);
    PlaceVehicle(m_sVehicleA, x + 40.0f, y - 20.0f, -kScenePi / 2.0f, true, false, 0.75f);
    PlaceVehicle(m_sVehicleA, x - 40.0f, y - 20.0f, kScenePi / 2.0f, true, false, 0.75f);
}

void CConcertVignette::SpawnConcertActivists()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y;
    params.lookX = m_vCentre.x;
    params.lookY = m_vCentre.y;
    params.formation = kCrowdRing;
    params.sizeA = 7.0f;
    // The same ring as the cheering crowd, so the activists mix with it; their number stays at 100
    // whatever the margin.
    params.SetSizeB(StageCrowdRadius(static_cast<double>(m_iScale) + 15.0));
    AftermathModel(params, 100, "Male Activist", StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertVignette::SpawnConcertUnits()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y;
    // Without goals of their own they walk to the look point, the stage.
    params.lookX = m_vCentre.x;
    params.lookY = m_vCentre.y;
    params.formation = kCrowdRing;
    // Both radii start 22 or more beyond the crowd's outer input: with a scale of 3 they are 40
    // and 45 against 18.
    params.sizeA = StageCrowdRadius(static_cast<double>(m_iScale) + 37.0);
    params.SetSizeB(StageCrowdRadius(static_cast<double>(m_iScale) + 42.0));
    params.requestPath = true;
    AftermathModel(params, 25, m_sUnitModel, StatePatrol());
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertVignette::RunSuccess()
{
    SpawnConcertCrowd();
}

void CConcertVignette::RunFailure()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    // A row of small clusters of fans, each facing its own middle.
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.formation = kCrowdDiagonalGroups;
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - 11.0f;
    params.sizeA = 20.0f;
    params.SetSizeB(1.0f);
    // Gives 4 to 6 clusters; a draw of 5 leaves 2 and makes 6.
    const int32_t clusters = crt::rand() % 3 + 4;
    params.SetExtraInt(clusters);
    params.modelColumn = 1;
    params.state = StateCheerSlow();
    people->SpawnCrowd(params, m_kCrowd);
}

void CConcertVignette::RunSuppressed()
{
    SpawnConcertVehicles();
    SpawnConcertCrowd();
    SpawnConcertUnits();
}

void CConcertVignette::RunRegimeViolence()
{
    RunSuppressed();
}

void CConcertVignette::RunBothViolent()
{
    SpawnConcertVehicles();
    SpawnConcertCrowd();
    SpawnConcertActivists();
    SpawnConcertUnits();
}

void CConcertVignette::RunMovementViolence()
{
    SpawnConcertCrowd();
    SpawnConcertActivists();
}

CVignette* MakeConcertVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CConcertVignette();
}
