// What the pointer reaches: the wheel moves the view, bar or slider under
// the pointer (the focus control only elsewhere), a view without a working
// bar by its step; a view's bar that has no step gets a tenth of the view;
// a bar kept to its steps pages by a whole step at least; a drop-down whose
// record enabled its list's events on itself raises them from its list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScrollTestSupport.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiComboBox.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"

namespace {

using gbuitest::QueueCodes;

class PointerReach : public gbuitest::ScrollTest {
protected:
    PointerReach() { m_thumb.AddRectangle(); }

    // 100 x 200 at x, a bar on its right when asked, a step of its own
    // unless 0.
    std::unique_ptr<gbuiAutoScrollPanel> Panel(int id, float x, bool bar, float step = 10.0f)
    {
        auto panel = std::make_unique<gbuiAutoScrollPanel>(id, nullptr, x, 0, 100, 200, nullptr, nullptr);
        if (bar)
            panel->SetVerticalScroller(ScreenRect(80, 100, 0, 200), &m_frame.style, &m_thumb.style);
        if (step > 0.0f)
            panel->SetScrollStep(step);
        panel->Show(true);
        return panel;
    }
    // A notch (120) away from the user, or towards them for a negative count.
    void WheelAt(int x, int y, int notches)
    {
        m_lib->OnMouseMove(0, x, y);
        m_lib->OnMouseWheel(0, notches * 120, x, y);
    }

    gbuitest::OwnedStyle m_thumb;
};

TEST_F(PointerReach, TheWheelScrollsTheViewUnderThePointer)
{
    auto left = Panel(4, 0, true);
    auto right = Panel(5, 200, true);
    left->SetContentSize(800, true);
    right->SetContentSize(800, true);
    const float step = right->GetVerticalScrollbar()->GetStepSize();
    ASSERT_GT(step, 0.0f);
    ASSERT_EQ(left->GetVerticalScrollbar()->GetStepSize(), step);
    // The left view's thumb has the focus, as a press on it leaves it.
    left->GetVerticalScrollbar()->GetThumb()->SetFocus();
    // Over the right view, over the left one, then over neither: steps.
    const struct {
        int x;
        float left, right;
    } notches[] = {{250, 0, 1}, {250, 0, 2}, {50, 1, 2}, {150, 2, 2}};
    for (const auto& n : notches) {
        WheelAt(n.x, 100, -1);
        EXPECT_EQ(left->GetVerticalScrollPosition(), n.left * step) << n.x;
        EXPECT_EQ(right->GetVerticalScrollPosition(), n.right * step) << n.x;
    }
    WheelAt(250, 100, 1);
    EXPECT_EQ(right->GetVerticalScrollPosition(), step);
}

TEST_F(PointerReach, AViewWithoutABarScrollsByItsStepWithinItsContent)
{
    auto panel = Panel(4, 0, false, 0.0f);
    panel->SetContentSize(260, true);
    // A tenth of the view a notch, never past the end nor above the top.
    for (float expected : {20.0f, 40.0f, 60.0f, 60.0f}) {
        WheelAt(50, 100, -1);
        EXPECT_EQ(panel->GetVerticalScrollPosition(), expected);
    }
    for (float expected : {40.0f, 20.0f, 0.0f, 0.0f}) {
        WheelAt(50, 100, 1);
        EXPECT_EQ(panel->GetVerticalScrollPosition(), expected);
    }
    // All in view: the focus control takes the wheel.
    panel->SetContentSize(150, true);
    auto focus = std::make_unique<gbuiBasicControl>(9, nullptr, 300, 0, 50, 50, nullptr, nullptr);
    focus->EnableEvent(GBUI_EV_WHEEL);
    focus->Show(true);
    focus->SetFocus();
    Queue().Clear();
    WheelAt(50, 100, -1);
    EXPECT_EQ(panel->GetVerticalScrollPosition(), 0.0f);
    EXPECT_EQ(QueueCodes(Queue(), 9), std::vector<int>{GBUI_EV_WHEEL});
}

TEST_F(PointerReach, AViewsBarWithoutAStepGetsATenthOfTheView)
{
    auto panel = Panel(4, 0, true, 0.0f);
    gbuiAutoScrollbar* bar = panel->GetVerticalScrollbar();
    ASSERT_NE(bar, nullptr);
    bar->SetStepSize(0.0f);
    panel->SetContentSize(800, true);
    const float view = panel->GetContentPanel()->m_h;
    EXPECT_EQ(bar->GetStepSize(), view / 10.0f);
    WheelAt(40, 100, -1);
    EXPECT_EQ(panel->GetVerticalScrollPosition(), view / 10.0f);
    // A step of its own is kept.
    bar->SetStepSize(7.0f);
    panel->SetContentSize(900, true);
    EXPECT_EQ(bar->GetStepSize(), 7.0f);
}

TEST_F(PointerReach, ABarKeptToStepsPagesByAStepAtLeast)
{
    // Six values 0..5 and a thumb of a twentieth of the track: a page of a
    // quarter of a step, which the steps would round away.
    const struct {
        float from;
        int click;
        float to;
    } cases[] = {{2, 200, 3}, {2, 20, 1}, {0, 5, 0}, {4, 200, 4}};
    for (const auto& c : cases) {
        auto bar = std::make_unique<gbuiScrollbar>(7, nullptr, 0, 0, 20, 220, nullptr, nullptr);
        bar->SetVerticalOrientation(true, false);
        bar->SetMargins(ScreenRect(0, 20, 10, 210), false);
        bar->SetRange(0.0f, 5.0f, false);
        bar->SetStepSize(1.0f);
        bar->SetThumbStyle(&m_frame.style, 20, 10);
        bar->SetThumbSize(0.05f);
        bar->SetForceValueToSteps(true, true);
        bar->Show(true);
        bar->SetValue(c.from, true);
        ASSERT_EQ(bar->GetValue(), c.from);
        bar->OnLButtonClick(5, static_cast<float>(c.click), 1);
        EXPECT_EQ(bar->GetValue(), c.to) << c.from << " " << c.click;
    }
}

TEST_F(PointerReach, ADropDownsListRaisesTheEventsItsRecordEnabledOnIt)
{
    auto* made = new gbuiComboBox(8, nullptr, nullptr, &m_frame.style, &m_frame.style, &m_frame.style,
                                  &m_frame.style, &m_frame.style, &m_frame.style, &m_frame.style,
                                  ScreenRect(0, 80, 0, 20), ScreenRect(80, 100, 0, 20), ScreenRect(0, 100, 20, 120),
                                  ScreenRect(80, 100, 20, 40), ScreenRect(80, 100, 100, 120),
                                  ScreenRect(80, 100, 40, 100), 20, 80, 0, 10, 10, 100, 20, "", nullptr);
    std::unique_ptr<gbuiComboBox> combo(made);
    for (int i = 0; i < 4; ++i)
        combo->AddString(("row " + std::to_string(i)).c_str());
    combo->Show(true);
    gbuiEventQueue sink;
    combo->SetEventSink(&sink);
    // As a layout's record sets them: on the drop-down itself.
    combo->m_events.Set(GBUI_EV_DEFAULT_ACTION);
    combo->m_events.Set(GBUI_EV_SELECTION_CHANGED);
    combo->OpenList();
    // The list's top is at screen y 30: row 1 spans 50 .. 70.
    combo->GetList()->GetInternalList()->OnLButtonClick(15, 55, 1);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(QueueCodes(sink), (std::vector<int>{GBUI_EV_SELECTION_CHANGED, GBUI_EV_DEFAULT_ACTION}));
    // A key in the list (41) stays quiet: the record did not ask for it.
    sink.Clear();
    combo->OpenList();
    combo->GetList()->GetInternalList()->OnKeyDown(GBUI_VK_DOWN, 0);
    for (int code : QueueCodes(sink))
        EXPECT_NE(code, GBUI_EV_KEYDOWN);
}

}  // namespace

namespace {

// Columns of one list side by side, neither with a bar: the wheel over the
// following column moves the leading one, which tells its followers; a
// leader no sibling answers to leaves the column to scroll itself.
TEST_F(PointerReach, AColumnPassesTheWheelToItsLeadingColumn)
{
    auto frame = std::make_unique<gbuiPanel>(1, nullptr, 0, 0, 400, 200, nullptr, nullptr);
    std::unique_ptr<gbuiAutoScrollPanel> leadColumn = Panel(4, 0, false);
    std::unique_ptr<gbuiAutoScrollPanel> followingColumn = Panel(5, 200, false);
    gbuiAutoScrollPanel* lead = leadColumn.get();
    gbuiAutoScrollPanel* follower = followingColumn.get();
    frame->AddChild(lead);
    frame->AddChild(follower);
    frame->Show(true);
    lead->SetContentSize(800, true);
    follower->SetContentSize(800, true);
    lead->EnableEvent(GBUI_EV_SCROLLED_VERTICALLY);
    lead->SetEventSink(&Queue());
    follower->SetWheelLeader(4);
    EXPECT_EQ(follower->GetWheelTaker(), lead);
    EXPECT_EQ(lead->GetWheelTaker(), lead);
    Queue().Clear();
    WheelAt(250, 100, -1);
    EXPECT_EQ(lead->GetVerticalScrollPosition(), 10.0f);
    EXPECT_EQ(follower->GetVerticalScrollPosition(), 0.0f);
    EXPECT_EQ(QueueCodes(Queue(), 4), std::vector<int>{GBUI_EV_SCROLLED_VERTICALLY});
    WheelAt(50, 100, -1);
    EXPECT_EQ(lead->GetVerticalScrollPosition(), 20.0f);

    follower->SetWheelLeader(77);
    EXPECT_EQ(follower->GetWheelTaker(), follower);
    WheelAt(250, 100, -1);
    EXPECT_EQ(follower->GetVerticalScrollPosition(), 10.0f);
    EXPECT_EQ(lead->GetVerticalScrollPosition(), 20.0f);
    // The columns go before the frame: out of it first.
    frame->Hide(true);
    frame->RemoveChild(follower);
    frame->RemoveChild(lead);
}

}  // namespace
