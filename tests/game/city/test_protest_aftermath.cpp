// The rally's and the vigil's aftermaths at Liberty Square of the sample
// city: the blocks by outcome, press, casualties and the bodies at the van,
// chases, detainees, cameras, stage lengths and sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCityCamera.h"
#include "CRallyAftermathVignette.h"
#include "CVigilAftermathVignette.h"
#include "SampleSceneFixture.h"

namespace {

// Builds rally and vigil aftermaths from the shared request and counts what they put into the
// scene. A test fills m_kRequest first, then makes, starts and runs a scene. The request outlives
// each scene, so a field set for one case stays set for the next until it is overwritten.
class ProtestAftermathTest : public city_test::SampleSceneTest {
protected:
    // Makes the scene without starting it, so that a test can check a refused start or call single
    // blocks by hand. The label defaults to the square, where both kinds can start.
    CVignette* MakeAftermath(bool vigil, const std::string& label = "BLDG_LIBERTY_SQUARE")
    {
        return MakeScene(vigil ? "CVigilAftermathVignette" : "CRallyAftermathVignette", label);
    }
    // Starts and runs the scene at the square. A failed start is reported, but the run still goes
    // ahead.
    CVignette* RunAftermath(bool vigil)
    {
        CVignette* after = MakeAftermath(vigil);
        EXPECT_TRUE(after->Start());
        after->Run();
        return after;
    }
    // Sets the four outcome flags only. Casualties, lethal force, press, soldiers and crowd
    // figures keep whatever the test gave them before.
    void Outcome(bool success, bool suppressed, bool regime, bool movement)
    {
        m_kRequest.succeeded = success;
        m_kRequest.suppressed = suppressed;
        m_kRequest.regimeViolence = regime;
        m_kRequest.movementViolence = movement;
    }
    int Pools() const { return CountPrefix("BloodPool_0"); }
    // Adds up the counts of the props whose name begins with the prefix. Calling rfind with
    // position 0 tests the very start of the name and does not search further along it.
    int CountPrefix(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& [name, count] : PropCounts())
            n += name.rfind(prefix, 0) == 0 ? count : 0;
        return n;
    }
    // How far the spawner sets a person off the spot it picked.
    static float kSpotShiftOf() { return 1.07f; }
    // Bodies lying within `radius` of a world point.
    int BodiesNear(const NiPoint3& at, float radius) const
    {
        // Distance is measured on the ground plane, height left out, and a body exactly at the
        // radius counts.
        int n = 0;
        for (CCityAgent* agent : m_pScene->m_kCrowd) {
            const NiPoint3 p = agent->GetWorldPosition();
            n += agent->GetState() == StateOnGround() && std::hypot(p.x - at.x, p.y - at.y) <= radius ? 1 : 0;
        }
        return n;
    }
};

} // namespace

TEST_F(ProtestAftermathTest, CentresOnTheirMarkersAndRefuseElsewhere)
{
    for (const bool vigil : {false, true}) {
        CVignette* after = MakeAftermath(vigil);
        ASSERT_TRUE(after->Start());
        // The rally is centred on the speaker's marker, the vigil on the gathering point.
        const std::vector<model::SceneMarker> marker =
            m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", vigil ? "GATHERPOINT01" : "MOVSPEAKER01");
        // The first marker is read next, so a missing one must end the test here.
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_NEAR(after->m_vCentre.x, marker[0].x, 0.001f);
        EXPECT_NEAR(after->m_vCentre.y, marker[0].y, 0.001f);
        EXPECT_EQ(after->m_sTitle,
                  ZqString(vigil ? "Mass Protest: Vigil Aftermath" : "Mass Protest: Rally Aftermath"));
        EXPECT_EQ(after->m_fStageDuration, vigil ? 10.0f : 12.0f);
        // The square's markers are what the scene is placed by; at the clinic or for a whole
        // neighbourhood Start has to return false.
        EXPECT_FALSE(MakeAftermath(vigil, "BLDG_CLINIC")->Start());
        EXPECT_FALSE(MakeAftermath(vigil, "NBHD_OLD_QUARTER")->Start());
    }
}

TEST_F(ProtestAftermathTest, WithoutAFlagOnlyThePodiumStands)
{
    for (const bool vigil : {false, true}) {
        Outcome(false, false, false, false);
        // Press is asked for on purpose: the empty vehicle list below shows that the failure stage
        // ignores the request.
        m_kRequest.newsCrew = true;
        CVignette* after = RunAftermath(vigil);
        EXPECT_EQ(after->m_eStage, VignetteStage::Failure);
        EXPECT_TRUE(after->m_kCrowd.empty());
        EXPECT_TRUE(after->m_kVehicles.empty());
        // The rally leaves its podium as the single prop, the vigil nothing.
        EXPECT_EQ(after->m_kProps.size(), vigil ? 0u : 1u);
        EXPECT_EQ(PropCounts()["Podium"], vigil ? 0 : 1);
        EXPECT_TRUE(after->m_bCloseAtEnd);
    }
}

TEST_F(ProtestAftermathTest, PressByStage)
{
    struct Case {
        bool success, suppressed, regime, movement, press;
        bool shown;
    };
    // In these rows the press appears when it was requested, and also without a request once a
    // suppressed protest had violence from the movement, as the last two rows show. Violence from
    // the regime alone does not bring it.
    const Case cases[] = {
        {true, false, false, false, false, false}, {true, false, false, false, true, true},
        {false, true, false, false, false, false}, {false, true, false, false, true, true},
        {false, true, true, false, false, false},  {false, true, true, false, true, true},
        {false, true, true, true, false, true},    {false, true, false, true, false, true},
    };
    for (const bool vigil : {false, true})
        for (const Case& c : cases) {
            Outcome(c.success, c.suppressed, c.regime, c.movement);
            m_kRequest.newsCrew = c.press;
            CVignette* after = RunAftermath(vigil);
            EXPECT_EQ(VehicleCounts()["TVTruck"], c.shown ? 1 : 0) << VignetteStageName(after->m_eStage) << vigil;
            EXPECT_EQ(PropCounts()["News Crew"], c.shown ? 1 : 0) << VignetteStageName(after->m_eStage) << vigil;
        }
}

// The parked vans cover the spots of the bodies laid before them, so the
// blocks are looked at alone first, on the bare square.
TEST_F(ProtestAftermathTest, CasualtiesOnPoolsAndTwoBodiesAtTheVan)
{
    // The first of these markers is the reference point for the bodies laid at the van.
    const std::vector<model::SceneMarker> vans = m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "VAN02");
    ASSERT_FALSE(vans.empty());
    for (const bool lethal : {true, false}) {
        m_kRequest.casualties = 3;
        m_kRequest.lethalResponse = lethal;
        CVignette* after = MakeAftermath(false);
        // The scene is started but not run, so the two blocks called below are the only source of
        // bodies.
        ASSERT_TRUE(after->Start());
        AddProtestCasualties(*after, 6);
        // Up to 15 in the unit line's box, less those on the speaker's
        // platform.
        const int bodies = SceneInState(StateOnGround());
        EXPECT_EQ(bodies, 15);
        EXPECT_EQ(Pools(), lethal ? bodies : 0);
        // Two before the first van, laid out about its marker; none
        // without lethal force.
        AddBodiesAtVan(*after);
        EXPECT_EQ(SceneInState(StateOnGround()), bodies + (lethal ? 2 : 0));
        EXPECT_EQ(Pools(), lethal ? bodies + 2 : 0);
        float mx = vans[0].x;
        float my = vans[0].y;
        // Counts the bodies in a ring round the marker: those within 9 + 2.5 + 1.07 = 12.57 less
        // those within 9 - 1.5 - 1.07 = 6.43. The shift widens the ring on both sides, because a
        // person may stand that far from the picked spot.
        const int atVan = BodiesNear(NiPoint3(mx, my, 0.0f), 9.0f + 2.5f + kSpotShiftOf()) -
                          BodiesNear(NiPoint3(mx, my, 0.0f), 9.0f - 1.5f - kSpotShiftOf());
        // A lower bound only, since bodies from the casualty block may lie in the same ring.
        EXPECT_GE(atVan, lethal ? 2 : 0);
    }
    // In the stages every body has its pool, and none lie without casualties
    // but the two at the van.
    for (const bool vigil : {false, true}) {
        Outcome(false, true, true, false);
        m_kRequest.casualties = 3;
        m_kRequest.lethalResponse = true;
        RunAftermath(vigil);
        // Pools and bodies must match one to one, however many spots the parked vehicles have
        // taken away.
        EXPECT_EQ(Pools(), SceneInState(StateOnGround()));
        // All 15 of the casualties; the two at the van lie under it.
        EXPECT_GE(SceneInState(StateOnGround()), 15);
        EXPECT_LE(SceneInState(StateOnGround()), 17);
    }
    Outcome(false, true, true, true);
    // Lethal force is still set from the loop above, so what lies here comes from the van block
    // alone.
    m_kRequest.casualties = 0;
    RunAftermath(false);
    // Only the two at the van, where the parked van leaves them room.
    EXPECT_LE(SceneInState(StateOnGround()), 2);
    EXPECT_EQ(Pools(), SceneInState(StateOnGround()));
    // Without lethal force and without casualties neither block may leave a body or a pool.
    m_kRequest.lethalResponse = false;
    RunAftermath(false);
    EXPECT_EQ(SceneInState(StateOnGround()), 0);
    EXPECT_EQ(Pools(), 0);
}

TEST_F(ProtestAftermathTest, ChasesAndDetainees)
{
    CVignette* after = MakeAftermath(false);
    ASSERT_TRUE(after->Start());
    AddProtestChases(*after, 6, StateCheerTimedRun(), "Riot Cop Shield");
    // Four to six chases of one or two runners, one or two chasers each
    // (less those on the platform).
    const int runners = SceneInState(StateCheerTimedRun());
    const int chasers = SceneInState(StatePoliceTimedRun());
    EXPECT_GE(runners, 4);
    EXPECT_LE(runners, 12);
    EXPECT_GE(chasers, 4);
    EXPECT_LE(chasers, 12);
    // The model passed to the block is used for each chaser and for nobody else in this scene.
    EXPECT_EQ(SceneCensus()["Riot Cop Shield"], chasers);

    // Three seated detainees, each with its guard a pace nearer the
    // speaker; the third seat is on the speaker's platform.
    after = MakeAftermath(true);
    ASSERT_TRUE(after->Start());
    after->Run();
    // Remembers where the crowd ended, so that the loop below looks only at the people added by
    // the direct call that follows.
    const size_t before = after->m_kCrowd.size();
    dynamic_cast<CVigilAftermathVignette*>(after)->AddDetainees();
    const float x = after->m_vCentre.x;
    const float y = after->m_vCentre.y;
    const struct {
        const char* model;
        NiPoint3 seat;
    } seats[] = {{"Citizen Male Young 01", World(x + 13.0f, y - 9.0f)},
                 {"Citizen Male Young 02", World(x - 7.0f, y - 15.0f)},
                 {"Generic Worker", World(x + 2.0f, y - 11.0f)}};
    int seated = 0;
    for (size_t i = before; i < after->m_kCrowd.size(); ++i) {
        CCityAgent* agent = after->m_kCrowd[i];
        const std::string model = dynamic_cast<CPedestrianAgent*>(agent)->GetActor()->GetTemplate()->GetName();
        // A newcomer who does not sit has to be a guard, and guards stand in the police idle
        // state.
        if (agent->GetState() != StateSit()) {
            EXPECT_EQ(agent->GetState(), StatePoliceIdle());
            continue;
        }
        ++seated;
        bool found = false;
        // The seat is looked up by the model's name, so a detainee with an unlisted model fails
        // the check below.
        for (const auto& one : seats)
            if (model == one.model) {
                const NiPoint3 p = agent->GetWorldPosition();
                // The allowance is 0.5 for the seat plus the spawner's shift of 1.07, together
                // 1.57.
                EXPECT_LE(std::hypot(p.x - one.seat.x, p.y - one.seat.y), 0.5f + kSpotShiftOf()) << model;
                found = true;
            }
        EXPECT_TRUE(found) << model;
    }
    EXPECT_EQ(seated, 3);
}

TEST_F(ProtestAftermathTest, TheRegimesVehiclesParkAtTheirMarkers)
{
    Outcome(false, true, false, false);
    m_kRequest.soldiers = true;
    RunAftermath(false);
    const std::map<std::string, int> vehicles = VehicleCounts();
    // One APC is expected for each of these markers and one tank for each van marker. at() throws
    // when a type is missing, where operator[] would quietly add a zero.
    EXPECT_EQ(vehicles.at("APC"), static_cast<int>(m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "POLICECAR02").size()));
    EXPECT_EQ(vehicles.at("Tank"), static_cast<int>(m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "VAN02").size()));
    // A parked vehicle has speed zero.
    for (CCityAgent* vehicle : m_pScene->m_kVehicles)
        EXPECT_EQ(vehicle->GetSpeed(), 0.0f);
    EXPECT_EQ(CountPrefix("Wood Blockade"), 2);
    // Suppression without violence seats no detainees.
    EXPECT_EQ(SceneInState(StateSit()), 0);
}

TEST_F(ProtestAftermathTest, SuccessCrowdsBySupport)
{
    Outcome(true, false, false, false);
    m_kRequest.crowdSupport = 1;
    m_kRequest.crowdEnthusiasm = 1;
    CVignette* rally = RunAftermath(false);
    // An upper bound, because a person with a sign may end up in another state or find no room.
    EXPECT_LE(SceneInState(StateHoldSign()), 15);
    // The rally has 90 people. The vigil below has 75, the same groups without the 15 in the
    // middle term.
    EXPECT_EQ(rally->m_kCrowd.size(), 45u + 15u + 30u);
    // The rally's figures are read before this line, because the counting helpers look at the
    // current scene and the vigil now takes its place.
    CVignette* vigil = RunAftermath(true);
    EXPECT_EQ(SceneInState(StateHoldSign()), 0);
    EXPECT_EQ(vigil->m_kCrowd.size(), 45u + 30u);
    int leaving = 0;
    // The behaviour parameter 100 picks out the 30 who are leaving; the other 45 carry a different
    // value.
    for (CCityAgent* agent : vigil->m_kCrowd)
        leaving += agent->GetBehaviourParam() == 100 ? 1 : 0;
    EXPECT_EQ(leaving, 30);
}

TEST_F(ProtestAftermathTest, HugeSupportFromADamagedSaveIsHeld)
{
    Outcome(true, false, false, false);
    // The largest 32-bit int. Adding to it or multiplying it would overflow, so the figure has to
    // be limited before it is used in a sum.
    m_kRequest.crowdSupport = 2147483647;
    m_kRequest.crowdEnthusiasm = 2147483647;
    CVignette* after = RunAftermath(false);
    // The stage limit applies to the part that grows with support; the further 45 are allowed on
    // top.
    EXPECT_LE(after->m_kCrowd.size(), static_cast<size_t>(kMaxStageCrowd + 45));
}

TEST_F(ProtestAftermathTest, CamerasMirrorEachOther)
{
    for (const bool vigil : {false, true}) {
        CVignette* after = MakeAftermath(vigil);
        ASSERT_TRUE(after->Start());
        CCityCamera camera(nullptr);
        camera.ApplyMovement(0.0f, true);
        // The two scenes begin with opposite bits, so the flip made by PositionCamera is seen in
        // both directions.
        after->m_iOrbitBit = vigil ? 1 : 0;
        after->PositionCamera(camera);
        // Zoom and heading are read only after this call has applied what PositionCamera asked
        // for.
        camera.ApplyMovement(0.0f, false);
        EXPECT_EQ(after->m_iOrbitBit, vigil ? 0 : 1);
        EXPECT_EQ(camera.GetZoom(), 0.4f);
        // The two angles differ only in sign, and the scene's own heading is subtracted from each.
        EXPECT_NEAR(camera.GetHeading(), (vigil ? 1.91986f : -1.91986f) - after->m_fHeading, 0.0001f);
    }
}

TEST_F(ProtestAftermathTest, SoundsInTheirPrecedence)
{
    struct Case {
        bool success, suppressed, regime, movement, lethal;
        int rally[4];
        int vigil[4];
    };
    // The flags overlap so that the order of the tests shows. In the first row all are set and
    // success wins. In the last, lethal force changes nothing because the regime was not violent.
    // A vigil has no first sound, -1, in the top three rows and has one in the rows with movement
    // violence that did not succeed.
    const Case cases[] = {
        {true, true, true, true, true, {450, 456, 178, 184}, {-1, 470, 198, 204}},
        {false, false, false, false, true, {449, 455, 177, 183}, {-1, 469, 197, 203}},
        {false, true, false, false, true, {448, 454, 176, 182}, {-1, 468, 196, 202}},
        {false, true, true, true, true, {447, 453, 175, 181}, {461, 467, 195, 201}},
        {false, false, true, true, false, {446, 452, 174, 180}, {460, 466, 194, 200}},
        {false, true, false, true, true, {445, 451, 173, 179}, {459, 465, 193, 199}},
    };
    for (const Case& c : cases)
        for (const bool vigil : {false, true}) {
            Outcome(c.success, c.suppressed, c.regime, c.movement);
            m_kRequest.lethalResponse = c.lethal;
            CVignette* after = MakeAftermath(vigil);
            // The sounds are already chosen by Start, so the scene is not run.
            ASSERT_TRUE(after->Start());
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(after->m_aSoundKey[i], vigil ? c.vigil[i] : c.rally[i]) << c.rally[0] << " " << i;
        }
}

TEST_F(ProtestAftermathTest, StartingDismissesTheProtest)
{
    m_kRequest.sceneClass = "CRallyVignette";
    m_kRequest.succeeded = true;
    // The rally stays owned by this local pointer, and the aftermath is only lent it. The local
    // goes away at the end of the test, while the fixture still holds the aftermath.
    std::unique_ptr<CVignette> rally(MakeSceneVignette(m_kRequest));
    rally->SetLocation(ZqString("BLDG_LIBERTY_SQUARE"), "BLDG_LIBERTY_SQUARE", m_pCity);
    ASSERT_TRUE(rally->Start());
    rally->m_nDaySteps = 1;
    m_kRequest.sceneClass = "CRallyAftermathVignette";
    m_pScene.reset(MakeSceneVignette(m_kRequest, rally.get()));
    // The aftermath takes its place from the protest instead of a SetLocation call of its own.
    m_pScene->CopyLocation(rally.get());
    ASSERT_TRUE(m_pScene->Start());
    EXPECT_TRUE(rally->m_bFinished);
    // Start must let go of the rally, or the aftermath would keep a pointer to an object that is
    // destroyed before it.
    EXPECT_EQ(dynamic_cast<CProtestAftermathVignette*>(m_pScene.get())->m_pPredecessor, nullptr);
}
