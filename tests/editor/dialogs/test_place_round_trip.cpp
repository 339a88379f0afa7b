// The place dialogs on the shipped sample: an edit in each reaches the saved
// scenario, and Cancel after edits leaves the model's saved bytes alike.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../SampleRoundTrip.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Building.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Scenario.h"

namespace {

using namespace place_ids;
using place_dialog_hands::FindTreeText;
using sample_round_trip::SampleRoundTrip;

// Returns the first entry whose Name matches exactly, or null when none does, and skips null
// entries in the list. The pointer is the model's own entry, not a copy, so callers copy out any
// value they need after the model may have changed.
const Neighborhood* NeighbourhoodNamed(const GameData& g, const std::string& name)
{
    for (const Neighborhood* n : g.Neighborhoods)
        if (n && n->Name == name)
            return n;
    return nullptr;
}

}  // namespace

TEST(PlaceRoundTrip, DemographicsEditReachesTheSavedScenario)
{
    SampleRoundTrip s("round-demographics");
    ASSERT_TRUE(s.opened);
    const Neighborhood* old = NeighbourhoodNamed(s.e.Model(), "Old Quarter");
    ASSERT_NE(old, nullptr);
    // The tree is searched by this map label, while the model is searched by Name, so the label is
    // taken from the model instead of being written out here.
    const std::string label = old->Label3D;
    const Neighborhood* harbourBefore = NeighbourhoodNamed(s.e.Model(), "Harbourside");
    ASSERT_NE(harbourBefore, nullptr);
    const int32_t unemployment = harbourBefore->Unemployment;
    // The handler has to be registered before OpenDemographics below, which brings up the dialog
    // it drives. A failed ASSERT inside it leaves just the lambda, so the test body still goes on
    // to the save.
    s.e.ui.OnModal(int(plotforge_ids::kDemographicsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        HTREEITEM item = FindTreeText(d.m_tree, d.m_tree.GetRootItem(), label);
        ASSERT_NE(item, nullptr);
        s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
        // The 2 is a slider position, not the stored value: for this place it has to come back as
        // Health 8 after the save.
        s.e.ui.DragSlider(mfc::ScopedUi::Item(d, int(kPlaceValueSliders[0])), 2);
        s.e.ui.Ok(d);
    });
    s.e.view->OpenDemographics("", "");
    // The checks that follow read the reopened document's model, not s.e.Model(), so an edit that
    // stayed in memory and missed the file fails here.
    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    const Neighborhood* saved = NeighbourhoodNamed(again->Model(), "Old Quarter");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Health, 8);
    const Neighborhood* harbour = NeighbourhoodNamed(again->Model(), "Harbourside");
    ASSERT_NE(harbour, nullptr);
    // A place merely opened keeps its value, though the scale has no step for it.
    EXPECT_EQ(harbour->Unemployment, unemployment);
#ifdef VLTR_VLTRSIM
    EXPECT_EQ(s.PlaySaved(30), 0);
#endif
}

TEST(PlaceRoundTrip, MapFeaturesAndCityMapsEditsReachTheSavedScenario)
{
    SampleRoundTrip s("round-features");
    ASSERT_TRUE(s.opened);
    std::string prison;
    for (const Building* b : s.e.Model().Buildings)
        if (b && b->Name == "Karsk Prison")
            prison = b->Label3D;
    // Catches both a sample without the building and a building whose label is empty; either would
    // leave nothing to look for in the tree.
    ASSERT_FALSE(prison.empty());
    s.e.ui.OnModal(int(plotforge_ids::kMapFeaturesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CMapFeaturesDlg&>(w);
        HTREEITEM item = FindTreeText(d.m_tree, d.m_tree.GetRootItem(), prison);
        ASSERT_NE(item, nullptr);
        // The sample's own picture of the prison shows.
        s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
        EXPECT_TRUE(d.HasPicture());
        s.e.ui.Type(mfc::ScopedUi::Item(d, int(kFeatureResilience)), "7");
        s.e.ui.Ok(d);
    });
    s.e.view->OpenMapFeatures("", "");
    {
        // The surrounding block closes the stream before the dialog opens, so both bytes are on
        // disk when the browse button reads the file. Without it they could still sit in the
        // stream's buffer.
        std::ofstream broken(s.folder + "Broken.lay", std::ios::binary);
        broken << "VL";
    }
    s.e.ui.OnModal(int(plotforge_ids::kCityMapsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CCityMapsDlg&>(w);
        // The row is found by the city name it shows, so the test doesn't depend on the order of
        // the rows; -1 means that no row shows it.
        int row = -1;
        for (int i = 0; i < kCityMapRows; ++i)
            if (mfc::ScopedUi::Text(mfc::ScopedUi::Item(d, int(kCityNameBoxes[i]))) == "Vellamar")
                row = i;
        ASSERT_GE(row, 0);
        s.e.ui.Type(mfc::ScopedUi::Item(d, int(kCityNoteBoxes[row])), "Capital city");
        // Both answers are set up before the click, because the click itself brings up the file
        // dialog and then the message about the unreadable file.
        s.e.ui.AnswerFileDialog(s.folder + "Broken.lay");
        s.e.ui.AnswerMessageBox(IDOK, "Broken.lay could not be read as a city map");
        s.e.ui.Click(mfc::ScopedUi::Item(d, int(CityBrowseButton(row))));
        // OK follows the refused file on purpose: the note typed in the same row must still be
        // saved, and the row's map must stay as it was.
        s.e.ui.Ok(d);
    });
    s.e.view->OnCityMaps();
    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    const GameData& g = again->Model();
    // Without this flag a building lost in the save would pass, since the loop would then check
    // nothing. The city loop below uses its flag the same way.
    bool found = false;
    for (const Building* b : g.Buildings)
        if (b && b->Name == "Karsk Prison") {
            found = true;
            EXPECT_EQ(b->m_resilience, 7);
        }
    EXPECT_TRUE(found);
    bool city = false;
    for (const CityData* c : g.Cities)
        if (c && c->Name == "Vellamar") {
            city = true;
            EXPECT_EQ(c->Description, "Capital city");
            // Broken.lay was picked for this row but refused, so the earlier file name has to
            // survive next to the new description.
            EXPECT_EQ(c->mapfilename, "Vellamar.lay");
        }
    EXPECT_TRUE(city);
#ifdef VLTR_VLTRSIM
    EXPECT_EQ(s.PlaySaved(30), 0);
#endif
}

TEST(PlaceRoundTrip, CancelInEachDialogLeavesTheSavedBytes)
{
    SampleRoundTrip s("round-cancel");
    ASSERT_TRUE(s.opened);
    // The baseline is a save made before any dialog opens, not the shipped files. Both sides of
    // the final comparison then come from the same save path, and differences that saving itself
    // makes do not count.
    std::unique_ptr<CPlotforgeDoc> before = s.SaveAndReopen();
    ASSERT_NE(before, nullptr);
    // Reads the file afresh at each call. Both saves write the same Sample.scn, so the first
    // contents must be copied out before the second save replaces them.
    auto bytes = [&] {
        std::ifstream in(s.folder + "Sample.scn", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    const std::string first = bytes();
    // Both folders are copied now because the City Maps step below picks a file from another
    // scenario's folder, and a cancelled pick must not move either of them.
    const std::string scenarioDir = s.e.Model().sScenPath;
    const std::string docDir = s.e.doc->m_strCurScenarioDir;
    s.e.ui.OnModal(int(plotforge_ids::kDemographicsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        // This name hides the outer string of saved bytes for the rest of the handler; here it is
        // the tree's root item.
        HTREEITEM first = d.m_tree.GetRootItem();
        HTREEITEM item = FindTreeText(d.m_tree, first, "Vellamar");
        ASSERT_NE(item, nullptr);
        HTREEITEM child = d.m_tree.GetChildItem(item);
        ASSERT_NE(child, nullptr);
        s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), child);
        s.e.ui.DragSlider(mfc::ScopedUi::Item(d, int(kPlaceValueSliders[0])), 0);
        s.e.ui.Cancel(d);
    });
    s.e.view->OpenDemographics("", "");
    s.e.ui.OnModal(int(plotforge_ids::kMapFeaturesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CMapFeaturesDlg&>(w);
        HTREEITEM item = d.m_tree.GetRootItem();
        // Goes down through first children without trying siblings, so it finds a feature just
        // when the leftmost branch leads to one. Otherwise item ends up null and the ASSERT below
        // reports it.
        while (item && d.m_tree.GetItemData(item) != kTreeFeature)
            item = d.m_tree.GetChildItem(item);
        ASSERT_NE(item, nullptr);
        s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
        EXPECT_TRUE(d.HasPicture());
        s.e.ui.Type(mfc::ScopedUi::Item(d, int(kFeatureResilience)), "1");
        s.e.ui.Cancel(d);
    });
    s.e.view->OpenMapFeatures("", "");
    const std::string other = s.e.folder.game.string() + "/Scenarios/Other/";
    std::filesystem::create_directories(other);
    // A copy of the sample's own map under another scenario's folder, so the pick differs in its
    // folder and not in its contents. The folder is created first because copy_file does not
    // create it.
    std::filesystem::copy_file(s.folder + "Vellamar.lay", other + "Vellamar.lay");
    s.e.ui.OnModal(int(plotforge_ids::kCityMapsDialog), [&](CWnd& w) {
        s.e.ui.Type(mfc::ScopedUi::Item(w, int(kCityNoteBoxes[0])), "note");
        s.e.ui.AnswerFileDialog(other + "Vellamar.lay");
        s.e.ui.Click(mfc::ScopedUi::Item(w, int(CityBrowseButton(0))));
        s.e.ui.Cancel(w);
    });
    s.e.view->OnCityMaps();
    EXPECT_EQ(s.e.Model().sScenPath, scenarioDir);
    EXPECT_EQ(s.e.doc->m_strCurScenarioDir, docDir);
    std::unique_ptr<CPlotforgeDoc> after = s.SaveAndReopen();
    ASSERT_NE(after, nullptr);
    // Read after the second save has replaced the file. Comparing inside EXPECT_TRUE makes a
    // failure print the short message instead of two whole binary files.
    EXPECT_TRUE(bytes() == first) << "the saved scenario changed";
}
