// The navigation graph's nodes, kinds, directions and positions.
#include "SparseGraphVLTR.h"

#include <cmath>
#include <limits>

int TruncToInt(float value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483520.0f)  // the largest float below 2^31
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Must run after each change of m_graphLimits, as the index arithmetic reads just these integer
// copies. Fractions are dropped: a width of 100.7 gives rows of 100 nodes.
void SparseGraphVLTR::CacheLimits()
{
    m_iWidth = TruncToInt(m_graphLimits.m_width);
    // Zero is the one value that means no usable rows; CellIndex, RowCount and GetNeighbor all
    // test for it.
    if (m_iWidth < 0)
        m_iWidth = 0;
    m_iTop = TruncToInt(m_graphLimits.m_top);
    m_iLeft = TruncToInt(m_graphLimits.m_left);
}

int SparseGraphVLTR::AddNode(SparseGraphNode node)
{
    // The order of calls is the layout: nodes fill a row from left to right, then start the next
    // row.
    m_nodes.push_back(node.GetByte());
    return 0;
}

void SparseGraphVLTR::AddNodes(SparseGraphNode node, int count)
{
    // A negative count would become a huge size_t in the cast.
    if (count > 0)
        m_nodes.insert(m_nodes.end(), static_cast<size_t>(count), node.GetByte());
}

bool SparseGraphVLTR::Contains(float x, float y) const
{
    const GraphLimits& l = m_graphLimits;
    // Both far edges are included, so true does not promise that GetIndex gives a node of the
    // array. NaN gives false.
    return l.m_left <= x && x <= l.m_right && l.m_top <= y && y <= l.m_bottom;
}

bool SparseGraphVLTR::Contains(GraphPoint p) const
{
    return Contains(p.x, p.y);
}

bool SparseGraphVLTR::IsValidIndex(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_nodes.size();
}

SparseGraphNode SparseGraphVLTR::GetNodeAt(float x, float y) const
{
    return GetNode(GetIndex(x, y));
}

SparseGraphNode SparseGraphVLTR::GetNodeAt(GraphPoint p) const
{
    return GetNodeAt(p.x, p.y);
}

SparseGraphNode SparseGraphVLTR::GetNode(int index) const
{
    return IsValidIndex(index) ? SparseGraphNode(LoadByte(index)) : SparseGraphNode();
}

uint8_t SparseGraphVLTR::GetKind(int index) const
{
    const SparseGraphNode node = GetNode(index);
    // The stored kind survives underneath: byte 0x24 is kind 4 with two blockers and reads as 1,
    // then as 4 again once the count is back to 0.
    return node.GetBlockers() != 0 ? kKindNoWalk : node.GetKind();
}

uint8_t SparseGraphVLTR::GetKindAt(GraphPoint p) const
{
    return GetKind(GetIndex(p));
}

uint8_t SparseGraphVLTR::GetKindAt(float x, float y) const
{
    return GetKind(GetIndex(x, y));
}

void SparseGraphVLTR::SetKind(int index, uint8_t kind)
{
    if (!IsValidIndex(index))
        return;
    const SparseGraphNode node(LoadByte(index));
    // The load and this store are two separate atomic steps, so a second writer in between would
    // lose its change; this relies on there being a single writing thread. Of keeps just the low
    // four bits of the kind.
    StoreByte(index, SparseGraphNode::Of(kind, node.GetBlockers()).GetByte());
}

int SparseGraphVLTR::SetKindAt(GraphPoint p, uint8_t kind)
{
    return SetKindAt(p.x, p.y, kind);
}

int SparseGraphVLTR::SetKindAt(float x, float y, uint8_t kind)
{
    const int index = GetIndex(x, y);
    SetKind(index, kind);
    return index;
}

void SparseGraphVLTR::Reserve(int count)
{
    if (count > 0)
        m_nodes.reserve(static_cast<size_t>(count));
}

int SparseGraphVLTR::GetNodeCount() const
{
    return static_cast<int>(m_nodes.size());
}

void SparseGraphVLTR::Clear()
{
    m_nodes.clear();
    m_bInitialised = false;
}

int SparseGraphVLTR::RotateDirection(int direction, int turn) const
{
    // Wraps once only, so with a direction of 0-7 the turn must stay within -8 to 8: 7 + 2 gives
    // 9, then 1, and 1 - 3 gives -2, then 6.
    int d = direction + turn;
    if (d >= 8)
        d -= 8;
    else if (d < 0)
        d += 8;
    return d;
}

int SparseGraphVLTR::GetNeighbor(int index, int direction) const
{
    // The width test also guards the divisions below.
    if (direction < 0 || direction > 7 || !IsValidIndex(index) || m_iWidth <= 0)
        return index;
    // Column and row are stepped apart so that a move off a row's end cannot land in the next row.
    // With width 10, node 19 going east asks for column 10, CellIndex answers -1 and the result is
    // 19 again.
    const int col = index % m_iWidth;
    const int row = index / m_iWidth;
    const int next = CellIndex(int64_t(col) + kDirectionStepX[direction], int64_t(row) + kDirectionStepY[direction]);
    return next >= 0 ? next : index;
}

bool SparseGraphVLTR::IsDiagonal(int direction) const
{
    return (direction & 1) != 0;
}

void SparseGraphVLTR::Init(float width, float height, float top, float left, float bottom, float right, float stepW,
                           float stepH)
{
    m_graphLimits = GraphLimits{width, height, top, left, bottom, right, stepW, stepH};
    CacheLimits();
    m_bInitialised = true;
}

int SparseGraphVLTR::GetDirection(float x1, float y1, float x2, float y2) const
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // An axis wins while the other difference is under 0.7071 of it, about 35 degrees to either
    // side, which leaves the diagonals narrower sectors of about 19 degrees. For dx 10, dy -7
    // gives 0 and dy -8 gives 1. Two equal points fall through to 7.
    if (std::fabs(dx) * 0.7071f > std::fabs(dy))
        return dx >= 0.0f ? 0 : 4;
    if (std::fabs(dy) * 0.7071f > std::fabs(dx))
        return dy < 0.0f ? 2 : 6;
    if (dx >= 0.0f)
        return dy < 0.0f ? 1 : 7;
    return dy < 0.0f ? 3 : 5;
}

int SparseGraphVLTR::GetIndex(float x, float y) const
{
    // Floor, not truncation, puts -0.5 in cell -1 and not in cell 0. With left -50, top 10 and
    // width 100, the point (-20.5, 12.9) has row 2 and column 29, so index 229. The 64-bit types
    // hold the product for any clamped input.
    const int64_t row = int64_t(TruncToInt(std::floor(y))) - m_iTop;
    const int64_t col = int64_t(TruncToInt(std::floor(x))) - m_iLeft;
    const int64_t index = row * m_iWidth + col;
    // Far outside the graph: any index outside the array reads the same.
    if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(index);
}

int SparseGraphVLTR::GetIndex(GraphPoint p) const
{
    return GetIndex(p.x, p.y);
}

GraphPoint SparseGraphVLTR::GetPosition(int index) const
{
    GraphPoint p;
    GetPosition(index, &p.x, &p.y);
    return p;
}

void SparseGraphVLTR::GetPosition(int index, float* x, float* y) const
{
    // Gives the corner of the node's cell with the smallest x and y, not its centre: in a graph
    // with left -50, top 10 and width 100, index 229 gives (-21, 12).
    const int row = m_iWidth > 0 ? index / m_iWidth : 0;
    const int col = index - row * m_iWidth;
    *x = std::floor(static_cast<float>(col) + m_graphLimits.m_left);
    *y = std::floor(static_cast<float>(row) + m_graphLimits.m_top);
}

void SparseGraphVLTR::GetKindCosts(int kind, bool diagonal, uint8_t* mask, float* walkCost, float* driveCost) const
{
    const KindCost cost = KindCosts(kind);
    // The factor also scales kNoPassCost, so a diagonal step onto a closed kind costs about 14140;
    // comparing for equality with 9999 works for straight steps only.
    const float factor = diagonal ? kDiagonalFactor : 1.0f;
    *mask = cost.mask;
    *walkCost = cost.walk * factor;
    *driveCost = cost.drive * factor;
}

int SparseGraphVLTR::CellIndex(int64_t col, int64_t row) const
{
    // Unlike GetIndex, this refuses a column outside the row. A width of 0 fails here for every
    // column.
    if (col < 0 || col >= m_iWidth || row < 0)
        return -1;
    const int64_t index = row * m_iWidth + col;
    // The array's size is the only lower edge, so the missing end of a short last row gives -1
    // too.
    return index < static_cast<int64_t>(m_nodes.size()) ? static_cast<int>(index) : -1;
}

int SparseGraphVLTR::RowCount() const
{
    if (m_iWidth <= 0)
        return 0;
    const size_t w = static_cast<size_t>(m_iWidth);
    // Rounds up so that a short last row counts: 25 nodes at width 10 give (25 + 9) / 10 = 3 rows.
    return static_cast<int>((m_nodes.size() + w - 1) / w);
}
