// What the aftermath scenes share: people lying where the regime struck,
// with a pool of blood under each when it shot, and the chases in which the
// regime's men run down fleeing protesters along one path.
#pragma once

#include <cstdint>
#include <vector>

struct CrowdSpawnParams;
class CAgentState;
class CCityAgent;
class CVignette;

// The full turn a blood pool's heading is a whole hundredth of; scenes
// write it to different precision, and the value decides the float.
inline constexpr double kBloodPoolTurn = 6.283185;

// Under each body a prop "BloodPool_01" to "BloodPool_04" (drawn first) at
// its world position, turned (rand() % 100) hundredths of `turn`; no scene
// turn. Names the animation table lacks place nothing.
void PlaceBloodPools(CVignette& scene, const std::vector<CCityAgent*>& bodies, double turn);

// `count` people (held to the stage's crowd limit) in the record's layout,
// lying on the ground, facing anywhere, going nowhere; with `blood` a pool
// under each. They join the scene's crowd. Nothing for a count of 0 or
// less, and no draws.
void SpawnCasualties(CVignette& scene, CrowdSpawnParams params, int64_t count, bool blood, double turn);

// rand() % 3 + 4 chases into the scene's crowd. In each, rand() % 2 + 1
// runners of the `runners` record (their state waits whole seconds, its
// sector block gives the destination) set off after rand() % 15 + 2 s, and
// rand() % 2 + 1 of the `chasers` record follow the same path 2 or 3 s
// later in `chaserState`. Counts and states in the records are replaced.
void SpawnChases(CVignette& scene, CrowdSpawnParams runners, CAgentState* runnerState, CrowdSpawnParams chasers,
                 CAgentState* chaserState);
