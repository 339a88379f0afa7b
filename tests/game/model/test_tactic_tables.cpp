// The shared rule tables applied to the tactic prototypes: "Tactics.csv",
// "SurveyOpinion.csv", "AITacticWeights.csv"; and the consequence tags the
// tactic classes pick from the table's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "GameData.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticsRepression.h"
#include "platform/win32/Debug.h"
#include "tests/platform/FakeDebug.h"

namespace {

using Strings = std::vector<std::string>;

// The tables' folder as a data path, in another letter case than on disk.
constexpr const char* kTables = "Model\\TABLES\\";

class TacticTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldRoot = GameData::GetDataRoot();
        GameData::SetDataRoot(VLTR_TEST_DATA);
    }
    void TearDown() override { GameData::SetDataRoot(m_oldRoot); }

    Tactic* Proto(const std::string& name) { return game.FindTacticPrototype(name); }

    GameData game;

private:
    std::filesystem::path m_oldRoot;
};

TEST_F(TacticTables, PrototypesOfEveryClassInTableOrder)
{
    game.CreateTacticPrototypes();
    ASSERT_EQ(game.TacticPrototypes.size(), 69u);
    const std::pair<size_t, const char*> spots[] = {
        {0, "Arrest"}, {3, "Mass Protest"}, {11, "Harass Official"}, {21, "Wear Symbol"},
        {42, "Travel"}, {56, "Publish Website"}, {67, "Restrict Movement"}, {68, "Lift House Arrest"},
    };
    for (const auto& [index, name] : spots)
        EXPECT_EQ(game.TacticPrototypes[index]->DisplayName, name) << index;
    EXPECT_EQ(game.TacticPrototypes[42]->GetClassName(), "Tactic_Move");
    EXPECT_EQ(game.TacticPrototypes[68]->GetClassName(), "Tactic_Lift_House_Arrest");
    for (const Tactic* t : game.TacticPrototypes) {
        EXPECT_EQ(t->my_GameData, &game) << t->DisplayName;
        EXPECT_EQ(std::count_if(game.TacticPrototypes.begin(), game.TacticPrototypes.end(),
                                [t](const Tactic* u) { return u->DisplayName == t->DisplayName; }),
                  1)
            << t->DisplayName;
    }
}

TEST_F(TacticTables, EmptyCellsKeepDefaultsOrClearByColumn)
{
    game.LoadTacticTables(kTables);
    ASSERT_EQ(game.TacticPrototypes.size(), 69u);
    const Tactic* arrest = Proto("Arrest");
    ASSERT_NE(arrest, nullptr);
    const Tactic_Arrest fresh;

    EXPECT_EQ(arrest->Description, "Jail someone");
    EXPECT_EQ(arrest->Cost_Money, fresh.Cost_Money);    // empty: the class default
    EXPECT_EQ(arrest->Default_Exec, fresh.Default_Exec);
    EXPECT_EQ(arrest->Cost_Manpower, 3);
    EXPECT_EQ(arrest->MinimumFocus, 0);  // set, but no number
    EXPECT_EQ(arrest->Success_Stub, "arrested");
    EXPECT_EQ(arrest->Success_Text, "");
    EXPECT_EQ(arrest->RegimeFailHeadline, fresh.RegimeFailHeadline);
    EXPECT_EQ(arrest->ReasonsText, "TK LOW WILL,TK HIGH FEAR");
    EXPECT_EQ(Proto("Picket")->Default_Exec, 4);
    EXPECT_EQ(Proto("Bribe")->RegimeFailHeadline, "Regime fails");

    // Lists: two commas make an empty text, a last comma none, quotes go.
    EXPECT_EQ(arrest->SuccessConsequences, (Strings{"ARR OK", "", "ARR BAD"}));
    EXPECT_EQ(arrest->FailureConsequences, (Strings{"F1", "F2"}));
    EXPECT_EQ(arrest->GenFailReasons, (Strings{"GEN A", "GEN B"}));
    // Options skip empty cells, in column order.
    EXPECT_EQ(arrest->Options, (Strings{"Quietly", "Loudly"}));
    EXPECT_EQ(arrest->OptionDescriptions, (Strings{"d1", "d2"}));

    ASSERT_EQ(arrest->VignetteSets.size(), 2u);
    VignetteSet first;
    first.success = "v1";
    first.failure = "f1";
    VignetteSet second;
    second.success = "v2";
    EXPECT_EQ(arrest->VignetteSets[0], first);
    EXPECT_EQ(arrest->VignetteSets[1], second);

    // A row whose name differs only in case matches nothing.
    EXPECT_NE(arrest->Cost_Money, 77);
}

TEST_F(TacticTables, OpinionPatternsByRowNumber)
{
    game.LoadTacticTables(kTables);
    ASSERT_EQ(game.OpinionPatterns.size(), 4u);
    const int32_t third[] = {9, 8, 7, 6, 5};
    const int32_t fourth[] = {0, 0, 1, 1, 0};  // "x" reads as 0
    EXPECT_TRUE(std::equal(std::begin(third), std::end(third), game.OpinionPatterns.at(3).m_pattern));
    EXPECT_TRUE(std::equal(std::begin(fourth), std::end(fourth), game.OpinionPatterns.at(4).m_pattern));
    EXPECT_EQ(game.OpinionPatterns.at(2).m_pattern[0], -1);

    const Tactic* arrest = Proto("Arrest");
    EXPECT_EQ(arrest->m_culturalAttitude, 3);
    EXPECT_EQ(arrest->m_generalPublicSupport, 4);  // a name of two rows names the later
    EXPECT_EQ(arrest->m_civicDuty, 0);             // no such pattern
    EXPECT_EQ(arrest->m_ambition, 0);              // no such column
    EXPECT_EQ(arrest->m_enthusiasm, 2);
    EXPECT_EQ(Proto("Bribe")->m_enthusiasm, 0);  // a pattern name is no number
}

TEST_F(TacticTables, TwoRowsOfOneNameBothApply)
{
    game.LoadTacticTables(kTables);
    const Tactic* bribe = Proto("Bribe");
    ASSERT_NE(bribe, nullptr);
    EXPECT_EQ(bribe->Cost_Money, 10);   // the later row leaves it empty
    EXPECT_EQ(bribe->Cost_Manpower, 5);
    EXPECT_EQ(bribe->Success_Text, "");  // cleared by the later row
    EXPECT_EQ(bribe->SuccessConsequences, (Strings{"B1", "B2"}));
    EXPECT_EQ(bribe->GenFailReasons, (Strings{"G1"}));
    EXPECT_EQ(bribe->Options, (Strings{"C"}));
    ASSERT_EQ(bribe->VignetteSets.size(), 2u);
    EXPECT_EQ(bribe->VignetteSets[0].success, "t1");
    EXPECT_EQ(bribe->VignetteSets[1].success, "s2");
    EXPECT_EQ(bribe->VignetteSets[0].failure, "f1");
    EXPECT_EQ(bribe->VignetteSets[1].failure, "f2");
}

TEST_F(TacticTables, AllowedTacticsFollowThePrototypes)
{
    game.AllowedTactics["Old Scenario Tactic"] = true;
    game.AllowedTactics["Arrest"] = false;
    game.LoadTacticTables(kTables);
    EXPECT_EQ(game.AllowedTactics.size(), 69u);
    EXPECT_EQ(game.AllowedTactics.count("Old Scenario Tactic"), 0u);
    EXPECT_FALSE(game.AllowedTactics.at("Arrest"));
    EXPECT_TRUE(game.AllowedTactics.at("Lift House Arrest"));
}

// The scenario's CSV form loads the tables and the start loads them again.
TEST_F(TacticTables, LoadingAgainReplacesInsteadOfAppending)
{
    game.LoadTacticTables(kTables);
    const std::vector<Tactic*> first = game.TacticPrototypes;
    Tactic* arrest = Proto("Arrest");
    arrest->bAllowedInThisScenario = false;  // as the scenario sets it
    arrest->AIWeightMultiplier = 2.0f;
    arrest->Cost_Manpower = 40;  // a change the tables know nothing of
    game.TacticUnderConstruction.selectedTacticFromMasterList = arrest;

    game.LoadTacticTables(kTables);
    EXPECT_EQ(game.TacticPrototypes, first);  // the same 69 objects
    EXPECT_EQ(game.TacticUnderConstruction.selectedTacticFromMasterList, arrest);
    EXPECT_EQ(arrest->Cost_Manpower, 3);
    EXPECT_EQ(arrest->SuccessConsequences, (Strings{"ARR OK", "", "ARR BAD"}));
    EXPECT_EQ(arrest->Options, (Strings{"Quietly", "Loudly"}));
    EXPECT_EQ(arrest->VignetteSets.size(), 2u);
    EXPECT_EQ(Proto("Bribe")->SuccessConsequences, (Strings{"B1", "B2"}));
    EXPECT_FALSE(arrest->bAllowedInThisScenario);
    EXPECT_FLOAT_EQ(arrest->AIWeightMultiplier, 2.0f);
    EXPECT_EQ(game.AllowedTactics.size(), 69u);
}

TEST_F(TacticTables, SurplusPrototypesAreFreed)
{
    game.LoadTacticTables(kTables);
    auto* second = new Tactic_Arrest();
    game.AddTacticPrototype(second);
    game.AddTacticPrototype(new Tactic());  // no class of the table
    game.TacticUnderConstruction.selectedTacticFromMasterList = second;

    game.LoadTacticTables(kTables);
    ASSERT_EQ(game.TacticPrototypes.size(), 69u);
    EXPECT_EQ(game.TacticUnderConstruction.selectedTacticFromMasterList, Proto("Arrest"));
}

TEST_F(TacticTables, MissingTablesLeaveClassDefaults)
{
    game.LoadTacticTables("Model\\NoSuchFolder\\");
    ASSERT_EQ(game.TacticPrototypes.size(), 69u);
    EXPECT_TRUE(game.OpinionPatterns.empty());
    const Tactic_Arrest fresh;
    EXPECT_EQ(Proto("Arrest")->Cost_Manpower, fresh.Cost_Manpower);
    EXPECT_TRUE(Proto("Arrest")->SuccessConsequences.empty());
}

TEST_F(TacticTables, FolderMayNotLeaveTheDataFolder)
{
    // From inside "model", the tables' folder lies at "tables\\"; "..\\" above
    // the data folder is refused even though files lie there.
    GameData::SetDataRoot(std::filesystem::path(VLTR_TEST_DATA) / "model" / "tables");
    game.LoadTacticTables("..\\tables\\");
    ASSERT_EQ(game.TacticPrototypes.size(), 69u);
    EXPECT_TRUE(Proto("Arrest")->SuccessConsequences.empty());
    EXPECT_TRUE(game.OpinionPatterns.empty());
}

TEST_F(TacticTables, AIWeightsFromTheNamedColumn)
{
    game.CreateTacticPrototypes();
    game.sScenPath = "model\\tables\\Some Scenario\\";
    struct Case {
        const char* column;
        float arrest;
        float bribe;
    };
    // An empty cell and a column the table lacks read as 0; unlisted
    // prototypes keep their weight.
    const Case cases[] = {{"Standard", 2.5f, 0.0f}, {"Hard", 0.5f, 3.0f}, {"Nightmare", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        game.LoadAITacticWeights(c.column);
        EXPECT_EQ(game.AIWeightColumn, c.column);
        EXPECT_FLOAT_EQ(Proto("Arrest")->AIWeightMultiplier, c.arrest) << c.column;
        EXPECT_FLOAT_EQ(Proto("Bribe")->AIWeightMultiplier, c.bribe) << c.column;
        EXPECT_FLOAT_EQ(Proto("Picket")->AIWeightMultiplier, 1.0f) << c.column;
    }

    // Without the table the column is still stored and no weight changes.
    game.LoadAITacticWeights("Hard");
    game.sScenPath = "model\\";
    game.LoadAITacticWeights("Standard");
    EXPECT_EQ(game.AIWeightColumn, "Standard");
    EXPECT_FLOAT_EQ(Proto("Arrest")->AIWeightMultiplier, 0.5f);

    // The start passes a copy of the stored column.
    game.sScenPath = "model\\tables\\Some Scenario\\";
    game.LoadAITacticWeights(game.AIWeightColumn);
    EXPECT_FLOAT_EQ(Proto("Arrest")->AIWeightMultiplier, 2.5f);
}

// A class asks for the consequence entry its outcome calls for; the table
// may give fewer.
TEST(TacticConsequences, EntriesOnlyWithinTheList)
{
    fakes::DebugOutput output;
    Tactic_Lockout t;
    t.DisplayName = "Lockout (consequence test)";
    t.SuccessConsequences = {"LOCK A", "LOCK B"};
    const std::string base = "<Text to be added>";
    t.m_consequenceTag = base;

    EXPECT_TRUE(t.ChooseSuccessConsequence(1));
    EXPECT_EQ(t.m_consequenceTag, "LOCK B");
    t.m_consequenceTag = base;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(t.ChooseSuccessConsequence(2));
        EXPECT_FALSE(t.ChooseFailureConsequence(0));
        EXPECT_FALSE(t.ChooseSuccessConsequence(-1));
    }
    EXPECT_EQ(t.m_consequenceTag, base);
    const std::vector<std::string> lines = output.Lines();

    // One line per gap, however often it is met.
    const auto mentions = [&lines](const std::string& what) {
        return std::count_if(lines.begin(), lines.end(), [&what](const std::string& line) {
            return line.find("Lockout (consequence test)") != std::string::npos &&
                   line.find(what) != std::string::npos;
        });
    };
    EXPECT_EQ(mentions("SuccessConseq has no entry 2"), 1);
    EXPECT_EQ(mentions("FailureConseq has no entry 0"), 1);
    EXPECT_EQ(mentions("SuccessConseq has no entry -1"), 1);
}

}  // namespace
