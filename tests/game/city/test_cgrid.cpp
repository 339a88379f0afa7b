// The city's grid container: resizing keeps the overlap, block copies are
// clipped, access outside throws, copies are deep.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cgrid.h"

namespace {

// A 2 x 3 grid holding 10 * row + col.
cgrid<int> Numbered(uint32_t rows, uint32_t cols)
{
    // The fill of -1 cannot be mistaken for a numbered cell, since the numbers start at 0.
    cgrid<int> g(rows, cols, -1);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c)
            g(r, c) = static_cast<int>(10 * r + c);
    return g;
}

}  // namespace

TEST(CGrid, ResizeKeepsTheOverlapAndFillsTheRest)
{
    cgrid<int> g = Numbered(2, 3);
    // From 2 x 3 to 3 x 2: column 2 is dropped, and row 2 is new and takes the fill value 7.
    g.Resize(3, 2, 7);
    ASSERT_EQ(g.GetRows(), 3u);
    ASSERT_EQ(g.GetCols(), 2u);
    const int expected[3][2] = {{0, 1}, {10, 11}, {7, 7}};
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 2; ++c)
            EXPECT_EQ(g(r, c), expected[r][c]) << r << "," << c;
}

TEST(CGrid, CopyBlockIsClippedToBothGrids)
{
    cgrid<int> target(2, 2, 0);
    target.CopyBlock(Numbered(2, 2), 1, 1);
    EXPECT_EQ(target(0, 0), 0);
    EXPECT_EQ(target(0, 1), 0);
    EXPECT_EQ(target(1, 0), 0);
    EXPECT_EQ(target(1, 1), 0);  // the source's (0, 0)
    // Shifted by one column, the source's column 0 lands in column 1, which brings 10 to (1, 1);
    // its column 1 falls outside.
    target.CopyBlock(Numbered(2, 2), 0, 1);
    EXPECT_EQ(target(0, 1), 0);
    EXPECT_EQ(target(1, 1), 10);
    // Outside the grid nothing is copied.
    target.CopyBlock(Numbered(2, 2), 2, 0);
    EXPECT_EQ(target(1, 1), 10);
}

TEST(CGrid, AccessOutsideThrows)
{
    cgrid<int> g = Numbered(2, 3);
    // Row and column must be checked separately. In a 2 x 3 grid (0, 3) would be flat index 3,
    // which is inside the six cells and belongs to (1, 0).
    for (const auto& [r, c] : {std::pair<uint32_t, uint32_t>{2, 0}, {0, 3}, {99, 99}}) {
        try {
            (void)g(r, c);
            ADD_FAILURE() << r << "," << c << " did not throw";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "invalid cgrid subscript");
        }
    }
    // A default grid has no cells, so even (0, 0) is outside.
    cgrid<int> empty;
    EXPECT_THROW((void)empty(0, 0), std::out_of_range);
}

TEST(CGrid, CopiesAreDeepAndFreeingEmpties)
{
    cgrid<int> g = Numbered(2, 3);
    cgrid<int> copy(g);
    g(1, 2) = 99;
    EXPECT_EQ(copy(1, 2), 12);
    copy = g;
    EXPECT_EQ(copy(1, 2), 99);
    g.Free();
    EXPECT_EQ(g.GetRows(), 0u);
    EXPECT_EQ(g.GetCols(), 0u);
    EXPECT_TRUE(g.IsEmpty());
    // The copy owns its cells and outlives the freed source.
    EXPECT_EQ(copy(0, 1), 1);
}
