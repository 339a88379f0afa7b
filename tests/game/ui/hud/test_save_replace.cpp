// Saving over a save asks first (No keeps it and the name, Yes replaces
// it), the list and the box agree on the save chosen, both lists of saves
// keep one order, and a failed autosave is told in the save's error pop-up
// while the turn goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetFolderTable.h"
#include "ControlStates.h"
#include "GameData.h"
#include "SavePopups.h"
#include "SavedHeaderList.h"
#include "TurnOverlay.h"
#include "gbuiEvent.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/hud/HudGame.h"

namespace {

// Runs the save pop-up against a folder that already holds five real saves, so a taken name leads
// to a question on the first Save and to a write on the second. SetUp writes the files before
// entering the game and shows only the menu; each pop-up test then calls Open, which gets the
// typed name into the box before the list is read. Answers are read from the title, the button
// labels, the pending question and services.saves. The last test leaves the pop-up alone and steps
// the root through a turn whose autosave fails.
class SaveReplaceTest : public HudGameTest {
protected:
    void SetUp() override
    {
        folderPath = SavesFolder();
        // The names are written out of order and differ in case on purpose. `alpha` and `Alpha`
        // must be two files, so the test folder has to tell case apart.
        for (const char* name : {"beta", "Gamma_1", "alpha", "gamma", "Alpha"})
            ASSERT_TRUE(game->SaveGame(std::string(name) + ".sav", folderPath));
        Enter();
        Host().ShowPane(true, 36);
    }
    // Shows the pane twice. The first showing starts it afresh, then the name is set, and the
    // second showing reads the list with that name in place, so the matching row can be chosen.
    void Open(const std::string& typed)
    {
        Host().ShowPane(false, LayoutPopupSaveGame::kPaneNumber);
        Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber);
        Save().m_pkNameEdit->SetText(typed.c_str());
        Host().ShowPane(false, LayoutPopupSaveGame::kPaneNumber);
        Host().ShowPane(true, LayoutPopupSaveGame::kPaneNumber);
    }
    LayoutPopupSaveGame& Save() { return dynamic_cast<LayoutPopupSaveGame&>(*Host().GetPaneByNumber(37)); }
    gbuiScrollableListOfStrings& List()
    {
        return dynamic_cast<gbuiScrollableListOfStrings&>(*Control(37, LayoutPopupSaveGame::kListId));
    }
    // A control may have no text, and building a std::string from a null pointer is undefined, so
    // null is read as an empty string.
    std::string Text(int32_t id) { return Control(37, id)->GetText() ? Control(37, id)->GetText() : ""; }
    static std::string SavesFolder()
    {
        AssetFolderTable& folders = AssetFolderTable::Instance();
        folders.Push(kAssetSaves);
        std::string folder = folders.GetCurrentPath();
        folders.Pop(1);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::string folderPath;
};

TEST_F(SaveReplaceTest, SavingOverASaveAsksAndNoKeepsItAndTheName)
{
    Open("beta");
    // The first Save only asks. It writes nothing and turns the two buttons into Yes and No, while
    // their ids stay the same.
    EXPECT_FALSE(Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId)));
    EXPECT_TRUE(services.saves.empty());
    EXPECT_EQ(Text(LayoutPopupSaveGame::kTitleId), "Replace the saved game \"beta\"?");
    EXPECT_EQ(Text(LayoutPopupSaveGame::kSaveId), "Yes");
    EXPECT_EQ(Text(LayoutPopupSaveGame::kCancelId), "No");
    // No: the box again, the name kept, the pop-up open, nothing saved.
    EXPECT_FALSE(Save().OnCommand(Event(1, LayoutPopupSaveGame::kCancelId)));
    EXPECT_TRUE(Host().IsPaneShown(37));
    EXPECT_EQ(Text(LayoutPopupSaveGame::kTitleId), LayoutPopupSaveGame::kTitle);
    EXPECT_EQ(Text(LayoutPopupSaveGame::kSaveId), "Save");
    EXPECT_EQ(Text(LayoutPopupSaveGame::kCancelId), "Cancel");
    EXPECT_STREQ(Save().m_pkNameEdit->GetText(), "beta");
    EXPECT_TRUE(services.saves.empty());
    // A letter typed while asked ends the question: it was about the name
    // as it stood.
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    // The key event goes to the pop-up and not to the box, so the question ends but the text stays
    // `beta`. That is why the next Save asks about `beta` and not `betax`.
    gbuiEvent typed = Event(GBUI_EV_CHAR, LayoutPopupSaveGame::kNameId);
    typed.m_arg1 = 'x';
    Save().OnCommand(typed);
    // An empty string means that no question is open.
    EXPECT_TRUE(Save().GetReplaceQuestion().empty());
    EXPECT_EQ(Text(LayoutPopupSaveGame::kTitleId), LayoutPopupSaveGame::kTitle);
    // Yes replaces it, as a save does.
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    EXPECT_EQ(Save().GetReplaceQuestion(), "beta");
    // While the question stands, the same Save id means Yes, so this press writes the file.
    EXPECT_FALSE(Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId)));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_EQ(services.saves[0].first, "beta.sav");
    EXPECT_FALSE(Host().IsPaneShown(37));
}

TEST_F(SaveReplaceTest, ARowPickedAsksTooAndANewNameSavesAtOnce)
{
    Open("");
    // Row 2 is `beta`, since the list is sorted as Alpha, alpha, beta, gamma, Gamma_1.
    SelectListRowQuietly(List(), 2);
    Save().OnCommand(Event(LayoutPopupSaveGame::kSelectionChanged, LayoutPopupSaveGame::kListId));
    EXPECT_STREQ(Save().m_pkNameEdit->GetText(), "beta");
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    EXPECT_TRUE(services.saves.empty());
    EXPECT_EQ(Save().GetReplaceQuestion(), "beta");
    // Escape is No.
    EXPECT_EQ(Save().EscapeControlId(), LayoutPopupSaveGame::kCancelId);
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kCancelId));
    EXPECT_TRUE(Host().IsPaneShown(37));
    // No file has this name, so a single press of Save is enough.
    Save().m_pkNameEdit->SetText("delta");
    Save().OnCommand(Event(1, LayoutPopupSaveGame::kSaveId));
    ASSERT_EQ(services.saves.size(), 1u);
    EXPECT_EQ(services.saves[0].first, "delta.sav");
}

TEST_F(SaveReplaceTest, TheListsKeepOneOrderAndTheChosenRowIsTheTypedName)
{
    // Letters are compared without case first, so Gamma_1 comes after beta, where plain byte order
    // would put it before alpha. Names equal but for case put the capital first, and a shorter
    // name goes before a longer one that begins with it.
    const std::vector<std::string> order{"Alpha", "alpha", "beta", "gamma", "Gamma_1"};
    Open("gamma");
    ASSERT_EQ(List().GetStringCount(), 5);
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_EQ(List().GetString(row), order[static_cast<size_t>(row)]);
    // The match is on the whole name: `gamma` chooses row 3 and not Gamma_1 in row 4.
    EXPECT_EQ(List().GetSelectedIndex(), 3);
    // A name no save has: no row chosen.
    Open("omega");
    EXPECT_EQ(List().GetSelectedIndex(), -1);
    std::vector<std::string> sorted{"Gamma_1", "beta", "gamma", "Alpha", "alpha"};
    // The same five names from another starting order, sorted with SaveNameLess directly, must
    // agree with the order the list shows.
    std::sort(sorted.begin(), sorted.end(), SaveNameLess);
    EXPECT_EQ(sorted, order);
}

TEST_F(SaveReplaceTest, AFailedAutosaveIsToldInTheSaveErrorPopupAndTheTurnGoesOn)
{
    services.autosaveDays = 2;
    // The save will fail, while the three days asked for below leave room for an autosave to fall
    // due on the way.
    services.saveResult = false;
    root->SetDaysToAdvance(3);
    root->RequestEndTurn();
    NiApplication::CurrentFrameTime += 0.0f;
    root->Update();
    NiApplication::CurrentFrameTime += 0.3f;
    root->Update();
    // The remaining frames run with the clock standing still. The cap of 100 makes a turn that
    // never ends fail the checks below and not hang the test.
    for (int frames = 0; root->IsAdvancing() && frames < 100; ++frames)
        root->Update();
    EXPECT_EQ(game->DayCount, 3);
    ASSERT_TRUE(Host().IsPaneShown(SaveGameErrorPopup::kPaneNumber));
    EXPECT_FALSE(Host().IsPaneShown(40));
    // The error pop-up opens here with words of its own for an autosave, followed by the writer's
    // reason and a full stop.
    EXPECT_EQ(Control(38, SaveGameErrorPopup::kMessageId)->GetText(),
              "Autosave failed: " + services.saveFailure + ".");
}

}  // namespace
