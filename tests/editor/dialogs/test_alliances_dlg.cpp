// The Alliances dialog: its four slots, Delete, the selected alliance's
// members and combined values, the page it opens at, and what OK leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/controls/BandColours.h"
#include "editor/resources/AllianceIds.h"
#include "game/model/Character.h"

namespace {

namespace al = alliance_ids;
using editor_fixture::CharacterWorld;

std::vector<std::string> SlotNames(CAlliancesDlg& d) { return mfc::ScopedUi::Items(d.m_list.GetSafeHwnd()); }

// Walks two levels, the roots and their children, and indents a child by two spaces, so one flat
// list shows both the order and who stands under whom.
std::vector<std::string> TreeTexts(CTreeCtrl& tree)
{
    std::vector<std::string> out;
    for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
        out.push_back(tree.GetItemText(i));
        for (HTREEITEM c = tree.GetChildItem(i); c; c = tree.GetNextSiblingItem(c))
            out.push_back("  " + tree.GetItemText(c));
    }
    return out;
}

}  // namespace

TEST(AlliancesDlg, BandValuesRoundAndAnEmptyDivisorIsZero)
{
    // The quotient is rounded to the nearest whole, halves upwards: 14 / 3 = 4.67 gives 5 and 7 /
    // 2 = 3.5 gives 4. A divisor of 0 gives 0 even when the sum is 5.
    struct Case {
        int64_t sum;
        int divisor;
        int32_t value;
    };
    const Case cases[] = {{14, 3, 5}, {6, 3, 2}, {7, 2, 4}, {5, 0, 0}, {0, 0, 0}, {9, 1, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CAlliancesDlg::BandValue(c.sum, c.divisor), c.value) << c.sum << "/" << c.divisor;
}

TEST(AlliancesDlg, TwoAlliancesListTwoPlaceholdersThatCannotBeDeleted)
{
    view_fixture::StartedEditor e("alliances-two");
    ASSERT_NE(e.view, nullptr);
    ASSERT_EQ(e.Model().PoliticalOrgs.size(), 2u);
    e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
        e.ui.Pump();
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        const std::vector<std::string> names = SlotNames(d);
        // The list has four entries however many alliances the model holds; the empty slots are
        // named by their place counted from one, so index 2 reads "Alliance 3".
        ASSERT_EQ(names.size(), 4u);
        EXPECT_EQ(names[2], "Alliance 3");
        EXPECT_EQ(names[3], "Alliance 4");
        // The loop takes in the two real alliances as well: with just two in the model, Delete
        // stays disabled on them too.
        for (int slot = 0; slot < 4; ++slot) {
            e.ui.SelectItem(d.m_list.GetSafeHwnd(), slot);
            EXPECT_FALSE(mfc::ScopedUi::Enabled(mfc::ScopedUi::Item(d, al::kDelete))) << slot;
        }
        e.ui.Cancel(d);
    });
    e.view->OpenAlliances("", "");
}

TEST(AlliancesDlg, DeletingSlotTwoShowsItsPlaceholderAndARenameTakesTheNameBack)
{
    CharacterWorld w("alliances-delete");
    // The world brings Regime, Movement and Third Way; a fourth fills the last slot, so that one
    // stands behind the slot being deleted.
    plotforge_fixture::AddAlliance(w.e.Model(), "Fourth");
    w.RunAlliances([&](CAlliancesDlg& d) {
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 2);
        EXPECT_TRUE(mfc::ScopedUi::Enabled(w.Control(d, al::kDelete)));
        w.e.ui.Click(w.Control(d, al::kDelete));
        // The slots do not close up: Fourth keeps index 3, while index 2 falls back to its
        // placeholder name and stays selected.
        EXPECT_EQ(SlotNames(d), (std::vector<std::string>{"Regime", "Movement", "Alliance 3", "Fourth"}));
        EXPECT_EQ(d.m_list.GetCurSel(), 2);
        EXPECT_FALSE(d.m_inUse[2]);
        // An emptied slot is told by two marks that must agree, m_inUse false and a working index
        // of -1.
        EXPECT_EQ(d.m_slots[2]->m_workingIndex, -1);
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, al::kDelete)));
        EXPECT_EQ(d.m_deletedNames, (std::vector<std::string>{"Third Way"}));
        EXPECT_TRUE(d.m_bModified);
        // The name is set straight on the slot's object, not typed. It is the name just deleted,
        // so OK has to take it off the deleted names again, or a living alliance would count as
        // deleted.
        d.m_slots[3]->Name = "Third Way";
        w.e.ui.Ok(d);
        EXPECT_TRUE(d.m_deletedNames.empty());
    });
    std::vector<std::string> names;
    for (const PoliticalOrg* a : w.e.Model().PoliticalOrgs)
        names.push_back(a->Name);
    // The empty slot leaves no gap in the model: what was in slot 3 becomes the third alliance,
    // under its new name.
    EXPECT_EQ(names, (std::vector<std::string>{"Regime", "Movement", "Third Way"}));
}

TEST(AlliancesDlg, MembersAndTheirCombinedValues)
{
    CharacterWorld w("alliances-sums");
    // The figures are picked so that the sums tell the fields apart. Influence, for one, is 4 + 1
    // from the groups and 9 + 0 from the characters, 14 in all.
    w.police->GenPopInfluence = 4;
    w.police->ViolenceTolerance = 2;
    w.police->ViolenceUnwillingness = 6;
    w.police->Resources_Money = 10;
    w.police->Resources_Manpower = 5;
    w.police->RegimeBase = 3;
    w.press->GenPopInfluence = 1;
    w.press->ViolenceTolerance = 1;
    w.press->ViolenceUnwillingness = 1;
    w.press->Resources_Money = 7;
    w.press->Resources_Manpower = 2;
    w.press->RegimeBase = 4;
    w.ann->GenPopInfluence = 9;
    w.ann->ViolenceTolerance = 3;
    w.ann->ViolenceUnwillingness = 2;
    w.ann->DomesticOpinionSensitivity = 7;
    w.ann->InternOpinionSensitivity = 4;
    // Eve joins with zeros: she adds nothing to a sum but counts in the divisors, which makes them
    // 4 for groups and characters together and 2 for characters alone.
    w.eve->SetMemberOf(w.police);
    w.eve->GenPopInfluence = 0;
    w.eve->ViolenceTolerance = 0;
    w.eve->ViolenceUnwillingness = 0;
    w.eve->DomesticOpinionSensitivity = 0;
    w.eve->InternOpinionSensitivity = 0;
    w.RunAlliances([&](CAlliancesDlg& d) {
        // Leaders first, then members, in list order.
        EXPECT_EQ(TreeTexts(d.m_groupTree), (std::vector<std::string>{"Police", "  Ann", "  Eve", "Press"}));
        // Eve, a plain member of Police, shows in the group tree but not in this one.
        EXPECT_EQ(TreeTexts(d.m_characterTree), (std::vector<std::string>{"Ann"}));
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, al::kLeaderName)), "Ann");
        // Money, people and base points are added over the two groups without a divisor: 10 + 7, 5
        // + 2 and 3 + 4.
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, al::kMoney)), "17");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, al::kPeople)), "7");
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, al::kBasePoints)), "7");
        // g = 2, c = 2: from the bottom, unwillingness 9/4, tolerance 6/4,
        // foreign 4/2, domestic 7/2, influence 14/4.
        const int32_t expected[5] = {2, 2, 2, 4, 4};
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(d.m_bands.m_values[b], expected[b]) << b;
        // The band control draws them: 2 in the second band's colour, 4 in the third's.
        w.e.ui.Pump();
        // The messages are pumped first, so that the control has painted before its drawing is
        // read. A value v is looked for in colour v - 1: 2 in entry 1 and 4 in entry 2.
        const mfc::DrawLog band = mfc::ScopedUi::Drawing(w.Control(d, al::kBands));
        auto filled = [&](COLORREF c) {
            return std::any_of(band.begin(), band.end(),
                               [c](const mfc::DrawOp& op) { return op.kind == mfc::DrawOp::Fill && op.colour == c; });
        };
        EXPECT_TRUE(filled(kBandColours[1]) && filled(kBandColours[2])) << band.size() << " drawn";
        // The movement: one group, one member, no base points.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 1);
        EXPECT_EQ(TreeTexts(d.m_groupTree), (std::vector<std::string>{"Workers", "  Bo"}));
        // Without base points the box is blank and disabled rather than showing 0, and the 7 of
        // the alliance selected before must be gone.
        EXPECT_EQ(mfc::ScopedUi::Text(w.Control(d, al::kBasePoints)), "");
        EXPECT_FALSE(mfc::ScopedUi::Enabled(w.Control(d, al::kBasePoints)));
        w.e.ui.Cancel(d);
    });
}

TEST(AlliancesDlg, GroupsWithoutCharactersHaveNoSensitivities)
{
    CharacterWorld w("alliances-nochars");
    // Membership and leadership are separate links, and leadership is kept at both ends, so three
    // pointers are cleared to take Ann out of Police.
    w.ann->SetMemberOf(nullptr);
    w.ann->LeaderOf = nullptr;
    w.police->Leader = nullptr;
    w.police->GenPopInfluence = 4;
    w.press->GenPopInfluence = 3;
    w.RunAlliances([&](CAlliancesDlg& d) {
        EXPECT_EQ(TreeTexts(d.m_groupTree), (std::vector<std::string>{"Police", "Press"}));
        // The two sensitivities are divided by the number of characters. With none that divisor is
        // 0, and the bands must show 0 instead of failing on the division.
        EXPECT_EQ(d.m_bands.m_values[2], 0);
        EXPECT_EQ(d.m_bands.m_values[3], 0);
        EXPECT_EQ(d.m_bands.m_values[4], 4);  // 7 / 2 + 0.5
        w.e.ui.Cancel(d);
    });
}

TEST(AlliancesDlg, ACustomPolicyRequestOpensItsTopic)
{
    CharacterWorld w("alliances-custom");
    GameData& g = w.e.Model();
    // Names and categories are matched by index, so both lists are made long enough to hold entry
    // 28 before it is written.
    g.PolicyNames.resize(37);
    g.PolicyCategories.resize(37);
    g.PolicyNames[28] = "Guild Rights";
    g.PolicyCategories[28] = 4;
    w.RunAlliances(
        [&](CAlliancesDlg& d) {
            // The request has two parts. "Movement" selects the second alliance, and "Guild
            // Rights" is looked up to its category, 4, which brings up the manifesto page and its
            // inner page "Labor".
            EXPECT_EQ(d.m_sheet.GetActivePage(), d.m_pManifesto);
            ASSERT_NE(d.m_pManifesto->m_innerSheet.GetActivePage(), nullptr);
            EXPECT_EQ(d.m_pManifesto->m_innerSheet.GetActivePage()->Caption(), "Labor");
            EXPECT_EQ(d.m_list.GetCurSel(), 1);
            w.e.ui.Cancel(d);
        },
        "Movement", "Guild Rights");
}

TEST(AlliancesDlg, ARequestNamesItsAllianceExactly)
{
    CharacterWorld w("alliances-request");
    // A name that matches no alliance in full leaves the list without a selection; it does not
    // fall back on the first entry.
    w.RunAlliances([&](CAlliancesDlg& d) {
        EXPECT_EQ(d.m_list.GetCurSel(), -1);  // "Move" is only a prefix
        w.e.ui.Cancel(d);
    }, "Move");
}
