// What looks done is done: the estimate's paper boxes that take no keys
// (the courses' texts with no course chosen, the Vision shown on section
// III, the scenario's goals on section II) are drawn greyed, and white again once they take keys; a character's
// name in a message shows its tooltip under the resting pointer, though a
// scrolling panel lies around the text; and the Options' choices not yet
// applied outlive a visit to the credits. A Sample game (or the front end)
// driven through the window's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "CMessageSystem.h"
#include "Character.h"
#include "CreditsScreen.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "SE2A_Goals_Vision.h"
#include "SEControlLayout.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SE4A_VictoryConditions.h"
#include "ScenarioSelector.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "gbuiBasicControl.h"
#include "gbuiRadioButton.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"

// Named, not anonymous: a unity batch joins this file to the other game
// tests.
namespace looks_and_reach {

using fakes::HeadlessGame;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

bool EnterSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

// The commonest brightness of a control's box as drawn: its paper.
int Paper(HeadlessGame& game, const gbuiBasicControl& control)
{
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(2, 590));
    const platform::d3d9::RgbaImage image = ui_test::Shot(game);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    std::array<int, 256> count{};
    for (int py = static_cast<int>(y + control.m_hotspot.top) + 2;
         py < std::min(static_cast<int>(y + control.m_hotspot.bottom) - 2, static_cast<int>(image.height)); ++py) {
        for (int px = static_cast<int>(x + control.m_hotspot.left) + 2;
             px < std::min(static_cast<int>(x + control.m_hotspot.right) - 2, static_cast<int>(image.width)); ++px) {
            const size_t at = (static_cast<size_t>(py) * image.width + static_cast<size_t>(px)) * 4;
            ++count[static_cast<size_t>(
                (image.pixels[at] * 54 + image.pixels[at + 1] * 183 + image.pixels[at + 2] * 19) / 256)];
        }
    }
    return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

constexpr int kGreyedBelow = 215, kLiveAbove = 225;

// Courses of action with none listed: the costs and the regime's response
// are greyed (no course to write into), and a click in them takes no keys;
// a course added, they are white paper and take what is typed. Section III:
// the Vision, shown there and written on section II, is greyed.
TEST(GreyedBoxes, EstimateBoxesThatTakeNoKeysLookIt)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [] { return Host().IsPaneShown(SEControlLayout::kPaneNumber); }));
    ASSERT_TRUE(GameData::GetCurrent()->CoursesOfAction.empty());
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    sections.ShowSection(1, 5);
    game.Frames(5);
    constexpr int32_t page = SE3A_Cost_Benefit_Analysis::kPaneNumber;
    gbuiBasicControl* cost = PaneControl(page, SE3A_Cost_Benefit_Analysis::kCostId);
    gbuiBasicControl* response = PaneControl(page, SE3A_Cost_Benefit_Analysis::kResponseId);
    gbuiBasicControl* name = PaneControl(page, SE3A_Cost_Benefit_Analysis::kNameId);
    ASSERT_NE(cost, nullptr);
    ASSERT_NE(response, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_GT(Paper(game, *name), kLiveAbove) << "the name box takes keys";
    for (gbuiBasicControl* box : {cost, response}) {
        SCOPED_TRACE(box->GetId());
        EXPECT_TRUE(box->m_state & GBUI_STATE_DISABLED);
        EXPECT_LT(Paper(game, *box), kGreyedBelow) << "a box with no course to write into looks writable";
        ASSERT_TRUE(game.ClickControl(box));
        game.Frames(2);
        const gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
        EXPECT_TRUE(active != box && (!active || active->GetParent() != box)) << "the greyed box took the keys";
    }

    ASSERT_TRUE(game.ClickControl(name));
    game.Type("Strike");
    ASSERT_TRUE(game.ClickControl(PaneControl(page, SE3A_Cost_Benefit_Analysis::kAddId)));
    game.Frames(5);
    ASSERT_EQ(GameData::GetCurrent()->CoursesOfAction.size(), 1u);
    EXPECT_EQ(GameData::GetCurrent()->CoursesOfAction[0].name, "Strike");
    EXPECT_FALSE(cost->m_state & GBUI_STATE_DISABLED);
    EXPECT_GT(Paper(game, *cost), kLiveAbove);
    ASSERT_TRUE(game.ClickControl(cost));
    game.Type("Cost text");
    game.Frames(2);
    EXPECT_EQ(GameData::GetCurrent()->CoursesOfAction[0].costAndBenefit, "Cost text");
    EXPECT_EQ(GameData::GetCurrent()->CoursesOfAction[0].name, "Strike");

    sections.ShowSection(2, 0);
    game.Frames(5);
    gbuiBasicControl* vision = PaneControl(SE4A_VictoryConditions::kPaneNumber, SE4A_VictoryConditions::kVisionId);
    ASSERT_NE(vision, nullptr);
    EXPECT_TRUE(vision->m_state & GBUI_STATE_DISABLED);
    EXPECT_LT(Paper(game, *vision), kGreyedBelow) << "the Vision, shown only, looks writable";
}

// Section II A: the scenario's goals, shown only, are greyed beside the
// white Vision the player writes; a click on them takes no keys and typing
// changes them not; the wheel over them still scrolls a text longer than
// the box.
TEST(GreyedBoxes, TheGoalsShownOnlyLookItAndTakeNoKeys)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [] { return Host().IsPaneShown(SEControlLayout::kPaneNumber); }));
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    sections.ShowSection(1, 0);
    game.Frames(5);
    auto* goals = dynamic_cast<gbuiScrollableMultilineEditBox*>(
        PaneControl(SE2A_Goals_Vision::kPaneNumber, SE2A_Goals_Vision::kGoalsId));
    gbuiBasicControl* vision = PaneControl(SE2A_Goals_Vision::kPaneNumber, SE2A_Goals_Vision::kVisionId);
    ASSERT_NE(goals, nullptr);
    ASSERT_NE(vision, nullptr);
    const std::string text = goals->GetText() ? goals->GetText() : "";
    ASSERT_FALSE(text.empty());
    EXPECT_LT(Paper(game, *goals), kGreyedBelow) << "the goals, shown only, look writable";
    EXPECT_GT(Paper(game, *vision), kLiveAbove) << "the Vision takes keys";

    ASSERT_TRUE(game.ClickControl(goals));
    game.Frames(2);
    const gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
    EXPECT_TRUE(active != goals && active != goals->GetInternalEditBox()) << "the goals took the keys";
    game.Type("Typed");
    game.Frames(2);
    EXPECT_EQ(goals->GetText() ? goals->GetText() : "", text);

    // A text longer than the box: the wheel over it scrolls it down.
    goals->SetText((text + "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nThe end.").c_str());
    goals->SetScrollPosition(0.0f, 0.0f, true, true);
    game.Frames(2);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    goals->GetScreenPosition(x, y, z);
    const LPARAM middle = MAKELPARAM(WORD(uint16_t(x + (goals->m_hotspot.left + goals->m_hotspot.right) / 2.0f)),
                                     WORD(uint16_t(y + (goals->m_hotspot.top + goals->m_hotspot.bottom) / 2.0f)));
    game.Post(WM_MOUSEMOVE, 0, middle);
    game.Frames(2);
    game.Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-WHEEL_DELTA))), middle);
    game.Frames(2);
    EXPECT_GT(goals->GetVerticalScrollPosition(), 0.0f) << "the goals no longer scroll";
}

// A message naming a character, opened by a click on its row: the pointer
// resting on the name shows the character's group and alliance.
TEST(MessageNames, ANameInTheShownMessageShowsItsTooltip)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    const std::string tip = UnifiedMessagePane::NameTooltip(*mira);
    ASSERT_FALSE(tip.empty());
    GameMessage message;
    message.Date = data->DayCount;
    message.BroadcastClass = 1;
    message.MessageStub = "Strike talk";
    message.MessageHeadline = "Strike talk";
    message.MessageText = "Word is that Mira Solvane will speak at the docks.";
    data->Messages->m_messages.push_front(message);
    Host().ShowPane(false, UnifiedMessagePane::kPaneNumber);
    Host().ShowPane(true, UnifiedMessagePane::kPaneNumber);
    game.Frames(2);
    auto& pane = dynamic_cast<UnifiedMessagePane&>(*Host().GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_FALSE(pane.rows.empty());
    ASSERT_TRUE(game.ClickControl(pane.rows.front()));
    game.Frames(2);
    gbuiBasicControl* text = PaneControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kTextId);
    ASSERT_NE(text, nullptr);
    const std::string shown = text->GetText() ? text->GetText() : "";
    const size_t at = shown.find("Mira Solvane");
    ASSERT_NE(at, std::string::npos) << shown;
    gbuiString2D* drawable = text->m_pText.Get();
    ASSERT_NE(drawable, nullptr);
    float cx = 0.0f, cy = 0.0f;
    ASSERT_TRUE(drawable->GetCharacterPosition(static_cast<int32_t>(at) + 2, cx, cy));
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    text->GetScreenPosition(px, py, pz);
    float ax = drawable->m_position.x, ay = drawable->m_position.y;
    if (text->m_flags & GBUI_CTRL_SCALED) {
        ax *= gbuiScreenMetrics::Get()->width;
        ay *= gbuiScreenMetrics::Get()->height;
    }
    const int x = static_cast<int>(px + ax + cx + 2.0f), y = static_cast<int>(py + ay + cy + 4.0f);
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    game.Advance(1.5);
    TooltipLayer* tips = GetPaneTooltipLayer();
    ASSERT_NE(tips, nullptr);
    const gbuiBasicControl* tipControl = tips->GetTooltipControl();
    ASSERT_NE(tipControl, nullptr);
    EXPECT_FALSE(tips->IsHidden()) << "no tooltip over the name at " << x << "," << y;
    EXPECT_EQ(tipControl->GetText() ? tipControl->GetText() : "", tip);
    const int left = static_cast<int>(tipControl->m_x), top = static_cast<int>(tipControl->m_y);
    EXPECT_GT(ui_test::LightPixels(ui_test::Shot(game), left, top, left + static_cast<int>(tipControl->m_w),
                                   top + static_cast<int>(tipControl->m_h), 240),
              20)
        << "the name's tooltip is not drawn";
}

// Options' General tab: a week a turn chosen, then Credits and Back: the
// choice is still marked, and Apply keeps it.
TEST(OptionsKept, ChoicesNotYetAppliedOutliveTheCredits)
{
    HeadlessGame::Options options = fakes::DrawnGameOptions();
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<OptionsPane>() != nullptr; }));
    constexpr int32_t kWeekATurn = 311, kDayATurn = 307;
    ASSERT_TRUE(game.Click(kWeekATurn));
    game.Frames(2);
    ASSERT_TRUE(game.Control(kWeekATurn)->m_state & GBUI_STATE_SELECTED);
    ASSERT_TRUE(game.Click(OptionsPane::kCreditsId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<CreditsPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(CreditsPane::kBackId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<OptionsPane>() != nullptr; }));
    game.Frames(2);
    EXPECT_TRUE(game.Control(kWeekATurn)->m_state & GBUI_STATE_SELECTED) << "the week a turn was dropped";
    EXPECT_FALSE(game.Control(kDayATurn)->m_state & GBUI_STATE_SELECTED);
    ASSERT_TRUE(game.Click(OptionsPane::kGeneralApply));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<OptionsPane>() != nullptr; }));
    game.Frames(2);
    EXPECT_TRUE(game.Control(kWeekATurn)->m_state & GBUI_STATE_SELECTED) << "Apply did not keep the week a turn";
}

}  // namespace looks_and_reach
