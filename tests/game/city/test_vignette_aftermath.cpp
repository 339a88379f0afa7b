// The aftermaths' shared blocks in the sample city: casualties and their
// blood pools, and the chases that send runners and their chasers down one
// path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CrowdSpawnParams.h"
#include "SampleVignetteCity.h"
#include "VignetteAftermath.h"

namespace {

class AftermathBlocksTest : public city_test::SampleVignetteTest {
protected:
    // A scene at the clinic, centred on its block.
    void Place(CVignette& v)
    {
        v.SetLocation(ZqString("Clinic"), "BLDG_CLINIC", m_pCity);
        // A failed ASSERT ends this helper only, and the calling test goes on.
        ASSERT_TRUE(v.CanRunAtLocation());
    }
    // An arc before the centre's south side, facing it.
    static void Arc(const CVignette& v, CrowdSpawnParams& params, float inner, float outer)
    {
        // The scene's own values go in first, and the lines below replace some of them.
        v.MakeSpawnParams(params);
        params.areaX = v.m_vCentre.x;
        params.areaY = v.m_vCentre.y - 28.36f;
        params.lookX = params.areaX;
        params.lookY = params.areaY;
        params.formation = kCrowdArc;
        params.sizeA = inner;
        params.SetSizeB(outer);
        // With arcEnd this spans pi + 0.2 to 2 pi - 0.2, a half turn less 0.2 radians at each end,
        // about 2.74 radians.
        params.SetExtraFloat(3.3415926f);
        params.arcEnd = 6.0831852f;
        params.modelColumn = 7;
    }
};

}  // namespace

TEST_F(AftermathBlocksTest, CasualtiesLieEachOnItsOwnPool)
{
    CVignette v;
    Place(v);
    CrowdSpawnParams params;
    Arc(v, params, 5.0f, 17.0f);
    {
        // The script is empty, so the check below proves that a count of 0 draws no random number.
        crt::ScriptedRand none({});
        SpawnCasualties(v, params, 0, true, kBloodPoolTurn);
        EXPECT_EQ(none.Used(), 0u);
    }
    EXPECT_TRUE(v.m_kCrowd.empty());
    EXPECT_TRUE(v.m_kProps.empty());

    SpawnCasualties(v, params, 15, true, kBloodPoolTurn);
    ASSERT_FALSE(v.m_kCrowd.empty());
    // The count asked for is an upper limit here, so the pools are compared with the crowd that
    // came out and not with 15.
    EXPECT_LE(v.m_kCrowd.size(), 15u);
    ASSERT_EQ(v.m_kProps.size(), v.m_kCrowd.size());
    for (size_t i = 0; i < v.m_kCrowd.size(); ++i) {
        EXPECT_EQ(v.m_kCrowd[i]->GetState(), StateOnGround());
        // rfind from position 0 returns 0 only when the name starts with this text.
        EXPECT_EQ(PropOf(v.m_kProps[i]).rfind("BloodPool_0", 0), 0u) << PropOf(v.m_kProps[i]);
        const NiPoint3 body = v.m_kCrowd[i]->GetWorldPosition();
        const NiPoint3 pool = v.m_kProps[i]->GetWorldPosition();
        // Pool i belongs to body i. Only x and y must agree; the height is left open.
        EXPECT_EQ(body.x, pool.x);
        EXPECT_EQ(body.y, pool.y);
    }

    // Without lethal force the same people lie without blood.
    CVignette plain;
    Place(plain);
    SpawnCasualties(plain, params, 15, false, kBloodPoolTurn);
    EXPECT_FALSE(plain.m_kCrowd.empty());
    EXPECT_TRUE(plain.m_kProps.empty());
}

TEST_F(AftermathBlocksTest, ThePoolsNameIsDrawnBeforeItsTurn)
{
    CVignette v;
    Place(v);
    CrowdSpawnParams params;
    Arc(v, params, 5.0f, 17.0f);
    params.count = 4;
    params.state = StateOnGround();
    // The crowd is made before the scripted draws are set up, so its own random choices use none
    // of them.
    m_pCity->GetPedestrians()->SpawnCrowd(params, v.m_kCrowd);
    ASSERT_EQ(v.m_kCrowd.size(), 4u);
    {
        // Each pool takes a name draw, then a turn draw. The names come from 0, 1, 2 and 7, where
        // 7 wraps around four names to the last. With the order reversed they would come from 50,
        // 0, 0 and 99, which gives 03, 01, 01, 04.
        crt::ScriptedRand draws({0, 50, 1, 0, 2, 0, 7, 99});
        PlaceBloodPools(v, v.m_kCrowd, kBloodPoolTurn);
        EXPECT_EQ(draws.Used(), 8u);
    }
    EXPECT_EQ(PropNames(v),
              (std::vector<std::string>{"BloodPool_01", "BloodPool_02", "BloodPool_03", "BloodPool_04"}));
}

TEST_F(AftermathBlocksTest, ChasersFollowTheirRunnersTwoOrThreeSecondsLater)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        // A fixed seed makes a failure repeatable, and the seed is printed with the size checks.
        crt::srand(seed);
        CVignette v;
        Place(v);
        CrowdSpawnParams runners;
        Arc(v, runners, 16.0f, 19.0f);
        runners.sectorTarget = true;
        // The target ring of 60 to 80 shares its centre and angles with the starting arc of 16 to
        // 19, so the runners head outward.
        runners.sectorInner = 60.0f;
        runners.sectorOuter = 80.0f;
        runners.sectorStart = 3.3415926f;
        runners.sectorEnd = 6.0831852f;
        runners.sectorCentreX = runners.areaX;
        runners.sectorCentreY = runners.areaY;
        CrowdSpawnParams chasers;
        v.MakeSpawnParams(chasers);
        chasers.modelByName = true;
        // The last loop tells the two sides apart by this model name.
        chasers.modelName = "Riot Cop Shield";
        chasers.areaX = v.m_vCentre.x;
        // The chasers' area lies 6 units beyond the runners' centre, 34.36 against 28.36 from the
        // scene's centre.
        chasers.areaY = v.m_vCentre.y - 34.36f;
        chasers.sizeA = 20.0f;
        chasers.SetSizeB(5.0f);
        chasers.faceAway = true;
        chasers.lookX = runners.areaX;
        chasers.lookY = runners.areaY;
        SpawnChases(v, runners, StateOnlookerTimedRun(), chasers, StatePoliceTimedRun());

        std::vector<int32_t> runnerWaits;
        std::vector<int32_t> chaserWaits;
        // Both sides land in the same crowd list, and only the state tells a runner from a chaser.
        for (CCityAgent* agent : v.m_kCrowd) {
            if (agent->GetState() == StateOnlookerTimedRun())
                runnerWaits.push_back(agent->GetBehaviourParam());
            else if (agent->GetState() == StatePoliceTimedRun())
                chaserWaits.push_back(agent->GetBehaviourParam());
            else
                ADD_FAILURE() << "a chase member without a chase state";
        }
        // 4 to 6 chases of 1 or 2 on each side.
        EXPECT_GE(runnerWaits.size(), 4u) << seed;
        // Six chases of two give the upper limit of 12, and four chases of one give the lower
        // limit of 4.
        EXPECT_LE(runnerWaits.size(), 12u) << seed;
        EXPECT_GE(chaserWaits.size(), 4u) << seed;
        EXPECT_LE(chaserWaits.size(), 12u) << seed;
        for (const int32_t wait : runnerWaits) {
            EXPECT_GE(wait, 2);
            EXPECT_LE(wait, 16);
        }
        // A chaser waiting 9 needs some runner waiting 7 or 6. The check asks only that such a
        // runner exists, not that both belong to the same chase.
        for (const int32_t wait : chaserWaits)
            EXPECT_TRUE(std::count(runnerWaits.begin(), runnerWaits.end(), wait - 2) +
                            std::count(runnerWaits.begin(), runnerWaits.end(), wait - 3) >
                        0)
                << wait;
        // The equality works both ways: no runner wears the shield model and no chaser lacks it.
        for (CCityAgent* agent : v.m_kCrowd)
            EXPECT_EQ(ModelOf(agent) == "Riot Cop Shield", agent->GetState() == StatePoliceTimedRun());
    }
}
