// A city grid made in code for the behaviour-state and spawner tests: a
// navigation graph over the whole city of one ground kind, a road graph and
// a door index the test fills, a scene, and a planner whose agents reach
// the grid. Also actor templates of chosen sequence names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CCityTileGrid.h"
#include "CRoadGraph.h"
#include "CSectionData.h"
#include "CityAgentHost.h"
#include "CityDoorIndex.h"
#include "CityGridParts.h"
#include "FakeCityScene.h"
#include "FakeNavGraph.h"
#include "PathPlanner.h"

namespace fakes {

class StateCityParts : public CCityGridParts {
public:
    SparseGraphVLTR* GetNavGraph() override { return &graph; }
    CRoadGraph* GetRoadGraph() override { return roads.get(); }
    CCityDoorIndex* GetDoorIndex() override { return doors.get(); }

    SparseGraphVLTR graph;
    std::unique_ptr<CRoadGraph> roads;
    std::unique_ptr<CCityDoorIndex> doors;
};

class StateCity : public CCityTileGrid, public ICityAgentHost {
public:
    // side x side tiles; the graph covers the city's rectangle, one node a
    // unit, all of the kind drawn as `ground` (see FakeNavGraph.h).
    explicit StateCity(uint32_t side, char ground = '.')
    {
        SetSize(side, side);
        auto owned = std::make_unique<StateCityParts>();
        const CCityGridRect& r = GetRect();
        FillGraph(owned->graph, static_cast<int>(r.maxX - r.minX), static_cast<int>(r.maxY - r.minY), ground, r.minX,
                  r.minY);
        owned->roads = std::make_unique<CRoadGraph>(nullptr, r, static_cast<int32_t>(side), static_cast<int32_t>(side));
        owned->doors =
            std::make_unique<CCityDoorIndex>(r, static_cast<int32_t>(side), static_cast<int32_t>(side));
        parts = owned.get();
        SetParts(std::move(owned));
        planner = std::make_unique<CPathPlanner>(this);
        planner->SetCity(this);
    }
    ~StateCity() override
    {
        // Agents leave the index and the scene before those go.
        planner.reset();
        // The graphs go before the nodes and doors they index.
        SetParts(nullptr);
        parts = nullptr;
    }

    using CCityTileGrid::GetAgentIndex;
    CCityAgentIndex* GetAgentIndex() override { return CCityTileGrid::GetAgentIndex(); }
    ICitySceneHost* GetSceneHost() override { return &scene; }
    CCityTileGrid* GetTileGrid() override { return this; }

    SparseGraphVLTR& Graph() { return parts->graph; }
    void SetGround(float x, float y, char kind) { parts->graph.SetKindAt(x, y, KindOfChar(kind)); }

    // A door whose centre is (x, y).
    CCityDoor* AddDoor(float x, float y)
    {
        CCityTileCellData cell;
        cell.m_kDoors.push_back(std::make_unique<CCityTileDoorData>());
        doorList.push_back(std::make_unique<CCityDoor>(nullptr, x, y, cell, 0));
        parts->doors->Add(doorList.back().get());
        return doorList.back().get();
    }
    // A road node of kind 0 at (x, y).
    CRoadNode* AddRoad(float x, float y)
    {
        roadList.push_back(std::make_unique<CRoadNode>(x, y, 0, static_cast<int32_t>(roadList.size())));
        parts->roads->AddNode(roadList.back().get());
        return roadList.back().get();
    }

    std::vector<std::unique_ptr<CCityDoor>> doorList;
    std::vector<std::unique_ptr<CRoadNode>> roadList;  // outlive the graph
    StateCityParts* parts = nullptr;
    city_test::FakeCityScene scene;
    std::unique_ptr<CPathPlanner> planner;
};

// The text of an actor template named `model` whose sequences are the
// files given, in the template's folder.
inline std::string ActorTemplateText(const std::string& model, const std::vector<std::string>& files)
{
    std::string text = "version 10.2.0.0\nuserversion 0\n";
    std::string top = "top";
    int label = 0;
    auto add = [&](const char* type, const std::string& value) {
        const std::string name = "o" + std::to_string(label++);
        text += "object " + name + " " + type + "\n  text \"v\"\n  " + value + "\n";
        top += " " + name;
    };
    add("NiStringExtraData", "text \"" + model + "\"");
    add("NiFloatExtraData", "f32 1");
    add("NiIntegerExtraData", "i32 0");
    add("NiIntegerExtraData", "i32 0");
    add("NiFloatExtraData", "f32 1");
    add("NiFloatExtraData", "f32 1");
    add("NiIntegerExtraData", "i32 " + std::to_string(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        add("NiStringExtraData", "text \"" + files[i] + "\"");
        add("NiIntegerExtraData", "i32 " + std::to_string(i));
        add("NiIntegerExtraData", "i32 0");
        add("NiFloatExtraData", "f32 1");
        add("NiFloatExtraData", "f32 0");
        add("NiIntegerExtraData", "i32 0");
        add("NiIntegerExtraData", "i32 0");
        add("NiFloatExtraData", "f32 1");
        add("NiFloatExtraData", "f32 1");
        add("NiIntegerExtraData", "i32 1");
        add("NiIntegerExtraData", "i32 0");
    }
    return text + top + "\n";
}

}  // namespace fakes
