// The Demographics dialog: its tree, what a selection shows, the records the
// edits make, the alliance slots, and the question and write at OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlaceDialogHands.h"
#include "Code/Common/NationalMap/CRegionData.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/Worklist.h"
#include "game/model/GameNationalMap.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/SupportSet.h"

namespace {

using namespace place_ids;
using plotforge_fixture::AddNeighbourhood;
using plotforge_fixture::WriteLayout;
using place_dialog_hands::DialogHands;

// Regions North and South; Port (in North) with Centre and Docks, Vellamar
// (in South) with Centre and Harbourside. The model has Centre of Vellamar
// (two religions) and Harbourside (Unemployment 1); two alliances.
struct PlacesWorld : DialogHands {
    Neighborhood* centre = nullptr;
    Neighborhood* harbour = nullptr;
    explicit PlacesWorld(const std::string& tag) : DialogHands(tag)
    {
        GameData& g = e.Model();
        const std::string dir = e.folder.ScenarioDir();
        g.sScenPath = dir;
        // Christian Orthodox stands before Christian, so a search that matched only the beginning
        // of a name would choose the wrong entry. The positions matter: the indices 6 and 7 given
        // to Centre below point into this list.
        g.CulturalAttitudeNames = {"Male", "Female", "16-34", "35-64", "65+", "Christian Orthodox", "Christian",
                                   "Muslim", "", "", "", "Kasric", "", "", "", "", ""};
        auto* national = new model::GameNationalMap();
        CVectorMap& map = national->Map();
        map.m_countryName = "Landia";
        CRegionData* north = map.AddRegion();
        north->m_name = "North";
        CRegionData* south = map.AddRegion();
        south->m_name = "South";
        InteractiveMapFeature* port = map.AddCustomFeature("Port", 20, 40);
        port->m_has3dMap = true;
        port->m_region = north;
        InteractiveMapFeature* vell = map.AddCustomFeature("Vellamar", 60, 40);
        vell->m_has3dMap = true;
        vell->m_region = south;
        g.SetNationalMap(national);
        // The layouts must be on disk before LoadCityMap reads them below. These checks are EXPECT
        // because gtest's ASSERT cannot be used in a constructor.
        EXPECT_TRUE(WriteLayout(dir + "Port.lay", {"Centre", "Docks"}, {}));
        EXPECT_TRUE(WriteLayout(dir + "Vellamar.lay", {"Centre", "Harbourside"}, {}));
        e.doc->EditCityMaps().push_back({"Port", CCityMapsDlg::LoadCityMap(dir + "Port.lay")});
        e.doc->EditCityMaps().push_back({"Vellamar", CCityMapsDlg::LoadCityMap(dir + "Vellamar.lay")});
        // A new scenario has its two alliances.
        EXPECT_EQ(g.PoliticalOrgs.size(), 2u);
        // Both cities have a Centre, but only Vellamar's gets a record, so code that looked a
        // place up by name alone would mix the two.
        centre = AddNeighbourhood(g, "Centre", "Vellamar");
        centre->Name = "Centre";
        centre->CulturalLabels = {"Christian", "Muslim"};
        centre->CulturalLabelIndices = {6, 7};
        harbour = AddNeighbourhood(g, "Harbourside", "Vellamar");
        harbour->Unemployment = 1;
        // The fraction is deliberate test data: the dialog's records hold whole percents, so
        // writing an unedited place back would lose the .4.
        harbour->PercentOfPopulation = 12.4f;
    }
    // The handler is registered before the dialog opens, because OpenDemographics runs it modally.
    // Empty name and city open it without a selection, and act has to close it.
    void Run(const std::function<void(CDemographicsDlg&)>& act, const std::string& name = "",
             const std::string& city = "")
    {
        e.ui.OnModal(int(plotforge_ids::kDemographicsDialog),
                     [&](CWnd& w) { act(dynamic_cast<CDemographicsDlg&>(w)); });
        e.view->OpenDemographics(name, city);
    }
    std::string Combo(CComboBox& c)
    {
        std::string text;
        // Without a selection GetCurSel is negative and there is no entry to read, so the result
        // is an empty string.
        if (c.GetCurSel() >= 0)
            c.GetLBText(c.GetCurSel(), text);
        return text;
    }
};

// Vellamar's two neighbourhoods have records in the model, so the question names only the two
// regions and the two places in Port, regions first.
const char* const kMissingAll = "Values not specified for following Regions/Neighborhoods:\n\nNorth\nSouth\n"
                                "Centre in Port\nDocks in Port\n\nDo you want to enter these now?";

}  // namespace

TEST(DemographicsDlg, FromTheButtonNothingIsSelected)
{
    PlacesWorld w("demo-button");
    w.Run([&](CDemographicsDlg& d) {
        EXPECT_EQ(d.m_tree.GetSelectedItem(), nullptr);
        EXPECT_EQ(d.m_tree.GetItemText(d.m_tree.GetRootItem()), "Landia");
        EXPECT_NE(w.Item(d, "Docks", "Port"), nullptr);
        // One control of each sort stands for the rest: with no place selected there is nothing an
        // edit could be stored in.
        for (UINT id : {kPlaceGameName, kPlacePercent, kPlaceNotes, kPlaceValueSliders[0], kPlaceLabelCombos[2]})
            EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, id))) << id;
        // The country and the cities only group the tree. Clicking them leaves the selection
        // empty, unlike the region clicked further down.
        w.Click(d, "Landia");
        w.Click(d, "Port");
        EXPECT_EQ(d.m_tree.GetSelectedItem(), nullptr);
        // Two alliances: the last two slots keep their texts and stay off.
        EXPECT_EQ(w.Text(d, kPlaceAllianceLabels[0]), w.e.Model().PoliticalOrgs[0]->Name);
        EXPECT_EQ(w.Text(d, kPlaceAllianceLabels[2]), "Alliance 3");
        EXPECT_EQ(w.Text(d, kPlaceAllianceLabels[3]), "Alliance 4");
        w.Click(d, "North");
        // Slots 0 and 1 have an alliance behind them, so their sliders come on with the selection;
        // the other two have none and stay off.
        EXPECT_TRUE(mfc::ScopedUi::Enabled(w.Control(d, kPlaceSupportSliders[1])));
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, kPlaceSupportSliders[2])));
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, kPlaceSupportSliders[3])));
        w.e.ui.Cancel(d);
    });
}

TEST(DemographicsDlg, OpensAtTheNeighbourhoodOfItsOwnCity)
{
    PlacesWorld w("demo-request");
    w.Run(
        [&](CDemographicsDlg& d) {
            HTREEITEM sel = d.m_tree.GetSelectedItem();
            ASSERT_NE(sel, nullptr);
            // The parent item tells the two Centres apart, since their own texts are equal.
            EXPECT_EQ(d.m_tree.GetItemText(d.m_tree.GetParentItem(sel)), "Vellamar");
            // The first religion only, and exactly that label.
            EXPECT_EQ(w.Combo(d.m_labelCombos[2]), "Christian");
            w.e.ui.Cancel(d);
        },
        "Centre", "Vellamar");
}

TEST(DemographicsDlg, APlaceWithoutValuesShowsDefaultsAndEditsMakeItsRecord)
{
    PlacesWorld w("demo-edit");
    w.Run([&](CDemographicsDlg& d) {
        // Counted first, so the checks below can tell records loaded from the model from one made
        // by an edit.
        const size_t loaded = d.m_records.size();
        w.Click(d, "Centre", "Port");
        EXPECT_EQ(w.Text(d, kPlaceGameName), "Centre");
        EXPECT_EQ(w.Text(d, kPlaceNotes), "");
        EXPECT_EQ(w.Text(d, kPlacePercent), "0");
        // The sliders run downwards: position 10 is value 0, which is what a place without a
        // record shows.
        for (UINT id : kPlaceValueSliders)
            EXPECT_EQ(mfc::ScopedUi::Position(w.Control(d, id)), 10);
        EXPECT_EQ(w.Combo(d.m_labelCombos[2]), "None");
        // Looking at a place must not make a record, or OK would count it as entered.
        EXPECT_EQ(d.m_records.size(), loaded);

        // The first edit makes the record. Position 2 stores 10 - 2 = 8 as health, and the values
        // not touched keep their defaults.
        w.e.ui.DragSlider(w.Control(d, kPlaceValueSliders[0]), 2);
        ASSERT_EQ(d.m_records.size(), loaded + 1);
        const DemographicRecord& r = d.m_records.back();
        EXPECT_EQ(r.health, 8);
        EXPECT_EQ(r.fear, 0);
        EXPECT_EQ(r.entered, 1);
        EXPECT_TRUE(r.culturalLabels.empty());
        EXPECT_TRUE(r.supportSets.empty());
        // Centre of Vellamar holds the name.
        EXPECT_EQ(r.gameName, "Centre_2");
        EXPECT_EQ(w.Text(d, kPlaceGameName), "Centre_2");

        struct Case {
            const char* typed;
            const char* shown;
            int32_t stored;
        };
        // Numbers are held between 0 and 100, text without a number becomes 0, and the fourth case
        // is too big for 32 bits yet still ends at 100 instead of wrapping.
        for (const Case& c : {Case{"150", "100", 100}, Case{"abc", "0", 0}, Case{"-5", "0", 0},
                              Case{"99999999999", "100", 100}, Case{"12", "12", 12}}) {
            // A number cut to the largest is told beside the box.
            const char* told = c.stored == 100 || c.typed == std::string("-5") ? "from 0 to 100;"
                               : c.typed == std::string("abc")                 ? "\"abc\" were dropped and 0 is kept."
                                                                               : nullptr;
            w.Type(d, kPlacePercent, c.typed);
            if (told)
                EXPECT_NE(mfc::ScopedUi::Note(w.Control(d, kPlacePercent)).find(told), std::string::npos) << c.typed;
            EXPECT_EQ(w.Text(d, kPlacePercent), c.shown) << c.typed;
            EXPECT_EQ(d.m_records.back().percentOfPopulation, c.stored) << c.typed;
        }
        w.Type(d, kPlaceGameName, "  Old Centre");
        EXPECT_EQ(w.Text(d, kPlaceGameName), "Old Centre");
        EXPECT_EQ(d.m_records.back().gameName, "Old Centre");

        // A support set comes into being with the first move of its slider, so only the second
        // alliance has one, with 10 - 3 = 7.
        w.e.ui.DragSlider(w.Control(d, kPlaceSupportSliders[1]), 3);
        ASSERT_EQ(d.m_records.back().supportSets.size(), 1u);
        EXPECT_EQ(d.m_records.back().supportSets[0]->Alliance, w.e.Model().PoliticalOrgs[1]->Name);
        EXPECT_EQ(d.m_records.back().supportSets[0]->Legitimacy, 7.0f);
        // Only part of the question is given. Centre in Port is absent because it now has values,
        // and the blank line after Docks shows that the list ends there.
        w.e.ui.AnswerMessageBox(IDNO, "North\nSouth\nDocks in Port\n\n");
        w.e.ui.Ok(d);
    });
    GameData& g = w.e.Model();
    // The entered place is made; the places merely opened keep their values.
    Neighborhood* made = nullptr;
    for (Neighborhood* n : g.Neighborhoods)
        if (n->Label3D == "Centre" && n->CityName == "Port")
            made = n;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Health, 8);
    EXPECT_EQ(made->Name, "Old Centre");
    EXPECT_EQ(w.harbour->Unemployment, 1);
    // Places that were not edited are not written back, so the fraction survives, and Centre keeps
    // both religions although its combo shows just one.
    EXPECT_EQ(w.harbour->PercentOfPopulation, 12.4f);
    EXPECT_EQ(w.centre->CulturalLabels.size(), 2u);
    EXPECT_TRUE(w.e.doc->IsModified());
}

TEST(DemographicsDlg, OkAsksAboutPlacesWithoutValues)
{
    PlacesWorld w("demo-ok");
    w.e.doc->WorklistEntries().Add({0, editor::RegionDemographicsText("North"), "North", "", ""});
    w.Run([&](CDemographicsDlg& d) {
        // Yes means the user wants to enter the values, so OK writes nothing yet and the dialog
        // stays open for the steps below.
        w.e.ui.AnswerMessageBox(IDYES, kMissingAll);
        w.e.ui.Ok(d);
        // Still open: a value for North, then No.
        w.Click(d, "North");
        w.e.ui.DragSlider(w.Control(d, kPlaceValueSliders[1]), 4);
        // South follows the blank line directly, which proves that North has left the list. No
        // then accepts the remaining gaps and closes.
        w.e.ui.AnswerMessageBox(IDNO, "Values not specified for following Regions/Neighborhoods:\n\nSouth\n");
        w.e.ui.Ok(d);
    });
    GameData& g = w.e.Model();
    // South was left without values, so it gets no record. North's fear is 10 - 4 = 6, and the
    // starting value is set along with it.
    ASSERT_EQ(g.Regions.size(), 1u);
    EXPECT_EQ(g.Regions[0]->Label3D, "North");
    EXPECT_EQ(g.Regions[0]->Fear, 6);
    EXPECT_EQ(g.Regions[0]->StartingFear, 6);
    // Entering the region's values settles its worklist entry, which the test added under the same
    // text.
    EXPECT_FALSE(w.e.doc->WorklistEntries().Contains(editor::RegionDemographicsText("North")));
}

TEST(DemographicsDlg, CancelLeavesTheModel)
{
    PlacesWorld w("demo-cancel");
    w.Run([&](CDemographicsDlg& d) {
        w.Click(d, "Harbourside", "Vellamar");
        EXPECT_EQ(mfc::ScopedUi::Position(w.Control(d, kPlaceValueSliders[5])), 6);
        // This would make health 10 at OK; the unchanged 5 below shows that edits stay in the
        // dialog's records until then.
        w.e.ui.DragSlider(w.Control(d, kPlaceValueSliders[0]), 0);
        w.e.ui.Cancel(d);
    });
    EXPECT_EQ(w.harbour->Health, 5);
    // Opening the dialog shows both regions but must not create them in the model.
    EXPECT_TRUE(w.e.Model().Regions.empty());
    EXPECT_FALSE(w.e.doc->IsModified());
}
