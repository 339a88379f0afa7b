/*
 * Converts between city cells and world positions. CityGridRectFor lays the rectangle around the
 * origin; CityCellCentre and CityCellAt then measure from its minimum corner, so both need the
 * rectangle made for the same rows and cols.
 */
#include "CityGridGeometry.h"

#include <cmath>

CCityGridRect CityGridRectFor(int32_t rows, int32_t cols)
{
    CCityGridRect r;
    const float width = static_cast<float>(cols) * kCityCellSize;
    const float depth = static_cast<float>(rows) * kCityCellSize;
    // Three columns are 240 wide and run from -120 to 120.
    r.minX = -width / 2.0f;
    r.minY = -depth / 2.0f;
    r.maxX = r.minX + width;
    r.maxY = r.minY + depth;
    return r;
}

void CityCellCentre(const CCityGridRect& rect, uint32_t row, uint32_t col, float& x, float& y)
{
    x = rect.minX + kCityCellSize / 2.0f + kCityCellSize * static_cast<float>(col);
    y = rect.minY + kCityCellSize / 2.0f + kCityCellSize * static_cast<float>(row);
}

namespace {

// The cell index along one axis, tested in float before it becomes an
// integer: negative, NaN and far values are out of range.
bool AxisCell(float v, float min, uint32_t count, uint32_t& out)
{
    const float f = std::floor((v - min) / kCityCellSize);
    // Written as a negated test because NaN fails every comparison and so ends up rejected.
    if (!(f >= 0.0f && f < static_cast<float>(count)))
        return false;
    out = static_cast<uint32_t>(f);
    return out < count;
}

}  // namespace

bool CityCellAt(const CCityGridRect& rect, uint32_t rows, uint32_t cols, float x, float y, uint32_t& row,
                uint32_t& col)
{
    // Locals keep row and col untouched when either axis misses.
    uint32_t r = 0, c = 0;
    if (!AxisCell(x, rect.minX, cols, c) || !AxisCell(y, rect.minY, rows, r))
        return false;
    row = r;
    col = c;
    return true;
}
