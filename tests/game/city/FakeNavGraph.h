// Hand-made navigation graphs for the city tests, drawn one character a
// node, rows from the smallest y:
//   ' ' 0 none   '#' 1 no walk   '.' 2 sidewalk   'c' 3 crosswalk   'r' 4 road
//   'd' 5 door   'w' 6 water     'b' 7 beach      'k' 8 bank        'g' 9 grass
//   'x' 10 rough
// and the graph owner and agent the planner tests hand to a planner.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CityAgent.h"
#include "NavGraphOwner.h"
#include "SparseGraphVLTR.h"

namespace fakes {

inline uint8_t KindOfChar(char c)
{
    const std::string kinds = " #.crdwbkgx";
    const size_t k = kinds.find(c);
    if (k == std::string::npos)
        throw std::invalid_argument(std::string("no kind drawn as ") + c);
    return static_cast<uint8_t>(k);
}

// Fills `graph` with the drawing; its limits are left .. left + width and
// top .. top + rows, one node per unit.
inline void DrawGraph(SparseGraphVLTR& graph, const std::vector<std::string>& rows, float left = 0.0f,
                      float top = 0.0f)
{
    const float w = static_cast<float>(rows.empty() ? 0 : rows[0].size());
    const float h = static_cast<float>(rows.size());
    graph.Clear();
    graph.Init(w, h, top, left, top + h, left + w, 1.0f, 1.0f);
    for (const std::string& row : rows) {
        if (row.size() != rows[0].size())
            throw std::invalid_argument("rows of different lengths");
        for (char c : row)
            graph.AddNode(SparseGraphNode::Of(KindOfChar(c), 0));
    }
}

// A width x height graph of one kind.
inline void FillGraph(SparseGraphVLTR& graph, int width, int height, char kind, float left = 0.0f, float top = 0.0f)
{
    DrawGraph(graph, std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), kind)),
              left, top);
}

// The city grid's part the planner uses, over a graph the test owns.
class NavGraphOwner : public INavGraphOwner {
public:
    SparseGraphVLTR* GetNavGraph() override { return graph; }
    SparseGraphVLTR* graph = nullptr;
};

// An agent that counts its updates and runs an optional action in them.
class Agent : public CCityAgent {
public:
    explicit Agent(int kindValue = 0, std::function<void(Agent&)> onUpdate = nullptr)
        : m_onUpdate(std::move(onUpdate))
    {
        kind = kindValue;
    }
    ~Agent() override
    {
        if (m_onDelete)
            m_onDelete(*this);
    }
    void Update(float dt) override
    {
        ++updates;
        lastDt = dt;
        if (m_onUpdate)
            m_onUpdate(*this);
    }
    void OnAddedToCity() override { ++added; }
    // Runs as the agent is deleted, before it leaves the planner.
    void OnDelete(std::function<void(Agent&)> fn) { m_onDelete = std::move(fn); }

    int updates = 0;
    int added = 0;
    float lastDt = 0.0f;

private:
    std::function<void(Agent&)> m_onUpdate;
    std::function<void(Agent&)> m_onDelete;
};

}  // namespace fakes
