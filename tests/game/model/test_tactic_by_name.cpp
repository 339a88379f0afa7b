// Tactics made by name: the class of each name, prototype settings and the
// tactic under construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Building.h"
#include "ByteImage.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "FakeCity.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "ZQSerialize.h"

namespace {

// Checks how a GameData makes tactics from display names, tells what kind of thing a name belongs
// to, and evaluates the tactic being planned. A display name selects a registered class, and the
// prototype stored under that name then supplies settings to the new tactic. The plan sits in the
// game's TacticUnderConstruction: evaluation reads its character, target and days, fills a tactic
// with them and writes travel, persuasion, people and money back. Prototypes must be added before
// a tactic is created if their settings are to reach it.
class TacticByNameTest : public ::testing::Test {
protected:
    // A test's local GameData is destroyed before the fixture is, so the pointer to the current
    // game is cleared here and cannot reach into the next test.
    ~TacticByNameTest() override { GameData::SetCurrent(nullptr); }
};

// The names that create tactics, in the order they are tested.
const char* const kCreatable[] = {
    "Arrest", "Boycott", "Bribe", "Mass Protest", "Execute", "Fundraise", "Distribute Literature", "Petition",
    "Picket", "Recruit Character", "Release Prisoner", "Harass Official", "Detain", "Organize Social Event",
    "Infiltrate", "Change Policy", "Train", "Fraternize", "Craft Message", "Reorganize Alliance", "Charity",
    "Community Work", "Wear Symbol", "Display Symbol", "Change Alliance Leader", "Upgrade Communications",
    "Intimidate", "Kidnap", "Protest Response", "Protect Building", "Organize Concert", "Regime Assembly",
    "Occupy Building", "Strike", "Poll", "Meet With", "Publish Newspaper", "Non-Cooperation Campaign", "Dramatize",
    "Hide", "Canvass", "Accuse Infiltrator", "Travel", "Confiscate Property", "Leave Country", "Purge",
    "Interrogate", "Assassinate", "Mass Arrest", "Regime Train", "Blockade City", "Repair", "Hunger Strike",
    "Funeral", "Attack Insurgents", "Send Letter", "Publish Website", "Mass Release", "Mass Execution", "Lockout",
    "Ethnic Cleansing", "Waste Money", "Raid Building", "House Arrest", "Overload Facilities", "Press Conference",
    "Destroy Property", "Restrict Movement",
};

// "Tactic_" and the name with blanks as underscores, but for these.
std::string ExpectedClass(const std::string& displayName)
{
    static const std::map<std::string, std::string> kExceptions = {
        {"Mass Protest", "Tactic_Demonstration"},
        {"Distribute Literature", "Tactic_Literature"},
        {"Recruit Character", "Tactic_Recruit_Char"},
        {"Harass Official", "Tactic_Confront"},
        {"Organize Social Event", "Tactic_Organize_Event"},
        {"Reorganize Alliance", "Tactic_Reorganize"},
        {"Wear Symbol", "Tactic_Deliver_Symbol"},
        {"Change Alliance Leader", "Tactic_Change_A_Leader"},
        {"Upgrade Communications", "Tactic_Comm_Upgrade"},
        {"Non-Cooperation Campaign", "Tactic_Non_Coop_Campaign"},
        {"Travel", "Tactic_Move"},
        {"Publish Website", "Tactic_Create_Website"},
    };
    // The exceptions are looked up first, because the general rule would give a wrong class for
    // them: "Travel" is Tactic_Move, not Tactic_Travel.
    if (auto it = kExceptions.find(displayName); it != kExceptions.end())
        return it->second;
    std::string name = "Tactic_" + displayName;
    // Only blanks change: "Mass Arrest" becomes Tactic_Mass_Arrest. A hyphen would stay, so
    // "Non-Cooperation Campaign" has its own entry above.
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    return name;
}

// Makes a tactic from its class name, without the display name lookup and without any prototype's
// settings. The result is null if the object is not a Tactic, which is then deleted here so that
// it does not leak; otherwise the caller owns it or hands it to a game.
Tactic* NewByClass(const std::string& className)
{
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(className);
    auto* tactic = dynamic_cast<Tactic*>(obj);
    if (!tactic)
        delete obj;
    return tactic;
}

}  // namespace

TEST_F(TacticByNameTest, EveryNameCreatesItsClassLinkedToTheGame)
{
    GameData game;
    std::set<std::string> classes;
    for (const char* name : kCreatable) {
        // The caller owns each created tactic.
        std::unique_ptr<Tactic> t(game.CreateTacticByDisplayName(name));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->GetClassName(), ExpectedClass(name)) << name;
        EXPECT_EQ(t->DisplayName, name);
        EXPECT_EQ(t->my_GameData, &game) << name;
        classes.insert(t->GetClassName());
    }
    // The set drops duplicates, so 68 entries mean that no two of the names share a class.
    EXPECT_EQ(classes.size(), 68u);
    // The 69th class exists, with a prototype of its own, but no name makes it.
    std::unique_ptr<Tactic> lift(NewByClass("Tactic_Lift_House_Arrest"));
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->DisplayName, "Lift House Arrest");
    EXPECT_EQ(classes.count("Tactic_Lift_House_Arrest"), 0u);
}

TEST_F(TacticByNameTest, OtherNamesCreateNothing)
{
    GameData game;
    // Its prototype exists and still nothing is created.
    game.AddTacticPrototype(NewByClass("Tactic_Lift_House_Arrest"));
    // A name must match exactly: another case, a blank before or after, or a doubled blank inside
    // finds nothing. Class names and parts of them are not display names either.
    for (const char* name : {"Lift House Arrest", "travel", "TRAVEL", "Travel ", " Travel", "", "Tactic", "Move",
                             "Tactic_Move", "Demonstration", "Mass  Protest"}) {
        EXPECT_EQ(game.CreateTacticByDisplayName(name), nullptr) << '"' << name << '"';
    }
}

TEST_F(TacticByNameTest, SettingsComeFromThePrototype)
{
    GameData game;
    // The prototype gets values that differ from the constructor's, so a copied setting can be
    // told from a default one. It passes to the game below, and the test does not free it.
    Tactic* proto = NewByClass("Tactic_Arrest");
    ASSERT_NE(proto, nullptr);
    proto->Cost_Money = 40;
    proto->Default_Exec = 6;
    proto->Success_Stub = "caught";
    proto->SuccessConsequences = {"A", "B"};
    proto->bAllowedInThisScenario = false;
    proto->Options = {"quietly", "", "loudly"};
    proto->OptionDescriptions = {"", "at night"};
    proto->CommunicationRequirement = 9;  // not a copied setting
    proto->AIWeightMultiplier = 4.0f;     // nor this
    game.AddTacticPrototype(proto);
    // A prototype of another name is not used.
    Tactic* other = NewByClass("Tactic_Bribe");
    other->Cost_Money = 99;
    game.AddTacticPrototype(other);

    // A tactic made by class name alone shows the constructor's settings, the baseline for what is
    // appended or left alone.
    std::unique_ptr<Tactic> fresh(NewByClass("Tactic_Arrest"));
    std::unique_ptr<Tactic> t(game.CreateTacticByDisplayName("Arrest"));
    ASSERT_NE(t, nullptr);
    // The game hands out a new object; giving out the prototype itself would let one tactic's
    // changes reach later ones.
    EXPECT_NE(t.get(), proto);
    EXPECT_EQ(t->Cost_Money, 40);
    EXPECT_EQ(t->Default_Exec, 6);
    EXPECT_EQ(t->Success_Stub, "caught");
    EXPECT_EQ(t->SuccessConsequences, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(t->bAllowedInThisScenario);
    // Non-empty options are appended to the class's own.
    std::vector<std::string> options = fresh->Options;
    options.insert(options.end(), {"quietly", "loudly"});
    EXPECT_EQ(t->Options, options);
    // Descriptions are filtered by themselves, apart from the options: of "" and "at night" only
    // the second is appended, while two of the three options are.
    std::vector<std::string> descriptions = fresh->OptionDescriptions;
    descriptions.push_back("at night");
    EXPECT_EQ(t->OptionDescriptions, descriptions);
    EXPECT_EQ(t->CommunicationRequirement, fresh->CommunicationRequirement);
    EXPECT_EQ(t->AIWeightMultiplier, fresh->AIWeightMultiplier);

    // Without a prototype of its name, the class's constructor settings stand.
    std::unique_ptr<Tactic> b(game.CreateTacticByDisplayName("Boycott"));
    // Compared with a tactic made straight from the class, so the test holds no copy of the
    // constructor's numbers.
    std::unique_ptr<Tactic> plain(NewByClass("Tactic_Boycott"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Cost_Money, plain->Cost_Money);
    EXPECT_EQ(b->Options, plain->Options);
}

// ---------------------------------------------------------------------------
// Names by kind

TEST_F(TacticByNameTest, ClassifyNameTakesTheFirstKindInOrder)
{
    GameData game;
    // Sets the name and returns the pointer with its own type, so each object can be made inside
    // the push_back that gives it to the game.
    auto named = [](auto* obj, const std::string& name) {
        obj->Name = name;
        return obj;
    };
    game.Buildings.push_back(named(new Building(), "Palace"));
    game.Characters.push_back(named(new Character(), "Palace"));  // a building wins
    game.Characters.push_back(named(new Character(), "Ana"));
    game.Groups.push_back(named(new Group(), "General Public"));  // the fixed text wins
    game.Groups.push_back(named(new Group(), "Union"));
    game.Groups.push_back(named(new Group(), "Ana"));
    game.PoliticalOrgs.push_back(named(new PoliticalOrg(), "Front"));
    game.MapFeatures.push_back(named(new NationalInteractiveMapFeature(), "Port"));
    game.Regions.push_back(named(new Region(), "North"));
    game.Neighborhoods.push_back(named(new Neighborhood(), "Old Town"));
    // North is a region as well, and the region is found first, so the answer is 6 and not 5.
    game.Neighborhoods.push_back(named(new Neighborhood(), "North"));
    game.Cities.push_back(named(new CityData(), "Capital"));
    game.CountryName = "Freedonia";

    // The second number is the kind: 1 character, 2 group, 3 political organisation, 4 building, 5
    // neighborhood, 6 region, 7 country, 8 map feature, 9 city, 10 the fixed text, 0 nothing. The
    // numbers do not give the order of the search: Palace is 4 although a character has that name
    // too. Matching is by exact case.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"Palace", 4}, {"Ana", 1},    {"General Public", 10}, {"Union", 2}, {"Front", 3},
        {"Port", 8},   {"North", 6},  {"Old Town", 5},         {"Capital", 9},
        {"Freedonia", 0},  // no national map yet
        {"palace", 0}, {"", 0},       {"Nobody", 0},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(game.ClassifyName(name), kind) << name;

    // The country is the map's own name, not the game's CountryName; a map
    // that only answers travel times has no name.
    game.SetNationalMap(new fakes::NationalMap());
    EXPECT_EQ(game.ClassifyName("Freedonia"), 0);
    // Kept as a pointer because the test changes the country's name after the game has taken the
    // map.
    auto* map = new fakes::NationalMapPlaces();
    map->country = "Arcadia";
    game.SetNationalMap(map);
    EXPECT_EQ(game.ClassifyName("Arcadia"), 7);
    EXPECT_EQ(game.ClassifyName("Freedonia"), 0);
    EXPECT_EQ(game.ClassifyName("Capital"), 9);
    map->country = "Capital";  // a city of that name comes first
    EXPECT_EQ(game.ClassifyName("Capital"), 9);
}

// ---------------------------------------------------------------------------
// The tactic under construction

TEST_F(TacticByNameTest, UnderConstructionResetAndClearTargets)
{
    // An untouched plan says "None" rather than holding empty strings, and it runs for one day.
    CTacticUnderConstruction r;
    EXPECT_EQ(r.selectedTactic, "None");
    EXPECT_EQ(r.selectedOption, "None");
    EXPECT_EQ(r.numDaysExecution, 1);
    EXPECT_EQ(r.numDaysPrep, 0);

    // The objects live on the stack, which works because the plan only refers to them: clearing,
    // resetting or destroying it frees nothing.
    Character c;
    Group g;
    PoliticalOrg o;
    r.selectedCharacter = &c;
    r.selectedTactic = "Arrest";
    r.numDaysPrep = 3;
    r.targetCharacter = &c;
    r.targetGroup = &g;
    r.targetAlliance = &o;
    // Only the targets go. The acting character, the chosen tactic and the days stay, so another
    // target can be picked without starting again.
    r.ClearTargets();
    EXPECT_EQ(r.targetCharacter, nullptr);
    EXPECT_EQ(r.targetGroup, nullptr);
    EXPECT_EQ(r.targetAlliance, nullptr);
    EXPECT_EQ(r.selectedCharacter, &c);
    EXPECT_EQ(r.selectedTactic, "Arrest");
    EXPECT_EQ(r.numDaysPrep, 3);

    r.numDaysExecution = 0;
    r.Reset();
    EXPECT_EQ(r.selectedCharacter, nullptr);
    EXPECT_EQ(r.selectedTactic, "None");
    EXPECT_EQ(r.numDaysPrep, 0);
    EXPECT_EQ(r.numDaysExecution, 1);  // not 0
}

// Three ways to empty a game must also empty its plan: Clear, Reset and reading a saved game.
// Otherwise the plan could keep pointing to a character of the game before.
TEST_F(TacticByNameTest, GameResetsItsTacticUnderConstruction)
{
    GameData game;
    Character c;
    // Fills the plan before each of the three. The 7 days differ from the default 1, so a reset
    // that cleared only pointers would show.
    auto dirty = [&] {
        game.TacticUnderConstruction.selectedCharacter = &c;
        game.TacticUnderConstruction.numDaysExecution = 7;
    };
    dirty();
    game.Clear();
    EXPECT_EQ(game.TacticUnderConstruction.selectedCharacter, nullptr);
    EXPECT_EQ(game.TacticUnderConstruction.numDaysExecution, 1);
    dirty();
    game.Reset();
    EXPECT_EQ(game.TacticUnderConstruction.selectedCharacter, nullptr);

    // Reading a game leaves none behind, whatever the object held before.
    GameData empty;
    // Stored from a separate, untouched game, so nothing of the dirty plan can come from the file.
    const std::vector<uint8_t> body = bytes::StoreBody(empty);
    dirty();
    ASSERT_TRUE(bytes::LoadBody(game, body));
    EXPECT_EQ(game.TacticUnderConstruction.selectedCharacter, nullptr);
    EXPECT_EQ(game.TacticUnderConstruction.numDaysExecution, 1);
}

// Only the two ends of the image are compared byte by byte; the middle, with the names and the
// target records, is checked by reading it back.
TEST_F(TacticByNameTest, UnderConstructionFileForm)
{
    Character who;
    who.Name = "Ana";
    Building bank;
    bank.Name = "Bank";
    CTacticUnderConstruction r;
    r.selectedCharacter = &who;
    r.selectedTactic = "Picket";
    r.selectedOption = "loud";
    r.selectedOptionIndex = 2;
    r.targetBuilding = &bank;
    r.numDaysTravel = 4;
    r.numDaysPersuasion = 5;
    r.numDaysDelay = 77;  // never written
    r.numDaysPrep = 6;
    r.numDaysExecution = 7;
    r.numPeople = 8;
    r.numMoney = 9;
    r.whatToDoWhenConfronted = 2;

    // Version 3 written as its members in order, references as records.
    const std::vector<uint8_t> image = bytes::StoreBody(r);
    // The character is the first object in the plan's image, so its record has the same bytes as
    // when it is stored alone.
    const std::vector<uint8_t> whoImage = bytes::Store([&](ZQArchive& ar) {
        ar.WriteObjectPointer(&who, "selectedCharacter");
    });
    const std::vector<uint8_t> head = bytes::Image().Version(3).Bytes(whoImage);
    // The size is checked first because std::equal reads as many bytes of the image as head has,
    // and would run past the end of a shorter one.
    ASSERT_GE(image.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), image.begin()));
    // The seven last numbers are travel, persuasion, preparation, execution, people, money and the
    // confrontation choice. The delay of 77 would stand between 5 and 6 if it were written.
    const std::vector<uint8_t> tail =
        bytes::Image().I32(4).I32(5).I32(6).I32(7).I32(8).I32(9).I32(2);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), image.end() - static_cast<std::ptrdiff_t>(tail.size())));

    CTacticUnderConstruction back;
    // The loader is used directly, not through LoadBody, to check that reading stops exactly at
    // the end of the image.
    bytes::Loader l(image);
    ASSERT_TRUE(back.Serialize(l.ar));
    EXPECT_EQ(l.ar.BytesLeft(), 0);
    // The read creates the character and the building, and the plan does not free them, so the
    // test takes them over.
    std::unique_ptr<Character> c(back.selectedCharacter);
    std::unique_ptr<Building> b(back.targetBuilding);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name, "Ana");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name, "Bank");
    EXPECT_EQ(back.selectedTactic, "Picket");
    EXPECT_EQ(back.selectedOption, "loud");
    EXPECT_EQ(back.selectedOptionIndex, 2);
    EXPECT_EQ(back.targetCharacter, nullptr);
    EXPECT_EQ(back.numDaysTravel, 4);
    // The delay is not in the file, so the new plan keeps its 0 and not the 77 of the stored one.
    EXPECT_EQ(back.numDaysDelay, 0);
    EXPECT_EQ(back.numDaysExecution, 7);
    EXPECT_EQ(back.whatToDoWhenConfronted, 2);
}

// A version 2 body has no option index, so reading must leave the member as it was. The 3 set
// beforehand shows this, since a reset or a misread number would replace it.
TEST_F(TacticByNameTest, UnderConstructionVersionTwoKeepsItsOptionIndex)
{
    bytes::Image img;
    img.Version(2).NullRecord().NullRecord().Str("Hide").Str("None");
    for (int i = 0; i < 7; ++i)
        img.NullRecord();
    // The same seven numbers in the same order as in version 3: travel is 1 and money, the sixth,
    // is 6.
    img.I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(0);
    CTacticUnderConstruction r;
    r.selectedOptionIndex = 3;
    ASSERT_TRUE(bytes::LoadBody(r, img));
    EXPECT_EQ(r.selectedTactic, "Hide");
    EXPECT_EQ(r.selectedOptionIndex, 3);
    EXPECT_EQ(r.numDaysTravel, 1);
    EXPECT_EQ(r.numMoney, 6);
    // Cut short, the read fails.
    const std::vector<uint8_t> whole = img;
    // Tries the lengths 0, 5, 10 and so on, all shorter than the whole, so that cuts fall inside
    // records, strings and numbers. A new plan is used each time, so no failed read affects the
    // next.
    for (size_t cut = 0; cut < whole.size(); cut += 5) {
        CTacticUnderConstruction part;
        EXPECT_FALSE(bytes::LoadBody(part, std::vector<uint8_t>(whole.begin(), whole.begin() + cut))) << cut;
    }
}

// ---------------------------------------------------------------------------
// Evaluating the tactic under construction

namespace {

// A game with a national map, a character at home, an alliance, and a
// prototype of a tactic that takes its character to the target.
struct EvaluationScene {
    GameData game;
    // The pointer is kept to fill in travel times; the game uses this same map. The objects below
    // made with new are likewise handed to the game in the constructor, and the scene frees none
    // of them.
    fakes::NationalMap* map = new fakes::NationalMap();
    // The places are members, and the map finds its times by their addresses, so a scene must not
    // be copied or moved.
    InteractiveMapFeature home, bankPlace, friendPlace, cityPlace, shopPlace;
    Character* actor = new Character();
    Character* friendChar = new Character();
    PoliticalOrg* front = new PoliticalOrg();
    Group* led = new Group();
    Group* joined = new Group();
    Building* bank = new Building();
    Building* shop = new Building();
    Tactic* proto = nullptr;

    EvaluationScene()
    {
        game.SetNationalMap(map);
        // The times are chosen for their edges: 4.5 shows that part days are dropped, and 45.8
        // goes past the 30-day limit. The shop, at 2, is nearer than the bank.
        map->times[{&home, &bankPlace}] = 4.5f;
        map->times[{&home, &friendPlace}] = 9.0f;
        map->times[{&home, &cityPlace}] = 45.8f;
        map->times[{&home, &shopPlace}] = 2.0f;
        front->Name = "Front";
        game.PoliticalOrgs = {front};
        actor->Name = "Ana";
        actor->CurrentLocation = &home;
        actor->Allegiance = front;
        // The character leads one group and belongs to another, so a test can tell which one the
        // evaluation picks.
        actor->LeaderOf = led;
        actor->MemberOf = joined;
        actor->my_GameData = &game;
        friendChar->CurrentLocation = &friendPlace;
        game.Characters = {actor, friendChar};
        bank->nationalMapIMF = &bankPlace;
        shop->nationalMapIMF = &shopPlace;
        game.Buildings = {bank, shop};
        led->my_GameData = &game;
        // A group has no place of its own, so it is reached through these buildings; the other
        // group has none.
        led->Buildings = {bank, shop};
        game.Groups = {led, joined};
        auto* city = new CityData();
        city->Name = "Capital";
        city->nationalMapIMF = &cityPlace;
        game.Cities = {city};
        ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject("Tactic_Picket");
        proto = dynamic_cast<Tactic*>(obj);
        // This flag decides whether the tactic takes its character to the target. With it off,
        // travel is 0 days whatever the distance.
        proto->bStopsUnderHouseArrest = true;
        game.AddTacticPrototype(proto);

        // The plan as a player would have it before picking a target. Preparation and execution
        // differ, 2 and 3, so a swap would show in the tactic's days and in the costs.
        CTacticUnderConstruction& r = game.TacticUnderConstruction;
        r.selectedCharacter = actor;
        r.selectedTacticFromMasterList = proto;
        r.selectedTactic = proto->DisplayName;
        r.selectedOptionIndex = 1;
        r.numDaysPrep = 2;
        r.numDaysExecution = 3;
    }
};

}  // namespace

// Evaluation copies the plan into the tactic and then the results back into the plan. Only one
// target survives, and one left from earlier is removed, so a tactic can be evaluated again after
// the plan changes.
TEST_F(TacticByNameTest, EvaluatingGivesTheTacticOneTargetAndThePlannedDays)
{
    EvaluationScene s;
    CTacticUnderConstruction& r = s.game.TacticUnderConstruction;
    r.targetBuilding = s.bank;
    r.targetCharacter = s.friendChar;  // the building comes first
    std::unique_ptr<Tactic> t(s.game.CreateTacticByDisplayName("Picket"));
    ASSERT_NE(t, nullptr);
    t->TargetGroup = s.joined;  // cleared
    t->Allocated_Money = 7;
    t->Allocated_Manpower = 5;
    // A second tactic supplies the expected persuasion days, so the test does not depend on the
    // class's own number.
    std::unique_ptr<Tactic> reference(s.game.CreateTacticByDisplayName("Picket"));
    const int32_t persuasion = reference->GetPersuasionDays(nullptr);  // the alliance has no leader

    s.game.EvaluateTacticUnderConstruction(t.get());
    EXPECT_EQ(t->TargetBuilding, s.bank);
    EXPECT_EQ(t->TargetCharacter, nullptr);
    EXPECT_EQ(t->TargetGroup, nullptr);
    EXPECT_EQ(t->my_SourceCharacter, s.actor);
    EXPECT_EQ(t->my_Group, s.led);  // the group it leads before the one it belongs to
    EXPECT_EQ(t->my_Alliance, s.front);
    EXPECT_EQ(t->SelectedOption, 1);
    EXPECT_EQ(t->PrepDaysLeft, 2);
    EXPECT_EQ(t->DaysLeft, 3);
    EXPECT_EQ(r.numDaysTravel, 4);  // to the building, not the character
    EXPECT_EQ(r.numDaysPersuasion, persuasion);
    // The plan shows what the tactic holds after the evaluation, so both sides are read afterwards
    // and not compared with the 7 and 5 set before.
    EXPECT_EQ(r.numMoney, t->Allocated_Money);
    EXPECT_EQ(r.numPeople, t->Allocated_Manpower);

    // Without a group it leads, the group it belongs to.
    s.actor->LeaderOf = nullptr;
    // The same tactic is evaluated again, which shows that the group is chosen anew each time and
    // not kept from the first run.
    s.game.EvaluateTacticUnderConstruction(t.get());
    EXPECT_EQ(t->my_Group, s.joined);
}

TEST_F(TacticByNameTest, TravelDaysForTheTacticUnderConstruction)
{
    EvaluationScene s;
    CTacticUnderConstruction& r = s.game.TacticUnderConstruction;
    auto* docks = new Neighborhood();
    // The neighborhood gets no place of its own; this name leads to the city in the game's list,
    // and the city has one.
    docks->CityName = "Capital";
    s.game.Neighborhoods = {docks};

    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 0);  // no target
    r.targetCharacter = s.friendChar;
    // The character's present location is the destination, 9 days from home.
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 9);
    // Targets are cleared between the cases because the first kind found would hide the next one,
    // as a building hides a character.
    r.ClearTargets();
    r.targetNeighborhood = docks;  // its city's place, 45.8 days away
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 30);
    r.ClearTargets();
    r.targetCity = s.game.Cities[0];
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 30);
    r.ClearTargets();
    r.targetGroup = s.led;  // its nearest building
    // Of the bank at 4.5 days and the shop at 2, the nearer one counts.
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 2);
    r.targetGroup = s.joined;  // no buildings
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 0);

    // A tactic that does not take its character there travels 0 days.
    r.ClearTargets();
    r.targetBuilding = s.bank;
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 4);
    // The flag is read from the prototype the plan points to, so changing it there takes effect on
    // the next call.
    s.proto->bStopsUnderHouseArrest = false;
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 0);
    s.proto->bStopsUnderHouseArrest = true;
    // Without a character there is no starting place, so the answer is 0 even with a target set.
    r.selectedCharacter = nullptr;
    EXPECT_EQ(s.game.GetTravelDaysForTacticUnderConstruction(), 0);
}

// With a null tactic the game makes one from the chosen prototype's display name, evaluates it and
// discards it. If none can be made, the plan must stay as it is, so a caller cannot count on its
// numbers being filled.
TEST_F(TacticByNameTest, EvaluatingWithoutATacticUsesATemporaryOne)
{
    EvaluationScene s;
    CTacticUnderConstruction& r = s.game.TacticUnderConstruction;
    r.targetBuilding = s.bank;
    // -1 marks the four values that evaluation writes, so even a 0 written by mistake would be
    // noticed.
    auto untouched = [&r] {
        return r.numDaysTravel == -1 && r.numDaysPersuasion == -1 && r.numPeople == -1 && r.numMoney == -1;
    };
    auto mark = [&r] { r.numDaysTravel = r.numDaysPersuasion = r.numPeople = r.numMoney = -1; };

    // No prototype chosen, or one whose name makes no tactic: nothing changes.
    mark();
    r.selectedTacticFromMasterList = nullptr;
    s.game.EvaluateTacticUnderConstruction(nullptr);
    EXPECT_TRUE(untouched());
    // This class has a prototype but its display name creates nothing, so the evaluation stops
    // although a prototype is chosen.
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject("Tactic_Lift_House_Arrest");
    auto* lift = dynamic_cast<Tactic*>(obj);
    s.game.AddTacticPrototype(lift);
    r.selectedTacticFromMasterList = lift;
    s.game.EvaluateTacticUnderConstruction(nullptr);
    EXPECT_TRUE(untouched());

    // With the prototype: the temporary tactic fills the values and goes away.
    const size_t prototypes = s.game.TacticPrototypes.size();
    r.selectedTacticFromMasterList = s.proto;
    s.game.EvaluateTacticUnderConstruction(nullptr);
    EXPECT_EQ(r.numDaysTravel, 4);
    // Persuasion is compared with a new picket asked with no leader, since the alliance in the
    // scene has none.
    std::unique_ptr<Tactic> reference(s.game.CreateTacticByDisplayName("Picket"));
    EXPECT_EQ(r.numDaysPersuasion, reference->GetPersuasionDays(nullptr));
    // The picket adds a unit of money per preparation day, a person per execution day.
    EXPECT_EQ(r.numMoney, reference->Cost_Money + 2);
    // The plan has 2 days of preparation and 3 of execution, so money is the base cost plus 2 and
    // people the base cost plus 3.
    EXPECT_EQ(r.numPeople, reference->Cost_Manpower + 3);
    // The temporary tactic must not end up among the prototypes, or each evaluation would lengthen
    // the list.
    EXPECT_EQ(s.game.TacticPrototypes.size(), prototypes);
    EXPECT_EQ(s.proto->TargetBuilding, nullptr);  // the prototype itself is not used
}
