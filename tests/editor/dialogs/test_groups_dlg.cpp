// The Groups dialog: its list, the general public, Add and Delete, the
// leader summary, the page it opens at for each request, and what OK and
// Cancel leave in the model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/GroupIds.h"
#include "game/model/Character.h"

namespace {

namespace gid = group_ids;
using editor_fixture::CharacterWorld;

// Rows come back in list order, so a comparison with an exact vector checks the sorting as well as
// the contents.
std::vector<std::string> GroupNames(CGroupsDlg& d) { return mfc::ScopedUi::Items(d.m_list.GetSafeHwnd()); }

// With nothing selected GetCurSel gives -1; the text is then left empty and GetText is not asked
// for a row that does not exist.
std::string SelectedGroup(CGroupsDlg& d)
{
    const int at = d.m_list.GetCurSel();
    std::string text;
    if (at >= 0)
        d.m_list.GetText(at, text);
    return text;
}

// Selects through the UI driver because CListBox::SetCurSel sends no selection notification, and
// the dialog has to react as it would to a user. A failed ASSERT leaves just this helper, so the
// calling test goes on.
void SelectGroup(CharacterWorld& w, CGroupsDlg& d, const std::string& name)
{
    // Starting after -1 searches from the first row, and the exact match keeps one name from
    // finding a longer one that begins with it.
    const int at = d.m_list.FindStringExact(-1, name.c_str());
    ASSERT_GE(at, 0) << name;
    w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
}

// Returns the dialog's working copy, not the model's group. The pointer stays owned by m_groups,
// so callers use it inside the dialog callback and do not delete it. Null means that no copy has
// this name.
Group* CopyNamed(CGroupsDlg& d, const std::string& name)
{
    for (auto& g : d.m_groups)
        if (g && g->Name == name)
            return g.get();
    return nullptr;
}

// Keeps the model's own order, which differs from the sorted list box: Workers, Police, Press,
// Farmers. Each entry must be non-null, since its name is read without a check.
std::vector<std::string> ModelGroupNames(const GameData& g)
{
    std::vector<std::string> names;
    for (const Group* grp : g.Groups)
        names.push_back(grp->Name);
    return names;
}

}  // namespace

TEST(GroupsDlg, ListsTheGroupsAndTheGeneralPublicAndOpensOnTheFirst)
{
    CharacterWorld w("groups-list");
    w.RunGroups([&](CGroupsDlg& d) {
        // Five rows for four model groups: the general public gets a row although it is not in the
        // model's Groups.
        EXPECT_EQ(GroupNames(d),
                  (std::vector<std::string>{"Farmers", "General Public", "Police", "Press", "Workers"}));
        // Farmers comes last in the model, so its selection shows that "first" means the first row
        // of the sorted list.
        EXPECT_EQ(SelectedGroup(d), "Farmers");
        EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pDescription);
        // Compares addresses: the page has to edit the very copy held in m_groups, or its changes
        // would miss what OK writes.
        EXPECT_EQ(d.m_pDescription->m_pGroup, CopyNamed(d, "Farmers"));
        EXPECT_FALSE(d.m_genPublicSelected);
        // The label's font weight is read from what painting recorded, so the dialog is made to
        // repaint and the messages are pumped first.
        d.Invalidate();
        w.e.ui.Pump();
        EXPECT_EQ(mfc::ScopedUi::CtlColor(w.Control(d, gid::kListLabel)).weight, FW_BOLD);
        w.e.ui.Cancel(d);
    });
}

TEST(GroupsDlg, EachRequestOpensItsGroupAndPage)
{
    {
        // Request 1 needs no name: it picks the general public by itself and opens at the
        // manifesto instead of the description.
        CharacterWorld w("groups-req1");
        w.RunGroups(
            [&](CGroupsDlg& d) {
                EXPECT_EQ(SelectedGroup(d), "General Public");
                EXPECT_TRUE(d.m_genPublicSelected);
                EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pManifesto);
                w.e.ui.Cancel(d);
            },
            1);
    }
    {
        // Request 4 goes by the name passed with it. Press is not the first row, so a request that
        // fell back to the default selection would fail here.
        CharacterWorld w("groups-req4");
        w.RunGroups(
            [&](CGroupsDlg& d) {
                EXPECT_EQ(SelectedGroup(d), "Press");
                EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pDescription);
                w.e.ui.Cancel(d);
            },
            4, "", "Press");
    }
}

TEST(GroupsDlg, ARequestNamingNoListedGroupOpensWithDisabledPages)
{
    CharacterWorld w("groups-unlisted");
    w.RunGroups(
        [&](CGroupsDlg& d) {
            // "Pol" is a prefix of a listed name, not a name.
            EXPECT_EQ(d.m_list.GetCurSel(), -1);
            // Without a matching row the page holds no group, and its boxes are disabled so that
            // nothing can be typed without a group to receive it.
            EXPECT_EQ(d.m_pDescription->m_pGroup, nullptr);
            EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pDescription);
            EXPECT_FALSE(mfc::ScopedUi::Enabled(mfc::ScopedUi::Item(*d.m_pDescription, gid::kNameEdit)));
            EXPECT_FALSE(mfc::ScopedUi::Enabled(mfc::ScopedUi::Item(*d.m_pDescription, gid::kMoneyEdit)));
            w.e.ui.Cancel(d);
        },
        8, "", "Pol");
}

TEST(GroupsDlg, TheGeneralPublicLeftUnchangedIsNotStored)
{
    CharacterWorld w("groups-gp-same");
    w.RunGroups([&](CGroupsDlg& d) {
        // Selecting the general public and then moving away runs both the showing and the leaving
        // of its pages, with no edit in between.
        SelectGroup(w, d, "General Public");
        SelectGroup(w, d, "Police");
        // A working index of -1 marks the general public as not stored; a mere visit must not give
        // it a real one.
        EXPECT_EQ(CopyNamed(d, "General Public")->m_workingIndex, -1);
        w.e.ui.Ok(d);
    });
    // Null is the model's way of saying that no general public is stored. It must stay so after
    // OK, with the four ordinary groups in their old order.
    EXPECT_EQ(w.e.Model().GenPublic, nullptr);
    EXPECT_EQ(ModelGroupNames(w.e.Model()), (std::vector<std::string>{"Workers", "Police", "Press", "Farmers"}));
}

TEST(GroupsDlg, OneChangeToTheGeneralPublicStoresItAtOk)
{
    CharacterWorld w("groups-gp-change");
    w.RunGroups(
        [&](CGroupsDlg& d) {
            // Request 1 opens at the manifesto, so the description page has to be brought up
            // before its short name box is used.
            w.e.ui.ActivatePage(d.m_sheet, 0);
            w.e.ui.Type(mfc::ScopedUi::Item(*d.m_pDescription, gid::kShortNameEdit), "GP");
            // Typing alone does not number the general public; the index is still -1 here and is
            // handed out during OK.
            EXPECT_EQ(CopyNamed(d, "General Public")->m_workingIndex, -1);
            // Read before OK, because OK gives this very number to the general public and may move
            // the counter on.
            const int next = d.m_nextIndex;
            w.e.ui.Ok(d);
            EXPECT_EQ(CopyNamed(d, "General Public")->m_workingIndex, next);
        },
        1);
    ASSERT_NE(w.e.Model().GenPublic, nullptr);
    EXPECT_EQ(w.e.Model().GenPublic->ShortName, "GP");
    // The general public goes into GenPublic, not into Groups, so the count of ordinary groups
    // stays at four.
    EXPECT_EQ(w.e.Model().Groups.size(), 4u);
}

TEST(GroupsDlg, AChangeElsewhereDoesNotStoreTheGeneralPublic)
{
    CharacterWorld w("groups-gp-other");
    w.RunGroups([&](CGroupsDlg& d) {
        // The dialog opens on Farmers, so this edit belongs to that group. It marks the dialog as
        // changed, yet the later visit to the general public must not count as a change to it.
        w.e.ui.Type(mfc::ScopedUi::Item(*d.m_pDescription, gid::kShortNameEdit), "F");
        SelectGroup(w, d, "General Public");
        SelectGroup(w, d, "Police");
        EXPECT_EQ(CopyNamed(d, "General Public")->m_workingIndex, -1);
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(w.e.Model().GenPublic, nullptr);
}

TEST(GroupsDlg, AddRefusesTheGeneralPublicInAnyCase)
{
    CharacterWorld w("groups-add-gp");
    w.RunGroups([&](CGroupsDlg& d) {
        // The answer is set up before the click, since the message box is modal and would
        // otherwise open with no reply waiting. The text repeats the name as typed, in lower case,
        // while the match with "General Public" ignores case.
        w.e.ui.AnswerMessageBox(IDOK, "general public is already a group name.");
        w.e.ui.Type(w.Control(d, gid::kNewName), "general public");
        w.e.ui.Click(w.Control(d, gid::kAdd));
        EXPECT_EQ(GroupNames(d).size(), 5u);
        // A refused name is no edit, so the dialog must not count itself as modified.
        EXPECT_FALSE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
    // AnswerMessageBox was given just the answer and the text, so the caption is checked in the
    // log of UI calls. Requiring position 0 makes the call itself begin with this caption.
    bool captioned = false;
    for (const std::string& call : w.e.ui.Calls())
        captioned |= call.find("MessageBox \"Adding Group\"") == 0;
    EXPECT_TRUE(captioned);
}

TEST(GroupsDlg, TheGeneralPublicCannotBeDeleted)
{
    CharacterWorld w("groups-del-gp");
    w.RunGroups([&](CGroupsDlg& d) {
        SelectGroup(w, d, "General Public");
        w.e.ui.AnswerMessageBox(IDOK, "Can't delete the General Public group.");
        w.e.ui.Click(w.Control(d, gid::kDelete));
        EXPECT_EQ(GroupNames(d).size(), 5u);
        // The refusal has to come before the name is noted for deletion, because a recorded name
        // would outlive the message box even with the row still in the list.
        EXPECT_TRUE(d.m_deletedNames.empty());
        w.e.ui.Cancel(d);
    });
    // The caption is looked up in the call log, as for Add.
    bool captioned = false;
    for (const std::string& call : w.e.ui.Calls())
        captioned |= call.find("MessageBox \"Delete Group\"") == 0;
    EXPECT_TRUE(captioned);
}

TEST(GroupsDlg, TwoAddsGiveConsecutiveIndicesAndASetPerAlliance)
{
    CharacterWorld w("groups-add2");
    w.RunGroups([&](CGroupsDlg& d) {
        // The blanks around the name are cut by Add: the copy is looked up below as "Students".
        w.e.ui.Type(w.Control(d, gid::kNewName), "  Students ");
        w.e.ui.Click(w.Control(d, gid::kAdd));
        w.e.ui.Type(w.Control(d, gid::kNewName), "Clergy");
        w.e.ui.Click(w.Control(d, gid::kAdd));
        // Each Add selects its new group and empties the name box, ready for the next name.
        EXPECT_EQ(SelectedGroup(d), "Clergy");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kNewName)), "");
        Group* students = CopyNamed(d, "Students");
        Group* clergy = CopyNamed(d, "Clergy");
        ASSERT_TRUE(students && clergy);
        // Indices follow the order of adding, not the sorted rows, where Clergy stands above
        // Students.
        EXPECT_EQ(clergy->m_workingIndex, students->m_workingIndex + 1);
        // A new group starts with one support set for each of the three alliances in this world.
        EXPECT_EQ(students->SupportSets.size(), 3u);
        EXPECT_EQ(clergy->SupportSets.size(), 3u);
        // The template entry stays last in m_groups even after two adds, so new groups have to be
        // placed ahead of it.
        EXPECT_TRUE(d.m_groups.back()->m_template);
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Ok(d);
    });
    // OK appends the new groups after the existing ones in the order they were added. Neither the
    // template nor the untouched general public shows up among them.
    EXPECT_EQ(ModelGroupNames(w.e.Model()),
              (std::vector<std::string>{"Workers", "Police", "Press", "Farmers", "Students", "Clergy"}));
}

TEST(GroupsDlg, DeletingTheLastEntryLeavesNoneSelected)
{
    CharacterWorld w("groups-del-last");
    w.RunGroups([&](CGroupsDlg& d) {
        // Workers is the bottom row, so after its deletion no row takes over its position. The
        // selection becomes -1 and the page must let go of the deleted group.
        SelectGroup(w, d, "Workers");
        w.e.ui.Click(w.Control(d, gid::kDelete));
        EXPECT_EQ(d.m_list.GetCurSel(), -1);
        EXPECT_EQ(d.m_pDescription->m_pGroup, nullptr);
        EXPECT_EQ(d.m_deletedNames, (std::vector<std::string>{"Workers"}));
        // Deleting row 0 is the other case: General Public moves up from row 1 to row 0 and
        // becomes the selection.
        SelectGroup(w, d, "Farmers");
        w.e.ui.Click(w.Control(d, gid::kDelete));
        EXPECT_EQ(SelectedGroup(d), "General Public");
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(ModelGroupNames(w.e.Model()), (std::vector<std::string>{"Police", "Press"}));
    // Bo belonged to Workers; the deletion must clear the link, or the character would point at a
    // group that is gone.
    EXPECT_EQ(w.bo->MemberOf, nullptr);
}

TEST(GroupsDlg, MembersLeaderAndAllegianceOfTheSelection)
{
    CharacterWorld w("groups-summary");
    // Leader and portraits are set before the dialog opens, so its first summary already shows
    // them.
    w.cid->LeaderOf = w.farmers;
    w.cid->FaceFilename = editor_fixture::kPortraitB;
    w.ann->FaceFilename = editor_fixture::kPortraitA;
    w.RunGroups([&](CGroupsDlg& d) {
        // Repaints, then reduces the last drawing operation to one number: the first pixel of a
        // blitted picture, or the colour of any other operation. An empty log gives 0, which
        // cannot be mistaken for the white 0xFFFFFF expected when there is no portrait.
        auto picture = [&]() {
            d.Invalidate();
            w.e.ui.Pump();
            const mfc::DrawLog log = mfc::ScopedUi::Drawing(w.Control(d, gid::kLeaderPicture));
            EXPECT_FALSE(log.empty());
            return log.empty() ? 0u : log.back().kind == mfc::DrawOp::Blit ? log.back().firstPixel
                                                                            : uint32_t(log.back().colour);
        };
        // A leader from the second list: the name, no portrait.
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kLeaderName)), "Cid");
        EXPECT_EQ(picture(), 0xFFFFFFu);
        SelectGroup(w, d, "Police");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kLeaderName)), "Ann");
        // Each member's name ends in a carriage return and line feed, the line break a Windows
        // edit control needs, the last one included.
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kMembersText)), "Ann\r\n");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kAllegianceText)), "Regime");
        EXPECT_NE(picture(), 0xFFFFFFu);
        // Workers has a member but no leader. Coming from Police, this shows that Ann's name and
        // portrait are cleared and not left over.
        SelectGroup(w, d, "Workers");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kLeaderName)), "");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, gid::kMembersText)), "Bo\r\n");
        EXPECT_EQ(picture(), 0xFFFFFFu);
        w.e.ui.Cancel(d);
    });
}

TEST(GroupsDlg, CancelLeavesTheModelAsItWas)
{
    CharacterWorld w("groups-cancel");
    w.RunGroups([&](CGroupsDlg& d) {
        // One addition and one deletion are both pending at Cancel, so either of them reaching the
        // model would change the names or their number.
        w.e.ui.Type(w.Control(d, gid::kNewName), "Students");
        w.e.ui.Click(w.Control(d, gid::kAdd));
        SelectGroup(w, d, "Police");
        w.e.ui.Click(w.Control(d, gid::kDelete));
        w.e.ui.Cancel(d);
    });
    EXPECT_EQ(ModelGroupNames(w.e.Model()), (std::vector<std::string>{"Workers", "Police", "Press", "Farmers"}));
    EXPECT_FALSE(w.e.doc->IsModified());
}

// OK cuts the trailing blanks of a description typed in the dialog; one
// only looked at keeps them, in the Groups and the Alliances dialog alike.
TEST(GroupsDlg, OkCutsTrailingBlanksOnlyFromATypedDescription)
{
    // Both dialogs run the same steps, each in a fresh world, and the trace says which of them
    // failed.
    for (const bool alliances : {false, true}) {
        SCOPED_TRACE(alliances ? "alliances" : "groups");
        CharacterWorld w(alliances ? "blanks-alliances" : "blanks-groups");
        GameData& g = w.e.Model();
        (alliances ? w.regime->Description : w.workers->Description) = "Old.  ";
        (alliances ? w.movement->Description : w.police->Description) = "Kept.\n";
        // The names are copied before the dialog runs, so the lookups afterwards do not depend on
        // the objects edited by it.
        const std::string typedName = alliances ? w.regime->Name : "Workers";
        const std::string lookedName = alliances ? w.movement->Name : "Police";
        // Generic over the dialog type, since both have m_list and m_pDescription and differ in
        // the id of the notes box. The looked-at entry is selected first and then left, so its
        // text passes through the page without being typed.
        auto act = [&](auto& d, int notes) {
            w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, lookedName.c_str()));
            w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, typedName.c_str()));
            w.e.ui.Type(CharacterWorld::Control(*d.m_pDescription, notes), "Typed.  ");
            w.e.ui.Ok(d);
        };
        if (alliances)
            w.RunAlliances([&](CAlliancesDlg& d) { act(d, alliance_ids::kNotesEdit); });
        else
            w.RunGroups([&](CGroupsDlg& d) { act(d, group_ids::kNotesEdit); });
        // Finds the entry by name again after OK, which holds whether the dialog changed the
        // object in place or put another in its stead.
        auto description = [&](const std::string& name) {
            return alliances ? g.FindPoliticalOrg(name)->Description : g.FindGroup(name)->Description;
        };
        // "Typed.  " loses its two blanks, while the "Kept.\n" of the visited entry keeps its line
        // break: the cut depends on the edit, not on the text.
        EXPECT_EQ(description(typedName), "Typed.");
        EXPECT_EQ(description(lookedName), "Kept.\n");
    }
}
