// What a player types into the game's boxes is what the game keeps, and the
// keys go where the player expects, all through the window's messages: the
// tactic selector's day boxes after a click anywhere in them, with the
// press and release in one frame and a few frames apart; a value longer
// than a box holds; and the Save pop-up's name box after an empty name is
// refused and its Tab order, which, like every dialog's, stops only at
// controls that take keys and comes round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <cstdint>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Character.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InteractionWalk.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "LoadFromMenu.h"
#include "PaneHost.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SEControlLayout.h"
#include "SavePopups.h"
#include "SavedHeaderList.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticSelectorLayout.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiSimpleEditBox.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/WindowImpl.h"

namespace typed_boxes {

using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::LayoutBox;
namespace layoutcheck = fakes::layoutcheck;

constexpr WPARAM kEnd = 0x23, kBack = 0x08, kTab = 0x09, kShift = 0x10, kLeftShift = 0xA0;

HeadlessGame::Options SizedOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    return options;
}

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

bool StartGame(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return false;
    return ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

std::string TextOf(const gbuiBasicControl* control)
{
    return control && control->GetText() ? control->GetText() : "";
}

// A click at the point, its press and release as `press` says.
void ClickAt(HeadlessGame& game, float x, float y, InteractionWalk::Press press)
{
    for (auto*& last : gbuiBasicControl::GetRoles().lastClick)
        last = nullptr;
    const LPARAM at = InteractionWalk::At(x, y);
    game.Post(WM_MOUSEMOVE, 0, at);
    game.Frames(1);
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (press == InteractionWalk::Press::FramesApart)
        game.Frames(3);
    game.Post(WM_LBUTTONUP, 0, at);
    game.Frames(2);
}

// The width of the box's whole text, in pixels, as its font draws it.
float TextWidth(const gbuiBasicControl& box)
{
    const gbuiString2D* text = box.GetTextDrawable();
    if (!text)
        return 0.0f;
    float w = 0.0f, h = 0.0f;
    text->GetExtent(w, h);
    return text->IsRelative() ? w * layoutcheck::Width() : w;
}

// Mira's tactic at the University, its first option chosen, in the tactic
// selector.
TacticSelectorLayout* OpenSelector(HeadlessGame& game, const char* tactic)
{
    Host().ShowPane(false, TacticSelectorLayout::kPaneNumber);
    game.Frames(2);
    GameData& data = *GameData::GetCurrent();
    CTacticUnderConstruction& record = data.TacticUnderConstruction;
    record.Reset();
    const int32_t mira = data.FindCharacterWithIndex("Mira Solvane");
    if (mira < 0)
        return nullptr;
    record.selectedCharacter = data.Characters[static_cast<size_t>(mira)];
    record.selectedTacticFromMasterList = data.FindTacticPrototype(tactic);
    record.selectedTactic = tactic;
    record.targetBuilding = data.FindBuilding("Vellamar University");
    if (!record.selectedTacticFromMasterList)
        return nullptr;
    if (!record.selectedTacticFromMasterList->Options.empty()) {
        record.selectedOption = record.selectedTacticFromMasterList->Options[0];
        record.selectedOptionIndex = 0;
    }
    Host().ShowPane(true, TacticSelectorLayout::kPaneNumber);
    game.Frames(3);
    return dynamic_cast<TacticSelectorLayout*>(Host().GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
}

// Each box, in a tactic that lets the player set its days.
struct DayBox {
    const char* tactic;
    int32_t id;
    int32_t plus;
    const char* name;
    int32_t TacticSelectorLayout::*days;
};
const DayBox kDayBoxes[] = {
    {"Mass Protest", TacticSelectorLayout::kDelayId, TacticSelectorLayout::kDelayPlusId, "wait",
     &TacticSelectorLayout::delayDays},
    {"Fundraise", TacticSelectorLayout::kPrepId, TacticSelectorLayout::kPrepPlusId, "prepare",
     &TacticSelectorLayout::prepDays},
    {"Fundraise", TacticSelectorLayout::kExecId, TacticSelectorLayout::kExecPlusId, "execute",
     &TacticSelectorLayout::execDays},
};

// The day boxes at each size: a click on the digits or right of them, End,
// Backspace and "10" keep 10 (or the tactic's limit, shown); a long number
// keeps what the box shows, all of it inside the box; and OK queues the wait
// typed.
TEST(TypedBoxes, TheTacticDaysBoxesKeepWhatIsTypedWhereverTheClick)
{
    for (const auto& [width, height] : {std::pair<int, int>{640, 480}, {800, 600}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        HeadlessGame game(SizedOptions(width, height));
        ASSERT_TRUE(StartGame(game));
        for (const DayBox& day : kDayBoxes) {
            TacticSelectorLayout* selector = OpenSelector(game, day.tactic);
            ASSERT_NE(selector, nullptr) << day.tactic;
            auto* box = dynamic_cast<gbuiSimpleEditBox*>(selector->GetLayout().GetControlById(day.id));
            ASSERT_NE(box, nullptr) << day.name;
            ASSERT_FALSE((box->m_editFlags & GBUI_EDIT_READ_ONLY) || !InteractionWalk::Enabled(*box)) << day.name;
            const LayoutBox at = layoutcheck::SizeBoxOf(*box);
            const float y = (at.top + at.bottom) / 2.0f;
            for (const InteractionWalk::Press press : InteractionWalk::kPresses) {
                for (const auto& [x, place] : {std::pair<float, const char*>{at.left + 3.0f, "on the digits"},
                                               {at.right - 3.0f, "right of the digits"}}) {
                    SCOPED_TRACE(std::string(day.name) + ", a click " + place + ", " +
                                 InteractionWalk::PressName(press));
                    ClickAt(game, x, y, press);
                    game.Key(kEnd);
                    for (int i = 0; i < 6; ++i)
                        game.Key(kBack);
                    game.Type("10");
                    game.Frames(2);
                    const int32_t kept = selector->*day.days;
                    EXPECT_EQ(TextOf(box), std::to_string(kept));
                    if (day.id == TacticSelectorLayout::kDelayId)
                        EXPECT_EQ(kept, 10);
                }
            }
            // More digits than the box shows: what it shows is what is kept,
            // and it shows all of it.
            ClickAt(game, at.right - 3.0f, y, InteractionWalk::Press::OneFrame);
            game.Key(kEnd);
            for (int i = 0; i < 6; ++i)
                game.Key(kBack);
            game.Type("70351");
            game.Frames(2);
            EXPECT_EQ(TextOf(box), std::to_string(selector->*day.days)) << day.name;
            EXPECT_LE(TextWidth(*box), at.right - at.left) << day.name << " holds \"" << TextOf(box) << "\"";
            // And + from there.
            ASSERT_TRUE(game.ClickControl(selector->GetLayout().GetControlById(day.plus)));
            game.Frames(2);
            EXPECT_EQ(TextOf(box), std::to_string(selector->*day.days)) << day.name << " after +";
            EXPECT_LE(TextWidth(*box), at.right - at.left) << day.name << " holds \"" << TextOf(box) << "\" after +";
        }

        // A wait of 10 typed after a click right of the digit goes with OK.
        TacticSelectorLayout* selector = OpenSelector(game, "Mass Protest");
        ASSERT_NE(selector, nullptr);
        auto* wait = selector->GetLayout().GetControlById(TacticSelectorLayout::kDelayId);
        const LayoutBox at = layoutcheck::SizeBoxOf(*wait);
        ClickAt(game, at.right - 3.0f, (at.top + at.bottom) / 2.0f, InteractionWalk::Press::OneFrame);
        game.Key(kEnd);
        for (int i = 0; i < 6; ++i)
            game.Key(kBack);
        game.Type("10");
        gbuiBasicControl* ok = selector->GetLayout().GetControlById(TacticSelectorLayout::kOkId);
        ASSERT_TRUE(ok && !ok->IsOutOfPlay());
        ASSERT_TRUE(game.ClickControl(ok));
        game.Frames(3);
        EXPECT_EQ(GameData::GetCurrent()->TacticUnderConstruction.numDaysDelay, 10);
    }
}

// The days to advance, in the panel's box: typed after a click on the digits
// or right of them, the days kept are the days shown; more than the most
// days shows the most, kept.
TEST(TypedBoxes, TheDaysToAdvanceBoxKeepsWhatIsTyped)
{
    HeadlessGame game(SizedOptions(800, 600));
    ASSERT_TRUE(StartGame(game));
    // The estimate the game opens on, closed by its X.
    GamePane* estimate = Host().GetPaneByNumber(SEControlLayout::kPaneNumber);
    ASSERT_TRUE(estimate && game.ClickControl(estimate->GetLayout().GetControlById(SEControlLayout::kCloseId)));
    game.Frames(2);
    GamePane* panel = Host().GetPaneByNumber(NavPanel::kPaneNumber);
    ASSERT_NE(panel, nullptr);
    gbuiBasicControl* box = panel->GetLayout().GetControlById(NavPanel::kTurnLengthId);
    ASSERT_NE(box, nullptr);
    const LayoutBox at = layoutcheck::SizeBoxOf(*box);
    const float y = (at.top + at.bottom) / 2.0f;
    struct Case {
        const char* typed;
        int32_t kept;
    };
    for (const InteractionWalk::Press press : InteractionWalk::kPresses) {
        for (const float x : {at.left + 3.0f, at.right - 3.0f}) {
            for (const Case& c : {Case{"12", 12}, Case{"45", NavPanel::kMaxDays}}) {
                SCOPED_TRACE(std::string(c.typed) + " after a click at " + std::to_string(std::lround(x)) + ", " +
                             InteractionWalk::PressName(press));
                ClickAt(game, x, y, press);
                game.Key(kEnd);
                for (int i = 0; i < 3; ++i)
                    game.Key(kBack);
                game.Type(c.typed);
                game.Frames(2);
                EXPECT_EQ(InGameRoot::Get()->GetDaysToAdvance(), c.kept);
                EXPECT_EQ(TextOf(box), std::to_string(c.kept));
                EXPECT_LE(TextWidth(*box), at.right - at.left);
            }
        }
    }
}

// A game saved with a tactic under way loads back with the days box showing
// the days to that tactic's end, as it showed them at the save, and
// Advance plays them all.
TEST(TypedBoxes, ALoadedGameShowsTheDaysItsTacticsGive)
{
    HeadlessGame game(SizedOptions(800, 600));
    ASSERT_TRUE(StartGame(game));
    GameData* data = GameData::GetCurrent();
    const int32_t miraIndex = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(miraIndex, 0);
    Character* mira = data->Characters[static_cast<size_t>(miraIndex)];
    Tactic* protest = data->CreateTacticByDisplayName("Mass Protest");
    ASSERT_NE(protest, nullptr);
    protest->TargetBuilding = data->FindBuilding("Vellamar University");
    protest->PrepDaysLeft = 5;
    protest->DaysLeft = 3;
    mira->AddTactic(protest);
    auto* panel = dynamic_cast<NavPanel*>(Host().GetPaneByNumber(NavPanel::kPaneNumber));
    ASSERT_NE(panel, nullptr);
    panel->UpdateTurnLength();
    const int32_t days = InGameRoot::Get()->GetDaysToAdvance();
    ASSERT_GT(days, 1) << "the tactic ends later than tomorrow";
    gbuiBasicControl* box = panel->GetLayout().GetControlById(NavPanel::kTurnLengthId);
    ASSERT_EQ(TextOf(box), std::to_string(days));

    ASSERT_TRUE(game.App().SaveGame("Days.sav"));
    ASSERT_TRUE(ui_test::LoadFromMenu(game, "Days"));
    panel = dynamic_cast<NavPanel*>(Host().GetPaneByNumber(NavPanel::kPaneNumber));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(InGameRoot::Get()->GetDaysToAdvance(), days);
    EXPECT_EQ(TextOf(panel->GetLayout().GetControlById(NavPanel::kTurnLengthId)), std::to_string(days));
}

// The point in the middle of a control, as the player aims.
void ClickMiddle(HeadlessGame& game, const gbuiBasicControl* control, InteractionWalk::Press press)
{
    ASSERT_NE(control, nullptr);
    const LayoutBox at = layoutcheck::SizeBoxOf(*control);
    ClickAt(game, (at.left + at.right) / 2.0f, (at.top + at.bottom) / 2.0f, press);
}

gbuiBasicControl* CoursesControl(int32_t id)
{
    GamePane* page = Host().GetPaneByNumber(SE3A_Cost_Benefit_Analysis::kPaneNumber);
    return page ? page->GetLayout().GetControlById(id) : nullptr;
}

// The courses of action page (section II, tab F) by its buttons.
void ShowCourses(HeadlessGame& game)
{
    if (!Host().IsPaneShown(SEControlLayout::kPaneNumber))
        InGameRoot::Get()->SwitchView(InGameRoot::kEstimateView, true);
    game.Frames(3);
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    ASSERT_TRUE(game.ClickControl(sections.GetLayout().GetControlById(SEControlLayout::kSectionIds + 1)));
    ASSERT_TRUE(game.ClickControl(sections.GetTabButton(5)));
    game.Frames(2);
    ASSERT_TRUE(Host().IsPaneShown(SE3A_Cost_Benefit_Analysis::kPaneNumber));
}

// A click on the course's row in the page's list.
void ClickCourse(HeadlessGame& game, const std::string& name, InteractionWalk::Press press)
{
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(CoursesControl(SE3A_Cost_Benefit_Analysis::kListId));
    ASSERT_NE(list, nullptr);
    for (int32_t row = 0; row < list->GetStringCount(); ++row) {
        if (list->GetString(row) != name)
            continue;
        gbuiBasicControl* item = list->GetItem(row);
        const LayoutBox box = layoutcheck::SizeBoxOf(*item);
        const float scale = (item->m_flags & GBUI_CTRL_SCALED) ? layoutcheck::Height() : 1.0f;
        ClickAt(game, box.left + std::min(40.0f, (box.right - box.left) / 2.0f),
                box.top + list->GetItemHeight() * scale / 2.0f, press);
        ASSERT_EQ(list->GetSelectedIndex(), row) << name;
        return;
    }
    FAIL() << "no course " << name;
}

const CourseOfAction* Course(const std::string& name)
{
    for (const CourseOfAction& course : GameData::GetCurrent()->CoursesOfAction)
        if (course.name == name)
            return &course;
    return nullptr;
}

// Three courses added and each one's costs and benefits typed, going from
// one to another by a click on its row: each keeps its own text, shown when
// its row is chosen, and after a save and a load; whether each click's press
// and release come in one frame or frames apart.
TEST(TypedBoxes, EachCourseOfActionKeepsItsOwnTextsWhateverTheClick)
{
    for (const InteractionWalk::Press press : InteractionWalk::kPresses) {
        SCOPED_TRACE(InteractionWalk::PressName(press));
        HeadlessGame game(SizedOptions(800, 600));
        ASSERT_TRUE(StartGame(game));
        ShowCourses(game);
        for (const char* name : {"March", "Strike", "Boycott"}) {
            ClickMiddle(game, CoursesControl(SE3A_Cost_Benefit_Analysis::kNameId), press);
            game.Type(name);
            ClickMiddle(game, CoursesControl(SE3A_Cost_Benefit_Analysis::kAddId), press);
        }
        ASSERT_NE(Course("Boycott"), nullptr);
        const std::vector<std::pair<std::string, std::string>> typed = {
            {"March", "Crowds in the square."}, {"Boycott", "Shops lose trade."}, {"Strike", "The docks stop."}};
        for (const auto& [name, text] : typed) {
            ClickCourse(game, name, press);
            ClickMiddle(game, CoursesControl(SE3A_Cost_Benefit_Analysis::kCostId), press);
            game.Key(kEnd);
            game.Type(text);
        }
        // Each course's row shows its own text, and the game holds it.
        for (const bool reloaded : {false, true}) {
            SCOPED_TRACE(reloaded ? "after a save and a load" : "as typed");
            for (const auto& [name, text] : typed) {
                ClickCourse(game, name, press);
                ASSERT_NE(Course(name), nullptr);
                EXPECT_EQ(Course(name)->costAndBenefit, text) << name;
                EXPECT_EQ(TextOf(CoursesControl(SE3A_Cost_Benefit_Analysis::kCostId)), text) << name;
            }
            if (!reloaded) {
                ASSERT_TRUE(game.App().SaveGame("Courses.sav"));
                ASSERT_TRUE(ui_test::LoadFromMenu(game, "Courses"));
                ShowCourses(game);
            }
        }
    }
}

// The control a Tab reaches names itself by kind, id and text.
std::string Named(const gbuiBasicControl* control)
{
    if (!control)
        return "no control";
    return std::string(typeid(*control).name()) + " " + std::to_string(control->m_id) + " \"" + TextOf(control) + "\"";
}

// The key with the left Shift held, as the keyboard tells it: Shift and
// left Shift down.
void ShiftKey(HeadlessGame& game, WPARAM key)
{
    for (const WPARAM shift : {kShift, kLeftShift})
        platform::win32::SetKeyDown(static_cast<int>(shift), true);
    game.Key(key);
    for (const WPARAM shift : {kShift, kLeftShift})
        platform::win32::SetKeyDown(static_cast<int>(shift), false);
}

// The stops of Tab from `start` round to it again, each a control that takes
// keys; then Shift+Tab goes round them the other way back to `start`.
std::vector<gbuiBasicControl*> TabRound(HeadlessGame& game, gbuiBasicControl* start)
{
    gbuiBasicControl*& active = gbuiBasicControl::GetRoles().active;
    std::vector<gbuiBasicControl*> stops{start};
    for (int i = 0; i < 20 && (i == 0 || active != start); ++i) {
        game.Key(kTab);
        if (!active) {
            ADD_FAILURE() << "Tab after " << Named(stops.back()) << " leaves no control with the keys";
            return stops;
        }
        EXPECT_TRUE(active->TakesKeys()) << Named(active);
        if (active != start)
            stops.push_back(active);
    }
    EXPECT_EQ(active, start) << "Tab comes round to " << Named(start);
    for (size_t i = stops.size(); i-- > 0;) {
        ShiftKey(game, kTab);
        EXPECT_EQ(active, stops[i]) << Named(active) << " where " << Named(stops[i]) << " comes";
    }
    return stops;
}

// The Save pop-up: an empty name refused leaves the keys in the name box;
// Tab goes round its controls that take keys and Shift+Tab back.
TEST(TypedBoxes, TheSavePopupKeepsTheKeysInItsControls)
{
    HeadlessGame game(SizedOptions(800, 600));
    ASSERT_TRUE(StartGame(game));
    for (const char* save : {"Alpha.sav", "Beta.sav"})
        ASSERT_TRUE(game.App().SaveGame(save)) << save;
    Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber);
    game.Frames(3);
    GamePane* popup = Host().GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber);
    ASSERT_NE(popup, nullptr);
    auto control = [&](int32_t id) { return popup->GetLayout().GetControlById(id); };
    gbuiBasicControl* name = control(LayoutPopupSaveGame::kNameId);
    ASSERT_NE(name, nullptr);
    name->SetText("");
    ClickMiddle(game, control(LayoutPopupSaveGame::kSaveId), InteractionWalk::Press::OneFrame);
    ASSERT_EQ(TextOf(control(LayoutPopupSaveGame::kTitleId)), LayoutPopupSaveGame::kNoName);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, name) << Named(gbuiBasicControl::GetRoles().active);
    game.Type("quick");
    EXPECT_EQ(TextOf(name), "quick");

    // Round by Tab: the name box, a row of the saves list, the buttons, and
    // back.
    const std::vector<gbuiBasicControl*> stops = TabRound(game, name);
    auto stopIn = [&](int32_t id) {
        return std::count_if(stops.begin(), stops.end(),
                             [&](gbuiBasicControl* c) { return layoutcheck::Around(control(id), c); });
    };
    EXPECT_EQ(stopIn(LayoutPopupSaveGame::kListId), 1);
    EXPECT_EQ(stopIn(LayoutPopupSaveGame::kSaveId), 1);
    EXPECT_EQ(stopIn(LayoutPopupSaveGame::kCancelId), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, name);
    // Tab into the box chooses its text: what is typed takes its place.
    game.Type("later");
    EXPECT_EQ(TextOf(name), "later");
}

// A character no save name holds, typed into the Save pop-up's name box:
// the box keeps what it had, the letters after it are taken, and the title
// tells the player which characters a name takes. The window gives a letter
// its code page lacks as 0x81, a byte no letter of the code page has.
TEST(TypedBoxes, TheSaveBoxTakesNoCharacterItsNamesCannotHold)
{
    HeadlessGame game(SizedOptions(800, 600));
    ASSERT_TRUE(StartGame(game));
    Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber);
    game.Frames(3);
    GamePane* popup = Host().GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber);
    ASSERT_NE(popup, nullptr);
    gbuiBasicControl* name = popup->GetLayout().GetControlById(LayoutPopupSaveGame::kNameId);
    gbuiBasicControl* title = popup->GetLayout().GetControlById(LayoutPopupSaveGame::kTitleId);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(title, nullptr);
    const struct {
        const char* what;
        std::string typed;
    } cases[] = {
        {"a letter outside the code page", std::string(1, platform::win32::kTypedNotInCodePage)},
        {"an accented letter", "\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        name->SetText("");
        ClickMiddle(game, name, InteractionWalk::Press::OneFrame);
        ASSERT_EQ(gbuiBasicControl::GetRoles().active, name) << Named(gbuiBasicControl::GetRoles().active);
        const std::string before = TextOf(title);
        game.Type("ab" + c.typed + "c");
        game.Frames(2);
        EXPECT_EQ(TextOf(name), "abc");
        EXPECT_EQ(TextOf(title), LayoutPopupSaveGame::kLettersOnly) << "the title was " << before;
    }
}

// The Load Saved Game screen: Tab goes round the saves list and its buttons.
TEST(TypedBoxes, TheLoadScreenTabsRoundItsControls)
{
    HeadlessGame game(SizedOptions(800, 600));
    ASSERT_TRUE(StartGame(game));
    for (const char* save : {"Alpha.sav", "Beta.sav"})
        ASSERT_TRUE(game.App().SaveGame(save)) << save;
    ASSERT_TRUE(GameApp::SetCurrentScreen(new MainMenuScreen()));
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    game.App().ClearGame();
    ASSERT_TRUE(game.Click(MainMenuPane::kLoadGame));
    game.Frames(3);
    // A click on a save's row gives the list the keys.
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(game.Control(SavedHeaderListPane::kListId));
    ASSERT_TRUE(list && list->GetStringCount() >= 2);
    ASSERT_TRUE(game.ClickControl(list->GetItem(1)));
    game.Frames(2);
    gbuiBasicControl* start = gbuiBasicControl::GetRoles().active;
    ASSERT_NE(start, nullptr);
    const std::vector<gbuiBasicControl*> stops = TabRound(game, start);
    for (int32_t id : {SavedHeaderListPane::kListId, SavedHeaderListPane::kLoadId, SavedHeaderListPane::kBackId})
        EXPECT_EQ(std::count_if(stops.begin(), stops.end(),
                                [&](gbuiBasicControl* c) { return layoutcheck::Around(game.Control(id), c); }),
                  1)
            << id;
}

}  // namespace typed_boxes

