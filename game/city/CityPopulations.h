// A city's ambient traffic and pedestrians and its set of animated objects,
// all built on the city's path planner, which owns their agents.
#pragma once

class CPathPlanner;

class CTrafficPopulation {
public:
    explicit CTrafficPopulation(CPathPlanner* planner) : m_pPlanner(planner) {}
    // No ambient vehicles yet.
    void Populate() {}
    // Deletes the planner's vehicles (kind 4).
    void Clear();
    CPathPlanner* GetPlanner() const { return m_pPlanner; }

private:
    CPathPlanner* m_pPlanner;
};

class CPedestrianPopulation {
public:
    explicit CPedestrianPopulation(CPathPlanner* planner) : m_pPlanner(planner) {}
    // No ambient pedestrians yet.
    void Populate() {}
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
