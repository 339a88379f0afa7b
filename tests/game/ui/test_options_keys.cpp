// The options' tabs by the keyboard alone, keys through the window's
// messages: Tab walks the tab's choices and buttons, then its three tab
// buttons, whose upright captions keep the focus rectangle around them;
// Space on one opens its tab; Shift+Tab from the first choice reaches the
// last tab button at once. In the front end and in a game's options panes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiOutlineRectangle.h"
#include "platform/win32/Keyboard.h"

namespace {

using fakes::HeadlessGame;

constexpr WPARAM kTab = 0x09;
constexpr WPARAM kSpace = 0x20;
constexpr WPARAM kShift = 0x10;

const gbuiBasicControl* Active() { return gbuiBasicControl::GetRoles().active; }

std::string ActiveText()
{
    const gbuiBasicControl* active = Active();
    return active && active->GetText() ? active->GetText() : "";
}

// Tab until the keyboard is at the control with that text; the texts passed
// on the way, or an empty list when it never came there.
std::vector<std::string> TabTo(HeadlessGame& game, const std::string& text)
{
    std::vector<std::string> passed;
    for (int i = 0; i < 40; ++i) {
        if (ActiveText() == text)
            return passed;
        passed.push_back(ActiveText());
        game.Key(kTab);
    }
    return {};
}

// Shift held as the input script's "hold shift" holds it, then Tab.
void ShiftTab(HeadlessGame& game)
{
    platform::win32::SetKeyDown(kShift, true);
    game.Key(kTab);
    platform::win32::SetKeyDown(kShift, false);
}

// The focus rectangle lies inside the active tab button and stands upright
// like its caption.
void ExpectFocusAroundTheUprightCaption()
{
    const gbuiBasicControl* button = Active();
    ASSERT_NE(button, nullptr);
    auto* focus = static_cast<gbuiOutlineRectangle*>(static_cast<gbuiDrawable*>(gbuiLib::Get()->m_spFocusRectangle));
    ASSERT_NE(focus, nullptr);
    const fakes::LayoutBox box = fakes::layoutcheck::SizeBoxOf(*button);
    EXPECT_GT(focus->m_height, focus->m_width);
    EXPECT_GE(focus->m_position.x, -1.0f);
    EXPECT_GE(focus->m_position.y, -1.0f);
    EXPECT_LE(focus->m_position.x + focus->m_width, box.right - box.left + 1.0f);
    EXPECT_LE(focus->m_position.y + focus->m_height, box.bottom - box.top + 1.0f);
}

HeadlessGame::Options PastTheSplash()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

}  // namespace

TEST(OptionsKeys, TheTabsAreReachedAndOpenedByTheKeyboardInTheFrontEnd)
{
    HeadlessGame game(PastTheSplash());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<OptionsPane>() != nullptr; }));
    // The keyboard starts at the first choice; the tab buttons come after
    // the tab's own buttons, in their order down the frame, then round.
    EXPECT_EQ(ActiveText(), "7 days");
    const std::vector<std::string> passed = TabTo(game, "Alerts");
    ASSERT_FALSE(passed.empty()) << "Tab never reached the Alerts tab";
    EXPECT_EQ(passed.back(), "Credits");
    ExpectFocusAroundTheUprightCaption();
    game.Key(kTab);
    EXPECT_EQ(ActiveText(), "Graphics");
    ExpectFocusAroundTheUprightCaption();
    game.Key(kTab);
    EXPECT_EQ(ActiveText(), "Sound");
    game.Key(kTab);
    EXPECT_EQ(ActiveText(), "7 days");

    // Space on a tab button opens its tab.
    ASSERT_FALSE(TabTo(game, "Graphics").empty());
    game.Key(kSpace);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] {
        const OptionsPane* pane = game.CurrentPane<OptionsPane>();
        return pane && pane->GetTab() == OptionsPane::kGraphics;
    }));
    // Shift+Tab from the first choice goes round to the last tab button.
    const std::string first = ActiveText();
    EXPECT_FALSE(first.empty());
    ShiftTab(game);
    EXPECT_EQ(ActiveText(), "Sound");
    ExpectFocusAroundTheUprightCaption();
    game.Key(kSpace);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] {
        const OptionsPane* pane = game.CurrentPane<OptionsPane>();
        return pane && pane->GetTab() == OptionsPane::kSound;
    }));
    ShiftTab(game);
    EXPECT_EQ(ActiveText(), "Graphics");
    ShiftTab(game);
    EXPECT_EQ(ActiveText(), "Alerts");
    game.Key(kSpace);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] {
        const OptionsPane* pane = game.CurrentPane<OptionsPane>();
        return pane && pane->GetTab() == OptionsPane::kAlerts;
    }));
    ASSERT_FALSE(TabTo(game, "General").empty());
    game.Key(kSpace);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] {
        const OptionsPane* pane = game.CurrentPane<OptionsPane>();
        return pane && pane->GetTab() == OptionsPane::kGeneral;
    }));
    EXPECT_EQ(ActiveText(), "7 days");
}

TEST(OptionsKeys, TheTabsAreOpenedByTheKeyboardInAGame)
{
    HeadlessGame game(PastTheSplash());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    for (int i = 0; i < 5000 && !(InGameRoot::Get() && game.Screen() == InGameRoot::Get()); ++i)
        game.Frames(1);
    ASSERT_NE(InGameRoot::Get(), nullptr);
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    host->ShowPane(true, OptionsPane::PaneForTab(OptionsPane::kGeneral));
    game.Frames(2);
    ASSERT_FALSE(TabTo(game, "Sound").empty());
    ExpectFocusAroundTheUprightCaption();
    game.Key(kSpace);
    game.Frames(2);
    EXPECT_FALSE(host->IsPaneShown(OptionsPane::PaneForTab(OptionsPane::kGeneral)));
    EXPECT_TRUE(host->IsPaneShown(OptionsPane::PaneForTab(OptionsPane::kSound)));
    ShiftTab(game);
    EXPECT_EQ(ActiveText(), "Graphics");
    game.Key(kSpace);
    game.Frames(2);
    EXPECT_FALSE(host->IsPaneShown(OptionsPane::PaneForTab(OptionsPane::kSound)));
    EXPECT_TRUE(host->IsPaneShown(OptionsPane::PaneForTab(OptionsPane::kGraphics)));
}
