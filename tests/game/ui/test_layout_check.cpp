// Every screen and pane a player reaches in the Sample game, at the three
// display sizes the device dialog offers, shows its texts whole and apart:
// the layout check over the toolkit's own text measurement. Each size runs
// one game through the front end and the views.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AllianceCSIP.h"
#include "CharacterCSIP.h"
#include "CharacterSelectorLayout.h"
#include "CityCSIP.h"
#include "CityView.h"
#include "CreditsScreen.h"
#include "CulturalAttributePopup.h"
#include "DatePrompt.h"
#include "ExitPrompt.h"
#include "InGameMenu.h"
#include "InfoScreen.h"
#include "LoadSavedGameScreen.h"
#include "PolicyDisplay.h"
#include "SavePopups.h"
#include "TargetDescriptionPanes.h"
#include "TacticAssembly.h"
#include "TacticSelectorLayout.h"
#include "TacticsQueue.h"
#include "TargetSelectorLayout.h"
#include "TooltipLayer.h"
#include "UnifiedMessagePane.h"
#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "NationalMapScreen.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "SavedHeaderList.h"
#include "SE2B_Pillars_Support.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Tactic.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

namespace {

using fakes::HeadlessGame;
using fakes::LayoutException;

// Findings accepted, each with its reason.
const std::vector<LayoutException> kLayoutExceptions = {
    // The difficulty's name is written under the slider's thumb and moves
    // with it, below the track.
    {"outside", "Very Easy", nullptr, "the difficulty's name rides under the slider's thumb"},
    {"outside", "Easy", nullptr, "the difficulty's name rides under the slider's thumb"},
    {"outside", "Normal", nullptr, "the difficulty's name rides under the slider's thumb"},
    {"outside", "Hard", nullptr, "the difficulty's name rides under the slider's thumb"},
    {"outside", "Brutal", nullptr, "the difficulty's name rides under the slider's thumb"},
};

// Full screen: the headless window keeps its first size, the device takes
// the mode asked for.
HeadlessGame::Options LayoutGameOptions(int width, int height)
{
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    return options;
}

// Through the front end into the Sample game, its estimate shown.
bool EnterLayoutSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

bool ClickLayoutControl(HeadlessGame& game, gbuiBasicControl* control)
{
    return game.ClickControl(control);
}

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// A click on the shown control whose text is `text`; false when none is.
bool ClickShownText(HeadlessGame& game, const std::string& text)
{
    for (const fakes::ShownText& shown : fakes::ShownTexts())
        if (shown.text == text)
            return ClickLayoutControl(game, const_cast<gbuiBasicControl*>(shown.control));
    return false;
}

// The findings on what is shown now, under the screen's name.
void CheckShown(HeadlessGame& game, const std::string& screen, std::vector<std::string>& faults)
{
    game.Frames(2);
    for (const std::string& fault : fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions))
        faults.push_back(screen + ": " + fault);
}

// The front end's buttons centre their labels, as the main menu's do.
void CheckCentredLabels(const std::string& screen, std::vector<std::string>& faults)
{
    for (const std::string& fault : fakes::OffCentreLabels(fakes::ShownTexts(), {"Back", "Start", "Load"}))
        faults.push_back(screen + ": " + fault);
}

// The tree item named `name` selected as a click selects it, told to its
// pane; false when the tree has no such item.
bool ChooseTreeItem(GamePane& pane, gbuiScrollableTreeControl* tree, int32_t treeId, const std::string& name)
{
    gbuiSimpleTreeControl* inner = tree ? tree->GetInternalTree() : nullptr;
    gbuiTreeItem* found = nullptr;
    if (inner)
        inner->ForEachItem([&](gbuiTreeItem* item) {
            item->m_state &= ~GBUI_STATE_SELECTED;
            if (!found && item->GetText() && name == item->GetText())
                found = item;
        });
    if (!found)
        return false;
    found->SetState(found->m_state | GBUI_STATE_SELECTED, true);
    gbuiEvent event;
    event.m_code = 25;
    event.m_controlId = treeId;
    pane.OnCommand(event);
    return true;
}

// The findings with the scrolling control shown at its top and at its end.
void CheckScrolled(HeadlessGame& game, gbuiAutoScrollPanel* panel, const std::string& screen,
                   std::vector<std::string>& faults)
{
    CheckShown(game, screen, faults);
    if (!panel)
        return;
    panel->SetScrollPosition(0.0f, 1.0e6f, true, false);
    CheckShown(game, screen + " (scrolled to its end)", faults);
    panel->SetScrollPosition(0.0f, 0.0f, true, false);
}

// A finished Mass Protest (a vigil) at the University, led by the first
// character of the player's side, for the tactics queue's completed list.
void AddCompletedTactic(GameData& data)
{
    Character* leader = nullptr;
    for (Character* c : data.Characters)
        if (!leader && c && c->Allegiance == data.ActiveAlliance)
            leader = c;
    Tactic* t = data.CreateTacticByDisplayName("Mass Protest");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(t, nullptr);
    for (size_t i = 0; i < t->Options.size(); ++i)
        if (t->Options[i] == "Vigil")
            t->SelectedOption = static_cast<int32_t>(i);
    for (Building* b : data.Buildings)
        if (b && b->Name == "Vellamar University")
            t->TargetBuilding = b;
    t->my_SourceCharacter = leader;
    t->my_Alliance = data.ActiveAlliance;
    t->StartingDay = data.DayCount;
    leader->CompletedTactics.push_back(t);
    leader->ShowInTacticsQueue = true;
}

ExitPrompt* OpenExitPrompt(HeadlessGame& game)
{
    game.Post(WM_CLOSE, 0, 0);
    game.Frames(1);
    auto* screen = dynamic_cast<CommonScreen*>(game.Screen());
    auto* prompt = screen ? dynamic_cast<ExitPrompt*>(screen->GetExitPrompt()) : nullptr;
    return prompt && prompt->IsShown() ? prompt : nullptr;
}

// The front end, then the Sample game's views and panes.
void WalkScreens(int width, int height)
{
    HeadlessGame game(LayoutGameOptions(width, height));
    ASSERT_TRUE(game.Started());
    // The toolkit measures against the display the settings asked for.
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    ASSERT_EQ(gbuiScreenMetrics::Get()->height, static_cast<float>(height));
    std::vector<std::string> faults;
    CheckShown(game, "main menu", faults);

    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    CheckShown(game, "options general", faults);
    // Each tab by its button on the tab before: Graphics, Sound, Alerts,
    // then General again and its credits.
    const std::pair<int32_t, const char*> tabs[] = {
        {282, "options graphics"}, {293, "options sound"}, {297, "options alerts"}, {284, "options general"}};
    for (const auto& [button, name] : tabs) {
        EXPECT_TRUE(game.Click(button)) << name;
        CheckShown(game, name, faults);
    }
    ASSERT_TRUE(game.Click(OptionsPane::kCreditsId));
    CheckShown(game, "credits", faults);
    CheckCentredLabels("credits", faults);
    ASSERT_TRUE(game.Click(CreditsPane::kBackId));
    EXPECT_TRUE(game.Click(OptionsPane::kGeneralClose));
    ASSERT_TRUE(ui_test::FramesUntil(game, 50, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    // The hall of fame and the saved games, empty in a new game folder.
    for (const auto& [button, name] :
         {std::pair<int32_t, const char*>{MainMenuPane::kHallOfFame, "hall of fame"},
          std::pair<int32_t, const char*>{MainMenuPane::kLoadGame, "load game"}}) {
        ASSERT_TRUE(game.Click(button)) << name;
        CheckShown(game, name, faults);
        CheckCentredLabels(name, faults);
        ASSERT_TRUE(game.Click(SavedHeaderListPane::kBackId)) << name;
        ASSERT_TRUE(ui_test::FramesUntil(game, 50, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    }
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    CheckShown(game, "scenario selector", faults);
    CheckCentredLabels("scenario selector", faults);
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    CheckShown(game, "strategic estimate", faults);
    // Courses of action, the chosen one longer than its row.
    if (GameData* courses = GameData::GetCurrent()) {
        courses->CoursesOfAction.push_back(CourseOfAction{"Win the State Broadcasting staff over to us", "", ""});
        courses->CoursesOfAction.push_back(CourseOfAction{"Strike", "", ""});
        courses->ChosenCourseOfAction = 0;
    }
    // The estimate's sections and pages, as the player walks them.
    const std::pair<const char*, const char*> pages[] = {
        {"B. Demographics", "estimate demographics"}, {"Societal", "estimate societal"},
        {"Policies", "estimate policies"}, {"II", "estimate section II"},
        {"F. Courses of Action", "estimate courses of action"}, {"III", "estimate section III"},
        {"IV", "estimate section IV"}, {"I", "estimate section I"}};
    for (const auto& [caption, name] : pages) {
        EXPECT_TRUE(ClickShownText(game, caption)) << caption;
        CheckShown(game, name, faults);
    }
    ASSERT_TRUE(ClickLayoutControl(game, PaneControl(49, 135)));
    CheckShown(game, "city view", faults);
    // The city with an overlay on, its legend shown; it stays on under the
    // panes and pop-ups below.
    {
        GameView* cityView = InGameRoot::Get()->GetViewAt(InGameRoot::kCityView);
        auto* city = cityView ? dynamic_cast<CityView*>(cityView->GetPane(1)) : nullptr;
        ASSERT_NE(city, nullptr);
        ASSERT_TRUE(ClickLayoutControl(game, city->GetLayout().GetControlById(CityView::kSupportId)));
        CheckShown(game, "city view's support overlay", faults);
        EXPECT_FALSE(city->GetLegend().box->m_state & GBUI_STATE_HIDDEN);
        // Zoomed out as far as the bar goes: the labels that would fall on
        // one placed before them wait, the others are read apart.
        city->GetZoomBar()->SetValue(100.0f, true);
        gbuiEvent zoom;
        zoom.m_code = 1;
        zoom.m_controlId = CityView::kZoomId;
        city->OnCommand(zoom);
        ASSERT_TRUE(ui_test::FramesUntil(game, 240, [&] { return !city->AreNeighborhoodLabelsHidden(); }));
        game.Frames(30);
        int shown = 0, waiting = 0;
        for (const BuildingLabel* label : city->GetBuildingLabels())
            (label->control->m_state & GBUI_STATE_HIDDEN ? waiting : shown) += 1;
        EXPECT_GT(shown, 0);
        EXPECT_GT(waiting, 0);
        CheckShown(game, "city view zoomed out", faults);
        city->GetZoomBar()->SetValue(0.0f, true);
        city->OnCommand(zoom);
        game.Frames(30);
    }
    ExitPrompt* prompt = OpenExitPrompt(game);
    ASSERT_NE(prompt, nullptr);
    CheckShown(game, "exit prompt", faults);
    ASSERT_TRUE(ClickLayoutControl(game, prompt->GetControlById(ExitPrompt::kCancelId)));
    ASSERT_FALSE(prompt->IsShown());
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    // The information panes of a subject of each kind, and the policy
    // display from the character's pane.
    for (const char* subject : {"Mira Solvane", "Vellamar", "Free Kestria Alliance", "Kestrian Armed Forces",
                                "Council Palace", "Government District", "Old Quarter", "Harbourside",
                                "University Hill", "Eastern Tenements"}) {
        host->ShowSubjectByName(subject);
        CheckShown(game, std::string("information pane of ") + subject, faults);
    }
    host->ShowSubjectByName("Mira Solvane");
    if (GamePane* character = host->GetPaneByNumber(CharacterCSIP::kPaneNumber)) {
        gbuiEvent click;
        click.m_code = 1;
        click.m_controlId = CharacterCSIP::kPolicyId;
        character->OnCommand(click);
        CheckShown(game, "policy display", faults);
        host->ShowPane(false, PolicyDisplay::kPaneNumber);
    }
    host->ShowPane(false, CharacterCSIP::kPaneNumber);
    // Panes and pop-ups shown one at a time over the city.
    const std::pair<int32_t, const char*> panes[] = {
        {UnifiedMessagePane::kPaneNumber, "message pane"},
        {CharacterSelectorLayout::kPaneNumber, "character selector"},
        {CulturalAttributePopup::kPaneNumber, "cultural attributes"},
        {LayoutPopupMenu::kPaneNumber, "in-game menu"},
        {LayoutPopupSaveGame::kPaneNumber, "save pop-up"},
        {LayoutPopupNextTurn::kPaneNumber, "next turn pop-up"},
    };
    // A few saves, so the save pop-up lists their names; one named as long
    // as a name may be, cut at its row's edge there and on the load screen.
    std::string longest = "Gamma";
    while (longest.size() + 6 <= 251)
        longest += " march";
    for (const std::string& save : {std::string("Alpha"), std::string("Beta"), longest})
        ASSERT_TRUE(game.App().SaveGame(save + ".sav")) << save;
    for (const auto& [number, name] : panes) {
        host->ShowPane(true, number);
        CheckShown(game, name, faults);
        host->ShowPane(false, number);
    }
    // The date prompt with its month list open.
    host->ShowPane(true, LayoutPopupDatePrompt::kPaneNumber);
    if (auto* date = dynamic_cast<LayoutPopupDatePrompt*>(host->GetPaneByNumber(LayoutPopupDatePrompt::kPaneNumber))) {
        ASSERT_NE(date->m_pkMonth, nullptr);
        EXPECT_TRUE(ClickLayoutControl(game, date->m_pkMonth->GetOpenButton()));
        game.Frames(2);
        EXPECT_TRUE(date->m_pkMonth->IsListOpen());
        CheckShown(game, "date prompt's months", faults);
    }
    host->ShowPane(false, LayoutPopupDatePrompt::kPaneNumber);
    // The tactic selector with an actor (its dates known) and a tactic and
    // its option chosen; the submit warning.
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    data->TacticUnderConstruction.Reset();
    for (Character* c : data->Characters)
        if (!data->TacticUnderConstruction.selectedCharacter && c && c->Allegiance == data->ActiveAlliance)
            data->TacticUnderConstruction.selectedCharacter = c;
    host->ShowPane(true, TacticSelectorLayout::kPaneNumber);
    if (auto* selector = dynamic_cast<TacticSelectorLayout*>(host->GetPaneByNumber(TacticSelectorLayout::kPaneNumber))) {
        for (const char* item : {"Attack", "Mass Protest", "Vigil"}) {
            EXPECT_TRUE(ChooseTreeItem(*selector, selector->GetTree(), TacticSelectorLayout::kTreeId, item)) << item;
            CheckScrolled(game, selector->GetTree(), std::string("tactic selector on ") + item, faults);
        }
    }
    host->ShowPane(false, TacticSelectorLayout::kPaneNumber);
    host->ShowPane(true, PopupSubmitWarning::kPaneNumber);
    CheckShown(game, "submit warning", faults);
    host->ShowPane(false, PopupSubmitWarning::kPaneNumber);
    data->TacticUnderConstruction.Reset();
    host->ShowPane(true, TargetSelectorLayout::kPaneNumber);
    if (auto* targets = dynamic_cast<TargetSelectorLayout*>(host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber)))
        CheckScrolled(game, targets->GetTree(), "target list", faults);
    for (int32_t number : {TargetCharacterDescriptionLayout::kPaneNumber, TargetGroupDescriptionLayout::kPaneNumber,
                           TargetBuildingDescriptionLayout::kPaneNumber}) {
        host->ShowPane(true, number);
        CheckShown(game, "target chooser " + std::to_string(number), faults);
        host->ShowPane(false, number);
    }
    host->ShowPane(false, TargetSelectorLayout::kPaneNumber);
    AddCompletedTactic(*data);
    const std::pair<int32_t, const char*> views[] = {
        {InGameRoot::kNationalMapView, "national map"}, {2, "organisation screen"}, {4, "information screen"},
        {5, "tactics queue"}};
    for (const auto& [index, name] : views) {
        root->SwitchView(index, true);
        CheckShown(game, name, faults);
        // The national map with an overlay on, its legend shown.
        if (index == InGameRoot::kNationalMapView) {
            auto* map = dynamic_cast<NationalMapPane*>(root->GetViewAt(index)->GetPane(1));
            ASSERT_NE(map, nullptr);
            ASSERT_TRUE(ClickLayoutControl(game, map->GetLayout().GetControlById(NationalMapPane::kSupportId)));
            CheckShown(game, "national map's support overlay", faults);
            EXPECT_FALSE(map->GetLegend().box->m_state & GBUI_STATE_HIDDEN);
        }
        // The tactics queue's completed tactics.
        if (index == TacticsQueue::kViewIndex) {
            auto* queue = dynamic_cast<TacticsQueue*>(root->GetViewAt(index)->GetPane(1));
            ASSERT_NE(queue, nullptr);
            ASSERT_TRUE(ClickLayoutControl(game, queue->GetLayout().GetControlById(TacticsQueue::kCompletedId)));
            CheckShown(game, "completed tactics", faults);
        }
        // The information screen's subject picker.
        if (index == InfoScreenView::kViewIndex && host->GetPaneByNumber(InfoScreen::kSubjectPickerPane)) {
            host->ShowPane(true, InfoScreen::kSubjectPickerPane);
            CheckShown(game, "information screen's subject picker", faults);
            host->ShowPane(false, InfoScreen::kSubjectPickerPane);
        }
    }
    // The menu's Load, through its prompt, to the load screen listing the
    // saves made above.
    host->ShowPane(true, LayoutPopupMenu::kPaneNumber);
    GamePane* menu = host->GetPaneByNumber(LayoutPopupMenu::kPaneNumber);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ClickLayoutControl(game, menu->GetLayout().GetControlById(LayoutPopupMenu::kLoadId)));
    GamePane* loadPrompt = host->GetPaneByNumber(LayoutLoadGamePrompt::kPaneNumber);
    ASSERT_NE(loadPrompt, nullptr);
    ASSERT_TRUE(ClickLayoutControl(game, loadPrompt->GetLayout().GetControlById(LayoutLoadGamePrompt::kYesId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 500, [&] { return game.CurrentPane<LoadSavedGamePane>() != nullptr; }));
    CheckShown(game, "load game with saves", faults);
    CheckCentredLabels("load game with saves", faults);
    bool listed = false;
    for (const fakes::ShownText& text : fakes::ShownTexts())
        listed = listed || text.text.rfind("Gamma", 0) == 0;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(faults.empty()) << faults.size() << " findings at " << width << "x" << height << "\n"
                                << fakes::Joined(faults);
}

}  // namespace

// The check reports a text moved over its neighbour: the top bar's view
// title laid over the unemployment text.
TEST(LayoutCheck, AControlMovedOverItsNeighbourIsReported)
{
    HeadlessGame game(LayoutGameOptions(800, 600));
    ASSERT_TRUE(EnterLayoutSample(game));
    ASSERT_TRUE(ClickLayoutControl(game, PaneControl(49, 135)));
    game.Frames(2);
    EXPECT_TRUE(fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions).empty());
    gbuiBasicControl* title = nullptr;
    gbuiBasicControl* unemployment = nullptr;
    for (const fakes::ShownText& text : fakes::ShownTexts()) {
        if (text.text.rfind("Unemployment", 0) == 0)
            unemployment = const_cast<gbuiBasicControl*>(text.control);
        if (text.text == "Vellamar")
            title = const_cast<gbuiBasicControl*>(text.control);
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(unemployment, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    unemployment->GetPosition(x, y, z);
    title->SetPosition(x, y, false);
    game.Frames(2);
    const std::string found = fakes::Joined(fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions));
    EXPECT_NE(found.find("overlap: \"Vellamar\""), std::string::npos) << found;
}

// The check reports a text under another control's picture: the national
// map's support button (a glyph with no text) laid over the overlay's title.
TEST(LayoutCheck, AButtonPictureOverATextIsReported)
{
    HeadlessGame game(LayoutGameOptions(800, 600));
    ASSERT_TRUE(EnterLayoutSample(game));
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, true);
    game.Frames(2);
    GameView* view = InGameRoot::Get()->GetViewAt(InGameRoot::kNationalMapView);
    auto* map = view ? dynamic_cast<NationalMapPane*>(view->GetPane(1)) : nullptr;
    ASSERT_NE(map, nullptr);
    gbuiBasicControl* title = map->GetTitle();
    gbuiBasicControl* button = map->GetLayout().GetControlById(NationalMapPane::kSupportId);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(button, nullptr);
    // The support overlay chosen: its title shows above the map.
    ASSERT_TRUE(ClickLayoutControl(game, button));
    game.Frames(2);
    ASSERT_GE(map->GetSupportIndex(), 0);
    const std::string name = fakes::layoutcheck::TextOf(*title);
    ASSERT_FALSE(name.empty());
    std::string found = fakes::Joined(fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions));
    EXPECT_EQ(found.find("covered:"), std::string::npos) << found;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    title->GetPosition(x, y, z);
    button->SetPosition(x, y, false);
    game.Frames(2);
    found = fakes::Joined(fakes::LayoutFaults(fakes::ShownTexts(), kLayoutExceptions));
    EXPECT_NE(found.find("covered: \"" + name + "\""), std::string::npos) << found;
}

TEST(LayoutCheck, ScreensAt640x480) { WalkScreens(640, 480); }
TEST(LayoutCheck, ScreensAt800x600) { WalkScreens(800, 600); }
TEST(LayoutCheck, ScreensAt1024x768) { WalkScreens(1024, 768); }

namespace {

// The shown text starting with `start` and cut with "...", if any.
const fakes::ShownText* CutText(const std::string& start)
{
    static std::vector<fakes::ShownText> texts;
    texts = fakes::ShownTexts();
    for (const fakes::ShownText& t : texts)
        if (t.text.rfind(start, 0) == 0 && t.text.size() > 3 && t.text.compare(t.text.size() - 3, 3, "...") == 0)
            return &t;
    return nullptr;
}

// The tooltip shown with the pointer on the middle of the text.
std::string TooltipUnder(HeadlessGame& game, const fakes::ShownText& text)
{
    const float x = (text.seen.left + text.seen.right) / 2.0f, y = (text.seen.top + text.seen.bottom) / 2.0f;
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))));
    game.Advance(1.5);
    // The tip shows on the next move once the wait is over.
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(uint16_t(x + 1.0f)), WORD(uint16_t(y))));
    game.Frames(2);
    TooltipLayer* tips = GetPaneTooltipLayer();
    gbuiBasicControl* tip = tips ? tips->GetTooltipControl() : nullptr;
    return tips && !tips->IsHidden() && tip && tip->GetText() ? tip->GetText() : "";
}

}  // namespace

// At 640 x 480 a building's name is longer than the neighbourhood pane's
// row and the target list's item: it ends at a word and the pointer on it
// shows it whole; a click on the item chooses the building it names.
TEST(LayoutCheck, ANameCutAtAWordShowsWholeAndChoosesItsSubject)
{
    HeadlessGame game(LayoutGameOptions(640, 480));
    ASSERT_TRUE(EnterLayoutSample(game));
    ASSERT_TRUE(ClickLayoutControl(game, PaneControl(49, 135)));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();

    host->ShowSubjectByName("Old Quarter");
    game.Frames(2);
    const fakes::ShownText* row = CutText("Cathedral");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text, "Cathedral of Morning...");
    EXPECT_EQ(TooltipUnder(game, *row), "Cathedral of Morning Light");
    host->ShowPane(false, NeighborhoodCSIP::kPaneNumber);
    GameData::GetCurrent()->TacticUnderConstruction.Reset();
    host->ShowPane(true, TargetSelectorLayout::kPaneNumber);
    game.Frames(2);
    auto* targets = dynamic_cast<TargetSelectorLayout*>(host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
    ASSERT_NE(targets, nullptr);
    const fakes::ShownText* item = CutText("Interior Ministry");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, "Interior Ministry...");
    EXPECT_EQ(TooltipUnder(game, *item), "Interior Ministry Building");
    ASSERT_TRUE(ClickLayoutControl(game, const_cast<gbuiBasicControl*>(item->control)));
    game.Frames(2);
    ASSERT_NE(targets->targetBuilding, nullptr);
    EXPECT_EQ(targets->targetBuilding->Name, "Interior Ministry Building");
}

// The pillars of support table overflows its columns: the last column's
// scroll bar, dragged to its end, takes the other columns with it and shows
// the last row whole, at each size.
TEST(LayoutCheck, ThePillarsTableScrollsByItsBar)
{
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        HeadlessGame game(LayoutGameOptions(width, height));
        ASSERT_TRUE(EnterLayoutSample(game));
        ASSERT_TRUE(ClickShownText(game, "II"));
        game.Frames(2);
        ASSERT_TRUE(ClickShownText(game, "B. Pillars of Support"));
        game.Frames(2);
        auto list = [](int32_t id) {
            return dynamic_cast<gbuiScrollableListOfStrings*>(PaneControl(SE2B_Pillars_Support::kPaneNumber, id));
        };
        gbuiScrollableListOfStrings* economy = list(SE2B_Pillars_Support::kEconomyId);
        gbuiScrollableListOfStrings* names = list(SE2B_Pillars_Support::kNamesId);
        ASSERT_NE(economy, nullptr);
        ASSERT_NE(names, nullptr);
        gbuiAutoScrollbar* bar = economy->GetVerticalScrollbar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->m_state & (GBUI_STATE_HIDDEN | GBUI_STATE_DISABLED));
        // No row shows in part: its cells' markers would peek out under the
        // last whole row.
        auto partRows = [&](gbuiScrollableListOfStrings* column) {
            std::vector<std::string> parts;
            const fakes::LayoutBox box = fakes::layoutcheck::SizeBoxOf(*column);
            for (int32_t row = 0; row < column->GetStringCount(); ++row) {
                const fakes::LayoutBox item = fakes::layoutcheck::SizeBoxOf(*column->GetItem(row));
                if (box.Overlaps(item, 0.5f) && !box.Contains(item, 0.5f))
                    parts.push_back(column->GetString(row) + " " + item.Text() + " in " + box.Text());
            }
            return parts;
        };
        for (int32_t id : {SE2B_Pillars_Support::kNamesId, SE2B_Pillars_Support::kSupportId,
                           SE2B_Pillars_Support::kInfluenceId, SE2B_Pillars_Support::kEconomyId})
            EXPECT_TRUE(partRows(list(id)).empty()) << fakes::Joined(partRows(list(id)));
        bar->SetValue(1.0e6f, true);
        game.Frames(2);
        EXPECT_TRUE(partRows(economy).empty()) << fakes::Joined(partRows(economy));
        EXPECT_GT(economy->GetVerticalScrollPosition(), 0.0f);
        EXPECT_EQ(names->GetVerticalScrollPosition(), economy->GetVerticalScrollPosition());
        EXPECT_EQ(list(SE2B_Pillars_Support::kSupportId)->GetVerticalScrollPosition(),
                  economy->GetVerticalScrollPosition());
        std::vector<std::string> faults;
        CheckShown(game, "pillars scrolled to the end at " + std::to_string(width), faults);
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
    }
}
