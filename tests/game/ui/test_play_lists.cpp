// The scrollable lists whose rows a handler answers, played by pointer on
// the shipped Sample at 800 x 600, headless: a click on a row reaches the
// screen that owns the list, which acts on the row chosen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "Character.h"
#include "EstimateClicks.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PlayScript.h"
#include "SE1B_DemographicsPages.h"
#include "SE2B_Pillars_Support.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SEControlLayout.h"
#include "SavePopups.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticsQueue.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "platform/d3d9/PngFile.h"

// Named, not anonymous: a unity batch joins this file to the other
// play-through tests.
namespace play_lists {

using fakes::HeadlessGame;
using fakes::Rgb;

using fakes::DrawnGameOptions;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

gbuiScrollableListOfStrings* ListOf(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? dynamic_cast<gbuiScrollableListOfStrings*>(p->GetLayout().GetControlById(id)) : nullptr;
}

// The row whose text is `text`; -1 when none is.
int32_t RowOf(const gbuiScrollableListOfStrings& list, const std::string& text)
{
    for (int32_t row = 0; row < list.GetStringCount(); ++row) {
        if (list.GetString(row) == text)
            return row;
    }
    return -1;
}

gbuiScrollableListOfStrings* QueueColumn(int32_t id)
{
    TacticsQueue* queue = TacticsQueue::GetShown();
    return queue ? dynamic_cast<gbuiScrollableListOfStrings*>(queue->GetLayout().GetControlById(id)) : nullptr;
}

// The screen rectangle of a row, in pixels: its rows carry no hot spot, so
// its height is how far down the list finds the row.
struct RowBox {
    float left, top, height;
};
bool RowBoxOf(gbuiScrollableListOfStrings& list, int32_t row, RowBox* box)
{
    const gbuiBasicControl* item = list.GetItem(row);
    if (!item)
        return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    item->GetScreenPosition(x, y, z);
    float height = 1.0f;
    while (height < 100.0f && list.GetRowAt(x + 12.0f, y + height) == row)
        ++height;
    *box = RowBox{x, y, height};
    return height > 2.0f;
}

// A click a little inside the row's left end, half its height down.
bool ClickRow(HeadlessGame& game, gbuiScrollableListOfStrings& list, int32_t row)
{
    RowBox box{};
    if (!RowBoxOf(list, row, &box))
        return false;
    game.ClickAt(static_cast<int32_t>(box.left + 12.0f), static_cast<int32_t>(box.top + box.height / 2.0f));
    return true;
}

// The pointer comes to rest half way down the row; the tooltip's text once
// shown, or empty when none is within the frame limit.
std::string HoverRow(HeadlessGame& game, gbuiScrollableListOfStrings& list, int32_t row)
{
    RowBox box{};
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (!tooltip || !RowBoxOf(list, row, &box))
        return {};
    tooltip->Hide();
    const int x = static_cast<int>(box.left + 12.0f), y = static_cast<int>(box.top + box.height / 2.0f);
    auto at = [](int px, int py) { return MAKELPARAM(WORD(uint16_t(px)), WORD(uint16_t(py))); };
    game.Post(WM_MOUSEMOVE, 0, at(x, y));
    game.Frames(2);
    game.Post(WM_MOUSEMOVE, 0, at(x + 2, y));
    auto text = [&] {
        const char* t = tooltip->GetTooltipControl() ? tooltip->GetTooltipControl()->GetText() : nullptr;
        return std::string(!tooltip->IsHidden() && t ? t : "");
    };
    ui_test::FramesUntil(game, 300, [&] { return !text().empty(); });
    return text();
}

bool Selected(const gbuiScrollableListOfStrings& list, int32_t row)
{
    const gbuiStatic* item = list.GetItem(row);
    return item && (item->m_state & GBUI_STATE_SELECTED);
}

using ui_test::Shot;

// A pixel near the left end of a row, before its text: the row's own
// ground.
Rgb RowGround(const platform::d3d9::RgbaImage& image, gbuiScrollableListOfStrings& list, int32_t row)
{
    RowBox box{};
    EXPECT_TRUE(RowBoxOf(list, row, &box));
    return fakes::PixelOf(image, static_cast<uint32_t>(box.left + 2.0f),
                          static_cast<uint32_t>(box.top + box.height / 2.0f));
}

bool Near(Rgb a, Rgb b, int tolerance = 12)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A double click on the scenario's row starts it.
TEST(PlayLists, ADoubleClickedScenarioStarts)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame));
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(game.Control(ScenarioSelectorPane::kListId));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetStringCount(), 0);
    ASSERT_TRUE(ClickRow(game, *list, 0));
    ASSERT_TRUE(ClickRow(game, *list, 0));
    EXPECT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
}

// In one new game: a row clicked in each list does what its screen says,
// and the list lights the row the screen keeps.
TEST(PlayLists, EachListAnswersARowClicked)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
                ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    game.Frames(30);
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    Group* lantern = data->FindGroup("The Lantern");
    ASSERT_NE(lantern, nullptr);
    const bool wasPillar = lantern->IsPillarOfSupport;
    data->CoursesOfAction = {{"General strike", "Costly", ""}, {"Vigil", "Cheap", ""}};
    Character* mira = data->Characters[static_cast<size_t>(data->FindCharacterWithIndex("Mira Solvane"))];
    for (int i = 0; i < 2; ++i) {
        Tactic* t = data->CreateTacticByDisplayName("Mass Protest");
        ASSERT_NE(t, nullptr);
        mira->AddTactic(t);
    }
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(49));

    // What opens the list, the list, the row clicked and what must hold after.
    const struct {
        const char* what;
        std::function<gbuiScrollableListOfStrings*()> open;
        std::function<int32_t(gbuiScrollableListOfStrings&)> row;
        std::function<bool(gbuiScrollableListOfStrings&, int32_t)> holds;
    } cases[] = {
        {"a group in the pillars of support turns into a pillar",
         [&] {
             sections.ShowSection(1, 1);
             return ListOf(SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kNamesId);
         },
         [](gbuiScrollableListOfStrings& list) { return RowOf(list, "The Lantern"); },
         [&](gbuiScrollableListOfStrings& list, int32_t) {
             const int32_t row = RowOf(list, "The Lantern");
             return lantern->IsPillarOfSupport != wasPillar && Selected(list, row) == lantern->IsPillarOfSupport;
         }},
        {"a course of action shows its costs",
         [&] {
             sections.ShowSection(1, 5);
             return ListOf(SE3A_Cost_Benefit_Analysis::kPaneNumber, SE3A_Cost_Benefit_Analysis::kListId);
         },
         [](gbuiScrollableListOfStrings&) { return 1; },
         [&](gbuiScrollableListOfStrings& list, int32_t row) {
             gbuiBasicControl* cost = Host()
                                          .GetPaneByNumber(SE3A_Cost_Benefit_Analysis::kPaneNumber)
                                          ->GetLayout()
                                          .GetControlById(SE3A_Cost_Benefit_Analysis::kCostId);
             return Selected(list, row) && cost && std::string(cost->GetText()) == "Cheap";
         }},
        {"a policy clicked leaves the key policies lit, and only them",
         [&] {
             sections.ShowSection(0, 1);
             game.Frames(5);
             if (!ui_test::ClickDemographicsEntry(game, "Mira Solvane") || !ui_test::ClickEstimateView(game, 3))
                 return static_cast<gbuiScrollableListOfStrings*>(nullptr);
             game.Frames(5);
             return ListOf(SE1B_Demographics_Policies::kPaneNumber, SE1B_DemographicsPage::kListId);
         },
         [&](gbuiScrollableListOfStrings& list) {
             // The first policy that is not a key one (row 0 heads a category).
             for (int32_t row = 1; row < list.GetStringCount(); ++row) {
                 if (!Selected(list, row) && RowOf(list, list.GetString(row)) == row)
                     return row;
             }
             return -1;
         },
         [&](gbuiScrollableListOfStrings& list, int32_t row) {
             int32_t lit = 0;
             for (int32_t r = 0; r < list.GetStringCount(); ++r)
                 lit += Selected(list, r);
             int32_t keys = 0;
             for (size_t p = 0; p < mira->KeyPolicies.size(); ++p)
                 keys += mira->KeyPolicies[p] != 0;
             return !Selected(list, row) && lit == keys;
         }},
        {"a tactic in the queue becomes the selected one",
         [&] {
             InGameRoot::Get()->SwitchView(TacticsQueue::kViewIndex, true);
             game.Frames(5);
             TacticsQueue* queue = TacticsQueue::GetShown();
             if (!queue)
                 return static_cast<gbuiScrollableListOfStrings*>(nullptr);
             queue->Refresh();
             return QueueColumn(TacticsQueue::kTacticColumnId);
         },
         [](gbuiScrollableListOfStrings&) { return 1; },
         [](gbuiScrollableListOfStrings& list, int32_t row) {
             TacticsQueue* queue = TacticsQueue::GetShown();
             return queue && queue->GetView()->m_selectedRow == row && Selected(list, row);
         }},
        {"a status marker clicked keeps the state of its tactic",
         [] { return QueueColumn(TacticsQueue::kStatusColumnId); },
         [](gbuiScrollableListOfStrings& list) {
             for (int32_t row = 0; row < list.GetStringCount(); ++row) {
                 if (!Selected(list, row))
                     return row;
             }
             return -1;
         },
         [](gbuiScrollableListOfStrings& list, int32_t row) { return !Selected(list, row); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gbuiScrollableListOfStrings* list = c.open();
        ASSERT_NE(list, nullptr);
        game.Frames(2);
        const int32_t row = c.row(*list);
        ASSERT_GE(row, 0);
        const Rgb before = RowGround(Shot(game), *list, row);
        ASSERT_TRUE(ClickRow(game, *list, row));
        game.Frames(3);
        EXPECT_TRUE(c.holds(*list, row));
        // The row is drawn lit when the screen keeps it chosen, else as before.
        EXPECT_EQ(!Near(RowGround(Shot(game), *list, row), before), Selected(*list, row));
    }
    // Resting on a group's row names its kind.
    Host().ShowEstimate(true);
    game.Frames(5);
    sections.ShowSection(1, 1);
    game.Frames(2);
    gbuiScrollableListOfStrings* groups = ListOf(SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kNamesId);
    ASSERT_NE(groups, nullptr);
    ASSERT_STRNE(groups->GetItem(0)->GetToolTipText(), "");
    EXPECT_EQ(HoverRow(game, *groups, 0), groups->GetItem(0)->GetToolTipText());
}

// A save picked in the save pop-up gives its name, lit in the list; the
// pop-up opens with the row of the name in the box lit, none for a name
// no save has.
TEST(PlayLists, ASavePickedGivesItsName)
{
    HeadlessGame game(DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
                ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(game.App().SaveGame("Alpha.sav") && game.App().SaveGame("Beta.sav"));
    ASSERT_TRUE(Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber));
    game.Frames(3);
    auto* save = dynamic_cast<LayoutPopupSaveGame*>(Host().GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber));
    gbuiScrollableListOfStrings* list = ListOf(LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kListId);
    ASSERT_TRUE(save && save->m_pkNameEdit && list);
    ASSERT_EQ(list->GetStringCount(), 2);
    EXPECT_FALSE(Selected(*list, 0) || Selected(*list, 1));
    EXPECT_STREQ(save->m_pkNameEdit->GetText(), "");
    const platform::d3d9::RgbaImage before = Shot(game);
    const Rgb unlit = RowGround(before, *list, 0);
    ASSERT_TRUE(Near(RowGround(before, *list, 1), unlit));

    ASSERT_TRUE(ClickRow(game, *list, 1));
    game.Frames(3);
    EXPECT_STREQ(save->m_pkNameEdit->GetText(), "Beta");
    const platform::d3d9::RgbaImage after = Shot(game);
    const Rgb lit = RowGround(after, *list, 1);
    EXPECT_FALSE(Near(lit, unlit));
    EXPECT_TRUE(Near(RowGround(after, *list, 0), unlit));
    // Opened again with that name in the box: its row is the one lit.
    ASSERT_FALSE(Host().ShowPane(false, LayoutPopupSaveGame::kPaneNumber));
    ASSERT_TRUE(Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber));
    game.Frames(3);
    EXPECT_STREQ(save->m_pkNameEdit->GetText(), "Beta");
    EXPECT_TRUE(Selected(*list, 1));
    EXPECT_FALSE(Selected(*list, 0));
    const platform::d3d9::RgbaImage again = Shot(game);
    EXPECT_TRUE(Near(RowGround(again, *list, 1), lit));
}

}  // namespace play_lists
