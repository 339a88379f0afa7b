// The auto-scroll panel: its content panel and where children go, the
// scroll bar and buttons it makes, the content size driving the bar, the
// scroll position and its layout record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ScrollTestSupport.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiGUIPartition.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"

namespace {

class AutoScrollPanels : public gbuitest::ScrollTest {
protected:
    // 100 x 200 with a bar on its right (20 wide, pixel margin 2) and up
    // and down buttons.
    std::unique_ptr<gbuiAutoScrollPanel> Panel()
    {
        auto panel = std::make_unique<gbuiAutoScrollPanel>(4, nullptr, 0, 0, 100, 200, nullptr, nullptr);
        // Both the margin and the step are set before any bar exists, so the bar is made with the
        // margin in place but with no range for the step.
        panel->m_scrollbarPixelMargin = 2.0f;
        panel->SetScrollStep(10.0f);
        panel->SetVerticalScroller(ScreenRect(80, 100, 20, 180), &m_frame.style, &m_thumb.style);
        // The buttons come after the scroller because a button is not made while there is no bar
        // for it to step.
        panel->SetUpButton(ScreenRect(80, 100, 0, 20), &m_frame.style);
        panel->SetDownButton(ScreenRect(80, 100, 180, 200), &m_frame.style);
        panel->Show(true);
        return panel;
    }

    gbuitest::OwnedStyle m_thumb;
    // Exists for its side effect: the comma expression gives the thumb style its rectangle during
    // construction. It must stay declared after m_thumb, as members are initialised in declaration
    // order.
    const bool m_framed = (m_thumb.AddRectangle(), true);
};

TEST_F(AutoScrollPanels, TheContentSizeDrivesTheBar)
{
    auto panel = Panel();
    gbuiAutoScrollbar* bar = panel->GetVerticalScrollbar();
    ASSERT_NE(bar, nullptr);
    const struct {
        float content;
        bool enabled;
        // The panel shows 200, so the thumb is 200 / content, at most 1, and the largest value is
        // content - 200, at least 0. For 800 that gives 0.25 and 600; 150 fits entirely, giving 1
        // and 0 and disabling the bar.
        float thumb, maximum, largest;
    } steps[] = {
        {150, false, 1.0f, 150, 0},
        {0, false, 0.0f, 0, 0},
        // From an empty range straight to a long content: no NaN.
        {800, true, 0.25f, 800, 600},
        {150, false, 1.0f, 150, 0},
    };
    // The rows run on one panel, so each starts from the state the row before left; their order
    // matters.
    for (const auto& s : steps) {
        panel->SetContentSize(s.content, true);
        EXPECT_EQ(panel->GetContentPanel()->m_maxScrollableHeight, s.content);
        EXPECT_EQ(bar->GetThumbSize(), s.thumb) << s.content;
        EXPECT_EQ(bar->GetMaximum(), s.maximum) << s.content;
        EXPECT_EQ(bar->GetLargestValue(), s.largest) << s.content;
        EXPECT_EQ(bar->GetValue(), 0.0f) << s.content;
        EXPECT_EQ((bar->m_state & GBUI_STATE_DISABLED) == 0, s.enabled) << s.content;
        EXPECT_EQ((panel->GetUpButton()->m_state & GBUI_STATE_DISABLED) == 0, s.enabled) << s.content;
        EXPECT_EQ((panel->GetDownButton()->m_state & GBUI_STATE_DISABLED) == 0, s.enabled) << s.content;
        EXPECT_FALSE(std::isnan(bar->GetThumb()->m_y));
    }
    // The relative position is kept: 100 of 800 becomes 125 of 1000.
    panel->SetContentSize(800, true);
    bar->SetValue(100.0f, true);
    panel->SetContentSize(1000, true);
    // 200 shown of 1000 gives a thumb of 0.2.
    EXPECT_EQ(bar->GetThumbSize(), 0.2f);
    EXPECT_EQ(bar->GetValue(), 125.0f);
    EXPECT_EQ(panel->GetVerticalScrollPosition(), 125.0f);
}

TEST_F(AutoScrollPanels, TheBarsTrackIsInsetByThePixelMargin)
{
    auto panel = Panel();
    gbuiAutoScrollbar* bar = panel->GetVerticalScrollbar();
    // Margins are measured inside the bar, as left, right, top, bottom. The bar is 20 wide and 160
    // high, so an inset of 2 leaves 2 to 18 and 2 to 158.
    EXPECT_EQ(bar->GetMargins(), ScreenRect(2, 18, 2, 158));
    EXPECT_EQ(bar->m_x, 80.0f);
    EXPECT_EQ(bar->m_y, 20.0f);
    EXPECT_EQ(bar->GetParent(), panel.get());
    EXPECT_EQ(bar->GetStepSize(), 0.0f);  // a range of 0 holds no step yet
    EXPECT_TRUE(bar->GetVerticalOrientation());
    // Making the scroller writes into the caller's thumb style. Either of the two flags is enough
    // to pass this check.
    EXPECT_NE(m_thumb.style.m_flags & (GBUI_CTRL_NO_TAB | GBUI_CTRL_NO_ACTIVATE), 0u);
    EXPECT_EQ(panel->GetUpButton()->GetTarget(), bar);
    // Direction 1 steps up and 0 steps down, where down raises the scroll value.
    EXPECT_EQ(panel->GetUpButton()->m_direction, 1);
    EXPECT_EQ(panel->GetDownButton()->m_direction, 0);

    // Scaled: the inset is the margin's share of the screen.
    gbuiAutoScrollPanel scaled(4, nullptr, 0, 0, 0.1f, 0.25f, nullptr, nullptr);
    // Scaling is switched on before the scroller is made, because the margin is converted to
    // screen shares at that point.
    scaled.SetScaled(true);
    scaled.m_scrollbarPixelMargin = 2.0f;
    scaled.SetVerticalScroller(ScreenRect(0.08f, 0.1f, 0, 0.25f), &m_frame.style, &m_thumb.style);
    const ScreenRect m = scaled.GetVerticalScrollbar()->GetMargins();
    // The 2 pixels are divided by 1024 across and by 768 down, so the two insets differ.
    EXPECT_EQ(m.left, 2.0f / 1024.0f);
    EXPECT_EQ(m.top, 2.0f / 768.0f);

    // Re-made, the bar is new and the buttons step the new one.
    panel->SetVerticalScroller(ScreenRect(80, 100, 20, 180), &m_frame.style, &m_thumb.style);
    EXPECT_EQ(panel->GetUpButton()->GetTarget(), panel->GetVerticalScrollbar());
    // Without a bar a button is never made, and the old bar's buttons step
    // nothing.
    panel->SetVerticalScroller(ScreenRect(), &m_frame.style, &m_thumb.style);
    // A default rectangle takes the existing bar away. The up button made earlier stays, with no
    // target.
    EXPECT_EQ(panel->GetVerticalScrollbar(), nullptr);
    EXPECT_EQ(panel->GetUpButton()->GetTarget(), nullptr);
    panel->SetUpButton(ScreenRect(80, 100, 0, 20), &m_frame.style);
    EXPECT_EQ(panel->GetUpButton(), nullptr);
    // The rectangle is remembered even though no button was made for it.
    EXPECT_EQ(panel->m_upButtonRect, ScreenRect(80, 100, 0, 20));
}

TEST_F(AutoScrollPanels, ChildrenLiveOnTheContentPanelAndScrollWithIt)
{
    // Default construction makes no content panel, unlike the constructor that takes a size.
    gbuiAutoScrollPanel bare;
    gbuiStatic early(1, nullptr, 0, 30, 10, 10, nullptr);
    early.SetParent(&bare);
    // With no content panel to redirect to, the child stays on the outer panel itself.
    EXPECT_EQ(early.GetParent(), &bare);
    EXPECT_EQ(bare.GetContentPanel(), nullptr);
    EXPECT_EQ(bare.GetVerticalScrollPosition(), 0.0f);
    bare.SetContentSize(100, true);  // nothing without a content panel
    bare.EnsureContentPanel();
    gbuiStatic late(2, nullptr, 0, 30, 10, 10, nullptr);
    late.SetParent(&bare);
    // Once the content panel exists, the same SetParent call on the outer panel lands the child
    // there.
    EXPECT_EQ(late.GetParent(), bare.GetContentPanel());

    auto panel = Panel();
    gbuiStatic child(3, nullptr, 0, 150, 10, 10, nullptr);
    child.SetParent(panel.get());
    EXPECT_EQ(child.GetParent(), panel->GetContentPanel());
    panel->SetContentSize(800, true);
    gbuiAutoScrollbar* bar = panel->GetVerticalScrollbar();
    panel->EnableEvent(GBUI_EV_SCROLLED_VERTICALLY);
    panel->SetScrollPosition(0, 120, true, false);
    EXPECT_EQ(bar->GetValue(), 120.0f);
    // Scrolling moves the child up by the scroll value: 150 - 120 = 30.
    EXPECT_EQ(child.m_y, 30.0f);
    // The track runs from 2 to 158, so it is 156 long: 120 / 800 of it is 23.4, and the thumb sits
    // at 25.4.
    EXPECT_EQ(bar->GetThumb()->m_y, 2 + 120.0f / 800.0f * 156.0f);
    // One change of position must queue one event, even though the panel, its bar and its buttons
    // share the id being filtered on.
    EXPECT_EQ(gbuitest::QueueCodes(Queue(), 4), std::vector<int>{GBUI_EV_SCROLLED_VERTICALLY});
    // Down by 10 makes the position 130 and puts the child at 20; up by 30 then makes it 100 and
    // puts the child at 50.
    panel->ScrollDown(10, true);
    EXPECT_EQ(child.m_y, 20.0f);
    panel->ScrollUp(30, true);
    EXPECT_EQ(child.m_y, 50.0f);
    EXPECT_EQ(panel->GetVerticalScrollPosition(), 100.0f);
    // The step button steps the content too (the step was set while the
    // range was empty, which kept it at 0).
    panel->SetScrollStep(10.0f);
    // The point lies within the down button's rectangle, 80 to 100 by 180 to 200. One step of 10
    // takes the position from 100 to 110.
    panel->GetDownButton()->OnLButtonDown(85, 190, 1);
    EXPECT_EQ(panel->GetVerticalScrollPosition(), 110.0f);

    // The id is passed on to the content panel, the bar and the buttons, so looking up events by
    // id keeps working after a change.
    panel->SetId(9);
    EXPECT_EQ(panel->GetContentPanel()->GetId(), 9);
    EXPECT_EQ(bar->GetId(), 9);
    EXPECT_EQ(panel->GetDownButton()->GetId(), 9);
    child.SetParent(nullptr);
}

TEST_F(AutoScrollPanels, ALayoutKeepsTheScrollersAndTheContent)
{
    gbuiGUIPartition made;
    auto* style = new BasicControlStyle;
    style->m_id = 40;
    made.AddBasicControlStyle(style);
    auto* panel = new gbuiAutoScrollPanel(4, nullptr, 10, 10, 100, 200, nullptr, nullptr);
    panel->m_scrollbarPixelMargin = 2.0f;
    panel->SetScrollStep(10.0f);
    panel->SetVerticalScroller(ScreenRect(80, 100, 20, 180), style, style);
    // No down button is set, so the loaded panel must come back without one.
    panel->SetUpButton(ScreenRect(80, 100, 0, 20), style);
    panel->SetContentSize(600, true);
    // A width other than the panel's own 100 shows that the loaded value was read from the record
    // and not taken from the panel.
    panel->GetContentPanel()->SetWidth(80);
    made.AddControl(panel);
    auto* child = new gbuiStatic(5, nullptr, 0, 40, 10, 10, nullptr);
    child->SetParent(panel);
    made.AddControl(child);
    const auto path = m_root / "auto.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));

    gbuiGUIPartition loaded;
    // Saving took a full path, but loading takes a name relative to the toolkit's root folder,
    // which the fixture points at the same directory.
    ASSERT_TRUE(loaded.Load("auto.uil", nullptr, true));
    auto* read = dynamic_cast<gbuiAutoScrollPanel*>(loaded.GetControlById(4));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetContentPanel(), nullptr);
    EXPECT_EQ(read->GetContentPanel()->m_w, 80.0f);
    EXPECT_EQ(read->GetContentPanel()->m_h, 200.0f);
    EXPECT_EQ(read->GetContentPanel()->m_maxScrollableHeight, 600.0f);
    ASSERT_NE(read->GetVerticalScrollbar(), nullptr);
    EXPECT_EQ(read->GetVerticalScrollbar()->GetMaximum(), 600.0f);
    // The step survives although it was set before the bar and its range existed.
    EXPECT_EQ(read->GetVerticalScrollbar()->GetStepSize(), 10.0f);
    ASSERT_NE(read->GetUpButton(), nullptr);
    EXPECT_EQ(read->GetDownButton(), nullptr);
    // The child was attached through the outer panel; after loading it must again hang on the
    // content panel.
    EXPECT_EQ(loaded.GetControlById(5)->GetParent(), read->GetContentPanel());
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    // Saving the loaded layout must give identical bytes, which catches a field that loading drops
    // or alters even if no check above names it.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
}

// Records from before -22 lack the content panel's size and position: it
// takes the panel's size at (0, 0).
TEST_F(AutoScrollPanels, OlderRecordsGiveTheContentPanelThePanelsSize)
{
    // Versions count downwards, so -22 is the newer record and -23 the older one.
    for (int version : {-22, -23}) {
        gbuiAutoScrollPanel panel(4, nullptr, 0, 0, 100, 200, nullptr, nullptr);
        panel.SetContentSize(500, true);
        // Size and position are all unlike the panel's 100 x 200 at (0, 0), so a stored value
        // can't be mistaken for the fallback.
        panel.GetContentPanel()->SetSize(80, 300);
        panel.GetContentPanel()->SetPosition(5, 6, true);
        // The version is static and so shared by all panels; it has to be put back after writing,
        // or later tests would store old records.
        gbuiAutoScrollPanel::s_version.SetVersion(version);
        const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(panel.Serialize(ar)); });
        gbuiAutoScrollPanel::s_version.SetVersion(gbuiAutoScrollPanel::kVersion);
        gbuiAutoScrollPanel read;
        LoadFixture f(bytes);
        // No bytes may be left over: a reader that expected the wrong fields for the version would
        // stop early or run short.
        EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0) << version;
        ASSERT_NE(read.GetContentPanel(), nullptr);
        const bool newer = version == -22;
        EXPECT_EQ(read.GetContentPanel()->m_w, newer ? 80.0f : 100.0f);
        EXPECT_EQ(read.GetContentPanel()->m_h, newer ? 300.0f : 200.0f);
        EXPECT_EQ(read.GetContentPanel()->m_x, newer ? 5.0f : 0.0f);
        EXPECT_EQ(read.GetContentPanel()->m_y, newer ? 6.0f : 0.0f);
        // The content height of 500 is expected from both versions; only the content panel's size
        // and position depend on the version.
        EXPECT_EQ(read.m_contentRect.bottom - read.m_contentRect.top, 500.0f);
    }
}

}  // namespace
