// The shipped sample through the Policies sheet: a custom policy added,
// its status quo set on the General Welfare page, saved and reopened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/policies/CustomPoliciesPage.h"
#include "editor/policies/PoliciesSheet.h"
#include "editor/policies/PolicyTopicPages.h"
#include "editor/policies/StatusQuoPage.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "editor/shell/Worklist.h"
#include "tests/TestPaths.h"
#include "tests/editor/shell/ViewFixture.h"

namespace {

using mfc::ScopedUi;
using view_fixture::StartedEditor;
namespace fs = std::filesystem;

size_t PolicyEntries(const CPlotforgeDoc& doc, const std::string& policy)
{
    // The cast lets a const document be asked for its worklist. An entry counts only when its kind
    // is 6, 7 or 8 and its policy name equals the given one exactly, so 0 means that no such entry
    // names the policy.
    size_t n = 0;
    for (const editor::WorklistEntry& e : const_cast<CPlotforgeDoc&>(doc).WorklistEntries().Entries())
        if (e.kind >= 6 && e.kind <= 8 && e.policy == policy)
            ++n;
    return n;
}

// The shipped scenarios copied into the editor's game folder, and the
// sample's table form opened from there.
bool OpenSampleCopy(StartedEditor& e)
{
    // Overwriting lets the copy succeed where files of the same name already lie in the game
    // folder. A failed copy throws and so ends the calling test.
    fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", e.folder.game / "Scenarios",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string sample = (e.folder.game / "Scenarios" / "Sample" / "Scenario.csv").string();
    // The document gets its game folder before it opens anything; the second document in the save
    // test follows the same order.
    e.doc->m_strGameDir = e.folder.GameDir();
    return e.doc->OnOpenDocument(sample.c_str());
}

TEST(PoliciesSample, ACustomPolicyAddedAndValuedSurvivesSaveAndReopen)
{
    StartedEditor e("pol-sample");
    ASSERT_NE(e.view, nullptr);
    ASSERT_TRUE(OpenSampleCopy(e));
    e.Refill();
    GameData& g = e.Model();
    // Slots 27 and 28 are taken and 29 is free, which is why the added policy is looked for in
    // slot 29 throughout. A sample with other custom policies would break these numbers, so this
    // is checked first.
    ASSERT_EQ(g.PolicyNames.at(27), "Curfew Laws");
    ASSERT_EQ(g.PolicyNames.at(28), "Water Rights");
    ASSERT_TRUE(g.PolicyNames.at(29).empty());
    // Counted before the sheet opens. The worklist must later hold one entry for each of these
    // actors under the new policy's name.
    const size_t actors = g.PoliticalOrgs.size() + g.Groups.size() + g.Characters.size() + g.SecondCharacters.size();

    // The handler is registered here but works on the sheet that the button click further down
    // opens. A failed ASSERT inside it leaves only the lambda, not the test.
    e.ui.OnModal(int(policy_ids::kPoliciesCaption), [&](CWnd& w) {
        auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
        e.ui.ActivatePage(sheet, 1);
        CCustomPolicies& custom = *sheet.m_pCustomPage;
        HWND grid = ScopedUi::Item(custom, 1167);
        int add = -1;
        // Row 0 is skipped and -1 stands for not found, so the check for a row above 0 covers
        // both.
        for (int r = 1; r < custom.m_policyGrid.GetRowCount(); ++r)
            if (custom.IsAddRow(r))
                add = r;
        ASSERT_GT(add, 0);
        e.ui.EditCell(grid, add, 0, "Grain Subsidies");
        e.ui.EditCell(grid, add, 1, "Welfare");
        // The cells alone are not relied on: the button is clicked before the name is expected in
        // the sheet's table. That table is the sheet's own, and the model gets the values with OK.
        e.ui.Click(ScopedUi::Item(custom, 1150));
        EXPECT_EQ(sheet.m_table.m_names[29], "Grain Subsidies");
        e.ui.ActivatePage(sheet, 2);
        CStatusQuo& quo = *sheet.m_pStatusQuoPage;
        e.ui.ActivatePage(quo.m_innerSheet, 3);
        CPolicyTopicPage& welfare = *quo.m_pages[3];
        // Rows 0 to 2 of this page belong to standard policies, so row 3 is the first custom row.
        // It shows the lowest custom slot of the page's category, hence slot 29 appears here only
        // if 27 and 28 belong to other topics.
        const auto& row = welfare.Definition().rows[3];
        EXPECT_EQ(ScopedUi::Text(ScopedUi::Item(welfare, row.label)), "Grain Subsidies");
        // The stored value is 10 less the slider position: position 3 gives 7.
        e.ui.DragSlider(ScopedUi::Item(welfare, row.slider), 3);
        EXPECT_EQ(sheet.m_statusQuo[29], 7);
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(plotforge_ids::kPoliciesButton));
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_EQ(PolicyEntries(*e.doc, "Grain Subsidies"), actors);

    // Opened as Scenario.csv but saved under another name, so the reopening below reads what the
    // save wrote and not the copied table.
    const std::string saved = (e.folder.game / "Scenarios" / "Sample" / "Sample.scn").string();
    ASSERT_TRUE(e.doc->OnSaveDocument(saved.c_str()));

    // A second document shares no model with the first, so the values checked below must have come
    // through the saved file.
    CPlotforgeDoc again;
    again.m_strGameDir = e.folder.GameDir();
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    const GameData& h = again.Model();
    EXPECT_EQ(h.PolicyNames.at(29), "Grain Subsidies");
    // This 7 is the General Welfare category; the 7 expected of the status quo below is the
    // slider's value. They are equal by chance.
    EXPECT_EQ(h.PolicyCategories.at(29), 7);
    EXPECT_EQ(h.PolicyIncluded.at(29), 1);
    EXPECT_EQ(h.GetStatusQuoPolicy(29), 7);
    EXPECT_EQ(PolicyEntries(again, "Grain Subsidies"), actors);
}

}  // namespace

// The sample's Water Rights is inactive as its table gives it; its tooltip
// edited on the page (which says a custom policy added or edited is active) makes
// it active, and nothing else changes.
TEST(PoliciesSample, ACustomPolicyEditedBecomesActive)
{
    StartedEditor e("pol-active");
    ASSERT_NE(e.view, nullptr);
    ASSERT_TRUE(OpenSampleCopy(e));
    e.Refill();
    // The reference is to the document's own model, so after OK the same name shows the values
    // copied back.
    GameData& g = e.Model();
    ASSERT_EQ(g.PolicyNames.at(28), "Water Rights");
    ASSERT_EQ(g.PolicyIncluded.at(28), 0);
    // Slot 27 is the control: active before the edit, and it must still be so afterwards.
    ASSERT_EQ(g.PolicyIncluded.at(27), 1);
    e.ui.OnModal(int(policy_ids::kPoliciesCaption), [&](CWnd& w) {
        auto& sheet = dynamic_cast<CPoliciesSheet&>(w);
        e.ui.ActivatePage(sheet, 1);
        CCustomPolicies& custom = *sheet.m_pCustomPage;
        HWND grid = ScopedUi::Item(custom, 1167);
        // The row is found by its name in column 0, so the test does not depend on how grid rows
        // map to slots.
        int water = -1;
        for (int r = 1; r < custom.m_policyGrid.GetRowCount(); ++r)
            if (custom.m_policyGrid.GetItemText(r, 0) == "Water Rights")
                water = r;
        ASSERT_GT(water, 0);
        // Column 2 holds the tooltip. This is the only edit made, so the change of the included
        // flag from 0 to 1 must follow from it.
        e.ui.EditCell(grid, water, 2, "Who holds the wells");
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(plotforge_ids::kPoliciesButton));
    EXPECT_EQ(g.PolicyIncluded.at(28), 1);
    EXPECT_EQ(g.PolicyTooltips.at(28), "Who holds the wells");
    EXPECT_EQ(g.PolicyIncluded.at(27), 1);
    EXPECT_TRUE(e.doc->IsModified());
}
