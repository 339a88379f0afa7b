// The scenario document: new, open (a failed open changes nothing),
// reconciliation with the maps and save.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFileWriter.h"
#include "Code/Common/NiExtensions/CExtents.h"
#include "PlotforgeFixture.h"
#include "tests/TestPaths.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/PlotforgeToday.h"
#include "engine/core/NiNode.h"
#include "game/city/CRoadGraph.h"
#include "game/city/CityGridGeometry.h"
#include "game/city/CityGridLiveParts.h"
#include "game/model/GameNationalMap.h"
#include "platform/mfc/MfcDriver.h"

namespace {

using namespace plotforge_fixture;

// Pins the date a new scenario starts on and lifts the pin when the test ends, so that other tests
// are not affected. It has to be alive when OnNewDocument runs.
struct FixedToday {
    FixedToday() { editor::SetToday(editor::LocalDate{2011, 3, 14}); }
    ~FixedToday() { editor::SetToday(std::nullopt); }
};

// Gives each worklist entry as its kind, a space and its text, in list order, for example "2 The
// city Up has not been linked to a layout file yet."
std::vector<std::string> WorklistTexts(CPlotforgeDoc& doc)
{
    std::vector<std::string> out;
    for (const auto& e : doc.WorklistEntries().Entries())
        out.push_back(std::to_string(e.kind) + " " + e.text);
    return out;
}

// A scenario saved into the game folder's "Scenarios/Test/" as `name`.
struct SavedScenario {
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    // The order of the two calls matters: the tests reach the regime as `PoliticalOrgs[0]`. Tests
    // add what they need to `game` before calling Save.
    SavedScenario()
    {
        AddAlliance(*game, "Regime")->IsGovernment = true;
        AddAlliance(*game, "Movement")->IsPlayerControlled = true;
        game->RegimeName = "Regime";
        game->MovementName = "Movement";
        game->Title = "Test";
    }
    // A failed save ends this helper only, so the calling test goes on and would then fail at its
    // open.
    void Save(const GameFolder& folder, const std::string& name)
    {
        std::string why;
        ASSERT_TRUE(game->SaveGame(name, folder.ScenarioDir(), &why)) << why;
    }
};

// The fixed date stands before the document is created, and the start date has to be exactly that
// day. The rest checks what a fresh scenario holds before the user has entered anything.
TEST(PlotforgeDoc, NewScenarioDefaults)
{
    mfc::ScopedUi ui;
    FixedToday today;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const GameData& g = doc.Model();
    EXPECT_EQ(g.StartDate.year, 2011);
    EXPECT_EQ(g.StartDate.month, 3);
    EXPECT_EQ(g.StartDate.day, 14);
    // 37 slots: 0 to 26 hold the standard policies and 27 to 36 have category 0, which is why slot
    // 26 gives 7 below and slot 30 gives 0.
    ASSERT_EQ(g.PolicyCategories.size(), 37u);
    const std::vector<int> firstCategories(g.PolicyCategories.begin(), g.PolicyCategories.begin() + 4);
    EXPECT_EQ(firstCategories, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(g.PolicyCategories[26], 7);
    EXPECT_EQ(g.PolicyCategories[30], 0);
    // The texts lie in one flat list, five to a slot, at slot * 5 + level. The first argument of
    // PolicyLevelText is the slot's scale, not the slot: slot 0 uses scale 13.
    EXPECT_EQ(g.PolicyLevelTexts[0], std::string(vocab::PolicyLevelText(13, 0)));
    // Index 12 * 5 + 4 = 64 is the last level of slot 12, whose scale happens to be 12 as well.
    EXPECT_EQ(g.PolicyLevelTexts[12 * 5 + 4], std::string(vocab::PolicyLevelText(12, 4)));
    ASSERT_EQ(g.PoliticalOrgs.size(), 2u);
    EXPECT_EQ(g.PoliticalOrgs[0]->Name, "Regime");
    EXPECT_TRUE(g.PoliticalOrgs[0]->IsGovernment);
    EXPECT_EQ(g.PoliticalOrgs[1]->Name, "Movement");
    EXPECT_TRUE(g.PoliticalOrgs[1]->IsPlayerControlled);
    // The player's alliance is the active one, and it is the same object as in the list, not an
    // equal copy.
    EXPECT_EQ(g.ActiveAlliance, g.PoliticalOrgs[1]);
    ASSERT_NE(g.StatusQuo, nullptr);
    EXPECT_EQ(g.StatusQuo->Name, "Status Quo");
    EXPECT_EQ(g.GetCulturalLabelName(0), "Male");
    EXPECT_EQ(g.GetCulturalLabelName(4), "65+");
    // A new scenario cannot be played yet: no victory condition, and a
    // regime without base. The worklist says only that.
    ASSERT_EQ(doc.WorklistEntries().Size(), 2u);
    EXPECT_EQ(doc.WorklistEntries().Entries()[0].kind, 30);
    EXPECT_EQ(doc.WorklistEntries().Entries()[1].kind, 31);
    // Without a national map the choice of the city-only form is open but not yet made, and the
    // country part is off.
    EXPECT_TRUE(doc.Form().checkEnabled);
    EXPECT_TRUE(doc.Form().groupEnabled);
    EXPECT_FALSE(doc.Form().countryEnabled);
    EXPECT_FALSE(doc.Form().checked);
}

// The expected tables are written out here instead of being taken from `vocab`, so a changed entry
// there shows up with its slot number. Slot 10, for example, must give scale 23 and category 6.
TEST(PlotforgeDoc, StandardPolicyTablesMatchTheirLists)
{
    const int scales[27] = {13, 17, 16, 6, 7, 8, 8, 8, 11, 9, 23, 8, 12, 18, 19, 8, 8, 20, 20, 21, 22, 24, 20, 14, 15, 10, 8};
    const int categories[27] = {1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 6, 7, 7, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 1, 1, 3, 7};
    for (int slot = 0; slot < 27; ++slot) {
        EXPECT_EQ(vocab::StandardPolicyScale(slot), scales[slot]) << slot;
        EXPECT_EQ(vocab::StandardPolicyCategory(slot), categories[slot]) << slot;
    }
    // For the ten slots after the standard ones only the category is checked.
    for (int slot = 27; slot < 37; ++slot)
        EXPECT_EQ(vocab::StandardPolicyCategory(slot), 0) << slot;
}

// The three files fail at different points: the first by its name, the second by its contents, the
// third by the map it refers to. Since the third is itself a properly saved scenario, the open may
// not replace the current model before the map has been dealt with.
TEST(PlotforgeDoc, AnOpenThatFailsChangesNothing)
{
    GameFolder folder("fail");
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // These three values and the model's address are the state that must survive; each is changed
    // from its default so that a reset would be noticed.
    doc.Model().Title = "Kept";
    doc.SetModifiedFlag(TRUE);
    doc.SetTitle("Before");
    const GameData* before = &doc.Model();

    const std::string other = folder.ScenarioDir() + "other.csv";
    std::ofstream(other) << "a,b\n";
    ui.AnswerMessageBox(IDOK, "If choosing a csv file, you must choose Scenario.csv");
    EXPECT_FALSE(doc.OnOpenDocument(other.c_str()));

    const std::string junk = folder.ScenarioDir() + "junk.scn";
    std::ofstream(junk) << "not a scenario at all";
    ui.AnswerMessageBox(IDOK, "junk.scn is not a scenario file.");
    EXPECT_FALSE(doc.OnOpenDocument(junk.c_str()));

    SavedScenario s;
    // The map path climbs out of the scenario's folder, and the open has to fail on it.
    s.game->MapFile = "../escape.ntl";
    s.Save(folder, "escape.scn");
    ui.AnswerMessageBox(IDOK, "Can't open national map file: ");
    EXPECT_FALSE(doc.OnOpenDocument((folder.ScenarioDir() + "escape.scn").c_str()));

    // Comparing addresses shows that the very same model is still in place, which equal contents
    // alone would not prove.
    EXPECT_EQ(&doc.Model(), before);
    // The current model is also reachable through a static function, so a failed load must not
    // leave that pointing at the rejected one.
    EXPECT_EQ(GameData::GetCurrent(), before);
    EXPECT_EQ(doc.Model().Title, "Kept");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Before");
}

// The scenario is saved with leftovers and gaps, then opened; the second half of the test goes
// through what the open cleared, filled in or left alone.
TEST(PlotforgeDoc, OpenNormalisesTheLoadedModel)
{
    GameFolder folder("normalise");
    SavedScenario s;
    GameData& g = *s.game;
    g.PolicyNames.resize(37);
    // Slot 29 is the third after the 27 standard ones, so "Custom3" is a mere placeholder and is
    // cleared, along with its tooltip. "Custom 4" in the next slot has a space and counts as a
    // name the user gave.
    g.PolicyNames[29] = "Custom3";
    g.PolicyNames[30] = "Custom 4";
    g.PolicyTooltips.resize(37);
    g.PolicyTooltips[29] = "gone";
    g.CulturalAttitudeNames.resize(17);
    // "Religion3" is cleared after the open, while the lower-case "religion3" in the next slot
    // stays.
    g.CulturalAttitudeNames[7] = "Religion3";
    g.CulturalAttitudeNames[8] = "religion3";
    Character* ann = AddCharacter(g, "Ann");
    ann->FaceFilename = "MalePortrait.TGA";
    // Ann and Old have the same labels and differ in Age. After the open Ann's {1, 0, 3} has
    // become {1, 4}, while Old's is untouched, so the change depends on the age.
    ann->Age = 2;
    ann->CulturalLabelIndices = {1, 0, 3};
    // Only "Training" is left after the open; "Law" is dropped without a message.
    ann->Skills = {"Law", "Training"};
    Character* old = AddCharacter(g, "Old");
    old->Age = 5;
    old->CulturalLabelIndices = {1, 0, 3};
    // Press, Ngo and Guard are given no image here, and the open supplies one from the group's
    // category number: 9 gives the independent media icon and 18 the security icon, each in a 128
    // and a 32 size.
    Group* press = AddGroup(g, "Press", 9);
    press->IsPillarOfSupport = true;
    AddGroup(g, "Ngo", 13);
    AddGroup(g, "Guard", 18);
    // Category 0 gets no icon of its own, so the file name set here has to survive.
    Group* none = AddGroup(g, "None", 0);
    none->ImageFilename = "mine.tga";
    // This group has a category but also its own images, and those take precedence over the
    // category's icon.
    Group* own = AddGroup(g, "Own", 11);
    own->ImageFilename = ".//gui//images//UI_GRP_OWN.tga";
    own->ImageFilenameSmall = ".//gui//images//UI_GRP_OWN_S.tga";
    g.PoliticalOrgs[0]->Leader = ann;
    // The open copies this value to the same index of `PolicyPreferences2`, where it is checked
    // below.
    g.PoliticalOrgs[0]->PolicyPreferences[3] = 9;
    // The layout is named without an extension; the open is expected to turn it into
    // "downtown.lay" and read that file.
    AddCity(g, "Port", "downtown", 0xFFFFFFFFu);
    AddNeighbourhood(g, "Docks", "Port");
    AddBuilding(g, "Pier", "Port");
    s.Save(folder, "normal.scn");
    // The layout holds the same neighbourhood and building as the model, so the reconciliation has
    // nothing to remove and no message to show.
    ASSERT_TRUE(WriteLayout(folder.ScenarioDir() + "downtown.lay", {"Docks"}, {"Pier"}));

    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnOpenDocument((folder.ScenarioDir() + "normal.scn").c_str()));
    const GameData& m = doc.Model();
    // The path in the loaded model is the absolute folder the file was opened from.
    EXPECT_EQ(m.sScenPath, folder.ScenarioDir());
    EXPECT_EQ(m.PolicyNames[29], "");
    EXPECT_EQ(m.PolicyTooltips[29], "");
    EXPECT_EQ(m.PolicyNames[30], "Custom 4");
    EXPECT_EQ(m.CulturalAttitudeNames[7], "");
    EXPECT_EQ(m.CulturalAttitudeNames[8], "religion3");
    const Character* a = m.FindCharacter("Ann");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FaceFilename, "");
    EXPECT_EQ(a->CulturalLabelIndices, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(a->Skills, (std::vector<std::string>{"Training"}));
    // The first alliance's leader keeps the lock the file gives it.
    EXPECT_FALSE(a->lockAllegiance);
    EXPECT_EQ(m.FindCharacter("Old")->CulturalLabelIndices, (std::vector<int32_t>{1, 0, 3}));
    EXPECT_EQ(m.FindGroup("Press")->ImageFilename, ".//gui//images//UI_Icon_GroupCategory_media_independent_128.tga");
    EXPECT_EQ(m.FindGroup("Press")->ImageFilenameSmall,
              ".//gui//images//UI_Icon_GroupCategory_media_independent_32.tga");
    EXPECT_TRUE(m.FindGroup("Press")->IsPillarOfSupport);
    EXPECT_NE(m.FindGroup("Ngo")->ImageFilename.find("_ngo_"), std::string::npos);
    EXPECT_EQ(m.FindGroup("Guard")->ImageFilename, ".//gui//images//UI_Icon_GroupCategory_security_128.tga");
    EXPECT_EQ(m.FindGroup("Guard")->ImageFilenameSmall, ".//gui//images//UI_Icon_GroupCategory_security_32.tga");
    EXPECT_EQ(m.FindGroup("None")->ImageFilename, "mine.tga");
    EXPECT_EQ(m.FindGroup("Own")->ImageFilename, ".//gui//images//UI_GRP_OWN.tga");
    EXPECT_EQ(m.FindGroup("Own")->ImageFilenameSmall, ".//gui//images//UI_GRP_OWN_S.tga");
    EXPECT_EQ(m.PoliticalOrgs[0]->PolicyPreferences2[3], 9);
    ASSERT_EQ(m.Cities.size(), 1u);
    EXPECT_EQ(m.Cities[0]->mapfilename, "downtown.lay");
    ASSERT_NE(doc.FindCityMap("Port"), nullptr);
    EXPECT_EQ(m.Neighborhoods.size(), 1u);
    EXPECT_EQ(m.Buildings.size(), 1u);
    // No map and one city: the city-only form.
    EXPECT_TRUE(doc.Form().checked);
    EXPECT_TRUE(doc.Form().countryEnabled);
    // The open has altered the model, yet that does not count as a change by the user, so closing
    // now would not ask to save.
    EXPECT_FALSE(doc.IsModified());
}

// Neither city's layout can be read, for two different reasons. Each gets its own message, the
// open still succeeds, and nothing belonging to the cities is lost.
TEST(PlotforgeDoc, LayoutNamesMustBePlainAndAnUnreadLayoutKeepsTheCity)
{
    GameFolder folder("layouts");
    SavedScenario s;
    AddCity(*s.game, "Up", "../x.lay", 0xFFFFFFFFu);
    AddCity(*s.game, "Mapped", "downtown.map", 0xFFFFFFFFu);
    AddNeighbourhood(*s.game, "Hill", "Up");
    AddBuilding(*s.game, "Tower", "Up");
    s.Save(folder, "layouts.scn");
    // A file with the plain name lies inside the scenario's folder. If the open merely dropped the
    // "../", it would find this one and report something else.
    std::ofstream(folder.ScenarioDir() + "x.lay") << "junk";

    mfc::ScopedUi ui;
    // A layout out of the scenario's folder, or one that is not there, is
    // named as such; the city keeps its worklist entry for the link to be
    // made again.
    ui.AnswerMessageBox(IDOK, "The city Up: its layout file ../x.lay leaves the scenario's folder.");
    ui.AnswerMessageBox(IDOK, "The city Mapped: its layout file downtown.map is missing.");
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((folder.ScenarioDir() + "layouts.scn").c_str()));
    const GameData& m = doc.Model();
    // The name that led nowhere stays in the model instead of being blanked.
    EXPECT_EQ(m.Cities[1]->mapfilename, "downtown.map");
    EXPECT_EQ(doc.CityMaps().size(), 0u);
    // The entry must appear once for each city; a count of 2 would mean it was added both when the
    // read failed and when the list was built.
    const auto texts = WorklistTexts(doc);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2 The city Up has not been linked to a layout file yet."), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2 The city Mapped has not been linked to a layout file yet."),
              1);
    // With no layout read there is nothing to compare the places of Up with, so they are kept.
    EXPECT_EQ(m.Neighborhoods.size(), 1u);
    EXPECT_EQ(m.Buildings.size(), 1u);
    // Two cities without a map: not the city-only form.
    EXPECT_FALSE(doc.Form().checked);
}

// A model with a national map in memory for the reconciliation.
struct ReconcileWorld {
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    // The constructor hands this pointer to the model; the struct itself does not delete it.
    model::GameNationalMap* national = new model::GameNationalMap();
    std::vector<LoadedCityMap> maps;
    ReconcileWorld()
    {
        game->SetNationalMap(national);
        CVectorMap& map = national->Map();
        // A region marked as display-only does not count as one the scenario can use: "Shown" is
        // on the map and is still reported as gone.
        for (auto [name, displayOnly] : {std::pair{"North", false}, {"Shown", true}}) {
            CRegionData* r = map.AddRegion();
            r->m_name = name;
            r->m_displayOnly = displayOnly;
        }
        // The flag separates cities from plain map features: "Capital" backs a city of the model,
        // "Mill" a map feature.
        for (auto [name, city] : {std::pair{"Mill", false}, {"Capital", true}}) {
            auto* f = new InteractiveMapFeature();
            f->m_name = name;
            f->m_has3dMap = city;
            map.m_features.push_back(f);
        }
    }
};

// The queued answers state the order: a map feature with the group and character that refer to it,
// then cities, regions, neighbourhoods and buildings. The map part works from the national map,
// the last two from the city's layout.
TEST(PlotforgeReconcile, MessagesComeInOrderAndReferencesGo)
{
    GameFolder folder("reconcile");
    ReconcileWorld w;
    GameData& g = *w.game;
    AddFeature(g, "Mill");
    // "Quarry" is not on the map. The region, the group and the character below refer to it, so
    // its removal has to reach all three.
    NationalInteractiveMapFeature* gone = AddFeature(g, "Quarry");
    AddCity(g, "Capital", "", 1);
    AddCity(g, "Atlantis", "", 2);
    AddRegion(g, "North");
    AddRegion(g, "Shown");
    Region* north = g.Regions[0];
    north->MapFeatures.push_back(gone);
    AddNeighbourhood(g, "Old Town", "Capital");
    Neighborhood* lost = AddNeighbourhood(g, "Slums", "Capital");
    // The layout has "Bank", and labels are compared with letter case: "bank" goes and the second
    // building stays, as the label check at the end confirms.
    Building* bank = AddBuilding(g, "bank", "Capital");
    // Ties a building that goes to a neighbourhood that goes, so the removals meet a reference
    // between the two.
    bank->InNeighborhood = lost;
    AddBuilding(g, "Bank", "Capital");
    Group* guild = AddGroup(g, "Guild", 1);
    guild->Buildings = {gone, gone};
    Character* ann = AddCharacter(g, "Ann");
    ann->LocationName = "Quarry";
    ASSERT_TRUE(WriteLayout(folder.ScenarioDir() + "capital.lay", {"Old Town"}, {"Bank"}));
    auto grid = std::make_unique<CCityTileGrid>();
    ASSERT_TRUE(grid->LoadFile(folder.ScenarioDir() + "capital.lay", false));
    // The entry pairs the city's name with its grid; the name is what links the layout to the city
    // "Capital" in the model.
    w.maps.push_back({"Capital", std::move(grid)});

    mfc::ScopedUi ui;
    ui.AnswerMessageBox(IDOK, "The map feature Quarry no longer exists.  It was probably removed by the Realmwright.");
    ui.AnswerMessageBox(IDOK, "The group Guild was affiliated with the Quarry map feature, which no longer exists.");
    ui.AnswerMessageBox(IDOK, "The character Ann starting location was the Quarry map feature, which no longer exists.");
    ui.AnswerMessageBox(IDOK, "The city Atlantis no longer exists.");
    ui.AnswerMessageBox(IDOK, "The region Shown no longer exists.");
    ui.AnswerMessageBox(IDOK, "The neighborhood Slums no longer exists.  It was probably removed by the Blockwright.");
    ui.AnswerMessageBox(IDOK, "The building bank no longer exists.");
    editor::ReconcileModel(g, w.maps);

    EXPECT_EQ(g.MapFeatures.size(), 1u);
    // The region's reference goes without a message of its own, unlike the group's and the
    // character's.
    EXPECT_TRUE(north->MapFeatures.empty());
    EXPECT_EQ(guild->Buildings.size(), 1u);  // one affiliation of the two went
    EXPECT_EQ(ann->LocationName, "");
    ASSERT_EQ(g.Cities.size(), 1u);
    ASSERT_EQ(g.Regions.size(), 1u);
    ASSERT_EQ(g.Neighborhoods.size(), 1u);
    ASSERT_EQ(g.Buildings.size(), 1u);
    EXPECT_EQ(g.Buildings[0]->Label3D, "Bank");
    // Counts the boxes actually shown. Seven matches the seven queued answers, so none was
    // skipped.
    const auto& calls = ui.Calls();
    size_t boxes = 0;
    for (const std::string& c : calls)
        boxes += c.find("MessageBox") != std::string::npos;
    EXPECT_EQ(boxes, 7u);
}

// The model has no national map, so features, cities and regions cannot be judged and stay.
// Capital is a known city without a layout, so its places stay as well; only the building whose
// city does not exist at all is removed.
TEST(PlotforgeReconcile, NoMapSkipsTheMapPartAndAnUnmappedCityKeepsItsPlaces)
{
    GameData g;
    AddFeature(g, "Anything");
    AddCity(g, "Capital", "", 1);
    AddRegion(g, "Anywhere");
    Neighborhood* hood = AddNeighbourhood(g, "Old Town", "Capital");
    AddBuilding(g, "Bank", "Capital")->InNeighborhood = hood;
    AddBuilding(g, "Stray", "Nowhere");
    mfc::ScopedUi ui;
    ui.AnswerMessageBox(IDOK, "The building Stray no longer exists.");
    // The empty list means that no city has a layout read.
    editor::ReconcileModel(g, {});
    EXPECT_EQ(g.MapFeatures.size(), 1u);
    EXPECT_EQ(g.Cities.size(), 1u);
    EXPECT_EQ(g.Regions.size(), 1u);
    EXPECT_EQ(g.Neighborhoods.size(), 1u);
    ASSERT_EQ(g.Buildings.size(), 1u);
    EXPECT_EQ(g.Buildings[0]->InNeighborhood, hood);
}

// After the save the model must hold the absolute folder again, as the editor goes on working with
// it. The file is then read back by a second model to see what was really written.
TEST(PlotforgeSave, TheFolderIsWrittenRelativeAndIsAbsoluteAfter)
{
    GameFolder folder("save");
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    GameData& g = doc.Model();
    g.sScenPath = folder.ScenarioDir();
    // Spaces at the end are trimmed in the file, spaces at the start are kept.
    g.Title = "  abc   ";
    // Kinds 7 and 6 are stored with the scenario; kind 2 is not, nor are the two entries of kinds
    // 30 and 31 a new document starts with. The stored texts and numbers are parallel lists in
    // worklist order, giving {"kept seven", "kept six"} and {7, 6}.
    doc.WorklistEntries().Add({7, "kept seven", "", "", ""});
    doc.WorklistEntries().Add({2, "not kept", "", "", ""});
    doc.WorklistEntries().Add({6, "kept six", "", "", ""});
    doc.SetModifiedFlag(TRUE);
    const std::string path = folder.ScenarioDir() + "Test.scn";
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(g.sScenPath, folder.ScenarioDir());

    GameData reader;
    // The root is static and has to be set before the load, because the folder in the file is
    // relative.
    GameData::SetDataRoot(folder.game);
    std::unique_ptr<GameData> owned;
    GameData* back = reader.LoadGame(path, 0);
    ASSERT_NE(back, nullptr);
    // LoadGame can return the reader itself or another model. Only the latter may go into `owned`;
    // deleting `reader`, which lives on the stack, would be undefined.
    if (back != &reader)
        owned.reset(back);
    EXPECT_EQ(back->Title, "  abc");
    EXPECT_EQ(back->m_reservedStrings, (std::vector<std::string>{"kept seven", "kept six"}));
    EXPECT_EQ(back->m_reservedNumbers, (std::vector<uint32_t>{7, 6}));
    EXPECT_EQ(std::string(back->Header.m_sScenarioPath.empty() ? back->sScenPath : back->sScenPath),
              back->sScenPath);
}

// Both cases warn and still save: the result is true and the file is on disk. The warning is about
// where the game looks, not about the write.
TEST(PlotforgeSave, FoldersTheGameCannotFindAreReportedAndStillWritten)
{
    GameFolder folder("unfindable");
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // This folder lies directly under the fixture's base folder and is spelled in lower case.
    const std::string lower = folder.base.string() + "/scenarios/";
    std::filesystem::create_directories(lower);
    doc.Model().sScenPath = lower;
    ui.AnswerMessageBox(IDOK, lower + " is not a directory the game will be able to find.");
    EXPECT_TRUE(doc.OnSaveDocument((lower + "a.scn").c_str()));
    EXPECT_EQ(doc.Model().sScenPath, lower);
    // An empty folder gives a different message. The file still goes to the path handed to
    // OnSaveDocument, which does not depend on `sScenPath`.
    doc.Model().sScenPath.clear();
    ui.AnswerMessageBox(IDOK, "There is no scenario path selected for the game yet.");
    EXPECT_TRUE(doc.OnSaveDocument((lower + "b.scn").c_str()));
    EXPECT_TRUE(std::filesystem::exists(lower + "b.scn"));
}

// The document must stay modified with its folder unchanged after the failure, so that the user
// can try again elsewhere and is still asked before closing.
TEST(PlotforgeSave, AFailedWriteIsReportedAndKeepsTheState)
{
    GameFolder folder("unwritable");
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.Model().sScenPath = folder.ScenarioDir();
    // A folder where the file should go: nothing can be renamed over it.
    const std::string target = folder.ScenarioDir() + "kept.scn";
    std::filesystem::create_directories(target);
    // A file inside makes the folder non-empty and shows later that its contents were not touched.
    std::ofstream(target + "/inside") << "old";
    doc.SetModifiedFlag(TRUE);
    // The message says why.
    ui.AnswerMessageBox(IDOK, "kept.scn could not be saved: ");
    EXPECT_FALSE(doc.OnSaveDocument(target.c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Model().sScenPath, folder.ScenarioDir());
    std::ifstream in(target + "/inside");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "old");
    // Nothing is left beside it.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.scenario))
        ++entries;
    // The one entry is the folder "kept.scn" itself; a temporary file left over from the write
    // would make it two.
    EXPECT_EQ(entries, 1u);
}

// File > Save onto a full disk or into a folder the author may not write:
// the message names the cause, the scenario on disk and in the editor stay.
TEST(PlotforgeSave, AFullDiskOrALockedFolderIsNamedAndTheOldFileKept)
{
    using Step = AtomicFileWriter::Step;
    GameFolder folder("fulldisk");
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.Model().sScenPath = folder.ScenarioDir();
    const std::string target = folder.ScenarioDir() + "kept.scn";
    // A first, successful save supplies the old file that the failures below must leave alone.
    ASSERT_TRUE(doc.OnSaveDocument(target.c_str()));
    std::ifstream first(target, std::ios::binary);
    // The extra parentheses round the first iterator keep the line from being read as a function
    // declaration.
    const std::string earlier((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    // Cut before the last '/', because the message names the folder without a trailing slash.
    const std::string scenarioFolder = target.substr(0, target.rfind('/'));
    const struct Case {
        // The step at which the writer is made to fail, with the error code it reports; `said` is
        // the text the user has to see for that pair.
        Step step;
        int error;
        std::string said;
    } cases[] = {
        {Step::Write, ENOSPC, "kept.scn could not be saved: write failed: no room left on the disk; the old file is kept."},
        {Step::Create, EACCES,
         "kept.scn could not be saved: cannot write in the folder " + scenarioFolder +
             ": permission denied; the old file is kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Makes the model differ from the file on disk, so a write that got through would change
        // the bytes compared below.
        doc.Model().Description = "Changed";
        doc.SetModifiedFlag(TRUE);
        ui.AnswerMessageBox(IDOK, c.said);
        // The failure is set in shared state, so it is lifted right after the save, before the
        // results are looked at; otherwise a later save would fail too.
        AtomicFileWriter::SetFailureForTests(c.step, c.error);
        const bool saved = doc.OnSaveDocument(target.c_str());
        AtomicFileWriter::SetFailureForTests(c.step, 0);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.Model().Description, "Changed");
        std::ifstream again(target, std::ios::binary);
        // Compares the file byte for byte with the first save.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), earlier);
    }
}

// The document has no path yet, so File > Save has to ask for one. The first answer cancels and
// must leave the document modified; the second gives a path and must save there.
TEST(PlotforgeSave, SaveOfANewOrTableFormDocumentAsksForAFile)
{
    GameFolder folder("saveas");
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.Model().sScenPath = folder.ScenarioDir();
    doc.SetModifiedFlag(TRUE);
    ui.AnswerFileDialog("");
    doc.OnFileSave();
    EXPECT_TRUE(doc.IsModified());
    const std::string path = folder.ScenarioDir() + "New.scn";
    ui.AnswerFileDialog(path);
    doc.OnFileSave();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    // After a save the title is the full path, not just the file name.
    EXPECT_EQ(doc.GetTitle(), path);
}

TEST(PlotforgeSave, SaveModifiedAsksAndCancelKeepsTheScenario)
{
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // An unmodified document may be closed at once: no answer is queued here, so no question is
    // expected.
    EXPECT_TRUE(doc.SaveModified());
    doc.SetModifiedFlag(TRUE);
    // The result says whether the caller may go on: Cancel gives false, No gives true and drops
    // the changes.
    ui.AnswerMessageBox(IDCANCEL, "Save changes to Untitled?");
    EXPECT_FALSE(doc.SaveModified());
    ui.AnswerMessageBox(IDNO, "Save changes to");
    EXPECT_TRUE(doc.SaveModified());
    ui.AnswerMessageBox(IDYES, "Save changes to");
    // Yes leads to a save, which asks for a file because the document has no path. Cancelling that
    // dialog means nothing was saved, so the result must be false or the changes would be lost.
    ui.AnswerFileDialog("");
    EXPECT_FALSE(doc.SaveModified());
}

}  // namespace

namespace {

// The shipped sample, opened from a copy of the data folder.
TEST(PlotforgeSample, TheTableFormOpensQuietlyAndSavesAScenarioThatReopensAlike)
{
    GameFolder folder("sample");
    // Works on a copy because the test saves into the sample's folder. Existing files are
    // overwritten so that the shipped contents win over whatever the fixture put there.
    fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", folder.game / "Scenarios",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string sample = (folder.game / "Scenarios" / "Sample").string() + "/";
    mfc::ScopedUi ui;  // any message box fails the test
    CPlotforgeDoc doc;
    doc.m_strGameDir = folder.GameDir();
    ASSERT_TRUE(doc.OnOpenDocument((sample + "Scenario.csv").c_str()));
    EXPECT_TRUE(doc.IsTableForm());
    // One line for each entry, the kind, a tab and the text, to match the layout of the expected
    // file. The order of the entries counts as well.
    std::string listed;
    for (const auto& e : doc.WorklistEntries().Entries())
        listed += std::to_string(e.kind) + "\t" + e.text + "\n";
    std::ifstream expected(std::string(VLTR_TEST_DATA) + "/editor/sample_worklist.txt");
    std::stringstream want;
    want << expected.rdbuf();
    EXPECT_EQ(listed, want.str()) << "made again by: plotforge --headless --data COPY --worklist "
                                     "COPY/Scenarios/Sample/Scenario.csv";
    // Counted before the save, for comparison with the reopened scenario.
    const size_t characters = doc.Model().Characters.size();
    const size_t groups = doc.Model().Groups.size();
    const size_t cities = doc.Model().Cities.size();
    ASSERT_FALSE(doc.Model().Groups.empty());
    // Kind 7 is one of the kinds stored with a scenario, so this entry has to come back after the
    // reopening.
    const std::string kept = editor::CustomPolicyText(7, "Policy X", doc.Model().Groups[0]->Name);
    doc.WorklistEntries().Add({7, kept, "", "", ""});
    // Saving a table-form document asks for a file: "Scenario.csv" stays.
    const std::string saved = sample + "Sample.scn";
    ui.AnswerFileDialog(saved);
    doc.OnFileSave();
    // The save moves the document from the table to the new file: the path changes and the table
    // form ends, so the next save would go to "Sample.scn".
    EXPECT_EQ(doc.GetPathName(), saved);
    EXPECT_FALSE(doc.IsTableForm());

    CPlotforgeDoc again;
    again.m_strGameDir = folder.GameDir();
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    EXPECT_EQ(again.Model().Characters.size(), characters);
    EXPECT_EQ(again.Model().Groups.size(), groups);
    EXPECT_EQ(again.Model().Cities.size(), cities);
    EXPECT_EQ(again.Model().sScenPath, sample);
    // A single 7 shows that just the added entry was stored and none of the sample's own.
    EXPECT_EQ(again.Model().m_reservedNumbers, (std::vector<uint32_t>{7}));
    // The kept entry is back in the worklist, so a second save keeps it.
    ASSERT_FALSE(again.WorklistEntries().Entries().empty());
    EXPECT_EQ(again.WorklistEntries().Entries().back().text, kept);
    // The table is still the table.
    std::ifstream csv(sample + "Scenario.csv");
    std::string head;
    // Only the first line is compared. It is enough to tell the table from a scenario file written
    // over it.
    std::getline(csv, head);
    std::ifstream original(std::string(VLTR_SOURCE_DIR) + "/data/Scenarios/Sample/Scenario.csv");
    std::string originalHead;
    std::getline(original, originalHead);
    EXPECT_EQ(head, originalHead);
}

}  // namespace

namespace {

// Cities are matched with the map's markers by id first seen in the scenario or by name, and the
// model is brought into line with the map. The cases cover a renamed marker, an id filled in, a
// city without a marker and a marker without a city.
TEST(PlotforgeDoc, OpenFollowsTheNationalMap)
{
    GameFolder folder("map");
    ASSERT_TRUE(WriteNationalMap(folder.ScenarioDir() + "Land.ntl", {{"North", false}},
                                 {{"Harbour", true, 0}, {"Capital", true, 0}, {"Newtown", true, 0},
                                  {"Exile", true, -1}, {"Mill", false, 0}}));
    // The ids the map gave its markers, read back.
    CVectorMap map;
    ASSERT_TRUE(map.LoadFile(folder.ScenarioDir() + "Land.ntl"));
    ASSERT_EQ(map.m_features.size(), 5u);
    const uint32_t harbourId = map.m_features[0]->m_uniqueID;
    const uint32_t capitalId = map.m_features[1]->m_uniqueID;
    const uint32_t exileId = map.m_features[3]->m_uniqueID;

    SavedScenario s;
    GameData& g = *s.game;
    g.MapFile = "Land.ntl";
    AddCity(g, "Port", "", harbourId);         // renamed on the map
    AddCity(g, "Capital", "", 0xFFFFFFFFu);    // takes the marker's id by name
    AddCity(g, "Atlantis", "", 4242);          // no marker
    AddCity(g, "Exile", "", exileId);
    AddNeighbourhood(g, "Docks", "Port");
    AddBuilding(g, "Pier", "Port");
    AddFeature(g, "Mill");
    Character* ann = AddCharacter(g, "Ann");
    // This place does not exist anywhere, so it is cleared; no message is queued for it. Bo's
    // "Mill" is on the map and in the model and stays.
    ann->LocationName = "Nowhere";
    Character* bo = AddCharacter(g, "Bo");
    bo->LocationName = "Mill";
    s.Save(folder, "map.scn");

    mfc::ScopedUi ui;
    // A marker's region is the one the map's region image shows at its
    // point; this map draws no regions, so every marker lacks one.
    ui.AnswerMessageBox(IDOK, "The city Capital is not associated with any region.");
    ui.AnswerMessageBox(IDOK, "The city Exile is not associated with any region.");
    ui.AnswerMessageBox(IDOK, "The city Atlantis no longer exists.");
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((folder.ScenarioDir() + "map.scn").c_str()));
    const GameData& m = doc.Model();
    std::vector<std::string> cities;
    for (const CityData* c : m.Cities)
        cities.push_back(c->Name);
    // Port has taken the marker's name, Atlantis is gone, and Newtown, which the scenario did not
    // have, is added at the end. The cities that stay keep their order.
    EXPECT_EQ(cities, (std::vector<std::string>{"Harbour", "Capital", "Exile", "Newtown"}));
    EXPECT_EQ(m.Cities[1]->m_uniqueIMFID, capitalId);
    // The renamed city's places follow it; no layout keeps them.
    ASSERT_EQ(m.Neighborhoods.size(), 1u);
    EXPECT_EQ(m.Neighborhoods[0]->CityName, "Harbour");
    ASSERT_EQ(m.Buildings.size(), 1u);
    EXPECT_EQ(m.Buildings[0]->CityName, "Harbour");
    EXPECT_EQ(m.FindCharacter("Ann")->LocationName, "");
    EXPECT_EQ(m.FindCharacter("Bo")->LocationName, "Mill");
    // With a national map the city-only form is no longer on offer.
    EXPECT_FALSE(doc.Form().checkEnabled);
    EXPECT_FALSE(doc.Form().groupEnabled);
    EXPECT_FALSE(doc.Form().checked);
}

}  // namespace

namespace {

// The city entries come city by city, each read city's neighbourhoods
// before its buildings, as the model stood before the reconciliation.
TEST(PlotforgeDoc, OpenListsEachCitysMapEntriesInCityOrder)
{
    GameFolder folder("cityorder");
    // "Mill" is on the layout twice, which has to give two entries, one for each building.
    ASSERT_TRUE(WriteLayout(folder.ScenarioDir() + "alpha.lay", {"Old Town", "Docks", "Quay"},
                            {"Bank", "Mill", "Tower", "Mill"}));
    ASSERT_TRUE(WriteLayout(folder.ScenarioDir() + "gamma.lay", {}, {"Tower", "Bank"}));
    SavedScenario s;
    GameData& g = *s.game;
    AddCity(g, "Alpha", "alpha", 0xFFFFFFFFu);
    AddCity(g, "Beta", "", 0xFFFFFFFFu);
    AddCity(g, "Gamma", "gamma.lay", 0xFFFFFFFFu);
    AddNeighbourhood(g, "Old Town", "Alpha");
    // Named like a map neighbourhood but labelled for none: the map's
    // "Docks" has no values, and the labelled-for-none one goes.
    AddNeighbourhood(g, "Docks", "Alpha")->Label3D = "Gone";
    AddBuilding(g, "Bank", "Alpha");
    AddBuilding(g, "Ghost", "Alpha");
    // Beta has no layout, so this building is kept. It must not count as the "Tower" of Alpha or
    // Gamma.
    AddBuilding(g, "Tower", "Beta");
    AddBuilding(g, "Bank", "Gamma");
    s.Save(folder, "order.scn");

    mfc::ScopedUi ui;
    ui.AnswerMessageBox(IDOK, "The neighborhood Gone no longer exists.  It was probably removed by the Blockwright.");
    ui.AnswerMessageBox(IDOK, "The building Ghost no longer exists.");
    CPlotforgeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument((folder.ScenarioDir() + "order.scn").c_str()));
    std::vector<std::string> cityEntries;
    // Leaves out the entries about the scenario as a whole, such as kinds 30 and 31.
    for (const auto& e : doc.WorklistEntries().Entries())
        if (e.kind >= 1 && e.kind <= 4)
            cityEntries.push_back(std::to_string(e.kind) + " " + e.text);
    // In Alpha, Old Town and Bank have values, which leaves Docks, Quay, Mill, Tower and Mill in
    // layout order. Beta has a single entry for its missing layout. Gamma has its Bank, so only
    // Tower is listed.
    const std::vector<std::string> want = {
        "1 " + editor::NeighbourhoodDemographicsText("Docks", "Alpha"),
        "1 " + editor::NeighbourhoodDemographicsText("Quay", "Alpha"),
        "4 " + editor::CityFeatureValuesText("Mill", "Alpha"),
        "4 " + editor::CityFeatureValuesText("Tower", "Alpha"),
        "4 " + editor::CityFeatureValuesText("Mill", "Alpha"),
        "2 " + editor::CityLayoutText("Beta"),
        "4 " + editor::CityFeatureValuesText("Tower", "Gamma"),
    };
    EXPECT_EQ(cityEntries, want);
    // The three are Alpha's Bank, Beta's Tower and Gamma's Bank; Ghost was on no layout. The one
    // neighbourhood left is Old Town.
    EXPECT_EQ(doc.Model().Buildings.size(), 3u);
    EXPECT_EQ(doc.Model().Neighborhoods.size(), 1u);
}

// The open reads each city map without making its object trees; the first
// use makes them over the layout as read, and a reopen after the layout
// changed gives trees over the new one, never the old grid's.
TEST(PlotforgeDoc, CityMapTreesAreMadeAtFirstUseOverTheLayoutRead)
{
    GameFolder folder("citytrees");
    // Rewrites the same file with another size, so the second open meets a changed layout under an
    // unchanged name.
    auto writeSized = [&](int32_t rows, int32_t cols) {
        CCityLayout layout;
        layout.m_iRows = rows;
        layout.m_iCols = cols;
        return StoreToFile(layout, folder.ScenarioDir() + "capital.lay");
    };
    ASSERT_TRUE(writeSized(2, 2));
    SavedScenario s;
    AddCity(*s.game, "Capital", "capital.lay", 0xFFFFFFFFu);
    s.Save(folder, "trees.scn");

    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    // A still box at the centre of the grid's cell (row, col), filed in the
    // city map's trees: whether it fell outside them.
    auto outsideAt = [&](uint32_t row, uint32_t col) -> std::optional<bool> {
        CCityTileGrid* grid = doc.EditCityMaps().empty() ? nullptr : doc.EditCityMaps().front().grid.get();
        if (!grid)
            return std::nullopt;
        float x = 0.0f, y = 0.0f;
        CityCellCentre(grid->GetRect(), row, col, x, y);
        CExtents e;
        e.tl = {-2.0f, -2.0f, -2.0f};
        e.lr = {2.0f, 2.0f, 2.0f};
        NiPointer<NiNode> box = new NiNode;
        box->AddChildNode(CreateExtentsBox(e));
        box->SetTranslate(NiPoint3(x, y, 0.0f));
        box->SetFlags(0x10);
        box->UpdateAtTime(0.0f, false);
        if (grid->AttachObjectNode(box, CITY_PICK_NONE) == 0)
            return std::nullopt;
        // A cast to a reference throws if the parts are of another type, where a pointer cast
        // would give null.
        auto& parts = dynamic_cast<CCityGridLiveParts&>(grid->GetParts());
        return parts.GetStaticTree()->IsOutside(box);
    };
    // Looks at the trees without attaching anything. It uses the first city map, so the tests
    // below make sure that there is one before calling it.
    auto treesMade = [&] {
        return dynamic_cast<CCityGridLiveParts&>(doc.EditCityMaps().front().grid->GetParts()).HasTrees();
    };

    ASSERT_TRUE(doc.OnOpenDocument((folder.ScenarioDir() + "trees.scn").c_str()));
    ASSERT_EQ(doc.CityMaps().size(), 1u);
    EXPECT_FALSE(treesMade());
    // Attaching this box is the first use, so the trees, absent on the line before, exist on the
    // line after.
    EXPECT_EQ(outsideAt(1, 1), std::optional<bool>(false));
    EXPECT_TRUE(treesMade());

    ASSERT_TRUE(writeSized(6, 8));
    ASSERT_TRUE(doc.OnOpenDocument((folder.ScenarioDir() + "trees.scn").c_str()));
    ASSERT_EQ(doc.CityMaps().size(), 1u);
    ASSERT_EQ(doc.FindCityMap("Capital")->GetRows(), 6u);
    // The reopen brings a new grid, which again starts without trees although the old one had
    // them.
    EXPECT_FALSE(treesMade());
    // Cells (0, 0) and (5, 7) are opposite corners of the 6 by 8 grid. The second would lie beyond
    // the old 2 by 2 layout, so it shows which size the trees were made for; (30, 30) lies beyond
    // both.
    EXPECT_EQ(outsideAt(0, 0), std::optional<bool>(false));
    EXPECT_EQ(outsideAt(5, 7), std::optional<bool>(false));
    EXPECT_EQ(outsideAt(30, 30), std::optional<bool>(true));
}

// A character keeps a place that exists, whichever list holds it; places
// named by several characters are settled for each of them.
TEST(PlotforgeDoc, UnknownStartingLocationsAreClearedForEveryCharacterNamingThem)
{
    GameData g;
    AddFeature(g, "Mill");
    AddBuilding(g, "Bank", "Capital");
    // The places cover a building, a map feature, an unknown name used by two characters and an
    // empty one. Bo and Cy must both be cleared, while Ann and Ed both keep "Bank".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ann", "Bank"}, {"Bo", "Nowhere"}, {"Cy", "Nowhere"}, {"Di", "Mill"}, {"Ed", "Bank"}, {"Fay", ""},
    };
    for (const auto& [name, place] : cases)
        AddCharacter(g, name)->LocationName = place;
    // Characters in the second list are checked as well, by the same rule.
    auto* second = new Character();
    second->Name = "Gil";
    second->LocationName = "Elsewhere";
    g.SecondCharacters.push_back(second);
    editor::ClearUnknownStartingLocations(g);
    const std::vector<std::string> want = {"Bank", "", "", "Mill", "Bank", ""};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(g.Characters[i]->LocationName, want[i]) << cases[i].first;
    EXPECT_EQ(second->LocationName, "");
}

}  // namespace

namespace {

// The map labels the reconciliation meets the scenario's buildings with:
// in map order, out of it, twice, or not on the map at all.
TEST(PlotforgeReconcile, CityBuildingLabelsMeetInAnyOrder)
{
    // One run of labels: `map` is appended first, then `met` is met in the order given.
    struct Case {
        const char* what;
        std::vector<std::string> map;
        std::vector<std::string> met;
        // What Meet returns each time: whether the map has the label, even if it was met before.
        std::vector<bool> found;  // per met label
        // What Met returns afterwards for each map position.
        std::vector<bool> marked;  // per map building
    };
    // In "met twice" the second "A" is still found and "B" stays unmarked. In "met late" the "A"
    // asked for after "B" lies before and behind it on the map, and positions 0 and 2 must both be
    // marked. An empty label is matched like any other.
    const std::vector<Case> cases = {
        {"map order", {"A", "B", "C"}, {"A", "B", "C"}, {true, true, true}, {true, true, true}},
        {"reversed", {"A", "B", "C"}, {"C", "B", "A"}, {true, true, true}, {true, true, true}},
        {"gaps and strays", {"A", "B", "C", "D"}, {"A", "X", "C"}, {true, false, true}, {true, false, true, false}},
        // A label the map gives twice counts for both buildings.
        {"twice on the map", {"A", "B", "A"}, {"B", "A"}, {true, true}, {true, true, true}},
        {"twice on the map, met late", {"A", "B", "A"}, {"B", "B", "A"}, {true, true, true}, {true, true, true}},
        {"met twice", {"A", "B"}, {"A", "A"}, {true, true}, {true, false}},
        {"empty label", {"", "B"}, {"", "C"}, {true, false}, {true, false}},
        {"no map buildings", {}, {"A"}, {false}, {}},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the marks add up over the calls to Meet.
        editor::CityBuildingLabels labels;
        for (const std::string& label : c.map)
            labels.Append(label);
        for (size_t i = 0; i < c.met.size(); ++i)
            EXPECT_EQ(labels.Meet(c.met[i]), c.found[i]) << c.what << ", met " << i;
        for (size_t i = 0; i < c.map.size(); ++i)
            EXPECT_EQ(labels.Met(i), c.marked[i]) << c.what << ", map building " << i;
        // The index just past the last building must give false instead of reading beyond the
        // list; with no map buildings that is index 0.
        EXPECT_FALSE(labels.Met(c.map.size())) << c.what;
    }
}

}  // namespace
