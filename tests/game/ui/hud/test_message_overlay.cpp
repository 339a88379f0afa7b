// The message overlay's fade and the debug panel's switches and list, inside
// a pane host made by the factory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DebugPanel.h"
#include "GameData.h"
#include "MessageOverlay.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollablePanel.h"
#include "platform/win32/Clock.h"
#include "tests/game/ui/GameDataFolder.h"

namespace {

// Builds the panes in a host under a virtual clock. Time stands still unless a test advances it,
// and nothing updates by itself, so each step is an Advance followed by the pane's Update.
class HudPaneTest : public ::testing::Test {
protected:
    HudPaneTest() : scopedClock(&clock)
    {
        // The virtual clock is already in force here, so elapsed time starts afresh on it and not
        // on the real clock.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        // The game has to be current before the panes are made, since the debug buttons take their
        // state from its switches.
        GameData::SetCurrent(game.get());
        MakePanes();
    }
    void MakePanes()
    {
        // Overwrites the host pointer, so a test that builds the panes a second time must remove
        // the first host beforehand.
        host = new PaneHostScreen();
        EXPECT_TRUE(host->GetViewPart()->CreatePanes());
    }
    ~HudPaneTest() override
    {
        // The panes go first, while the current game, the folder and the clock still exist; the
        // members are destroyed only after this body.
        host->GetViewPart()->Remove();
        GameData::SetCurrent(nullptr);
        ResetElapsedSeconds();
    }
    MessageOverlay& Overlay() { return dynamic_cast<MessageOverlay&>(*host->GetPaneByNumber(28)); }
    DebugPanel& Panel() { return dynamic_cast<DebugPanel&>(*host->GetPaneByNumber(6)); }
    float TextAlpha() { return Overlay().GetText()->GetTextDrawable()->GetAlpha(); }
    void Advance(int64_t ms) { clock.AdvanceMilliseconds(ms); }

    platform::VirtualClock clock;
    // Declared after the clock it points to, so it is built later and destroyed earlier.
    platform::ScopedClock scopedClock;
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    ScopedGameDataFolder folder;
    PaneHostScreen* host = nullptr;
};

}  // namespace

TEST_F(HudPaneTest, AMessageStandsTwoSecondsFadesOverTheThirdAndHides)
{
    // Starting at ten seconds shows that the message's age counts from SetMessage and not from the
    // start of the clock.
    Advance(10000);
    Overlay().SetMessage("Tactic submitted");
    EXPECT_TRUE(host->IsPaneShown(28));
    // A standing message counts as one modal pane; the count must be back at zero once it hides.
    EXPECT_EQ(host->GetModalCount(), 1);
    Overlay().Update();
    EXPECT_FLOAT_EQ(TextAlpha(), 1.0f);
    const NiColorA red = Overlay().GetText()->GetTextDrawable()->m_color;
    // A light red, readable on the dark band.
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.g, 0.45f);
    EXPECT_FLOAT_EQ(red.b, 0.4f);
    // Whole for two seconds, then half way through its fade.
    Advance(1999);
    // One millisecond short of two seconds the text is still whole.
    Overlay().Update();
    EXPECT_FLOAT_EQ(TextAlpha(), 1.0f);
    // 1999 + 501 = 2500 ms, half way through the third second, so the alpha has fallen from 1 to
    // 0.5.
    Advance(501);
    Overlay().Update();
    EXPECT_NEAR(TextAlpha(), 0.5f, 1e-3f);
    // A second message starts the three seconds again.
    Overlay().SetMessage("Again");
    Advance(2999);
    Overlay().Update();
    EXPECT_TRUE(host->IsPaneShown(28));
    // This millisecond completes the 3000 since the second message. At 2999 the overlay still
    // stood; at 3000 it hides.
    Advance(1);
    Overlay().Update();
    EXPECT_FALSE(host->IsPaneShown(28));
    EXPECT_EQ(host->GetModalCount(), 0);
}

TEST_F(HudPaneTest, AnEmptyMessageHidesTheOverlayAtOnce)
{
    Overlay().SetMessage("Shown");
    ASSERT_TRUE(host->IsPaneShown(28));
    Overlay().SetMessage("");
    EXPECT_FALSE(host->IsPaneShown(28));
    // Null is treated like an empty text. The overlay is already hidden here, so this shows that
    // null does not bring it back.
    Overlay().SetMessage(nullptr);
    EXPECT_FALSE(host->IsPaneShown(28));
}

namespace {

// Pairs a button's id with the switch it controls, so one loop can run the same checks over all
// four.
struct DebugSwitchCase {
    int32_t button;
    // A pointer to a member, applied to whichever game is at hand. The tests write
    // game.get()->*c.flag because unique_ptr has no ->* operator.
    bool GameData::*flag;
};

const DebugSwitchCase kDebugSwitchCases[] = {{184, &GameData::bLogTacticRolls},
                                             {185, &GameData::bLogTacticResults},
                                             {186, &GameData::bLogSupportChanges},
                                             {187, &GameData::bLogPolicyChanges}};

}  // namespace

// The buttons show the switches as the panel finds them: pressed while on,
// also for a game that has some off.
TEST_F(HudPaneTest, TheDebugButtonsShowTheirSwitchesFromTheStart)
{
    for (const DebugSwitchCase& c : kDebugSwitchCases) {
        SCOPED_TRACE(c.button);
        // A new game has all four switches on, which is why each button is expected to start
        // pressed.
        ASSERT_TRUE(game.get()->*c.flag);
        // Bit 0x8 of the state marks a pressed button. It is masked out so that other state bits
        // do not disturb the comparison.
        EXPECT_EQ(Panel().GetLayout().GetControlById(c.button)->m_state & 0x8u, 0x8u);
    }
    // The switches are changed directly in the model, so the panes are built anew to make the
    // buttons read them again.
    host->GetViewPart()->Remove();
    game->bLogTacticResults = false;
    game->bLogPolicyChanges = false;
    MakePanes();
    for (const DebugSwitchCase& c : kDebugSwitchCases) {
        SCOPED_TRACE(c.button);
        // Buttons 185 and 187 now expect 0 and the other two still 0x8, so a panel that pressed
        // all or none would fail.
        const uint32_t pressed = game.get()->*c.flag ? 0x8u : 0u;
        EXPECT_EQ(Panel().GetLayout().GetControlById(c.button)->m_state & 0x8u, pressed);
    }
}

TEST_F(HudPaneTest, TheDebugButtonsToggleTheModelsSwitches)
{
    ASSERT_TRUE(game->bLogTacticRolls);
    gbuiGUIPartition& layout = Panel().GetLayout();
    EXPECT_STREQ(layout.GetControlById(186)->GetText(), "Support");
    for (const DebugSwitchCase& c : kDebugSwitchCases) {
        SCOPED_TRACE(c.button);
        // The event names no control, only the id, so the panel has to find the switch by its id.
        layout.GetEventQueue().PushEvent(1, nullptr, c.button, 0, 0);
        Panel().DispatchEvents();
        // Empties the queue by hand so that the second dispatch sees only its own press. A press
        // handled twice would toggle the switch back.
        layout.GetEventQueue().Clear();
        EXPECT_FALSE(game.get()->*c.flag);
        EXPECT_EQ(layout.GetControlById(c.button)->m_state & 0x8u, 0u);
        layout.GetEventQueue().PushEvent(1, nullptr, c.button, 0, 0);
        Panel().DispatchEvents();
        layout.GetEventQueue().Clear();
        // The second press returns the switch to on, and the button's bit has to follow the model
        // both ways.
        EXPECT_TRUE(game.get()->*c.flag);
        EXPECT_EQ(layout.GetControlById(c.button)->m_state & 0x8u, 0x8u);
    }
}

TEST_F(HudPaneTest, TheDebugListTakesNewLinesAndStaysAtTheTopWhileShort)
{
    host->ShowPane(true, 6);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Panel().GetLayout().GetControlById(183));
    ASSERT_NE(list, nullptr);
    // The lines go into the game's log, not into the list; Panel().Update() carries them over.
    game->LogLines = {"one", "two", "three"};
    Panel().Update();
    ASSERT_EQ(list->GetStringCount(), 3);
    EXPECT_EQ(list->GetString(2), "three");
    EXPECT_EQ(list->GetContentPanel()->GetScrollY(), 0.0f);  // not above the first row
    for (int i = 0; i < 10; ++i)
        game->LogLines.push_back("line " + std::to_string(i));
    Panel().Update();
    // Three lines and ten more make 13, so the last index is 12. The first three must not be added
    // a second time.
    EXPECT_EQ(list->GetStringCount(), 13);
    EXPECT_EQ(list->GetString(12), "line 9");
    // The last seven rows in view, as far as the content lets it scroll.
    EXPECT_GT(list->GetContentPanel()->GetScrollY(), 0.0f);
}

// The panel, its switches and its list are drawn: each has a ground, and a
// switch that is on shows green.
TEST_F(HudPaneTest, TheDebugPanelDrawsItsControls)
{
    host->ShowPane(true, 6);
    gbuiGUIPartition& layout = Panel().GetLayout();
    // Panel, list and the four switches in turn; SCOPED_TRACE names the id in a failure.
    for (int32_t id : {182, 183, 184, 185, 186, 187}) {
        SCOPED_TRACE(id);
        gbuiBasicControl* control = layout.GetControlById(id);
        ASSERT_NE(control, nullptr);
        EXPECT_NE(control->m_pRectangle, nullptr);
    }
    EXPECT_NE(layout.GetControlById(184)->GetTextDrawable(), nullptr);
    // The switch starts on and shows so; off it loses its green.
    gbuiBasicControl* rolls = layout.GetControlById(184);
    ASSERT_TRUE(game->bLogTacticRolls);
    // The two bounds leave a gap between them, above 0.45 when on and below 0.4 when off, so a
    // colour that never changes cannot pass both checks.
    EXPECT_GT(rolls->m_pRectangle->m_color.g, 0.45f);
    layout.GetEventQueue().PushEvent(1, nullptr, 184, 0, 0);
    Panel().DispatchEvents();
    layout.GetEventQueue().Clear();
    ASSERT_FALSE(game->bLogTacticRolls);
    EXPECT_LT(rolls->m_pRectangle->m_color.g, 0.4f);

    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(layout.GetControlById(183));
    ASSERT_NE(list, nullptr);
    game->LogLines = {"one"};
    Panel().Update();
    ASSERT_EQ(list->GetStringCount(), 1);
    // Looked at only after a line has arrived, so the list has a row for which the item style
    // matters.
    EXPECT_NE(list->GetInternalList()->m_styleOfListItems, nullptr);
}
