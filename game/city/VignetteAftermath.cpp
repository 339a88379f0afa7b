// The aftermaths' shared blocks: casualties, blood pools and chases.
#include "VignetteAftermath.h"

#include <cstdio>
#include <string>

#include "AgentStates.h"
#include "CCity.h"
#include "CVignette.h"
#include "CityAgent.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "platform/crt/CrtRand.h"

void PlaceBloodPools(CVignette& scene, const std::vector<CCityAgent*>& bodies, double turn)
{
    for (CCityAgent* body : bodies) {
        // Two draws for each body, the kind before the turn; swapping them would change the scene
        // that a given random sequence produces.
        const int kind = crt::rand() % 4 + 1;
        const int hundredths = crt::rand() % 100;
        char name[16];
        std::snprintf(name, sizeof name, "BloodPool_%02d", kind);
        // Worked out in double and narrowed once at the end: 25 hundredths of kBloodPoolTurn give
        // a heading of about 1.5708.
        const float heading = static_cast<float>(static_cast<double>(hundredths) * 0.01 * turn);
        const NiPoint3 at = body->GetWorldPosition();
        scene.PlaceProp(name, at.x, at.y, heading, false, false);
    }
}

// The record is taken by value, so the fields forced below do not reach the caller's copy.
void SpawnCasualties(CVignette& scene, CrowdSpawnParams params, int64_t count, bool blood, double turn)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people || count <= 0)
        return;
    params.count = StageCrowdCount(count);
    params.wander = true;
    params.sectorTarget = false;
    params.goalSearch = false;
    params.requestPath = false;
    params.state = StateOnGround();
    // A list of its own, so that pools go under the new bodies only and not under people already
    // in the scene's crowd.
    std::vector<CCityAgent*> bodies;
    people->SpawnCrowd(params, bodies);
    scene.m_kCrowd.insert(scene.m_kCrowd.end(), bodies.begin(), bodies.end());
    if (blood)
        PlaceBloodPools(scene, bodies, turn);
}

void SpawnChases(CVignette& scene, CrowdSpawnParams runners, CAgentState* runnerState, CrowdSpawnParams chasers,
                 CAgentState* chaserState)
{
    CPedestrianPopulation* people = scene.m_pCity ? scene.m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    runners.state = runnerState;
    chasers.state = chaserState;
    // Gives 4 to 6 chases.
    const int chases = crt::rand() % 3 + 4;
    for (int i = 0; i < chases; ++i) {
        // The draws are separate statements to fix their order: runners, delay, chasers, lag. A
        // delay of 16 and a lag of 3 send the chasers off at 19 seconds.
        runners.count = crt::rand() % 2 + 1;
        const int runnerDelay = crt::rand() % 15 + 2;
        chasers.count = crt::rand() % 2 + 1;
        const int lag = crt::rand() % 2 + 2;
        people->SpawnMarchingCrowd(runners, static_cast<float>(runnerDelay), chasers,
                                   static_cast<float>(runnerDelay + lag), scene.m_kCrowd);
    }
}
