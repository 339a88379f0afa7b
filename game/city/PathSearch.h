// A* over the navigation graph, one expansion per cycle so that the planner
// can stop between expansions: eight neighbours, step costs by ground kind
// and mover bit, the straight-line distance to the goal as estimate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PathHeap.h"
#include "SparseGraphVLTR.h"

// Row d: the order in which the neighbours are tried when the goal lies in
// direction d, towards the goal first and away from it last.
extern const uint8_t kDirectionPreference[8][8];

// The cost of entering the node for one mover bit (1, 2, 4 or 8); 9999 for
// a blocked node, a kind the mover cannot use, or any other mover value.
float NodeStepCost(SparseGraphNode node, uint8_t moverBit);

// Per-node search state kept from one search to the next on a thread, told
// apart by a generation stamp, so a search costs what it expands.
class CPathSearchSpace;

class CPathSearch {
public:
    // The graph must keep its node count while the search lives.
    explicit CPathSearch(const SparseGraphVLTR& graph);
    ~CPathSearch();
    CPathSearch(const CPathSearch&) = delete;
    CPathSearch& operator=(const CPathSearch&) = delete;

    // A start or goal outside the graph ends the search at once, not found.
    void Start(int32_t start, int32_t goal, uint8_t moverBit);
    // Expands one node. Answers true once the search is over; `found` tells
    // whether that was by reaching the goal.
    bool RunCycle(bool& found);
    // Start to goal, both included; empty unless the goal was reached from
    // another node.
    std::vector<int32_t> BuildPath() const;

    // The cost from the start of a node this search reached; -1 for others.
    float GetCost(int32_t node) const;
    int32_t GetStart() const { return m_start; }
    int32_t GetGoal() const { return m_goal; }

private:
    const SparseGraphVLTR& m_graph;
    CPathSearchSpace* m_space = nullptr;
    std::unique_ptr<CPathSearchSpace> m_ownSpace;  // when the thread's is busy
    int32_t m_start = -1;
    int32_t m_goal = -1;
    uint8_t m_moverBit = 0;
    float m_goalX = 0.0f;
    float m_goalY = 0.0f;
    bool m_over = true;
    bool m_found = false;
    // Cost of a straight and of a diagonal step onto a node byte; negative
    // where the mover may not enter.
    float m_stepCost[2][256] = {};
};
