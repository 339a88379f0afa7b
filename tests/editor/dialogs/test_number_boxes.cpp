// Every number box of every dialog worked as an author works it on the
// shipped sample: the text selected and erased, a value typed key by key,
// Tab, OK; the saved scenario holds what the box showed after Tab, and a
// number above the box's largest is cut to it with a word.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../SampleRoundTrip.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/pages/AllianceDescr.h"
#include "editor/pages/GroupDescr.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Building.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"

namespace {

using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;
// What a case does with the dialog's box once the dialog shows it.
using BoxWork = std::function<void(CWnd& dialog, HWND box)>;

// Works one box on the Groups dialog's Description page. The script is handed to OnModal before
// OpenGroups brings the dialog up, so it is waiting when the window appears. It finds the group by
// its exact text, selects it so the page shows that group, and passes the box to the work, which
// must also close the dialog.
void InGroup(SampleRoundTrip& s, const std::string& group, int box, const BoxWork& work)
{
    s.e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
        s.e.ui.Pump();
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        const int at = d.m_list.FindStringExact(-1, group.c_str());
        ASSERT_GE(at, 0) << group;
        s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        work(d, Ui::Item(*d.m_pDescription, box));
    });
    s.e.view->OpenGroups(0, "", "");
}

// The regime is taken by position, not by name: row 0 of the list. The threshold case reads
// PoliticalOrgs.at(0) back, so the two must stay the same organisation if the sample gains
// another.
void InRegime(SampleRoundTrip& s, const BoxWork& work)
{
    s.e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
        s.e.ui.Pump();
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 0);
        work(d, Ui::Item(*d.m_pDescription, alliance_ids::kThresholdEdit));
    });
    s.e.view->OpenAlliances("", "");
}

// Dialog must be the class that the dialog id brings up, since the cast to a reference throws
// std::bad_cast on any other. The item is the text shown in the tree, which is a label rather than
// a model name, and the box is a child of the dialog itself, not of a page as in InGroup.
template <class Dialog>
void InPlace(SampleRoundTrip& s, int dialog, const std::string& item, UINT box, const BoxWork& work)
{
    s.e.ui.OnModal(dialog, [&](CWnd& w) {
        auto& d = dynamic_cast<Dialog&>(w);
        HTREEITEM at = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), item);
        ASSERT_NE(at, nullptr) << item;
        s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), at);
        work(d, Ui::Item(d, int(box)));
    });
    // The id that registered the script also picks the view's call, so the dialog opened is the
    // one the script waits for.
    if (dialog == int(plotforge_ids::kDemographicsDialog))
        s.e.view->OpenDemographics("", "");
    else
        s.e.view->OpenMapFeatures("", "");
}

// Skips null slots and gives the first group of that name, or null when there is none; groupField
// turns that null into -1.
const Group* SavedGroup(const GameData& g, const std::string& name)
{
    for (const Group* grp : g.Groups)
        if (grp && grp->Name == name)
            return grp;
    return nullptr;
}

// Looks through the buildings first and then the map features, so a building wins if both carry
// the label. A feature is returned through its Building base, which is enough to read
// m_resilience.
const Building* SavedPlace(const GameData& g, const std::string& label)
{
    for (const Building* b : g.Buildings)
        if (b && b->Label3D == label)
            return b;
    for (const NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f && f->Label3D == label)
            return f;
    return nullptr;
}

// Turns a model name into the label the dialogs' trees show, trying buildings, map features and
// then neighborhoods. A name found nowhere comes back unchanged, so the tree search then fails
// with that name in its message.
std::string LabelOf(const GameData& g, const std::string& name)
{
    for (const Building* b : g.Buildings)
        if (b && b->Name == name)
            return b->Label3D;
    for (const NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f && f->Name == name)
            return f->Label3D;
    for (const Neighborhood* n : g.Neighborhoods)
        if (n && n->Name == name)
            return n->Label3D;
    return name;
}

}  // namespace

// Works in two passes: every case edits the same open sample in its own dialog visit, then a
// single save and reopen serves all the comparisons. Each case must therefore have a field of its
// own; two cases on the same group and field would leave only the later value to be found.
TEST(NumberBoxes, AValueTypedIntoAnEmptiedBoxIsTheValueSaved)
{
    SampleRoundTrip s("number-boxes");
    ASSERT_TRUE(s.opened);
    const GameData& model = s.e.Model();
    struct Case {
        const char* box;
        std::function<void(const BoxWork&)> open;
        const char* typed;
        const char* shown;  // after Tab
        bool capped;        // the box's largest, with a word
        std::function<double(const GameData&)> saved;
    };
    // The returned closure runs long after this call has ended, so name and box are copied into
    // it; only s, which outlives the table, is held by reference.
    auto group = [&](const char* name, int box) {
        return [&s, name, box](const BoxWork& work) { InGroup(s, name, box, work); };
    };
    // The member pointer lets one reader serve money, manpower and regime base. A missing group
    // reads as -1, which no case expects, so it fails the comparison instead of crashing.
    auto groupField = [](const char* name, int32_t Group::*field) {
        return [name, field](const GameData& g) {
            const Group* grp = SavedGroup(g, name);
            return grp ? double(grp->*field) : -1.0;
        };
    };
    // The label is looked up while the table is built, before any case has changed the model. The
    // dialog class is a template argument and the id a runtime value, hence the branch inside the
    // closure.
    auto place = [&](int dialog, const std::string& name, UINT box) {
        const std::string item = LabelOf(model, name);
        return [&s, dialog, item, box](const BoxWork& work) {
            if (dialog == int(plotforge_ids::kDemographicsDialog))
                InPlace<CDemographicsDlg>(s, dialog, item, box, work);
            else
                InPlace<CMapFeaturesDlg>(s, dialog, item, box, work);
        };
    };
    // Neighborhoods are matched by Name here, while resilience goes by label, because SavedPlace
    // compares Label3D.
    auto percent = [](const char* name) {
        return [name](const GameData& g) {
            for (const Neighborhood* n : g.Neighborhoods)
                if (n && n->Name == name)
                    return double(n->PercentOfPopulation);
            return -1.0;
        };
    };
    auto resilience = [&](const char* name) {
        const std::string label = LabelOf(model, name);
        return [label](const GameData& g) {
            const Building* b = SavedPlace(g, label);
            return b ? double(b->m_resilience) : -1.0;
        };
    };
    const int demographics = int(plotforge_ids::kDemographicsDialog);
    const int features = int(plotforge_ids::kMapFeaturesDialog);
    // Typed and shown differ where the box steps in. For "x5y" the x is dropped, 5 replaces the
    // selected 0 and the y is dropped, leaving "5"; "1500" in a money box ends as "999", and that
    // is also the value the saved file must hold.
    const Case cases[] = {
        {"Groups: Money", group("Kestrian Armed Forces", group_ids::kMoneyEdit), "5", "5", false,
         groupField("Kestrian Armed Forces", &Group::Resources_Money)},
        {"Groups: Manpower", group("National Police Directorate", group_ids::kPeopleEdit), "12", "12", false,
         groupField("National Police Directorate", &Group::Resources_Manpower)},
        {"Groups: Regime Base", group("State Security Bureau", group_ids::kBaseEdit), "250", "250", false,
         groupField("State Security Bureau", &Group::RegimeBase)},
        {"Groups: Money over 999", group("Ministry of the Interior", group_ids::kMoneyEdit), "1500", "999", true,
         groupField("Ministry of the Interior", &Group::Resources_Money)},
        {"Alliances: Collapse Threshold", [&](const BoxWork& work) { InRegime(s, work); }, "250", "250", false,
         [](const GameData& g) { return double(g.PoliticalOrgs.at(0)->CollapseThreshold); }},
        {"Demographics: Percent", place(demographics, "Old Quarter", place_ids::kPlacePercent), "x5y", "5", false,
         percent("Old Quarter")},
        {"Demographics: Percent over 100", place(demographics, "Harbourside", place_ids::kPlacePercent), "150",
         "100", true, percent("Harbourside")},
        {"Map Features: Resilience", place(features, "Karsk Prison", place_ids::kFeatureResilience), "7", "7", false,
         resilience("Karsk Prison")},
        {"Map Features: Resilience over 10", place(features, "Fort Drennick", place_ids::kFeatureResilience), "12",
         "10", true, resilience("Fort Drennick")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        c.open([&](CWnd& d, HWND box) {
            ASSERT_NE(box, nullptr);
            // Select all and erase: the box shows 0, selected, so the
            // value typed next replaces it.
            s.e.ui.SelectText(box, 0, -1);
            s.e.ui.Keys(box, "\b");
            EXPECT_EQ(Ui::Text(box), "0");
            // The selection runs from 0 to 1, the whole of the single "0". Were it not selected, a
            // typed 5 would join the zero instead of replacing it.
            EXPECT_EQ(Ui::TextSelection(box), std::make_pair(0, 1));
            // A key that is no digit is dropped with a word beside the box.
            for (const char* at = c.typed; *at; ++at) {
                // One key is sent at a time so that the note can be read straight after the key
                // that caused it.
                s.e.ui.Keys(box, std::string(1, *at));
                if (*at < '0' || *at > '9')
                    EXPECT_NE(Ui::Note(box).find(std::string("\"") + *at + "\" was dropped"), std::string::npos);
            }
            // The note is read before the focus moves, so the word about the cut has to come
            // during the typing. For 1500 it must contain " to 999;".
            if (c.capped)
                EXPECT_NE(Ui::Note(box).find(std::string(" to ") + c.shown + ";"), std::string::npos);
            s.e.ui.Focus(Ui::Item(d, IDOK));  // Tab
            EXPECT_EQ(Ui::Text(box), c.shown);
            s.e.ui.Ok(d);
        });
    }
    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    // The reopened value is compared with the shown text, not the typed one, so a box that
    // displays the cut number but saves the full one fails. These whole numbers are exact as
    // doubles, which makes plain equality sound.
    for (const Case& c : cases)
        EXPECT_EQ(c.saved(again->Model()), std::stod(c.shown)) << c.box;
}
