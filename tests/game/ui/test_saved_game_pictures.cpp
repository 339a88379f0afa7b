// A game saved from the sample and loaded by a game just started finds its
// pictures where a new game of the scenario does: no picture is reported
// missing and the character selector draws its faces, also on a copy whose
// picture folders are spelt in other letter cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CharacterSelectorLayout.h"
#include "GameApp.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "SavedHeaderList.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Path.h"

namespace {

using fakes::HeadlessGame;
namespace fs = std::filesystem;

HeadlessGame::Options PicturesMenuFirst()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

bool PicturesInGame(HeadlessGame& game)
{
    return ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

size_t PicturesCount(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every folder of the copy named "gui" or "images" in any case, renamed
// to the spelling given; deepest first, so the paths above stay valid.
void PicturesRenameFolders(const fs::path& root, const std::string& gui, const std::string& images)
{
    std::vector<fs::path> folders;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = platform::ToLowerAscii(entry.path().filename().string());
        if (entry.is_directory() && (name == "gui" || name == "images"))
            folders.push_back(entry.path());
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const bool isGui = platform::ToLowerAscii(it->filename().string()) == "gui";
        fs::rename(*it, it->parent_path() / (isGui ? gui : images));
    }
}

struct PictureFolders {
    const char* gui;
    const char* images;
};

class SavedGamePictures : public ::testing::TestWithParam<PictureFolders> {
public:
    // One save of the sample for every case: the game started, saved at once.
    static void SetUpTestSuite()
    {
        HeadlessGame game(PicturesMenuFirst());
        ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) &&
                    game.Click(ScenarioSelectorPane::kStartId));
        ASSERT_TRUE(PicturesInGame(game)) << game.Debug();
        ASSERT_EQ(PicturesCount(game.Debug(), "Can't load texture"), 0u) << game.Debug();
        ASSERT_TRUE(game.App().SaveGame("Mine.sav"));
        for (const auto& entry : fs::recursive_directory_iterator(game.Folder())) {
            if (entry.path().filename() == "Mine.sav") {
                s_folder = fs::relative(entry.path().parent_path(), game.Folder());
                std::ifstream in(entry.path(), std::ios::binary);
                s_save.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        ASSERT_FALSE(s_save.empty());
    }

protected:
    static std::string s_save;
    static fs::path s_folder;
};

std::string SavedGamePictures::s_save;
fs::path SavedGamePictures::s_folder;

TEST_P(SavedGamePictures, ALoadedGameDrawsThePicturesOfTheGameSaved)
{
    ASSERT_FALSE(s_save.empty());
    const PictureFolders folders = GetParam();
    HeadlessGame::Options options = PicturesMenuFirst();
    options.backend = platform::d3d9::Backend::OpenGL;
    options.prepare = [&](const fs::path& to) {
        if (folders.gui)
            PicturesRenameFolders(to, folders.gui, folders.images);
        fs::create_directories(to / s_folder);
        std::ofstream(to / s_folder / "Mine.sav", std::ios::binary) << s_save;
    };
    // A game just started, as a player who loads a save at once.
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kLoadGame));
    ASSERT_TRUE(game.Click(SavedHeaderListPane::kLoadId));
    ASSERT_TRUE(PicturesInGame(game)) << game.Debug();

    InGameRoot::Get()->GetPaneHost()->ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    game.Frames(2);
    const fs::path shot = game.Folder() / "selector.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_EQ(PicturesCount(game.Debug(), "Can't load texture"), 0u) << game.Debug();
    // The first portrait's support frame and its face, as a new game shows.
    EXPECT_TRUE(ui_test::PixelNear(image, 182, 180, 70, 190, 90));
    EXPECT_TRUE(ui_test::PixelNear(image, 210, 180, 230, 200, 170));
}

INSTANTIATE_TEST_SUITE_P(FolderCases, SavedGamePictures,
                         ::testing::Values(PictureFolders{nullptr, nullptr}, PictureFolders{"gui", "images"},
                                           PictureFolders{"GUI", "IMAGES"}));

}  // namespace
