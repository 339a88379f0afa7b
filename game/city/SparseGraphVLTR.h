// The walkability map of one city: one node per world unit of the city
// rectangle, row by row, each a ground kind and a count of blockers.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "SparseGraphKinds.h"
#include "ZQSerialize.h"

// Column and row steps of directions 0-7 (0 east, counter-clockwise, y down).
inline constexpr int kDirectionStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr int kDirectionStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

struct GraphPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Unlike the graph's limits, `top` is the larger y and `bottom` the smaller.
struct GraphRect {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// m_top is the smallest y and m_bottom the largest; m_width is also the
// number of nodes in a row. The steps are kept and saved, not used.
struct GraphLimits {
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_top = 0.0f;
    float m_left = 0.0f;
    float m_bottom = 0.0f;
    float m_right = 0.0f;
    float m_stepW = 0.0f;
    float m_stepH = 0.0f;
};

// One node's byte: bits 0-3 the kind, bits 4-7 the blocker count.
class SparseGraphNode {
public:
    constexpr SparseGraphNode() = default;
    constexpr explicit SparseGraphNode(uint8_t byte) : m_byte(byte) {}
    static constexpr SparseGraphNode Of(int kind, int blockers)
    {
        return SparseGraphNode(static_cast<uint8_t>((kind & 0x0F) | ((blockers & 0x0F) << 4)));
    }
    constexpr uint8_t GetKind() const { return m_byte & 0x0F; }
    constexpr uint8_t GetBlockers() const { return m_byte >> 4; }
    constexpr uint8_t GetByte() const { return m_byte; }

private:
    uint8_t m_byte = 0;
};

// Threads: the path planner's worker reads node bytes while the main thread
// changes kinds and blockers. Every node is read and written as one relaxed
// atomic byte; only the main thread writes, and it alone changes the node
// array's size (never while a search may run).
class SparseGraphVLTR : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(SparseGraphVLTR)

public:
    static constexpr int kMaxBlockers = 15;

    SparseGraphVLTR() = default;
    ~SparseGraphVLTR() override = default;

    // --- Nodes and kinds (SparseGraphVLTR.cpp)
    // Appends a copy of the node; answers 0.
    virtual int AddNode(SparseGraphNode node);
    // Appends `count` copies of the node at once (a whole row of a new graph).
    void AddNodes(SparseGraphNode node, int count);
    // On the limits counts as inside.
    virtual bool Contains(float x, float y) const;
    virtual bool Contains(GraphPoint p) const;
    virtual bool IsValidIndex(int index) const;
    // Outside the array: a node of kind 0 with no blockers.
    virtual SparseGraphNode GetNodeAt(float x, float y) const;
    virtual SparseGraphNode GetNodeAt(GraphPoint p) const;
    virtual SparseGraphNode GetNode(int index) const;
    // 0 outside the array, 1 (no walking) while blocked, else the kind.
    virtual uint8_t GetKind(int index) const;
    virtual uint8_t GetKindAt(GraphPoint p) const;
    virtual uint8_t GetKindAt(float x, float y) const;
    // Keeps the blocker count; nothing outside the array.
    virtual void SetKind(int index, uint8_t kind);
    // Answers the point's index, inside the array or not.
    virtual int SetKindAt(GraphPoint p, uint8_t kind);
    virtual int SetKindAt(float x, float y, uint8_t kind);
    virtual void Reserve(int count);
    virtual int GetNodeCount() const;
    // Drops every node and the initialised flag; the limits stay.
    virtual void Clear();

    // --- Directions and positions (SparseGraphVLTR.cpp)
    // Directions 0-7 from +x, turning towards -y: 0 +x, 2 -y, 4 -x, 6 +y;
    // odd ones are diagonal.
    virtual int RotateDirection(int direction, int turn) const;
    // The node itself when the neighbour lies outside the array or across
    // the first or last column, or for a direction outside 0-7.
    virtual int GetNeighbor(int index, int direction) const;
    virtual bool IsDiagonal(int direction) const;
    virtual void Init(float width, float height, float top, float left, float bottom, float right, float stepW,
                      float stepH);
    virtual int GetDirection(float x1, float y1, float x2, float y2) const;
    // Not tested against the array: a point on m_right gives the first node
    // of the next row.
    virtual int GetIndex(float x, float y) const;
    virtual int GetIndex(GraphPoint p) const;
    virtual GraphPoint GetPosition(int index) const;
    virtual void GetPosition(int index, float* x, float* y) const;
    virtual void GetKindCosts(int kind, bool diagonal, uint8_t* mask, float* walkCost, float* driveCost) const;

    // --- Areas, blockers and lines (SparseGraphArea.cpp)
    // Blocks the nodes of BlockerSquare(x, y, radius) that lie within the
    // radius; a count stays at 15 once there.
    virtual void AddBlocker(float x, float y, float radius);
    // Takes back exactly what AddBlocker added for the same square; a count
    // never goes below 0.
    virtual void RemoveBlocker(GraphRect square);
    // Both edges included, clipped to the graph's columns and rows.
    virtual std::vector<int> GetNodesInRect(GraphRect rect) const;
    // Drops nodes after the first while the first sees the one after them.
    virtual void TrimPathStart(std::vector<int32_t>& path) const;
    // Whether every node on the line shares a bit of `mask`; a line that
    // leaves the graph is not walkable.
    virtual bool IsLineWalkable(int x0, int y0, int x1, int y1, int mask) const;
    virtual bool IsLineWalkableBetween(int a, int b, int mask) const;

    // The square AddBlocker(x, y, radius) covers, as RemoveBlocker takes it.
    static GraphRect BlockerSquare(float x, float y, float radius);

    const GraphLimits& GetLimits() const { return m_graphLimits; }
    bool IsInitialised() const { return m_bInitialised; }
    // Nodes per row as an integer; 0 before Init.
    int GetRowWidth() const { return m_iWidth; }

    // The node byte of a valid index, for the path search's inner loop.
    uint8_t LoadByte(int index) const
    {
        return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(m_nodes[static_cast<size_t>(index)]))
            .load(std::memory_order_relaxed);
    }

protected:
    void StoreByte(int index, uint8_t byte)
    {
        std::atomic_ref<uint8_t>(m_nodes[static_cast<size_t>(index)]).store(byte, std::memory_order_relaxed);
    }
    // The index of column `col`, row `row`, or -1 outside the graph.
    int CellIndex(int64_t col, int64_t row) const;
    int RowCount() const;
    // Grid columns and rows of a rectangle, clipped; false when empty.
    bool ClipRect(const GraphRect& rect, int* col0, int* col1, int* row0, int* row1) const;
    void ApplyBlockerSquare(const GraphRect& square, int delta);
    // Integer forms of the limits the index arithmetic uses.
    void CacheLimits();

    GraphLimits m_graphLimits;
    bool m_bInitialised = false;
    std::vector<uint8_t> m_nodes;
    int m_iWidth = 0;
    int m_iTop = 0;
    int m_iLeft = 0;
};

// Float to int rounding toward zero, clamped to the int range (NaN gives 0),
// so that no limit or point read from a file can overflow the arithmetic.
int TruncToInt(float value);
