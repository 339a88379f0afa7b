// The tables of a scenario's CSV form one by one: the shared column rules,
// the policy and alliance tables, memberships and penalties from the linking
// pass, the attitude table's size, and names that would leave the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "FakeTextureCache.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScenarioImportFixture.h"
#include "ScenarioImportRules.h"
#include "Tactic.h"

namespace {

using import_test::ImportTest;
using import_test::PolicyTable;
using import_test::TempScenario;
using Strings = std::vector<std::string>;

// Council alone carries the Government flag and Harbour alone the PlayerControlled flag, so regime
// and movement fall on different alliances. The allegiance test looks both up by these names, so
// renaming a row breaks it.
constexpr const char* kTwoAlliances =
    "Name,Government,PlayerControlled\n"
    "Council,1,0\n"
    "Harbour,0,1\n";

TEST(ScenarioColumnRules, BarLists)
{
    using model::scenario::BarList;
    struct Case {
        const char* text;
        Strings items;
    };
    // A bar cuts only when something stands before it in the text still to be read. After A is
    // taken from A||B the rest is |B, which begins with a bar and is kept whole; |A|B begins that
    // way at once and stays one item. A closing bar adds no empty item, and spaces are kept.
    const Case cases[] = {
        {"A|B|C", {"A", "B", "C"}},
        {"A|", {"A"}},
        {"A||B", {"A", "|B"}},
        {"|A|B", {"|A|B"}},
        {"", {}},
        {" A | B", {" A ", " B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarList(c.text), c.items) << c.text;
}

TEST(ScenarioColumnRules, ScalesAndDomesticMarks)
{
    using namespace model::scenario;
    // The two scales run in opposite directions in steps of two: 6 - 2v for unemployment and 2v -
    // 2 for inflation, so 3 gives 0 and 4.
    const int32_t unemployment[] = {6, 4, 2, 0, -2};
    const int32_t inflation[] = {-2, 0, 2, 4, 6};
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(UnemploymentScale(v), unemployment[v]) << v;
        EXPECT_EQ(InflationScale(v), inflation[v]) << v;
    }
    // Outside 0 to 4 both scales fall back to 2, which is also their value at the middle step. The
    // two integer limits make sure the range is checked before the input is used in arithmetic or
    // as an index.
    for (int v : {-1, 5, 7, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(UnemploymentScale(v), 2) << v;
        EXPECT_EQ(InflationScale(v), 2) << v;
    }
    // Only the exact one-letter text F, in either case, marks something as foreign. Empty text,
    // longer words and a leading space all count as domestic.
    EXPECT_FALSE(IsDomesticText("F"));
    EXPECT_FALSE(IsDomesticText("f"));
    for (const char* text : {"", "D", "Foreign", " F"})
        EXPECT_TRUE(IsDomesticText(text)) << text;
}

TEST_F(ImportTest, PolicyColumnsKeyPoliciesAndLabels)
{
    TempScenario scen;
    // Only policies 0 and 1 count as included here. Row 27 is appended as raw text, so it depends
    // on the helper ending its table with a newline and using the ID, Name, Included column order.
    std::string policies = PolicyTable({{0, "Tax"}, {1, "Press"}});
    policies += "27,Reform,0\n";  // named, not included
    scen.Write("Policies.csv", policies);
    scen.Write("alliances.csv", kTwoAlliances);
    scen.Write("CultAttTable.csv", ",North,South\nNorth,0,1\nSouth,1,0\n");
    // The Reform column holds 3 for both characters although policy 27 is not included, so a
    // loader that read it would replace the default of 5. The empty second label checks that gaps
    // are skipped.
    scen.Write("characters.csv",
               "Name,Sex,Tax,Press,Reform,Key Policies,CULTURAL_LABEL1,CULTURAL_LABEL2,CULTURAL_LABEL3,Category\n"
               "One,1,-1,,3,Tax|Reform,South,,Sea,Labor\n"
               "Two,1,2,7,3,tax|Nothing,,,,Labor\n");
    GameData game;
    scen.Load(game);
    ASSERT_EQ(game.Characters.size(), 2u);
    const Character* one = game.Characters[0];
    EXPECT_EQ(one->PolicyPreferences[0], 5);   // -1 keeps
    EXPECT_EQ(one->PolicyPreferences[1], 0);   // empty reads 0
    EXPECT_EQ(one->PolicyPreferences[27], 5);  // not included: not read
    EXPECT_TRUE(one->KeyPolicies[0]);
    EXPECT_TRUE(one->KeyPolicies[27]);  // any policy's name counts
    EXPECT_EQ(std::count(one->KeyPolicies.begin(), one->KeyPolicies.end(), 1), 2);
    EXPECT_EQ(one->CulturalLabels, (Strings{"South", "Sea"}));
    // Sea stays among the labels but has no row in the attitude table, so it gets no index. South
    // is the second name there, hence 1.
    EXPECT_EQ(one->CulturalLabelIndices, (std::vector<int32_t>{0, 1}));  // sex, then "South"
    const Character* two = game.Characters[1];
    EXPECT_EQ(two->PolicyPreferences[0], 2);
    EXPECT_EQ(two->PolicyPreferences[1], 7);
    // Names in the key policy list must match in case, so tax does not find Tax, and Nothing
    // matches no policy; both are dropped.
    EXPECT_EQ(std::count(two->KeyPolicies.begin(), two->KeyPolicies.end(), 1), 0);
}

TEST_F(ImportTest, AllianceStartingPreferencesAreTheOnesRead)
{
    TempScenario scen;
    scen.Write("Policies.csv", PolicyTable({{0, "Tax"}, {1, "Press"}}));
    // Harbour's row ends in an empty Press field, which must read as 0 and not leave a default
    // standing.
    scen.Write("alliances.csv", "Name,Government,PlayerControlled,Tax,Press\nCouncil,1,0,8,1\nHarbour,0,1,2,\n");
    GameData game;
    scen.Load(game);
    ASSERT_EQ(game.PoliticalOrgs.size(), 2u);
    for (const PoliticalOrg* org : game.PoliticalOrgs)
        EXPECT_EQ(org->PolicyPreferences2, org->PolicyPreferences) << org->Name;
    EXPECT_EQ(game.PoliticalOrgs[0]->PolicyPreferences2[0], 8);
    EXPECT_EQ(game.PoliticalOrgs[1]->PolicyPreferences2[1], 0);
}

TEST_F(ImportTest, PolicyTableRows)
{
    TempScenario scen;
    // The rows probe the edges of the ID range: 36 is the last one accepted, while 37 and -1 must
    // be dropped without writing to a slot. ID 5 comes twice to show which fields a second row
    // replaces.
    scen.Write("Policies.csv",
               "ID,Name,Included,Category,Red,Orange,Yellow,Light Green,Dark Green,Tooltip\n"
               "36,Last,1,WELFARE,r,o,y,lg,dg,tip\n"
               "37,Beyond,1,LAW,,,,,,\n"
               "-1,Negative,1,LAW,,,,,,\n"
               ",Zero,0,Religious,,,,,,\n"
               "5,Five,7,LABOR,,,,,,\n"
               "5,Five again,0,nothing,a,b,c,d,e,second\n");
    GameData game;
    scen.Load(game);
    EXPECT_EQ(game.PolicyNames[36], "Last");
    EXPECT_EQ(game.PolicyIncluded[36], 1);
    EXPECT_EQ(game.PolicyCategories[36], 7);
    // Level texts lie in one flat array with five entries per policy, from Red to Dark Green, so
    // policy 36 owns entries 180 to 184.
    EXPECT_EQ(game.PolicyLevelTexts[36 * 5 + 0], "r");
    EXPECT_EQ(game.PolicyLevelTexts[36 * 5 + 4], "dg");
    EXPECT_EQ(game.PolicyTooltips[36], "tip");
    EXPECT_EQ(game.FindPolicyIndex("Beyond"), -1);
    EXPECT_EQ(game.FindPolicyIndex("Negative"), -1);
    // An empty ID is policy 0; a category in other letters changes nothing.
    EXPECT_EQ(game.PolicyNames[0], "Zero");
    EXPECT_EQ(game.PolicyIncluded[0], 0);
    EXPECT_EQ(game.PolicyCategories[0], 0);
    // A later row overwrites; the category it does not know stays.
    EXPECT_EQ(game.PolicyNames[5], "Five again");
    EXPECT_EQ(game.PolicyIncluded[5], 0);
    EXPECT_EQ(game.PolicyCategories[5], 4);
    EXPECT_EQ(game.PolicyTooltips[5], "second");
    // Unnamed rows keep their defaults.
    EXPECT_EQ(game.PolicyIncluded[26], 1);
    // The included flag has a default that depends on the ID: 26 starts included and 27 does not,
    // which is why a row missing from the table is not the same as a row with 0.
    EXPECT_EQ(game.PolicyIncluded[27], 0);
}

TEST_F(ImportTest, AllianceTableDecidesRegimeAndMovement)
{
    struct Case {
        const char* rows;
        const char* regime;
        const char* movement;
        int active;  // index of ActiveAlliance, -1 none
    };
    // An alliance with both flags counts as regime only, leaving the movement empty and no active
    // alliance. When several rows carry the same flag the last one wins, so Second replaces First
    // and B replaces A. The active alliance is the movement's, given as its row position counted
    // from 0.
    const Case cases[] = {
        {"Both,1,1\n", "Both", "", -1},
        {"First,1,0\nSecond,1,0\nPlayer,0,1\n", "Second", "Player", 2},
        {"A,0,1\nB,0,1\n", "", "B", 1},
        {"Quiet,0,0\n", "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // Each case gets its own folder and game, so a regime or movement from an earlier case
        // cannot carry over.
        TempScenario scen;
        scen.Write("alliances.csv", std::string("Name,Government,PlayerControlled\n") + c.rows);
        GameData game;
        scen.Load(game);
        EXPECT_EQ(game.RegimeName, c.regime);
        EXPECT_EQ(game.MovementName, c.movement);
        EXPECT_EQ(game.ActiveAlliance, c.active < 0 ? nullptr : game.PoliticalOrgs[static_cast<size_t>(c.active)]);
        // There is one estimate text per alliance, whatever its flags, so even the Quiet row gets
        // one.
        EXPECT_EQ(game.EstimateTexts.size(), game.PoliticalOrgs.size());
    }
}

TEST_F(ImportTest, AllegianceFollowsSupportLevels)
{
    // No policy is included, so ideology stays out of it.
    TempScenario scen;
    scen.Write("Policies.csv", PolicyTable({}));
    scen.Write("alliances.csv", kTwoAlliances);
    // The letter gives the expected side, R for regime, M for movement, N for none, and the digits
    // are the regime and movement legitimacy. A tie at 4 goes to the regime (R44), but one point
    // more for the movement leaves no side (N45). Against a regime level of 3 the movement needs 7
    // (M37), as 6 is not enough (N36). RMoney has no legitimacy at all and joins the regime
    // through financial gain alone.
    scen.Write("characters.csv",
               "Name,Category,Regime Support Legitimacy,Regime Support Financial Gain,Movement Support Legitimacy\n"
               "R55,Labor,5,0,5\n"
               "M37,Labor,3,0,7\n"
               "N36,Labor,3,0,6\n"
               "R44,Labor,4,0,4\n"
               "N45,Labor,4,0,5\n"
               "RMoney,Labor,0,6,2\n");
    // Between sits just below 4 and 7 and gets no alliance, so its 100 money and 100 people must
    // appear in neither total below.
    scen.Write("groups.csv",
               "Name,Category,Money,People,Regime Support Legitimacy,Movement Support Legitimacy\n"
               "Loyal,Police,40,7,6.9,2\n"
               "Rebels,Labor,5,9,3,7.5\n"
               "Between,Labor,100,100,3.9,6.9\n");
    GameData game;
    scen.Load(game);
    PoliticalOrg* council = game.FindPoliticalOrg("Council");
    PoliticalOrg* harbour = game.FindPoliticalOrg("Harbour");
    const std::pair<const char*, PoliticalOrg*> characters[] = {
        {"R55", council}, {"M37", harbour}, {"N36", nullptr}, {"R44", council}, {"N45", nullptr}, {"RMoney", council},
    };
    for (const auto& [name, alliance] : characters)
        EXPECT_EQ(game.FindCharacter(name)->Allegiance, alliance) << name;
    EXPECT_EQ(game.FindGroup("Loyal")->Allegiance, council);
    EXPECT_EQ(game.FindGroup("Rebels")->Allegiance, harbour);
    EXPECT_EQ(game.FindGroup("Between")->Allegiance, nullptr);
    // A group brings its resources to its alliance once.
    EXPECT_EQ(council->MemberGroups, (std::vector<Group*>{game.FindGroup("Loyal")}));
    // Adding Loyal twice, once on reading and once on linking, would show here as 80 and 14.
    EXPECT_EQ(council->Resources_Money, 40);
    EXPECT_EQ(council->Resources_Manpower, 7);
    EXPECT_EQ(harbour->Resources_Money, 5);
    EXPECT_EQ(harbour->Resources_Manpower, 9);
}

TEST_F(ImportTest, GroupRowsLeadersAndSlots)
{
    TempScenario scen;
    scen.Write("characters.csv", "Name,Category\nBoss,Labor\n");
    // The rows mix ordinary groups with the two special names, an empty name and an unknown
    // category. Only First, Second and Odd end up in the general list: an unknown category is
    // logged but does not drop the group.
    scen.Write("groups.csv",
               "Name,Category,Leader\n"
               "First,Labor,Boss\n"
               "Second,Labor,Boss\n"
               "General Public,General Public,\n"
               "General Public,Media,\n"
               "Status Quo,,\n"
               ",Labor,\n"
               "Odd,Sorcery,\n");
    GameData game;
    scen.Load(game);
    const Character* boss = game.FindCharacter("Boss");
    EXPECT_EQ(game.FindGroup("First")->Leader, boss);
    EXPECT_EQ(game.FindGroup("Second")->Leader, boss);
    // Each group keeps its own leader pointer, but a character has room for one group, so the last
    // row naming Boss decides LeaderOf.
    EXPECT_EQ(boss->LeaderOf, game.FindGroup("Second"));
    // The later general public takes the slot; neither stands in a list.
    ASSERT_NE(game.GenPublic, nullptr);
    // Category 9 comes from the second General Public row, whose category is Media; the first
    // row's category must not survive.
    EXPECT_EQ(game.GenPublic->Category, 9);
    EXPECT_EQ(game.MediaGroups, (std::vector<Group*>{game.GenPublic}));
    ASSERT_NE(game.StatusQuo, nullptr);
    EXPECT_EQ(game.Groups.size(), 3u);  // First, Second, Odd
    EXPECT_EQ(LogLines("Group - Odd has no category!"), 1u);
    EXPECT_EQ(LogLines("Group - Status Quo"), 0u);
    EXPECT_EQ(LogLines("Group -  has no category!"), 0u);  // the empty row was Labor
}

TEST_F(ImportTest, BuildingPenaltiesShareEachGroupsWeight)
{
    TempScenario scen;
    scen.Write("groups.csv", "Name,Category\nSolo,Labor\nPair,Labor\nNone,Labor\n");
    // A building's penalty is its weight times its share of its group's total weight, cut to a
    // whole number. Alone gives 8 * 8 / 8 = 8; Pair totals 12, so Big gives 64 / 12 = 5 and Small
    // 16 / 12 = 1. The total needs every building first: worked out before Small is read, Big
    // would get 8. Without a group the penalty is 0.
    scen.Write("Buildings.csv",
               "Name,Economic Significance,Group,BuildingID\n"
               "Alone,8,Solo,\n"
               "Big,8,Pair,31\n"
               "Small,4,Pair,\n"
               "Empty,9,,\n");
    GameData game;
    scen.Load(game);
    EXPECT_EQ(game.FindBuilding("Alone")->maxPenalty, 8);
    EXPECT_EQ(game.FindBuilding("Big")->maxPenalty, 5);
    EXPECT_EQ(game.FindBuilding("Small")->maxPenalty, 1);
    EXPECT_EQ(game.FindBuilding("Empty")->maxPenalty, 0);
    // The identifier column where it is filled, else the economic weight.
    EXPECT_EQ(game.FindBuildingById(31), game.FindBuilding("Big"));
    EXPECT_EQ(game.FindBuilding("Small")->BuildingID, 4);
}

TEST_F(ImportTest, AttitudeTableBeyondSeventeenIsIgnoredWithOneLine)
{
    TempScenario scen;
    std::string table = ",";
    // The table is 19 by 19, two more each way than is kept. Each cell holds row * 100 + column,
    // so a swapped or shifted index shows up as a wrong number.
    for (int c = 1; c <= 19; ++c) {
        table += 'L';
        table += std::to_string(c);
        table += c < 19 ? ',' : '\n';
    }
    for (int r = 1; r <= 19; ++r) {
        table += 'L';
        table += std::to_string(r);
        for (int c = 1; c <= 19; ++c) {
            table += ',';
            table += std::to_string(r * 100 + c);
        }
        table += '\n';
    }
    scen.Write("CultAttTable.csv", table);
    GameData game;
    scen.Load(game);
    EXPECT_EQ(game.CultAttTable[0][0], 101);
    EXPECT_EQ(game.CultAttTable[16][16], 1717);
    // Row comes first in the index: 1701 is row 17, column 1, where a transposed table would hold
    // 117.
    EXPECT_EQ(game.CultAttTable[16][0], 1701);
    EXPECT_EQ(game.CulturalAttitudeNames.size(), 17u);
    EXPECT_EQ(game.CulturalAttitudeNames[16], "L17");
    // Two rows and two columns are too many, yet the whole table earns one line, not one per
    // dropped name or cell.
    EXPECT_EQ(LogLines("CultAttTable.csv"), 1u);

    // A table of 17 says nothing.
    TempScenario small;
    small.Write("CultAttTable.csv", ",A,B\nA,1,2\nB,3,4\n");
    GameData other;
    small.Load(other);
    EXPECT_EQ(other.CultAttTable[1][0], 3);
    // The log still holds the line from the first load, so a count of 1 means the second load
    // added none.
    EXPECT_EQ(LogLines("CultAttTable.csv"), 1u);
}

TEST_F(ImportTest, NamesFromDataStayInTheDataFolder)
{
    // The cache must exist before the load, because the loop further down searches its log for any
    // request for the outside path.
    fakes::TextureCache cache;
    TempScenario scen;
    scen.Write("Scenario.csv", "Scenario Name,MapFile\nT,..\\..\\..\\outside.ntl\n");
    scen.Write("Cities.csv", "Name,MapFileName,IMFName\nOut,..\\..\\x.lay,I\nIn,city.lay,J\n");
    // Far climbs out of the data folder and loses its face name. Near also contains a step up, but
    // only back out of faces, so it stays inside; the check has to follow the path and not just
    // look for two dots.
    scen.Write("characters.csv",
               "Name,Category,FACE_FILENAME\n"
               "Far,Labor,..\\..\\..\\..\\etc\\passwd\n"
               "Near,Labor,faces\\..\\near.tga\n");
    scen.Write("Regions.csv", "Name\nNowhere\n");
    GameData game;
    scen.Load(game);
    EXPECT_EQ(game.MapFile, "");
    EXPECT_TRUE(game.Regions.empty());  // no map, no regions
    // A layout's name is kept as written: no reader takes it from outside
    // the scenario's folder, and the game refuses to start naming it.
    EXPECT_EQ(game.Cities[0]->mapfilename, "..\\..\\x.lay");
    EXPECT_EQ(game.GetCityMapFileName("Out"), "..\\..\\x.lay");
    // The lookup is where a layout outside the folder is turned away: it returns an empty name
    // although the city still holds the written one.
    EXPECT_EQ(GameData::FindCityLayoutFile(game.sScenPath, game.Cities[0]->mapfilename), "");
    EXPECT_EQ(game.Cities[1]->mapfilename, "city.lay");
    const Character* far = game.FindCharacter("Far");
    EXPECT_EQ(far->FaceFilename, "");
    EXPECT_EQ(far->FaceTexture, nullptr);
    EXPECT_EQ(game.FindCharacter("Near")->FaceFilename, ".//gui//images//faces\\..\\near.tga");
    for (const std::string& line : cache.log)
        EXPECT_EQ(line.find("passwd"), std::string::npos) << line;
    // The two lines are for the map file and Far's face. The city layout is kept as written and
    // adds none.
    EXPECT_EQ(LogLines("leaves the data folder"), 2u);
}

TEST_F(ImportTest, EmptyFolderBuildsAnEmptyGame)
{
    TempScenario scen;
    GameData game;
    scen.Load(game);
    EXPECT_TRUE(game.bGameDataLoaded);
    EXPECT_EQ(game.Title, "");
    EXPECT_EQ(game.StartDate.year, 0);
    EXPECT_EQ(game.MaxDays, 0);
    // A missing value reads as 0 and still goes through the scales, giving 6 and -2, not the
    // fallback of 2 for values out of range.
    EXPECT_EQ(game.Unemployment, 6);
    EXPECT_EQ(game.Inflation, -2);
    EXPECT_EQ(game.AIWeightColumn, "");
    EXPECT_FALSE(game.bScriptLoaded);
    EXPECT_TRUE(game.Characters.empty());
    EXPECT_TRUE(game.VictoryConditions.empty());
    // The tactic prototypes are there even though the scenario folder holds no tables, so they do
    // not depend on its contents.
    EXPECT_EQ(game.TacticPrototypes.size(), 69u);
    ASSERT_NE(game.pScenario, nullptr);
    EXPECT_EQ(game.pScenario->Goals, "");
    ASSERT_NE(game.RegimeAI, nullptr);
    // The regime's controller is created even when no alliance governs, so code using it must
    // expect a null regime.
    EXPECT_EQ(game.RegimeAI->my_Regime, nullptr);
}

TEST_F(ImportTest, EmptyAiColumnGivesListedTacticsNoWeight)
{
    TempScenario scen;
    scen.Write("Scenario.csv", "Scenario Name,AI\nT,\n");
    // The weights table is written one level above the scenario's own folder, where the loader
    // looks for it.
    scen.Write("..\\AITacticWeights.csv", "TacticName,Standard\nArrest,2.5\n");
    GameData game;
    scen.Load(game);
    EXPECT_EQ(game.AIWeightColumn, "");
    // Arrest has a row, but the empty AI field selects no column, so the 2.5 under Standard is not
    // used and the weight becomes 0. Picket has no row and keeps its default of 1.
    EXPECT_FLOAT_EQ(game.FindTacticPrototype("Arrest")->AIWeightMultiplier, 0.0f);
    EXPECT_FLOAT_EQ(game.FindTacticPrototype("Picket")->AIWeightMultiplier, 1.0f);  // not listed
}

}  // namespace
