// The plan's pages of the strategic estimate in a new Sample game on a copy
// of the shipped data: the manifesto's bars reach the player's alliance and
// its save, courses are added and chosen, the start script's conditions are
// reordered, and after a day the plan is read-only. Golden images of the
// manifesto, the pillars table and the phases page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SEControlLayout.h"
#include "GameData.h"
#include "Group.h"
#include "GroupCSIP.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "SE2B_Pillars_Support.h"
#include "SE2E_Manifesto.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SE4A_VictoryConditions.h"
#include "SE4B_PhasesAndObjectives.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options PlanOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

bool EnterPlanSample(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return false;
    for (int i = 0; i < 5000; ++i) {
        if (InGameRoot::Get() && game.Screen() == InGameRoot::Get())
            return true;
        if (!game.Frames(1))
            return false;
    }
    return false;
}

gbuiEvent PlanEvent(int32_t code, int32_t id)
{
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = id;
    return event;
}

class EstimatePlan {
public:
    PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }
    SEControlLayout& Sections() { return dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(49)); }
    template <typename Page>
    Page& Show(int32_t section, int32_t tab)
    {
        Sections().ShowSection(section, tab);
        Page& page = dynamic_cast<Page&>(*Host().GetPaneByNumber(Page::kPaneNumber));
        page.DispatchEvents();
        return page;
    }
    void Send(GamePane& page, int32_t code, int32_t id)
    {
        page.OnCommand(PlanEvent(code, id));
        page.DispatchEvents();
    }
    gbuiBasicControl* Control(GamePane& page, int32_t id) { return page.GetLayout().GetControlById(id); }
    // The first category of the manifesto with rows.
    int32_t ShowFilledCategory(SE2E_Manifesto& page)
    {
        auto* combo = dynamic_cast<gbuiComboBox*>(Control(page, SE2E_Manifesto::kCategoryId));
        for (int32_t category = 1; category < 8; ++category) {
            combo->SetSelectedIndex(category);
            Send(page, 25, SE2E_Manifesto::kCategoryId);
            if (page.GetRowCount() > 0)
                return category;
        }
        return -1;
    }

};

bool PlanShot(HeadlessGame& game, platform::d3d9::RgbaImage* image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "plan.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

}  // namespace

TEST(EstimatePlanGame, ThePlanReachesTheGameAndTurnsReadOnlyAfterADay)
{
    HeadlessGame game(PlanOptions());
    ASSERT_TRUE(EnterPlanSample(game)) << game.Debug();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->ActiveAlliance, nullptr);
    EstimatePlan plan;

    // B. Pillars of Support: each click on "The Lantern" toggles it once, and
    // its description shows the marker while it is a pillar.
    auto& pillars = plan.Show<SE2B_Pillars_Support>(1, 1);
    Group* lantern = data->FindGroup("The Lantern");
    ASSERT_NE(lantern, nullptr);
    auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(plan.Control(pillars, SE2B_Pillars_Support::kNamesId));
    ASSERT_NE(names, nullptr);
    for (int click = 0; click < 2; ++click) {
        const bool was = lantern->IsPillarOfSupport;
        int32_t row = -1;
        for (int32_t i = 0; i < names->GetStringCount(); ++i) {
            if (names->GetString(i) == "The Lantern")
                row = i;
        }
        ASSERT_GE(row, 0);
        names->GetInternalList()->m_caretRowIndex = static_cast<float>(row);
        pillars.OnCommand(PlanEvent(1, SE2B_Pillars_Support::kNamesId));
        plan.Send(pillars, 25, SE2B_Pillars_Support::kNamesId);
        EXPECT_NE(lantern->IsPillarOfSupport, was);
        plan.Host().ShowSubjectByName("The Lantern");
        GamePane* description = plan.Host().GetPaneByNumber(GroupCSIP::kPaneNumber);
        ASSERT_NE(description, nullptr);
        gbuiBasicControl* marker = plan.Control(*description, GroupCSIP::kPillarId);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ((marker->m_state & GBUI_STATE_HIDDEN) == 0, lantern->IsPillarOfSupport);
        plan.Host().ShowPane(false, GroupCSIP::kPaneNumber);
    }

    // E. Movement Manifesto: a bar moved changes the alliance's preference.
    auto& manifesto = plan.Show<SE2E_Manifesto>(1, 4);
    ASSERT_GT(plan.ShowFilledCategory(manifesto), 0);
    const int32_t policy = manifesto.GetRowPolicy(0);
    const int32_t before = data->ActiveAlliance->PolicyPreferences[static_cast<size_t>(policy)];
    EXPECT_EQ(data->ActiveAlliance->PolicyPreferences2[static_cast<size_t>(policy)], before);
    const int32_t moved = before == 9 ? 2 : 9;
    auto* bar = dynamic_cast<gbuiScrollbar*>(plan.Control(manifesto, SE2E_Manifesto::kRows[0].value));
    ASSERT_NE(bar, nullptr);
    bar->SetValue(static_cast<float>(moved), true);
    plan.Send(manifesto, 32, SE2E_Manifesto::kRows[0].value);
    EXPECT_EQ(data->ActiveAlliance->PolicyPreferences[static_cast<size_t>(policy)], moved);

    // F. Courses of Action: one added and chosen.
    auto& courses = plan.Show<SE3A_Cost_Benefit_Analysis>(1, 5);
    plan.Control(courses, SE3A_Cost_Benefit_Analysis::kNameId)->SetText("General strike");
    plan.Send(courses, 1, SE3A_Cost_Benefit_Analysis::kAddId);
    plan.Send(courses, 1, SE3A_Cost_Benefit_Analysis::kChooseId);
    ASSERT_EQ(data->CoursesOfAction.size(), 1u);
    EXPECT_EQ(data->ChosenCourseOfAction, 0);

    // Section III: the start script's conditions reordered.
    auto& victory = plan.Show<SE4A_VictoryConditions>(2, 0);
    const size_t selected = victory.GetSelectedRows().size();
    if (selected >= 2) {
        const int32_t last = static_cast<int32_t>(selected) - 1;
        plan.Send(victory, 1, SE4A_VictoryConditions::kFirstSelectedRow + last);
        plan.Send(victory, 1, SE4A_VictoryConditions::kUpId);
        EXPECT_EQ(victory.GetSelectedIndex(), last - 1);
        int32_t seen = 0;
        for (const VictoryCondition* vc : data->VictoryConditions) {
            if (vc->selectedAsVC) {
                EXPECT_GE(vc->playerPriority, 0);
                EXPECT_LT(vc->playerPriority, static_cast<int32_t>(selected));
                ++seen;
            }
        }
        EXPECT_EQ(seen, static_cast<int32_t>(selected));
        const std::string row = victory.GetSelectedRows()[static_cast<size_t>(last - 1)]->GetText();
        EXPECT_EQ(row.substr(0, 3), std::to_string(last) + ". ");
    }

    // Kept over a save and a load.
    const std::string folder = (game.Folder() / "").string();
    ASSERT_TRUE(data->SaveGame("plan.sav", folder));
    GameData* loaded = data->LoadGame(folder + "plan.sav", 3);
    GameData::SetCurrent(data);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->ActiveAlliance, nullptr);
    EXPECT_EQ(loaded->ActiveAlliance->PolicyPreferences[static_cast<size_t>(policy)], moved);
    EXPECT_EQ(loaded->ChosenCourseOfAction, 0);
    delete loaded;
    GameData::SetCurrent(data);

    // One day on: the manifesto and the courses are read-only.
    data->AdvanceDay();
    ASSERT_GT(data->DayCount, 0);
    plan.Show<SE2E_Manifesto>(1, 4);
    game.Frames(1);
    EXPECT_TRUE(plan.Control(manifesto, SE2E_Manifesto::kRows[0].value)->m_state & GBUI_STATE_DISABLED);
    EXPECT_TRUE(plan.Control(manifesto, SE2E_Manifesto::kRows[0].key)->m_state & GBUI_STATE_DISABLED);
    plan.Show<SE3A_Cost_Benefit_Analysis>(1, 5);
    game.Frames(1);
    for (int32_t id : {SE3A_Cost_Benefit_Analysis::kAddId, SE3A_Cost_Benefit_Analysis::kChooseId,
                       SE3A_Cost_Benefit_Analysis::kRegimeId})
        EXPECT_TRUE(plan.Control(courses, id)->m_state & GBUI_STATE_DISABLED) << id;
}

TEST(EstimatePlanGame, PagesAsDrawn)
{
    HeadlessGame::Options options = PlanOptions();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterPlanSample(game)) << game.Debug();
    EstimatePlan plan;
    platform::d3d9::RgbaImage image;

    auto& manifesto = plan.Show<SE2E_Manifesto>(1, 4);
    ASSERT_GT(plan.ShowFilledCategory(manifesto), 0);
    ASSERT_TRUE(PlanShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("estimate_manifesto", image));
    // The manifesto's tab picture lit, the assumptions' one dim.
    EXPECT_TRUE(ui_test::PixelNear(image, 380, 101, 79, 122, 164));
    EXPECT_TRUE(ui_test::PixelNear(image, 650, 77, 37, 63, 102));
    // Each value bar's cream thumb at its value's end, and nothing of it
    // below the rows.
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 205, 217, 158, 51));
    EXPECT_TRUE(ui_test::PixelNear(image, 527, 205, 242, 240, 230));
    EXPECT_TRUE(ui_test::PixelNear(image, 540, 388, 242, 240, 230));
    EXPECT_TRUE(ui_test::PixelNear(image, 527, 470, 30, 40, 59));
    EXPECT_TRUE(ui_test::PixelNear(image, 540, 500, 30, 40, 59));
    // The page's frame from under the section control down, at the page's
    // edges (the page reaches the screen's right edge, so nothing of the
    // section control sticks out beside it).
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 112, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 108, 31, 41, 61));
    EXPECT_TRUE(ui_test::PixelNear(image, 1, 300, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 798, 300, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 567, 74, 112, 152));
    // The first row's value bar: filled to its value, then the empty track;
    // the page below the rows.
    EXPECT_TRUE(ui_test::PixelNear(image, 450, 205, 217, 158, 51));
    EXPECT_TRUE(ui_test::PixelNear(image, 560, 205, 51, 61, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 500, 30, 40, 59));

    // A pillar marked, and a key policy.
    ASSERT_NE(GameData::GetCurrent()->FindGroup("The Lantern"), nullptr);
    GameData::GetCurrent()->FindGroup("The Lantern")->IsPillarOfSupport = true;
    plan.Show<SE2B_Pillars_Support>(1, 1);
    ASSERT_TRUE(PlanShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("estimate_pillars", image));
    // The Lantern's row is marked, the first row is not.
    EXPECT_TRUE(ui_test::PixelNear(image, 36, 528, 165, 118, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 36, 212, 51, 61, 77));

    // A second phase with the first item assigned to it.
    auto& phases = plan.Show<SE4B_PhasesAndObjectives>(3, 0);
    plan.Send(phases, 1, SE4B_PhasesAndObjectives::kAddId);
    plan.Send(phases, 1, SE4B_PhasesAndObjectives::kAssignId);
    ASSERT_TRUE(PlanShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("estimate_phases", image));
    // The items panel, the assign button and the phase's text box.
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 450, 51, 61, 77));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 391, 40, 79, 113));
    EXPECT_TRUE(ui_test::PixelNear(image, 100, 250, 242, 240, 230));
}
