// The path search, its step costs and direction preferences, and the
// per-thread search state it reuses.
#include "PathSearch.h"

#include <algorithm>
#include <cmath>

// Each row fans out from its own direction: row 0 tries 0, then 7 and 1, then 6 and 2, and ends
// with the opposite, 4. Of two directions equally far from d, the one at d - 1 comes first, except
// in row 6, which tries 7 before 5. The order decides which neighbours enter the heap first, so
// changing it can change which of several equally cheap paths is returned.
const uint8_t kDirectionPreference[8][8] = {
    {0, 7, 1, 6, 2, 5, 3, 4}, {1, 0, 2, 7, 3, 6, 4, 5}, {2, 1, 3, 0, 4, 7, 5, 6}, {3, 2, 4, 1, 5, 0, 6, 7},
    {4, 3, 5, 2, 6, 1, 7, 0}, {5, 4, 6, 3, 7, 2, 0, 1}, {6, 7, 5, 0, 4, 1, 3, 2}, {7, 6, 0, 5, 1, 4, 2, 3},
};

namespace {

constexpr float X = kNoPassCost;

// Cost of entering a kind, columns mover bits 1, 2, 4, 8.
constexpr float kStepCosts[kKindCount][4] = {
    {X, X, X, X},              // 0
    {X, X, X, X},              // no walk
    {1.0f, X, 1.0f, 1.0f},     // sidewalk
    {2.0f, 1.1f, 2.0f, 2.0f},  // crosswalk
    {X, 1.0f, 5.0f, 5.0f},     // road
    {1.0f, X, 1.0f, X},        // door
    {X, X, X, X},              // water
    {3.0f, X, 3.0f, 3.0f},     // beach
    {X, X, X, X},              // bank
    {4.0f, X, 4.0f, 4.0f},     // grass
    {5.0f, X, 5.0f, 5.0f},     // rough
    {X, X, X, X}, {X, X, X, X}, {X, X, X, X}, {X, X, X, X}, {X, X, X, X},
};


// A value with several bits set, such as 5, has no column and gives -1, which must be tested
// before it indexes kStepCosts.
int MoverColumn(uint8_t moverBit)
{
    switch (moverBit) {
    case kMoverPedestrian: return 0;
    case kMoverVehicle: return 1;
    case kMoverWalker: return 2;
    case kMoverCrowd: return 3;
    default: return -1;
    }
}

}  // namespace

float NodeStepCost(SparseGraphNode node, uint8_t moverBit)
{
    const int column = MoverColumn(moverBit);
    if (node.GetBlockers() != 0 || column < 0)
        return kNoPassCost;
    return kStepCosts[node.GetKind()][column];
}

// Node state is current when its stamp is this search's: 2 x generation
// while the node is open, one more once it is closed. Older stamps read as
// undiscovered, so nothing is cleared between searches.
class CPathSearchSpace {
public:
    struct NodeState {
        float g;
        int32_t from;  // best predecessor; -1 for none
        uint32_t stamp;
    };

    // Makes room for `count` nodes and starts a new generation.
    void Begin(int count)
    {
        // A new count allocates zeroed nodes and restarts the generation, which the increment
        // below raises to 1. The current stamps are then 2 and 3, which a zero stamp never equals.
        // m_count starts at -1, so the first call allocates even for an empty graph.
        if (count != m_count) {
            m_nodes.reset(new NodeState[static_cast<size_t>(std::max(count, 1))]());
            m_count = count;
            m_generation = 0;
        }
        // At the cap the closed stamp is 0xFFFFFFFD, still within 32 bits. One generation further
        // the stamps are wiped, since reused numbers would make old nodes look current.
        if (++m_generation > kLastGeneration) {
            std::fill_n(m_nodes.get(), static_cast<size_t>(std::max(m_count, 1)), NodeState{0.0f, -1, 0});
            m_generation = 1;
        }
        m_heap.Reset(count);
    }
    uint32_t Open() const { return m_generation * 2; }
    uint32_t Closed() const { return m_generation * 2 + 1; }

    std::unique_ptr<NodeState[]> m_nodes;
    int m_count = -1;
    uint32_t m_generation = 0;
    CPathHeap m_heap;
    bool m_inUse = false;

private:
    static constexpr uint32_t kLastGeneration = 0x7FFFFFFE;
};

namespace {

thread_local CPathSearchSpace t_space;

}  // namespace

CPathSearch::CPathSearch(const SparseGraphVLTR& graph) : m_graph(graph)
{
    // One live search per thread borrows t_space; another built meanwhile gets its own, as shared
    // stamps and heap would mix the two. A search must stay on the thread that built it, because
    // m_space may point into that thread's storage.
    if (!t_space.m_inUse) {
        m_space = &t_space;
    } else {
        m_ownSpace = std::make_unique<CPathSearchSpace>();
        m_space = m_ownSpace.get();
    }
    m_space->m_inUse = true;
}

CPathSearch::~CPathSearch()
{
    // The destructor body runs before m_ownSpace is freed, so m_space is still valid here.
    m_space->m_inUse = false;
}

void CPathSearch::Start(int32_t start, int32_t goal, uint8_t moverBit)
{
    m_start = start;
    m_goal = goal;
    m_moverBit = moverBit;
    m_found = false;
    m_graph.GetPosition(goal, &m_goalX, &m_goalY);
    // Pricing the 256 possible node bytes once for this mover leaves RunCycle a single lookup per
    // neighbour.
    for (int byte = 0; byte < 256; ++byte) {
        const SparseGraphNode node(static_cast<uint8_t>(byte));
        const bool enters = node.GetBlockers() == 0 && (KindMoverMask(node.GetKind()) & moverBit) != 0;
        const float cost = NodeStepCost(node, moverBit);
        m_stepCost[0][byte] = enters ? cost : -1.0f;
        m_stepCost[1][byte] = enters ? cost * kDiagonalFactor : -1.0f;
    }
    // Runs even for an invalid start or goal, so that the previous search's stamps stop counting
    // and GetCost answers -1.
    m_space->Begin(m_graph.GetNodeCount());
    m_over = !m_graph.IsValidIndex(start) || !m_graph.IsValidIndex(goal) || m_graph.GetRowWidth() <= 0;
    if (m_over)
        return;
    // The start's own byte is not tested, so a search may leave a blocked node.
    m_space->m_nodes[start] = CPathSearchSpace::NodeState{0.0f, -1, m_space->Open()};
    m_space->m_heap.Push(start, 0.0f);
}

bool CPathSearch::RunCycle(bool& found)
{
    found = false;
    CPathHeap& heap = m_space->m_heap;
    if (m_over || heap.IsEmpty()) {
        m_over = true;
        found = m_found;
        return true;
    }
    CPathSearchSpace::NodeState* state = m_space->m_nodes.get();
    const uint32_t open = m_space->Open();
    const uint32_t closed = m_space->Closed();

    const int32_t current = heap.PopMin();
    state[current].stamp = closed;
    // The goal counts only when it is popped, not when first discovered, because a cheaper way to
    // it may still turn up while it is open.
    if (current == m_goal) {
        m_over = true;
        m_found = found = true;
        return true;
    }

    const int width = m_graph.GetRowWidth();
    const int count = m_graph.GetNodeCount();
    const int col = current % width;
    const int row = current / width;
    float cx, cy;
    m_graph.GetPosition(current, &cx, &cy);
    const float left = m_graph.GetLimits().m_left;
    const float top = m_graph.GetLimits().m_top;
    const float gCurrent = state[current].g;
    const uint8_t* order = kDirectionPreference[m_graph.GetDirection(cx, cy, m_goalX, m_goalY)];

    for (int k = 0; k < 8; ++k) {
        const int dir = order[k];
        // A neighbour across the graph's edge is the node itself, closed.
        const int ncol = col + kDirectionStepX[dir];
        // Without the column test a step could wrap into another row: at width 10, one step right
        // of node 9 is index 10, the first node of the next row. Steps past the first or last row
        // are caught by the index range below.
        if (ncol < 0 || ncol >= width)
            continue;
        const int64_t next = current + int64_t(kDirectionStepY[dir]) * width + kDirectionStepX[dir];
        if (next < 0 || next >= count)
            continue;
        const int32_t n = static_cast<int32_t>(next);
        const float step = m_stepCost[dir & 1][m_graph.LoadByte(n)];
        if (step < 0.0f)
            continue;
        const float g = gCurrent + step;
        const float nx = std::floor(static_cast<float>(ncol) + left);
        const float ny = std::floor(static_cast<float>(row + kDirectionStepY[dir]) + top);
        const float hx = nx - m_goalX;
        const float hy = ny - m_goalY;
        // A straight step covers one tile and the lowest finite entry of kStepCosts is 1.0, so the
        // estimate never drops by more than such a step costs. An entry below 1.0 would break
        // that, and closed nodes are not reopened.
        const float f = g + std::sqrt(hx * hx + hy * hy);
        CPathSearchSpace::NodeState& s = state[n];
        if (s.stamp != open && s.stamp != closed) {
            s = CPathSearchSpace::NodeState{g, current, open};
            heap.Push(n, f);
        } else if (s.stamp == open && f < heap.KeyOf(n)) {
            // Both keys of a node contain the same estimate, so a lower f means a lower g: with an
            // estimate of 5, a node keyed 12 is improved by a route of cost 6, giving 11. Cost,
            // predecessor and key must change together.
            s.g = g;
            s.from = current;
            heap.Decrease(n, f);
        }
    }
    if (heap.IsEmpty()) {
        m_over = true;
        return true;
    }
    return false;
}

float CPathSearch::GetCost(int32_t node) const
{
    if (!m_graph.IsValidIndex(node) || node >= m_space->m_count)
        return -1.0f;
    const CPathSearchSpace::NodeState& s = m_space->m_nodes[node];
    // For a node still open this is the best cost so far, which a later cycle may lower.
    return s.stamp == m_space->Open() || s.stamp == m_space->Closed() ? s.g : -1.0f;
}

std::vector<int32_t> CPathSearch::BuildPath() const
{
    std::vector<int32_t> path;
    if (!m_found || m_goal == m_start)
        return path;
    const CPathSearchSpace::NodeState* state = m_space->m_nodes.get();
    const int count = m_graph.GetNodeCount();
    // Follows the predecessors back from the goal, so 12, 7, 2 is reversed into 2, 7, 12. The size
    // test bounds the walk should the links ever form a loop.
    for (int32_t node = m_goal; node >= 0 && static_cast<int>(path.size()) <= count; node = state[node].from) {
        path.push_back(node);
        if (node == m_start)
            break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}
