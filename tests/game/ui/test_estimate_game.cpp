// The strategic estimate in a running Sample game on a copy of the shipped
// data: the background page it opens on, the demographics chooser's trees,
// the pages of Mira Solvane and Vellamar, and the pages as drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "EstimateClicks.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1A_Background.h"
#include "SE1B_DemographicsPages.h"
#include "SE1B_Demographics_Control.h"
#include "SEControlLayout.h"
#include "ScenarioSelector.h"
#include "Scenario.h"
#include "UiTestSupport.h"
#include "gbuiEvent.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStatic.h"
#include "gbuiTreeItem.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options EstimateGameOptions(bool drawn)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    if (drawn)
        options.backend = platform::d3d9::Backend::OpenGL;
    return options;
}

bool EnterEstimateSample(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return false;
    for (int i = 0; i < 5000; ++i) {
        if (InGameRoot::Get() && game.Screen() == InGameRoot::Get())
            return true;
        if (!game.Frames(1))
            break;
    }
    return false;
}

// A click at the centre of a control of one of the host's panes.
bool ClickEstimateControl(HeadlessGame& game, int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    gbuiBasicControl* control = p ? p->GetLayout().GetControlById(id) : nullptr;
    return game.ClickControl(control);
}

std::string EstimateRows(const SE1B_DemographicsPage& page)
{
    std::string out;
    gbuiScrollableListOfStrings* list = page.GetAttributeList();
    for (int32_t i = 0; list && i < list->GetStringCount(); ++i)
        out += list->GetString(i) + "\n";
    return out;
}

template <class Page>
Page& EstimatePage()
{
    return dynamic_cast<Page&>(*InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(Page::kPaneNumber));
}

bool EstimateShot(HeadlessGame& game, platform::d3d9::RgbaImage* image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "estimate.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

}  // namespace

TEST(EstimateGame, DemographicsOfTheSample)
{
    HeadlessGame game(EstimateGameOptions(false));
    ASSERT_TRUE(EnterEstimateSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    // A new game opens on the background page with the scenario's story.
    EXPECT_TRUE(host->IsPaneShown(SE1A_Background::kPaneNumber));
    ASSERT_NE(data->pScenario, nullptr);
    EXPECT_EQ(data->pScenario->Background.rfind("Kestria is a small country", 0), 0u);

    ASSERT_TRUE(ClickEstimateControl(game, SEControlLayout::kPaneNumber, 129));
    ASSERT_TRUE(host->IsPaneShown(SE1B_Demographics_Control::kPaneNumber));
    auto& chooser = EstimatePage<SE1B_Demographics_Control>();
    // The societal tree: each alliance with its groups, leader first, then
    // "Unaligned" with its groups, the general public and the characters.
    std::vector<std::string> roots, unaligned;
    gbuiSimpleTreeControl* tree = chooser.GetTree()->GetInternalTree();
    tree->ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_indentationLevel == 0)
            roots.push_back(item->GetText());
        else if (item->m_parentTreeItem && std::string(item->m_parentTreeItem->GetText()) == "Unaligned")
            unaligned.push_back(item->GetText());
    });
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back(), "Unaligned");
    EXPECT_EQ(roots.size(), data->PoliticalOrgs.size() + 1);
    ASSERT_GE(unaligned.size(), 2u);
    EXPECT_EQ(unaligned[unaligned.size() - 2], "General Public");
    EXPECT_EQ(unaligned.back(), "Unaligned Characters");
    bool strand = false;
    tree->ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_parentTreeItem && std::string(item->m_parentTreeItem->GetText()) == "Unaligned Characters" &&
            std::string(item->GetText()) == "Emil Strand")
            strand = true;
    });
    EXPECT_TRUE(strand);

    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Mira Solvane"));
    EXPECT_EQ(chooser.subject.kind, 1);
    ASSERT_NE(chooser.subject.character, nullptr);
    EXPECT_EQ(chooser.subject.character->Name, "Mira Solvane");
    EXPECT_TRUE(host->IsPaneShown(SE1B_Demographics_General::kPaneNumber));
    ASSERT_TRUE(ui_test::ClickEstimateView(game, 2));
    ASSERT_TRUE(host->IsPaneShown(SE1B_Demographics_Loyalty::kPaneNumber));
    const std::string loyalty = EstimateRows(EstimatePage<SE1B_Demographics_Loyalty>());
    EXPECT_EQ(loyalty.rfind("\n" + data->PoliticalOrgs[0]->Name + "\nOVERALL\nLegitimacy\nIdeology\nFinancial Gain\n", 0),
              0u)
        << loyalty;

    // The geographic tree: the map's regions, their features and Vellamar
    // with its neighbourhoods and their buildings.
    ASSERT_TRUE(ClickEstimateControl(game, SEControlLayout::kPaneNumber, 130));
    std::vector<std::string> regions, vellamar;
    tree->ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_parentTreeItem && !item->m_parentTreeItem->m_parentTreeItem)
            regions.push_back(item->GetText());
        if (item->m_parentTreeItem && std::string(item->m_parentTreeItem->GetText()) == "Vellamar")
            vellamar.push_back(item->GetText());
    });
    EXPECT_EQ(regions.size(), data->Regions.size());
    EXPECT_EQ(vellamar.size(), 5u);
    // Mira is not in this tree: the subject is gone.
    EXPECT_EQ(chooser.subject.kind, 0);
    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Vellamar"));
    EXPECT_EQ(chooser.subject.kind, 9);
    ASSERT_TRUE(ui_test::ClickEstimateView(game, 1));
    ASSERT_TRUE(host->IsPaneShown(SE1B_Demographics_Societal::kPaneNumber));
    auto& societal = EstimatePage<SE1B_Demographics_Societal>();
    gbuiScrollableListOfStrings* rows = societal.GetAttributeList();
    ASSERT_EQ(rows->GetStringCount(), 7);
    EXPECT_EQ(rows->GetString(2), "Health");
    // (8*3 + 6*6 + 4*8 + 7*4 + 3*9) / 30 = 4.9: the cell of 4 to 6.
    EXPECT_EQ(rows->GetItem(2)->m_foregroundGlyphOffset[1], 42.0f);
    EXPECT_EQ(rows->GetString(6), "% of Population: 30.0");
}

TEST(EstimateGame, BackgroundAndNotesSurviveASave)
{
    HeadlessGame game(EstimateGameOptions(false));
    ASSERT_TRUE(EnterEstimateSample(game));
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->pScenario, nullptr);
    const std::string background = data->pScenario->Background;
    ASSERT_FALSE(background.empty());

    // Notes written into Mira Solvane's general page: the box's edit event
    // writes them into her description.
    ASSERT_TRUE(ClickEstimateControl(game, SEControlLayout::kPaneNumber, 129));
    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Mira Solvane"));
    ASSERT_TRUE(InGameRoot::Get()->GetPaneHost()->IsPaneShown(SE1B_Demographics_General::kPaneNumber));
    auto& general = EstimatePage<SE1B_Demographics_General>();
    gbuiBasicControl* box = general.GetLayout().GetControlById(SE1B_Demographics_General::kNotesId);
    ASSERT_NE(box, nullptr);
    box->SetText("Met the dockers");
    gbuiEvent edit;
    edit.m_code = 24;
    edit.m_controlId = SE1B_Demographics_General::kNotesId;
    edit.m_pControl = box;
    EXPECT_TRUE(general.OnCommand(edit));
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    const std::string notes = mira->Description;
    EXPECT_EQ(notes, "Met the dockers");

    // Through the game's save archive.
    const std::string folder = (game.Folder() / "").string();
    ASSERT_TRUE(data->SaveGame("estimate.sav", folder));
    GameData* loaded = data->LoadGame(folder + "estimate.sav", 3);
    GameData::SetCurrent(data);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->pScenario, nullptr);
    EXPECT_EQ(loaded->pScenario->Background, background);
    Character* loadedMira = loaded->FindCharacter("Mira Solvane");
    ASSERT_NE(loadedMira, nullptr);
    EXPECT_EQ(loadedMira->Description, notes);
    delete loaded;
    GameData::SetCurrent(data);
}

TEST(EstimateGame, PagesAsDrawn)
{
    HeadlessGame game(EstimateGameOptions(true));
    ASSERT_TRUE(EnterEstimateSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    platform::d3d9::RgbaImage image;

    ASSERT_TRUE(EstimateShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("estimate_background", image));
    // Section I's button, the text's panel and a link.
    EXPECT_TRUE(ui_test::PixelNear(image, 8, 40, 77, 115, 158));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 400, 15, 20, 33));
    EXPECT_TRUE(ui_test::PixelNear(image, 250, 505, 41, 82, 117));
    // The tabs' pictures: the page's tab lit, another one dim.
    EXPECT_TRUE(ui_test::PixelNear(image, 280, 50, 74, 115, 157));
    EXPECT_TRUE(ui_test::PixelNear(image, 650, 50, 37, 63, 102));
    // The page's frame on all four sides, starting under the section
    // control; its ground keeps its colour inside the frame.
    EXPECT_TRUE(ui_test::PixelNear(image, 1, 300, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 798, 300, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 112, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 567, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 108, 31, 41, 60));
    EXPECT_TRUE(ui_test::PixelNear(image, 6, 300, 22, 30, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 563, 22, 30, 46));

    ASSERT_TRUE(ClickEstimateControl(game, SEControlLayout::kPaneNumber, 129));
    ASSERT_TRUE(ui_test::ClickDemographicsEntry(game, "Mira Solvane"));
    ASSERT_TRUE(host->IsPaneShown(SE1B_Demographics_General::kPaneNumber));
    ASSERT_TRUE(EstimateShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("estimate_general_page", image));
    // The chosen view, her profile's cell (7 to 9), her fear's (4 to 6) and
    // the notes box.
    EXPECT_TRUE(ui_test::PixelNear(image, 30, 396, 46, 85, 117));
    EXPECT_TRUE(ui_test::PixelNear(image, 717, 331, 150, 200, 70));
    EXPECT_TRUE(ui_test::PixelNear(image, 717, 367, 220, 190, 60));
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 500, 242, 240, 230));
    // Her description runs past its list: the list's bar, its thumb at the
    // top and its track below.
    EXPECT_TRUE(ui_test::PixelNear(image, 760, 330, 102, 128, 158));
    EXPECT_TRUE(ui_test::PixelNear(image, 760, 425, 15, 20, 33));
    // Her alliance's picture before her name in the chooser's tree.
    EXPECT_TRUE(ui_test::PixelNear(image, 68, 160, 111, 144, 146));
    // Her long title wraps: the page's ground shows up to its frame.
    EXPECT_TRUE(ui_test::PixelNear(image, 770, 160, 22, 30, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 778, 160, 22, 30, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 781, 160, 74, 112, 152));
    // The chooser's frame, and the page's frame below the notes box.
    EXPECT_TRUE(ui_test::PixelNear(image, 9, 300, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 600, 561, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 600, 558, 22, 30, 46));

    ASSERT_TRUE(ui_test::ClickEstimateView(game, 4));
    ASSERT_TRUE(host->IsPaneShown(SE1B_Demographics_Cultural_Attitudes::kPaneNumber));
    ASSERT_TRUE(EstimateShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("estimate_cultural_attitudes", image));
    // Capital Province's attitude cell (Respects), Northern Highlands'
    // (Dislikes), University Hill's (Admires), and the legend's cells, under
    // the tree's, from Admires to Detests.
    EXPECT_TRUE(ui_test::PixelNear(image, 658, 198, 150, 200, 70));
    EXPECT_TRUE(ui_test::PixelNear(image, 658, 218, 220, 120, 50));
    EXPECT_TRUE(ui_test::PixelNear(image, 658, 358, 70, 190, 90));
    EXPECT_TRUE(ui_test::PixelNear(image, 662, 463, 70, 190, 90));
    EXPECT_TRUE(ui_test::PixelNear(image, 662, 535, 190, 60, 50));
    // The armed forces' alliance picture before their name.
    EXPECT_TRUE(ui_test::PixelNear(image, 424, 441, 129, 192, 213));
    // The page's frame with no focus outline over it, its ground inside.
    EXPECT_TRUE(ui_test::PixelNear(image, 781, 300, 74, 112, 152));
    EXPECT_TRUE(ui_test::PixelNear(image, 780, 300, 149, 188, 224));
    EXPECT_TRUE(ui_test::PixelNear(image, 775, 300, 22, 30, 46));
}
