// The grid's world-space lookups and the tests of whether a tile may stand
// on the grid.
#include "CCityTileCell.h"
#include "CCityTileData.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"

namespace {

// The inner bounds keep this far from the city's edges (three cells).
constexpr float kCityInnerMargin = 240.0f;

}  // namespace

// Also null inside the grid where no cell is stored, so callers test the result even for a valid
// row and col.
CCityTileCell* CCityTileGrid::GetCell(uint32_t row, uint32_t col) const
{
    if (row >= GetRows() || col >= GetCols())
        return nullptr;
    return m_kCells(row, col);
}

CCityTileCell* CCityTileGrid::GetTileAtPosition(float x, float y) const
{
    uint32_t row = 0, col = 0;
    if (!CityCellAt(m_kRect, GetRows(), GetCols(), x, y, row, col))
        return nullptr;
    return GetCell(row, col);
}

// Leaves out unchanged when there is no cell. A centre at x = 40 gives left 0 and right 80; top is
// the larger y.
bool CCityTileGrid::GetTileRect(uint32_t row, uint32_t col, CCityCellRect& out) const
{
    const CCityTileCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    const float half = kCityCellSize / 2.0f;
    out.left = cell->GetCentreX() - half;
    out.right = cell->GetCentreX() + half;
    out.bottom = cell->GetCentreY() - half;
    out.top = cell->GetCentreY() + half;
    return true;
}

CCityCellRect CCityTileGrid::GetInnerBounds() const
{
    // Ten columns span -400 to 400 and leave -160 to 160; six columns leave a width of zero.
    CCityCellRect out;
    out.left = m_kRect.minX + kCityInnerMargin;
    out.right = m_kRect.maxX - kCityInnerMargin;
    out.bottom = m_kRect.minY + kCityInnerMargin;
    out.top = m_kRect.maxY - kCityInnerMargin;
    return out;
}

bool CCityTileGrid::CanPlaceTile(const CCityTileData* data, uint32_t row, uint32_t col) const
{
    if (!data || IsOverlayTileData(data) || row >= GetRows() || col >= GetCols())
        return false;
    const uint32_t rows = data->m_kFootprint.GetRows();
    const uint32_t cols = data->m_kFootprint.GetCols();
    // Summed in 64 bits so that a large row or col cannot wrap round. In a grid of ten rows, a
    // footprint of three rows at row 8 reaches 11 and is refused.
    if (uint64_t(row) + rows > GetRows() || uint64_t(col) + cols > GetCols())
        return false;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
            // Free parts of the footprint may lie over occupied cells, though the full rectangle
            // still has to fit in the grid.
            if (data->m_kFootprint(r, c).m_usSection == kFootprintFree)
                continue;
            const CCityTileCell* cell = GetCell(row + r, col + c);
            if (!cell || cell->GetTile())
                return false;
        }
    return true;
}

bool CCityTileGrid::CanPlaceOverlay(const CCityTileData* data, uint32_t row, uint32_t col) const
{
    const CCityTileCell* cell = GetCell(row, col);
    // The base tile must already be there, which is why Serialize writes base tiles before
    // overlays. Each cell takes one overlay at most.
    if (!cell || !IsOverlayTileData(data) || !cell->GetTile() || cell->GetOverlayTile())
        return false;
    const CCityTileCellData* under = cell->GetCellData();
    if (!under || !(under->m_dwAttr & CELL_ATTR_ACCEPTS_OVERLAY))
        return false;
    // Only width and height are compared, so the two extents may lie at different positions.
    const CExtents mine = cell->GetExtents();
    const CExtents theirs = data->GetExtents();
    // Exact: an overlay is made for the slot it fills.
    return mine.lr.x - mine.tl.x == theirs.lr.x - theirs.tl.x && mine.lr.y - mine.tl.y == theirs.lr.y - theirs.tl.y;
}
