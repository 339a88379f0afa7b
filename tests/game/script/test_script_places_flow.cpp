// The building, neighbourhood, region, election, game-flow, victory-condition
// and policy functions of the library, called by the fixture script
// "Scenarios\Families\VLTR.lua" on a real game: what each call hands back,
// the reports in order, and the model afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/TestPaths.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "MessageDebugLog.h"
#include "NationalMapFeature.h"
#include "Phase.h"
#include "ScriptModelWorld.h"
#include "platform/crt/CrtRand.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Runs named Lua functions from the fixture script against a small hand-built game and checks
// three things in turn: the text lines they hand back, the error reports in order, and the fields
// left in the model. SetUp adds buildings, regions, victory conditions, policies and message
// tables to the base world, and the tests reach them by position or by saved pointer. Expect does
// the run and the first two checks; the test bodies then read the model. Tests that need random
// numbers put a scripted source in place before the run.
class ScriptPlacesAndFlow : public ScriptModelWorld {
protected:
    void SetUp() override
    {
        ScriptModelWorld::SetUp();
        // The message log is a single shared object, so its path is kept here and put back in
        // TearDown. Otherwise later tests would go on writing to this fixture's scratch file.
        previousLogPath = model::MessageDebugLog::Get().GetPath();
        model::MessageDebugLog::Get().SetPath(ScriptScratchDir() / "places-messages.log");

        townHall = AddBuilding("Town Hall", 12);
        // One present group makes the bounds of the group list visible: the script gets Workers
        // for number 1, while 2 and 0 are reported as invalid. List numbers therefore count from
        // 1.
        townHall->PresentGroups = {workers};
        townHall->InNeighborhood = game->Neighborhoods[0];
        docks = AddBuilding("Docks", 3);
        // A feature named "random" shares its name with the word that asks for a random building.
        // While buildings exist the word picks one of them (Docks); once they are all removed, the
        // same word finds this feature instead.
        for (const char* name : {"Harbour Light", "random"}) {
            auto* f = new NationalInteractiveMapFeature();
            f->Name = name;
            game->MapFeatures.push_back(f);
        }

        Region* north = game->Regions[0];
        north->ID = 3;
        AddRegion("South", 5);
        // The name looks like a number on purpose. The text "7" is read as an ID, and since this
        // region's ID is 9 the lookup fails: a region with a numeric name cannot be reached by
        // that name.
        AddRegion("7", 9);

        // Order matters: the victory test addresses these by position, counted from 0, so Win is
        // 0, Hold is 1 and Third is 2.
        for (const char* name : {"Win", "Hold", "Third"}) {
            auto* vc = new VictoryCondition();
            vc->DescriptionText = name;
            vc->SuccessText = std::string(name) + " achieved";
            game->VictoryConditions.push_back(vc);
        }
        for (const char* name : {"Obj A", "Obj B"}) {
            auto* o = new Objective();
            o->DescriptionText = name;
            game->Objectives.push_back(o);
        }
        // Completing a condition or objective copies this phase into completedInPhase, which the
        // victory test expects to be 2.
        game->CurrentPhase = 2;

        // The base world's names are replaced, so that a policy's position here is its index in
        // PolicyPreferences. Positions 0 and 1 are then renamed, and the tests check those two
        // slots through "Free Press" and "Land Reform".
        game->PolicyNames.clear();
        for (int i = 0; i < 37; ++i)
            game->PolicyNames.push_back("Policy " + std::to_string(i));
        game->PolicyNames[0] = "Free Press";
        game->PolicyNames[1] = "Land Reform";

        auto* messages = new CMessageSystem();
        messages->my_GameData = game.get();
        game->Messages = messages;
        messages->LoadTables(fs::path(VLTR_TEST_DATA) / "model" / "messages" / "Sample");

        // The script receives model objects as bare pointers. LINKS maps such a pointer to a
        // readable name, so that a returned link can be compared as text, for instance
        // "advanced=Old Town".
        lua_State* L = game->MainScript->GetState();
        lua_getglobal(L, "LINKS");
        // The category entry uses the address of the field inside townHall, so the building must
        // already exist here, and the key holds for that one building only.
        const std::pair<void*, const char*> links[] = {{workers, "Workers"},
                                                       {game->Neighborhoods[0], "Old Town"},
                                                       {&townHall->Category, "category"}};
        for (const auto& [p, name] : links) {
            lua_pushlightuserdata(L, p);
            lua_pushstring(L, name);
            // Light userdata keys are equal when their addresses are equal. lua_settable pops the
            // key and the value, leaving the table on top for the next round; the lua_pop after
            // the loop removes the table and balances the stack.
            lua_settable(L, -3);
        }
        lua_pop(L, 1);
    }

    void TearDown() override
    {
        // The world goes down before the log path is put back, so anything logged during the
        // teardown still lands in the scratch file.
        ScriptModelWorld::TearDown();
        model::MessageDebugLog::Get().SetPath(previousLogPath);
    }

    // Appends to the end of the game's list and returns the same pointer. The order of calls fixes
    // the positions: Town Hall is the first building and Docks the second, which the scripted
    // random draw relies on.
    Building* AddBuilding(const std::string& name, int32_t id)
    {
        auto* b = new Building();
        b->Name = name;
        b->BuildingID = id;
        b->my_GameData = game.get();
        game->Buildings.push_back(b);
        return b;
    }

    // Appends after the regions already there, so North stays at position 0 and the Regions test
    // finds South at position 1.
    Region* AddRegion(const std::string& name, int32_t id)
    {
        auto* r = new Region();
        r->Name = name;
        r->ID = id;
        r->my_GameData = game.get();
        game->Regions.push_back(r);
        return r;
    }

    // Compares whole lists, so a missing, extra or swapped line fails the test. Taking the reports
    // also clears them, which lets a test ask afterwards whether further calls reported anything.
    // The checks are not fatal, so the model checks after a mismatch still run.
    void Expect(const char* function, const Lines& values, const Lines& reports)
    {
        SCOPED_TRACE(function);
        EXPECT_EQ(Run(function), values);
        EXPECT_EQ(TakeReports(), reports);
    }

    fs::path previousLogPath;
    Building* townHall = nullptr;
    Building* docks = nullptr;
};

std::string R(const std::string& function, const std::string& detail) { return Report(function, detail); }

// Shared by the functions that accept a name or a number. The victory functions list the two types
// in the other order, so their expectations spell the text out.
const std::string kTypes = "given Parameters was not one of these types: string integer";

TEST_F(ScriptPlacesAndFlow, Buildings)
{
    // The first draw picks the second of the two buildings.
    crt::ScriptedRand draws({1});
    // Numeric text counts as an ID, so 12 and "12" both find Town Hall. Fractions are cut toward
    // zero: 2.9 becomes 2 and -2.9 becomes -2. A refused call gives "error" or an empty link on
    // the script side and, apart from it, a report here.
    Expect("Buildings",
           {"by 12=Town Hall", "by \"12\"=Town Hall", "by name=3", "random=Docks", "feature=Harbour Light",
            "imagefilename=false", "unknown key=error", "unknown building=error", "table=error", "disrupted 0=true",
            "protection 2.9=2", "protection -2.9=-2", "destroyed=true", "description 5=5", "feature sig=4",
            "advanced=Old Town", "advanced empty=<none>", "advanced feature=<none>", "advanced table=<none>",
            "list 1=Workers", "list 2=error", "list 0=error", "list key=error", "list by id=error", "create=Mill",
            "create again=error", "create name 7=Bakery", "create 8 name=Forge", "bakery id=7", "forge id=8",
            "create none=", "create number=random", "create number again=error", "random without buildings=random"},
           {R("GetBuildingBasic", "Invalid Name or Attribute Given: Docks height"),
            R("GetBuildingBasic", "Invalid Name or Attribute Given: 99 name"), R("GetBuildingBasic", kTypes),
            R("ChangeBuildingBasic", "given Parameters was not one of these types: string"),
            R("ChangeBuildingBasic", "Invalid Name or Attribute Given: height"), R("ChangeBuildingBasic", kTypes),
            R("ChangeBuildingBasic", "Invalid building name or number given: Nowhere"),
            R("GetBuildingAdvanced", "Invalid Name or Attribute Given: Docks disruptingalliance"),
            R("GetBuildingAdvanced", "Invalid Name or Attribute Given: Harbour Light category"),
            R("GetBuildingAdvanced", kTypes), R("GetBuildingList", "Invalid Number given: 2"),
            R("GetBuildingList", "Invalid Number given: 0"),
            R("GetBuildingList", "Invalid building name or number given: Town Hall groups"),
            R("GetBuildingList", "Invalid building name or number given: 12 assocgrouplist"),
            R("CreateBuilding", "Invalid building name or number given: Mill"),
            R("CreateBuilding", "Invalid building name or number given: 9"),
            R("RemoveBuilding", "Invalid building name or number given: Mill")});
    // Only the random lookup made while buildings existed used a draw. The one made after the list
    // was emptied used none.
    EXPECT_EQ(draws.Used(), 1u);
    // Removed buildings stay alive for the links that hold them.
    EXPECT_TRUE(game->Buildings.empty());
    // The level is not held at 0: -2.9 loses its fraction and stays negative.
    EXPECT_EQ(docks->ProtectionLevel, -2);
    // The script passed 0, which Lua treats as true; only nil and false are false.
    EXPECT_TRUE(docks->IsDisrupted);
    EXPECT_TRUE(docks->IsDestroyed);
    EXPECT_EQ(docks->Description, "5");
    // The building functions also reach map features by name, so this value was written through
    // the same call that changes buildings.
    EXPECT_EQ(game->MapFeatures[0]->EconomicSig, 4);
}

TEST_F(ScriptPlacesAndFlow, Neighbourhoods)
{
    Neighborhood* town = game->Neighborhoods[0];
    SupportSet* set = town->SupportSets[0];
    // Starting at 5 tells one increase from two: a single +4 would end at 9, while two reach 13
    // and are held at 10.
    set->TargetLegitimacy = 5;
    // The two ways of writing differ. Through ChangeNeighborhoodBasic, enthusiasm 15 is held at 10
    // and fear -4 at 0. The direct setter reports fear 11 as invalid and stores it all the same.
    // Names are case-sensitive: "old town" is refused although "Old Town" exists.
    Expect("Places",
           {"get=Old Town", "get unknown=null", "get nil=null", "fear=4", "region=error", "unknown key=error",
            "enthusiasm 7.9=7", "enthusiasm 15=10", "fear -4=0", "health 12=12", "percent 12.5=12.5",
            "city=Vellamar", "create=Docks", "new=10,0,5", "create again=error", "removed=null", "kept=true",
            "health 10.9=10", "health -0.5=0", "fear 11=11", "percent 100.5=100.5", "cid enthusiasm=0"},
           {R("GetNeighborhood", "Invalid Neighborhood name given: North"),
            R("GetNeighborhood", "Invalid Neighborhood name given: "),
            R("GetNeighborhoodBasic", "Invalid Neighborhood name given: North fear"),
            R("GetNeighborhoodBasic", "Invalid Neighborhood name given: Old Town health level"),
            R("ChangeNeighborhoodBasic", "Invalid attribute given: percentofpopulation"),
            R("ChangeNeighborhoodBasic", "Invalid attribute given: percentofpopulation"),
            R("ChangeNeighborhoodBasic", "given Parameters was not one of these types: string"),
            R("ChangeNeighborhoodBasic", "Invalid Name or Attribute Given: height"),
            R("ChangeNeighborhoodBasic", "Invalid Neighborhood name given: Nowhere"),
            R("CreateNeighborhood", "Invalid Neighborhood name given: Docks"),
            R("GetNeighborhood", "Invalid Neighborhood name given: Docks"),
            R("RemoveNeighborhood", "Invalid Neighborhood name given: Docks"),
            R("SetNeighborhoodFear", "Invalid attribute given: 11"),
            R("SetNeighborhoodPercentPopulation", "Invalid attribute given: 100"),
            R("SetNeighborhoodPercentPopulation", "Invalid attribute given: 0"),
            R("SetNeighborhoodLiteracy", "Invalid Neighborhood name given: 2"),
            R("SetNeighborhoodLiteracy", "Invalid Neighborhood name given: -1"),
            R("SetNeighborhoodUnemployment", "Invalid Neighborhood name given: old town"),
            R("SetNeighborhoodEconomicWellBeing", kTypes)});
    // Enthusiasm 3 -> 7.9 is one recorded change of 4; 15 (+8) holds at 10; fear
    // 4 -> -4 is a change of -8 held at 0. The direct setters record nothing.
    ASSERT_EQ(town->SupportChanges.size(), 3u);
    // The step loses its fraction: from 3 to 7.9 is 4.9, recorded as 4, and the value then reads
    // 7.
    EXPECT_EQ(town->SupportChanges[0]->Delta, 4);
    // The step asked for is recorded, not the one that took effect. From 7 to 15 is 8, although
    // enthusiasm only rises by 3 to its limit of 10.
    EXPECT_EQ(town->SupportChanges[1]->Delta, 8);
    EXPECT_EQ(town->SupportChanges[2]->Delta, -8);
    // The report shows 100 because the message prints a whole number, but the field keeps the
    // fraction. 100.5 is exact in a float, so a plain equality check works.
    EXPECT_EQ(town->PercentOfPopulation, 100.5f);
    EXPECT_EQ(town->Fear, 11);
    EXPECT_EQ(town->Literacy, 5);
    EXPECT_EQ(town->Unemployment, 2);
    // 5 + 4 + 4 held at 10; an unknown or missing alliance changes nothing.
    EXPECT_EQ(set->TargetLegitimacy, 10);
    // A removed neighbourhood moves to this list instead of being destroyed, so a link the script
    // still holds stays usable.
    ASSERT_EQ(game->RemovedNeighborhoods.size(), 1u);
    EXPECT_EQ(game->RemovedNeighborhoods[0]->Name, "Docks");
    EXPECT_EQ(game->Neighborhoods.size(), 2u);
}

TEST_F(ScriptPlacesAndFlow, Regions)
{
    Region* north = game->Regions[0];
    Region* south = game->Regions[1];
    // Starting below the expected 10 makes sure the final value comes from the script's calls.
    north->SupportSets[0]->TargetLegitimacy = 4;
    // IDs and values lose their fraction: 3.7 finds region 3 and health 7.9 becomes 7. Text given
    // as a value is read up to its first non-digit, so "7abc" gives 7 and "abc" gives 0.
    Expect("Regions",
           {"by 3=North", "by 3.7=North", "by \"3\"=North", "by name=5", "numeric name=error", "three arguments=2",
            "key table=error", "region table=error", "neighbourhood=error", "health 12=12", "health 7.9=7",
            "health -0.5=0", "percent=100.5", "fear=7", "health 7abc=7", "health abc=0", "literacy 7.5=7"},
           {R("GetRegionBasic", "Invalid Region name given: 7"), R("GetRegionBasic", "Invalid attribute given: name"),
            R("GetRegionBasic", "Wrong number of parameters given. Expected 2"),
            R("GetRegionBasic", "given Parameters was not one of these types: string"),
            R("GetRegionBasic", "Invalid attribute given: "), R("GetRegionBasic", kTypes),
            R("GetRegionBasic", "Invalid attribute given: fear"),
            R("GetRegionBasic", "Invalid Region name given: Old Town"),
            R("GetRegionBasic", "Invalid attribute given: fear"), R("SetRegionHealth", "Invalid attribute given: 12"),
            R("SetRegionPercentPopulation", "Invalid attribute given: 100"),
            R("SetRegionPercentPopulation", "Invalid attribute given: 0"),
            R("ChangeRegionBasic", "Invalid attribute given: percentofpopulation"),
            R("ChangeRegionBasic", "Invalid attribute given: height"),
            R("ChangeRegionBasic", "Wrong number of parameters given. Expected 3"),
            R("ChangeRegionBasic", "given Parameters was not one of these types: string"),
            R("ChangeRegionBasic", "Invalid Region name given: Nowhere"),
            R("ChangeRegionBasic", "Invalid attribute given: health"),
            R("SetRegionUnemployment", "Invalid attribute given: 11"),
            R("SetRegionEconomicWellBeing", "Invalid Region name given: Nowhere"),
            R("SetRegionEnthusiasm", "Invalid attribute given: -1"), R("SetRegionLiteracy", kTypes)});
    // SetRegionFear stores directly; ChangeRegionBasic's fear 4 -> 7 is the
    // one recorded change.
    ASSERT_EQ(north->SupportChanges.size(), 1u);
    EXPECT_EQ(north->SupportChanges[0]->Delta, 3);
    EXPECT_EQ(north->PercentOfPopulation, 100.5f);
    EXPECT_EQ(north->Literacy, 0);  // the missing value read as an empty text
    EXPECT_EQ(north->SupportSets[0]->TargetLegitimacy, 10);
    // Values outside the range are reported and still stored, as with 11 here and -1 for
    // enthusiasm below.
    EXPECT_EQ(south->Unemployment, 11);
    EXPECT_EQ(south->Enthusiasm, -1);
    EXPECT_EQ(south->Literacy, 5);
}

TEST_F(ScriptPlacesAndFlow, Elections)
{
    // Old Town: the movement and the third alliance level; Cid: nobody.
    Neighborhood* town = game->Neighborhoods[0];
    town->PercentOfPopulation = 40.0f;
    // This gives the town a second contender as strong as the movement, which sets up the tie.
    AddSet(town->SupportSets, "Other", 5, 0, 0);
    game->Neighborhoods[1]->PercentOfPopulation = 20.0f;
    game->Regions[0]->PercentOfPopulation = 40.0f;
    // Every tally draws the turnouts afresh: the same draw each time makes
    // three separate tallies add up.
    crt::ScriptedRand draws({7});
    // A tie goes to the lower number: levels 1 and 2 have equal shares and the result is 1. An
    // unknown place gives 0, the same answer as an election nobody wins, so only the report tells
    // them apart. Valid share numbers run from 0 to 2.
    Expect("Elections",
           {"tie=1", "nobody=0", "region=1", "region as neighbourhood=0", "neighbourhood as region=0", "nil=0",
            "turnout=true", "share 0=true", "shares add up=true", "share 3=0", "share -1=0", "share table=0"},
           {R("HoldElectionNeighborhood", "Invalid Neighborhood name given: North"),
            R("HoldElectionRegion", "Invalid Region name given: Old Town"),
            R("HoldElectionRegion", "Invalid Region name given: "), R("GetVoteShare", "Invalid Number given: 3"),
            R("GetVoteShare", "Invalid Number given: -1"), R("GetVoteShare", kTypes)});
    // These calls draw turnouts again. The shares can be compared exactly only because the
    // scripted draws are still in force.
    EXPECT_GT(town->GetVoteShare(1), 0.0f);
    EXPECT_EQ(town->GetVoteShare(1), town->GetVoteShare(2));
}

TEST_F(ScriptPlacesAndFlow, GameFlowAndTimers)
{
    // Timers store the day they fall due, so day 10 is the base for the table below: 3 days gives
    // 13, and 2.5 days rounds to 2 and gives 12.
    game->DayCount = 10;
    // 7 + 4 % 6, 1 + 10 % 6, 2 + 7 % 3; equal bounds draw nothing; then two
    // plain draws; the widest spread saturates.
    crt::ScriptedRand draws({4, 10, 7, 40, 50, 3});
    // The first bound is the start and the distance between the bounds is the divisor, so "7 1"
    // gives 7 + 4 % 6 = 11, outside the range 1 to 7, and "1 7" can never give 7. The widest case
    // reads 2147483648 because 2147483647 has no exact single-precision form and rounds up.
    Expect("Flow",
           {"rand 7 1=11", "rand 1 7=5", "rand 2.9 5=3", "rand 5 5=5", "rand=40", "rand 1=50",
            "rand wide=2147483648"},
           {"Error in Lua Script in Function Displaymessage\nInvalid Name given: NO SUCH TAG\n",
            "Error in Lua Script in Function Displaymessage\nInvalid Name given: \n", R("ThrowError", "ab3"),
            R("ThrowError", "xy"), R("ThrowError", "")});
    // Three ranged draws, two plain ones and the widest one make six. The call with equal bounds
    // must not take one, or the later results would shift.
    EXPECT_EQ(draws.Used(), 6u);
    // The two unknown tags were reported and added no message.
    ASSERT_EQ(game->Messages->GetMessageCount(), 1u);
    EXPECT_EQ(game->Messages->GetMessage(0)->MessageStub, "Script says");
    EXPECT_EQ(game->AIWeightColumn, "Hardline");
    EXPECT_TRUE(game->bGameEnd);

    struct Timer {
        const char* tag;
        int32_t due;
        bool repeatable;
    };
    // Days are rounded (2.5 -> 2, 3.5 -> 4) and saturate before the day is added.
    const Timer expected[] = {{"Once", 13, false},
                              {"Again", 13, true},
                              {"Half", 12, false},
                              {"Half", 14, false},
                              {"Now", 10, false},
                              {"Four", 13, false},
                              {"Zero", 13, false},
                              {"Far", std::numeric_limits<int32_t>::max(), true},
                              {"Past", std::numeric_limits<int32_t>::min() + 10, true},
                              {"", 10, false}};
    // Fatal on purpose: the loop below indexes the timer list by the length of the expected table.
    ASSERT_EQ(game->EventTimers.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game->EventTimers[i].Tag, expected[i].tag);
        // maxDays holds the absolute due day. For "Far" the sum would overflow, so it stays at the
        // largest value; "Past" starts from the smallest value and adds 10.
        EXPECT_EQ(game->EventTimers[i].maxDays, expected[i].due);
        EXPECT_EQ(game->EventTimers[i].repeatable, expected[i].repeatable);
    }

    // Once, Again, Half, Now, Four, once, Far, Past, no tag.
    const std::pair<int32_t, const char*> days[] = {
        {9, "day=0,0,0,0,0,0,0,1,0"},  {10, "day=0,0,0,1,0,0,0,1,1"}, {11, "day=0,0,0,0,0,0,0,1,0"},
        {12, "day=0,0,1,0,0,0,0,1,0"}, {13, "day=1,1,0,0,1,0,0,1,0"}, {14, "day=0,1,1,0,0,0,0,1,0"},
        {15, "day=0,1,0,0,0,0,0,1,0"}};
    // A one-time timer answers 1 on its due day only, while a repeatable one does so from that day
    // on: "Once" shows at 13, "Again" at 13, 14 and 15. Two timers tagged "Half" answer on 12 and
    // 14. "Past" is due each day, "Far" on none, and lower-case "once" matches nothing.
    for (const auto& [day, line] : days) {
        game->DayCount = day;
        EXPECT_EQ(Run("Timers"), Lines{line}) << day;
    }
    // Asking about a tag without a timer, such as "once", answers 0 and is not reported.
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ScriptPlacesAndFlow, VictoryConditionsAndObjectives)
{
    // Lookup goes by DescriptionText, which the script changes from Hold to Keep halfway through.
    // After that the old name fails and the new one works, and the later reports say Keep.
    // Priorities lose their fraction: 2.7 becomes 2.
    Expect("Victory",
           {"by number=1,0,1", "past the end=0", "by name=link", "unknown name=nil", "table=<none>",
            "completed=true,true", "selectedAsVC=false", "success=Win achieved", "priority=0", "unknown=error",
            "unknown key=error", "selected 0=true", "priority -0.5=0", "priority 2.7=2", "old name=error",
            "new name=true"},
           {R("CompleteVictoryCondition", "given Parameters was not one of these types: integer string"),
            R("CompleteObjective", "given Parameters was not one of these types: integer string"),
            R("GetVictoryCondition", "Invalid Number given: 5"), R("GetVictoryCondition", "Invalid Name given: Nope"),
            R("GetVictoryCondition", "given Parameters was not one of these types: integer string"),
            R("GetVictoryConditionBasic", "Invalid Victory Condition name or number given: Nope completed"),
            R("GetVictoryConditionBasic", "Invalid Victory Condition name or number given: Win height"),
            R("GetVictoryConditionBasic", "Invalid Victory Condition name or number given: Hold selected"),
            R("ChangeVictoryConditionBasic", "given Parameters was not one of these types: string"),
            R("ChangeVictoryConditionBasic", "Invalid Victory Condition name or number given: Nope completed"),
            R("ChangeVictoryConditionBasic", "Invalid Victory Condition name or number given: Keep height")});
    const auto& vcs = game->VictoryConditions;
    ASSERT_EQ(vcs.size(), 3u);  // RemoveVictoryCondition removes nothing
    // 0 and 1.5 (position 2, halves to even) completed in the current phase.
    EXPECT_TRUE(vcs[0]->completed);
    EXPECT_EQ(vcs[0]->completedInPhase, 2);
    EXPECT_TRUE(vcs[2]->completed);
    EXPECT_FALSE(vcs[1]->completed);  // set false by nil
    EXPECT_EQ(vcs[1]->DescriptionText, "Keep");
    EXPECT_TRUE(vcs[1]->selectedAsVC);
    EXPECT_EQ(vcs[1]->playerPriority, 2);
    // Renaming touches the description only; the success text keeps the old name.
    EXPECT_EQ(vcs[1]->SuccessText, "Hold achieved");
    EXPECT_EQ(vcs[1]->ScriptFilename, "..\\..\\outside.lua");
    EXPECT_FALSE(game->Objectives[0]->completed);
    EXPECT_TRUE(game->Objectives[1]->completed);
    EXPECT_EQ(game->Objectives[1]->completedInPhase, 2);
}

// A script file name a script stores is only ever opened through the data
// folder's resolver: one that leaves the folder does not load.
TEST_F(ScriptPlacesAndFlow, AStoredScriptFileNameStaysInTheDataFolder)
{
    // The backslashes are escaped twice, once for C++ and once for Lua: four here become two in
    // the Lua source and one in the stored name.
    ASSERT_EQ(RunLua(*game->MainScript,
                     "VLTR:ChangeVictoryConditionBasic('Win', 'scriptfilename', '..\\\\..\\\\outside.lua')"),
              "");
    VictoryCondition* vc = game->VictoryConditions[0];
    EXPECT_EQ(vc->ScriptFilename, "..\\..\\outside.lua");
    // The name was stored unchanged, so the refusal comes at load time: LoadScript answers false
    // and ScriptLoaded stays false.
    EXPECT_FALSE(vc->LoadScript(game->GetScriptServices()));
    EXPECT_FALSE(vc->ScriptLoaded);
    // Drops whatever the failed load reported, since this test makes no claim about it.
    TakeReports();
}

TEST_F(ScriptPlacesAndFlow, Policies)
{
    // Failed lookups answer 5, the same as an untouched preference, so the reports are what tells
    // them apart. Values are not held to a range: 14 and -3 are stored as given.
    Expect("Policies",
           {"status quo=5", "status quo 14=14,-3", "unknown policy=5", "9 by 3=12", "9 by -2.9=7", "character=14,5",
            "general public=5", "nobody=5", "kind=5", "unknown policy pref=5", "saturated=2147483648"},
           {R("SetStatusQuo", "given Parameters was not one of these types: string"),
            R("GetStatusQuoPolicy", "Invalid Name given: Nope"),
            R("GetPolicyPref", "Invalid Group name given: General Public"),
            R("GetPolicyPref", "\nCharacter passed in was not Found: Nobody"),
            R("GetPolicyPref", "value is not group or character: person"),
            R("GetPolicyPref", "Invalid Name given: Nope"), R("SetPolicyPref", "Invalid Name given: Nope"),
            R("IncPolicyPref", "Invalid Group name given: Nobody")});
    EXPECT_EQ(game->StatusQuo->PolicyPreferences[0], 14);
    EXPECT_EQ(game->StatusQuo->PolicyPreferences[1], -3);
    // -2.9 is cut to -2, and 9 - 2 = 7. Had the earlier result of 12 been kept, this would be 10,
    // so the script set 9 again in between.
    EXPECT_EQ(workers->PolicyPreferences[0], 7);
    // The addition stops at the largest integer instead of wrapping. The script sees 2147483648
    // for it, the nearest single-precision value.
    EXPECT_EQ(ana->PolicyPreferences[1], std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ana->PolicyPreferences[0], 5);
}

TEST_F(ScriptPlacesAndFlow, WithoutAStatusQuoPoliciesReadFiveAndChangeNothing)
{
    Group* statusQuo = game->StatusQuo;
    // With no status quo group, setting does nothing and reading answers 5, both without a report.
    game->StatusQuo = nullptr;
    EXPECT_EQ(RunLua(*game->MainScript, "VLTR:SetStatusQuo('Free Press', 3)\nsq = VLTR:GetStatusQuoPolicy('Free Press')"),
              "");
    EXPECT_EQ(GlobalText(*game->MainScript, "sq"), "5");
    EXPECT_TRUE(TakeReports().empty());
    // Put back before the teardown, and so that the next check can show the attempted 3 was not
    // written.
    game->StatusQuo = statusQuo;
    EXPECT_EQ(statusQuo->PolicyPreferences[0], 5);
}

}  // namespace
