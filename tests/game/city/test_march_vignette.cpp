// The march and its aftermath in the sample city: the gathering by stage
// and member groups, the watchers who walk in, the marchers' blocks and
// signs, the security column, what the march's end leaves for the
// aftermath, the aftermath's crowds, cameras and cues.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CMarchVignette.h"
#include "CRoadGraph.h"
#include "CityConvoyAgent.h"
#include "CityVignetteQueue.h"
#include "ModelServices.h"
#include "SampleVignetteCity.h"
#include "SparseGraphVLTR.h"
#include "SceneRequests.h"

namespace {

// Stages the march and its aftermath at one clinic in the sample city and counts who and what each
// scene puts there. A scene is given its outcome and location, then Start, Run and End are called
// in that order, with the flags a test needs set before the step that reads them. The crowd, the
// walkers and the props are read back from the vignette's own lists. The two scenes are joined by
// the predecessor pointer: the march's End leaves its gathering standing, and the aftermath's
// Start clears it away.
const char* const kMarchLabel = "BLDG_CLINIC";

using city_test::kBoth;
using city_test::kFailure;
using city_test::kMovement;
using city_test::kRegime;
using city_test::kSuccess;
using city_test::kSuppressed;
using Outcome = city_test::SceneOutcome;

// Helpers that hand out vignettes placed at the clinic, at different points of their lives: March
// returns one already started but not run, Aftermath one not yet started.
class MarchTest : public city_test::SampleVignetteTest {
protected:
    // The outcome and the member flags are set before Start. A failed Start is only recorded,
    // since ASSERT_TRUE cannot be used in a function that returns a value, so the caller still
    // gets the vignette.
    std::unique_ptr<CMarchVignette> March(const Outcome& o, bool dock = false, bool farm = false)
    {
        auto v = std::make_unique<CMarchVignette>();
        city_test::SetSceneOutcome(*v, o);
        v->m_bDockworkers = dock;
        v->m_bFarmers = farm;
        v->SetLocation(ZqString("Clinic"), kMarchLabel, m_pCity);
        EXPECT_TRUE(v->Start());
        return v;
    }
    // Start is left to the caller, who can first set the lethal flag, the casualty count or the
    // public support. The march is passed as a plain pointer and stays the caller's to delete, so
    // it must outlive the aftermath's use of it.
    std::unique_ptr<CMarchAftermathVignette> Aftermath(const Outcome& o, CVignette* march = nullptr)
    {
        auto v = std::make_unique<CMarchAftermathVignette>(march);
        city_test::SetSceneOutcome(*v, o);
        v->SetLocation(ZqString("Clinic"), kMarchLabel, m_pCity);
        return v;
    }
    // The road-node kinds of the 3 x 3 cells about the centre.
    std::vector<int32_t> KindsNear(const NiPoint3& centre) const
    {
        std::vector<int32_t> kinds;
        // The comparison is strict on both axes: a node exactly 120 away is left out. What is
        // collected as a kind is the node's m_activeFlag.
        for (CRoadNode* node : m_pCity->GetRoadGraph()->GetNodes())
            if (std::fabs(node->m_pos.x - centre.x) < 120.0f && std::fabs(node->m_pos.y - centre.y) < 120.0f)
                kinds.push_back(node->m_activeFlag);
        return kinds;
    }
};

}  // namespace

TEST_F(MarchTest, TheGatheringByStageAndMembers)
{
    // Each row gives the outcome, the member groups asked for and the head counts. Failure cuts
    // the gathering to a third, 25 cheering for 75 and 5 of a group for 15, and the activists come
    // only in the two rows with movement violence.
    const struct {
        const char* name;
        Outcome outcome;
        bool dock, farm;
        int cheering, signs, activists, dockworkers, farmers, watchers;
    } cases[] = {{"both violent", kBoth, false, false, 75, 30, 20, 0, 0, 15},
                 {"movement violent, dock", kMovement, true, false, 75, 15, 20, 15, 0, 15},
                 {"success, both", kSuccess, true, true, 75, 15, 0, 15, 15, 15},
                 {"suppressed, farm", kSuppressed, false, true, 75, 15, 0, 0, 15, 15},
                 {"failure, both", kFailure, true, true, 25, 5, 0, 5, 5, 5},
                 {"failure", kFailure, false, false, 25, 5, 0, 0, 0, 5}};
    for (const auto& c : cases) {
        auto v = March(c.outcome, c.dock, c.farm);
        v->Run();
        // Not const, because operator[] adds a zero for a name that is absent, which is what the
        // rows without activists, dockworkers or farmers rely on.
        std::map<std::string, int> census = Census(v->m_kCrowd);
        const int named = census["Male Activist"] + census["Dockworker"] + census["Farmer"];
        // The named groups cheer in the same state and must be taken off. With movement violence
        // and dockworkers 110 people cheer; less 20 activists and 15 dockworkers, that leaves 75.
        EXPECT_EQ(InState(v->m_kCrowd, StateCheer()) - named, c.cheering) << c.name;
        EXPECT_EQ(InState(v->m_kCrowd, StateHoldSign()), c.signs) << c.name;
        EXPECT_EQ(census["Male Activist"], c.activists) << c.name;
        EXPECT_EQ(census["Dockworker"], c.dockworkers) << c.name;
        EXPECT_EQ(census["Farmer"], c.farmers) << c.name;
        // A watcher is in one of two states, standing to face the gathering or walking back to it,
        // so both are added. The table gives only an upper bound for them, and the check for more
        // than zero keeps an empty result from passing.
        const int watchers = InState(v->m_kCrowd, StateFaceCheer()) + InState(v->m_kCrowd, StateWalkBackCheer());
        EXPECT_LE(watchers, c.watchers) << c.name;
        EXPECT_GT(watchers, 0) << c.name;
        EXPECT_EQ(PropNames(*v), std::vector<std::string>{"Male Movement Leader"}) << c.name;
        // Not closing at the end is what lets the gathering outlast the march's End, as the
        // aftermath needs.
        EXPECT_FALSE(v->m_bCloseAtEnd);
    }
}

TEST_F(MarchTest, WatchersLeftInPlaceFaceTheGathering)
{
    auto v = March(kSuccess);
    v->Run();
    // G, the point the gathering is about, lies 33.36 below the centre in y.
    const NiPoint3 g(v->m_vCentre.x, v->m_vCentre.y - 33.36f, 0.0f);
    int facing = 0;
    for (CCityAgent* agent : v->m_kCrowd) {
        if (agent->GetState() != StateFaceCheer() && agent->GetState() != StateWalkBackCheer())
            continue;
        // The look target is G itself for both states; the checks of turning and path further down
        // apply only to those who face it.
        EXPECT_EQ(agent->lookAbsolute, 0);
        EXPECT_EQ(agent->lookVector.x, g.x);
        EXPECT_EQ(agent->lookVector.y, g.y);
        if (agent->GetState() != StateFaceCheer())
            continue;
        ++facing;
        // Turned to G.
        const NiPoint3 f = agent->GetForward();
        const NiPoint3 at = agent->GetWorldPosition();
        const float toX = g.x - at.x;
        const float toY = g.y - at.y;
        // The forward vector's z is paired with the map's y. Dividing by both lengths leaves the
        // cosine of the angle to G, and 0.999 allows about 2.6 degrees.
        const float cosine = (f.x * toX + f.z * toY) / (std::hypot(f.x, f.z) * std::hypot(toX, toY));
        EXPECT_GT(cosine, 0.999f);
        // Its walk leads to its goal, about G, 100 to 140 behind.
        const std::vector<int32_t>& path = agent->GetPath();
        // A watcher without a path has no goal to measure, and back() on an empty vector would be
        // undefined.
        if (path.empty())
            continue;
        const GraphPoint goal = m_pCity->GetNavGraph()->GetPosition(path.back());
        const float d = std::hypot(static_cast<float>(goal.x) - g.x, static_cast<float>(goal.y) - g.y);
        // One unit of slack at each end, since the goal is read as a graph node's position.
        EXPECT_GE(d, 99.0f);
        EXPECT_LE(d, 141.0f);
    }
    // Without this the test would pass with no facing watcher at all, as every check of turning
    // sits inside the loop.
    EXPECT_GT(facing, 0);
}

TEST_F(MarchTest, BlocksOfMarchersWithSignsAndTheLastAhead)
{
    // Started but not run, so the probe has a centre to build a route from and no walkers of its
    // own.
    auto probe = March(kSuccess);
    VignetteRoute route;
    probe->BuildRoute(route, probe->m_vCentre.x, probe->m_vCentre.y, 0.0f, 1.75f, false);
    {
        // The sign's draw comes after the cell's: 0 carries one.
        crt::ScriptedRand draws({0});
        // Forty marchers are asked for and one rider comes out: with the draw at 0 they all fall
        // on the same cell, which is filled once.
        CCityConvoyAgent* block = AddMournerBlock(*probe, route, 40, 0.0f, true);
        ASSERT_EQ(block->GetRiders().size(), 1u);
        EXPECT_EQ(block->GetRiders()[0].offset.y, 0.0f);
        EXPECT_EQ(block->GetRiders()[0].agent->GetState(), StateGroupWalkSign());
    }
    {
        // The first two draws, 3 and 4, choose the cell at offset -2, 4; the third, 1, leaves the
        // sign out.
        crt::ScriptedRand draws({3, 4, 1});
        CCityConvoyAgent* block = AddMournerBlock(*probe, route, 1, 0.0f, true);
        ASSERT_EQ(block->GetRiders().size(), 1u);
        EXPECT_EQ(block->GetRiders()[0].offset.x, -2.0f);
        EXPECT_EQ(block->GetRiders()[0].offset.y, 4.0f);
        EXPECT_EQ(block->GetRiders()[0].agent->GetState(), StateGroupWalk());
    }
    // Success gives 11 blocks of at most 40 riders, failure 7 of at most 15. The size is an upper
    // limit because marchers who draw a taken cell add no rider.
    const struct {
        Outcome outcome;
        size_t blocks, most;
    } cases[] = {{kSuccess, 11, 40}, {kFailure, 7, 15}};
    for (const auto& c : cases) {
        auto v = March(c.outcome);
        v->Run();
        ASSERT_EQ(v->m_kWalkers.size(), c.blocks);
        // The blocks are added from the rear, so the last in the list is the head of the march,
        // which the camera later follows.
        EXPECT_EQ(v->m_pFrontLeader, v->m_kWalkers.back());
        for (CCityAgent* walker : v->m_kWalkers) {
            const auto& riders = static_cast<CCityConvoyAgent*>(walker)->GetRiders();
            EXPECT_LE(riders.size(), c.most);
            EXPECT_GT(riders.size(), 0u);
        }
    }
}

TEST_F(MarchTest, TheColumnStartsUnadvanced)
{
    // The military flag is on in every row, so it is the outcome that decides: suppression or
    // regime violence brings the column, movement violence alone does not.
    const struct {
        Outcome outcome;
        bool column;
    } cases[] = {{kSuccess, false}, {kMovement, false}, {kSuppressed, true}, {kRegime, true}, {kBoth, true}};
    for (const auto& c : cases) {
        auto v = March(c.outcome);
        v->m_bMilitary = true;
        v->Run();
        // The column adds 8 walkers to the 11 blocks: the vehicle at index 11, then seven ranks at
        // 12 to 18 with five riders each.
        ASSERT_EQ(v->m_kWalkers.size(), c.column ? 19u : 11u);
        if (!c.column)
            continue;
        const auto& rear = static_cast<CCityConvoyAgent*>(v->m_kWalkers[11])->GetRiders();
        ASSERT_EQ(rear.size(), 1u);
        EXPECT_EQ(VehicleOf(rear[0].agent), "APC");
        // Read straight after Run with no update between, so this is the starting place, 40 to the
        // left of the centre and 15 above it.
        const NiPoint3 at = v->m_kWalkers[11]->GetWorldPosition();
        EXPECT_NEAR(at.x, v->m_vCentre.x - 40.0f, 1e-3);
        EXPECT_NEAR(at.y, v->m_vCentre.y + 15.0f, 1e-3);
        for (size_t r = 12; r < 19; ++r)
            EXPECT_EQ(static_cast<CCityConvoyAgent*>(v->m_kWalkers[r])->GetRiders().size(), 5u);
    }
}

TEST_F(MarchTest, TheMarchsEndLeavesTheGatheringForItsAftermath)
{
    auto march = March(kRegime);
    march->Run();
    // Taken before End, to show that not one of the gathering is lost by it.
    const size_t gathered = march->m_kCrowd.size();
    ASSERT_GT(gathered, 0u);
    march->End();
    EXPECT_TRUE(march->m_kWalkers.empty());
    EXPECT_TRUE(march->m_kLining.empty());
    // The leader was one of the walkers just removed, so the pointer has to be cleared along with
    // them.
    EXPECT_EQ(march->m_pFrontLeader, nullptr);
    EXPECT_EQ(march->m_kCrowd.size(), gathered);
    EXPECT_EQ(march->m_kProps.size(), 1u);
    EXPECT_FALSE(march->m_bFinished);
    std::vector<int32_t> kinds = KindsNear(march->m_vCentre);
    // An empty list would let both loops over the road nodes pass without checking anything.
    ASSERT_FALSE(kinds.empty());
    for (const int32_t kind : kinds)
        EXPECT_EQ(kind, 1);

    // The march has had its day: the aftermath's start finishes it and
    // everything it held goes.
    march->m_nDaySteps = 1;
    auto after = Aftermath(kRegime, march.get());
    ASSERT_TRUE(after->Start());
    EXPECT_TRUE(march->m_bFinished);
    EXPECT_TRUE(march->m_kCrowd.empty());
    EXPECT_TRUE(march->m_kProps.empty());
    // The aftermath lets go of the march once it has finished it; the test still owns the march
    // and reads it below.
    EXPECT_EQ(after->m_pPredecessor, nullptr);
    after->Run();
    EXPECT_TRUE(after->m_bCloseAtEnd);
    after->End();
    EXPECT_TRUE(after->m_bFinished);
    EXPECT_TRUE(after->m_kCrowd.empty());
    // The nodes marked 1 while the gathering stood are back to 0 once both scenes are over.
    for (const int32_t kind : KindsNear(march->m_vCentre))
        EXPECT_EQ(kind, 0);
}

TEST_F(MarchTest, TheAftermathsCrowds)
{
    using Names = std::vector<std::string>;
    const Names blockade{"Wood Blockade", "Wood Blockade"};
    const Names cars{"RiotSquadTruck", "PoliceCar"};
    // Counts are what the scene aims for, and the checks below treat them mostly as upper limits.
    // The blockade and the vehicles come with suppression or regime violence; the news crew and
    // its truck only when both sides are violent.
    const struct {
        const char* name;
        Outcome outcome;
        Names props, vehicles;
        int cheering, signs, leaving, fleeing, rioting;
    } cases[] = {
        {"success", kSuccess, {}, {}, 15, 15, 30, 0, 0},
        {"failure", kFailure, {}, {}, 0, 0, 0, 0, 0},
        {"suppressed", kSuppressed, blockade, cars, 50, 5, 30, 0, 0},
        {"regime violence", kRegime, blockade, cars, 50, 5, 0, 60, 0},
        {"both violent", kBoth, {"Wood Blockade", "Wood Blockade", "News Crew"},
         {"RiotSquadTruck", "PoliceCar", "TVTruck"}, 0, 5, 0, 40, 65},
    };
    for (const auto& c : cases) {
        auto v = Aftermath(c.outcome);
        ASSERT_TRUE(v->Start());
        v->Run();
        EXPECT_EQ(PropNames(*v), c.props) << c.name;
        EXPECT_EQ(VehicleNames(*v), c.vehicles) << c.name;
        EXPECT_LE(InState(v->m_kCrowd, StateCheer()), c.cheering) << c.name;
        // At least four fifths must be placed, in whole numbers: 40 of 50, or 12 of 15. A row of 0
        // allows exactly none.
        EXPECT_GE(InState(v->m_kCrowd, StateCheer()), c.cheering * 4 / 5) << c.name;
        EXPECT_LE(InState(v->m_kCrowd, StateHoldSign()), c.signs) << c.name;
        EXPECT_LE(InState(v->m_kCrowd, StateCheerThenWalk()), c.leaving) << c.name;
        EXPECT_LE(InState(v->m_kCrowd, StateCheerThenRun()), c.fleeing) << c.name;
        EXPECT_GE(InState(v->m_kCrowd, StateCheerThenRun()), c.fleeing * 4 / 5) << c.name;
        EXPECT_LE(InState(v->m_kCrowd, StateRiot()), c.rioting) << c.name;
        // Only regime violence counts here, so the suppressed row expects no one sitting and no
        // timed runs, although it has the blockade.
        const bool violent = c.outcome.regime;
        EXPECT_EQ(InState(v->m_kCrowd, StateSit()), violent ? 3 : 0) << c.name;
        EXPECT_EQ(InState(v->m_kCrowd, StateCheerTimedRun()) > 0, violent) << c.name;
        EXPECT_EQ(InState(v->m_kCrowd, StatePoliceTimedRun()) > 0, violent) << c.name;
    }
    // Casualties of column 6 with pools under lethal force.
    auto lethal = Aftermath(kBoth);
    lethal->m_bLethal = true;
    // Five bodies lie for each count, so 3 gives 15, and each must have its own pool.
    lethal->casnum = 3;
    ASSERT_TRUE(lethal->Start());
    lethal->Run();
    const int bodies = InState(lethal->m_kCrowd, StateOnGround());
    EXPECT_EQ(bodies, 15);
    int pools = 0;
    for (const std::string& name : PropNames(*lethal))
        pools += name.rfind("BloodPool_0", 0) == 0 ? 1 : 0;
    EXPECT_EQ(pools, bodies);
}

TEST_F(MarchTest, Cameras)
{
    auto v = March(kSuccess);
    v->m_fHeading = 0.25f;
    auto camera = std::make_unique<CCityCamera>(nullptr);
    camera->SetPosition(0.0f, 0.0f, 70.0f);
    // PositionCamera and OrbitCamera only set where the camera is to go; this call with true
    // brings it there at once, and is needed before each reading.
    camera->ApplyMovement(0.0f, true);
    v->PositionCamera(*camera);
    camera->ApplyMovement(0.0f, true);
    EXPECT_EQ(camera->GetZoom(), 0.2f);
    EXPECT_FLOAT_EQ(camera->GetHeading(), -0.25f);
    EXPECT_EQ(camera->GetPosition().x, 0.0f) << "no march yet";
    v->Run();
    // Once the march has run there is a front leader, and the camera takes its place from him
    // rather than from the centre.
    v->OrbitCamera(*camera, 0.5f);
    camera->ApplyMovement(0.0f, true);
    const NiPoint3 head = v->m_pFrontLeader->GetWorldPosition();
    EXPECT_EQ(camera->GetPosition().x, head.x);
    EXPECT_EQ(camera->GetPosition().y, head.y);

    auto after = Aftermath(kSuccess);
    ASSERT_TRUE(after->Start());
    after->PositionCamera(*camera);
    camera->ApplyMovement(0.0f, true);
    EXPECT_NEAR(camera->GetPosition().y, after->m_vCentre.y - 28.36f, 1e-4);
    EXPECT_EQ(camera->GetZoom(), 0.4f);
    EXPECT_EQ(after->m_iOrbitBit, 1);
}

TEST_F(MarchTest, SoundCues)
{
    // On success a margin of 5 gives 152 and 4 gives 151, so the step lies between them. With both
    // sides violent the cue is 150 in spite of a margin of 5.
    const struct {
        Outcome outcome;
        int32_t margin;
        int32_t cues[4];
    } march[] = {{kSuccess, 5, {429, 430, 152, -1}},
                 {kSuccess, 4, {429, 430, 151, -1}},
                 {kBoth, 5, {429, 430, 150, -1}}};
    for (const auto& c : march) {
        CMarchVignette v;
        city_test::SetSceneOutcome(v, c.outcome);
        v.m_iScale = c.margin;
        v.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.m_aSoundKey[i], c.cues[i]) << c.margin << " " << i;
    }
    // The four cues of a row move together: the second is the first plus 6 and the fourth the
    // third plus 6. Lethal force separates 433 from 432 under regime violence, and violence on
    // both sides shares the lethal row.
    const struct {
        Outcome outcome;
        bool lethal;
        int32_t cues[4];
    } aftermath[] = {{kSuccess, true, {436, 442, 158, 164}},  {kFailure, false, {435, 441, 157, 163}},
                     {kSuppressed, true, {434, 440, 156, 162}}, {kRegime, true, {433, 439, 155, 161}},
                     {kBoth, true, {433, 439, 155, 161}},      {kRegime, false, {432, 438, 154, 160}},
                     {kMovement, true, {431, 437, 153, 159}}};
    for (const auto& c : aftermath) {
        CMarchAftermathVignette v(nullptr);
        city_test::SetSceneOutcome(v, c.outcome);
        v.m_bLethal = c.lethal;
        v.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.m_aSoundKey[i], c.cues[i]) << c.cues[0] << " " << i;
    }
}

TEST_F(MarchTest, TheSceneTableMakesBoth)
{
    // One request serves both scenes. The speaker flag becomes the female leader and the labour
    // flag the dockworkers, while the farmers, not asked for, must stay off.
    model::SceneRequest request;
    request.sceneClass = "CMarchVignette";
    request.speaker = true;
    request.labour = true;
    std::unique_ptr<CVignette> made(MakeSceneVignette(request));
    auto* march = dynamic_cast<CMarchVignette*>(made.get());
    ASSERT_NE(march, nullptr);
    EXPECT_STREQ(march->m_sTitle.CStr(), "Mass Protest: March");
    EXPECT_TRUE(march->m_bFemaleLeader);
    EXPECT_TRUE(march->m_bDockworkers);
    EXPECT_FALSE(march->m_bFarmers);
    request.sceneClass = "CMarchAftermathVignette";
    request.crowdSupport = 4;
    // The march is handed over as predecessor but remains owned by the earlier pointer, which is
    // destroyed after this one.
    std::unique_ptr<CVignette> after(MakeSceneVignette(request, march));
    auto* aftermath = dynamic_cast<CMarchAftermathVignette*>(after.get());
    ASSERT_NE(aftermath, nullptr);
    EXPECT_STREQ(aftermath->m_sTitle.CStr(), "Mass Protest: March Aftermath");
    EXPECT_EQ(aftermath->m_pPredecessor, march);
    EXPECT_EQ(aftermath->m_iPublicSupport, 4);
}

TEST_F(MarchTest, TheMarchKeepsItsCentreWithoutLabelBounds)
{
    CMarchVignette v;
    v.m_pCity = m_pCity;
    v.m_vCentre = NiPoint3(40.0f, -40.0f, 0.0f);
    // No such label exists in the city, so the centre set by hand must stand. The first waypoint
    // is then 40 + 40 = 80 across and -40 + 45 = 5 up.
    v.m_sLocationLabel = "Nowhere";
    VignetteRoute route;
    v.BuildMarch(route);
    ASSERT_EQ(route.waypoints.size(), 6u);
    EXPECT_EQ(route.waypoints[0].x, 80.0f);
    EXPECT_EQ(route.waypoints[0].y, 5.0f);
    EXPECT_EQ(v.m_pFrontLeader, v.m_kWalkers.back());
    EXPECT_EQ(v.m_kWalkers.size(), 11u);
}

TEST_F(MarchTest, CrowdSizesFromOutcomeNumbersAreHeld)
{
    // A support below -1 from a damaged save makes no crowd rather than a
    // negative count; a negative casualty count lays nobody down.
    auto v = Aftermath(kSuccess);
    v->m_iPublicSupport = -40;
    ASSERT_TRUE(v->Start());
    v->Run();
    EXPECT_EQ(InState(v->m_kCrowd, StateCheer()), 0);
    // The sign holders still appear, so the scene ran on past the crowd it could not size.
    EXPECT_GT(InState(v->m_kCrowd, StateHoldSign()), 0);
    auto hurt = Aftermath(kRegime);
    hurt->casnum = -3;
    // Lethal force is on, as in the run that lays 15 bodies for a count of 3, so the zero below
    // comes from the negative count.
    hurt->m_bLethal = true;
    ASSERT_TRUE(hurt->Start());
    hurt->Run();
    EXPECT_EQ(InState(hurt->m_kCrowd, StateOnGround()), 0);
}
