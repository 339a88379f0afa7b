// Small things a player sees, played by pointer and keys on the shipped
// Sample and drawn: the days count the game sets stands whole in its box, a
// tooltip goes when the pointer leaves the window or a click opens a pane,
// the selectors show nothing of an earlier choice, the scenario's picture
// stands whole above its description, the message rows wrap left of their
// scroll bar, a long policy level ends at a word, the chart's rules run to
// its foot, the organisation screen's figures show their band colour, and
// the city's labels keep off a notice. Each is checked in the game's state
// and in a few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "CMessageSystem.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "CharacterCSIP.h"
#include "CityView.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "LoadFromMenu.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "InteractionWalk.h"
#include "MainMenuScreen.h"
#include "MessageOverlay.h"
#include "NavPanel.h"
#include "OrgCharacterIcon.h"
#include "OrgScreen.h"
#include "PaneHost.h"
#include "Phase.h"
#include "PlayScript.h"
#include "PolicyDisplay.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticSelectorLayout.h"
#include "TargetSelectorLayout.h"
#include "TooltipLayer.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiButton.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiRadioButton.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiString2D.h"
#include "gbuiTreeItem.h"

// Named, not anonymous: a unity batch joins this file to the other
// play-through tests.
namespace play_seen {

using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::LayoutBox;
using fakes::Rgb;
using Image = platform::d3d9::RgbaImage;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

bool InGame(HeadlessGame& game)
{
    return ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

bool EnterGame(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           InGame(game);
}

// The estimate's pane and its close button, which leaves the player in the
// city.
constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateClose = 135;

bool EnterCity(HeadlessGame& game)
{
    if (!EnterGame(game))
        return false;
    GamePane* estimate = Host().GetPaneByNumber(kEstimatePane);
    if (!estimate || !game.ClickControl(estimate->GetLayout().GetControlById(kEstimateClose)))
        return false;
    game.Frames(2);
    return InGameRoot::Get()->GetCurrentViewIndex() == InGameRoot::kCityView;
}

HeadlessGame::Options SizedOptions(int width, int height)
{
    HeadlessGame::Options options = fakes::DrawnGameOptions();
    options.settings = fakes::FullScreenSettings(width, height);
    return options;
}

LayoutBox BoxOf(const gbuiBasicControl& control) { return fakes::layoutcheck::SizeBoxOf(control); }
float CentreX(const LayoutBox& b) { return (b.left + b.right) / 2.0f; }
float CentreY(const LayoutBox& b) { return (b.top + b.bottom) / 2.0f; }

void ClickOn(InteractionWalk& hand, const gbuiBasicControl& control)
{
    const LayoutBox b = BoxOf(control);
    hand.Click(CentreX(b), CentreY(b));
}

int Near(const Image& image, float left, float top, float right, float bottom, Rgb colour, int tolerance = 40)
{
    return fakes::PixelsNear(image, static_cast<uint32_t>(std::max(left, 0.0f)),
                             static_cast<uint32_t>(std::max(top, 0.0f)), static_cast<uint32_t>(right),
                             static_cast<uint32_t>(bottom), colour, tolerance);
}

int Changed(const Image& a, const Image& b, const LayoutBox& box)
{
    return fakes::PixelsChanged(a, b, static_cast<int>(box.left) + 1, static_cast<int>(box.top) + 1,
                                static_cast<int>(box.right) - 1, static_cast<int>(box.bottom) - 1);
}

// The leftmost column of the box holding a pixel darker than `below`, or -1.
int FirstInkColumn(const Image& image, const LayoutBox& box, int below = 110)
{
    for (int x = static_cast<int>(box.left) + 1; x < static_cast<int>(box.right) - 1; ++x) {
        if (ui_test::DarkPixels(image, x, static_cast<int>(box.top) + 2, x + 1, static_cast<int>(box.bottom) - 2,
                                below) > 0)
            return x;
    }
    return -1;
}

// The text as drawn on the screen (its extent, pixels) of a shown control.
LayoutBox DrawnText(const gbuiBasicControl& control)
{
    for (const fakes::ShownText& text : fakes::ShownTexts())
        if (text.control == &control)
            return text.drawn;
    return {};
}

// 1. At 640 x 480 the player types 30 after the 1 in the days box (the box
// holds it to 30) and advances; the game stops early and writes the days
// left: the digit stands whole at the box's left, where the text stood
// before any typing, and stays there after the box gives up the keys.
TEST(PlaySeen, ADaysCountSetByTheGameStandsWholeInItsBox)
{
    HeadlessGame game(SizedOptions(640, 480));
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    GameData& data = *GameData::GetCurrent();
    // A condition chosen, so that Advance moves time on.
    ASSERT_FALSE(data.VictoryConditions.empty());
    data.VictoryConditions.front()->selectedAsVC = true;
    GamePane& nav = *Host().GetPaneByNumber(NavPanel::kPaneNumber);
    auto* box = dynamic_cast<gbuiSimpleEditBox*>(nav.GetLayout().GetControlById(NavPanel::kTurnLengthId));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->GetTextDrawable());
    const float home = box->GetTextDrawable()->m_position.x;
    const LayoutBox at = BoxOf(*box);
    const int homeInk = FirstInkColumn(ui_test::Shot(game), at);
    ASSERT_GE(homeInk, 0);

    hand.Click(at.right - 3.0f, CentreY(at));
    ASSERT_EQ(gbuiBasicControl::GetRoles().active, box);
    hand.Type("30");
    EXPECT_STREQ(box->GetText(), "30");
    hand.Click(CentreX(BoxOf(*nav.GetLayout().GetControlById(NavPanel::kAdvanceId))),
               CentreY(BoxOf(*nav.GetLayout().GetControlById(NavPanel::kAdvanceId))));
    InGameRoot* root = InGameRoot::Get();
    ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] {
        return data.DayCount > 0 && root->GetTurnOverlay()->GetState() == TurnOverlay::kIdle;
    }));
    game.Frames(3);
    // The day's news, if the game opened it, read and closed.
    if (Host().IsPaneShown(UnifiedMessagePane::kPaneNumber)) {
        ClickOn(hand, *Host().GetPaneByNumber(UnifiedMessagePane::kPaneNumber)->GetLayout().GetControlById(
                          UnifiedMessagePane::kCloseId));
        ASSERT_FALSE(Host().IsPaneShown(UnifiedMessagePane::kPaneNumber));
    }
    const std::string days = box->GetText();
    EXPECT_NE(days, "30");
    EXPECT_EQ(box->GetTextDrawable()->m_position.x, home);
    const Image after = ui_test::Shot(game);
    // The digit's ink begins about where the 1's began (digits differ by
    // their shapes' margins), not cut at the box's edge.
    const int ink = FirstInkColumn(after, at);
    EXPECT_GE(ink, homeInk - 3) << days;
    EXPECT_GE(ink, static_cast<int>(at.left) + 4) << days;
    EXPECT_GT(ui_test::DarkPixels(after, static_cast<int>(at.left), static_cast<int>(at.top),
                                  static_cast<int>(at.right), static_cast<int>(at.bottom), 110),
              8);
}

// 2. A tooltip the pointer brought up goes when the pointer leaves the
// window, and nothing under the pointer's last place takes the hover until
// it comes back.
TEST(PlaySeen, ATooltipGoesWhenThePointerLeavesTheWindow)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    gbuiBasicControl* messages = Host().GetPaneByNumber(NavPanel::kPaneNumber)->GetLayout().GetControlById(
        NavPanel::kMessagesId);
    ASSERT_NE(messages, nullptr);
    const LayoutBox button = BoxOf(*messages);
    hand.Move(button.left - 60.0f, button.top - 60.0f);
    const Image before = ui_test::Shot(game);
    hand.Move(CentreX(button), CentreY(button));
    hand.Move(CentreX(button) + 1.0f, CentreY(button));
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    ASSERT_NE(tooltip, nullptr);
    game.Advance(TooltipLayer::kDelay + 0.5);
    hand.Move(CentreX(button) + 2.0f, CentreY(button));
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [&] { return !tooltip->IsHidden(); }));
    const LayoutBox tip = BoxOf(*tooltip->GetTooltipControl());
    const Image shown = ui_test::Shot(game);
    EXPECT_GT(Changed(before, shown, tip), 50);

    game.Post(WM_MOUSELEAVE, 0, 0);
    game.Frames(3);
    EXPECT_TRUE(tooltip->IsHidden());
    EXPECT_EQ(gbuiBasicControl::GetRoles().entered, nullptr);
    game.Advance(TooltipLayer::kDelay + 0.5);
    EXPECT_TRUE(tooltip->IsHidden());
    // The city behind the tip goes on moving, so the tip's place is not
    // compared with the first picture: what the tip drew is gone from it.
    const Image left = ui_test::Shot(game);
    int drawn = 0, stayed = 0;
    for (int y = static_cast<int>(tip.top) + 1; y < static_cast<int>(tip.bottom) - 1; ++y)
        for (int x = static_cast<int>(tip.left) + 1; x < static_cast<int>(tip.right) - 1; ++x) {
            const auto at = [&](const Image& image) {
                const fakes::Rgb p = fakes::PixelOf(image, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                return std::tuple(p.r, p.g, p.b);
            };
            if (at(shown) == at(before))
                continue;
            ++drawn;
            stayed += at(left) == at(shown);
        }
    EXPECT_GT(drawn, 50);
    EXPECT_LT(stayed, drawn / 20) << stayed << " of the tip's " << drawn << " pixels are still drawn";
}

// The selector's tree rows in view, top to bottom.
std::vector<gbuiTreeItem*> ShownRows(gbuiScrollableTreeControl& tree)
{
    std::vector<gbuiTreeItem*> rows;
    tree.GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
        if (!item->IsHiddenInTree())
            rows.push_back(item);
    });
    std::sort(rows.begin(), rows.end(), [](gbuiTreeItem* a, gbuiTreeItem* b) { return BoxOf(*a).top < BoxOf(*b).top; });
    return rows;
}

std::string TextOf(GamePane& pane, int32_t id)
{
    const gbuiBasicControl* control = pane.GetLayout().GetControlById(id);
    return control && control->GetText() ? control->GetText() : "";
}

// 3. With nothing chosen the tactic selector shows no days, money or people
// of an earlier tactic, and the target selector's heading names no kind:
// after a kind is clicked, and when the selector opens on a cleared choice.
TEST(PlaySeen, TheSelectorsShowNothingOfAnEarlierChoice)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    GameData& data = *GameData::GetCurrent();
    CTacticUnderConstruction& record = data.TacticUnderConstruction;
    Character* mira = data.Characters[static_cast<size_t>(data.FindCharacterWithIndex("Mira Solvane"))];

    // The tactic selector, first with nothing chosen: its fields are empty.
    record.Reset();
    record.selectedCharacter = mira;
    Host().ShowPane(true, TacticSelectorLayout::kPaneNumber);
    game.Frames(3);
    auto& tactics = dynamic_cast<TacticSelectorLayout&>(*Host().GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
    const int32_t fields[] = {TacticSelectorLayout::kDelayId, TacticSelectorLayout::kPrepId,
                              TacticSelectorLayout::kExecId, TacticSelectorLayout::kMoneyId,
                              TacticSelectorLayout::kPeopleId};
    std::vector<LayoutBox> boxes;
    for (int32_t id : fields)
        boxes.push_back(BoxOf(*tactics.GetLayout().GetControlById(id)));
    const LayoutBox away{boxes[0].right + 250.0f, boxes[0].bottom + 150.0f, 0.0f, 0.0f};
    hand.Move(away.left, away.top);
    const Image empty = ui_test::Shot(game);
    Host().ShowPane(false, TacticSelectorLayout::kPaneNumber);
    game.Frames(2);

    // Opened on a chosen tactic, the fields hold its numbers ...
    Tactic* chosen = nullptr;
    for (Tactic* t : data.TacticPrototypes)
        if (t && t->bPlayerUsable && t->bAllowedInThisScenario && t->MethodClass >= 1 && t->MethodClass <= 5 &&
            t->Options.empty() && t->IsValidSource(mira) && data.CanCharacterUseTactic(mira, t)) {
            chosen = t;
            break;
        }
    ASSERT_NE(chosen, nullptr);
    record.selectedTactic = chosen->DisplayName;
    record.selectedTacticFromMasterList = chosen;
    record.selectedOption = "None";
    record.numDaysDelay = 3;
    record.numDaysPrep = 2;
    record.numDaysExecution = 4;
    Host().ShowPane(true, TacticSelectorLayout::kPaneNumber);
    game.Frames(3);
    EXPECT_EQ(TextOf(tactics, TacticSelectorLayout::kDelayId), "3");
    EXPECT_FALSE(TextOf(tactics, TacticSelectorLayout::kMoneyId).empty());
    hand.Move(away.left, away.top);
    const Image filled = ui_test::Shot(game);
    int differing = 0;
    for (const LayoutBox& b : boxes)
        differing += Changed(empty, filled, b) > 0;
    EXPECT_GE(differing, 4);

    // ... and a kind clicked in the tree empties them again.
    std::vector<gbuiTreeItem*> rows = ShownRows(*tactics.GetTree());
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.front()->m_indentationLevel, 0);
    const LayoutBox kind = BoxOf(*rows.front());
    hand.Click(kind.left + 30.0f, CentreY(kind));
    game.Frames(2);
    EXPECT_EQ(tactics.prototype, nullptr);
    for (int32_t id : fields)
        EXPECT_EQ(TextOf(tactics, id), "") << id;
    hand.Move(away.left, away.top);
    const Image kindShown = ui_test::Shot(game);
    for (const LayoutBox& b : boxes)
        EXPECT_EQ(Changed(empty, kindShown, b), 0) << b.Text();
    gbuiBasicControl* cancel = tactics.GetLayout().GetControlById(TacticSelectorLayout::kCloseId);
    ASSERT_NE(cancel, nullptr);
    ClickOn(hand, *cancel);
    ASSERT_FALSE(Host().IsPaneShown(TacticSelectorLayout::kPaneNumber));

    // The target selector opened on a neighbourhood names its kind; a
    // heading clicked, or the choice cleared, names none.
    ASSERT_FALSE(data.Neighborhoods.empty());
    record.Reset();
    record.selectedCharacter = mira;
    record.targetNeighborhood = data.Neighborhoods.front();
    Host().ShowPane(true, TargetSelectorLayout::kPaneNumber);
    game.Frames(3);
    auto& targets = dynamic_cast<TargetSelectorLayout&>(*Host().GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
    EXPECT_EQ(TextOf(targets, TargetSelectorLayout::kCaptionId), "Neighborhood");
    const LayoutBox caption = BoxOf(*targets.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId));
    const LayoutBox targetAway{caption.right + 250.0f, caption.bottom + 250.0f, 0.0f, 0.0f};
    hand.Move(targetAway.left, targetAway.top);
    const Image named = ui_test::Shot(game);
    rows = ShownRows(*targets.GetTree());
    ASSERT_FALSE(rows.empty());
    const LayoutBox heading = BoxOf(*rows.front());
    hand.Click(heading.left + 30.0f, CentreY(heading));
    game.Frames(2);
    EXPECT_EQ(TextOf(targets, TargetSelectorLayout::kCaptionId), "Description");
    hand.Move(targetAway.left, targetAway.top);
    const Image description = ui_test::Shot(game);
    EXPECT_GT(Changed(named, description, caption), 20);
    ClickOn(hand, *targets.GetLayout().GetControlById(TargetSelectorLayout::kCancelId));
    ASSERT_FALSE(Host().IsPaneShown(TargetSelectorLayout::kPaneNumber));

    record.Reset();
    record.selectedCharacter = mira;
    Host().ShowPane(true, TargetSelectorLayout::kPaneNumber);
    game.Frames(3);
    EXPECT_EQ(TextOf(targets, TargetSelectorLayout::kCaptionId), "Description");
    hand.Move(targetAway.left, targetAway.top);
    EXPECT_EQ(Changed(description, ui_test::Shot(game), caption), 0);
}

// 4. At 640 x 480 the scenario's picture is drawn smaller, whole above the
// description panel: its sea, the picture's last rows, shows just above the
// panel's top.
TEST(PlaySeen, TheScenarioPictureStandsWholeAboveItsDescription)
{
    HeadlessGame game(SizedOptions(640, 480));
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    game.Frames(2);
    gbuiBasicControl* picture = game.Control(ScenarioSelectorPane::kPictureId);
    gbuiBasicControl* panel = game.Control(ScenarioSelectorPane::kDescriptionPanelId);
    ASSERT_TRUE(picture && panel);
    gbuiGlyph2D* glyph = picture->GetGlyph();
    ASSERT_NE(glyph, nullptr);
    const LayoutBox at = BoxOf(*picture), below = BoxOf(*panel);
    float w = 0.0f, h = 0.0f;
    glyph->GetSize(w, h);
    EXPECT_LE(at.top + h, below.top + 0.5f);
    EXPECT_NEAR(w / h, ScenarioSelectorPane::kPictureWidth / ScenarioSelectorPane::kPictureHeight, 0.01f);
    const Image image = ui_test::Shot(game);
    constexpr Rgb kSea{20, 34, 58};
    const float x = at.left + 20.0f;
    EXPECT_TRUE(fakes::PixelNear(image, static_cast<uint32_t>(x), static_cast<uint32_t>(below.top - 2.0f), kSea, 12));
    // The dusk sky at the picture's top.
    EXPECT_FALSE(fakes::PixelNear(image, static_cast<uint32_t>(x), static_cast<uint32_t>(at.top + 3.0f), kSea, 12));
}

// 5. At 640 x 480 the message pane's rows wrap left of the list's scroll
// bar: no line of them runs under it.
TEST(PlaySeen, MessageRowsWrapLeftOfTheirScrollBar)
{
    HeadlessGame game(SizedOptions(640, 480));
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    GameData& data = *GameData::GetCurrent();
    const char* stubs[] = {"Vellamar University Students' Union declines to join",
                           "Dockworkers' Union of Vellamar declines to join them", "Dockworkers walk out"};
    for (int i = 0; i < 9; ++i) {
        GameMessage m;
        m.BroadcastClass = CMessageSystem::kBroadcastSecret;
        m.MessageStub = stubs[i % 3];
        m.MessageText = "The talks ended.";
        data.Messages->m_messages.push_front(m);
    }
    ClickOn(hand, *Host().GetPaneByNumber(NavPanel::kPaneNumber)->GetLayout().GetControlById(NavPanel::kMessagesId));
    game.Frames(3);
    ASSERT_TRUE(Host().IsPaneShown(UnifiedMessagePane::kPaneNumber));
    auto& pane = dynamic_cast<UnifiedMessagePane&>(*Host().GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    auto* list = dynamic_cast<gbuiAutoScrollPanel*>(pane.GetLayout().GetControlById(UnifiedMessagePane::kListId));
    ASSERT_TRUE(list && list->GetVerticalScrollbar());
    const LayoutBox bar = BoxOf(*list->GetVerticalScrollbar());
    const Image image = ui_test::Shot(game);
    int wrapped = 0;
    for (gbuiRadioButton* row : pane.rows) {
        const LayoutBox text = DrawnText(*row);
        if (text.Empty() || text.top >= bar.bottom)
            continue;
        EXPECT_LE(text.right, bar.left) << row->GetText();
        wrapped += std::string(row->GetText()).find("join") != std::string::npos;
        // The row's ground shows between its text and the bar.
        EXPECT_GT(Near(image, text.right + 1.0f, text.top, bar.left, text.bottom, Rgb{20, 24, 36}, 30), 0)
            << row->GetText();
    }
    EXPECT_GE(wrapped, 2);
}

// 6. A policy level's words longer than its row end at a word with "...";
// the pointer on the row shows the whole.
TEST(PlaySeen, ALongPolicyLevelEndsAtAWordAndShowsWholeUnderThePointer)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    Host().ShowSubjectByName("Ambros Kell");
    game.Frames(3);
    ASSERT_TRUE(Host().IsPaneShown(CharacterCSIP::kPaneNumber));
    ClickOn(hand, *Host().GetPaneByNumber(CharacterCSIP::kPaneNumber)->GetLayout().GetControlById(
                      CharacterCSIP::kPolicyId));
    game.Frames(2);
    ASSERT_TRUE(Host().IsPaneShown(PolicyDisplay::kPaneNumber));
    auto& display = dynamic_cast<PolicyDisplay&>(*Host().GetPaneByNumber(PolicyDisplay::kPaneNumber));
    ClickOn(hand, *display.GetLayout().GetControlById(PolicyDisplay::kFirstTabId));
    game.Frames(2);
    ASSERT_EQ(display.currentView, 1);
    gbuiBasicControl* cut = nullptr;
    for (gbuiBasicControl* row : display.levelRows) {
        const std::string text = row->GetText() ? row->GetText() : "";
        if (text.rfind("May be instated", 0) == 0)
            cut = row;
    }
    ASSERT_NE(cut, nullptr);
    const std::string shown = cut->GetText();
    const std::string whole = cut->GetToolTipText() ? cut->GetToolTipText() : "";
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    ASSERT_GT(whole.size(), shown.size() - 3);
    EXPECT_EQ(whole.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
    EXPECT_EQ(whole[shown.size() - 3], ' ');
    // The text ends inside the row's drawn rectangle.
    const LayoutBox row = BoxOf(*cut), text = DrawnText(*cut);
    EXPECT_LE(text.right, row.left + 0.2875f * fakes::layoutcheck::Width() + 1.0f);

    hand.Move(CentreX(text), CentreY(text));
    hand.Move(CentreX(text) + 1.0f, CentreY(text));
    game.Advance(TooltipLayer::kDelay + 0.5);
    hand.Move(CentreX(text) + 2.0f, CentreY(text));
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [&] { return !tooltip->IsHidden(); }));
    EXPECT_EQ(std::string(tooltip->GetTooltipControl()->GetText()), whole);
    const LayoutBox tip = BoxOf(*tooltip->GetTooltipControl());
    EXPECT_GT(Near(ui_test::Shot(game), tip.left, tip.top, tip.right, tip.bottom, Rgb{255, 255, 255}, 60), 20);
}

// 7. The information screen's interval rules run from the chart's top to
// its foot.
TEST(PlaySeen, TheChartsRulesRunToItsFoot)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(2);
    InfoScreenView* view = InfoScreenView::Get();
    ASSERT_NE(view, nullptr);
    view->ShowSubject(GameData::GetCurrent()->FindGroup("Dockworkers' Union of Vellamar"));
    game.Frames(2);
    ASSERT_NE(view->pane, nullptr);
    ASSERT_FALSE(view->pane->separators.empty());
    const LayoutBox chart = BoxOf(*view->pane->GetLayout().GetControlById(InfoScreen::kChartId));
    const Image image = ui_test::Shot(game);
    constexpr Rgb kRule{90, 90, 100};
    for (gbuiBasicControl* separator : view->pane->separators) {
        float w = 0.0f, h = 0.0f;
        ASSERT_NE(separator->m_pForegroundGlyph, nullptr);
        separator->m_pForegroundGlyph->GetSize(w, h);
        const LayoutBox at = BoxOf(*separator);
        EXPECT_NEAR(at.bottom, chart.bottom, 1.0f);
        // Dots of the rule in the chart's last sixth as in its first.
        const float sixth = (chart.bottom - chart.top) / 6.0f;
        EXPECT_GT(Near(image, at.left, chart.top, at.right, chart.top + sixth, kRule, 60), 10);
        EXPECT_GT(Near(image, at.left, chart.bottom - sixth, at.right, chart.bottom, kRule, 60), 10);
    }
}

// 8. On the organisation screen a click on a group box hides the box's
// tooltip as its pane opens, and each character figure shows its band
// colour around its face.
TEST(PlaySeen, TheOrganisationScreensTooltipsAndFigures)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    InGameRoot::Get()->SwitchView(OrgScreenView::kViewIndex, false);
    game.Frames(3);
    LayoutOrgScreen* screen = OrgScreenView::Get() ? OrgScreenView::Get()->pane : nullptr;
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->GetGroupBoxes().empty());
    const Image before = ui_test::Shot(game);

    // Each figure: more of its band colour than of its face.
    constexpr Rgb kBands[] = {{190, 60, 50}, {220, 120, 50}, {220, 190, 60}, {150, 200, 70}, {70, 190, 90}};
    constexpr Rgb kFace{255, 230, 120};
    int figures = 0;
    for (const auto& icon : screen->GetCharacterBoxes()) {
        if (!icon->panel || icon->panel->IsHiddenInTree() || icon->panel->IsOutOfPlay())
            continue;
        const LayoutBox b = BoxOf(*icon->panel);
        int band = 0;
        for (const Rgb& colour : kBands)
            band = std::max(band, Near(before, b.left, b.top, b.right, b.bottom, colour, 12));
        EXPECT_GT(band, Near(before, b.left, b.top, b.right, b.bottom, kFace, 12)) << b.Text();
        EXPECT_GE(band, 40) << b.Text();
        ++figures;
    }
    EXPECT_GE(figures, 5);

    // The pointer rests on a group box: its tooltip; the click opens its
    // pane and the tooltip goes.
    gbuiBasicControl* box = screen->GetGroupBoxes().front()->button;
    ASSERT_NE(box, nullptr);
    const LayoutBox at = BoxOf(*box);
    hand.Move(CentreX(at), CentreY(at));
    hand.Move(CentreX(at) + 1.0f, CentreY(at));
    game.Advance(TooltipLayer::kDelay + 0.5);
    hand.Move(CentreX(at) + 2.0f, CentreY(at));
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    ASSERT_TRUE(ui_test::FramesUntil(game, 200, [&] { return !tooltip->IsHidden(); }));
    const LayoutBox tip = BoxOf(*tooltip->GetTooltipControl());
    hand.Click(CentreX(at) + 2.0f, CentreY(at));
    game.Frames(3);
    EXPECT_TRUE(Host().IsPaneShown(8));
    EXPECT_TRUE(tooltip->IsHidden());
    const Image opened = ui_test::Shot(game);
    // The tooltip's white face is gone from the pane: what white is left in
    // its box is the pane's own (the group picture's frame).
    const int tipArea = int(tip.right - tip.left) * int(tip.bottom - tip.top);
    EXPECT_LT(Near(opened, tip.left, tip.top, tip.right, tip.bottom, Rgb{255, 255, 255}, 40), tipArea / 10);
}

// 9. The notice of a submitted tactic stands in front of the city: no label
// of a neighbourhood or building is drawn inside it while it shows, and it
// reads at full strength for two seconds.
TEST(PlaySeen, TheSubmittedNoticeStandsClearOfTheCitysLabels)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    GameView* cityView = InGameRoot::Get()->GetViewAt(InGameRoot::kCityView);
    auto* city = cityView ? dynamic_cast<CityView*>(cityView->GetPane(1)) : nullptr;
    ASSERT_NE(city, nullptr);
    // Zoomed out, the neighbourhoods' labels ride on the city.
    city->GetZoomBar()->SetValue(77.0f, true);
    city->OnCommand([] {
        gbuiEvent zoom;
        zoom.m_code = 1;
        zoom.m_controlId = CityView::kZoomId;
        return zoom;
    }());
    ASSERT_TRUE(ui_test::FramesUntil(game, 120, [&] { return !city->AreNeighborhoodLabelsHidden(); }));
    game.Frames(2);
    auto* overlay = dynamic_cast<MessageOverlay*>(Host().GetPaneByNumber(MessageOverlay::kPaneNumber));
    ASSERT_NE(overlay, nullptr);
    overlay->SetMessage("Tactic:  Rally  submitted");
    game.Frames(3);
    const LayoutBox notice = BoxOf(*overlay->GetLayout().GetRootControl());
    int labels = 0;
    for (const fakes::ShownText& text : fakes::ShownTexts()) {
        const int32_t id = text.control->m_id;
        if ((id >= CityView::kFirstNeighborhoodLabel && id <= CityView::kLastNeighborhoodLabel) ||
            (id >= CityView::kFirstBuildingLabel && id <= CityView::kLastBuildingLabel)) {
            ++labels;
            EXPECT_FALSE(text.seen.Overlaps(notice, 0.5f)) << text.text << " " << text.seen.Text();
        }
    }
    EXPECT_GT(labels, 0);
    game.Advance(1.5);
    EXPECT_TRUE(Host().IsPaneShown(MessageOverlay::kPaneNumber));
    const Image image = ui_test::Shot(game);
    // The band dark and whole, the text its light red.
    EXPECT_GT(Near(image, notice.left, notice.top, notice.right, notice.bottom, Rgb{20, 20, 26}, 14),
              static_cast<int>((notice.right - notice.left) * (notice.bottom - notice.top) / 2.0f));
    EXPECT_GT(Near(image, notice.left, notice.top, notice.right, notice.bottom, Rgb{255, 115, 102}, 50), 30);
    game.Advance(2.0);
    EXPECT_FALSE(Host().IsPaneShown(MessageOverlay::kPaneNumber));
}

// 10. A day's urgent news opens the message pane by itself; read, closed,
// saved and loaded, the pane opened again shows that message beside its
// marked row, not an empty page.
TEST(PlaySeen, AfterALoadTheMarkedMessageIsShown)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    GameData* data = GameData::GetCurrent();
    ASSERT_FALSE(data->VictoryConditions.empty());
    data->VictoryConditions.front()->selectedAsVC = true;
    ClickOn(hand, *Host().GetPaneByNumber(NavPanel::kPaneNumber)->GetLayout().GetControlById(NavPanel::kAdvanceId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] {
        return data->DayCount > 0 && InGameRoot::Get()->GetTurnOverlay()->GetState() == TurnOverlay::kIdle &&
               Host().IsPaneShown(UnifiedMessagePane::kPaneNumber);
    }));
    auto* pane = dynamic_cast<UnifiedMessagePane*>(Host().GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_NE(pane, nullptr);
    const std::string opened = TextOf(*pane, UnifiedMessagePane::kTextId);
    ASSERT_FALSE(opened.empty());
    ClickOn(hand, *pane->GetLayout().GetControlById(UnifiedMessagePane::kCloseId));
    ASSERT_TRUE(game.App().SaveGame("Marked.sav"));

    ASSERT_TRUE(ui_test::LoadFromMenu(game, "Marked"));
    data = GameData::GetCurrent();
    ClickOn(hand, *Host().GetPaneByNumber(NavPanel::kPaneNumber)->GetLayout().GetControlById(NavPanel::kMessagesId));
    game.Frames(3);
    ASSERT_TRUE(Host().IsPaneShown(UnifiedMessagePane::kPaneNumber));
    pane = dynamic_cast<UnifiedMessagePane*>(Host().GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_NE(pane, nullptr);
    ASSERT_GE(pane->selectedRow, 0);
    const GameMessage* message = data->Messages->GetMessage(static_cast<size_t>(pane->selectedRow));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->Urgent);
    EXPECT_TRUE(pane->rows[static_cast<size_t>(pane->selectedRow)]->m_state & GBUI_STATE_SELECTED);
    EXPECT_EQ(TextOf(*pane, UnifiedMessagePane::kTextId), opened);
    // The page holds the message's ink.
    const LayoutBox page = BoxOf(*pane->GetLayout().GetControlById(UnifiedMessagePane::kTextPanelId));
    const Image image = ui_test::Shot(game);
    EXPECT_GT(ui_test::DarkPixels(image, static_cast<int>(page.left), static_cast<int>(page.top),
                                  static_cast<int>(page.right) - 30, static_cast<int>(page.bottom), 90),
              200);
}

}  // namespace play_seen
