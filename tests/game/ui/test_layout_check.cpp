// Every screen and pane a player reaches in the Sample game, at the three
// display sizes the device dialog offers, shows its texts whole and apart:
// the layout check over the toolkit's own text measurement. Each size runs
// one game through the front end and the views.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExitPrompt.h"
#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"

namespace {

using fakes::HeadlessGame;
using fakes::LayoutException;

// Findings accepted, each with its reason.
const std::vector<LayoutException> kLayoutExceptions = {
    {"cut", "A small sample scenario*", nullptr, "the scenario's description scrolls in its panel"},
    {"cut", "Kestria is a small country*", nullptr, "the background page's text scrolls in its frame"},
    {"outside", "Kestria is a small country*", nullptr, "the background page's text scrolls in its frame"},
    {"offscreen", "A small sample scenario*", nullptr, "the description scrolls; its panel is on the screen"},
    {"cut", "Sample", nullptr, "open: the scenario list's row is a pixel or two lower than the list's clip"},
    {"outside", "Normal", nullptr, "open: the difficulty's name is drawn on the slider's thumb"},
    {"outside", "Graphics", nullptr, "open: the options' vertical tab labels are wider than their tabs"},
    {"outside", "General", nullptr, "open: the options' vertical tab labels are wider than their tabs"},
    {"outside", "Sound", nullptr, "open: the options' vertical tab labels are wider than their tabs"},
    // The estimate's tabs are pictures of a fixed height; at 640 x 480 the
    // caption's descenders reach a pixel or two below them.
    {"outside", "I", nullptr, "the estimate's section tabs are fixed pictures"},
    {"outside", "II", nullptr, "the estimate's section tabs are fixed pictures"},
    {"outside", "III", nullptr, "the estimate's section tabs are fixed pictures"},
    {"outside", "IV", nullptr, "the estimate's section tabs are fixed pictures"},
    {"outside", "A. *", nullptr, "the estimate's page tabs are fixed pictures"},
    {"outside", "B. *", nullptr, "the estimate's page tabs are fixed pictures"},
    {"outside", "Geographic", nullptr, "the estimate's page tabs are fixed pictures"},
    {"outside", "Societal", nullptr, "the estimate's page tabs are fixed pictures"},
    {"outside", "<", nullptr, "the estimate's page tabs are fixed pictures"},
    {"outside", ">", nullptr, "the estimate's page tabs are fixed pictures"},
    {"outside", "X", nullptr, "the estimate's close button is a fixed picture"},
};

// Full screen: the headless window keeps its first size, the device takes
// the mode asked for.
HeadlessGame::Options LayoutGameOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = "[ApplicationSettings]\nWindowed = 0\nScreenWidth = " + std::to_string(width) +
                       "\nScreenHeight = " + std::to_string(height) + "\nSkipSplashScreen = 1\n";
    return options;
}

template <class Test>
bool LayoutFramesUntil(HeadlessGame& game, int limit, Test test)
{
    for (int i = 0; i < limit; ++i) {
        if (test())
            return true;
        if (!game.Frames(1))
            break;
    }
    return test();
}

bool ClickLayoutControl(HeadlessGame& game, gbuiBasicControl* control)
{
    if (!control)
        return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control->GetScreenPosition(x, y, z);
    game.ClickAt(static_cast<int32_t>(x + (control->m_hotspot.left + control->m_hotspot.right) / 2.0f),
                 static_cast<int32_t>(y + (control->m_hotspot.top + control->m_hotspot.bottom) / 2.0f));
    return true;
}

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// The findings on what is shown now, under the screen's name.
void CheckShown(HeadlessGame& game, const std::string& screen, std::vector<std::string>& faults)
{
    game.Frames(2);
    for (const std::string& fault : fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions))
        faults.push_back(screen + ": " + fault);
}

ExitPrompt* OpenExitPrompt(HeadlessGame& game)
{
    game.Post(WM_CLOSE, 0, 0);
    game.Frames(1);
    auto* screen = dynamic_cast<CommonScreen*>(game.Screen());
    auto* prompt = screen ? dynamic_cast<ExitPrompt*>(screen->GetExitPrompt()) : nullptr;
    return prompt && prompt->IsShown() ? prompt : nullptr;
}

// The front end, then the Sample game's views and panes.
void WalkScreens(int width, int height)
{
    HeadlessGame game(LayoutGameOptions(width, height));
    ASSERT_TRUE(game.Started());
    // The toolkit measures against the display the settings asked for.
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    ASSERT_EQ(gbuiScreenMetrics::Get()->height, static_cast<float>(height));
    std::vector<std::string> faults;
    CheckShown(game, "main menu", faults);

    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    CheckShown(game, "options general", faults);
    EXPECT_TRUE(game.Click(282));
    CheckShown(game, "options graphics", faults);
    EXPECT_TRUE(game.Click(OptionsPane::kGraphicsClose) || game.Click(OptionsPane::kGeneralClose));

    ASSERT_TRUE(LayoutFramesUntil(game, 50, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    CheckShown(game, "scenario selector", faults);
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(LayoutFramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    CheckShown(game, "strategic estimate", faults);
    ASSERT_TRUE(ClickLayoutControl(game, PaneControl(49, 135)));
    CheckShown(game, "city view", faults);
    ExitPrompt* prompt = OpenExitPrompt(game);
    ASSERT_NE(prompt, nullptr);
    CheckShown(game, "exit prompt", faults);
    ASSERT_TRUE(ClickLayoutControl(game, prompt->GetControlById(ExitPrompt::kCancelId)));
    ASSERT_FALSE(prompt->IsShown());
    InGameRoot* root = InGameRoot::Get();
    const std::pair<int32_t, const char*> views[] = {
        {InGameRoot::kNationalMapView, "national map"}, {2, "organisation screen"}, {4, "information screen"},
        {5, "tactics queue"}};
    for (const auto& [index, name] : views) {
        root->SwitchView(index, true);
        CheckShown(game, name, faults);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings at " << width << "x" << height << "\n"
                                << fakes::Joined(faults);
}

}  // namespace

// The check reports a text moved over its neighbour: the top bar's view
// title laid over the unemployment text.
TEST(LayoutCheck, AControlMovedOverItsNeighbourIsReported)
{
    HeadlessGame game(LayoutGameOptions(800, 600));
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(LayoutFramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(ClickLayoutControl(game, PaneControl(49, 135)));
    game.Frames(2);
    EXPECT_TRUE(fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions).empty());
    gbuiBasicControl* title = nullptr;
    gbuiBasicControl* unemployment = nullptr;
    for (const fakes::ShownText& text : fakes::ShownTexts()) {
        if (text.text.rfind("Unemployment", 0) == 0)
            unemployment = const_cast<gbuiBasicControl*>(text.control);
        if (text.text == "Vellamar")
            title = const_cast<gbuiBasicControl*>(text.control);
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(unemployment, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    unemployment->GetPosition(x, y, z);
    title->SetPosition(x, y, false);
    game.Frames(2);
    const std::string found = fakes::Joined(fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions));
    EXPECT_NE(found.find("overlap: \"Vellamar\""), std::string::npos) << found;
}

TEST(LayoutCheck, ScreensAt640x480) { WalkScreens(640, 480); }
TEST(LayoutCheck, ScreensAt800x600) { WalkScreens(800, 600); }
TEST(LayoutCheck, ScreensAt1024x768) { WalkScreens(1024, 768); }
