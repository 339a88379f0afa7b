// The navigation panel's days box tells the player what it needs, through
// the window's messages as the player gives them: Advance with the box
// emptied or at 0 plays no day and says so by the box, and a character the
// box does not take (a letter, one of another alphabet) is told, not
// dropped without a word.
#include <gtest/gtest.h>

#include <string>

#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InGameMenu.h"
#include "InteractionWalk.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "TacticAssembly.h"
#include "TooltipLayer.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "Phase.h"
#include "PlayScript.h"
#include "gbuiBasicControl.h"
#include "platform/win32/WindowImpl.h"

namespace days_box_notes {

using fakes::HeadlessGame;
using fakes::InteractionWalk;
using fakes::LayoutBox;
using Image = platform::d3d9::RgbaImage;

constexpr WPARAM kEnd = 0x23, kBack = 0x08;
// The estimate the game opens on, and its close button.
constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateClose = 135;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

LayoutBox BoxOf(const gbuiBasicControl& control) { return fakes::layoutcheck::SizeBoxOf(control); }
float CentreX(const LayoutBox& b) { return (b.left + b.right) / 2.0f; }
float CentreY(const LayoutBox& b) { return (b.top + b.bottom) / 2.0f; }

// A drawn game at 800 x 600, past the estimate it opens on.
HeadlessGame::Options DrawnOptions()
{
    HeadlessGame::Options options = fakes::DrawnGameOptions();
    options.settings = fakes::FullScreenSettings(800, 600);
    return options;
}

bool EnterCity(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId) ||
        !ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        return false;
    GamePane* estimate = Host().GetPaneByNumber(kEstimatePane);
    if (!estimate || !game.ClickControl(estimate->GetLayout().GetControlById(kEstimateClose)))
        return false;
    game.Frames(2);
    return Host().IsPaneShown(NavPanel::kPaneNumber);
}

gbuiBasicControl* NavControl(int32_t id)
{
    GamePane* nav = Host().GetPaneByNumber(NavPanel::kPaneNumber);
    return nav ? nav->GetLayout().GetControlById(id) : nullptr;
}

std::string TextOf(const gbuiBasicControl* control)
{
    return control && control->GetText() ? control->GetText() : "";
}

// The box emptied by its keys, as the player would, then `typed`.
void TypeIntoBox(InteractionWalk& hand, const gbuiBasicControl& box, const std::string& typed)
{
    const LayoutBox at = BoxOf(box);
    hand.Click(at.right - 3.0f, CentreY(at));
    hand.Key(kEnd);
    for (int i = 0; i < 4; ++i)
        hand.Key(kBack);
    hand.Type(typed);
}

// The note shown by the box: its text, and its box on screen just above
// the days box, touching it across.
void ExpectNoteByTheBox(const gbuiBasicControl& box, const char* text)
{
    TooltipLayer* note = GetPaneTooltipLayer();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->IsHidden());
    ASSERT_NE(note->GetTooltipControl(), nullptr);
    EXPECT_EQ(TextOf(note->GetTooltipControl()), text);
    const LayoutBox tip = BoxOf(*note->GetTooltipControl());
    const LayoutBox at = BoxOf(box);
    EXPECT_LE(tip.bottom, at.top + 1.0f);
    EXPECT_GE(tip.bottom, at.top - 12.0f);
    EXPECT_GE(tip.right, at.left);
    EXPECT_LE(tip.left, at.right);
}

// What the note draws: light text on its box, where the picture before had
// none of it.
void ExpectNoteDrawn(const Image& before, const Image& after)
{
    TooltipLayer* note = GetPaneTooltipLayer();
    ASSERT_TRUE(note && note->GetTooltipControl());
    const LayoutBox tip = BoxOf(*note->GetTooltipControl());
    const int l = static_cast<int>(tip.left) + 1, t = static_cast<int>(tip.top) + 1;
    const int r = static_cast<int>(tip.right) - 1, b = static_cast<int>(tip.bottom) - 1;
    ASSERT_GT(after.width, 0u);
    EXPECT_GT(ui_test::LightPixels(after, l, t, r, b), 20);
    EXPECT_GT(fakes::PixelsChanged(before, after, l, t, r, b), 50);
}

// Advance with the box emptied, or at 0: no fade, no day, no pop-up, the box
// as typed and holding the keys, and the note by it; the days typed then
// are played.
TEST(DaysBox, AdvanceWithNoDaysSaysWhatItNeedsAndPlaysNothing)
{
    HeadlessGame game(DrawnOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    GameData& data = *GameData::GetCurrent();
    InGameRoot* root = InGameRoot::Get();
    // A chosen victory condition: Advance plays the days at once.
    ASSERT_FALSE(data.VictoryConditions.empty());
    data.VictoryConditions.front()->selectedAsVC = true;
    gbuiBasicControl* box = NavControl(NavPanel::kTurnLengthId);
    gbuiBasicControl* advance = NavControl(NavPanel::kAdvanceId);
    ASSERT_TRUE(box && advance);
    TooltipLayer* note = GetPaneTooltipLayer();
    ASSERT_NE(note, nullptr);

    for (const char* typed : {"", "0"}) {
        SCOPED_TRACE(std::string("the box holding \"") + typed + "\"");
        note->Hide();
        TypeIntoBox(hand, *box, typed);
        ASSERT_EQ(TextOf(box), typed);
        ASSERT_EQ(root->GetDaysToAdvance(), 0);
        const int32_t today = data.DayCount;
        const Image before = ui_test::Shot(game);
        hand.Click(CentreX(BoxOf(*advance)), CentreY(BoxOf(*advance)));
        // Frames enough for a fade to have begun and the days to be played.
        for (int frame = 0; frame < 60; ++frame) {
            ASSERT_EQ(root->GetTurnOverlay()->GetState(), TurnOverlay::kIdle) << frame;
            ASSERT_FALSE(root->IsAdvancing()) << frame;
            game.Frames(1);
        }
        EXPECT_EQ(data.DayCount, today);
        EXPECT_FALSE(Host().IsPaneShown(LayoutPopupNextTurn::kPaneNumber));
        EXPECT_FALSE(Host().IsPaneShown(PopupSubmitWarning::kPaneNumber));
        EXPECT_EQ(TextOf(box), typed) << "the box is not set back";
        EXPECT_EQ(root->GetDaysToAdvance(), 0);
        EXPECT_EQ(gbuiBasicControl::GetRoles().active, box);
        ExpectNoteByTheBox(*box, NavPanel::kNoDays);
        ExpectNoteDrawn(before, ui_test::Shot(game));
    }

    // The keys are in the box: the days typed now are played.
    hand.Type("2");
    ASSERT_EQ(root->GetDaysToAdvance(), 2);
    const int32_t today = data.DayCount;
    hand.Click(CentreX(BoxOf(*advance)), CentreY(BoxOf(*advance)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] {
        return data.DayCount > today && root->GetTurnOverlay()->GetState() == TurnOverlay::kIdle;
    }));
    EXPECT_GE(data.DayCount - today, 1);
    EXPECT_LE(data.DayCount - today, 2);
}

// A letter typed into the box, Latin or of another alphabet (the window
// gives a letter its code page lacks as one byte no letter has), or an
// accented one: the box keeps the digits around it and the note by the box
// says what it takes. Digits and the editing keys bring no note.
TEST(DaysBox, ACharacterTheBoxDoesNotTakeIsTold)
{
    HeadlessGame game(DrawnOptions());
    ASSERT_TRUE(EnterCity(game));
    InteractionWalk hand(game, {});
    InGameRoot* root = InGameRoot::Get();
    gbuiBasicControl* box = NavControl(NavPanel::kTurnLengthId);
    ASSERT_NE(box, nullptr);
    TooltipLayer* note = GetPaneTooltipLayer();
    ASSERT_NE(note, nullptr);

    note->Hide();
    TypeIntoBox(hand, *box, "7");
    game.Frames(2);
    EXPECT_EQ(root->GetDaysToAdvance(), 7);
    EXPECT_TRUE(note->IsHidden()) << "digits and editing keys: " << TextOf(note->GetTooltipControl());

    const struct {
        const char* what;
        std::string typed;
    } cases[] = {
        {"a Latin letter", "x"},
        {"a letter of another alphabet", std::string(1, platform::win32::kTypedNotInCodePage)},
        {"an accented letter", "\xE9"},
    };
    bool drawnChecked = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        note->Hide();
        TypeIntoBox(hand, *box, "");
        const Image before = ui_test::Shot(game);
        hand.Type("1" + c.typed + "2");
        game.Frames(2);
        EXPECT_EQ(TextOf(box), "12");
        EXPECT_EQ(root->GetDaysToAdvance(), 12);
        ExpectNoteByTheBox(*box, NavPanel::kDigitsOnly);
        if (!drawnChecked) {
            ExpectNoteDrawn(before, ui_test::Shot(game));
            drawnChecked = true;
        }
    }
}

}  // namespace days_box_notes
