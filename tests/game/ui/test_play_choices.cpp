// The estimate's choices and the pop-ups' lists played by pointer and keys on
// the shipped Sample at 800 x 600, drawn: a row clicked is the row chosen, a
// drop-down's choice redraws its page at once, a value bar follows a click,
// a drag and the wheel, a list longer than its view scrolls to its last row,
// and the days box takes digits only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InteractionWalk.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "PaneHost.h"
#include "PlayScript.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPages.h"
#include "SE2B_Pillars_Support.h"
#include "SE2E_Manifesto.h"
#include "SE4A_VictoryConditions.h"
#include "SE4B_PhasesAndObjectives.h"
#include "SEControlLayout.h"
#include "EstimateClicks.h"
#include "ScenarioSelector.h"
#include "SurveyScreen.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"

// Named, not anonymous: a unity batch joins this file to the other
// play-through tests.
namespace play_choices {

using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::LayoutBox;
using fakes::Rgb;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

template <class Page>
Page& PageOf(int32_t number)
{
    return dynamic_cast<Page&>(*Host().GetPaneByNumber(number));
}

gbuiBasicControl* ControlOf(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

bool EnterGame(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

void ShowPage(HeadlessGame& game, int32_t section, int32_t tab)
{
    PageOf<SEControlLayout>(SEControlLayout::kPaneNumber).ShowSection(section, tab);
    game.Frames(3);
}

LayoutBox BoxOf(const gbuiBasicControl& control) { return fakes::layoutcheck::SizeBoxOf(control); }
float CentreX(const LayoutBox& b) { return (b.left + b.right) / 2.0f; }
float CentreY(const LayoutBox& b) { return (b.top + b.bottom) / 2.0f; }

// How many pixels inside the box's edges differ between two pictures.
int Changed(const platform::d3d9::RgbaImage& a, const platform::d3d9::RgbaImage& b, const LayoutBox& box)
{
    return fakes::PixelsChanged(a, b, static_cast<int>(box.left) + 1, static_cast<int>(box.top) + 1,
                                static_cast<int>(box.right) - 1, static_cast<int>(box.bottom) - 1);
}

std::vector<std::string> Texts(const PanelLines& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row->GetText() ? row->GetText() : "");
    return out;
}

// 1. The victory conditions' and the phases' rows are chosen by the pointer,
// and the buttons act on the row chosen.
TEST(PlayChoices, ARowClickedIsTheRowActedOn)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    ShowPage(game, 2, 0);
    auto& victory = PageOf<SE4A_VictoryConditions>(SE4A_VictoryConditions::kPaneNumber);
    ASSERT_GE(victory.GetSelectedRows().size(), 2u);
    EXPECT_EQ(victory.GetSelectedIndex(), 0);
    gbuiStatic* second = victory.GetSelectedRows()[1].get();
    const std::string wanted = std::string(second->GetText()).substr(3);  // less "2. "
    const LayoutBox row = fakes::layoutcheck::BoxOf(*second);
    const platform::d3d9::RgbaImage before = ui_test::Shot(game);
    hand.Click(row.left + 40.0f, CentreY(row));
    EXPECT_EQ(victory.GetSelectedIndex(), 1);
    EXPECT_TRUE(victory.GetSelectedRows()[1]->m_state & GBUI_STATE_SELECTED);
    EXPECT_FALSE(victory.GetSelectedRows()[0]->m_state & GBUI_STATE_SELECTED);
    // Drawn lit: the row's ground changed, the first row's too (unlit).
    const platform::d3d9::RgbaImage after = ui_test::Shot(game);
    EXPECT_GT(Changed(before, after, fakes::layoutcheck::BoxOf(*victory.GetSelectedRows()[1])), 50);
    EXPECT_GT(Changed(before, after, fakes::layoutcheck::BoxOf(*victory.GetSelectedRows()[0])), 50);
    // Up moves the condition clicked, not the first, to the top.
    ASSERT_TRUE(game.ClickControl(ControlOf(SE4A_VictoryConditions::kPaneNumber, SE4A_VictoryConditions::kUpId)));
    game.Frames(2);
    const std::vector<std::string> pursued = Texts(victory.GetSelectedRows());
    ASSERT_FALSE(pursued.empty());
    EXPECT_NE(pursued.front().find(wanted), std::string::npos) << pursued.front() << " / " << wanted;
    EXPECT_EQ(victory.GetSelectedIndex(), 0);

    // Phases: the second unassigned item clicked, then assigned.
    ShowPage(game, 3, 0);
    auto& phases = PageOf<SE4B_PhasesAndObjectives>(SE4B_PhasesAndObjectives::kPaneNumber);
    ASSERT_GE(phases.GetUnassignedRows().size(), 2u);
    gbuiStatic* item = phases.GetUnassignedRows()[1].get();
    const std::string itemText = item->GetText();
    const LayoutBox itemBox = fakes::layoutcheck::BoxOf(*item);
    hand.Click(itemBox.left + 40.0f, CentreY(itemBox));
    EXPECT_TRUE(phases.GetUnassignedRows()[1]->m_state & GBUI_STATE_SELECTED);
    EXPECT_FALSE(phases.GetUnassignedRows()[0]->m_state & GBUI_STATE_SELECTED);
    ASSERT_TRUE(game.ClickControl(ControlOf(SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kAssignId)));
    game.Frames(2);
    const std::vector<std::string> assigned = Texts(phases.GetAssignedRows());
    EXPECT_NE(std::find(assigned.begin(), assigned.end(), itemText), assigned.end()) << itemText;
}

// Opens the drop-down by its button and clicks the row of that text.
bool ChooseByPointer(HeadlessGame& game, InteractionWalk& hand, gbuiComboBox& combo, const std::string& text)
{
    const LayoutBox button = BoxOf(*combo.GetOpenButton());
    hand.Click(CentreX(button), CentreY(button));
    gbuiComboboxList* list = combo.GetList();
    for (int32_t row = 0; row < list->GetStringCount(); ++row) {
        if (list->GetString(row) != text)
            continue;
        const LayoutBox item = fakes::layoutcheck::BoxOf(*list->GetItem(row));
        const float height = list->GetItemHeight() * fakes::layoutcheck::Height();
        hand.Click(item.left + 12.0f, item.top + height / 2.0f);
        game.Frames(2);
        return combo.GetSelectedString() == text;
    }
    return false;
}

std::vector<std::string> Column(gbuiScrollableListOfStrings& list)
{
    std::vector<std::string> out;
    for (int32_t row = 0; row < list.GetStringCount(); ++row)
        out.push_back(list.GetString(row));
    return out;
}

// 2. A side chosen in "Support of" shows its support at once; a category
// chosen in the manifesto shows its policies at once.
TEST(PlayChoices, ADropDownChoiceRedrawsItsPageAtOnce)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    GameData* data = GameData::GetCurrent();
    ShowPage(game, 1, 1);
    auto* combo = dynamic_cast<gbuiComboBox*>(ControlOf(SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kAllianceId));
    auto* support = dynamic_cast<gbuiScrollableListOfStrings*>(
        ControlOf(SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kSupportId));
    ASSERT_TRUE(combo && support);
    const std::string other = data->PoliticalOrgs[1]->Name;
    const std::vector<std::string> first = Column(*support);
    const LayoutBox column = BoxOf(*support);
    const platform::d3d9::RgbaImage before = ui_test::Shot(game);
    ASSERT_TRUE(ChooseByPointer(game, hand, *combo, other));
    const std::vector<std::string> chosen = Column(*support);
    EXPECT_NE(chosen, first);
    // What the page shows when it is left and shown again.
    ShowPage(game, 1, 0);
    ShowPage(game, 1, 1);
    ASSERT_EQ(combo->GetSelectedString(), other);
    EXPECT_EQ(Column(*support), chosen);
    EXPECT_GT(Changed(before, ui_test::Shot(game), column), 20);

    ShowPage(game, 1, 4);
    auto& manifesto = PageOf<SE2E_Manifesto>(SE2E_Manifesto::kPaneNumber);
    auto* category = dynamic_cast<gbuiComboBox*>(ControlOf(SE2E_Manifesto::kPaneNumber, SE2E_Manifesto::kCategoryId));
    ASSERT_NE(category, nullptr);
    ASSERT_TRUE(ChooseByPointer(game, hand, *category, "Economics"));
    ASSERT_GT(manifesto.GetRowCount(), 0);
    for (int32_t r = 0; r < manifesto.GetRowCount(); ++r) {
        const int32_t policy = manifesto.GetRowPolicy(r);
        EXPECT_EQ(data->PolicyCategories[static_cast<size_t>(policy)], 2) << data->PolicyNames[static_cast<size_t>(policy)];
        EXPECT_STREQ(ControlOf(SE2E_Manifesto::kPaneNumber, SE2E_Manifesto::kRows[static_cast<size_t>(r)].name)->GetText(),
                     data->PolicyNames[static_cast<size_t>(policy)].c_str());
    }
}

// 3. A manifesto value bar follows a click on its track, a drag of its thumb
// and the wheel, its thumb staying in the track, and the alliance's
// preference follows the bar.
TEST(PlayChoices, AValueBarFollowsThePointer)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    ShowPage(game, 1, 4);
    auto& manifesto = PageOf<SE2E_Manifesto>(SE2E_Manifesto::kPaneNumber);
    ASSERT_GT(manifesto.GetRowCount(), 0);
    auto* bar = dynamic_cast<gbuiScrollbar*>(ControlOf(SE2E_Manifesto::kPaneNumber, SE2E_Manifesto::kRows[0].value));
    ASSERT_TRUE(bar && bar->GetThumb());
    PoliticalOrg* alliance = GameData::GetCurrent()->ActiveAlliance;
    const size_t policy = static_cast<size_t>(manifesto.GetRowPolicy(0));
    const LayoutBox track = BoxOf(*bar);
    auto inTrack = [&] {
        const LayoutBox thumb = BoxOf(*bar->GetThumb());
        return thumb.left >= track.left - 1.5f && thumb.right <= track.right + 1.5f;
    };
    // A click on the track at the far end from the thumb: the value moves
    // towards it.
    const float start = bar->GetValue();
    const bool low = start < (bar->GetMinimum() + bar->GetMaximum()) / 2.0f;
    const platform::d3d9::RgbaImage before = ui_test::Shot(game);
    hand.Click(track.left + (track.right - track.left) * (low ? 0.95f : 0.05f), CentreY(track));
    game.Frames(2);
    EXPECT_NE(bar->GetValue(), start);
    EXPECT_EQ(bar->GetValue() > start, low);
    EXPECT_TRUE(inTrack());
    EXPECT_EQ(alliance->PolicyPreferences[policy], static_cast<int32_t>(bar->GetValue()));
    EXPECT_GT(Changed(before, ui_test::Shot(game), track), 10);
    // A drag of the thumb to the left end and past it.
    const LayoutBox thumb = BoxOf(*bar->GetThumb());
    hand.Drag(CentreX(thumb), CentreY(thumb), track.left - 40.0f, CentreY(thumb));
    game.Frames(2);
    EXPECT_EQ(bar->GetValue(), bar->GetMinimum());
    EXPECT_TRUE(inTrack());
    EXPECT_EQ(alliance->PolicyPreferences[policy], static_cast<int32_t>(bar->GetMinimum()));
    // The wheel over the bar, a notch towards the user: one step up.
    hand.Wheel(CentreX(track), CentreY(track), -1);
    game.Frames(2);
    EXPECT_GT(bar->GetValue(), bar->GetMinimum());
    EXPECT_TRUE(inTrack());
    EXPECT_EQ(alliance->PolicyPreferences[policy], static_cast<int32_t>(bar->GetValue()));
}

// Whether the last row of the list is within its view.
bool LastRowShown(gbuiScrollableListOfStrings& list)
{
    const LayoutBox view = BoxOf(*list.GetContentPanel());
    return fakes::layoutcheck::BoxOf(*list.GetInternalList()).bottom <= view.bottom + 3.0f;
}

// 4. A character's policies show a scroll bar and reach their last row by
// the bar, the wheel and the keys; the survey lists everyone asked and
// scrolls to the last.
TEST(PlayChoices, AListLongerThanItsViewReachesItsLastRow)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    ShowPage(game, 0, 1);
    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Mira Solvane"));
    ASSERT_TRUE(ui_test::ClickEstimateView(game, 3));
    game.Frames(3);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(
        ControlOf(SE1B_Demographics_Policies::kPaneNumber, SE1B_DemographicsPage::kListId));
    ASSERT_NE(list, nullptr);
    // Seven categories and their policies.
    ASSERT_GT(list->GetStringCount(), 13);
    gbuiAutoScrollbar* bar = list->GetVerticalScrollbar();
    ASSERT_TRUE(bar && bar->GetThumb());
    EXPECT_FALSE(bar->IsHiddenInTree() || bar->IsOutOfPlay());
    EXPECT_FALSE(LastRowShown(*list));
    const LayoutBox view = BoxOf(*list->GetContentPanel());
    // The bar is drawn: its thumb's middle differs from the list's ground.
    const platform::d3d9::RgbaImage shot = ui_test::Shot(game);
    const LayoutBox thumb = BoxOf(*bar->GetThumb());
    const Rgb ground = fakes::PixelOf(shot, static_cast<uint32_t>(view.left + 3.0f), static_cast<uint32_t>(view.bottom - 3.0f));
    const Rgb knob = fakes::PixelOf(shot, static_cast<uint32_t>(CentreX(thumb)), static_cast<uint32_t>(CentreY(thumb)));
    EXPECT_TRUE(ground.r != knob.r || ground.g != knob.g || ground.b != knob.b);
    // By the bar.
    hand.Drag(CentreX(thumb), CentreY(thumb), CentreX(thumb), BoxOf(*bar).bottom + 60.0f);
    EXPECT_TRUE(LastRowShown(*list));
    list->SetScrollPosition(0.0f, 0.0f, true, false);
    game.Frames(1);
    // By the wheel, the pointer over the rows.
    for (int notch = 0; notch < 40 && !LastRowShown(*list); ++notch)
        hand.Wheel(CentreX(view), CentreY(view), -1);
    EXPECT_TRUE(LastRowShown(*list));
    list->SetScrollPosition(0.0f, 0.0f, true, false);
    game.Frames(1);
    // By the keys: a click on the bar's track below its thumb gives the bar
    // the keys, then Down until the end.
    const LayoutBox track = BoxOf(*bar);
    hand.Click(CentreX(track), track.bottom - 4.0f);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, bar);
    for (int key = 0; key < 80 && !LastRowShown(*list); ++key)
        game.Key(0x28);  // Down
    EXPECT_TRUE(LastRowShown(*list));

    // The survey of a ready tactic: everyone asked, the last reached.
    ASSERT_TRUE(game.ClickControl(ControlOf(SEControlLayout::kPaneNumber, SEControlLayout::kCloseId)));
    game.Frames(3);
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    record.selectedCharacter = data->Characters[static_cast<size_t>(data->FindCharacterWithIndex("Mira Solvane"))];
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data->FindBuilding("Vellamar University");
    int32_t asked = 0;
    for (size_t i = 0; i < data->Characters.size(); ++i)
        asked += SurveyScreen::IsSurveyed(*data, static_cast<int32_t>(i));
    ASSERT_GT(asked, 4);
    Host().ShowPane(true, SurveyScreen::kPaneNumber);
    game.Frames(3);
    auto& survey = PageOf<SurveyScreen>(SurveyScreen::kPaneNumber);
    ASSERT_EQ(survey.GetRowCount(), asked);
    auto* rows = dynamic_cast<gbuiAutoScrollPanel*>(ControlOf(SurveyScreen::kPaneNumber, SurveyScreen::kRowsId));
    ASSERT_TRUE(rows && rows->GetVerticalScrollbar());
    EXPECT_FALSE(rows->GetVerticalScrollbar()->IsHiddenInTree() || rows->GetVerticalScrollbar()->IsOutOfPlay());
    const LayoutBox rowsView = BoxOf(*rows->GetContentPanel());
    gbuiBasicControl* lastRow = survey.GetRowButton(asked - 1);
    auto lastShown = [&] { return fakes::layoutcheck::BoxOf(*lastRow).bottom <= rowsView.bottom + 3.0f; };
    EXPECT_FALSE(lastShown());
    for (int notch = 0; notch < 60 && !lastShown(); ++notch)
        hand.Wheel(CentreX(rowsView), CentreY(rowsView), -1);
    EXPECT_TRUE(lastShown());
    Host().ShowPane(false, SurveyScreen::kPaneNumber);
    record.Reset();
}

// 5. The days box takes digits only, "q" typed into it changes nothing, and
// Advance then moves the date by the days typed.
TEST(PlayChoices, TheDaysBoxTakesDigitsOnly)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    ASSERT_TRUE(game.ClickControl(ControlOf(SEControlLayout::kPaneNumber, SEControlLayout::kCloseId)));
    game.Frames(5);
    gbuiBasicControl* days = ControlOf(NavPanel::kPaneNumber, NavPanel::kTurnLengthId);
    ASSERT_NE(days, nullptr);
    const std::string shown = days->GetText();
    game.Type("q");
    EXPECT_EQ(std::string(days->GetText()), shown);
    const LayoutBox box = BoxOf(*days);
    hand.Click(CentreX(box), CentreY(box));
    game.Key(0x23);  // End
    game.Key(0x08);  // Backspace
    game.Type("q3x");
    EXPECT_STREQ(days->GetText(), "3");
    EXPECT_EQ(InGameRoot::Get()->GetDaysToAdvance(), 3);
    // A pixel of the box's text: ink on its ground.
    const platform::d3d9::RgbaImage shot = ui_test::Shot(game);
    EXPECT_GT(ui_test::DarkPixels(shot, static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
                                  static_cast<int>(box.bottom), 200) +
                  fakes::PixelsNear(shot, static_cast<uint32_t>(box.left), static_cast<uint32_t>(box.top),
                                    static_cast<uint32_t>(box.right), static_cast<uint32_t>(box.bottom), Rgb{255, 255, 255}, 60),
              0);
}

}  // namespace play_choices
