// A tactic's scene request reaching a vignette: the class table, every
// request field and place, handles that never dangle, and headless play of
// the queue's head.
#include <gtest/gtest.h>

#include "CProtestVignette.h"
#include "FakeVignette.h"
#include "SceneRequests.h"
#include "VignetteCityFixture.h"
#include "VignettePlay.h"
#include "platform/crt/CrtRand.h"

namespace {

// A rally-like scene: the speaker is its own field.
class TestRallyScene : public CProtestVignette {
public:
    // Counts calls in place of staging anything, so the headless test can tell a stage started
    // once from one started twice or not at all.
    void RunSuccess() override { ++runs; }
    bool m_bFemaleSpeaker = false;
    int runs = 0;
};

// Keeps its own copy of the predecessor handed to the factory. The base's m_pPredecessor is
// already null once the scene has started, so it can't show which scene was passed in.
class TestRallyAftermath : public CProtestAftermathVignette {
public:
    explicit TestRallyAftermath(CVignette* predecessor)
        : CProtestAftermathVignette(predecessor), m_pGivenPredecessor(predecessor)
    {
    }
    // Not owned. The tests compare it by address, so it may outlive the scene it points to as long
    // as nothing follows it.
    CVignette* m_pGivenPredecessor;
};

// Copies the speaker and nothing else. The other fields in the table below must therefore be
// filled in by MakeSceneVignette around this call. Copying them here as well would hide a field
// that the shared code had dropped.
CVignette* MakeTestRally(const model::SceneRequest& request, CVignette* /*predecessor*/)
{
    auto* rally = new TestRallyScene();
    rally->m_bFemaleSpeaker = request.speaker;
    return rally;
}

// Leaves the crowd's fields alone, so the values the aftermath ends up with show that the shared
// code fills this base too.
CVignette* MakeTestAftermath(const model::SceneRequest& /*request*/, CVignette* predecessor)
{
    return new TestRallyAftermath(predecessor);
}

// Returns a vignette that is handed neither the request nor the predecessor, for the case where a
// follow-up scene has no use for the one before it.
CVignette* MakeTestPlain(const model::SceneRequest&, CVignette*) { return new city_test::RecordingVignette(); }

class SceneRequestTest : public city_test::VignetteCityTest {
protected:
    // Each registration is asserted because the table refuses a name it already holds. A name left
    // behind by an earlier test would stop the next one here instead of running it with the wrong
    // factory.
    void SetUp() override
    {
        city_test::VignetteCityTest::SetUp();
        ASSERT_TRUE(RegisterSceneVignette("CTestRallyScene", MakeTestRally));
        ASSERT_TRUE(RegisterSceneVignette("CTestRallyAftermath", MakeTestAftermath));
        ASSERT_TRUE(RegisterSceneVignette("CTestPlainScene", MakeTestPlain));
    }
    // Takes out the three names SetUp put in, in reverse order to the base fixture: names first,
    // then the base's own teardown. A class added to SetUp needs its line here, or the following
    // SetUp fails.
    void TearDown() override
    {
        UnregisterSceneVignette("CTestRallyScene");
        UnregisterSceneVignette("CTestRallyAftermath");
        UnregisterSceneVignette("CTestPlainScene");
        city_test::VignetteCityTest::TearDown();
    }

    // Builds the building name and the 3D label from one word but keeps them different, as in
    // "Depot building" and "Depot". A test can then tell which of the two a scene's location name
    // or label came from.
    static model::SceneRequest At(const std::string& label, const std::string& sceneClass = "CTestRallyScene")
    {
        model::SceneRequest request;
        request.sceneClass = sceneClass;
        request.buildingName = label + " building";
        request.label3D = label;
        return request;
    }
};

} // namespace

TEST_F(SceneRequestTest, TheTableTakesEachClassOnce)
{
    // The second factory differs from the first, but the name alone decides: the entry that is
    // there stays and the call returns false.
    EXPECT_FALSE(RegisterSceneVignette("CTestRallyScene", MakeTestPlain));
    EXPECT_FALSE(RegisterSceneVignette("CNullScene", nullptr));
    // Failing to unregister shows that the null factory was refused outright and did not leave an
    // entry behind.
    EXPECT_FALSE(UnregisterSceneVignette("CNullScene"));
    model::SceneRequest request;
    request.sceneClass = "CNoSuchVignette";
    // An unknown class gives null, with no default scene in its place, so a caller has to test the
    // result.
    EXPECT_EQ(MakeSceneVignette(request), nullptr);
}

// Each row sets one field on a fresh request and reads it back from the vignette. The same check
// must first fail on a scene made from an untouched request, so a row can't pass just because its
// value is the default.
TEST_F(SceneRequestTest, EveryRequestFieldReachesTheVignette)
{
    using Field = void (*)(model::SceneRequest&);
    using Check = bool (*)(const TestRallyScene&);
    // Values must differ from the defaults for the baseline check to mean anything: margin uses 9
    // because an untouched scale is 5. The lambdas capture nothing, which is what lets them
    // convert to plain function pointers.
    const struct {
        const char* field;
        Field set;
        Check check;
    } cases[] = {
        {"succeeded", [](model::SceneRequest& r) { r.succeeded = true; }, [](const TestRallyScene& v) { return v.m_bSuccess; }},
        {"suppressed", [](model::SceneRequest& r) { r.suppressed = true; }, [](const TestRallyScene& v) { return v.m_bSuppressed; }},
        {"regimeViolence", [](model::SceneRequest& r) { r.regimeViolence = true; }, [](const TestRallyScene& v) { return v.m_bRegimeViolence; }},
        {"movementViolence", [](model::SceneRequest& r) { r.movementViolence = true; }, [](const TestRallyScene& v) { return v.m_bMovementViolence; }},
        {"margin", [](model::SceneRequest& r) { r.margin = 9; }, [](const TestRallyScene& v) { return v.m_iScale == 9; }},
        {"casualties", [](model::SceneRequest& r) { r.casualties = 17; }, [](const TestRallyScene& v) { return v.casnum == 17; }},
        {"soldiers", [](model::SceneRequest& r) { r.soldiers = true; }, [](const TestRallyScene& v) { return v.m_bMilitary; }},
        {"lethalResponse", [](model::SceneRequest& r) { r.lethalResponse = true; }, [](const TestRallyScene& v) { return v.m_bLethal; }},
        {"newsCrew", [](model::SceneRequest& r) { r.newsCrew = true; }, [](const TestRallyScene& v) { return v.m_bPress; }},
        {"text", [](model::SceneRequest& r) { r.text = "Shots fired"; }, [](const TestRallyScene& v) { return std::string(v.m_sCaption.CStr()) == "Shots fired"; }},
        {"crowdSupport", [](model::SceneRequest& r) { r.crowdSupport = 7; }, [](const TestRallyScene& v) { return v.m_iPublicSupport == 7; }},
        {"crowdEnthusiasm", [](model::SceneRequest& r) { r.crowdEnthusiasm = 4; }, [](const TestRallyScene& v) { return v.m_iPublicEnthusiasm == 4; }},
        {"speaker", [](model::SceneRequest& r) { r.speaker = true; }, [](const TestRallyScene& v) { return v.m_bFemaleSpeaker; }},
        {"labour", [](model::SceneRequest& r) { r.labour = true; }, [](const TestRallyScene& v) { return v.m_bDockworkers; }},
        {"farmers", [](model::SceneRequest& r) { r.farmers = true; }, [](const TestRallyScene& v) { return v.m_bFarmers; }},
    };
    model::SceneRequest plain = At("Ministry");
    std::unique_ptr<CVignette> untouched(MakeSceneVignette(plain));
    // The checked cast proves the table picked the rally factory for this class name. The
    // unchecked casts in the loop below rely on that.
    auto* base = dynamic_cast<TestRallyScene*>(untouched.get());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_iScale, 5) << "a request's size defaults to the vignette's";
    // The factory never writes the class name, so it has to come from MakeSceneVignette.
    EXPECT_EQ(base->m_sSceneClass, "CTestRallyScene");
    for (const auto& c : cases) {
        EXPECT_FALSE(c.check(*base)) << c.field << " is set without the request";
        // A new request for each row keeps the fields set by earlier rows from leaking into this
        // one.
        model::SceneRequest request = At("Ministry");
        c.set(request);
        std::unique_ptr<CVignette> made(MakeSceneVignette(request));
        ASSERT_NE(made, nullptr) << c.field;
        EXPECT_TRUE(c.check(static_cast<TestRallyScene&>(*made))) << c.field;
    }
    // The aftermath base takes the crowd's fields too.
    model::SceneRequest crowd = At("Ministry", "CTestRallyAftermath");
    crowd.crowdSupport = 3;
    crowd.crowdEnthusiasm = 2;
    crowd.labour = crowd.farmers = true;
    std::unique_ptr<CVignette> after(MakeSceneVignette(crowd));
    auto& aftermath = static_cast<TestRallyAftermath&>(*after);
    EXPECT_EQ(aftermath.m_iPublicSupport, 3);
    EXPECT_EQ(aftermath.m_iPublicEnthusiasm, 2);
    EXPECT_TRUE(aftermath.m_bDockworkers && aftermath.m_bFarmers);
}

// The scenes build on each other: the Depot scene must still be running when the SameAs requests
// name it, and its handle is the key they are expected to inherit.
TEST_F(SceneRequestTest, EachPlaceKindLocatesTheScene)
{
    CCity* city = LoadCapital();
    model::SceneHandle building = 0;
    ASSERT_TRUE(city->StartVignette(At("Depot"), building));
    // A borrowed pointer. It stays good here because no step runs during this test, so the
    // dismissed scene is not removed before the last comparison.
    CVignette* atDepot = FindSceneVignette(city, building);
    ASSERT_NE(atDepot, nullptr);
    EXPECT_EQ(atDepot->m_pLocationTile, HallOf(city, "Depot"));
    EXPECT_STREQ(atDepot->m_sLocationName.CStr(), "Depot building");
    EXPECT_EQ(atDepot->m_uHandle, building);
    EXPECT_EQ(atDepot->m_pSourceTactic, building) << "the handle keys the tactic's scenes";

    // A marker: the named building first, then a random marker's tile.
    model::SceneRequest marker = At("Depot");
    marker.place = model::SceneRequest::Place::Marker;
    marker.marker = "GUARDPOINT01";
    model::SceneHandle guarded = 0;
    {
        // A scripted draw of 0 makes the random choice among the markers predictable. The inner
        // scope ends the script's life before the later starts.
        crt::ScriptedRand draws({0});
        ASSERT_TRUE(city->StartVignette(marker, guarded));
    }
    CVignette* atGuard = FindSceneVignette(city, guarded);
    // The marker wins over the building for the tile, while the label still comes from the
    // request. The scene stands at Ministry and is labelled Depot.
    EXPECT_EQ(atGuard->m_pLocationTile, HallOf(city, "Ministry")) << "the first guard point is Ministry's";
    EXPECT_EQ(atGuard->m_sLocationLabel, "Depot");
    marker.marker = "NOSUCHMARKER";
    // Starts at 99 so that the zero below must have been written by the failed call. The Depot
    // building exists, yet it is no fallback for an unknown marker.
    model::SceneHandle lost = 99;
    EXPECT_FALSE(city->StartVignette(marker, lost));
    EXPECT_EQ(lost, 0u);

    // SameAs: the running scene's place and key; the aftermath is given it.
    model::SceneRequest same = At("", "CTestRallyAftermath");
    same.place = model::SceneRequest::Place::SameAs;
    same.sameAs = building;
    model::SceneHandle follow = 0;
    ASSERT_TRUE(city->StartVignette(same, follow));
    auto* after = static_cast<TestRallyAftermath*>(FindSceneVignette(city, follow));
    ASSERT_NE(after, nullptr);
    // The factory received the running scene, but the started aftermath no longer points at it, so
    // it holds no link that could dangle once the protest goes.
    EXPECT_EQ(after->m_pGivenPredecessor, atDepot);
    EXPECT_EQ(after->m_pPredecessor, nullptr);
    EXPECT_EQ(after->m_pLocationTile, HallOf(city, "Depot"));
    EXPECT_EQ(after->m_sLocationLabel, "Depot");
    // The follow-up gets a handle of its own but keeps the first scene's key, so a chain of scenes
    // stays grouped under one tactic.
    EXPECT_EQ(after->m_pSourceTactic, building);
    EXPECT_NE(follow, building);
    EXPECT_TRUE(atDepot->m_bCloseAtEnd) << "starting the aftermath dismissed the protest";

    // A plain scene may follow too.
    same.sceneClass = "CTestPlainScene";
    model::SceneHandle plain = 0;
    ASSERT_TRUE(city->StartVignette(same, plain));
    EXPECT_EQ(FindSceneVignette(city, plain)->m_pSourceTactic, building);
    // Depot, guard point, aftermath and plain scene make four. The failed marker request added
    // none, and the dismissed Depot scene still counts because no step has removed it.
    EXPECT_EQ(GetRunningVignettes().size(), 4u);
}

TEST_F(SceneRequestTest, RefusedRequestsKeepNothing)
{
    CCity* city = LoadCapital();
    // Preset to a non-zero value, here and again below, to prove that a refusal clears the
    // caller's handle.
    model::SceneHandle handle = 7;
    EXPECT_FALSE(city->StartVignette(At("Ministry", "CNoSuchVignette"), handle));
    EXPECT_EQ(handle, 0u);
    handle = 7;
    EXPECT_FALSE(city->StartVignette(At("Nowhere"), handle)) << "neither a building nor a neighbourhood";
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(GetRunningVignettes().empty());

    // A stale handle names nothing: SameAs refuses it, Stop ignores it.
    model::SceneHandle first = 0;
    ASSERT_TRUE(city->StartVignette(At("Ministry"), first));
    // The first step moves the new scene into the play queue. The one after StopVignette removes
    // it, so the handle is stale from there on.
    CCityTileGrid::StepRunningVignettes();
    city->StopVignette(first);
    CCityTileGrid::StepRunningVignettes();
    EXPECT_TRUE(GetRunningVignettes().empty());
    EXPECT_EQ(FindSceneVignette(city, first), nullptr);
    city->StopVignette(first);
    model::SceneRequest same = At("", "CTestRallyAftermath");
    same.place = model::SceneRequest::Place::SameAs;
    same.sameAs = first;
    EXPECT_FALSE(city->StartVignette(same, handle));
    // Zero is never given to a scene, so it is refused just as a stale handle is.
    same.sameAs = 0;
    EXPECT_FALSE(city->StartVignette(same, handle));
    EXPECT_TRUE(GetRunningVignettes().empty());

    // Handles are not reused.
    model::SceneHandle second = 0;
    ASSERT_TRUE(city->StartVignette(At("Ministry"), second));
    // The running list is empty again, yet the number is not handed out twice. A caller still
    // holding the old handle can't reach the new scene by mistake.
    EXPECT_NE(second, first);
    EXPECT_NE(second, 0u);
}

// Stopping sets a mark and leaves the scene in the list, unfinished, for a later step to remove. A
// second stop finds the mark set and changes nothing.
TEST_F(SceneRequestTest, StopDismissesOnceAndIgnoresOtherCities)
{
    CCity* city = LoadCapital();
    model::SceneHandle handle = 0;
    ASSERT_TRUE(city->StartVignette(At("Ministry"), handle));
    CVignette* v = FindSceneVignette(city, handle);
    // A lookup without a city finds nothing, even though the handle is live in the loaded one.
    EXPECT_EQ(FindSceneVignette(nullptr, handle), nullptr);
    EXPECT_EQ(FindSceneVignette(city, 0), nullptr);
    city->StopVignette(handle);
    EXPECT_TRUE(v->m_bCloseAtEnd);
    EXPECT_FALSE(v->m_bFinished);
    city->StopVignette(handle);
    EXPECT_TRUE(v->m_bCloseAtEnd);
    EXPECT_FALSE(v->m_bFinished);
    EXPECT_EQ(GetRunningVignettes().size(), 1u);
}

TEST_F(SceneRequestTest, HeadlessPlayRunsTheHeadForItsStageTime)
{
    CCity* city = LoadCapital();
    model::SceneRequest request = At("Ministry");
    request.succeeded = true;
    model::SceneHandle handle = 0;
    ASSERT_TRUE(city->StartVignette(request, handle));
    auto* rally = static_cast<TestRallyScene*>(FindSceneVignette(city, handle));
    EXPECT_FALSE(PlayHeadVignette(1.0f / 30.0f)) << "nothing queued yet";
    // Starting a scene doesn't queue it; this step does. That is why the play attempted just above
    // found no head.
    CCityTileGrid::StepRunningVignettes();
    ASSERT_EQ(GetHeadVignette(), rally);
    // The timer has been running since the start; the play restarts it.
    AdvanceSeconds(60.0);
    // A step of zero or less would never reach the end of the stage, so it is refused. The refusal
    // must also leave the head queued, since the play below needs it.
    EXPECT_FALSE(PlayHeadVignette(0.0f));
    EXPECT_FALSE(PlayHeadVignette(-1.0f));
    VignettePlayReport report;
    ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
    EXPECT_EQ(rally->runs, 1);
    // The stage lasts 12 seconds: 360 frames of 1/30 second. Had the 60 seconds already passed
    // counted, the play would have been over at once.
    EXPECT_EQ(report.frames, 360);
    // Compared with a tolerance because 1/30 has no exact float value and the error adds up over
    // the frames.
    EXPECT_NEAR(report.seconds, 12.0, 1e-4);
    EXPECT_EQ(report.sceneClass, "CTestRallyScene");
    EXPECT_EQ(report.city, "Capital");
    EXPECT_EQ(report.label, "Ministry");
    EXPECT_EQ(report.stage, VignetteStage::Success);
    // Playing takes the scene off the queue but not out of the running list, so it can still be
    // found by its handle.
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    EXPECT_FALSE(rally->m_bFinished) << "nobody dismissed it: it stays in the city";
    EXPECT_EQ(FindSceneVignette(city, handle), rally);

    // Dismissed after its day, it goes at the next step.
    city->StopVignette(handle);
    CCityTileGrid::StepRunningVignettes();
    EXPECT_EQ(FindSceneVignette(city, handle), nullptr);
}

TEST_F(SceneRequestTest, UnloadingMidPlayDeletesTheScenesFirst)
{
    CCity* city = LoadCapital();
    model::SceneHandle handle = 0;
    ASSERT_TRUE(city->StartVignette(At("Ministry"), handle));
    CVignette* v = FindSceneVignette(city, handle);
    // Counts destructor calls. Both the planner and a vignette list know each agent, so fewer than
    // four would be a leak and more than four a double delete.
    int deleted = 0;
    // Agents in the city's planner, as a stage spawns them.
    for (std::vector<CCityAgent*>* list : {&v->m_kCrowd, &v->m_kProps, &v->m_kVehicles, &v->m_kLining}) {
        auto* agent = new city_test::CountingAgent(&deleted);
        ASSERT_TRUE(city->GetPathPlanner()->AddAgent(agent));
        list->push_back(agent);
    }
    CCityTileGrid::StepRunningVignettes();
    // The step has to come first, as it queues the scene that is run here. The restart and the two
    // updates then bring it into mid-play before the cities are unloaded.
    CCityTileGrid::RunActiveVignette();
    CCityTileGrid::RestartActiveVignette();
    city->Update(1.0f / 30.0f);
    CCityTileGrid::UpdateActiveVignette(1.0f / 30.0f);
    // The pointer v and the agents are gone after this call, so the checks below look at the
    // counter and the global lists alone.
    UnloadAllCities();
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(GetRunningVignettes().empty());
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
}
