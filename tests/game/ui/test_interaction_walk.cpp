// Every screen and pop-up a player reaches in the Sample game, at the three
// display sizes, answers the pointer: the interaction walk over the
// toolkit's controls at each (lists, drop-downs, scrolling views, bars and
// sliders, number boxes), and what is typed into its boxes is kept (through
// other choices, pages, the estimate closed and opened, a save and a load).
// Each size runs one game from the main menu to the evaluation and the hall
// of fame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
#include "InteractionWalkEntries.h"
#include "InteractionWalkInput.h"
#include "LoadFromMenu.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "Phase.h"
#include "PolicyDisplay.h"
#include "SE1B_DemographicsPages.h"
#include "SE3A_Cost_Benefit_Analysis.h"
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

using fakes::EntryWalk;
using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::WalkException;

// Findings accepted, each with its reason.
const std::vector<WalkException> kWalkExceptions = {
    // Lists whose rows a click does not choose by design.
    {"row", "estimate policies of *", nullptr, "a character's key policies are lit, not chosen by the pointer"},
    {"row", "estimate section 2 B*", nullptr, "a click on a group turns it into a pillar (or back), it does not choose it"},
    {"row", "tactics queue*", nullptr, "the status column's marks keep the state of their tactics"},
    // A choice that changes the game, not the page.
    {"dropdown", "estimate section 4 *", "drop-down 227 *", "the phase's policy is the drop-down's own text"},
};

// Boxes whose text the game takes on a button, not as it is typed ("kept":
// the game has it at once; "entry": it is shown again).
const std::vector<WalkException> kEntryExceptions = {
    {"entry", "estimate section 2 F*", "box 257", "a new course's name is taken by Add"},
    {"entry", "save pop-up", nullptr, "the save's name is the file's, taken by Save, or a save's chosen in the list"},
    {"kept", "notes pop-up", nullptr, "the notes are taken by OK"},
    // Choices of what a screen shows, not of the game: left as they are.
    {"choice", "estimate section 2 *", "drop-down 339*", "the alliance whose support the page lists"},
    {"choice", "estimate section 2 *", "drop-down 294*", "the alliance whose notes the page shows"},
    {"choice", "estimate section 2 *", "drop-down 296*", "the alliance whose notes the page shows"},
    {"choice", "estimate section 2 *", "drop-down 150*", "the category of policies the page lists"},
    {"choice", "estimate section 4 *", "drop-down 222*", "the phase the page shows; it opens on phase 1"},
    {"choice", nullptr, "check box 7 *", "the city's building labels are the view's"},
    {"choice", nullptr, "bar 10 *", "the city camera's zoom"},
    {"choice", "tactics queue", "bar 555*", "pages through the queue"},
    {"choice", "scenario selector", "bar 139*", "the difficulty is taken by Start, with the scenario"},
    // A cleared key box on the manifesto's Key list takes its policy off the
    // list the page shows when it comes back.
    {"choice", "estimate section 2 E*", "check box *", "the Key list lists only key policies"},
};

HeadlessGame::Options WalkGameOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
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
SEControlLayout& Sections() { return dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber)); }

// Every check of both walks on what is shown now; the entries' and choices'
// also after leaving the screen and coming back when `revisit` says how.
void CheckAll(InteractionWalk& walk, EntryWalk& entries, const std::string& screen,
              const EntryWalk::Revisit& revisit = {})
{
    entries.Check(screen, revisit);
    entries.CheckChoices(screen, revisit);
    walk.Check(screen);
}

// The notes pop-up's OK, when it is shown: the notes are taken and it
// closes.
void ClickNotesOk(HeadlessGame& game)
{
    gbuiBasicControl* ok = PaneControl(PopupNotes::kPaneNumber, PopupNotes::kOkId);
    if (ok && !ok->IsHiddenInTree())
        game.ClickControl(ok);
    game.Frames(2);
}

// Shown with its section control (a loaded game may show it before its view
// is switched to).
bool EstimateOpen() { return Host().IsPaneShown(SEControlLayout::kPaneNumber); }

// Opened from another view only: closing goes back to the view before.
void OpenEstimate(HeadlessGame& game)
{
    if (!EstimateOpen())
        InGameRoot::Get()->SwitchView(InGameRoot::kEstimateView, true);
    game.Frames(3);
}

// The estimate's page (section, tab) by the pointer on its buttons, the
// notes pop-up closed and the estimate opened first.
void ShowEstimatePage(HeadlessGame& game, int32_t section, int32_t tab)
{
    ClickNotesOk(game);
    if (!EstimateOpen())
        OpenEstimate(game);
    game.ClickControl(Sections().GetLayout().GetControlById(SEControlLayout::kSectionIds + section));
    game.ClickControl(Sections().GetTabButton(tab));
    game.Frames(2);
}

// Back to the demographics page shown now: its subject chosen in the
// chooser, then its view.
std::function<void()> DemographicsBack(HeadlessGame& game)
{
    auto& chooser = dynamic_cast<SE1B_Demographics_Control&>(*Host().GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber));
    const int32_t view = chooser.GetViews() ? chooser.GetViews()->GetSelectedIndex() : 0;
    std::string subject;
    gbuiBasicControl* name = PaneControl(SE1B_Demographics_General::kPaneNumber, SE1B_Demographics_General::kNameId);
    if (name && !name->IsHiddenInTree() && name->GetText())
        subject = name->GetText();
    return [&game, subject, view] {
        ShowEstimatePage(game, 0, 1);
        if (!subject.empty())
            ui_test::ClickDemographicsEntry(game, subject);
        ui_test::ClickEstimateView(game, view);
        game.Frames(2);
    };
}

void WalkEstimate(HeadlessGame& game, InteractionWalk& walk, EntryWalk& entries)
{
    for (int32_t section = 0; section < SEControlLayout::kSectionCount; ++section) {
        ASSERT_TRUE(game.ClickControl(Sections().GetLayout().GetControlById(SEControlLayout::kSectionIds + section)));
        for (int32_t tab = 0; tab < SEControlLayout::kTabCount; ++tab) {
            gbuiBasicControl* button = Sections().GetTabButton(tab);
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
                        const std::string screen =
                            "estimate " + std::string(view == 3 ? "policies" : "view " + std::to_string(view)) +
                            " of " + subject;
                        CheckAll(walk, entries, screen, {[&game] { ShowEstimatePage(game, 1, 0); }, DemographicsBack(game)});
                    }
                }
                continue;
            }
            const std::string screen = "estimate section " + std::to_string(section + 1) + " " + caption +
                                       (section == 1 && tab == 1 ? " (pillars)" : "");
            // Typed first, on the page as it opens; then the pointer's checks.
            CheckAll(walk, entries, screen,
                     {[&game, section] { ShowEstimatePage(game, section == 0 ? 1 : 0, 0); },
                      [&game, section, tab] { ShowEstimatePage(game, section, tab); }});
        }
    }
}

void CloseEstimate(HeadlessGame& game)
{
    ASSERT_TRUE(game.ClickControl(PaneControl(SEControlLayout::kPaneNumber, SEControlLayout::kCloseId)));
    game.Frames(5);
}

// The notes pop-up on the character's notes, over the city.
void OpenNotes(HeadlessGame& game, const char* name)
{
    if (EstimateOpen())
        CloseEstimate(game);
    GameData& data = *GameData::GetCurrent();
    const int32_t index = data.FindCharacterWithIndex(name);
    ASSERT_GE(index, 0) << name;
    dynamic_cast<PopupNotes&>(*Host().GetPaneByNumber(PopupNotes::kPaneNumber))
        .SetTarget(1, data.Characters[static_cast<size_t>(index)]);
    Host().ShowPane(true, PopupNotes::kPaneNumber);
    game.Frames(3);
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

// The courses of action page shows the record of the course chosen in its
// list: its costs and benefits and the regime's response, in their boxes.
void CheckCourseShown(InteractionWalk& walk, const std::string& click)
{
    if (!InGameRoot::Get() || !Host().IsPaneShown(SE3A_Cost_Benefit_Analysis::kPaneNumber))
        return;
    const GameData* data = GameData::GetCurrent();
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(
        PaneControl(SE3A_Cost_Benefit_Analysis::kPaneNumber, SE3A_Cost_Benefit_Analysis::kListId));
    if (!data || !list || list->IsHiddenInTree())
        return;
    const int32_t row = list->GetSelectedIndex();
    if (row < 0 || static_cast<size_t>(row) >= data->CoursesOfAction.size())
        return;
    const CourseOfAction& course = data->CoursesOfAction[static_cast<size_t>(row)];
    for (const auto& [id, kept] : {std::pair<int32_t, const std::string*>{SE3A_Cost_Benefit_Analysis::kCostId,
                                                                         &course.costAndBenefit},
                                   {SE3A_Cost_Benefit_Analysis::kResponseId, &course.regimeResponse}}) {
        gbuiBasicControl* box = PaneControl(SE3A_Cost_Benefit_Analysis::kPaneNumber, id);
        const std::string shown = box && box->GetText() ? box->GetText() : "";
        if (shown != *kept)
            walk.Report("model", "box " + std::to_string(id),
                        "on the courses of action page shows \"" + shown + "\" after " + click + ", where course \"" +
                            course.name + "\" holds \"" + *kept + "\"");
    }
}

void WalkGame(int width, int height)
{
    HeadlessGame game(WalkGameOptions(width, height));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    InteractionWalk walk(game, kWalkExceptions);
    EntryWalk entries(walk, kEntryExceptions);
    fakes::InputWalk input(walk);
    walk.AfterClick([&walk](const std::string& click) { CheckCourseShown(walk, click); });
    CheckAll(walk, entries, "main menu");

    // The options' tabs, each by its button on the tab before.
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    CheckAll(walk, entries, "options general");
    for (const auto& [button, name] : {std::pair<int32_t, const char*>{282, "options graphics"},
                                       {293, "options sound"}, {297, "options alerts"}, {284, "options general"}}) {
        EXPECT_TRUE(game.Click(button)) << name;
        // Left for the next tab and come back.
        const int32_t other = button == 284 ? 282 : 284;
        CheckAll(walk, entries, name, {[&game, other] { game.Click(other); }, [&game, id = button] { game.Click(id); }});
    }
    EXPECT_TRUE(game.Click(OptionsPane::kGeneralClose));
    ASSERT_TRUE(ui_test::FramesUntil(game, 50, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    CheckAll(walk, entries, "scenario selector");
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(InGame(game));
    CheckAll(walk, entries, "strategic estimate");
    // Notes for the first side only, so that the side chosen shows.
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    data->EstimateTexts.resize(std::max<size_t>(data->EstimateTexts.size(), 1));
    for (std::string& text : data->EstimateTexts[0])
        text = "A note of the first side.";
    // Two courses of action and two phases, so that each has another to
    // choose and come back from.
    data->CoursesOfAction = {{"Boycott", "", ""}, {"Strike", "", ""}};
    data->Phases.push_back(new Phase());
    data->Phases.back()->SetStartDay(30);
    WalkEstimate(game, walk, entries);

    // A character's notes, typed in the notes pop-up; OK leaves it.
    OpenNotes(game, "Mira Solvane");
    CheckAll(walk, entries, "notes pop-up",
             {[&game] { ClickNotesOk(game); }, [&game] { OpenNotes(game, "Mira Solvane"); }});
    ClickNotesOk(game);

    // What was typed, after the estimate was closed and opened, and after a
    // save and a load.
    OpenEstimate(game);
    entries.Recheck("the estimate closed and opened");
    ClickNotesOk(game);
    ASSERT_TRUE(game.App().SaveGame("Typed.sav"));
    ASSERT_TRUE(ui_test::LoadFromMenu(game, "Typed"));
    data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    OpenEstimate(game);
    entries.Recheck("a save and a load");
    ClickNotesOk(game);

    // The city, its panes and pop-ups.
    if (EstimateOpen())
        CloseEstimate(game);
    ASSERT_FALSE(EstimateOpen());
    CheckAll(walk, entries, "city view");
    for (const char* subject : {"Mira Solvane", "Vellamar", "Free Kestria Alliance", "Kestrian Armed Forces",
                                "Council Palace", "Old Quarter"}) {
        Host().ShowSubjectByName(subject);
        CheckAll(walk, entries, std::string("information pane of ") + subject);
    }
    Host().ShowSubjectByName("Mira Solvane");
    if (GamePane* character = Host().GetPaneByNumber(CharacterCSIP::kPaneNumber)) {
        if (game.ClickControl(character->GetLayout().GetControlById(CharacterCSIP::kPolicyId)))
            CheckAll(walk, entries, "policy display");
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
        CheckAll(walk, entries, name);
        Host().ShowPane(false, number);
    }
    // The tactic selector, the targets, the strip and the survey.
    ReadyTactic(*data);
    Host().ShowPane(true, TacticSelectorLayout::kPaneNumber);
    CheckAll(walk, entries, "tactic selector");
    Host().ShowPane(false, TacticSelectorLayout::kPaneNumber);
    Host().ShowPane(true, TargetSelectorLayout::kPaneNumber);
    CheckAll(walk, entries, "target selector");
    Host().ShowPane(false, TargetSelectorLayout::kPaneNumber);
    ReadyTactic(*data);
    if (auto* strip = dynamic_cast<TacticAssembly*>(Host().GetPaneByNumber(TacticAssembly::kPaneNumber))) {
        strip->Refresh();
        CheckAll(walk, entries, "tactic strip");
    }
    Host().ShowPane(true, SurveyScreen::kPaneNumber);
    CheckAll(walk, entries, "survey");
    Host().ShowPane(false, SurveyScreen::kPaneNumber);
    data->TacticUnderConstruction.Reset();

    // The views.
    InGameRoot* root = InGameRoot::Get();
    for (const auto& [index, name] : {std::pair<int32_t, const char*>{InGameRoot::kNationalMapView, "national map"},
                                      {2, "organisation screen"}, {4, "information screen"}, {5, "tactics queue"}}) {
        root->SwitchView(index, true);
        CheckAll(walk, entries, name);
        if (index == InfoScreenView::kViewIndex && Host().GetPaneByNumber(InfoScreen::kSubjectPickerPane)) {
            Host().ShowPane(true, InfoScreen::kSubjectPickerPane);
            CheckAll(walk, entries, "information screen's subject picker");
            Host().ShowPane(false, InfoScreen::kSubjectPickerPane);
        }
    }
    // The evaluation, then the hall of fame with its record.
    root->SwitchView(InGameRoot::kCityView, true);
    game.Key(0x77);  // F8
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return root->GetViewAt(InGameRoot::kEvaluationView) != nullptr; }));
    game.Frames(5);
    CheckAll(walk, entries, "evaluation");

    EXPECT_GT(walk.Tried("row"), 0);
    EXPECT_GT(walk.Tried("row place"), 0);
    EXPECT_GT(walk.Tried("dropdown"), 0);
    EXPECT_GT(walk.Tried("scroll"), 0);
    EXPECT_GT(walk.Tried("bar"), 0);
    EXPECT_GT(walk.Tried("number"), 0);
    EXPECT_GT(walk.Tried("place"), 0);
    EXPECT_GT(walk.Tried("keys"), 0);
    EXPECT_GT(walk.Tried("wheel"), 0);
    EXPECT_GE(entries.Tried(), 10);
    EXPECT_GT(entries.TriedChoices(), 0);
    EXPECT_TRUE(entries.Faults().empty()) << entries.Faults().size() << " entry findings at " << width << "x"
                                          << height << "\n"
                                          << fakes::Joined(entries.Faults());
    EXPECT_TRUE(walk.Faults().empty()) << walk.Faults().size() << " findings at " << width << "x" << height << "\n"
                                       << fakes::Joined(walk.Faults());
}

TEST(InteractionWalk, At640x480) { WalkGame(640, 480); }
TEST(InteractionWalk, At800x600) { WalkGame(800, 600); }
TEST(InteractionWalk, At1024x768) { WalkGame(1024, 768); }

}  // namespace interaction_walk
