// The General options' periods by the pointer: each choice of "Keep
// messages" and of the tactics queue's completed tactics says the period
// the game then keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameOptions.h"
#include "HeadlessGame.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"

namespace {

using fakes::HeadlessGame;

// Starts one headless game and, for each table row, opens the options pane from the main menu,
// clicks a period button, applies, and reads the kept days back through the getter the row names.
// A row ties a button id and its caption to a GameOptions getter and the number it must then
// return. The rows share the one game, so a pass has to end back on the main menu before the next
// can open the options again.
struct PeriodChoice {
    int32_t button;
    const char* words;
    int32_t (GameOptions::*days)() const;
    int32_t kept;
};

TEST(OptionsPeriods, EachChoiceSaysThePeriodTheGameKeeps)
{
    HeadlessGame::Options start;
    start.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(start);
    ASSERT_TRUE(game.Started()) << game.Debug();
    const PeriodChoice choices[] = {
        {306, "7 days", &GameOptions::GetMessageRetentionDays, 7},
        {305, "30 days", &GameOptions::GetMessageRetentionDays, 30},
        {303, "90 days", &GameOptions::GetMessageRetentionDays, 90},
        {348, "30", &GameOptions::GetTacticsQueueRetentionDays, 30},
        {349, "90", &GameOptions::GetTacticsQueueRetentionDays, 90},
        {350, "180", &GameOptions::GetTacticsQueueRetentionDays, 180},
        {351, "365", &GameOptions::GetTacticsQueueRetentionDays, 365},
        {352, "all", &GameOptions::GetTacticsQueueRetentionDays, 99999},
    };
    for (const PeriodChoice& c : choices) {
        SCOPED_TRACE(c.words);
        ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
        ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<OptionsPane>() != nullptr; }));
        const gbuiBasicControl* button = game.Control(c.button);
        ASSERT_NE(button, nullptr);
        // A null text becomes "" first, since a std::string cannot be built from a null pointer; a
        // button without a caption then fails the comparison.
        EXPECT_EQ(std::string(button->GetText() ? button->GetText() : ""), c.words);
        ASSERT_TRUE(game.Click(c.button));
        ASSERT_TRUE(game.Click(OptionsPane::kGeneralApply));
        ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
        // The outer parentheses are needed because a call binds tighter than .* does. For "all"
        // the getter must give 99999, so that choice too is read back as a number of days.
        EXPECT_EQ((game.App().m_options.*c.days)(), c.kept);
    }
    // The tactics queue's label says what its numbers count.
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<OptionsPane>() != nullptr; }));
    const gbuiBasicControl* label = game.Control(902);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->GetText() ? label->GetText() : ""), "Keep completed tactics (days)");
}

}  // namespace
