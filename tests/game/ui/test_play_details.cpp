// Details a player sees, played by pointer and keys, headless: the
// difficulty thumb stays in its track, the evaluation's "v" stops at its last
// page, the Pillars drop-down lies over the lists below it, info pop-ups hide
// what lies under them, the trees mark their chosen entry, a column header
// keeps the keys it was given, the queue fills its Coordinator column, the
// survey button forgets a submitted tactic, the estimate's tabs keep their
// captions inside at 800 x 600, the front end's title stands under the
// logo's centre and the submit message is readable. Each is checked in the
// state the game writes at each shot and in a few pixels of the shot.
#include <gtest/gtest.h>

#include <string>

#include "FakeApplication.h"
#include "PlayRun.h"
#include "PlayScript.h"
#include "ShippedData.h"

namespace play_details {

using fakes::At;
using fakes::Click;
using fakes::Play;
using fakes::PlayScript;
using fakes::PlayState;
using fakes::Rgb;
using fakes::Shot;

struct PlayedGame {
    fakes::ScopedWorkFolder work;
    PlayState state{""};
    std::string err;

    PlayedGame() { fakes::CopyShippedData(work.Path()); }
    bool Run(const PlayScript& s, int frames = 3000)
    {
        if (!Play(work, s, "gl", frames, &err))
            return false;
        state = PlayState(work.Read("state.txt"));
        return true;
    }
    platform::d3d9::RgbaImage Picture(const std::string& shot) const { return Shot(work.Path(), shot); }
};

// The splash, then the main menu.
PlayScript Menu()
{
    PlayScript s;
    s.Frames(2).Wait(5.5).Frames(3);
    return s;
}

// New Campaign and Start: the estimate is up.
PlayScript NewGame()
{
    PlayScript s = Menu();
    s.Click(400, 224, 10);
    s.Click(705, 547, 60).Wait(5).Frames(120);
    return s;
}

constexpr Rgb kThumbBrown{115, 77, 31}, kTrack{41, 43, 56};

// The horizontal middle of the pixels near the colour in the rectangle; -1
// when there are none.
int MiddleOf(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom, Rgb colour)
{
    int first = -1, last = -1;
    for (int x = left; x < right; ++x) {
        if (fakes::PixelsNear(image, x, top, x + 1, bottom, colour, 40) > 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// Clicks on the right end of the difficulty track step the thumb up to
// Brutal and leave it there, inside the track, its name whole on the screen.
TEST(PlayDetails, TheDifficultyThumbStaysInItsTrackAtBrutal)
{
    constexpr At kTrackEnd{760, 496};
    PlayScript s = Menu();
    s.Click(400, 224, 10).Shot("normal");
    Click(s, kTrackEnd).Shot("hard");
    Click(s, kTrackEnd).Shot("brutal");
    Click(s, kTrackEnd).Shot("brutal_again");
    s.Key(39, 5).Shot("right_key");
    PlayedGame game;
    ASSERT_TRUE(game.Run(s)) << game.err;
    SCOPED_TRACE(game.work.Read("state.txt"));

    EXPECT_EQ(game.state.Get("brutal", "pointer").rfind("760 496 gbuiScrollbar:139", 0), 0u);
    // The thumb's middle, by the level: Normal two fifths along the bar,
    // each step a fifth further; at Brutal it stays where it is.
    const struct {
        const char* shot;
        int thumb;
    } levels[] = {{"normal", 583}, {"hard", 646}, {"brutal", 709}, {"brutal_again", 709}, {"right_key", 709}};
    for (const auto& level : levels) {
        const platform::d3d9::RgbaImage image = game.Picture(level.shot);
        EXPECT_NEAR(MiddleOf(image, 440, 490, 800, 503, kThumbBrown), level.thumb, 3) << level.shot;
        // The track's right end is the track, never the thumb.
        EXPECT_TRUE(fakes::PixelNear(image, 762, 496, kTrack)) << level.shot;
        // The level's name ends well inside the window.
        EXPECT_EQ(fakes::PixelsNear(image, 780, 512, 800, 530, Rgb{220, 220, 210}, 40), 0) << level.shot;
    }
}

// The sample's four conditions fill the evaluation's one page: "v" keeps
// them all in their rows rather than scrolling into empty ones or back.
TEST(PlayDetails, TheEvaluationsDownButtonStopsAtItsLastPage)
{
    constexpr At kDown{752, 493};
    PlayScript s = NewGame();
    s.Click(755, 44, 30);
    s.Key(0x77, 10).Shot("evaluation");
    Click(s, kDown, 10).Shot("down");
    Click(s, kDown, 10);
    Click(s, kDown, 10).Shot("down3");
    PlayedGame game;
    ASSERT_TRUE(game.Run(s)) << game.err;
    SCOPED_TRACE(game.work.Read("state.txt"));

    const platform::d3d9::RgbaImage first = game.Picture("evaluation");
    // Dark text in each of the four rows' description lines.
    for (const char* shot : {"evaluation", "down", "down3"}) {
        const platform::d3d9::RgbaImage image = game.Picture(shot);
        for (int row = 0; row < 4; ++row) {
            const int top = 122 + 96 * row;
            EXPECT_GT(fakes::PixelsNear(image, 40, top, 500, top + 20, Rgb{30, 30, 30}, 50), 40) << shot << " " << row;
            // The same condition in the row: its number's pixels as drawn first.
            EXPECT_EQ(fakes::PixelsNear(image, 42, top, 70, top + 20, Rgb{30, 30, 30}, 50),
                      fakes::PixelsNear(first, 42, top, 70, top + 20, Rgb{30, 30, 30}, 50))
                << shot << " " << row;
        }
    }
}

// One game through the estimate, the character and target selectors, a
// submitted tactic and the queue.
class PlayDetailsGame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_game = new PlayedGame();
        PlayScript s = NewGame();
        s.Shot("estimate");
        // I-B: an entry of the demographics tree chosen.
        s.Click(530, 44, 30);
        s.Click(130, 201, 30).Shot("tree_entry");
        // II-B: the Support header clicked, then the drop-down opened.
        s.Click(44, 44, 30);
        s.Click(530, 44, 30);
        s.Click(395, 175, 20).Shot("support_header");
        s.Click(300, 139, 20).Shot("dropped");
        s.Click(300, 163, 20);
        s.Click(755, 44, 30);
        // The character selector, its Info pop-up over it, closed again.
        s.Click(230, 518, 10).Shot("selector");
        s.Click(483, 502, 20).Shot("character_info");
        s.Click(600, 403, 20);
        s.Click(577, 502, 10);
        // The tactic, the target (its tree marks the choice), Submit.
        s.Click(370, 518, 10);
        s.Click(107, 184, 10);
        s.Click(219, 204, 10).Shot("tactic_entry");
        s.Click(655, 502, 10);
        s.Click(500, 518, 10);
        s.Click(218, 304, 10).Shot("target_entry");
        s.Click(655, 502, 10).Shot("ready");
        s.Click(583, 514, 3).Shot("submitted");
        s.Frames(20).Shot("cleared");
        s.Click(779, 541, 30).Shot("queue");
        ASSERT_TRUE(s_game->Run(s, 4000)) << s_game->err;
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        s_game = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_game, nullptr);
        ASSERT_TRUE(s_game->state.Has("queue")) << s_game->err;
    }
    static const PlayState& State() { return s_game->state; }
    static platform::d3d9::RgbaImage Picture(const std::string& shot) { return s_game->Picture(shot); }

    static PlayedGame* s_game;
};

PlayedGame* PlayDetailsGame::s_game = nullptr;

// The chosen entry's text turns gold in each tree; its neighbour stays pale.
TEST_F(PlayDetailsGame, EachTreeMarksItsChosenEntry)
{
    constexpr Rgb kGold{255, 199, 77};
    const struct {
        const char* shot;
        int left, top, right, bottom;  // the chosen entry's text
        int otherTop;                  // the entry under it
    } trees[] = {
        {"tree_entry", 80, 192, 260, 210, 212},
        {"tactic_entry", 110, 195, 330, 213, 215},
        {"target_entry", 160, 295, 330, 313, 315},
    };
    for (const auto& tree : trees) {
        const platform::d3d9::RgbaImage image = Picture(tree.shot);
        EXPECT_GT(fakes::PixelsNear(image, tree.left, tree.top, tree.right, tree.bottom, kGold, 40), 30) << tree.shot;
        EXPECT_EQ(fakes::PixelsNear(image, tree.left, tree.otherTop, tree.right, tree.otherTop + 18, kGold, 40), 0)
            << tree.shot;
    }
}

// A click on a column header leaves that header with the keys.
TEST_F(PlayDetailsGame, AClickedColumnHeaderKeepsTheKeys)
{
    EXPECT_EQ(State().Get("support_header", "active"), "gbuiButton 334 \"Support\"");
}

// The open drop-down is drawn over the group list and the Support column.
TEST_F(PlayDetailsGame, TheOpenDropDownLiesOverTheListsBelowIt)
{
    const platform::d3d9::RgbaImage image = Picture("dropped");
    // Its plain ground where the group names and the Support levels are.
    constexpr Rgb kDropGround{51, 61, 77};
    EXPECT_GT(fakes::PixelsNear(image, 180, 200, 320, 300, kDropGround, 6), 12000);
    EXPECT_GT(fakes::PixelsNear(image, 330, 200, 400, 300, kDropGround, 6), 6000);
}

// The character's Info pop-up hides the selector under it: its ground is
// one colour where the selector has names and portraits.
TEST_F(PlayDetailsGame, TheInfoPopUpHidesWhatLiesUnderIt)
{
    EXPECT_TRUE(State().Shown("character_info", 7));
    const platform::d3d9::RgbaImage image = Picture("character_info");
    const Rgb ground = fakes::PixelOf(image, 600, 150);
    EXPECT_EQ(fakes::PixelsNear(image, 470, 60, 650, 180, ground, 3), 180 * 120);
}

// Submit clears the strip: the survey button shows its question mark again
// rather than the last tactic's green verdict; the message is a light red.
TEST_F(PlayDetailsGame, SubmitLeavesNoVerdictAndALegibleMessage)
{
    constexpr Rgb kGreen{60, 160, 80};
    EXPECT_GT(fakes::PixelsNear(Picture("ready"), 552, 560, 585, 588, kGreen, 40), 20);
    EXPECT_EQ(State().Get("cleared", "assembly.tactic"), "None");
    EXPECT_EQ(fakes::PixelsNear(Picture("cleared"), 552, 560, 585, 588, kGreen, 40), 0);
    EXPECT_GT(fakes::PixelsNear(Picture("submitted"), 160, 272, 640, 300, Rgb{255, 115, 102}, 40), 100);
}

// The queue's row names its coordinator under the Coordinator header, and
// the tactic's own cell ends before it.
TEST_F(PlayDetailsGame, TheQueueFillsItsCoordinatorColumn)
{
    const platform::d3d9::RgbaImage image = Picture("queue");
    EXPECT_GT(fakes::PixelsNear(image, 220, 232, 335, 252, Rgb{220, 215, 200}, 40), 40);
    // The selected tactic's orange cell stops short of the column.
    EXPECT_FALSE(fakes::PixelNear(image, 250, 262, fakes::PixelOf(image, 100, 262), 10));
}

// At 800 x 600 the estimate's tab captions keep their descenders inside
// their buttons: nothing of the captions' gold under the buttons' edges.
TEST_F(PlayDetailsGame, EstimateTabCaptionsStayInsideTheirButtons)
{
    const platform::d3d9::RgbaImage image = Picture("estimate");
    constexpr Rgb kCaption{245, 219, 128};
    // "A. Background" and "B. Demographics", then "Geographic".
    EXPECT_GT(fakes::PixelsNear(image, 130, 34, 390, 52, kCaption, 40), 60);
    EXPECT_EQ(fakes::PixelsNear(image, 130, 53, 390, 57, kCaption, 40), 0);
    EXPECT_EQ(fakes::PixelsNear(image, 402, 53, 660, 57, kCaption, 40), 0);
    EXPECT_EQ(fakes::PixelsNear(image, 130, 80, 290, 84, kCaption, 40), 0);
}

// The front end's title stands under the middle of the logo.
TEST(PlayDetails, TheTitleIsCentredUnderTheLogo)
{
    PlayScript s;
    s.Frames(2).Shot("splash").Wait(5.5).Frames(3).Shot("menu");
    PlayedGame game;
    ASSERT_TRUE(game.Run(s)) << game.err;
    constexpr Rgb kTitle{245, 219, 128};
    const struct {
        const char* shot;
        int top, bottom;
    } screens[] = {{"splash", 252, 285}, {"menu", 144, 180}};
    for (const auto& screen : screens) {
        const platform::d3d9::RgbaImage image = game.Picture(screen.shot);
        EXPECT_NEAR(MiddleOf(image, 0, screen.top, 800, screen.bottom, kTitle), 400, 4) << screen.shot;
    }
}

}  // namespace play_details
