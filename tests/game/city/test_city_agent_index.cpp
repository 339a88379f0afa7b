// The agent index's grid: sized to the city, divisions rounded half away
// from zero.
#include "CityAgentIndex.h"
#include "FakeAgentCity.h"

#include <gtest/gtest.h>

// Builds the grid from the city's size and checks that it lies centred on the origin, from -400 to
// 400 and from -320 to 320.
TEST(CityAgentIndex, CityOfTenByEightTiles)
{
    const int cols = 10, rows = 8;
    CCityAgentIndex index;
    EXPECT_EQ(index.GetAgents(), nullptr);
    // Centre, size and number of divisions. The factor 0.05 makes cells of 20 units: 800 across
    // gives 40 divisions and 640 gives 32, with a single layer in height.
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
        // Fewer than one division after rounding gives no grid: 0.49 becomes 0 and -2.5 becomes
        // -3. The same holds for 1e20, which does not fit an int32_t. The constructor does not
        // throw; GetGrid answers null.
        CPointIndex index(NiPoint3{0, 0, 0}, NiPoint3{10, 10, 10}, NiPoint3{c.div, 1, 1});
        if (c.made == 0)
            EXPECT_EQ(index.GetGrid(), nullptr) << c.div;
        else {
            ASSERT_NE(index.GetGrid(), nullptr) << c.div;
            EXPECT_EQ(index.GetGrid()->divX, c.made) << c.div;
        }
    }
}

namespace {

using fakes::AgentCity;
using fakes::SyncAgent;

std::vector<CCityAgent*> NearAgents(const CCityAgentIndex& index, const NiPoint3& at, float radius)
{
    std::vector<CCityAgent*> out;
    index.FindAgentsNear(at, radius, out);
    return out;
}

}  // namespace

// Adding a half and rounding down would do for 2.5 but turn -2.5 into -2, so negative halves need
// their own check.
TEST(CityAgentIndex, NearestRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(CPointIndex::Nearest(2.5f), 3);
    EXPECT_EQ(CPointIndex::Nearest(-2.5f), -3);
    EXPECT_EQ(CPointIndex::Nearest(-2.4f), -2);
}

// Ten by eight tiles reach 400 and 320 from the middle. Two of the places lie a tenth of a unit
// inside opposite corners, where an edge error would drop them from the grid.
TEST(CityAgentIndex, GroundAgentsAreNeverOutside)
{
    AgentCity city(10, 8);
    const NiPoint3 places[] = {{-399.9f, -319.9f, 0}, {399.9f, 319.9f, 0}, {0, 0, 0}, {123.4f, -200, 0.4f}};
    for (const NiPoint3& p : places) {
        auto* agent = new SyncAgent(1);
        agent->SetWorldPosition(p);
        city.planner->AddAgent(agent);
    }
    // Update files the agents again, so the check covers moving within the index as well as the
    // first registration.
    for (CCityAgent* agent : city.planner->GetAgents())
        agent->Update(0.1f);
    EXPECT_EQ(city.index.GetAgents()->GetGrid()->outside, nullptr);
    EXPECT_EQ(city.index.GetAgents()->CountHandles(), 4);
}

TEST(CityAgentIndex, RegisteredAgentIsFoundUntilUnregistered)
{
    AgentCity city;
    auto* agent = new SyncAgent(2);
    agent->SetWorldPosition(30, 40, 0);
    city.planner->AddAgent(agent);
    // From a radius that barely covers the point itself to one much wider than a cell: the agent
    // must turn up once, even if many cells are searched.
    for (float radius : {0.001f, 1.0f, 500.0f}) {
        const auto found = NearAgents(city.index, agent->GetWorldPosition(), radius);
        ASSERT_EQ(found.size(), 1u) << radius;
        EXPECT_EQ(found[0], agent);
    }
    // Filing writes nothing back into the entity frame.
    EXPECT_TRUE(agent->GetPosition().Equals(NiPoint3(30, 0, 40)));

    city.index.Unregister(agent);
    agent->SetWorldPosition(31, 40, 0);
    // An update must not bring back an agent that was unregistered, although it has moved since.
    city.index.UpdateAgent(agent);
    EXPECT_TRUE(NearAgents(city.index, agent->GetWorldPosition(), 500.0f).empty());
    EXPECT_EQ(city.index.GetAgents()->CountHandles(), 0);
}

// The order of a search result follows the filing into the cell and not the order in the planner:
// b was added second, but moved in last and so comes first.
TEST(CityAgentIndex, LastMovedInComesFirst)
{
    AgentCity city;
    auto* a = new SyncAgent;
    auto* b = new SyncAgent;
    a->SetWorldPosition(5, 5, 0);
    b->SetWorldPosition(-5, -5, 0);
    city.planner->AddAgent(a);
    city.planner->AddAgent(b);
    b->SetWorldPosition(5, 5, 0);
    city.index.UpdateAgent(b);
    const auto found = NearAgents(city.index, NiPoint3(5, 5, 0), 1.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], b);
    EXPECT_EQ(found[1], a);
}

// The index may be cleared and built anew while agents are registered. The registrations outlast
// the grid, and Rebuild files the agents again.
TEST(CityAgentIndex, ClearAndRebuildUnderRegisteredAgents)
{
    AgentCity city;
    std::vector<SyncAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        auto* agent = new SyncAgent;
        agent->SetWorldPosition(10.0f * i, 0, 0);
        city.planner->AddAgent(agent);
        agents.push_back(agent);
    }
    city.index.Clear();
    // Between Clear and Rebuild there is no grid, and an agent that moves then must get through
    // its update.
    city.index.UpdateAgent(agents[0]);
    city.index.Rebuild(NiPoint3{0, 0, 0}, NiPoint3{400, 400, 1}, NiPoint3{20, 20, 1});
    EXPECT_EQ(city.index.GetAgents()->CountHandles(), 3);
    // The agents stand at x 0, 10 and 20, so a radius of 0.5 around 20 finds the third alone.
    EXPECT_EQ(NearAgents(city.index, NiPoint3(20, 0, 0), 0.5f), std::vector<CCityAgent*>{agents[2]});
    city.index.Unregister(agents[1]);
    delete agents[0];
    // Of the three, one was unregistered and one deleted, which also takes it out of the index.
    EXPECT_EQ(city.index.GetAgents()->CountHandles(), 1);
    EXPECT_FALSE(city.planner->HasAgent(agents[0]));
}
