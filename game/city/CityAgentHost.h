// What an agent needs of its city besides the navigation graph: the agent
// index it registers in and the scene its display nodes go into. The city
// implements it and hands it to its planner.
#pragma once

class CCityAgentIndex;
class CCityTileGrid;
class ICitySceneHost;

class ICityAgentHost {
public:
    // Null while the city has none.
    virtual CCityAgentIndex* GetAgentIndex() = 0;
    virtual ICitySceneHost* GetSceneHost() = 0;
    // The grid the behaviour states find their way on; null for a city
    // without one.
    virtual CCityTileGrid* GetTileGrid() { return nullptr; }

protected:
    ~ICityAgentHost() = default;
};
