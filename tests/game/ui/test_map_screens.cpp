// The national map screen in a running game on the shipped Sample, drawn
// through OpenGL off screen: the support overlay on with its legend, a
// destroyed feature with its alliance's icon and a blocked route; the jump
// map's region colours inside its own borders at every overlay; the legend
// apart from the map's title, the overlay buttons and the places at each
// screen size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CVectorMap.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "JumpMap.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "NationalMapFeature.h"
#include "NationalMapScreen.h"
#include "NiPalette.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiGlyph2D.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"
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
    // The legend under the buttons: its paper, the first alliance's name
    // in its title, a swatch per level from green down to red.
    const map_overlay::Legend& legend = pane->GetLegend();
    ASSERT_FALSE(legend.box->m_state & GBUI_STATE_HIDDEN);
    EXPECT_EQ(std::string(legend.title->GetText()), "Support for " + data->PoliticalOrgs[0]->Name);
    EXPECT_TRUE(ui_test::PixelNear(image, 190, 150, 214, 204, 175));
    EXPECT_TRUE(ui_test::PixelNear(image, 30, 164, 67, 173, 54));
    EXPECT_TRUE(ui_test::PixelNear(image, 30, 224, 217, 102, 96));
    EXPECT_GT(ui_test::DarkPixels(image, 16, 118, 190, 152), 100);
    // The destroyed icon's red cross, the blocked route reddened over its
    // road, a region under the support colour, the sea.
    EXPECT_TRUE(ui_test::PixelNear(image, 490, 420, 200, 30, 24));
    EXPECT_TRUE(ui_test::PixelNear(image, 455, 448, 84, 47, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 250, 227, 219, 114));
    EXPECT_TRUE(ui_test::PixelNear(image, 20, 300, 92, 142, 190));
    // The country's name starts right of the overlay buttons: the sea shows
    // between them and its first letter, whose ink follows.
    EXPECT_TRUE(ui_test::PixelNear(image, 58, 42, 92, 142, 190));
    EXPECT_GT(ui_test::DarkPixels(image, 62, 32, 74, 52, 60), 5);
}

// The jump map in the corner of the national map screen, with each overlay
// on in turn (each alliance's support, each demographic value): the region
// colours cover the jump map's own picture as the regions lie on the map,
// so a point well inside a region shows that region's colour over the
// picture drawn without it.
TEST(MapScreens, TheJumpMapsColoursLieInsideItsBordersAtEveryOverlay)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    InGameRoot* root = InGameRoot::Get();
    GameData* data = GameData::GetCurrent();
    CVectorMap* map = GetGameMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetRegionPalette(), nullptr);
    root->SwitchView(InGameRoot::kNationalMapView, false);
    auto* pane = dynamic_cast<NationalMapPane*>(root->GetViewAt(InGameRoot::kNationalMapView)->GetPane(1));
    ASSERT_NE(pane, nullptr);
    GamePane* jump = root->GetPaneHost()->GetPaneByNumber(JumpMap::kPaneNumber);
    ASSERT_NE(jump, nullptr);
    gbuiBasicControl* picture = jump->GetLayout().GetControlById(JumpMap::kPictureId);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->m_pBackgroundGlyph, nullptr);
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();

    // The region colours are drawn the size of the picture's box.
    float w = 0.0f, h = 0.0f;
    picture->m_pBackgroundGlyph->GetSize(w, h);
    EXPECT_NEAR(w, picture->m_w, 1e-4f);
    EXPECT_NEAR(h, picture->m_h, 1e-4f);

    // Map points well inside a region (its value all around), away from
    // the places' marks, and where they fall on the jump map.
    struct Point {
        float x, y;
        uint8_t value;
    };
    std::vector<Point> points;
    for (float y = 10.0f; y < 590.0f; y += 12.0f) {
        for (float x = 10.0f; x < 790.0f; x += 12.0f) {
            const uint8_t value = map->GetRegionValueAt(x, y);
            bool inside = value >= 2;
            for (float dy = -10.0f; dy <= 10.0f && inside; dy += 5.0f)
                for (float dx = -10.0f; dx <= 10.0f && inside; dx += 5.0f)
                    inside = map->GetRegionValueAt(x + dx, y + dy) == value;
            for (const InteractiveMapFeature* f : map->m_features)
                inside = inside && !(f && std::abs(f->m_point.x - x) < 25.0f && std::abs(f->m_point.y - y) < 25.0f);
            if (inside)
                points.push_back({x, y, value});
        }
    }
    ASSERT_GE(points.size(), 20u);
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    picture->GetScreenPosition(px, py, pz);
    auto onJumpMap = [&](const Point& p) {
        return std::pair<int, int>{static_cast<int>(px + p.x / 800.0f * picture->m_w * metrics->width),
                                   static_cast<int>(py + p.y / 600.0f * picture->m_h * metrics->height)};
    };
    auto pixel = [](const platform::d3d9::RgbaImage& image, std::pair<int, int> at, int channel) {
        return int(image.pixels[(size_t(at.second) * image.width + size_t(at.first)) * 4 + size_t(channel)]);
    };
    const std::filesystem::path shot = game.Folder() / "jump.png";
    platform::d3d9::RgbaImage plain;
    game.Frames(2);
    ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &plain));

    auto press = [&](int32_t id) {
        gbuiEvent event;
        event.m_code = 1;
        event.m_controlId = id;
        pane->OnCommand(event);
    };
    const size_t overlays = data->PoliticalOrgs.size() + map_overlay::kDemographicKinds;
    for (size_t overlay = 0; overlay < overlays; ++overlay) {
        press(overlay < data->PoliticalOrgs.size() ? NationalMapPane::kSupportId : NationalMapPane::kDemographicId);
        SCOPED_TRACE("support " + std::to_string(pane->GetSupportIndex()) + ", demographic " +
                     std::to_string(pane->GetDemographicKind()));
        game.Frames(2);
        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
        const NiPaletteEntry* palette = map->GetRegionPalette()->GetEntries();
        size_t alike = 0;
        std::string misses;
        for (const Point& p : points) {
            const NiPaletteEntry& c = palette[p.value];
            const float a = float(c.a) / 255.0f;
            const auto at = onJumpMap(p);
            bool near = true;
            const int want[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ++ch) {
                const float expected = float(pixel(plain, at, ch)) * (1.0f - a) + float(want[ch]) * a;
                near = near && std::abs(float(pixel(image, at, ch)) - expected) <= 24.0f;
            }
            if (near)
                ++alike;
            else if (misses.size() < 400)
                misses += " (" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
        }
        // A route crossing a region covers a few points.
        EXPECT_GE(alike * 10, points.size() * 9) << alike << " of " << points.size() << "; not at" << misses;
    }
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

// The screen's box of a text drawn in shares of the screen.
fakes::LayoutBox RelativeTextBox(const gbuiString2D& text)
{
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    float w = 0.0f, h = 0.0f;
    text.GetExtent(w, h);
    return {text.m_position.x * m->width, text.m_position.y * m->height, (text.m_position.x + w) * m->width,
            (text.m_position.y + h) * m->height};
}

class MapLegendSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

// A click on the support button, at its place on the screen, shows the
// legend; its texts fit and stay apart, and its box covers neither the
// country's name, the overlay's title, the buttons, a region's name nor a
// place's icon. A long alliance name wraps and the box grows to hold it.
TEST_P(MapLegendSizes, TheLegendStandsApartFromTheTitleButtonsAndPlaces)
{
    const int width = GetParam().first, height = GetParam().second;
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    for (int i = 0; i < 5000 && !(InGameRoot::Get() && game.Screen() == InGameRoot::Get()); ++i)
        game.Frames(1);
    InGameRoot* root = InGameRoot::Get();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    CVectorMap* map = GetGameMap();
    ASSERT_NE(map, nullptr);
    root->SwitchView(InGameRoot::kNationalMapView, false);
    auto* pane = dynamic_cast<NationalMapPane*>(root->GetViewAt(InGameRoot::kNationalMapView)->GetPane(1));
    ASSERT_NE(pane, nullptr);
    const map_overlay::Legend& legend = pane->GetLegend();
    ASSERT_NE(legend.box, nullptr);
    EXPECT_TRUE(legend.box->m_state & GBUI_STATE_HIDDEN);

    gbuiBasicControl* support = pane->GetLayout().GetControlById(NationalMapPane::kSupportId);
    gbuiBasicControl* demographic = pane->GetLayout().GetControlById(NationalMapPane::kDemographicId);
    ASSERT_NE(support, nullptr);
    ASSERT_NE(demographic, nullptr);
    auto click = [&](const gbuiBasicControl* button) {
        const fakes::LayoutBox at = fakes::layoutcheck::SizeBoxOf(*button);
        game.ClickAt(static_cast<int32_t>((at.left + at.right) / 2), static_cast<int32_t>((at.top + at.bottom) / 2));
        game.Frames(2);
    };
    // What the legend's box must leave clear; a region's name and a place's
    // icon (38 of the map's 800 x 600 across) too, unless `placesToo` is off.
    auto apart = [&](bool placesToo) {
        const fakes::LayoutBox box = fakes::layoutcheck::SizeBoxOf(*legend.box);
        EXPECT_FALSE(box.Overlaps(fakes::layoutcheck::SizeBoxOf(*support), 0.0f)) << box.Text();
        EXPECT_FALSE(box.Overlaps(fakes::layoutcheck::SizeBoxOf(*demographic), 0.0f)) << box.Text();
        for (const fakes::ShownText& text : fakes::ShownTexts())
            if (text.control == pane->GetTitle())
                EXPECT_FALSE(box.Overlaps(text.drawn, 0.0f)) << box.Text() << " " << text.drawn.Text();
        ASSERT_TRUE(map->GetCountryLabel());
        EXPECT_FALSE(box.Overlaps(RelativeTextBox(*map->GetCountryLabel()), 0.0f)) << box.Text();
        if (!placesToo)
            return;
        for (const CRegionData& region : map->m_regions)
            if (region.m_label)
                EXPECT_FALSE(box.Overlaps(RelativeTextBox(*region.m_label), 0.0f)) << region.m_name;
        const float sx = static_cast<float>(width) / 800.0f, sy = static_cast<float>(height) / 600.0f;
        for (const InteractiveMapFeature* feature : map->m_features) {
            const fakes::LayoutBox icon{(feature->m_point.x - 19.0f) * sx, (feature->m_point.y - 19.0f) * sy,
                                        (feature->m_point.x + 19.0f) * sx, (feature->m_point.y + 19.0f) * sy};
            EXPECT_FALSE(box.Overlaps(icon, 0.0f)) << feature->m_name;
        }
    };

    // Every overlay of the Sample, each by a click on its button.
    GameData* data = GameData::GetCurrent();
    ASSERT_FALSE(data->PoliticalOrgs.empty());
    for (size_t org = 0; org < data->PoliticalOrgs.size(); ++org) {
        click(support);
        ASSERT_EQ(pane->GetSupportIndex(), static_cast<int32_t>(org));
        SCOPED_TRACE(data->PoliticalOrgs[org]->Name);
        ASSERT_FALSE(legend.box->m_state & GBUI_STATE_HIDDEN);
        EXPECT_EQ(std::string(legend.title->GetText()), "Support for " + data->PoliticalOrgs[org]->Name);
        const std::vector<std::string> faults = fakes::LayoutFaults(fakes::ShownTexts(), {});
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
        apart(true);
    }
    for (int32_t kind = 0; kind < map_overlay::kDemographicKinds; ++kind) {
        click(demographic);
        SCOPED_TRACE(kind);
        ASSERT_FALSE(legend.box->m_state & GBUI_STATE_HIDDEN);
        EXPECT_STREQ(legend.title->GetText(), map_overlay::DemographicTitle(kind));
        const std::vector<std::string> faults = fakes::LayoutFaults(fakes::ShownTexts(), {});
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
        apart(true);
    }
    // Past the last kind the overlay and its legend go.
    click(demographic);
    EXPECT_EQ(pane->GetDemographicKind(), -1);
    EXPECT_TRUE(legend.box->m_state & GBUI_STATE_HIDDEN);

    // A long name wraps inside the box, which grows down to hold it.
    click(support);
    const float shortHeight = legend.box->m_h;
    data->PoliticalOrgs[0]->Name = "Coalition for the National Renewal and Reform of Kestria";
    pane->UpdateOverlay();
    game.Frames(2);
    EXPECT_GT(legend.box->m_h, shortHeight);
    const std::vector<std::string> wrapped = fakes::LayoutFaults(fakes::ShownTexts(), {});
    EXPECT_TRUE(wrapped.empty()) << fakes::Joined(wrapped);
    apart(false);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapLegendSizes,
                         ::testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600},
                                           std::pair<int, int>{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
