// The Groups dialog's Affiliated Map Features and Training pages: the map
// tree and its ticks, what OK makes of them on both sides, and the four
// training trackbars.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/GroupIds.h"
#include "game/model/Building.h"
#include "game/model/NationalMapFeature.h"

namespace {

namespace gp = group_ids;
using editor_fixture::CharacterWorld;

// Depth-first search in display order: an item is compared before its children, and its children
// before its next sibling. With two items of one text the upper one is returned, which the twins
// test relies on. An empty tree passes a null start, skips the loop and gives nullptr.
HTREEITEM FindFeatureItem(CTreeCtrl& tree, HTREEITEM from, const std::string& text)
{
    for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == text)
            return i;
        if (HTREEITEM inside = FindFeatureItem(tree, tree.GetChildItem(i), text))
            return inside;
    }
    return nullptr;
}

// Drives the features page from inside a RunGroups callback. It holds plain references, so it must
// not outlive the dialog it is given.
struct FeatureHands {
    CharacterWorld& w;
    CGroupsDlg& d;
    CTreeCtrl& tree() const { return d.m_pFeatures->m_tree; }
    HTREEITEM Item(const std::string& text) const { return FindFeatureItem(tree(), tree().GetRootItem(), text); }
    void Show() { w.e.ui.ActivatePage(d.m_sheet, 1); }
    // The search starts at -1, so the whole list is covered from its first entry. A missing name
    // yields -1 as the index to select, not an assertion.
    void Select(const std::string& name)
    {
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, name.c_str()));
    }
    // A tick takes two steps: the click changes the check box, and the page reacts only once time
    // has moved on. Without the Advance a test would look at the tree and the group before the
    // page had dealt with the click. A fatal assertion here leaves just this helper; the calling
    // test runs on.
    void Tick(const std::string& text)
    {
        HTREEITEM item = Item(text);
        ASSERT_NE(item, nullptr) << text;
        w.e.ui.ClickTreeItem(tree().GetSafeHwnd(), item, true);
        w.e.ui.Advance(100);
    }
    int Image(const std::string& text) const
    {
        // The -1 start values keep a failed image lookup apart from the two real answers the tests
        // expect, 0 and 1.
        int image = -1, selected = -1;
        tree().GetItemImage(Item(text), image, selected);
        return image;
    }
    // Lists the ticked texts in tree order, a parent before its children, so expected vectors must
    // follow the tree and not the alphabet or the group's own order.
    std::vector<std::string> Ticked() const
    {
        std::vector<std::string> out;
        // The walker is a std::function because the lambda has to call itself by name.
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM i) {
            for (; i; i = tree().GetNextSiblingItem(i)) {
                if (tree().GetCheck(i))
                    out.push_back(tree().GetItemText(i));
                walk(tree().GetChildItem(i));
            }
        };
        walk(tree().GetRootItem());
        return out;
    }
};

}  // namespace

TEST(AffilMapFeatures, TheTreeHoldsTheMapWithValuesMarked)
{
    CharacterWorld w("affil-tree");
    // A feature that exists in the model but has no place on the map. Both its original text and
    // its Name are looked up below, and neither may have an item.
    auto* ghost = plotforge_fixture::AddFeature(w.e.Model(), "Nowhere");
    ghost->Name = "Ghost";
    w.RunGroups(
        [&](CGroupsDlg& d) {
            FeatureHands h{w, d};
            // The page is active without a call to Show, because the extra arguments to RunGroups
            // open the dialog there.
            EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pFeatures);
            EXPECT_EQ(h.tree().GetItemText(h.tree().GetRootItem()), "Landia");
            EXPECT_NE(h.Item("North"), nullptr);
            EXPECT_EQ(h.Item("Sea"), nullptr);  // display only
            EXPECT_EQ(h.Item("Ghost"), nullptr);
            EXPECT_EQ(h.Item("Nowhere"), nullptr);
            // Image 1 marks an object that has values and can be affiliated; image 0 marks the
            // rest, here the feature Dam and the city Port.
            EXPECT_EQ(h.Image("Old Bridge"), 1);
            EXPECT_EQ(h.Image("Dam"), 0);
            EXPECT_EQ(h.Image("State Prison"), 1);
            EXPECT_EQ(h.Image("Port"), 0);
            EXPECT_EQ(h.Ticked(), (std::vector<std::string>{}));  // Farmers
            w.e.ui.Cancel(d);
        },
        6, "", "Farmers");
}

TEST(AffilMapFeatures, TickingStoresExactlyThatObjectAndUntickingRemovesIt)
{
    CharacterWorld w("affil-tick");
    w.RunGroups([&](CGroupsDlg& d) {
        FeatureHands h{w, d};
        h.Show();
        Group& farmers = *d.CurrentGroup();
        ASSERT_EQ(farmers.Name, "Farmers");
        h.Tick("State Prison");
        // Compares pointers, so the group must refer to the model's own prison and not to a copy
        // with equal fields.
        EXPECT_EQ(farmers.Buildings, std::vector<Building*>{w.prison});
        EXPECT_TRUE(d.m_bModified);
        // The same click again is a toggle: the list goes from one building back to none.
        h.Tick("State Prison");
        EXPECT_TRUE(farmers.Buildings.empty());
        // A region or a feature without values loses its tick.
        h.Tick("North");
        h.Tick("Dam");
        EXPECT_EQ(h.Ticked(), std::vector<std::string>{});
        EXPECT_TRUE(farmers.Buildings.empty());
        w.e.ui.Cancel(d);
    });
}

TEST(AffilMapFeatures, SwitchingGroupsChangesTicksWithoutRebuilding)
{
    CharacterWorld w("affil-switch");
    w.RunGroups([&](CGroupsDlg& d) {
        FeatureHands h{w, d};
        h.Show();
        // The handle is taken before the group changes. Finding the same handle afterwards shows
        // that the item stayed in place and just its tick was altered.
        HTREEITEM bridge = h.Item("Old Bridge");
        h.Select("Workers");
        EXPECT_EQ(h.Ticked(), (std::vector<std::string>{"Old Bridge", "Market Hall"}));
        EXPECT_EQ(h.Item("Old Bridge"), bridge);
        h.Select("Police");
        EXPECT_EQ(h.Ticked(), std::vector<std::string>{});
        // The general public takes no affiliations.
        h.Select("General Public");
        // Both objects show image 1 for Farmers, so the marks depend on the selected group as well
        // as on the map.
        EXPECT_EQ(h.Image("Old Bridge"), 0);
        EXPECT_EQ(h.Image("State Prison"), 0);
        h.Tick("State Prison");
        EXPECT_TRUE(d.CurrentGroup()->Buildings.empty());
        w.e.ui.Cancel(d);
    });
}

TEST(AffilMapFeatures, OfTwoObjectsOfOneNameTheFeatureRecordIsStored)
{
    CharacterWorld w("affil-twins");
    // The prison now shares its name with the bridge, so a lookup by name alone could store either
    // object.
    w.prison->Name = "Old Bridge";
    w.RunGroups([&](CGroupsDlg& d) {
        FeatureHands h{w, d};
        h.Show();
        // Dam has no values and loses its tick again, which is why the count below is one and not
        // two.
        h.Tick("Dam");
        HTREEITEM first = FindFeatureItem(h.tree(), h.tree().GetRootItem(), "Old Bridge");
        ASSERT_NE(first, nullptr);
        w.e.ui.ClickTreeItem(h.tree().GetSafeHwnd(), first, true);
        w.e.ui.Advance(100);
        ASSERT_EQ(d.CurrentGroup()->Buildings.size(), 1u);
        // The cast brings the feature to its Building base, the pointer type the group's list
        // holds.
        EXPECT_EQ(d.CurrentGroup()->Buildings[0], static_cast<Building*>(w.bridge));
        w.e.ui.Cancel(d);
    });
}

TEST(AffilMapFeatures, OkLeavesAffiliationsTwoSided)
{
    CharacterWorld w("affil-ok");
    w.prison->PresentGroups = {w.police};  // stale: no group lists it
    w.RunGroups([&](CGroupsDlg& d) {
        FeatureHands h{w, d};
        h.Show();
        h.Tick("State Prison");
        // Changing the group between the two ticks checks that OK handles edits made to several
        // groups, not just those of the group on show.
        h.Select("Police");
        h.Tick("Market Hall");
        w.e.ui.Ok(d);
    });
    const GameData& g = w.e.Model();
    const Group* workers = g.Groups[0];
    const Group* police = g.Groups[1];
    const Group* farmers = g.Groups[3];
    EXPECT_EQ(farmers->Buildings, std::vector<Building*>{w.prison});
    // The stale Police entry is gone and Farmers has taken its place, so the building's side is
    // derived from what the groups list. The const_cast merely matches the vector's element type;
    // nothing is changed through it.
    EXPECT_EQ(w.prison->PresentGroups, std::vector<Group*>{const_cast<Group*>(farmers)});
    // Police joins Workers on the market, and the expected order is that of the model's group
    // list: index 0, then index 1.
    EXPECT_EQ(w.market->PresentGroups, (std::vector<Group*>{const_cast<Group*>(workers), const_cast<Group*>(police)}));
    EXPECT_EQ(w.bridge->PresentGroups, std::vector<Group*>{const_cast<Group*>(workers)});
}

TEST(Training, TrackbarsShowAndStoreTheValues)
{
    CharacterWorld w("training");
    // The trackbars run upside down: position is 10 minus value. So 10 here must show as position
    // 0, and the 3 below as position 7.
    w.farmers->TrainingOppDirect = 10;
    w.farmers->TrainingRegPolitical = 3;
    w.RunGroups([&](CGroupsDlg& d) {
        w.e.ui.ActivatePage(d.m_sheet, 3);
        ASSERT_EQ(d.m_sheet.GetActivePage(), d.m_pTraining);
        // Slider indexes used here: 0 is OppDirect, 1 OppSupport, 2 RegSecurity and 3
        // RegPolitical.
        auto slider = [&](int i) { return mfc::ScopedUi::Item(*d.m_pTraining, gp::kTrainingSliders[i]); };
        EXPECT_EQ(mfc::ScopedUi::Position(slider(0)), 0);
        EXPECT_EQ(mfc::ScopedUi::Position(slider(3)), 7);
        Group& g = *d.CurrentGroup();
        w.e.ui.DragSlider(slider(0), 10);
        EXPECT_EQ(g.TrainingOppDirect, 0);
        EXPECT_TRUE(d.m_bModified);
        // The Up key lowers a trackbar's position by one step, which raises the value: from
        // position 10 to 9, hence a stored 1.
        w.e.ui.KeySlider(slider(1), VK_UP);
        EXPECT_EQ(g.TrainingOppSupport, 1);
        EXPECT_EQ(w.e.ui.Hover(slider(1)), std::to_string(10 - mfc::ScopedUi::Position(slider(1))));
        // Position 4 stores 10 - 4 = 6, and the hover text shows that value and not the position.
        w.e.ui.DragSlider(slider(2), 4);
        EXPECT_EQ(g.TrainingRegSecurity, 6);
        EXPECT_EQ(w.e.ui.Hover(slider(2)), "6");
        // Another group moves all four.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, "Police"));
        // Police has no training, and a value of 0 puts the thumb at position 10.
        EXPECT_EQ(mfc::ScopedUi::Position(slider(0)), 10);
        EXPECT_EQ(mfc::ScopedUi::Position(slider(3)), 10);
        w.e.ui.Ok(d);
    });
    // Police was the selected group when OK was pressed, yet the edits made earlier to Farmers, at
    // index 3, must reach the model.
    EXPECT_EQ(w.e.Model().Groups[3]->TrainingOppDirect, 0);
    EXPECT_EQ(w.e.Model().Groups[3]->TrainingRegSecurity, 6);
}
