// The sample played by pointer and keys, headless: what a person meets in the
// estimate's demographics tree, the character selector and the pane it
// opens, the estimate's section buttons at three screen sizes, the top bar's
// tooltips, which must go with the pointer, and the save name box. Each step
// is checked in the state the game writes at each shot and in a few pixels of
// the shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FakeApplication.h"
#include "PlayRun.h"
#include "PlayScript.h"
#include "ShippedData.h"

namespace play_input {

using fakes::At;
using fakes::Click;
using fakes::Play;
using fakes::PlayScript;
using fakes::PlayState;
using fakes::Shot;


// The pointer rests on the point long enough for a tooltip.
PlayScript& Rest(PlayScript& s, At at)
{
    s.Line("move " + std::to_string(at.x) + " " + std::to_string(at.y)).Frames(5);
    s.Line("move " + std::to_string(at.x + 1) + " " + std::to_string(at.y)).Wait(1.2).Frames(60);
    return s;
}

// From the splash through New Campaign and Start: the estimate is up. The
// points are those of an 800 x 600 screen, scaled to the screen's size.
PlayScript NewGame(int width = 800, int height = 600)
{
    PlayScript s;
    s.Frames(2).Wait(5.5).Frames(3);
    s.Click(400 * width / 800, 224 * height / 600, 10);
    s.Click(705 * width / 800, 547 * height / 600, 60).Wait(5).Frames(120);
    return s;
}

constexpr At kEstimateClose{755, 44}, kStripActor{230, 518}, kMenu{651, 574};

struct PlayedGame {
    fakes::ScopedWorkFolder work;
    PlayState state{""};
    std::string err;
    bool played = false;

    explicit PlayedGame(const std::string& settings = "")
    {
        fakes::CopyShippedData(work.Path());
        if (!settings.empty())
            work.Write("App.ini", settings);
    }
    bool Run(const PlayScript& s, int frames = 2000)
    {
        played = Play(work, s, "gl", frames, &err);
        if (played)
            state = PlayState(work.Read("state.txt"));
        return played;
    }
    platform::d3d9::RgbaImage Picture(const std::string& shot) const { return Shot(work.Path(), shot); }
};

// A click on the demographics tree's entry that is already selected shows
// its page again and the game goes on: the script ends within its frames.
TEST(PlayInput, TheDemographicsTreeTakesAClickOnItsSelectedEntry)
{
    constexpr At kDemographics{530, 44}, kEntry{130, 201}, kEntryBox{80, 161}, kEntryName{130, 161};
    PlayScript s = NewGame();
    Click(s, kDemographics, 30);
    Click(s, kEntry, 30);
    Click(s, kEntry, 30).Shot("again");
    Click(s, kEntryBox, 30);
    Click(s, kEntryName, 30).Shot("box_then_name");
    Click(s, kEstimateClose, 30).Shot("closed");
    PlayedGame game;
    ASSERT_TRUE(game.Run(s, 1500)) << game.err;
    SCOPED_TRACE(game.work.Read("state.txt"));

    for (const char* shot : {"again", "box_then_name"}) {
        EXPECT_TRUE(game.state.Shown(shot, 51)) << shot;
        EXPECT_TRUE(game.state.Shown(shot, 53)) << shot;
        // The general page names its subject in its light title colour.
        EXPECT_GT(fakes::PixelsNear(game.Picture(shot), 520, 122, 760, 145, fakes::Rgb{240, 220, 140}, 60), 20) << shot;
    }
    EXPECT_NE(game.state.Get("again", "pointer").find("gbuiInternalTreeItem:7051"), std::string::npos);
    EXPECT_FALSE(game.state.Shown("closed", 49));
    EXPECT_EQ(game.state.Get("closed", "view"), "0");
}

// Info in the character selector opens the character's pane in front of it,
// which takes the pointer; Escape closes it as its Close does (no game menu
// opens over it), giving the selector back, whose names choose as its
// portraits do.
TEST(PlayInput, InfoThenCloseReturnsToTheCharacterSelector)
{
    constexpr At kInfo{483, 502}, kSecondName{320, 185}, kChoose{577, 502};
    PlayScript s = NewGame();
    Click(s, kEstimateClose, 30);
    Click(s, kStripActor).Shot("selector");
    Click(s, kInfo, 20).Shot("info");
    s.Key(27, 20).Shot("escape");
    Click(s, kSecondName).Shot("second");
    Click(s, kChoose, 20).Shot("chosen");
    PlayedGame game;
    ASSERT_TRUE(game.Run(s)) << game.err;
    SCOPED_TRACE(game.work.Read("state.txt"));
    const PlayState& state = game.state;

    // The character pane (7) is the front window, over the selector (16).
    EXPECT_TRUE(state.Shown("info", 7) && state.Shown("info", 16));
    EXPECT_EQ(state.Get("info", "roots").rfind(" 43000/185 43000/373", 0), 0u) << state.Get("info", "roots");
    // Its Close button is drawn where the selector had its portraits.
    EXPECT_FALSE(fakes::PixelNear(game.Picture("info"), 600, 403, fakes::PixelOf(game.Picture("selector"), 600, 403)));
    EXPECT_FALSE(state.Shown("escape", 36));
    EXPECT_FALSE(state.Shown("escape", 7));
    EXPECT_TRUE(state.Shown("escape", 16));
    EXPECT_EQ(state.Get("escape", "roots").rfind(" 43000/373", 0), 0u) << state.Get("escape", "roots");
    EXPECT_TRUE(
        fakes::PixelNear(game.Picture("escape"), 600, 403, fakes::PixelOf(game.Picture("selector"), 600, 403)));
    EXPECT_NE(state.Get("second", "pointer").find(":23014 "), std::string::npos) << state.Get("second", "pointer");
    EXPECT_FALSE(state.Shown("chosen", 16));
    EXPECT_EQ(state.Get("chosen", "assembly.actor"), "Katarin Eszt");
}

// The estimate's section tabs are pictures wider than their captions: the
// pointer finds a tab over all of its picture, at each screen size.
TEST(PlayInput, EstimateSectionTabsAnswerAcrossTheirPicture)
{
    struct Size {
        int width, height;
        At sectionII, aMiddle, aRight, bMiddle, gap;
    };
    const Size sizes[] = {
        {640, 480, {35, 35}, {208, 35}, {300, 35}, {425, 35}, {316, 35}},
        {800, 600, {44, 44}, {259, 44}, {376, 44}, {530, 44}, {394, 44}},
        {1024, 768, {56, 56}, {268, 56}, {360, 56}, {680, 56}, {505, 56}},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.width);
        PlayScript s = NewGame(size.width, size.height);
        Click(s, size.sectionII, 30);
        s.Line("move " + std::to_string(size.aRight.x) + " " + std::to_string(size.aRight.y)).Frames(3).Shot("a_right");
        Click(s, size.bMiddle, 30).Shot("b");
        Click(s, size.aMiddle, 30).Shot("a");
        PlayedGame game("[ApplicationSettings]\nWindowed = 1\nScreenWidth = " + std::to_string(size.width) +
                        "\nScreenHeight = " + std::to_string(size.height) + "\n");
        ASSERT_TRUE(game.Run(s)) << game.err;
        SCOPED_TRACE(game.work.Read("state.txt"));

        EXPECT_NE(game.state.Get("a_right", "pointer").find(" gbuiButton:128 "), std::string::npos);
        EXPECT_TRUE(game.state.Shown("b", 59));
        EXPECT_TRUE(game.state.Shown("a", 58));
        EXPECT_FALSE(game.state.Shown("a", 59));
        // Where the pointer found the tab, its picture is drawn: the colour
        // of its right end, not that of the gap beside it.
        const platform::d3d9::RgbaImage a = game.Picture("a_right");
        const fakes::Rgb tab = fakes::PixelOf(a, size.aRight.x, size.aRight.y + 6);
        EXPECT_FALSE(fakes::PixelNear(a, size.gap.x, size.gap.y + 6, tab, 8));
    }
}

// Each field of the top bar, and each of its pictures, explains itself under
// the pointer, over the city and on the national map; a tooltip goes with
// the pointer.
TEST(PlayInput, EachTopBarFieldHasATooltipThatGoesWithThePointer)
{
    struct Field {
        const char* name;
        At at;
        const char* starts;
    };
    const Field fields[] = {
        {"date", {42, 12}, "shown \"Start: "},          {"money_picture", {605, 12}, "shown \"The left-hand"},
        {"money", {625, 12}, "shown \"The left-hand"},  {"allotted", {654, 12}, "shown \"The left-hand"},
        {"people_picture", {730, 12}, "shown \"This is"}, {"people", {760, 12}, "shown \"This is"},
    };
    PlayScript s = NewGame();
    Click(s, kEstimateClose, 30);
    for (const Field& field : fields)
        Rest(s, field.at).Shot(field.name);
    // A tooltip goes when the pointer leaves its control for another.
    constexpr At kLabelsBox{36, 129}, kZoomBar{30, 186};
    Rest(s, kLabelsBox).Shot("labels");
    Rest(s, kZoomBar).Shot("zoom_bar");
    s.Click(663, 541, 30);
    for (const Field& field : {fields[0], fields[2]})
        Rest(s, field.at).Shot(std::string("map_") + field.name);
    PlayedGame game;
    ASSERT_TRUE(game.Run(s, 3000)) << game.err;
    SCOPED_TRACE(game.work.Read("state.txt"));

    for (const Field& field : fields) {
        const std::string tooltip = game.state.Get(field.name, "tooltip");
        EXPECT_EQ(tooltip.rfind(field.starts, 0), 0u) << field.name << ": " << tooltip;
    }
    EXPECT_EQ(game.state.Get("labels", "tooltip").rfind("shown \"Building Labels\"", 0), 0u);
    EXPECT_EQ(game.state.Get("zoom_bar", "tooltip").find("Building Labels"), std::string::npos);
    EXPECT_EQ(game.state.Get("map_date", "view"), "1");
    EXPECT_EQ(game.state.Get("map_date", "tooltip").rfind(fields[0].starts, 0), 0u);
    EXPECT_EQ(game.state.Get("map_money", "tooltip").rfind(fields[2].starts, 0), 0u);
    // White text in the dark box beside the pointer, over the top bar.
    const platform::d3d9::RgbaImage money = game.Picture("money");
    EXPECT_GT(fakes::PixelsNear(money, 400, 0, 640, 230, fakes::Rgb{255, 255, 255}, 60), 200);
    EXPECT_GT(fakes::PixelsNear(money, 400, 0, 640, 230, fakes::Rgb{36, 37, 44}, 16), 10000);
}

// The save pop-up's name box takes typing as it opens, without a click.
TEST(PlayInput, TheSaveNameTakesTypingAtOnce)
{
    constexpr At kSaveGame{400, 98}, kSaveButton{475, 329};
    PlayScript s = NewGame();
    Click(s, kEstimateClose, 30);
    Click(s, kMenu, 30);
    Click(s, kSaveGame, 20);
    s.Type("quick").Shot("typed");
    Click(s, kSaveButton, 30).Shot("saved");
    PlayedGame game;
    ASSERT_TRUE(game.Run(s)) << game.err;
    SCOPED_TRACE(game.work.Read("state.txt"));

    EXPECT_EQ(game.state.Get("typed", "active"), "gbuiSimpleEditBox 611 \"quick\"");
    EXPECT_GT(fakes::PixelsNear(game.Picture("typed"), 256, 62, 330, 88, fakes::Rgb{30, 30, 30}, 60), 10);
    EXPECT_FALSE(game.state.Shown("saved", 37));
    EXPECT_TRUE(std::filesystem::exists(game.work.Path() / "Saves" / "quick.sav"));
}

}  // namespace play_input
