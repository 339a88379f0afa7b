// A saved game loaded as the player loads it: back at the main menu (as the
// game goes there on quitting), Load Saved Game, the save's row clicked in
// the list, Load, and the game entered.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameApp.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadSavedGameScreen.h"
#include "MainMenuScreen.h"
#include "SavedHeaderList.h"
#include "UiTestSupport.h"
#include "gbuiScrollableListOfStrings.h"

namespace ui_test {

inline ::testing::AssertionResult LoadFromMenu(fakes::HeadlessGame& game, const std::string& name)
{
    if (!GameApp::SetCurrentScreen(new MainMenuScreen()) ||
        !FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }))
        return ::testing::AssertionFailure() << "no main menu";
    game.App().ClearGame();
    if (!game.Click(MainMenuPane::kLoadGame))
        return ::testing::AssertionFailure() << "no Load Saved Game";
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(game.Control(SavedHeaderListPane::kListId));
    LoadSavedGamePane* load = game.CurrentPane<LoadSavedGamePane>();
    if (!list || !load)
        return ::testing::AssertionFailure() << "no list of saves";
    int32_t row = -1;
    for (int32_t r = 0; r < list->GetStringCount(); ++r)
        if (list->GetString(r) == name)
            row = r;
    if (row < 0 || !game.ClickControl(list->GetItem(row)) || load->GetSelectedIndex() != row)
        return ::testing::AssertionFailure() << "the save " << name << " is not chosen by a click on its row";
    if (!game.Click(SavedHeaderListPane::kLoadId) ||
        !FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        return ::testing::AssertionFailure() << "the save " << name << " does not load: " << game.Debug();
    game.Frames(3);
    return ::testing::AssertionSuccess();
}

}  // namespace ui_test
