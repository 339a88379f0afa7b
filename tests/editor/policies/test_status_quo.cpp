// The Status Quo page of the Policies sheet and its seven topic pages:
// the rows' marks and states, the values the trackbars store and show, the
// custom rows and the tooltips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/policies/PoliciesSheet.h"
#include "editor/policies/PolicyTopicPages.h"
#include "editor/policies/StatusQuoPage.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "tests/editor/shell/ViewFixture.h"

namespace {

using namespace policy_ids;
using mfc::ScopedUi;
using view_fixture::StartedEditor;

// The status-quo test scene: every standard policy active, no customs.
void ResetPolicies(GameData& g)
{
    g.PolicyNames.resize(37);
    // Here assign is used where the other vectors are resized: a resize would keep the flags
    // already there, but the scene must start with every custom slot off.
    g.PolicyIncluded.assign(37, 0);
    g.PolicyCategories.resize(37, 0);
    g.PolicyTooltips.resize(37);
    g.PolicyLevelTexts.resize(37 * 5);
    for (int i = 0; i < 27; ++i)
        g.PolicyIncluded[size_t(i)] = 1;
    // Only names and categories are emptied, which is enough to free a place. Old tooltips and
    // level texts may stay, since AddCustom overwrites them for the slots it fills.
    for (int i = 27; i < 37; ++i) {
        g.PolicyNames[size_t(i)].clear();
        g.PolicyCategories[size_t(i)] = 0;
    }
}

// Needs the vectors sized by ResetPolicies first, as it writes by index. Each level text is the
// name and its band number, so a test can tell which slot a gauge reads: band 4 of slot 30 lies at
// index 154 and reads "Grain Subsidies 4" in the scene below.
void AddCustom(GameData& g, int slot, const std::string& name, int category, const std::string& tooltip = "")
{
    g.PolicyNames[size_t(slot)] = name;
    g.PolicyCategories[size_t(slot)] = category;
    g.PolicyIncluded[size_t(slot)] = 1;
    g.PolicyTooltips[size_t(slot)] = tooltip;
    for (int band = 0; band < 5; ++band)
        g.PolicyLevelTexts[size_t(slot * 5 + band)] = name + " " + std::to_string(band);
}

// Opens the sheet on the Status Quo tab; `body` gets the sheet and the page.
void OnStatusQuo(StartedEditor& e, bool ok, const std::function<void(CPoliciesSheet&, CStatusQuo&)>& body)
{
    bool ran = false;
    e.ui.OnModal(int(kPoliciesCaption), [&](CWnd& w) {
        ran = true;
        auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
        // The tab is activated before the page is handed on, so that its rows have been set from
        // the sheet's current data when `body` looks at them.
        e.ui.ActivatePage(sheet, 2);
        body(sheet, *sheet.m_pStatusQuoPage);
        if (ok)
            e.ui.Ok(w);
        else
            e.ui.Cancel(w);
    });
    e.ui.Click(e.Item(plotforge_ids::kPoliciesButton));
    EXPECT_TRUE(ran);
}

// The inner sheet's page of a topic, made active.
CPolicyTopicPage& Topic(StartedEditor& e, CStatusQuo& quo, int index)
{
    // Activating first brings the rows up to date. The returned page belongs to the Status Quo
    // page and can still be used after other tabs have been shown.
    e.ui.ActivatePage(quo.m_innerSheet, index);
    return *quo.m_pages[index];
}

// The member pointer chooses the control within the row: &TopicRow::slider takes the slider's id,
// &TopicRow::gauge the gauge's. The row is not range checked.
HWND RowItem(const CPolicyTopicPage& page, int row, int TopicRow::*which)
{
    return ScopedUi::Item(page, page.Definition().rows[row].*which);
}

TEST(StatusQuo, SevenTopicPagesInTheirOrderWithoutKeyBoxes)
{
    StartedEditor e("sq-pages");
    ASSERT_NE(e.view, nullptr);
    ResetPolicies(e.Model());
    OnStatusQuo(e, false, [&](CPoliciesSheet&, CStatusQuo& quo) {
        ASSERT_EQ(quo.m_innerSheet.GetPageCount(), 7);
        const char* captions[] = {"Civil / Religious", "Economics", "Freedoms", "General Welfare",
                                  "Labor",             "Law Enforcement", "Military"};
        // Page order and category numbers differ: General Welfare is page 3 but category 7, so
        // Labor on page 4 is category 4. Code that takes one for the other works only by accident.
        const int categories[] = {1, 2, 3, 7, 4, 5, 6};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(quo.m_innerSheet.GetPage(i)->Caption(), captions[i]);
            EXPECT_EQ(quo.m_pages[i]->Category(), categories[i]);
        }
        EXPECT_EQ(quo.m_innerSheet.GetActiveIndex(), 0);
        // The inner sheet sits at the frame's corner less 7 pixels.
        RECT frame{}, inner{};
        // Both rectangles are in screen coordinates, so they can be compared without converting.
        quo.GetDlgItem(kStatusQuoFrame)->GetWindowRect(&frame);
        quo.m_innerSheet.GetWindowRect(&inner);
        EXPECT_EQ(inner.left, frame.left - 7);
        EXPECT_EQ(inner.top, frame.top - 7);
        // The frame that marked the place is not shown beside the tabs.
        EXPECT_FALSE(ScopedUi::Visible(quo.GetDlgItem(kStatusQuoFrame)->m_hWnd));
        for (int i = 0; i < 7; ++i) {
            // Each page is activated before its rows are examined; a control on a page that is not
            // shown would count as hidden for the wrong reason.
            CPolicyTopicPage& page = Topic(e, quo, i);
            for (int r = 0; r < page.RowCount(); ++r)
                EXPECT_FALSE(ScopedUi::Visible(RowItem(page, r, &TopicRow::key))) << i << " " << r;
        }
    });
}

TEST(StatusQuo, ActiveMarkFollowsTheActivePoliciesPage)
{
    StartedEditor e("sq-active");
    ASSERT_NE(e.view, nullptr);
    ResetPolicies(e.Model());
    bool ran = false;
    e.ui.OnModal(int(kPoliciesCaption), [&](CWnd& w) {
        ran = true;
        auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
        e.ui.ActivatePage(sheet, 2);
        CStatusQuo& quo = *sheet.m_pStatusQuoPage;
        CPolicyTopicPage& relig = *quo.m_pages[0];
        // The ampersand is doubled because a single one in a label would be taken as the mark of
        // an access key.
        EXPECT_EQ(ScopedUi::Text(RowItem(relig, 0, &TopicRow::label)), "Religion && State (Active)");
        // Religion & State (0) and Xenophobia (2) off.
        e.ui.ActivatePage(sheet, 0);
        // The clicks change the sheet's shared table on the Active Policies page. The topic page
        // picks this up when the Status Quo tab is shown again, without OK in between.
        e.ui.Click(ScopedUi::Item(*sheet.m_pActivePage, 1142));
        e.ui.Click(ScopedUi::Item(*sheet.m_pActivePage, 1137));
        e.ui.ActivatePage(sheet, 2);
        EXPECT_EQ(ScopedUi::Text(RowItem(relig, 0, &TopicRow::label)), "Religion && State");
        EXPECT_FALSE(ScopedUi::Enabled(RowItem(relig, 0, &TopicRow::slider)));
        EXPECT_FALSE(ScopedUi::Enabled(RowItem(relig, 0, &TopicRow::gauge)));
        // Only the slider and the gauge are disabled; the label of an inactive standard policy
        // stays enabled and merely loses its mark.
        EXPECT_TRUE(ScopedUi::Enabled(RowItem(relig, 0, &TopicRow::label)));
        // Xenophobia is slot 2 but stands in row 3, so the rows do not follow the slot numbers.
        EXPECT_EQ(ScopedUi::Text(RowItem(relig, 3, &TopicRow::label)), "Xenophobia");
        // Row 1 was left active and shows that the disabling goes row by row.
        EXPECT_TRUE(ScopedUi::Enabled(RowItem(relig, 1, &TopicRow::slider)));
        // Always adjustable: Strike Rights (15) on Labor, Corruption (12) on Welfare.
        e.ui.ActivatePage(sheet, 0);
        e.ui.Click(ScopedUi::Item(*sheet.m_pActivePage, 1165));
        // Control 1141 is the box of Corruption and is clicked again further down. The other two
        // clicks turn off Strike Rights and the policy in the first Labor row.
        e.ui.Click(ScopedUi::Item(*sheet.m_pActivePage, 1141));
        e.ui.Click(ScopedUi::Item(*sheet.m_pActivePage, 1163));
        e.ui.ActivatePage(sheet, 2);
        CPolicyTopicPage& labor = Topic(e, quo, 4);
        EXPECT_EQ(ScopedUi::Text(RowItem(labor, 2, &TopicRow::label)), "Strike Rights");
        EXPECT_TRUE(ScopedUi::Enabled(RowItem(labor, 2, &TopicRow::slider)));
        // The contrast to Strike Rights: an ordinary policy on the same page is disabled once it
        // is inactive.
        EXPECT_FALSE(ScopedUi::Enabled(RowItem(labor, 0, &TopicRow::slider)));
        CPolicyTopicPage& welfare = Topic(e, quo, 3);
        EXPECT_EQ(ScopedUi::Text(RowItem(welfare, 2, &TopicRow::label)), "Corruption");
        EXPECT_TRUE(ScopedUi::Enabled(RowItem(welfare, 2, &TopicRow::slider)));
        // On again: the mark once, however often the page is shown.
        e.ui.ActivatePage(sheet, 0);
        e.ui.Click(ScopedUi::Item(*sheet.m_pActivePage, 1141));
        // Shows the page three more times. A mark appended to the current text, instead of a label
        // built afresh, would read "Corruption (Active) (Active)" by the second round.
        for (int i = 0; i < 3; ++i) {
            e.ui.ActivatePage(sheet, 2);
            e.ui.ActivatePage(quo.m_innerSheet, 0);
            e.ui.ActivatePage(quo.m_innerSheet, 3);
            e.ui.ActivatePage(sheet, 1);
        }
        e.ui.ActivatePage(sheet, 2);
        EXPECT_EQ(ScopedUi::Text(RowItem(welfare, 2, &TopicRow::label)), "Corruption (Active)");
        e.ui.Cancel(w);
    });
    e.ui.Click(e.Item(plotforge_ids::kPoliciesButton));
    EXPECT_TRUE(ran);
}

TEST(StatusQuo, TrackbarsStoreOnReleaseAndShowTheValue)
{
    StartedEditor e("sq-values");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ResetPolicies(g);
    // The starting value 6 must appear as slider position 4, because the slider runs opposite to
    // the value: value = 10 - position.
    g.SetStatusQuoPolicy(4, 6);
    e.doc->SetModifiedFlag(FALSE);
    OnStatusQuo(e, true, [&](CPoliciesSheet& sheet, CStatusQuo& quo) {
        CPolicyTopicPage& econ = Topic(e, quo, 1);
        HWND land = RowItem(econ, 0, &TopicRow::slider);
        HWND money = RowItem(econ, 1, &TopicRow::slider);
        EXPECT_EQ(ScopedUi::Position(money), 4);
        // The tip gives the policy value, not the slider position, which is 4 here.
        EXPECT_EQ(e.ui.Hover(money), "6");
        // The two ends and a point between are tried: position 0 stores 10, position 10 stores 0
        // and position 3 stores 7.
        e.ui.DragSlider(land, 0);
        EXPECT_EQ(sheet.m_statusQuo[3], 10);
        EXPECT_EQ(e.ui.Hover(land), "10");
        EXPECT_TRUE(sheet.m_bModified);
        // A released slider sets two marks, one on the sheet and one on its table or pages as the
        // sheet keeps it; both must be set.
        EXPECT_TRUE(sheet.m_bChanged);
        e.ui.DragSlider(land, 10);
        EXPECT_EQ(sheet.m_statusQuo[3], 0);
        e.ui.DragSlider(land, 3);
        EXPECT_EQ(e.ui.Hover(land), "7");
        EXPECT_EQ(sheet.m_statusQuo[3], 7);
        // A key move stores its step at once.
        e.ui.KeySlider(money, VK_UP);
        // The up key moves the slider from position 4 to 3, which raises the value from 6 to 7.
        EXPECT_EQ(sheet.m_statusQuo[4], 7);
        // The value shows again after another tab.
        e.ui.ActivatePage(sheet, 0);
        e.ui.ActivatePage(sheet, 2);
        // Another topic is shown in between, so that Economics is really activated anew and has to
        // set its slider from the stored value.
        Topic(e, quo, 0);
        Topic(e, quo, 1);
        // Read back from the stored 7, so 10 - 7 = 3.
        EXPECT_EQ(ScopedUi::Position(land), 3);
    });
    EXPECT_EQ(g.GetStatusQuoPolicy(3), 7);
    EXPECT_EQ(g.GetStatusQuoPolicy(4), 7);
    EXPECT_TRUE(e.doc->IsModified());
}

TEST(StatusQuo, CancelLeavesTheStatusQuo)
{
    StartedEditor e("sq-cancel");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ResetPolicies(g);
    // The 2 in the model differs from the 10 that the drag stores in the sheet, so a value that
    // slipped through Cancel would be seen.
    g.SetStatusQuoPolicy(3, 2);
    OnStatusQuo(e, false, [&](CPoliciesSheet& sheet, CStatusQuo& quo) {
        e.ui.DragSlider(RowItem(Topic(e, quo, 1), 0, &TopicRow::slider), 0);
        EXPECT_EQ(sheet.m_statusQuo[3], 10);
    });
    EXPECT_EQ(g.GetStatusQuoPolicy(3), 2);
}

TEST(StatusQuo, CustomRowsShowTheLowestThreeOfTheirCategory)
{
    StartedEditor e("sq-custom");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ResetPolicies(g);
    // Slot 30 is added before 27, and in another category, so neither the order of adding nor the
    // slot number alone decides where a policy appears.
    AddCustom(g, 30, "Grain Subsidies", 2, "Bread for all");
    AddCustom(g, 27, "Curfew Laws", 7);
    AddCustom(g, 28, "Water Rights", 7);
    AddCustom(g, 33, "Night Markets", 7);
    AddCustom(g, 34, "Fishing Quotas", 7);
    // A place with a category but no name is free.
    g.PolicyCategories[29] = 7;
    OnStatusQuo(e, false, [&](CPoliciesSheet&, CStatusQuo& quo) {
        CPolicyTopicPage& econ = Topic(e, quo, 1);
        EXPECT_EQ(ScopedUi::Text(RowItem(econ, 5, &TopicRow::label)), "Grain Subsidies");
        EXPECT_TRUE(ScopedUi::Enabled(RowItem(econ, 5, &TopicRow::slider)));
        EXPECT_EQ(econ.m_gauges[5].Label(0), "Grain Subsidies 0");
        EXPECT_EQ(econ.m_gauges[5].Label(4), "Grain Subsidies 4");
        EXPECT_EQ(e.ui.Hover(RowItem(econ, 5, &TopicRow::gauge)), "Bread for all");
        for (int r : {6, 7}) {
            // Rows 5 to 7 are the custom rows of Economics. Only the first is filled, and the free
            // ones are numbered by their place among the three: row 6 reads "Custom 2" and row 7
            // "Custom 3". Unlike an inactive standard policy, a free row has its label disabled
            // too.
            EXPECT_EQ(ScopedUi::Text(RowItem(econ, r, &TopicRow::label)), "Custom " + std::to_string(r - 4));
            EXPECT_FALSE(ScopedUi::Enabled(RowItem(econ, r, &TopicRow::label)));
            EXPECT_FALSE(ScopedUi::Enabled(RowItem(econ, r, &TopicRow::slider)));
            EXPECT_FALSE(ScopedUi::Enabled(RowItem(econ, r, &TopicRow::gauge)));
        }
        CPolicyTopicPage& welfare = Topic(e, quo, 3);
        // The list keeps all four slots of the category in rising order, though the page has only
        // rows 3 to 5 for them. Those rows take 27, 28 and 33, so 34 has no row. Slot 29 is left
        // out because it has no name.
        EXPECT_EQ(welfare.m_helper.m_customSlots, (std::vector<int>{27, 28, 33, 34}));
        EXPECT_EQ(welfare.RowSlot(5), 33);
        EXPECT_EQ(ScopedUi::Text(RowItem(welfare, 3, &TopicRow::label)), "Curfew Laws");
        EXPECT_EQ(ScopedUi::Text(RowItem(welfare, 5, &TopicRow::label)), "Night Markets");
    });
}

TEST(StatusQuo, WelfareGaugesAndStandardDescriptions)
{
    StartedEditor e("sq-welfare");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ResetPolicies(g);
    // Given to show that a standard policy does not use the scenario's tooltip: the hover below
    // still expects the built-in description. Custom policies do show theirs.
    g.PolicyTooltips[11] = "The scenario's own text";
    OnStatusQuo(e, false, [&](CPoliciesSheet&, CStatusQuo& quo) {
        CPolicyTopicPage& welfare = Topic(e, quo, 3);
        const int slots[] = {11, 26, 12};
        // The label row is not the slot: slots 11 and 26 share row 8, while slot 12 uses row 12.
        const int labelRows[] = {8, 8, 12};
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(welfare.RowSlot(r), slots[r]);
            EXPECT_EQ(welfare.m_gauges[r].m_labelRow, labelRows[r]);
        }
        EXPECT_EQ(welfare.m_gauges[2].Label(0), "Occurrence is pandemic");
        EXPECT_EQ(welfare.m_gauges[0].Label(4), "Satisfactory to vast majority");
        EXPECT_EQ(e.ui.Hover(RowItem(welfare, 0, &TopicRow::gauge)),
                  "The Regime's willingness to abuse the environment for political or economic ends");
    });
}

TEST(StatusQuo, ALongDescriptionFillsTheTipBufferOnly)
{
    StartedEditor e("sq-long");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ResetPolicies(g);
    const std::string longText(3000, 'x');
    // Category 5 is Law Enforcement, which is page 5 of the inner sheet; its first custom row is
    // row 4.
    AddCustom(g, 27, "Curfew Laws", 5, longText);
    OnStatusQuo(e, true, [&](CPoliciesSheet& sheet, CStatusQuo& quo) {
        CPolicyTopicPage& law = Topic(e, quo, 5);
        // The tip holds the first 1023 of the 3000 characters. The cut concerns the display alone:
        // the sheet's table still has the whole text.
        EXPECT_EQ(e.ui.Hover(RowItem(law, 4, &TopicRow::gauge)), std::string(1023, 'x'));
        EXPECT_EQ(sheet.m_table.m_tooltips[27], longText);
    });
    // The sheet ends with OK here, so this also shows that the full text, and not the shortened
    // tip, is copied back.
    EXPECT_EQ(g.PolicyTooltips[27], longText);
}

TEST(StatusQuo, ACustomRowWithoutAPolicyStoresNothing)
{
    StartedEditor e("sq-empty-row");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    ResetPolicies(g);
    OnStatusQuo(e, false, [&](CPoliciesSheet& sheet, CStatusQuo& quo) {
        CPolicyTopicPage& econ = Topic(e, quo, 1);
        // A full copy of the values, so that a write to any slot would be noticed, not only one to
        // a slot that the test expects.
        const std::vector<int> before = sheet.m_statusQuo;
        // Starts at 7 so that the 0 expected below proves that the handler wrote the result.
        LRESULT result = 7;
        for (int r = 5; r < 8; ++r) {
            // The handlers are called directly because the slider of a free row is disabled and
            // takes no input. With no custom policy in the scene, rows 5 to 7 have no slot, so
            // both handlers must return before they store or mark anything.
            econ.OnSliderReleased(r, &result);
            EXPECT_EQ(result, 0);
            econ.OnKeyClicked(r);
        }
        EXPECT_EQ(sheet.m_statusQuo, before);
        EXPECT_FALSE(sheet.m_bModified);
        EXPECT_FALSE(sheet.m_bChanged);
    });
}

}  // namespace
