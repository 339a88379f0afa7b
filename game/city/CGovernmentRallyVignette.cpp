// The government rally's props, crowd, camera and sounds.
#include "CGovernmentRallyVignette.h"

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CRallyVignette.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"

// Stages the regime's rally round two different centres. CanRunAtLocation has to run first, since
// it sets both: the middle of the location, which Run uses for the blockades and cars, and the
// speaker's marker, which the crowd is placed about. Run puts the props down and then hands over
// to the base Run for the stage. The success and failure stages share one crowd routine and differ
// in the head count they pass.
CGovernmentRallyVignette::CGovernmentRallyVignette()
{
    m_sTitle = ZqString("Government Rally");
}

bool CGovernmentRallyVignette::CanRunAtLocation()
{
    // The base test only moves the centre to the middle of the location;
    // the speaker's marker decides.
    CVignette::CanRunAtLocation();
    // Copied before CentreOnMarker moves m_vCentre to the speaker; taken afterwards, the
    // barricades would stand about the speaker instead of the square.
    m_vRallyCentre = NiPoint3(m_vCentre.x, m_vCentre.y, 0.0f);
    return CentreOnMarker("SPEAKER01");
}

void CGovernmentRallyVignette::Run()
{
    if (!m_pCity)
        return;
    m_fCameraTime = 0.0f;
    PlacePropsAtMarkers(m_bFemaleDictator ? "Female Dictator" : "Male Dictator", "SPEAKER01", 0.0f, 0.0f, 0.0f);
    PlacePropsAtMarkers("Police Blockade B02", "GUARDPOINT01", 0.0f, 0.0f, 0.0f);
    const float rx = m_vRallyCentre.x;
    const float ry = m_vRallyCentre.y;
    PlaceProp("Wood Blockade", rx + 30.0f, ry - 40.0f, 1.5707964f, true, true);
    PlaceProp("Wood Blockade", rx - 30.0f, ry - 40.0f, 1.5707964f, true, true);
    PlaceVehicle("PoliceCar", rx - 26.25f, ry - 45.0f, -0.7853982f, true, true, 0.0f);
    PlaceVehicle("PoliceCar", rx + 26.25f, ry - 45.0f, 0.7853982f, true, true, 0.0f);
    CVignette::Run();
    m_bCloseAtEnd = true;
}

void CGovernmentRallyVignette::PositionCamera(CCityCamera& camera)
{
    PositionRallyCamera(*this, camera);
}

void CGovernmentRallyVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    // A long frame during the wait is dropped uncounted, so it cannot use the wait up. At 1 s a
    // frame of 0.8 s leaves the clock at 1 s; past 3 s the same frame turns the camera by 0.08.
    if (m_fCameraTime <= 3.0f && !(dt < 0.5f))
        return;
    if (m_fCameraTime > 3.0f) {
        camera.AddHeading(-0.1f * dt);
        camera.AddZoom(0.05f * dt);
    }
    m_fCameraTime += dt;
}

void CGovernmentRallyVignette::ChooseSounds()
{
    m_aSoundKey[0] = m_bSuccess ? 520 : 521;
    m_aSoundKey[1] = m_bSuccess ? 522 : 523;
    if (m_bSuccess) {
        const bool full = m_iScale >= 5;
        m_aSoundKey[2] = m_bFemaleDictator ? (full ? 295 : 294) : (full ? 292 : 291);
    } else {
        m_aSoundKey[2] = m_bFemaleDictator ? 313 : 310;
    }
    m_aSoundKey[3] = -1;
}

void CGovernmentRallyVignette::SpawnClappingCrowd(int64_t count)
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    params.formation = kCrowdBox;
    params.sizeA = 54.0f;
    params.SetSizeB(15.0f);
    params.areaX = m_vCentre.x;
    params.areaY = m_vCentre.y - 20.0f;
    params.lookX = m_vCentre.x;
    params.lookY = m_vCentre.y;
    AftermathPeople(params, count, 6, StateClap());
    people->SpawnCrowd(params, m_kCrowd);
}

void CGovernmentRallyVignette::RunSuccess()
{
    // Support 3 asks for 100 * 3 + 250 = 550 people, where a failed rally asks for 25 * 3 + 37 =
    // 112. The product is 64-bit, and AftermathPeople then holds it to the stage's limit.
    SpawnClappingCrowd(100 * static_cast<int64_t>(m_iRegimeSupport) + 250);
}

void CGovernmentRallyVignette::RunFailure()
{
    SpawnClappingCrowd(25 * static_cast<int64_t>(m_iRegimeSupport) + 37);
}
