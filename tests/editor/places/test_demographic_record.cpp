// The Demographics dialog's records: the tables, building from the model,
// the change rule, unique game names, labels, support and the write back.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/places/DemographicRecord.h"
#include "game/model/GameData.h"
#include "game/model/Neighborhood.h"
#include "game/model/SupportSet.h"

namespace {

using editor::DemographicPlace;

// A model whose labels are the defaults plus religions and ethnicities.
struct LabelledGame {
    GameData game;
    LabelledGame()
    {
        // The position in this list is the label's index: 0-1 sex, 2-4 age, 5-10 religion, 11-16
        // ethnicity. The blanks fill unused places, and without them Kasric would not sit at 11.
        game.CulturalAttitudeNames = {"Male",      "Female", "16-34",    "35-64", "65+",   "Christian",
                                      "Christian Orthodox", "Muslim", "Jewish", "",  "",
                                      "Kasric",    "Oltan",  "",         "",      "",      ""};
    }
};

DemographicPlace Hood(const std::string& map, const std::string& city)
{
    return {kDemographicNeighbourhood, map, city};
}

DemographicPlace RegionPlace(const std::string& map) { return {kDemographicRegion, map, ""}; }

// Changes one value through the same entry point the dialog's edits use. The returned reference
// points into the vector, so a later call that adds or moves a record can invalidate it.
DemographicRecord& SetHealth(std::vector<DemographicRecord>& list, const DemographicPlace& place, int32_t v)
{
    return editor::ChangeDemographicPlace(list, place, [v](DemographicRecord& r) { r.health = v; });
}

}  // namespace

TEST(DemographicRecord, CulturalLabelRanges)
{
    struct Case {
        int32_t category, first, end;
    };
    // Ranges are half open: category 2 covers indexes 5 to 10, and 11 already belongs to category
    // 3. Categories outside 0 to 3 give the empty range 0, 0.
    for (const Case& c : {Case{0, 0, 2}, Case{1, 2, 5}, Case{2, 5, 11}, Case{3, 11, 17}, Case{4, 0, 0},
                          Case{-1, 0, 0}}) {
        const CulturalLabelRange r = GetCulturalLabelRange(c.category);
        EXPECT_EQ(r.first, c.first) << c.category;
        EXPECT_EQ(r.end, c.end) << c.category;
    }
    // An empty range must not contain even its own first index.
    EXPECT_FALSE(GetCulturalLabelRange(4).Contains(0));
}

TEST(DemographicRecord, UnemploymentThroughTheScale)
{
    struct Case {
        int32_t model, scale, written;
    };
    // Building adds 3 and limits the result to 0 to 10, so 2 becomes 5. Writing goes through a
    // coarser table: 4, 5 and 6 all give 2, so a model value of 1 comes back as 2. The two integer
    // extremes would catch an addition done before the limiting, which overflows for INT_MAX.
    for (const Case& c : {Case{2, 5, 2}, Case{1, 4, 2}, Case{3, 6, 2}, Case{-2, 1, -2}, Case{0, 3, 0},
                          Case{4, 7, 4}, Case{6, 9, 6}, Case{7, 10, 6}, Case{-3, 0, -2}, Case{-9, 0, -2},
                          Case{40, 10, 6}, Case{INT_MIN, 0, -2}, Case{INT_MAX, 10, 6}}) {
        Neighborhood n;
        n.Unemployment = c.model;
        const DemographicRecord r = editor::BuildDemographicRecord(n, kDemographicNeighbourhood, "Docks", "Port");
        EXPECT_EQ(r.unemploymentScale, c.scale) << c.model;
        EXPECT_EQ(ScaleToUnemployment(r.unemploymentScale), c.written) << c.model;
    }
    // A position off the scale reads the table's ends.
    EXPECT_EQ(ScaleToUnemployment(-4), -2);
    // Positions beyond the scale are held to its ends, so 11 reads like 10.
    EXPECT_EQ(ScaleToUnemployment(11), 6);
}

TEST(DemographicRecord, PercentRoundsHalfUpAndWritesWhole)
{
    struct Case {
        float model;
        int32_t record;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves go up, then the result is held within 0 to 100. NaN and infinity need care, because
    // converting either to an integer is undefined in C++; they are expected as 0 and 100.
    for (const Case& c : {Case{12.5f, 13}, Case{12.4f, 12}, Case{0.0f, 0}, Case{100.0f, 100}, Case{250.0f, 100},
                          Case{-3.0f, 0}, Case{nan, 0}, Case{std::numeric_limits<float>::infinity(), 100}}) {
        Neighborhood n;
        n.PercentOfPopulation = c.model;
        const DemographicRecord r = editor::BuildDemographicRecord(n, kDemographicRegion, "North", "");
        EXPECT_EQ(r.percentOfPopulation, c.record) << c.model;
    }
    GameData g;
    auto* north = new Region();
    north->Label3D = "North";
    north->PercentOfPopulation = 12.5f;
    g.Regions.push_back(north);
    DemographicRecord r = editor::BuildDemographicRecord(*north, kDemographicRegion, "North", "");
    editor::WriteDemographicRecord(r, g);
    // A round trip through the record loses the fraction: 12.5 became 13 on building, and 13 is
    // what gets written.
    EXPECT_EQ(north->PercentOfPopulation, 13.0f);
}

TEST(DemographicRecord, BuildTakesTheModelValuesAndEveryLabel)
{
    LabelledGame lg;
    Neighborhood n;
    n.Name = "Old Quarter";
    n.Description = "Narrow lanes";
    n.Health = 3;
    n.Fear = 4;
    n.Enthusiasm = 6;
    n.Literacy = 7;
    n.EconomicWellBeing = 8;
    // Holds two labels of category 0, at indexes 0 and 1, and two of category 2, at 5 and 7, so
    // any tidying up during the build would show.
    n.CulturalLabels = {"Male", "Female", "16-34", "Christian", "Muslim", "Kasric"};
    n.CulturalLabelIndices = {0, 1, 2, 5, 7, 11};
    auto* s = new SupportSet();
    s->Alliance = "Front";
    s->Legitimacy = 6.5f;
    n.SupportSets.push_back(s);
    // A starting set that must not turn up in the record, which takes its support from
    // SupportSets.
    n.StartingSupportSets.push_back(new SupportSet());
    const DemographicRecord r = editor::BuildDemographicRecord(n, kDemographicNeighbourhood, "Quarter", "Vellamar");
    EXPECT_EQ(r.kind, kDemographicNeighbourhood);
    EXPECT_EQ(r.gameName, "Old Quarter");
    EXPECT_EQ(r.mapName, "Quarter");
    EXPECT_EQ(r.cityName, "Vellamar");
    EXPECT_EQ(r.notes, "Narrow lanes");
    EXPECT_EQ(r.health, 3);
    EXPECT_EQ(r.fear, 4);
    EXPECT_EQ(r.enthusiasm, 6);
    EXPECT_EQ(r.literacy, 7);
    EXPECT_EQ(r.economicWellBeing, 8);
    // Zero means the record came from the model. Together with an unset changed flag it makes
    // ChangedHere false.
    EXPECT_EQ(r.entered, 0);
    EXPECT_FALSE(r.ChangedHere());
    // Two labels of one category both stay: a merely opened place keeps them.
    EXPECT_EQ(r.culturalLabels, n.CulturalLabels);
    EXPECT_EQ(r.culturalLabelIndices, n.CulturalLabelIndices);
    // Only the current support sets, copied.
    ASSERT_EQ(r.supportSets.size(), 1u);
    // The record has its own copy, so editing support in the dialog cannot reach the model before
    // the write.
    EXPECT_NE(r.supportSets[0].get(), s);
    EXPECT_EQ(r.supportSets[0]->Alliance, "Front");
    EXPECT_EQ(r.supportSets[0]->Legitimacy, 6.5f);
    // A region keeps no city.
    EXPECT_EQ(editor::BuildDemographicRecord(n, kDemographicRegion, "North", "Vellamar").cityName, "");
}

// Of the labels in one category the first in the record's order stays, not the one with the lowest
// index: from 7, 0, 5, 6 category 2 keeps 7. Labels and indices are two parallel lists and must
// shrink together. Labels of other categories stay, and an unknown category removes nothing.
TEST(DemographicRecord, KeepFirstLabelOfCategory)
{
    struct Case {
        int32_t category;
        std::vector<int32_t> indices, keptIndices;
        std::vector<std::string> labels, keptLabels;
    };
    const std::vector<Case> cases = {
        {0, {0, 1, 2}, {0, 2}, {"Male", "Female", "16-34"}, {"Male", "16-34"}},
        {2, {5, 7}, {5}, {"Christian", "Muslim"}, {"Christian"}},
        {2, {7, 0, 5, 6}, {7, 0}, {"Muslim", "Male", "Christian", "Christian Orthodox"}, {"Muslim", "Male"}},
        {3, {0, 5}, {0, 5}, {"Male", "Christian"}, {"Male", "Christian"}},
        {9, {0, 1}, {0, 1}, {"Male", "Female"}, {"Male", "Female"}},
        // Fewer labels than indices (a hostile file): nothing is read past the end.
        {0, {0, 1, 1}, {0}, {"Male"}, {"Male"}},
    };
    for (const Case& c : cases) {
        DemographicRecord r;
        r.culturalLabelIndices = c.indices;
        r.culturalLabels = c.labels;
        r.KeepFirstLabelOfCategory(c.category);
        EXPECT_EQ(r.culturalLabelIndices, c.keptIndices) << c.category;
        EXPECT_EQ(r.culturalLabels, c.keptLabels) << c.category;
    }
}

// Support sets are held through pointers, so copying a record has to clone them. With shared sets,
// the 9 written through b would also appear in a.
TEST(DemographicRecord, CopiesOwnTheirSupportSets)
{
    DemographicRecord a;
    editor::SetAllianceSupport(a, "Front", 4);
    DemographicRecord b(a);
    ASSERT_EQ(b.supportSets.size(), 1u);
    EXPECT_NE(b.supportSets[0].get(), a.supportSets[0].get());
    b.supportSets[0]->Legitimacy = 9.0f;
    EXPECT_EQ(a.supportSets[0]->Legitimacy, 4.0f);
    DemographicRecord c;
    // Assignment is tested apart from the copy constructor, as each has to clone the sets.
    c = a;
    EXPECT_NE(c.supportSets[0].get(), a.supportSets[0].get());
    EXPECT_EQ(c.supportSets[0]->Legitimacy, 4.0f);
    DemographicRecord& same = c;
    // Assigning through an alias makes source and target one object. An assignment that cleared
    // its sets before copying would end up with none.
    c = same;  // self-assignment keeps the sets
    ASSERT_EQ(c.supportSets.size(), 1u);
    EXPECT_EQ(c.supportSets[0]->Alliance, "Front");
}

// A neighbourhood is identified by kind, map name and city, a region by kind and map name alone.
TEST(DemographicRecord, FindComparesTheCityOfNeighbourhoodsOnly)
{
    std::vector<DemographicRecord> list;
    SetHealth(list, Hood("Centre", "Port"), 1);
    SetHealth(list, Hood("Centre", "Vellamar"), 2);
    SetHealth(list, RegionPlace("North"), 3);
    ASSERT_NE(editor::FindDemographicRecord(list, Hood("Centre", "Vellamar")), nullptr);
    EXPECT_EQ(editor::FindDemographicRecord(list, Hood("Centre", "Vellamar"))->health, 2);
    EXPECT_EQ(editor::FindDemographicRecord(list, Hood("Centre", "Port"))->health, 1);
    EXPECT_EQ(editor::FindDemographicRecord(list, Hood("Centre", "Karsk")), nullptr);
    // The region North exists, but the kind differs, so a neighbourhood of that name is not found.
    EXPECT_EQ(editor::FindDemographicRecord(list, Hood("North", "")), nullptr);
    // The city given for a region is ignored.
    ASSERT_NE(editor::FindDemographicRecord(list, {kDemographicRegion, "North", "anything"}), nullptr);
    EXPECT_EQ(editor::FindDemographicRecord(list, {kDemographicRegion, "North", "anything"})->health, 3);
}

TEST(DemographicRecord, ChangeMakesAnEnteredRecordOrMovesTheFoundOneToTheEnd)
{
    std::vector<DemographicRecord> list;
    Neighborhood model;
    model.Name = "Harbour Quarter";
    // This record comes from the model and is unchanged, the counterpart to the one that is made
    // from nothing below.
    list.push_back(editor::BuildDemographicRecord(model, kDemographicNeighbourhood, "Harbour", "Port"));
    // No record exists for North, so one is appended with entered set, its names taken from the
    // place and its other values at zero.
    const DemographicRecord& made = SetHealth(list, RegionPlace("North"), 6);
    EXPECT_EQ(made.entered, 1);
    EXPECT_TRUE(made.ChangedHere());
    EXPECT_EQ(made.gameName, "North");
    EXPECT_EQ(made.mapName, "North");
    EXPECT_EQ(made.cityName, "");
    EXPECT_EQ(made.health, 6);
    EXPECT_EQ(made.fear, 0);
    EXPECT_EQ(made.enthusiasm, 0);
    // Zero is the bottom of the scale, not the neutral 3, so writing such a record gives an
    // unemployment of -2.
    EXPECT_EQ(made.unemploymentScale, 0);
    EXPECT_EQ(made.percentOfPopulation, 0);
    EXPECT_TRUE(made.culturalLabels.empty());
    EXPECT_TRUE(made.supportSets.empty());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mapName, "Harbour");
    EXPECT_FALSE(list[0].ChangedHere());

    // Harbour already has a record. It is changed and moved behind North, so the list grows no
    // longer and its last entry is the latest change.
    const DemographicRecord& moved = SetHealth(list, Hood("Harbour", "Port"), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(&moved, &list[1]);
    EXPECT_EQ(list[0].mapName, "North");
    EXPECT_EQ(moved.mapName, "Harbour");
    // The game name from the model is kept; the map name serves as a game name for new records
    // alone.
    EXPECT_EQ(moved.gameName, "Harbour Quarter");
    EXPECT_EQ(moved.entered, 0);
    // A found record gets the changed flag while entered stays 0. Either of the two makes
    // ChangedHere true.
    EXPECT_TRUE(moved.changed);
    EXPECT_TRUE(moved.ChangedHere());
}

TEST(DemographicRecord, GameNamesAreMadeUniqueWithinAKind)
{
    std::vector<DemographicRecord> list;
    std::vector<std::string> shown;
    // Collects each name the uniqueness search reports, so its steps can be checked as well as its
    // result.
    auto show = [&](const std::string& name) { shown.push_back(name); };
    auto none = [](DemographicRecord&) {};
    EXPECT_EQ(editor::ChangeDemographicPlace(list, Hood("Centre", "Port"), none, false, show).gameName, "Centre");
    EXPECT_EQ(editor::ChangeDemographicPlace(list, Hood("Centre", "Vellamar"), none, false, show).gameName,
              "Centre_2");
    EXPECT_EQ(editor::ChangeDemographicPlace(list, Hood("Centre", "Karsk"), none, false, show).gameName, "Centre_3");
    // Each candidate is reported, not just the final one. Vellamar gives Centre_2; Karsk first
    // tries Centre_2, finds it taken and goes on to Centre_3.
    EXPECT_EQ(shown, (std::vector<std::string>{"Centre_2", "Centre_2", "Centre_3"}));
    // A region of the same name is another kind.
    EXPECT_EQ(editor::ChangeDemographicPlace(list, RegionPlace("Centre"), none).gameName, "Centre");
    // A rename of a found record is made unique too.
    auto rename = [](const std::string& name) {
        return [name](DemographicRecord& r) { r.gameName = name; };
    };
    // Port's record asks for Centre_3, which Karsk holds, so the number is raised to 4.
    EXPECT_EQ(editor::ChangeDemographicPlace(list, Hood("Centre", "Port"), rename("Centre_3"), true).gameName,
              "Centre_4");

    struct Case {
        std::string taken, wanted, given;
    };
    // A number after the underscore is raised by one; otherwise _2 is appended. A zero does not
    // count as a number to raise, so Gate_0 becomes Gate_0_2. Pier_7b is read as 7 and its b is
    // dropped. The long number exceeds a signed 64-bit integer and is treated as plain text.
    for (const Case& c : {Case{"Centre_9", "Centre_9", "Centre_10"}, Case{"Old_Town", "Old_Town", "Old_Town_2"},
                          Case{"Name_", "Name_", "Name__2"}, Case{"Gate_0", "Gate_0", "Gate_0_2"},
                          Case{"Pier_7b", "Pier_7b", "Pier_8"},
                          Case{"Big_9999999999999999999", "Big_9999999999999999999", "Big_9999999999999999999_2"}}) {
        std::vector<DemographicRecord> taken(1);
        // Both records need the same kind, since names are compared within a kind.
        taken[0].kind = kDemographicRegion;
        taken[0].gameName = c.taken;
        DemographicRecord r;
        r.kind = kDemographicRegion;
        r.gameName = c.wanted;
        editor::MakeGameNameUnique(taken, r);
        EXPECT_EQ(r.gameName, c.given) << c.wanted;
    }
}

TEST(DemographicRecord, CulturalLabelChoice)
{
    LabelledGame lg;
    DemographicRecord r;
    r.culturalLabels = {"Male", "Christian", "Kasric"};
    r.culturalLabelIndices = {0, 5, 11};
    // The old choice is removed and the new one added at the end, so Muslim follows Kasric. Its
    // index 7 is looked up in the game's label list.
    editor::SetCulturalLabelChoice(r, lg.game, 2, "Muslim");
    EXPECT_EQ(r.culturalLabels, (std::vector<std::string>{"Male", "Kasric", "Muslim"}));
    EXPECT_EQ(r.culturalLabelIndices, (std::vector<int32_t>{0, 11, 7}));
    // None is a command and not a label: the category's entry is removed and nothing is added.
    editor::SetCulturalLabelChoice(r, lg.game, 2, "None");
    EXPECT_EQ(r.culturalLabels, (std::vector<std::string>{"Male", "Kasric"}));
    EXPECT_EQ(r.culturalLabelIndices, (std::vector<int32_t>{0, 11}));
    // A category without a label just gains one; an unknown name gets -1.
    editor::SetCulturalLabelChoice(r, lg.game, 1, "Pensioners");
    EXPECT_EQ(r.culturalLabels.back(), "Pensioners");
    EXPECT_EQ(r.culturalLabelIndices.back(), -1);
    // The whole name has to match. Stopping at Christian would give index 5 where 6 is right.
    editor::SetCulturalLabelChoice(r, lg.game, 2, "Christian Orthodox");
    EXPECT_EQ(r.culturalLabelIndices.back(), 6);
}

TEST(DemographicRecord, AllianceSupportMakesOrChangesTheSet)
{
    DemographicRecord r;
    // No set exists for Front, so one is made. Legitimacy and its target both take the value, the
    // other amounts are zero and Chance is 75.
    editor::SetAllianceSupport(r, "Front", 7);
    ASSERT_EQ(r.supportSets.size(), 1u);
    const SupportSet& s = *r.supportSets[0];
    EXPECT_EQ(s.Alliance, "Front");
    EXPECT_EQ(s.Legitimacy, 7.0f);
    EXPECT_EQ(s.TargetLegitimacy, 7);
    EXPECT_EQ(s.Ideology, 0.0f);
    EXPECT_EQ(s.Money, 0.0f);
    EXPECT_EQ(s.TargetIdeology, 0);
    EXPECT_EQ(s.TargetMoney, 0);
    EXPECT_EQ(s.Chance, 75);
    // Front already has a set, which is changed in place. Two sets after three calls shows that no
    // second one was made for it.
    editor::SetAllianceSupport(r, "Front", 3);
    // Support is limited to 10, and the limit applies to the target as well.
    editor::SetAllianceSupport(r, "Regime", 12);
    ASSERT_EQ(r.supportSets.size(), 2u);
    EXPECT_EQ(r.supportSets[0]->Legitimacy, 3.0f);
    EXPECT_EQ(r.supportSets[1]->Legitimacy, 10.0f);
    EXPECT_EQ(r.supportSets[1]->TargetLegitimacy, 10);
}

TEST(DemographicRecord, WriteUpdatesTheFoundObjectAndItsStartingValues)
{
    LabelledGame lg;
    GameData& g = lg.game;
    auto* port = new Neighborhood();
    // Two neighbourhoods share a label and differ in city. The write has to pick Vellamar's
    // although Port's comes first in the list.
    port->Label3D = "Centre";
    port->CityName = "Port";
    port->ID = 41;
    port->StartingSupportSets.push_back(new SupportSet());
    auto* vell = new Neighborhood();
    vell->Label3D = "Centre";
    vell->CityName = "Vellamar";
    g.Neighborhoods = {port, vell};

    DemographicRecord r;
    r.kind = kDemographicNeighbourhood;
    r.mapName = "Centre";
    r.cityName = "Vellamar";
    // Leading spaces are stripped from names and notes. A tab is not, so the notes below keep
    // theirs.
    r.gameName = "  Market Centre";
    r.notes = "  \tbusy";
    r.health = 1;
    r.fear = 2;
    r.enthusiasm = 3;
    r.literacy = 4;
    r.economicWellBeing = 5;
    // Scale position 4 is written as an unemployment of 2, by the table tested above.
    r.unemploymentScale = 4;
    r.percentOfPopulation = 12;
    r.culturalLabels = {"Muslim"};
    r.culturalLabelIndices = {7};
    editor::SetAllianceSupport(r, "Front", 6);

    Neighborhood& written = editor::WriteDemographicRecord(r, g);
    EXPECT_EQ(&written, vell);
    EXPECT_EQ(g.Neighborhoods.size(), 2u);
    EXPECT_EQ(vell->Name, "Market Centre");
    EXPECT_EQ(vell->Description, "\tbusy");
    EXPECT_EQ(vell->Health, 1);
    EXPECT_EQ(vell->Fear, 2);
    // Fear and enthusiasm have starting values beside the current ones, and the write has to set
    // both.
    EXPECT_EQ(vell->StartingFear, 2);
    EXPECT_EQ(vell->Enthusiasm, 3);
    EXPECT_EQ(vell->StartingEnthusiasm, 3);
    EXPECT_EQ(vell->Literacy, 4);
    EXPECT_EQ(vell->EconomicWellBeing, 5);
    EXPECT_EQ(vell->Unemployment, 2);
    EXPECT_EQ(vell->PercentOfPopulation, 12.0f);
    EXPECT_EQ(vell->CulturalLabels, r.culturalLabels);
    EXPECT_EQ(vell->CulturalLabelIndices, r.culturalLabelIndices);
    ASSERT_EQ(vell->SupportSets.size(), 1u);
    ASSERT_EQ(vell->StartingSupportSets.size(), 1u);
    // Current support, starting support and the record each hold separate objects. With shared
    // ones, a change to the current support would alter the starting values too.
    EXPECT_NE(vell->SupportSets[0], vell->StartingSupportSets[0]);
    EXPECT_NE(vell->SupportSets[0], r.supportSets[0].get());
    EXPECT_EQ(vell->StartingSupportSets[0]->Legitimacy, 6.0f);
    EXPECT_EQ(vell->SupportSets[0]->Alliance, "Front");
    EXPECT_EQ(vell->Label3D, "Centre");
    EXPECT_EQ(vell->CityName, "Vellamar");
    // The namesake in the other city is untouched.
    EXPECT_EQ(port->Name, "default");
    EXPECT_EQ(port->StartingSupportSets.size(), 1u);
}

TEST(DemographicRecord, WriteMakesAMissingObject)
{
    GameData g;
    DemographicRecord hood;
    hood.kind = kDemographicNeighbourhood;
    hood.mapName = "Docks";
    hood.cityName = "Port";
    hood.gameName = "Docks";
    hood.health = 8;
    // No object matches, so one is made, added to the list for its kind and given its label, city
    // and a pointer back to the game data.
    Neighborhood& n = editor::WriteDemographicRecord(hood, g);
    ASSERT_EQ(g.Neighborhoods.size(), 1u);
    EXPECT_EQ(g.Neighborhoods[0], &n);
    EXPECT_EQ(n.Label3D, "Docks");
    EXPECT_EQ(n.CityName, "Port");
    EXPECT_EQ(n.my_GameData, &g);
    EXPECT_EQ(n.Health, 8);
    EXPECT_TRUE(g.Regions.empty());

    DemographicRecord region;
    // The kind is left at its default here, and the object lands among the regions.
    region.mapName = "South";
    region.gameName = "South";
    Neighborhood& r = editor::WriteDemographicRecord(region, g);
    ASSERT_EQ(g.Regions.size(), 1u);
    // The write returns the Neighborhood base, so the region pointer is cast to it before the
    // addresses are compared.
    EXPECT_EQ(static_cast<Neighborhood*>(g.Regions[0]), &r);
    EXPECT_EQ(r.Label3D, "South");
    EXPECT_EQ(r.my_GameData, &g);
    // The untouched scale of 0 becomes -2, the lowest value the table gives.
    EXPECT_EQ(r.Unemployment, -2);
    // Written again, the same object takes the values.
    region.health = 9;
    EXPECT_EQ(&editor::WriteDemographicRecord(region, g), &r);
    // The second write finds the region by its label. Adding another would leave two Souths in the
    // model.
    EXPECT_EQ(g.Regions.size(), 1u);
    EXPECT_EQ(r.Health, 9);
}
