// The shipped sample keeps what its author wrote: saved as a scenario file
// with no edit it lists as the table form plays, and each dialog closed
// with OK and no change leaves the model's saved bytes and the modified
// flag alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/shell/Worklist.h"
#include "editor/resources/PolicyIds.h"
#include "game/model/Group.h"
#include "game/model/Neighborhood.h"

namespace {

using sample_round_trip::ListingDifferences;
using sample_round_trip::ModelListing;
using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

#ifdef VLTR_VLTRSIM
// The runner's listing of the game as loaded; empty when it failed.
std::string Listing(const SampleRoundTrip& t, const std::string& source, const std::string& name)
{
    const std::string out = (t.e.folder.base / name).string();
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + t.e.folder.game.string() + " " + source + " --listing " + out +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    return ReadWhole(out);
}
#endif

}  // namespace

#ifdef VLTR_VLTRSIM
// The lines in which a scenario file may differ from its table form, each
// for a reason of the file form:
// - the description: the table form keeps it in Description.txt, which only
//   the scenario menu reads; the file form holds it;
// - LogLines and their count: the table loader's log of its own support
//   updates, not part of the scenario;
// - the opinion patterns (their count and records): read while the table
//   form loads, and when a scenario file's game starts;
// - StartingEnthusiasm, StartingFear: a neighbourhood starts with the values
//   it has, where the table loader leaves its defaults;
// - an alliance's edited flag and second key-policy list (items): set by the
//   editor's load of the table form, read by no game rule;
// - m_uniqueIMFID: a city is tied to its national-map marker by id, where the
//   table form names the marker.
TEST(SampleKeptAsWritten, SavedWithNoEditListsAsTheTableFormPlays)
{
    SampleRoundTrip t("kept-listing");
    ASSERT_TRUE(t.opened);
    ASSERT_NE(t.SaveAndReopen(), nullptr);
    const std::string table = Listing(t, "--scenario Sample", "table-listing.txt");
    const std::string file = Listing(t, "--load " + t.folder + "Sample.scn", "file-listing.txt");
    ASSERT_FALSE(table.empty());
    ASSERT_FALSE(file.empty());
    const std::string diffPath = (t.e.folder.base / "listing.diff").string();
    std::system(("diff " + (t.e.folder.base / "table-listing.txt").string() + " " +
                 (t.e.folder.base / "file-listing.txt").string() + " > " + diffPath)
                    .c_str());
    std::set<std::string> description;
    for (const std::string& line : LinesOf(ReadWhole(t.folder + "Description.txt")))
        description.insert(line.substr(0, line.find('\r')));
    const std::vector<std::string> named = {"LogLines = ",  "count = ",           "StartingEnthusiasm = ",
                                            "StartingFear = ", "edited = ",       "m_uniqueIMFID = ",
                                            "item = True",  "item = False",       "[BaseClass]",
                                            "[Members]",    "m_versionNum = 1",   "m_pattern[",
                                            "Description = \"\"", "Description = \"A small sample scenario."};
    std::vector<std::string> unnamed;
    for (const std::string& line : LinesOf(ReadWhole(diffPath))) {
        if (line.size() < 2 || (line[0] != '<' && line[0] != '>'))
            continue;
        const std::string text = line.substr(2);
        bool ok = text.empty() || description.count(text) || description.count(text.substr(0, text.size() - 1));
        for (const std::string& prefix : named)
            ok = ok || StartsWith(text, prefix);
        if (!ok)
            unnamed.push_back(line);
    }
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " lines, the first: " << unnamed.front();
    // What the author wrote and the file form can hold.
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(file, "IsPillarOfSupport = True"), count(table, "IsPillarOfSupport = True"));
    EXPECT_EQ(count(table, "IsPillarOfSupport = True"), 7u);
    EXPECT_EQ(count(file, "UI_GRP_"), count(table, "UI_GRP_"));
    EXPECT_NE(file.find("Description = \"A small sample scenario."), std::string::npos);
}
#endif

// Each dialog opened on the sample and closed with OK, nothing touched (a
// place or an actor merely selected).
TEST(SampleKeptAsWritten, OkWithNoChangeKeepsTheModel)
{
    struct Case {
        const char* name;
        int id;
        std::function<void(SampleRoundTrip&, CWnd&)> select;
        std::function<void(SampleRoundTrip&)> open;
    };
    auto pick = [](SampleRoundTrip& t, CListBox& list, const char* name) {
        const int at = list.FindStringExact(-1, name);
        ASSERT_GE(at, 0) << name;
        t.e.ui.SelectItem(list.GetSafeHwnd(), at);
    };
    const std::vector<Case> cases = {
        {"policies", int(policy_ids::kPoliciesCaption), nullptr, [](SampleRoundTrip& t) { t.e.view->OnPolicies(); }},
        {"alliances", int(plotforge_ids::kAlliancesDialog),
         [&](SampleRoundTrip& t, CWnd& w) { pick(t, dynamic_cast<CAlliancesDlg&>(w).m_list, "National Renewal Council"); },
         [](SampleRoundTrip& t) { t.e.view->OpenAlliances("", ""); }},
        {"groups", int(plotforge_ids::kGroupsDialog),
         [&](SampleRoundTrip& t, CWnd& w) { pick(t, dynamic_cast<CGroupsDlg&>(w).m_list, "Harbour Syndicate"); },
         [](SampleRoundTrip& t) { t.e.view->OpenGroups(0, "", ""); }},
        {"characters", int(plotforge_ids::kCharactersDialog), nullptr,
         [](SampleRoundTrip& t) { t.e.view->OpenCharacters(0, "", ""); }},
        {"demographics", int(plotforge_ids::kDemographicsDialog),
         [](SampleRoundTrip& t, CWnd& w) {
             auto& d = dynamic_cast<CDemographicsDlg&>(w);
             HTREEITEM item = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), "NBHD_GOVERNMENT");
             ASSERT_NE(item, nullptr);
             t.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
         },
         [](SampleRoundTrip& t) { t.e.view->OpenDemographics("", ""); }},
        {"cultural attitudes", int(plotforge_ids::kCulturalAttitudesDialog), nullptr,
         [](SampleRoundTrip& t) { t.e.view->OnCulturalAttitudes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRoundTrip t(std::string("kept-ok-") + c.name);
        ASSERT_TRUE(t.opened);
        // The scenario file, as an author reopens it: its support values are
        // the ones the table form loaded.
        ASSERT_NE(t.SaveAndReopen(), nullptr);
        ASSERT_NE(t.e.app->OpenDocumentFile((t.folder + "Sample.scn").c_str()), nullptr);
        ASSERT_FALSE(t.e.doc->IsModified());
        const std::string before = ModelListing(t.e.Model());
        bool ran = false;
        t.e.ui.OnModal(c.id, [&](CWnd& w) {
            ran = true;
            t.e.ui.Pump();
            if (c.select)
                c.select(t, w);
            t.e.ui.Ok(w);
        });
        c.open(t);
        EXPECT_TRUE(ran);
        EXPECT_EQ(ListingDifferences(before, ModelListing(t.e.Model())), "");
        EXPECT_FALSE(t.e.doc->IsModified());
    }
}

// A neighbourhood given a new health keeps its three cultural labels, two
// of them in one category.
TEST(SampleKeptAsWritten, ADemographicsEditKeepsEveryCulturalLabel)
{
    SampleRoundTrip t("kept-labels");
    ASSERT_TRUE(t.opened);
    auto government = [](const GameData& g) -> const Neighborhood* {
        for (const Neighborhood* n : g.Neighborhoods)
            if (n && n->Label3D == "NBHD_GOVERNMENT")
                return n;
        return nullptr;
    };
    ASSERT_NE(government(t.e.Model()), nullptr);
    const std::vector<std::string> labels = government(t.e.Model())->CulturalLabels;
    ASSERT_EQ(labels, (std::vector<std::string>{"Lowlander", "Synod Faithful", "Secular"}));
    t.e.ui.OnModal(int(plotforge_ids::kDemographicsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        HTREEITEM item = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), "NBHD_GOVERNMENT");
        ASSERT_NE(item, nullptr);
        t.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
        t.e.ui.DragSlider(mfc::ScopedUi::Item(d, int(place_ids::kPlaceValueSliders[0])), 1);
        t.e.ui.Ok(d);
    });
    t.e.view->OpenDemographics("", "");
    ASSERT_NE(government(t.e.Model()), nullptr);
    EXPECT_EQ(government(t.e.Model())->Health, 9);
    EXPECT_EQ(government(t.e.Model())->CulturalLabels, labels);
    EXPECT_TRUE(t.e.doc->IsModified());
}

// The sample opens with no worklist entry for values it has: each of its
// neighbourhoods carries values under its map label.
TEST(SampleKeptAsWritten, TheWorklistAsksForNothingTheSampleHas)
{
    SampleRoundTrip t("kept-worklist");
    ASSERT_TRUE(t.opened);
    for (const editor::WorklistEntry& e : t.e.doc->WorklistEntries().Entries())
        EXPECT_NE(e.kind, 1) << e.text;
}
