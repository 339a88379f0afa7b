// The mass execution and its aftermath: the execution-point test, the
// firing squad, what a failed tactic shows, the cameras and the cues.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Actor2DTemplate.h"
#include "CCityCamera.h"
#include "CCityTileNeighborhood.h"
#include "CityAnimatedObjects.h"
#include "CMassExecutionVignette.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "FakeStateCity.h"
#include "ModelServices.h"
#include "PedestrianAgent.h"
#include "SceneBytes.h"
#include "SceneRequests.h"
#include "SparseGraphVLTR.h"
#include "VignetteCityFixture.h"

namespace {

// Builds a small penal city on disk, loads it and plays the execution and its aftermath at places
// with and without an execution point. Start picks the point from the tile of the building at the
// scene's location, and the centre, the heading, the cameras and the cast follow from that point.
// The tests that need a firing squad or dressed people load those after the city and before Run.
// The cue tests need no city, as ChooseSounds works from the outcome fields alone.
constexpr float kPrisonTurn = 0.25f;

// Adds two tiles with execution points to the base fixture's library, and loaders for the city,
// the firing squad and the people's looks. A test calls only the loaders it needs; TearDown copes
// with those not called.
class MassExecutionTest : public city_test::VignetteCityTest {
protected:
    void SetUp() override
    {
        city_test::VignetteCityTest::SetUp();
        city_test::TileSpec prison = city_test::Named("Prison");
        prison.states[1] = true;
        // The prison carries both points, so that point 1 must win over point 2 there. It is also
        // the only marker with a turn, which shows whether the heading is taken from the marker.
        prison.objects = {{"ExecPrisonBody", "Body"},
                          {"ExecPointOne", "EXECUTIONPOINT01", 0, 0x4, 12.0f, 18.0f, 0.0f, kPrisonTurn},
                          {"ExecPointTwoP", "EXECUTIONPOINT02", 0, 0x4, 30.0f, 30.0f, 0.0f, 0.0f}};
        prison.buildings = {{"Prison", {"ExecPrisonBody"}}};
        city_test::TileSpec yard = city_test::Named("Yard");
        yard.states[1] = true;
        // Only point 2 here, the case in which the soldiers are placed as a crowd.
        yard.objects = {{"ExecYardBody", "Body"},
                        {"ExecPointTwo", "EXECUTIONPOINT02", 0, 0x4, 20.0f, 25.0f, 0.0f, 0.0f}};
        yard.buildings = {{"Yard", {"ExecYardBody"}}};
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(prison)));
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(yard)));
        for (const char* name : {"ExecPrisonBody", "ExecPointOne", "ExecPointTwoP", "ExecYardBody", "ExecPointTwo"})
            m_kModels.emplace_back(Object3DManager::Get()->Find(name));
    }
    void TearDown() override
    {
        // The cities go first, before the animation table, the actor templates and the data root
        // that their scenes drew on; the base fixture is torn down last.
        UnloadAllCities();
        ClearCrowdAnimationTable();
        Actor2DManager::Get()->ReleaseTemplates();
        m_pExecutionRoot.reset();
        city_test::VignetteCityTest::TearDown();
    }

    // A 4 x 4 city: "Prison" at row 1, column 1, "Yard" at row 2, column 2,
    // "Hall" (no execution point) at row 3, column 3; the neighbourhood
    // "Square" is the cell at row 0, column 0.
    CCity* LoadPenal()
    {
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        grid.SetSize(4, 4);
        grid.SetTileNames({"A", "Prison", "Yard", "Hall"});
        auto hood = std::make_unique<CCityTileNeighborhood>();
        hood->m_Label = "Square";
        grid.AddNeighborhood(std::move(hood));
        // An id of 0 means the tile was not placed, hence the check once the three are in.
        const uint32_t prison = grid.AddTileInstance("Prison", 0, 1, 1);
        const uint32_t yard = grid.AddTileInstance("Yard", 0, 2, 2);
        const uint32_t hall = grid.AddTileInstance("Hall", 0, 3, 3);
        EXPECT_TRUE(prison != 0 && yard != 0 && hall != 0);
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) {
                // Rows 1 to 3 of the diagonal already hold the three named tiles. The other 13 of
                // the 16 cells get "A", and the one at row 0, column 0 also joins the
                // neighbourhood with index 0.
                if (r == c && r > 0)
                    continue;
                const uint32_t id = grid.AddTileInstance("A", 0, r, c);
                if (r == 0 && c == 0)
                    grid.FindInstance(id)->SetNeighborhood(0);
            }
        // Labels are matched by tile id and are what SetLocation is later given to find the
        // building.
        for (const auto& building : grid.GetBuildings())
            building->m_sLabel = building->m_uiTileID == prison ? "Prison"
                                 : building->m_uiTileID == yard ? "Yard"
                                                                : "Hall";
        const std::vector<uint8_t> bytes = city_test::GridBytes(grid);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the city is loaded from it.
        std::ofstream(m_kFolder + "penal.lay", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The city is read back through the ordinary loader rather than used as the grid built
        // above. The caller does not own it; TearDown unloads it.
        CCity* city = CreateCity(ZqString("Penal"), "penal.lay", m_kFolder);
        EXPECT_EQ(LoadAllCities(), 1);
        return city;
    }

    // An animation table of one object, "FiringSquad", a box.
    void LoadFiringSquad()
    {
        // Makes the test folder the data root, so that the relative path "Anims/" given to the
        // loader is found there.
        m_pExecutionRoot = std::make_unique<ScopedEngineDataRoot>(m_kFolder);
        std::filesystem::create_directories(m_kFolder + "Anims");
        const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("cobject3d_10_2_0_0.txt"));
        std::ofstream(m_kFolder + "Anims/box.nif", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One data row below the heading, which is why the loader must report exactly 1.
        std::ofstream(m_kFolder + "Anims/Animations.csv")
            << "Name,Filename,Scale,Speed,Type,ZOffset,Rotation\nFiringSquad,box.nif,1,1,1,0,0\n";
        ASSERT_EQ(LoadCrowdAnimationTable("Anims/"), 1);
    }

    // Looks for the models named, one sequence each.
    void LoadExecutionLooks(const std::vector<std::string>& models)
    {
        // A root made by an earlier loader is kept, so the two loaders can be used in one test.
        if (!m_pExecutionRoot)
            m_pExecutionRoot = std::make_unique<ScopedEngineDataRoot>(m_kFolder);
        std::filesystem::create_directories(m_kFolder + "Chars/HIGH");
        // Written before the templates, because each of them names stand.nif as its sequence.
        WriteExecutionScene("Chars/HIGH/stand.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
        for (const std::string& model : models) {
            WriteExecutionScene("Chars/HIGH/" + model + ".chf", fakes::ActorTemplateText(model, {"stand.nif"}));
            ASSERT_NE(Actor2DManager::Get()->LoadTemplate(("Chars/HIGH/" + model + ".chf").c_str()), nullptr);
        }
    }
    // Turns the scene text into its binary form and writes it under the test folder. The directory
    // must exist already, since an ofstream creates none.
    void WriteExecutionScene(const std::string& relative, const std::string& text)
    {
        const std::vector<uint8_t> bytes = BuildSceneText(text);
        std::ofstream(m_kFolder + relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Empty until a loader needs it, and reset in TearDown before the base fixture goes.
    std::unique_ptr<ScopedEngineDataRoot> m_pExecutionRoot;
};

// How many of the crowd wear each model.
// Ground of kind 2 (open ground people may stand on) about a point.
void OpenGroundAround(CCity* city, const NiPoint3& at, float half)
{
    SparseGraphVLTR* graph = city->GetNavGraph();
    // A fatal failure leaves only this helper; the test that called it goes on.
    ASSERT_NE(graph, nullptr);
    // Steps of half a unit in both directions: a half width of 40 is about 161 points a side.
    for (float x = at.x - half; x <= at.x + half; x += 0.5f)
        for (float y = at.y - half; y <= at.y + half; y += 0.5f)
            graph->SetKindAt(x, y, 2);
}

// Keyed by the actor template's name, and agents that are not pedestrians are passed over. A model
// is in the map only if somebody wears it, so comparing size() with count() of one name shows that
// nobody wears another.
std::map<std::string, size_t> CrowdModels(const CVignette& v)
{
    std::map<std::string, size_t> counts;
    for (CCityAgent* agent : v.m_kCrowd)
        if (auto* person = dynamic_cast<CPedestrianAgent*>(agent))
            ++counts[person->GetActor()->GetTemplate()->GetName()];
    return counts;
}

// The start position is applied at once, so that what a test reads later comes from the vignette's
// own camera call.
std::unique_ptr<CCityCamera> ExecutionCamera(float height)
{
    auto camera = std::make_unique<CCityCamera>(nullptr);
    camera->SetPosition(0.0f, 0.0f, height);
    camera->ApplyMovement(0.0f, true);
    return camera;
}

} // namespace

TEST_F(MassExecutionTest, TheFirstExecutionPointWinsAndABuildingIsNeeded)
{
    CCity* city = LoadPenal();
    // "Hall" is a building without a point and "Square" a neighbourhood without a building; both
    // must refuse to start and report point 0. Both scenes must agree on each label.
    const struct {
        const char* label;
        bool starts;
        int32_t point;
    } cases[] = {{"Prison", true, 1}, {"Yard", true, 2}, {"Hall", false, 0}, {"Square", false, 0}};
    for (const auto& c : cases) {
        CMassExecutionVignette execution;
        execution.SetLocation(ZqString(c.label), c.label, city);
        CMassExecutionAftermathVignette aftermath;
        aftermath.SetLocation(ZqString(c.label), c.label, city);
        EXPECT_EQ(execution.Start(), c.starts) << c.label;
        EXPECT_EQ(aftermath.Start(), c.starts) << c.label;
        EXPECT_EQ(execution.m_iExecutionPoint, c.point) << c.label;
        EXPECT_EQ(aftermath.m_iExecutionPoint, c.point) << c.label;
        if (!c.starts) {
            // A refused Start must not have chosen any sounds.
            EXPECT_EQ(execution.m_aSoundKey[0], -1) << c.label;
        }
    }
    // Point 1 stands the scene on its marker, turned back by its turn.
    CMassExecutionVignette v;
    v.SetLocation(ZqString("Prison"), "Prison", city);
    ASSERT_TRUE(v.Start());
    std::vector<CCityMarker> markers;
    // The search is limited to the tile the scene was placed on, and exactly one marker must come
    // back for the comparison to mean anything.
    city->FindNodesByName(markers, "EXECUTIONPOINT01", v.m_pLocationTile->m_uiID, 0.0f, 0.0f, 0.0f, 0.0f, -1);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(v.m_vCentre.x, markers[0].GetWorldPosition().x);
    EXPECT_EQ(v.m_vCentre.y, markers[0].GetWorldPosition().y);
    EXPECT_NEAR(v.m_fHeading, -kPrisonTurn, 1e-5);
}

TEST_F(MassExecutionTest, PointOneShowsOnlyTheFiringSquadAndFailureNothing)
{
    CCity* city = LoadPenal();
    LoadFiringSquad();
    // Success shows one prop, the firing squad, and failure none. Both still start, run for 9
    // seconds of stage time and close at the end, so a failed tactic is an empty stage and not a
    // refused scene.
    const struct {
        bool success;
        size_t props;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        CMassExecutionVignette v;
        v.m_bSuccess = c.success;
        v.SetLocation(ZqString("Prison"), "Prison", city);
        ASSERT_TRUE(v.Start());
        v.Run();
        EXPECT_TRUE(v.m_bCloseAtEnd);
        EXPECT_EQ(v.m_kProps.size(), c.props) << c.success;
        EXPECT_TRUE(v.m_kCrowd.empty());
        EXPECT_EQ(v.m_fStageDuration, 9.0f);

        CMassExecutionAftermathVignette after;
        after.m_bSuccess = c.success;
        after.SetLocation(ZqString("Prison"), "Prison", city);
        ASSERT_TRUE(after.Start());
        after.Run();
        EXPECT_TRUE(after.m_bCloseAtEnd);
        EXPECT_TRUE(after.m_kProps.empty());
        EXPECT_EQ(after.m_fStageDuration, 12.0f);
        // The aftermath's crowd is checked only for failure here; the people of a successful one
        // are counted in the test of the soldier lines.
        if (!c.success) {
            EXPECT_TRUE(after.m_kCrowd.empty());
        }
    }
}

TEST_F(MassExecutionTest, CamerasByPoint)
{
    CCity* city = LoadPenal();
    CMassExecutionVignette v;
    v.SetLocation(ZqString("Prison"), "Prison", city);
    ASSERT_TRUE(v.Start());
    auto camera = ExecutionCamera(60.0f);
    v.PositionCamera(*camera);
    camera->ApplyMovement(0.0f, true);
    EXPECT_EQ(camera->GetPosition().x, v.m_vCentre.x);
    EXPECT_EQ(camera->GetPosition().y, v.m_vCentre.y);
    EXPECT_EQ(camera->GetZoom(), 0.3f);
    // The offset is 80 degrees in radians. The prison's heading is -0.25, so the camera ends near
    // 0.25 - 1.396 = -1.146.
    EXPECT_FLOAT_EQ(camera->GetHeading(), -v.m_fHeading - 1.3962634f);
    // Kept so that the orbit is measured as a change: 2 units of time turn the camera by 0.1, or
    // 0.05 for each, with the zoom left alone.
    const float before = camera->GetHeading();
    v.OrbitCamera(*camera, 2.0f);
    camera->ApplyMovement(0.0f, true);
    EXPECT_NEAR(camera->GetHeading() - before, 0.1f, 1e-5);
    EXPECT_EQ(camera->GetZoom(), 0.3f);

    // Aftermath, point 1: 40 behind the point, turned with the scene.
    CMassExecutionAftermathVignette one;
    one.SetLocation(ZqString("Prison"), "Prison", city);
    ASSERT_TRUE(one.Start());
    auto first = ExecutionCamera(60.0f);
    one.PositionCamera(*first);
    first->ApplyMovement(0.0f, true);
    float bx = one.m_vCentre.x;
    // Expected place in layout terms, before the scene's turn is applied.
    float by = one.m_vCentre.y - 40.0f;
    // Changes both coordinates in place, turning them about the centre; the distance check below
    // confirms that the 40 is kept.
    one.LayoutToWorld(bx, by, nullptr, false);
    EXPECT_NEAR(first->GetPosition().x, bx, 1e-3);
    EXPECT_NEAR(first->GetPosition().y, by, 1e-3);
    EXPECT_NEAR(std::hypot(bx - one.m_vCentre.x, by - one.m_vCentre.y), 40.0f, 1e-3);
    EXPECT_EQ(first->GetZoom(), 0.5f);
    // A quarter turn, 90 degrees, where the execution's own camera at this point uses 80.
    EXPECT_FLOAT_EQ(first->GetHeading(), -one.m_fHeading - 1.5707964f);
    EXPECT_EQ(one.m_iOrbitBit, 1);

    // Point 2: where the base put it.
    CMassExecutionAftermathVignette two;
    two.SetLocation(ZqString("Yard"), "Yard", city);
    ASSERT_TRUE(two.Start());
    auto second = ExecutionCamera(60.0f);
    two.PositionCamera(*second);
    second->ApplyMovement(0.0f, true);
    EXPECT_EQ(second->GetPosition().x, two.m_vCentre.x);
    EXPECT_EQ(second->GetZoom(), 0.4f);
    // Here the offset is 110 degrees, and the zoom 0.4 instead of the 0.5 of point 1.
    EXPECT_FLOAT_EQ(second->GetHeading(), -two.m_fHeading - 1.9198622f);
    EXPECT_EQ(two.m_iOrbitBit, 1);
}

TEST_F(MassExecutionTest, ExecutionCues)
{
    // Only the third cue varies. On success it steps from 131 to 132 between margins 4 and 5; on
    // failure it is 130 even with a margin of 9.
    const struct {
        bool success;
        int32_t margin;
        int32_t third;
    } cases[] = {{true, 5, 132}, {true, 4, 131}, {false, 9, 130}};
    for (const auto& c : cases) {
        CMassExecutionVignette v;
        v.m_bSuccess = c.success;
        v.m_iScale = c.margin;
        v.ChooseSounds();
        EXPECT_EQ(v.m_aSoundKey[0], 415);
        EXPECT_EQ(v.m_aSoundKey[1], 416);
        EXPECT_EQ(v.m_aSoundKey[2], c.third) << c.success << " " << c.margin;
        EXPECT_EQ(v.m_aSoundKey[3], -1);
    }
}

TEST_F(MassExecutionTest, AftermathCuesInTheirOrder)
{
    // success, suppressed, regime violence, movement violence, lethal.
    const struct {
        bool success, suppressed, regime, movement, lethal;
        int32_t cues[4];
    } cases[] = {
        {true, true, true, true, true, {422, 428, 138, 144}},
        {false, false, false, false, true, {421, 427, 137, 143}},
        {false, true, true, false, true, {419, 425, 135, 141}},
        {false, true, true, true, true, {419, 425, 135, 141}},
        {false, true, true, false, false, {418, 424, 134, 140}},
        {false, true, false, false, false, {420, 426, 136, 142}},
        {false, true, false, true, false, {417, 423, 133, 139}},
        {false, false, false, true, false, {417, 423, 133, 139}},
    };
    // Counted only for the failure message, since several rows share the same cues and these would
    // not tell them apart.
    int row = 0;
    for (const auto& c : cases) {
        CMassExecutionAftermathVignette v;
        v.m_bSuccess = c.success;
        v.m_bSuppressed = c.suppressed;
        v.m_bRegimeViolence = c.regime;
        v.m_bMovementViolence = c.movement;
        v.m_bLethal = c.lethal;
        v.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.m_aSoundKey[i], c.cues[i]) << "row " << row << " cue " << i;
        ++row;
    }
}

TEST_F(MassExecutionTest, TheSceneTableMakesBoth)
{
    // Only the class name is filled in, so both scenes must be made from a request whose other
    // fields hold their defaults.
    model::SceneRequest request;
    request.sceneClass = "CMassExecutionVignette";
    std::unique_ptr<CVignette> execution(MakeSceneVignette(request));
    EXPECT_NE(dynamic_cast<CMassExecutionVignette*>(execution.get()), nullptr);
    request.sceneClass = "CMassExecutionAftermathVignette";
    std::unique_ptr<CVignette> aftermath(MakeSceneVignette(request));
    ASSERT_NE(dynamic_cast<CMassExecutionAftermathVignette*>(aftermath.get()), nullptr);
    EXPECT_STREQ(aftermath->m_sTitle.CStr(), "Mass Execution Aftermath");
}

TEST_F(MassExecutionTest, SoldierLinesAreSoldiersWhateverTheArmyFlag)
{
    CCity* city = LoadPenal();
    // The riot policeman and the second soldier are loaded so that a wrong choice has a model to
    // show up as.
    LoadExecutionLooks({"Soldier 01", "Soldier 02", "Riot Cop Rifle"});
    for (const bool army : {false, true}) {
        CMassExecutionVignette v;
        v.m_bSuccess = true;
        v.m_bMilitary = army;
        v.SetLocation(ZqString("Yard"), "Yard", city);
        ASSERT_TRUE(v.Start());
        ASSERT_EQ(v.m_iExecutionPoint, 2);
        // Start has to come first because it sets the centre, and Run must come after, because
        // people are placed only on ground they may stand on.
        OpenGroundAround(city, v.m_vCentre, 40.0f);
        v.Run();
        const std::map<std::string, size_t> models = CrowdModels(v);
        // The count is 0 or 1, so this allows no model but "Soldier 01"; the next line rules out
        // an empty crowd.
        EXPECT_EQ(models.size(), models.count("Soldier 01")) << army;
        EXPECT_GT(models.count("Soldier 01"), 0u) << army;
        // An upper limit only, as the number placed depends on the ground.
        EXPECT_LE(v.m_kCrowd.size(), 20u) << army;

        // The aftermath's cordon wears the unit model.
        CMassExecutionAftermathVignette after;
        after.m_bSuccess = true;
        after.m_bMilitary = army;
        after.SetLocation(ZqString("Prison"), "Prison", city);
        ASSERT_TRUE(after.Start());
        OpenGroundAround(city, after.m_vCentre, 60.0f);
        after.Run();
        const std::map<std::string, size_t> cordon = CrowdModels(after);
        // Unlike the firing line, the cordon follows the army flag: soldiers with it, riot police
        // without it.
        const char* unit = army ? "Soldier 01" : "Riot Cop Rifle";
        EXPECT_GT(cordon.count(unit), 0u) << army;
        EXPECT_EQ(cordon.size(), cordon.count(unit)) << army;
        EXPECT_LE(after.m_kCrowd.size(), 80u) << army;
    }
}
