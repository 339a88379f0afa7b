// The city grid's geometry: cells 80 units square, the grid centred on the
// world origin, row 0 at the smallest y.
#pragma once

#include <cstdint>

inline constexpr float kCityCellSize = 80.0f;

struct CCityGridRect {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;

    float CentreX() const { return (minX + maxX) / 2.0f; }
    float CentreY() const { return (minY + maxY) / 2.0f; }
};

// The area covered by rows x cols cells.
CCityGridRect CityGridRectFor(int32_t rows, int32_t cols);

// The centre of the cell at (row, col).
void CityCellCentre(const CCityGridRect& rect, uint32_t row, uint32_t col, float& x, float& y);

// The cell under a world point; false left of or below the grid, at or past
// its maximum edges, and for non-finite points.
bool CityCellAt(const CCityGridRect& rect, uint32_t rows, uint32_t cols, float x, float y, uint32_t& row,
                uint32_t& col);
