// The game's lookups: by index, by name, by label and the vocabulary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "CsvTable.h"
#include "FakeCity.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "StringTable.h"
#include "Tactic.h"
#include "ZQSerialize.h"
#include "platform/crt/CrtRand.h"

namespace {

namespace fs = std::filesystem;

// The cleanup sits in the destructor, which runs after the test body even when an ASSERT leaves it
// early, so a scratch data root does not carry over to the next test.
class LookupsTest : public ::testing::Test {
protected:
    ~LookupsTest() override
    {
        GameData::SetCurrent(nullptr);
        GameData::SetDataRoot(".");
    }
};

template <class T>
T* Named(const std::string& name)
{
    auto* obj = new T();
    obj->Name = name;
    return obj;
}

// Builds a tactic by class name through the registry and returns null if the result is not a
// Tactic. An object of another class is deleted here because the caller never sees it; if the
// registry gave null, the cast gives null and the delete does nothing.
Tactic* NewTactic(const std::string& className)
{
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(className);
    auto* tactic = dynamic_cast<Tactic*>(obj);
    if (!tactic)
        delete obj;
    return tactic;
}

// A scratch data folder of its own for each test that writes files.
fs::path ScratchRoot(const std::string& name)
{
    // The process id separates concurrent runs and the name separates tests within a run. The
    // folder is emptied before use, so files of an earlier run cannot satisfy a lookup.
    const fs::path root = fs::temp_directory_path() / ("vltr-lookups-" + std::to_string(::getpid())) / name;
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

// Missing parent folders are made first, because an ofstream does not create them and would fail
// without a word.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// ---------------------------------------------------------------------------
// By index and by name

TEST_F(LookupsTest, IndexLookupsAnswerNullOutsideTheList)
{
    GameData g;
    g.Characters = {Named<Character>("a"), Named<Character>("b")};
    g.SecondCharacters = {Named<Character>("s")};
    g.Groups = {Named<Group>("g")};
    g.PoliticalOrgs = {Named<PoliticalOrg>("o")};
    g.Buildings = {Named<Building>("x")};
    g.Neighborhoods = {Named<Neighborhood>("n")};
    g.Cities = {Named<CityData>("c")};
    g.VictoryConditions = {new VictoryCondition()};
    g.Objectives = {new Objective()};

    // Wrapping each lookup in a function that returns a plain const pointer lets lists of
    // different types share one loop of checks.
    struct Case {
        const char* list;
        std::function<const void*(int32_t)> get;
        std::vector<const void*> items;
    };
    const std::vector<Case> cases = {
        {"characters", [&](int32_t i) { return g.GetCharacter(i); }, {g.Characters[0], g.Characters[1]}},
        {"second", [&](int32_t i) { return g.GetSecondListCharacter(i); }, {g.SecondCharacters[0]}},
        {"groups", [&](int32_t i) { return g.GetGroup(i); }, {g.Groups[0]}},
        {"alliances", [&](int32_t i) { return g.GetPoliticalOrg(i); }, {g.PoliticalOrgs[0]}},
        {"buildings", [&](int32_t i) { return g.GetBuilding(i); }, {g.Buildings[0]}},
        {"neighbourhoods", [&](int32_t i) { return g.GetNeighborhood(i); }, {g.Neighborhoods[0]}},
        {"cities", [&](int32_t i) { return g.GetCity(i); }, {g.Cities[0]}},
        {"victory", [&](int32_t i) { return g.GetVictoryCondition(i); }, {g.VictoryConditions[0]}},
        {"objectives", [&](int32_t i) { return g.GetObjective(i); }, {g.Objectives[0]}},
    };
    for (const Case& c : cases) {
        // For a list of n items, indexes 0 to n - 1 must give the stored pointers themselves,
        // while -1, n and INT32_MIN give null. With two characters, index 2 is the first miss.
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(c.get(static_cast<int32_t>(i)), c.items[i]) << c.list << i;
        EXPECT_EQ(c.get(-1), nullptr) << c.list;
        EXPECT_EQ(c.get(static_cast<int32_t>(c.items.size())), nullptr) << c.list;
        EXPECT_EQ(c.get(INT32_MIN), nullptr) << c.list;
    }

    // There is one victory condition, so indexes 1 and -1 lie outside the list and count as not
    // completed.
    EXPECT_FALSE(g.IsVictoryConditionCompleted(0));
    g.VictoryConditions[0]->completed = true;
    EXPECT_TRUE(g.IsVictoryConditionCompleted(0));
    EXPECT_FALSE(g.IsVictoryConditionCompleted(1));
    EXPECT_FALSE(g.IsVictoryConditionCompleted(-1));

    // A random building: rand() modulo the list size.
    g.Buildings.push_back(Named<Building>("y"));
    g.Buildings.push_back(Named<Building>("z"));
    {
        // With three buildings, the draw 7 gives 7 % 3 = 1 and the draw 3 gives 3 % 3 = 0.
        crt::ScriptedRand draws({7, 3});
        EXPECT_EQ(g.GetRandomBuilding(), g.Buildings[1]);
        EXPECT_EQ(g.GetRandomBuilding(), g.Buildings[0]);
    }
    // An empty list would make the modulo divide by zero; the answer is null instead.
    GameData empty;
    EXPECT_EQ(empty.GetRandomBuilding(), nullptr);
}

TEST_F(LookupsTest, NameLookupsAreExactAndTakeTheFirstMatch)
{
    GameData g;
    // Two characters share a name on purpose: the checks compare pointers and indexes, so
    // returning the second Ana would fail.
    g.Characters = {Named<Character>("Ana"), Named<Character>("Ana"), Named<Character>("Bo")};
    g.SecondCharacters = {Named<Character>("Cy")};
    g.Groups = {Named<Group>("Union")};
    g.PoliticalOrgs = {Named<PoliticalOrg>("Regime"), Named<PoliticalOrg>("Front")};
    g.Buildings = {Named<Building>("Bank")};
    g.MapFeatures = {Named<NationalInteractiveMapFeature>("Port")};
    g.Regions = {Named<Region>("North")};
    g.Neighborhoods = {Named<Neighborhood>("Docks")};
    // Victory conditions and objectives are looked up by their description text, not by a Name
    // field.
    auto* vc = new VictoryCondition();
    vc->DescriptionText = "Win";
    g.VictoryConditions = {vc};
    auto* obj = new Objective();
    obj->DescriptionText = "Goal";
    g.Objectives = {obj};
    Tactic* proto = NewTactic("Tactic_Move");
    g.AddTacticPrototype(proto);

    EXPECT_EQ(g.FindCharacter("Ana"), g.Characters[0]);
    EXPECT_EQ(g.FindCharacterWithIndex("Ana"), 0);
    EXPECT_EQ(g.FindCharacterWithIndex("Bo"), 2);
    EXPECT_EQ(g.FindSecondListCharacter("Cy"), g.SecondCharacters[0]);
    // The two character lists are searched separately: Ana is in the first one, so the second-list
    // lookup misses her.
    EXPECT_EQ(g.FindSecondListCharacter("Ana"), nullptr);
    EXPECT_EQ(g.FindGroup("Union"), g.Groups[0]);
    EXPECT_EQ(g.FindPoliticalOrgIndex("Front"), 1);
    EXPECT_EQ(g.FindBuilding("Bank"), g.Buildings[0]);
    EXPECT_EQ(g.FindMapFeature("Port"), g.MapFeatures[0]);
    EXPECT_EQ(g.FindRegion("North"), g.Regions[0]);
    EXPECT_EQ(g.FindNeighborhood("Docks"), g.Neighborhoods[0]);
    EXPECT_EQ(g.FindVictoryCondition("Win"), vc);
    EXPECT_EQ(g.FindObjective("Goal"), obj);
    // A prototype is found by the tactic's own name, which need not resemble its class: the object
    // made from Tactic_Move answers to "Travel".
    EXPECT_EQ(g.FindTacticPrototype("Travel"), proto);

    // Misses: null, -1, and 0 for the alliance index (the same as the first).
    for (const std::string miss : {"ana", "Ana ", "", "Nobody"}) {
        // The misses differ from a stored name by letter case or a trailing space, or are empty or
        // unknown. No lookup trims or folds case.
        EXPECT_EQ(g.FindCharacter(miss), nullptr) << miss;
        EXPECT_EQ(g.FindCharacterWithIndex(miss), -1) << miss;
        EXPECT_EQ(g.FindGroup(miss), nullptr) << miss;
        EXPECT_EQ(g.FindPoliticalOrgIndex(miss), 0) << miss;
        EXPECT_EQ(g.FindBuilding(miss), nullptr) << miss;
        EXPECT_EQ(g.FindMapFeature(miss), nullptr) << miss;
        EXPECT_EQ(g.FindVictoryCondition(miss), nullptr) << miss;
        EXPECT_EQ(g.FindObjective(miss), nullptr) << miss;
        EXPECT_EQ(g.FindTacticPrototype(miss), nullptr) << miss;
    }
    EXPECT_EQ(g.FindPoliticalOrgIndex("Regime"), 0);
    EXPECT_EQ(g.FindTacticPrototype("travel"), nullptr);
}

TEST_F(LookupsTest, IdentifiersLabelsAndCities)
{
    GameData g;
    auto building = [](const std::string& city, const std::string& label, int32_t id) {
        auto* b = new Building();
        b->CityName = city;
        b->Label3D = label;
        b->BuildingID = id;
        return b;
    };
    // The label B1 occurs in two cities and the identifier 11 on two buildings, so a lookup that
    // ignores the city or takes the last match gives a wrong pointer.
    g.Buildings = {building("Capital", "B1", 10), building("Port City", "B1", 11), building("Capital", "B2", 11)};
    EXPECT_EQ(g.FindBuildingByLabel("Port City", "B1"), g.Buildings[1]);
    EXPECT_EQ(g.FindBuildingByLabel("Capital", "B2"), g.Buildings[2]);
    EXPECT_EQ(g.FindBuildingByLabel("Port City", "B2"), nullptr);  // both must match
    // Identifiers need not be unique; the first building in the list with the number wins.
    EXPECT_EQ(g.FindBuildingById(11), g.Buildings[1]);
    EXPECT_EQ(g.FindBuildingById(12), nullptr);

    auto* r1 = Named<Region>("A");
    r1->ID = 4;
    auto* r2 = Named<Region>("B");
    r2->ID = 9;
    g.Regions = {r1, r2};
    // The start value is one the lookup would not produce, so an index left unwritten shows up.
    int32_t index = -7;
    EXPECT_EQ(g.FindRegionById(9, &index), r2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(g.FindRegionById(5, &index), nullptr);
    EXPECT_EQ(index, 2);  // the list size
    // The index argument may be left out when just the region is wanted.
    EXPECT_EQ(g.FindRegionById(4), r1);

    InteractiveMapFeature feature;
    auto* city = Named<CityData>("Capital");
    city->IMFname = "capital-imf";
    city->mapfilename = "capital.map";
    city->nationalMapIMF = &feature;
    g.Cities = {Named<CityData>("Village"), city};
    EXPECT_EQ(g.GetCityMapFeature("Capital"), &feature);
    // A listed city without a map feature and a city that is not listed give the same null.
    EXPECT_EQ(g.GetCityMapFeature("Village"), nullptr);
    EXPECT_EQ(g.GetCityMapFeature("Nowhere"), nullptr);
    EXPECT_EQ(g.FindCityByIMFName("capital-imf"), city);
    // This lookup compares IMFname, so the city's ordinary name finds nothing.
    EXPECT_EQ(g.FindCityByIMFName("Capital"), nullptr);
    EXPECT_EQ(g.GetCityMapFileName("Capital"), "capital.map");
    EXPECT_EQ(g.GetCityMapFileName("Nowhere"), "");
}

TEST_F(LookupsTest, VocabularyScansOnlyItsFixedEntries)
{
    GameData g;
    // Writing to entry 16 straight away relies on a new GameData having its name lists already
    // sized: 17 cultural labels, 0 to 16, and 37 policies, 0 to 36.
    g.CulturalAttitudeNames[16] = "Last label";
    g.CulturalAttitudeNames.push_back("Beyond");  // an 18th name is never found
    g.PolicyNames[0] = "Taxes";
    g.PolicyNames[36] = "Last policy";
    g.PolicyNames.push_back("Beyond");

    EXPECT_EQ(g.FindCulturalLabelIndex("Last label"), 16);
    EXPECT_EQ(g.FindCulturalLabelIndex("Beyond"), -1);
    EXPECT_EQ(g.FindPolicyIndex("Taxes"), 0);
    EXPECT_EQ(g.FindPolicyIndex("Last policy"), 36);
    EXPECT_EQ(g.FindPolicyIndex("Beyond"), -1);
    EXPECT_EQ(g.FindPolicyIndex("taxes"), -1);

    // The name getters use the same fixed bounds as the searches. Label 17 and policy 37 do exist
    // here, pushed above, yet both read as an empty string, so the limit is not the size of the
    // list.
    EXPECT_EQ(g.GetCulturalLabelName(16), "Last label");
    EXPECT_EQ(g.GetPolicyName(36), "Last policy");
    for (int32_t bad : {-1, 17, 37, INT32_MAX})
        EXPECT_EQ(g.GetCulturalLabelName(bad), "") << bad;
    for (int32_t bad : {-1, 37, INT32_MIN})
        EXPECT_EQ(g.GetPolicyName(bad), "") << bad;

    g.SetSupportSourceNames();
    EXPECT_EQ(g.SupportSourceNames, (std::vector<std::string>{"Fear", "Legitimacy", "Ideology", "Money"}));
    g.SetDemographicLabelNames();
    EXPECT_EQ(g.CulturalAttitudeNames[0], "Male");
    EXPECT_EQ(g.CulturalAttitudeNames[4], "65+");
    // The label at index 4 is followed by an entry that stays blank.
    EXPECT_EQ(g.CulturalAttitudeNames[5], "");

    g.LogLines = {"first", "second", "third"};
    // The index counts back from the newest line, so with three lines index 0 reads entry 2 and
    // index 2 reads entry 0. Index 3 and negative ones give an empty string.
    EXPECT_EQ(g.GetRecentLogLine(0), "third");
    EXPECT_EQ(g.GetRecentLogLine(2), "first");
    EXPECT_EQ(g.GetRecentLogLine(3), "");
    EXPECT_EQ(g.GetRecentLogLine(-1), "");
}

TEST_F(LookupsTest, StatusQuoAndGeneralPublicPolicies)
{
    GameData g;
    // Before the game has its Status Quo and General Public groups, reads answer 5, and a write is
    // refused with false instead of touching a null group.
    EXPECT_EQ(g.GetStatusQuoPolicy(3), 5);
    EXPECT_FALSE(g.SetStatusQuoPolicy(3, 9));
    EXPECT_EQ(g.GetGenPublicPolicy(3), 5);

    g.StatusQuo = Named<Group>("Status Quo");
    g.GenPublic = Named<Group>("General Public");
    // The two groups hold different values for policy 3, so a getter reading the wrong group would
    // be caught.
    g.GenPublic->PolicyPreferences[3] = 1;
    EXPECT_TRUE(g.SetStatusQuoPolicy(3, 14));  // stored as given
    EXPECT_EQ(g.GetStatusQuoPolicy(3), 14);
    EXPECT_EQ(g.GetGenPublicPolicy(3), 1);
    // Indexes from scripts and files are checked.
    EXPECT_FALSE(g.SetStatusQuoPolicy(37, 1));
    EXPECT_FALSE(g.SetStatusQuoPolicy(-1, 1));
    // A policy index out of range reads as the same 5 as a missing group, so a caller cannot tell
    // the two apart by the value.
    EXPECT_EQ(g.GetStatusQuoPolicy(37), 5);
    EXPECT_EQ(g.GetGenPublicPolicy(-5), 5);

    // The regime's income by the status quo of policy 12.
    const std::vector<std::pair<int32_t, float>> income = {
        {0, -0.2f}, {1, -0.15f}, {3, -0.15f}, {4, -0.1f}, {6, -0.1f}, {7, 0.0f}, {9, 0.0f}, {10, 0.1f}, {11, 0.0f},
        {-1, 0.0f},
    };
    // The factor moves in bands: 0 gives -0.2, 1 to 3 give -0.15, 4 to 6 give -0.1, 7 to 9 give 0
    // and 10 gives 0.1. The table tests both ends of each wider band, where an off-by-one would
    // show. Values outside 0 to 10 give 0, which matters because the setter stores what it is
    // given.
    for (const auto& [value, factor] : income) {
        g.SetStatusQuoPolicy(12, value);
        EXPECT_EQ(g.GetRegimeIncomeFactor(), factor) << value;
    }
}

// ---------------------------------------------------------------------------
// Finished tactics

TEST_F(LookupsTest, CompletedTacticQueries)
{
    GameData g;
    // The regime and the movement are known by name and matched to alliances through those names,
    // so these strings must equal the names of the alliances below.
    g.RegimeName = "Regime";
    g.MovementName = "Front";
    auto* regime = Named<PoliticalOrg>("Regime");
    auto* front = Named<PoliticalOrg>("Front");
    g.PoliticalOrgs = {regime, front};
    auto* target = Named<Character>("Mayor");
    auto* actor = Named<Character>("Ana");
    g.Characters = {target, actor};

    // Puts one finished tactic on the actor's record. Alliance, outcome, violence and target are
    // set separately, so each query can be shown to look at the right ones.
    auto finished = [&](const char* cls, PoliticalOrg* alliance, bool succeeded, int32_t violence,
                        Character* victim = nullptr) {
        Tactic* t = NewTactic(cls);
        t->my_Alliance = alliance;
        t->bSucceeded = succeeded;
        t->ViolenceLevel = violence;
        t->TargetCharacter = victim;
        actor->CompletedTactics.push_back(t);
    };
    finished("Tactic_Picket", front, true, 1);
    finished("Tactic_Picket", front, false, 5);
    finished("Tactic_Picket", regime, true, 0);
    finished("Tactic_Kidnap", front, true, 7, target);
    finished("Tactic_Picket", nullptr, true, 9);
    actor->CompletedTactics.push_back(nullptr);  // files may hold null records

    // The movement has two pickets on record, but one failed, so one counts.
    EXPECT_EQ(g.CountSuccessfulTactics("Front", "Picket"), 1);
    EXPECT_EQ(g.CountSuccessfulTactics("Regime", "Picket"), 1);
    EXPECT_EQ(g.CountSuccessfulTactics("Front", "Kidnap"), 1);
    // No such alliance: nothing counts, not even tactics without one.
    EXPECT_EQ(g.CountSuccessfulTactics("Nobody", "Picket"), 0);

    // Violence is compared with "at least" and failed tactics count too: of the movement's 1, 5
    // and 7, a threshold of 5 takes two and 0 takes all three. The tactic of violence 9 has no
    // alliance and is left out, which is why 8 gives 0.
    EXPECT_EQ(g.CountViolentMovementTactics(5), 2);
    EXPECT_EQ(g.CountViolentMovementTactics(0), 3);
    EXPECT_EQ(g.CountViolentMovementTactics(8), 0);

    EXPECT_TRUE(g.HasMovementSucceededWith("Picket"));
    EXPECT_FALSE(g.HasMovementSucceededWith("Arrest"));
    EXPECT_TRUE(g.HasMovementSucceededAgainst("Kidnap", "Mayor"));
    // The name is compared with the target of the tactic, not with the character who carried it
    // out, so Ana does not match.
    EXPECT_FALSE(g.HasMovementSucceededAgainst("Kidnap", "Ana"));
    EXPECT_FALSE(g.HasMovementSucceededAgainst("Picket", "Mayor"));  // no target

    GameData noMovement;
    noMovement.Characters = {Named<Character>("x")};
    // Without a movement name or any alliance, the queries answer 0 and false.
    EXPECT_EQ(noMovement.CountViolentMovementTactics(0), 0);
    EXPECT_FALSE(noMovement.HasMovementSucceededWith("Picket"));

    // The test frees the tactics it made; deleting the null record does nothing. The list is then
    // cleared so that no freed pointer is left in it when the character goes away.
    for (Tactic* t : actor->CompletedTactics)
        delete t;
    actor->CompletedTactics.clear();
}

// ---------------------------------------------------------------------------
// Places and measures

TEST_F(LookupsTest, TravelDays)
{
    GameData g;
    InteractiveMapFeature a;
    InteractiveMapFeature b;
    InteractiveMapFeature c;
    EXPECT_EQ(g.GetTravelDays(&a, &b, nullptr), 0);  // no national map
    auto* map = new fakes::NationalMap();
    // Times are stored per direction, so a to b and b to a are separate entries. The entry from a
    // to itself is there to show that it is ignored.
    map->times[{&a, &b}] = 45.8f;
    map->times[{&a, &c}] = 12.9f;
    map->times[{&b, &c}] = 30.0f;
    map->times[{&a, &a}] = 5.0f;
    map->times[{&b, &a}] = -4.5f;  // a script may set a path's time below 0
    g.SetNationalMap(map);
    // A time is cut to whole days and held between 0 and 30: 45.8 gives 30, 12.9 gives 12 and -4.5
    // gives 0. The same place at both ends, a null end or a pair with no entry, such as c to a,
    // also gives 0.
    const struct {
        const InteractiveMapFeature* from;
        const InteractiveMapFeature* to;
        int32_t days;
    } cases[] = {
        {&a, &b, 30}, {&a, &c, 12}, {&b, &c, 30}, {&a, &a, 0}, {nullptr, &b, 0}, {&a, nullptr, 0}, {&c, &a, 0},
        {&b, &a, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(g.GetTravelDays(k.from, k.to, nullptr), k.days);
}

TEST_F(LookupsTest, RegimeBaseOfTheLastGovernmentAlliance)
{
    GameData g;
    // With no government alliance, both the points and the margin are 0.
    EXPECT_EQ(g.GetRegimeBaseMargin(), 0);
    EXPECT_EQ(g.GetRegimeBasePoints(), 0);
    auto group = [](int32_t base) {
        auto* grp = new Group();
        grp->RegimeBase = base;
        return grp;
    };
    // The third group holds the largest int32_t; it belongs to the earlier government alliance, so
    // counting that one as well would spoil the sum below.
    g.Groups = {group(5), group(7), group(INT32_MAX)};
    auto* first = Named<PoliticalOrg>("Old");
    first->IsGovernment = true;
    first->MemberGroups = {g.Groups[2]};
    auto* notGov = Named<PoliticalOrg>("Front");
    notGov->MemberGroups = {g.Groups[0]};
    auto* last = Named<PoliticalOrg>("Regime");
    last->IsGovernment = true;
    // The null member is skipped, so the base is 5 + 7 = 12. The margin is the base less the
    // collapse threshold, 12 - 20 = -8.
    last->MemberGroups = {g.Groups[0], g.Groups[1], nullptr};
    last->CollapseThreshold = 20;
    g.PoliticalOrgs = {first, notGov, last};
    EXPECT_EQ(g.GetRegimeBasePoints(), 12);
    EXPECT_EQ(g.GetRegimeBaseMargin(), -8);
    // A huge base saturates instead of overflowing.
    g.PoliticalOrgs = {last, first, notGov};
    // In the new order the alliance "Old" comes last among the governments, as "Front" is not one.
    // Its two members of INT32_MAX each would overflow a 32-bit sum.
    last->MemberGroups.clear();
    first->MemberGroups = {g.Groups[2], g.Groups[2]};
    EXPECT_EQ(g.GetRegimeBasePoints(), INT32_MAX);
    EXPECT_EQ(g.GetRegimeBaseMargin(), INT32_MAX);
}

TEST_F(LookupsTest, UnemploymentWeightedByPopulation)
{
    GameData g;
    // A generic lambda, because neighbourhoods and regions are different types that share these
    // three fields. It returns the pointer it was given, so it can be used inside the list
    // initialisers.
    auto place = [](auto* p, const std::string& city, int32_t unemployment, float share) {
        p->CityName = city;
        p->Unemployment = unemployment;
        p->PercentOfPopulation = share;
        return p;
    };
    // Port is left out of the city list although a neighbourhood names it. The city query needs
    // the city to be listed, while the average over the country counts the neighbourhood all the
    // same.
    g.Cities = {Named<CityData>("Capital"), Named<CityData>("Empty")};
    g.Neighborhoods = {place(new Neighborhood(), "Capital", 10, 0.25f), place(new Neighborhood(), "Capital", 2, 0.75f),
                       place(new Neighborhood(), "Port", 50, 1.0f), place(new Neighborhood(), "Empty", 9, 0.0f)};
    g.Regions = {place(new Region(), "", 20, 2.0f)};
    EXPECT_EQ(g.GetCityUnemployment("Capital"), 4);  // (2.5 + 1.5) / 1
    EXPECT_EQ(g.GetCityUnemployment("Port"), 0);     // no such city
    EXPECT_EQ(g.GetCityUnemployment("Empty"), 0);    // no weight
    // (2.5 + 1.5 + 50 + 0 + 40) / 4
    EXPECT_EQ(g.GetAverageUnemployment(), 23);
    GameData none;
    // With no places the total weight is 0, and the answer is 0 instead of a division by it.
    EXPECT_EQ(none.GetAverageUnemployment(), 0);
}

// ---------------------------------------------------------------------------
// Advisors and timers

TEST_F(LookupsTest, AdvisorsByWeight)
{
    GameData g;
    // With no candidates both queries answer 0, so 0 is of no use as the identifier of a real
    // advisor.
    EXPECT_EQ(g.PickRandomAdvisor(), 0);
    EXPECT_EQ(g.GetTopAdvisor(), 0);

    g.AddAdvisorCandidate(11, 3);
    g.AddAdvisorCandidate(22, 1);
    // The weights 3 and 1 total 4, and the draw is taken modulo that total: remainders 0 to 2 pick
    // 11 and remainder 3 picks 22. A draw of 5 leaves 1 and so picks 11.
    for (int r = 0; r < 8; ++r) {
        crt::ScriptedRand draws({r});
        EXPECT_EQ(g.PickRandomAdvisor(), r % 4 < 3 ? 11 : 22) << r;
    }
    // Weights 0 and 0 (a file may hold them): no draw, the last candidate.
    g.AdvisorWeights = {0, 0};
    // The total is stored beside the weights and not worked out on each pick, so code that writes
    // the weights directly must set it too.
    g.tableTotal = 0;
    {
        crt::ScriptedRand draws({1});
        EXPECT_EQ(g.PickRandomAdvisor(), 22);
        EXPECT_EQ(draws.Used(), 0u);
    }

    // The top weight wins; an equal weight replaces it on an odd draw.
    g.ClearAdvisorCandidates();
    // Clearing empties both lists and zeroes the total together; a stale total would skew the next
    // weighted pick.
    EXPECT_TRUE(g.AdvisorWeights.empty());
    EXPECT_TRUE(g.AdvisorCandidates.empty());
    EXPECT_EQ(g.tableTotal, 0);
    // Candidate 2 beats candidate 1 outright and candidate 3 ties with it at 5, so one draw is
    // used, for that tie. The draw 7 is odd and lets 3 take over; 8 is even and keeps 2.
    g.AddAdvisorCandidate(1, 2);
    g.AddAdvisorCandidate(2, 5);
    g.AddAdvisorCandidate(3, 5);
    g.AddAdvisorCandidate(4, 1);
    {
        crt::ScriptedRand draws({7});
        EXPECT_EQ(g.GetTopAdvisor(), 3);
        EXPECT_EQ(draws.Used(), 1u);
    }
    {
        crt::ScriptedRand draws({8});
        EXPECT_EQ(g.GetTopAdvisor(), 2);
    }
}

TEST_F(LookupsTest, EventTimers)
{
    GameData g;
    g.DayCount = 10;
    // The due day is the current day plus the delay, 10 + 5 = 15, and is fixed when the timer is
    // set.
    g.SetEventTimer("once", 5, false);
    g.SetEventTimer("again", 5, true);
    ASSERT_EQ(g.EventTimers.size(), 2u);
    EXPECT_EQ(g.EventTimers[0].maxDays, 15);
    // Neither timer fires on day 14 and both do on day 15. After that the one-off timer answers
    // false, while the repeating one stays true on each later day tested, not just at multiples of
    // 5.
    const struct {
        int32_t day;
        bool once;
        bool again;
    } days[] = {{14, false, false}, {15, true, true}, {16, false, true}, {400, false, true}};
    for (const auto& d : days) {
        g.DayCount = d.day;
        EXPECT_EQ(g.CheckEventTimer("once"), d.once) << d.day;
        EXPECT_EQ(g.CheckEventTimer("again"), d.again) << d.day;
        // Timer names are case-sensitive, and an unknown name answers false.
        EXPECT_FALSE(g.CheckEventTimer("Once"));
    }
    EXPECT_EQ(g.EventTimers.size(), 2u);  // never removed
    // A due day past the end of the calendar saturates.
    g.DayCount = INT32_MAX - 1;
    g.SetEventTimer("late", 100, false);
    EXPECT_EQ(g.EventTimers.back().maxDays, INT32_MAX);
}

// ---------------------------------------------------------------------------
// Objectives, victory conditions and phases

TEST_F(LookupsTest, ObjectivesCompletedAndRewardedOncePerPhase)
{
    const fs::path root = ScratchRoot("objectives");
    // Each script counts its calls in a script variable.
    const std::string bump =
        "local function bump(n)\n"
        "  if VLTR:IsVariable(n) then VLTR:SetVariable(n, VLTR:GetVariable(n) + 1)\n"
        "  else VLTR:SetVariable(n, 1) end\n"
        "end\n";
    // The helper is a Lua local, visible only inside its own chunk, so its text is put in front of
    // each script that uses it.
    WriteFile(root / "Scenarios" / "Spring" / "goal.lua",
              bump + "function Objective(x) bump('runs') end\nfunction Reward(x) bump('rewards') end\n");
    WriteFile(root / "Scenarios" / "Spring" / "vc.lua", bump + "function VictoryCondition(x) bump('vc') end\n");
    GameData::SetDataRoot(root);

    GameData g;
    g.Title = "Spring";
    // The script variables are kept in this table, so it has to exist before a script runs.
    g.stringTable = new StringTable();
    auto* goal = new Objective();
    goal->ScriptFilename = "goal.lua";
    auto* other = new Objective();
    // This file is not written, so the objective stays unloaded. It is still listed in the phase
    // below, to show that running the phase copes with it.
    other->ScriptFilename = "missing.lua";
    // A script name far longer than 255 characters loads like any other.
    const std::string deepDir(200, 'd');
    const std::string deepFile = std::string(60, 'x') + ".lua";
    WriteFile(root / "Scenarios" / "Spring" / deepDir / deepFile, bump + "function Objective(x) bump('deep') end\n");
    auto* deep = new Objective();
    // The name is 200 + 1 + 64 = 265 characters long and uses a backslash, which has to resolve to
    // the folder made above.
    deep->ScriptFilename = deepDir + "\\" + deepFile;
    ASSERT_GT(deep->ScriptFilename.size(), 256u);
    g.Objectives = {goal, other, deep};
    g.Phases.push_back(new Phase());
    g.Phases.push_back(new Phase());
    // Index 2 is valid after two additions because a new GameData already holds one phase.
    g.Phases[2]->m_objectives = {goal, other};
    auto* vc = new VictoryCondition();
    vc->ScriptFilename = "vc.lua";
    vc->selectedAsVC = true;
    auto* idle = new VictoryCondition();
    idle->ScriptFilename = "vc.lua";  // loaded but not in play
    g.VictoryConditions = {vc, idle};

    g.LoadVictoryConditionScripts();
    g.LoadObjectiveScripts();
    // The test sets just the title; loading the scripts builds the scenario path from it.
    EXPECT_EQ(g.sScenPath, "Scenarios\\Spring\\");
    EXPECT_TRUE(goal->ScriptLoaded);
    EXPECT_FALSE(other->ScriptLoaded);
    EXPECT_TRUE(deep->ScriptLoaded);
    EXPECT_TRUE(vc->ScriptLoaded);
    EXPECT_TRUE(idle->ScriptLoaded);

    // Reads a script's counter straight from the string table, with no call into Lua.
    auto var = [&](const char* name) { return g.stringTable->Find(name).iItem; };
    g.CurrentPhase = 2;
    g.RunObjectiveScripts();
    g.RunVictoryConditionScripts();
    EXPECT_EQ(var("runs"), 1);
    // Both conditions name the same script, so a count of 1 and not 2 shows that the one not
    // selected was skipped.
    EXPECT_EQ(var("vc"), 1);
    EXPECT_FALSE(goal->objChanged);  // not completed yet

    g.CompleteObjectiveAt(0);
    // The list has three objectives, so index 5 is ignored.
    g.CompleteObjectiveAt(5);  // nothing
    EXPECT_TRUE(goal->completed);
    EXPECT_EQ(goal->completedInPhase, 2);
    g.RunObjectiveScripts();
    // Completing an objective does not raise objChanged by itself; the next run of the phase's
    // scripts does. GrantPhaseRewards then runs the reward and clears the flag, so the second call
    // finds nothing to pay and the count stays at 1. Calling them in another order would delay the
    // reward.
    EXPECT_TRUE(goal->objChanged);
    g.GrantPhaseRewards();
    g.GrantPhaseRewards();
    EXPECT_EQ(var("rewards"), 1);
    EXPECT_FALSE(goal->objChanged);
    // Another phase runs none of these objectives.
    g.CurrentPhase = 1;
    g.RunObjectiveScripts();
    // Both runs so far came from phase 2; the call in phase 1 adds none.
    EXPECT_EQ(var("runs"), 2);
    // A phase outside the list runs nothing.
    g.CurrentPhase = 9;
    g.RunObjectiveScripts();
    g.GrantPhaseRewards();
    EXPECT_EQ(var("runs"), 2);

    // A condition chosen as an objective of the current phase is skipped.
    vc->selected = true;
    // The current phase is still 9 from the step above, so this value makes the condition an
    // objective of the current phase. It remains selected as a victory condition, yet its count
    // stays at 1.
    vc->phase = 9;
    g.RunVictoryConditionScripts();
    EXPECT_EQ(var("vc"), 1);
}

TEST_F(LookupsTest, RegimeAIAndMediaReports)
{
    GameData g;
    g.RegimeName = "Regime";
    g.PoliticalOrgs = {Named<PoliticalOrg>("Front"), Named<PoliticalOrg>("Regime")};
    // The regime is found by RegimeName, here the second alliance, and returned; the new
    // controller keeps pointers to it and to the game.
    EXPECT_EQ(g.CreateRegimeAI(), g.PoliticalOrgs[1]);
    ASSERT_NE(g.RegimeAI, nullptr);
    EXPECT_EQ(g.RegimeAI->my_GameData, &g);
    EXPECT_EQ(g.RegimeAI->my_Regime, g.PoliticalOrgs[1]);
    g.CreateRegimeAI();  // replaced, not leaked

    g.Groups = {Named<Group>("Paper"), Named<Group>("Radio")};
    // The media list may hold null entries, and clearing must pass over them to reach the groups
    // behind.
    g.MediaGroups = {g.Groups[0], nullptr, g.Groups[1]};
    g.Groups[0]->bReported = true;
    g.Groups[1]->bReported = true;
    g.ClearMediaReports();
    EXPECT_FALSE(g.Groups[0]->bReported);
    EXPECT_FALSE(g.Groups[1]->bReported);
}

// ---------------------------------------------------------------------------
// Tables and paths from data

TEST_F(LookupsTest, TablesResolveUnderTheDataFolder)
{
    const fs::path root = ScratchRoot("tables");
    WriteFile(root / "Scenarios" / "ReasonList.csv", "Tag,Text\nA,first\n");
    WriteFile(root / "Scenarios" / "Spring" / "Names.csv", "Female,Male\nAna,Bo\n");
    // A name far longer than 255 characters.
    const std::string longName(300, 'n');
    WriteFile(root / "Scenarios" / "Spring" / "deep" / (std::string(200, 'd')) / (std::string(100, 'x') + ".csv"),
              "H\nv\n");
    GameData::SetDataRoot(root);

    GameData g;
    // No scenario is loaded here, so the folder that table names are joined to is set by hand.
    g.sScenPath = "Scenarios\\Spring\\";
    CsvTable reasons;
    // One step up from Spring is Scenarios, still inside the data folder, so this name is allowed.
    EXPECT_TRUE(g.LoadCsvTable(reasons, "..\\ReasonList.csv"));
    // The header line counts as a row, so one line of data makes two rows; row 1 is the first with
    // data.
    EXPECT_EQ(reasons.GetRowCount(), 2);
    CsvTable names;
    EXPECT_TRUE(g.LoadCsvTable(names, "NAMES.CSV"));  // letter case does not matter
    EXPECT_EQ(names.GetRow(1).GetCell("Male").ToStdString(), "Bo");
    CsvTable deep;
    const std::string deepName = "deep\\" + std::string(200, 'd') + "\\" + std::string(100, 'x') + ".csv";
    ASSERT_GT((g.sScenPath + deepName).size(), 256u);
    EXPECT_TRUE(g.LoadCsvTable(deep, deepName));
    EXPECT_EQ(deep.GetRowCount(), 2);

    // Missing files and names that leave the data folder read as empty tables.
    for (const std::string bad : {"Missing.csv", "..\\..\\..\\etc\\passwd", "/etc/passwd", "C:\\x.csv"}) {
        CsvTable t;
        // This call takes its names from the data folder itself, not from the scenario folder. A
        // failed load must leave the table with no rows, so callers can go on with it.
        EXPECT_FALSE(GameData::LoadCsvFile(t, bad)) << bad;
        EXPECT_EQ(t.GetRowCount(), 0) << bad;
    }
    CsvTable up;
    // From Scenarios\Spring, two steps up reach the data folder and the third leaves it, so the
    // name is refused.
    EXPECT_FALSE(g.LoadCsvTable(up, "..\\..\\..\\ReasonList.csv"));

    // The directory keeps its separators as written, either kind, with the last one included, so a
    // file name can be appended directly. A drive prefix is dropped, and a path without a folder
    // gives an empty string, even "C:save.sav".
    const struct {
        const char* path;
        const char* dir;
    } dirs[] = {
        {"C:\\Games\\Scenarios\\Spring\\save.sav", "\\Games\\Scenarios\\Spring\\"},
        {"Scenarios/Spring/save.sav", "Scenarios/Spring/"},
        {"save.sav", ""},
        {"C:save.sav", ""},
        {"dir\\", "dir\\"},
    };
    for (const auto& d : dirs)
        EXPECT_EQ(GameData::GetDirectoryOfPath(d.path), d.dir) << d.path;
}
