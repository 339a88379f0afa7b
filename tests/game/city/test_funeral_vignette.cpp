// The funeral and its aftermath in the sample city: where they may run, the
// security cast, the procession's blocks and coffin, the spectators and the
// column by stage, the aftermath's pieces, crowds, casualties, arrests and
// chases, the cameras and the cues.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AgentStates.h"
#include "CCityCamera.h"
#include "CCityTileData.h"
#include "CCityTileInstance.h"
#include "CFuneralVignette.h"
#include "CityConvoyAgent.h"
#include "ModelServices.h"
#include "SampleVignetteCity.h"
#include "SceneRequests.h"

namespace {

// The clinic: a block of one cell.
const char* const kFuneralLabel = "BLDG_CLINIC";

using city_test::kBoth;
using city_test::kFailure;
using city_test::kMovement;
using city_test::kRegime;
using city_test::kSuccess;
using city_test::kSuppressed;
using Outcome = city_test::SceneOutcome;

// The fixture starts scenes in the sample city but leaves Run to each test. That gap lets a test
// still set fields such as m_bPress, casnum or m_iPublicSupport after Start and have Run take them
// into account.
class FuneralTest : public city_test::SampleVignetteTest {
protected:
    // Builds either scene at the clinic with the outcome flags in place before SetLocation and
    // Start. The function returns a value, so it cannot use ASSERT_TRUE: a failed start is
    // recorded and the scene still goes back to the caller.
    template <class Scene>
    std::unique_ptr<Scene> Make(const Outcome& o, bool army = false, bool lethal = false)
    {
        auto v = std::make_unique<Scene>();
        v->m_bSuccess = o.success;
        v->m_bSuppressed = o.suppressed;
        v->m_bRegimeViolence = o.regime;
        v->m_bMovementViolence = o.movement;
        v->m_bMilitary = army;
        v->m_bLethal = lethal;
        v->SetLocation(ZqString("Clinic"), kFuneralLabel, m_pCity);
        EXPECT_TRUE(v->Start());
        return v;
    }
    // The people each walker carries, by model.
    static std::vector<std::string> RiderNames(const CCityAgent* walker)
    {
        std::vector<std::string> names;
        // The cast is unchecked, so pass only walkers that really are convoy agents, as the
        // entries of m_kWalkers are here.
        for (const CCityConvoyAgent::Rider& rider : static_cast<const CCityConvoyAgent*>(walker)->GetRiders()) {
            // A rider may be a person, a vehicle or a prop, and the first lookup that gives a name
            // wins. One that matches none is still pushed as an empty string, so the size of the
            // result equals the number of riders; some tests use it as a head count.
            std::string name = ModelOf(rider.agent);
            if (name.empty())
                name = VehicleOf(rider.agent);
            if (name.empty())
                name = PropOf(rider.agent);
            names.push_back(name);
        }
        return names;
    }
    static std::unique_ptr<CCityCamera> Camera(float height)
    {
        auto camera = std::make_unique<CCityCamera>(nullptr);
        // Only the height differs between the tests. The zero-time ApplyMovement is repeated in
        // the camera test after each PositionCamera or OrbitCamera call, before zoom, heading or
        // position is read.
        camera->SetPosition(0.0f, 0.0f, height);
        camera->ApplyMovement(0.0f, true);
        return camera;
    }
};

}  // namespace

TEST_F(FuneralTest, BothRefuseABuildingWiderThanOneCell)
{
    auto probe = std::make_unique<CFuneralVignette>();
    probe->SetLocation(ZqString("Clinic"), kFuneralLabel, m_pCity);
    ASSERT_NE(probe->m_pLocationTile, nullptr);
    // The footprint belongs to the tile data that the clinic's tile points at, not to the probe.
    // Resizing it through the const_cast therefore changes what the scenes made later in the loop
    // find under the same label.
    auto& footprint = const_cast<CCityTileData*>(probe->m_pLocationTile->GetTileData())->m_kFootprint;
    // A full copy, put back after the loop so that the resized clinic does not carry on into the
    // rest of the test. The loop uses EXPECT and not ASSERT, so a failed size cannot skip the
    // restore.
    const cgrid<CCityTileDataGridObj> kept = footprint;
    // Each direction is widened on its own, so a check of one side alone would not pass. The last
    // size, 1 x 1, goes through the same resize and must start, which ties the refusals to the
    // size and not to the edit.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{2, 1}, {1, 2}, {1, 1}}) {
        footprint.Resize(size.first, size.second, CCityTileDataGridObj());
        const bool small = size.first == 1 && size.second == 1;
        CFuneralVignette funeral;
        funeral.SetLocation(ZqString("Clinic"), kFuneralLabel, m_pCity);
        EXPECT_EQ(funeral.Start(), small) << size.first << " x " << size.second;
        CFuneralAftermathVignette aftermath;
        aftermath.SetLocation(ZqString("Clinic"), kFuneralLabel, m_pCity);
        EXPECT_EQ(aftermath.Start(), small) << size.first << " x " << size.second;
    }
    footprint = kept;
    // A neighbourhood goes on to the bounds test; no location fails it.
    CFuneralVignette street;
    street.SetLocation(ZqString("Old Quarter"), "NBHD_OLD_QUARTER", m_pCity);
    EXPECT_TRUE(street.Start());
    CFuneralAftermathVignette nowhere;
    nowhere.SetLocation(ZqString("Nowhere"), "Nowhere", m_pCity);
    EXPECT_FALSE(nowhere.Start());
}

TEST_F(FuneralTest, TheSecurityCast)
{
    // For the army the draw picks the soldier, 1 giving "Soldier 01" and 2 giving "Soldier 02",
    // and lethal does not change the two vehicles. For the police, lethal picks the rifle or the
    // shield while the draw stays at 1.
    const struct {
        bool army, lethal;
        int draw;
        const char *unit, *vehicleA, *vehicleB;
    } cases[] = {{true, false, 1, "Soldier 01", "APC", "Tank"},
                 {true, true, 2, "Soldier 02", "APC", "Tank"},
                 {false, true, 1, "Riot Cop Rifle", "PoliceCar", "RiotSquadTruck"},
                 {false, false, 1, "Riot Cop Shield", "PoliceCar", "RiotSquadTruck"}};
    for (const auto& c : cases) {
        // A failure shows no column and no security vehicles, yet the cast must still be filled
        // in. That is why the names are read from the fields and not from the agents in the scene.
        auto funeral = Make<CFuneralVignette>(kFailure, c.army, c.lethal);
        auto aftermath = Make<CFuneralAftermathVignette>(kFailure, c.army, c.lethal);
        {
            // Both scenes run under the same one-value script, so the soldier drawn for the
            // funeral is also the one expected in the aftermath. The script lives only in this
            // block, after both scenes have been made and started.
            crt::ScriptedRand draws({c.draw});
            funeral->Run();
            aftermath->Run();
        }
        EXPECT_EQ(funeral->m_sUnitModel, c.unit);
        EXPECT_EQ(aftermath->m_sUnitModel, c.unit);
        EXPECT_EQ(aftermath->m_sVehicleA, c.vehicleA);
        EXPECT_EQ(aftermath->m_sVehicleB, c.vehicleB);
        EXPECT_TRUE(funeral->m_bCloseAtEnd);
        EXPECT_TRUE(aftermath->m_bCloseAtEnd);
    }
    // Without a city nothing is cast, and both still close at their end.
    CFuneralVignette lost;
    lost.Run();
    EXPECT_TRUE(lost.m_sUnitModel.empty());
    EXPECT_TRUE(lost.m_bCloseAtEnd);
    CFuneralAftermathVignette lostAfter;
    lostAfter.Run();
    EXPECT_TRUE(lostAfter.m_bCloseAtEnd);
}

TEST_F(FuneralTest, ABlockHoldsOnePersonACellAndATryOnTakenCellsAddsNobody)
{
    auto v = Make<CFuneralVignette>(kSuccess);
    VignetteRoute route;
    // The route is built by hand on a scene that has started but not run, so the blocks below can
    // be added one at a time with no procession around them.
    v->BuildRoute(route, v->m_vCentre.x, v->m_vCentre.y, 0.0f, 1.75f, false);
    {
        // Every draw is cell (0, 0): the first try takes it, the other 24
        // draw it nine times each and add nobody.
        crt::ScriptedRand draws({0});
        CCityConvoyAgent* block = AddMournerBlock(*v, route, 25, -2.0f, false);
        ASSERT_EQ(block->GetRiders().size(), 1u);
        // A draw of 0 is the corner with the lowest offsets, x = -5 and y = -2. These are the same
        // lower bounds that the seeded blocks are held to below.
        EXPECT_EQ(block->GetRiders()[0].offset.x, -5.0f);
        EXPECT_EQ(block->GetRiders()[0].offset.y, -2.0f);
        EXPECT_EQ(block->GetRiders()[0].agent->GetState(), StateGroupWalk());
    }
    // With real draws the head count depends on the seed, so it is held to a range: never above
    // the 25 tries, and at least 15, since a try that meets a taken cell draws again before it
    // gives up.
    for (const uint32_t seed : {3u, 4u, 5u}) {
        crt::srand(seed);
        CCityConvoyAgent* block = AddMournerBlock(*v, route, 25, -2.0f, false);
        EXPECT_LE(block->GetRiders().size(), 25u);
        EXPECT_GE(block->GetRiders().size(), 15u);
        for (const auto& rider : block->GetRiders()) {
            EXPECT_GE(rider.offset.x, -5.0f);
            EXPECT_LE(rider.offset.x, 5.0f);
            EXPECT_GE(rider.offset.y, -2.0f);
            EXPECT_LE(rider.offset.y, 2.0f);
        }
    }
    // The failure procession: at most 12 to a block.
    auto failure = Make<CFuneralVignette>(kFailure);
    failure->Run();
    // A failure has three blocks, the coffin and three blocks, so the coffin's group is at index
    // 3. The loop passes over it because the limit of 12 applies to the mourner blocks only.
    ASSERT_EQ(failure->m_kWalkers.size(), 7u);
    for (size_t i = 0; i < failure->m_kWalkers.size(); ++i)
        if (i != 3) {
            EXPECT_LE(RiderNames(failure->m_kWalkers[i]).size(), 12u) << i;
        }
    EXPECT_EQ(failure->m_pCoffinLeader, failure->m_kWalkers[3]);
}

TEST_F(FuneralTest, TheCoffinInTheMiddleAndTheLastBlockAhead)
{
    auto v = Make<CFuneralVignette>(kSuccess);
    v->Run();
    // Four blocks, the coffin, four blocks.
    ASSERT_EQ(v->m_kWalkers.size(), 9u);
    ASSERT_EQ(v->m_pCoffinLeader, v->m_kWalkers[4]);
    const std::vector<std::string> coffin = RiderNames(v->m_pCoffinLeader);
    ASSERT_FALSE(coffin.empty());
    EXPECT_EQ(coffin[0], "PallbearersWalk");
    // The bearers and their coffin count as one rider, the first, which leaves room for at most 50
    // mourners around them.
    EXPECT_LE(coffin.size(), 51u);
    // Rider 0 is the coffin piece itself and is skipped. The others must stand 3 to 5 to either
    // side, so no mourner's offset falls in the strip from -3 to 3 that the coffin takes up.
    for (const auto& rider : static_cast<CCityConvoyAgent*>(v->m_pCoffinLeader)->GetRiders()) {
        if (rider.agent == static_cast<CCityConvoyAgent*>(v->m_pCoffinLeader)->GetRiders()[0].agent)
            continue;
        EXPECT_GE(std::fabs(rider.offset.x), 3.0f);
        EXPECT_LE(std::fabs(rider.offset.x), 5.0f);
    }
    // The route runs south from (x + 40, y + 45); the last block stands 47
    // along it, ahead of the rest.
    const NiPoint3 head = v->m_kWalkers.back()->GetWorldPosition();
    EXPECT_NEAR(head.x, v->m_vCentre.x + 40.0f, 1e-3);
    EXPECT_NEAR(head.y, v->m_vCentre.y + 45.0f - 47.0f, 1e-3);
    const NiPoint3 rear = v->m_kWalkers.front()->GetWorldPosition();
    EXPECT_NEAR(rear.y, v->m_vCentre.y + 45.0f, 1e-3);
    v->End();
    // m_pCoffinLeader is a second pointer to one of the walkers, so End has to clear it or it
    // would go on naming a walker of a scene that is over.
    EXPECT_EQ(v->m_pCoffinLeader, nullptr);
    EXPECT_TRUE(v->m_kLining.empty());
}

TEST_F(FuneralTest, SpectatorsAndTheColumnByStage)
{
    // Per side of a segment: density x length / 2. The loop's segments are
    // 77, 11.31, 64, 11.31 and 32 long.
    const float lengths[5] = {77.0f, std::sqrt(128.0f), 64.0f, std::sqrt(128.0f), 32.0f};
    // The product is cut to a whole number for each side before it is doubled. At density 5 the
    // first segment gives 5 x 77 / 2 = 192.5, so 192 a side and 384 in all; the whole loop gives
    // 384 + 56 + 320 + 56 + 160 = 976.
    auto most = [&](int density, bool every) {
        int n = 0;
        for (int s = 0; s < (every ? 5 : 1); ++s)
            n += 2 * static_cast<int>(static_cast<float>(density) * lengths[s] * 0.5f);
        return n;
    };
    // Where the security column marches, people line the first segment only; without it they line
    // all five. When both sides are violent the density of 5 is split into 4 for onlookers and 1
    // for activists, and likewise when only the movement is.
    const struct {
        const char* name;
        Outcome outcome;
        int onlookers;  // most of them
        int activists;
        bool column;
    } cases[] = {{"success", kSuccess, most(5, true), 0, false},
                 {"failure", kFailure, most(1, true), 0, false},
                 {"suppressed", kSuppressed, most(5, false), 0, true},
                 {"regime violence", kRegime, most(5, false), 0, true},
                 {"both violent", kBoth, most(4, false), most(1, false), true},
                 {"movement violent", kMovement, most(4, true), most(1, true), false}};
    for (const auto& c : cases) {
        auto v = Make<CFuneralVignette>(c.outcome);
        v->Run();
        const int onlookers = InState(v->m_kLining, StateOnlooker());
        // A model that is not in the census counts as 0, which is what the stages without
        // activists rely on.
        const int activists = Census(v->m_kLining)["Male Activist"];
        EXPECT_GT(onlookers, c.onlookers / 2) << c.name;
        EXPECT_LE(onlookers, c.onlookers) << c.name;
        EXPECT_LE(activists, c.activists) << c.name;
        // The limit above would also accept an empty result, so this makes sure activists appear
        // in exactly the stages that call for them.
        EXPECT_EQ(activists > 0, c.activists > 0) << c.name;
        EXPECT_EQ(InState(v->m_kLining, StateCheer()), activists) << c.name;
        // Onlookers and cheering activists together must account for the whole lining, so an agent
        // in some other state would show up here.
        EXPECT_EQ(onlookers + activists, static_cast<int>(v->m_kLining.size())) << c.name;
        // Nine walkers are four blocks, the coffin and four blocks; seven are three, the coffin
        // and three. The column adds eight more at the end of the same list: one vehicle and seven
        // rows.
        const size_t procession = c.outcome.success || c.outcome.suppressed ? 9u : 7u;
        EXPECT_EQ(v->m_kWalkers.size(), procession + (c.column ? 8u : 0u)) << c.name;
    }
}

TEST_F(FuneralTest, TheColumnMeetsTheProcessionHeadOn)
{
    const struct {
        bool army, lethal;
        const char* vehicle;
    } cases[] = {{true, true, "Tank"}, {true, false, "APC"}, {false, true, "RiotSquadTruck"}};
    for (const auto& c : cases) {
        auto v = Make<CFuneralVignette>(kSuppressed, c.army, c.lethal);
        v->Run();
        ASSERT_EQ(v->m_kWalkers.size(), 17u);
        // The procession fills indices 0 to 8, so the column starts at 9. Its vehicle is the sole
        // rider of that walker.
        EXPECT_EQ(RiderNames(v->m_kWalkers[9]), std::vector<std::string>{c.vehicle});
        // Mirrored loop from (x - 40, y + 15), 78 along: 47 down, 11.31
        // round the corner, the rest along the south side.
        const NiPoint3 rear = v->m_kWalkers[9]->GetWorldPosition();
        // The 47 down and the corner lead to (x - 32, y - 40). What is left of the 78 is 78 - 47 -
        // 11.31 = 19.69, so the vehicle stands at about x - 12.31.
        EXPECT_NEAR(rear.x, v->m_vCentre.x - 32.0f + (78.0f - 47.0f - std::sqrt(128.0f)), 1e-3);
        EXPECT_NEAR(rear.y, v->m_vCentre.y - 40.0f, 1e-3);
        for (size_t r = 10; r < 17; ++r) {
            const auto& riders = static_cast<CCityConvoyAgent*>(v->m_kWalkers[r])->GetRiders();
            ASSERT_EQ(riders.size(), 5u);
            for (size_t i = 0; i < 5; ++i) {
                // Five abreast at -5, -2.5, 0, 2.5 and 5, in rider order, all of the one model
                // cast for the scene.
                EXPECT_EQ(riders[i].offset.x, static_cast<float>(i) * 2.5f - 5.0f);
                EXPECT_EQ(ModelOf(riders[i].agent), v->m_sUnitModel);
            }
        }
    }
    // The army without lethal force: an "APC" in the column, a "Tank" in
    // the aftermath.
    auto after = Make<CFuneralAftermathVignette>(kSuppressed, true, false);
    after->Run();
    // The aftermath lists m_sVehicleB before m_sVehicleA: "Tank" then "APC" for the army, and
    // "RiotSquadTruck" then "PoliceCar" for the police in the next test.
    EXPECT_EQ(VehicleNames(*after), (std::vector<std::string>{"Tank", "APC"}));
}

TEST_F(FuneralTest, TheAftermathsPiecesByStage)
{
    using Names = std::vector<std::string>;
    const Names blockade{"Wood Blockade", "Wood Blockade"};
    // The press flag decides only in the suppressed and regime stages. Success and failure show no
    // news crew even with it set, while both stages with movement violence show one without it.
    // Lethal force swaps the idle bearers for the dead ones. The lists are compared in order, so
    // the order in which Run adds the pieces matters.
    const struct {
        const char* name;
        Outcome outcome;
        bool press, lethal;
        Names props;
        Names vehicles;
    } cases[] = {
        {"success", kSuccess, true, false, {"PallbearersIdle"}, {}},
        {"failure", kFailure, true, false, {}, {}},
        {"suppressed", kSuppressed, false, false, {"PallbearersIdleDropped", "Wood Blockade", "Wood Blockade"},
         {"RiotSquadTruck", "PoliceCar"}},
        {"suppressed, press", kSuppressed, true, false,
         {"PallbearersIdleDropped", "Wood Blockade", "Wood Blockade", "News Crew"},
         {"RiotSquadTruck", "PoliceCar", "TVTruck"}},
        {"regime violence", kRegime, false, false, {"PallbearersIdleDropped", "Wood Blockade", "Wood Blockade"},
         {"RiotSquadTruck", "PoliceCar"}},
        {"regime violence, lethal", kRegime, true, true,
         {"PallbearersDeadDropped", "Wood Blockade", "Wood Blockade", "News Crew"},
         {"RiotSquadTruck", "PoliceCar", "TVTruck"}},
        {"both violent", kBoth, false, false,
         {"PallbearersIdleDropped", "Wood Blockade", "Wood Blockade", "News Crew"},
         {"RiotSquadTruck", "PoliceCar", "TVTruck"}},
        {"movement violent", kMovement, false, false, {"PallbearersIdleDropped", "News Crew"}, {"TVTruck"}},
    };
    for (const auto& c : cases) {
        auto v = Make<CFuneralAftermathVignette>(c.outcome, false, c.lethal);
        v->m_bPress = c.press;
        v->Run();
        EXPECT_EQ(PropNames(*v), c.props) << c.name;
        EXPECT_EQ(VehicleNames(*v), c.vehicles) << c.name;
        // The pieces are placed about the centre.
        const NiPoint3 centre = v->m_vCentre;
        if (!c.props.empty()) {
            // The coffin is the first prop in every stage that has props. The failure has none,
            // hence the guard.
            const NiPoint3 coffin = v->m_kProps[0]->GetWorldPosition();
            EXPECT_NEAR(coffin.x, centre.x, 1e-3) << c.name;
            EXPECT_NEAR(coffin.y, centre.y - (c.outcome.success ? 30.36f : 39.0f), 1e-3) << c.name;
        }
        if (c.outcome.movement && !c.outcome.regime) {
            // With the movement alone violent there are no security vehicles, so the news truck is
            // the first entry; in the other stages that have one it comes third.
            const NiPoint3 truck = v->m_kVehicles[0]->GetWorldPosition();
            EXPECT_NEAR(truck.y, centre.y - 25.0f, 1e-3);
        }
    }
}

TEST_F(FuneralTest, TheAftermathsCrowds)
{
    // Support 0 and enthusiasm 0: the first success crowd is 15.
    auto success = Make<CFuneralAftermathVignette>(kSuccess);
    success->Run();
    EXPECT_EQ(InState(success->m_kCrowd, StateOnlooker()), 15);
    EXPECT_LE(InState(success->m_kCrowd, StateOnlookerThenWalk()), 30);
    for (const CCityAgent* agent : success->m_kCrowd)
        if (agent->GetState() == StateOnlookerThenWalk()) {
            EXPECT_EQ(agent->GetBehaviourParam(), 100);
        }
    auto keen = Make<CFuneralAftermathVignette>(kSuccess);
    // Support and enthusiasm are set after Start and before Run, which is when the crowd is made.
    // Raising them to 2 and 1 takes the standing crowd from 15 to somewhere above 45 and up to 60.
    keen->m_iPublicSupport = 2;
    keen->m_iPublicEnthusiasm = 1;
    keen->Run();
    EXPECT_GT(InState(keen->m_kCrowd, StateOnlooker()), 45);
    EXPECT_LE(InState(keen->m_kCrowd, StateOnlooker()), 60);
    // Their coffins block the ground the next scene stands on.
    success.reset();
    keen.reset();

    // Regime violence: the cordon of 9, the three pairs, no bodies at
    // casnum 0, flight and chases.
    auto regime = Make<CFuneralAftermathVignette>(kRegime);
    regime->Run();
    EXPECT_EQ(InState(regime->m_kCrowd, StateOnGround()), 0);
    EXPECT_EQ(InState(regime->m_kCrowd, StateSit()), 3);
    // The nine of the cordon and one guard from each of the three pairs make 12; the other half of
    // each pair is one of the three who sit.
    EXPECT_EQ(InState(regime->m_kCrowd, StatePoliceIdle()), 12);
    EXPECT_LE(InState(regime->m_kCrowd, StateOnlooker()), 50);
    EXPECT_LE(InState(regime->m_kCrowd, StateOnlookerThenRun()), 40);
    EXPECT_EQ(InState(regime->m_kCrowd, StateRiot()), 0);
    // The chases vary with the draws, so runners and chasers are each held to a range. The lower
    // limit of 4 makes sure that some chases take place.
    const int runners = InState(regime->m_kCrowd, StateOnlookerTimedRun());
    const int chasers = InState(regime->m_kCrowd, StatePoliceTimedRun());
    EXPECT_GE(runners, 4);
    EXPECT_LE(runners, 12);
    EXPECT_GE(chasers, 4);
    EXPECT_LE(chasers, 12);
    // The coffin and the two blockades. No news crew joins them, as the press flag is not set
    // here.
    EXPECT_TRUE(regime->m_kProps.size() == 3u);

    // Both violent: rioters instead of onlookers.
    auto both = Make<CFuneralAftermathVignette>(kBoth);
    both->Run();
    EXPECT_EQ(InState(both->m_kCrowd, StateOnlooker()), 0);
    EXPECT_GT(InState(both->m_kCrowd, StateRiot()), 0);
    EXPECT_LE(Census(both->m_kCrowd)["Male Activist"], 15);
}

TEST_F(FuneralTest, CasualtiesAndTheirPools)
{
    // Each unit of casnum puts five bodies on the ground, so 3 gives 15. Pools come one to a body
    // and only with lethal force: the same 15 bodies have none without it, and lethal force with
    // casnum 0 leaves neither.
    const struct {
        int32_t casnum;
        bool lethal;
        bool pools;
    } cases[] = {{0, true, false}, {3, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        auto v = Make<CFuneralAftermathVignette>(kRegime, false, c.lethal);
        v->casnum = c.casnum;
        v->Run();
        const int bodies = InState(v->m_kCrowd, StateOnGround());
        int pools = 0;
        // rfind with position 0 is a test for the prefix, so pools whose names differ after
        // "BloodPool_0" are all counted.
        for (const std::string& name : PropNames(*v))
            pools += name.rfind("BloodPool_0", 0) == 0 ? 1 : 0;
        EXPECT_EQ(bodies, 5 * c.casnum);
        EXPECT_EQ(bodies > 0, c.casnum > 0);
        EXPECT_EQ(pools, c.pools ? bodies : 0) << c.casnum << " " << c.lethal;
    }
}

TEST_F(FuneralTest, TheArrestsSitBesideTheirGuards)
{
    auto v = Make<CFuneralAftermathVignette>(kRegime);
    v->Run();
    const NiPoint3 centre = v->m_vCentre;
    const struct {
        const char* model;
        float dx, dy;
    } detainees[] = {{"Citizen Male Young 01", 13.0f, -31.36f},
                     {"Citizen Male Young 02", -7.0f, -37.36f},
                     {"Generic Worker", 2.0f, -33.36f}};
    std::vector<const CCityAgent*> sitting;
    // The sitters are collected in crowd order and matched to the table by index, so the order in
    // which Run adds the three pairs is part of what is checked.
    for (const CCityAgent* agent : v->m_kCrowd)
        if (agent->GetState() == StateSit())
            sitting.push_back(agent);
    ASSERT_EQ(sitting.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ModelOf(sitting[i]), detainees[i].model);
        const NiPoint3 at = sitting[i]->GetWorldPosition();
        // The spot is allowed to differ by up to 1.5 on each axis from the listed offset.
        EXPECT_NEAR(at.x, centre.x + detainees[i].dx, 1.5f);
        EXPECT_NEAR(at.y, centre.y + detainees[i].dy, 1.5f);
    }
}

TEST_F(FuneralTest, Cameras)
{
    auto v = Make<CFuneralVignette>(kSuccess);
    v->m_fHeading = 0.3f;
    auto camera = Camera(80.0f);
    // The camera is placed before Run, when there is no coffin to follow yet. The heading must
    // come out as the scene's own with its sign turned: 0.3 gives -0.3.
    v->PositionCamera(*camera);
    camera->ApplyMovement(0.0f, true);
    EXPECT_EQ(camera->GetZoom(), 0.2f);
    EXPECT_FLOAT_EQ(camera->GetHeading(), -0.3f);
    v->Run();
    ASSERT_NE(v->m_pCoffinLeader, nullptr);
    // Read once for all five frames: the loop moves the camera only and never updates the scene,
    // so the coffin stays where it is.
    const NiPoint3 coffin = v->m_pCoffinLeader->GetWorldPosition();
    float zoom = 0.2f;
    float heading = -0.3f;
    // Frames 0 to 3 begin at 0, 0.5, 1.0 and 1.5 s and change neither zoom nor heading, since 1.5
    // is not above 1.5. Only frame 4 does, ending at a zoom of 0.225 and a heading of -0.35.
    for (int frame = 0; frame < 5; ++frame) {
        v->OrbitCamera(*camera, 0.5f);
        camera->ApplyMovement(0.0f, true);
        // From the frame at 2.0 s: the time is above 1.5 before it grows.
        if (frame >= 4) {
            zoom += 0.05f * 0.5f;
            heading -= 0.1f * 0.5f;
        }
        EXPECT_NEAR(camera->GetZoom(), zoom, 1e-5) << frame;
        EXPECT_NEAR(camera->GetHeading(), heading, 1e-5) << frame;
        // The camera is held exactly over the coffin from the first frame, even while zoom and
        // heading wait, and it keeps the height it was given.
        EXPECT_EQ(camera->GetPosition().x, coffin.x);
        EXPECT_EQ(camera->GetPosition().y, coffin.y);
        EXPECT_EQ(camera->GetPosition().z, 80.0f);
    }

    auto after = Make<CFuneralAftermathVignette>(kSuccess);
    after->m_fHeading = 0.2f;
    auto fixed = Camera(60.0f);
    after->PositionCamera(*fixed);
    fixed->ApplyMovement(0.0f, true);
    EXPECT_EQ(fixed->GetPosition().x, after->m_vCentre.x) << fixed->GetPosition().y << " " << after->m_vCentre.y;
    EXPECT_NEAR(fixed->GetPosition().y, after->m_vCentre.y - 28.36f, 1e-4);
    EXPECT_EQ(fixed->GetZoom(), 0.4f);
    // The scene's heading is taken away from a fixed angle here, where the funeral starts from
    // zero. The same PositionCamera call also sets the orbit bit and the stage's length of 12, so
    // both are read after it.
    EXPECT_FLOAT_EQ(fixed->GetHeading(), -1.9198622f - 0.2f);
    EXPECT_EQ(after->m_iOrbitBit, 1);
    EXPECT_EQ(after->m_fStageDuration, 12.0f);
    // With no location PositionCamera must leave the stage duration at 0.
    CFuneralAftermathVignette nowhere;
    nowhere.PositionCamera(*fixed);
    EXPECT_EQ(nowhere.m_fStageDuration, 0.0f);
}

TEST_F(FuneralTest, SoundCues)
{
    // The margin goes into m_iScale and counts for a success only: 5 gives 252 and 4 gives 251,
    // while the other outcomes give 250 even at 5 or 9. The fourth slot stays at -1.
    const struct {
        Outcome outcome;
        int32_t margin;
        int32_t cues[4];
    } funeral[] = {{kSuccess, 5, {499, 500, 252, -1}},
                   {kSuccess, 4, {499, 500, 251, -1}},
                   {kFailure, 5, {499, 500, 250, -1}},
                   {kRegime, 9, {499, 500, 250, -1}}};
    for (const auto& c : funeral) {
        // ChooseSounds works from the flags alone, so these scenes need no location and no Start.
        CFuneralVignette v;
        v.m_bSuccess = c.outcome.success;
        v.m_iScale = c.margin;
        v.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.m_aSoundKey[i], c.cues[i]) << c.margin << " " << i;
    }
    // Each stage has its own four cues, and the slots keep fixed distances: the second is the
    // first plus 6, the third the first minus 248, the fourth the first minus 242. So 506 goes
    // with 512, 258 and 264. Lethal force separates 503 from 502 under regime violence, and it
    // makes no difference there whether the movement is violent too.
    const struct {
        Outcome outcome;
        bool lethal;
        int32_t cues[4];
    } aftermath[] = {{kSuccess, true, {506, 512, 258, 264}},  {kFailure, false, {505, 511, 257, 263}},
                     {kSuppressed, true, {504, 510, 256, 262}}, {kRegime, true, {503, 509, 255, 261}},
                     {kBoth, true, {503, 509, 255, 261}},      {kRegime, false, {502, 508, 254, 260}},
                     {kBoth, false, {502, 508, 254, 260}},     {kMovement, true, {501, 507, 253, 259}}};
    for (const auto& c : aftermath) {
        CFuneralAftermathVignette v;
        v.m_bSuccess = c.outcome.success;
        v.m_bSuppressed = c.outcome.suppressed;
        v.m_bRegimeViolence = c.outcome.regime;
        v.m_bMovementViolence = c.outcome.movement;
        v.m_bLethal = c.lethal;
        v.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.m_aSoundKey[i], c.cues[i]) << c.cues[0] << " " << i;
    }
}

TEST_F(FuneralTest, TheSceneTableMakesBoth)
{
    model::SceneRequest request;
    request.sceneClass = "CFuneralVignette";
    // The unique_ptr takes over the scene that MakeSceneVignette returns. The dynamic_cast then
    // proves that the class name in the request chose the right type, which the base pointer alone
    // would not show.
    std::unique_ptr<CVignette> funeral(MakeSceneVignette(request));
    ASSERT_NE(dynamic_cast<CFuneralVignette*>(funeral.get()), nullptr);
    EXPECT_STREQ(funeral->m_sTitle.CStr(), "Funeral");
    // The request is used again with another class name, and now carries crowd figures. Support
    // and enthusiasm have different values, 3 and 2, so a swap of the two on their way into the
    // scene would be caught.
    request.sceneClass = "CFuneralAftermathVignette";
    request.crowdSupport = 3;
    request.crowdEnthusiasm = 2;
    std::unique_ptr<CVignette> made(MakeSceneVignette(request));
    auto* aftermath = dynamic_cast<CFuneralAftermathVignette*>(made.get());
    ASSERT_NE(aftermath, nullptr);
    EXPECT_STREQ(aftermath->m_sTitle.CStr(), "Funeral Aftermath");
    EXPECT_EQ(aftermath->m_iPublicSupport, 3);
    EXPECT_EQ(aftermath->m_iPublicEnthusiasm, 2);
    EXPECT_STREQ(CFuneralAftermathVignette().m_sCaption.CStr(), "Some message describing what happened goes here");
}
