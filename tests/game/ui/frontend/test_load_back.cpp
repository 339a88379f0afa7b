// The load list as the game in play leaves it: Back goes on with that game
// (kept in a file of its own, loaded again) rather than to the main menu;
// the rows in the save pop-up's order; the save chosen in view with the
// rows below it, scrolled by whole rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "FrontEndScreenTest.h"
#include "GameDataFile.h"
#include "LoadSavedGameScreen.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "SavedGames.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"

namespace {

class LoadBackTest : public FrontEndScreenTest {
protected:
    std::filesystem::path Saves() const { return folder.Root() / "Saves"; }
    gbuiScrollableListOfStrings* List(LoadSavedGamePane* pane)
    {
        return dynamic_cast<gbuiScrollableListOfStrings*>(
            pane->GetLayout().GetControlById(SavedHeaderListPane::kListId));
    }
};

}  // namespace

TEST_F(LoadBackTest, BackFromTheListLeftByAGameLoadsThatGameAgain)
{
    WriteTestGame(Saves(), "other.sav", 1);
    // A game that could not be loaded again is not kept: Back would lose it.
    std::string why;
    EXPECT_TRUE(LoadSavedGamePane::KeepGameInPlay(&why).empty());
    EXPECT_FALSE(why.empty());
    // The game left, as the prompt keeps it.
    const std::filesystem::path apart = folder.Root() / "apart";
    WriteTestGame(apart, "in play.sav", 5, "In play");
    const std::string kept = (apart / "in play.sav").string();
    auto* screen = new LoadSavedGameScreen();
    screen->GetLoadPane()->SetGameToReturnTo(kept);
    ASSERT_TRUE(Enter(screen));
    ASSERT_EQ(List(Current<LoadSavedGamePane>())->GetStringCount(), 1);
    Send(1, SavedHeaderListPane::kBackId);
    EXPECT_EQ(services.gameToStart, kept);
    EXPECT_EQ(services.difficultyToStart, 0);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(services.current), nullptr);

    // A kept game that is gone: Back is the main menu's.
    std::filesystem::remove(kept);
    screen = new LoadSavedGameScreen();
    screen->GetLoadPane()->SetGameToReturnTo(kept);
    ASSERT_TRUE(Enter(screen));
    Send(1, SavedHeaderListPane::kBackId);
    EXPECT_NE(Current<MainMenuPane>(), nullptr);
}

TEST_F(LoadBackTest, RowsInTheSavePopupsOrderTheChosenInViewByWholeRows)
{
    // Enough rows to scroll; the newest, chosen, near the end.
    for (int i = 0; i < 22; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.sav", i % 2 ? "Save " : "save ", i);
        WriteTestGame(Saves(), name, i == 20 ? 100 : i);
    }
    ASSERT_TRUE(Enter(new LoadSavedGameScreen()));
    LoadSavedGamePane* pane = Current<LoadSavedGamePane>();
    gbuiScrollableListOfStrings* list = List(pane);
    ASSERT_EQ(list->GetStringCount(), 22);
    for (int32_t row = 0; row < 22; ++row) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d", row % 2 ? "Save " : "save ", row);
        EXPECT_EQ(list->GetString(row), name);
    }
    EXPECT_EQ(pane->GetSelectedIndex(), 20);
    // A scroll bar with a thumb, beside the rows, not over them.
    ASSERT_NE(list->GetVerticalScrollbar(), nullptr);
    EXPECT_NE(list->GetVerticalScrollbar()->GetThumb(), nullptr);
    EXPECT_GE(list->GetVerticalScrollbar()->m_x, list->GetInternalList()->m_widthOfListItems);
    auto* inner = list->GetInternalList();
    const int32_t visible = inner->GetVisibleRowCount();
    const int32_t first = inner->GetFirstVisibleRow();
    ASSERT_GT(visible, 0);
    ASSERT_LT(visible, 22);
    EXPECT_LE(first, 20);
    EXPECT_GE(first + visible, 21) << "the row chosen is below the view";
    // No empty room under the last row, and no row cut at the top.
    EXPECT_LE(first + visible, 22) << "scrolled past the last row";
    const float rows = list->GetVerticalScrollPosition() / inner->GetPitch();
    EXPECT_NEAR(rows, std::round(rows), 0.01f);
}
