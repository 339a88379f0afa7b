// The City Maps dialog: its rows, the browse checks, what OK links and reads,
// the city-only rename, and Cancel leaving everything as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../shell/ViewFixture.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/Worklist.h"
#include "game/model/GameNationalMap.h"

namespace {

using namespace place_ids;
using plotforge_fixture::AddCity;
using plotforge_fixture::WriteLayout;
using view_fixture::StartedEditor;

// The editor with a scenario folder and, unless city-only, a national map
// of the given features (name, has a city map).
struct CityMapsWorld {
    // The started editor comes first, because the constructor's body reads the scenario folder and
    // the model from it.
    StartedEditor e;
    std::string dir;
    explicit CityMapsWorld(const std::string& tag,
                           const std::vector<std::pair<std::string, bool>>& features = {})
        : e(tag)
    {
        dir = e.folder.ScenarioDir();
        GameData& g = e.Model();
        // The model and the document each hold the scenario's folder. They start out equal, and
        // the tests check them one by one after a layout from another folder is chosen.
        g.sScenPath = dir;
        e.doc->m_strCurScenarioDir = dir;
        if (!features.empty()) {
            auto* national = new model::GameNationalMap();
            // Features are set 40 apart on one line, at x = 20, 60, 100 and so on, so no two share
            // a place. Without features no national map is set, and that makes the scenario
            // city-only.
            int x = 20;
            for (const auto& [name, city] : features) {
                InteractiveMapFeature* f = national->Map().AddCustomFeature(name.c_str(), x, 40);
                f->m_has3dMap = city;
                x += 40;
            }
            g.SetNationalMap(national);
        }
    }
    // Runs the dialog from the main form; `act` works in it.
    void Run(const std::function<void(CCityMapsDlg&)>& act)
    {
        // The handler has to be registered before OnCityMaps opens the dialog, for it runs while
        // that call is waiting. `act` must end the dialog with OK or Cancel.
        e.ui.OnModal(int(plotforge_ids::kCityMapsDialog), [&](CWnd& w) { act(dynamic_cast<CCityMapsDlg&>(w)); });
        e.view->OnCityMaps();
    }
    std::string Box(CWnd& d, UINT id) const { return mfc::ScopedUi::Text(mfc::ScopedUi::Item(d, int(id))); }
    bool On(CWnd& d, UINT id) const { return mfc::ScopedUi::Enabled(mfc::ScopedUi::Item(d, int(id))); }
    // Queues the file chooser's answer, then clicks the row's button, which uses it up. An empty
    // path stands for Cancel in the chooser.
    void Browse(CWnd& d, int row, const std::string& path)
    {
        e.ui.AnswerFileDialog(path);
        e.ui.Click(mfc::ScopedUi::Item(d, int(CityBrowseButton(row))));
    }
    // Returns the document's own grid, or null when the city has none. Tests compare the pointer
    // to see whether a layout was read anew.
    const CCityTileGrid* Grid(const std::string& city) const { return e.doc->FindCityMap(city); }
};

}  // namespace

TEST(CityMapsDlg, RowsFollowTheCityFeatures)
{
    // Bridge and Pass have no city map and lie between the cities. The three cities therefore have
    // to close up into rows 0, 1 and 2 with no gap.
    CityMapsWorld w("citymaps-rows", {{"Port", true}, {"Bridge", false}, {"Vellamar", true}, {"Pass", false},
                                      {"Karsk", true}});
    GameData& g = w.e.Model();
    AddCity(g, "Port", "port", 1)->Description = "Harbour";
    AddCity(g, "Vellamar", "Vellamar.lay", 2);
    AddCity(g, "Karsk", "", 3);
    w.Run([&](CCityMapsDlg& d) {
        EXPECT_EQ(w.Box(d, kCityNameHeading), "National Map City Name");
        EXPECT_EQ(w.Box(d, kCityNameBoxes[0]), "Port");
        EXPECT_EQ(w.Box(d, kCityNameBoxes[1]), "Vellamar");
        EXPECT_EQ(w.Box(d, kCityNameBoxes[2]), "Karsk");
        // A bare stored name is shown as its layout.
        EXPECT_EQ(w.Box(d, CityFileBox(0)), w.dir + "port.lay");
        EXPECT_EQ(w.Box(d, CityFileBox(1)), w.dir + "Vellamar.lay");
        // A city with no layout shows an empty box here; in a city-only scenario the box shows the
        // folder instead.
        EXPECT_EQ(w.Box(d, CityFileBox(2)), "");
        EXPECT_EQ(w.Box(d, kCityNoteBoxes[0]), "Harbour");
        // Rows 0 to 2 hold cities and can be used; the remaining rows stay disabled.
        for (int row = 0; row < kCityMapRows; ++row) {
            EXPECT_EQ(w.On(d, CityBrowseButton(row)), row < 3) << row;
            EXPECT_EQ(w.On(d, kCityNoteBoxes[row]), row < 3) << row;
        }
        // Showing "port" as port.lay is display alone and must not count as a change.
        EXPECT_FALSE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
    // Cancel: the stored name stays bare.
    EXPECT_EQ(g.Cities[0]->mapfilename, "port");
    EXPECT_FALSE(w.e.doc->IsModified());
}

TEST(CityMapsDlg, MoreThanTwelveCitiesAreToldOnce)
{
    std::vector<std::pair<std::string, bool>> features;
    // Fourteen cities, City0 to City13, meet twelve rows: City11 fills the last one and two are
    // left over, the number that the message has to give.
    for (int i = 0; i < 14; ++i)
        features.push_back({"City" + std::to_string(i), true});
    CityMapsWorld w("citymaps-many", features);
    // Queued before Run, because the message comes up while the dialog opens, before a callback
    // could answer it.
    w.e.ui.AnswerMessageBox(IDOK, "2 more cities");
    w.Run([&](CCityMapsDlg& d) {
        EXPECT_EQ(w.Box(d, kCityNameBoxes[11]), "City11");
        EXPECT_TRUE(w.On(d, CityBrowseButton(11)));
        w.e.ui.Cancel(d);
    });
}

TEST(CityMapsDlg, BrowseChecksTheFileAndOkLinksIt)
{
    CityMapsWorld w("citymaps-browse", {{"Port", true}});
    GameData& g = w.e.Model();
    CityData* port = AddCity(g, "Port", "", 1);
    // Puts in the entry of a city that still lacks a layout, so that OK has something to settle.
    w.e.doc->WorklistEntries().Add({2, editor::CityLayoutText("Port"), "Port", "", ""});
    // The capital extension is deliberate: browsing to X.LAY below has to pass the check for .lay
    // files.
    ASSERT_TRUE(WriteLayout(w.dir + "X.LAY", {"Docks"}, {"Hall"}));
    w.Run([&](CCityMapsDlg& d) {
        // Cancel in the file dialog changes nothing.
        w.Browse(d, 0, "");
        EXPECT_FALSE(d.m_bModified);
        // No x.map is written by this test, so the refusal rests on the extension and not on the
        // contents.
        w.e.ui.AnswerMessageBox(IDOK, w.dir + "x.map is not a .lay city map file");
        w.Browse(d, 0, w.dir + "x.map");
        EXPECT_EQ(w.Box(d, CityFileBox(0)), "");
        EXPECT_FALSE(d.m_bModified);
        w.Browse(d, 0, w.dir + "X.LAY");
        EXPECT_EQ(w.Box(d, CityFileBox(0)), w.dir + "X.LAY");
        EXPECT_TRUE(d.m_bModified);
        // Nothing is linked before OK.
        EXPECT_EQ(port->mapfilename, "");
        w.e.ui.Ok(d);
    });
    // Just the file's name is stored, in the case it was chosen in. The folder is kept once for
    // the scenario.
    EXPECT_EQ(port->mapfilename, "X.LAY");
    EXPECT_EQ(g.sScenPath, w.dir);
    ASSERT_NE(w.Grid("Port"), nullptr);
    const editor::Worklist& list = w.e.doc->WorklistEntries();
    // Linking settles the city's own entry, and reading the layout brings a new one for its
    // neighbourhood Docks.
    EXPECT_FALSE(list.Contains(editor::CityLayoutText("Port")));
    EXPECT_TRUE(list.Contains(editor::NeighbourhoodDemographicsText("Docks", "Port")));
    EXPECT_TRUE(w.e.doc->IsModified());

    // The same file again does nothing.
    const CCityTileGrid* grid = w.Grid("Port");
    w.Run([&](CCityMapsDlg& d) {
        w.Browse(d, 0, w.dir + "X.LAY");
        EXPECT_FALSE(d.m_bModified);
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(w.Grid("Port"), grid);
}

TEST(CityMapsDlg, AnUnreadableLayoutIsToldAndTheOldLinkKept)
{
    CityMapsWorld w("citymaps-broken", {{"Vellamar", true}});
    GameData& g = w.e.Model();
    CityData* city = AddCity(g, "Vellamar", "Vellamar.lay", 1);
    ASSERT_TRUE(WriteLayout(w.dir + "Vellamar.lay", {"Old Quarter"}, {}));
    // Gives the city a loaded grid before the dialog opens, so there is an old link that a refused
    // file could damage.
    w.e.doc->EditCityMaps().push_back({"Vellamar", CCityMapsDlg::LoadCityMap(w.dir + "Vellamar.lay")});
    ASSERT_NE(w.Grid("Vellamar"), nullptr);
    const CCityTileGrid* before = w.Grid("Vellamar");
    {
        // The block closes the stream, so the two bytes are on disk before the file is read. It
        // exists but is too short for a layout, unlike Missing.lay; loading gives null for both.
        std::ofstream broken(w.dir + "Broken.lay", std::ios::binary);
        broken << "VL";
    }
    EXPECT_EQ(CCityMapsDlg::LoadCityMap(w.dir + "Broken.lay"), nullptr);
    EXPECT_EQ(CCityMapsDlg::LoadCityMap(w.dir + "Missing.lay"), nullptr);
    // Refused at the browse, in this folder and in another: the row, the
    // dialog's changes and the scenario's folder stay as they were.
    const std::string other = w.e.folder.game.string() + "/Scenarios/Other/";
    std::filesystem::create_directories(other);
    // The same broken bytes in a second folder show that a refused file does not move the scenario
    // there either.
    std::filesystem::copy_file(w.dir + "Broken.lay", other + "Broken.lay");
    w.Run([&](CCityMapsDlg& d) {
        const std::string shown = d.m_files[0].GetWindowTextString();
        for (const std::string& file : {w.dir + "Broken.lay", other + "Broken.lay"}) {
            w.e.ui.AnswerMessageBox(IDOK, file + " could not be read as a city map; the row keeps its layout.");
            w.Browse(d, 0, file);
            EXPECT_EQ(d.m_files[0].GetWindowTextString(), shown) << file;
            EXPECT_FALSE(d.m_bModified) << file;
        }
        // OK follows two refusals, so it has no change to apply: the document stays unmodified and
        // the old grid is still the same object.
        w.e.ui.Ok(d);
    });
    EXPECT_FALSE(w.e.doc->IsModified());
    EXPECT_EQ(g.sScenPath, w.dir);
    EXPECT_EQ(w.e.doc->m_strCurScenarioDir, w.dir);
    EXPECT_EQ(city->mapfilename, "Vellamar.lay");
    EXPECT_EQ(w.Grid("Vellamar"), before);
}

TEST(CityMapsDlg, AnotherFolderBecomesTheScenarioFolderOnlyAtOk)
{
    CityMapsWorld w("citymaps-folder", {{"Port", true}});
    GameData& g = w.e.Model();
    CityData* port = AddCity(g, "Port", "", 1);
    const std::string other = w.e.folder.game.string() + "/Scenarios/Other/";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(WriteLayout(other + "port.lay", {"Docks"}, {}));
    // The same choice is made twice, first ended with Cancel and then with OK. What differs
    // afterwards is therefore the work of OK.
    w.Run([&](CCityMapsDlg& d) {
        w.Browse(d, 0, other + "port.lay");
        EXPECT_EQ(g.sScenPath, w.dir);
        EXPECT_EQ(w.e.doc->m_strCurScenarioDir, w.dir);
        w.e.ui.Cancel(d);
    });
    EXPECT_EQ(g.sScenPath, w.dir);
    EXPECT_EQ(w.e.doc->m_strCurScenarioDir, w.dir);
    EXPECT_EQ(port->mapfilename, "");
    EXPECT_EQ(w.Grid("Port"), nullptr);

    w.Run([&](CCityMapsDlg& d) {
        w.Browse(d, 0, other + "port.lay");
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(g.sScenPath, other);
    EXPECT_EQ(w.e.doc->m_strCurScenarioDir, other);
    // The bare name is enough, because the scenario's folder has moved to the one that holds the
    // file.
    EXPECT_EQ(port->mapfilename, "port.lay");
    EXPECT_NE(w.Grid("Port"), nullptr);
}

// The chooser opens in the scenario's own folder, wherever the editor last
// opened a scenario, then in the folder of the layout chosen last.
TEST(CityMapsDlg, TheChooserOpensWhereTheScenarioLies)
{
    CityMapsWorld w("citymaps-chooser", {{"Port", true}});
    AddCity(w.e.Model(), "Port", "", 1);
    // Points the document at a different folder from the model's. The first chooser's folder,
    // expected to be the scenario's own, then cannot have come from this value.
    w.e.doc->m_strCurScenarioDir = w.e.folder.game.string() + "/Scenarios/";
    const std::string other = w.e.folder.game.string() + "/Scenarios/Other/";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(WriteLayout(other + "port.lay", {"Docks"}, {}));
    w.Run([&](CCityMapsDlg& d) {
        w.Browse(d, 0, other + "port.lay");
        // The second chooser is cancelled; it is opened just so that its starting folder is
        // logged.
        w.Browse(d, 0, "");
        w.e.ui.Cancel(d);
    });
    std::vector<std::string> folders;
    // Takes the folder out of each logged file dialog. It stands between ` in "`, which is 5
    // characters long, and `" as `: with these at 16 and 40, the folder starts at 21 and is 40 -
    // 16 - 5 = 19 long.
    for (const std::string& call : w.e.ui.Calls())
        if (call.rfind("FileDialog ", 0) == 0)
            folders.push_back(call.substr(call.find(" in \"") + 5, call.find("\" as ") - call.find(" in \"") - 5));
    EXPECT_EQ(folders, (std::vector<std::string>{w.dir, other}));
}

// A city-only scenario's city keeps a name: an emptied name box is refused
// at OK with a word, and the city keeps its name.
TEST(CityMapsDlg, CityOnlyNameCannotBeEmptied)
{
    // With no features given there is no national map, so the scenario is city-only and its name
    // box can be edited.
    CityMapsWorld w("citymaps-noname");
    CityData* city = AddCity(w.e.Model(), "Port", "", 1);
    w.Run([&](CCityMapsDlg& d) {
        const HWND name = mfc::ScopedUi::Item(d, int(kCityNameBoxes[0]));
        w.e.ui.Type(name, "");
        w.e.ui.AnswerMessageBox(IDOK, "A city's name cannot be empty.");
        // This OK is refused and the dialog stays open, which the visibility check confirms. The
        // callback can then type a name and press OK again to end it.
        w.e.ui.Ok(d);
        EXPECT_TRUE(mfc::ScopedUi::Visible(d.GetSafeHwnd()));
        w.e.ui.Type(name, "Harbourton");
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(city->Name, "Harbourton");
}

TEST(CityMapsDlg, CityOnlyRenameAndNotes)
{
    CityMapsWorld w("citymaps-cityonly");
    GameData& g = w.e.Model();
    // Linked to no layout yet, so it has its worklist entry.
    CityData* city = AddCity(g, "Port", "", 1);
    // The city carries its name twice, and the rename has to reach both, as the checks after OK
    // show.
    city->IMFname = "Port";
    ASSERT_TRUE(WriteLayout(w.dir + "port.lay", {"Docks"}, {}));
    // The document finds a grid by its city's name, so the rename must change this entry too or
    // the grid would no longer be found.
    w.e.doc->EditCityMaps().push_back({"Port", CCityMapsDlg::LoadCityMap(w.dir + "port.lay")});
    w.e.doc->WorklistEntries().Add({2, editor::CityLayoutText("Port"), "Port", "", ""});
    w.Run([&](CCityMapsDlg& d) {
        EXPECT_EQ(w.Box(d, kCityNameHeading), "City Name");
        EXPECT_EQ(w.Box(d, kCityNameBoxes[0]), "Port");
        // With no layout linked, the city-only row shows the bare folder. The grid added above
        // does not count as a link, since the city's file name is empty.
        EXPECT_EQ(w.Box(d, CityFileBox(0)), w.dir);
        EXPECT_TRUE(w.On(d, CityBrowseButton(0)));
        EXPECT_FALSE(w.On(d, CityBrowseButton(1)));
        w.e.ui.Type(mfc::ScopedUi::Item(d, int(kCityNameBoxes[0])), "Harbourton");
        w.e.ui.Type(mfc::ScopedUi::Item(d, int(kCityNoteBoxes[0])), "Capital city");
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(city->Name, "Harbourton");
    EXPECT_EQ(city->IMFname, "Harbourton");
    EXPECT_EQ(city->Description, "Capital city");
    EXPECT_EQ(w.e.doc->CityMaps().front().city, "Harbourton");
    const editor::Worklist& list = w.e.doc->WorklistEntries();
    // The entry's text contains the city's name, so the old text has to go and the new one take
    // its place. The city still has no layout, so the entry itself remains.
    EXPECT_FALSE(list.Contains(editor::CityLayoutText("Port")));
    EXPECT_TRUE(list.Contains(editor::CityLayoutText("Harbourton")));
}

TEST(CityMapsDlg, CityOnlyWithoutACityShowsAnEmptyRow)
{
    CityMapsWorld w("citymaps-nocity");
    w.Run([&](CCityMapsDlg& d) {
        EXPECT_EQ(w.Box(d, kCityNameBoxes[0]), "");
        // Typing into a row without a city behind it is allowed, but OK has nowhere to put the
        // note and must not create a city for it.
        w.e.ui.Type(mfc::ScopedUi::Item(d, int(kCityNoteBoxes[0])), "note");
        w.e.ui.Ok(d);
    });
    EXPECT_TRUE(w.e.Model().Cities.empty());
}

TEST(CityMapsDlg, TemplateHoldsTheTwelveRows)
{
    // Reads the dialog's template directly, without opening the dialog, so a missing box is found
    // even if no other test uses it.
    const mfc::DialogResource* d = mfc::FindDialogResource(int(plotforge_ids::kCityMapsDialog));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cx, 674);
    EXPECT_EQ(d->cy, 271);
    // The first control with the id decides, by its kind. An id that is not in the template gives
    // false, just as a wrong kind does.
    auto has = [&](UINT id, mfc::Kind kind) {
        for (const mfc::ControlResource& c : d->controls)
            if (c.id == int(id))
                return c.kind == kind;
        return false;
    };
    // Each of the rows needs its name box, file box, browse button and note box under the ids that
    // the dialog's code computes from the row number.
    for (int row = 0; row < kCityMapRows; ++row) {
        EXPECT_TRUE(has(kCityNameBoxes[row], mfc::Kind::Edit)) << row;
        EXPECT_TRUE(has(CityFileBox(row), mfc::Kind::Edit)) << row;
        EXPECT_TRUE(has(CityBrowseButton(row), mfc::Kind::Button)) << row;
        EXPECT_TRUE(has(kCityNoteBoxes[row], mfc::Kind::Edit)) << row;
    }
    EXPECT_TRUE(has(kCityNameHeading, mfc::Kind::Static));
    EXPECT_TRUE(has(kCityFileHeading, mfc::Kind::Static));
    EXPECT_TRUE(has(kCityNotesHeading, mfc::Kind::Static));
    EXPECT_TRUE(mfc::RefusedResources().empty());
}
