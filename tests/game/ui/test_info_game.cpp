// The information panes in a running Sample game on a copy of the shipped
// data: the alliance selector behind F1, the character selector with its
// portraits, and the choice of an actor by a double click.
#include <gtest/gtest.h>

#include <string>

#include "Character.h"
#include "CharacterPortrait.h"
#include "CharacterSelectorLayout.h"
#include "CharacterTacticList.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "gbuiButton.h"
#include "gbuiComboBox.h"
#include "gbuiPanel.h"
#include "gbuiStatic.h"

namespace {

HeadlessGame::Options InfoDebugGame()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n[options]\nDebugMode = 1\n";
    return options;
}

template <class Test>
bool InfoFramesUntil(HeadlessGame& game, int limit, Test test)
{
    for (int i = 0; i < limit; ++i) {
        if (test())
            return true;
        if (!game.Frames(1))
            break;
    }
    return test();
}

bool EnterInfoSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           InfoFramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

void ChooseAlliance(CharacterTacticList& selector, const std::string& name)
{
    gbuiComboBox* list = selector.GetList();
    ASSERT_NE(list, nullptr);
    GameData* game = GameData::GetCurrent();
    for (size_t i = 0; i < game->PoliticalOrgs.size(); ++i) {
        if (game->PoliticalOrgs[i]->Name != name)
            continue;
        list->SetSelectedIndex(static_cast<int32_t>(i));
        gbuiEvent event;
        event.m_code = 25;
        event.m_controlId = CharacterTacticList::kListId;
        selector.OnCommand(event);
        return;
    }
    FAIL() << name;
}

CharacterPortrait* PortraitOf(CharacterSelectorLayout& selector, const std::string& name)
{
    GameData* game = GameData::GetCurrent();
    for (const auto& portrait : selector.portraits) {
        Character* c = game->GetCharacter(portrait->m_characterIndex);
        if (c && c->Name == name)
            return portrait.get();
    }
    return nullptr;
}

}  // namespace

TEST(InfoGame, AllianceSelectorAndCharacterSelectorInTheSample)
{
    HeadlessGame game(InfoDebugGame());
    ASSERT_TRUE(EnterInfoSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);

    game.Key(VK_F1);
    ASSERT_TRUE(host->IsPaneShown(CharacterTacticList::kPaneNumber));
    auto& alliances = dynamic_cast<CharacterTacticList&>(*host->GetPaneByNumber(CharacterTacticList::kPaneNumber));
    EXPECT_EQ(alliances.GetList()->GetSelectedString(), "Free Kestria Alliance");
    ChooseAlliance(alliances, "National Renewal Council");
    ASSERT_NE(data->GetCurrentAlliance(), nullptr);
    EXPECT_EQ(data->GetCurrentAlliance()->Name, "National Renewal Council");
    EXPECT_TRUE(data->GetCurrentAlliance()->IsGovernment);
    ChooseAlliance(alliances, "Free Kestria Alliance");

    host->ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    auto& selector =
        dynamic_cast<CharacterSelectorLayout&>(*host->GetPaneByNumber(CharacterSelectorLayout::kPaneNumber));
    CharacterPortrait* ilse = PortraitOf(selector, "Ilse Marhold");
    ASSERT_NE(ilse, nullptr);
    EXPECT_FALSE(ilse->arrestOverlay->m_state & GBUI_STATE_HIDDEN);
    CharacterPortrait* mira = PortraitOf(selector, "Mira Solvane");
    ASSERT_NE(mira, nullptr);
    const int32_t miraIndex = mira->m_characterIndex;

    // A double click on her face, as the player does it.
    game.Frames(2);
    float x = 0, y = 0, z = 0;
    mira->selection->GetScreenPosition(x, y, z);
    const int32_t cx = static_cast<int32_t>(x + (mira->selection->m_hotspot.left + mira->selection->m_hotspot.right) / 2);
    const int32_t cy = static_cast<int32_t>(y + (mira->selection->m_hotspot.top + mira->selection->m_hotspot.bottom) / 2);
    const LPARAM at = MAKELPARAM(WORD(uint16_t(cx)), WORD(uint16_t(cy)));
    game.Post(WM_MOUSEMOVE, 0, at);
    game.Frames(1);
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    game.Post(WM_LBUTTONUP, 0, at);
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    game.Post(WM_LBUTTONUP, 0, at);
    game.Frames(2);
    ASSERT_NE(data->TacticUnderConstruction.selectedCharacter, nullptr);
    EXPECT_EQ(data->TacticUnderConstruction.selectedCharacter->Name, "Mira Solvane");
    EXPECT_FALSE(host->IsPaneShown(CharacterSelectorLayout::kPaneNumber));

    host->ShowPane(true, CharacterSelectorLayout::kPaneNumber);
    EXPECT_EQ(selector.selectedIndex, miraIndex);
    CharacterPortrait* again = PortraitOf(selector, "Mira Solvane");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->selection->m_state & GBUI_STATE_SELECTED);
}
