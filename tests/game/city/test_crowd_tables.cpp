// The crowd tables as outside data (weights, duplicates, numbers and file
// names), the people and vehicles drawn from them, and the ambient counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Actor2DTemplate.h"
#include "AgentAnimations.h"
#include "AgentStates.h"
#include "CRoadGraph.h"
#include "CCityTileGrid.h"
#include "CityGridParts.h"
#include "CityPopulations.h"
#include "CrowdTables.h"
#include "CsvTable.h"
#include "FakeAgentCity.h"
#include "NiExtTestSupport.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "platform/LoadReports.h"
#include "platform/crt/CrtRand.h"

namespace {

// Writes looks, vehicles and CSV tables as files, then loads them as the game would. The loaded
// tables are reached through free functions and so are shared by all tests in the process, which
// is why TearDown empties them. Looks are named by file in the table but found by model name
// afterwards.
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
        // People hold their templates: they go before the table.
        city.planner->Shutdown();
        // Rows left here would still be found by the next test, which expects to start with empty
        // tables.
        ClearCrowdCharacterTable();
        ClearCrowdVehicleTable();
        NiExtFilesTest::TearDown();
    }
    // A template file whose model name is `model`.
    void WriteLook(const std::string& file, const std::string& model)
    {
        // File and model names differ on purpose: "a.chf" holds the model "Alpha", so a test can
        // tell which of the two a lookup used.
        WriteScene("Chars/HIGH/" + file + ".chf", Replaced(m_kTemplate, "text \"walker\"", "text \"" + model + "\""));
    }
    void WriteVehicle(const std::string& file)
    {
        // The model carries its file's name, so a test can read from a loaded row which file it
        // came from.
        WriteScene("Cars/" + file + ".nif",
                   Replaced(ReadSceneFixture("cobject3d_10_2_0_0.txt"), "text \"Crate\"", "text \"" + file + "\""));
    }
    std::vector<std::string> PeopleModels()
    {
        // Gives the model names in the planner's order. Agents that are not pedestrians fail the
        // cast and are left out.
        std::vector<std::string> names;
        for (CCityAgent* agent : city.planner->GetAgents())
            if (auto* person = dynamic_cast<CPedestrianAgent*>(agent))
                names.push_back(person->GetActor()->GetTemplate()->GetName());
        return names;
    }

    std::string m_kTemplate;
    fakes::AgentCity city;
};

// Three cells come before the ten weights, so column 0 in the tests is the fourth cell of a row.
// Rows may be shorter, and the weights they lack count as 0.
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
    // The sequence is put beside the outside look too, so that look lacks nothing and only its
    // file name can keep it out of the table.
    WriteScene("Chars/walk_sequence.nif", ReadSceneFixture("actor_sequence_10_2_0_0.txt"));
    // Column 0: 1 and 3; column 1: zeros; column 2: three ones; column 3:
    // weights that overflow an int once multiplied, and a negative one.
    Write("Chars/Characters.csv", std::string(kCharacterHeader) +
                                      "a,1.5,2,1,0,1,2000000000,0,0,0,0,0,0\n"
                                      "a2,9,9,100,0,100,0,0,0,0,0,0,0\n"
                                      "b,nan,inf,3,0,1,2000000000,0,0,0,0,0,0\n"
                                      "c,1,1,0,0,1,-5,0,0,0,0,0,0\n"
                                      "..\\evil,1,1,50,0,0,0,0,0,0,0,0,0\n");
    // Five rows give three people: "a2" repeats the model of "a", and the name with ".." leaves
    // the folder.
    EXPECT_EQ(LoadCrowdCharacterTable("Chars/"), 3);
    const CharacterTableRow* alpha = FindCharacterRow("Alpha");
    const CharacterTableRow* beta = FindCharacterRow("Beta");
    const CharacterTableRow* gamma = FindCharacterRow("Gamma");
    ASSERT_TRUE(alpha && beta && gamma);
    EXPECT_EQ(alpha->fileName, "a");  // the first of two rows with one model stays
    EXPECT_EQ(alpha->walkSpeedMultiplier, 1.5f);
    // "nan" and "inf" are read as 0, so they never reach the speed sums.
    EXPECT_EQ(beta->walkSpeedMultiplier, 0.0f);
    EXPECT_EQ(beta->runSpeedMultiplier, 0.0f);
    // Shares are weight * 1000 / column sum, rounded down. Column 0 has 1 + 3, so 250 and 750; had
    // the dropped rows with 100 and 50 counted, Alpha would get 6. Column 1 sums to 0 and must not
    // be divided by. Column 2 gives 333 three times, 999 in all. In column 3 the sum of 4000000000
    // is already too big for a 32-bit int, and the -5 ends as 0.
    const struct {
        int column;
        int32_t alpha, beta, gamma;
    } cases[] = {{0, 250, 750, 0}, {1, 0, 0, 0}, {2, 333, 333, 333}, {3, 500, 500, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(alpha->distribution[c.column], c.alpha) << c.column;
        EXPECT_EQ(beta->distribution[c.column], c.beta) << c.column;
        EXPECT_EQ(gamma->distribution[c.column], c.gamma) << c.column;
    }
    // "walker" is the name in the fixture text before WriteLook replaces it, so finding it would
    // mean a look was read without its own name.
    EXPECT_EQ(FindCharacterRow("walker"), nullptr);
    EXPECT_EQ(FindCharacterRow("Evil"), nullptr);
}

TEST_F(CrowdTablesTest, DrawsPickPeopleByTheirWeights)
{
    WriteLook("a", "Alpha");
    WriteLook("b", "Beta");
    WriteLook("c", "Gamma");
    // Column 0 belongs to Alpha alone, column 1 to nobody, and column 2 is shared equally.
    Write("Chars/Characters.csv", std::string(kCharacterHeader) + "a,1,1,1,0,1\nb,1,1,0,0,1\nc,1,1,0,0,1\n");
    ASSERT_EQ(LoadCrowdCharacterTable("Chars/"), 3);
    CPedestrianPopulation people(city.planner.get());
    // A draw is taken modulo 1000 and compared with the running sum of shares. In column 2 Alpha
    // has 0 to 332, Beta 333 to 665 and Gamma 666 to 998. Rounding leaves 999 to nobody, and 1999
    // counts as 999. Alpha's full 1000 in column 0 has no such gap. Columns -1 and 10 lie outside
    // the ten and give nobody.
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
        // A person is on the planner's list as soon as it is created, so the caller does not add
        // it.
        EXPECT_TRUE(city.planner->HasAgent(person));
    }
    EXPECT_EQ(people.CreatePersonByName("Nobody"), nullptr);
}

// A large table naming a few files over and over, in any letter case, gives
// what its first row for each file gives: the later rows are duplicates.
TEST_F(CrowdTablesTest, RowsRepeatingAFileKeepTheFirst)
{
    WriteLook("a", "Alpha");
    WriteLook("b", "Beta");
    // The second row says "B" for the file "b.chf", so the first row for a file need not spell it
    // as the disk does.
    std::string text = std::string(kCharacterHeader) + "a,2,3,1,0,0,0,0,0,0,0,0,0\nB,4,5,3,0,0,0,0,0,0,0,0,0\n";
    // The repeats carry weight 100 in columns 0 and 1. Were even one of them counted, the shares
    // checked below would change.
    for (int i = 0; i < 3000; ++i)
        text += std::string(i % 3 == 0 ? "A" : i % 3 == 1 ? "b" : "a") + ",9,9,100,100,0,0,0,0,0,0,0,0\n";
    // A row whose file cannot be found must not add its weight: with it the sum would be 5, and
    // Alpha would get 200 instead of 250.
    text += "missing,1,1,1,0,0,0,0,0,0,0,0,0\n";
    Write("Chars/Characters.csv", text);
    EXPECT_EQ(LoadCrowdCharacterTable("Chars/"), 2);
    const CharacterTableRow* alpha = FindCharacterRow("Alpha");
    const CharacterTableRow* beta = FindCharacterRow("Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->fileName, "a");
    EXPECT_EQ(alpha->walkSpeedMultiplier, 2.0f);
    // The row keeps the spelling of its first appearance, "B", and not that of the later "b" rows.
    EXPECT_EQ(beta->fileName, "B");
    EXPECT_EQ(beta->runSpeedMultiplier, 5.0f);
    EXPECT_EQ(alpha->distribution[0], 250);
    EXPECT_EQ(beta->distribution[0], 750);
    // Only the repeated rows have a weight in this column, so 0 shows that none of it was added.
    EXPECT_EQ(alpha->distribution[1], 0);
}

TEST_F(CrowdTablesTest, WithoutATableNobodyIsMade)
{
    // No table file has been written in this test. Loading returns 0 rows and does not fail in any
    // other way.
    EXPECT_EQ(LoadCrowdCharacterTable("Chars/"), 0);
    EXPECT_EQ(LoadCrowdVehicleTable("Cars/"), 0);
    CPedestrianPopulation people(city.planner.get());
    CTrafficPopulation traffic(city.planner.get());
    EXPECT_EQ(people.CreatePersonByIndex(0), nullptr);
    EXPECT_EQ(traffic.CreateVehicleByIndex(0), nullptr);
    EXPECT_EQ(traffic.CreateVehicleByName("Van"), nullptr);
    // A creation that gives null must not leave a half-made agent with the planner.
    EXPECT_TRUE(city.planner->GetAgents().empty());
}

TEST_F(CrowdTablesTest, VehicleRowsReadTheirCells)
{
    WriteVehicle("van");
    WriteVehicle("bus");
    WriteVehicle("car");
    // This file lies one folder above "Cars", where "..\\far" would lead, so it exists and its row
    // can only be dropped for its name.
    WriteScene("far.nif", Replaced(ReadSceneFixture("cobject3d_10_2_0_0.txt"), "text \"Crate\"", "text \"far\""));
    Write("Cars/Vehicles.csv", "Name,Filename,Speed,Distribution,Radius\n"
                               "Van,van,12,3,0.5\n"
                               "Van,car,1,1,1\n"
                               "Bus,bus,nan,1,1.5\n"
                               "Far,..\\far,1,1,2\n"
                               "Lost,missing,1,1,2\n");
    // Two of five rows stay: the second "Van" repeats a name, "Far" leaves the folder and "Lost"
    // has no file.
    EXPECT_EQ(LoadCrowdVehicleTable("Cars/"), 2);
    const auto& rows = CrowdVehicleTable();
    ASSERT_EQ(rows.count("Van"), 1u);
    ASSERT_EQ(rows.count("Bus"), 1u);
    const VehicleTableRow& van = *rows.at("Van");
    const VehicleTableRow& bus = *rows.at("Bus");
    EXPECT_EQ(van.modelPath, "Cars/van.nif");
    EXPECT_EQ(van.speed, 12.0f);
    // The table says 0.5, but the row holds 5, while the 1.5 of the bus is kept as it stands. Code
    // that reads the radius must not expect the table's figure for small values.
    EXPECT_EQ(van.radius, 5.0f);
    EXPECT_EQ(bus.radius, 1.5f);
    EXPECT_EQ(bus.speed, 0.0f);
    ASSERT_TRUE(van.model);
    // The second "Van" row names the file "car", so this name proves that the first row's model
    // was loaded.
    EXPECT_STREQ(van.model->NameText(), "van");

    CTrafficPopulation traffic(city.planner.get());
    // The index counts through the rows sorted by name, not in file order: Bus is 0 although Van
    // comes first in the table, and 2 is past the end.
    CVehicleAgent* first = traffic.CreateVehicleByIndex(0);  // name order: Bus, Van
    ASSERT_NE(first, nullptr);
    // A vehicle points at the table's own row, not at a copy, so the table must not be cleared
    // while vehicles are in use.
    EXPECT_EQ(first->GetType(), &bus);
    EXPECT_EQ(traffic.CreateVehicleByIndex(2), nullptr);
    CVehicleAgent* named = traffic.CreateVehicleByName("Van");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetType(), &van);
    // The vehicles are removed here, while the rows they point to still exist.
    traffic.Clear();
    city.planner->DeleteAgentsOfKind(1);
}

TEST(CrowdPopulationCounts, SmallCitiesStillGetSomeone)
{
    // The expected area is (cols - 6) * (rows - 6): 12 by 12 gives 36 and 9 by 7 gives 3. People
    // are 15 for each unit of area, police a quarter of it, and vehicles 3 times the smaller of
    // area and vehicle types: 36 and 11 give 33. Each count is at least 1, but with no vehicle
    // types there are no vehicles.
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
        // Sides under 6 must be caught one by one. At 5 by 5 the product of -1 and -1 would be an
        // area of 1, and in unsigned numbers 4 - 6 would wrap to a huge value.
        const int64_t area = CityPopulationArea(c.cols, c.rows);
        EXPECT_EQ(area, c.area) << c.cols << "x" << c.rows;
        EXPECT_EQ(AmbientPeopleCount(area), c.people) << c.cols << "x" << c.rows;
        EXPECT_EQ(AmbientPoliceCount(area), c.police) << c.cols << "x" << c.rows;
        EXPECT_EQ(AmbientVehicleCount(area, c.vehicleTypes), c.vehicles) << c.cols << "x" << c.rows;
    }
}

namespace {

// Grid parts that keep only a hand-built road graph.
class RoadOnlyParts : public CCityGridParts {
public:
    CRoadGraph* GetRoadGraph() override { return graph.get(); }
    // The graph is owned here and goes with the grid that holds these parts, but its nodes belong
    // to the fixture.
    std::unique_ptr<CRoadGraph> graph;
};

// Adds two looks, three vehicle rows and a small grid to the table fixture. The vehicle table is
// written but not loaded, so a test that wants traffic loads it itself.
class CrowdPopulateTest : public CrowdTablesTest {
protected:
    void SetUp() override
    {
        CrowdTablesTest::SetUp();
        WriteLook("a", "Alpha");
        WriteLook("cop", "Cop");
        // Cop has weight 0 in column 0, so no draw from that column can give one. Any Cop in the
        // crowd was therefore put there as police.
        Write("Chars/Characters.csv", std::string(kCharacterHeader) + "a,1,1,1\ncop,1,1,0\n");
        ASSERT_EQ(LoadCrowdCharacterTable("Chars/"), 2);
        WriteVehicle("van");
        WriteVehicle("bus");
        WriteVehicle("zed");
        Write("Cars/Vehicles.csv", "Name,Filename,Speed,Distribution,Radius\nBus,bus,5,1,2\nVan,van,5,-7,2\n"
                                   "Zed,zed,5,2,2\n");
    }
    void TearDown() override
    {
        // Populate gives its people kind 2 and its vehicles kind 4. They go before the grid
        // because vehicles point at its roads, and this also cleans up after a test that stopped
        // at a failed ASSERT.
        city.planner->DeleteAgentsOfKind(2);
        city.planner->DeleteAgentsOfKind(4);
        grid.reset();
        CrowdTablesTest::TearDown();
    }
    void MakeGrid(uint32_t side)
    {
        grid = std::make_unique<CCityTileGrid>();
        grid->SetSize(side, side);
        auto parts = std::make_unique<RoadOnlyParts>();
        // The graph takes its extent from the grid, so SetSize has to come first.
        parts->graph = std::make_unique<CRoadGraph>(nullptr, grid->GetRect(), 4, 4);
        // The bare pointer is taken before the parts are moved into the grid, since `parts` is
        // empty after that.
        roads = parts->graph.get();
        grid->SetParts(std::move(parts));
    }

    std::vector<std::unique_ptr<CRoadNode>> nodes;  // outlive the graph
    std::unique_ptr<CCityTileGrid> grid;
    // Not owned: it points into the current grid, and MakeGrid renews it each time it replaces
    // that grid.
    CRoadGraph* roads = nullptr;
};

}  // namespace

TEST_F(CrowdPopulateTest, PeopleDrawnFromColumnZeroThenPolice)
{
    // Side 12 has area 36, which gives 36 * 15 = 540 people and 36 / 4 = 9 police. Side 5 has area
    // 0, where both counts rise to 1. The draws expected are 540 + 3 * 549 = 2187 and 1 + 3 * 2 =
    // 7.
    const struct {
        uint32_t side;
        size_t alphas, cops;
    } cases[] = {{12, 540, 9}, {5, 1, 1}};
    for (const auto& c : cases) {
        MakeGrid(c.side);
        // Alpha holds all 1000 thousandths of column 0, so whatever is drawn, each person from
        // that column is an Alpha.
        crt::ScriptedRand draws({0});
        CPedestrianPopulation people(city.planner.get());
        people.Populate(*grid);
        // A model draw for each of column 0, none for the police; then each
        // person starts wandering: a phase, a time offset and a speed.
        EXPECT_EQ(draws.Used(), c.alphas + 3 * (c.alphas + c.cops)) << c.side;
        const std::vector<CCityAgent*> agents = city.planner->GetAgents();
        ASSERT_EQ(agents.size(), c.alphas + c.cops) << c.side;
        const std::vector<std::string> models = PeopleModels();
        EXPECT_EQ(std::count(models.begin(), models.end(), "Cop"), static_cast<std::ptrdiff_t>(c.cops));
        for (size_t i = 0; i < agents.size(); ++i) {
            EXPECT_EQ(agents[i]->GetKind(), 2);
            EXPECT_EQ(agents[i]->GetState(), StateWander());
            // The numbering runs on from the people into the police and does not start again at 0.
            EXPECT_EQ(agents[i]->GetSpawnIndex(), static_cast<int>(i));
        }
        // Clear must take out everyone Populate made, or the second grid would start with the
        // people of the first.
        people.Clear();
        EXPECT_TRUE(city.planner->GetAgents().empty());
    }
}

TEST_F(CrowdPopulateTest, TrafficSkipsRoadNodesByStride)
{
    ASSERT_EQ(LoadCrowdVehicleTable("Cars/"), 3);  // weights: Bus 1, Van -7 (none), Zed 2
    MakeGrid(7);  // one inner tile: at most 3 vehicles
    const CCityCellRect inner = grid->GetInnerBounds();
    // The middle of the inner bounds is the one x, apart from the left edge, that the nodes use,
    // so the edge row fails for its place alone.
    const float midX = (inner.left + inner.right) / 2;
    const float midY = (inner.bottom + inner.top) / 2;
    // Only its address matters: a node with any occupant must be passed over.
    fakes::SyncAgent parked;
    // 12 nodes and an unlinked hub: the stride is 13 / 3 = 4.
    const struct {
        float x;
        bool linked, occupied;
        const char* vehicle;
    } road[] = {
        {inner.left, true, false, nullptr},  // on the edge: not inside
        {midX, true, true, nullptr},         // taken
        {midX, true, false, "Bus"},          // draw 1; the next three are skipped
        {midX, true, false, nullptr},        {midX, true, false, nullptr}, {midX, true, false, nullptr},
        {midX, false, false, nullptr},       // unlinked
        {midX, true, false, "Zed"},          // draw 2
        {midX, true, false, nullptr},        {midX, true, false, nullptr}, {midX, true, false, nullptr},
        {midX, true, false, nullptr},        // draw 0: used, but no vehicle
    };
    // The loop runs one step past the table to make the hub, which therefore is the last node.
    // Steps of 0.1 in y keep the nodes apart and, at 1.2 in all, close to the middle.
    for (size_t i = 0; i <= std::size(road); ++i) {
        const float y = midY + 0.1f * static_cast<float>(i);
        nodes.push_back(std::make_unique<CRoadNode>(i < std::size(road) ? road[i].x : midX, y, 0,
                                                    static_cast<int32_t>(i)));
        // The graph takes a bare pointer, and `nodes` keeps ownership.
        roads->AddNode(nodes.back().get());
    }
    CRoadNode* hub = nodes.back().get();
    for (size_t i = 0; i < std::size(road); ++i) {
        if (road[i].linked)
            roads->Link(nodes[i].get(), hub);
        if (road[i].occupied)
            nodes[i]->occupant = &parked;
    }
    // Among the weights 1 and 2 the draw 1 gives Bus, 2 gives Zed and 0 gives no vehicle. Van's -7
    // must take no part, or the sum of 3 would be wrong.
    crt::ScriptedRand draws({1, 2, 0});
    CTrafficPopulation traffic(city.planner.get());
    traffic.Populate(*grid);
    // Nodes on the edge, taken, unlinked or skipped by the stride cost no draw. Only the third,
    // eighth and twelfth node do, and the twelfth uses its draw without getting a vehicle.
    EXPECT_EQ(draws.Used(), 3u);
    std::vector<CVehicleAgent*> vehicles;
    for (CCityAgent* agent : city.planner->GetAgents())
        if (auto* vehicle = dynamic_cast<CVehicleAgent*>(agent))
            vehicles.push_back(vehicle);
    size_t next = 0;
    for (size_t i = 0; i < std::size(road); ++i) {
        if (!road[i].vehicle)
            continue;
        // The check is fatal because the next line would read past the end if too few vehicles had
        // been made.
        ASSERT_LT(next, vehicles.size()) << i;
        CVehicleAgent* vehicle = vehicles[next];
        EXPECT_EQ(vehicle->GetType()->name, road[i].vehicle) << i;
        // The agent moves in its own plane: the world's y is its z.
        EXPECT_EQ(vehicle->GetPosition().x, nodes[i]->GetPosition().x) << i;
        EXPECT_EQ(vehicle->GetPosition().z, nodes[i]->GetPosition().y) << i;
        EXPECT_EQ(vehicle->GetKind(), 4);
        EXPECT_EQ(vehicle->GetState(), StateVehicleTraffic());
        // Each linked node was linked once, to the hub, so its first link is the road the vehicle
        // must be on.
        EXPECT_EQ(vehicle->road, *nodes[i]->GetLinks().begin());
        // The index counts vehicles and not nodes: the Bus on node 2 has 0 and the Zed on node 7
        // has 1.
        EXPECT_EQ(vehicle->GetSpawnIndex(), static_cast<int>(next));
        ++next;
    }
    // The loop above only looks for the vehicles it expects; this shows that there are no others.
    EXPECT_EQ(vehicles.size(), next);
    traffic.Clear();
    EXPECT_TRUE(city.planner->GetAgents().empty());
}

TEST_F(CrowdTablesTest, PeoplePlayTheFirstSequenceTheyHave)
{
    WriteLook("a", "Alpha");
    Write("Chars/Characters.csv", std::string(kCharacterHeader) + "a,1,1,1\n");
    ASSERT_EQ(LoadCrowdCharacterTable("Chars/"), 1);
    CPedestrianPopulation people(city.planner.get());
    CPedestrianAgent* person = people.CreatePersonByName("Alpha");
    ASSERT_NE(person, nullptr);
    CActor2D* actor = person->GetActor();
    // Anything already playing is stopped first, so the null below shows that the failed call
    // started nothing.
    actor->StopSequence();
    EXPECT_FALSE(PlayFirstSequence(actor, {"Walking", "Running"}));
    EXPECT_EQ(actor->GetCurrentSequence(), nullptr);
    // The list is tried in order: "Walking" is missing, so the second name, "walk", is played.
    EXPECT_TRUE(PlayFirstSequence(actor, {"Walking", "walk"}));
    EXPECT_NE(actor->GetCurrentSequence(), nullptr);
    crt::ScriptedRand draws({37});
    const float before = actor->GetTimeOffset();
    ApplyRandomOffset(actor);
    // A draw counts in hundredths, so 37 adds 0.37. The difference is compared because the offset
    // need not have been 0 before.
    EXPECT_FLOAT_EQ(actor->GetTimeOffset() - before, 0.37f);
}

TEST_F(CrowdTablesTest, WalkAndRunSpeedsComeFromTheTable)
{
    WriteLook("a", "Alpha");
    WriteLook("b", "Beta");
    Write("Chars/Characters.csv", std::string(kCharacterHeader) + "a,2,6,1\n");
    ASSERT_EQ(LoadCrowdCharacterTable("Chars/"), 1);
    // Beta has no row, but its loaded template is enough for CreatePersonByName, which gives a
    // person without speeds from the table.
    ASSERT_NE(Actor2DManager::Get()->LoadTemplate("Chars/HIGH/b.chf"), nullptr);  // not in the table
    CPedestrianPopulation people(city.planner.get());
    CPedestrianAgent* alpha = people.CreatePersonByName("Alpha");
    CPedestrianAgent* beta = people.CreatePersonByName("Beta");
    ASSERT_TRUE(alpha && beta);
    // The speed is the row's value, or 1 without a row, plus (draw mod 101) / 100 - 0.5. Alpha
    // walks at 2: draw 0 gives 1.5 and 100 gives 2.5. It runs at 6, and draw 75 gives 6.25. For
    // Beta 101 wraps to 0 and gives 0.5.
    const struct {
        CPedestrianAgent* person;
        bool run;
        int jitterDraw;
        float speed, maxSpeed, maxForce;
    } cases[] = {
        {alpha, false, 0, 1.5f, -1, 100}, {alpha, false, 100, 2.5f, -1, 100}, {alpha, true, 75, 6.25f, 6.25f, 200},
        {beta, false, 50, 1.0f, -1, 100}, {beta, true, 101, 0.5f, 0.5f, 200},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The same person serves several cases, so the limit is reset each time. After a walk it
        // must still be -1, as only running sets it, to the speed itself.
        c.person->SetMaxSpeed(-1);
        crt::ScriptedRand draws({0, c.jitterDraw});  // the phase, then the jitter
        if (c.run)
            SetUpRun(c.person);
        else
            SetUpWalk(c.person);
        EXPECT_FLOAT_EQ(c.person->GetSpeed(), c.speed) << i;
        EXPECT_FLOAT_EQ(c.person->GetMaxSpeed(), c.maxSpeed) << i;
        EXPECT_EQ(c.person->GetMaxForce(), c.maxForce) << i;
        EXPECT_EQ(c.person->GetMass(), 1.0f) << i;
        EXPECT_EQ(draws.Used(), 2u) << i;
    }
}

// The crowd tables read their numbers by the tables' one rule: a weight or
// a cycle type that is no whole number, and a row that repeats a vehicle's
// or an animation's name (the crowd takes the first), are named in the log
// by table, line and column; the crowd plays on as read.
TEST(CrowdTableCells, CellsThatAreNoNumbersAndRepeatedNamesAreLogged)
{
    // `whole` holds the positions, from 0, of the columns that need whole numbers. `key` is the
    // heading of the column whose names must not repeat, and null turns that check off.
    struct Case {
        const char* text;
        std::vector<int> whole;
        const char* key;
        std::vector<std::string> logged;
    };
    const std::string t = "Table Vehicles/Vehicles.csv, line ";
    const Case cases[] = {
        {"Name,Filename,Distribution\nA,a,3\nB,b,1x0\nA,c,99999999999\n", {2}, "Name",
         {t + "3, column \"Distribution\": \"1x0\" is not a whole number",
          t + "4, column \"Distribution\": \"99999999999\" is outside the numbers the game holds (2147483647 is the "
              "largest)",
          t + "4: \"A\" is the name of line 2 too; the crowd takes only the first"}},
        {"Name,Filename,Distribution\nA,a, 3 \nB,b,\n", {2}, "Name", {}},
        {"Name,Filename,Distribution\nA,a,x\nA,b,y\n", {}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CsvTable table;
        ASSERT_TRUE(table.Parse(c.text));
        std::vector<std::string> logged;
        {
            // The collector lives only in this block, so each case reads just its own lines.
            platform::LoadReports reports;
            // The path goes in with a backslash, while the expected lines have a forward slash.
            ReportCrowdCells(table, "Vehicles\\Vehicles.csv", c.whole, c.key);
            for (const std::string& line : reports.Lines()) {
                // Whatever the log puts before "Table " is cut off, as are the line ends. Lines
                // without that word are passed over, so other log output cannot fail the test.
                const size_t from = line.find("Table ");
                if (from != std::string::npos)
                    logged.push_back(line.substr(from, line.find_last_not_of("\r\n") + 1 - from));
            }
        }
        EXPECT_EQ(logged, c.logged);
    }
}
