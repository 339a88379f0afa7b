// The save pop-up and its error pop-up in a running in-game root: names
// refused before any write, the empty name, the requests after a save, and
// the list of saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "AssetFolderTable.h"
#include "ControlStates.h"
#include "SavePopups.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// Drives the save pop-up (pane 37) and its error pop-up (pane 38) over the menu (pane 36) by
// sending command events, then reads back control texts, pane visibility and the requests recorded
// in `services`. SetUp enters the game and shows 36 and 37, so each test starts with the pop-up
// open. The list of saves is read when pane 37 is shown, so a test that writes files hides and
// shows it again before looking. Files made with game->SaveGame are real ones on disk and leave
// services.saves untouched.
class SavePopupTest : public HudGameTest {
protected:
    void SetUp() override
    {
        Enter();
        Host().ShowPane(true, 36);
        Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber);
    }
    LayoutPopupSaveGame& Save() { return dynamic_cast<LayoutPopupSaveGame&>(*Host().GetPaneByNumber(37)); }
    SaveGameErrorPopup& Error() { return dynamic_cast<SaveGameErrorPopup&>(*Host().GetPaneByNumber(38)); }
    gbuiScrollableListOfStrings& List()
    {
        return dynamic_cast<gbuiScrollableListOfStrings&>(*Control(37, LayoutPopupSaveGame::kListId));
    }
    // Puts the name straight into the box, with no key events, and sends the Save button's
    // command. The tests see false for a refusal and for a successful save alike, so the outcome
    // has to be read from services.saves and the panes.
    bool PressSave(const std::string& name)
    {
        Save().m_pkNameEdit->SetText(name.c_str());
        return Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    }
    static std::string SavesFolder()
    {
        AssetFolderTable& folders = AssetFolderTable::Instance();
        // The folder is pushed only to read its path and popped at once, so the shared folder
        // stack is left as it was found.
        folders.Push(kAssetSaves);
        std::string folder = folders.GetCurrentPath();
        folders.Pop(1);
        // A backslash is a plain character in a file name on some platforms, so the path is put in
        // forward slashes before std::filesystem sees it.
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // Creating a folder that already exists is no error here, so several calls in one test do
        // no harm.
        std::filesystem::create_directories(folder);
        return folder;
    }
};

}  // namespace

TEST_F(SavePopupTest, ANameWithAListedCharacterIsRefusedBeforeAnyWrite)
{
    const std::string sentence = SaveGameErrorPopup::kSentence;
    // `found` is what the message adds after the fixed sentence. Characters come in the pop-up's
    // own order, not the typed one: `<|>"` is told as `"><|`. Control characters come last as hex
    // codes, so a bell, a colon and 0x7f give `:\x07\x7f`, and a newline typed twice is named
    // once. Dots are not listed, so `../x` reports only the slash.
    struct Case {
        const char* name;
        const char* found;
    } cases[] = {
        {"my:game", ":"}, {"a*b?c", "*?"}, {"../x", "/"}, {"..\\x", "\\"}, {"<|>\"", "\"><|"},
        {"tab\there", "\\x09"}, {"line\nbreak\n", "\\x0a"}, {"bell\a:\x7f", ":\\x07\\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden before each case, so finding it shown afterwards proves that this name raised it
        // and not the one before.
        Host().ShowPane(false, 38);
        EXPECT_FALSE(PressSave(c.name));
        EXPECT_TRUE(services.saves.empty());
        EXPECT_EQ(Error().GetMessage(), sentence + c.found);
        EXPECT_TRUE(Host().IsPaneShown(38));
        EXPECT_EQ(Control(38, SaveGameErrorPopup::kMessageId)->GetText(), sentence + c.found);
        // A refusal closes nothing: the pop-up and the menu under it stay, so the player can
        // correct the name.
        EXPECT_TRUE(Host().IsPaneShown(37));
        EXPECT_TRUE(Host().IsPaneShown(36));
    }
    // OK takes away the error pop-up alone and uncovers the save pop-up for another try.
    Error().OnCommand(Event(1, SaveGameErrorPopup::kOkId));
    EXPECT_FALSE(Host().IsPaneShown(38));
    EXPECT_TRUE(Host().IsPaneShown(37));
}

TEST_F(SavePopupTest, AnEmptyNameSavesNothingAndAsksForAName)
{
    // The request is made before the refusal, so the end of the test can show that it was neither
    // carried out nor lost.
    Save().SetReturnToMenuAfterSave();
    EXPECT_FALSE(PressSave(""));
    EXPECT_TRUE(services.saves.empty());
    EXPECT_TRUE(Host().IsPaneShown(36));
    EXPECT_TRUE(Host().IsPaneShown(37));
    // An empty name is answered in the pop-up's own title; the error pop-up stays out of it.
    EXPECT_FALSE(Host().IsPaneShown(38));
    EXPECT_EQ(Control(37, LayoutPopupSaveGame::kTitleId)->GetText(), std::string(LayoutPopupSaveGame::kNoName));
    // Shown again, the pop-up has its caption back.
    Host().ShowPane(false, 37);
    Host().ShowPane(true, 37);
    Save().OnLayoutShown();
    EXPECT_EQ(Control(37, LayoutPopupSaveGame::kTitleId)->GetText(), std::string(LayoutPopupSaveGame::kTitle));
    EXPECT_EQ(services.mainMenus, 0);
    // Still pending after the refusal and after hiding and showing the pane. Cancel, tested below,
    // is what drops it.
    EXPECT_TRUE(Save().m_bReturnToMenu);
}

// Spaces alone are no name; a name that would make a hidden file, or one
// longer than the folder holds, is refused whole in a player's words; typed
// keys stop at the longest name the folder can save.
TEST_F(SavePopupTest, NamesTheFolderCannotHoldAsTypedAreRefusedInWords)
{
    Save().OnLayoutShown();
    // The limit is asked of the pop-up, not written here, and both the expected message and the
    // typed-key check are built from it. It must stay under 300, the length used below for a name
    // that is too long.
    const size_t longest = LayoutPopupSaveGame::LongestName();
    ASSERT_GT(longest, 8u);
    EXPECT_FALSE(PressSave("   "));
    EXPECT_TRUE(services.saves.empty());
    EXPECT_FALSE(Host().IsPaneShown(38));
    EXPECT_EQ(Control(37, LayoutPopupSaveGame::kTitleId)->GetText(), std::string(LayoutPopupSaveGame::kNoName));
    // These refusals are whole sentences of their own, without the fixed sentence used for listed
    // characters, so the full text is compared. The name `..` counts as one that begins with a dot
    // and gets the same words as `.quiet`.
    const struct {
        std::string name;
        std::string said;
    } cases[] = {
        {"..", "A save's name may not begin with a dot: the saved game would be a hidden file."},
        {".quiet", "A save's name may not begin with a dot: the saved game would be a hidden file."},
        {std::string(300, 'n'), "A save's name may be at most " + std::to_string(longest) + " letters long."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host().ShowPane(false, 38);
        EXPECT_FALSE(PressSave(c.name));
        EXPECT_TRUE(services.saves.empty());
        EXPECT_TRUE(Host().IsPaneShown(38));
        EXPECT_EQ(Control(38, SaveGameErrorPopup::kMessageId)->GetText(), c.said);
    }
    Host().ShowPane(false, 38);
    gbuiBasicControl& box = *Save().m_pkNameEdit;
    // A letter of another alphabet (e acute, as the window's code page gives
    // it) is not taken, and the title says what is.
    box.SetText("Caf");
    Save().OnLayoutShown();
    box.OnChar(0xE9, 0);
    // No frame runs here, so the events raised by the key are delivered by hand before the title
    // is read.
    Save().DispatchEvents();
    EXPECT_EQ(std::string(box.GetText()), "Caf");
    EXPECT_EQ(Control(37, LayoutPopupSaveGame::kTitleId)->GetText(), std::string(LayoutPopupSaveGame::kLettersOnly));
    // What the title names is taken: spaces and punctuation too.
    box.SetText("");
    // The sample mixes capitals, small letters, digits, spaces, a comma, brackets and a hyphen.
    // The cast keeps the character code from turning negative where char is signed.
    for (const char c : std::string("Day 3, (rally)-2"))
        box.OnChar(static_cast<unsigned char>(c), 0);
    Save().DispatchEvents();
    EXPECT_EQ(std::string(box.GetText()), "Day 3, (rally)-2");
    box.SetText("");
    for (int i = 0; i < 300; ++i)
        box.OnChar('k', 0);
    // Read without dispatching events, so the limit has to hold in the box itself as keys arrive:
    // of 300 keys exactly `longest` stay.
    EXPECT_EQ(std::string(box.GetText()), std::string(longest, 'k'));
    // A name of exactly the longest length is still good. The call returns false as a refusal
    // does, so the recorded save is the proof.
    EXPECT_FALSE(Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId)));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_EQ(services.saves[0].first, std::string(longest, 'k') + ".sav");
}

TEST_F(SavePopupTest, ASuccessfulSaveHidesTheMenuAndThePopup)
{
    game->DayCount = 12;
    EXPECT_FALSE(PressSave("Turn1"));
    ASSERT_EQ(services.saves.size(), 1u);
    // The file name is the typed name plus `.sav`; the day set above has no part in it.
    EXPECT_EQ(services.saves[0].first, "Turn1.sav");
    EXPECT_FALSE(Host().IsPaneShown(36));
    EXPECT_FALSE(Host().IsPaneShown(37));
    EXPECT_EQ(services.mainMenus, 0);
    // The whole vector is compared, so a second sound or another key would fail as well.
    EXPECT_EQ(services.soundKeys, std::vector<int32_t>{3});
}

TEST_F(SavePopupTest, TheReturnToMenuRequestFollowsOnlyASuccessfulSave)
{
    // A made-up handle that only needs to be non-null. It must not reach a save, and the next
    // request replaces it before one is tried.
    Save().SetCloseWindowAfterSave(reinterpret_cast<HWND>(0x1));
    Save().SetReturnToMenuAfterSave();
    // The two requests exclude each other: asking for the menu clears the window to close, so the
    // later request wins.
    EXPECT_EQ(Save().m_hWindowToClose, nullptr);
    services.saveResult = false;
    // The failed save leaves the pop-up open and the request pending, which is why the second
    // press can still lead to the main menu.
    PressSave("Turn2");
    EXPECT_EQ(services.mainMenus, 0);
    EXPECT_TRUE(Host().IsPaneShown(37));
    services.saveResult = true;
    PressSave("Turn2");
    EXPECT_EQ(services.mainMenus, 1);
    // The request is used up by the save that carried it out, so a later save would not go to the
    // menu again.
    EXPECT_FALSE(Save().m_bReturnToMenu);
}

// A good name whose save failed is not called invalid: the pop-up says why
// the save failed, as the game's writer gave it.
TEST_F(SavePopupTest, AFailedSaveOfAGoodNameSaysWhy)
{
    services.saveResult = false;
    for (const char* why : {"write failed: no room left on the disk; the old file is kept",
                            "cannot write in the folder Saves: permission denied", ""}) {
        SCOPED_TRACE(why);
        // The reason is set before the press, because the pop-up builds its message while it
        // handles the failed save.
        services.saveFailure = why;
        Host().ShowPane(false, 38);
        EXPECT_FALSE(PressSave("Turn 3"));
        // The message is the fixed opening, the writer's reason and a full stop. An empty reason,
        // where `*why` is the end of the string, gives `the file could not be written` in its
        // place.
        const std::string said = std::string(SaveGameErrorPopup::kNotSaved) +
                                 (*why ? why : "the file could not be written") + ".";
        EXPECT_EQ(Error().GetMessage(), said);
        EXPECT_EQ(Control(38, SaveGameErrorPopup::kMessageId)->GetText(), said);
        EXPECT_EQ(Error().GetMessage().find("illegal"), std::string::npos);
        EXPECT_TRUE(Host().IsPaneShown(38));
        EXPECT_TRUE(Host().IsPaneShown(37));
    }
}

TEST_F(SavePopupTest, CancelHidesThePopupAndDropsTheRequests)
{
    Save().SetReturnToMenuAfterSave();
    EXPECT_FALSE(Save().OnCommand(Event(1, LayoutPopupSaveGame::kCancelId)));
    EXPECT_FALSE(Host().IsPaneShown(37));
    // Unlike a successful save, Cancel leaves the menu open.
    EXPECT_TRUE(Host().IsPaneShown(36));
    EXPECT_FALSE(Save().m_bReturnToMenu);
    EXPECT_EQ(Save().m_hWindowToClose, nullptr);
}

TEST_F(SavePopupTest, TheListShowsReadableSavesAndPicksTheirNames)
{
    const std::string folder = SavesFolder();
    // The game itself writes this one, so its contents can be read back and it earns a row.
    ASSERT_TRUE(game->SaveGame("Old.sav", folder));
    // Broken.sav has the right ending but unreadable contents, and Notes.txt has the wrong ending,
    // so each is left out for its own reason. Both streams are temporaries that close at the end
    // of their statement, so the files are complete before the list reads them.
    std::ofstream(std::filesystem::path(folder) / "Broken.sav") << "not a save";
    std::ofstream(std::filesystem::path(folder) / "Notes.txt") << "not a save either";
    // SetUp showed the pane before these files existed; only a new showing reads the folder again.
    Host().ShowPane(false, 37);
    Host().ShowPane(true, 37);
    ASSERT_EQ(List().GetStringCount(), 1);
    EXPECT_EQ(List().GetString(0), "Old");
    // No row is lit while the box names no save.
    EXPECT_EQ(List().GetSelectedIndex(), -1);
    SelectListRowQuietly(List(), 0);
    ASSERT_EQ(Save().m_kSavePaths.size(), 1u);
    // m_kSavePaths runs parallel to the rows: entry 0 is the file behind row 0, with the ending
    // that the row's text drops.
    EXPECT_EQ(std::filesystem::path(Save().m_kSavePaths[0]).filename(), "Old.sav");
    // The selection event is sent by hand, and handling it is what copies the row's name into the
    // box.
    Save().OnCommand(Event(LayoutPopupSaveGame::kSelectionChanged, LayoutPopupSaveGame::kListId));
    EXPECT_STREQ(Save().m_pkNameEdit->GetText(), "Old");
    // Saving over it asks first; the second Save is the Yes.
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    EXPECT_TRUE(services.saves.empty());
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_EQ(services.saves[0].first, "Old.sav");
    // Shown again, the list is not doubled.
    Host().ShowPane(true, 37);
    Host().ShowPane(false, 37);
    Host().ShowPane(true, 37);
    EXPECT_EQ(List().GetStringCount(), 1);
    EXPECT_EQ(Save().m_kSavePaths.size(), 1u);
}

TEST_F(SavePopupTest, ALongListGivesTheFocusToItsScrollBarsThumb)
{
    const std::string folder = SavesFolder();
    // Sixteen rows are meant to be more than the list can show at once, so that it gets a vertical
    // scroll bar.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(game->SaveGame("Turn" + std::to_string(i) + ".sav", folder));
    Host().ShowPane(false, 37);
    Host().ShowPane(true, 37);
    ASSERT_EQ(List().GetStringCount(), 16);
    ASSERT_NE(List().GetVerticalScrollbar(), nullptr);
    gbuiBasicControl* thumb = List().GetVerticalScrollbar()->GetThumb();
    ASSERT_NE(thumb, nullptr);
    // The focus is one role shared by all controls, so it is read from the class and not from the
    // list.
    EXPECT_EQ(gbuiBasicControl::GetRoles().focus, thumb);
}

TEST_F(SavePopupTest, AFolderWithoutSavesLeavesTheListEmpty)
{
    // Called for its side effect only: the folder has to exist, with nothing in it.
    SavesFolder();
    Host().ShowPane(false, 37);
    Host().ShowPane(true, 37);
    EXPECT_EQ(List().GetStringCount(), 0);
    EXPECT_LT(List().GetSelectedIndex(), 0);
}

TEST_F(SavePopupTest, ThePanelsArePlaced)
{
    float x = 0, y = 0, z = 0;
    gbuiBasicControl* panel = Control(37, LayoutPopupSaveGame::kPanelId);
    panel->GetPosition(x, y, z);
    // Centred across the screen: a panel 0.5 wide starts at 0.25.
    EXPECT_FLOAT_EQ(x, (1.0f - panel->m_w) * 0.5f);
    EXPECT_FLOAT_EQ(y, 0.0325f);
    EXPECT_EQ(panel->GetParent(), Host().GetPaneByNumber(37)->GetLayout().GetRootControl());
    gbuiBasicControl* error = Control(38, SaveGameErrorPopup::kPanelId);
    error->GetPosition(x, y, z);
    // Centring uses the width of the kWidthId control, not the panel's own, and then moves 0.0375
    // to the left. With a width of 0.4 that gives 0.3 - 0.0375 = 0.2625.
    EXPECT_FLOAT_EQ(x, (1.0f - Control(38, SaveGameErrorPopup::kWidthId)->m_w) * 0.5f - 0.0375f);
    EXPECT_FLOAT_EQ(y, 0.26f);
}
