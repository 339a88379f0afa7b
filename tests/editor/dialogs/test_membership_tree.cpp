// The membership tree of the Characters dialog's Location & Membership page
// after the edits that move groups between alliances: every group of the
// scenario stands in it exactly once, under the alliance it owes allegiance
// to or under "Unaligned Groups", and the alliances' member lists say the
// same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../EditorFixture.h"
#include "GroupBacking.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/GroupIds.h"

namespace {

using editor_fixture::CharacterWorld;

// The tree belongs to the second page of the sheet, which has to be active before it is read.
constexpr int kTreeLocationTab = 1;
constexpr const char* kTreeUnaligned = "Unaligned Groups";

// The group tree's rows as (branch, group).
std::vector<std::pair<std::string, std::string>> MembershipRows(CharacterWorld& w)
{
    std::vector<std::pair<std::string, std::string>> rows;
    // Opens the Characters dialog anew for each reading, so the rows reflect the model as it is
    // now, and closes it with Cancel to leave the model alone.
    w.Run([&](CCharactersDlg& d) {
        w.e.ui.ActivatePage(d.m_sheet, kTreeLocationTab);
        CTreeCtrl& tree = d.m_pLocation->m_groupTree;
        // Reads two levels: the roots are the branches and their children the groups. A root
        // without children adds no row.
        for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
            for (HTREEITEM i = tree.GetChildItem(root); i; i = tree.GetNextSiblingItem(i))
                rows.emplace_back(tree.GetItemText(root), tree.GetItemText(i));
        w.e.ui.Cancel(d);
    });
    return rows;
}

// What is wrong with the tree and the member lists; empty when nothing.
std::string MembershipFaults(CharacterWorld& w)
{
    const GameData& g = w.e.Model();
    const auto rows = MembershipRows(w);
    std::string faults;
    for (const Group* grp : g.Groups) {
        const std::string branch = grp->Allegiance ? grp->Allegiance->Name : kTreeUnaligned;
        // Counts the group over every branch, so a second entry left under its former alliance is
        // noticed.
        const auto count = std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r.second == grp->Name; });
        // Both parts are needed: a count of 1 may still be under the wrong branch, and the right
        // row may have a duplicate elsewhere.
        if (count != 1 || std::find(rows.begin(), rows.end(), std::make_pair(branch, grp->Name)) == rows.end())
            faults += grp->Name + " is in the tree " + std::to_string(count) + " times, not once under " + branch + "\n";
    }
    // The reverse check: a row whose name no longer exists, such as the old name after a rename or
    // a deletion, is a fault too.
    for (const auto& row : rows)
        if (std::none_of(g.Groups.begin(), g.Groups.end(), [&](const Group* grp) { return grp->Name == row.second; }))
            faults += row.second + " under " + row.first + " is no group\n";
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        std::vector<const Group*> owing;
        for (const Group* grp : g.Groups)
            if (grp->Allegiance == a)
                owing.push_back(grp);
        // Both lists are sorted by address, so their order does not matter, but a member listed
        // twice still makes them differ.
        std::vector<const Group*> listed(a->MemberGroups.begin(), a->MemberGroups.end());
        std::sort(owing.begin(), owing.end());
        std::sort(listed.begin(), listed.end());
        if (owing != listed)
            faults += a->Name + "'s member groups are not the groups of its allegiance\n";
    }
    return faults;
}

void TreeSelectGroup(CharacterWorld& w, CGroupsDlg& d, const std::string& name)
{
    // An exact match from the first row on; the ASSERT ends this helper alone, not the edit that
    // called it.
    const int at = d.m_list.FindStringExact(-1, name.c_str());
    ASSERT_GE(at, 0) << name;
    w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
}

void TreeAddGroup(CharacterWorld& w, CGroupsDlg& d, const std::string& name)
{
    ASSERT_TRUE(group_backing::AddAndSelect(w.e.ui, d, d.m_list, group_ids::kNewName, group_ids::kAdd, name)) << name;
}

// One case of the table: the edit runs a dialog through to OK on the world it is given, and the
// result is judged afterwards.
struct MembershipEdit {
    const char* name;
    std::function<void(CharacterWorld&)> edit;
    // The group and the alliance it ends with; empty for none to check.
    const char* group;
    const char* alliance;
};

const MembershipEdit kMembershipEdits[] = {
    {"a group added backing the regime",
     [](CharacterWorld& w) {
         w.RunGroups([&](CGroupsDlg& d) {
             TreeAddGroup(w, d, "Guild");
             // Alliance 0 is the regime and 1 the movement, as the expected results show.
             group_backing::BackAlliance(w.e.ui, d, 0, 3);
             w.e.ui.Ok(d);
         });
     },
     "Guild", "Regime"},
    {"a group added backing the movement",
     [](CharacterWorld& w) {
         w.RunGroups([&](CGroupsDlg& d) {
             TreeAddGroup(w, d, "Guild");
             group_backing::BackAlliance(w.e.ui, d, 1, 3);
             w.e.ui.Ok(d);
         });
     },
     "Guild", "Movement"},
    {"a group added as it comes",
     [](CharacterWorld& w) {
         // No support is entered, so no particular alliance is expected; the general check still
         // demands one row in the branch that fits its allegiance.
         w.RunGroups([&](CGroupsDlg& d) {
             TreeAddGroup(w, d, "Loners");
             w.e.ui.Ok(d);
         });
     },
     "", ""},
    {"a group renamed",
     [](CharacterWorld& w) {
         w.RunGroups([&](CGroupsDlg& d) {
             // Police owes allegiance to the regime already, and the new name must keep that place
             // without leaving the old one in the tree.
             TreeSelectGroup(w, d, "Police");
             w.e.ui.ActivatePage(d.m_sheet, 0);
             w.e.ui.Type(mfc::ScopedUi::Item(*d.m_pDescription, group_ids::kNameEdit), "Constables");
             w.e.ui.Ok(d);
         });
     },
     "Constables", "Regime"},
    {"a group's allegiance changed",
     [](CharacterWorld& w) {
         w.RunGroups([&](CGroupsDlg& d) {
             TreeSelectGroup(w, d, "Workers");
             group_backing::BackAlliance(w.e.ui, d, 0, 3);
             w.e.ui.Ok(d);
         });
     },
     "Workers", "Regime"},
    {"a group deleted",
     [](CharacterWorld& w) {
         w.RunGroups([&](CGroupsDlg& d) {
             TreeSelectGroup(w, d, "Press");
             w.e.ui.Click(CharacterWorld::Control(d, group_ids::kDelete));
             w.e.ui.Ok(d);
         });
     },
     "", ""},
    {"an alliance with a group deleted",
     [](CharacterWorld& w) {
         // Sets both sides of the link, the group's allegiance and the alliance's member list,
         // because the check compares them. Deleting the alliance must then leave Farmers in the
         // tree once, under whatever allegiance it ends with.
         w.farmers->Allegiance = w.third;
         w.third->MemberGroups = {w.farmers};
         w.RunAlliances([&](CAlliancesDlg& d) {
             w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 2);
             w.e.ui.Click(CharacterWorld::Control(d, alliance_ids::kDelete));
             w.e.ui.Ok(d);
         });
     },
     "", ""},
    {"an alliance renamed",
     [](CharacterWorld& w) {
         w.RunAlliances([&](CAlliancesDlg& d) {
             // Row 0 is the regime, which is why Police is expected to end under Council.
             w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 0);
             w.e.ui.ActivatePage(d.m_sheet, 0);
             w.e.ui.Type(mfc::ScopedUi::Item(*d.m_pDescription, alliance_ids::kNameEdit), "Council");
             w.e.ui.Ok(d);
         });
     },
     "Police", "Council"},
};

TEST(MembershipTree, EveryGroupStandsOnceUnderItsAllianceAfterEachEdit)
{
    for (const MembershipEdit& c : kMembershipEdits) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps one edit from affecting the next.
        CharacterWorld w("membership-tree");
        // A world that is faulty from the start would blame the edit, so it is checked first.
        ASSERT_EQ(MembershipFaults(w), "") << "before the edit";
        c.edit(w);
        // An empty group name skips the check for a particular alliance; the one for faults below
        // runs in each case.
        if (*c.group) {
            const Group* grp = w.e.Model().FindGroup(c.group);
            ASSERT_NE(grp, nullptr);
            ASSERT_NE(grp->Allegiance, nullptr);
            EXPECT_EQ(grp->Allegiance->Name, c.alliance);
        }
        EXPECT_EQ(MembershipFaults(w), "");
    }
}

}  // namespace
