// The agent index's grid: sized to the city, divisions rounded half away
// from zero.
#include "CityAgentIndex.h"

#include <gtest/gtest.h>

TEST(CityAgentIndex, CityOfTenByEightTiles)
{
    const int cols = 10, rows = 8;
    CCityAgentIndex index;
    EXPECT_EQ(index.GetAgents(), nullptr);
    index.Rebuild(NiPoint3{0, 0, 0}, NiPoint3{cols * 80.0f, rows * 80.0f, 1.0f},
                  NiPoint3{cols * 80 * 0.05f, rows * 80 * 0.05f, 1.0f});
    ASSERT_NE(index.GetAgents(), nullptr);
    const SpatialGrid* g = index.GetAgents()->GetGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->divX, 40);
    EXPECT_EQ(g->divY, 32);
    EXPECT_EQ(g->divZ, 1);
    EXPECT_EQ(g->originX, -400.0f);
    EXPECT_EQ(g->originY, -320.0f);
    EXPECT_EQ(g->originZ, -0.5f);
    EXPECT_EQ(g->originX + g->sizeX, 400.0f);
    EXPECT_EQ(g->originY + g->sizeY, 320.0f);
    EXPECT_EQ(g->originZ + g->sizeZ, 0.5f);
    index.Clear();
    EXPECT_EQ(index.GetAgents(), nullptr);
}

TEST(CityAgentIndex, DivisionsRoundHalfAwayFromZero)
{
    struct Case {
        float div;
        int32_t made;  // 0: the grid is refused
    } cases[] = {{2.5f, 3}, {2.49f, 2}, {0.5f, 1}, {0.49f, 0}, {-2.5f, 0}, {1e20f, 0}};
    for (const Case& c : cases) {
        CPointIndex index(NiPoint3{0, 0, 0}, NiPoint3{10, 10, 10}, NiPoint3{c.div, 1, 1});
        if (c.made == 0)
            EXPECT_EQ(index.GetGrid(), nullptr) << c.div;
        else {
            ASSERT_NE(index.GetGrid(), nullptr) << c.div;
            EXPECT_EQ(index.GetGrid()->divX, c.made) << c.div;
        }
    }
}
