// The in-game menu with its exit prompt, the next-turn pop-up and the notes
// pop-up in a running in-game root.
#include <gtest/gtest.h>

#include <string>

#include "Character.h"
#include "ErrorPanes.h"
#include "SEControlLayout.h"
#include "ExitPrompt.h"
#include "InGameMenu.h"
#include "SavePopups.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "Scenario.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// A plain global, because the hook is a bare function with no way to reach the fixture. SetUp
// zeroes it, so each test counts only its own requests.
int g_quitRequests = 0;
void CountQuitRequest() { ++g_quitRequests; }

// Opens the in-game root with the menu already showing. Tests hand events straight to a pane's
// OnCommand, then read the outcome from which panes the host shows and from what the services
// recorded (saves, main menus, sounds).
class InGameMenuTest : public HudGameTest {
protected:
    void SetUp() override
    {
        g_quitRequests = 0;
        // The hook goes in before the root is entered, so a quit request made while entering would
        // be counted too. TearDown takes it out again, since it is set globally and would outlast
        // the fixture.
        SetQuitRequestHook(CountQuitRequest);
        Enter();
        Host().ShowPane(true, LayoutPopupMenu::kPaneNumber);
    }
    void TearDown() override { SetQuitRequestHook(nullptr); }
    // The cast is to a reference, so a pane of another class under this number throws and fails
    // the test instead of being used as a menu.
    LayoutPopupMenu& Menu() { return dynamic_cast<LayoutPopupMenu&>(*Host().GetPaneByNumber(36)); }
    LayoutPopupSaveGame& Save() { return dynamic_cast<LayoutPopupSaveGame&>(*Host().GetPaneByNumber(37)); }
    PopupNotes& Notes() { return dynamic_cast<PopupNotes&>(*Host().GetPaneByNumber(34)); }
    // Event kind 1 is a press. The result is what OnCommand returns, which is false for a handled
    // press on Save and true for a mere hover.
    bool PressMenu(int32_t id) { return Menu().OnCommand(Event(1, id)); }
    // A press queued on the prompt and handled as the toolkit would.
    void PressPrompt(int32_t id)
    {
        ExitPrompt& prompt = Menu().GetExitPrompt();
        // Pushing only queues the press. The Update that follows makes the prompt handle it, so no
        // result may be read between the two calls.
        prompt.GetEventQueue().PushEvent(1, prompt.GetControlById(id), id, 0, 0);
        prompt.Update();
    }
    bool PromptShown()
    {
        ExitPrompt& prompt = Menu().GetExitPrompt();
        // Both conditions are needed: the prompt must count as shown and its root must not be
        // hidden in the tree. The root is tested for null before it is asked.
        return prompt.IsShown() && prompt.GetRootControl() && !prompt.GetRootControl()->IsHiddenInTree();
    }
};

}  // namespace

// The save pane opens on top while menu 36 stays up, and one successful save closes both.
TEST_F(InGameMenuTest, SaveOpensOverTheMenuAndASuccessfulSaveHidesBoth)
{
    EXPECT_FALSE(PressMenu(LayoutPopupMenu::kSaveId));
    EXPECT_TRUE(Host().IsPaneShown(37));
    EXPECT_TRUE(Host().IsPaneShown(36));
    // The player types a bare name and the pane adds the extension, so "Turn1" reaches the save
    // service as "Turn1.sav".
    Save().m_pkNameEdit->SetText("Turn1");
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_EQ(services.saves[0].first, "Turn1.sav");
    EXPECT_FALSE(Host().IsPaneShown(36));
    EXPECT_FALSE(Host().IsPaneShown(37));
}

TEST_F(InGameMenuTest, OptionsHidesTheMenuLoadDoesNot)
{
    // Load is pressed first because it leaves the menu standing. Options hides the menu, so the
    // reverse order could not show the difference.
    PressMenu(LayoutPopupMenu::kLoadId);
    EXPECT_TRUE(Host().IsPaneShown(39));
    EXPECT_TRUE(Host().IsPaneShown(36));
    PressMenu(LayoutPopupMenu::kOptionsId);
    EXPECT_TRUE(Host().IsPaneShown(42));
    EXPECT_FALSE(Host().IsPaneShown(36));
}

TEST_F(InGameMenuTest, ResumeHidesTheMenuAndExitClosesTheWindowAsItsTitleBarDoes)
{
    // Kind 18 is a hover, not a press. Sent with the Resume id it returns true and must leave the
    // menu open; only the press further down closes it.
    EXPECT_TRUE(Menu().OnCommand(Event(18, LayoutPopupMenu::kResumeId)));
    EXPECT_TRUE(Host().IsPaneShown(36));
    // Exit closes the window as its title bar does, so the exit prompt asks:
    // no quit that asks nobody.
    PressMenu(LayoutPopupMenu::kExitId);
    // The hook's count stays at zero: Exit must not go through the quit request.
    EXPECT_EQ(g_quitRequests, 0);
    PressMenu(LayoutPopupMenu::kResumeId);
    EXPECT_FALSE(Host().IsPaneShown(36));
    // Two matches the two presses above, Exit and Resume. The hover at the start adds no sound.
    EXPECT_EQ(services.soundKeys.size(), 2u);
}

TEST_F(InGameMenuTest, QuitsPromptLeavesForTheMainMenu)
{
    // The menu's prompt can be asked for before it was ever opened, and must then read as not
    // shown.
    EXPECT_FALSE(PromptShown());
    PressMenu(LayoutPopupMenu::kQuitId);
    ASSERT_TRUE(PromptShown());
    // The box is centred 0.0325 below the top, over the backdrop.
    ExitPrompt& prompt = Menu().GetExitPrompt();
    EXPECT_EQ(prompt.GetRootControl()->m_id, PopupPane::kBackdropId);
    gbuiBasicControl* box = prompt.GetControlById(ExitPrompt::kBoxId);
    float x = 0, y = 0, z = 0;
    box->GetPosition(x, y, z);
    // Positions and sizes are shares of the screen, so equal margins give x = (1 - width) / 2. A
    // box 0.4 wide, for example, would start at 0.3.
    EXPECT_FLOAT_EQ(x, (1.0f - box->m_w) * 0.5f);
    EXPECT_FLOAT_EQ(y, 0.0325f);
    // The box hangs under the backdrop, which is the prompt's root, so hiding the root takes the
    // box with it.
    EXPECT_EQ(box->GetParent(), prompt.GetRootControl());

    PressPrompt(ExitPrompt::kLeaveId);
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(services.mainMenus, 1);
}

// Leaving is put off until a save has succeeded: the prompt opens the save pane and marks it, and
// the save pane then asks for the main menu.
TEST_F(InGameMenuTest, QuitsPromptSaveFirstSavesThenReturnsToTheMainMenu)
{
    PressMenu(LayoutPopupMenu::kQuitId);
    PressPrompt(ExitPrompt::kSaveFirstId);
    EXPECT_FALSE(PromptShown());
    EXPECT_TRUE(Host().IsPaneShown(37));
    // This flag carries the wish to leave over to the save pane. An ordinary save from the menu
    // only closes the panes.
    EXPECT_TRUE(Save().m_bReturnToMenu);
    // Nothing may leave the game yet, or the player would lose the chance to name the save.
    EXPECT_EQ(services.mainMenus, 0);
    Save().m_pkNameEdit->SetText("Before leaving");
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_EQ(services.saves[0].first, "Before leaving.sav");
    EXPECT_EQ(services.mainMenus, 1);
}

TEST_F(InGameMenuTest, QuitsPromptCancelReturnsToTheGame)
{
    PressMenu(LayoutPopupMenu::kQuitId);
    PressPrompt(ExitPrompt::kCancelId);
    EXPECT_FALSE(PromptShown());
    // Cancel takes back only the prompt; the menu it was opened from is still up, and no save pane
    // has appeared.
    EXPECT_TRUE(Host().IsPaneShown(36));
    EXPECT_EQ(services.mainMenus, 0);
    EXPECT_FALSE(Host().IsPaneShown(37));
}

TEST_F(InGameMenuTest, TheNextTurnPopupGoesToTheStrategicEstimate)
{
    // Puts the root on a known view first, so that the previous view checked below can only be
    // this 2.
    root->SwitchView(2, false);
    Host().ShowPane(true, LayoutPopupNextTurn::kPaneNumber);
    auto& popup = dynamic_cast<LayoutPopupNextTurn&>(*Host().GetPaneByNumber(35));
    // This pop-up returns true for a handled press, unlike the menu's Save, so the result does not
    // mean the same for every pane.
    EXPECT_TRUE(popup.OnCommand(Event(1, LayoutPopupNextTurn::kEstimateId)));
    // The estimate is never the current view: the view before it is kept
    // to go back to.
    EXPECT_EQ(root->GetCurrentViewIndex(), -1);
    EXPECT_EQ(root->GetPreviousView(), 2);
    // At the victory conditions, section III.
    auto& estimate = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    // Sections and tabs count from zero, so index 2 is the third section.
    EXPECT_EQ(estimate.GetSection(), 2);
    EXPECT_EQ(estimate.GetTab(), 0);
    EXPECT_TRUE(Host().IsPaneShown(SEControlLayout::kPaneNumber));
    EXPECT_TRUE(Host().IsPaneShown(64));
    EXPECT_FALSE(Host().IsPaneShown(35));
    // The press on the estimate hid the pop-up, so it is shown again before Close is tried. The
    // reference taken earlier still holds, since hiding a pane does not destroy it.
    Host().ShowPane(true, 35);
    popup.OnCommand(Event(1, LayoutPopupNextTurn::kCloseId));
    EXPECT_FALSE(Host().IsPaneShown(35));
}

TEST_F(InGameMenuTest, NotesOkWritesTheDescriptionAndCancelLeavesIt)
{
    Character character;
    character.Description = "Old notes";
    // Kind 1 takes its notes from Description. The pop-up keeps pointing at this character, as
    // Cancel and OK below are pressed without naming it again, so the character has to outlive
    // those presses.
    Notes().SetTarget(1, &character);
    Host().ShowPane(true, PopupNotes::kPaneNumber);
    gbuiBasicControl* field = Control(34, PopupNotes::kTextId);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->GetText(), "Old notes");
    field->SetText("Changed");
    EXPECT_FALSE(Notes().OnCommand(Event(1, PopupNotes::kCancelId)));
    // The typed "Changed" lives only in the field until OK; Cancel closes the pane without copying
    // it.
    EXPECT_EQ(character.Description, "Old notes");
    EXPECT_FALSE(Host().IsPaneShown(34));

    // The pane is opened again without a new SetTarget, so a cancel must not drop the target.
    Host().ShowPane(true, 34);
    field->SetText("New notes");
    EXPECT_STREQ(field->GetText(), "New notes");
    // Opening again must keep the same control, otherwise the pointer held since the first opening
    // would be stale.
    EXPECT_EQ(Control(34, PopupNotes::kTextId), field);
    EXPECT_FALSE(Notes().OnCommand(Event(1, PopupNotes::kOkId)));
    EXPECT_EQ(character.Description, "New notes");
    EXPECT_FALSE(Host().IsPaneShown(34));
}

TEST_F(InGameMenuTest, AKindWithoutNotesShowsEmptyAndSavesNothing)
{
    Character character;
    character.Description = "Kept";
    // These kinds have no notes behind them, although a character is passed along with each.
    for (int32_t kind : {0, 7, 10}) {
        SCOPED_TRACE(kind);
        Notes().SetTarget(kind, &character);
        Host().ShowPane(true, 34);
        EXPECT_STREQ(Control(34, PopupNotes::kTextId)->GetText(), "");
        // Typing first is what gives the check its force: if OK wrote for such a kind, "Kept"
        // would turn into "Typed". The next round also shows that the typed text does not linger.
        Control(34, PopupNotes::kTextId)->SetText("Typed");
        Notes().OnCommand(Event(1, PopupNotes::kOkId));
        EXPECT_EQ(character.Description, "Kept");
    }
    // A kind that does have notes still gives null when there is no object to take them from.
    EXPECT_EQ(PopupNotes::NotesOf(1, nullptr), nullptr);
}

TEST_F(InGameMenuTest, LongNotesScrollAndOpenAtTheirFirstLine)
{
    Character character;
    // Forty lines are more than the field can show, which the height check below confirms before
    // scrolling is tested.
    for (int i = 0; i < 40; ++i)
        character.Description += "Line " + std::to_string(i) + "\n";
    Notes().SetTarget(1, &character);
    Host().ShowPane(true, PopupNotes::kPaneNumber);
    auto& field = dynamic_cast<gbuiScrollableMultilineEditBox&>(*Control(34, PopupNotes::kTextId));
    float w = 0.0f, h = 0.0f;
    field.GetTextExtent(w, h);
    // The text's pixels in the field's screen shares.
    ASSERT_NE(field.GetInternalEditBox(), nullptr);
    // Converts both values in place. Before this call they are pixels and cannot be compared with
    // the field's own height.
    field.GetInternalEditBox()->TextToBoxUnits(w, h);
    ASSERT_GT(h, field.m_h);
    // The bar covers the whole text and starts at the top.
    ASSERT_NE(field.GetVerticalScrollbar(), nullptr);
    EXPECT_FALSE(field.GetVerticalScrollbar()->m_state & GBUI_STATE_DISABLED);
    // The content must be at least as tall as the text, or the last lines could never be scrolled
    // into view.
    EXPECT_GE(field.GetContentPanel()->m_maxScrollableHeight, h);
    EXPECT_EQ(field.GetVerticalScrollPosition(), 0.0f);
    field.SetScrollPosition(0.0f, h * 0.5f, true, true);
    // The field has to be really scrolled away from the top here, or the zero after reopening
    // would prove nothing.
    ASSERT_GT(field.GetVerticalScrollPosition(), 0.0f);
    Host().ShowPane(false, PopupNotes::kPaneNumber);
    Host().ShowPane(true, PopupNotes::kPaneNumber);
    EXPECT_EQ(field.GetVerticalScrollPosition(), 0.0f);
    // The box takes the keys as it opens: typing needs no click first.
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, field.GetInternalEditBox());
}

namespace {

// The screens' prompt (leaving ends the program) over a headless window.
class ScreenExitPromptTest : public InGameMenuTest {
protected:
    void SetUp() override
    {
        // The base goes first: it enters the game whose scenario is set below.
        InGameMenuTest::SetUp();
        WNDCLASSA wc{};
        // The default procedure answers a close message by destroying the window, so the tests can
        // see a close through IsWindow.
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Exit prompt test";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "Exit prompt test", "Main", WS_CAPTION, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(window);
        // The fixture keeps its own pointer so that a test can take the scenario out of the game
        // and put it back.
        scenario = new Scenario();
        game->pScenario = scenario;
    }
    void TearDown() override
    {
        // Several tests end with the window already closed, so the handle is checked before it is
        // destroyed.
        if (IsWindow(window))
            DestroyWindow(window);
        InGameMenuTest::TearDown();
    }
    // Works on this fixture's own prompt, not on the one that belongs to the menu.
    void Press(int32_t id)
    {
        prompt.GetEventQueue().PushEvent(1, prompt.GetControlById(id), id, 0, 0);
        prompt.Update();
    }

    // As a member it is in force before SetUp creates the window and stays so until TearDown has
    // destroyed it.
    platform::win32::ScopedHeadlessWindows windows;
    HWND window = nullptr;
    Scenario* scenario = nullptr;
    // With true, leaving closes the window given to Open and does not ask for the main menu.
    ExitPrompt prompt{true};
};

}  // namespace

TEST_F(ScreenExitPromptTest, WithoutAScenarioTheWindowClosesAtOnce)
{
    game->pScenario = nullptr;
    prompt.Open(window);
    EXPECT_FALSE(IsWindow(window));
    // Puts the scenario back so that teardown finds the game as SetUp left it.
    game->pScenario = scenario;
}

TEST_F(ScreenExitPromptTest, LeaveClosesTheWindowAndCancelKeepsIt)
{
    prompt.Open(window);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(prompt.IsShown());
    Press(ExitPrompt::kCancelId);
    EXPECT_FALSE(prompt.IsShown());
    EXPECT_TRUE(IsWindow(window));
    // Opening again on the same window shows that a cancelled prompt can be used once more.
    prompt.Open(window);
    Press(ExitPrompt::kLeaveId);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(services.mainMenus, 0);
}

TEST_F(ScreenExitPromptTest, SaveFirstClosesTheWindowOnlyAfterASave)
{
    prompt.Open(window);
    Press(ExitPrompt::kSaveFirstId);
    EXPECT_FALSE(prompt.IsShown());
    ASSERT_TRUE(Host().IsPaneShown(37));
    // The prompt hands the window to the save pane, which closes it once a save has been made.
    EXPECT_EQ(Save().m_hWindowToClose, window);
    // An empty name must save nothing, and so must not close the window either. The single entry
    // counted at the end shows that this press wrote no file.
    Save().m_pkNameEdit->SetText("");
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    EXPECT_TRUE(IsWindow(window));
    Save().m_pkNameEdit->SetText("Last");
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_FALSE(IsWindow(window));
}
