// The rally at Liberty Square of the sample city: its crowds by stage and
// cast, the speaker's marker as its centre, its camera and orbit, sounds,
// and the start refused without the marker or a building.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Actor2DTemplate.h"
#include "AgentStates.h"
#include "CActor2D.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileBldg.h"
#include "CGovernmentRallyVignette.h"
#include "CRallyVignette.h"
#include "CTileLibrary.h"
#include "CVigilVignette.h"
#include "CityRegistry.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "NiExtTestSupport.h"
#include "PedestrianAgent.h"
#include "SceneRequests.h"
#include "platform/crt/CrtRand.h"

namespace {

// The header names thirteen columns: the file, two speed multipliers and ten distribution columns.
// The rows built in SetUp must have the same number of fields. Counting the distributions from
// zero, columns 6 and 7 are the ones headed D7 and D8.
const char* const kRallyHeader =
    "Filename,WalkSpeedMultiplier,RunSpeedMultiplier,Distribution01,D2,D3,D4,D5,D6,D7,D8,D9,D10\n";

// The sample city with a cast: "Citizen" drawn from columns 6 and 7, the named
// models of the rally's stages.
class RallyVignetteTest : public NiExtFilesTest {
protected:
    // The cast is written and loaded first, and only then does the data root move to the source
    // tree's data folder for the tiles and the city layout. A failed ASSERT here skips the test
    // body but TearDown still runs, so TearDown has to cope with members that are still null.
    void SetUp() override
    {
        NiExtFilesTest::SetUp();
        const std::string look = ReadSceneFixture("actor_template_10_2_0_0.txt");
        WriteScene("Chars/HIGH/walk_sequence.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
        std::string table = kRallyHeader;
        int n = 0;
        for (const char* model : {"Citizen", "Dockworker", "Farmer", "Male Activist", "Riot Cop Shield",
                                  "Riot Cop Rifle", "Soldier 01", "Soldier 02"}) {
            const std::string file = "look" + std::to_string(n++);
            // The look file gets the model's name in place of "walker", because Census later
            // counts people by their template's name. The first file, look0.chf, thus describes
            // "Citizen" and look1.chf "Dockworker".
            WriteScene("Chars/HIGH/" + file + ".chf", Replaced(look, "text \"walker\"", "text \"" + std::string(model) + "\""));
            // Only "Citizen" has weight in the distribution columns. The other seven have zero
            // throughout, so they should turn up only where a scene asks for them by name, which
            // is what lets the tests count them.
            const char* drawn = std::string(model) == "Citizen" ? "1" : "0";
            table += file + ",1,1,0,0,0,0,0,0," + drawn + "," + drawn + ",0,0\n";
        }
        Write("Chars/Characters.csv", table);
        ASSERT_EQ(LoadCrowdCharacterTable("Chars/"), 8);
        m_pData = std::make_unique<ScopedEngineDataRoot>(m_kData);
        // The tile library is one shared object, so tiles left by an earlier test are dropped
        // before this test's search folder is added.
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
        // Only the cast above: the shipped crowd's people and traffic would
        // take spots the scenes count on.
        SetCrowdFolders("NoCrowd\\", "NoCrowd\\", "NoCrowd\\");
        m_pCity = CreateCity(ZqString("Vellamar"), "Vellamar.lay", m_kData + "/Scenarios/Sample/");
        ASSERT_EQ(LoadAllCities(), 1);
        ASSERT_EQ(m_pCity->GetErrorCode(), 0);
        // A fixed seed makes the random draws of a run repeatable.
        crt::srand(7);
    }
    // The scene goes first because it was given a pointer to the city, which UnloadAllCities
    // releases. The crowd folders, tile library and character table are shared by the whole
    // process and are put back, so that the next test doesn't inherit this one's cast.
    void TearDown() override
    {
        m_pRally.reset();
        UnloadAllCities();
        SetCrowdFolders("Characters\\", "Vehicles\\", "Animations\\");
        CTileLibrary::Get().Clear();
        m_pData.reset();
        ClearCrowdCharacterTable();
        NiExtFilesTest::TearDown();
    }

    // The fixture keeps ownership, and the next Make call destroys the scene returned here, so a
    // pointer from an earlier call must not be used after it. The result is null if the request
    // yields a scene of another class.
    CRallyVignette* MakeRally(const std::string& label = "BLDG_LIBERTY_SQUARE")
    {
        return dynamic_cast<CRallyVignette*>(MakeScene("CRallyVignette", label));
    }
    CVigilVignette* MakeVigil(const std::string& label = "BLDG_LIBERTY_SQUARE")
    {
        return dynamic_cast<CVigilVignette*>(MakeScene("CVigilVignette", label));
    }
    // The outcome flags are read at the moment of the call, so a test sets m_bSuccess and the
    // others before making its scene; changing them later has no effect on the request already
    // built. The scene is placed but not started, which leaves the test room to set support or
    // margin before Start.
    CVignette* MakeScene(const std::string& sceneClass, const std::string& label)
    {
        model::SceneRequest request;
        request.sceneClass = sceneClass;
        request.succeeded = m_bSuccess;
        request.suppressed = m_bSuppressed;
        request.regimeViolence = m_bRegime;
        request.movementViolence = m_bMovement;
        request.soldiers = m_bSoldiers;
        request.lethalResponse = m_bLethal;
        request.labour = m_bDock;
        request.farmers = m_bFarm;
        m_pRally.reset(MakeSceneVignette(request));
        EXPECT_NE(m_pRally, nullptr);
        // EXPECT_NE above only records a failure and carries on, so the null case still has to be
        // kept away from SetLocation.
        if (m_pRally)
            m_pRally->SetLocation(ZqString(label), label, m_pCity);
        return m_pRally.get();
    }
    // Crowd members by model and state name.
    std::map<std::string, int> Census() const
    {
        // Agents that aren't pedestrians are passed over, so the counts can add up to less than
        // the crowd's size. A model nobody wears has no entry at all: at() then throws, while
        // count() gives 0.
        std::map<std::string, int> counts;
        for (CCityAgent* agent : m_pRally->m_kCrowd)
            if (auto* person = dynamic_cast<CPedestrianAgent*>(agent))
                ++counts[person->GetActor()->GetTemplate()->GetName()];
        return counts;
    }
    // States are compared by address, which works because a state function such as StateHoldSign()
    // names the state that agents point to.
    int InState(CAgentState* state) const
    {
        int n = 0;
        for (CCityAgent* agent : m_pRally->m_kCrowd)
            n += agent->GetState() == state ? 1 : 0;
        return n;
    }

    const std::string m_kData = (std::filesystem::path(VLTR_SOURCE_DIR) / "data").string();
    std::unique_ptr<ScopedEngineDataRoot> m_pData;
    // Not owned here: UnloadAllCities in TearDown ends its life.
    CCity* m_pCity = nullptr;
    std::unique_ptr<CVignette> m_pRally;
    // With all flags left false a rally ends in the Failure stage.
    bool m_bSuccess = false, m_bSuppressed = false, m_bRegime = false, m_bMovement = false;
    bool m_bSoldiers = false, m_bLethal = false, m_bDock = false, m_bFarm = false;
};

} // namespace

TEST_F(RallyVignetteTest, CentresOnTheSpeakersMarkerAndRefusesElsewhere)
{
    CRallyVignette* rally = MakeRally();
    ASSERT_TRUE(rally->Start());
    // The expected position is looked up through the city itself, so the test compares the scene's
    // centre with the marker and not with copied coordinates.
    const std::vector<model::SceneMarker> speaker =
        m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "MOVSPEAKER01");
    ASSERT_EQ(speaker.size(), 1u);
    EXPECT_NEAR(rally->m_vCentre.x, speaker[0].x, 0.001f);
    EXPECT_NEAR(rally->m_vCentre.y, speaker[0].y, 0.001f);
    EXPECT_NE(rally->m_fHeading, 0.0f);
    EXPECT_EQ(rally->m_sTitle, ZqString("Mass Protest: Rally"));
    // A building without the marker, and a neighbourhood, are refused.
    EXPECT_FALSE(MakeRally("BLDG_CLINIC")->Start());
    // Both refusals show as Start returning false. Each MakeRally call here has already destroyed
    // the scene that rally pointed to.
    EXPECT_FALSE(MakeRally("NBHD_OLD_QUARTER")->Start());
}

// Neither support value is set, so the counts are the base crowds, before support adds anyone: 120
// for success and 75 for failure.
TEST_F(RallyVignetteTest, SuccessAndFailureCrowdsAtNoSupport)
{
    m_bSuccess = true;
    CRallyVignette* rally = MakeRally();
    ASSERT_TRUE(rally->Start());
    rally->Run();
    EXPECT_EQ(rally->m_eStage, VignetteStage::Success);
    // 50 cheering, 50 signs, 20 latecomers. The cast has no cheering
    // poses, so the cheering wander off; the signs stay.
    EXPECT_EQ(InState(StateHoldSign()), 50);
    EXPECT_EQ(rally->m_kCrowd.size(), 120u);
    // Latecomers all have a state, none stands without one.
    for (CCityAgent* agent : rally->m_kCrowd)
        EXPECT_NE(agent->GetState(), nullptr);

    m_bSuccess = false;
    // A new scene is needed for the second outcome, as the flag is only read when the request is
    // built and the first scene already holds its crowd.
    rally = MakeRally();
    ASSERT_TRUE(rally->Start());
    rally->Run();
    EXPECT_EQ(rally->m_eStage, VignetteStage::Failure);
    // Of the 75 people of a failed rally 25 hold signs, half as many as after a success.
    EXPECT_EQ(InState(StateHoldSign()), 25);
    EXPECT_EQ(rally->m_kCrowd.size(), 75u);
}

// The reused model shows in the totals. Fifteen people hold signs, and there are 35 farmers
// against 20 dockworkers, a difference of exactly those fifteen.
TEST_F(RallyVignetteTest, MovementViolenceSignsTakeTheLastMembersModel)
{
    // Movement violence together with suppression, with success left false, selects the
    // MovementViolence stage. The labour and farmer flags bring in the two named groups counted
    // below.
    m_bMovement = true;
    m_bSuppressed = true;
    m_bDock = true;
    m_bFarm = true;
    CRallyVignette* rally = MakeRally();
    rally->m_iPublicSupport = 1;
    ASSERT_TRUE(rally->Start());
    rally->Run();
    EXPECT_EQ(rally->m_eStage, VignetteStage::MovementViolence);
    const std::map<std::string, int> census = Census();
    EXPECT_EQ(census.at("Dockworker"), 20);
    EXPECT_EQ(census.at("Farmer"), 35);
    EXPECT_EQ(census.at("Citizen"), 25);
    // The number of activists isn't fixed, so a range of 25 to 31 is accepted, while the groups
    // above must match exactly.
    EXPECT_GE(census.at("Male Activist"), 25);
    EXPECT_LE(census.at("Male Activist"), 31);
    EXPECT_EQ(InState(StateHoldSign()), 15);
}

// Soldiers take precedence: the first two rows differ only in the lethal flag and expect the same
// cast. Without soldiers the lethal flag decides between the rifle and the shield model, and the
// police vehicles stay the same.
TEST_F(RallyVignetteTest, CastFollowsTheResponders)
{
    struct Case {
        bool soldiers, lethal;
        // Any one of these models is accepted, since soldiers come in two looks and the scene
        // settles on one of them.
        std::vector<std::string> units;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {true, false, {"Soldier 01", "Soldier 02"}, "APC", "Tank"},
        {true, true, {"Soldier 01", "Soldier 02"}, "APC", "Tank"},
        {false, true, {"Riot Cop Rifle"}, "PoliceCar", "RiotSquadTruck"},
        {false, false, {"Riot Cop Shield"}, "PoliceCar", "RiotSquadTruck"},
    };
    for (const Case& c : cases) {
        m_bSuppressed = true;
        m_bSoldiers = c.soldiers;
        m_bLethal = c.lethal;
        CRallyVignette* rally = MakeRally();
        ASSERT_TRUE(rally->Start());
        rally->Run();
        EXPECT_NE(std::find(c.units.begin(), c.units.end(), rally->m_sUnitModel), c.units.end());
        EXPECT_EQ(rally->m_sVehicleA, c.a);
        EXPECT_EQ(rally->m_sVehicleB, c.b);
        // The ring of 25 units walks in and then guards; a spot off the
        // walkable ground is skipped.
        const int units = Census()[rally->m_sUnitModel];
        EXPECT_GE(units, 20);
        EXPECT_LE(units, 25);
        // The two states together must account for the whole ring: a unit still walking in and one
        // already on guard both count, but a unit in some third state would make the sum fall
        // short.
        EXPECT_EQ(InState(StatePatrol()) + InState(StatePoliceIdle()), units);
    }
}

// 2147483647 is the largest 32-bit signed value, so adding even one to it would overflow. The
// crowd must stay within kMaxStageCrowd plus the 120 people a successful rally has without
// support.
TEST_F(RallyVignetteTest, HugeSupportFromADamagedSaveIsHeld)
{
    m_bSuccess = true;
    CRallyVignette* rally = MakeRally();
    rally->m_iPublicSupport = 2147483647;
    rally->m_iPublicEnthusiasm = 2147483647;
    ASSERT_TRUE(rally->Start());
    rally->Run();
    EXPECT_LE(rally->m_kCrowd.size(), static_cast<size_t>(kMaxStageCrowd + 120));
}

TEST_F(RallyVignetteTest, CameraAndOrbit)
{
    CRallyVignette* rally = MakeRally();
    ASSERT_TRUE(rally->Start());
    // A camera without limits applies exactly what it is asked.
    CCityCamera camera(nullptr);
    // The height of 300 is set here so the test can see later that PositionCamera moves the camera
    // over the centre but leaves its height alone.
    camera.SetPosition(0.0f, 0.0f, 300.0f);
    camera.ApplyMovement(0.0f, true);
    rally->m_iOrbitBit = 1;
    rally->PositionCamera(camera);
    EXPECT_EQ(rally->m_iOrbitBit, 1);
    camera.ApplyMovement(0.0f, false);
    // 0.5235988 is a sixth of pi, or 30 degrees. The camera takes that angle minus the scene's
    // heading, which the first test requires to be nonzero.
    EXPECT_NEAR(camera.GetHeading(), 0.5235988f - rally->m_fHeading, 0.0001f);
    EXPECT_EQ(camera.GetZoom(), 0.1f);
    EXPECT_EQ(camera.GetPosition().x, rally->m_vCentre.x);
    EXPECT_EQ(camera.GetPosition().z, 300.0f);
    const float heading = camera.GetHeading();
    // A stall never moves the clock; the first 3 s do not turn.
    rally->OrbitCamera(camera, 0.5f);
    EXPECT_EQ(rally->m_fCameraTime, 0.0f);
    // Thirty-one steps of 0.1 s bring the clock to about 3.1 s, yet the heading must not have
    // changed, so the step that crosses 3 s doesn't turn the camera either.
    for (int i = 0; i < 31; ++i)
        rally->OrbitCamera(camera, 0.1f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera.GetHeading(), heading, 0.0001f);
    // A frame of 0.2 s turns the camera by 0.02, which is a rate of 0.1 radians per second in the
    // negative direction.
    rally->OrbitCamera(camera, 0.2f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera.GetHeading(), heading - 0.02f, 0.0001f);
    // A frame of 2 s is dropped even though the first 3 s are over: the clock stays at 3.1 + 0.2 =
    // 3.3. The government rally's orbit differs here.
    rally->OrbitCamera(camera, 2.0f);
    EXPECT_NEAR(rally->m_fCameraTime, 3.3f, 0.0001f);
}

TEST_F(RallyVignetteTest, SoundsByOutcomeAndMargin)
{
    struct Case {
        bool success;
        int margin;
        int second;
    };
    // A success with margin 5 gives key 172 and one with margin 4 gives 171, so the step lies
    // between them. The failure row also has margin 5 but gets 170, so a failed rally doesn't take
    // the wide-margin key.
    for (const Case c : {Case{true, 5, 172}, Case{true, 4, 171}, Case{false, 5, 170}}) {
        m_bSuccess = c.success;
        CRallyVignette* rally = MakeRally();
        // The margin has to be in place before Start, as the keys are checked straight after it,
        // without Run.
        rally->m_iScale = c.margin;
        ASSERT_TRUE(rally->Start());
        EXPECT_EQ(rally->m_aSoundKey[0], 443);
        EXPECT_EQ(rally->m_aSoundKey[1], 444);
        EXPECT_EQ(rally->m_aSoundKey[2], c.second);
        EXPECT_EQ(rally->m_aSoundKey[3], -1);
    }
}

// The vigil has a marker of its own, GATHERPOINT01, so the same square serves both scenes with
// different centres.
TEST_F(RallyVignetteTest, VigilStandsWithoutSignsAndRefusesWithoutItsMarker)
{
    m_bSuccess = true;
    CVigilVignette* vigil = MakeVigil();
    ASSERT_TRUE(vigil->Start());
    const std::vector<model::SceneMarker> gather =
        m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "GATHERPOINT01");
    ASSERT_EQ(gather.size(), 1u);
    EXPECT_NEAR(vigil->m_vCentre.x, gather[0].x, 0.001f);
    EXPECT_EQ(vigil->m_sTitle, ZqString("Mass Protest: Vigil"));
    vigil->Run();
    // 50 standing and 20 latecomers, never a sign.
    EXPECT_EQ(vigil->m_kCrowd.size(), 70u);
    EXPECT_EQ(InState(StateHoldSign()), 0);
    for (CCityAgent* agent : vigil->m_kCrowd)
        EXPECT_NE(agent->GetState(), nullptr);

    m_bSuccess = false;
    vigil = MakeVigil();
    ASSERT_TRUE(vigil->Start());
    vigil->Run();
    EXPECT_EQ(vigil->m_eStage, VignetteStage::Failure);
    // A failed vigil has the 50 people standing but not the 20 latecomers of the successful one.
    EXPECT_EQ(vigil->m_kCrowd.size(), 50u);
    EXPECT_EQ(InState(StateHoldSign()), 0);

    EXPECT_FALSE(MakeVigil("BLDG_CLINIC")->Start());
    EXPECT_FALSE(MakeVigil("NBHD_OLD_QUARTER")->Start());
}

// Regime and movement violence together under suppression lead to the BothViolent stage. With only
// the labour flag set the named group is dockworkers, whose number varies between 40 and 44.
TEST_F(RallyVignetteTest, VigilJoinersTakeTheLastMembersModel)
{
    m_bRegime = true;
    m_bMovement = true;
    m_bSuppressed = true;
    m_bDock = true;
    CVigilVignette* vigil = MakeVigil();
    ASSERT_TRUE(vigil->Start());
    vigil->Run();
    EXPECT_EQ(vigil->m_eStage, VignetteStage::BothViolent);
    const std::map<std::string, int> census = Census();
    EXPECT_GE(census.at("Dockworker"), 40);
    EXPECT_LE(census.at("Dockworker"), 44);
    // The farmer flag is off, so the model must be missing altogether. It is asked for with
    // count(), as at() would throw on the absent name.
    EXPECT_EQ(census.count("Farmer"), 0u);
    EXPECT_GE(census.at("Male Activist"), 25);
    EXPECT_LE(census.at("Male Activist"), 31);
}

TEST_F(RallyVignetteTest, VigilSoundsByOutcomeAndMargin)
{
    struct Case {
        bool success;
        int margin;
        int second;
    };
    // The margin works as for the rally, with the step between 4 and 5, but the vigil has its own
    // keys: 192, 191 and 190.
    for (const Case c : {Case{true, 5, 192}, Case{true, 4, 191}, Case{false, 5, 190}}) {
        m_bSuccess = c.success;
        CVigilVignette* vigil = MakeVigil();
        vigil->m_iScale = c.margin;
        ASSERT_TRUE(vigil->Start());
        EXPECT_EQ(vigil->m_aSoundKey[0], 457);
        EXPECT_EQ(vigil->m_aSoundKey[1], 458);
        EXPECT_EQ(vigil->m_aSoundKey[2], c.second);
        EXPECT_EQ(vigil->m_aSoundKey[3], -1);
    }
}

// The failed crowd grows with regime support, from 37 people at 0 to 87 at 2, while the
// RegimeViolence stage has no crowd even with support 2.
TEST_F(RallyVignetteTest, GovernmentRallyCrowdByRegimeSupportAtTheSpeaker)
{
    struct Case {
        bool success, regime;
        int support;
        size_t crowd;
        VignetteStage stage;
    };
    const Case cases[] = {
        {true, false, 0, 250, VignetteStage::Success},
        {false, false, 0, 37, VignetteStage::Failure},
        {false, false, 2, 87, VignetteStage::Failure},
        {false, true, 2, 0, VignetteStage::RegimeViolence},
    };
    for (const Case& c : cases) {
        // Regime violence is requested together with suppression, so one column of the table
        // drives both flags.
        m_bSuccess = c.success;
        m_bSuppressed = c.regime;
        m_bRegime = c.regime;
        auto* rally = dynamic_cast<CGovernmentRallyVignette*>(MakeScene("CGovernmentRallyVignette", "BLDG_COUNCIL_PALACE"));
        ASSERT_NE(rally, nullptr);
        rally->m_iRegimeSupport = c.support;
        ASSERT_TRUE(rally->Start());
        rally->Run();
        EXPECT_EQ(rally->m_eStage, c.stage);
        // A spot off the walkable ground before the palace is skipped.
        EXPECT_LE(rally->m_kCrowd.size(), c.crowd) << c.support;
        // At least nine tenths of the planned crowd must find a place, compared in whole numbers:
        // for 250 people that is 225, and for 37 it is 34. For a planned crowd of 0 the two bounds
        // together require an empty one.
        EXPECT_GE(rally->m_kCrowd.size() * 10, c.crowd * 9) << c.support;
        EXPECT_EQ(InState(StateClap()) + InState(StateWander()), static_cast<int>(rally->m_kCrowd.size()));
        EXPECT_TRUE(rally->m_bCloseAtEnd);
        EXPECT_EQ(rally->m_fStageDuration, 12.0f);
    }
    // The rally centre is the middle of the building; the scene's the speaker.
    auto* rally = dynamic_cast<CGovernmentRallyVignette*>(MakeScene("CGovernmentRallyVignette", "BLDG_COUNCIL_PALACE"));
    ASSERT_TRUE(rally->Start());
    CCitySceneRect bounds;
    ASSERT_TRUE(rally->GetLocationRect(bounds));
    // Compared exactly and without a tolerance, so the scene has to compute the middle in the same
    // way as this expression.
    EXPECT_EQ(rally->m_vRallyCentre.x, (bounds.minX + bounds.maxX) * 0.5f);
    EXPECT_EQ(rally->m_vRallyCentre.y, (bounds.minY + bounds.maxY) * 0.5f);
    const std::vector<model::SceneMarker> speaker = m_pCity->FindBuildingMarkers("BLDG_COUNCIL_PALACE", "SPEAKER01");
    ASSERT_EQ(speaker.size(), 1u);
    EXPECT_NEAR(rally->m_vCentre.x, speaker[0].x, 0.001f);
    EXPECT_NEAR(rally->m_vCentre.y, speaker[0].y, 0.001f);
    EXPECT_FALSE(MakeScene("CGovernmentRallyVignette", "BLDG_CLINIC")->Start());
    EXPECT_FALSE(MakeScene("CGovernmentRallyVignette", "NBHD_GOVERNMENT")->Start());
}

// The scene is built directly, with no location and no Start, because the orbit needs only the
// camera and the scene's own clock.
TEST_F(RallyVignetteTest, GovernmentRallyOrbitIgnoresStallsOnlyAtFirst)
{
    CGovernmentRallyVignette rally;
    CCityCamera camera(nullptr);
    camera.ApplyMovement(0.0f, true);
    const float heading = camera.GetHeading();
    rally.OrbitCamera(camera, 0.5f);
    EXPECT_EQ(rally.m_fCameraTime, 0.0f);
    rally.OrbitCamera(camera, 0.25f);
    // With the call above this makes twelve frames of 0.25 s, exactly 3 s. Quarters have an exact
    // binary form, so the clock gathers no rounding error on the way to the limit.
    for (int i = 0; i < 11; ++i)
        rally.OrbitCamera(camera, 0.25f);
    EXPECT_NEAR(rally.m_fCameraTime, 3.0f, 0.0001f);
    // At exactly 3 s a frame of 0.5 s is still dropped, so long frames count only once the clock
    // is past 3 s.
    rally.OrbitCamera(camera, 0.5f);
    EXPECT_NEAR(rally.m_fCameraTime, 3.0f, 0.0001f) << "still within the first 3 s";
    // This frame takes the clock to 3.25 s without turning, and the next adds a full second. Only
    // that last frame turns the camera, by 1.0 times 0.1, hence the 0.1 expected below.
    rally.OrbitCamera(camera, 0.25f);
    rally.OrbitCamera(camera, 1.0f);
    EXPECT_NEAR(rally.m_fCameraTime, 4.25f, 0.0001f) << "after 3 s a long frame counts";
    camera.ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera.GetHeading(), heading - 0.1f, 0.0001f);
}

TEST_F(RallyVignetteTest, GovernmentRallySoundsByOutcomeAndSpeaker)
{
    struct Case {
        bool success, female;
        int margin;
        int first, second, third;
    };
    // The outcome picks the first two keys and the speaker doesn't affect them. The third depends
    // on outcome, margin and speaker, and a female speaker's key is three above the male one: 292
    // and 295, 291 and 294, 310 and 313.
    const Case cases[] = {
        {true, false, 5, 520, 522, 292}, {true, false, 4, 520, 522, 291}, {true, true, 5, 520, 522, 295},
        {true, true, 1, 520, 522, 294},  {false, false, 5, 521, 523, 310}, {false, true, 5, 521, 523, 313},
    };
    for (const Case& c : cases) {
        m_bSuccess = c.success;
        auto* rally = dynamic_cast<CGovernmentRallyVignette*>(MakeScene("CGovernmentRallyVignette", "BLDG_COUNCIL_PALACE"));
        // The speaker and the margin are both set before Start, which fills in the sound keys.
        rally->m_bFemaleDictator = c.female;
        rally->m_iScale = c.margin;
        ASSERT_TRUE(rally->Start());
        EXPECT_EQ(rally->m_aSoundKey[0], c.first);
        EXPECT_EQ(rally->m_aSoundKey[1], c.second);
        EXPECT_EQ(rally->m_aSoundKey[2], c.third);
        EXPECT_EQ(rally->m_aSoundKey[3], -1);
    }
}
