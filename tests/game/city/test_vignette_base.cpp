// The vignette base: the stage its outcome chooses, the outcome texts, the
// location rules, the camera and the stage timer, the life cycle of its
// agents, and the protest bases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CCityCamera.h"
#include "CProtestVignette.h"
#include "FakeVignette.h"
#include "PathPlanner.h"
#include "VignetteCityFixture.h"
#include "platform/crt/CrtRand.h"

namespace {

using city_test::RecordingVignette;

// The empty subclass gives these tests their own suite name, while all set-up comes from the base.
class VignetteBaseTest : public city_test::VignetteCityTest {};

// A camera that applies exactly what it is asked: no limits.
std::unique_ptr<CCityCamera> FreeCamera(float height)
{
    auto camera = std::make_unique<CCityCamera>(nullptr);
    camera->SetPosition(0.0f, 0.0f, height);
    // The height is applied at once, so the camera is handed over with nothing pending. The later
    // IsDirty check on a vignette without a location depends on that.
    camera->ApplyMovement(0.0f, true);
    return camera;
}

} // namespace

TEST_F(VignetteBaseTest, OutcomeFlagsChooseOneStage)
{
    CCity* city = LoadCapital();
    // success, suppressed, regime violence, movement violence.
    const struct {
        // The two violence flags are looked at before the suppressed one, which changes the stage
        // only when both of them are clear: Suppressed instead of Failure.
        bool success, suppressed, regime, movement;
        const char* stage;
    } cases[] = {
        {false, false, false, false, "Failure"},       {false, true, false, false, "Suppressed"},
        {false, true, true, false, "RegimeViolence"},  {false, false, true, false, "RegimeViolence"},
        {false, true, true, true, "BothViolent"},      {false, false, true, true, "BothViolent"},
        {false, true, false, true, "MovementViolence"}, {false, false, false, true, "MovementViolence"},
    };
    for (const auto& c : cases) {
        RecordingVignette v;
        v.m_pCity = city;
        v.m_bSuccess = c.success;
        v.m_bSuppressed = c.suppressed;
        v.m_bRegimeViolence = c.regime;
        v.m_bMovementViolence = c.movement;
        // Run picks the stage from the flags. The recorder notes which stage was played, and
        // m_eStage must name the same one.
        v.Run();
        EXPECT_EQ(v.stages, std::vector<std::string>{c.stage}) << c.suppressed << c.regime << c.movement;
        EXPECT_STREQ(VignetteStageName(v.m_eStage), c.stage);
    }
    // Success wins over every other flag, the lethal one too.
    for (int flags = 0; flags < 16; ++flags) {
        RecordingVignette v;
        v.m_pCity = city;
        v.m_bSuccess = true;
        // Each bit of the counter drives one flag, so 5 means suppressed and movement violence,
        // and the 16 rounds cover every combination.
        v.m_bSuppressed = flags & 1;
        v.m_bRegimeViolence = flags & 2;
        v.m_bMovementViolence = flags & 4;
        v.m_bLethal = flags & 8;
        v.Run();
        EXPECT_EQ(v.stages, std::vector<std::string>{"Success"}) << flags;
    }
    // Without a city even a set success flag plays nothing, and the stage stays None.
    RecordingVignette homeless;
    homeless.m_bSuccess = true;
    homeless.Run();
    EXPECT_TRUE(homeless.stages.empty()) << "no stage without a city";
    EXPECT_EQ(homeless.m_eStage, VignetteStage::None);
}

TEST_F(VignetteBaseTest, OutcomeTextsSetTheFlagsAndTheirStage)
{
    CCity* city = LoadCapital();
    const struct {
        const char* text;
        bool success, suppressed, regime, movement, lethal;
        const char* stage;
    } cases[] = {
        {"Success", true, false, false, false, false, "Success"},
        {"Suppressed", false, true, false, false, false, "Suppressed"},
        {"Regime Violence", false, true, true, false, false, "RegimeViolence"},
        {"Regime Violence (Lethal)", false, true, true, false, true, "RegimeViolence"},
        {"Both Violent", false, true, true, true, false, "BothViolent"},
        {"Both Violent (Lethal)", false, true, true, true, true, "BothViolent"},
        {"Movement Violence", false, true, false, true, false, "MovementViolence"},
        {"Failure", false, false, false, false, false, "Failure"},
        {"success", false, false, false, false, false, "Failure"},
    };
    for (const auto& c : cases) {
        RecordingVignette v;
        v.m_pCity = city;
        // Every flag set first: the text decides all five.
        v.m_bSuccess = v.m_bSuppressed = v.m_bRegimeViolence = v.m_bMovementViolence = v.m_bLethal = true;
        // The match depends on letter case: "success" clears all five flags and so ends as a
        // Failure. The violence texts also set the suppressed flag, which does not alter their
        // stage.
        ApplyOutcomeText(v, c.text);
        EXPECT_EQ(v.m_bSuccess, c.success) << c.text;
        EXPECT_EQ(v.m_bSuppressed, c.suppressed) << c.text;
        EXPECT_EQ(v.m_bRegimeViolence, c.regime) << c.text;
        EXPECT_EQ(v.m_bMovementViolence, c.movement) << c.text;
        EXPECT_EQ(v.m_bLethal, c.lethal) << c.text;
        v.Run();
        EXPECT_EQ(v.stages, std::vector<std::string>{c.stage}) << c.text;
    }
}

TEST_F(VignetteBaseTest, LabelsResolveToTheBuildingFirst)
{
    CCity* city = LoadCapital();
    RecordingVignette v;
    // The first argument is only the name to show. The label "Ministry" does the lookup and fits
    // both a building and a neighbourhood.
    v.SetLocation(ZqString("Ministry of Truth"), "Ministry", city);
    EXPECT_EQ(v.m_pLocationTile, HallOf(city, "Ministry"));
    EXPECT_EQ(v.m_pNeighborhood, nullptr) << "a building label wins over the neighbourhood of that name";
    EXPECT_STREQ(v.m_sLocationName.CStr(), "Ministry of Truth");
    EXPECT_EQ(v.m_sLocationLabel, "Ministry");
    EXPECT_EQ(v.m_pCity, city);

    RecordingVignette street;
    street.SetLocation(ZqString("Docks"), "Docks", city);
    EXPECT_EQ(street.m_pLocationTile, nullptr);
    EXPECT_EQ(street.m_pNeighborhood, city->GetNeighborhood(2));
    // Start works out the centre. For a neighbourhood it is the middle of its bounds, as there is
    // no tile to measure.
    ASSERT_TRUE(street.Start());
    const CExtents hood = city->GetNeighborhood(2)->GetBounds();
    EXPECT_EQ(street.m_vCentre.x, (hood.tl.x + hood.lr.x) * 0.5f);

    // An index past the end gives none; -1 (no such name) keeps what was.
    CCityTileNeighborhood* kept = city->GetNeighborhood(0);
    // The last neighbourhood here has index 2, so 3 is the first index past the end.
    EXPECT_EQ(SceneNeighborhoodAt(*city, 3, kept), nullptr);
    EXPECT_EQ(SceneNeighborhoodAt(*city, -1, kept), kept);
    EXPECT_EQ(SceneNeighborhoodAt(*city, 1, kept), city->GetNeighborhood(1));
    // An unknown label looks up as -1, so this vignette keeps the Docks it already had. The fresh
    // one below has nothing to keep and cannot start.
    street.SetLocation(ZqString("Nowhere"), "Nowhere", city);
    EXPECT_EQ(street.m_pNeighborhood, city->GetNeighborhood(2));

    // A label naming neither: the start fails and clears the city.
    auto* lost = new RecordingVignette();
    lost->SetLocation(ZqString("Nowhere"), "Nowhere", city);
    EXPECT_EQ(lost->m_pLocationTile, nullptr);
    EXPECT_EQ(lost->m_pNeighborhood, nullptr);
    EXPECT_FALSE(city->StartVignette(lost));
    EXPECT_EQ(lost->m_pCity, nullptr);
    // The sounds are chosen only for a start that succeeds.
    EXPECT_EQ(lost->soundChoices, 0);
    EXPECT_TRUE(GetRunningVignettes().empty());
    // The refused start left the vignette with its maker and out of the running list, so it is
    // deleted here. Vignettes that did start are not deleted by these tests.
    delete lost;
}

TEST_F(VignetteBaseTest, CopyAndMarkerPlacementReportFailureAndChangeNothing)
{
    CCity* city = LoadCapital();
    RecordingVignette v;
    v.SetLocation(ZqString("Depot"), "Depot", city);
    CCityTileInstance* depot = HallOf(city, "Depot");
    ASSERT_EQ(v.m_pLocationTile, depot);

    EXPECT_FALSE(v.CopyLocation(nullptr));
    EXPECT_FALSE(v.PlaceAtRandomMarker("NOSUCHMARKER", city));
    // Without a city the search runs over the loaded cities instead. It fails in the same way and
    // must not clear the city already set.
    EXPECT_FALSE(v.PlaceAtRandomMarker("NOSUCHMARKER", nullptr));
    EXPECT_EQ(v.m_pLocationTile, depot);
    EXPECT_EQ(v.m_pCity, city);
    EXPECT_EQ(v.m_sLocationLabel, "Depot");

    // Markers of the city in tile order: Ministry's first, then Depot's.
    {
        // Two markers match, so draw 1 takes the second, Depot's. Draw 2 below wraps around to the
        // first, Ministry's.
        crt::ScriptedRand draws({1});
        ASSERT_TRUE(v.PlaceAtRandomMarker("GATHERPOINT01", city));
        EXPECT_EQ(v.m_pLocationTile, depot);
        crt::ScriptedRand again({2});
        ASSERT_TRUE(v.PlaceAtRandomMarker("GATHERPOINT01", city));
        EXPECT_EQ(v.m_pLocationTile, HallOf(city, "Ministry"));
        EXPECT_EQ(v.m_sLocationLabel, "Depot") << "the name and label stay";
    }

    RecordingVignette copy;
    EXPECT_TRUE(copy.CopyLocation(&v));
    EXPECT_EQ(copy.m_pCity, city);
    EXPECT_EQ(copy.m_pLocationTile, HallOf(city, "Ministry"));
    EXPECT_EQ(copy.m_sLocationLabel, "Depot");
    RecordingVignette empty;
    // Unlike the call with null above, copying from an empty vignette does have an effect: the
    // copy takes over its missing city as well.
    EXPECT_FALSE(copy.CopyLocation(&empty)) << "a place without a tile or neighbourhood";
    EXPECT_EQ(copy.m_pCity, nullptr);
}

TEST_F(VignetteBaseTest, WithoutACityMarkersArePickedAcrossTheCitiesInListOrder)
{
    // Both layouts have the same content, so only the city pointer tells which one a marker came
    // from.
    WriteCapital("a.lay");
    WriteCapital("b.lay");
    CCity* first = CreateCity(ZqString("First"), "a.lay", m_kFolder);
    CCity* second = CreateCity(ZqString("Second"), "b.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 2);
    // Two markers in each: draws 0 to 3 walk First's then Second's.
    const struct {
        int draw;
        CCity* city;
        const char* hall;
    } cases[] = {{0, first, "Ministry"}, {1, first, "Depot"}, {2, second, "Ministry"}, {7, second, "Depot"}};
    for (const auto& c : cases) {
        RecordingVignette v;
        // The draw is taken modulo the four markers: 2 is the first one of the second city, and 7
        // wraps to 3, its Depot.
        crt::ScriptedRand draws({c.draw});
        ASSERT_TRUE(v.PlaceAtRandomMarker("GATHERPOINT01", nullptr));
        EXPECT_EQ(v.m_pCity, c.city) << c.draw;
        EXPECT_EQ(v.m_pLocationTile, HallOf(c.city, c.hall)) << c.draw;
    }
}

TEST_F(VignetteBaseTest, CameraLooksAtTheCentreFromADrawnSide)
{
    CCity* city = LoadCapital();
    RecordingVignette v;
    v.SetLocation(ZqString("Ministry"), "Ministry", city);
    ASSERT_TRUE(v.Start());
    auto camera = FreeCamera(350.0f);
    {
        // The first draw is the orbit bit and the second the angle in degrees.
        crt::ScriptedRand draws({1, 45});
        v.PositionCamera(*camera);
        EXPECT_EQ(draws.Used(), 2u);
    }
    EXPECT_EQ(v.m_iOrbitBit, 1);
    // PositionCamera only asks for a movement. The camera takes it up in ApplyMovement, so that
    // call must come before the values are read.
    camera->ApplyMovement(0.0f, false);
    // A bit of 1 adds half a turn: 45 degrees is 0.785 radians, plus pi gives 3.927. With bit 0,
    // further down, the angle stands alone.
    EXPECT_EQ(camera->GetHeading(), 45.0f * 0.017453292f + 3.14159265f);
    EXPECT_EQ(camera->GetZoom(), 0.5f);
    EXPECT_EQ(camera->GetPosition().x, v.m_vCentre.x);
    EXPECT_EQ(camera->GetPosition().y, v.m_vCentre.y);
    EXPECT_EQ(camera->GetPosition().z, 350.0f) << "the height stays";
    const CExtents hall = HallOf(city, "Ministry")->GetWorldExtents();
    EXPECT_EQ(v.m_vCentre.x, (hall.tl.x + hall.lr.x) * 0.5f);

    {
        crt::ScriptedRand draws({0, 89});
        v.PositionCamera(*camera);
    }
    camera->ApplyMovement(0.0f, false);
    EXPECT_EQ(v.m_iOrbitBit, 0);
    EXPECT_EQ(camera->GetHeading(), 89.0f * 0.017453292f);
    // With a location the stage lasts 12 seconds; without one PositionCamera sets it to 0.
    EXPECT_EQ(v.m_fStageDuration, 12.0f);

    // The orbit: 0.1 rad per second, its sign from the bit; dt 0 asks
    // nothing.
    const float before = camera->GetHeading();
    // The bit is 0 here, so half a second turns the camera by -0.05. The same step with bit 1 then
    // adds 0.05 and brings it back to the starting heading.
    v.OrbitCamera(*camera, 0.5f);
    camera->ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera->GetHeading() - before, -0.05f, 1e-6);
    v.m_iOrbitBit = 1;
    v.OrbitCamera(*camera, 0.5f);
    camera->ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera->GetHeading() - before, 0.0f, 1e-6);
    v.OrbitCamera(*camera, 0.0f);
    EXPECT_FALSE(camera->IsDirty());
}

TEST_F(VignetteBaseTest, SceneCameraDrawsTheYawBeforeTheBit)
{
    CCity* city = LoadCapital();
    CCityScene scene;
    scene.m_pCity = city;
    // The scene gets only a city and a label. PositionCamera itself finds the building and its
    // centre from them.
    scene.m_sLocationLabel = "Depot";
    auto camera = FreeCamera(200.0f);
    {
        // Here the angle is drawn first. In the other order the heading would be 1 degree instead
        // of 100.
        crt::ScriptedRand draws({100, 1});
        scene.PositionCamera(*camera);
    }
    camera->ApplyMovement(0.0f, false);
    // The bit is 1, yet no half turn is added, unlike in the vignette's own camera.
    EXPECT_EQ(camera->GetHeading(), 100.0f * 0.017453292f);
    EXPECT_EQ(scene.m_iOrbitBit, 1);
    EXPECT_EQ(camera->GetZoom(), 0.9f);
    const CExtents depot = HallOf(city, "Depot")->GetWorldExtents();
    EXPECT_EQ(scene.m_vCentre.x, (depot.tl.x + depot.lr.x) * 0.5f);
    EXPECT_EQ(camera->GetPosition().y, (depot.tl.y + depot.lr.y) * 0.5f);
    EXPECT_EQ(camera->GetPosition().z, 200.0f);

    CCityScene nowhere;
    nowhere.m_pCity = city;
    nowhere.m_sLocationLabel = "Nowhere";
    nowhere.PositionCamera(*camera);
    EXPECT_EQ(nowhere.m_fStageDuration, 0.0f);
}

TEST_F(VignetteBaseTest, StageTimerCountsFromItsRestartOnTheVirtualClock)
{
    RecordingVignette v;
    // PositionCamera was not called, so the duration is still its default of 12 seconds, long past
    // after 100.
    AdvanceSeconds(100.0);
    v.CheckTimer(0.0f);
    EXPECT_TRUE(v.m_bTimedOut) << "running since it was made";
    // The flag is cleared by hand so that the checks below see only the restarted count.
    v.m_bTimedOut = false;
    v.RestartTimer();
    // One microsecond short of 12 seconds the stage still runs. The single microsecond added below
    // makes exactly 12, which already counts as out.
    m_kClock.AdvanceMicroseconds(11999999);
    v.CheckTimer(0.0f);
    EXPECT_FALSE(v.m_bTimedOut);
    m_kClock.AdvanceMicroseconds(1);
    v.CheckTimer(0.0f);
    EXPECT_TRUE(v.m_bTimedOut);

    // Without a location: duration 0, out at the first check.
    RecordingVignette nowhere;
    auto camera = FreeCamera(300.0f);
    nowhere.PositionCamera(*camera);
    EXPECT_EQ(nowhere.m_fStageDuration, 0.0f);
    EXPECT_FALSE(camera->IsDirty());
    nowhere.RestartTimer();
    // The clock has not moved since the restart, and 0 seconds elapsed already reaches a duration
    // of 0.
    nowhere.CheckTimer(0.033f);
    EXPECT_TRUE(nowhere.m_bTimedOut);
}

TEST_F(VignetteBaseTest, FirstDayStepQueuesOnceAndStartChoosesTheSounds)
{
    CCity* city = LoadCapital();
    auto* v = new RecordingVignette();
    v->SetLocation(ZqString("Ministry"), "Ministry", city);
    ASSERT_TRUE(city->StartVignette(v));
    EXPECT_EQ(v->soundChoices, 1);
    EXPECT_EQ(v->m_aSoundKey[0], 11);
    EXPECT_EQ(v->m_aSoundKey[1], -1);
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    // Both steps are counted in m_nDaySteps, but only the first puts the vignette in the queue.
    CCityTileGrid::StepRunningVignettes();
    CCityTileGrid::StepRunningVignettes();
    EXPECT_EQ(GetVignetteQueueCount(), 1u);
    EXPECT_EQ(GetHeadVignette(), v);
    EXPECT_EQ(v->m_nDaySteps, 2);
}

TEST_F(VignetteBaseTest, DismissBeforeTheFirstDayLeavesTheClearingToEnd)
{
    // Declared before the vignette because its objects add to this counter when they are deleted,
    // which can be as late as the vignette's destructor.
    int deleted = 0;
    RecordingVignette v;
    city_test::FillVignetteLists(v, &deleted);
    // The leader is a plain pointer to a walker in the list, so clearing the walkers must reset it
    // too or it would dangle.
    v.cameraLeader = v.m_kWalkers.front();
    // With no day step taken, Dismiss only sets m_bCloseAtEnd. The lists stay filled until End
    // sees that flag.
    v.Dismiss();
    EXPECT_TRUE(v.m_bCloseAtEnd);
    EXPECT_FALSE(v.m_bFinished);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(v.m_kCrowd.size(), 1u);

    // The counter is static and shared between tests, so it is reset just before the clearing it
    // has to observe.
    city_test::GroupHoldingVehicle::sawFired = 0;
    v.End();
    EXPECT_TRUE(v.m_bFinished);
    // The four are the crowd member, the prop, the vehicle and the lining; the walker does not
    // count itself.
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(v.m_kCrowd.empty() && v.m_kProps.empty() && v.m_kVehicles.empty() && v.m_kWalkers.empty() &&
                v.m_kLining.empty() && v.m_kRoutes.empty() && v.m_groups.empty());
    EXPECT_EQ(v.cameraLeader, nullptr);
    EXPECT_EQ(city_test::GroupHoldingVehicle::sawFired, 0) << "the vehicle read its group before it went";
}

TEST_F(VignetteBaseTest, DismissAfterADayFinishesAtOnce)
{
    int deleted = 0;
    RecordingVignette v;
    city_test::FillVignetteLists(v, &deleted);
    // One day step is enough to make Dismiss clear everything itself, with no call to End.
    v.m_nDaySteps = 1;
    v.Dismiss();
    EXPECT_TRUE(v.m_bFinished);
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(v.m_kRoutes.empty());
    EXPECT_TRUE(v.m_groups.empty());
    // Once more changes nothing.
    v.Dismiss();
    EXPECT_TRUE(v.m_bFinished);
    // The count is still 4, so the second Dismiss found nothing left to delete.
    EXPECT_EQ(deleted, 4);
}

TEST_F(VignetteBaseTest, EndWithoutCloseKeepsTheSceneStanding)
{
    int deleted = 0;
    // Held by a unique_ptr so that the destructor can be run inside the test and its deletions
    // counted.
    auto v = std::make_unique<RecordingVignette>();
    city_test::FillVignetteLists(*v, &deleted);
    VignetteRoute* route = v->m_kRoutes.front();
    v->cameraLeader = v->m_kWalkers.front();
    // Dismiss was not called, so End takes away only the walkers and the lining, and the rest of
    // the scene stands on.
    v->End();
    EXPECT_FALSE(v->m_bFinished);
    EXPECT_EQ(deleted, 1) << "only the lining (the walker counts nothing)";
    EXPECT_TRUE(v->m_kWalkers.empty());
    EXPECT_TRUE(v->m_kLining.empty());
    EXPECT_EQ(v->m_kCrowd.size(), 1u);
    EXPECT_EQ(v->m_kProps.size(), 1u);
    EXPECT_EQ(v->m_kVehicles.size(), 1u);
    ASSERT_EQ(v->m_kRoutes.size(), 1u);
    // The route outlives its walkers, so its pointer to the last one has to be reset with them.
    EXPECT_EQ(route->lastWalker, nullptr);
    EXPECT_EQ(v->cameraLeader, nullptr);
    // The destructor takes the rest, the groups after the vehicle.
    v.reset();
    // One lining went in End, and the crowd member, the prop and the vehicle go now: 1 + 3 = 4.
    EXPECT_EQ(deleted, 4);
}

TEST_F(VignetteBaseTest, AftermathDismissesItsProtestOnlyWhenItStarts)
{
    CCity* city = LoadCapital();
    auto* protest = new CProtestVignette();
    EXPECT_EQ(protest->m_iPublicSupport, 0);
    EXPECT_FALSE(protest->m_bDockworkers);
    protest->SetLocation(ZqString("Ministry"), "Ministry", city);
    ASSERT_TRUE(city->StartVignette(protest));

    // A failed start (no location) dismisses nothing.
    auto* failed = new CProtestAftermathVignette(protest);
    // The aftermath knows its protest but has no location, so the start fails before the protest
    // is touched. The link is dropped all the same.
    EXPECT_FALSE(city->StartVignette(failed));
    EXPECT_FALSE(protest->m_bCloseAtEnd);
    EXPECT_EQ(failed->m_pPredecessor, nullptr);
    delete failed;

    // Without a protest it starts like any vignette.
    auto* alone = new CProtestAftermathVignette(nullptr);
    // Copying the protest's place does not link the two, so this start must leave the protest
    // alone.
    alone->CopyLocation(protest);
    EXPECT_TRUE(city->StartVignette(alone));
    EXPECT_FALSE(protest->m_bCloseAtEnd);

    auto* after = new CProtestAftermathVignette(protest);
    EXPECT_TRUE(after->CopyLocation(protest));
    // The start is what dismisses the protest, neither the constructor nor CopyLocation.
    ASSERT_TRUE(city->StartVignette(after));
    EXPECT_TRUE(protest->m_bCloseAtEnd) << "no day step yet: End will clear it";
    EXPECT_FALSE(protest->m_bFinished);
    EXPECT_EQ(after->m_pPredecessor, nullptr) << "kept no longer than the start";

    // Running its stage marks the aftermath to close, so the End that follows finishes it without
    // a Dismiss.
    after->Run();
    EXPECT_TRUE(after->m_bCloseAtEnd);
    after->End();
    EXPECT_TRUE(after->m_bFinished);
    CCityTileGrid::PurgeFinishedVignettes();
    // Three vignettes were started and only the last has finished. The protest is marked to close,
    // but its End has not run, so it still counts.
    EXPECT_EQ(GetRunningVignettes().size(), 2u);
}

TEST(VignetteStageSizes, OutcomeNumbersAreHeldToSaneCrowds)
{
    const struct {
        int64_t count;
        int32_t held;
    } counts[] = {{0, 0}, {-25, 0}, {1234, 1234}, {5000, 5000}, {5001, 5000},
                  {(int64_t(INT32_MAX) + 2) * 25, 5000}, {INT64_MIN, 0}};
    // The count must be held in 64 bits before it is narrowed. (INT32_MAX + 2) * 25 is
    // 53687091225, which cut to 32 bits becomes -2147483623 and would be held to 0 instead of
    // 5000.
    for (const auto& c : counts)
        EXPECT_EQ(StageCrowdCount(c.count), c.held) << c.count;
    const struct {
        double radius;
        float held;
    } radii[] = {{50.0, 50.0f}, {200.0, 200.0f}, {1e30, 200.0f}, {-3.0, 0.0f},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0f}, {std::numeric_limits<double>::infinity(), 200.0f}};
    // NaN compares false with both limits, so no comparison alone would hold it in range; it has
    // to come out as 0. Infinity is held to 200 like any other large radius.
    for (const auto& r : radii)
        EXPECT_EQ(StageCrowdRadius(r.radius), r.held) << r.radius;
}
