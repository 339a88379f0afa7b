// The Policies sheet opened from the main form: the Active Policies page's
// boxes, what OK copies back and what Cancel leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/policies/PoliciesSheet.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "tests/editor/shell/ViewFixture.h"

namespace {

using namespace policy_ids;
using view_fixture::StartedEditor;

// Sets slots 0 to 26, the standard policies. The custom slots 27 to 36 keep what they had, and any
// that the resize creates start at 0, so a test that needs a certain custom flag sets it itself.
void SetAllStandard(GameData& g, int included)
{
    g.PolicyIncluded.resize(37, 0);
    for (int i = 0; i < 27; ++i)
        g.PolicyIncluded[size_t(i)] = included;
}

// Runs the sheet from the Policies button; `edit` works on it, then OK or
// Cancel ends it.
void RunSheet(StartedEditor& e, bool ok, const std::function<void(CPoliciesSheet&)>& edit)
{
    // Without this flag a sheet that never opened would let the test pass, since none of the
    // checks in the handler would have run.
    bool ran = false;
    e.ui.OnModal(int(kPoliciesCaption), [&](CWnd& w) {
        ran = true;
        // The cast to a reference throws if the window that opened is not the Policies sheet, so
        // `edit` cannot run on a wrong window.
        auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
        edit(sheet);
        if (ok)
            e.ui.Ok(w);
        else
            e.ui.Cancel(w);
    });
    e.ui.Click(e.Item(plotforge_ids::kPoliciesButton));
    EXPECT_TRUE(ran);
}

// Looks only in the page that is active now. A control of another page needs that page activated
// first.
HWND PageItem(CPoliciesSheet& sheet, int id) { return mfc::ScopedUi::Item(*sheet.m_pActivePage, id); }

TEST(PoliciesSheet, OpensWithThreePagesAndTheModelsCopy)
{
    StartedEditor e("pol-open");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    g.PolicyNames.resize(37);
    g.PolicyNames[27] = "Curfew Laws";
    // Slot 4 gets a value of its own so that the copy in the sheet can be told from a default.
    g.SetStatusQuoPolicy(4, 8);
    RunSheet(e, false, [&](CPoliciesSheet& sheet) {
        EXPECT_EQ(sheet.Title(), "Policies");
        ASSERT_EQ(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.GetPage(0)->Caption(), "Active Policies");
        EXPECT_EQ(sheet.GetPage(1)->Caption(), "Custom Policies");
        EXPECT_EQ(sheet.GetPage(2)->Caption(), "Status Quo");
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // This flag leaves out the Apply button, so OK is the way to commit.
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
        EXPECT_FALSE(sheet.m_table.m_bActorMode);
        ASSERT_EQ(sheet.m_table.m_names.size(), 37u);
        EXPECT_EQ(sheet.m_table.m_names[27], "Curfew Laws");
        // Five level texts belong to each slot, stored flat: band b of slot s is at s * 5 + b, so
        // slot 27 begins at 135.
        EXPECT_EQ(sheet.m_table.m_levelTexts.size(), 37u * 5);
        ASSERT_EQ(sheet.m_statusQuo.size(), 37u);
        EXPECT_EQ(sheet.m_statusQuo[4], 8);
        EXPECT_FALSE(sheet.m_bModified);
        // The added marks cover the custom slots and start false even for slot 27, which already
        // has a policy: they stand for additions made in this run of the sheet.
        for (int i = 27; i < 37; ++i)
            EXPECT_FALSE(sheet.m_added[size_t(i)]);
    });
}

TEST(PoliciesSheet, BoxesShowTheIncludedFlagsAndTickingOneMakesExactlyItActive)
{
    StartedEditor e("pol-tick");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    SetAllStandard(g, 0);
    // Cleared after the setup, so that a modified document at the end can only be the work of the
    // sheet.
    e.doc->SetModifiedFlag(FALSE);
    RunSheet(e, true, [&](CPoliciesSheet& sheet) {
        for (int slot = 0; slot < 27; ++slot) {
            // The table is indexed by policy slot and gives the control id, so the ids need not
            // run in slot order.
            HWND box = PageItem(sheet, kPolicyCheckBoxes[slot]);
            ASSERT_NE(box, nullptr) << slot;
            EXPECT_EQ(mfc::ScopedUi::Check(box), UINT(BST_UNCHECKED)) << slot;
        }
        // Control 1159 is the box of slot 7. The click changes the sheet's table at once, while
        // the model waits for OK.
        e.ui.Click(PageItem(sheet, 1159));
        EXPECT_EQ(sheet.m_table.m_included[7], 1);
        EXPECT_TRUE(sheet.m_bModified);
    });
    // Checks all 27 slots and not just slot 7, so a click that also touched a neighbour would
    // show.
    for (int slot = 0; slot < 27; ++slot)
        EXPECT_EQ(g.PolicyIncluded[size_t(slot)], slot == 7 ? 1 : 0) << slot;
    EXPECT_TRUE(e.doc->IsModified());
}

// Clears the boxes one after another and compares the whole table after each click. After slot 2,
// for example, slots 0 to 2 must read 0 and slots 3 to 26 still 1. Two boxes that shared a slot,
// or were swapped, would break that pattern at the first wrong click.
TEST(PoliciesSheet, EachBoxStoresIntoItsOwnSlot)
{
    StartedEditor e("pol-each");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    SetAllStandard(g, 1);
    RunSheet(e, true, [&](CPoliciesSheet& sheet) {
        for (int slot = 0; slot < 27; ++slot) {
            EXPECT_EQ(mfc::ScopedUi::Check(PageItem(sheet, kPolicyCheckBoxes[slot])), UINT(BST_CHECKED)) << slot;
            e.ui.Click(PageItem(sheet, kPolicyCheckBoxes[slot]));
            for (int other = 0; other < 27; ++other)
                EXPECT_EQ(sheet.m_table.m_included[size_t(other)], other <= slot ? 0 : 1) << slot << " " << other;
        }
    });
    for (int slot = 0; slot < 27; ++slot)
        EXPECT_EQ(g.PolicyIncluded[size_t(slot)], 0) << slot;
}

TEST(PoliciesSheet, TickAndClearLeavesInactiveButModified)
{
    StartedEditor e("pol-twice");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    SetAllStandard(g, 0);
    e.doc->SetModifiedFlag(FALSE);
    RunSheet(e, true, [&](CPoliciesSheet& sheet) {
        // Control 1142 is the box of slot 0. The second click restores the value, but the modified
        // mark stays: it records that something was clicked and is not worked out by comparing old
        // and new values.
        e.ui.Click(PageItem(sheet, 1142));
        e.ui.Click(PageItem(sheet, 1142));
    });
    EXPECT_EQ(g.PolicyIncluded[0], 0);
    EXPECT_TRUE(e.doc->IsModified());
}

TEST(PoliciesSheet, OkUntouchedCopiesBackAndMarksNothing)
{
    StartedEditor e("pol-ok");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    // Slot 28 gets a complete custom policy, so that copying back has a name, a category, a flag
    // and a status quo value to lose.
    g.PolicyNames.resize(37);
    g.PolicyNames[28] = "Water Rights";
    g.PolicyCategories.resize(37, 0);
    g.PolicyCategories[28] = 7;
    g.PolicyIncluded.resize(37, 0);
    g.PolicyIncluded[28] = 1;
    g.SetStatusQuoPolicy(28, 9);
    // These are copies by value. References would change along with the model and the comparisons
    // would always hold.
    const auto names = g.PolicyNames;
    const auto included = g.PolicyIncluded;
    const auto tooltips = g.PolicyTooltips;
    const auto levels = g.PolicyLevelTexts;
    e.doc->SetModifiedFlag(FALSE);
    RunSheet(e, true, [](CPoliciesSheet&) {});
    EXPECT_EQ(g.PolicyNames, names);
    EXPECT_EQ(g.PolicyIncluded, included);
    EXPECT_EQ(g.PolicyTooltips, tooltips);
    EXPECT_EQ(g.PolicyLevelTexts, levels);
    EXPECT_EQ(g.PolicyCategories[28], 7);
    EXPECT_EQ(g.GetStatusQuoPolicy(28), 9);
    // OK copies back even when nothing was touched, so the document may be marked only when the
    // sheet says that it was changed.
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(PoliciesSheet, CancelLeavesTheModelAndTheFlag)
{
    StartedEditor e("pol-cancel");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    SetAllStandard(g, 1);
    g.PolicyNames.resize(37);
    g.PolicyNames[27] = "Curfew Laws";
    const auto names = g.PolicyNames;
    const auto included = g.PolicyIncluded;
    const int quo = g.GetStatusQuoPolicy(3);
    e.doc->SetModifiedFlag(FALSE);
    RunSheet(e, false, [&](CPoliciesSheet& sheet) {
        // One change goes through a box; those below are written straight into the sheet's
        // members. Together they touch the included flags, names, deletions, additions and status
        // quo, and none of them may reach the model on Cancel.
        e.ui.Click(PageItem(sheet, 1155));
        sheet.m_table.m_names[27].clear();
        sheet.m_table.m_names[29] = "Grain Subsidies";
        sheet.m_deletedNames.push_back("Curfew Laws");
        sheet.m_added[29] = true;
        sheet.m_statusQuo[3] = 0;
    });
    EXPECT_EQ(g.PolicyNames, names);
    EXPECT_EQ(g.PolicyIncluded, included);
    EXPECT_EQ(g.GetStatusQuoPolicy(3), quo);
    EXPECT_FALSE(e.doc->IsModified());
}

TEST(PoliciesSheet, CustomPoliciesHaveNoBoxAndCountAfterOk)
{
    StartedEditor e("pol-count");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    SetAllStandard(g, 0);
    // One active standard policy and one active custom policy make 2 before the sheet opens; slot
    // 30, added inside it, makes 3. The other 26 standard policies are off and must not count.
    g.PolicyIncluded[2] = 1;
    g.PolicyNames.resize(37);
    g.PolicyNames[27] = "Curfew Laws";
    g.PolicyIncluded[27] = 1;
    RunSheet(e, true, [&](CPoliciesSheet& sheet) {
        // The page's boxes are the template's: the 27 standard policies.
        const mfc::DialogResource* res = mfc::FindDialogResource(int(kActivePoliciesPage));
        ASSERT_NE(res, nullptr);
        int boxes = 0;
        // Counts the boxes in the template and also looks each one up on the live page, so a box
        // that was described but not created fails too.
        for (const mfc::ControlResource& c : res->controls)
            if (c.kind == mfc::Kind::Button) {
                ++boxes;
                EXPECT_NE(mfc::ScopedUi::Item(*sheet.m_pActivePage, c.id), nullptr) << c.id;
            }
        EXPECT_EQ(boxes, 27);
        sheet.m_table.m_names[30] = "Grain Subsidies";
        // Written directly into the table, so the included flag has to be set by hand; the policy
        // would not count as active otherwise.
        sheet.m_table.m_included[30] = 1;
        sheet.m_table.m_categories[30] = 7;
        sheet.m_added[30] = true;
    });
    // The main form's text is read after the sheet has closed, so OK must also have refreshed it.
    // The count is padded to two digits.
    EXPECT_EQ(e.Text(plotforge_ids::kPolicyCount), "03 active policies exist");
}

}  // namespace

namespace {

TEST(PoliciesSheet, TemplatesAreAllRegistered)
{
    for (UINT id : {kActivePoliciesPage, kEconomicsPage, kFreedomsPage, kCustomPoliciesPage, kStatusQuoPage, kWelfarePage,
                    kCivilReligiousPage, kLaborPage, kLawPage, kMilitaryPage})
        EXPECT_NE(mfc::FindDialogResource(int(id)), nullptr) << id;
    // The search matches any reason that names a dialog whose number begins with 1, so one refused
    // template is enough to fail.
    for (const std::string& why : mfc::RefusedResources())
        EXPECT_EQ(why.find("dialog 1"), std::string::npos) << why;
}

// Preference and key of every actor at a slot.
struct SlotValues {
    // The two vectors run in step: index i in both is the same actor. A political organisation
    // fills two places, one for each of its sets of preferences.
    std::vector<int> values;
    std::vector<int> keys;
};

// Collects the organisations, the groups, the general public and then the characters. The general
// public is used without a null check, so the caller must have made sure that it exists.
SlotValues ValuesAt(const GameData& g, size_t slot)
{
    SlotValues v;
    auto add = [&](int value, int key) {
        v.values.push_back(value);
        v.keys.push_back(key);
    };
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        add(a->PolicyPreferences[slot], a->KeyPolicies[slot]);
        add(a->PolicyPreferences2[slot], a->KeyPolicies2[slot]);
    }
    for (const Group* grp : g.Groups)
        add(grp->PolicyPreferences[slot], grp->KeyPolicies[slot]);
    add(g.GenPublic->PolicyPreferences[slot], g.GenPublic->KeyPolicies[slot]);
    for (const Character* c : g.Characters)
        add(c->PolicyPreferences[slot], c->KeyPolicies[slot]);
    return v;
}

// Writes the value and a set key into the same places that ValuesAt reads, and into the status quo
// as well. The general public must exist here too.
void SetEverywhere(GameData& g, size_t slot, int value)
{
    for (PoliticalOrg* a : g.PoliticalOrgs) {
        a->PolicyPreferences[slot] = a->PolicyPreferences2[slot] = value;
        a->KeyPolicies[slot] = a->KeyPolicies2[slot] = 1;
    }
    for (Group* grp : g.Groups) {
        grp->PolicyPreferences[slot] = value;
        grp->KeyPolicies[slot] = 1;
    }
    g.GenPublic->PolicyPreferences[slot] = value;
    g.GenPublic->KeyPolicies[slot] = 1;
    for (Character* c : g.Characters) {
        c->PolicyPreferences[slot] = value;
        c->KeyPolicies[slot] = 1;
    }
    g.SetStatusQuoPolicy(int32_t(slot), value);
}

TEST(PoliciesSheet, ACustomPlaceWithAnotherPolicyStartsNeutralEverywhere)
{
    StartedEditor e("pol-clean");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    plotforge_fixture::AddGroup(g, "Workers", 1);
    plotforge_fixture::AddCharacter(g, "Ann");
    // Both helpers go through the general public, so one is made if the started model has none.
    if (!g.GenPublic) {
        g.GenPublic = new Group();
        g.GenPublic->Name = "General Public";
        g.GenPublic->my_GameData = &g;
    }
    g.PolicyNames.resize(37);
    g.PolicyCategories.resize(37, 0);
    g.PolicyIncluded.resize(37, 0);
    for (size_t slot : {27u, 28u, 29u}) {
        g.PolicyNames[slot] = "Old " + std::to_string(slot);
        g.PolicyCategories[slot] = 7;
        g.PolicyIncluded[slot] = 1;
        // The value 9 with key 1 differs from the neutral 5 with key 0 in both parts, so a slot
        // that was not reset cannot look as if it had been.
        SetEverywhere(g, slot, 9);
    }
    RunSheet(e, true, [&](CPoliciesSheet& sheet) {
        // 27 deleted, 28 refilled by another policy (valued in this run),
        // 29 kept.
        sheet.m_table.m_names[27].clear();
        sheet.m_table.m_categories[27] = 0;
        sheet.m_deletedNames.push_back("Old 27");
        sheet.m_table.m_names[28] = "New";
        // The added mark tells OK that slot 28 now holds a different policy. Without it the new
        // name would look like a renaming of the old policy, whose actor values should stay.
        sheet.m_added[28] = true;
        // Valued in the same run: the reset of the slot must come out as 3 here and not as the
        // neutral 5, so it may not overwrite this value.
        sheet.m_statusQuo[28] = 3;
        // Set by hand because these edits bypass the controls that would set it.
        sheet.m_bModified = true;
    });
    // Slot 29 was not touched, so every actor must still have 9 and the key. This shows that the
    // reset goes slot by slot.
    const SlotValues kept = ValuesAt(g, 29);
    for (size_t i = 0; i < kept.values.size(); ++i) {
        EXPECT_EQ(kept.values[i], 9) << i;
        EXPECT_EQ(kept.keys[i], 1) << i;
    }
    EXPECT_EQ(g.GetStatusQuoPolicy(29), 9);
    for (size_t slot : {27u, 28u}) {
        const SlotValues v = ValuesAt(g, slot);
        // Keeps the loop from passing on too few actors. One group, the public and one character
        // give 3 values and a single organisation adds 2, which would not be enough.
        ASSERT_GE(v.values.size(), 6u);
        for (size_t i = 0; i < v.values.size(); ++i) {
            EXPECT_EQ(v.values[i], 5) << slot << " " << i;
            EXPECT_EQ(v.keys[i], 0) << slot << " " << i;
        }
    }
    // The deleted slot falls back to 5 for the status quo as well, while slot 28 keeps the 3 given
    // in the sheet.
    EXPECT_EQ(g.GetStatusQuoPolicy(27), 5);
    EXPECT_EQ(g.GetStatusQuoPolicy(28), 3);
}

}  // namespace

namespace {

TEST(PoliciesSheet, HeadingsAndBoxesDrawBoldAndRefusalsRed)
{
    StartedEditor e("pol-bold");
    ASSERT_NE(e.view, nullptr);
    RunSheet(e, false, [&](CPoliciesSheet& sheet) {
        // Lets pending messages run first, so that the headings have been painted and their colour
        // requests recorded before they are read.
        e.ui.Pump();
        for (int id : {kEconomicsHeading, kWelfareHeading, kLawHeading}) {
            const mfc::CtlColorRecord c = mfc::ScopedUi::CtlColor(PageItem(sheet, id));
            // Checked before the weight, because a control that never asked for its colours has no
            // weight worth comparing.
            EXPECT_TRUE(c.asked) << id;
            EXPECT_EQ(c.weight, FW_BOLD) << id;
        }
    });
}

}  // namespace
