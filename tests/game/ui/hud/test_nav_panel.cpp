// The navigation panel in a running in-game root: the turn length from the
// player's tactics and by hand, Advance Time's choice, the view buttons, the
// game's end and the messages button's pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Character.h"
#include "NavPanel.h"
#include "NiSystem.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TooltipLayer.h"
#include "TurnOverlay.h"
#include "gbuiGlyph2D.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Shell.h"
#include "tests/TestPaths.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// Adds a player's organisation to the game before the root is entered. Each test calls Enter
// itself, so that options, tactics or conditions that must be there from the start can be set
// first.
class NavPanelTest : public HudGameTest {
protected:
    NavPanelTest()
    {
        player = new PoliticalOrg();
        game->PoliticalOrgs.push_back(player);
        // The turn length counts only tactics of characters who belong to this alliance.
        game->ActiveAlliance = player;
    }
    // The game opens on the strategic estimate, which covers the HUD: the
    // panels are shown as the map views show them.
    void Enter()
    {
        // Hides the base's Enter by name, so the tests get the version that also shows the panes.
        // Pane 27 holds the submit control that Advance Time looks at.
        HudGameTest::Enter();
        for (int32_t number : {27, 3, 2, 5})
            Host().ShowPane(true, number);
    }
    NavPanel& Panel() { return dynamic_cast<NavPanel&>(*Host().GetPaneByNumber(NavPanel::kPaneNumber)); }
    std::string FieldText() { return Control(2, NavPanel::kTurnLengthId)->GetText(); }
    void Press(int32_t id) { Panel().OnCommand(Event(1, id)); }
    void Type(const char* text)
    {
        // The handler works from the field's text, so the text is set first and the change event
        // is sent after it.
        Control(2, NavPanel::kTurnLengthId)->SetText(text);
        Panel().OnCommand(Event(NavPanel::kTextChanged, NavPanel::kTurnLengthId));
    }
    // A character of `alliance` whose queued tactic ends on `endingDay`.
    Character* AddQueued(PoliticalOrg* alliance, int32_t endingDay)
    {
        // The game's list holds bare pointers. A test that empties the list has to delete the
        // characters itself before clearing it.
        auto* character = new Character();
        character->Allegiance = alliance;
        auto* tactic = new Tactic();
        tactic->EndingDay = endingDay;
        character->TacticQueue.push_back(tactic);
        game->Characters.push_back(character);
        return character;
    }
    void AddCondition(bool selected)
    {
        auto* condition = new VictoryCondition();
        condition->selectedAsVC = selected;
        game->VictoryConditions.push_back(condition);
    }
    void PostMessage(int32_t day, bool unread)
    {
        GameMessage message;
        message.Date = day;
        message.Unread = unread;
        // New messages go to the front of the list.
        game->Messages->m_messages.push_front(message);
    }

    PoliticalOrg* player = nullptr;
};

}  // namespace

TEST_F(NavPanelTest, TheFactoryBuildsThePanelPlacedAtTheLowerRight)
{
    Enter();
    gbuiBasicControl* panel = Control(2, NavPanel::kRootId);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Host().GetPaneByNumber(2)->GetLayout().GetRootControl(), panel);
    float x = 0, y = 0, z = 0;
    panel->GetPosition(x, y, z);
    // Positions are shares of the screen, so 0.77625 and 0.82 put the panel's corner near the
    // lower right at any resolution.
    EXPECT_FLOAT_EQ(x, 0.77625f);
    EXPECT_FLOAT_EQ(y, 0.82f);
    EXPECT_EQ(FieldText(), "1");
    EXPECT_EQ(Panel().m_pkMessages, Control(2, NavPanel::kMessagesId));
    ASSERT_NE(Panel().m_pkMessages->GetGlyph(), nullptr);
    // The evaluation button exists from the start but stays hidden while the game is running.
    EXPECT_TRUE(Control(2, NavPanel::kEvaluationId)->IsHiddenInTree());
}

TEST_F(NavPanelTest, TheTurnLengthFollowsTheEarliestTacticOfThePlayer)
{
    // The endings are days from the current day, and the result is held between 1 and 30: 45 gives
    // 30, while 0 and -3 give 1. With 12 and 7 the smaller counts.
    struct Case {
        const char* name;
        std::vector<int32_t> endings;
        int32_t expected;
    } cases[] = {
        {"45 days away", {45}, 30},
        {"ends today", {0}, 1},
        {"no tactic", {}, 1},
        {"the earliest of two", {12, 7}, 7},
        {"past its end", {-3}, 1},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the characters of the previous case, whose tactics would otherwise still count
        // towards the earliest day.
        for (Character* character : game->Characters)
            delete character;
        game->Characters.clear();
        for (int32_t ending : c.endings)
            AddQueued(player, game->DayCount + ending);
        // Another alliance's sooner tactic does not count.
        PoliticalOrg other;
        // The organisation ends with this pass while the character stays in the game's list, so
        // the link to it is cleared at once. The character is then simply not the player's; if its
        // 2 days counted, the first case would give 2 instead of 30.
        AddQueued(&other, game->DayCount + 2)->Allegiance = nullptr;
        Panel().UpdateTurnLength();
        EXPECT_EQ(root->GetDaysToAdvance(), c.expected);
        EXPECT_EQ(FieldText(), std::to_string(c.expected));
    }
}

TEST_F(NavPanelTest, TheCurrentTacticComesBeforeTheQueue)
{
    Enter();
    Character* character = AddQueued(player, 3);
    // A local tactic, so it is taken off the character again at the end, before it goes out of
    // scope.
    Tactic current;
    current.EndingDay = 20;
    character->CurrentTactic = &current;
    Panel().UpdateTurnLength();
    // The result is 20 although the queued tactic ends on day 3: a current tactic replaces the
    // queue and is not compared with it.
    EXPECT_EQ(root->GetDaysToAdvance(), 20);
    character->CurrentTactic = nullptr;
}

TEST_F(NavPanelTest, WithTurnLengthSetThePlayersValueStays)
{
    // Set before Enter, so the option already holds when the panel first works out its turn
    // length.
    services.options.m_turnLength = 1;
    AddQueued(player, 45);
    Enter();
    Type("12");
    Panel().UpdateTurnLength();
    // Following the tactic would give 30, the cap for 45 days, so the 12 shows that the typed
    // value was left alone.
    EXPECT_EQ(root->GetDaysToAdvance(), 12);
    EXPECT_EQ(FieldText(), "12");
}

TEST_F(NavPanelTest, TheButtonsKeepOneToThirtyAndTypingCapsAtThirty)
{
    Enter();
    // At 1 the button has nothing left to take away; field and root both stay at 1.
    Press(NavPanel::kFewerId);
    EXPECT_EQ(FieldText(), "1");
    EXPECT_EQ(root->GetDaysToAdvance(), 1);
    Press(NavPanel::kMoreId);
    EXPECT_EQ(FieldText(), "2");
    EXPECT_EQ(root->GetDaysToAdvance(), 2);
    Type("75");
    // The cap applies to the root's value and is also written back into the field, so the player
    // sees the 30 that will be used.
    EXPECT_EQ(FieldText(), "30");
    EXPECT_EQ(root->GetDaysToAdvance(), 30);
    Press(NavPanel::kMoreId);
    EXPECT_EQ(FieldText(), "30");
    // Typing has no lower limit: the next turn advances no day.
    Type("0");
    EXPECT_EQ(root->GetDaysToAdvance(), 0);
    Type("-4");
    // A negative value is passed on as typed; only the upper limit applies to typing.
    EXPECT_EQ(root->GetDaysToAdvance(), -4);
    // Every press clicks.
    EXPECT_EQ(services.soundKeys, (std::vector<int32_t>{3, 3, 3}));
}

TEST(NavPanelParse, ReadsBlanksSignAndLeadingDigits)
{
    // Reading stops at the first character that is no digit, so "9x" gives 9 and "x9" gives 0. Too
    // many digits stop at 2147483647, the largest 32-bit value, instead of wrapping round; null
    // counts as empty.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"12", 12}, {"  7", 7}, {"+5", 5}, {"-3", -3}, {"9x", 9}, {"x9", 0}, {"", 0},
        {nullptr, 0}, {"99999999999999", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavPanel::ParseDays(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST_F(NavPanelTest, WithoutANationalMapItsButtonIsDisabledAndInert)
{
    Enter();
    ASSERT_EQ(game->GetNationalMap(), nullptr);
    // Bit 0x10 of the state marks a disabled control.
    EXPECT_TRUE(Control(2, NavPanel::kNationalMapId)->m_state & 0x10);
    // The command is sent directly to the panel, past the disabled button, so the handler itself
    // has to refuse it.
    const int32_t before = root->GetCurrentViewIndex();
    Press(NavPanel::kNationalMapId);
    EXPECT_EQ(root->GetCurrentViewIndex(), before);
    // This press does change the view, which shows that the unchanged index above was not due to
    // presses having no effect at all.
    Press(NavPanel::kOrganisationId);
    EXPECT_EQ(root->GetCurrentViewIndex(), 2);
}

TEST_F(NavPanelTest, WithoutANationalMapItsGreyedButtonSaysWhy)
{
    Enter();
    ASSERT_EQ(game->GetNationalMap(), nullptr);
    // Kind 18 is a hover, and it still reaches the handler for a disabled button, so the reason
    // can be shown.
    Panel().OnCommand(Event(18, NavPanel::kNationalMapId));
    EXPECT_EQ(tooltip.shown, NavPanel::kNoNationalMap);
    // A live button keeps its name.
    Control(2, NavPanel::kNationalMapId)->Enable(false);
    Panel().OnCommand(Event(18, NavPanel::kNationalMapId));
    EXPECT_EQ(tooltip.shown, "National Map");
}

TEST_F(NavPanelTest, AfterTheGameEndsOnlyTheEvaluationReplacesTheAdvanceControls)
{
    Enter();
    game->bGameEnd = true;
    // Setting bGameEnd alone changes no control here; the panel swaps its buttons when it works
    // out the turn length.
    Panel().UpdateTurnLength();
    EXPECT_FALSE(Control(2, NavPanel::kEvaluationId)->IsHiddenInTree());
    for (int32_t id : {NavPanel::kAdvanceId, NavPanel::kTurnLengthId, NavPanel::kFewerId, NavPanel::kMoreId})
        EXPECT_TRUE(Control(2, id)->IsHiddenInTree()) << id;
    Press(NavPanel::kEvaluationId);
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kEvaluationView);
}

TEST_F(NavPanelTest, AdvanceTimeChoosesTheWarningTheNextTurnPopupOrTheRequest)
{
    Enter();
    // The tactic assembly's submit control, enabled: a tactic waits.
    gbuiBasicControl* control = Control(27, 369);
    ASSERT_NE(control, nullptr);
    // The argument is not the new state: Enable(false) enables the control and Disable(false)
    // further down disables it.
    control->Enable(false);

    // An assembled tactic not submitted, no alert option: the warning.
    Press(NavPanel::kAdvanceId);
    EXPECT_TRUE(Host().IsPaneShown(33));
    // The warning holds the turn back, so no request may have been made yet.
    EXPECT_FALSE(root->IsEndTurnRequested());
    // Each pop-up is hidden before the next step, so that a later check sees only what its own
    // press opened.
    Host().ShowPane(false, 33);

    // The alert option set and no condition selected: the next-turn pop-up.
    services.options.m_submitAlert = 1;
    // The tactic still waits, but the option set to 1 skips the warning. The next check is the
    // victory conditions, and as there are none yet the pop-up opens.
    Press(NavPanel::kAdvanceId);
    EXPECT_TRUE(Host().IsPaneShown(35));
    EXPECT_FALSE(Host().IsPaneShown(33));
    Host().ShowPane(false, 35);

    // Nothing to submit and one condition selected: the request.
    services.options.m_submitAlert = 0;
    control->Disable(false);
    // The unselected condition comes first: it must neither count as selected nor stop the search
    // before the selected one.
    AddCondition(false);
    AddCondition(true);
    Press(NavPanel::kAdvanceId);
    EXPECT_TRUE(root->IsEndTurnRequested());
    EXPECT_FALSE(Host().IsPaneShown(33));
    EXPECT_FALSE(Host().IsPaneShown(35));
}

TEST_F(NavPanelTest, TheRequestIsIgnoredWhileTheOverlayIsBusy)
{
    AddCondition(true);
    Enter();
    // With nothing to submit and a condition selected, the press would normally request the turn.
    // Only the busy overlay is left to stop it.
    ASSERT_TRUE(Control(27, 369)->m_state & 0x10);
    root->GetTurnOverlay()->StartTurn();
    ASSERT_NE(root->GetTurnOverlay()->GetState(), TurnOverlay::kIdle);
    Press(NavPanel::kAdvanceId);
    EXPECT_FALSE(root->IsEndTurnRequested());
}

TEST_F(NavPanelTest, PanesAndTheHelpFileOpenFromTheirButtons)
{
    Enter();
    // The record of shell calls is shared, so it is emptied before this test counts its own.
    platform::win32::ClearRecordedShellCalls();
    Press(NavPanel::kMenuId);
    EXPECT_TRUE(Host().IsPaneShown(36));
    std::string log;
    // The sink writes into the local log, so it has to be removed before the log goes out of
    // scope.
    platform::SetDebugSink([&](const char* text) { log += text; });
    // Without the page in the game folder nothing is started: one line and
    // a notice say so.
    Press(NavPanel::kHelpId);
    EXPECT_TRUE(platform::win32::RecordedShellCalls().empty());
    EXPECT_EQ(log, std::string("Help: ") + HelpNotice(HelpOutcome::kMissing) + "\n");
    EXPECT_EQ(tooltip.shown, HelpNotice(HelpOutcome::kMissing));
    // The shipped page: the shell is asked to open it; without a desktop the
    // player is told where it is.
    std::filesystem::create_directories("Docs");
    // The target is a relative path, so the page lands in the folder the game runs in. Its
    // directory is created first, since copy_file does not make one.
    std::filesystem::copy_file(std::filesystem::path(VLTR_SOURCE_DIR) / "data" / NavPanel::kHelpFile,
                               NavPanel::kHelpFile);
    // Emptied so that the second message is compared alone.
    log.clear();
    Press(NavPanel::kHelpId);
    platform::SetDebugSink(nullptr);
    const auto calls = platform::win32::RecordedShellCalls();
    // One call for two presses: with the page missing, the first never reached the shell.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].file, NavPanel::kHelpFile);
    EXPECT_EQ(log, std::string("Help: ") + HelpNotice(HelpOutcome::kHeadless) + "\n");
    EXPECT_EQ(tooltip.shown, HelpNotice(HelpOutcome::kHeadless));
    // One notice for each press on Help.
    EXPECT_EQ(tooltip.notices, 2);
}

TEST_F(NavPanelTest, AnUnreadRecentMessagePulsesTheButtonUntilTheMessagePaneOpens)
{
    game->DayCount = 40;
    Enter();
    NavPanel& panel = Panel();
    gbuiGlyph2D* glyph = panel.m_pkMessages->GetGlyph();
    ASSERT_NE(glyph, nullptr);
    // Day 36 is four days before the current 40, within the seven days that messages are kept as
    // recent.
    PostMessage(36, true);
    // Both start outside the range the pulse can reach, so the first sample replaces them.
    float lowest = 2.0f, highest = 0.0f;
    // Forty steps of 50 ms sample two seconds of the pulse.
    for (int i = 0; i < 40; ++i) {
        clock.AdvanceMilliseconds(50);
        panel.Update();
        lowest = std::min(lowest, glyph->m_scaleX);
        highest = std::max(highest, glyph->m_scaleX);
        EXPECT_EQ(glyph->m_scaleX, glyph->m_scaleY);
    }
    EXPECT_TRUE(panel.m_pkMessages->m_state & NavPanel::kNewMessagesFlag);
    // The samples need not hit the extremes exactly, hence the tolerance. The strict bounds below
    // make sure the scale never leaves 1 to 1.05.
    EXPECT_NEAR(lowest, 1.0f, 0.002f);
    EXPECT_NEAR(highest, 1.05f, 0.002f);
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 1.05f);
    EXPECT_STREQ(NavPanel::TooltipText(NavPanel::kMessagesId, true), "New Messages");

    Press(NavPanel::kMessagesId);
    EXPECT_TRUE(Host().IsPaneShown(23));
    // Opening the message pane clears the flag, and the flag is what drives the pulse.
    EXPECT_FALSE(panel.m_pkMessages->m_state & NavPanel::kNewMessagesFlag);
    const float frozen = glyph->m_scaleX;
    clock.AdvanceMilliseconds(70);
    panel.Update();
    // The glyph stays at the size it had when the pulse ended, since Update no longer touches it.
    EXPECT_EQ(glyph->m_scaleX, frozen);
}

TEST_F(NavPanelTest, OldOrReadMessagesDoNotPulse)
{
    // Each case fails one of the two conditions: day 20 is 20 days old with only 7 allowed, and
    // day 39 is recent but already read.
    struct Case {
        const char* name;
        int32_t day;
        bool unread;
    } cases[] = {
        {"older than the retention", 20, true},
        {"read", 39, false},
    };
    game->DayCount = 40;
    Enter();
    ASSERT_EQ(services.options.GetMessageRetentionDays(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->Messages->m_messages.clear();
        // Both cases post a single message. With the remembered count back at zero, the new count
        // of one differs from it each time.
        Panel().m_iLastMessageCount = 0;
        // The flag is set by hand first, so the test shows Update taking it off and not merely
        // leaving it clear.
        Panel().m_pkMessages->SetState(Panel().m_pkMessages->m_state | NavPanel::kNewMessagesFlag, false);
        PostMessage(c.day, c.unread);
        Panel().Update();
        EXPECT_FALSE(Panel().m_pkMessages->m_state & NavPanel::kNewMessagesFlag);
    }
}

TEST_F(NavPanelTest, AnUrgentMessageOpensTheMessagePaneOnlyWhenTheOverlayIsIdle)
{
    Enter();
    game->Messages->UrgentMessageWaiting = true;
    Panel().Update();
    EXPECT_TRUE(Host().IsPaneShown(23));
    // Hidden again so that the last check sees only what the second update does while the turn
    // overlay is busy.
    Host().ShowPane(false, 23);
    root->GetTurnOverlay()->StartTurn();
    Panel().Update();
    EXPECT_FALSE(Host().IsPaneShown(23));
}

TEST_F(NavPanelTest, TheFieldBecomesActiveWhenNothingIs)
{
    Enter();
    // Entering the game may leave some control active, and the panel takes the keys only when none
    // is.
    if (gbuiBasicControl* active = gbuiBasicControl::GetRoles().active)
        active->Deactivate();
    Panel().Update();
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, Control(2, NavPanel::kTurnLengthId));
}

TEST_F(NavPanelTest, HoveringShowsTheControlsTooltip)
{
    Enter();
    Panel().OnCommand(Event(18, NavPanel::kFewerId));
    EXPECT_EQ(tooltip.shown, "Decrement number of days to advance");
    // Kind 19 follows the mouse over the same control: the tooltip moves and its text is not set
    // anew.
    Panel().OnCommand(Event(19, NavPanel::kFewerId));
    EXPECT_EQ(tooltip.moves, 1);
    // The same button has two texts, and the new-messages flag in its state decides which one is
    // shown.
    Panel().m_pkMessages->SetState(Panel().m_pkMessages->m_state | NavPanel::kNewMessagesFlag, false);
    Panel().OnCommand(Event(18, NavPanel::kMessagesId));
    EXPECT_EQ(tooltip.shown, "New Messages");
    Press(NavPanel::kEvaluationId);
    // A press hides the tooltip, whichever control it belonged to.
    EXPECT_TRUE(tooltip.hidden);
}

TEST(NavPanelTooltips, EveryControlHasItsText)
{
    EXPECT_STREQ(NavPanel::TooltipText(199, false), "Turn Length");
    EXPECT_STREQ(NavPanel::TooltipText(400, false), "Decrement number of days to advance");
    EXPECT_STREQ(NavPanel::TooltipText(401, false), "Increment number of days to advance");
    EXPECT_STREQ(NavPanel::TooltipText(426, false), "Game Options");
    EXPECT_STREQ(NavPanel::TooltipText(432, false), "Messages");
    EXPECT_STREQ(NavPanel::TooltipText(444, false), "Go to Evaluation");
    // An id without a text gives null and not an empty string, so a caller has to check before
    // using it.
    EXPECT_EQ(NavPanel::TooltipText(224, false), nullptr);
}
