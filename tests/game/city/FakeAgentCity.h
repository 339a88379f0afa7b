// A small city made in code for the agent tests: a navigation graph, the
// agent index of a cols x rows tile city, a scene and a planner over them.
#pragma once

#include <memory>

#include "CityAgent.h"
#include "CityAgentHost.h"
#include "CityAgentIndex.h"
#include "FakeCityScene.h"
#include "FakeNavGraph.h"
#include "NiNode.h"
#include "PathPlanner.h"

namespace fakes {

class AgentCity : public INavGraphOwner, public ICityAgentHost {
public:
    // A walkable graph of side x side units from the origin.
    explicit AgentCity(int cols = 10, int rows = 8, int side = 64)
    {
        FillGraph(graph, side, side, '.');
        index.Rebuild(NiPoint3{0, 0, 0}, NiPoint3{cols * 80.0f, rows * 80.0f, 1.0f},
                      NiPoint3{cols * 80 * 0.05f, rows * 80 * 0.05f, 1.0f});
        planner = std::make_unique<CPathPlanner>(this);
        planner->SetCity(this);
    }
    ~AgentCity()
    {
        // Agents leave the index and the scene before those go.
        planner.reset();
    }

    SparseGraphVLTR* GetNavGraph() override { return &graph; }
    CCityAgentIndex* GetAgentIndex() override { return &index; }
    ICitySceneHost* GetSceneHost() override { return &scene; }

    SparseGraphVLTR graph;
    CCityAgentIndex index;
    city_test::FakeCityScene scene;
    std::unique_ptr<CPathPlanner> planner;
};

// An agent whose update is the common one, with its protected parts open.
class SyncAgent : public CCityAgent {
public:
    explicit SyncAgent(int kindValue = 0) { kind = kindValue; }
    void Update(float dt) override { SyncToScene(dt); }
    void SetFollowingAgent(CCityAgent* agent) { following = agent; }
    // A node whose world bound has the radius.
    void GiveNode(float radius)
    {
        ownNode = new NiNode;
        NiBound bound;
        bound.m_fRadius = radius;
        ownNode->SetWorldBound(bound);
        node = ownNode;
    }
    using CCityAgent::BuildTargetMarker;

private:
    NiPointer<NiNode> ownNode;
};

}  // namespace fakes
