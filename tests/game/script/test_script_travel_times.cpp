// Travel times from scripts, over a fake national map of real transport
// paths that the day advance counts down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTransportPath.h"
#include "ScriptWorld.h"
#include "../model/FakeCity.h"

namespace {

// A small map whose paths start at 2, 3, 4 and 6. The times all differ, so a comparison of the
// whole list shows which path was changed or restored. Port-Mine and Town-Mine end at Mine,
// Mine-Farm only starts there, and Port-Town ends at Town.
class ScriptTravelTimes : public ScriptWorld {
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        map = new fakes::PathMap();
        port = map->AddFeature("Port");
        mine = map->AddFeature("Mine");
        town = map->AddFeature("Town");
        farm = map->AddFeature("Farm");
        portToMine = map->AddPath(port, mine, 2.0f);
        townToMine = map->AddPath(town, mine, 3.0f, CTransportPath::kRailroad);
        mineToFarm = map->AddPath(mine, farm, 4.0f);
        portToTown = map->AddPath(port, town, 6.0f, CTransportPath::kSeaLane);
        // Ownership passes to the world here, so neither the fixture nor a test deletes the map;
        // the pointers below are only borrowed.
        world->SetNationalMap(map);  // the game owns it
        north = AddRegion("North");
        // These are the game's own features, separate from the map's. A region finds its paths
        // through their names, so North reaches the paths that end at Mine or Town, but not the
        // one to Farm.
        AddMapFeature("Mine", north);
        AddMapFeature("Town", north);
        LoadMainScript();
    }

    // The four paths' travel times, in map order.
    std::vector<float> PathTimes() const
    {
        return {portToMine->m_travelTime, townToMine->m_travelTime, mineToFarm->m_travelTime,
                portToTown->m_travelTime};
    }

    fakes::PathMap* map = nullptr;
    InteractiveMapFeature* port = nullptr;
    InteractiveMapFeature* mine = nullptr;
    InteractiveMapFeature* town = nullptr;
    InteractiveMapFeature* farm = nullptr;
    CTransportPath* portToMine = nullptr;
    CTransportPath* townToMine = nullptr;
    CTransportPath* mineToFarm = nullptr;
    CTransportPath* portToTown = nullptr;
    Region* north = nullptr;
};

using Times = std::vector<float>;

TEST_F(ScriptTravelTimes, FeatureChangesThePathsEndingThere)
{
    // Called on the library directly, not through a script wrapper, so that the number of results
    // can be counted.
    ASSERT_EQ(Run("n = select('#', VLTR:ChangeIMFTravelTime('Mine', 5.0, 3))"), "");
    EXPECT_EQ(Global("n"), "0");
    // The path from Mine to Farm keeps its 4.0, because Mine is its start and not its end.
    EXPECT_EQ(PathTimes(), (Times{5.0f, 5.0f, 4.0f, 6.0f}));
    world->AdvanceDay();
    world->AdvanceDay();
    EXPECT_EQ(PathTimes(), (Times{5.0f, 5.0f, 4.0f, 6.0f}));
    world->AdvanceDay();
    // The third advance uses up the duration of 3, and each path returns to its own earlier time,
    // 2.0 and 3.0.
    EXPECT_EQ(PathTimes(), (Times{2.0f, 3.0f, 4.0f, 6.0f}));
    EXPECT_EQ(Reports(), std::vector<std::string>());
}

TEST_F(ScriptTravelTimes, RouteChangesThePathOfThatName)
{
    // The name is built from the kind of path and its two ends. Checking it first separates a
    // changed name from a failed lookup in the calls below.
    EXPECT_EQ(portToTown->m_name, "Sea lane between Port and Town");
    ASSERT_EQ(Run("ChangeRoute('Sea lane between Port and Town', 1.5, 2)"), "");
    // The wrong case matches no path, so the sea lane keeps the 1.5 of the call before and does
    // not become 9.
    ASSERT_EQ(Run("ChangeRoute('sea lane between Port and Town', 9, 2)"), "");
    EXPECT_EQ(PathTimes(), (Times{2.0f, 3.0f, 4.0f, 1.5f}));
    world->AdvanceDay();
    world->AdvanceDay();
    EXPECT_EQ(PathTimes(), (Times{2.0f, 3.0f, 4.0f, 6.0f}));
}

// Each case changes the Port-Mine road to 5.0 with the duration and lists
// its time after each of four advances.
TEST_F(ScriptTravelTimes, DurationsAreReportedAndUsed)
{
    const std::string invalid = "Error in Lua Script in Function ChangeSingleRouteTravelTime()\nInvalid duration given: ";
    // A duration outside 0 to 30 is reported but still used. With -1 the 5.0 holds until the next
    // advance, which restores 2.0. The -0.5 is reported as 0 and then acts like a duration of no
    // days, so the change stays.
    const struct {
        const char* duration;
        std::vector<std::string> reports;
        Times times;
    } cases[] = {
        {"3", {}, {5.0f, 5.0f, 2.0f, 2.0f}},
        {"30", {}, {5.0f, 5.0f, 5.0f, 5.0f}},
        {"31", {invalid + "31\n"}, {5.0f, 5.0f, 5.0f, 5.0f}},
        // Restored at the next advance, and the old time holds after it.
        {"-1", {invalid + "-1\n"}, {2.0f, 2.0f, 2.0f, 2.0f}},
        {"-0.5", {invalid + "0\n"}, {5.0f, 5.0f, 5.0f, 5.0f}},
        // Less than a day: nothing restores the path.
        {"0.5", {}, {5.0f, 5.0f, 5.0f, 5.0f}},
        {"nil", {}, {5.0f, 5.0f, 5.0f, 5.0f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.duration);
        // The rows share one path and several leave it at 5.0, so each starts by putting 2.0 back,
        // with a zero duration so that this reset is not itself undone.
        portToMine->ChangeTravelTime(2.0f, 0);
        ASSERT_EQ(Run(std::string("ChangeRoute('Primary road between Port and Mine', 5.0, ") + k.duration + ")"), "");
        EXPECT_EQ(Reports(), k.reports);
        // The new time applies at once, before any advance, even when the duration was reported.
        EXPECT_EQ(portToMine->m_travelTime, 5.0f);
        for (size_t day = 0; day < k.times.size(); ++day) {
            world->AdvanceDay();
            EXPECT_EQ(portToMine->m_travelTime, k.times[day]) << "advance " << day + 1;
        }
    }
}

TEST_F(ScriptTravelTimes, NewTimesAreStoredAsGiven)
{
    ASSERT_EQ(Run("ChangeFeature('Mine', 0, 2)"), "");
    EXPECT_EQ(PathTimes(), (Times{0.0f, 0.0f, 4.0f, 6.0f}));
    // One path ends at Town, the sea lane from Port. Its negative time is stored unchanged; the
    // limit at zero is applied later, when travel days are worked out.
    ASSERT_EQ(Run("ChangeFeature('Town', -2.5, 2)"), "");
    EXPECT_EQ(portToTown->m_travelTime, -2.5f);
    // Travel never takes less than no time.
    EXPECT_EQ(world->GetTravelDays(port, town, nullptr), 0);
    EXPECT_EQ(world->GetTravelDays(mine, farm, nullptr), 4);
    EXPECT_EQ(Reports(), std::vector<std::string>());
}

TEST_F(ScriptTravelTimes, SecondChangeWhilePendingRestoresTheFirstChangesTime)
{
    // The second change finds 5.0 on the path and keeps that as the time to restore, so its two
    // advances lead back to 5.0 and not to the original 2.0.
    ASSERT_EQ(Run("ChangeRoute('Primary road between Port and Mine', 5.0, 5)"), "");
    world->AdvanceDay();
    ASSERT_EQ(Run("ChangeRoute('Primary road between Port and Mine', 7.0, 2)"), "");
    world->AdvanceDay();
    EXPECT_EQ(portToMine->m_travelTime, 7.0f);
    world->AdvanceDay();
    EXPECT_EQ(portToMine->m_travelTime, 5.0f);
    world->AdvanceDay();
    EXPECT_EQ(portToMine->m_travelTime, 5.0f);
}

TEST_F(ScriptTravelTimes, RegionChangesEachSelectedPathOnce)
{
    // A second feature of the game named "Mine" selects the same two paths
    // again.
    AddMapFeature("Mine", north);
    // Changing a path twice in one call would store 8.0 as its old time, and the restore would
    // then bring back 8.0. The 2.0 and 3.0 checked after two advances therefore prove that each
    // path was changed once.
    ASSERT_EQ(Run("ChangeRegion('North', 8.0, 2)"), "");
    EXPECT_EQ(PathTimes(), (Times{8.0f, 8.0f, 4.0f, 8.0f}));
    world->AdvanceDay();
    world->AdvanceDay();
    EXPECT_EQ(PathTimes(), (Times{2.0f, 3.0f, 4.0f, 6.0f}));
    EXPECT_EQ(Reports(), std::vector<std::string>());
}

TEST_F(ScriptTravelTimes, ReportsAndNothingChanged)
{
    const std::string region = "Error in Lua Script in Function ChangeRegionTravelTime()\n";
    ASSERT_EQ(Run("ChangeRegion('Nowhere', 1, 40)"), "");
    // One call can give two reports: the region is checked first, and the duration is still
    // checked after the region was not found.
    EXPECT_EQ(Reports(), (std::vector<std::string>{region + "Invalid Region name given: Nowhere\n",
                                                    region + "Invalid duration given: 40\n"}));
    ASSERT_EQ(Run("ChangeRegion('north', 1, 2)"), "");
    EXPECT_EQ(Reports(), (std::vector<std::string>{region + "Invalid Region name given: north\n"}));
    // Names that match nothing change nothing and are not reported.
    ASSERT_EQ(Run("ChangeFeature('Farm2', 1, 2) ChangeFeature(nil, 1, 2) ChangeRoute('Mine', 1, 2)"), "");
    // "Mine" names a feature, so it finds nothing as a route; routes go by the full path name.
    EXPECT_EQ(Reports(), std::vector<std::string>());
    EXPECT_EQ(PathTimes(), (Times{2.0f, 3.0f, 4.0f, 6.0f}));
}

TEST_F(ScriptTravelTimes, WithoutAMapOnlyTheRegionIsReported)
{
    // Without a map the durations 40 and -3 are not even checked. The region name is, but North
    // exists, so the first chunk is silent.
    world->SetNationalMap(nullptr);
    ASSERT_EQ(Run("ChangeFeature('Mine', 1, 40) ChangeRoute('x', 1, -3) ChangeRegion('North', 1, 40)"), "");
    EXPECT_EQ(Reports(), std::vector<std::string>());
    // With a map the same call gives two reports; here the duration's is absent.
    ASSERT_EQ(Run("ChangeRegion('Nowhere', 1, 40)"), "");
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Error in Lua Script in Function ChangeRegionTravelTime()\nInvalid Region name given: Nowhere\n"}));
}

// The day's paths count down before the day's scripts run: a change the
// daily script makes holds through the next two advances.
TEST_F(ScriptTravelTimes, ChangeFromTheDailyScript)
{
    // The script's daily function reads this global and changes the times into Mine to 5.0 while
    // the day advances.
    ASSERT_EQ(Run("slowDay = 1"), "");
    // The first advance makes the change after its countdown has passed, so it does not use up a
    // day. The third countdown after it, in the fourth advance, restores the times.
    world->AdvanceDay();
    EXPECT_EQ(PathTimes(), (Times{5.0f, 5.0f, 4.0f, 6.0f}));
    world->AdvanceDay();
    world->AdvanceDay();
    EXPECT_EQ(PathTimes(), (Times{5.0f, 5.0f, 4.0f, 6.0f}));
    world->AdvanceDay();
    EXPECT_EQ(PathTimes(), (Times{2.0f, 3.0f, 4.0f, 6.0f}));
}

}  // namespace
