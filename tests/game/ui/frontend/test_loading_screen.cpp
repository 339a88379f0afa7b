// The loading screen: the bar's steps, the quotes' timing and placement,
// status texts, the switch waiting for a fade-in, refused and failed starts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "CityRegistry.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "LoadingScreen.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Thread.h"
#include "tests/game/ui/FakeGameServices.h"
#include "tests/game/ui/GameDataFolder.h"

namespace {

// Tests the loading screen's progress bar, status texts, quotes and final switch into the game.
// Some tests enter the screen with thread creation failing, so that they can report steps and move
// quotes by hand; others call StartLoading and let the real thread run to its end. Screen time
// comes from a virtual clock that moves only when a test advances it, which makes fades exact.
// Since the fixture sets process-wide state, such as the current GameData and the clock, its
// destructor has to undo it.
class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenTest() : scopedClock(&clock)
    {
        clock.AdvanceMilliseconds(1000000);
        services.strings["UI_LOADSCREEN_MSG0"] = "Preparing";
        services.strings["UI_LOADSCREEN_MSG3"] = "Building %s (100%)";
        services.strings["UI_LOADSCREEN_MSG5"] = "Ready.";
        GameData::SetCurrent(game.get());
    }
    ~LoadingScreenTest() override
    {
        // The current screen may be the InGameRoot itself, so the services let go of it before the
        // root is deleted below.
        if (services.current)
            services.SetCurrentScreen(nullptr);
        if (InGameRoot* root = InGameRoot::Get())
            delete root;
        // Cleared here because the fixture's GameData is destroyed right after this body, and the
        // global pointer would be left dangling.
        GameData::SetCurrent(nullptr);
    }
    // A loading screen entered with thread creation failing: the layout is
    // there and nothing runs.
    std::unique_ptr<LoadingScreen> EnterWithoutThread(int32_t steps)
    {
        auto screen = std::make_unique<LoadingScreen>(steps);
        // The fault lasts to the end of this function, so only this Enter is affected and later
        // threads can start again.
        platform::ScopedThreadCreateFault fault;
        EXPECT_FALSE(screen->Enter());
        return screen;
    }
    gbuiBasicControl* Control(LoadingScreen& screen, int32_t id)
    {
        return screen.GetLoadingPane()->GetLayout().GetControlById(id);
    }
    // Frames until the thread has reported its end (code 5).
    void WaitForThreadEnd()
    {
        // Real time, not the virtual clock: that one stands still while this loop runs, so the
        // limit of 60 seconds would never be reached.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (GetLoadingStatusText() != "Ready." && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(GetLoadingStatusText(), "Ready.");
    }

    platform::VirtualClock clock;
    // Declared after the clock it points to, so it is built later and destroyed first.
    platform::ScopedClock scopedClock;
    FakeGameServices services;
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    ScopedGameDataFolder folder;
};

}  // namespace

TEST_F(LoadingScreenTest, TheBarGrowsByTheStepsReported)
{
    // Two cities and a national map: six steps, a total of seven.
    auto screen = EnterWithoutThread(6);
    LoadingScreenPane* pane = screen->GetLoadingPane();
    gbuiBasicControl* bar = Control(*screen, LoadingScreenPane::kBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_w, 0.0f);
    EXPECT_EQ(GetLoadingProgressTotal(), 7u);
    // Each report counts as one step whatever its code, so these six of a total of seven fill 6/7
    // of 0.20625, about 0.1768.
    for (int32_t code : {2, 3, 4, 3, 4, 5})
        LoadingStatusCallback(code, "Vellamar");
    pane->UpdateProgressBar();
    EXPECT_FLOAT_EQ(bar->m_w, 6.0f / 7.0f * 0.20625f);
    // More steps than the total stop at the full width.
    for (int i = 0; i < 5; ++i)
        LoadingStatusCallback(99, "");
    pane->UpdateProgressBar();
    EXPECT_FLOAT_EQ(bar->m_w, 0.20625f);
    // The last code sent was 99, which has no text of its own, so the text of code 0 is shown in
    // place of the "Ready." left by code 5.
    EXPECT_EQ(GetLoadingStatusText(), "Preparing");
}

TEST_F(LoadingScreenTest, StatusTextsTakeTheCityInPlaceOfTheirFirstPlaceholderOnly)
{
    LoadingStatusCallback(3, "Vellamar");
    // The lone percent sign in "(100%)" has to come through unchanged, so the text cannot simply
    // be handed to printf as a format.
    EXPECT_EQ(GetLoadingStatusText(), "Building Vellamar (100%)");
    EXPECT_EQ(FormatLoadingStatus("%d %s %s %n", "x"), "%d x %s %n");
    EXPECT_EQ(FormatLoadingStatus("no placeholder", "x"), "no placeholder");
    LoadingStatusCallback(5, "");
    EXPECT_EQ(GetLoadingStatusText(), "Ready.");
}

TEST_F(LoadingScreenTest, ALongQuoteStaysFourteenSecondsAndItsAuthorSitsBelowIt)
{
    auto screen = EnterWithoutThread(1);
    LoadingScreenPane* pane = screen->GetLoadingPane();
    auto& quotes = pane->GetQuotes();
    quotes.assign(1, LoadingQuote{std::string(90, 'q'), "Someone", false});
    pane->ShowNextQuote();
    EXPECT_EQ(pane->GetDisplayTime(), 14000.0f);
    struct Case {
        float elapsed;
        int32_t fade;
        bool next;
    };
    // Fade state 1 is fading in, 0 steady and 2 fading out. Of the 14000 ms, the first and last
    // 2000 are fades, so 12000 is still steady and 12001 fades out. The next quote is due only
    // once the time is exceeded: not at 14000, but at 14001.
    const Case cases[] = {{1000.0f, 1, false},  {2000.0f, 0, false},  {12000.0f, 0, false},
                          {12001.0f, 2, false}, {14000.0f, 2, false}, {14001.0f, 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(pane->UpdateQuoteFade(c.elapsed), c.next) << c.elapsed;
        EXPECT_EQ(pane->GetFadeState(), c.fade) << c.elapsed;
    }
    // A 45-character quote: its author 0.083333336 + 0.02 below it.
    quotes.assign(1, LoadingQuote{std::string(45, 'q'), "Someone", false});
    pane->ShowNextQuote();
    float qx, qy, qz, ax, ay, az;
    Control(*screen, LoadingScreenPane::kQuoteId)->GetPosition(qx, qy, qz);
    Control(*screen, LoadingScreenPane::kAuthorId)->GetPosition(ax, ay, az);
    // The quote's height is estimated from its length: 45 * 0.26666668 is 12, and 12 *
    // 0.0016666667 is 0.02, which puts the author about 0.1033 below the quote's top.
    EXPECT_FLOAT_EQ(ay - qy, 0.083333336f + 45 * 0.26666668f * 0.0016666667f);
    EXPECT_EQ(pane->GetDisplayTime(), 9000.0f);
}

TEST_F(LoadingScreenTest, QuotesStartOverWhenAllWereShownAndNoQuotesMeanNoFade)
{
    auto screen = EnterWithoutThread(1);
    LoadingScreenPane* pane = screen->GetLoadingPane();
    ASSERT_EQ(pane->GetQuotes().size(), 6u);  // the shipped file
    // The marks are cleared so that the six picks start from a full set, whatever entering the
    // screen has already used.
    for (LoadingQuote& quote : pane->GetQuotes())
        quote.shown = false;
    for (int i = 0; i < 6; ++i)
        pane->PickUnusedQuote();
    for (const LoadingQuote& quote : pane->GetQuotes())
        EXPECT_TRUE(quote.shown);
    // With all six used, the seventh pick clears every mark and sets one again, which is why the
    // count below is 1 and not 6.
    pane->PickUnusedQuote();
    int shown = 0;
    for (const LoadingQuote& quote : pane->GetQuotes())
        shown += quote.shown ? 1 : 0;
    EXPECT_EQ(shown, 1);

    pane->GetQuotes().clear();
    pane->ShowNextQuote();
    EXPECT_STREQ(Control(*screen, LoadingScreenPane::kQuoteId)->GetText(), "");
    EXPECT_STREQ(Control(*screen, LoadingScreenPane::kAuthorId)->GetText(), "");
    EXPECT_FALSE(pane->UpdateQuoteFade(100.0f));
    EXPECT_EQ(pane->GetFadeState(), 0);
}

TEST_F(LoadingScreenTest, AFailedThreadKeepsTheSelectionScreen)
{
    platform::ScopedThreadCreateFault fault;
    EXPECT_FALSE(LoadingScreen::StartLoading("Scenarios\\Sample\\Scenario.csv", 3, 6));
    EXPECT_EQ(services.current, nullptr);
    // The request is already recorded when the thread fails to start; only the change of screen is
    // held back.
    EXPECT_EQ(services.gameToStart, "Scenarios\\Sample\\Scenario.csv");
    EXPECT_EQ(services.difficultyToStart, 3);
}

TEST_F(LoadingScreenTest, TheSwitchWaitsForTheNextQuoteToFadeIn)
{
    ASSERT_TRUE(LoadingScreen::StartLoading("Scenarios\\Sample\\Scenario.csv", 3, 1));
    auto* screen = static_cast<LoadingScreen*>(services.current);
    LoadingScreenPane* pane = screen->GetLoadingPane();
    // Both quotes have the same length, so the display time is 9 seconds whichever of them is
    // picked.
    pane->GetQuotes().assign(2, LoadingQuote{std::string(45, 'q'), "Someone", false});
    pane->ShowNextQuote();  // 9 seconds: 2 in, 5 steady, 2 out
    // Without this, the fade would be measured from an earlier start and the sums below would not
    // hold.
    RestartLoadingQuoteTimer();
    // Clicks and keys change nothing.
    pane->GetLayout().GetEventQueue().PushEvent(3, nullptr, 120, 0, 0);
    EXPECT_TRUE(pane->OnCommand(pane->GetLayout().GetEventQueue().GetEvent(0)));
    // The virtual clock does not move during this wait, so the quote is still at time zero when
    // the thread has ended.
    WaitForThreadEnd();
    // Into the fade-out: the thread has ended, and nothing switches.
    clock.AdvanceMilliseconds(8000);
    screen->Render();
    EXPECT_EQ(services.current, screen);
    EXPECT_EQ(pane->GetFadeState(), 2);
    // The next quote comes and fades in; the switch waits for it.
    clock.AdvanceMilliseconds(1000);
    screen->Render();
    EXPECT_EQ(services.current, screen);
    clock.AdvanceMilliseconds(1000);
    screen->Render();
    EXPECT_EQ(services.current, screen);
    EXPECT_EQ(pane->GetFadeState(), 1);
    // In all 11500 ms have passed since the timer was restarted, 2500 more than the first quote's
    // 9000 and so more than the 2000 a fade-in takes.
    clock.AdvanceMilliseconds(1500);
    screen->Render();
    EXPECT_EQ(services.current, InGameRoot::Get());
    // The switch took place inside the old screen's own Render, so its deletion waits for this
    // call; screen and pane are not to be used after it.
    RunFrameEndDeletes();
    EXPECT_TRUE(InGameRoot::Get()->StartSucceeded());
    // The menu music fades over 5 s as the game is entered (the city view,
    // shown first, asks for the same fade again).
    ASSERT_FALSE(services.musicStops.empty());
    EXPECT_EQ(services.musicStops.front(), 5.0f);
    // Both hooks have to be gone by now, or later loads would go on reporting to a loading screen
    // that has ended.
    EXPECT_EQ(GameData::GetLoadingProgressHook(), nullptr);
    EXPECT_EQ(GetCityLoadProgressHook(), nullptr);
}

TEST_F(LoadingScreenTest, AFailedStartReturnsToTheMainMenuWithoutEnteringTheGame)
{
    // Set before StartLoading, because the start runs on from there and would otherwise take the
    // fake's usual result.
    services.startResult = false;
    ASSERT_TRUE(LoadingScreen::StartLoading("Scenarios\\Broken\\Scenario.csv", 3, 1));
    auto* screen = static_cast<LoadingScreen*>(services.current);
    // With no quotes there is no fade to wait for, so a single Render after the thread's end is
    // enough to leave the screen.
    screen->GetLoadingPane()->GetQuotes().clear();
    WaitForThreadEnd();
    screen->Render();
    RunFrameEndDeletes();
    EXPECT_EQ(services.mainMenus, 1);
    EXPECT_EQ(InGameRoot::Get(), nullptr);
    EXPECT_EQ(services.clears, 1);
    EXPECT_TRUE(services.saves.empty());
}
