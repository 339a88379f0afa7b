// A city's ambient traffic and pedestrians and its set of animated objects,
// all built on the city's path planner, which owns their agents.
#pragma once

#include <cstdint>
#include <string>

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

private:
    CPathPlanner* m_pPlanner;
};

class CCityAnimatedObjectSet {
public:
    explicit CCityAnimatedObjectSet(CPathPlanner* planner) : m_pPlanner(planner) {}
    // Lets go of every object; the city calls it before deleting the set.
    void Destroy() {}
    CPathPlanner* GetPlanner() const { return m_pPlanner; }

private:
    CPathPlanner* m_pPlanner;
};
