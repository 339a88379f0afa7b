// The national map screen in a running game on the shipped Sample, drawn
// through OpenGL off screen: the support overlay on, a destroyed feature
// with its alliance's icon and a blocked route.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CVectorMap.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "NationalMapFeature.h"
#include "NationalMapScreen.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

TEST(MapScreens, TheNationalMapShowsTheOverlayAndTheCampaignsMarks)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    for (int i = 0; i < 5000 && !(InGameRoot::Get() && game.Screen() == InGameRoot::Get()); ++i)
        game.Frames(1);
    InGameRoot* root = InGameRoot::Get();
    ASSERT_NE(root, nullptr);
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    CVectorMap* map = GetGameMap();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(data->PoliticalOrgs.empty());

    // The end of the first route is destroyed by the first alliance.
    ASSERT_FALSE(map->m_paths.empty());
    InteractiveMapFeature* end = map->m_paths[0]->m_endIMF;
    ASSERT_NE(end, nullptr);
    NationalInteractiveMapFeature* record = data->FindMapFeature(end->m_name);
    ASSERT_NE(record, nullptr);
    record->IsDestroyed = true;
    record->DisruptingAlliance = data->PoliticalOrgs[0];
    end->m_destroyed = true;
    end->m_disruptedBy = data->PoliticalOrgs[0];

    root->SwitchView(InGameRoot::kNationalMapView, false);
    auto* pane = dynamic_cast<NationalMapPane*>(root->GetViewAt(InGameRoot::kNationalMapView)->GetPane(1));
    ASSERT_NE(pane, nullptr);
    gbuiEvent press;
    press.m_code = 1;
    press.m_controlId = NationalMapPane::kSupportId;
    pane->OnCommand(press);
    EXPECT_EQ(pane->GetIcons().size(), 1u);
    EXPECT_GE(pane->GetRoutes().size(), 1u);
    // The blocked route pulses: shoot it near its strongest.
    for (int i = 0; i < 120 && NationalMapPane::PulseAlpha(QueryElapsedSeconds() + 1.0 / 60.0) < 0.97f; ++i)
        game.Frames(1);
    game.Frames(1);

    const std::filesystem::path shot = game.Folder() / "map.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("national_map_support", image));
    // The destroyed icon's red cross, the blocked route reddened over its
    // road, a region under the support colour, the sea.
    EXPECT_TRUE(ui_test::PixelNear(image, 490, 420, 200, 30, 24));
    EXPECT_TRUE(ui_test::PixelNear(image, 455, 448, 84, 47, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 250, 227, 219, 114));
    EXPECT_TRUE(ui_test::PixelNear(image, 20, 300, 92, 142, 190));
    // The country's name starts right of the overlay buttons: the sea shows
    // between them and its first letter, whose ink follows.
    EXPECT_TRUE(ui_test::PixelNear(image, 58, 42, 92, 142, 190));
    int ink = 0;
    for (size_t y = 32; y < 52; ++y) {
        for (size_t x = 62; x < 74; ++x) {
            const size_t at = (y * image.width + x) * 4;
            ink += image.pixels[at] < 60 && image.pixels[at + 1] < 60 && image.pixels[at + 2] < 60;
        }
    }
    EXPECT_GT(ink, 5);
}

TEST(MapScreens, ARegionLabelLightsAndOpensItsRegionUnlessDisplayOnly)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    for (int i = 0; i < 5000 && !(InGameRoot::Get() && game.Screen() == InGameRoot::Get()); ++i)
        game.Frames(1);
    InGameRoot* root = InGameRoot::Get();
    ASSERT_NE(root, nullptr);
    CVectorMap* map = GetGameMap();
    ASSERT_NE(map, nullptr);
    ASSERT_GE(map->m_regions.size(), 2u);
    root->SwitchView(InGameRoot::kNationalMapView, false);
    auto* pane = dynamic_cast<NationalMapPane*>(root->GetViewAt(InGameRoot::kNationalMapView)->GetPane(1));
    ASSERT_NE(pane, nullptr);

    CRegionData& region = map->m_regions[0];
    ASSERT_TRUE(region.m_label);
    float w = 0.0f, h = 0.0f;
    region.m_label->GetExtent(w, h);
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    gbuiEvent event;
    event.m_controlId = NationalMapPane::kMapPanelId;
    event.m_position[0] = (region.m_label->m_position.x + w * 0.5f) * metrics->width;
    event.m_position[1] = (region.m_label->m_position.y + h * 0.5f) * metrics->height;
    event.m_code = 19;
    pane->OnCommand(event);
    EXPECT_FLOAT_EQ(region.m_label->m_color.b, NationalMapPane::kHighlightedLabel.b);
    EXPECT_FLOAT_EQ(map->m_regions[1].m_label->m_color.b, 0.0f);
    event.m_code = 3;
    pane->OnCommand(event);
    PaneHostScreen* host = root->GetPaneHost();
    ASSERT_FALSE(host->GetHistory().empty());
    EXPECT_EQ(host->GetHistory().back(), region.m_name);

    region.m_displayOnly = true;
    const size_t opened = host->GetHistory().size();
    event.m_code = 19;
    pane->OnCommand(event);
    EXPECT_FLOAT_EQ(region.m_label->m_color.b, 0.0f);
    event.m_code = 3;
    pane->OnCommand(event);
    EXPECT_EQ(host->GetHistory().size(), opened);
}

}  // namespace
