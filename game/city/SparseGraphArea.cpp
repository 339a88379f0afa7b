// The navigation graph's areas, blockers, lines of sight and path trimming.
// Everything here stays inside the graph's columns and rows: nothing wraps
// from one row's end to the next row's start.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "SparseGraphVLTR.h"

GraphRect SparseGraphVLTR::BlockerSquare(float x, float y, float radius)
{
    return GraphRect{x - radius, x + radius, y + radius, y - radius};
}

bool SparseGraphVLTR::ClipRect(const GraphRect& rect, int* col0, int* col1, int* row0, int* row1) const
{
    const int rows = RowCount();
    if (m_iWidth <= 0 || rows <= 0)
        return false;
    int64_t c0 = int64_t(TruncToInt(std::floor(rect.left))) - m_iLeft;
    int64_t c1 = int64_t(TruncToInt(std::floor(rect.right))) - m_iLeft;
    int64_t r0 = int64_t(TruncToInt(std::floor(rect.bottom))) - m_iTop;
    int64_t r1 = int64_t(TruncToInt(std::floor(rect.top))) - m_iTop;
    if (c0 < 0)
        c0 = 0;
    // No row holds more nodes than the graph.
    const int64_t lastCol = std::min<int64_t>(m_iWidth, static_cast<int64_t>(m_nodes.size())) - 1;
    if (c1 > lastCol)
        c1 = lastCol;
    if (r0 < 0)
        r0 = 0;
    if (r1 > rows - 1)
        r1 = rows - 1;
    if (c0 > c1 || r0 > r1)
        return false;
    *col0 = static_cast<int>(c0);
    *col1 = static_cast<int>(c1);
    *row0 = static_cast<int>(r0);
    *row1 = static_cast<int>(r1);
    return true;
}

std::vector<int> SparseGraphVLTR::GetNodesInRect(GraphRect rect) const
{
    std::vector<int> out;
    int c0, c1, r0, r1;
    if (!ClipRect(rect, &c0, &c1, &r0, &r1))
        return out;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const int index = CellIndex(col, row);
            if (index < 0)
                break;  // the rest of a short last row
            out.push_back(index);
        }
    return out;
}

// Add and remove share this, so that a square takes away exactly the
// blockers it put down: the centre and radius come from the square alone.
void SparseGraphVLTR::ApplyBlockerSquare(const GraphRect& square, int delta)
{
    int c0, c1, r0, r1;
    if (!ClipRect(square, &c0, &c1, &r0, &r1))
        return;
    const float cx = (square.left + square.right) * 0.5f;
    const float cy = (square.top + square.bottom) * 0.5f;
    const float radius = (square.right - square.left) * 0.5f;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const int index = CellIndex(col, row);
            if (index < 0)
                break;  // the rest of a short last row
            float px, py;
            GetPosition(index, &px, &py);
            const float dx = px - cx;
            const float dy = py - cy;
            if (!(std::fabs(std::sqrt(dx * dx + dy * dy)) + 0.5f < radius))
                continue;
            const SparseGraphNode node(LoadByte(index));
            int count = node.GetBlockers() + delta;
            if (count < 0)
                count = 0;
            if (count > kMaxBlockers)
                count = kMaxBlockers;
            StoreByte(index, SparseGraphNode::Of(node.GetKind(), count).GetByte());
        }
}

void SparseGraphVLTR::AddBlocker(float x, float y, float radius)
{
    ApplyBlockerSquare(BlockerSquare(x, y, radius), +1);
}

void SparseGraphVLTR::RemoveBlocker(GraphRect square)
{
    ApplyBlockerSquare(square, -1);
}

bool SparseGraphVLTR::IsLineWalkable(int x0, int y0, int x1, int y1, int mask) const
{
    // Points are world units; a step that leaves the graph fails.
    const auto passes = [&](int64_t x, int64_t y) {
        const int index = CellIndex(x - m_iLeft, y - m_iTop);
        return index >= 0 && (KindMoverMask(GetKind(index)) & mask) != 0;
    };
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    const bool steep = std::llabs(by - ay) > std::llabs(bx - ax);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    const int64_t dx = std::llabs(bx - ax);
    const int64_t dy = std::llabs(by - ay);
    const int64_t xstep = ax < bx ? 1 : -1;
    const int64_t ystep = ay < by ? 1 : -1;
    const auto test = [&](int64_t x, int64_t y) { return steep ? passes(y, x) : passes(x, y); };
    if (!test(ax, ay))
        return false;
    int64_t x = ax, y = ay, err = 0;
    while (x != bx) {
        x += xstep;
        err += 2 * dy;
        if (err > dx) {
            y += ystep;
            err -= 2 * dx;
        }
        if (!test(x, y))
            return false;
    }
    return true;
}

bool SparseGraphVLTR::IsLineWalkableBetween(int a, int b, int mask) const
{
    float ax, ay, bx, by;
    GetPosition(a, &ax, &ay);
    GetPosition(b, &bx, &by);
    return IsLineWalkable(TruncToInt(ax), TruncToInt(ay), TruncToInt(bx), TruncToInt(by), mask);
}

void SparseGraphVLTR::TrimPathStart(std::vector<int32_t>& path) const
{
    // Each pass of the rule drops path[1] while path[0] sees path[2]; the
    // nodes it drops are those before the first one path[0] cannot see.
    size_t seen = 2;
    while (seen < path.size() && IsLineWalkableBetween(path[0], path[seen], kMoverCrowd))
        ++seen;
    if (seen > 2)
        path.erase(path.begin() + 1, path.begin() + static_cast<std::ptrdiff_t>(seen - 1));
}
