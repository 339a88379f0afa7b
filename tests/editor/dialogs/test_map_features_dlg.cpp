// The Map Features dialog: its tree, what a selection shows, the records the
// edits make, the image chooser, and the question and write at OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../images/TestImages.h"
#include "PlaceDialogHands.h"
#include "Code/Common/NationalMap/CRegionData.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameNationalMap.h"
#include "game/model/NationalMapFeature.h"

namespace {

using namespace place_ids;
using plotforge_fixture::WriteLayout;
using place_dialog_hands::DialogHands;

// A national map of the region North holding the features Farm (kind 5),
// Pass (kind 26), Hamlet (kind 3) and Plant (kind 0) and the cities Port
// and Vellamar, each with a Hall; the feature Lost has no region, and the
// region Shown is display-only with the feature Tower.
struct FeaturesWorld : DialogHands {
    // File names are appended to this directly, as in dir + city + ".lay", so it has to end in a
    // separator.
    std::string dir;
    explicit FeaturesWorld(const std::string& tag) : DialogHands(tag)
    {
        dir = e.folder.ScenarioDir();
        GameData& g = e.Model();
        g.sScenPath = dir;
        auto* national = new model::GameNationalMap();
        CVectorMap& map = national->Map();
        // Both region pointers are used further down, after the second AddRegion, so adding a
        // region must not move the earlier ones.
        CRegionData* north = map.AddRegion();
        north->m_name = "North";
        CRegionData* shown = map.AddRegion();
        shown->m_name = "Shown";
        shown->m_displayOnly = true;
        struct F {
            const char* name;
            uint32_t kind;
            bool city;
            CRegionData* region;
        };
        // Features stand 40 apart on one line, Farm at x = 20, Pass at 60 and so on to Tower at
        // 300, so no two share a position.
        int x = 20;
        for (const F& f : {F{"Farm", 5, false, north}, F{"Pass", 26, false, north}, F{"Hamlet", 3, false, north},
                           F{"Plant", 0, false, north}, F{"Port", 0, true, north}, F{"Vellamar", 0, true, north},
                           F{"Lost", 1, false, nullptr}, F{"Tower", 1, false, shown}}) {
            InteractiveMapFeature* made = map.AddCustomFeature(f.name, x, 40);
            x += 40;
            made->m_imfType = f.kind;
            made->m_has3dMap = f.city;
            made->m_region = f.region;
        }
        g.SetNationalMap(national);
        // Both cities get a building with the same label, so "Hall" alone is ambiguous and the
        // dialog has to tell places apart by label and city together.
        for (const char* city : {"Port", "Vellamar"}) {
            const std::string path = dir + city + ".lay";
            EXPECT_TRUE(WriteLayout(path, {}, {"Hall"}));
            e.doc->EditCityMaps().push_back({city, CCityMapsDlg::LoadCityMap(path)});
        }
    }
    // Registers the handler before opening the dialog, since OpenMapFeatures runs it modally. The
    // cast to a reference throws if some other window arrives. An empty name and city request no
    // particular place.
    void Run(const std::function<void(CMapFeaturesDlg&)>& act, const std::string& name = "",
             const std::string& city = "")
    {
        e.ui.OnModal(int(plotforge_ids::kMapFeaturesDialog),
                     [&](CWnd& w) { act(dynamic_cast<CMapFeaturesDlg&>(w)); });
        e.view->OpenMapFeatures(name, city);
    }
    // Returns an empty string when no category is selected, so -1 is not passed on as a row.
    std::string Category(CMapFeaturesDlg& d)
    {
        std::string text;
        if (d.m_category.GetCurSel() >= 0)
            d.m_category.GetLBText(d.m_category.GetCurSel(), text);
        return text;
    }
};

}  // namespace

TEST(MapFeaturesDlg, OpensWithNothingSelectedAndSkipsRegionsAndCities)
{
    FeaturesWorld w("features-open");
    w.Run([&](CMapFeaturesDlg& d) {
        EXPECT_EQ(d.m_tree.GetSelectedItem(), nullptr);
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, kFeatureName)));
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, kFeatureSignificance)));
        EXPECT_NE(w.Item(d, "Hall", "Port"), nullptr);
        EXPECT_NE(w.Item(d, "Hall", "Vellamar"), nullptr);
        // Tower, in a display-only region, and Lost, with no region, get no tree item.
        EXPECT_EQ(w.Item(d, "Tower"), nullptr);
        EXPECT_EQ(w.Item(d, "Lost"), nullptr);
        // Region and city rows are headings: a click on either must leave the selection empty.
        w.Click(d, "North");
        w.Click(d, "Port");
        EXPECT_EQ(d.m_tree.GetSelectedItem(), nullptr);
        w.e.ui.Cancel(d);
    });
}

TEST(MapFeaturesDlg, APlaceWithoutValuesShowsItsDefaults)
{
    FeaturesWorld w("features-defaults");
    struct Case {
        const char* feature;
        const char* category;
    };
    w.Run([&](CMapFeaturesDlg& d) {
        // The default category follows from the feature's kind on the map: 0 gives Custom, 3
        // Village, 5 Livestock Farm and 26 Mountain Pass.
        for (const Case& c : {Case{"Plant", "Custom"}, Case{"Hamlet", "Village"}, Case{"Farm", "Livestock Farm"},
                              Case{"Pass", "Mountain Pass"}}) {
            w.Click(d, c.feature);
            EXPECT_EQ(w.Text(d, kFeatureName), c.feature);
            EXPECT_EQ(w.Category(d), c.category) << c.feature;
            // Position 10 of the trackbar stands for a significance of 0, as the records in the
            // next test show.
            EXPECT_EQ(mfc::ScopedUi::Position(w.Control(d, kFeatureSignificance)), 10);
            EXPECT_EQ(w.Text(d, kFeatureResilience), "5");
        }
        EXPECT_EQ(d.m_category.GetCount(), 25);
        // Buildings have their own category list, so the box is refilled: 9 entries here against
        // 25 for a feature of the national map.
        w.Click(d, "Hall", "Port");
        EXPECT_EQ(w.Category(d), "None");
        EXPECT_EQ(d.m_category.GetCount(), 9);
        // Looking at five places must make no record; records come from edits.
        EXPECT_TRUE(d.m_records.empty());
        EXPECT_FALSE(d.m_bModified);
        // Every place is missing, the feature without a region too; Yes stays.
        w.e.ui.AnswerMessageBox(IDYES, "Values not specified for the following Map Features:\n\nFarm\nPass\n"
                                       "Hamlet\nPlant\nLost\nTower\nHall in Port\nHall in Vellamar\n\n"
                                       "Do you want to enter these now?");
        // Yes returns to the dialog, which is why a second OK can follow. No accepts the gaps and
        // closes it, with nothing stored.
        w.e.ui.Ok(d);
        w.e.ui.AnswerMessageBox(IDNO, "Values not specified");
        w.e.ui.Ok(d);
    });
    EXPECT_TRUE(w.e.Model().MapFeatures.empty());
}

TEST(MapFeaturesDlg, EditsMakeRecordsFromWhatWasShown)
{
    FeaturesWorld w("features-edits");
    w.Run([&](CMapFeaturesDlg& d) {
        w.Click(d, "Hamlet");
        // One typed field makes a whole record; the others are filled from the defaults on show.
        // Category 10 is the record's number for the Village shown, not the map's kind, which is 3
        // for Hamlet.
        w.Type(d, kFeatureShortName, "Ham");
        ASSERT_EQ(d.m_records.size(), 1u);
        // This reference is last read before the next edit adds a record, so it does not rely on
        // the elements staying in place.
        const MapFeatureValues& r = d.m_records[0];
        EXPECT_EQ(r.shortName, "Ham");
        EXPECT_EQ(r.category, 10);
        EXPECT_EQ(r.resilience, 5);
        EXPECT_EQ(r.economicSignificance, 0);
        EXPECT_EQ(r.name, "Hamlet");
        EXPECT_TRUE(d.m_bModified);

        // Releasing the trackbar stores what it shows.
        w.Click(d, "Farm");
        // The trackbar already stands at 10, so its value does not change; the release alone must
        // make Farm's record.
        w.e.ui.DragSlider(w.Control(d, kFeatureSignificance), 10);
        ASSERT_EQ(d.m_records.size(), 2u);
        EXPECT_EQ(d.m_records.back().mapName, "Farm");
        EXPECT_EQ(d.m_records.back().economicSignificance, 0);

        // Resilience typed out of range is held to 0..10 in the box.
        w.Type(d, kFeatureResilience, "15");
        EXPECT_NE(mfc::ScopedUi::Note(w.Control(d, kFeatureResilience)).find("from 0 to 10"), std::string::npos);
        EXPECT_EQ(w.Text(d, kFeatureResilience), "10");
        EXPECT_EQ(d.m_records.back().resilience, 10);
        // This number does not fit in 32 bits; it must still end at the upper limit of 10 and not
        // wrap round to something else.
        w.Type(d, kFeatureResilience, "99999999999");
        EXPECT_EQ(d.m_records.back().resilience, 10);
        // An emptied box counts as 0 and is refilled with it, so box and record agree.
        w.Type(d, kFeatureResilience, "");
        EXPECT_EQ(w.Text(d, kFeatureResilience), "0");
        EXPECT_EQ(d.m_records.back().resilience, 0);

        // A national-map feature keeps the name the map finds it by: another
        // name stays as typed until the box is left, then is refused with a
        // note.
        w.Type(d, kFeatureName, "Hamlet");
        EXPECT_EQ(w.Text(d, kFeatureName), "Hamlet");
        // Moving the focus to the tree is what leaves the box and triggers the refusal.
        w.e.ui.Focus(d.m_tree.GetSafeHwnd());
        EXPECT_EQ(w.Text(d, kFeatureName), "Farm");
        EXPECT_NE(mfc::ScopedUi::Note(w.Control(d, kFeatureName)).find("Map Name Kept: "), std::string::npos);
        w.Click(d, "Pass");
        // Leading blanks are dropped while typing, but the name itself stays until the box is
        // left.
        w.Type(d, kFeatureName, "  Gate");
        EXPECT_EQ(w.Text(d, kFeatureName), "Gate");
        // Selecting another feature also leaves the box. Farm already has a record, so the last
        // one is still that of Pass, with its map name kept.
        w.Click(d, "Farm");
        EXPECT_EQ(d.m_records.back().name, "Pass");

        // Same-labelled buildings of two cities keep two records.
        w.Click(d, "Hall", "Port");
        w.Type(d, kFeatureShortName, "PH");
        w.Click(d, "Hall", "Vellamar");
        w.Type(d, kFeatureShortName, "VH");
        // Both buildings are labelled Hall, so the later record gets a suffix to keep its name
        // distinct.
        EXPECT_EQ(d.m_records.back().name, "Hall_2");
        // Going back to Port must bring up PH and not VH, which needs the city in the record
        // lookup.
        w.Click(d, "Hall", "Port");
        EXPECT_EQ(w.Text(d, kFeatureShortName), "PH");
        // Hamlet, Farm, Pass and both halls now have records. The three names follow each other
        // directly in the expected text, so no other place can stand between them.
        w.e.ui.AnswerMessageBox(IDNO, "Plant\nLost\nTower\n");
        w.e.ui.Ok(d);
    });
    GameData& g = w.e.Model();
    // Hamlet, Farm and Pass are stored as map features, the two halls as buildings.
    EXPECT_EQ(g.MapFeatures.size(), 3u);
    ASSERT_EQ(g.Buildings.size(), 2u);
    // Picks Port's building by its city, so the test does not depend on the order in which the two
    // were written.
    EXPECT_EQ(g.Buildings[0]->CityName == "Port" ? g.Buildings[0]->ShortName : g.Buildings[1]->ShortName, "PH");
    EXPECT_TRUE(w.e.doc->IsModified());
}

TEST(MapFeaturesDlg, ImageChosenAnywhereIsStoredUnderTheImagesFolder)
{
    FeaturesWorld w("features-image");
    // Lies outside the scenario's image folder, so the path shown afterwards cannot simply be the
    // one chosen.
    const std::string other = w.e.folder.base.string() + "/pictures/";
    std::filesystem::create_directories(other);
    {
        testimages::TestImage image = testimages::Gradient(128, 128);
        const std::vector<uint8_t> bytes = testimages::Targa(image, 32);
        // The stream closes at the end of this block, which puts the whole picture on disk before
        // the dialog opens it.
        std::ofstream out(other + "mine.tga", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    w.Run([&](CMapFeaturesDlg& d) {
        w.Click(d, "Plant");
        w.e.ui.AnswerFileDialog(other + "mine.tga");
        w.e.ui.Click(w.Control(d, kFeatureImageBrowse));
        EXPECT_EQ(w.Text(d, kFeatureImageFile), "./gui/images/mine.tga");
        ASSERT_FALSE(d.m_records.empty());
        // The record keeps doubled slashes while the box shows single ones; the two forms must not
        // be mixed up when comparing or writing.
        EXPECT_EQ(d.m_records.back().imageFile, ".//gui//images//mine.tga");
        w.e.ui.Cancel(d);
    });
    // Choosing a picture made a record in the dialog, but Cancel must keep it out of the model.
    EXPECT_TRUE(w.e.Model().MapFeatures.empty());
}

TEST(MapFeaturesDlg, AStoredPictureNameShowsAsAPlainPathAndIsWrittenBackAsStored)
{
    FeaturesWorld w("features-image-shown");
    // The hall's picture among the scenario's own, the chosen one elsewhere.
    const std::string other = w.e.folder.base.string() + "/pictures/";
    for (const std::string& file : {w.dir + "gui/images/hall.tga", other + "mine.tga"}) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        const std::vector<uint8_t> bytes = testimages::Targa(testimages::Gradient(64, 64), 32);
        // Closed at the end of each pass, so both pictures are complete before the dialog reads
        // them.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto* hall = new Building();
    // Label and city tie this building to the Hall in Vellamar's layout; its own name differs from
    // the label.
    hall->Label3D = "Hall";
    hall->CityName = "Vellamar";
    hall->Name = "Town Hall";
    hall->ImageFilename = ".//gui//images//hall.tga";
    w.e.Model().Buildings.push_back(hall);
    w.Run(
        [&](CMapFeaturesDlg& d) {
            EXPECT_EQ(w.Text(d, kFeatureImageFile), "./gui/images/hall.tga");
            // The stored name has to lead to the hall.tga written under the scenario folder above,
            // so a shown path alone is not enough.
            EXPECT_TRUE(d.HasPicture());
            w.e.ui.AnswerFileDialog(other + "mine.tga");
            w.e.ui.Click(w.Control(d, kFeatureImageBrowse));
            EXPECT_EQ(w.Text(d, kFeatureImageFile), "./gui/images/mine.tga");
            // The other places still lack values, so OK asks first; No lets it write.
            w.e.ui.AnswerMessageBox(IDNO, "Values not specified");
            w.e.ui.Ok(d);
        },
        "Hall", "Vellamar");
    // Read through the pointer made before the dialog, so OK has to update this building in place.
    // The new name is back in the doubled-slash form.
    EXPECT_EQ(hall->ImageFilename, ".//gui//images//mine.tga");
}

TEST(MapFeaturesDlg, OpensAtTheRequestedBuildingOfItsCity)
{
    FeaturesWorld w("features-request");
    GameData& g = w.e.Model();
    auto* hall = new Building();
    hall->Label3D = "Hall";
    hall->CityName = "Vellamar";
    hall->Name = "Town Hall";
    // Differs from the default of 5, so showing 3 proves that the stored value was read.
    hall->m_resilience = 3;
    hall->ImageFilename = "";
    g.Buildings.push_back(hall);
    w.Run(
        [&](CMapFeaturesDlg& d) {
            HTREEITEM sel = d.m_tree.GetSelectedItem();
            ASSERT_NE(sel, nullptr);
            // Port has a Hall as well; the parent row shows that the city of the request was
            // respected.
            EXPECT_EQ(d.m_tree.GetItemText(d.m_tree.GetParentItem(sel)), "Vellamar");
            // The box shows the building's stored name, while the request found it by its label.
            EXPECT_EQ(w.Text(d, kFeatureName), "Town Hall");
            EXPECT_EQ(w.Text(d, kFeatureResilience), "3");
            w.e.ui.Cancel(d);
        },
        "Hall", "Vellamar");
}
