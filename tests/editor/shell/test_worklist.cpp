// The worklist's checks over a small scenario made here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlotforgeFixture.h"
#include "WorklistFixture.h"
#include "game/city/CCityTileGrid.h"
#include "game/city/CCityTileNeighborhood.h"

namespace {

using editor::Worklist;
using worklist_fixture::Scenario;
using KindText = std::pair<int32_t, std::string>;

// Cuts the entries down to kind and text in list order, so a comparison of two lists checks the
// order too and leaves the entries' other fields out.
std::vector<KindText> Listed(const Worklist& list)
{
    std::vector<KindText> out;
    for (const editor::WorklistEntry& e : list.Entries())
        out.emplace_back(e.kind, e.text);
    return out;
}

// The order is that of the checks, not of the kinds. Map regions and features come first, then
// city after city (Capital with its neighbourhood and feature, Harbor without a layout,
// Riverside), then images, scripts and characters, where Ann's three entries stand before Bo's.
// Category, building and leader entries close the list.
const std::vector<KindText> kLoadList = {
    {0, "No demographics values entered for North yet."},
    {0, "No demographics values entered for East yet."},
    {3, "No values entered for Port map feature yet."},
    {1, "No demographics values entered for Old Town in Capital yet."},
    {4, "No values entered for Mill in Capital map feature yet."},
    {2, "The city Harbor has not been linked to a layout file yet."},
    {1, "No demographics values entered for Docks in Riverside yet."},
    {9, "Image filename not selected for Fort"},
    {10, "Image filename not selected for Bank in Square in Capital"},
    {11, "No Lua script selected for Win hearts"},
    {12, "No Lua script selected for Topple"},
    {13, "No portrait selected for Ann"},
    {17, "No starting location for Ann"},
    {18, "No group assignment for Ann"},
    {17, "No starting location for Bo"},
    {15, "No group category selected for Ann"},
    {16, "No group category selected for Union"},
    {19, "No building affiliation for Union"},
    {20, "Regime leader Bo is not a group leader."},
};

TEST(Worklist, LoadChecksInOrderAndAgainAfterEmptying)
{
    Scenario s;
    Worklist list;
    editor::RunLoadChecks(list, *s.game, s.map.get(), s.Cities());
    EXPECT_EQ(Listed(list), kLoadList);
    // A second run on the same list must give the same 19 entries, not 38: the entries of the
    // first run may not remain beside the new ones.
    editor::RunLoadChecks(list, *s.game, s.map.get(), s.Cities());
    EXPECT_EQ(Listed(list), kLoadList);

    Worklist noMap;
    // Kinds 0 to 4 speak of regions, map features and cities. With no map and no cities to look
    // at, none of them may appear, while the checks over the game data still run without a map.
    editor::RunLoadChecks(noMap, *s.game, nullptr, {});
    for (const editor::WorklistEntry& e : noMap.Entries())
        EXPECT_GT(e.kind, 4) << e.text;
}

TEST(Worklist, TextsOfEveryKind)
{
    // Some builders take the kind as an argument and choose their wording by it: 6, 7 and 8 turn
    // the same policy text into one for an alliance, a group or a character, and 14 asks for a
    // symbol where 23 and 24 ask for a short name.
    const std::vector<KindText> cases = {
        {0, editor::RegionDemographicsText("North")},
        {1, editor::NeighbourhoodDemographicsText("North", "Capital")},
        {2, editor::CityLayoutText("Harbor")},
        {3, editor::MapFeatureValuesText("Port")},
        {4, editor::CityFeatureValuesText("Mill", "Capital")},
        {5, editor::GeneralPublicText()},
        {6, editor::CustomPolicyText(6, "Tax", "Regime")},
        {7, editor::CustomPolicyText(7, "Tax", "Union")},
        {8, editor::CustomPolicyText(8, "Tax", "Ann")},
        {14, editor::PrefixedText(14, "Regime")},
        {22, editor::CityPrefixedText(22, "Mill", "Capital")},
        {23, editor::PrefixedText(23, "Regime")},
        {24, editor::PrefixedText(24, "Union")},
        {20, editor::LeaderText("Regime", "Bo")},
    };
    // Matched with the cases by position, so a case added above needs its text at the same place
    // here.
    const std::vector<std::string> want = {
        "No demographics values entered for North yet.",
        "No demographics values entered for North in Capital yet.",
        "The city Harbor has not been linked to a layout file yet.",
        "No values entered for Port map feature yet.",
        "No values entered for Mill in Capital map feature yet.",
        "General public group values have not been entered yet.",
        "Tax custom policy added. Regime alliance needs policy preferences set for it.",
        "Tax custom policy added. Union group needs policy preferences set for it.",
        "Tax custom policy added. Ann character needs policy preferences set for it.",
        "No symbol selected for Regime",
        "No short name selected for Mill in Capital",
        "No short name selected for Regime",
        "No short name selected for Union",
        "Regime leader Bo is not a group leader.",
    };
    // The loop reads both vectors with one index; unequal lengths would take it past the end of
    // the shorter one.
    ASSERT_EQ(cases.size(), want.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].second, want[i]) << "kind " << cases[i].first;
}

TEST(Worklist, StartingLocationNoneOrEmptyUntilSet)
{
    Scenario s;
    Worklist list;
    editor::AddCharacterWarnings(list, *s.game);
    EXPECT_TRUE(list.Contains("No starting location for Ann"));  // "None"
    EXPECT_TRUE(list.Contains("No starting location for Bo"));   // ""
    EXPECT_FALSE(list.Contains("No starting location for Mary Ann"));

    // Ann gets a place while Bo's stays unset, so the removal has to judge the two entries of the
    // same kind apart.
    s.game->Characters[0]->LocationName = "Port";
    // Removal looks at the model again and drops just the entries that no longer hold. Ann's
    // location entry goes, but her portrait entry stays because her portrait is still unset.
    editor::RemoveCharacterWarnings(list, *s.game);
    EXPECT_FALSE(list.Contains("No starting location for Ann"));
    EXPECT_TRUE(list.Contains("No starting location for Bo"));
    EXPECT_TRUE(list.Contains("No portrait selected for Ann"));
}

TEST(Worklist, RemovalGoesByExactNames)
{
    Scenario s;
    Worklist list;
    // "Ann" is also the end of "Mary Ann". With both portraits missing, a removal that compared
    // endings or searched for the name inside the text would mix up the two entries.
    s.game->Characters[1]->FaceFilename.clear();  // "Mary Ann"
    editor::AddCharacterWarnings(list, *s.game);
    // Only Ann's portrait is set, so her entry alone may go.
    s.game->Characters[0]->FaceFilename = "ann.tga";
    editor::RemoveCharacterWarnings(list, *s.game);
    EXPECT_FALSE(list.Contains("No portrait selected for Ann"));
    EXPECT_TRUE(list.Contains("No portrait selected for Mary Ann"));

    // A feature named with " in " of its own: another record that a split at
    // the first " in " would find does not remove the entry.
    editor::AddImageWarnings(list, *s.game);
    // The entry's text can be read as "Bank" in "Square in Capital" or as "Bank in Square" in
    // "Capital". This adds a record for the first reading, while the entry was made for the
    // second, whose image is still missing.
    s.AddCityFeature("Bank", "Square in Capital");
    editor::RemoveImageWarnings(list, *s.game);
    EXPECT_TRUE(list.Contains("Image filename not selected for Bank in Square in Capital"));
    // Now the record the entry was made for has its image, and the same call removes the entry.
    s.game->Buildings.front()->ImageFilename = "bank.tga";
    editor::RemoveImageWarnings(list, *s.game);
    EXPECT_FALSE(list.Contains("Image filename not selected for Bank in Square in Capital"));
}

TEST(Worklist, DeletedGroupLosesItsShortNameEntry)
{
    Scenario s;
    Worklist list;
    Group* plain = s.AddGroup("Plain");
    editor::AddShortNameWarnings(list, *s.game);
    // The whole list is compared, which also shows that the scenario's other groups and alliances
    // start out with short names and give no entries.
    EXPECT_EQ(Listed(list), (std::vector<KindText>{{24, "No short name selected for Plain"}}));
    // The pointer leaves the vector before the group is freed, so the removal below never walks
    // over a dead group. Popping a raw pointer frees nothing, hence the delete.
    s.game->Groups.pop_back();
    delete plain;
    // No group bears the name any more. An entry without a record behind it must go as well, not
    // just one whose record has been completed.
    editor::RemoveShortNameWarnings(list, *s.game);
    EXPECT_EQ(list.Size(), 0u);
}

TEST(Worklist, LeaderEntryGoesOnlyWhenItNoLongerHolds)
{
    // The change is a plain function pointer, so the lambdas below can capture nothing and must do
    // their work through the scenario they are given.
    struct Case {
        const char* what;
        void (*change)(Scenario&);
        bool removed;
    };
    // The entry holds while four things are true: an alliance named Regime exists, a character
    // named Bo exists, Bo is that alliance's leader, and he leads no group. The first case leaves
    // them alone and the entry must stay; the others break one each. Renaming does for deletion,
    // as the entry knows its records by name.
    const Case cases[] = {
        {"nothing changed", [](Scenario&) {}, false},
        {"alliance gone", [](Scenario& s) { s.game->PoliticalOrgs[0]->Name = "Other"; }, true},
        {"character gone", [](Scenario& s) { s.game->SecondCharacters[0]->Name = "Bob"; }, true},
        {"no leader", [](Scenario& s) { s.game->PoliticalOrgs[0]->Leader = nullptr; }, true},
        {"another leader", [](Scenario& s) { s.game->PoliticalOrgs[0]->Leader = s.game->Characters[1]; }, true},
        {"leads a group", [](Scenario& s) { s.game->SecondCharacters[0]->LeaderOf = s.game->Groups[0]; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scenario for every case, because the change alters the model and would spill over
        // into the next one.
        Scenario s;
        Worklist list;
        editor::AddLeaderWarnings(list, *s.game);
        // Checked before the change, since an entry that was never added would pass for a removed
        // one below.
        ASSERT_TRUE(list.Contains("Regime leader Bo is not a group leader."));
        c.change(s);
        editor::RemoveLeaderWarnings(list, *s.game);
        EXPECT_EQ(list.Contains("Regime leader Bo is not a group leader."), !c.removed);
    }
}

TEST(Worklist, GeneralPublicEntry)
{
    Scenario s;
    Worklist list;
    // The general public group does not exist yet in this scenario, so the update adds the entry.
    editor::UpdateGeneralPublicWarning(list, *s.game, true);
    EXPECT_EQ(Listed(list), (std::vector<KindText>{{5, "General public group values have not been entered yet."}}));
    s.game->GenPublic = new Group();
    // Once GenPublic is set, the same function takes the entry away again; there is no separate
    // removal call for this kind.
    editor::UpdateGeneralPublicWarning(list, *s.game, false);
    EXPECT_EQ(list.Size(), 0u);
}

TEST(Worklist, CustomPolicyEntriesPerActorOnceAndGoneWithTheirPolicy)
{
    Scenario s;
    Worklist list;
    // The two policies are given in reverse, yet the entries for Tax come first: the list follows
    // the policies' own order, not the argument's. One alliance, two groups and three characters
    // make 6 entries a policy, so 12 for both.
    editor::AddCustomPolicyWarnings(list, *s.game, {28, 27}, {});
    const std::vector<KindText> tax = {
        {6, "Tax custom policy added. Regime alliance needs policy preferences set for it."},
        {7, "Tax custom policy added. Union group needs policy preferences set for it."},
        {7, "Tax custom policy added. Guild group needs policy preferences set for it."},
        {8, "Tax custom policy added. Ann character needs policy preferences set for it."},
        {8, "Tax custom policy added. Mary Ann character needs policy preferences set for it."},
        {8, "Tax custom policy added. Bo character needs policy preferences set for it."},
    };
    std::vector<KindText> got = Listed(list);
    // The range taken below reaches six entries in, so the length has to be settled first.
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(std::vector<KindText>(got.begin(), got.begin() + 6), tax);

    // Tax is announced a second time. Its six entries are already there and must not be doubled,
    // so the count stays at 12.
    editor::AddCustomPolicyWarnings(list, *s.game, {27}, {});
    EXPECT_EQ(list.Size(), 12u);

    // The last argument names policies that are gone. "Tax" is also the start of "Tax Reform", so
    // a match on the beginning of the text would empty the list instead of leaving six.
    editor::AddCustomPolicyWarnings(list, *s.game, {}, {"Tax"});
    EXPECT_EQ(list.Size(), 6u);
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix.
    for (const editor::WorklistEntry& e : list.Entries())
        EXPECT_EQ(e.text.rfind("Tax Reform custom policy added. ", 0), 0u) << e.text;
}

TEST(Worklist, VisitedTopicRemovesThatActorsEntriesOfItsCategory)
{
    Scenario s;
    Worklist list;
    editor::AddCustomPolicyWarnings(list, *s.game, {27, 28}, {});
    editor::PolicyDialogResult dialog;
    // The numbers paired with the names are what the visited topics refer to, so Mary Ann is actor
    // 2 here.
    dialog.actors = {{1, "Ann"}, {2, "Mary Ann"}};
    // A topic packs actor and category as actor * 8 + category. This one is 20: 20 / 8 gives actor
    // 2, Mary Ann, and the remainder 4 is the category assigned to Tax below.
    dialog.visitedTopics = {2 * 8 + 4};
    dialog.customCategories[0] = 4;  // "Tax"
    dialog.customCategories[1] = 5;  // "Tax Reform"
    // One visit clears one entry. Mary Ann's Tax Reform would be topic 21 and Ann's Tax topic 12;
    // neither was visited, so both entries stay.
    editor::UpdateCharacterPolicyWarnings(list, *s.game, dialog);
    EXPECT_FALSE(list.Contains("Tax custom policy added. Mary Ann character needs policy preferences set for it."));
    EXPECT_TRUE(list.Contains("Tax Reform custom policy added. Mary Ann character needs policy preferences set for it."));
    EXPECT_TRUE(list.Contains("Tax custom policy added. Ann character needs policy preferences set for it."));

    // Deleting Ann takes her entries without any visit. The visited topic is still in the result
    // and is handled again, though its entry is already gone.
    dialog.deletedNames = {"Ann"};
    editor::UpdateCharacterPolicyWarnings(list, *s.game, dialog);
    EXPECT_FALSE(list.Contains("Tax custom policy added. Ann character needs policy preferences set for it."));
    // The name Mary Ann ends in the deleted name, so this entry would be lost if names were
    // compared by their ending.
    EXPECT_TRUE(list.Contains("Tax Reform custom policy added. Mary Ann character needs policy preferences set for it."));
    // The character update leaves entries for groups alone.
    EXPECT_TRUE(list.Contains("Tax custom policy added. Union group needs policy preferences set for it."));
}

TEST(Worklist, KeptEntriesStoreAndRestore)
{
    Scenario s;
    Worklist list;
    // These warnings are put in so that storing has something to leave out: just the custom policy
    // kinds, 6 to 8, are written to the model, and the other checks can find theirs again.
    editor::AddCharacterWarnings(list, *s.game);
    editor::AddCustomPolicyWarnings(list, *s.game, {27}, {});
    editor::StoreKeptEntries(list, *s.game);
    ASSERT_EQ(s.game->m_reservedStrings.size(), 6u);
    // The numbers run parallel to the strings: the kind at an index belongs to the text at the
    // same index.
    EXPECT_EQ(s.game->m_reservedNumbers, (std::vector<uint32_t>{6, 7, 7, 8, 8, 8}));
    EXPECT_EQ(s.game->m_reservedStrings[0], "Tax custom policy added. Regime alliance needs policy preferences set for it.");

    // A file's damage: a foreign kind, a text of no form, one length short.
    s.game->m_reservedStrings.push_back("No portrait selected for Ann");
    s.game->m_reservedNumbers.push_back(13);
    s.game->m_reservedStrings.push_back("gibberish");
    s.game->m_reservedNumbers.push_back(8);
    // This text gets no number, so there are now nine strings and eight numbers. A restore that
    // went by the strings' count would read past the end of the numbers.
    s.game->m_reservedStrings.push_back("Tax custom policy added. Bo character needs policy preferences set for it.");
    s.game->SecondCharacters[0]->Name = "Bob";  // Bo's entry is stale

    Worklist restored;
    // Of nine strings five come back. The one of kind 13 is no kept kind, "gibberish" has none of
    // the three forms, the last has no number, and the entry for Bo names a character who is now
    // called Bob.
    editor::RestoreKeptEntries(restored, *s.game);
    EXPECT_EQ(Listed(restored), (std::vector<KindText>{
                                    {6, "Tax custom policy added. Regime alliance needs policy preferences set for it."},
                                    {7, "Tax custom policy added. Union group needs policy preferences set for it."},
                                    {7, "Tax custom policy added. Guild group needs policy preferences set for it."},
                                    {8, "Tax custom policy added. Ann character needs policy preferences set for it."},
                                    {8, "Tax custom policy added. Mary Ann character needs policy preferences set for it."},
                                }));
}

TEST(Worklist, StalePolicyWarnings)
{
    Scenario s;
    // True means stale. Each of the three forms is tried with a name the scenario has and with one
    // it lacks; a text of none of these forms counts as stale too.
    const std::pair<std::string, bool> cases[] = {
        {"Tax custom policy added. Regime alliance needs policy preferences set for it.", false},
        {"Tax custom policy added. Gone alliance needs policy preferences set for it.", true},
        {"Tax custom policy added. Union group needs policy preferences set for it.", false},
        {"Tax custom policy added. Gone group needs policy preferences set for it.", true},
        {"Tax custom policy added. Bo character needs policy preferences set for it.", false},
        {"Tax custom policy added. Gone character needs policy preferences set for it.", true},
        {"No portrait selected for Ann", true},
    };
    for (const auto& [text, stale] : cases)
        EXPECT_EQ(editor::IsStalePolicyWarning(*s.game, text), stale) << text;
}

TEST(Worklist, BatchOfRemovalsIsOneChange)
{
    Scenario s;
    Worklist list;
    editor::RunLoadChecks(list, *s.game, s.map.get(), s.Cities());
    int changes = 0;
    // Set after the load checks, so that the changes made while filling the list are not counted.
    list.onChanged = [&] { ++changes; };
    // Seven entries go, those of kinds 0 to 4, but the listener hears of it once. A call for each
    // would have the count at 7.
    editor::RemoveMapWarnings(list);
    EXPECT_EQ(changes, 1);
    // 19 entries less the 7 about the map leave 12.
    EXPECT_EQ(list.Size(), kLoadList.size() - 7);
}

}  // namespace

namespace {

// Builds a grid holding neighbourhoods with these labels, in order, and nothing else. Each
// neighbourhood is moved into the grid, so the local pointer must not be used after that; the
// caller owns the grid and with it the neighbourhoods.
std::unique_ptr<CCityTileGrid> GridOfNeighbourhoods(const std::vector<std::string>& labels)
{
    auto grid = std::make_unique<CCityTileGrid>();
    for (const std::string& label : labels) {
        auto n = std::make_unique<CCityTileNeighborhood>();
        n->m_Label = label;
        grid->AddNeighborhood(std::move(n));
    }
    return grid;
}

TEST(Worklist, CityChecksOverLoadedGrids)
{
    Scenario s;
    // The empty label must give no entry, since there would be no name to show. Square gives none
    // either, so of three neighbourhoods Old Town alone is listed.
    auto capital = GridOfNeighbourhoods({"Old Town", "", "Square"});
    auto riverside = GridOfNeighbourhoods({"Docks"});
    Worklist list;
    editor::AddCityDemographicsWarnings(list, *s.game, "Capital", capital.get());
    editor::AddCityDemographicsWarnings(list, *s.game, "Riverside", riverside.get());
    // The grid was built without features, so this adds nothing.
    editor::AddCityFeatureWarnings(list, *s.game, "Capital", capital.get());
    // A city without a loaded grid is passed over, not an error. The cast gives the null a grid
    // pointer's type.
    editor::AddCityDemographicsWarnings(list, *s.game, "Harbor", static_cast<const CCityTileGrid*>(nullptr));
    EXPECT_EQ(Listed(list), (std::vector<KindText>{
                                {1, "No demographics values entered for Old Town in Capital yet."},
                                {1, "No demographics values entered for Docks in Riverside yet."},
                            }));
    // Removal goes by city name and the grid's labels together; the entry for Docks in Riverside
    // is outside both and stays.
    editor::RemoveCityDemographicsWarnings(list, "Capital", capital.get());
    EXPECT_EQ(Listed(list), (std::vector<KindText>{{1, "No demographics values entered for Docks in Riverside yet."}}));
}

}  // namespace

namespace {

TEST(Worklist, ViewChecksPutKeptEntriesLast)
{
    Scenario s;
    // An alliance without its small image gives the entry of kind 14 expected below.
    s.game->PoliticalOrgs[0]->ImageFilenameSmall.clear();
    // Written straight into the model's two parallel fields, as a loaded scenario would bring
    // them, without a StoreKeptEntries call.
    s.game->m_reservedStrings = {"Tax custom policy added. Union group needs policy preferences set for it."};
    s.game->m_reservedNumbers = {7};
    Worklist list;
    editor::RunLoadChecks(list, *s.game, s.map.get(), s.Cities());
    // RunViewChecks adds to the list where RunLoadChecks left off, so this count marks where its
    // own entries begin.
    const size_t loaded = list.Size();
    editor::RunViewChecks(list, *s.game);
    std::vector<KindText> got = Listed(list);
    // Cuts off the load checks' entries, which leaves just what the view checks added. The
    // restored entry has to come last there, even though its kind, 7, is lower than 14.
    got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(loaded));
    EXPECT_EQ(got, (std::vector<KindText>{
                       {5, "General public group values have not been entered yet."},
                       {14, "No symbol selected for Regime"},
                       {7, "Tax custom policy added. Union group needs policy preferences set for it."},
                   }));
}

}  // namespace

// A neighbourhood is known by its map label (Label3D), whatever its name.
TEST(Worklist, CityChecksKnowANeighbourhoodByItsMapLabel)
{
    worklist_fixture::Scenario s;
    Neighborhood* old = plotforge_fixture::AddNeighbourhood(*s.game, "NBHD_OLD", "Capital");
    old->Name = "Old Town";
    // The first label belongs to the record above, so it is known and gives no entry. The second
    // equals that record's name but is no record's label, so it is listed. Matching by name would
    // turn this round and list NBHD_OLD.
    auto capital = GridOfNeighbourhoods({"NBHD_OLD", "Old Town"});
    Worklist list;
    editor::AddCityDemographicsWarnings(list, *s.game, "Capital", capital.get());
    EXPECT_EQ(Listed(list), (std::vector<KindText>{{1, "No demographics values entered for Old Town in Capital yet."}}));
    Worklist loaded;
    // The other overload takes the known neighbourhoods gathered beforehand for the cities at
    // once, and must come to the same answer as the one that looks them up in the game.
    editor::AddCityDemographicsWarnings(loaded, "Capital", *capital, editor::NeighbourhoodNamesByCity(*s.game));
    EXPECT_EQ(Listed(loaded), (std::vector<KindText>{{1, "No demographics values entered for Old Town in Capital yet."}}));
}

// Entries of kinds 6 to 8 go to the foot, in their order; the rest keep theirs.
TEST(Worklist, KeptKindsMoveToTheFoot)
{
    Worklist list;
    list.Add({6, "a6", "", "", ""});
    list.Add({1, "b1", "", "", ""});
    list.Add({8, "c8", "", "", ""});
    list.Add({21, "d21", "", "", ""});
    int changes = 0;
    list.onChanged = [&] { ++changes; };
    // Both ends of the range count: a6 and c8 move. Neither group is sorted, so 21 stays after 1
    // and the moved ones keep the order in which they were added.
    list.MoveKindsToEnd(6, 8);
    EXPECT_EQ(Listed(list), (std::vector<KindText>{{1, "b1"}, {21, "d21"}, {6, "a6"}, {8, "c8"}}));
    EXPECT_EQ(changes, 1);
}
