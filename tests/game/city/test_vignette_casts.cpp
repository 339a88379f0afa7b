// The cast of the parade, the raid and the execution aftermath as the game's
// own tables make it in the sample city: the parade's spectators by
// density, the raid's squad and the bystanders at each door, and the
// execution aftermath's door crowds and cordon.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CMassExecutionVignette.h"
#include "CMilitaryParadeVignette.h"
#include "CRaidBuildingVignette.h"
#include "CrowdTables.h"
#include "CityDoorIndex.h"
#include "SampleVignetteCity.h"

namespace {

class VignetteCastTest : public city_test::SampleVignetteTest {
protected:
    // The models of distribution column `column`.
    static bool DrawnFromColumn(const std::string& model, int column)
    {
        const CharacterTableRow* row = FindCharacterRow(model);
        return row && row->distribution[static_cast<size_t>(column)] > 0;
    }
    std::vector<CCityDoor*> DoorsNear(const NiPoint3& centre, float radius) const
    {
        std::vector<CCityDoor*> doors;
        m_pCity->GetDoorIndex()->FindObjectsInRadius(doors, NiPoint3(centre.x, centre.y, 0.0f), radius, 0xFFFF,
                                                     0xFFFF);
        return doors;
    }
};

}  // namespace

TEST_F(VignetteCastTest, TheParadesSpectatorsByDensity)
{
    // Per side of a segment: density x length / 2; the loop's segments are
    // 77, 11.31, 64, 11.31 and 32 long.
    const float lengths[5] = {77.0f, std::sqrt(128.0f), 64.0f, std::sqrt(128.0f), 32.0f};
    const struct {
        bool success;
        int density;
    } cases[] = {{true, 7}, {false, 1}};
    for (const auto& c : cases) {
        int most = 0;
        for (const float length : lengths)
            most += 2 * static_cast<int>(static_cast<float>(c.density) * length * 0.5f);
        CMilitaryParadeVignette v;
        v.m_bSuccess = c.success;
        v.SetLocation(ZqString("Guard Hall"), "BLDG_GUARD_HALL", m_pCity);
        ASSERT_TRUE(v.Start());
        v.Run();
        const int lining = static_cast<int>(v.m_kLining.size());
        EXPECT_LE(lining, most) << c.density;
        EXPECT_GT(lining, most / 2) << c.density;
        EXPECT_EQ(InState(v.m_kLining, StateCheer()), lining);
        for (const CCityAgent* agent : v.m_kLining)
            EXPECT_TRUE(DrawnFromColumn(ModelOf(agent), 0)) << ModelOf(agent);
    }
}

TEST_F(VignetteCastTest, TheRaidsSquadAndFiveBystandersAtEachDoor)
{
    const struct {
        bool success;
        std::vector<int32_t> waits;
    } cases[] = {{true, {0, 0, 1, 1, 2, 3, 3, 4}}, {false, {0, 0, 0, 0, 1, 1, 1, 2}}};
    for (const auto& c : cases) {
        CRaidBuildingVignette v;
        v.m_bSuccess = c.success;
        v.SetLocation(ZqString("Forum"), "BLDG_FORUM_HQ", m_pCity);
        ASSERT_TRUE(v.Start());
        v.Run();
        std::vector<int32_t> waits;
        int bystanders = 0;
        for (const CCityAgent* agent : v.m_kCrowd) {
            // Nobody shows a state before the truck parks.
            EXPECT_EQ(agent->GetState(), nullptr);
            if (ModelOf(agent) == "Riot Cop Shield") {
                waits.push_back(agent->GetBehaviourParam());
                continue;
            }
            ++bystanders;
            EXPECT_EQ(agent->GetBehaviourParam(), 800);
            EXPECT_TRUE(DrawnFromColumn(ModelOf(agent), 1)) << ModelOf(agent);
        }
        ASSERT_EQ(waits.size(), 8u) << c.success;
        EXPECT_EQ(waits, c.waits) << c.success;
        const size_t doors = DoorsNear(v.m_vCentre, 50.0f).size();
        ASSERT_GT(doors, 0u);
        if (c.success) {
            EXPECT_EQ(bystanders, 0);
        } else {
            EXPECT_GT(bystanders, 0);
            EXPECT_LE(bystanders, static_cast<int>(5 * doors));
        }
    }
}

TEST_F(VignetteCastTest, TheExecutionAftermathsDoorCrowdsAndCordon)
{
    for (const bool army : {false, true}) {
        CMassExecutionAftermathVignette v;
        v.m_bSuccess = true;
        v.m_bMilitary = army;
        v.SetLocation(ZqString("Karsk"), "BLDG_KARSK_PRISON", m_pCity);
        ASSERT_TRUE(v.Start());
        ASSERT_EQ(v.m_iExecutionPoint, 1);
        v.Run();
        // At most 25 at each door within 90 (fewer doors pass the ground
        // test in front of them).
        const int crowdDoors = static_cast<int>(DoorsNear(v.m_vCentre, 90.0f).size());
        ASSERT_GT(crowdDoors, 0);
        const int walkers = InState(v.m_kCrowd, StateWaitThenWalk());
        EXPECT_GT(walkers, 0);
        EXPECT_LE(walkers, 25 * crowdDoors);
        for (const CCityAgent* agent : v.m_kCrowd)
            if (agent->GetState() == StateWaitThenWalk()) {
                EXPECT_EQ(agent->GetBehaviourParam(), 20);
            }
        const char* unit = army ? "Soldier 01" : "Riot Cop Rifle";
        const int cordon = Census(v.m_kCrowd)[unit];
        EXPECT_EQ(InState(v.m_kCrowd, StateStand()), cordon);
        EXPECT_GT(cordon, 40) << unit;
        EXPECT_LE(cordon, 76) << "four lines of 19";
    }
}
