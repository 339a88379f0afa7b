// A city's ambient traffic and pedestrians and the crowd spawner, built on
// the city's path planner, which owns their agents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CrowdSpawnParams.h"
#include "NiPoint3.h"

class CAgentState;
class CCityAgent;
class CCityTileGrid;
class CPathPlanner;
class CPedestrianAgent;
class CVehicleAgent;
class VehicleTableRow;

// The city without its border of three tiles on each side, in tiles; 0 for
// a city of six tiles or less across.
int64_t CityPopulationArea(uint32_t cols, uint32_t rows);
// People drawn from column 0, police officers and the most vehicles for a
// city of that area with that many vehicle types.
int64_t AmbientPeopleCount(int64_t area);
int64_t AmbientPoliceCount(int64_t area);
int64_t AmbientVehicleCount(int64_t area, size_t vehicleTypes);

class CTrafficPopulation {
public:
    virtual ~CTrafficPopulation() = default;
    explicit CTrafficPopulation(CPathPlanner* planner) : m_pPlanner(planner) {}
    // A vehicle of the row in the planner; null without a row or a city.
    CVehicleAgent* CreateVehicle(VehicleTableRow* row);
    CVehicleAgent* CreateVehicleByName(const std::string& name);
    // The n-th row in name order; null past the end.
    CVehicleAgent* CreateVehicleByIndex(int64_t n);
    // Ambient vehicles (kind 4) on free road nodes spread over the inner
    // bounds of the grid.
    void Populate(const CCityTileGrid& grid);
    // Deletes the planner's vehicles (kind 4).
    void Clear();
    CPathPlanner* GetPlanner() const { return m_pPlanner; }

private:
    CPathPlanner* m_pPlanner;
};

class CPedestrianPopulation {
public:
    virtual ~CPedestrianPopulation() = default;
    explicit CPedestrianPopulation(CPathPlanner* planner) : m_pPlanner(planner) {}
    // A person of the model in the planner; null without a template or a
    // city.
    CPedestrianAgent* CreatePersonByName(const std::string& modelName);
    // A person drawn by the weights of a distribution column (0 to 9); null
    // when the draw falls past the last weight.
    CPedestrianAgent* CreatePersonByIndex(int column);
    // Ambient people (kind 2) for the grid's size, with a few police.
    void Populate(const CCityTileGrid& grid);
    // Deletes the planner's pedestrians (kind 2).
    void Clear();
    CPathPlanner* GetPlanner() const { return m_pPlanner; }

    // --- The crowd spawner (CrowdSpawner.cpp)
    // Makes, places, turns and starts the people of the record and appends
    // them to `out`, which then owns them with the planner. People that
    // cannot be made or placed are skipped; the count is not made up.
    void SpawnCrowd(CrowdSpawnParams params, std::vector<CCityAgent*>& out);
    // People who walk to their destination and back: each has its path and
    // the reversed path as its newPath; `percentBack` in 100 start on the
    // way back (at the destination, or at a random node of the path with
    // `scatter`) and enter `secondState` when one is given.
    void SpawnRoundTripCrowd(CrowdSpawnParams params, std::vector<CCityAgent*>& out, int32_t percentBack,
                             bool scatter, CAgentState* secondState);
    // Leaders and followers marching to one target picked in the leaders'
    // sector: the first leader's path is searched once and copied to the
    // others as their newPath. The parameters become whole numbers.
    void SpawnMarchingCrowd(CrowdSpawnParams leaders, float leaderParam, CrowdSpawnParams followers,
                            float followerParam, std::vector<CCityAgent*>& out);
    // A spot in the half of the record's sector on the person's side, on
    // allowed ground the graph accepts; the position itself when ten picks
    // find none.
    NiPoint3 PickSectorTarget(const CrowdSpawnParams& params, const NiPoint3& position);

private:
    CPathPlanner* m_pPlanner;
};
