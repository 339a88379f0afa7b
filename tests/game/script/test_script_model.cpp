// The character, group, alliance, movement-wide and opinion functions of the
// library, called by the fixture script "Scenarios\Families\VLTR.lua" on a
// real game: what each call hands back, the reports in order, and the model
// afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>

#include "ScriptConventions.h"
#include "ScriptModelWorld.h"

namespace {

using Lines = std::vector<std::string>;

// What the fixture's functions receive and report. The rank saturates at
// 2^31 - 1, which the script sees through a 32-bit float as 2147483648.
const Lines kCharactersValues = {
    "status=1",
    "status unknown=0",
    "status nil=0",
    "name=Ana",
    "fear=7",
    "isplayer=false",
    "sex=error",
    "other case=error",
    "unknown key=error",
    "fear 4=4",
    "fear 15=10",
    "True=false",
    "1=true",
    "0=false",
    "5=true",
    "trueish=true",
    "age=-12",
    "rank=2147483648",
    "status 42=42",
    "allegiance=Movement",
    "unaligned=null",
    "leaderof=link",
    "advanced unknown=null",
    "regime 0=1",
    "movement 1=0",
    "which 1.5=1",
    "which 0.5=1",
    "which 3=0",
    "which unknown=0",
    "create=Eve",
    "create again=error",
    "random=",
    "random again=",
};

// Expect compares this list whole, so order and repeats count as much as wording. A nil name is
// reported as an empty one, which is why the second text ends right after the colon. Some headers
// are followed by one newline and others by two, depending on the message, so a new line has to
// copy the exact shape its function produces.
const Lines kCharactersReports = {
    "Error in Lua Script in Function GetCharacterStatus()\n\nCharacter passed in was not Found: Nobody\n",
    "Error in Lua Script in Function GetCharacterStatus()\n\nCharacter passed in was not Found: \n",
    "Error in Lua Script in Function GetCharacterBasic()\nInvalid Name or Attribute Given: Ana sex\n",
    "Error in Lua Script in Function GetCharacterBasic()\nInvalid Name or Attribute Given: ana name\n",
    "Error in Lua Script in Function GetCharacterBasic()\nInvalid Name or Attribute Given: Ana height\n",
    "Error in Lua Script in Function ChangeCharacterBasic()\nInvalid Name or Attribute Given: Eve name\n",
    "Error in Lua Script in Function ChangeCharacterBasic()\n1st parameter is not a string.\n",
    "Error in Lua Script in Function ChangeCharacterBasic()\nInvalid Name or Attribute Given:  age\n",
    "Error in Lua Script in Function ChangeCharacterBasic()\n2nd parameter is not a string.\n",
    "Error in Lua Script in Function ChangeCharacterBasic()\nInvalid Name or Attribute Given: Ana \n",
    "Error in Lua Script in Function ChangeCharacterBasic()\nInvalid Name or Attribute Given: Ana height\n",
    "Error in Lua Script in Function GetCharacterAdvanced()\nInvalid Name or Attribute Given: Ana sex\n",
    "Error in Lua Script in Function GetCharacterAllegiance()\nInvalid Number given: 3\n",
    "Error in Lua Script in Function GetCharacterAllegiance()\n\nCharacter passed in was not Found: Nobody\n",
    "Error in Lua Script in Function CreateCharacter()\nName for new Character is already in use: Eve\n",
    "Error in Lua Script in Function RemoveCharacter()\n\nCharacter passed in was not Found: Eve\n",
    "Error in Lua Script in Function CreateTestCharacter()\nName for new Character is already in use: Test Character\n",
};

// The value handed back does not tell success from failure. Policy 37 is out of range and gives
// true where the valid move gave false, and key 99 gives true just as the valid key did. What
// marks the bad index is the matching line in kCommandsReports.
const Lines kCommandsValues = {
    "last name=Okafor",
    "initial=B",
    "other case=<none>",
    "no arguments=<none>",
    "highest=6",
    "ideology=3",
    "set=9",
    "inc=false",
    "starting=0",
    "skill=1",
    "no skill=0",
    "move=false",
    "move 37=true",
    "key before=false",
    "set key=true",
    "key after=true",
    "key -1=false",
    "set key 99=true",
    "days=0",
    "leader rift=false",
    "alliance rift=number",
    "can act=true",
    "destination=None",
    "status=1",
    "enthusiasm=3",
    "fear=-2",
    "end=endcurrenttactic",
    "unknown=2",
    "no tactic=No Such Tactic",
};

// One line for each index out of range, in call order: "move 37", "key -1", "set key 99". The
// sub-commands "unknown" and "no tactic" answer with a value and add nothing here.
const Lines kCommandsReports = {
    "Error in Lua Script in Function CallCharacterFunction()\nInvalid Number given: 37\n",
    "Error in Lua Script in Function CallCharacterFunction()\nInvalid Number given: -1\n",
    "Error in Lua Script in Function CallCharacterFunction()\nInvalid Number given: 99\n",
};

// A failed reading gives 0, which is also a possible level, so the two zeros for characters and
// the one for groups are told apart from real readings by their reports. The increments leave no
// line here; their effect is checked on the model in SupportValues.
const Lines kSupportValues = {
    "character=6",
    "by index=3",
    "character unknown=0",
    "character nil=0",
    "group=6",
    "group unknown=0",
};

// Two kinds of refusal are kept apart: an argument that is neither string nor integer gets the
// "one of these types" text, while a well-formed name or index that matches nothing is quoted
// back, as 99 and 9 are.
const Lines kSupportReports = {
    "Error in Lua Script in Function CharacterIncSupportLevel()\ngiven Parameters was not one of these types: string integer\n",
    "Error in Lua Script in Function CharacterIncSupportLevel()\n\nCharacter passed in was not Found: 99\n",
    "Error in Lua Script in Function CharacterGetSupportLevel()\n\nCharacter passed in was not Found: Nobody\n",
    "Error in Lua Script in Function CharacterGetSupportLevel()\ngiven Parameters was not one of these types: string integer\n",
    "Error in Lua Script in Function GroupGetSupportLevel()\nInvalid Group name given: 9\n",
    "Error in Lua Script in Function GroupIncSupportLevel()\ngiven Parameters was not one of these types: string integer\n",
    "Error in Lua Script in Function GroupIncSupportLevel()\nInvalid Group name given: 7\n",
};

// An attribute that cannot be read gives the text "error", while a missing object gives null. A
// null is not a failure in itself: "no leader" gives null without a report, but "advanced unknown"
// gives the same null and is reported with the name 12.
const Lines kGroupsValues = {
    "name=Workers",
    "money=150",
    "noney=error",
    "violence=3",
    "pillar=false",
    "unknown=error",
    "fear=0",
    "starting money=250",
    "regime base=0",
    "licensed=true",
    "allegiance=Movement",
    "leader=Cid",
    "no leader=null",
    "advanced unknown=null",
    "regime=1",
    "movement=0",
    "which 3=0",
    "which unknown=0",
    "create=random",
    "create again=error",
};

// The two identical lines about the parameter count come from separate calls and both must appear.
// The last two show that a name in use cannot be created again and that a group already removed
// cannot be removed a second time.
const Lines kGroupsReports = {
    "Error in Lua Script in Function GetGroupBasic()\nInvalid Group name given: Workers resources_noney\n",
    "Error in Lua Script in Function GetGroupBasic()\nInvalid Group name given: Nobody name\n",
    "Error in Lua Script in Function ChangeGroupBasic()\nWrong number of parameters given. Expected 3\n",
    "Error in Lua Script in Function ChangeGroupBasic()\nWrong number of parameters given. Expected 3\n",
    "Error in Lua Script in Function ChangeGroupBasic()\nInvalid Group name given: Nobody fear\n",
    "Error in Lua Script in Function ChangeGroupBasic()\nInvalid Group name given: Workers resources_noney\n",
    "Error in Lua Script in Function GetGroupAdvanced()\nInvalid Group name given: 12 leader\n",
    "Error in Lua Script in Function GetGroupAllegiance()\nInvalid Number given: 3\n",
    "Error in Lua Script in Function GetGroupAllegiance()\nInvalid Group name given: Nobody\n",
    "Error in Lua Script in Function CreateGroup()\nInvalid Group name given: random\n",
    "Error in Lua Script in Function RemoveGroup()\nInvalid Group name given: random\n",
};

// Seven readings here are 0 but kOpinionReports has four lines, so a zero may be silent. A missing
// support set or a type outside the known ones is no error, whereas a name or number that matches
// nothing is.
const Lines kOpinionValues = {
    "character first=3",
    "general public=1",
    "status quo=0",
    "neighbourhood=4",
    "region=2",
    "group=5",
    "nil=0",
    "highest=6",
    "type 1.5=4",
    "type 0.5=8",
    "region type 3=8",
    "neighbourhood=5",
    "general public=7",
    "no set=0",
    "alliance 2=0",
    "no alliance=0",
    "unknown=0",
    "type 9=0",
    "base=11",
    "margin=-1",
    "margin again=-1",
};

// The GetSupportLevel header has no parentheses after the function name, unlike GetFear above it.
// The texts are compared literally, so adding them for consistency would make the test fail.
const Lines kOpinionReports = {
    "Error in Lua Script in Function GetFear()\nInvalid Name given: Status Quo\n",
    "Error in Lua Script in Function GetFear()\nInvalid Name given: \n",
    "Error in Lua Script in Function GetSupportLevel\nInvalid Number given: 2\n",
    "Error in Lua Script in Function GetSupportLevel\nInvalid Name given: Nobody\n",
};

// Money is held within 0 and 2^31 - 1 instead of wrapping: taking 500 from 300 gives 0, not -200.
// A number given for a text attribute is stored as text, so the acronym reads back as 12.
const Lines kAlliancesValues = {
    "name=Movement",
    "money=300",
    "government=true",
    "unknown=error",
    "index=error",
    "nil=error",
    "cohesion=7",
    "number is true=true",
    "nil is false=false",
    "acronym=12",
    "money -500=0",
    "by index=2",
    "saturated=2147483648",
    "create=random",
    "create again=error",
};

// The three GetPoliticalOrgBasic lines belong to the three "error" values in kAlliancesValues: an
// unknown name, an index past the three alliances, and nil, which fails on its type before any
// lookup.
const Lines kAlliancesReports = {
    "Error in Lua Script in Function GetPoliticalOrgBasic()\nInvalid Name or Attribute Given: Nobody name\n",
    "Error in Lua Script in Function GetPoliticalOrgBasic()\nInvalid Name or Attribute Given: 5 name\n",
    "Error in Lua Script in Function GetPoliticalOrgBasic()\ngiven Parameters was not one of these types: string integer\n",
    "Error in Lua Script in Function ChangePoliticalOrgBasic()\nInvalid Name or Attribute Given: Nobody cohesion\n",
    "Error in Lua Script in Function IncPolOrgMoney()\nInvalid Political Organization name or number given: Nobody\n",
    "Error in Lua Script in Function CreatePoliticalOrg()\nInvalid Political Organization name or number given: random\n",
    "Error in Lua Script in Function RemovePoliticalOrg()\nInvalid Political Organization name or number given: random\n",
};

// Fractions round to the nearest whole number and halves go to the even neighbour: 1000.5 gives
// 1000, while 1001.5 gives 1002. Plain truncation would give 1001 for the second, and rounding
// halves up would give 1001 for the first.
const Lines kMovementValues = {
    "1000.5=1000",
    "1001.5=1002",
};

// GlobalChange uses two headers: "Lua Script Error in Function" for a target it cannot use and
// "Error in Lua Script in Function" for an argument of the wrong type. The five equal lines at the
// start are counted, so one more or one fewer unaligned target breaks the comparison.
const Lines kMovementReports = {
    "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target alliance: unaligned\n",
    "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target alliance: unaligned\n",
    "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target alliance: unaligned\n",
    "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target alliance: unaligned\n",
    "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target alliance: unaligned\n",
    "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target: Fear\n",
    "Error in Lua Script in Function GlobalChange()\ngiven Parameters was not one of these types: integer\n",
    "Error in Lua Script in Function GlobalChange()\ngiven Parameters was not one of these types: string\n",
};

// Adds to the shared world the two helpers that the tests below lean on. The characters, groups
// and alliances they read, such as ana, workers and movement, come from the base fixture, and each
// test starts from a fresh one because gtest builds a new fixture object per test.
class ScriptFamilies : public ScriptModelWorld {
protected:
    // Runs one function of the fixture script by name and compares what it gave, then the reports
    // it caused. Reports are taken after the run and leave with the call, so a test that calls
    // this twice sees just the second run's reports the second time. Both checks are non-fatal, so
    // the caller's model checks still run after a mismatch.
    void Expect(const char* function, const Lines& values, const Lines& reports)
    {
        // Puts the function's name into failure messages, since the comparisons below have the
        // same source lines for all tests.
        SCOPED_TRACE(function);
        EXPECT_EQ(Run(function), values);
        EXPECT_EQ(TakeReports(), reports);
    }

    // Finds the support set held toward the named alliance, or null if there is none. The pointer
    // leads to the model's own object, so it shows later changes too; a caller that cannot count
    // on the set must check it before reading through it.
    static const SupportSet* SetOf(const std::vector<SupportSet*>& sets, const std::string& alliance)
    {
        for (const SupportSet* s : sets) {
            if (s->Alliance == alliance)
                return s;
        }
        return nullptr;
    }
};

TEST_F(ScriptFamilies, Characters)
{
    Expect("Characters", kCharactersValues, kCharactersReports);
    // Fear went through the character's own change: -3, then +11 held at 10.
    ASSERT_GE(ana->SupportChanges.size(), 2u);
    // The script's two fear changes are the last entries, whatever was recorded before them. The
    // size check above has to be fatal: with fewer than two entries the unsigned subtraction would
    // wrap and index far outside the vector.
    const SupportChange* first = ana->SupportChanges[ana->SupportChanges.size() - 2];
    const SupportChange* second = ana->SupportChanges.back();
    EXPECT_EQ(first->SupportType, 0);
    EXPECT_EQ(first->Delta, -3);
    // The record keeps the amount asked for, not the amount that took effect. Fear goes from 7 to
    // 4 with the first change; 4 + 11 is 15, and the character's value stops at 10.
    EXPECT_EQ(second->Delta, 11);
    EXPECT_EQ(ana->Fear, 10);
    EXPECT_FALSE(ana->Sex);  // written, though it cannot be read
    EXPECT_EQ(ana->Age, -12);
    // The model holds the exact limit 2147483647. The script reads 2147483648 for the same field
    // because a 32-bit float has no value between that and 2147483520.
    EXPECT_EQ(ana->Rank, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(dan->Status, 1);
    // Eve was removed (kept with the game, out of the list); "random" twice
    // made two characters named "default"; the test character once.
    ASSERT_EQ(game->RemovedCharacters.size(), 1u);
    EXPECT_EQ(game->RemovedCharacters[0]->Name, "Eve");
    Lines names;
    for (const Character* c : game->Characters)
        names.push_back(c->Name);
    // Order matters: new characters go to the end of the list. Two entries named "default" are
    // accepted, although creating "Eve" or "Test Character" a second time is refused as a name in
    // use. The test character being last is what the two checks below rely on through back().
    EXPECT_EQ(names, (Lines{"Ana", "Ben Okafor", "Cid", "Dan", "default", "default", "Test Character"}));
    EXPECT_EQ(game->Characters.back()->Age, 12);
    EXPECT_FALSE(game->Characters.back()->Description.empty());
}

TEST_F(ScriptFamilies, CharacterSubCommands)
{
    Expect("Commands", kCommandsValues, kCommandsReports);
    const SupportSet* s = SetOf(ana->SupportSets, "Movement");
    // Fatal, because the checks that follow read through the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TargetLegitimacy, 9);
    EXPECT_EQ(s->Legitimacy, 6.0f);  // only the target moves
    EXPECT_EQ(s->TargetMoney, 4);
    EXPECT_EQ(ana->PolicyPreferences[3], 6);
    // The effect behind "key before=false" and "key after=true": the policy's entry has become 1.
    // The calls with -1 and 99 were reported and are not looked for in the model.
    EXPECT_EQ(ana->KeyPolicies[4], 1);
    EXPECT_EQ(dan->Enthusiasm, 10);
    EXPECT_EQ(dan->Fear, 7);
    // Tactics queued by the script must not remain once the run is over.
    EXPECT_TRUE(dan->TacticQueue.empty());
}

TEST_F(ScriptFamilies, SupportValues)
{
    Expect("Support", kSupportValues, kSupportReports);
    EXPECT_EQ(SetOf(ana->SupportSets, "Movement")->TargetMoney, 4);  // 2 + 2.7 truncated
    // The level read as 6 by the script is raised by one. The change lands on the target, which is
    // the field that increments act on for groups as well as for characters.
    EXPECT_EQ(SetOf(workers->SupportSets, "Movement")->TargetLegitimacy, 7);
}

TEST_F(ScriptFamilies, Groups)
{
    Expect("Groups", kGroupsValues, kGroupsReports);
    EXPECT_EQ(workers->Fear, 0);
    EXPECT_EQ(workers->StartingMoney, 250);  // stored despite the count report
    EXPECT_EQ(workers->RegimeBase, 0);
    EXPECT_EQ(workers->EconWellBeing, 8);
    EXPECT_TRUE(workers->bStateLicensed);
    // The group was created once and removed once; the second attempt at each was refused. Fatal
    // because the next line indexes the list of removed groups.
    ASSERT_EQ(game->RemovedGroups.size(), 1u);
    EXPECT_EQ(game->RemovedGroups[0]->Name, "random");
    // One group came and one went, so the count is that of the world before the run. It would be 6
    // if the removed group were kept in both lists.
    EXPECT_EQ(game->Groups.size(), 5u);
}

TEST_F(ScriptFamilies, OpinionReadings)
{
    Expect("Opinion", kOpinionValues, kOpinionReports);

    // Without a government both readings are 0.
    regime->IsGovernment = false;
    // Both readings are put into script globals so that GlobalText can fetch them afterwards. The
    // result of RunLua is checked first, so that a script that failed is not mistaken for a wrong
    // reading.
    EXPECT_EQ(RunLua(*game->MainScript, "a = VLTR:RegimeBasePoints() b = VLTR:SupportRegimePointsFromCollapse()"),
              "");
    EXPECT_EQ(GlobalText(*game->MainScript, "a"), "0");
    EXPECT_EQ(GlobalText(*game->MainScript, "b"), "0");
}

TEST_F(ScriptFamilies, Alliances)
{
    Expect("Alliances", kAlliancesValues, kAlliancesReports);
    EXPECT_EQ(other->Cohesion, 7);
    EXPECT_FALSE(other->IsPlayerControlled);
    EXPECT_EQ(other->Acronym, "12");
    // The stored amount stops exactly at the 32-bit limit; the "saturated" value in the list is
    // that same number after rounding to a float.
    EXPECT_EQ(other->Resources_Money, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(movement->Resources_Money, 0);
    EXPECT_EQ(regime->Resources_Money, 2);
    ASSERT_EQ(game->RemovedPoliticalOrgs.size(), 1u);
    // The alliance named "random" was created and removed again, which leaves movement, regime and
    // other.
    EXPECT_EQ(game->PoliticalOrgs.size(), 3u);
}

// What the game needs to load a save is kept: the player's alliance and the
// regime keep their names, the player's alliance its role, and no two
// alliances share a name. A regime may still fall, another alliance change.
TEST_F(ScriptFamilies, AllianceChangesKeepTheGameLoadable)
{
    // Must come before the run: the refusals about the player's alliance depend on this flag, and
    // the regime's protection on its being the government.
    movement->IsPlayerControlled = true;
    const std::string prefix = "Error in Lua Script in Function ChangePoliticalOrgBasic()\n";
    // The values show the names after the attempts: the first two are unchanged and the third
    // alliance has taken its new one. Its attempt to be called "Movement" is refused because that
    // name is in use. The texts come from ScriptReportTexts, so rewording a message there does not
    // break this test.
    Expect("AllianceRoles", {"movement=Movement", "regime=Regime", "other=Third Way"},
           {prefix + ScriptReportTexts::kLeadingAllianceRenamed + "Movement\n",
            prefix + ScriptReportTexts::kLeadingAllianceRenamed + "Regime\n",
            prefix + ScriptReportTexts::kAllianceNameTaken + "Movement\n",
            prefix + ScriptReportTexts::kPlayersAllianceRole + "Movement\n",
            prefix + ScriptReportTexts::kPlayersAllianceRole + "Movement\n"});
    EXPECT_TRUE(movement->IsPlayerControlled);
    EXPECT_FALSE(movement->IsGovernment);
    // Losing the government role is allowed even though renaming the regime is not.
    EXPECT_FALSE(regime->IsGovernment);
    // Another alliance may gain the player flag while movement keeps its own, so after this run
    // two alliances carry it.
    EXPECT_TRUE(other->IsPlayerControlled);
    // The game finds the player's alliance by its stored name, so name and alliance must still
    // match after all the attempts.
    EXPECT_EQ(game->FindPoliticalOrg(game->MovementName), movement);
}

TEST_F(ScriptFamilies, MovementAndGlobalChange)
{
    Expect("Characters", kCharactersValues, kCharactersReports);  // three more unaligned characters
    Expect("Movement", kMovementValues, kMovementReports);
    // Enthusiasm 5 + 3, fear 10 - 2 then + 1; legitimacy target 6 + 1.
    EXPECT_EQ(ana->Enthusiasm, 8);
    EXPECT_EQ(ana->Fear, 9);
    EXPECT_EQ(SetOf(ana->SupportSets, "Movement")->TargetLegitimacy, 7);
    EXPECT_EQ(workers->Enthusiasm, 9);
    EXPECT_EQ(workers->Fear, 2);  // 3 - 2, then + 1
    EXPECT_EQ(SetOf(workers->SupportSets, "Movement")->TargetLegitimacy, 7);
    // The last amount the script set was 1001.5, stored as 1002 by rounding the half to the even
    // number.
    EXPECT_EQ(movement->Resources_Money, 1002);
    // The unaligned characters' support moves toward the named alliance.
    EXPECT_EQ(SetOf(ben->SupportSets, "Movement")->TargetLegitimacy, 3);
    EXPECT_EQ(farmers->Fear, 7);
    EXPECT_EQ(cid->Fear, 0);
    EXPECT_EQ(dan->Fear, 9);
}

TEST_F(ScriptFamilies, SetMoneyWithoutTheMovementReportsAndChangesNothing)
{
    // No alliance has this name, so the lookup that SetMoney makes through MovementName finds
    // nothing.
    game->MovementName = "Ghost";
    // The missing alliance is a report and not a Lua error, so the script itself ends normally.
    EXPECT_EQ(RunLua(*game->MainScript, "VLTR:SetMoney(5)"), "");
    EXPECT_EQ(TakeReports(),
              (Lines{Report("SetMoney", "Invalid Political Organization name or number given: Ghost")}));
    EXPECT_EQ(movement->Resources_Money, 300);
}

TEST_F(ScriptFamilies, ReportsWhileScriptsLoadOrStartWait)
{
    const std::filesystem::path root = ScriptScratchDir() / "queued";
    std::filesystem::create_directories(root / "Scenarios" / "Queued");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadMainScript reads it. The first script line reports while the file loads, and the
    // function reports when the game starts, which gives one report from each phase to wait in the
    // queue.
    std::ofstream(root / "Scenarios" / "Queued" / "VLTR.lua")
        << "VLTR:GetFear('Nobody')\n"
           "function Start(x) VLTR:GlobalChange('Movement', 'all', 'Fear', 1) end\n";
    GameData::SetDataRoot(root);
    // The title equals the name of the folder just written, and the path from the fixture's own
    // scenario is cleared so that it cannot lead back to the earlier script.
    game->Title = "Queued";
    game->sScenPath.clear();
    ASSERT_TRUE(game->LoadMainScript());
    game->m_bNewGame = true;
    game->Start();
    EXPECT_TRUE(panes.shown.empty());  // nothing shown from the loading thread
    const std::string globalChange =
        "Lua Script Error in Function GlobalChange()\nPassed target does not specify a valid target: Fear\n";
    // Reports come out in the order they arose, loading before starting. The single GlobalChange
    // call with "all" gives its text twice.
    EXPECT_EQ(TakeReports(),
              (Lines{Report("GetFear", "Invalid Name given: Nobody"), globalChange, globalChange}));
    // On the main thread the same reports are shown at once.
    game->MainScript->CallFunction("Start");
    // One direct call of Start gives the same two reports, this time as shown panes, and none of
    // them may also stay queued.
    EXPECT_EQ(panes.shown.size(), 2u);
    EXPECT_FALSE(reporter->HasQueuedReports());
}

// Every function of these families, with arguments of every wrong shape,
// on the game and without one: no Lua error, no crash.
const char* const kFamilyFunctions[] = {
    "GetCharacterStatus", "GetCharacterAllegiance", "ChangeCharacterBasic", "GetCharacterBasic",
    "GetCharacterAdvanced", "CreateCharacter", "RemoveCharacter", "CreateTestCharacter", "CallCharacterFunction",
    "GroupGetSupportLevel", "CharacterGetSupportLevel", "GroupIncSupportLevel", "CharacterIncSupportLevel",
    "GetGroupAllegiance", "CreateGroup", "ChangeGroupBasic", "GetGroupBasic", "GetGroupAdvanced", "RemoveGroup",
    "ChangePoliticalOrgBasic", "GetPoliticalOrgBasic", "CreatePoliticalOrg", "RemovePoliticalOrg",
    "IncPolOrgMoney", "SetMoney", "IncreaseMovementEnthusiasm", "IncreaseMovementFear",
    "IncreaseMovementSupportLegitimacy", "GlobalChange", "GetEnthusiasm", "GetFear", "GetSupportLevel",
    "RegimeBasePoints", "SupportRegimePointsFromCollapse", "RegimeSupportPointsFromCollapse"};

// The count is written out because the list begins with nil and the length operator is not
// reliable with gaps. With j at 1, 6, 11 and 16, each function gets 80 calls, and the remainder
// keeps the mixed indices within 1 to 20. The second part uses a real character, so the bad values
// get past the name check and reach the sub-commands themselves; it has no pcall, so an error
// there ends the script and shows in RunLua's result.
const char* const kHostileCalls = R"(
    local values = {nil, 0/0, 1/0, -1/0, 2147483648, -2147483649, 1e30, -0.5, 'Ana', 'Workers', 'Movement',
                    '', '%s%n', string.rep('y', 100000), {}, true, print, 'fear', 'addtactic', 'ispolicykey'}
    local n = 20
    local f = VLTR[NAME]
    for i = 1, n do
      for j = 1, n, 5 do
        local ok, err = pcall(f, VLTR, values[i], values[j], values[(i + j) % n + 1], values[(i * j) % n + 1],
                              values[j])
        if not ok then error(NAME .. ': ' .. tostring(err)) end
      end
    end
    for _, sub in ipairs({'setsupportlevel', 'incsupportlevel', 'movepolicytowardsvalue', 'setkeypolicy',
                          'changestatus', 'addtactic', 'hasskill', 'getdestination'}) do
      for i = 1, n do
        VLTR:CallCharacterFunction('Ana', sub, values[i], values[i], values[i], values[i])
      end
    end
)";

// Runs the hostile script once per function, on whichever host it is given, so the same calls
// serve with and without a game.
void CallWithHostileArguments(ScriptHost& host)
{
    for (const char* name : kFamilyFunctions) {
        lua_State* L = host.GetState();
        // The script text is constant, so the function under test is passed in as the global NAME,
        // which the script uses to look it up in VLTR.
        lua_pushstring(L, name);
        lua_setglobal(L, "NAME");
        EXPECT_EQ(RunLua(host, kHostileCalls), "") << name;
        // Setting the global pops the name again, so a value left here would come from the calls
        // and would pile up over a long game.
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(ScriptFamilies, EveryFunctionSurvivesHostileArguments)
{
    CallWithHostileArguments(*game->MainScript);
    // Bad arguments are expected to cause reports. They are taken and dropped, since this test is
    // about surviving the calls and not about their texts.
    TakeReports();
}

class ScriptFamiliesWithoutAGame : public ScriptTest {};

TEST_F(ScriptFamiliesWithoutAGame, EveryFunctionSurvivesHostileArguments)
{
    // Guards the point of the test: with a current game left over, the calls would run on it and
    // the case without one would go untested.
    ASSERT_EQ(GameData::GetCurrent(), nullptr);
    ScenarioScript script;
    script.SetGameData(&game);
    // The host needs a loaded script before its state can be used, so a failed load ends the test
    // here.
    ASSERT_EQ(script.LoadScript("results.lua"), 1);
    CallWithHostileArguments(script);
    TakeQueued();
}

}  // namespace
