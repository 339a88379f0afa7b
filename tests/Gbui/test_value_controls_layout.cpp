// A layout holding a progress bar with styled ranges, both drag handles, the
// value statics and a press button, all with values other than their
// defaults: it reads back to the same bytes, and cut short it fails to load
// and leaves the layout as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "gbuiDragHandle.h"
#include "gbuiGUIPartition.h"
#include "gbuiMultivalueStatic.h"
#include "gbuiPanel.h"
#include "gbuiPressButton.h"
#include "gbuiProgressBar.h"
#include "gbuiRotatableStatic.h"
#include "gbuiStyles.h"

namespace {

// Builds a layout of eight controls by hand, saves it, loads it back and compares the two saves
// byte for byte, then tries to load shortened copies. Fill makes the controls and the links
// between them, some of which the test looks up by control id after the load. The same loaded
// layout takes the failing loads as well, so its control count shows whether a failed load changed
// it.
class ValueControlsLayout : public gbuitest::ToolkitTest {
protected:
    void Fill(gbuiGUIPartition& layout)
    {
        auto* border = new BorderStyle;
        border->m_id = 7;
        border->m_borderMarginLeft = 3;
        layout.AddBorderStyle(border);
        auto* style = new BasicControlStyle;
        style->m_id = 40;
        style->m_borderStyle = border;
        layout.AddBasicControlStyle(style);

        auto* window = new gbuiPanel(1, nullptr, 10, 10, 300, 200, nullptr, nullptr);
        // The constructor's style and 0.5f make the first range and AddRange the second, which is
        // why the test finds two.
        auto* bar = new gbuiProgressBar(2, nullptr, 5, 5, 100, 10, nullptr, nullptr, style, 0.5f);
        bar->AddRange(style, 1.0f, false);
        bar->SetValue(0.75f, false);
        auto* handle = new gbuiConstrainedDragHandle(3, nullptr, 0, 0, 300, 20, nullptr, nullptr);
        handle->SetDragTarget(window);
        handle->SetVerticalDraggingOnly(true);
        // The arguments run left, right, top, bottom: 0 to 500 across and 0 to 400 down.
        handle->SetDragConstraint(ScreenRect(0, 500, 0, 400));
        // No drag target is set here; after the load the test expects this handle to have control
        // 1, its parent, as its target.
        auto* plain = new gbuiDragHandle(4, nullptr, 0, 0, 5, 5, nullptr, nullptr);
        auto* strip = new gbuiMultivalueStatic(5, nullptr, 0, 30, 16, 16, nullptr);
        // The maximum goes in before the value because SetValue clamps to it; 3 is within 4 and is
        // kept.
        strip->SetMaxValue(4);
        strip->SetOffsetPerValue(16, 0);
        strip->SetValue(3);
        auto* grid = new gbuiMultivalueStatic2D(6, nullptr, 20, 30, 16, 16, nullptr);
        // Rows and columns come before SetMaxValue, which caps the maximum at the cell count: 3 *
        // 2 = 6 lets 6 through, and the value 4 is below it.
        grid->m_maxRows = 3;
        grid->m_maxColumns = 2;
        grid->m_horizontalNumbering = false;
        grid->SetMaxValue(6);
        grid->SetValue(4);
        auto* turned = new gbuiRotatableStatic(7, nullptr, 40, 30, 16, 16, "turned");
        turned->SetRotation(0.5f, false);
        auto* press = new gbuiPressButton(8, nullptr, 60, 30, 16, 16, nullptr, "hold");
        press->m_eventWaitTime = 0.1f;
        layout.AddControl(window);
        for (gbuiBasicControl* c :
             std::initializer_list<gbuiBasicControl*>{bar, handle, plain, strip, grid, turned, press}) {
            c->SetParent(window);
            layout.AddControl(c);
        }
        layout.SetRootControl(window);
    }
};

TEST_F(ValueControlsLayout, ReadsBackWholeAndFailsCleanlyWhenCut)
{
    std::vector<uint8_t> bytes;
    {
        // The block ends the life of the hand-built layout before the load, so only its bytes
        // carry over.
        gbuiGUIPartition made;
        Fill(made);
        const auto path = m_root / "whole.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));
        bytes = ReadFileBytes(path);
    }
    gbuiGUIPartition loaded;
    std::string why;
    ASSERT_TRUE(loaded.LoadPath("whole.uil", false, &why)) << why;
    ASSERT_EQ(loaded.m_controls.GetCount(), 8u);
    auto* handle = dynamic_cast<gbuiConstrainedDragHandle*>(loaded.GetControlById(3));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetDragTarget(), loaded.GetControlById(1));
    EXPECT_EQ(dynamic_cast<gbuiDragHandle*>(loaded.GetControlById(4))->GetDragTarget(), loaded.GetControlById(1));
    auto* grid = dynamic_cast<gbuiMultivalueStatic2D*>(loaded.GetControlById(6));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->m_horizontalNumbering);
    EXPECT_EQ(grid->m_value, 4u);
    auto* bar = dynamic_cast<gbuiProgressBar*>(loaded.GetControlById(2));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRanges().GetCount(), 2u);
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    EXPECT_EQ(ReadFileBytes(again), bytes);

    // Every seventh offset, then every one of the last 200 bytes.
    for (size_t n = 0; n < bytes.size(); n += (n + 200 < bytes.size() ? 7 : 1)) {
        // The copy holds the first n bytes, from an empty file up to one byte short of the whole.
        WriteFileBytes(m_root / "cut.uil", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        std::string reason;
        ASSERT_FALSE(loaded.LoadPath("cut.uil", false, &reason)) << "cut at " << n << " of " << bytes.size();
        ASSERT_FALSE(reason.empty()) << n;
        ASSERT_EQ(loaded.m_controls.GetCount(), 8u) << n;
    }
}

}  // namespace
