// The tactics queue in a running Sample game, driven by the pointer: its
// columns scroll as one under the wheel, and after each day of Advance it
// shows the model's queue, with the dates the model holds; and a tactic's
// chosen option is the one queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Building.h"
#include "CTacticUnderConstruction.h"
#include "Neighborhood.h"
#include "Character.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "PaneHost.h"
#include "Phase.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "TacticsQueue.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "sDate.h"

namespace {

using fakes::HeadlessGame;

bool EnterQueueSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateCloseId = 135;

// The message pane closed, and kept closed over a few frames (a turn's
// end opens it a frame or two later).
void CloseMessages(HeadlessGame& game)
{
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    for (int i = 0; i < 10; ++i) {
        if (host->IsPaneShown(UnifiedMessagePane::kPaneNumber))
            host->ShowPane(false, UnifiedMessagePane::kPaneNumber);
        game.Frames(1);
    }
}

// The queue opened by the navigation panel's button, the message pane a
// warning may have opened closed.
TacticsQueue* OpenQueue(HeadlessGame& game)
{
    // The game opens on the strategic estimate: its close shows the HUD.
    if (!game.ClickControl(PaneControl(kEstimatePane, kEstimateCloseId)))
        return nullptr;
    if (!game.ClickControl(PaneControl(NavPanel::kPaneNumber, NavPanel::kTacticsQueueId)))
        return nullptr;
    if (!ui_test::FramesUntil(game, 60, [] { return TacticsQueue::GetShown() != nullptr; }))
        return nullptr;
    CloseMessages(game);
    return TacticsQueue::GetShown();
}

Character* EmptiedCharacter(const char* name)
{
    GameData* data = GameData::GetCurrent();
    Character* c = data ? data->FindCharacter(name) : nullptr;
    if (!c)
        return nullptr;
    while (!c->TacticQueue.empty()) {
        delete c->TacticQueue.back();
        c->TacticQueue.pop_back();
    }
    return c;
}

gbuiScrollableListOfStrings* Column(TacticsQueue& queue, int32_t id)
{
    return dynamic_cast<gbuiScrollableListOfStrings*>(queue.GetLayout().GetControlById(id));
}

constexpr int32_t kColumns[] = {TacticsQueue::kStatusColumnId, TacticsQueue::kTacticColumnId,
                                TacticsQueue::kCoordinatorColumnId, TacticsQueue::kDatesColumnId,
                                TacticsQueue::kMoneyColumnId, TacticsQueue::kManpowerColumnId};

// The middle of a control's hot spot as a window message's point.
LPARAM Middle(const gbuiBasicControl& control)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    x += (control.m_hotspot.left + control.m_hotspot.right) / 2.0f;
    y += (control.m_hotspot.top + control.m_hotspot.bottom) / 2.0f;
    return MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y)));
}

// One notch of the wheel (negative: towards the player) over the control's
// middle, the pointer moved there first.
void WheelOver(HeadlessGame& game, const gbuiBasicControl& control, int notches)
{
    const LPARAM at = Middle(control);
    game.Post(WM_MOUSEMOVE, 0, at);
    game.Frames(1);
    game.Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(notches * WHEEL_DELTA))), at);
    game.Frames(1);
}

// A click with its press and release a frame apart, at the control's
// middle.
bool SlowClick(HeadlessGame& game, const gbuiBasicControl* control)
{
    if (!control)
        return false;
    const LPARAM at = Middle(*control);
    game.Post(WM_MOUSEMOVE, 0, at);
    game.Frames(1);
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    game.Frames(1);
    game.Post(WM_LBUTTONUP, 0, at);
    game.Frames(1);
    return true;
}

TEST(TacticsQueueScreen, TheWheelOverAnyColumnScrollsThemAllAsOne)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterQueueSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = EmptiedCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    for (int i = 0; i < 9; ++i) {
        Tactic* t = data->CreateTacticByDisplayName("Mass Protest");
        ASSERT_NE(t, nullptr);
        t->TargetBuilding = data->FindBuilding("Vellamar University");
        mira->AddTactic(t);
    }
    TacticsQueue* queue = OpenQueue(game);
    ASSERT_NE(queue, nullptr);
    ASSERT_GE(queue->GetRows().size(), 9u);
    auto positions = [&] {
        std::vector<float> at;
        for (int32_t id : kColumns)
            at.push_back(Column(*queue, id) ? Column(*queue, id)->GetVerticalScrollPosition() : -1.0f);
        return at;
    };
    // Down over each column in turn, then back up over the first: every
    // column always stands where the tactic column stands.
    float last = 0.0f;
    for (int32_t over : {TacticsQueue::kCoordinatorColumnId, TacticsQueue::kDatesColumnId,
                         TacticsQueue::kTacticColumnId, TacticsQueue::kManpowerColumnId,
                         TacticsQueue::kStatusColumnId}) {
        SCOPED_TRACE(over);
        gbuiScrollableListOfStrings* column = Column(*queue, over);
        ASSERT_NE(column, nullptr);
        WheelOver(game, *column, -1);
        const std::vector<float> at = positions();
        EXPECT_GT(at[1], last);
        EXPECT_EQ(at, std::vector<float>(at.size(), at[1]));
        last = at[1];
    }
    for (int i = 0; i < 6; ++i)
        WheelOver(game, *Column(*queue, TacticsQueue::kMoneyColumnId), 1);
    EXPECT_EQ(positions(), std::vector<float>(std::size(kColumns), 0.0f));
}

// A tactic already its coordinator's current one but not yet begun (its
// first day moved later) cannot be cancelled, as the queue's buttons allow
// only queued tactics to be; with the pointer on the greyed Cancel the queue
// says why and when the tactic begins. A queued one keeps Cancel.
TEST(TacticsQueueScreen, ACurrentTacticNotYetBegunSaysWhyCancelIsGreyed)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterQueueSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = EmptiedCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    Tactic* waiting = data->CreateTacticByDisplayName("Mass Protest");
    ASSERT_NE(waiting, nullptr);
    waiting->TargetBuilding = data->FindBuilding("Vellamar University");
    waiting->bDispersible = false;
    delete mira->CurrentTactic;
    mira->CurrentTactic = nullptr;
    mira->AddTactic(waiting);
    ASSERT_EQ(mira->TacticQueue.size(), 1u);
    mira->TacticQueue.clear();
    mira->CurrentTactic = waiting;
    waiting->StartingDay = data->DayCount + 4;
    waiting->EndingDay = data->DayCount + 9;
    Tactic* queued = data->CreateTacticByDisplayName("Mass Protest");
    ASSERT_NE(queued, nullptr);
    mira->AddTactic(queued);

    TacticsQueue* queue = OpenQueue(game);
    ASSERT_NE(queue, nullptr);
    auto rowOf = [&](const Tactic* t) {
        const auto& rows = queue->GetRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].tactic == t)
                return static_cast<int32_t>(i);
        }
        return -1;
    };
    gbuiScrollableListOfStrings* names = Column(*queue, TacticsQueue::kTacticColumnId);
    ASSERT_NE(names, nullptr);
    gbuiBasicControl* cancel = queue->GetLayout().GetControlById(TacticsQueue::kCancelId);
    ASSERT_NE(cancel, nullptr);
    sDate begins = data->StartDate;
    begins.AddDays(waiting->StartingDay);
    const struct {
        const Tactic* tactic;
        bool cancellable;
        std::string tip;
    } cases[] = {
        {queued, true, "Click to cancel the selected Tactic."},
        {waiting, false,
         "This Tactic is its coordinator's current Tactic, so it is no longer in the queue to cancel, though it "
         "begins only on " + begins.Format() + ". It cannot be discontinued: it runs to its end."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        const int32_t row = rowOf(c.tactic);
        ASSERT_GE(row, 0);
        // A click on the middle of the row's name.
        ASSERT_NE(names->GetItem(row), nullptr);
        const fakes::LayoutBox box = fakes::layoutcheck::SizeBoxOf(*names->GetItem(row));
        game.ClickAt(static_cast<int>((box.left + box.right) / 2), static_cast<int>((box.top + box.bottom) / 2));
        ASSERT_EQ(names->GetSelectedIndex(), row);
        EXPECT_EQ((cancel->m_state & GBUI_STATE_DISABLED) == 0, c.cancellable);
        // The pointer rests on Cancel: its tooltip.
        game.Post(WM_MOUSEMOVE, 0, Middle(*cancel));
        TooltipLayer* tips = GetPaneTooltipLayer();
        ASSERT_TRUE(ui_test::FramesUntil(game, 200, [&] {
            const gbuiBasicControl* tip = tips ? tips->GetTooltipControl() : nullptr;
            return tip && tip->GetText() && c.tip == tip->GetText();
        }));
        game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(5, 590));
        game.Frames(2);
    }
    // Nothing was cancelled by looking.
    EXPECT_EQ(mira->CurrentTactic, waiting);
    EXPECT_EQ(mira->TacticQueue.size(), 1u);
}

// The game menu opened over the queue by Escape, the pointer moved under
// it onto where Cancel lies, the menu closed by Escape: Cancel's tooltip
// comes as the pointer rests there and goes once the pointer moves on to a
// column header, which has none, rather than staying drawn below it.
TEST(TacticsQueueScreen, ATooltipGoesWithThePointerAfterTheGameMenuCloses)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterQueueSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = EmptiedCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    Tactic* queued = data->CreateTacticByDisplayName("Mass Protest");
    ASSERT_NE(queued, nullptr);
    mira->AddTactic(queued);
    TacticsQueue* queue = OpenQueue(game);
    ASSERT_NE(queue, nullptr);
    ASSERT_FALSE(queue->GetRows().empty());
    gbuiBasicControl* cancel = queue->GetLayout().GetControlById(TacticsQueue::kCancelId);
    gbuiBasicControl* header = queue->GetLayout().GetControlById(TacticsQueue::kSortManpowerId);
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(header, nullptr);
    TooltipLayer* tips = GetPaneTooltipLayer();
    ASSERT_NE(tips, nullptr);
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    auto shot = [&](const char* name) {
        const std::filesystem::path path = game.Folder() / name;
        platform::d3d9::RgbaImage image;
        EXPECT_TRUE(game.Shot(path.string()) && platform::d3d9::ReadPng(path.string(), &image)) << name;
        return image;
    };

    // The queue as drawn with the pointer on the header and no tooltip.
    game.Post(WM_MOUSEMOVE, 0, Middle(*header));
    game.Advance(1.5);
    ASSERT_TRUE(tips->IsHidden());
    const platform::d3d9::RgbaImage before = shot("before.png");

    game.Key(VK_ESCAPE);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return host->IsPaneShown(LayoutPopupMenu::kPaneNumber); }));
    game.Post(WM_MOUSEMOVE, 0, Middle(*cancel));
    game.Advance(1.5);
    EXPECT_TRUE(tips->IsHidden()) << "a tooltip of the queue over the game menu";
    game.Key(VK_ESCAPE);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return !host->IsPaneShown(LayoutPopupMenu::kPaneNumber); }));
    const gbuiBasicControl* tip = tips->GetTooltipControl();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [&] {
        return !tips->IsHidden() && tip->GetText() &&
               std::string(tip->GetText()) == "Click to cancel the selected Tactic.";
    })) << (tip->GetText() ? tip->GetText() : "");
    const int left = static_cast<int>(tip->m_x), top = static_cast<int>(tip->m_y);
    const int right = left + static_cast<int>(tip->m_w), bottom = top + static_cast<int>(tip->m_h);
    // Its white letters where it stands.
    EXPECT_GT(ui_test::LightPixels(shot("tip.png"), left, top, right, bottom, 240), 20);

    game.Post(WM_MOUSEMOVE, 0, Middle(*header));
    game.Advance(1.5);
    EXPECT_TRUE(tips->IsHidden()) << "the pointer on the People header shows \"" << (tip->GetText() ? tip->GetText() : "")
                                  << "\"";
    // Where it stood, the queue as it was drawn before the menu: no letter
    // of it left, and no box over the buttons.
    const platform::d3d9::RgbaImage after = shot("after.png");
    EXPECT_EQ(ui_test::LightPixels(after, left, top, right, bottom, 240), 0);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    int changed = 0;
    for (int y = std::max(top, 0); y < bottom && y < static_cast<int>(after.height); ++y) {
        for (int x = std::max(left, 0); x < right && x < static_cast<int>(after.width); ++x) {
            const size_t at = (static_cast<size_t>(y) * after.width + static_cast<size_t>(x)) * 4;
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(after.pixels[at + c] - before.pixels[at + c]) > 12) {
                    ++changed;
                    break;
                }
            }
        }
    }
    EXPECT_LT(changed, (right - left) * (bottom - top) / 20) << left << "," << top << " to " << right << "," << bottom;
}

// The pointer moves from the queue's Show All straight onto the bar's days
// box: Show All's tooltip goes and the days box's comes, though the queue
// reads the end of Show All's hover after the bar has read the start of
// the days box's.
TEST(TacticsQueueScreen, TheTooltipOfTheControlEnteredOutlivesTheHoverLeftInAnotherPane)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterQueueSample(game));
    TacticsQueue* queue = OpenQueue(game);
    ASSERT_NE(queue, nullptr);
    gbuiBasicControl* showAll = queue->GetLayout().GetControlById(TacticsQueue::kShowAllId);
    gbuiBasicControl* days = PaneControl(NavPanel::kPaneNumber, NavPanel::kTurnLengthId);
    ASSERT_NE(showAll, nullptr);
    ASSERT_NE(days, nullptr);
    TooltipLayer* tips = GetPaneTooltipLayer();
    ASSERT_NE(tips, nullptr);
    const gbuiBasicControl* tip = tips->GetTooltipControl();
    ASSERT_NE(tip, nullptr);
    auto showing = [&](const std::string& text) {
        return !tips->IsHidden() && tip->GetText() && text == tip->GetText();
    };
    game.Post(WM_MOUSEMOVE, 0, Middle(*showAll));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 200, [&] { return showing("Click to view all of your Characters' Tactics"); }));
    game.Post(WM_MOUSEMOVE, 0, Middle(*days));
    EXPECT_TRUE(ui_test::FramesUntil(game, 200, [&] { return showing("Turn Length"); }))
        << (tips->IsHidden() ? "hidden" : "shown") << " \"" << (tip->GetText() ? tip->GetText() : "") << "\"";
    // Drawn: its white letters in its box.
    const std::filesystem::path path = game.Folder() / "days.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(path.string()) && platform::d3d9::ReadPng(path.string(), &image));
    const int left = static_cast<int>(tip->m_x), top = static_cast<int>(tip->m_y);
    EXPECT_GT(ui_test::LightPixels(image, left, top, left + static_cast<int>(tip->m_w),
                                   top + static_cast<int>(tip->m_h), 240),
              20);
}

// The rows the queue lists against what the model's queue gives now: the
// same tactics in the same kinds, and each one's dates as the model holds
// them.
// The days on which the tactics were seen to start and to finish, as the
// days pass.
struct SeenDays {
    std::map<const Tactic*, int32_t> started, finished;
    int32_t firstDay = -1;  // what had ended before it is not known

    void Note(const GameData& game)
    {
        if (firstDay < 0)
            firstDay = game.DayCount;
        for (const Character* c : game.Characters) {
            if (!c)
                continue;
            if (c->CurrentTactic && c->CurrentTactic->DateStarted != 0)
                started.emplace(c->CurrentTactic, game.DayCount);
            for (const Tactic* t : c->CompletedTactics) {
                if (t && t->DateStarted != 0)
                    started.emplace(t, game.DayCount);
                finished.emplace(t, game.DayCount);
            }
        }
    }
};

std::string DayText(const GameData& game, int32_t day)
{
    sDate date = game.StartDate;
    date.AddDays(day);
    return date.Format();
}

void ExpectQueueAsTheModelHolds(TacticsQueue& queue, int day, const SeenDays& seen)
{
    SCOPED_TRACE("day " + std::to_string(day));
    GameData* data = GameData::GetCurrent();
    const std::vector<TacticsQueue::Row> model = TacticsQueue::CollectRows(*data, *queue.GetView(), 99999);
    const std::vector<TacticsQueue::Row>& shown = queue.GetRows();
    ASSERT_EQ(shown.size(), model.size());
    gbuiScrollableListOfStrings* dates = Column(queue, TacticsQueue::kDatesColumnId);
    ASSERT_NE(dates, nullptr);
    for (size_t i = 0; i < model.size(); ++i) {
        EXPECT_EQ(shown[i].tactic, model[i].tactic) << i;
        EXPECT_EQ(shown[i].kind, model[i].kind) << i;
        const gbuiStatic* cell = dates->GetItem(static_cast<int32_t>(i));
        ASSERT_NE(cell, nullptr);
        const std::string text = cell->GetText() ? cell->GetText() : "";
        EXPECT_EQ(text, TacticsQueue::FormatDates(*data, *model[i].tactic, model[i].kind)) << i;
        // A completed tactic is dated from the day it started to the day it
        // finished, as they were seen to pass.
        if (model[i].kind == TacticsQueue::kCompleted) {
            const auto start = seen.started.find(model[i].tactic);
            const auto end = seen.finished.find(model[i].tactic);
            ASSERT_NE(end, seen.finished.end()) << i;
            if (end->second == seen.firstDay)
                continue;
            const std::string from = start == seen.started.end() ? std::string("N/A        ")
                                                                 : DayText(*data, start->second);
            EXPECT_EQ(text, from + " - " + DayText(*data, end->second)) << i;
        }
    }
}

TEST(TacticsQueueScreen, AdvanceShowsTheModelsQueueAfterEveryDay)
{
    // No city scenes: the days pass on the queue's view.
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterQueueSample(game));
    GameData* data = GameData::GetCurrent();
    InGameRoot* root = InGameRoot::Get();
    for (VictoryCondition* condition : data->VictoryConditions)
        condition->selectedAsVC = true;
    Character* mira = EmptiedCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    // Short tactics, one after the other.
    for (int i = 0; i < 3; ++i) {
        Tactic* t = data->CreateTacticByDisplayName("Distribute Literature");
        ASSERT_NE(t, nullptr);
        t->PrepDaysLeft = 0;
        t->DaysLeft = 1;
        const Building* university = data->FindBuilding("Vellamar University");
        ASSERT_NE(university, nullptr);
        t->TargetNeighborhood = university->InNeighborhood;
        mira->AddTactic(t);
    }
    mira->RescheduleQueue();
    TacticsQueue* queue = OpenQueue(game);
    ASSERT_NE(queue, nullptr);
    // Completed tactics listed too, by the pointer; the toggle looks pressed.
    gbuiBasicControl* completed = queue->GetLayout().GetControlById(TacticsQueue::kCompletedId);
    ASSERT_TRUE(game.ClickControl(completed));
    ASSERT_TRUE(queue->GetView()->m_showCompleted);
    EXPECT_NE(completed->m_state & GBUI_STATE_SELECTED, 0u);
    SeenDays seen;
    seen.Note(*data);
    ExpectQueueAsTheModelHolds(*queue, 0, seen);
    root->SetDaysToAdvance(1);
    for (int day = 1; day <= 4; ++day) {
        const int32_t before = data->DayCount;
        ASSERT_TRUE(SlowClick(game, PaneControl(NavPanel::kPaneNumber, NavPanel::kAdvanceId)));
        ASSERT_TRUE(ui_test::FramesUntil(game, 3000, [&] {
            return data->DayCount > before && !root->IsAdvancing() && !root->IsTurnOverlayBusy() &&
                   !root->IsTurnOverlayFadingOut();
        }));
        // The day's messages open their pane over the HUD: closed, the queue
        // and the Advance button are in view again.
        CloseMessages(game);
        ASSERT_EQ(TacticsQueue::GetShown(), queue);
        seen.Note(*data);
        ExpectQueueAsTheModelHolds(*queue, day, seen);
    }
}

}  // namespace

namespace {

// Display Symbol with Posters chosen is queued as posters, not graffiti:
// the option the player picked is the one carried out and reported.
TEST(TacticsSubmitGame, APostersDisplayIsQueuedAsPosters)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterQueueSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = EmptiedCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    for (const char* chosen : {"Posters", "Graffiti"}) {
        SCOPED_TRACE(chosen);
        const Tactic* prototype = data->FindTacticPrototype("Display Symbol");
        ASSERT_NE(prototype, nullptr);
        const auto found = std::find(prototype->Options.begin(), prototype->Options.end(), chosen);
        ASSERT_NE(found, prototype->Options.end());
        CTacticUnderConstruction& record = data->TacticUnderConstruction;
        record.Reset();
        record.selectedCharacter = mira;
        record.selectedTacticFromMasterList = data->FindTacticPrototype("Display Symbol");
        record.selectedTactic = "Display Symbol";
        record.selectedOption = chosen;
        record.selectedOptionIndex = static_cast<int32_t>(found - prototype->Options.begin());
        record.targetNeighborhood = data->GetNeighborhood(0);
        ASSERT_NE(record.targetNeighborhood, nullptr);
        PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
        auto* assembly = dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber));
        ASSERT_NE(assembly, nullptr);
        // Whichever of the player's characters may display the symbol there.
        const Tactic* queued = nullptr;
        for (Character* actor : data->Characters) {
            if (!actor || actor->Allegiance != data->ActiveAlliance || queued)
                continue;
            record.selectedCharacter = actor;
            const size_t before = actor->TacticQueue.size();
            assembly->SubmitTactic();
            if (actor->TacticQueue.size() == before + 1)
                queued = actor->TacticQueue.back();
            record.selectedCharacter = nullptr;
        }
        ASSERT_NE(queued, nullptr);
        ASSERT_GE(queued->SelectedOption, 0);
        ASSERT_LT(static_cast<size_t>(queued->SelectedOption), queued->Options.size());
        EXPECT_EQ(queued->Options[static_cast<size_t>(queued->SelectedOption)], chosen);
        EXPECT_NE(TacticsQueue::FormatTactic(*queued).find(std::string("(") + chosen + ")"), std::string::npos);
    }
}

}  // namespace
