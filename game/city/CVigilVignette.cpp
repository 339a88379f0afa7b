// The vigil's stages and sounds; the cast, vehicles, units and latecomers
// are the rally's.
#include "CVigilVignette.h"

#include <cstdint>

#include "AgentStates.h"
#include "CCity.h"
#include "CFuneralVignette.h"
#include "CRallyVignette.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "platform/crt/CrtRand.h"

namespace {
// The vigil stands about a point this far in front of the gathering marker.
constexpr float kVigilCrowdDepth = 5.0f;
} // namespace

CVigilVignette::CVigilVignette()
{
    m_sTitle = ZqString("Mass Protest: Vigil");
}

void CVigilVignette::Run()
{
    if (!m_pCity)
        return;
    // Chosen before the base starts the stage: the suppressed and violent outcomes read these
    // names when they spawn vehicles and units.
    ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
    CVignette::Run();
}

void CVigilVignette::End()
{
    CVignette::End();
    // Passes 1 where the aftermath's End passes 0. Road queries count kinds 0 and 2 only, so nodes
    // of kind 1 are left out of them.
    ResetCityObjectsAround(1, 0xFFFF);
}

bool CVigilVignette::CanRunAtLocation()
{
    return CentreOnMarker("GATHERPOINT01");
}

void CVigilVignette::ChooseSounds()
{
    m_aSoundKey[0] = 457;
    m_aSoundKey[1] = 458;
    // Scale matters only for a success: scale 5 gives 192, scale 4 gives 191, and a failure gives
    // 190 at any scale.
    if (m_bSuccess)
        m_aSoundKey[2] = m_iScale >= 5 ? 192 : 191;
    else
        m_aSoundKey[2] = 190;
    m_aSoundKey[3] = -1;
}

void CVigilVignette::SpawnVigilCrowd()
{
    SpawnProtestGathering(*this, kVigilCrowdDepth, StateOnlooker(), 0, false);
}

// The params must already hold a sector, as both callers see to; only the people in them are
// replaced here, and they come back changed.
void CVigilVignette::SpawnVigilJoiners(CrowdSpawnParams& params)
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    // The joiners are like the people of the crowd spawned just before.
    const int64_t joiners = crt::rand() % 5 + 20;
    // Farmers win when both flags are set, so one group of 20 to 24 joiners comes, never two.
    if (m_bFarmers || m_bDockworkers)
        AftermathModel(params, joiners, m_bFarmers ? "Farmer" : "Dockworker", StateCheer());
    else
        AftermathPeople(params, joiners, 7, StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
    // Rewritten only after the joiners are spawned, since both crowds share the params. The
    // remainder of 7 is 0 to 6, which gives 25 to 31 activists.
    AftermathModel(params, crt::rand() % 7 + 25, "Male Activist", StateCheer());
    people->SpawnCrowd(params, m_kCrowd);
}

void CVigilVignette::RunSuccess()
{
    SpawnVigilCrowd();
    // The same depth as the crowd's, so the latecomers gather about the same point.
    SpawnProtestLatecomers(*this, kVigilCrowdDepth, StateWalkBack(), StateFaceOnlooker());
}

void CVigilVignette::RunFailure()
{
    SpawnProtestThinCrowd(*this, kVigilCrowdDepth, StateOnlooker(), 0);
}

void CVigilVignette::RunSuppressed()
{
    SpawnProtestVehicles(*this, m_sVehicleA, m_sVehicleB);
    SpawnVigilCrowd();
    SpawnProtestUnits(*this, m_sUnitModel, kVigilCrowdDepth);
}

void CVigilVignette::RunRegimeViolence()
{
    // The stage is the suppressed one, so a change to RunSuppressed shows here too.
    RunSuppressed();
}

void CVigilVignette::RunBothViolent()
{
    SpawnProtestVehicles(*this, m_sVehicleA, m_sVehicleB);
    SpawnVigilCrowd();
    // SpawnVigilCrowd hands no params back, so the joiners need a sector set up afresh.
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    ProtestSector(*this, params, kVigilCrowdDepth, 5.0f, 25.0f, false);
    SpawnVigilJoiners(params);
    SpawnProtestUnits(*this, m_sUnitModel, kVigilCrowdDepth);
}

void CVigilVignette::RunMovementViolence()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    ProtestSector(*this, params, kVigilCrowdDepth, 5.0f, 20.0f, true);
    // No minimum here: support of 0 asks for nobody, support of 3 for 75 people.
    AftermathPeople(params, 25 * support, 7, StateOnlooker());
    people->SpawnCrowd(params, m_kCrowd);
    // Separate tests, so a vigil with both flags gets 20 dockworkers and 20 farmers, while
    // SpawnVigilJoiners below picks just one of the two.
    if (m_bDockworkers) {
        AftermathModel(params, 20, "Dockworker", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    if (m_bFarmers) {
        AftermathModel(params, 20, "Farmer", StateCheer());
        people->SpawnCrowd(params, m_kCrowd);
    }
    SpawnVigilJoiners(params);
}
