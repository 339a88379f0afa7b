// Access by key name: the key tables of every class, the text and typed
// writes, references and list entries with their ownership checks, removal
// by name, the character commands and the global change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Building.h"
#include "CharacterWorld.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "Scenario.h"

namespace {

using charworld::TestTactic;
// The two ends of the 32-bit range serve twice below: as the values that text too large to store
// is cut to, and as indexes far outside a list.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class Properties : public charworld::World {
protected:
    // Reads a property through its untyped pointer with no check of the kind, so T must be the
    // member's real type. The result refers to the member itself, not to a copy.
    template <class T>
    static const T& As(const PropertyValue& v)
    {
        return *static_cast<const T*>(v.value);
    }
};

// Compares addresses rather than values: a read must hand out the live member, so a key bound to
// the wrong member fails even where two members hold equal values. The expected kinds are 0 for
// text, 1 for integers and 3 for flags.
TEST_F(Properties, CharacterKeysReadTheirMembersByKind)
{
    Character* ana = AddCharacter("Ana", movement);
    ana->Will = 4;
    ana->LocationName = "Port";
    const struct {
        const char* key;
        int32_t kind;
        const void* member;
    } rows[] = {
        {"name", 0, &ana->Name},           {"description", 0, &ana->Description},
        {"title", 0, &ana->Title},         {"age", 1, &ana->Age},
        {"rank", 1, &ana->Rank},           {"status", 1, &ana->Status},
        {"isplayer", 3, &ana->IsPlayer},   {"isdomestic", 3, &ana->IsDomestic},
        {"leadershipstyle", 0, &ana->LeadershipStyle},
        {"facefilename", 0, &ana->FaceFilename},
        {"politicalambition", 1, &ana->PoliticalAmbition},
        {"genpopinfluence", 1, &ana->GenPopInfluence},
        {"violencetolerance", 1, &ana->ViolenceTolerance},
        {"violenceunwillingness", 1, &ana->ViolenceUnwillingness},
        {"domesticopinionsensitivity", 1, &ana->DomesticOpinionSensitivity},
        {"internopinionsensitivity", 1, &ana->InternOpinionSensitivity},
        {"will", 1, &ana->Will},           {"econrating", 1, &ana->EconRating},
        {"startingeconrating", 1, &ana->StartingEconRating},
        {"publicprofile", 1, &ana->PublicProfile},
        {"satrank", 1, &ana->SatRank},     {"sattask", 1, &ana->SatTask},
        {"satideology", 1, &ana->SatIdeology},
        {"satpersonal", 1, &ana->SatPersonal},
        {"enthusiasm", 1, &ana->Enthusiasm},
        {"fear", 1, &ana->Fear},
        {"startingenthusiasm", 1, &ana->StartingEnthusiasm},
        {"startingfear", 1, &ana->StartingFear},
        {"civicduty", 1, &ana->CivicDuty},
        {"awaitingtrial", 3, &ana->bAwaitingTrial},
        {"locationname", 0, &ana->LocationName},
    };
    // Each row reads first and writes afterwards. Text keys are all given "Ana" because "name" is
    // one of them: any other text would rename the character, and the lookups of the following
    // rows would fail.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const PropertyValue v = game->GetCharacterProperty("Ana", row.key);
        EXPECT_EQ(v.kind, row.kind);
        EXPECT_EQ(v.value, row.member);
        // Every key is also written, through the text form.
        EXPECT_TRUE(game->SetCharacterProperty("Ana", row.key, row.kind == 0 ? "Ana" : "1"));
    }
    // The member began as "Port", so finding "Ana" here proves that the loop's write reached
    // storage and did not merely return true.
    EXPECT_EQ(As<std::string>(game->GetCharacterProperty("Ana", "locationname")), "Ana");

    // "sex" is written but never read; capitals, unknown keys and names fail.
    EXPECT_TRUE(game->GetCharacterProperty("Ana", "sex").IsError());
    // "false" neither starts with "true" nor holds a leading number, so the flag is cleared. The
    // read just above fails for the same key, which is why the member is checked directly.
    EXPECT_TRUE(game->SetCharacterProperty("Ana", "sex", "false"));
    EXPECT_FALSE(ana->Sex);
    EXPECT_TRUE(game->GetCharacterProperty("Ana", "Name").IsError());
    EXPECT_TRUE(game->GetCharacterProperty("Ana", "height").IsError());
    EXPECT_TRUE(game->GetCharacterProperty("ana", "name").IsError());
    EXPECT_FALSE(game->SetCharacterProperty("Nobody", "name", "x"));
}

// Pins how one text is read by an integer key and by a flag key. Integers skip leading blanks,
// take a sign, stop at the first non-digit and are cut to the 32-bit range. A flag is set by a
// non-zero integer or by text starting with lowercase "true".
TEST_F(Properties, TextFormWritesReadIntegersAndFlagsAsStored)
{
    Character* ana = AddCharacter("Ana", movement);
    const struct {
        const char* text;
        int32_t integer;
        bool flag;
    } cases[] = {
        {"1", 1, true},         {"true", 0, true},     {"trueish", 0, true},     {"True", 0, false},
        {"0", 0, false},        {"x", 0, false},       {"  -12abc", -12, true},  {"+7", 7, true},
        {"99999999999", kMax, true}, {"-99999999999", kMin, true}, {"", 0, false}, {"nan", 0, false},
    };
    // Both keys get the same text to show where they differ: "trueish" stores 0 as an age but sets
    // the flag, while "  -12abc" stores -12 and sets the flag because -12 is not zero. Text
    // without a number stores 0 and still counts as a successful write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(game->SetCharacterProperty("Ana", "age", c.text));
        EXPECT_EQ(ana->Age, c.integer);
        ASSERT_TRUE(game->SetCharacterProperty("Ana", "isplayer", c.text));
        EXPECT_EQ(ana->IsPlayer, c.flag);
    }
    // Values are stored unchecked: a status without its processing, any integer.
    ASSERT_TRUE(game->SetCharacterProperty("Ana", "status", "42"));
    EXPECT_EQ(ana->Status, 42);
    // A rename does not test whether the name is taken.
    AddCharacter("Ben", nullptr);
    // After this write two characters are called "Ana". Lookup by name returns the first in the
    // list, so the renamed one can be reached here only by its index.
    ASSERT_TRUE(game->SetCharacterProperty("Ben", "name", "Ana"));
    EXPECT_EQ(game->Characters[1]->Name, "Ana");
    EXPECT_EQ(game->FindCharacter("Ana"), ana);
}

// These two keys do not simply store the number. The write is turned into a difference from the
// current value, logged in SupportChanges, and the member is kept within its bounds.
TEST_F(Properties, EnthusiasmAndFearWritesGoThroughTheirChanges)
{
    Character* ana = AddCharacter("Ana", movement);
    ana->Enthusiasm = 8;
    // From 8 to 15 is a difference of 7, and 7 is what the log keeps, although the member stops at
    // 10 and so rises by just 2. The logged Delta is the requested change, not the applied one.
    ASSERT_TRUE(game->SetCharacterProperty("Ana", "enthusiasm", "15"));
    EXPECT_EQ(ana->Enthusiasm, 10);
    ASSERT_FALSE(ana->SupportChanges.empty());
    EXPECT_EQ(ana->SupportChanges.back()->Delta, 7);
    // The difference is taken wide: no overflow at the ends.
    ASSERT_TRUE(game->SetCharacterProperty("Ana", "fear", "-2147483648"));
    EXPECT_EQ(ana->Fear, 0);
    EXPECT_EQ(ana->SupportChanges.back()->Delta, kMin);

    Group* g = AddGroup("Workers");
    g->Fear = 3;
    // Groups follow the same path as characters: going from 3 to 0 logs -3.
    ASSERT_TRUE(game->SetGroupProperty(g, "fear", "0"));
    EXPECT_EQ(g->Fear, 0);
    EXPECT_EQ(g->SupportChanges.back()->Delta, -3);
}

TEST_F(Properties, GroupKeysAreTheScriptsKeys)
{
    Group* g = AddGroup("Workers");
    g->Resources_Money = 150;
    g->ViolenceTolerance = 3;
    g->EconWellBeing = 8;
    EXPECT_EQ(game->GetGroupProperty(g, "resources_money").value, &g->Resources_Money);
    EXPECT_EQ(game->GetGroupProperty(g, "violencetolerance").value, &g->ViolenceTolerance);
    EXPECT_EQ(game->GetGroupProperty(g, "startingmoney").value, &g->StartingMoney);
    EXPECT_EQ(game->GetGroupProperty(g, "resources_manpower").value, &g->Resources_Manpower);
    // Near misses with "n" in place of "m" must fail for reads and writes alike; key matching is
    // exact and makes no attempt at a closest key.
    for (const char* misspelt : {"startingnoney", "resources_noney", "resources_nanpower"}) {
        EXPECT_TRUE(game->GetGroupProperty(g, misspelt).IsError()) << misspelt;
        EXPECT_FALSE(game->SetGroupProperty(g, misspelt, "1")) << misspelt;
    }
    // EconWellBeing was set to 8 beforehand as a witness: it must still be 8 after the write,
    // which shows that the key changes ViolenceTolerance and leaves this neighbour alone.
    ASSERT_TRUE(game->SetGroupProperty(g, "violencetolerance", "5"));
    EXPECT_EQ(g->ViolenceTolerance, 5);
    EXPECT_EQ(g->EconWellBeing, 8);
    EXPECT_EQ(game->GetGroupProperty(g, "ispillarofsupport").kind, PropertyValue::kFlag);
    EXPECT_TRUE(game->GetGroupProperty(nullptr, "name").IsError());
}

// Typed writes do not convert. The string "8" is refused for an integer member, although the text
// form would parse it, and a bool is not widened to 1. After both refusals Cohesion still holds
// the 7 written before them.
TEST_F(Properties, TypedWritesTakeOnlyTheMembersType)
{
    regime->Cohesion = 1;
    EXPECT_TRUE(game->SetPoliticalOrgProperty(regime, "cohesion", int32_t{7}));
    EXPECT_EQ(regime->Cohesion, 7);
    EXPECT_FALSE(game->SetPoliticalOrgProperty(regime, "cohesion", std::string("8")));
    EXPECT_FALSE(game->SetPoliticalOrgProperty(regime, "cohesion", true));
    EXPECT_EQ(regime->Cohesion, 7);
    EXPECT_TRUE(game->SetPoliticalOrgProperty(regime, "isgovernment", false));
    EXPECT_FALSE(regime->IsGovernment);
    EXPECT_EQ(game->GetPoliticalOrgProperty(regime, "numviolenttactics").value, &regime->numViolentTactics);
    EXPECT_TRUE(game->GetPoliticalOrgProperty(regime, "height").IsError());

    // The alliance's references; "my_GameData" keeps its capitals and has no write.
    Character* cid = AddCharacter("Cid", regime);
    EXPECT_EQ(game->GetPoliticalOrgReference(regime, "my_GameData").pointer, game.get());
    EXPECT_FALSE(game->SetPoliticalOrgReference(regime, "my_GameData", {PropertyHandle::kGameData, game.get()}));
    EXPECT_TRUE(game->SetPoliticalOrgReference(regime, "leader", {PropertyHandle::kCharacter, cid}));
    EXPECT_EQ(regime->Leader, cid);
    // The pointer is the same one accepted just above; only the kind differs. The handle's kind
    // has to be tested before the untyped pointer is used, since nothing else tells a character
    // from a group.
    EXPECT_FALSE(game->SetPoliticalOrgReference(regime, "leader", {PropertyHandle::kGroup, cid}));
}

TEST_F(Properties, BuildingsPlacesAndRecords)
{
    Building b;
    // This key reaches the IsDestroyed flag for both reading and writing, so the value it takes is
    // a bool and not a text.
    EXPECT_EQ(game->GetBuildingProperty(&b, "imagefilename").value, &b.IsDestroyed);
    EXPECT_EQ(game->GetBuildingProperty(&b, "imagefilename").kind, PropertyValue::kFlag);
    EXPECT_TRUE(game->SetBuildingProperty(&b, "imagefilename", true));
    EXPECT_TRUE(b.IsDestroyed);
    // Integers of a building are stored without a range, down to the lowest value, unlike the
    // support targets further below.
    EXPECT_TRUE(game->SetBuildingProperty(&b, "maxpenalty", int32_t{kMin}));
    EXPECT_EQ(b.maxPenalty, kMin);
    EXPECT_EQ(game->GetBuildingReference(&b, "category").pointer, &b.Category);
    EXPECT_TRUE(game->GetBuildingListEntry(&b, "assocgrouplist", 0).IsError());
    Group* g = AddGroup("Workers");
    // A list write replaces an existing slot and does not append, so the empty slot has to be
    // there first. With one slot, index 0 works and index 1 is refused. The read returns the group
    // pointer itself, not the address of the slot.
    b.PresentGroups.push_back(nullptr);
    EXPECT_TRUE(game->SetBuildingListEntry(&b, "assocgrouplist", 0, {PropertyHandle::kGroup, g}));
    EXPECT_EQ(game->GetBuildingListEntry(&b, "assocgrouplist", 0).value, g);
    EXPECT_FALSE(game->SetBuildingListEntry(&b, "assocgrouplist", 1, {PropertyHandle::kGroup, g}));

    // A region keeps the decimals of its share; what is not a finite number is refused.
    Region r;
    EXPECT_TRUE(game->SetRegionProperty(&r, "percentofpopulation", "12.7"));
    EXPECT_EQ(r.PercentOfPopulation, 12.7f);
    // 1e39 is a valid decimal number but lies beyond the largest float, about 3.4e38, so it is
    // refused together with the infinities. A refused write leaves the earlier 12.7 in place.
    for (const char* bad : {"nan", "inf", "-inf", "1e39"})
        EXPECT_FALSE(game->SetRegionProperty(&r, "percentofpopulation", bad)) << bad;
    EXPECT_EQ(r.PercentOfPopulation, 12.7f);
    Neighborhood n;
    // The typed write follows the same rule as the text form: a finite float is stored, and NaN is
    // turned away without touching the 12.5.
    EXPECT_TRUE(game->SetNeighborhoodProperty(&n, "percentofpopulation", 12.5f));
    EXPECT_FALSE(game->SetNeighborhoodProperty(&n, "percentofpopulation", std::nanf("")));
    EXPECT_EQ(n.PercentOfPopulation, 12.5f);
    EXPECT_EQ(game->GetRegionProperty(&r, "turnout").value, &r.turnout);
    EXPECT_TRUE(game->GetNeighborhoodProperty(&n, "unemployment").IsError());

    // Support sets write their targets, within 0..10.
    SupportSet s;
    // Money and TargetMoney are separate members. Writing 7 under "money" changes the target and
    // leaves the current 3.0 alone; writing 14 is cut to 10 and still reports success.
    s.Money = 3.0f;
    EXPECT_TRUE(game->SetSupportSetProperty(&s, "money", int32_t{7}));
    EXPECT_EQ(s.TargetMoney, 7);
    EXPECT_EQ(s.Money, 3.0f);
    EXPECT_TRUE(game->SetSupportSetProperty(&s, "money", int32_t{14}));
    EXPECT_EQ(s.TargetMoney, 10);
    EXPECT_EQ(game->GetSupportSetProperty(&s, "legitimacy").kind, PropertyValue::kReal);

    SupportChange change;
    EXPECT_TRUE(game->SetSupportChangeProperty(&change, "delta", int32_t{-4}));
    EXPECT_EQ(change.Delta, -4);
    VictoryCondition vc;
    EXPECT_TRUE(game->SetVictoryConditionProperty(&vc, "changed", true));
    EXPECT_TRUE(vc.vcChanged);
    EXPECT_EQ(game->GetVictoryConditionProperty(&vc, "descriptiontext").value, &vc.DescriptionText);
    Scenario sc;
    EXPECT_TRUE(game->SetScenarioProperty(&sc, "directory", std::string("Sample")));
    EXPECT_EQ(sc.Directory, "Sample");
    EXPECT_TRUE(game->SetScenarioStartDate(&sc, "startdate", sDate(3, 4, 2011)));
    EXPECT_EQ(game->GetScenarioStartDate(&sc, "startdate"), &sc.StartDate);
    EXPECT_EQ(sc.StartDate.year, 2011);
    // The date is part of the scenario, so a write through its address changes the scenario in
    // place, with no need to store the date back.
    EXPECT_TRUE(game->SetDateProperty(&sc.StartDate, "month", int32_t{9}));
    EXPECT_EQ(sc.StartDate.month, 9);
    CityData city;
    EXPECT_TRUE(game->SetCityProperty(&city, "imfname", std::string("Port")));
    EXPECT_EQ(city.IMFname, "Port");
    // A null object is an ordinary failure that returns false, as it is an error for the group
    // read above.
    EXPECT_FALSE(game->SetCityProperty(nullptr, "name", std::string("x")));
}

// Covers the three checks on a reference write, namely the handle's kind, whether the object
// belongs to this game and whether somebody else already holds it, and that group membership
// follows the "memberof" reference.
TEST_F(Properties, ReferencesAreTypedAndKeepMembershipInStep)
{
    Character* ana = AddCharacter("Ana", nullptr);
    Group* g = AddGroup("Workers");
    // A character that leads nothing still hands out its member's address.
    EXPECT_EQ(game->GetCharacterReference("Ana", "leaderof").pointer, &ana->LeaderOf);
    // A null pointer with a proper kind means the reference exists but is empty. An unknown key
    // gives kNone instead, so callers must look at the kind to tell the two apart.
    EXPECT_EQ(game->GetCharacterReference("Ana", "allegiance").pointer, nullptr);
    EXPECT_EQ(game->GetCharacterReference("Ana", "allegiance").kind, PropertyHandle::kPoliticalOrg);
    EXPECT_EQ(game->GetCharacterReference("Ana", "height").kind, PropertyHandle::kNone);

    EXPECT_FALSE(game->SetCharacterReference("Ana", "allegiance", {PropertyHandle::kGroup, g}));
    // This alliance has the right kind but was not added to the game, so a matching kind alone
    // does not get it accepted.
    PoliticalOrg stray;
    EXPECT_FALSE(game->SetCharacterReference("Ana", "allegiance", {PropertyHandle::kPoliticalOrg, &stray}));
    EXPECT_TRUE(game->SetCharacterReference("Ana", "allegiance", {PropertyHandle::kPoliticalOrg, movement}));
    EXPECT_EQ(ana->Allegiance, movement);

    EXPECT_TRUE(game->GetGroupMembers(g).empty());
    // The member list is not edited directly: setting the reference makes the character appear in
    // it, and an empty handle takes her out again.
    EXPECT_TRUE(game->SetCharacterReference("Ana", "memberof", {PropertyHandle::kGroup, g}));
    EXPECT_EQ(game->GetGroupMembers(g), std::vector<Character*>{ana});
    EXPECT_TRUE(game->SetCharacterReference("Ana", "memberof", {}));
    EXPECT_TRUE(game->GetGroupMembers(g).empty());

    // The number is copied out through the pointer, so the local variable need not outlive the
    // call. An empty handle is refused here because there is no integer to read, whereas for
    // "memberof" it means clearing.
    int32_t category = 6;
    EXPECT_TRUE(game->SetCharacterReference("Ana", "category", {PropertyHandle::kInteger, &category}));
    EXPECT_EQ(ana->Category, 6);
    EXPECT_FALSE(game->SetCharacterReference("Ana", "category", {}));

    // A tactic another character holds cannot become current here too.
    Character* ben = AddCharacter("Ben", movement);
    auto* queued = new TestTactic();
    ben->TacticQueue.push_back(queued);
    EXPECT_FALSE(game->SetCharacterReference("Ana", "currenttactic", {PropertyHandle::kTactic, queued}));
    // Nobody holds this tactic yet, so the write succeeds and passes ownership on. When it is
    // replaced it moves to RemovedRecords, which keeps pointers to it valid until Clear.
    auto* fresh = new TestTactic();
    EXPECT_TRUE(game->SetCharacterReference("Ana", "currenttactic", {PropertyHandle::kTactic, fresh}));
    // Replaced, the old current tactic stays with the game until Clear.
    EXPECT_TRUE(game->SetCharacterReference("Ana", "currenttactic", {}));
    EXPECT_EQ(game->RemovedRecords, std::vector<ZQSerializeBase*>{fresh});
}

// A support set belongs to exactly one list. The test tries sets that are already owned, a wrong
// kind and bad indexes before it makes the one valid replacement, then checks where the old set
// went.
TEST_F(Properties, ListEntriesCheckTheIndexAndNeverMakeASecondOwner)
{
    Character* ana = AddCharacter("Ana", movement);
    Character* ben = AddCharacter("Ben", movement);
    SupportSet* anas = AddSet(ana->SupportSets, "Movement", 5);
    SupportSet* bens = AddSet(ben->SupportSets, "Movement", 2);
    ana->Skills = {"Speaking"};
    ana->KeyPolicies[2] = 1;

    EXPECT_EQ(game->GetCharacterListEntry("Ana", "supportlevels", 0).value, anas);
    EXPECT_EQ(game->GetCharacterListEntry("Ana", "supportlevels", 0).kind, PropertyValue::kObject);
    // With one entry, index 1 is the first one past the end. The negative and extreme values guard
    // against a bounds test that covers one side or wraps around.
    for (int32_t index : {-1, 1, kMax, kMin})
        EXPECT_TRUE(game->GetCharacterListEntry("Ana", "supportlevels", index).IsError()) << index;
    EXPECT_TRUE(game->GetCharacterListEntry("Ana", "prefpolicies", 37).IsError());
    EXPECT_EQ(As<std::string>(game->GetCharacterListEntry("Ana", "skills", 0)), "Speaking");
    const PropertyValue key = game->GetCharacterListEntry("Ana", "keypolicies", 2);
    EXPECT_EQ(key.kind, PropertyValue::kFlag);
    // Key policies are stored as bytes, so this flag has to be read as uint8_t, although the
    // single flags of a character carry the same kind and point to a bool.
    EXPECT_EQ(*static_cast<const uint8_t*>(key.value), 1);

    EXPECT_FALSE(game->SetCharacterListEntry("Ana", "supportlevels", 0, PropertyHandle{PropertyHandle::kSupportSet, bens}));
    // Even the set already in this slot is refused. Replacing retires the old entry, so the same
    // set would end up both in the list and in RemovedRecords and be freed twice.
    EXPECT_FALSE(game->SetCharacterListEntry("Ana", "supportlevels", 0, PropertyHandle{PropertyHandle::kSupportSet, anas}));
    SupportChange wrongKind;
    EXPECT_FALSE(game->SetCharacterListEntry("Ana", "supportlevels", 0,
                                             PropertyHandle{PropertyHandle::kSupportChange, &wrongKind}));
    auto* fresh = new SupportSet();
    // A refused write does not take ownership: the new set still belongs to the test, which is why
    // it can be offered again at a valid index on the next line.
    EXPECT_FALSE(game->SetCharacterListEntry("Ana", "supportlevels", 5, PropertyHandle{PropertyHandle::kSupportSet, fresh}));
    EXPECT_TRUE(game->SetCharacterListEntry("Ana", "supportlevels", 0, PropertyHandle{PropertyHandle::kSupportSet, fresh}));
    EXPECT_EQ(ana->SupportSets[0], fresh);
    EXPECT_EQ(ben->SupportSets[0], bens);
    EXPECT_EQ(game->RemovedRecords, std::vector<ZQSerializeBase*>{anas});

    EXPECT_TRUE(game->SetCharacterListEntry("Ana", "prefpolicies", 3, PropertyInput{int32_t{9}}));
    EXPECT_EQ(ana->PolicyPreferences[3], 9);
    // There are 37 policies, so 36 is the last valid index; the refusals here cover the index and
    // then the type of the value.
    EXPECT_FALSE(game->SetCharacterListEntry("Ana", "prefpolicies", 37, PropertyInput{int32_t{9}}));
    EXPECT_FALSE(game->SetCharacterListEntry("Ana", "prefpolicies", 3, PropertyInput{std::string("9")}));
    EXPECT_TRUE(game->SetCharacterListEntry("Ana", "keypolicies", 2, PropertyInput{false}));
    EXPECT_EQ(ana->KeyPolicies[2], 0);
    // Clear frees the replaced records once (the sanitizers watch).
    game->Clear();
}

TEST_F(Properties, RemovalUnlinksTheFirstOfTheNameAndKeepsItAlive)
{
    Character* a1 = AddCharacter("Ana", movement);
    Character* a2 = AddCharacter("Ana", movement);
    Group* g = AddGroup("Workers");
    // The first Ana gets a led group, a queued tactic and a current tactic, so that her removal
    // has links to preserve and Clear has tactics to free through a character no longer in the
    // main list.
    Lead(a1, g);
    a1->TacticQueue.push_back(new TestTactic());
    a1->CurrentTactic = new TestTactic();
    EXPECT_TRUE(game->RemoveCharacterByName("Ana"));
    EXPECT_EQ(game->Characters, std::vector<Character*>{a2});
    EXPECT_EQ(game->RemovedCharacters, std::vector<Character*>{a1});
    EXPECT_EQ(g->Leader, a1);  // links stay as they were
    EXPECT_FALSE(game->RemoveCharacterByName("Nobody"));

    // Two buildings share a name to show that one call removes one object, the first in list
    // order.
    Building* b1 = new Building();
    b1->Name = "Hall";
    Building* b2 = new Building();
    b2->Name = "Hall";
    game->Buildings = {b1, b2};
    EXPECT_TRUE(game->RemoveBuildingByName("Hall"));
    EXPECT_EQ(game->Buildings, std::vector<Building*>{b2});

    EXPECT_TRUE(game->RemoveGroupByName("Workers"));
    EXPECT_TRUE(game->Groups.empty());
    auto* town = new Neighborhood();
    town->Name = "Old Town";
    game->Neighborhoods.push_back(town);
    EXPECT_TRUE(game->RemoveNeighborhoodByName("Old Town"));
    EXPECT_FALSE(game->RemoveNeighborhoodByName("Old Town"));

    // The regime is looked up again by name once its alliance is removed.
    EXPECT_EQ(game->GetRegimeOrg(), regime);
    EXPECT_TRUE(game->RemovePoliticalOrgByName("Regime"));
    EXPECT_EQ(game->GetRegimeOrg(), nullptr);
    EXPECT_EQ(game->RemovedPoliticalOrgs, std::vector<PoliticalOrg*>{regime});
    game->Clear();  // frees the removed objects and the removed character's tactics
}

TEST_F(Properties, CharacterCommandsRunTheirOperations)
{
    // The name has two words so that the last name "Lima" and the first initial "A" can each be
    // told from the whole name.
    Character* ana = AddCharacter("Ana Lima", movement);
    // The three numbers are support levels 1, 2 and 3 as the commands count them: level 1 is 6,
    // level 2 is 3 and level 3, the money target, is 2.
    AddSet(ana->SupportSets, "Movement", 6, 3, 2);
    ana->Skills = {"Speaking"};
    using Args = std::vector<GameData::CommandArgument>;
    auto run = [&](const char* command, Args args = {}) { return game->RunCharacterCommand("Ana Lima", command, args); };
    // A result of another kind becomes -999, which no check below expects, so a failed command
    // cannot pass for a number and its pointer is not read as the wrong type.
    auto integer = [](const PropertyValue& v) { return v.kind == 1 ? *static_cast<const int32_t*>(v.value) : -999; };
    // Any other kind reads as false, so a true result confirms the kind as well as the value.
    auto flag = [](const PropertyValue& v) { return v.kind == 3 && *static_cast<const bool*>(v.value); };
    const std::string movementName = "Movement";

    // This has to run before the next command, which raises level 1 from 6 to 9 and with it the
    // highest value.
    EXPECT_EQ(integer(run("gethighestsupportval", {movementName})), 6);
    EXPECT_EQ(run("setsupportlevel", {movementName, 1, 9}).kind, PropertyValue::kNothing);
    EXPECT_EQ(integer(run("getsupportlevel", {movementName, 2})), 3);
    EXPECT_EQ(integer(run("getstartingsupportlevel", {movementName, 1})), 0);
    // Level 3 goes from 2 to 4, which shows that this command adds its number where
    // "setsupportlevel" replaces the level.
    EXPECT_EQ(run("incsupportlevel", {movementName, 3, 2, false}).kind, PropertyValue::kNothing);
    EXPECT_EQ(ana->SupportSets[0]->TargetMoney, 4);
    EXPECT_EQ(*static_cast<const std::string*>(run("getlastname").value), "Lima");
    EXPECT_EQ(*static_cast<const std::string*>(run("getfirstinitial").value), "A");
    EXPECT_EQ(integer(run("hasskill", {std::string("Speaking")})), 1);
    EXPECT_EQ(integer(run("hasskill", {std::string("Flying")})), 0);
    EXPECT_EQ(run("movepolicytowardsvalue", {3, 9, false}).kind, PropertyValue::kNothing);
    // The preference moves toward 9 without jumping there; it ends at 6.
    EXPECT_EQ(ana->PolicyPreferences[3], 6);
    EXPECT_EQ(run("setkeypolicy", {4, true}).kind, PropertyValue::kNothing);
    EXPECT_TRUE(flag(run("ispolicykey", {4})));
    EXPECT_EQ(integer(run("gettotaltacticdays")), 0);
    EXPECT_FALSE(flag(run("checkforleaderrift")));
    EXPECT_EQ(run("checkforalliancerift").kind, PropertyValue::kFlag);
    EXPECT_EQ(run("incenthusiasm", {-3}).kind, PropertyValue::kNothing);
    EXPECT_EQ(ana->Enthusiasm, 7);
    EXPECT_EQ(run("incfear", {2}).kind, PropertyValue::kNothing);
    EXPECT_EQ(ana->Fear, 2);
    EXPECT_TRUE(flag(run("candotacticsnow")));
    EXPECT_EQ(run("getdestination").kind, PropertyValue::kObject);
    // Having no destination is a valid answer: the kind is still kObject and the pointer is null.
    // An error would carry a different kind.
    EXPECT_EQ(run("getdestination").value, nullptr);
    // The cast gives the null its argument type, since arguments are matched by type; a null
    // feature is accepted.
    EXPECT_EQ(run("changelocation", {static_cast<InteractiveMapFeature*>(nullptr)}).kind, PropertyValue::kNothing);
    EXPECT_EQ(run("endcurrenttactic").kind, PropertyValue::kNothing);
    EXPECT_EQ(run("changestatus", {1}).kind, PropertyValue::kNothing);

    // Policies outside 0..36, missing or mistyped arguments, unknown
    // commands and names: kind 6, nothing changed.
    for (int32_t policy : {-1, 37, kMax}) {
        EXPECT_TRUE(run("movepolicytowardsvalue", {policy, 9, false}).IsError());
        EXPECT_TRUE(run("ispolicykey", {policy}).IsError());
        EXPECT_TRUE(run("setkeypolicy", {policy, true}).IsError());
    }
    EXPECT_TRUE(run("setsupportlevel", {movementName, 1}).IsError());
    EXPECT_TRUE(run("incfear", {std::string("2")}).IsError());
    EXPECT_TRUE(run("GetLastName").IsError());
    EXPECT_TRUE(run("fly").IsError());
    EXPECT_TRUE(game->RunCharacterCommand("Nobody", "getlastname", {}).IsError());

    // "addtactic" takes a tactic nobody holds yet.
    auto* t = new TestTactic();
    EXPECT_EQ(run("addtactic", {static_cast<Tactic*>(t)}).kind, PropertyValue::kNothing);
    ASSERT_EQ(ana->TacticQueue.size(), 1u);
    // Queued once, the tactic now has an owner. Taking it again would put one object in the queue
    // twice, so the command fails and the size stays at 1.
    EXPECT_TRUE(run("addtactic", {static_cast<Tactic*>(t)}).IsError());
    EXPECT_EQ(ana->TacticQueue.size(), 1u);
}

// Lowercase "unaligned" selects characters and groups without an allegiance; other text is matched
// against alliance names. One character for each side, plus one with none, shows who must stay
// untouched.
TEST_F(Properties, GlobalChangeMovesOneSideOrTheUnaligned)
{
    Character* ana = AddCharacter("Ana", movement);
    Character* dan = AddCharacter("Dan", nullptr);
    Character* cid = AddCharacter("Cid", regime);
    AddSet(dan->SupportSets, "Movement", 1);
    Group* farmers = AddGroup("Farmers");
    Group* unaligned = AddGroup("Unaligned");
    // This group does have an allegiance, to an alliance that happens to be called "Unaligned". It
    // must not be caught by the lowercase word, and it is the one reached by the capitalised name.
    unaligned->Allegiance = AddOrg("Unaligned");
    for (Character* c : {ana, dan, cid})
        c->Fear = 3;
    farmers->Fear = 3;
    unaligned->Fear = 3;

    // The last argument matters for support changes only. For fear it may name no alliance at all,
    // and the change still succeeds: Dan goes from 3 to 5.
    EXPECT_TRUE(game->GlobalChangeCharacters("unaligned", "fear", 2, "whatever"));
    EXPECT_TRUE(game->GlobalChangeGroups("unaligned", "fear", 2, "whatever"));
    EXPECT_EQ(dan->Fear, 5);
    EXPECT_EQ(ana->Fear, 3);
    EXPECT_EQ(farmers->Fear, 5);
    EXPECT_EQ(unaligned->Fear, 3);  // its alliance is named "Unaligned"

    // "Unaligned" with a capital is only an alliance's name.
    EXPECT_TRUE(game->GlobalChangeGroups("Unaligned", "fear", 1, "Unaligned"));
    EXPECT_EQ(unaligned->Fear, 4);
    EXPECT_EQ(farmers->Fear, 5);

    // Support of the unaligned moves toward the second alliance; of the
    // aligned toward their own.
    EXPECT_TRUE(game->GlobalChangeCharacters("unaligned", "legitimacy", 2, "Movement"));
    EXPECT_EQ(dan->SupportSets[0]->TargetLegitimacy, 3);
    AddSet(ana->SupportSets, "Movement", 4);
    // Ana's own alliance decides which set changes, so the last argument has no effect. Her money
    // target rises from 0 to 3, and Dan's stays at 0 because he is not in Movement.
    EXPECT_TRUE(game->GlobalChangeCharacters("Movement", "financialgain", 3, "ignored"));
    EXPECT_EQ(ana->SupportSets[0]->TargetMoney, 3);
    EXPECT_EQ(dan->SupportSets[0]->TargetMoney, 0);
    // Cid belongs to the regime, which no call above selected, so his fear still has its initial
    // 3.
    EXPECT_EQ(cid->Fear, 3);
}

}  // namespace
