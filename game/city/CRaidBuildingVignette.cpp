// The raid's vehicles, squad and bystanders, camera and sound cues.
#include "CRaidBuildingVignette.h"

#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CityAgent.h"
#include "CityDoorIndex.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"

namespace {
constexpr float kRaidDriveSpeed = 10.0f;
// Shared by the location check, the squad's door search and the bystanders' doors, so a location
// that passes the check has a door in range for both.
constexpr float kRaidDoorRadius = 50.0f;
} // namespace

CRaidBuildingVignette::CRaidBuildingVignette()
{
    m_sTitle = ZqString("Raid Building");
}

void CRaidBuildingVignette::Run()
{
    RunAndClose();
}

bool CRaidBuildingVignette::CanRunAtLocation()
{
    if (!CVignette::CanRunAtLocation())
        return false;
    CCityDoorIndex* doors = m_pCity ? m_pCity->GetDoorIndex() : nullptr;
    if (!doors)
        return false;
    std::vector<CCityDoor*> near;
    // Only the count matters here; the list is there because the search needs somewhere to put the
    // doors.
    return doors->FindObjectsInRadius(near, NiPoint3(m_vCentre.x, m_vCentre.y, 0.0f), kRaidDoorRadius, 0xFFFF,
                                      0xFFFF) != 0;
}

void CRaidBuildingVignette::RunSuccess()
{
    Raid(true);
}

void CRaidBuildingVignette::RunFailure()
{
    Raid(false);
}

void CRaidBuildingVignette::Raid(bool success)
{
    const float x = m_vCentre.x;
    const float y = m_vCentre.y;
    const char* car = m_bMilitary ? "Jeep" : "PoliceCar";
    // The cars come in from opposite sides and stop 15 to either side of the centre, leaving the
    // middle to the truck.
    DriveVehicle(car, x - 40.0f, y - 42.0f, x - 15.0f, y - 30.0f, kRaidDriveSpeed);
    DriveVehicle(car, x + 40.0f, y - 42.0f, x + 15.0f, y - 27.0f, kRaidDriveSpeed);
    // The truck's agent is kept because both groups below are hung on it and wait for it.
    CCityAgent* truck = DriveVehicle(m_bMilitary ? "APC" : "RiotSquadTruck", x + 20.0f, y - 50.0f, x - 1.0f,
                                     y - 33.0f, kRaidDriveSpeed);
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    // The vehicles already sent stay in the scene; only the people are left out.
    if (!truck || !people)
        return;

    // The squad waits, stateless, until the truck parks; each officer then
    // dashes to a door of the building after its whole seconds of wait.
    auto* squad = new CAgentTrigger(StatePoliceTimedDash(), true);
    m_groups.push_back(squad);
    truck->triggerB = squad;
    CrowdSpawnParams police;
    MakeSpawnParams(police);
    police.count = 8;
    police.modelByName = true;
    police.modelName = "Riot Cop Shield";
    police.areaX = x + 7.0f;
    police.areaY = y - 35.0f;
    police.formation = kCrowdBox;
    // A success packs the squad into a box 2 by 0, a failure spreads it over 5 by 2.
    police.sizeA = success ? 2.0f : 5.0f;
    police.SetSizeB(success ? 0.0f : 2.0f);
    police.lookX = x;
    police.lookY = y;
    police.goalSearch = true;
    police.goalX = x;
    police.goalY = y;
    police.goalRadius = kRaidDoorRadius;
    // Added to the kinds the record already holds, not in place of them.
    if (success)
        police.allowedKinds.push_back(5);
    // The crowd list is shared by the whole scene, so its old size marks where the squad begins.
    const size_t before = m_kCrowd.size();
    people->SpawnCrowd(police, m_kCrowd);
    const double step = success ? 0.6 : 0.33;
    for (size_t i = before; i < m_kCrowd.size(); ++i) {
        squad->AddAgent(m_kCrowd[i]);
        // The cast drops the fraction, so officers leave in small bunches. Eight officers wait 0,
        // 0, 1, 1, 2, 3, 3, 4 s at step 0.6, and 0, 0, 0, 0, 1, 1, 1, 2 s at step 0.33.
        m_kCrowd[i]->SetBehaviourParam(static_cast<int32_t>(static_cast<double>(i - before) * step));
    }

    // The city needs no new test: people came from it and is not null here.
    CCityDoorIndex* doors = m_pCity->GetDoorIndex();
    if (success || !doors)
        return;
    auto* bystanders = new CAgentTrigger(StateWaitThenRun(), true);
    m_groups.push_back(bystanders);
    // The bystanders use the truck's other trigger slot, since triggerB already holds the squad.
    truck->triggerA = bystanders;
    std::vector<CCityDoor*> near;
    doors->FindObjectsInRadius(near, NiPoint3(x, y, 0.0f), kRaidDoorRadius, 0xFFFF, 0xFFFF);
    // Taken after the squad has spawned, so no officer ends up in the bystanders' group.
    const size_t first = m_kCrowd.size();
    for (const CCityDoor* door : near) {
        CrowdSpawnParams fleeing;
        MakeSpawnParams(fleeing);
        // Replaces the record's list of kinds, unlike the squad's, which is extended.
        fleeing.allowedKinds = {5, 1};
        // Five are asked for at each door, so three doors in range ask for 15 people.
        fleeing.count = 5;
        fleeing.modelColumn = 1;
        fleeing.areaX = door->m_fCentreX;
        fleeing.areaY = door->m_fCentreY;
        fleeing.lookX = door->m_fCentreX;
        fleeing.lookY = door->m_fCentreY;
        fleeing.formation = kCrowdBox;
        fleeing.sizeA = 1.0f;
        fleeing.SetSizeB(1.0f);
        fleeing.behaviourParam = 800;
        // Each group runs to a ring 50 to 70 from its own door, in whatever direction: the sector
        // spans the full circle, 0 to 2 pi.
        fleeing.sectorTarget = true;
        fleeing.sectorInner = 50.0f;
        fleeing.sectorOuter = 70.0f;
        fleeing.sectorStart = 0.0f;
        fleeing.sectorEnd = 6.2832f;
        fleeing.sectorCentreX = door->m_fCentreX;
        fleeing.sectorCentreY = door->m_fCentreY;
        people->SpawnCrowd(fleeing, m_kCrowd);
    }
    for (size_t i = first; i < m_kCrowd.size(); ++i)
        bystanders->AddAgent(m_kCrowd[i]);
}

void CRaidBuildingVignette::PositionCamera(CCityCamera& camera)
{
    camera.SetPosition(m_vCentre.x, m_vCentre.y - 20.0f, camera.GetPosition().z);
    camera.SetZoom(0.2f);
    camera.SetHeading(-m_fHeading);
}

void CRaidBuildingVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    // Over the 11 s left of a 12 s stage the zoom grows by about 0.44, from 0.2 to 0.64.
    if (m_fCameraTime > 1.0f)
        camera.AddZoom(0.04f * dt);
    m_fCameraTime += dt;
}

void CRaidBuildingVignette::ChooseSounds()
{
    // Both lists run in the same slot order, so a new cue needs an entry in each.
    const int32_t succeeded[4] = {513, 515, 270, 272};
    const int32_t failed[4] = {514, 516, 271, 273};
    for (int i = 0; i < 4; ++i)
        m_aSoundKey[i] = m_bSuccess ? succeeded[i] : failed[i];
}

CVignette* MakeRaidBuildingVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CRaidBuildingVignette();
}
