// The Location and membership page on the Characters dialog: its trees, the
// status radios, the deferred tree ticks and the group leader box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/CharacterIds.h"
#include "game/model/ModelTypes.h"

namespace {

using namespace character_ids;
using editor_fixture::CharacterWorld;

// Index of the location page on the dialog's sheet, counted from zero.
constexpr int kLocationSheetTab = 1;

// Returns the first item with this text, going down into each item's children before moving to its
// next sibling. A null start, as from an empty tree or a leaf, gives nullptr.
HTREEITEM FindText(CTreeCtrl& tree, HTREEITEM from, const std::string& text)
{
    for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == text)
            return i;
        if (HTREEITEM inside = FindText(tree, tree.GetChildItem(i), text))
            return inside;
    }
    return nullptr;
}

// Helpers for one open Characters dialog. The page has two trees, for places and for groups, so
// Tick and Ticked take the tree as an argument. The references are valid just inside the Run
// callback.
struct LocationHands {
    CharacterWorld& w;
    CCharactersDlg& d;
    CLocationMember& page() const { return *d.m_pLocation; }
    HWND Item(int id) const { return mfc::ScopedUi::Item(page(), id); }
    HTREEITEM Place(const std::string& text) { return FindText(page().m_locationTree, page().m_locationTree.GetRootItem(), text); }
    HTREEITEM GroupItem(const std::string& text) { return FindText(page().m_groupTree, page().m_groupTree.GetRootItem(), text); }
    // Clicks the check box and then lets time pass, because the page handles a tick later than the
    // click. Tests that need to see the moment in between call ClickTreeItem themselves.
    void Tick(CTreeCtrl& tree, HTREEITEM item)
    {
        ASSERT_NE(item, nullptr);
        w.e.ui.ClickTreeItem(tree.GetSafeHwnd(), item, true);
        w.e.ui.Advance(100);
    }
    // Ticked texts in tree order, parents ahead of their children. An empty result means no place
    // or no group is chosen.
    std::vector<std::string> Ticked(CTreeCtrl& tree)
    {
        std::vector<std::string> out;
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM i) {
            for (; i; i = tree.GetNextSiblingItem(i)) {
                if (tree.GetCheck(i))
                    out.push_back(tree.GetItemText(i));
                walk(tree.GetChildItem(i));
            }
        };
        walk(tree.GetRootItem());
        return out;
    }
    // Selects the character in the dialog's list before bringing up the page, so the page is shown
    // for that character.
    void Open(const std::string& name)
    {
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, name.c_str()));
        w.e.ui.ActivatePage(d.m_sheet, kLocationSheetTab);
    }
};

}  // namespace

TEST(LocationMember, TheTreesShowTheMapCitiesAndGroups)
{
    CharacterWorld w("loc-trees");
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Ann");
        CTreeCtrl& places = h.page().m_locationTree;
        EXPECT_EQ(places.GetItemText(places.GetRootItem()), "Landia");
        EXPECT_NE(h.Place("North"), nullptr);
        EXPECT_EQ(h.Place("Sea"), nullptr);  // display-only
        EXPECT_NE(h.Place("Old Bridge"), nullptr);
        EXPECT_NE(h.Place("Dam"), nullptr);
        EXPECT_NE(h.Place("State Prison"), nullptr);
        EXPECT_NE(h.Place("Market Hall"), nullptr);
        // State Prison is the sole entry, so the other map objects, Market Hall among them, do not
        // count as prisons.
        EXPECT_EQ(h.page().Prisons(), (std::vector<std::string>{"State Prison"}));
        EXPECT_EQ(h.Ticked(h.page().m_groupTree), (std::vector<std::string>{"Police"}));
        // Ann is a member of Police and also leads it, which the membership tests further down
        // start from.
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kGroupLeaderCheck)), UINT(BST_CHECKED));
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kAvailableRadio)), UINT(BST_CHECKED));
        w.e.ui.Cancel(d);
    });
}

TEST(LocationMember, ACityOnlyScenarioShowsItsCityAtTheRoot)
{
    // With both flags off the world has no national map, so the tree's top item is the city Port
    // where the full world shows Landia.
    CharacterWorld w("loc-city", false, false);
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Ann");
        CTreeCtrl& places = h.page().m_locationTree;
        EXPECT_EQ(places.GetItemText(places.GetRootItem()), "Port");
        // No sibling at the root means the city stands alone at the top level.
        EXPECT_EQ(places.GetNextSiblingItem(places.GetRootItem()), nullptr);
        w.e.ui.Cancel(d);
    });
}

TEST(LocationMember, AnUnknownStatusShowsAvailableAndStays)
{
    CharacterWorld w("loc-status");
    // 3 is not one of the statuses that the page's radios stand for.
    w.eve->Status = 3;
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Eve");
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kAvailableRadio)), UINT(BST_CHECKED));
        // Showing Available is just a display choice. Opening a character must not rewrite the
        // stored 3; the value changes when a radio is clicked.
        EXPECT_EQ(d.m_characters[3]->Status, 3);
        w.e.ui.Click(h.Item(kHouseArrestRadio));
        EXPECT_EQ(d.m_characters[3]->Status, model::kStatusHouseArrest);
        w.e.ui.Click(h.Item(kExileRadio));
        EXPECT_EQ(d.m_characters[3]->Status, model::kStatusExile);
        // An exile has no place on the map, so the location tree is disabled.
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.page().m_locationTree.GetSafeHwnd()));
        w.e.ui.Cancel(d);
    });
}

TEST(LocationMember, AFeatureWithoutValuesIsUntickedAndCannotBeSelected)
{
    CharacterWorld w("loc-feature");
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Eve");
        CTreeCtrl& places = h.page().m_locationTree;
        HTREEITEM dam = h.Place("Dam");
        // A bare click without the wait, because the next check needs the tree as it is before the
        // page has reacted.
        w.e.ui.ClickTreeItem(places.GetSafeHwnd(), dam, true);
        EXPECT_TRUE(places.GetCheck(dam));
        // The tick is visible up to this point; the page's delayed handling then takes it away,
        // since Dam has no values.
        w.e.ui.Advance(100);
        EXPECT_FALSE(places.GetCheck(dam));
        // Without the last argument the click goes to the item itself and not its check box. The
        // selection must not land on Dam either.
        w.e.ui.ClickTreeItem(places.GetSafeHwnd(), dam);
        EXPECT_NE(places.GetSelectedItem(), dam);
        // One with values becomes the location; a second moves it.
        h.Tick(places, h.Place("Old Bridge"));
        EXPECT_EQ(d.m_characters[3]->LocationName, "Old Bridge");
        h.Tick(places, h.Place("Market Hall"));
        EXPECT_EQ(d.m_characters[3]->LocationName, "Market Hall");
        // Places behave like radio buttons: ticking Market Hall clears Old Bridge, so tree and
        // LocationName never disagree here.
        EXPECT_EQ(h.Ticked(places), (std::vector<std::string>{"Market Hall"}));
        w.e.ui.Cancel(d);
    });
}

TEST(LocationMember, JailTakesTheFirstPrisonOrNothing)
{
    CharacterWorld w("loc-jail");
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Eve");
        w.e.ui.Click(h.Item(kJailRadio));
        EXPECT_EQ(d.m_characters[3]->Status, model::kStatusJail);
        // The location comes from the page's own list of prisons; nothing was ticked by hand.
        EXPECT_EQ(d.m_characters[3]->LocationName, "State Prison");
        EXPECT_EQ(h.Ticked(h.page().m_locationTree), (std::vector<std::string>{"State Prison"}));
        w.e.ui.Cancel(d);
    });
    CharacterWorld none("loc-jail-none");
    // The building keeps its Name, State Prison, but with this label and its category unchanged it
    // no longer counts as a prison. Jail then leaves the location empty and the tree without a
    // tick.
    none.prison->Label3D = "Central Jail";
    none.Run([&](CCharactersDlg& d) {
        LocationHands h{none, d};
        h.Open("Eve");
        w.e.ui.Click(h.Item(kJailRadio));
        EXPECT_EQ(d.m_characters[3]->LocationName, "");
        EXPECT_TRUE(h.Ticked(h.page().m_locationTree).empty());
        none.e.ui.Cancel(d);
    });
}

// A character that starts in jail keeps its prison when the page is shown:
// a jail building counts, and so does a label naming a prison in capitals.
TEST(LocationMember, AJailedCharacterKeepsAPrisonHoweverItsLabelIsCased)
{
    // Each row tests one way of being a prison. The first has the word in its label, in capitals,
    // with category 0; the second has a label without the word and relies on its category.
    struct Case {
        const char* label;
        int32_t category;
    } const cases[] = {{"BLDG_CENTRAL_PRISON", 0}, {"Cell Block", Building::kCategoryPrison}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The category differs between the rows, so each world gets a name of its own.
        CharacterWorld w(std::string("loc-jailed-") + std::to_string(c.category));
        const std::string dir = w.e.folder.ScenarioDir();
        // The city layout must carry the same label as the building, as the page's tree is built
        // from the map. Changing the model's label alone would leave the two out of step.
        ASSERT_TRUE(plotforge_fixture::WriteLayout(dir + "Port.lay", {}, {c.label, "Market", ""}));
        // Replaces the grid held by the document with the layout just written. This has to happen
        // before Run opens the dialog.
        w.e.doc->EditCityMaps().at(0).grid = CCityMapsDlg::LoadCityMap(dir + "Port.lay");
        w.prison->Label3D = c.label;
        w.prison->Category = c.category;
        w.eve->Status = model::kStatusJail;
        w.eve->LocationName = "State Prison";
        w.Run([&](CCharactersDlg& d) {
            LocationHands h{w, d};
            h.Open("Eve");
            EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kJailRadio)), UINT(BST_CHECKED));
            // Jail leaves the tree enabled, unlike exile, so the character can be moved to another
            // prison.
            EXPECT_TRUE(mfc::ScopedUi::Enabled(h.page().m_locationTree.GetSafeHwnd()));
            EXPECT_EQ(h.Ticked(h.page().m_locationTree), (std::vector<std::string>{"State Prison"}));
            EXPECT_EQ(d.m_characters[3]->LocationName, "State Prison");
            w.e.ui.Ok(d);
        });
        const std::vector<Character*>& kept = w.e.Model().Characters;
        // Eve is looked up by name in the model's list as it stands after OK, not through the
        // fixture's pointer from before the dialog.
        const auto eve = std::find_if(kept.begin(), kept.end(), [](const Character* ch) { return ch->Name == "Eve"; });
        ASSERT_NE(eve, kept.end());
        EXPECT_EQ((*eve)->LocationName, "State Prison");
    }
}

TEST(LocationMember, GroupTicksMoveTheMembershipAndTheLead)
{
    CharacterWorld w("loc-groups");
    // The lead is recorded on both sides, on the character and on the group, so the starting state
    // is consistent.
    w.bo->LeaderOf = w.workers;
    w.workers->Leader = w.bo;
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Ann");
        CTreeCtrl& groups = h.page().m_groupTree;
        // This is the dialog's working character. The fixture's own pointers, such as w.bo, show
        // the model.
        Character& ann = *d.m_characters[0];
        h.Tick(groups, h.GroupItem("Workers"));
        EXPECT_EQ(ann.MemberOf, w.workers);
        // Leaving Police also gives up its lead, and joining Workers does not bring a new one.
        EXPECT_EQ(ann.LeaderOf, nullptr);
        EXPECT_EQ(mfc::ScopedUi::Check(h.Item(kGroupLeaderCheck)), UINT(BST_UNCHECKED));
        EXPECT_EQ(h.Ticked(groups), (std::vector<std::string>{"Workers"}));
        // The text lists the buildings of the new group, each closed by a line break, with Market
        // Hall first although the bridge comes first in the map tree.
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, kFeaturesText)), "Market Hall\r\nOld Bridge\r\n");
        // The lead moves from Bo.
        w.e.ui.Click(h.Item(kGroupLeaderCheck));
        EXPECT_EQ(ann.LeaderOf, w.workers);
        // A group has one leader, so giving Ann the lead takes it from Bo's working copy in the
        // same step.
        EXPECT_EQ(d.m_characters[1]->LeaderOf, nullptr);
        // Ticking the current group again removes the membership. The lead goes with it, and the
        // leader box is disabled as there is no group to lead.
        h.Tick(groups, h.GroupItem("Workers"));
        EXPECT_EQ(ann.MemberOf, nullptr);
        EXPECT_EQ(ann.LeaderOf, nullptr);
        EXPECT_FALSE(mfc::ScopedUi::Enabled(h.Item(kGroupLeaderCheck)));
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, kFeaturesText)), "");
        w.e.ui.Cancel(d);
    });
    // Cancel drops the working copies, so the model still has Bo as leader.
    EXPECT_EQ(w.bo->LeaderOf, w.workers);
}

TEST(LocationMember, EventOnlyPutsTheCharacterInTheSecondList)
{
    CharacterWorld w("loc-event");
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Eve");
        w.e.ui.Click(h.Item(kEventOnlyCheck));
        w.e.ui.Ok(d);
    });
    GameData& g = w.e.Model();
    // The world already has one second character. Eve makes two, and she is expected in front.
    ASSERT_EQ(g.SecondCharacters.size(), 2u);
    EXPECT_EQ(g.SecondCharacters[0]->Name, "Eve");
}

TEST(LocationMember, ATickLeftPendingWhenTheDialogEndsChangesNothing)
{
    CharacterWorld w("loc-late");
    w.Run([&](CCharactersDlg& d) {
        LocationHands h{w, d};
        h.Open("Ann");
        // Clicks without letting time pass, so the page's handling of the tick is still
        // outstanding when Cancel closes the dialog.
        w.e.ui.ClickTreeItem(h.page().m_groupTree.GetSafeHwnd(), h.GroupItem("Workers"), true);
        w.e.ui.Cancel(d);
    });
    // Runs well past the 100 that an ordinary tick waits. A callback that survived the dialog
    // would act now, and would show up as a changed membership or a modified document.
    w.e.ui.Advance(200);
    EXPECT_EQ(w.ann->MemberOf, w.police);
    EXPECT_FALSE(w.e.doc->IsModified());
}
