// The information screen and the message pane in a running Sample game on a
// copy of the shipped data: the urgent welcome that opens by itself, a
// group's history charted after a week of play, the chart's clicks and the
// time span pop-up, the pointer resting on a legend entry, a long message's
// scroll bar, and the screens as drawn.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CMessageSystem.h"
#include "CharacterPortrait.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "InfoScreenPopups.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "TexturedThickLine.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "gbuiBasicControl.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiButton.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiRadioButton.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollbar.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

bool EnterChartSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }) &&
           CloseOpeningEstimate(game);
}

// A click at a share of a control's hotspot (0.5, 0.5 its centre).
void ClickInside(HeadlessGame& game, gbuiBasicControl* control, float sx = 0.5f, float sy = 0.5f)
{
    ASSERT_NE(control, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control->GetScreenPosition(x, y, z);
    const ScreenRect& h = control->m_hotspot;
    game.ClickAt(static_cast<int32_t>(x + h.left + (h.right - h.left) * sx),
                 static_cast<int32_t>(y + h.top + (h.bottom - h.top) * sy));
}

// The bottom of a control's hotspot on the screen, in pixels.
float BoxBottom(const gbuiBasicControl& control)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    return y + control.m_hotspot.bottom;
}

gbuiBasicControl* HostControl(int32_t pane, int32_t id)
{
    GamePane* p = InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// Runs a turn of `days` and waits for its end.
bool AdvanceDays(HeadlessGame& game, int32_t days)
{
    InGameRoot* root = InGameRoot::Get();
    const int32_t before = GameData::GetCurrent()->DayCount;
    root->SetDaysToAdvance(days);
    ClickInside(game, HostControl(NavPanel::kPaneNumber, NavPanel::kAdvanceId));
    // Between two days of one advance the root is briefly not advancing, and
    // an urgent message ends an advance early: it is over once a day has
    // passed and the root has stayed still for a second.
    int32_t still = 0;
    return ui_test::FramesUntil(game, 4000, [&] {
        still = root->IsAdvancing() ? 0 : still + 1;
        return GameData::GetCurrent()->DayCount > before && still >= 60;
    });
}

Group* FindGroup(const std::string& name)
{
    for (Group* group : GameData::GetCurrent()->Groups)
        if (group && group->Name == name)
            return group;
    return nullptr;
}

const GameMessage* FindMessage(const std::string& stub)
{
    CMessageSystem* messages = GameData::GetCurrent()->Messages;
    for (size_t i = 0; messages && i < messages->GetMessageCount(); ++i)
        if (messages->GetMessage(i)->MessageStub == stub)
            return messages->GetMessage(i);
    return nullptr;
}

bool ChartShot(HeadlessGame& game, platform::d3d9::RgbaImage* image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "chart.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

// Whether the first stretch of a chart line (from the chart's left edge,
// drawn in every run whatever the days bring) shows in `colour`.
bool FirstStretchDrawn(const platform::d3d9::RgbaImage& image, InfoScreen& screen, size_t series, int r, int g, int b)
{
    gbuiBasicControl* chart = screen.GetLayout().GetControlById(InfoScreen::kChartId);
    if (!chart || series >= screen.lines.size() || screen.lines[series]->m_points.size() < 2)
        return false;
    const ScreenPoint& from = screen.lines[series]->m_points[0];
    const ScreenPoint& to = screen.lines[series]->m_points[1];
    float x = 0.0f, y = 0.0f, z = 0.0f;
    chart->GetScreenPosition(x, y, z);
    // The points are shares of the screen; the position is in pixels.
    return ui_test::PixelNear(image, static_cast<int>(x + (from.x + to.x) / 2.0f * static_cast<float>(image.width)),
                          static_cast<int>(y + (from.y + to.y) / 2.0f * static_cast<float>(image.height)), r, g, b);
}

constexpr const char* kDockworkers = "Dockworkers' Union of Vellamar";

}  // namespace

TEST(InfoScreenGame, TheWelcomeOpensByItselfAndAWeekIsCharted)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    GameData* data = GameData::GetCurrent();

    ASSERT_TRUE(AdvanceDays(game, 1));
    ASSERT_TRUE(ui_test::FramesUntil(game, 3000, [&] { return host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));
    const GameMessage* welcome = FindMessage("Welcome to Vellamar");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->Urgent);
    EXPECT_FALSE(welcome->Unread);
    EXPECT_FALSE(data->Messages->UrgentMessageWaiting);
    auto& pane = dynamic_cast<UnifiedMessagePane&>(*host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_GE(pane.selectedRow, 0);
    const std::string shown = HostControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kTextId)->GetText();
    EXPECT_NE(shown.find("Welcome to Vellamar"), std::string::npos) << shown;
    if (UnifiedMessagePane::LookOf(*welcome) == UnifiedMessagePane::Look::Advisor) {
        EXPECT_EQ(pane.portrait->main->GetParent(), HostControl(23, UnifiedMessagePane::kMainPanelId));
    }
    ClickInside(game, HostControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kCloseId));
    game.Frames(1);
    EXPECT_FALSE(host->IsPaneShown(UnifiedMessagePane::kPaneNumber));

    // The information screen on the dockworkers.
    ClickInside(game, HostControl(NavPanel::kPaneNumber, NavPanel::kInformationId));
    game.Frames(1);
    InfoScreenView* view = InfoScreenView::Get();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->pane, nullptr);
    Group* dockworkers = FindGroup(kDockworkers);
    ASSERT_NE(dockworkers, nullptr);
    view->ShowSubject(dockworkers);
    EXPECT_EQ(std::string(view->pane->GetLayout().GetControlById(InfoScreen::kSubjectNameId)->GetText()), kDockworkers);
    ASSERT_TRUE(AdvanceDays(game, 7));
    host->ShowPane(false, UnifiedMessagePane::kPaneNumber);
    game.Frames(1);
    InfoScreen* screen = view->pane;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lines.size(), data->PoliticalOrgs.size() + 2);
    EXPECT_EQ(screen->legend.size(), data->PoliticalOrgs.size() + 2);
    for (const auto& line : screen->lines)
        EXPECT_GE(line->m_points.size(), 2u);
    EXPECT_FALSE(screen->messages.empty());

    ClickInside(game, screen->GetLayout().GetControlById(InfoScreen::kChartId), 0.875f, 0.5f);
    EXPECT_EQ(view->pane->settings.selectedInterval, 3);

    ClickInside(game, screen->GetLayout().GetControlById(InfoScreen::kTimeSpanId));
    ASSERT_TRUE(host->IsPaneShown(PopupInfoScreenTime::kPaneNumber));
    ClickInside(game, HostControl(PopupInfoScreenTime::kPaneNumber, PopupInfoScreenTime::kHalfYearId));
    game.Frames(1);
    EXPECT_FALSE(host->IsPaneShown(PopupInfoScreenTime::kPaneNumber));
    EXPECT_EQ(view->pane->settings.spanDays, 180);
    EXPECT_EQ(view->pane->settings.endDay - view->pane->settings.startDay + 1, 180);
}

// A month of the Sample played, then every message of the pane opened in
// turn, newest first: a public message shows its own headline over its own
// story; a memo or an advisor's note shows no headline at all.
TEST(InfoScreenGame, EachHeadlineHeadsItsOwnStoryForAMonth)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    // Turns until a month has passed; an urgent message ends a turn early
    // and is taken as read before the next.
    InGameRoot* root = InGameRoot::Get();
    const int32_t view = root->GetCurrentViewIndex();
    // What stands between a click on the panel and the pane it opens.
    auto state = [&] {
        return "view " + std::to_string(root->GetCurrentViewIndex()) + " (was " + std::to_string(view) +
               "), modals " + std::to_string(root->GetOpenModalCount()) + ", advancing " +
               std::to_string(root->IsAdvancing()) + ", end turn asked " + std::to_string(root->IsEndTurnRequested()) +
               ", pending " + std::to_string(root->GetPendingAction()) + ", overlay " +
               std::to_string(root->GetTurnOverlay()->GetState()) + ", day " + std::to_string(data->DayCount);
    };
    for (int turn = 0; turn < 30 && data->DayCount < 30; ++turn) {
        if (data->Messages)
            data->Messages->UrgentMessageWaiting = false;
        host->ShowPane(false, UnifiedMessagePane::kPaneNumber);
        root->SetDaysToAdvance(30 - data->DayCount);
        root->RequestEndTurn();
        ASSERT_TRUE(ui_test::PassDateHold(game, *root->GetTurnOverlay(), 4000))
            << "day " << data->DayCount;
        ASSERT_TRUE(
            ui_test::FramesUntil(game, 4000, [&] { return root->GetTurnOverlay()->GetState() == TurnOverlay::kIdle; }));
    }
    ASSERT_GE(data->DayCount, 30);
    // The last turn settles: the game back in its view, no turn under way,
    // no modal dialog over the panel.
    ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] {
        return root->GetCurrentViewIndex() == view && root->GetOpenModalCount() == 0 && !root->IsAdvancing() &&
               !root->IsEndTurnRequested() && root->GetTurnOverlay()->GetState() == TurnOverlay::kIdle;
    })) << state();
    // The month's public stories vary with the regime's choices: one arrest
    // story, with its own headline, is always among them.
    ASSERT_FALSE(data->Characters.empty());
    data->PostMessage("GOT ARRESTED NO TACTIC", 1, data->Characters.front());
    // The last turn's urgent news would open the pane by itself once the
    // fade is over, and the click below would close it again.
    if (data->Messages)
        data->Messages->UrgentMessageWaiting = false;
    host->ShowPane(false, UnifiedMessagePane::kPaneNumber);
    game.Frames(1);
    ClickInside(game, HostControl(NavPanel::kPaneNumber, NavPanel::kMessagesId));
    game.Frames(1);
    ASSERT_TRUE(host->IsPaneShown(UnifiedMessagePane::kPaneNumber)) << state();
    auto& pane = dynamic_cast<UnifiedMessagePane&>(*host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    gbuiBasicControl* headline = HostControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kHeadlineId);
    gbuiBasicControl* story = HostControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kTextId);
    ASSERT_NE(headline, nullptr);
    ASSERT_NE(story, nullptr);
    // How many stories a month brings varies; the posted one and at least
    // one other are enough to show a headline left over another's story.
    ASSERT_GE(pane.rows.size(), 2u);
    auto open = [&](size_t row) {
        gbuiEvent click;
        click.m_code = 1;
        click.m_controlId = UnifiedMessagePane::kFirstRowId + static_cast<int32_t>(row);
        pane.OnCommand(click);
    };
    size_t newspapers = 0, others = 0;
    for (size_t i = 0; i < pane.rows.size(); ++i) {
        const GameMessage* message = data->Messages->GetMessage(i);
        ASSERT_NE(message, nullptr);
        SCOPED_TRACE(message->MessageStub);
        // Each after the arrest story (the newest): what that one showed
        // must not stay over the next.
        open(0);
        open(i);
        const std::string shown = story->GetText() ? story->GetText() : "";
        EXPECT_NE(shown.find(message->MessageStub), std::string::npos) << shown;
        const std::string head = headline->GetText() ? headline->GetText() : "";
        if (UnifiedMessagePane::LookOf(*message) == UnifiedMessagePane::Look::Newspaper) {
            ++newspapers;
            EXPECT_FALSE(headline->IsHiddenInTree());
            EXPECT_EQ(head, message->MessageHeadline);
        } else {
            ++others;
            EXPECT_TRUE(headline->IsHiddenInTree() || head.empty()) << head;
        }
    }
    EXPECT_GT(newspapers, 0u);
    EXPECT_GT(others, 0u);
}

TEST(InfoScreenGame, ScreensAsDrawn)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    platform::d3d9::RgbaImage image;
    // Over the national map: the city's people would move behind the pane.
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(1);

    ASSERT_TRUE(AdvanceDays(game, 1));
    ASSERT_TRUE(ui_test::FramesUntil(game, 3000, [&] { return host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));
    // The advisor who signs is drawn among the player's people, and how many
    // draws the frames before it took varies with the machine's speed: the
    // note is opened again signed by the one the picture shows.
    GameData* data = GameData::GetCurrent();
    ASSERT_TRUE(data && data->Messages && data->Messages->GetMessageCount() > 0);
    GameMessage* welcome = data->Messages->GetMessage(0);
    ASSERT_NE(welcome, nullptr);
    ASSERT_FALSE(welcome->MessageAdvisorName.empty());
    welcome->MessageAdvisorName = "Nadia Kirov";
    {
        gbuiEvent click;
        click.m_code = 1;
        click.m_controlId = UnifiedMessagePane::kFirstRowId;
        dynamic_cast<UnifiedMessagePane&>(*host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber)).OnCommand(click);
        game.Frames(1);
    }
    ASSERT_TRUE(ChartShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_message_pane_welcome", image));
    EXPECT_TRUE(ui_test::PixelNear(image, 260, 95, 122, 34, 27));    // the urgent row's background
    EXPECT_TRUE(ui_test::PixelNear(image, 160, 300, 17, 22, 34));    // the list below it
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 400, 237, 232, 214));  // the note's paper
    // Both scroll bars' thumbs fill their grey tracks, darker: every row and
    // line is in view.
    EXPECT_TRUE(ui_test::PixelNear(image, 280, 300, 77, 77, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 736, 300, 77, 77, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 736, 145, 153, 153, 153));  // the text bar's up button
    host->ShowPane(false, UnifiedMessagePane::kPaneNumber);

    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    InfoScreenView* view = InfoScreenView::Get();
    ASSERT_NE(view, nullptr);
    view->ShowSubject(FindGroup(kDockworkers));
    ASSERT_TRUE(AdvanceDays(game, 7));
    // The turn's fade with the date clears off the screen; an urgent message
    // opens once the panes run again.
    ASSERT_TRUE(ui_test::FramesUntil(
        game, 1000, [&] { return InGameRoot::Get()->GetTurnOverlay()->GetState() == TurnOverlay::kIdle; }));
    game.Frames(30);
    host->ShowPane(false, UnifiedMessagePane::kPaneNumber);
    ASSERT_TRUE(ChartShot(game, &image));
    // How many days one advance runs before an urgent message stops it, and
    // which messages the regime's choices bring, differ from run to run: the
    // chart is checked where every run draws the same.
    EXPECT_TRUE(ui_test::PixelNear(image, 60, 350, 248, 230, 161));   // the highlighted first week
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 350, 242, 240, 230));  // the paper beside it
    ASSERT_NE(view->pane, nullptr);
    EXPECT_TRUE(FirstStretchDrawn(image, *view->pane, 0, 255, 0, 0));  // fear
    EXPECT_TRUE(FirstStretchDrawn(image, *view->pane, 1, 0, 170, 0));  // enthusiasm

    auto& popup = dynamic_cast<PopupInfoscreenMessage&>(*host->GetPaneByNumber(PopupInfoscreenMessage::kPaneNumber));
    popup.message = GameMessage{};
    popup.message.Date = 3;
    popup.message.BroadcastClass = CMessageSystem::kBroadcastPublic;
    popup.message.MessageStub = "Dockworkers walk out";
    popup.message.MessageHeadline = "PORT STANDS STILL";
    popup.message.MessageText = "The cranes of the harbour stood still this morning as the union called its members out.";
    host->ShowPane(true, PopupInfoscreenMessage::kPaneNumber);
    ASSERT_TRUE(ChartShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("info_message_popup_public", image));
    EXPECT_TRUE(ui_test::PixelNear(image, 250, 75, 30, 30, 34));      // the masthead
    EXPECT_TRUE(ui_test::PixelNear(image, 150, 115, 13, 13, 13));     // the headline's ink
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 400, 237, 232, 214));  // the paper
    EXPECT_TRUE(ui_test::PixelNear(image, 736, 300, 77, 77, 77));     // the thumb filling its track
}

// The pane that opens by itself after an advance shows the close buttons of
// the look of the message it opens: the X always, Close on a memo or an
// advisor's note, not on a newspaper story, whose X alone closes it. A
// click on another row brings Close with that row's look.
TEST(InfoScreenGame, TheUrgentNewsOpensWithTheCloseButtonsOfItsLook)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    // Over the national map: the city's people would move behind the pane.
    root->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(1);
    auto control = [&](int32_t id) { return HostControl(UnifiedMessagePane::kPaneNumber, id); };
    // A pixel at a share of a control's box.
    auto at = [&](const platform::d3d9::RgbaImage& image, int32_t id, float sx, float sy, int r, int g, int b) {
        gbuiBasicControl* c = control(id);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        c->GetScreenPosition(x, y, z);
        const ScreenRect& h = c->m_hotspot;
        return ui_test::PixelNear(image, static_cast<int>(x + h.left + (h.right - h.left) * sx),
                                  static_cast<int>(y + h.top + (h.bottom - h.top) * sy), r, g, b);
    };
    auto shown = [&](int32_t id) { return !control(id)->IsHiddenInTree(); };
    // The close buttons as the shown message's look has them, in the state
    // and in the picture: a button's face right of its label, or the
    // pane's own colour where Close is not.
    auto closesFit = [&](UnifiedMessagePane::Look look) {
        const bool newspaper = look == UnifiedMessagePane::Look::Newspaper;
        EXPECT_TRUE(shown(UnifiedMessagePane::kCloseId));
        EXPECT_EQ(shown(UnifiedMessagePane::kMemoCloseId), !newspaper);
        EXPECT_EQ(shown(UnifiedMessagePane::kMastheadId), newspaper);
        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(ChartShot(game, &image));
        EXPECT_TRUE(at(image, UnifiedMessagePane::kCloseId, 0.15f, 0.5f, 40, 79, 113));
        if (newspaper) {
            EXPECT_TRUE(at(image, UnifiedMessagePane::kMemoCloseId, 0.92f, 0.5f, 31, 41, 61));
            EXPECT_TRUE(at(image, UnifiedMessagePane::kMastheadId, 0.02f, 0.25f, 30, 30, 34));
        } else {
            EXPECT_TRUE(at(image, UnifiedMessagePane::kMemoCloseId, 0.92f, 0.5f, 40, 79, 113));
        }
    };

    // The first day's welcome, an advisor's note, opens by itself with
    // both; Close closes it.
    ASSERT_TRUE(AdvanceDays(game, 1));
    ASSERT_TRUE(ui_test::FramesUntil(game, 3000, [&] { return host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));
    auto& pane = dynamic_cast<UnifiedMessagePane&>(*host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_GE(pane.selectedRow, 0);
    {
        SCOPED_TRACE("the welcome");
        closesFit(UnifiedMessagePane::LookOf(*data->Messages->GetMessage(static_cast<size_t>(pane.selectedRow))));
    }
    ClickInside(game, control(UnifiedMessagePane::kMemoCloseId));
    game.Frames(1);
    ASSERT_FALSE(host->IsPaneShown(UnifiedMessagePane::kPaneNumber));

    // An arrest story, public and urgent, comes in while days advance: the
    // advance stops at it and the pane opens by itself on the newest urgent
    // news, which it marks read.
    const int32_t before = data->DayCount;
    root->SetDaysToAdvance(3);
    ClickInside(game, HostControl(NavPanel::kPaneNumber, NavPanel::kAdvanceId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 2000, [&] { return root->IsAdvancing() || data->DayCount > before; }));
    ASSERT_FALSE(data->Characters.empty());
    data->PostMessage("GOT ARRESTED NO TACTIC", 1, data->Characters.front());
    const std::string story = data->Messages->GetMessage(0)->MessageStub;
    ASSERT_TRUE(data->Messages->GetMessage(0)->Urgent);
    ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] { return host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));
    ASSERT_FALSE(data->Messages->UrgentMessageWaiting);
    ASSERT_GE(pane.selectedRow, 0);
    const GameMessage* opened = data->Messages->GetMessage(static_cast<size_t>(pane.selectedRow));
    EXPECT_TRUE(opened->Urgent);
    EXPECT_FALSE(opened->Unread);
    for (int32_t newer = 0; newer < pane.selectedRow; ++newer) {
        const GameMessage* message = data->Messages->GetMessage(static_cast<size_t>(newer));
        EXPECT_FALSE(message->Urgent && message->Unread) << message->MessageStub;
    }
    {
        SCOPED_TRACE(opened->MessageStub);
        closesFit(UnifiedMessagePane::LookOf(*opened));
    }

    // The story's row, then a memo's or a note's, clicked where the list
    // shows them.
    size_t storyRow = pane.rows.size(), otherRow = pane.rows.size();
    const float listBottom = BoxBottom(*control(UnifiedMessagePane::kListId));
    for (size_t row = 0; row < pane.rows.size() && BoxBottom(*pane.rows[row]) <= listBottom; ++row) {
        const GameMessage* message = data->Messages->GetMessage(row);
        if (message->MessageStub == story && storyRow == pane.rows.size())
            storyRow = row;
        if (UnifiedMessagePane::LookOf(*message) != UnifiedMessagePane::Look::Newspaper && otherRow == pane.rows.size())
            otherRow = row;
    }
    ASSERT_LT(storyRow, pane.rows.size());
    ASSERT_LT(otherRow, pane.rows.size());
    ClickInside(game, pane.rows[storyRow]);
    game.Frames(2);
    ASSERT_EQ(pane.selectedRow, static_cast<int32_t>(storyRow));
    {
        SCOPED_TRACE("the arrest story clicked");
        closesFit(UnifiedMessagePane::Look::Newspaper);
    }
    ClickInside(game, pane.rows[otherRow]);
    game.Frames(2);
    ASSERT_EQ(pane.selectedRow, static_cast<int32_t>(otherRow));
    {
        SCOPED_TRACE(data->Messages->GetMessage(otherRow)->MessageStub);
        closesFit(UnifiedMessagePane::LookOf(*data->Messages->GetMessage(otherRow)));
    }
    ClickInside(game, control(UnifiedMessagePane::kMemoCloseId));
    game.Frames(1);
    EXPECT_FALSE(host->IsPaneShown(UnifiedMessagePane::kPaneNumber));
}

// The pointer moved onto a legend entry, as a person moves it: only that
// series' line stays drawn and the entry fills with its colour; moved off,
// every line is back. Each entry in turn.
TEST(InfoScreenGame, ThePointerOnALegendEntryLeavesItsLineAlone)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(1);
    InfoScreenView* view = InfoScreenView::Get();
    ASSERT_NE(view, nullptr);
    view->ShowSubject(FindGroup(kDockworkers));
    game.Frames(1);
    InfoScreen* screen = view->pane;
    ASSERT_NE(screen, nullptr);
    ASSERT_GE(screen->legend.size(), 4u);
    ASSERT_EQ(screen->lines.size(), screen->legend.size());
    NiNode* chart = screen->GetLayout().GetControlById(InfoScreen::kChartId)->GetScreenNode();
    auto drawnLines = [&] {
        std::vector<size_t> drawn;
        for (size_t s = 0; s < screen->lines.size(); ++s)
            if (screen->lines[s]->GetNode()->GetParent() == chart)
                drawn.push_back(s);
        return drawn;
    };
    auto pointTo = [&](int32_t x, int32_t y) {
        game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))));
        game.Frames(2);
    };
    std::vector<size_t> all;
    for (size_t s = 0; s < screen->lines.size(); ++s)
        all.push_back(s);
    pointTo(5, 300);
    EXPECT_EQ(drawnLines(), all);

    for (size_t s = 0; s < screen->legend.size(); ++s) {
        InfoScreenSeriesControl* entry = screen->legend[s];
        SCOPED_TRACE(entry->GetText());
        float x = 0.0f, y = 0.0f, z = 0.0f;
        entry->GetScreenPosition(x, y, z);
        const ScreenRect& hot = entry->m_hotspot;
        const int32_t cx = static_cast<int32_t>(x + (hot.left + hot.right) / 2.0f);
        const int32_t cy = static_cast<int32_t>(y + (hot.top + hot.bottom) / 2.0f);
        pointTo(cx, cy);
        EXPECT_EQ(drawnLines(), std::vector<size_t>{s});
        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(ChartShot(game, &image));
        // The entry's box in the series' colour, beside its text; only this
        // series' line drawn.
        const NiColorA colour = entry->colour;
        EXPECT_TRUE(ui_test::PixelNear(image, static_cast<int>(x + hot.left + 2.0f), cy, int(colour.r * 255.0f + 0.5f),
                                       int(colour.g * 255.0f + 0.5f), int(colour.b * 255.0f + 0.5f), 12));
        for (size_t other = 0; other < 2; ++other) {
            const NiColorA c = screen->legend[other]->colour;
            EXPECT_EQ(FirstStretchDrawn(image, *screen, other, int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f),
                                        int(c.b * 255.0f + 0.5f)),
                      other == s)
                << "series " << other;
        }
        pointTo(5, 300);
        EXPECT_EQ(drawnLines(), all);
    }
}

// A memo's alliance seal stands inside the text panel, above the text and
// left of its scroll bar, at every screen size: drawn to its box, not at
// its picture's own size.
class MessageSeal : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MessageSeal, TheSealStaysLeftOfTheScrollBarAndAboveTheText)
{
    const auto [width, height] = GetParam();
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(1);
    ASSERT_TRUE(AdvanceDays(game, 1));
    ASSERT_TRUE(ui_test::FramesUntil(game, 3000, [&] { return host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));
    // The first message as a secret memo, opened by a click on its row.
    GameMessage* message = GameData::GetCurrent()->Messages->GetMessage(0);
    ASSERT_NE(message, nullptr);
    message->BroadcastClass = CMessageSystem::kBroadcastSecret;
    host->ShowPane(false, UnifiedMessagePane::kPaneNumber);
    game.Frames(1);
    host->ShowPane(true, UnifiedMessagePane::kPaneNumber);
    auto* pane = dynamic_cast<UnifiedMessagePane*>(host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->rows.empty());
    ClickInside(game, pane->rows[0]);
    game.Frames(2);
    gbuiBasicControl* seal = pane->GetLayout().GetControlById(UnifiedMessagePane::kAllianceImageId);
    auto* text = dynamic_cast<gbuiAutoScrollPanel*>(pane->GetLayout().GetControlById(UnifiedMessagePane::kTextPanelId));
    ASSERT_TRUE(seal && text && seal->m_pBackgroundGlyph && text->GetVerticalScrollbar());
    ASSERT_FALSE(seal->m_state & GBUI_STATE_HIDDEN);
    // The seal as drawn, in pixels, from its place and its picture's size.
    const gbuiGlyph2D& glyph = *seal->m_pBackgroundGlyph;
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f, h = 0.0f;
    seal->GetScreenPosition(x, y, z);
    glyph.GetSize(w, h);
    if (glyph.IsRelative()) {
        w *= gbuiScreenMetrics::Get()->width;
        h *= gbuiScreenMetrics::Get()->height;
    }
    x += glyph.m_position.x * (glyph.IsRelative() ? gbuiScreenMetrics::Get()->width : 1.0f);
    y += glyph.m_position.y * (glyph.IsRelative() ? gbuiScreenMetrics::Get()->height : 1.0f);
    float bx = 0.0f, by = 0.0f, tx = 0.0f, ty = 0.0f;
    text->GetVerticalScrollbar()->GetScreenPosition(bx, by, z);
    text->GetScreenPosition(tx, ty, z);
    EXPECT_LE(x + w, bx + 0.5f) << "the seal's right edge against the scroll bar's left";
    EXPECT_LE(y + h, ty + 0.5f) << "the seal's foot against the text's top";
    EXPECT_GT(w, 0.05f * static_cast<float>(width));
    // Drawn: the scroll bar's top shows no part of the seal's purple.
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(ChartShot(game, &image));
    const gbuiBasicControl& bar = *text->GetVerticalScrollbar();
    for (int dy = 0; dy < 8; ++dy) {
        const int px = static_cast<int>(bx + bar.m_w * (bar.m_flags & GBUI_CTRL_SCALED ? width : 1) / 2.0f);
        const int py = static_cast<int>(ty) + dy;
        const size_t at = (static_cast<size_t>(py) * image.width + static_cast<size_t>(px)) * 4;
        const int r = image.pixels[at], g = image.pixels[at + 1], b = image.pixels[at + 2];
        EXPECT_FALSE(b > r + 40 && b > g + 40) << px << "," << py << " is " << r << " " << g << " " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MessageSeal,
                         testing::Values(std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}));

// A message longer than its page, under a picture, opened as a player opens
// it: the scroll bar beside the text starts at the text's top, clear of the
// picture; its thumb is drawn in another colour than its track and stands
// at the track's top while the text shows from its start; the wheel over
// the text moves the thumb down the track. The message pane's advisor's
// note (its row clicked after the envelope opened the pane), and the
// information screen's message pop-up with an advisor's note and with a
// memo under its seal (the message's row in the screen's list clicked),
// one after the other in one game.
namespace {

struct ScreenBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
ScreenBox BoxOf(const gbuiBasicControl& control)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    const ScreenRect& h = control.m_hotspot;
    return {x + h.left, y + h.top, x + h.right, y + h.bottom};
}

std::array<int, 3> PixelAt(const platform::d3d9::RgbaImage& image, float x, float y)
{
    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

int ColourDistance(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The welcome, made long and of the kind given.
GameMessage* LongWelcome(int32_t kind)
{
    GameMessage* message = GameData::GetCurrent()->Messages->GetMessage(0);
    if (!message)
        return nullptr;
    message->BroadcastClass = kind;
    message->MessageText.clear();
    for (int i = 1; i <= 30; ++i)
        message->MessageText +=
            "Paragraph " + std::to_string(i) + " of the report: the marchers met at the square and walked on.\n\n";
    return message;
}

// Opens the message in the message pane: the envelope, then its row.
bool OpenInMessagePane(HeadlessGame& game, PaneHostScreen& host)
{
    ClickInside(game, HostControl(NavPanel::kPaneNumber, NavPanel::kMessagesId));
    if (!ui_test::FramesUntil(game, 600, [&] { return host.IsPaneShown(UnifiedMessagePane::kPaneNumber); }))
        return false;
    auto* pane = dynamic_cast<UnifiedMessagePane*>(host.GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    if (!pane || pane->rows.empty())
        return false;
    ClickInside(game, pane->rows[0]);
    game.Frames(2);
    return pane->selectedRow == 0;
}

// Opens the message from the information screen's list beside the chart.
bool OpenInInformationScreen(HeadlessGame& game, PaneHostScreen& host)
{
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(2);
    InfoScreenView* view = InfoScreenView::Get();
    if (!view || !view->pane || view->pane->messageButtons.empty())
        return false;
    ClickInside(game, view->pane->messageButtons[0]);
    return ui_test::FramesUntil(game, 600, [&] { return host.IsPaneShown(PopupInfoscreenMessage::kPaneNumber); });
}

gbuiBasicControl* MessagePanePortrait(PaneHostScreen& host)
{
    auto* pane = dynamic_cast<UnifiedMessagePane*>(host.GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    return pane && pane->portrait ? pane->portrait->main : nullptr;
}

gbuiBasicControl* PopupPortrait(PaneHostScreen& host)
{
    auto* popup = dynamic_cast<PopupInfoscreenMessage*>(host.GetPaneByNumber(PopupInfoscreenMessage::kPaneNumber));
    return popup && popup->portrait ? popup->portrait->main : nullptr;
}

gbuiBasicControl* PopupSeal(PaneHostScreen&)
{
    return HostControl(PopupInfoscreenMessage::kPaneNumber, PopupInfoscreenMessage::kAllianceImageId);
}

}  // namespace

TEST(InfoScreenGame, ALongMessagesThumbStandsOutAtTheTopAndMovesWithTheText)
{
    const struct {
        const char* name;
        int32_t kind;
        int32_t pane, textPanelId, closeId;
        bool (*open)(HeadlessGame&, PaneHostScreen&);
        // The picture shown with the message.
        gbuiBasicControl* (*picture)(PaneHostScreen&);
    } cases[] = {
        {"message pane, advisor's note", CMessageSystem::kBroadcastVictory, UnifiedMessagePane::kPaneNumber,
         UnifiedMessagePane::kTextPanelId, UnifiedMessagePane::kCloseId, OpenInMessagePane, MessagePanePortrait},
        {"message pop-up, advisor's note", CMessageSystem::kBroadcastVictory, PopupInfoscreenMessage::kPaneNumber,
         PopupInfoscreenMessage::kTextPanelId, PopupInfoscreenMessage::kCloseId, OpenInInformationScreen,
         PopupPortrait},
        {"message pop-up, memo", CMessageSystem::kBroadcastSecret, PopupInfoscreenMessage::kPaneNumber,
         PopupInfoscreenMessage::kTextPanelId, PopupInfoscreenMessage::kCloseId, OpenInInformationScreen, PopupSeal},
    };
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterChartSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(1);
    ASSERT_TRUE(AdvanceDays(game, 1));
    ASSERT_TRUE(ui_test::FramesUntil(game, 3000, [&] { return host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));
    ClickInside(game, HostControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kCloseId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 600, [&] { return !host->IsPaneShown(UnifiedMessagePane::kPaneNumber); }));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
        game.Frames(1);
        ASSERT_NE(LongWelcome(c.kind), nullptr);
        ASSERT_TRUE(c.open(game, *host));
        game.Frames(2);

        auto* text = dynamic_cast<gbuiAutoScrollPanel*>(HostControl(c.pane, c.textPanelId));
        ASSERT_TRUE(text && text->GetVerticalScrollbar());
        auto* bar = dynamic_cast<gbuiScrollbar*>(text->GetVerticalScrollbar());
        ASSERT_TRUE(bar && bar->GetThumb());
        gbuiBasicControl* picture = c.picture(*host);
        ASSERT_NE(picture, nullptr);
        ASSERT_FALSE(picture->IsHiddenInTree());
        const ScreenBox track = BoxOf(*bar), page = BoxOf(*text), pic = BoxOf(*picture);
        EXPECT_GE(track.top, page.top - 0.5f) << "the bar starts above the text";
        EXPECT_TRUE(pic.bottom <= track.top + 0.5f || pic.right <= track.left + 0.5f ||
                    pic.left >= track.right - 0.5f)
            << "the bar runs over the picture: bar " << track.left << "," << track.top << " picture " << pic.left
            << "," << pic.top << " to " << pic.right << "," << pic.bottom;

        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(ChartShot(game, &image));
        const float mid = (track.left + track.right) / 2.0f;
        ScreenBox thumb = BoxOf(*bar->GetThumb());
        ASSERT_LT(thumb.bottom - thumb.top, (track.bottom - track.top) / 2.0f)
            << "the text is not longer than its page";
        EXPECT_NEAR(thumb.top, track.top, 1.0f) << "the thumb is not at the top while the text shows from its start";
        const std::array<int, 3> thumbColour = PixelAt(image, mid, (thumb.top + thumb.bottom) / 2.0f);
        const std::array<int, 3> trackColour = PixelAt(image, mid, track.bottom - 3.0f);
        EXPECT_GT(ColourDistance(thumbColour, trackColour), 90)
            << "thumb " << thumbColour[0] << " " << thumbColour[1] << " " << thumbColour[2] << ", track "
            << trackColour[0] << " " << trackColour[1] << " " << trackColour[2];
        // Drawn from the track's top: its first rows are the thumb's.
        EXPECT_LT(ColourDistance(PixelAt(image, mid, track.top + 1.0f), thumbColour), 20);

        // The wheel down over the text: the thumb moves down, and the
        // track's top shows the track again.
        const ScreenBox before = thumb;
        const LPARAM at = MAKELPARAM(WORD(uint16_t((page.left + page.right) / 2.0f)),
                                     WORD(uint16_t((page.top + page.bottom) / 2.0f)));
        game.Post(WM_MOUSEMOVE, 0, at);
        for (int i = 0; i < 3; ++i)
            game.Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-WHEEL_DELTA))), at);
        game.Frames(2);
        ASSERT_TRUE(ChartShot(game, &image));
        thumb = BoxOf(*bar->GetThumb());
        EXPECT_GT(thumb.top, before.top + 5.0f) << "the wheel did not move the thumb";
        EXPECT_LT(ColourDistance(PixelAt(image, mid, (thumb.top + thumb.bottom) / 2.0f), thumbColour), 20);
        EXPECT_LT(ColourDistance(PixelAt(image, mid, track.top + 1.0f), trackColour), 20)
            << "the thumb stayed at the top";

        ClickInside(game, HostControl(c.pane, c.closeId));
        ASSERT_TRUE(ui_test::FramesUntil(game, 600, [&] { return !host->IsPaneShown(c.pane); }));
    }
}
