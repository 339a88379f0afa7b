// What the screen shows follows the game, played by pointer and keys on the
// shipped Sample, drawn: the multi-line boxes draw their caret where typing
// goes, the newspaper's masthead reads as the paper's name, a saved game is
// written at GameData version 18 and a version-19 one loads, the policies'
// level cells name their level under the pointer, the selectors' trees
// choose the entry clicked, and what is typed into the estimate stays. Each
// is checked in the game's state and in a few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Character.h"
#include "EstimateClicks.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "InfoScreenPopups.h"
#include "InteractionWalk.h"
#include "LoadFromMenu.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "Phase.h"
#include "PlayScript.h"
#include "SE1B_DemographicsPages.h"
#include "SE2A_Goals_Vision.h"
#include "SE2NotesPages.h"
#include "SE4B_PhasesAndObjectives.h"
#include "SEControlLayout.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticSelectorLayout.h"
#include "TargetSelectorLayout.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

// Named, not anonymous: a unity batch joins this file to the other
// play-through tests.
namespace play_shown {

using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::LayoutBox;
using fakes::Rgb;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

template <class Pane>
Pane& PaneOf(int32_t number)
{
    return dynamic_cast<Pane&>(*Host().GetPaneByNumber(number));
}

bool InGame(HeadlessGame& game)
{
    return ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

bool EnterGame(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           InGame(game);
}

HeadlessGame::Options SizedOptions(int width, int height)
{
    HeadlessGame::Options options = fakes::DrawnGameOptions();
    options.settings = fakes::FullScreenSettings(width, height);
    return options;
}

LayoutBox BoxOf(const gbuiBasicControl& control) { return fakes::layoutcheck::SizeBoxOf(control); }
float CentreY(const LayoutBox& b) { return (b.top + b.bottom) / 2.0f; }

// How many pixels of the rectangle are near the colour.
int Near(const platform::d3d9::RgbaImage& image, float left, float top, float right, float bottom, Rgb colour,
         int tolerance = 40)
{
    return fakes::PixelsNear(image, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                             static_cast<int>(bottom), colour, tolerance);
}

// 1. Typed into a multi-line box (the estimate's vision, a character's
// notes), the caret stands after the last character typed, where the box's
// caret rectangle is, and nothing caret-like stays at the box's start.
TEST(PlayShown, TheMultiLineBoxesDrawTheirCaretWhereTypingGoes)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    GameData& data = *GameData::GetCurrent();
    Character* mira = data.Characters[static_cast<size_t>(data.FindCharacterWithIndex("Mira Solvane"))];
    const struct {
        const char* name;
        std::function<gbuiScrollableMultilineEditBox*()> open;
    } boxes[] = {
        {"vision",
         [&] {
             PaneOf<SEControlLayout>(SEControlLayout::kPaneNumber).ShowSection(1, 0);
             game.Frames(3);
             return dynamic_cast<gbuiScrollableMultilineEditBox*>(
                 PaneOf<GamePane>(SE2A_Goals_Vision::kPaneNumber).GetLayout().GetControlById(SE2A_Goals_Vision::kVisionId));
         }},
        {"notes",
         [&] {
             Host().ShowEstimate(false);
             auto& notes = PaneOf<PopupNotes>(PopupNotes::kPaneNumber);
             notes.SetTarget(1, mira);
             Host().ShowPane(true, PopupNotes::kPaneNumber);
             game.Frames(3);
             return dynamic_cast<gbuiScrollableMultilineEditBox*>(notes.GetLayout().GetControlById(PopupNotes::kTextId));
         }},
    };
    constexpr Rgb kCaret{0, 0, 0};
    for (const auto& entry : boxes) {
        SCOPED_TRACE(entry.name);
        gbuiScrollableMultilineEditBox* outer = entry.open();
        ASSERT_NE(outer, nullptr);
        gbuiSimpleMultilineEditBox* box = outer->GetInternalEditBox();
        ASSERT_NE(box, nullptr);
        box->SetText("");
        const LayoutBox area = BoxOf(*outer);
        hand.Click(area.left + 100.0f, area.top + 40.0f);
        ASSERT_EQ(gbuiBasicControl::GetRoles().active, box);
        // Empty: the caret at the start of the first line.
        const LayoutBox at = BoxOf(*box);
        float x = 0.0f, y = 0.0f;
        box->CaretPosition(box->GetCaretPos(), x, y);
        const float startX = at.left + x * fakes::layoutcheck::Width();
        const float lineY = at.top + y * fakes::layoutcheck::Height();
        const platform::d3d9::RgbaImage empty = ui_test::Shot(game);
        EXPECT_GE(Near(empty, startX - 2.0f, lineY + 2.0f, startX + 3.0f, lineY + 16.0f, kCaret, 10), 12);

        game.Type("Free press now\rFair trials");
        game.Frames(2);
        EXPECT_STREQ(box->GetText(), "Free press now\nFair trials");
        EXPECT_EQ(box->GetCaretPos(), 26u);
        box->CaretPosition(box->GetCaretPos(), x, y);
        const float caretX = at.left + x * fakes::layoutcheck::Width();
        const float caretY = at.top + y * fakes::layoutcheck::Height();
        EXPECT_GT(caretX, startX + 60.0f);
        EXPECT_GT(caretY, lineY + 10.0f);
        const platform::d3d9::RgbaImage typed = ui_test::Shot(game);
        // The caret's black column after "trials" on the second line ...
        EXPECT_GE(Near(typed, caretX - 2.0f, caretY + 2.0f, caretX + 3.0f, caretY + 16.0f, kCaret, 10), 12);
        // ... and no black mark left where typing began: the text's ink is
        // a lighter black.
        EXPECT_EQ(Near(typed, startX - 3.0f, lineY + 2.0f, startX + 3.0f, lineY + 16.0f, kCaret, 10), 0);
    }
}

// 2. A public message's masthead shows the paper's name in capitals: drawn
// at its size at 1024 x 768, the T's bar runs across its top, its stem stands
// alone below it, and the ground shows between the letters.
TEST(PlayShown, TheMastheadReadsAsThePapersName)
{
    HeadlessGame game(SizedOptions(1024, 768));
    ASSERT_TRUE(EnterGame(game));
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(2);
    auto& popup = PaneOf<PopupInfoscreenMessage>(PopupInfoscreenMessage::kPaneNumber);
    popup.message = GameMessage{};
    popup.message.BroadcastClass = CMessageSystem::kBroadcastPublic;
    popup.message.MessageStub = "Dockworkers walk out";
    popup.message.MessageHeadline = "PORT STANDS STILL";
    popup.message.MessageText = "The cranes stood still this morning.";
    Host().ShowPane(true, PopupInfoscreenMessage::kPaneNumber);
    game.Frames(2);
    gbuiBasicControl* masthead = popup.GetLayout().GetControlById(PopupInfoscreenMessage::kMastheadId);
    ASSERT_NE(masthead, nullptr);
    EXPECT_FALSE(masthead->IsHiddenInTree());
    const LayoutBox box = BoxOf(*masthead);
    const platform::d3d9::RgbaImage image = ui_test::Shot(game);
    constexpr Rgb kInk{240, 236, 220}, kGround{30, 30, 34};
    // The picture's texels, from the masthead's corner: "THE DAILY HERALD"
    // in two-texel cells from x 33 and y 6.
    auto texelNear = [&](int u, int v, Rgb colour) {
        return fakes::PixelNear(image, static_cast<uint32_t>(box.left) + static_cast<uint32_t>(u),
                                static_cast<uint32_t>(box.top) + static_cast<uint32_t>(v), colour, 40);
    };
    const struct {
        int u, v;
        Rgb colour;
    } cells[] = {
        {34, 7, kInk},     {42, 7, kInk},     // the T's bar
        {38, 15, kInk},    {34, 15, kGround}, {42, 15, kGround},  // its stem, alone
        {44, 12, kGround},                    // the gap after it
        {46, 10, kInk},    {54, 10, kInk},    // the H's two stems
        {50, 10, kGround}, {50, 13, kInk},    // open above its bar
    };
    for (const auto& cell : cells)
        EXPECT_TRUE(texelNear(cell.u, cell.v, cell.colour)) << cell.u << ", " << cell.v;
    // Ink on a fraction of the band, not the blocks of a row of boxes.
    const int ink = Near(image, box.left, box.top + 6.0f, box.left + 256.0f, box.top + 20.0f, kInk);
    EXPECT_GT(ink, 400);
    EXPECT_LT(ink, 1300);
}

// The GameData record's version in a saved game's bytes: the two bytes
// after its object record's class name; npos without one.
size_t GameDataVersionAt(const std::string& bytes)
{
    static const std::string kRecordName("\x08\x00\x00\x00GameData", 12);
    const size_t at = bytes.find(kRecordName);
    return at == std::string::npos || at + 14 > bytes.size() ? std::string::npos : at + kRecordName.size();
}

// 3. A game saved on the information screen charting a group is written at
// GameData version 18: the group stays with the screen. A version-19 save,
// which kept the group at the record's end, still loads, back on that
// screen, and charts none until the player chooses one.
TEST(PlayShown, AGameIsSavedAtVersion18AndAVersion19SaveStillLoads)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(2);
    InfoScreenView* view = InfoScreenView::Get();
    ASSERT_NE(view, nullptr);
    Group* dockworkers = GameData::GetCurrent()->FindGroup("Dockworkers' Union of Vellamar");
    ASSERT_NE(dockworkers, nullptr);
    view->ShowSubject(dockworkers);
    game.Frames(2);
    ASSERT_NE(view->pane, nullptr);
    gbuiBasicControl* chart = view->pane->GetLayout().GetControlById(InfoScreen::kChartId);
    ASSERT_NE(chart, nullptr);
    const LayoutBox area = BoxOf(*chart);
    constexpr Rgb kFear{255, 0, 0};
    EXPECT_GT(Near(ui_test::Shot(game), area.left, area.top, area.right, area.bottom, kFear), 20);
    ASSERT_TRUE(game.App().SaveGame("Charted.sav"));

    std::filesystem::path saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.Folder()))
        if (entry.path().filename() == "Charted.sav")
            saved = entry.path();
    ASSERT_FALSE(saved.empty());
    std::string bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t version = GameDataVersionAt(bytes);
    ASSERT_NE(version, std::string::npos);
    EXPECT_EQ(bytes[version], 18);
    EXPECT_EQ(bytes[version + 1], 0);
    // The same game as version 19 wrote it: the charted group (none here)
    // closes the record, which closes the file.
    bytes[version] = 19;
    bytes.append(std::string(5, '\0'));
    {
        std::ofstream out(saved.parent_path() / "Charted19.sav", std::ios::binary);
        out << bytes;
    }

    // Back to the menu as the game goes there, then the version-19 save
    // loaded from the list.
    ASSERT_TRUE(ui_test::LoadFromMenu(game, "Charted19"));
    EXPECT_EQ(GameData::GetCurrent()->Title, "Sample");
    ASSERT_EQ(InGameRoot::Get()->GetCurrentViewIndex(), InfoScreenView::kViewIndex);
    view = InfoScreenView::Get();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->pane, nullptr);
    EXPECT_EQ(view->pane->settings.subject, nullptr);
    // The chart's paper is drawn, with no group's fear on it.
    chart = view->pane->GetLayout().GetControlById(InfoScreen::kChartId);
    ASSERT_NE(chart, nullptr);
    const LayoutBox loaded = BoxOf(*chart);
    const platform::d3d9::RgbaImage shot = ui_test::Shot(game);
    EXPECT_EQ(Near(shot, loaded.left, loaded.top, loaded.right, loaded.bottom, kFear), 0);
    EXPECT_GT(Near(shot, loaded.left, loaded.top, loaded.right, loaded.bottom, Rgb{242, 240, 234}, 16), 20000);
}

// 4. The pointer on a policy row of a character's Policies names the level
// its colour cell stands for.
TEST(PlayShown, APolicyRowNamesItsLevelUnderThePointer)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    PaneOf<SEControlLayout>(SEControlLayout::kPaneNumber).ShowSection(0, 1);
    game.Frames(3);
    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Mira Solvane"));
    ASSERT_TRUE(ui_test::ClickEstimateView(game, 3));
    game.Frames(2);
    auto& page = PaneOf<SE1B_Demographics_Policies>(SE1B_Demographics_Policies::kPaneNumber);
    gbuiScrollableListOfStrings* list = page.GetAttributeList();
    ASSERT_NE(list, nullptr);
    GameData& data = *GameData::GetCurrent();
    const Character* mira = data.Characters[static_cast<size_t>(data.FindCharacterWithIndex("Mira Solvane"))];
    // Each policy row's tooltip is its level's name in the scenario's table.
    int checked = 0;
    int32_t religion = -1;
    for (int32_t row = 0; row < list->GetStringCount(); ++row) {
        const std::string text = list->GetString(row);
        const auto policy = std::find(data.PolicyNames.begin(), data.PolicyNames.end(), text);
        if (text.empty() || policy == data.PolicyNames.end())
            continue;
        const size_t index = static_cast<size_t>(policy - data.PolicyNames.begin());
        const int32_t value = mira->PolicyPreferences[index];
        const int32_t band = value == 0 ? 0 : value <= 3 ? 1 : value <= 6 ? 2 : value <= 9 ? 3 : 4;
        ASSERT_LT(static_cast<size_t>(row), page.GetRowTooltips().size());
        EXPECT_EQ(page.GetRowTooltips()[static_cast<size_t>(row)], data.PolicyLevelTexts[5 * index + band]) << text;
        if (text == "Religion & State")
            religion = row;
        ++checked;
    }
    EXPECT_GE(checked, 10);
    ASSERT_GE(religion, 0);

    // Under the pointer, drawn beside it.
    const LayoutBox row = BoxOf(*list->GetItem(religion));
    const float y = row.top + list->GetItemHeight() * fakes::layoutcheck::Height() / 2.0f;
    const platform::d3d9::RgbaImage before = ui_test::Shot(game);
    hand.Move(row.left + 60.0f, y);
    hand.Move(row.left + 62.0f, y);
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [&] {
        gbuiBasicControl* shown = tooltip->GetTooltipControl();
        return shown && !shown->IsHiddenInTree() && shown->GetText() &&
               std::string(shown->GetText()) == page.GetRowTooltips()[static_cast<size_t>(religion)];
    }));
    // It comes up once the pointer has rested a moment.
    game.Advance(TooltipLayer::kDelay + 0.5);
    const LayoutBox tip = BoxOf(*tooltip->GetTooltipControl());
    const platform::d3d9::RgbaImage after = ui_test::Shot(game);
    EXPECT_GT(Near(after, tip.left, tip.top, tip.right, tip.bottom, Rgb{255, 255, 255}, 60), 20);
    // The tip's box is drawn over what was there.
    const auto tipX = static_cast<uint32_t>(tip.left + 4.0f), tipY = static_cast<uint32_t>(CentreY(tip));
    EXPECT_FALSE(fakes::PixelNear(after, tipX, tipY, fakes::PixelOf(before, tipX, tipY), 4));
}

// How many pixels inside the box's edges differ between two pictures.
int Changed(const platform::d3d9::RgbaImage& a, const platform::d3d9::RgbaImage& b, const LayoutBox& box)
{
    return fakes::PixelsChanged(a, b, static_cast<int>(box.left) + 1, static_cast<int>(box.top) + 1,
                                static_cast<int>(box.right) - 1, static_cast<int>(box.bottom) - 1);
}

// A tree entry's hot spot on the screen.
LayoutBox RowBox(const gbuiTreeItem& item)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    item.GetScreenPosition(x, y, z);
    return {x + item.m_hotspot.left, y + item.m_hotspot.top, x + item.m_hotspot.right, y + item.m_hotspot.bottom};
}

// 5. A click on the second row of the tactic and target trees chooses it,
// as in every tree: marked chosen and drawn so, the first row not; a kind
// or heading chosen leaves OK waiting for a choice it can take.
TEST(PlayShown, TheSelectorsTreesChooseTheRowClicked)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    Host().ShowEstimate(false);
    game.Frames(3);
    GameData& data = *GameData::GetCurrent();
    CTacticUnderConstruction& record = data.TacticUnderConstruction;
    record.Reset();
    record.selectedCharacter = data.Characters[static_cast<size_t>(data.FindCharacterWithIndex("Mira Solvane"))];
    const struct {
        int32_t pane, okId;
        const char* name;
    } selectors[] = {
        {TacticSelectorLayout::kPaneNumber, TacticSelectorLayout::kOkId, "tactic"},
        {TargetSelectorLayout::kPaneNumber, TargetSelectorLayout::kOkId, "target"},
    };
    for (const auto& selector : selectors) {
        SCOPED_TRACE(selector.name);
        Host().ShowPane(true, selector.pane);
        game.Frames(3);
        GamePane& pane = *Host().GetPaneByNumber(selector.pane);
        gbuiScrollableTreeControl* tree =
            selector.pane == TacticSelectorLayout::kPaneNumber
                ? dynamic_cast<TacticSelectorLayout&>(pane).GetTree()
                : dynamic_cast<TargetSelectorLayout&>(pane).GetTree();
        ASSERT_TRUE(tree && tree->GetInternalTree());
        std::vector<gbuiTreeItem*> rows;
        tree->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
            if (!item->IsHiddenInTree())
                rows.push_back(item);
        });
        std::sort(rows.begin(), rows.end(),
                  [](gbuiTreeItem* a, gbuiTreeItem* b) { return RowBox(*a).top < RowBox(*b).top; });
        ASSERT_GE(rows.size(), 2u);
        const LayoutBox first = RowBox(*rows[0]), second = RowBox(*rows[1]);
        // The pictures are taken with the pointer away from the tree.
        const float awayX = second.right + 200.0f, awayY = second.bottom + 250.0f;
        hand.Move(awayX, awayY);
        game.Frames(2);
        const platform::d3d9::RgbaImage before = ui_test::Shot(game);
        hand.Click(second.left + 40.0f, CentreY(second));
        game.Frames(3);
        EXPECT_TRUE(rows[1]->m_state & GBUI_STATE_SELECTED) << rows[1]->GetText();
        EXPECT_FALSE(rows[0]->m_state & GBUI_STATE_SELECTED) << rows[0]->GetText();
        EXPECT_EQ(tree->GetInternalTree()->GetFirstSelectedItem(), rows[1]);
        gbuiBasicControl* ok = pane.GetLayout().GetControlById(selector.okId);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->IsOutOfPlay());
        hand.Move(awayX, awayY);
        game.Frames(2);
        const platform::d3d9::RgbaImage after = ui_test::Shot(game);
        EXPECT_GT(Changed(before, after, second), 30);
        EXPECT_EQ(Changed(before, after, first), 0);
        Host().ShowPane(false, selector.pane);
        game.Frames(2);
    }
}

// 6. Texts typed into the estimate's pages by the pointer and keys are in the
// game at once, and the pages show them again after another tab, another
// alliance in the page's drop-down, the estimate closed and opened, and a
// save loaded; the loaded vision's ink is drawn in its box.
TEST(PlayShown, TextsTypedInTheEstimateStayThroughPagesAndASave)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterGame(game));
    InteractionWalk hand(game, {});
    auto control = [&](int32_t pane, int32_t id) { return PaneOf<GamePane>(pane).GetLayout().GetControlById(id); };
    auto sections = [&] { return &PaneOf<SEControlLayout>(SEControlLayout::kPaneNumber); };
    auto page = [&](int32_t section, int32_t tab) {
        ASSERT_TRUE(game.ClickControl(sections()->GetLayout().GetControlById(SEControlLayout::kSectionIds + section)));
        ASSERT_TRUE(game.ClickControl(sections()->GetTabButton(tab)));
        game.Frames(2);
    };
    auto shown = [&](int32_t pane, int32_t id) {
        gbuiBasicControl* box = control(pane, id);
        return box && box->GetText() ? std::string(box->GetText()) : std::string();
    };
    const struct {
        int32_t section, tab, pane, id;
        const char* typed;
        std::function<std::string()> kept;
    } texts[] = {
        {1, 0, SE2A_Goals_Vision::kPaneNumber, SE2A_Goals_Vision::kVisionId, "Hold the square",
         [] { return GameData::GetCurrent()->VisionOfTomorrow; }},
        {1, 3, SE2D_Assumptions::kPaneNumber, SE2D_Assumptions::kText5Id, "Curfew at ten",
         [] { return GameData::GetCurrent()->EstimateTexts.at(0)[4]; }},
        {3, 0, SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kTextId, "Build the network",
         [] { return GameData::GetCurrent()->Phases.at(0)->GetText(); }},
    };
    int emptyInk = 0;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.typed);
        page(t.section, t.tab);
        gbuiBasicControl* box = control(t.pane, t.id);
        ASSERT_NE(box, nullptr);
        box->SetText("");
        const LayoutBox area = BoxOf(*box);
        if (t.pane == SE2A_Goals_Vision::kPaneNumber)
            emptyInk = Near(ui_test::Shot(game), area.left, area.top, area.right, area.bottom, Rgb{26, 26, 26}, 70);
        hand.Click(area.left + 60.0f, area.top + 20.0f);
        game.Type(t.typed);
        game.Frames(2);
        // In the game at once, while the box still has the keys.
        EXPECT_EQ(t.kept(), t.typed);
        page(t.section == 0 ? 1 : 0, 0);
        page(t.section, t.tab);
        EXPECT_EQ(shown(t.pane, t.id), t.typed);
    }
    // The alliance's notes: another alliance shows its own, and back.
    page(1, 3);
    auto* alliance = dynamic_cast<gbuiComboBox*>(control(SE2D_Assumptions::kPaneNumber, SE2D_Assumptions::kAllianceId));
    ASSERT_NE(alliance, nullptr);
    ASSERT_TRUE(hand.Choose(*alliance, 1));
    EXPECT_EQ(shown(SE2D_Assumptions::kPaneNumber, SE2D_Assumptions::kText5Id), "");
    ASSERT_TRUE(hand.Choose(*alliance, 0));
    EXPECT_EQ(shown(SE2D_Assumptions::kPaneNumber, SE2D_Assumptions::kText5Id), "Curfew at ten");

    // Closed and opened; saved, back at the menu and loaded.
    ASSERT_TRUE(game.ClickControl(sections()->GetLayout().GetControlById(SEControlLayout::kCloseId)));
    game.Frames(3);
    InGameRoot::Get()->SwitchView(InGameRoot::kEstimateView, true);
    game.Frames(3);
    for (const auto& t : texts) {
        page(t.section, t.tab);
        EXPECT_EQ(shown(t.pane, t.id), t.typed) << "reopened";
    }
    ASSERT_TRUE(game.App().SaveGame("Typed.sav"));
    ASSERT_TRUE(ui_test::LoadFromMenu(game, "Typed"));
    InGameRoot::Get()->SwitchView(InGameRoot::kEstimateView, true);
    game.Frames(3);
    for (const auto& t : texts) {
        SCOPED_TRACE(t.typed);
        EXPECT_EQ(t.kept(), t.typed);
        page(t.section, t.tab);
        EXPECT_EQ(shown(t.pane, t.id), t.typed);
    }
    page(1, 0);
    const LayoutBox vision = BoxOf(*control(SE2A_Goals_Vision::kPaneNumber, SE2A_Goals_Vision::kVisionId));
    EXPECT_GT(Near(ui_test::Shot(game), vision.left, vision.top, vision.right, vision.bottom, Rgb{26, 26, 26}, 70),
              emptyInk + 60);
}

}  // namespace play_shown
