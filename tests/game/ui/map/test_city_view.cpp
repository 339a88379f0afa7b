// The city view over the shipped sample city: the ambience, the camera input
// (capture, turning and tilting, edge scrolling, the wheel and the zoom
// bar), the overlay with its legend and the check box kept across visits,
// and the labels.
#include <gtest/gtest.h>

#include <cmath>

#include "CityGame.h"
#include "CityView.h"
#include "NationalMapScreen.h"
#include "gbuiScreenMetrics.h"
#include "NiSystem.h"
#include "NiTexture.h"
#include "gbuiBorder.h"
#include "gbuiScrollbar.h"
#include "gbuiStyles.h"

namespace {

// Runs the city view inside the in-game root over a loaded sample city, with a virtual clock and a
// simulated cursor. Step moves the clock and updates the root as a frame would, while Input runs
// the camera input by itself and returns the events it pushed, so their codes and amounts can be
// checked. Other tests send commands straight to the view and then look at its labels, overlay,
// legend, sounds or opened panes. The root, city and camera are shared by these paths, so a test
// has to enter the city before it uses the view.
class CityViewTest : public CityGameTest {
protected:
    // The game is entered first, since the root that switches views comes from there. The
    // assertion ends this helper alone, not the test that called it.
    void EnterCity()
    {
        Enter();
        root->SwitchView(InGameRoot::kCityView, false);
        ASSERT_NE(View(), nullptr);
    }
    // Looks the view up on each call and gives null when the slot is empty or pane 1 is of another
    // type. Fetch it again after a SwitchView instead of keeping the pointer over the switch.
    CityView* View()
    {
        GameView* view = root->GetViewAt(InGameRoot::kCityView);
        return view ? dynamic_cast<CityView*>(view->GetPane(1)) : nullptr;
    }
    CCityCamera& Camera() { return *city3d->GetCamera(); }
    // One frame of the root after the virtual clock moved by the seconds.
    void Step(double seconds)
    {
        // The clock takes whole microseconds. Rounding, not truncating, keeps a step such as 0.1 s
        // at exactly 100000 even if the product falls a hair short.
        clock.AdvanceMicroseconds(static_cast<int64_t>(std::llround(seconds * 1e6)));
        root->Update();
    }
    // The camera input alone, its pushed events read and then dropped.
    std::vector<gbuiEvent> Input()
    {
        gbuiEventQueue& queue = View()->GetLayout().GetEventQueue();
        // Events left by an earlier Step would be counted as this call's own, so the queue is
        // emptied first. The second Clear keeps the returned events from being handled by a later
        // frame.
        queue.Clear();
        View()->UpdateCameraInput();
        std::vector<gbuiEvent> events(queue.m_events, queue.m_events + queue.GetCount());
        queue.Clear();
        return events;
    }
    static void ExpectRgba(const NiColorA& c, float r, float g, float b, float a)
    {
        EXPECT_NEAR(c.r, r, 1e-6f);
        EXPECT_NEAR(c.g, g, 1e-6f);
        EXPECT_NEAR(c.b, b, 1e-6f);
        EXPECT_NEAR(c.a, a, 1e-6f);
    }
};

TEST_F(CityViewTest, EnteringStartsTheAmbienceAndLeavingStopsIt)
{
    EnterCity();
    // The first entry has already been recorded. Clearing the lists here means that each holds
    // just what one departure and one return add, which the sizes of 1 below rely on.
    services.loops.clear();
    services.loopStops.clear();
    services.musicStops.clear();
    root->SwitchView(InGameRoot::kNationalMapView, false);
    root->SwitchView(InGameRoot::kCityView, false);
    ASSERT_EQ(services.loopStops.size(), 1u);
    EXPECT_FLOAT_EQ(services.loopStops[0].second, 0.3f);
    ASSERT_EQ(services.musicStops.size(), 1u);
    EXPECT_FLOAT_EQ(services.musicStops[0], 5.0f);
    ASSERT_EQ(services.loops.size(), 1u);
    EXPECT_EQ(services.loops[0].first, 2);
    EXPECT_FLOAT_EQ(services.loops[0].second, 2.0f);
}

TEST_F(CityViewTest, TheRecordsGiveOneLabelOfEachKind)
{
    EnterCity();
    // The fixture's neighbourhood lists the police building and a null entry. One building label
    // shows that the null entry is passed over. Ids start at 1000 for neighbourhoods and at 2000
    // for buildings.
    ASSERT_EQ(View()->GetNeighborhoodLabels().size(), 1u);
    ASSERT_EQ(View()->GetBuildingLabels().size(), 1u);
    const NeighborhoodLabel* n = View()->GetNeighborhoodLabels()[0];
    const BuildingLabel* b = View()->GetBuildingLabels()[0];
    EXPECT_EQ(n->control->GetId(), 1000);
    EXPECT_STREQ(n->text, "Government Quarter");
    EXPECT_EQ(b->control->GetId(), 2000);
    EXPECT_STREQ(b->text, "Police Headquarters");
    EXPECT_EQ(b->neighborhood, n->neighborhood);
    ASSERT_TRUE(b->control->m_pBorder);
    ExpectRgba(b->control->m_pBorder->m_color, 0.0f, 0.0f, 0.0f, 0.6f);
}

TEST_F(CityViewTest, LabelFramesHaveEdgesOfOneWidthInsideTheirPicture)
{
    EnterCity();
    ASSERT_FALSE(View()->GetNeighborhoodLabels().empty());
    ASSERT_FALSE(View()->GetBuildingLabels().empty());
    for (const gbuiBasicControl* label :
         {View()->GetNeighborhoodLabels()[0]->control, View()->GetBuildingLabels()[0]->control}) {
        ASSERT_NE(label->m_style, nullptr);
        const BorderStyle* frame = label->m_style->m_borderStyle;
        ASSERT_NE(frame, nullptr);
        NiTexture* picture = frame->m_texture.m_spTexture;
        ASSERT_NE(picture, nullptr);
        // Right and bottom are the last texels, so the far edges end at the
        // picture's edge and are as wide as the near ones.
        EXPECT_EQ(frame->m_borderTextureRight, static_cast<int32_t>(picture->GetWidth()) - 1);
        EXPECT_EQ(frame->m_borderTextureBottom, static_cast<int32_t>(picture->GetHeight()) - 1);
        // The right and bottom texels are inclusive, hence the + 1. In a picture 32 texels wide
        // the right texel is 31; with a left edge from 0 to a margin of 6, the right margin must
        // be 26, as 31 + 1 - 26 = 6.
        EXPECT_EQ(frame->m_borderMarginLeft - frame->m_borderTextureLeft,
                  frame->m_borderTextureRight + 1 - frame->m_borderMarginRight);
        EXPECT_EQ(frame->m_borderMarginTop - frame->m_borderTextureTop,
                  frame->m_borderTextureBottom + 1 - frame->m_borderMarginBottom);
        EXPECT_NE(label->m_pBorder, nullptr);
    }
}

TEST_F(CityViewTest, LabelsSitAtTheirDepthsAndHideWhenZoomedIn)
{
    EnterCity();
    // The order is set, apply, update: the camera has to carry the new zoom before the view's
    // Update decides which labels to show. At zoom 2 the neighbourhood labels are visible, and at
    // 1, which is closer in, they are hidden.
    Camera().SetZoom(2.0f);
    Camera().ApplyMovement(0.0f, true);
    View()->Update();
    gbuiBasicControl* n = View()->GetNeighborhoodLabels()[0]->control;
    gbuiBasicControl* b = View()->GetBuildingLabels()[0]->control;
    EXPECT_FALSE(View()->AreNeighborhoodLabelsHidden());
    EXPECT_FALSE(n->m_state & GBUI_STATE_HIDDEN);
    EXPECT_FLOAT_EQ(n->m_z, gbuiLib::Get()->m_rootDepth);
    EXPECT_FLOAT_EQ(b->m_z, gbuiLib::Get()->m_rootDepth + 1.0f);

    Camera().SetZoom(1.0f);
    Camera().ApplyMovement(0.0f, true);
    View()->Update();
    EXPECT_TRUE(View()->AreNeighborhoodLabelsHidden());
    EXPECT_TRUE(n->m_state & GBUI_STATE_HIDDEN);
    // Zooming out again must clear the hidden flag, so the hiding is decided anew from the zoom
    // and does not stick.
    Camera().SetZoom(2.0f);
    Camera().ApplyMovement(0.0f, true);
    View()->Update();
    EXPECT_FALSE(n->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(CityViewTest, APointBehindTheCameraIsNotProjected)
{
    EnterCity();
    const NiCamera& camera = *Camera().GetCamera();
    const NiPoint3 eye = camera.GetWorldLocation();
    const NiPoint3 dir = camera.GetWorldDirection();
    float x = 0.0f, y = 0.0f;
    // A point 10 units behind the eye would still give a position after the perspective divide,
    // mirrored through the centre. The function has to refuse it by its return value, or labels
    // behind the camera would appear on screen.
    EXPECT_FALSE(ProjectToScreen(camera, NiPoint3(eye.x - dir.x * 10, eye.y - dir.y * 10, eye.z - dir.z * 10), x, y));
    EXPECT_TRUE(ProjectToScreen(camera, NiPoint3(eye.x + dir.x * 10, eye.y + dir.y * 10, eye.z + dir.z * 10), x, y));
    // Screen positions are fractions, so a point straight ahead of the camera lands at 0.5 on both
    // axes.
    EXPECT_NEAR(x, 0.5f, 1e-3f);
    EXPECT_NEAR(y, 0.5f, 1e-3f);
}

TEST_F(CityViewTest, BothButtonsCaptureTheMouseToTurnAndTilt)
{
    EnterCity();
    // Codes 6 and 13 are the presses of the two buttons. The frame that follows begins the
    // capture, hides the cursor once and keeps the cursor's place, 400 across, as the capture
    // point.
    View()->OnCommand(Event(6, CityView::kRootId));
    View()->OnCommand(Event(13, CityView::kRootId));
    Step(0.1);
    ASSERT_TRUE(View()->IsMouseCaptured());
    EXPECT_EQ(cursor->shows, std::vector<bool>{false});
    EXPECT_EQ(View()->GetCapturePoint().x, 400);
    // Run once with the cursor at rest, so that the moves below are measured from 400, 300.
    Input();
    SetCursorPos(410, 304);
    // The test's own SetCursorPos must not be taken for a warp by the view, so the record is
    // cleared after each one.
    platform::win32::ClearCursorWarps();
    // By the distance moved, 0.01 and 1/1200 of a radian a pixel, whatever
    // the frame's length.
    const std::vector<gbuiEvent> events = Input();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_code, CityView::kTurn);
    // 410 - 400 = 10 pixels at 0.01 make 0.1. Downwards, 304 - 300 = 4 pixels at 1/1200 make the
    // tilt, with its sign turned round.
    EXPECT_NEAR(CityView::EventAmount(events[0]), 0.1f, 1e-5f);
    EXPECT_EQ(events[1].m_code, CityView::kTilt);
    EXPECT_NEAR(CityView::EventAmount(events[1]), -4.0f / 1200.0f, 1e-6f);
    // The next move counts from there; the cursor stays where it is until
    // it nears an edge, then goes back to the middle.
    SetCursorPos(420, 304);
    platform::win32::ClearCursorWarps();
    const std::vector<gbuiEvent> next = Input();
    // The height did not change, so there is a turn and no tilt. The turn is 420 - 410 = 10
    // pixels, not the 20 from the capture point.
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NEAR(CityView::EventAmount(next[0]), 0.1f, 1e-5f);
    EXPECT_TRUE(platform::win32::CursorWarps().empty());
    SetCursorPos(790, 304);
    platform::win32::ClearCursorWarps();
    // At 790 of 800 the cursor is near the edge: the move still counts as a turn, and then the
    // view puts the cursor back at 400, 300.
    EXPECT_EQ(Input().size(), 1u);
    ASSERT_EQ(platform::win32::CursorWarps().size(), 1u);
    EXPECT_EQ(platform::win32::CursorWarps()[0].x, 400);
    EXPECT_EQ(platform::win32::CursorWarps()[0].y, 300);
    // The jump back to the middle must not count as a move of 390 pixels, or the camera would spin
    // back each time the cursor neared an edge.
    EXPECT_TRUE(Input().empty());

    // Releasing one button is enough to end the capture and show the cursor again. It must not be
    // taken for a click on a building, so no sound is played and nothing enters the history.
    View()->OnCommand(Event(7, CityView::kRootId));
    EXPECT_FALSE(View()->IsMouseCaptured());
    EXPECT_EQ(cursor->shows, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Host().GetHistory().empty());
    EXPECT_TRUE(services.soundKeys.empty());
}

TEST_F(CityViewTest, AModalPaneEndsTheCaptureAtTheNextFrame)
{
    EnterCity();
    View()->OnCommand(Event(6, CityView::kRootId));
    View()->OnCommand(Event(13, CityView::kRootId));
    View()->Update();
    ASSERT_TRUE(View()->IsMouseCaptured());
    // The buttons are still held as far as the view knows. The open modal pane alone makes the
    // next Update give up the capture, and the cursor is shown once for the one time it was
    // hidden.
    Host().ShowPane(true, 7);
    ASSERT_GT(root->GetOpenModalCount(), 0);
    View()->Update();
    EXPECT_FALSE(View()->IsMouseCaptured());
    EXPECT_EQ(cursor->shows, (std::vector<bool>{false, true}));
}

TEST_F(CityViewTest, LeavingTheViewEndsTheCapture)
{
    EnterCity();
    View()->OnCommand(Event(6, CityView::kRootId));
    View()->OnCommand(Event(13, CityView::kRootId));
    View()->Update();
    ASSERT_TRUE(View()->IsMouseCaptured());
    // No further Update of the city view is called here, so the switch itself has to release the
    // system's mouse capture and balance the cursor's hide with a show.
    root->SwitchView(InGameRoot::kNationalMapView, false);
    EXPECT_EQ(cursor->shows, (std::vector<bool>{false, true}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// Leaving the city view hides both information panes; each view that has
// the panel shows it again, and with no view it stays hidden.
TEST_F(CityViewTest, LeavingTheViewHidesTheInformationPanesUntilTheNextViewShowsItsOwn)
{
    // next is the view switched to, with -1 for none, and panel says whether pane 5 must be shown
    // there. Pane 4 has to be closed in every case.
    struct Case {
        int32_t next;
        bool panel;
    };
    const Case cases[] = {
        {-1, false},
        {InGameRoot::kNationalMapView, true},
        {2, true},  // the organisation
        {4, true},  // the information screen
        {5, true},  // the tactics queue
    };
    EnterCity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        // Each case leaves the city, so it has to be entered again first. The checks that both
        // panes are shown make the later hiding mean something.
        root->SwitchView(InGameRoot::kCityView, false);
        ASSERT_NE(View(), nullptr);
        ASSERT_TRUE(Host().IsPaneShown(5));
        Host().ShowPane(true, 4);
        ASSERT_TRUE(Host().IsPaneShown(4));
        root->SwitchView(c.next, false);
        EXPECT_EQ(root->GetCurrentViewIndex(), c.next);
        EXPECT_FALSE(Host().IsPaneShown(4));
        EXPECT_EQ(Host().IsPaneShown(5), c.panel);
    }
}

TEST_F(CityViewTest, TheLeftEdgeScrollsFasterFor667SecondsThenSteady)
{
    EnterCity();
    Step(0.1);
    // A call with the cursor in the middle sets the start of the edge scroll to the present, so
    // the first step of one second counts as one second at the edge.
    Input();  // away from the edges: the scroll starts from now
    SetCursorPos(2, 300);
    std::vector<float> speeds;
    for (int i = 0; i < 10; ++i) {
        Step(1.0);
        const std::vector<gbuiEvent> events = Input();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_code, CityView::kScrollLeft);
        // Scrolling left has a negative amount, and the sign is turned so that the speeds can be
        // compared as sizes.
        speeds.push_back(-CityView::EventAmount(events[0]));
    }
    const float zoom = Camera().GetZoom();
    // After one second the factor is 0.75, and its limit is 5. Steady growth reaches that after 5
    // / 0.75 = 6.67 seconds, so the fifth and sixth speeds still differ while the ninth and tenth
    // are equal.
    EXPECT_NEAR(speeds[0], 0.75f * 1.0f * zoom * 45.0f, 1e-3f);
    EXPECT_GT(speeds[5], speeds[4]);
    EXPECT_NEAR(speeds[8], 5.0f * zoom * 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(speeds[9], speeds[8]);

    // The edge zones are three pixels wide: 0 to 2 on the left and 797 to 799 on the right of 800.
    // Pixels 3 and 796 are the first ones outside them.
    for (int x : {3, 796}) {
        SetCursorPos(x, 300);
        Step(0.5);
        EXPECT_TRUE(Input().empty()) << x;
    }
    SetCursorPos(797, 300);
    Step(0.5);
    const std::vector<gbuiEvent> right = Input();
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].m_code, CityView::kScrollRight);
}

TEST_F(CityViewTest, TheZoomBarAndTheWheelRequestAZoomWithinTheBar)
{
    EnterCity();
    gbuiScrollbar* bar = View()->GetZoomBar();
    EXPECT_NEAR(bar->GetPage(), 22.22222f, 1e-3f);
    bar->SetValue(100.0f, true);
    // The highest value is the full range less the page: 100 - 22.22 = 77.78, so asking for 100
    // stops there.
    EXPECT_NEAR(bar->GetValue(), 77.77778f, 1e-3f);
    bar->SetValue(50.0f, true);
    gbuiEvent wheel = Event(15, CityView::kRootId);
    // 120 is one notch of the wheel, and turning it forward takes 6 off the bar: 50 - 6 = 44.
    wheel.m_movement[2] = 120.0f;
    View()->OnCommand(wheel);
    EXPECT_NEAR(bar->GetValue(), 44.0f, 1e-4f);
    Camera().ApplyMovement(0.0f, false);
    // The bar's value is a percentage of the camera's zoom range, so 44 means the least zoom plus
    // 0.44 of the distance to the greatest.
    const float expected = Camera().GetMinZoom() + 44.0f * (Camera().GetMaxZoom() - Camera().GetMinZoom()) * 0.01f;
    EXPECT_NEAR(Camera().GetZoom(), expected, 1e-4f);
}

TEST_F(CityViewTest, TheOverlayAndTheCheckBoxOutliveAVisit)
{
    EnterCity();
    // The overlay kind starts at -1, so two clicks step through 0 to 1, which is Fear. The
    // neighbourhood's record has a fear of 8, and its colour's red of 173 comes from that level.
    View()->OnCommand(Event(1, CityView::kDemographicId));
    View()->OnCommand(Event(1, CityView::kDemographicId));
    EXPECT_STREQ(View()->GetTitle()->GetText(), "Fear");
    CCityTileNeighborhood* n = View()->GetNeighborhoodLabels()[0]->neighborhood;
    EXPECT_FLOAT_EQ(n->m_kColor.r, 173.0f / 255.0f);
    EXPECT_TRUE(n->m_bHighlighted);
    gbuiBasicControl* box = View()->GetLabelsBox();
    ASSERT_TRUE(box->m_state & GBUI_STATE_SELECTED);
    // The view goes by the box's selected flag when the command arrives, so the flag is cleared
    // first and the command sent after it.
    box->SetState(box->m_state & ~GBUI_STATE_SELECTED, false);
    View()->OnCommand(Event(1, CityView::kLabelsBoxId));
    EXPECT_TRUE(View()->AreBuildingLabelsHidden());
    EXPECT_TRUE(View()->GetBuildingLabels()[0]->control->m_state & GBUI_STATE_HIDDEN);

    root->SwitchView(InGameRoot::kNationalMapView, false);
    root->SwitchView(InGameRoot::kCityView, false);
    EXPECT_EQ(View()->GetDemographicKind(), 1);
    EXPECT_TRUE(View()->AreBuildingLabelsHidden());
    EXPECT_FALSE(View()->GetLabelsBox()->m_state & GBUI_STATE_SELECTED);
    // Support and demographics exclude each other: choosing one sets the other's kind back to -1,
    // and the title changes with it.
    View()->OnCommand(Event(1, CityView::kSupportId));
    EXPECT_EQ(View()->GetDemographicKind(), -1);
    EXPECT_STREQ(View()->GetTitle()->GetText(), "Support for Movement");
}

TEST_F(CityViewTest, AnOverlayShowsItsLegendWithoutTheNoRecordRow)
{
    EnterCity();
    const map_overlay::Legend& legend = View()->GetLegend();
    ASSERT_NE(legend.box, nullptr);
    EXPECT_TRUE(legend.box->m_state & GBUI_STATE_HIDDEN);
    View()->OnCommand(Event(1, CityView::kDemographicId));
    View()->OnCommand(Event(1, CityView::kDemographicId));
    ASSERT_FALSE(legend.box->m_state & GBUI_STATE_HIDDEN);
    EXPECT_STREQ(legend.title->GetText(), "Fear");
    // The five levels, each swatch in its level's colour; a neighbourhood
    // without a record keeps its own colours, so no grey is named.
    const int32_t levels[] = {10, 8, 5, 2, 0};
    for (int32_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(legend.labels[row]->m_state & GBUI_STATE_HIDDEN);
        const RectangleStyle* rect = legend.swatches[row]->m_style->m_rectangleStyle;
        ASSERT_NE(rect, nullptr);
        // Colours are compared channel by channel with the same level function that the overlay
        // uses, so the legend cannot drift away from the colours on the map.
        ExpectRgba(rect->m_rectColorByState[0], map_overlay::LevelColorUnit(levels[row], map_overlay::kRed),
                   map_overlay::LevelColorUnit(levels[row], map_overlay::kGreen),
                   map_overlay::LevelColorUnit(levels[row], map_overlay::kBlue), 1.0f);
    }
    EXPECT_TRUE(legend.labels[map_overlay::kLegendRows - 1]->m_state & GBUI_STATE_HIDDEN);
    // The paper hides the moving city behind it.
    ASSERT_NE(legend.box->m_style->m_rectangleStyle, nullptr);
    EXPECT_FLOAT_EQ(legend.box->m_style->m_rectangleStyle->m_rectColorByState[0].a, 1.0f);

    // Back after a visit to the map, with the overlay.
    root->SwitchView(InGameRoot::kNationalMapView, false);
    root->SwitchView(InGameRoot::kCityView, false);
    // Taken from the view again, because the reference from before the visit belongs to the view
    // as it was then.
    const map_overlay::Legend& again = View()->GetLegend();
    ASSERT_FALSE(again.box->m_state & GBUI_STATE_HIDDEN);
    EXPECT_STREQ(again.title->GetText(), "Fear");
    View()->OnCommand(Event(1, CityView::kSupportId));
    EXPECT_STREQ(again.title->GetText(), "Support for Movement");
    // Off: the legend goes with the colours.
    View()->OnCommand(Event(1, CityView::kSupportId));
    // The game has two organisations, so the three support clicks go to index 0, then 1, and then
    // to -1, which is off.
    View()->OnCommand(Event(1, CityView::kSupportId));
    EXPECT_EQ(View()->GetSupportIndex(), -1);
    EXPECT_TRUE(again.box->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(CityViewTest, HoveringANeighbourhoodLabelLightsItWithoutAnOverlay)
{
    EnterCity();
    const NeighborhoodLabel* label = View()->GetNeighborhoodLabels()[0];
    // Code 18 starts a hover and 20 ends it. With no overlay the highlight lasts as long as the
    // hover, and afterwards the frame returns from white to the neighbourhood's own colour.
    View()->OnCommand(Event(18, 1000));
    EXPECT_TRUE(label->neighborhood->m_bHighlighted);
    ExpectRgba(label->control->m_pBorder->m_color, 1.0f, 1.0f, 1.0f, 1.0f);
    View()->OnCommand(Event(20, 1000));
    EXPECT_FALSE(label->neighborhood->m_bHighlighted);
    EXPECT_FLOAT_EQ(label->control->m_pBorder->m_color.r, label->neighborhood->m_kColor.r);

    // With an overlay on, the neighbourhood is already highlighted to show its colour. The end of
    // a hover must leave that alone, or passing over a label would wipe the overlay from it.
    View()->OnCommand(Event(1, CityView::kDemographicId));
    ASSERT_TRUE(label->neighborhood->m_bHighlighted);
    View()->OnCommand(Event(18, 1000));
    View()->OnCommand(Event(20, 1000));
    EXPECT_TRUE(label->neighborhood->m_bHighlighted);
}

TEST_F(CityViewTest, HoveringABuildingLabelFramesItInItsNeighbourhoodsColour)
{
    EnterCity();
    const BuildingLabel* label = View()->GetBuildingLabels()[0];
    View()->OnCommand(Event(18, 2000));
    // The frame takes the colour of the neighbourhood the building lies in, and goes back to black
    // at 0.6 opacity when the hover ends.
    EXPECT_FLOAT_EQ(label->control->m_pBorder->m_color.g, label->neighborhood->m_kColor.g);
    View()->OnCommand(Event(20, 2000));
    ExpectRgba(label->control->m_pBorder->m_color, 0.0f, 0.0f, 0.0f, 0.6f);
}

TEST_F(CityViewTest, ALabelClickOpensItsInformationWithoutASound)
{
    EnterCity();
    View()->OnCommand(Event(1, 2000));
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "Police Headquarters");
    EXPECT_TRUE(services.soundKeys.empty());
    // Past the lists: nothing, no crash.
    View()->OnCommand(Event(18, 1001));
    View()->OnCommand(Event(18, 2500));
}

}  // namespace

namespace {

TEST_F(CityViewTest, NoBuildingUnderTheCursorGivesNoNameAndNoClick)
{
    EnterCity();
    // A position outside the window gives no name, just like a spot with no building under it.
    EXPECT_EQ(View()->GetNameAt(-1, 5), nullptr);
    gbuiEvent move = Event(2, CityView::kRootId);
    move.m_position[0] = 1.0f;
    move.m_position[1] = 1.0f;
    View()->OnCommand(move);
    EXPECT_EQ(View()->GetHoveredName(), nullptr);
    // A press and release over no building is a full click, yet it opens nothing and stays silent.
    View()->OnCommand(Event(6, CityView::kRootId));
    View()->OnCommand(Event(7, CityView::kRootId));
    EXPECT_TRUE(services.soundKeys.empty());
    EXPECT_TRUE(Host().GetHistory().empty());
    View()->OnCommand(Event(19, CityView::kRootId));
    EXPECT_TRUE(tooltip.hidden);
}

}  // namespace

namespace {

TEST_F(CityViewTest, ACityClickedOnTheNationalMapBecomesCurrent)
{
    // The record is joined to the loaded 3D city here, and the current city is unset, so the 0
    // checked below can come only from the click.
    cityRecord->m_pCityMap = city3d;
    game->nCurrentCity = -1;
    Enter();
    root->SwitchView(InGameRoot::kNationalMapView, false);
    auto* map = dynamic_cast<NationalMapPane*>(root->GetViewAt(InGameRoot::kNationalMapView)->GetPane(1));
    ASSERT_NE(map, nullptr);
    gbuiEvent click = Event(3, NationalMapPane::kMapPanelId);
    // The point is 205, 195 in an 800 x 600 layout, scaled to the real screen size. That is 5 off
    // the city's feature at 200, 200 on each axis, so the click has to find it by nearness and not
    // by an exact hit.
    click.m_position[0] = 205.0f / 800.0f * gbuiScreenMetrics::Get()->width;
    click.m_position[1] = 195.0f / 600.0f * gbuiScreenMetrics::Get()->height;
    // The handler returns false although the click took effect; the proof lies in the current city
    // and the current view.
    EXPECT_FALSE(map->OnCommand(click));
    EXPECT_EQ(game->nCurrentCity, 0);
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kCityView);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->GetNeighborhoodLabels().size(), 1u);
}

}  // namespace
