// The shipped sample's groups edited through the Groups dialog, saved,
// listed by the headless runner, reopened and played; and a Cancel that
// leaves the model's bytes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../EditorFixture.h"
#include "../SampleRoundTrip.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "editor/resources/GroupIds.h"
#include "game/model/Building.h"

namespace {

using GroupUi = mfc::ScopedUi;

// Stores the whole model as one binary string, so that two states can be compared without naming
// their fields.
std::string GroupsStoredModel(GameData& g)
{
    ZQByteSink sink;
    {
        // The archive is finished and destroyed inside this block, so that everything it holds
        // back has reached the sink before the bytes are returned.
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        g.Serialize(ar);
        ar.Finish();
    }
    return sink.m_kBytes;
}

// Runs the simulator on the saved Sample.scn and returns the listing it writes. An empty string
// stands for a failed run, which the caller has to check.
std::string GroupsSampleListing(const sample_round_trip::SampleRoundTrip& t)
{
    const std::string listing = (t.e.folder.base / "groups-listing.txt").string();
    // Leak detection is turned off because LeakSanitizer would turn a leak into a failing exit
    // status, and the status is taken here as the result of the run.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + t.e.folder.game.string() + " --load " + t.folder + "Sample.scn" +
                                " --listing " + listing + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    std::ifstream in(listing, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Searches depth first, each item before its children and those before the next sibling, so of
// several equal labels the first in tree order wins. A null start, as from an item without
// children, ends the recursion with null.
HTREEITEM SampleTreeItem(CTreeCtrl& tree, HTREEITEM from, const std::string& text)
{
    for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == text)
            return i;
        if (HTREEITEM inside = SampleTreeItem(tree, tree.GetChildItem(i), text))
            return inside;
    }
    return nullptr;
}

// Gives the Harbour Syndicate money and Karsk Prison, then OK or Cancel.
void EditSyndicate(sample_round_trip::SampleRoundTrip& t, bool ok)
{
    // The handler is registered before OpenGroups at the end, because that call stays inside the
    // modal dialog until the handler closes it.
    t.e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
        t.e.ui.Pump();
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        const int at = d.m_list.FindStringExact(-1, "Harbour Syndicate");
        ASSERT_GE(at, 0);
        t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        // 1500 lies above the limit of 999: the box shows a note with the range and holds the
        // value at 999, the figure expected later in the listing.
        t.e.ui.Type(GroupUi::Item(*d.m_pDescription, group_ids::kMoneyEdit), "1500");
        EXPECT_NE(GroupUi::Note(GroupUi::Item(*d.m_pDescription, group_ids::kMoneyEdit)).find("from 0 to 999"),
                  std::string::npos);
        EXPECT_EQ(GroupUi::Text(GroupUi::Item(*d.m_pDescription, group_ids::kMoneyEdit)), "999");
        // The features tree is on the second page, which is brought up before its items are
        // searched and clicked.
        t.e.ui.ActivatePage(d.m_sheet, 1);
        CTreeCtrl& tree = d.m_pFeatures->m_tree;
        HTREEITEM prison = SampleTreeItem(tree, tree.GetRootItem(), "Karsk Prison");
        ASSERT_NE(prison, nullptr);
        t.e.ui.ClickTreeItem(tree.GetSafeHwnd(), prison, true);
        t.e.ui.Advance(100);
        // The same edits come before either button, so the Cancel test proves that real changes
        // were dropped.
        if (ok)
            t.e.ui.Ok(w);
        else
            t.e.ui.Cancel(w);
    });
    t.e.view->OpenGroups(0, "", "");
}

}  // namespace

TEST(GroupsSample, TheSyndicateEditedIsSavedListedReopenedAndPlayed)
{
    sample_round_trip::SampleRoundTrip t("groups-sample");
    ASSERT_TRUE(t.opened);
    EditSyndicate(t, true);
    EXPECT_TRUE(t.e.doc->IsModified());
    auto again = t.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    // The simulator reads the file from disk, so the listing has to come after the save.
    const std::string listing = GroupsSampleListing(t);
    ASSERT_FALSE(listing.empty()) << "vltrsim failed";
    const size_t syndicate = listing.find("Name = \"Harbour Syndicate\"");
    ASSERT_NE(syndicate, std::string::npos);
    // The group's own fields come after its nested leader, before the next group.
    for (const char* field : {"Resources_Money = ", "StartingMoney = "}) {
        // The search starts at the syndicate's name and includes the preceding line break, so the
        // field must begin a line and cannot match the tail of a longer name.
        const size_t at = listing.find(std::string("\n") + field, syndicate);
        ASSERT_NE(at, std::string::npos) << field;
        // Cuts out the one line: at is the break before it, so the text runs from at + 1 up to the
        // next break. "StartingMoney = 999" passes; a value such as 9990 would not.
        EXPECT_EQ(listing.substr(at + 1, listing.find('\n', at + 1) - at - 1), std::string(field) + "999");
    }

    // Points into the reopened document's model, so again must stay alive while the groups and
    // buildings are read.
    GameData* g = &again->Model();
    const Group* stored = nullptr;
    for (const Group* grp : g->Groups)
        if (grp && grp->Name == "Harbour Syndicate")
            stored = grp;
    ASSERT_NE(stored, nullptr);
    const Building* prison = nullptr;
    for (const Building* b : stored->Buildings)
        if (b && b->Name == "Karsk Prison")
            prison = b;
    ASSERT_NE(prison, nullptr);
    // The link has two sides: the group lists the prison, and the prison must list this same group
    // object after loading.
    EXPECT_NE(std::find(prison->PresentGroups.begin(), prison->PresentGroups.end(), stored),
              prison->PresentGroups.end());
    EXPECT_EQ(t.PlaySaved(30), 0);
}

TEST(GroupsSample, CancelLeavesTheModelsBytes)
{
    sample_round_trip::SampleRoundTrip t("groups-sample-cancel");
    ASSERT_TRUE(t.opened);
    // Taken before the dialog opens, so a change made by opening it, and not just by the edits,
    // would show up as well.
    const std::string before = GroupsStoredModel(t.e.Model());
    EditSyndicate(t, false);
    EXPECT_EQ(GroupsStoredModel(t.e.Model()), before);
    EXPECT_FALSE(t.e.doc->IsModified());
}

TEST(GroupsSample, TheShippedPicturesShowTheLanternsIconAndThreeSymbols)
{
    sample_round_trip::SampleRoundTrip t("groups-sample-pictures");
    ASSERT_TRUE(t.opened);
    // Set before either dialog opens, so that the icon counts below come from the shipped
    // pictures.
    t.e.doc->m_strImagesDir = std::string(VLTR_SOURCE_DIR) + "/data/GUI/Images/";
    t.e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
        t.e.ui.Pump();
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        const int at = d.m_list.FindStringExact(-1, "The Lantern");
        ASSERT_GE(at, 0);
        t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        EXPECT_EQ(d.m_pDescription->IconCount(), 18);
        d.m_pDescription->Invalidate();
        t.e.ui.Pump();
        const mfc::DrawLog log = GroupUi::Drawing(GroupUi::Item(*d.m_pDescription, group_ids::kCategoryPicture));
        ASSERT_FALSE(log.empty());
        // A blit as the last operation means that a picture was painted; a plain fill would leave
        // another kind of entry.
        EXPECT_EQ(log.back().kind, mfc::DrawOp::Blit);
        t.e.ui.Cancel(w);
    });
    t.e.view->OpenGroups(0, "", "");
    t.e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
        t.e.ui.Pump();
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        EXPECT_EQ(d.m_pDescription->IconCount(), 3);
        EXPECT_EQ(GroupUi::Items(GroupUi::Item(*d.m_pDescription, 1077)).size(), 3u);
        t.e.ui.Cancel(w);
    });
    t.e.view->OpenAlliances("", "");
}
