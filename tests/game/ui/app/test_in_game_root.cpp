// The in-game root on the virtual clock: the view it opens on, the turn loop
// with its stop rules and autosaves, the turn overlay's phases, the keys and
// the end-of-turn request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CCity.h"
#include "CMessageSystem.h"
#include "CVignette.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "ErrorReporter.h"
#include "tests/game/ui/FakeGameServices.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "NiApplication.h"
#include "PaneHost.h"
#include "PlaceholderPane.h"
#include "TurnOverlay.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Clock.h"
#include "tests/game/ui/GameDataFolder.h"

namespace {

// Runs the in-game root one frame at a time and checks the view, the overlay state, the days
// passed and the saves. The fixture installs a virtual clock and a current game; a test then calls
// Enter and drives the root through Frame. A turn starts with the overlay's fade-in, passes one
// day per frame until a stop rule ends it, then fades the reached date in, holds it and fades it
// out. Leave deletes the root, so a test that leaves by itself must null the pointer, or the
// destructor would leave a second time.
class InGameRootTest : public ::testing::Test {
protected:
    InGameRootTest() : scopedClock(&clock)
    {
        NiApplication::CurrentFrameTime = 100.0f;
        // Day, month, year: the expected dates in the tests count from 14 March 2011.
        game->StartDate = sDate(14, 3, 2011);
        game->CurrentDate = game->StartDate;
        GameData::SetCurrent(game.get());
    }
    ~InGameRootTest() override
    {
        if (root) {
            // The root leaves while the game is still current and the members it works with are
            // alive.
            root->Leave();
        }
        GameData::SetCurrent(nullptr);
        NiApplication::CurrentFrameTime = 0.0f;
    }
    void Enter()
    {
        root = CreateInGameRoot();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(root->Enter());
    }
    // One frame's update, the framework's clock moved on first.
    void Frame(float seconds = 0.0f)
    {
        // Zero seconds still gives a full update: enough for a day to pass during a turn, but not
        // for a fade to move on.
        NiApplication::CurrentFrameTime += seconds;
        root->Update();
    }
    int32_t OverlayState() const { return root->GetTurnOverlay()->GetState(); }
    // Frames until the turn has stopped advancing; answers how many.
    int RunTurn(int32_t days)
    {
        root->SetDaysToAdvance(days);
        root->RequestEndTurn();
        Frame();             // the fade-in starts
        Frame(0.3f);         // and ends
        int frames = 0;
        // The cap keeps a turn that does not stop from hanging the test. The count includes a last
        // frame that passes no day, if the turn needs one to notice its end.
        while (root->IsAdvancing() && frames < 1000) {
            Frame();
            ++frames;
        }
        return frames;
    }

    platform::VirtualClock clock;
    // Declared after the clock it points to, so it is constructed later and destroyed first.
    platform::ScopedClock scopedClock;
    FakeGameServices services;
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    ScopedGameDataFolder folder;
    InGameRoot* root = nullptr;
};

}  // namespace

TEST_F(InGameRootTest, ASavedGameReopensOnItsViewAfterTheCityViewWasBuilt)
{
    // A view stored in the game is the one reopened; with the field left at its default, the next
    // test lands on view 3.
    game->nView = 2;
    Enter();
    EXPECT_EQ(services.starts, 1);
    EXPECT_TRUE(root->StartSucceeded());
    EXPECT_EQ(root->GetCurrentViewIndex(), 2);
    EXPECT_EQ(root->GetPreviousView(), 0);
    // The city view's pane went with it; view 2's is there.
    EXPECT_EQ(root->GetViewAt(0)->GetPaneCount(), 0);
    EXPECT_EQ(root->GetViewAt(2)->GetPaneCount(), 1);
    EXPECT_EQ(InGameRoot::Get(), root);
    EXPECT_EQ(GetInGamePanes(), root->GetPaneHost());
    EXPECT_EQ(root->GetTurnOverlay()->GetState(), TurnOverlay::kIdle);
}

TEST_F(InGameRootTest, ANewGameOpensOnTheStrategicEstimate)
{
    Enter();
    EXPECT_EQ(root->GetCurrentViewIndex(), 3);
    EXPECT_EQ(root->GetPreviousView(), 0);
    EXPECT_EQ(root->GetPaneHost()->GetModalCount(), 0);
}

TEST_F(InGameRootTest, LeavingDeletesTheRootAndEmptiesTheGame)
{
    Enter();
    root->Leave();
    // The object is gone after Leave, so the pointer is cleared before the fixture's destructor
    // tests it.
    root = nullptr;
    EXPECT_EQ(InGameRoot::Get(), nullptr);
    EXPECT_EQ(services.clears, 1);
    EXPECT_EQ(GetInGamePanes(), nullptr);
    EXPECT_EQ(PaneHostScreen::GetCurrent(), nullptr);
}

TEST_F(InGameRootTest, ASevenDayTurnShowsTheDateReachedAndAutosavesOnItsPeriod)
{
    Enter();
    // Seven frames pass a day each, and the eighth finds no days left and stops the turn.
    EXPECT_EQ(RunTurn(7), 8);
    EXPECT_EQ(game->DayCount, 7);
    EXPECT_EQ(root->GetDaysAdvanced(), 7);
    // The turn makes a single save, taken once the day count has reached 7.
    EXPECT_EQ(services.saves, (std::vector<std::pair<std::string, int32_t>>{{"CurrentSave.sav", 7}}));
    EXPECT_EQ(OverlayState(), 3);
    gbuiBasicControl* date = root->GetTurnOverlay()->GetLayout().GetControlById(TurnOverlay::kDateId);
    ASSERT_NE(date, nullptr);
    EXPECT_STREQ(date->GetText(), "March 21, 2011");
}

TEST_F(InGameRootTest, TheOverlayPhasesRunTheirDurations)
{
    Enter();
    root->SetDaysToAdvance(1);
    root->RequestEndTurn();
    Frame();
    EXPECT_EQ(OverlayState(), 0);
    EXPECT_TRUE(root->IsTurnOverlayBusy());
    // The fade-in takes 0.3 seconds from the frame that started it: at 0.29 the state is still 0,
    // and 0.01 more moves it to 2.
    Frame(0.29f);
    EXPECT_EQ(OverlayState(), 0);
    Frame(0.01f);
    EXPECT_EQ(OverlayState(), 2);
    Frame();  // the day
    EXPECT_EQ(OverlayState(), 2);
    Frame();  // the turn stops: the date starts fading in
    EXPECT_FALSE(root->IsAdvancing());
    EXPECT_EQ(OverlayState(), 3);
    // While busy, a new request is refused.
    root->RequestEndTurn();
    EXPECT_FALSE(root->IsEndTurnRequested());
    Frame(0.3f);
    EXPECT_EQ(OverlayState(), 4);
    // The date is held for 5 seconds, counted from the frame that entered state 4.
    Frame(4.99f);
    EXPECT_EQ(OverlayState(), 4);
    Frame(0.01f);
    EXPECT_EQ(OverlayState(), 5);
    EXPECT_TRUE(root->IsTurnOverlayFadingOut());
    // The overlay stops being busy as soon as the fade-out begins, 0.7 seconds before it is idle.
    EXPECT_FALSE(root->IsTurnOverlayBusy());
    Frame(0.69f);
    EXPECT_EQ(OverlayState(), 5);
    Frame(0.01f);
    EXPECT_EQ(OverlayState(), TurnOverlay::kIdle);
    root->RequestEndTurn();
    EXPECT_TRUE(root->IsEndTurnRequested());
}

namespace {

// A vignette that can always run and does nothing.
class QuietVignette : public CVignette {
public:
    bool CanRunAtLocation() override { return true; }
    // The outcomes are empty, so whichever one is picked leaves the game unchanged.
    void RunSuccess() override {}
    void RunFailure() override {}
    void RunSuppressed() override {}
    void RunRegimeViolence() override {}
    void RunBothViolent() override {}
    void RunMovementViolence() override {}
};

}  // namespace

TEST_F(InGameRootTest, AVignetteQueuedOnTheThirdDayStopsTheTurnAndShowsItsView)
{
    Enter();
    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    root->SetDaysToAdvance(7);
    root->RequestEndTurn();
    Frame();
    Frame(0.3f);
    // Stops between the second and the third day, so the vignette can only affect the third.
    while (root->GetDaysAdvanced() < 2)
        Frame();
    // Started during the third day's frame: that day's step queues it.
    ASSERT_TRUE(city->StartVignette(new QuietVignette()));
    while (root->IsAdvancing())
        Frame();
    EXPECT_EQ(root->GetDaysAdvanced(), 3);
    EXPECT_EQ(game->DayCount, 3);
    // The vignette stays queued while its view is open.
    EXPECT_EQ(GetVignetteQueueCount(), 1u);
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kVignetteView);
}

TEST_F(InGameRootTest, AnUrgentMessageStopsALongTurnAfterItsFirstDay)
{
    game->Messages = new CMessageSystem();
    game->Messages->UrgentMessageWaiting = true;
    Enter();
    // One frame and not two: the urgent message ends the turn in the same frame as the day,
    // whereas running out of days is noticed a frame later.
    EXPECT_EQ(RunTurn(30), 1);
    EXPECT_EQ(game->DayCount, 1);
    EXPECT_EQ(root->GetDaysAdvanced(), 1);
}

TEST_F(InGameRootTest, TheGameEndingStopsTheTurnAutosavesAndShowsTheEvaluation)
{
    game->MaxDays = 3;
    // The save period falls on the ending day as well, so the single save expected below shows
    // that the two reasons do not save twice.
    services.autosaveDays = 3;
    Enter();
    RunTurn(30);
    EXPECT_EQ(game->DayCount, 3);
    EXPECT_TRUE(game->bGameEnd);
    EXPECT_EQ(services.saves, (std::vector<std::pair<std::string, int32_t>>{{"CurrentSave.sav", 3}}));
    // The next day's answer is the game's end: no day passes, the
    // evaluation comes at the next frame's drawing.
    root->RequestEndTurn();
    // A request is refused while the overlay is busy, so one-second frames run its phases out
    // before the turn is asked for again.
    while (OverlayState() != TurnOverlay::kIdle)
        Frame(1.0f);
    root->RequestEndTurn();
    Frame();
    Frame(0.3f);
    Frame();
    // Update only marks the evaluation as pending; Render switches the view and clears the mark.
    EXPECT_EQ(root->GetPendingAction(), InGameRoot::kShowEvaluation);
    EXPECT_EQ(game->DayCount, 3);
    root->Render();
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kEvaluationView);
    EXPECT_EQ(root->GetPendingAction(), 0);
}

TEST_F(InGameRootTest, AFailedAutosaveIsReportedAndTheTurnGoesOn)
{
    services.autosaveDays = 1;
    services.saveResult = false;
    Enter();
    RunTurn(3);
    EXPECT_EQ(game->DayCount, 3);
    // A save is tried after each of the three days, so one failure does not switch off the later
    // ones.
    EXPECT_EQ(services.saves.size(), 3u);
    // The report went to the error pane.
    EXPECT_TRUE(root->GetPaneHost()->IsPaneShown(40));
    gbuiBasicControl* message = root->GetPaneHost()->GetPaneByNumber(40)->GetLayout().GetControlById(18);
    EXPECT_EQ(std::string(message->GetText()), "Autosave failed: " + services.saveFailure);
}

TEST_F(InGameRootTest, EscapeOpensTheMenuOnceAndF8EndsTheScenario)
{
    Enter();
    EXPECT_FALSE(root->GetPaneHost()->IsPaneShown(36));
    root->OnKeyDown(27, 0);
    EXPECT_TRUE(root->GetPaneHost()->IsPaneShown(36));
    EXPECT_EQ(root->GetOpenModalCount(), 1);
    root->OnKeyDown(27, 0);
    // A count still at 1 means the second Escape neither stacked another menu nor closed the open
    // one.
    EXPECT_EQ(root->GetOpenModalCount(), 1);

    EXPECT_TRUE(root->OnKeyDown(0x77, 0));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kEvaluationView);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and more text may follow.
    EXPECT_EQ(game->m_sReasonForEnding.rfind("The conflict ended on 14 Mar 11 because you ended the scenario early.", 0),
              0u);
}

TEST_F(InGameRootTest, F8WithoutAGameShowsTheEvaluationWithoutAText)
{
    GameData::SetCurrent(nullptr);
    Enter();
    EXPECT_TRUE(root->OnKeyDown(0x77, 0));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kEvaluationView);
    // The fixture's game still exists but is not the current one, so the ending must not write to
    // it.
    EXPECT_TRUE(game->m_sReasonForEnding.empty());
}

TEST_F(InGameRootTest, DebugKeysWorkOnlyInDebugMode)
{
    Enter();
    // Remembered instead of assumed, because F5 toggles the setting and the log text depends on
    // where it started.
    const bool ai = game->bActivateAI;
    root->OnKeyDown(0x74, 0);  // F5
    root->OnKeyDown(0x70, 0);  // F1
    EXPECT_EQ(game->bActivateAI, ai);
    EXPECT_FALSE(root->IsDebugPanelShown());
    EXPECT_TRUE(game->LogLines.empty());

    // Set after Enter and still effective, so the mode is read when a key arrives and not kept
    // from the start.
    services.debugMode = 1;
    EXPECT_TRUE(root->OnKeyDown(0x74, 0));
    EXPECT_NE(game->bActivateAI, ai);
    EXPECT_EQ(game->LogLines.back(), ai ? "AI turned off" : "AI turned on");
    EXPECT_TRUE(root->OnKeyDown(0x78, 0));  // F9
    EXPECT_EQ(game->LogLines.back(), "Easy mode turned on");
    EXPECT_TRUE(root->OnKeyDown(0x70, 0));
    EXPECT_TRUE(root->IsDebugPanelShown());
    EXPECT_TRUE(root->GetPaneHost()->IsPaneShown(6));
    EXPECT_TRUE(root->GetPaneHost()->IsPaneShown(1));
    // Without Ctrl, V does not open the vignette scheduler.
    root->OnKeyDown('V', 0);
    EXPECT_FALSE(root->GetPaneHost()->IsPaneShown(48));
    // Q reports the paths' state; there are no cities.
    root->OnKeyDown('Q', 0);
    EXPECT_EQ(game->LogLines.back(), "3D Paths turned off");
}

TEST_F(InGameRootTest, AFailedStartIsKept)
{
    services.startResult = false;
    root = CreateInGameRoot();
    EXPECT_FALSE(root->StartSucceeded());
    // Torn down without being entered.
    delete root;
    // Already deleted, so the destructor must not call Leave on it.
    root = nullptr;
    EXPECT_EQ(InGameRoot::Get(), nullptr);
    EXPECT_EQ(services.clears, 1);
}
