// The sample played as a person plays it, headless at 800 x 600: only pointer
// moves, clicks, typed characters, keys, waits and frames reach the game.
// From the splash through New Campaign and Start, the estimate closed, a
// tactic built in the strip by clicking its three areas and choosing in each
// pop-up, submitted, a day advanced and the tactic seen in the tactics queue;
// then a save under a typed name, back at the main menu, the save loaded and
// the tactic still there. Each step is checked in the state the game writes
// at each shot and in a few pixels of the shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FakeApplication.h"
#include "PlayRun.h"
#include "PlayScript.h"
#include "ShippedData.h"
#include "UiTestSupport.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"

namespace {

using fakes::At;
using fakes::Click;
using fakes::Play;
using fakes::PlayScript;
using fakes::PlayState;
using fakes::Rgb;
using fakes::Shot;

// Where things are on the 800 x 600 screens of the shipped layouts.
constexpr At kNewCampaign{400, 224}, kLoadSaved{400, 275}, kStart{705, 547}, kEstimateClose{755, 44};
constexpr At kStripActor{230, 518}, kStripTactic{370, 518}, kStripTarget{500, 518};
constexpr At kFirstCharacter{300, 95}, kChooseCharacter{577, 502};
constexpr At kCommunicateBox{107, 184}, kDistributeLiterature{219, 204}, kSelectorOk{655, 502};
constexpr At kUniversityHill{218, 304};
constexpr At kSubmit{583, 514}, kAdvance{755, 511}, kQueueButton{779, 541}, kMenu{651, 574};
constexpr At kQuitToMenu{400, 188}, kSaveFirst{300, 97}, kSaveName{400, 75}, kSaveButton{475, 329};
constexpr At kFirstSave{165, 75}, kLoad{702, 547}, kMessagesClose{691, 514};

TEST(PlayThrough, ATacticBuiltSubmittedSavedAndLoadedByPointerAndKeys)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    PlayScript s;
    // The splash, then the main menu.
    s.Frames(2).Wait(5.5).Frames(3).Shot("menu");
    // New Campaign, the sample selected, Start: the estimate opens the game.
    Click(s, kNewCampaign);
    Click(s, kStart, 60).Wait(5).Frames(120).Shot("estimate");
    Click(s, kEstimateClose, 30).Shot("game");
    // Resting on the Help button shows its tooltip with its text.
    s.Line("move 700 560").Frames(5).Line("move 706 574").Frames(5).Line("move 708 575").Wait(1).Frames(60);
    s.Line("move 709 576").Frames(10).Shot("tooltip");
    s.Line("move 400 300").Frames(5);
    // Who acts: the character chooser, its first character chosen.
    Click(s, kStripActor).Shot("actor_chooser");
    Click(s, kFirstCharacter);
    Click(s, kChooseCharacter).Shot("actor_chosen");
    // The tactic: the selector, a group opened, a tactic, OK.
    Click(s, kStripTactic).Shot("tactic_chooser");
    Click(s, kCommunicateBox);
    Click(s, kDistributeLiterature);
    Click(s, kSelectorOk).Shot("tactic_chosen");
    // The target: the target selector, a neighbourhood, OK.
    Click(s, kStripTarget).Shot("target_chooser");
    Click(s, kUniversityHill);
    Click(s, kSelectorOk).Shot("target_chosen");
    // After the target, who acts still opens the character chooser.
    Click(s, kStripActor).Shot("actor_again");
    Click(s, kChooseCharacter);
    Click(s, kSubmit, 30).Shot("submitted");
    // The day passes behind the turn's fade, which holds the date for five
    // seconds and clears; the urgent welcome the day brings is closed.
    Click(s, kAdvance, 120).Wait(6).Frames(60).Shot("next_day");
    Click(s, kMessagesClose, 30);
    Click(s, kQueueButton, 30).Shot("queue");
    // Menu, Quit to Main Menu, save first: Save with no name asks for one,
    // then a typed name is saved and the main menu comes back.
    Click(s, kMenu, 30);
    Click(s, kQuitToMenu, 30);
    Click(s, kSaveFirst, 30).Shot("save_popup");
    Click(s, kSaveButton, 30).Shot("save_no_name");
    Click(s, kSaveName, 5);
    s.Type("myrun").Shot("save_named");
    Click(s, kSaveButton, 60).Shot("back_at_menu");
    // Load Saved Game, the save, Load.
    Click(s, kLoadSaved, 30).Shot("load_list");
    Click(s, kFirstSave);
    Click(s, kLoad, 60).Wait(3).Frames(120);
    Click(s, kMessagesClose, 30).Shot("loaded");
    std::string err;
    ASSERT_TRUE(Play(work, s, "gl", 5000, &err)) << err;
    const PlayState state(work.Read("state.txt"));
    SCOPED_TRACE(work.Read("state.txt"));
    const std::filesystem::path& folder = work.Path();

    EXPECT_EQ(state.Get("menu", "pane"), "MainMenuPane");
    EXPECT_TRUE(fakes::PixelNear(Shot(folder, "menu"), 300, 224, Rgb{62, 95, 124}));
    EXPECT_EQ(state.Get("estimate", "screen"), "InGameRoot");
    EXPECT_EQ(state.Get("game", "assembly.actor"), "none");
    EXPECT_FALSE(state.Shown("game", 16));
    EXPECT_EQ(state.Get("tooltip", "tooltip").rfind("shown \"Help\"", 0), 0u);
    // White text inside the tooltip's dark box, beside the pointer.
    const platform::d3d9::RgbaImage tip = Shot(folder, "tooltip");
    EXPECT_GT(fakes::PixelsNear(tip, 700, 540, 770, 575, Rgb{255, 255, 255}, 60), 10);
    EXPECT_GT(fakes::PixelsNear(tip, 700, 540, 770, 575, Rgb{0, 0, 0}, 40), 200);

    // Each area opens its own chooser and no other.
    EXPECT_TRUE(state.Shown("actor_chooser", 16));
    EXPECT_FALSE(state.Shown("actor_chooser", 17) || state.Shown("actor_chooser", 18));
    EXPECT_EQ(state.Get("actor_chosen", "assembly.actor"), "Mira Solvane");
    EXPECT_FALSE(state.Shown("actor_chosen", 16));
    EXPECT_TRUE(state.Shown("tactic_chooser", 17));
    EXPECT_FALSE(state.Shown("tactic_chooser", 16) || state.Shown("tactic_chooser", 18));
    EXPECT_EQ(state.Get("tactic_chosen", "assembly.tactic"), "Distribute Literature");
    EXPECT_TRUE(state.Shown("target_chooser", 18));
    EXPECT_FALSE(state.Shown("target_chooser", 16) || state.Shown("target_chooser", 17));
    EXPECT_EQ(state.Get("target_chosen", "assembly.target"), "University Hill");
    EXPECT_TRUE(state.Shown("actor_again", 16));
    EXPECT_FALSE(state.Shown("actor_again", 18));
    // The strip shows the actor's name in its light text colour.
    EXPECT_GT(fakes::PixelsNear(Shot(folder, "target_chosen"), 190, 568, 300, 588, Rgb{235, 230, 209}), 10);

    const std::string queued = "Mira Solvane / Distribute Literature / University Hill";
    EXPECT_EQ(state.Get("submitted", "assembly.tactic"), "None");
    // Other characters of the movement may hold tactics of their own,
    // which vary from run to run: the one built must be among them.
    auto holds = [&](const std::string& shot, const std::string& name) {
        const std::vector<std::string> all = state.All(shot, name);
        return std::find(all.begin(), all.end(), queued) != all.end();
    };
    EXPECT_TRUE(holds("submitted", "queued")) << state.Get("submitted", "queued");
    EXPECT_EQ(state.Get("next_day", "date"), "2011-03-15");
    EXPECT_TRUE(holds("next_day", "current"));
    // The queue's row of the running tactic, in its highlight colour.
    EXPECT_GT(fakes::PixelsNear(Shot(folder, "queue"), 30, 235, 360, 270, Rgb{217, 158, 51}, 16), 2000);

    EXPECT_TRUE(state.Shown("save_popup", 37));
    EXPECT_TRUE(state.Shown("save_no_name", 37));
    // The title line asks for a name: more of its text is drawn than the
    // caption's.
    auto titleText = [&](const std::string& shot) {
        return fakes::PixelsNear(Shot(folder, shot), 256, 30, 545, 54, Rgb{240, 220, 140}, 50);
    };
    EXPECT_GT(titleText("save_no_name"), titleText("save_popup") + 40);
    EXPECT_FALSE(std::filesystem::exists(folder / "Saves" / ".sav"));
    EXPECT_EQ(state.Get("save_named", "active"), "gbuiSimpleEditBox 611 \"myrun\"");
    // The typed name drawn dark in the light box.
    EXPECT_GT(fakes::PixelsNear(Shot(folder, "save_named"), 256, 62, 330, 88, Rgb{30, 30, 30}, 60), 10);
    EXPECT_EQ(state.Get("back_at_menu", "pane"), "MainMenuPane");
    EXPECT_TRUE(std::filesystem::exists(folder / "Saves" / "myrun.sav"));
    EXPECT_EQ(state.Get("load_list", "pane"), "LoadSavedGamePane");

    EXPECT_EQ(state.Get("loaded", "screen"), "InGameRoot");
    EXPECT_EQ(state.Get("loaded", "date"), "2011-03-15");
    EXPECT_TRUE(holds("loaded", "current"));
    EXPECT_GT(fakes::PixelsNear(Shot(folder, "loaded"), 30, 235, 360, 270, Rgb{217, 158, 51}, 16), 2000);
}

// The estimate's vision box: a click in it and typed lines are drawn in it,
// under the scenario's goals, which only show.
TEST(PlayThrough, TypedVisionIsDrawnInTheEstimatesTextArea)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    PlayScript s;
    s.Frames(2).Wait(5.5).Frames(3);
    Click(s, kNewCampaign);
    Click(s, kStart, 60).Wait(5).Frames(120);
    // The second part's first page holds the goals and, below, the vision;
    // two lines typed where the click put the caret. A click and keys in
    // the goals change nothing.
    Click(s, At{44, 44}, 30).Shot("goals");
    Click(s, At{300, 200});
    s.Type("Lost").Frames(5).Shot("goals_typed");
    Click(s, At{300, 420}).Shot("clicked");
    s.Type("Hold the square\rMarch at dawn").Frames(10).Shot("typed");
    // Lines enough to scroll the box: its focus frame goes round the grown
    // box, seen at its end and back at its top by the wheel.
    for (int line = 3; line <= 20; ++line)
        s.Type("\rLine " + std::to_string(line));
    s.Frames(10).Shot("long");
    s.Line("move 300 450").Frames(2);
    for (int notch = 0; notch < 8; ++notch)
        s.Line("wheel 120").Frames(2);
    s.Frames(5).Shot("long_top");
    std::string err;
    ASSERT_TRUE(Play(work, s, "gl", 2000, &err)) << err;
    const PlayState state(work.Read("state.txt"));
    SCOPED_TRACE(work.Read("state.txt"));
    const std::filesystem::path& folder = work.Path();

    EXPECT_EQ(state.Get("goals_typed", "active").find("Lost"), std::string::npos);
    const std::string active = state.Get("typed", "active");
    EXPECT_EQ(active.rfind("gbuiInternalSimpleMultilineEditBox 282 ", 0), 0u) << active;
    EXPECT_NE(active.find("Hold the square|March at dawn"), std::string::npos) << active;
    // The text has glyphs for what was typed, hangs under the box and is not
    // clipped away.
    const std::string before = state.Get("clicked", "active.text"), drawn = state.Get("typed", "active.text");
    EXPECT_GE(std::atoi(drawn.c_str()), std::atoi(before.c_str()) + 20) << before << " / " << drawn;
    EXPECT_NE(drawn.find(" attached "), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find(" away"), std::string::npos) << drawn;
    // The goals from the page's opening in the grey letters of a box that
    // takes no keys, before and after the typing; the vision in dark text on
    // the light paper once typed.
    for (const char* shot : {"goals", "typed"})
        EXPECT_GT(fakes::PixelsNear(Shot(folder, shot), 40, 158, 740, 320, Rgb{107, 107, 107}, 30), 400) << shot;
    const int blank = fakes::PixelsNear(Shot(folder, "goals"), 40, 370, 740, 540, Rgb{26, 26, 26}, 70);
    const int typed = fakes::PixelsNear(Shot(folder, "typed"), 40, 370, 740, 540, Rgb{26, 26, 26}, 70);
    EXPECT_GT(typed, blank + 100);
    EXPECT_NE(state.Get("long", "active").find("|Line 20"), std::string::npos);
    // No dotted line across the lines: a row of the box's inside that is
    // dark most of its width is the frame's edge left behind.
    for (const char* shot : {"long", "long_top"}) {
        const platform::d3d9::RgbaImage image = Shot(folder, shot);
        for (uint32_t y = 372; y <= 538; ++y)
            EXPECT_LT(fakes::PixelsNear(image, 34, y, 748, y + 1, Rgb{0, 0, 0}, 40), 250) << shot << " row " << y;
    }
    // At the end, the frame's bottom edge lies on the box's bottom.
    EXPECT_GT(fakes::PixelsNear(Shot(folder, "long"), 34, 545, 748, 546, Rgb{0, 0, 0}, 40), 300);
}

// A name the saves folder refuses: the error pop-up comes up over the save
// pop-up, drawn where it takes the pointer; its OK gives the save pop-up back
// to the pointer, whose Cancel then closes it.
TEST(PlayThrough, TheSaveErrorIsDrawnOverTheSavePopup)
{
    constexpr At kSaveGame{400, 98}, kErrorOk{400, 273}, kCancel{323, 329};
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    PlayScript s;
    s.Frames(2).Wait(5.5).Frames(3);
    Click(s, kNewCampaign);
    Click(s, kStart, 60).Wait(3).Frames(10);
    Click(s, kEstimateClose, 30);
    Click(s, kMenu, 30);
    Click(s, kSaveGame, 20).Shot("save_popup");
    Click(s, kSaveName, 5);
    s.Type("my:game");
    Click(s, kSaveButton, 20);
    s.Line("move " + std::to_string(kErrorOk.x) + " " + std::to_string(kErrorOk.y)).Frames(5).Shot("refused");
    Click(s, kErrorOk, 20).Shot("error_closed");
    Click(s, kCancel, 20).Shot("cancelled");
    std::string err;
    ASSERT_TRUE(Play(work, s, "gl", 600, &err)) << err;
    const PlayState state(work.Read("state.txt"));
    SCOPED_TRACE(work.Read("state.txt"));
    const std::filesystem::path& folder = work.Path();

    EXPECT_TRUE(state.Shown("save_popup", 37));
    EXPECT_TRUE(state.Shown("refused", 37));
    EXPECT_TRUE(state.Shown("refused", 38));
    // The pointer over the OK button finds it, and the OK button is what is
    // drawn there; the save pop-up had its empty list there.
    EXPECT_NE(state.Get("refused", "pointer").find(":316"), std::string::npos);
    EXPECT_TRUE(fakes::PixelNear(Shot(folder, "save_popup"), 370, 273, Rgb{31, 41, 61}));
    EXPECT_TRUE(fakes::PixelNear(Shot(folder, "refused"), 370, 273, Rgb{64, 125, 174}));
    EXPECT_FALSE(std::filesystem::exists(folder / "Saves" / "my:game.sav"));

    EXPECT_FALSE(state.Shown("error_closed", 38));
    EXPECT_TRUE(state.Shown("error_closed", 37));
    EXPECT_FALSE(state.Shown("cancelled", 37));
}

}  // namespace

namespace {

struct CameraState {
    float x = 0, y = 0, z = 0, heading = 0, tilt = 0, zoom = 0;
};

CameraState Camera(const PlayState& state, const std::string& shot)
{
    CameraState c;
    const std::string line = state.Get(shot, "camera");
    EXPECT_EQ(std::sscanf(line.c_str(), "%f %f %f heading=%f tilt=%f zoom=%f", &c.x, &c.y, &c.z, &c.heading, &c.tilt,
                          &c.zoom),
              6)
        << shot << ": " << line;
    return c;
}

// The city camera moved by each input a person has for it, through the
// window's messages: the wheel, Page Up and Down, the arrows, the pointer
// against the left edge, a drag of the zoom bar and a drag with both buttons.
// Then the days box's buttons and a region of the national map.
TEST(PlayThrough, TheCityCameraAnswersThePointerAndKeys)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    PlayScript s;
    s.Frames(2).Wait(5.5).Frames(3);
    Click(s, kNewCampaign);
    Click(s, kStart, 60).Wait(5).Frames(120);
    Click(s, kEstimateClose, 30);
    s.Line("move 400 300").Frames(5).Shot("still");
    s.Line("wheel 120").Frames(5).Shot("wheel");
    s.Key(33).Shot("page_up");
    s.Key(34).Shot("page_down");
    s.Key(37).Shot("left");
    s.Key(39).Shot("right");
    s.Key(38).Shot("up");
    s.Line("move 0 300").Frames(30).Shot("edge");
    s.Line("move 30 175").Frames(1).Line("down left 30 175").Frames(2).Line("move 30 190").Frames(2);
    s.Line("move 30 205").Frames(2).Line("up left 30 205").Frames(5).Shot("zoom_bar");
    s.Line("move 400 300").Frames(1).Line("down left 400 300").Line("down right 400 300").Frames(3);
    s.Line("move 440 300").Frames(3).Line("up right 440 300").Line("up left 440 300").Frames(3).Shot("turned");
    // The labels box at the left hides the building labels, and shows them
    // again.
    s.Click(36, 129, 5).Shot("labels_off");
    s.Click(36, 129, 5).Shot("labels_on");
    // The days box's + and - count every click, however quick: three on +
    // a frame apart, then two on - within one frame.
    s.Line("move 700 511").Frames(2);
    for (int i = 0; i < 3; ++i)
        s.Line("down left 700 511").Line("up left 700 511").Frames(1);
    s.Frames(3).Shot("days_more");
    s.Line("move 632 511").Frames(2);
    s.Line("down left 632 511").Line("up left 632 511").Line("down left 632 511").Line("up left 632 511");
    s.Frames(3).Shot("days_fewer");
    // On the national map a click inside a region, away from its name,
    // opens its pane; its Target button fills the strip's target, after
    // which who acts still opens the character chooser.
    s.Click(663, 541, 30).Shot("national_map");
    s.Click(690, 370, 30).Shot("region");
    s.Click(464, 367, 30).Shot("region_target");
    Click(s, kStripActor).Shot("actor_after_target");
    std::string err;
    ASSERT_TRUE(Play(work, s, "recording", 3000, &err)) << err;
    const PlayState state(work.Read("state.txt"));
    SCOPED_TRACE(work.Read("state.txt"));

    // Building labels float over the city until the labels box is cleared.
    auto buildingLabels = [&](const std::string& shot) {
        int shown = -1;
        std::sscanf(state.Get(shot, "labels").c_str(), "buildings %d", &shown);
        return shown;
    };
    EXPECT_GT(buildingLabels("labels_on"), 0) << state.Get("labels_on", "labels");
    EXPECT_EQ(buildingLabels("labels_off"), 0) << state.Get("labels_off", "labels");

    const CameraState still = Camera(state, "still"), wheel = Camera(state, "wheel");
    const CameraState pageUp = Camera(state, "page_up"), pageDown = Camera(state, "page_down");
    // The wheel moves the zoom bar 6 steps down; Page Up brings it back and
    // Page Down takes it there again.
    EXPECT_LT(wheel.zoom, still.zoom - 0.05f);
    EXPECT_NEAR(pageUp.zoom, still.zoom, 1e-3f);
    EXPECT_NEAR(pageDown.zoom, wheel.zoom, 1e-3f);

    // An arrow pans by zoom x 45 x the frame's time x 5 along the view's
    // axes (turned by the heading); the opposite arrow comes back.
    const CameraState left = Camera(state, "left"), right = Camera(state, "right"), up = Camera(state, "up");
    const float moved = std::hypot(left.x - pageDown.x, left.y - pageDown.y);
    const float step = pageDown.zoom * 45.0f * 5.0f;
    EXPECT_GT(moved, step / 60.0f * 0.9f);
    EXPECT_LT(moved, step / 50.0f);
    EXPECT_NEAR(right.x, pageDown.x, 0.05f);
    EXPECT_NEAR(right.y, pageDown.y, 0.05f);
    EXPECT_NEAR(std::hypot(up.x - right.x, up.y - right.y), moved, 0.05f);
    // Up is a quarter turn from Left.
    EXPECT_NEAR((left.x - right.x) * (up.x - right.x) + (left.y - right.y) * (up.y - right.y), 0.0f, 0.05f);

    // Held against the left edge, the camera goes the way Left takes it.
    const CameraState edge = Camera(state, "edge");
    EXPECT_GT((edge.x - up.x) * (left.x - right.x) + (edge.y - up.y) * (left.y - right.y), 0.0f);
    // Dragging the zoom bar's thumb moves the zoom; both buttons turn.
    EXPECT_GT(Camera(state, "zoom_bar").zoom, edge.zoom + 0.1f);
    EXPECT_GT(Camera(state, "turned").heading, edge.heading + 0.1f);
    EXPECT_EQ(state.Get("turned", "days"), "1");
    EXPECT_EQ(state.Get("days_more", "days"), "4");
    EXPECT_EQ(state.Get("days_fewer", "days"), "2");

    EXPECT_EQ(state.Get("national_map", "view"), "1");
    EXPECT_FALSE(state.Shown("national_map", 11));
    EXPECT_TRUE(state.Shown("region", 11));
    EXPECT_EQ(state.Get("region_target", "assembly.target"), "Eastern Plains");
    EXPECT_TRUE(state.Shown("actor_after_target", 16));
    EXPECT_FALSE(state.Shown("actor_after_target", 18));
}

}  // namespace

namespace {

// One game played for the clicks that must act on what they are on and
// leave the keys and the wheel working: the difficulty slider's thumb and
// Home, the manifesto's category, the estimate's tabs, the top bar, a
// character chosen by the first line of its name, and the wheel over the
// city after the days box had the keys. Each case checks its part.
class PlayThroughClicks : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        constexpr At kDifficultyThumb{583, 497}, kSectionII{47, 42}, kManifestoTab{228, 96};
        constexpr At kCategoryOpener{408, 138}, kEconomics{190, 201}, kKatarinNameLine{300, 157};
        constexpr At kDaysBox{669, 510};
        s_work = std::make_unique<fakes::ScopedWorkFolder>();
        fakes::CopyShippedData(s_work->Path());
        PlayScript s;
        s.Frames(2).Wait(5.5).Frames(3);
        Click(s, kNewCampaign).Shot("selector");
        Click(s, kDifficultyThumb).Shot("difficulty_thumb");
        s.Key(36).Shot("difficulty_home");
        Click(s, kStart, 60).Wait(5).Frames(120).Shot("estimate");
        Click(s, kSectionII);
        Click(s, kManifestoTab, 10).Shot("manifesto");
        Click(s, kCategoryOpener);
        Click(s, kEconomics, 10).Shot("economics");
        Click(s, kEstimateClose, 30).Shot("city");
        Click(s, kStripActor).Shot("chooser");
        Click(s, kKatarinNameLine).Shot("name_line");
        Click(s, kChooseCharacter).Shot("chosen");
        Click(s, kDaysBox);
        s.Type("3");
        s.Line("move 400 300").Frames(5).Shot("before_wheel");
        s.Line("wheel 120").Frames(5).Shot("after_wheel");
        std::string err;
        s_played = Play(*s_work, s, "gl", 3000, &err);
        s_error = err;
        if (s_played)
            s_state = std::make_unique<PlayState>(s_work->Read("state.txt"));
    }
    static void TearDownTestSuite()
    {
        s_state.reset();
        s_work.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_played) << s_error;
        ASSERT_NE(s_state, nullptr);
    }
    static const PlayState& State() { return *s_state; }
    static platform::d3d9::RgbaImage Picture(const std::string& shot) { return Shot(s_work->Path(), shot); }

    static std::unique_ptr<fakes::ScopedWorkFolder> s_work;
    static std::unique_ptr<PlayState> s_state;
    static bool s_played;
    static std::string s_error;
};

std::unique_ptr<fakes::ScopedWorkFolder> PlayThroughClicks::s_work;
std::unique_ptr<PlayState> PlayThroughClicks::s_state;
bool PlayThroughClicks::s_played = false;
std::string PlayThroughClicks::s_error;

// A click on the first line of a character's name chooses that character,
// not the one above it.
TEST_F(PlayThroughClicks, ANameChoosesItsOwnCharacter)
{
    SCOPED_TRACE(s_work->Read("state.txt"));
    const std::string pointer = State().Get("name_line", "pointer");
    EXPECT_NE(pointer.find(":23014"), std::string::npos) << pointer;
    EXPECT_EQ(State().Get("chosen", "assembly.actor"), "Katarin Eszt");
    EXPECT_FALSE(State().Shown("chosen", 16));
    // The chooser's details name her: the name box changed from the first
    // character's.
    EXPECT_GT(fakes::PixelsChanged(Picture("chooser"), Picture("name_line"), 450, 50, 700, 75), 20);
    // The strip shows the actor's name in its light text colour.
    EXPECT_GT(fakes::PixelsNear(Picture("chosen"), 190, 568, 300, 588, Rgb{235, 230, 209}), 10);
}

// The manifesto's heading follows the category chosen in its drop-down.
TEST_F(PlayThroughClicks, TheManifestoHeadingFollowsItsCategory)
{
    SCOPED_TRACE(s_work->Read("state.txt"));
    EXPECT_TRUE(State().Shown("economics", 62));
    // "Key" ends before x = 70; "Economics" runs on past it.
    const Rgb ground = fakes::PixelOf(Picture("manifesto"), 150, 172);
    EXPECT_EQ(fakes::PixelsNear(Picture("manifesto"), 70, 164, 140, 180, ground, 12), 70 * 16);
    EXPECT_LT(fakes::PixelsNear(Picture("economics"), 70, 164, 140, 180, ground, 12), 70 * 16 - 40);
}

// A click on the slider's thumb gives the slider the keys: Home moves it to
// its start. After a box had the keys, the wheel over the city zooms.
TEST_F(PlayThroughClicks, KeysAndTheWheelActAfterAClick)
{
    SCOPED_TRACE(s_work->Read("state.txt"));
    EXPECT_EQ(State().Get("difficulty_thumb", "active").rfind("gbuiScrollbar 139 ", 0), 0u)
        << State().Get("difficulty_thumb", "active");
    // The thumb, brown in the middle of the track, is at its start after
    // Home, the middle empty.
    const Rgb thumb = fakes::PixelOf(Picture("difficulty_thumb"), 583, 497);
    EXPECT_TRUE(fakes::PixelNear(Picture("difficulty_home"), 458, 497, thumb, 16));
    EXPECT_FALSE(fakes::PixelNear(Picture("difficulty_home"), 583, 497, thumb, 16));

    EXPECT_EQ(State().Get("before_wheel", "active").rfind("gbuiSimpleEditBox 199 ", 0), 0u)
        << State().Get("before_wheel", "active");
    float before = 0.0f, after = 0.0f;
    ASSERT_EQ(std::sscanf(State().Get("before_wheel", "camera").c_str(), "%*f %*f %*f heading=%*f tilt=%*f zoom=%f",
                          &before),
              1);
    ASSERT_EQ(std::sscanf(State().Get("after_wheel", "camera").c_str(), "%*f %*f %*f heading=%*f tilt=%*f zoom=%f",
                          &after),
              1);
    EXPECT_LT(after, before - 0.05f);
    EXPECT_GT(fakes::PixelsChanged(Picture("before_wheel"), Picture("after_wheel"), 200, 100, 600, 400), 1000);
}

// The smaller looks: the tabs a page has no use for look disabled, and the
// top bar keeps its unemployment and inflation apart.
TEST_F(PlayThroughClicks, DisabledTabsAndTheTopBarLookAsTheyAre)
{
    SCOPED_TRACE(s_work->Read("state.txt"));
    // Background's Geographic and Societal tabs: no caption in the gold of
    // a tab in play, which the Demographics tab above them has.
    const platform::d3d9::RgbaImage estimate = Picture("estimate");
    EXPECT_EQ(fakes::PixelsNear(estimate, 130, 58, 290, 80, Rgb{245, 219, 128}, 30), 0);
    EXPECT_GT(fakes::PixelsNear(estimate, 400, 31, 660, 53, Rgb{245, 219, 128}, 30), 40);
    // Paper between "Moderate" and "Inflation".
    EXPECT_EQ(ui_test::DarkPixels(Picture("city"), 456, 2, 467, 26), 0);
    EXPECT_GT(ui_test::DarkPixels(Picture("city"), 470, 2, 560, 26), 40);
}

}  // namespace
