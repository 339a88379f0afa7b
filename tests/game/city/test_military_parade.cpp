// The military parade: where it may run, its column and spectators by
// outcome, the route about the centre, the camera on the tank and the
// sound cues.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Actor2DTemplate.h"
#include "AgentStates.h"
#include "CCityCamera.h"
#include "CCityTileData.h"
#include "CMilitaryParadeVignette.h"
#include "CityConvoyAgent.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "FakeStateCity.h"
#include "ModelServices.h"
#include "PedestrianAgent.h"
#include "SceneBytes.h"
#include "SceneRequests.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "VignetteCityFixture.h"
#include "platform/crt/CrtRand.h"

namespace {

// Gives the parade tests two optional loaders on top of the shared city fixture. LoadArmour fills
// the vehicle table and LoadSoldiers the actor templates. A test that skips one still gets its
// walkers from Run, but no riders of that sort are looked for, so each test loads just what it
// checks.
class MilitaryParadeTest : public city_test::VignetteCityTest {
protected:
    // Vehicle agents point to their table row and pedestrians to their template, so the cities go
    // first, while both still exist. The data root follows, and the base teardown runs last.
    void TearDown() override
    {
        UnloadAllCities();
        ClearCrowdVehicleTable();
        Actor2DManager::Get()->ReleaseTemplates();
        m_pParadeRoot.reset();
        city_test::VignetteCityTest::TearDown();
    }
    // "APC" and "Tank", both boxes.
    void LoadArmour()
    {
        // Held in a member so that the data root outlives this call and still applies when the
        // test body runs.
        m_pParadeRoot = std::make_unique<ScopedEngineDataRoot>(m_kFolder);
        std::filesystem::create_directories(m_kFolder + "Cars");
        // Both models are the same box scene with the text "Crate" swapped for the file's name. If
        // the fixture ever lost that text, find would return npos and replace would throw, so a
        // changed fixture shows up here.
        for (const char* file : {"apc", "tank"}) {
            std::string model = ReadSceneFixture("cobject3d_10_2_0_0.txt");
            const std::string crate = "text \"Crate\"";
            model.replace(model.find(crate), crate.size(), std::string("text \"") + file + "\"");
            WriteParadeScene(std::string("Cars/") + file + ".nif", model);
        }
        // The stream is a temporary, closed at the end of this statement, so the rows are on disk
        // before the table is loaded below. The Name column, "APC" and "Tank", is what
        // CarriedVehicles reports later; the lower-case Filename column matches the .nif files
        // written above.
        std::ofstream(m_kFolder + "Cars/Vehicles.csv")
            << "Name,Filename,Speed,Distribution,Radius\nAPC,apc,12,0,2\nTank,tank,12,0,2\n";
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
        ASSERT_EQ(LoadCrowdVehicleTable("Cars/"), 2);
    }

    // The two soldiers' looks, one sequence each.
    void LoadSoldiers()
    {
        // LoadArmour may have set the root already, and then it is reused. One is made here for a
        // test that loads soldiers alone.
        if (!m_pParadeRoot)
            m_pParadeRoot = std::make_unique<ScopedEngineDataRoot>(m_kFolder);
        // The folder must exist first, because opening an output file does not create directories.
        // The march sequence is then written before either template that names it is loaded, and
        // both soldiers share it.
        std::filesystem::create_directories(m_kFolder + "Chars/HIGH");
        WriteParadeScene("Chars/HIGH/march.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
        for (const char* model : {"Soldier 01", "Soldier 02"}) {
            WriteParadeScene(std::string("Chars/HIGH/") + model + ".chf", fakes::ActorTemplateText(model, {"march.nif"}));
            ASSERT_NE(Actor2DManager::Get()->LoadTemplate((std::string("Chars/HIGH/") + model + ".chf").c_str()),
                      nullptr);
        }
    }
    // Turns the text form of a scene into its bytes and writes them below the test folder. Binary
    // mode matters: on Windows a text stream would expand each 0x0A byte and corrupt the file. The
    // target folder must already exist.
    void WriteParadeScene(const std::string& relative, const std::string& text)
    {
        const std::vector<uint8_t> bytes = BuildSceneText(text);
        std::ofstream(m_kFolder + relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Null until a loader runs, which is how LoadSoldiers tells whether a root is already in
    // place.
    std::unique_ptr<ScopedEngineDataRoot> m_pParadeRoot;
};

// The soldiers' models each walker carries.
std::vector<std::string> CarriedSoldiers(const CVignette& v)
{
    // One flat list in walker order, rear row first. The static_cast relies on every parade walker
    // being a convoy agent, while the dynamic_cast passes over riders that are not pedestrians,
    // such as the tank. A walker without soldiers adds nothing, so the length is the number of
    // soldiers in the column.
    std::vector<std::string> models;
    for (CCityAgent* agent : v.m_kWalkers)
        for (const CCityConvoyAgent::Rider& rider : static_cast<CCityConvoyAgent*>(agent)->GetRiders())
            if (auto* person = dynamic_cast<CPedestrianAgent*>(rider.agent))
                models.push_back(person->GetActor()->GetTemplate()->GetName());
    return models;
}

// The position is followed by ApplyMovement with zero time, the same step the tests take after
// each later change and before they read the camera.
std::unique_ptr<CCityCamera> ParadeCamera(float height)
{
    auto camera = std::make_unique<CCityCamera>(nullptr);
    camera->SetPosition(0.0f, 0.0f, height);
    camera->ApplyMovement(0.0f, true);
    return camera;
}

// The vehicle names each walker carries, front walker last.
std::vector<std::vector<std::string>> CarriedVehicles(const CVignette& v)
{
    std::vector<std::vector<std::string>> rows;
    // A walker without a vehicle still adds an empty list, so an index in the result is also the
    // index of the walker. The column test depends on this to check the gaps between the vehicles.
    for (CCityAgent* agent : v.m_kWalkers) {
        std::vector<std::string> names;
        for (const CCityConvoyAgent::Rider& rider : static_cast<CCityConvoyAgent*>(agent)->GetRiders())
            if (auto* vehicle = dynamic_cast<CVehicleAgent*>(rider.agent))
                names.push_back(vehicle->GetType()->name);
        rows.push_back(names);
    }
    return rows;
}

} // namespace

// The first vignette runs on the untouched one-cell tile, which shows that the refusals further
// down come from the footprint and not from the building.
TEST_F(MilitaryParadeTest, RefusesABuildingWiderThanOneCell)
{
    CCity* city = LoadCapital();
    CMilitaryParadeVignette v;
    v.SetLocation(ZqString("Ministry"), "Ministry", city);
    ASSERT_NE(v.m_pLocationTile, nullptr);
    EXPECT_TRUE(v.CanRunAtLocation());

    // The tile data is reached through a const accessor and belongs to the city, so the change
    // made here is seen by each vignette placed there afterwards. The copy lets the test put the
    // footprint back before it goes on.
    auto& footprint = const_cast<CCityTileData*>(v.m_pLocationTile->GetTileData())->m_kFootprint;
    const cgrid<CCityTileDataGridObj> kept = footprint;
    // Each size is too large in one direction only, so a check that looked at just the width or
    // just the height would let one of them through.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{2, 1}, {1, 2}}) {
        footprint.Resize(size.first, size.second, CCityTileDataGridObj());
        // A new vignette is placed after the resize, so its location is set against the changed
        // footprint.
        CMilitaryParadeVignette wide;
        wide.SetLocation(ZqString("Ministry"), "Ministry", city);
        EXPECT_FALSE(wide.Start()) << size.first << " x " << size.second;
        // A refused Start leaves the first sound slot at -1, so no cue has been chosen for a
        // parade that does not run.
        EXPECT_EQ(wide.m_aSoundKey[0], -1);
    }
    footprint = kept;

    // A neighbourhood has no tile: the bounds decide.
    CMilitaryParadeVignette street;
    street.SetLocation(ZqString("Docks"), "Docks", city);
    EXPECT_TRUE(street.Start());
    CMilitaryParadeVignette nowhere;
    // This name has neither a tile nor bounds in the test city, and Start must refuse it.
    nowhere.SetLocation(ZqString("Nowhere"), "Nowhere", city);
    EXPECT_FALSE(nowhere.Start());
}

// Checks the column from rear to front. On success it is 5 plain rows, the carriers, 6 plain rows,
// the tank and 6 more, 19 walkers in all. On failure one more rear row makes 20. No soldiers are
// loaded, so the plain rows carry no vehicle and compare as empty lists.
TEST_F(MilitaryParadeTest, TheColumnByOutcome)
{
    CCity* city = LoadCapital();
    LoadArmour();
    const std::vector<std::string> none;
    const std::vector<std::string> carriers{"APC", "APC"};
    const std::vector<std::string> tank{"Tank"};
    const struct {
        bool success;
        int rearRows;
    } cases[] = {{true, 5}, {false, 6}};
    for (const auto& c : cases) {
        CMilitaryParadeVignette v;
        // The outcome is set before Start and Run, since the number of rows depends on it.
        v.m_bSuccess = c.success;
        v.SetLocation(ZqString("Ministry"), "Ministry", city);
        ASSERT_TRUE(v.Start());
        v.Run();
        EXPECT_TRUE(v.m_bCloseAtEnd);
        // With 5 rear rows the carriers land at index 5 and the tank at 5 + 1 + 6 = 12; with 6
        // rear rows they land at 6 and 13. That is why the tank leader is looked up at rearRows +
        // 7.
        std::vector<std::vector<std::string>> expected(static_cast<size_t>(c.rearRows), none);
        expected.push_back(carriers);
        expected.insert(expected.end(), 6, none);
        expected.push_back(tank);
        expected.insert(expected.end(), 6, none);
        EXPECT_EQ(CarriedVehicles(v), expected) << c.success;
        ASSERT_EQ(v.m_pTankLeader, v.m_kWalkers[static_cast<size_t>(c.rearRows) + 7]);
        // The two carriers share one walker and ride 3 to either side of it, so they drive abreast
        // with 6 between their centres.
        const auto& riders = static_cast<CCityConvoyAgent*>(v.m_kWalkers[static_cast<size_t>(c.rearRows)])->GetRiders();
        ASSERT_EQ(riders.size(), 2u);
        EXPECT_EQ(riders[0].offset.x, 3.0f);
        EXPECT_EQ(riders[1].offset.x, -3.0f);
        // Each row a gap of 2 ahead of the one behind it, on the first leg.
        const NiPoint3 rear = v.m_kWalkers[0]->GetWorldPosition();
        const NiPoint3 next = v.m_kWalkers[1]->GetWorldPosition();
        EXPECT_NEAR(std::hypot(next.x - rear.x, next.y - rear.y), 2.0f, 1e-3);
        // End must clear the tank leader along with the walkers, because it points to one of them
        // and would otherwise be left dangling.
        v.End();
        EXPECT_TRUE(v.m_kWalkers.empty());
        EXPECT_EQ(v.m_pTankLeader, nullptr);
    }
}

// Counts follow from the column: 19 walkers less the carrier row and the tank row leave 17 rows of
// 5, or 85 soldiers. The failed parade has 18 such rows, or 90.
TEST_F(MilitaryParadeTest, SoldierRowsOfFiveByTheDraws)
{
    CCity* city = LoadCapital();
    LoadArmour();
    LoadSoldiers();
    // Odd draws march as "Soldier 01", even ones as "Soldier 02".
    const struct {
        bool success;
        int draw;
        size_t soldiers;
        const char* model;
    } cases[] = {{true, 1, 85, "Soldier 01"}, {false, 2, 90, "Soldier 02"}};
    for (const auto& c : cases) {
        CMilitaryParadeVignette v;
        v.m_bSuccess = c.success;
        v.SetLocation(ZqString("Ministry"), "Ministry", city);
        ASSERT_TRUE(v.Start());
        {
            // The single scripted value serves every draw, so the whole column gets one model. The
            // inner scope ends the script straight after Run, and the checks below do not draw
            // from it.
            crt::ScriptedRand draws({c.draw});
            v.Run();
        }
        const std::vector<std::string> models = CarriedSoldiers(v);
        EXPECT_EQ(models, std::vector<std::string>(c.soldiers, c.model)) << c.success;
        // Walker 0 leads the rearmost row, which holds soldiers under both outcomes.
        const auto& row = static_cast<CCityConvoyAgent*>(v.m_kWalkers[0])->GetRiders();
        ASSERT_EQ(row.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // The five offsets are -5, -2.5, 0, 2.5 and 5, so the row is centred on its walker.
            EXPECT_EQ(row[i].offset.x, static_cast<float>(i) * 2.5f - 5.0f);
            EXPECT_EQ(row[i].agent->GetState(), StateGroupWalk());
        }
    }
}

// The cases cover suppression with and without violence, and violence by the movement without
// suppression. Start and Run still work and the stage still lasts 11 seconds, but neither marchers
// nor spectators appear, although the vehicles are loaded.
TEST_F(MilitaryParadeTest, OtherOutcomesSpawnNobody)
{
    CCity* city = LoadCapital();
    LoadArmour();
    const struct {
        bool suppressed, regime, movement;
    } cases[] = {{true, false, false}, {true, true, false}, {true, true, true}, {false, false, true}};
    for (const auto& c : cases) {
        CMilitaryParadeVignette v;
        v.m_bSuppressed = c.suppressed;
        v.m_bRegimeViolence = c.regime;
        v.m_bMovementViolence = c.movement;
        v.SetLocation(ZqString("Ministry"), "Ministry", city);
        ASSERT_TRUE(v.Start());
        auto camera = ParadeCamera(80.0f);
        // A position away from the origin makes it visible if the camera is moved.
        camera->SetPosition(7.0f, 9.0f, 80.0f);
        camera->ApplyMovement(0.0f, true);
        // A heading other than zero separates pi minus the heading from plain pi, so the sign and
        // the use of the heading are both checked.
        v.m_fHeading = 0.5f;
        v.PositionCamera(*camera);
        v.Run();
        // Applied again after Run so that a move requested there would show. With no tank to look
        // at, x is still 7.
        camera->ApplyMovement(0.0f, true);
        EXPECT_TRUE(v.m_kWalkers.empty());
        EXPECT_TRUE(v.m_kLining.empty());
        EXPECT_EQ(v.m_pTankLeader, nullptr);
        EXPECT_EQ(v.m_fStageDuration, 11.0f);
        EXPECT_EQ(camera->GetZoom(), 0.2f);
        EXPECT_FLOAT_EQ(camera->GetHeading(), 3.14159265f - 0.5f);
        EXPECT_EQ(camera->GetPosition().x, 7.0f);
    }
}

// The first route point lies at (40, 45) from the centre and turns counter-clockwise with the
// heading. At 0 the offset stays (40, 45); at 0.7 it becomes about (1.60, 60.19). The zero case
// alone would not notice a missing or reversed rotation.
TEST_F(MilitaryParadeTest, TheRouteLiesAtItsOffsetsTurnedByTheHeading)
{
    CCity* city = LoadCapital();
    LoadArmour();
    for (const float angle : {0.0f, 0.7f}) {
        CMilitaryParadeVignette v;
        v.m_bSuccess = true;
        v.m_fHeading = angle;
        v.SetLocation(ZqString("Ministry"), "Ministry", city);
        ASSERT_TRUE(v.Start());
        v.Run();
        // The rear row stands on the route's first point.
        const NiPoint3 rear = v.m_kWalkers[0]->GetWorldPosition();
        const float c = std::cos(angle), s = std::sin(angle);
        EXPECT_NEAR(rear.x - v.m_vCentre.x, 40.0f * c - 45.0f * s, 1e-3) << angle;
        EXPECT_NEAR(rear.y - v.m_vCentre.y, 40.0f * s + 45.0f * c, 1e-3) << angle;
    }
}

// Each frame lasts one second. Frame 3 begins at exactly 3 seconds and still holds the zoom at
// 0.2, so the limit itself does not count as past. Frame 4 begins at 4 seconds and adds 0.035,
// which gives 0.235.
TEST_F(MilitaryParadeTest, TheCameraFollowsTheTankAndZoomsOutAfterThreeSeconds)
{
    CCity* city = LoadCapital();
    LoadArmour();
    CMilitaryParadeVignette v;
    v.m_bSuccess = true;
    v.SetLocation(ZqString("Ministry"), "Ministry", city);
    ASSERT_TRUE(v.Start());
    auto camera = ParadeCamera(80.0f);
    v.PositionCamera(*camera);
    v.Run();
    ASSERT_NE(v.m_pTankLeader, nullptr);
    // Read once, because the loop does not update the walkers and the tank stands still. The
    // camera takes its x and y and keeps its own height of 80.
    const NiPoint3 tank = v.m_pTankLeader->GetWorldPosition();
    float zoom = 0.2f;
    for (int frame = 0; frame < 5; ++frame) {
        v.OrbitCamera(*camera, 1.0f);
        camera->ApplyMovement(0.0f, true);
        // Added before the time grows: frames at 4 s and 5 s.
        if (frame >= 4)
            zoom += 0.035f;
        EXPECT_NEAR(camera->GetZoom(), zoom, 1e-5) << frame;
        EXPECT_EQ(camera->GetPosition().x, tank.x);
        EXPECT_EQ(camera->GetPosition().y, tank.y);
        EXPECT_EQ(camera->GetPosition().z, 80.0f);
    }
    EXPECT_EQ(v.m_fCameraTime, 5.0f);
}

// The margin changes only the third cue, and only on success: 4 gives 301, while 5 and 9 give 302,
// so 5 itself belongs to the upper side. A failed parade has 303 at both margins tried. The last
// slot stays -1 in all cases.
TEST_F(MilitaryParadeTest, SoundCuesByOutcomeAndMargin)
{
    const struct {
        bool success;
        int32_t margin;
        int32_t cues[4];
    } cases[] = {{true, 5, {524, 526, 302, -1}},
                 {true, 9, {524, 526, 302, -1}},
                 {true, 4, {524, 526, 301, -1}},
                 {false, 5, {525, 527, 303, -1}},
                 {false, 0, {525, 527, 303, -1}}};
    for (const auto& c : cases) {
        CMilitaryParadeVignette v;
        v.m_bSuccess = c.success;
        v.m_iScale = c.margin;
        // Called directly, without a location or Start, since the choice needs only the outcome
        // and the margin.
        v.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.m_aSoundKey[i], c.cues[i]) << c.success << " " << c.margin << " " << i;
    }
}

// The scene is looked up by its class name as text. The caller owns the result, and the
// dynamic_cast proves that the right class was built. The request's outcome must reach m_bSuccess,
// on which the column and the cues depend.
TEST_F(MilitaryParadeTest, TheSceneTableMakesIt)
{
    model::SceneRequest request;
    request.sceneClass = "CMilitaryParadeVignette";
    request.succeeded = true;
    std::unique_ptr<CVignette> made(MakeSceneVignette(request));
    ASSERT_NE(dynamic_cast<CMilitaryParadeVignette*>(made.get()), nullptr);
    EXPECT_TRUE(made->m_bSuccess);
    EXPECT_STREQ(made->m_sTitle.CStr(), "Military Parade");
}
