// A scenario read from its CSV form: the minimal fixture scenario read into
// the model, the header check, the load through LoadGame and the start that
// follows.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "FakeTextureCache.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScenarioImportFixture.h"
#include "ScriptHost.h"
#include "SupportSet.h"
#include "Tactic.h"

namespace {

using import_test::ImportTest;
using import_test::TempScenario;

constexpr const char* kMinimal = "model\\import\\Minimal\\Scenario.csv";
// The trailing backslash is part of the value: LoadGame must derive exactly this text from
// kMinimal by dropping the file name.
constexpr const char* kMinimalFolder = "model\\import\\Minimal\\";

// Reads a numeric global from the script's Lua state. It gives -1 when there is no script, no
// state or no number under that name, so a result of 0 proves that the script ran and set the
// variable.
double LuaGlobal(const ScenarioScript* script, const char* name)
{
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L)
        return -1;
    lua_getglobal(L, name);
    // An undefined global is pushed as nil, which is not a number and so gives -1.
    const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
    // lua_getglobal pushes a value in either case, so it has to be popped to leave the script's
    // stack as it was.
    lua_pop(L, 1);
    return v;
}

// Turns a list of groups into their names in the same order, so one comparison checks content,
// order and length and a failure prints readable text.
std::vector<std::string> Names(const std::vector<Group*>& groups)
{
    std::vector<std::string> names;
    // A null entry keeps its place as "(null)", so it fails the comparison instead of crashing the
    // test.
    for (const Group* g : groups)
        names.push_back(g ? g->Name : "(null)");
    return names;
}

// Loads the minimal scenario anew for each test. GoogleTest builds a new fixture object per test,
// so a test that changes the game, such as one that calls Start, cannot affect the others.
class MinimalScenario : public ImportTest {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called by hand,
        // and before anything is loaded.
        ImportTest::SetUp();
        // LoadScenarioCsv takes no path and reads from sScenPath, so the folder must be set first.
        game.sScenPath = kMinimalFolder;
        game.LoadScenarioCsv();
    }

    // The three look-ups go by name, so the tests using them do not depend on the order of rows in
    // the tables.
    Character* Chr(const std::string& name) const { return game.FindCharacter(name); }
    Group* Grp(const std::string& name) const { return game.FindGroup(name); }
    PoliticalOrg* Org(const std::string& name) const { return game.FindPoliticalOrg(name); }

    GameData game;
};

TEST_F(MinimalScenario, ScenarioSettingsAndTexts)
{
    EXPECT_TRUE(game.bGameDataLoaded);
    EXPECT_TRUE(game.m_bNewGame);
    EXPECT_EQ(game.sScenPath, kMinimalFolder);
    EXPECT_EQ(game.Title, "Harbour Spring");
    EXPECT_EQ(game.StartDate.day, 14);
    EXPECT_EQ(game.StartDate.month, 3);
    EXPECT_EQ(game.StartDate.year, 2004);
    // The current date begins at the start date.
    EXPECT_EQ(game.CurrentDate.day, 14);
    EXPECT_EQ(game.MaxDays, 365);
    EXPECT_EQ(game.CountryName, "Veloria");
    // The tables hold scale values, not the final figures, and each scale has its own mapping:
    // here Unemployment 1 and Inflation 3 both become 4, while a region's Unemployment of 3
    // becomes 0.
    EXPECT_EQ(game.Unemployment, 4);  // scale value 1
    EXPECT_EQ(game.Inflation, 4);     // scale value 3
    EXPECT_EQ(game.MapFile, "veloria.ntl");
    // This names the column from which the tactic weights are taken; the tactic test below checks
    // two of its values.
    EXPECT_EQ(game.AIWeightColumn, "Easy");
    // The order matters, because GetSupport is called with positions in this list: 1 is
    // Legitimacy, 2 is Ideology and 3 is Money.
    EXPECT_EQ(game.SupportSourceNames, (std::vector<std::string>{"Fear", "Legitimacy", "Ideology", "Money"}));

    ASSERT_NE(game.pScenario, nullptr);
    EXPECT_EQ(game.pScenario->Title, "Harbour Spring");
    EXPECT_EQ(game.pScenario->StartDate.year, 2004);
    // Each line of the text files ends in a plain newline once read, including the last one here.
    EXPECT_EQ(game.pScenario->Goals, "Keep the harbour open.\nWin the city.\n");
    EXPECT_EQ(game.pScenario->Background, "Port Vela has been under curfew for a year.\n");

    ASSERT_EQ(game.Cities.size(), 1u);
    EXPECT_EQ(game.Cities[0]->Name, "Port Vela");
    EXPECT_EQ(game.Cities[0]->mapfilename, "portvela.lay");
    EXPECT_EQ(game.Cities[0]->IMFname, "Port Vela IMF");

    // Names: the header row counts, up to the first empty cell.
    EXPECT_EQ(game.numFemaleNames, 4);
    EXPECT_EQ(game.numMaleNames, 3);
    EXPECT_EQ(game.numSurnames, 5);
    EXPECT_EQ(game.ReasonTable.GetRowCount(), 2);

    // Cultural labels: trailing blanks go; the table fills by label index.
    EXPECT_EQ(game.CulturalAttitudeNames[5], "Northern");
    EXPECT_EQ(game.CulturalAttitudeNames[6], "Southern");
    EXPECT_EQ(game.CulturalAttitudeNames[7], "");
    // The table is not symmetric: [5][6] is -2 and [6][5] is -1, so a swap of row and column would
    // be noticed.
    EXPECT_EQ(game.CultAttTable[5][5], 1);
    EXPECT_EQ(game.CultAttTable[5][6], -2);
    EXPECT_EQ(game.CultAttTable[6][5], -1);
    EXPECT_EQ(game.CultAttTable[6][6], 2);

    // Policies: named and included ones, the excluded ones left alone.
    EXPECT_EQ(game.PolicyNames[0], "Free Press");
    EXPECT_EQ(game.PolicyCategories[0], 3);
    EXPECT_EQ(game.PolicyLevelTexts[0], "Banned");
    EXPECT_EQ(game.PolicyLevelTexts[4], "Free");
    EXPECT_EQ(game.PolicyTooltips[1], "Bribes in public office");
    EXPECT_EQ(game.PolicyIncluded[2], 0);
    // 36 is the highest policy number, so this checks the end of the policy arrays.
    EXPECT_EQ(game.PolicyNames[36], "Curfew");
    EXPECT_EQ(game.PolicyIncluded[36], 1);
}

TEST_F(MinimalScenario, AlliancesDecideRegimeAndMovement)
{
    ASSERT_EQ(game.PoliticalOrgs.size(), 3u);
    // There is one estimate text per alliance, so the two lists must grow together.
    EXPECT_EQ(game.EstimateTexts.size(), 3u);
    EXPECT_EQ(game.RegimeName, "Council of Order");
    EXPECT_EQ(game.MovementName, "Open Harbour");
    // The active alliance is the movement, the one the player controls, and not the regime.
    EXPECT_EQ(game.ActiveAlliance, Org("Open Harbour"));

    const PoliticalOrg* council = Org("Council of Order");
    ASSERT_NE(council, nullptr);
    EXPECT_TRUE(council->IsGovernment);
    EXPECT_EQ(council->CommEfficiency, 6);
    EXPECT_EQ(council->CommSecurity, 7);
    EXPECT_EQ(council->Description, "The ruling council");
    EXPECT_EQ(council->DecisionMakingStyle, 2);
    EXPECT_EQ(council->CollapseThreshold, 20);
    EXPECT_EQ(council->ImageFilenameGraffiti, ".//gui//images//council_g.tga");
    EXPECT_EQ(council->PolicyPreferences[0], 1);
    EXPECT_EQ(council->PolicyPreferences[36], 9);
    EXPECT_EQ(council->PolicyPreferences[2], 5);  // not included
    EXPECT_TRUE(council->KeyPolicies[0]);
    EXPECT_TRUE(council->KeyPolicies[36]);
    // Policies 0 and 36 are marked as key and 1 is not, so the flags must be set one by one from
    // the table.
    EXPECT_FALSE(council->KeyPolicies[1]);
    EXPECT_EQ(Org("Open Harbour")->CollapseThreshold, 0);  // empty cell
    EXPECT_EQ(Org("Quiet Party")->PolicyPreferences[0], 5);  // -1 keeps the default

    // Leaders are linked once the characters exist.
    EXPECT_EQ(council->Leader, Chr("General Varga"));
    // Leader is a pointer to the game's own character object, not a copy of it. The Quiet Party
    // has no leader and keeps null.
    EXPECT_EQ(Org("Open Harbour")->Leader, Chr("Mira Solen"));
    EXPECT_EQ(Org("Quiet Party")->Leader, nullptr);

    // Member groups bring their resources once.
    EXPECT_EQ(Names(council->MemberGroups), (std::vector<std::string>{"Harbour Police", "State Radio"}));
    // Harbour Police brings 50 of this 80 and 30 of the 40 manpower. If its share were added a
    // second time, the totals would be 130 and 70.
    EXPECT_EQ(council->Resources_Money, 80);
    EXPECT_EQ(council->Resources_Manpower, 40);
    EXPECT_EQ(Names(Org("Open Harbour")->MemberGroups), (std::vector<std::string>{"Dock Workers Union"}));
    EXPECT_EQ(Org("Open Harbour")->Resources_Manpower, 100);
    EXPECT_TRUE(Org("Quiet Party")->MemberGroups.empty());

    ASSERT_NE(game.RegimeAI, nullptr);
    // The AI must point at the regime object held in the game's own list.
    EXPECT_EQ(game.RegimeAI->my_Regime, council);
}

TEST_F(MinimalScenario, CharactersWithTheirColumns)
{
    ASSERT_EQ(game.Characters.size(), 5u);
    const Character* varga = Chr("General Varga");
    ASSERT_NE(varga, nullptr);
    // Each character needs the way back to its game, and the import has to set it.
    EXPECT_EQ(varga->my_GameData, &game);
    EXPECT_TRUE(varga->Sex);
    EXPECT_EQ(varga->Age, 2);
    EXPECT_EQ(varga->PoliticalAmbition, 7);
    EXPECT_EQ(varga->PublicProfile, 6);
    EXPECT_EQ(varga->Description, "Head of the harbour police");
    EXPECT_EQ(varga->Title, "General");
    EXPECT_EQ(varga->DomesticOpinionSensitivity, 2);
    EXPECT_EQ(varga->InternOpinionSensitivity, 3);
    EXPECT_EQ(varga->ViolenceTolerance, 4);
    EXPECT_EQ(varga->ViolenceUnwillingness, 5);
    EXPECT_EQ(varga->CivicDuty, 6);
    EXPECT_EQ(varga->Will, 8);
    EXPECT_TRUE(varga->IsDomestic);
    EXPECT_TRUE(varga->lockAllegiance);
    EXPECT_EQ(varga->CountryName, "Veloria");
    EXPECT_EQ(varga->LeadershipStyleIndex, 2);
    EXPECT_EQ(varga->LeadershipStyle, "Bureaucrat");
    EXPECT_EQ(varga->GenPopInfluence, 5);
    EXPECT_EQ(varga->FaceFilename, ".//gui//images//UI_CHP_POLICE_M_OLD_01.tga");
    EXPECT_EQ(varga->EconRating, 7);
    // The rating is stored twice, as the current and as the starting value. Fear, enthusiasm and
    // the support sets are doubled in the same way, and both copies must begin equal.
    EXPECT_EQ(varga->StartingEconRating, 7);
    EXPECT_EQ(varga->Fear, 1);
    EXPECT_EQ(varga->StartingFear, 1);
    EXPECT_EQ(varga->Enthusiasm, 6);
    EXPECT_EQ(varga->StartingEnthusiasm, 6);
    EXPECT_EQ(varga->LocationName, "Port Vela");
    EXPECT_EQ(varga->PolicyPreferences[1], 8);
    EXPECT_EQ(varga->Skills, (std::vector<std::string>{"Command", "Ruthless"}));
    EXPECT_EQ(varga->Category, 15);
    EXPECT_EQ(varga->Status, 1);
    // Sex, age, then the cultural label columns.
    EXPECT_EQ(varga->CulturalLabelIndices, (std::vector<int32_t>{0, 4, 5}));

    // Two sets in each list, the movement's first, from the support columns.
    ASSERT_EQ(varga->SupportSets.size(), 2u);
    ASSERT_EQ(varga->StartingSupportSets.size(), 2u);
    EXPECT_EQ(varga->SupportSets[0]->Alliance, "Open Harbour");
    EXPECT_EQ(varga->SupportSets[1]->Alliance, "Council of Order");
    EXPECT_FLOAT_EQ(varga->SupportSets[1]->GetSupport(1), 8.0f);
    EXPECT_FLOAT_EQ(varga->StartingSupportSets[1]->GetSupport(3), 5.0f);
    // Ideology settles at the policy agreement, in both lists.
    EXPECT_FLOAT_EQ(varga->SupportSets[1]->GetSupport(2), 10.0f);
    // Each set is worked out against its own alliance: the same character stands at 10 for the
    // council and at 0 for Open Harbour.
    EXPECT_FLOAT_EQ(varga->StartingSupportSets[1]->GetSupport(2), 10.0f);
    EXPECT_FLOAT_EQ(varga->SupportSets[0]->GetSupport(2), 0.0f);

    // "Sex" 0 and "Age" "Y"; the leadership style's name from the vocabulary.
    const Character* mira = Chr("Mira Solen");
    EXPECT_EQ(mira->CulturalLabelIndices, (std::vector<int32_t>{1, 2, 6}));
    // The name is compared letter for letter, so it must be spelt here as the vocabulary spells
    // it.
    EXPECT_EQ(mira->LeadershipStyle, "Idealogue");
    EXPECT_TRUE(mira->KeyPolicies[0]);
    EXPECT_TRUE(mira->KeyPolicies[36]);
    EXPECT_EQ(mira->Skills, (std::vector<std::string>{"Organizer", "Speaker", "Brave"}));
    EXPECT_EQ(mira->Category, 16);

    // "Sex" 1 and "Age" "M"; an unknown label stays without an index; jailed.
    const Character* tomas = Chr("Tomas Brek");
    EXPECT_EQ(tomas->CulturalLabelIndices, (std::vector<int32_t>{0, 3, 6}));
    // The label texts are all kept, known or not. "Sailor" stays in this list but adds nothing to
    // the indices above, where 6 stands for "Southern".
    EXPECT_EQ(tomas->CulturalLabels, (std::vector<std::string>{"Southern", "Sailor"}));
    // Compare Varga's Status of 1: a jailed character starts with 6 instead.
    EXPECT_EQ(tomas->Status, 6);
    EXPECT_EQ(tomas->PolicyPreferences[0], 5);  // -1 keeps the default
    EXPECT_TRUE(tomas->IsDomestic);              // "d" is no foreign mark
    EXPECT_EQ(tomas->LeaderOf, nullptr);         // its group row made no group

    // "Sex" 0 and no age add only 1.
    const Character* ana = Chr("Ana Kovic");
    EXPECT_EQ(ana->CulturalLabelIndices, (std::vector<int32_t>{1}));
    EXPECT_EQ(ana->Category, 10);
    EXPECT_EQ(ana->LeadershipStyle, "Kleptocrat");

    // A style written with a capital matches nothing; no category is logged.
    const Character* pavel = Chr("Pavel Dunn");
    EXPECT_EQ(pavel->LeadershipStyleIndex, 0);
    EXPECT_EQ(pavel->LeadershipStyle, "Pragmatist");
    EXPECT_FALSE(pavel->IsDomestic);
    EXPECT_EQ(pavel->Category, 0);
    EXPECT_EQ(pavel->FaceFilename, ".//gui//images//");
    // The first count finds Pavel's own line and the second counts such lines for everyone, so
    // together they show that no other character was reported.
    EXPECT_EQ(LogLines("Character - Pavel Dunn has no category!"), 1u);
    EXPECT_EQ(LogLines("has no category!"), 1u);
}

TEST_F(MinimalScenario, GroupsAndTheSpecialOnes)
{
    // The general public and the status quo also come from the import, but they are held in
    // members of their own and must not appear in this list.
    EXPECT_EQ(Names(game.Groups),
              (std::vector<std::string>{"Harbour Police", "Dock Workers Union", "Harbour Courier", "State Radio"}));
    // The media groups are also in the main list. This second list points at the same groups and
    // keeps their order.
    EXPECT_EQ(Names(game.MediaGroups), (std::vector<std::string>{"Harbour Courier", "State Radio"}));
    ASSERT_NE(game.GenPublic, nullptr);
    EXPECT_EQ(game.GenPublic->Name, "General Public");
    EXPECT_EQ(game.GenPublic->Category, 19);
    ASSERT_NE(game.StatusQuo, nullptr);
    EXPECT_EQ(game.StatusQuo->PolicyPreferences[1], 8);
    // The status quo keeps its default pictures.
    EXPECT_EQ(game.StatusQuo->ImageFilename, Group().ImageFilename);
    EXPECT_EQ(game.GetStatusQuoPolicy(36), 8);

    // The general public's support drifts slowly.
    ASSERT_EQ(game.GenPublic->SupportSets.size(), 2u);
    EXPECT_EQ(game.GenPublic->SupportSets[0]->Chance, 25);
    EXPECT_EQ(game.GenPublic->SupportSets[1]->Chance, 25);

    const Group* police = Grp("Harbour Police");
    EXPECT_EQ(police->Leader, Chr("General Varga"));
    // Leadership is linked in both directions, so code that changes one side has to change the
    // other too.
    EXPECT_EQ(Chr("General Varga")->LeaderOf, police);
    EXPECT_EQ(police->Category, 15);
    EXPECT_TRUE(police->IsPillarOfSupport);
    EXPECT_EQ(police->EconWellBeing, 6);
    EXPECT_EQ(police->StartingEconWellBeing, 6);
    EXPECT_EQ(police->TrainingRegSecurity, 7);
    EXPECT_EQ(police->TrainingRegPolitical, 2);
    EXPECT_EQ(police->Resources_Money, 50);
    EXPECT_EQ(police->StartingMoney, 50);
    EXPECT_EQ(police->Resources_Manpower, 30);
    EXPECT_EQ(police->RegimeBase, 12);
    EXPECT_EQ(police->StartingRegimeBasePoints, 12);
    EXPECT_EQ(police->ImageFilenameSmall, ".//gui//images//police_s.tga");
    EXPECT_TRUE(police->KeyPolicies[36]);
    EXPECT_EQ(police->CulturalLabelIndices, (std::vector<int32_t>{5}));
    // This agrees with the council's MemberGroups in the alliance test: the group points to the
    // alliance and the alliance lists the group.
    EXPECT_EQ(police->Allegiance, Org("Council of Order"));
    EXPECT_EQ(police->my_GameData, &game);

    EXPECT_EQ(Grp("Dock Workers Union")->Allegiance, Org("Open Harbour"));
    EXPECT_EQ(Grp("Harbour Courier")->Allegiance, nullptr);
    EXPECT_EQ(Grp("Harbour Courier")->Category, 9);
    // Both media groups have category 9, so state ownership can only be told from this flag.
    EXPECT_FALSE(Grp("Harbour Courier")->bStateOwned);
    EXPECT_EQ(Grp("State Radio")->Category, 9);
    EXPECT_TRUE(Grp("State Radio")->bStateOwned);
    // No line starting with "Group - " was logged, so all the groups loaded without a complaint of
    // that kind.
    EXPECT_EQ(LogLines("Group - "), 0u);
}

TEST_F(MinimalScenario, MembershipsFromRowsAndSupport)
{
    // Gives the expected group and alliance of one character. They are separate because they are
    // decided separately: a character need not share the allegiance of its group.
    struct Case {
        const char* name;
        const char* group;     // null: none
        const char* alliance;  // null: none
    };
    // Two rows show the difference. The union belongs to Open Harbour, yet Tomas follows no one;
    // the Courier belongs to no alliance, yet Ana is with Open Harbour.
    const Case cases[] = {
        {"General Varga", "Harbour Police", "Council of Order"},
        {"Mira Solen", "Dock Workers Union", "Open Harbour"},
        {"Tomas Brek", "Dock Workers Union", nullptr},  // regime 3, movement 5
        {"Ana Kovic", "Harbour Courier", "Open Harbour"},
        {"Pavel Dunn", nullptr, nullptr},  // names no group
    };
    for (const Case& c : cases) {
        // The character's name is added to failure messages, since the same checks run for each
        // row.
        SCOPED_TRACE(c.name);
        const Character* ch = Chr(c.name);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->MemberOf, c.group ? Grp(c.group) : nullptr);
        EXPECT_EQ(ch->Allegiance, c.alliance ? Org(c.alliance) : nullptr);
    }
    // Members are found from the characters' MemberOf, so Tomas counts as a member even though he
    // has no allegiance.
    EXPECT_EQ(game.GetGroupMembers(Grp("Dock Workers Union")),
              (std::vector<Character*>{Chr("Mira Solen"), Chr("Tomas Brek")}));
}

TEST_F(MinimalScenario, BuildingsAndNeighbourhoods)
{
    ASSERT_EQ(game.Buildings.size(), 3u);
    const Building* hq = game.FindBuilding("Harbour Police HQ");
    const Building* gate = game.FindBuilding("Dockyard Gate");
    const Building* radio = game.FindBuilding("Radio House");
    // Stops the test here if a look-up failed, because the pointers are used without a check from
    // here on.
    ASSERT_TRUE(hq && gate && radio);
    EXPECT_EQ(hq->Category, 6);
    EXPECT_EQ(hq->EconomicSig, 8);
    // The original value is kept beside the current one and starts equal to it.
    EXPECT_EQ(hq->OriginalEconomicSig, 8);
    EXPECT_EQ(hq->BuildingID, 8);
    EXPECT_EQ(hq->Label3D, "B_POLICE");
    EXPECT_EQ(hq->CityName, "Port Vela");
    EXPECT_EQ(hq->ShortName, "HQ");
    EXPECT_EQ(hq->Acronym, "HPHQ");
    EXPECT_EQ(hq->ImageFilename, ".//gui//images//hq.tga");
    EXPECT_EQ(hq->m_resilience, 7);
    EXPECT_EQ(radio->m_resilience, 12);  // stored unchanged
    EXPECT_EQ(hq->my_GameData, &game);
    EXPECT_EQ(gate->Category, 5);
    EXPECT_EQ(radio->Category, 1);

    // Groups present, both ways, in order; unknown names are ignored.
    EXPECT_EQ(Names(gate->PresentGroups), (std::vector<std::string>{"Harbour Police", "Dock Workers Union"}));
    EXPECT_EQ(Names(radio->PresentGroups), (std::vector<std::string>{"State Radio"}));
    const auto& policeBuildings = game.FindGroup("Harbour Police")->Buildings;
    // The police list mixes kinds: two city buildings and the airport, which is held in
    // MapFeatures and not in game.Buildings. Hence three entries here, although Radio House has no
    // police.
    ASSERT_EQ(policeBuildings.size(), 3u);
    EXPECT_EQ(policeBuildings[0], hq);
    EXPECT_EQ(policeBuildings[1], gate);
    EXPECT_EQ(policeBuildings[2]->Name, "Vela Airport");

    // Each group shares its weight among its buildings; a later group wins.
    EXPECT_EQ(hq->maxPenalty, 5);     // 8 of 12
    // The gate holds both the police and the union. The union comes later in the group order, so 4
    // is its share and replaces the one set for the police.
    EXPECT_EQ(gate->maxPenalty, 4);   // the union's only building
    EXPECT_EQ(radio->maxPenalty, 6);  // the radio's only building

    ASSERT_EQ(game.Neighborhoods.size(), 2u);
    const Neighborhood* old = game.FindNeighborhood("Old Town");
    const Neighborhood* side = game.FindNeighborhood("Harbourside");
    ASSERT_TRUE(old && side);
    EXPECT_EQ(old->Fear, 3);
    EXPECT_EQ(old->Enthusiasm, 6);
    EXPECT_EQ(old->StartingEnthusiasm, 10);  // not from the table
    EXPECT_EQ(old->EconomicWellBeing, 4);
    EXPECT_EQ(old->Literacy, 7);
    EXPECT_EQ(old->Unemployment, 6);
    // The converted figure can be negative, so it must not be read as a percentage.
    EXPECT_EQ(side->Unemployment, -2);
    EXPECT_EQ(old->Health, 5);
    EXPECT_EQ(old->CityName, "Port Vela");
    EXPECT_FLOAT_EQ(old->PercentOfPopulation, 0.6f);
    EXPECT_EQ(old->Label3D, "N_OLD");
    EXPECT_EQ(old->CulturalLabels, (std::vector<std::string>{"Northern", "Southern"}));
    // Both labels were found in the scenario's list, and the indices keep the order of the texts.
    EXPECT_EQ(old->CulturalLabelIndices, (std::vector<int32_t>{5, 6}));
    ASSERT_EQ(old->SupportSets.size(), 2u);
    EXPECT_EQ(old->SupportSets[0]->Alliance, "Open Harbour");
    EXPECT_FLOAT_EQ(old->SupportSets[0]->GetSupport(1), 6.0f);
    EXPECT_FLOAT_EQ(old->SupportSets[0]->GetSupport(3), 0.0f);  // no money column for places
    // Support values may have a fraction; reading this cell as a whole number would lose the half.
    EXPECT_FLOAT_EQ(side->StartingSupportSets[0]->GetSupport(1), 7.5f);
}

TEST_F(MinimalScenario, RegionsAndMapFeatures)
{
    ASSERT_EQ(game.Regions.size(), 2u);
    const Region* north = game.Regions[0];
    EXPECT_EQ(north->Name, "North Coast");
    // A region's 3D label equals its name, unlike the neighbourhoods, where "Old Town" has the
    // label "N_OLD".
    EXPECT_EQ(north->Label3D, "North Coast");
    EXPECT_EQ(north->Unemployment, 0);  // scale value 3
    EXPECT_EQ(game.Regions[1]->Unemployment, 4);
    EXPECT_FLOAT_EQ(north->PercentOfPopulation, 0.55f);
    EXPECT_EQ(north->CulturalLabelIndices, (std::vector<int32_t>{5}));
    EXPECT_EQ(north->my_GameData, &game);
    // Places get the same pair of sets as characters, the movement's first, in both lists.
    ASSERT_EQ(north->SupportSets.size(), 2u);
    ASSERT_EQ(north->StartingSupportSets.size(), 2u);
    EXPECT_EQ(north->SupportSets[0]->Alliance, "Open Harbour");
    EXPECT_FLOAT_EQ(north->SupportSets[0]->GetSupport(1), 5.0f);
    EXPECT_FLOAT_EQ(north->SupportSets[0]->GetSupport(3), 0.0f);
    EXPECT_FLOAT_EQ(north->SupportSets[1]->GetSupport(1), 6.0f);
    // Ideology stays at 0 for the region, whereas for characters it is worked out from their
    // policies.
    EXPECT_FLOAT_EQ(north->StartingSupportSets[1]->GetSupport(2), 0.0f);

    ASSERT_EQ(game.MapFeatures.size(), 3u);
    const NationalInteractiveMapFeature* airport = game.MapFeatures[0];
    EXPECT_EQ(airport->Name, "Vela Airport");
    // As with regions, the label is the same as the name.
    EXPECT_EQ(airport->Label3D, "Vela Airport");
    EXPECT_EQ(airport->Category, 27);
    EXPECT_EQ(airport->EconomicSig, 9);
    // Map features keep an original and a current economic value, just as buildings do.
    EXPECT_EQ(airport->OriginalEconomicSig, 9);
    EXPECT_EQ(airport->m_resilience, 6);
    EXPECT_EQ(airport->ImageFilename, ".//gui//images//airport.tga");
    EXPECT_EQ(Names(airport->PresentGroups), (std::vector<std::string>{"Harbour Police"}));
    EXPECT_EQ(game.MapFeatures[1]->Category, 10);
    // The general public stands in no group list, so no feature holds it.
    EXPECT_EQ(Names(game.MapFeatures[1]->PresentGroups), (std::vector<std::string>{"Dock Workers Union"}));
    EXPECT_EQ(game.MapFeatures[2]->Category, 5);
    EXPECT_TRUE(game.bMapLinksPending);
}

TEST_F(MinimalScenario, ScriptsMessagesObjectivesVictory)
{
    EXPECT_TRUE(game.bScriptLoaded);
    // "Start" belongs to the start, which runs it once.
    EXPECT_EQ(LuaGlobal(game.MainScript.get(), "start_calls"), 0);

    ASSERT_EQ(game.Objectives.size(), 1u);
    EXPECT_EQ(game.Objectives[0]->DescriptionText, "Hold a rally in Old Town");
    EXPECT_EQ(game.Objectives[0]->CompletedMessage, "OBJ RALLY DONE");
    // Objectives and victory conditions have scripts of their own, loaded separately from the main
    // one.
    EXPECT_TRUE(game.Objectives[0]->ScriptLoaded);
    ASSERT_EQ(game.VictoryConditions.size(), 2u);
    EXPECT_EQ(game.VictoryConditions[0]->DescriptionText, "The council falls");
    EXPECT_TRUE(game.VictoryConditions[0]->bGameEnding);
    EXPECT_TRUE(game.VictoryConditions[1]->ScriptLoaded);

    ASSERT_NE(game.Messages, nullptr);
    EXPECT_EQ(game.Messages->my_GameData, &game);
    // Generic and scenario messages are held in two tables, so each key is looked up in the table
    // it belongs to.
    EXPECT_TRUE(CMessageSystem::HasTemplate(game.Messages->m_genericTable, "PUBNEWS"));
    EXPECT_TRUE(CMessageSystem::HasTemplate(game.Messages->m_scenarioTable, "HARBOUR START"));
    EXPECT_EQ(game.Messages->m_vignetteTable.GetRowCount(), 2);
}

TEST_F(MinimalScenario, TacticTablesOnceAndTheScenarioChoices)
{
    ASSERT_EQ(game.TacticPrototypes.size(), 69u);
    // The three tactics cover the three kinds of cell: one that forbids, one that allows, and an
    // empty one, which counts as allowed.
    EXPECT_FALSE(game.FindTacticPrototype("Arrest")->bAllowedInThisScenario);
    EXPECT_TRUE(game.FindTacticPrototype("Publish Website")->bAllowedInThisScenario);
    EXPECT_TRUE(game.FindTacticPrototype("Picket")->bAllowedInThisScenario);  // empty cell
    // The table has an entry for each of the 69 prototypes, allowed or not, so a look-up by name
    // does not depend on what the scenario wrote.
    EXPECT_EQ(game.AllowedTactics.size(), 69u);
    // at() throws if the name is missing, where the index operator would quietly add a false entry
    // and let this check pass.
    EXPECT_FALSE(game.AllowedTactics.at("Arrest"));
    EXPECT_TRUE(game.AllowedTactics.at("Picket"));
    // The AI column of the scenario.
    EXPECT_FLOAT_EQ(game.FindTacticPrototype("Arrest")->AIWeightMultiplier, 0.5f);
    // One weight is below 1 and one above, so neither could be mistaken for an unchanged
    // multiplier of 1.
    EXPECT_FLOAT_EQ(game.FindTacticPrototype("Petition")->AIWeightMultiplier, 3.0f);

    // The start reads the tables again and sets the prototypes from the
    // allowed table: still 69, the scenario's choice still in force, and
    // "Start" runs once.
    game.Start();
    EXPECT_EQ(game.TacticPrototypes.size(), 69u);
    EXPECT_FALSE(game.FindTacticPrototype("Arrest")->bAllowedInThisScenario);
    EXPECT_TRUE(game.FindTacticPrototype("Publish Website")->bAllowedInThisScenario);
    // The counter goes from 0 after the import to 1 here, so neither the import nor a second call
    // has added to it.
    EXPECT_EQ(LuaGlobal(game.MainScript.get(), "start_calls"), 1);
}

TEST_F(ImportTest, PicturesComeFromTheCacheInTheGameOnly)
{
    {
        // The cache is declared outside the inner block so that it outlives the game. The game
        // gives its pictures back when it is destroyed, and only then can Balanced be checked.
        fakes::TextureCache cache;
        {
            GameData game;
            game.sScenPath = kMinimalFolder;
            game.LoadScenarioCsv();
            const Character* varga = game.FindCharacter("General Varga");
            EXPECT_EQ(varga->FaceTexture, cache.Handle(".//gui//images//UI_CHP_POLICE_M_OLD_01.tga"));
            // The comparison above would also pass if both sides were null, so this line is needed
            // to show that a picture was really taken.
            EXPECT_NE(varga->FaceTexture, nullptr);
            const Group* police = game.FindGroup("Harbour Police");
            EXPECT_EQ(police->ImageTexture, cache.Handle(".//gui//images//police.tga"));
            EXPECT_EQ(police->ImageTextureSmall, cache.Handle(".//gui//images//police_s.tga"));
            EXPECT_EQ(game.FindBuilding("Radio House")->ImageTexture, cache.Handle(".//gui//images//radio.tga"));
            EXPECT_EQ(game.MapFeatures[0]->ImageTexture, cache.Handle(".//gui//images//airport.tga"));
            const PoliticalOrg* council = game.FindPoliticalOrg("Council of Order");
            EXPECT_EQ(council->ImageTextureTiny, cache.Handle(".//gui//images//council_t.tga"));
            // The status quo takes no pictures.
            EXPECT_EQ(cache.uses.count(".//gui//images//sq.tga"), 0u);
            EXPECT_EQ(game.StatusQuo->ImageTexture, nullptr);
        }
        EXPECT_TRUE(cache.Balanced());
    }
    {
        // The editor keeps the names and takes nothing.
        fakes::TextureCache cache;
        // The editor setting must be in place before the load, because that is when the game would
        // ask for pictures.
        fakes::EditorFlavour editor;
        GameData game;
        game.sScenPath = kMinimalFolder;
        game.LoadScenarioCsv();
        // An empty log means the cache was never asked, not merely that everything was returned.
        EXPECT_TRUE(cache.log.empty());
        EXPECT_EQ(game.FindCharacter("General Varga")->FaceFilename,
                  ".//gui//images//UI_CHP_POLICE_M_OLD_01.tga");
        EXPECT_EQ(game.FindCharacter("General Varga")->FaceTexture, nullptr);
    }
}

TEST_F(ImportTest, HeaderFromTheCsvForm)
{
    GameDataHeader header;
    // The header is read on its own, without a GameData, so a scenario can be described without
    // loading it.
    ASSERT_TRUE(header.ReadFromScenarioCsv(kMinimal));
    EXPECT_EQ(header.m_sTitle, "Harbour Spring");
    EXPECT_EQ(header.m_date.day, 14);
    EXPECT_EQ(header.m_date.month, 3);
    EXPECT_EQ(header.m_date.year, 2004);
    EXPECT_EQ(header.m_sNationalMap, "veloria.ntl");
    EXPECT_EQ(header.m_sPictureFile, "Scenario Picture.bmp");
    EXPECT_EQ(header.m_sDescription, "A small harbour city rises.\n");
    EXPECT_EQ(header.m_nCityCount, 1);
    EXPECT_EQ(header.m_nDifficulty, 0);
    ASSERT_EQ(header.m_victoryConditions.size(), 2u);
    // The header read alone holds victory conditions with their texts, in the order of the table.
    EXPECT_EQ(header.m_victoryConditions[1]->DescriptionText, "Free press");

    // The extension in any letter case.
    GameDataHeader upper;
    EXPECT_TRUE(upper.ReadFromScenarioCsv("model\\import\\Minimal\\Scenario.CSV"));

    // The city count left behind shows how far the reading got, which the returned false cannot
    // tell.
    struct Case {
        const char* path;
        int32_t cityCount;  // after the refusal; -1: not reached
    };
    // Cities are read before victory conditions. A missing city table therefore leaves -1, an
    // empty one gives 0, and a fault in the victory table comes after the one city has been
    // counted.
    const Case refusals[] = {
        {"model\\import\\Minimal\\Scenario.scn", -1},  // a CSV text, but not by name
        {"model\\import\\Missing\\Scenario.csv", -1},
        {"model\\import\\NoCities\\Scenario.csv", -1},
        {"model\\import\\EmptyCities\\Scenario.csv", 0},
        {"model\\import\\HeaderOnlyCities\\Scenario.csv", 0},
        {"model\\import\\NoVictory\\Scenario.csv", 1},
        {"model\\import\\EmptyVictory\\Scenario.csv", 1},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.path);
        GameDataHeader h;
        // -1 is set beforehand because a real count can be 0; without it, "not reached" and "no
        // cities" would look the same.
        h.m_nCityCount = -1;
        EXPECT_FALSE(h.ReadFromScenarioCsv(c.path));
        EXPECT_EQ(h.m_nCityCount, c.cityCount);
        EXPECT_TRUE(h.m_victoryConditions.empty());
    }
    // A ".scn" is refused before anything is read.
    GameDataHeader scn;
    EXPECT_FALSE(scn.ReadFromScenarioCsv("model\\import\\Minimal\\Scenario.scn"));
    // The file does hold a title, so an empty one here proves that the name was checked before the
    // text was opened.
    EXPECT_EQ(scn.m_sTitle, "");
}

TEST_F(ImportTest, HeaderTakesLongDescriptionsWholeAndEmptyTitles)
{
    TempScenario scen;
    // The data row is a single comma, so both cells are empty. An empty title is accepted, and
    // only the tables below decide whether the header is valid.
    scen.Write("Scenario.csv", "Scenario Name,MapFile\n,\n");
    scen.Write("Cities.csv", "Name,MapFileName,IMFName\nA,a.lay,A\nB,b.lay,B\n");
    scen.Write("VictoryConditions.csv", "Description\nWin\n");
    // The line is long enough to reveal a reader that works with a fixed line buffer.
    const std::string longLine(4500, 'x');
    // The file has Windows line ends and none after the last line. The result must have plain
    // newlines and must not gain one at the end.
    scen.Write("Description.txt", "first\r\n" + longLine + "\r\nlast");
    GameDataHeader header;
    ASSERT_TRUE(header.ReadFromScenarioCsv("Scen\\Scenario.csv"));
    EXPECT_EQ(header.m_sTitle, "");
    EXPECT_EQ(header.m_nCityCount, 2);
    EXPECT_EQ(header.m_sDescription, "first\n" + longLine + "\nlast");
}

TEST_F(ImportTest, LoadGameBuildsTheCallerFromTheCsvForm)
{
    GameData game;
    // The folder is set to a wrong value first, so the check below shows that LoadGame takes it
    // from the path it is given.
    game.sScenPath = "somewhere\\else\\";
    GameData* loaded = game.LoadGame(kMinimal, 3);
    // LoadGame fills the object it is called on and returns that same object, so the caller
    // receives nothing new to delete.
    ASSERT_EQ(loaded, &game);
    EXPECT_EQ(GameData::GetCurrent(), &game);
    EXPECT_TRUE(IsGameDataAlive());
    EXPECT_EQ(game.sScenPath, kMinimalFolder);
    EXPECT_EQ(game.DifficultyLevel, 3);
    EXPECT_EQ(game.Characters.size(), 5u);
    // The message tables were found through the folder.
    EXPECT_TRUE(CMessageSystem::HasTemplate(game.Messages->m_scenarioTable, "HARBOUR START"));
    // The header lists the game's own victory conditions.
    EXPECT_EQ(game.Header.m_sTitle, "Harbour Spring");
    EXPECT_EQ(game.Header.m_nCityCount, 1);
    // The lists hold pointers, so equality here means the same objects, not merely equal texts.
    EXPECT_EQ(game.Header.m_victoryConditions, game.VictoryConditions);

    // A scenario that the header refuses leaves the game as it was.
    GameData other;
    other.sScenPath = "kept\\";
    // The header is checked before the game is touched. Its refusal must therefore leave the
    // folder and the empty character list as they were.
    EXPECT_EQ(other.LoadGame("model\\import\\NoVictory\\Scenario.csv", 2), nullptr);
    EXPECT_EQ(other.sScenPath, "kept\\");
    EXPECT_TRUE(other.Characters.empty());
    EXPECT_EQ(other.LoadGame("model\\import\\Minimal\\Scenario.scn", 2), nullptr);
    EXPECT_EQ(other.sScenPath, "kept\\");
}

TEST_F(ImportTest, ASecondImportReplacesTheFirst)
{
    GameData game;
    game.sScenPath = kMinimalFolder;
    game.LoadScenarioCsv();
    // The second load must first clear what the first one made. Otherwise the lists would double,
    // giving 10 characters and 8 groups.
    game.LoadScenarioCsv();
    EXPECT_EQ(game.Characters.size(), 5u);
    EXPECT_EQ(game.Groups.size(), 4u);
    EXPECT_EQ(game.PoliticalOrgs.size(), 3u);
    EXPECT_EQ(game.TacticPrototypes.size(), 69u);
    EXPECT_EQ(game.Phases.size(), 1u);
    // The link must lead to the group of the second import; a pointer kept from the first would
    // not equal the one found by name.
    EXPECT_EQ(game.FindCharacter("Mira Solen")->MemberOf, game.FindGroup("Dock Workers Union"));
}

TEST_F(ImportTest, ResetKeepsTheScenarioFolder)
{
    GameData game;
    game.sScenPath = "Scenarios\\Spring\\";
    game.Title = "Spring";
    // Reset clears the scenario's data but not its folder, because LoadScenarioCsv finds the
    // tables through sScenPath and would have nowhere to read from after a reset.
    game.Reset();
    EXPECT_EQ(game.sScenPath, "Scenarios\\Spring\\");
    EXPECT_EQ(game.Title, "");
}

}  // namespace
