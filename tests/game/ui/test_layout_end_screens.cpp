// The screens at the ends of a turn and of a game, at the three display
// sizes: the vignette view's caption (place and title, then an aftermath's
// message), the evaluation in both its modes and the hall of fame holding
// its record, under the layout check.
// Each size plays one game: a rally and its aftermath scheduled, the turn
// ended, both scenes shown, then the game ended at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CityVignetteQueue.h"
#include "EvaluationScreen.h"
#include "GameData.h"
#include "HallOfFameScreen.h"
#include "EndScreenTexts.h"
#include "HeadlessGame.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "PopupVignetteScheduler.h"
#include "ScenarioSelector.h"
#include "VignetteView.h"
#include "gbuiComboBox.h"
#include "gbuiScreenMetrics.h"
#include "platform/win32/Keyboard.h"

namespace {

using fakes::HeadlessGame;
using fakes::LayoutException;

// Findings accepted on these screens, each with its reason.
const std::vector<LayoutException> kEndScreenExceptions = {};

// Full screen at the size asked for, with the debugging keys that schedule
// a vignette.
HeadlessGame::Options EndScreensOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height) + "[options]\nDebugMode = 1\n";
    return options;
}

void EndCheck(HeadlessGame& game, const std::string& screen, std::vector<std::string>& faults)
{
    game.Frames(2);
    for (const std::string& fault : fakes::LayoutFaults(fakes::ShownTexts(), kEndScreenExceptions))
        faults.push_back(screen + ": " + fault);
}

// The scheduler's row with that text chosen, as the player picks it.
bool EndChoose(PopupVignetteScheduler& pane, gbuiComboBox* combo, const std::string& text)
{
    if (!combo)
        return false;
    for (int32_t i = 0; i < combo->GetStringCount(); ++i) {
        combo->SetSelectedIndex(i);
        if (combo->GetSelectedString() == text) {
            gbuiEvent event;
            event.m_code = 25;
            event.m_controlId = combo->m_id;
            pane.OnCommand(event);
            return true;
        }
    }
    return false;
}

bool EndClickIn(HeadlessGame& game, GamePane& pane, int32_t id)
{
    if (!game.ClickControl(pane.GetLayout().GetControlById(id)))
        return false;
    game.Frames(1);
    return true;
}

VignetteView* EndVignetteView()
{
    InGameRoot* root = InGameRoot::Get();
    GameView* view = root ? root->GetViewAt(VignetteView::kViewIndex) : nullptr;
    return view && root->GetCurrentViewIndex() == VignetteView::kViewIndex
               ? dynamic_cast<VignetteView*>(view->GetPane(1))
               : nullptr;
}

EvaluationScreen* EndEvaluation()
{
    InGameRoot* root = InGameRoot::Get();
    GameView* view = root ? root->GetViewAt(InGameRoot::kEvaluationView) : nullptr;
    return view ? dynamic_cast<EvaluationScreen*>(view->GetPane(1)) : nullptr;
}

void WalkEndScreens(int width, int height)
{
    HeadlessGame game(EndScreensOptions(width, height));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(CloseOpeningEstimate(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    std::vector<std::string> faults;

    // Ctrl+V: the scheduler, then a vigil fired on, with its aftermath,
    // whose message is among the longest.
    platform::win32::SetKeyDown(VK_LCONTROL, true);
    game.Key('V');
    platform::win32::SetKeyDown(VK_LCONTROL, false);
    auto* scheduler = dynamic_cast<PopupVignetteScheduler*>(host->GetPaneByNumber(PopupVignetteScheduler::kPaneNumber));
    ASSERT_NE(scheduler, nullptr);
    ASSERT_TRUE(host->IsPaneShown(PopupVignetteScheduler::kPaneNumber));
    ASSERT_TRUE(EndChoose(*scheduler, scheduler->m_pkKind, "Mass Protest: Vigil"));
    ASSERT_TRUE(EndChoose(*scheduler, scheduler->m_pkLocation, "Liberty Square"));
    ASSERT_TRUE(EndChoose(*scheduler, scheduler->m_pkOutcome, "Regime Violence (Lethal)"));
    EndCheck(game, "vignette scheduler", faults);
    // Schedule as the player clicks it.
    ASSERT_TRUE(EndClickIn(game, *scheduler, PopupVignetteScheduler::kScheduleId));
    ASSERT_FALSE(host->IsPaneShown(PopupVignetteScheduler::kPaneNumber));
    ASSERT_EQ(GetRunningVignettes().size(), 2u);
    root->RequestEndTurn();
    ASSERT_TRUE(ui_test::FramesUntil(game, 2000, [&] { return root->GetCurrentViewIndex() == VignetteView::kViewIndex; }));
    ASSERT_TRUE(ui_test::PassDateHold(game, *root->GetTurnOverlay()));

    // Each scene's caption while it stays (state 6), then a click ends it.
    for (const char* name : {"vignette caption", "vignette message"}) {
        ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 30, [&] {
            VignetteView* view = EndVignetteView();
            return !view || view->GetState() == 6;
        })) << name;
        VignetteView* view = EndVignetteView();
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->IsMessageShown(), std::string(name) == "vignette message");
        EndCheck(game, name, faults);
        // The caption stays its reading time with the scene's clock paused:
        // one step of the clock passes it.
        game.Clock().AdvanceMicroseconds(std::llround(view->GetDuration() * 1e6));
        // The click is taken once the scene has begun.
        game.ClickAt(width / 2, height / 3);
        ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 30, [&] {
            VignetteView* shown = EndVignetteView();
            return !shown || shown->GetState() != 6;
        }));
    }
    ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 60, [&] { return root->GetCurrentViewIndex() != VignetteView::kViewIndex; }));

    // F8 ends the game: the conditions chosen, then the others (the
    // player left the last one out).
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(ui_test::GiveLongConditionTexts(*data));
    game.Key(0x77);
    EvaluationScreen* evaluation = EndEvaluation();
    ASSERT_NE(evaluation, nullptr);
    EndCheck(game, "evaluation", faults);
    // The long result is cut after a whole word, with "..." after it.
    bool cut = false;
    for (const fakes::ShownText& t : fakes::ShownTexts()) {
        if (t.text.rfind("The army stayed", 0) == 0) {
            const size_t kept = t.text.size() - 3;
            const std::string& full = ui_test::kLongConditionResult;
            cut = t.text.size() < full.size() && t.text.size() > 20 && t.text.compare(kept, 3, "...") == 0 &&
                  full.compare(0, kept, t.text, 0, kept) == 0;
            EXPECT_TRUE(cut) << t.text;
        }
    }
    EXPECT_TRUE(cut);
    ASSERT_TRUE(EndClickIn(game, *evaluation, EvaluationScreen::kToggleId));
    ASSERT_TRUE(evaluation->IsShowingUnselected());
    EndCheck(game, "evaluation, other conditions", faults);
    // Main Menu, then the hall of fame, which shows the record just written.
    ASSERT_TRUE(EndClickIn(game, *evaluation, EvaluationScreen::kMenuId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kHallOfFame));
    ASSERT_NE(game.CurrentPane<HallOfFamePane>(), nullptr);
    EndCheck(game, "hall of fame with a record", faults);
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings at " << width << "x" << height << "\n"
                                << fakes::Joined(faults);
}

}  // namespace

TEST(LayoutCheck, EndScreensAt640x480) { WalkEndScreens(640, 480); }
TEST(LayoutCheck, EndScreensAt800x600) { WalkEndScreens(800, 600); }
TEST(LayoutCheck, EndScreensAt1024x768) { WalkEndScreens(1024, 768); }
