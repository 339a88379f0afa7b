// The grid's rectangle, cell centres and the cell under a point.
#include "CityGridGeometry.h"

#include <gtest/gtest.h>

#include <limits>

// A cell is 80 units wide and the grid is centred on the origin: six columns span 480, so x runs
// from -240 to 240, and four rows span 320. Columns follow x and rows follow y. The centre of cell
// 3,5 is -240 + 5 * 80 + 40 = 200 across and -160 + 3 * 80 + 40 = 120 up.
TEST(CityGridGeometry, FourRowsSixColumns)
{
    const CCityGridRect r = CityGridRectFor(4, 6);
    EXPECT_EQ(r.minX, -240.0f);
    EXPECT_EQ(r.maxX, 240.0f);
    EXPECT_EQ(r.minY, -160.0f);
    EXPECT_EQ(r.maxY, 160.0f);
    EXPECT_EQ(r.CentreX(), 0.0f);
    EXPECT_EQ(r.CentreY(), 0.0f);
    float x = 0, y = 0;
    CityCellCentre(r, 0, 0, x, y);
    EXPECT_EQ(x, -200.0f);
    EXPECT_EQ(y, -120.0f);
    CityCellCentre(r, 3, 5, x, y);
    EXPECT_EQ(x, 200.0f);
    EXPECT_EQ(y, 120.0f);
}

// The minimum edges belong to the grid and the maximum edges don't. Rounding toward zero would put
// -240.01 in column 0, so the bounds must be tested before dividing.
TEST(CityGridGeometry, CellUnderAPoint)
{
    const CCityGridRect r = CityGridRectFor(4, 6);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        bool found;
        uint32_t row, col;
    } cases[] = {
        {-240, -160, true, 0, 0},    // minimum x and y: the first cell
        {239.9f, 159.9f, true, 3, 5},
        {-160, 0, true, 2, 1},
        {240, 0, false, 0, 0},       // maximum x
        {0, 160, false, 0, 0},       // maximum y
        {-240.01f, 0, false, 0, 0},  // left of the city, not column 0
        {0, -161, false, 0, 0},
        {nan, 0, false, 0, 0},
        {0, inf, false, 0, 0},
        {-1e30f, 0, false, 0, 0},
        {1e30f, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is no valid index here; it shows that a miss leaves the row untouched.
        uint32_t row = 99, col = 99;
        EXPECT_EQ(CityCellAt(r, 4, 6, c.x, c.y, row, col), c.found) << c.x << "," << c.y;
        if (c.found) {
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(row, 99u);
        }
    }
}
