// The raid on a building, in the sample city: the door test, the vehicles
// by outcome, the squad and bystanders the truck holds, the camera and
// the cues.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "NiTexture.h"
#include "Actor2DTemplate.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CRaidBuildingVignette.h"
#include "CTileLibrary.h"
#include "CityAgent.h"
#include "CityRegistry.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "FakeStateCity.h"
#include "SceneBytes.h"
#include "SceneRequests.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"

namespace {

// Loads the sample city with no crowd data, so that a raid can only use the vehicle types and the
// squad look a test has written itself. SetUp changes settings shared by the whole process and
// TearDown puts them back. A test loads its vehicles and cops first and runs the raid afterwards,
// because types missing at that moment are left out of the scene.
class RaidBuildingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs that go on at the same time out of each other's folder.
        m_kFolder = testing::TempDir() + "/raid_" + std::to_string(::getpid()) + "/";
        // An ofstream does not create folders, so both must exist before a helper writes into
        // them.
        std::filesystem::create_directories(m_kFolder + "Cars");
        std::filesystem::create_directories(m_kFolder + "Chars/HIGH");
        // The library is shared by the process and may still hold tiles from an earlier test.
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
        // The city loads without the shipped crowd: each test brings the
        // vehicles and the squad it needs.
        SetCrowdFolders("NoCrowd\\", "NoCrowd\\", "NoCrowd\\");
        m_pkCity = CreateCity(ZqString("Vellamar"), "Vellamar.lay", m_kData + "/Scenarios/Sample/");
        ASSERT_EQ(LoadAllCities(), 1);
        ASSERT_EQ(m_pkCity->GetErrorCode(), 0);
    }
    void TearDown() override
    {
        // The city goes first, while the vehicle table, templates and tiles loaded beside it still
        // exist.
        UnloadAllCities();
        SetCrowdFolders("Characters\\", "Vehicles\\", "Animations\\");
        ClearCrowdVehicleTable();
        Actor2DManager::Get()->ReleaseTemplates();
        CTileLibrary::Get().Clear();
        std::filesystem::remove_all(m_kFolder);
    }
    // Writes a scene given as text in its binary form. The stream is a temporary, so the file is
    // closed by the end of the statement and can be loaded straight away.
    void WriteRaidScene(const std::string& relative, const std::string& text)
    {
        const std::vector<uint8_t> bytes = BuildSceneText(text);
        std::ofstream(m_kFolder + relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Vehicle types of those names, each its own box.
    void LoadRaidVehicles(const std::vector<std::string>& names)
    {
        // Points file lookups at the temporary folder for this call only; the root of the sample
        // data applies again when the function returns.
        ScopedEngineDataRoot root(m_kFolder);
        std::string table = "Name,Filename,Speed,Distribution,Radius\n";
        for (const std::string& name : names) {
            std::string model = ReadSceneFixture("cobject3d_10_2_0_0.txt");
            const std::string crate = "text \"Crate\"";
            // Gives the copied box its own name. If the fixture no longer held this text, find
            // would return npos and replace would throw.
            model.replace(model.find(crate), crate.size(), "text \"" + name + "\"");
            WriteRaidScene("Cars/" + name + ".nif", model);
            // The row gives speed 12, distribution 0 and radius 2. The raid is later expected to
            // drive at 10, so that speed cannot have come from this table.
            table += name + "," + name + ",12,0,2\n";
        }
        std::ofstream(m_kFolder + "Cars/Vehicles.csv") << table;
        ASSERT_EQ(LoadCrowdVehicleTable("Cars/"), static_cast<int>(names.size()));
    }
    // The squad's look, one sequence.
    void LoadRiotCops()
    {
        ScopedEngineDataRoot root(m_kFolder);
        // The sequence is written before the template that lists it is loaded.
        WriteRaidScene("Chars/HIGH/stand.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
        WriteRaidScene("Chars/HIGH/Riot Cop Shield.chf", fakes::ActorTemplateText("Riot Cop Shield", {"stand.nif"}));
        ASSERT_NE(Actor2DManager::Get()->LoadTemplate("Chars/HIGH/Riot Cop Shield.chf"), nullptr);
    }
    // A raid on the Forum Headquarters, started.
    std::unique_ptr<CRaidBuildingVignette> Raid(bool success, bool army)
    {
        // Returns the raid started but not run, so that a test can still change its heading or
        // look at the empty scene.
        auto raid = std::make_unique<CRaidBuildingVignette>();
        raid->m_bSuccess = success;
        raid->m_bMilitary = army;
        raid->SetLocation(ZqString("Forum"), "BLDG_FORUM_HQ", m_pkCity);
        EXPECT_TRUE(raid->Start());
        return raid;
    }
    // The names come in the order in which the raid added the vehicles, and the tests compare that
    // order.
    static std::vector<std::string> VehicleNames(const CVignette& v)
    {
        std::vector<std::string> names;
        for (CCityAgent* agent : v.m_kVehicles)
            names.push_back(static_cast<CVehicleAgent*>(agent)->GetType()->name);
        return names;
    }

    const std::string m_kData = (std::filesystem::path(VLTR_SOURCE_DIR) / "data").string();
    // Initialised from m_kData, so it has to stay declared after it: members are built in the
    // order of declaration.
    ScopedEngineDataRoot m_kRoot{m_kData};
    std::string m_kFolder;
    CCity* m_pkCity = nullptr;
};

} // namespace

TEST_F(RaidBuildingTest, ABuildingWithoutADoorWithinFiftyIsRefused)
{
    CRaidBuildingVignette forum;
    forum.SetLocation(ZqString("Forum"), "BLDG_FORUM_HQ", m_pkCity);
    EXPECT_TRUE(forum.Start());
    // The cue of a failed raid, which is the outcome when no flag has been set.
    EXPECT_EQ(forum.m_aSoundKey[0], 514);
    // Far from every building: the bounds of a neighbourhood whose centre
    // is away from any door would do, but a location without bounds fails
    // first.
    CRaidBuildingVignette nowhere;
    nowhere.SetLocation(ZqString("Nowhere"), "Nowhere", m_pkCity);
    EXPECT_FALSE(nowhere.Start());
    // Without a city there is no door index.
    CRaidBuildingVignette lost;
    // The check must cope with a missing city and answer false.
    EXPECT_FALSE(lost.CanRunAtLocation());
}

TEST_F(RaidBuildingTest, WithoutTheTruckOnlyTheCarsDriveIn)
{
    LoadRaidVehicles({"PoliceCar"});
    // The squad's look is available here, so the empty crowd below is due to the missing truck
    // alone.
    LoadRiotCops();
    auto raid = Raid(false, false);
    raid->Run();
    EXPECT_EQ(VehicleNames(*raid), (std::vector<std::string>{"PoliceCar", "PoliceCar"}));
    EXPECT_TRUE(raid->m_kCrowd.empty());
    EXPECT_TRUE(raid->m_groups.empty());
    EXPECT_TRUE(raid->m_bCloseAtEnd);
}

TEST_F(RaidBuildingTest, VehiclesByTheArmyFlagAtTheirPointsUnturned)
{
    LoadRaidVehicles({"PoliceCar", "RiotSquadTruck", "Jeep", "APC"});
    for (const bool army : {false, true}) {
        auto raid = Raid(true, army);
        // Turned after the start on purpose: the positions below are plain offsets from the
        // centre, so a raid that applied the heading would miss them.
        raid->m_fHeading = 1.0f;
        raid->Run();
        const std::vector<std::string> expected =
            army ? std::vector<std::string>{"Jeep", "Jeep", "APC"}
                 : std::vector<std::string>{"PoliceCar", "PoliceCar", "RiotSquadTruck"};
        EXPECT_EQ(VehicleNames(*raid), expected);
        ASSERT_EQ(raid->m_kVehicles.size(), 3u);
        const float x = raid->m_vCentre.x;
        const float y = raid->m_vCentre.y;
        // Two cars begin 40 to either side and 42 below the centre in y, the heavy vehicle 20 to
        // the right and 50 below.
        const float starts[3][2] = {{x - 40.0f, y - 42.0f}, {x + 40.0f, y - 42.0f}, {x + 20.0f, y - 50.0f}};
        for (size_t i = 0; i < 3; ++i) {
            const NiPoint3 at = raid->m_kVehicles[i]->GetWorldPosition();
            EXPECT_EQ(at.x, starts[i][0]) << i;
            EXPECT_EQ(at.y, starts[i][1]) << i;
            EXPECT_EQ(raid->m_kVehicles[i]->GetSpeed(), 10.0f) << i;
        }
    }
}

TEST_F(RaidBuildingTest, TheSquadWaitsWholeSecondsAndTheTruckHoldsTheGroups)
{
    LoadRaidVehicles({"PoliceCar", "RiotSquadTruck"});
    LoadRiotCops();
    const struct {
        bool success;
        std::vector<int32_t> waits;
    } cases[] = {{true, {0, 0, 1, 1, 2, 3, 3, 4}}, {false, {0, 0, 0, 0, 1, 1, 1, 2}}};
    for (const auto& c : cases) {
        auto raid = Raid(c.success, false);
        raid->Run();
        ASSERT_EQ(raid->m_kVehicles.size(), 3u);
        // The truck is added after the two cars.
        CCityAgent* truck = raid->m_kVehicles[2];
        // The squad fills the first eight places of the crowd; bystanders follow from index 8.
        ASSERT_GE(raid->m_kCrowd.size(), 8u) << c.success;
        std::vector<int32_t> waits;
        for (size_t i = 0; i < 8; ++i) {
            waits.push_back(raid->m_kCrowd[i]->GetBehaviourParam());
            EXPECT_EQ(raid->m_kCrowd[i]->GetState(), nullptr) << "held until the truck parks";
        }
        EXPECT_EQ(waits, c.waits) << c.success;
        // The squad hangs on triggerB in both outcomes. The bystanders of a failed raid form a
        // second group on triggerA, which stays null after a success.
        ASSERT_NE(truck->triggerB, nullptr);
        if (c.success) {
            EXPECT_EQ(raid->m_kCrowd.size(), 8u) << "no bystanders after a success";
            EXPECT_EQ(truck->triggerA, nullptr);
            EXPECT_EQ(raid->m_groups.size(), 1u);
        } else {
            EXPECT_EQ(raid->m_groups.size(), 2u);
            ASSERT_NE(truck->triggerA, nullptr);
            for (size_t i = 8; i < raid->m_kCrowd.size(); ++i)
                EXPECT_EQ(raid->m_kCrowd[i]->GetBehaviourParam(), 800);
        }
        // Parking releases the groups: every member takes a state then
        // (the test look, short of the police sequences, may wander).
        if (truck->triggerA)
            truck->triggerA->Fire();
        // Fired by hand, so the test does not have to drive the truck to its parking place.
        truck->triggerB->Fire();
        for (CCityAgent* member : raid->m_kCrowd)
            EXPECT_NE(member->GetState(), nullptr);
        // End also empties the vehicles' groups, so nothing held back for the truck remains.
        raid->End();
        EXPECT_TRUE(raid->m_kCrowd.empty());
        EXPECT_TRUE(raid->m_groups.empty());
    }
}

TEST_F(RaidBuildingTest, OtherOutcomesAreEmpty)
{
    // The vehicle types are loaded, so the empty scene comes from the outcome and not from missing
    // data.
    LoadRaidVehicles({"PoliceCar", "RiotSquadTruck"});
    auto raid = std::make_unique<CRaidBuildingVignette>();
    // Neither success nor plain failure: a raid without this flag would send at least the two
    // cars.
    raid->m_bSuppressed = true;
    raid->SetLocation(ZqString("Forum"), "BLDG_FORUM_HQ", m_pkCity);
    ASSERT_TRUE(raid->Start());
    raid->Run();
    EXPECT_TRUE(raid->m_kVehicles.empty());
    EXPECT_TRUE(raid->m_kCrowd.empty());
    EXPECT_EQ(raid->m_fStageDuration, 12.0f);
}

TEST_F(RaidBuildingTest, CameraAndCues)
{
    auto raid = Raid(true, false);
    raid->m_fHeading = 0.3f;
    auto camera = std::make_unique<CCityCamera>(nullptr);
    // The height of 70 is set beforehand to show that positioning the camera changes x and y only.
    camera->SetPosition(0.0f, 0.0f, 70.0f);
    camera->ApplyMovement(0.0f, true);
    raid->PositionCamera(*camera);
    camera->ApplyMovement(0.0f, true);
    EXPECT_EQ(camera->GetPosition().x, raid->m_vCentre.x);
    // The camera sits 20 below the centre in y, and this offset is not turned with the scene; only
    // the camera's heading follows it, with the sign reversed.
    EXPECT_EQ(camera->GetPosition().y, raid->m_vCentre.y - 20.0f);
    EXPECT_EQ(camera->GetPosition().z, 70.0f);
    EXPECT_EQ(camera->GetZoom(), 0.2f);
    EXPECT_FLOAT_EQ(camera->GetHeading(), -0.3f);
    raid->OrbitCamera(*camera, 1.0f);
    raid->OrbitCamera(*camera, 1.0f);
    camera->ApplyMovement(0.0f, true);
    EXPECT_EQ(camera->GetZoom(), 0.2f) << "the first second holds";
    raid->OrbitCamera(*camera, 1.0f);
    camera->ApplyMovement(0.0f, true);
    // The third call is the first to move the zoom, by 0.04 for its one second, from 0.2 to 0.24.
    EXPECT_NEAR(camera->GetZoom(), 0.24f, 1e-5);

    const int32_t succeeded[4] = {513, 515, 270, 272};
    // Each failure key is one above the success key of the same slot.
    const int32_t failed[4] = {514, 516, 271, 273};
    CRaidBuildingVignette cues;
    for (const bool success : {true, false}) {
        cues.m_bSuccess = success;
        // Works on a raid with no city that was never started, and a second call replaces the keys
        // of the first.
        cues.ChooseSounds();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cues.m_aSoundKey[i], success ? succeeded[i] : failed[i]) << success << " " << i;
    }
    // The factory finds the class by its name; the cast gives null if it made a different kind of
    // scene.
    model::SceneRequest request;
    request.sceneClass = "CRaidBuildingVignette";
    std::unique_ptr<CVignette> made(MakeSceneVignette(request));
    EXPECT_NE(dynamic_cast<CRaidBuildingVignette*>(made.get()), nullptr);
}
