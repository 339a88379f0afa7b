// Options › Apply when "App.ini" cannot be written (the file read-only, or
// its folder), from the main menu and in a game: the choices hold for the
// run, the file stays as it was, and the Options tab stays open with the
// writer's cause under its buttons, told once however many settings failed;
// once the file can be written, Apply writes it and closes the tab, and the
// tab opened again says nothing of the old failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameApp.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiStatic.h"
#include "platform/d3d9/PngFile.h"

namespace {

using fakes::HeadlessGame;
namespace fs = std::filesystem;

std::string NotSavedRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The Options tab the player sees: the front end's screen, or the game's
// General pane.
OptionsPane* NotSavedPane(HeadlessGame& game, bool inGame)
{
    if (!inGame)
        return game.CurrentPane<OptionsPane>();
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    if (!host || !host->IsPaneShown(OptionsPane::PaneForTab(OptionsPane::kGeneral)))
        return nullptr;
    return dynamic_cast<OptionsPane*>(host->GetPaneByNumber(OptionsPane::PaneForTab(OptionsPane::kGeneral)));
}

bool NotSavedClick(HeadlessGame& game, OptionsPane* pane, int32_t id)
{
    return pane && game.ClickControl(pane->GetLayout().GetControlById(id));
}

}  // namespace

TEST(OptionsNotSaved, ApplyTellsWhyTheSettingsWereNotWrittenAndTheChoicesHold)
{
    const struct {
        const char* name;
        bool inGame;
        bool folder;  // the game folder read-only, else App.ini itself
        const char* cause;
    } cases[] = {
        {"menu, read-only file", false, false, "the file is read-only"},
        {"game, read-only folder", true, true, "cannot write in the working folder: the folder is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame::Options options;
        options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
        options.backend = platform::d3d9::Backend::OpenGL;
        HeadlessGame game(options);
        ASSERT_TRUE(game.Started()) << game.Debug();
        if (c.inGame) {
            ASSERT_TRUE(game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId));
            ASSERT_TRUE(ui_test::FramesUntil(
                game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
            InGameRoot::Get()->GetPaneHost()->ShowPane(true, OptionsPane::PaneForTab(OptionsPane::kGeneral));
        } else {
            ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
        }
        OptionsPane* pane = NotSavedPane(game, c.inGame);
        ASSERT_NE(pane, nullptr);
        const fs::path settings = game.Folder() / "App.ini";
        const std::string before = NotSavedRead(settings);
        const fs::path locked = c.folder ? game.Folder() : settings;
        ASSERT_EQ(::chmod(locked.c_str(), c.folder ? 0555 : 0444), 0);
        const int messages = game.App().m_options.m_messageRetention;

        // "30 days", then Apply, twice: the same words each time, once.
        ASSERT_TRUE(NotSavedClick(game, pane, 305));
        for (int apply = 0; apply < 2; ++apply) {
            ASSERT_TRUE(NotSavedClick(game, pane, OptionsPane::kGeneralApply));
            game.Frames(2);
            ASSERT_EQ(NotSavedPane(game, c.inGame), pane) << "the tab stays open";
            const std::string text = pane->GetNotSavedText();
            EXPECT_EQ(text.rfind(OptionsPane::kNotSaved, 0), 0u) << text;
            EXPECT_NE(text.find(std::string(": ") + c.cause), std::string::npos) << text;
            EXPECT_EQ(text.size() - text.rfind(OptionsPane::kNotSavedEnd), std::string(OptionsPane::kNotSavedEnd).size())
                << text;
            EXPECT_EQ(text.find(OptionsPane::kNotSaved, 1), std::string::npos) << text;
            gbuiBasicControl* frame = pane->GetLayout().GetControlById(OptionsPane::kRootPanelId);
            ASSERT_NE(frame, nullptr);
            int lines = 0;
            frame->m_children.PushCursor();
            for (gbuiBasicControl* child = frame->m_children.First(); child; child = frame->m_children.Next())
                lines += child->GetId() == OptionsPane::kNotSavedId && !child->IsHiddenInTree();
            frame->m_children.PopCursor();
            EXPECT_EQ(lines, static_cast<int>(pane->GetNotSavedLines().size()));
            EXPECT_GE(lines, 1);
        }
        EXPECT_EQ(game.App().m_options.m_messageRetention, 1) << "was " << messages;
        EXPECT_EQ(NotSavedRead(settings), before);

        // The line is drawn: the caption's light ink under the buttons.
        platform::d3d9::RgbaImage image;
        const fs::path shot = game.Folder() / "options.png";
        ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
        EXPECT_GT(ui_test::LightPixels(image, 216, 520, 664, 540), 100);

        // Writable again: Apply writes the choice and closes the tab.
        ASSERT_EQ(::chmod(locked.c_str(), c.folder ? 0755 : 0644), 0);
        ASSERT_TRUE(NotSavedClick(game, pane, OptionsPane::kGeneralApply));
        game.Frames(2);
        EXPECT_EQ(NotSavedPane(game, c.inGame), nullptr);
        EXPECT_NE(NotSavedRead(settings).find("messageretention = 1"), std::string::npos) << NotSavedRead(settings);
        if (c.inGame) {
            InGameRoot::Get()->GetPaneHost()->ShowPane(true, OptionsPane::PaneForTab(OptionsPane::kGeneral));
            ASSERT_EQ(NotSavedPane(game, c.inGame), pane);
            EXPECT_TRUE(pane->GetNotSavedLines().empty());
            EXPECT_FLOAT_EQ(pane->GetLayout().GetControlById(OptionsPane::kRootPanelId)->m_h, 0.8f);
        }
    }
}
