// The crowd tables as outside data (weights, duplicates, numbers and file
// names), the people and vehicles drawn from them, and the ambient counts.
#include <gtest/gtest.h>

#include <cmath>

#include "Actor2DTemplate.h"
#include "CityPopulations.h"
#include "CrowdTables.h"
#include "FakeAgentCity.h"
#include "NiExtTestSupport.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "platform/crt/CrtRand.h"

namespace {

class CrowdTablesTest : public NiExtFilesTest {
protected:
    void SetUp() override
    {
        NiExtFilesTest::SetUp();
        m_kTemplate = ReadSceneFixture("actor_template_10_2_0_0.txt");
        WriteScene("Chars/HIGH/walk_sequence.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
    }
    void TearDown() override
    {
        city.planner->DeleteAgentsOfKind(0);
        ClearCrowdCharacterTable();
        ClearCrowdVehicleTable();
        NiExtFilesTest::TearDown();
    }
    // A template file whose model name is `model`.
    void WriteLook(const std::string& file, const std::string& model)
    {
        WriteScene("Chars/HIGH/" + file + ".chf", Replaced(m_kTemplate, "text \"walker\"", "text \"" + model + "\""));
    }
    void WriteVehicle(const std::string& file)
    {
        WriteScene("Cars/" + file + ".nif",
                   Replaced(ReadSceneFixture("cobject3d_10_2_0_0.txt"), "text \"Crate\"", "text \"" + file + "\""));
    }
    std::vector<std::string> PeopleModels()
    {
        std::vector<std::string> names;
        for (CCityAgent* agent : city.planner->GetAgents())
            if (auto* person = dynamic_cast<CPedestrianAgent*>(agent))
                names.push_back(person->GetActor()->GetTemplate()->GetName());
        return names;
    }

    std::string m_kTemplate;
    fakes::AgentCity city;
};

const char* const kCharacterHeader =
    "Filename,WalkSpeedMultiplier,RunSpeedMultiplier,Distribution01,D2,D3,D4,D5,D6,D7,D8,D9,D10\n";

}  // namespace

TEST_F(CrowdTablesTest, WeightsBecomeThousandthsOfTheirColumn)
{
    WriteLook("a", "Alpha");
    WriteLook("a2", "Alpha");
    WriteLook("b", "Beta");
    WriteLook("c", "Gamma");
    // Found through "..\\evil", were file names allowed to leave their folder.
    WriteScene("Chars/evil.chf", Replaced(m_kTemplate, "text \"walker\"", "text \"Evil\""));
    WriteScene("Chars/walk_sequence.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
    // Column 0: 1 and 3; column 1: zeros; column 2: three ones; column 3:
    // weights that overflow an int once multiplied, and a negative one.
    Write("Chars/Characters.csv", std::string(kCharacterHeader) +
                                      "a,1.5,2,1,0,1,2000000000,0,0,0,0,0,0\n"
                                      "a2,9,9,100,0,100,0,0,0,0,0,0,0\n"
                                      "b,nan,inf,3,0,1,2000000000,0,0,0,0,0,0\n"
                                      "c,1,1,0,0,1,-5,0,0,0,0,0,0\n"
                                      "..\\evil,1,1,50,0,0,0,0,0,0,0,0,0\n");
    EXPECT_EQ(LoadCrowdCharacterTable("Chars/"), 3);
    const CharacterTableRow* alpha = FindCharacterRow("Alpha");
    const CharacterTableRow* beta = FindCharacterRow("Beta");
    const CharacterTableRow* gamma = FindCharacterRow("Gamma");
    ASSERT_TRUE(alpha && beta && gamma);
    EXPECT_EQ(alpha->fileName, "a");  // the first of two rows with one model stays
    EXPECT_EQ(alpha->walkSpeedMultiplier, 1.5f);
    EXPECT_EQ(beta->walkSpeedMultiplier, 0.0f);
    EXPECT_EQ(beta->runSpeedMultiplier, 0.0f);
    const struct {
        int column;
        int32_t alpha, beta, gamma;
    } cases[] = {{0, 250, 750, 0}, {1, 0, 0, 0}, {2, 333, 333, 333}, {3, 500, 500, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(alpha->distribution[c.column], c.alpha) << c.column;
        EXPECT_EQ(beta->distribution[c.column], c.beta) << c.column;
        EXPECT_EQ(gamma->distribution[c.column], c.gamma) << c.column;
    }
    EXPECT_EQ(FindCharacterRow("walker"), nullptr);
    EXPECT_EQ(FindCharacterRow("Evil"), nullptr);
}

TEST_F(CrowdTablesTest, DrawsPickPeopleByTheirWeights)
{
    WriteLook("a", "Alpha");
    WriteLook("b", "Beta");
    WriteLook("c", "Gamma");
    Write("Chars/Characters.csv", std::string(kCharacterHeader) + "a,1,1,1,0,1\nb,1,1,0,0,1\nc,1,1,0,0,1\n");
    ASSERT_EQ(LoadCrowdCharacterTable("Chars/"), 3);
    CPedestrianPopulation people(city.planner.get());
    const struct {
        int column, draw;
        const char* model;  // null: nobody
    } cases[] = {{2, 332, "Alpha"}, {2, 333, "Beta"}, {2, 998, "Gamma"}, {2, 999, nullptr},
                 {2, 1999, nullptr}, {0, 0, "Alpha"},  {0, 999, "Alpha"},  {1, 0, nullptr},
                 {1, 500, nullptr},  {10, 0, nullptr}, {-1, 0, nullptr}};
    for (const auto& c : cases) {
        crt::ScriptedRand draws({c.draw});
        CPedestrianAgent* person = people.CreatePersonByIndex(c.column);
        if (!c.model) {
            EXPECT_EQ(person, nullptr) << c.column << " " << c.draw;
            continue;
        }
        ASSERT_NE(person, nullptr) << c.column << " " << c.draw;
        EXPECT_EQ(person->GetActor()->GetTemplate()->GetName(), c.model);
        EXPECT_TRUE(city.planner->HasAgent(person));
    }
    EXPECT_EQ(people.CreatePersonByName("Nobody"), nullptr);
}

TEST_F(CrowdTablesTest, WithoutATableNobodyIsMade)
{
    EXPECT_EQ(LoadCrowdCharacterTable("Chars/"), 0);
    EXPECT_EQ(LoadCrowdVehicleTable("Cars/"), 0);
    CPedestrianPopulation people(city.planner.get());
    CTrafficPopulation traffic(city.planner.get());
    EXPECT_EQ(people.CreatePersonByIndex(0), nullptr);
    EXPECT_EQ(traffic.CreateVehicleByIndex(0), nullptr);
    EXPECT_EQ(traffic.CreateVehicleByName("Van"), nullptr);
    EXPECT_TRUE(city.planner->GetAgents().empty());
}

TEST_F(CrowdTablesTest, VehicleRowsReadTheirCells)
{
    WriteVehicle("van");
    WriteVehicle("bus");
    WriteVehicle("car");
    WriteScene("far.nif", Replaced(ReadSceneFixture("cobject3d_10_2_0_0.txt"), "text \"Crate\"", "text \"far\""));
    Write("Cars/Vehicles.csv", "Name,Filename,Speed,Distribution,Radius\n"
                               "Van,van,12,3,0.5\n"
                               "Van,car,1,1,1\n"
                               "Bus,bus,nan,1,1.5\n"
                               "Far,..\\far,1,1,2\n"
                               "Lost,missing,1,1,2\n");
    EXPECT_EQ(LoadCrowdVehicleTable("Cars/"), 2);
    const auto& rows = CrowdVehicleTable();
    ASSERT_EQ(rows.count("Van"), 1u);
    ASSERT_EQ(rows.count("Bus"), 1u);
    const VehicleTableRow& van = *rows.at("Van");
    const VehicleTableRow& bus = *rows.at("Bus");
    EXPECT_EQ(van.modelPath, "Cars/van.nif");
    EXPECT_EQ(van.speed, 12.0f);
    EXPECT_EQ(van.radius, 5.0f);
    EXPECT_EQ(bus.radius, 1.5f);
    EXPECT_EQ(bus.speed, 0.0f);
    ASSERT_TRUE(van.model);
    EXPECT_STREQ(van.model->NameText(), "van");

    CTrafficPopulation traffic(city.planner.get());
    CVehicleAgent* first = traffic.CreateVehicleByIndex(0);  // name order: Bus, Van
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), &bus);
    EXPECT_EQ(traffic.CreateVehicleByIndex(2), nullptr);
    CVehicleAgent* named = traffic.CreateVehicleByName("Van");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetType(), &van);
    traffic.Clear();
    city.planner->DeleteAgentsOfKind(1);
}

TEST(CrowdPopulationCounts, SmallCitiesStillGetSomeone)
{
    const struct {
        uint32_t cols, rows;
        size_t vehicleTypes;
        int64_t area, people, police, vehicles;
    } cases[] = {
        {12, 12, 100, 36, 540, 9, 108}, {12, 12, 11, 36, 540, 9, 33}, {6, 6, 11, 0, 1, 1, 1},
        {5, 5, 11, 0, 1, 1, 1},         {4, 4, 11, 0, 1, 1, 1},       {4, 12, 11, 0, 1, 1, 1},
        {12, 12, 1, 36, 540, 9, 3},     {12, 12, 0, 36, 540, 9, 0},   {9, 7, 11, 3, 45, 1, 9},
    };
    for (const auto& c : cases) {
        const int64_t area = CityPopulationArea(c.cols, c.rows);
        EXPECT_EQ(area, c.area) << c.cols << "x" << c.rows;
        EXPECT_EQ(AmbientPeopleCount(area), c.people) << c.cols << "x" << c.rows;
        EXPECT_EQ(AmbientPoliceCount(area), c.police) << c.cols << "x" << c.rows;
        EXPECT_EQ(AmbientVehicleCount(area, c.vehicleTypes), c.vehicles) << c.cols << "x" << c.rows;
    }
}
