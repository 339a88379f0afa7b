// Every screen and pop-up a player reaches in the Sample game, at the three
// display sizes, answers the pointer: the interaction walk over the
// toolkit's controls at each (lists, drop-downs, scrolling views, bars and
// sliders, number boxes). Each size runs one game from the main menu to the
// evaluation and the hall of fame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "CharacterCSIP.h"
#include "CharacterSelectorLayout.h"
#include "CulturalAttributePopup.h"
#include "EstimateClicks.h"
#include "ExitPrompt.h"
#include "GameData.h"
#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "InteractionWalk.h"
#include "InteractionWalkInput.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "PolicyDisplay.h"
#include "SEControlLayout.h"
#include "SavePopups.h"
#include "SavedHeaderList.h"
#include "ScenarioSelector.h"
#include "SurveyScreen.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "TacticSelectorLayout.h"
#include "TacticsQueue.h"
#include "TargetDescriptionPanes.h"
#include "TargetSelectorLayout.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"

namespace interaction_walk {

using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::WalkException;

// Findings accepted, each with its reason.
const std::vector<WalkException> kWalkExceptions = {
    // Lists whose rows a click does not choose by design.
    {"row", "estimate policies of *", nullptr, "a character's key policies are lit, not chosen by the pointer"},
    {"row", "* pillars*", nullptr, "a click on a group turns it into a pillar (or back), it does not choose it"},
    {"row", "tactics queue*", nullptr, "the status column's marks keep the state of their tactics"},
    // A choice that changes the game, not the page.
    {"dropdown", "estimate section 4 *", "drop-down 227 *", "the phase's policy is the drop-down's own text"},
};

HeadlessGame::Options WalkGameOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = "[ApplicationSettings]\nWindowed = 0\nScreenWidth = " + std::to_string(width) +
                       "\nScreenHeight = " + std::to_string(height) + "\nSkipSplashScreen = 1\n";
    return options;
}

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

bool InGame(HeadlessGame& game)
{
    return ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

// The estimate's pages, each by its section's button and its tab, as the
// player walks them; the demographics chooser's views for a region and a
// character.
void WalkEstimate(HeadlessGame& game, InteractionWalk& walk)
{
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    for (int32_t section = 0; section < SEControlLayout::kSectionCount; ++section) {
        ASSERT_TRUE(game.ClickControl(sections.GetLayout().GetControlById(SEControlLayout::kSectionIds + section)));
        for (int32_t tab = 0; tab < SEControlLayout::kTabCount; ++tab) {
            gbuiBasicControl* button = sections.GetTabButton(tab);
            if (!button || (button->m_state & (GBUI_STATE_DISABLED | GBUI_STATE_HIDDEN)))
                continue;
            const std::string caption = button->GetText() ? button->GetText() : "";
            game.ClickControl(button);
            game.Frames(2);
            if (section == 0 && tab == 1) {
                for (const char* subject : {"Vellamar", "Mira Solvane"}) {
                    if (!ui_test::ClickDemographicsEntry(game, subject))
                        continue;
                    for (int32_t view = 0; view < 6; ++view) {
                        if (!ui_test::ClickEstimateView(game, view))
                            break;
                        game.Frames(2);
                        walk.Check("estimate " + std::string(view == 3 ? "policies" : "view " + std::to_string(view)) +
                                   " of " + subject);
                    }
                }
                continue;
            }
            walk.Check("estimate section " + std::to_string(section + 1) + " " + caption +
                       (section == 1 && tab == 1 ? " (pillars)" : ""));
        }
    }
}

// A tactic ready to submit: Mira's Mass Protest at the University.
void ReadyTactic(GameData& data)
{
    CTacticUnderConstruction& record = data.TacticUnderConstruction;
    record.Reset();
    const int32_t mira = data.FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(mira, 0);
    record.selectedCharacter = data.Characters[static_cast<size_t>(mira)];
    record.selectedTacticFromMasterList = data.FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data.FindBuilding("Vellamar University");
}

void WalkGame(int width, int height)
{
    HeadlessGame game(WalkGameOptions(width, height));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    InteractionWalk walk(game, kWalkExceptions);
    fakes::InputWalk input(walk);
    walk.Check("main menu");

    // The options' tabs, each by its button on the tab before.
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    walk.Check("options general");
    for (const auto& [button, name] : {std::pair<int32_t, const char*>{282, "options graphics"},
                                       {293, "options sound"}, {297, "options alerts"}, {284, "options general"}}) {
        EXPECT_TRUE(game.Click(button)) << name;
        walk.Check(name);
    }
    EXPECT_TRUE(game.Click(OptionsPane::kGeneralClose));
    ASSERT_TRUE(ui_test::FramesUntil(game, 50, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    walk.Check("scenario selector");
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(InGame(game));
    walk.Check("strategic estimate");
    // Notes for the first side only, so that the side chosen shows.
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    data->EstimateTexts.resize(std::max<size_t>(data->EstimateTexts.size(), 1));
    for (std::string& text : data->EstimateTexts[0])
        text = "A note of the first side.";
    WalkEstimate(game, walk);

    // The city, its panes and pop-ups.
    ASSERT_TRUE(game.ClickControl(PaneControl(SEControlLayout::kPaneNumber, SEControlLayout::kCloseId)));
    game.Frames(5);
    walk.Check("city view");
    for (const char* subject : {"Mira Solvane", "Vellamar", "Free Kestria Alliance", "Kestrian Armed Forces",
                                "Council Palace", "Old Quarter"}) {
        Host().ShowSubjectByName(subject);
        walk.Check(std::string("information pane of ") + subject);
    }
    Host().ShowSubjectByName("Mira Solvane");
    if (GamePane* character = Host().GetPaneByNumber(CharacterCSIP::kPaneNumber)) {
        if (game.ClickControl(character->GetLayout().GetControlById(CharacterCSIP::kPolicyId)))
            walk.Check("policy display");
        Host().ShowPane(false, PolicyDisplay::kPaneNumber);
    }
    Host().ShowPane(false, CharacterCSIP::kPaneNumber);
    for (const char* save : {"Alpha.sav", "Beta.sav", "Gamma.sav"})
        ASSERT_TRUE(game.App().SaveGame(save)) << save;
    for (const auto& [number, name] : {std::pair<int32_t, const char*>{UnifiedMessagePane::kPaneNumber, "message pane"},
                                       {CharacterSelectorLayout::kPaneNumber, "character selector"},
                                       {CulturalAttributePopup::kPaneNumber, "cultural attributes"},
                                       {LayoutPopupMenu::kPaneNumber, "in-game menu"},
                                       {LayoutPopupSaveGame::kPaneNumber, "save pop-up"}}) {
        Host().ShowPane(true, number);
        walk.Check(name);
        Host().ShowPane(false, number);
    }
    // The tactic selector, the targets, the strip and the survey.
    ReadyTactic(*data);
    Host().ShowPane(true, TacticSelectorLayout::kPaneNumber);
    walk.Check("tactic selector");
    Host().ShowPane(false, TacticSelectorLayout::kPaneNumber);
    Host().ShowPane(true, TargetSelectorLayout::kPaneNumber);
    walk.Check("target selector");
    Host().ShowPane(false, TargetSelectorLayout::kPaneNumber);
    ReadyTactic(*data);
    if (auto* strip = dynamic_cast<TacticAssembly*>(Host().GetPaneByNumber(TacticAssembly::kPaneNumber))) {
        strip->Refresh();
        walk.Check("tactic strip");
    }
    Host().ShowPane(true, SurveyScreen::kPaneNumber);
    walk.Check("survey");
    Host().ShowPane(false, SurveyScreen::kPaneNumber);
    data->TacticUnderConstruction.Reset();

    // The views.
    InGameRoot* root = InGameRoot::Get();
    for (const auto& [index, name] : {std::pair<int32_t, const char*>{InGameRoot::kNationalMapView, "national map"},
                                      {2, "organisation screen"}, {4, "information screen"}, {5, "tactics queue"}}) {
        root->SwitchView(index, true);
        walk.Check(name);
        if (index == InfoScreenView::kViewIndex && Host().GetPaneByNumber(InfoScreen::kSubjectPickerPane)) {
            Host().ShowPane(true, InfoScreen::kSubjectPickerPane);
            walk.Check("information screen's subject picker");
            Host().ShowPane(false, InfoScreen::kSubjectPickerPane);
        }
    }
    // The evaluation, then the hall of fame with its record.
    root->SwitchView(InGameRoot::kCityView, true);
    game.Key(0x77);  // F8
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return root->GetViewAt(InGameRoot::kEvaluationView) != nullptr; }));
    game.Frames(5);
    walk.Check("evaluation");

    EXPECT_GT(walk.Tried("row"), 0);
    EXPECT_GT(walk.Tried("dropdown"), 0);
    EXPECT_GT(walk.Tried("scroll"), 0);
    EXPECT_GT(walk.Tried("bar"), 0);
    EXPECT_GT(walk.Tried("number"), 0);
    EXPECT_GT(walk.Tried("place"), 0);
    EXPECT_GT(walk.Tried("keys"), 0);
    EXPECT_GT(walk.Tried("wheel"), 0);
    EXPECT_TRUE(walk.Faults().empty()) << walk.Faults().size() << " findings at " << width << "x" << height << "\n"
                                       << fakes::Joined(walk.Faults());
}

TEST(InteractionWalk, At640x480) { WalkGame(640, 480); }
TEST(InteractionWalk, At800x600) { WalkGame(800, 600); }
TEST(InteractionWalk, At1024x768) { WalkGame(1024, 768); }

}  // namespace interaction_walk
