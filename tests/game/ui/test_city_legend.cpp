// The city view's overlay legend in a running game on the shipped Sample:
// a click on an overlay button, at its place on the screen, shows the
// legend with the overlay's title; its texts fit and stay apart from the
// view's buttons, the zoom bar, the overlay's title, the top bar and the
// panes over the city at each screen size, it stands in front of the labels
// that ride on the city, and it is drawn as its golden. The labels
// themselves keep out of what stands in front of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CCity.h"
#include "CCityCamera.h"
#include "CityRegistry.h"
#include "CityView.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollbar.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;
using fakes::LayoutBox;
using fakes::layoutcheck::SizeBoxOf;

// The estimate's pane and its close button, which leaves the player in the
// city.
constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateClose = 135;

bool Hidden(const gbuiBasicControl* control) { return !control || (control->m_state & GBUI_STATE_HIDDEN); }

// A new game of the Sample, the estimate closed by a click: the city view.
CityView* EnterCity(HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return nullptr;
    if (!ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        return nullptr;
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GamePane* estimate = host ? host->GetPaneByNumber(kEstimatePane) : nullptr;
    if (!estimate || !game.ClickControl(estimate->GetLayout().GetControlById(kEstimateClose)))
        return nullptr;
    game.Frames(2);
    InGameRoot* root = InGameRoot::Get();
    if (root->GetCurrentViewIndex() != InGameRoot::kCityView)
        return nullptr;
    GameView* view = root->GetViewAt(InGameRoot::kCityView);
    return view ? dynamic_cast<CityView*>(view->GetPane(1)) : nullptr;
}

// A click at the centre of the control's box on the screen.
void ClickOn(HeadlessGame& game, const gbuiBasicControl& control)
{
    const LayoutBox at = SizeBoxOf(control);
    game.ClickAt(static_cast<int32_t>((at.left + at.right) / 2), static_cast<int32_t>((at.top + at.bottom) / 2));
    game.Frames(2);
}

bool InLegend(const map_overlay::Legend& legend, const gbuiBasicControl* control)
{
    for (const gbuiBasicControl* c = control; c; c = c->GetParent())
        if (c == legend.box)
            return true;
    return false;
}

bool IsCityLabel(const gbuiBasicControl* control)
{
    const int32_t id = control->GetId();
    return (id >= CityView::kFirstNeighborhoodLabel && id <= CityView::kLastNeighborhoodLabel) ||
           (id >= CityView::kFirstBuildingLabel && id <= CityView::kLastBuildingLabel);
}

class CityLegendSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CityLegendSizes, TheLegendStandsApartFromTheButtonsTheTitleAndTheTopBar)
{
    const int width = GetParam().first, height = GetParam().second;
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    CityView* city = EnterCity(game);
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, static_cast<float>(width));
    const map_overlay::Legend& legend = city->GetLegend();
    ASSERT_NE(legend.box, nullptr);
    EXPECT_TRUE(Hidden(legend.box));

    gbuiBasicControl* support = city->GetLayout().GetControlById(CityView::kSupportId);
    gbuiBasicControl* demographic = city->GetLayout().GetControlById(CityView::kDemographicId);
    ASSERT_NE(support, nullptr);
    ASSERT_NE(demographic, nullptr);
    const gbuiBasicControl* fixed[] = {support, demographic, city->GetLabelsBox(), city->GetZoomBar()};
    // The legend's box clear of the view's controls and of every text shown
    // but its own and the labels that ride on the city.
    auto apart = [&] {
        const LayoutBox box = SizeBoxOf(*legend.box);
        for (const gbuiBasicControl* control : fixed)
            EXPECT_FALSE(box.Overlaps(SizeBoxOf(*control), 0.0f)) << box.Text() << " #" << control->GetId();
        // The top bar, the jump map, the navigation panel and the tactic
        // assembly the city view shows.
        PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
        for (int32_t number : {5, 3, 2, 27}) {
            GamePane* pane = host->GetPaneByNumber(number);
            const gbuiBasicControl* paneRoot = pane ? pane->GetLayout().GetRootControl() : nullptr;
            ASSERT_NE(paneRoot, nullptr) << number;
            EXPECT_FALSE(box.Overlaps(SizeBoxOf(*paneRoot), 0.0f)) << box.Text() << " pane " << number << " "
                                                                    << SizeBoxOf(*paneRoot).Text();
        }
        for (const fakes::ShownText& text : fakes::ShownTexts()) {
            if (InLegend(legend, text.control) || IsCityLabel(text.control))
                continue;
            EXPECT_FALSE(box.Overlaps(text.drawn, 0.0f)) << box.Text() << " \"" << text.text << "\" "
                                                          << text.drawn.Text();
        }
        const std::vector<std::string> faults = fakes::LayoutFaults(fakes::ShownTexts(), {});
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
    };

    GameData* data = GameData::GetCurrent();
    ASSERT_FALSE(data->PoliticalOrgs.empty());
    for (size_t org = 0; org < data->PoliticalOrgs.size(); ++org) {
        ClickOn(game, *support);
        ASSERT_EQ(city->GetSupportIndex(), static_cast<int32_t>(org));
        SCOPED_TRACE(data->PoliticalOrgs[org]->Name);
        ASSERT_FALSE(Hidden(legend.box));
        EXPECT_EQ(std::string(legend.title->GetText()), "Support for " + data->PoliticalOrgs[org]->Name);
        // Neighbourhoods without a record keep their own look: no grey row.
        EXPECT_TRUE(Hidden(legend.labels[map_overlay::kLegendRows - 1]));
        apart();
    }
    for (int32_t kind = 0; kind < map_overlay::kDemographicKinds; ++kind) {
        ClickOn(game, *demographic);
        SCOPED_TRACE(kind);
        ASSERT_FALSE(Hidden(legend.box));
        EXPECT_STREQ(legend.title->GetText(), map_overlay::DemographicTitle(kind));
        apart();
    }
    // Past the last kind the overlay and its legend go.
    ClickOn(game, *demographic);
    EXPECT_EQ(city->GetDemographicKind(), -1);
    EXPECT_TRUE(Hidden(legend.box));

    // A long name wraps inside the box, which grows down to hold it.
    ClickOn(game, *support);
    const float shortHeight = legend.box->m_h;
    data->PoliticalOrgs[0]->Name = "Coalition for the National Renewal and Reform of Kestria";
    city->UpdateOverlay();
    game.Frames(2);
    EXPECT_GT(legend.box->m_h, shortHeight);
    apart();

    // Zoomed out, the labels that ride on the city pass behind the legend:
    // its texts are nearer the screen camera than any label's.
    ClickOn(game, *support);
    ASSERT_FALSE(Hidden(legend.box));
    city->GetZoomBar()->SetValue(77.0f, true);
    city->OnCommand([] {
        gbuiEvent zoom;
        zoom.m_code = 1;
        zoom.m_controlId = CityView::kZoomId;
        return zoom;
    }());
    ASSERT_TRUE(ui_test::FramesUntil(game, 120, [&] { return !city->AreNeighborhoodLabelsHidden(); }));
    game.Frames(2);
    float farthestLegendText = 0.0f, nearestLabel = 1e9f;
    int labels = 0;
    for (const fakes::ShownText& text : fakes::ShownTexts()) {
        if (InLegend(legend, text.control))
            farthestLegendText = std::max(farthestLegendText, text.depth);
        if (IsCityLabel(text.control)) {
            nearestLabel = std::min(nearestLabel, text.depth);
            ++labels;
        }
    }
    EXPECT_GT(labels, 0);
    EXPECT_GT(farthestLegendText, 0.0f);
    EXPECT_LT(farthestLegendText, nearestLabel);
}

// Zoomed out and panned about, no label that rides on the city is shown
// under the top bar, the panes around the city, the overlay buttons, the
// label box or the zoom bar: those stand in front of it and would cover it.
TEST_P(CityLegendSizes, TheLabelsKeepOutOfTheBarsPanesAndButtons)
{
    const int width = GetParam().first, height = GetParam().second;
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    CityView* city = EnterCity(game);
    ASSERT_NE(city, nullptr);
    city->GetZoomBar()->SetValue(77.0f, true);
    city->OnCommand([] {
        gbuiEvent zoom;
        zoom.m_code = 1;
        zoom.m_controlId = CityView::kZoomId;
        return zoom;
    }());
    ASSERT_TRUE(ui_test::FramesUntil(game, 120, [&] { return !city->AreNeighborhoodLabelsHidden(); }));
    std::vector<std::pair<std::string, LayoutBox>> fronts;
    for (int32_t id : {CityView::kSupportId, CityView::kDemographicId})
        fronts.emplace_back("overlay button " + std::to_string(id), SizeBoxOf(*city->GetLayout().GetControlById(id)));
    fronts.emplace_back("label box", SizeBoxOf(*city->GetLabelsBox()));
    fronts.emplace_back("zoom bar", SizeBoxOf(*city->GetZoomBar()));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    for (int32_t pane : CityView::kPanesBeforeLabels) {
        // The notice comes only with a submitted tactic.
        if (pane == CityView::kSubmittedNoticePane && !host->IsPaneShown(pane))
            continue;
        ASSERT_TRUE(host->IsPaneShown(pane)) << pane;
        fronts.emplace_back("pane " + std::to_string(pane),
                            SizeBoxOf(*host->GetPaneByNumber(pane)->GetLayout().GetRootControl()));
    }
    // The top bar across the top of the screen.
    EXPECT_EQ(fronts.back().second.top, 0.0f);
    // The camera over a grid of places across the city.
    CCity* town = GetCurrentCity();
    ASSERT_TRUE(town && town->GetCamera());
    CCityCamera& camera = *town->GetCamera();
    const NiPoint3 low = camera.GetMinPosition(), high = camera.GetMaxPosition();
    int checked = 0;
    for (int row = 0; row <= 4; ++row) {
        for (int column = 0; column <= 4; ++column) {
            camera.SetPosition(low.x + (high.x - low.x) * static_cast<float>(column) / 4.0f,
                               low.y + (high.y - low.y) * static_cast<float>(row) / 4.0f, camera.GetPosition().z);
            game.Frames(3);
            for (const fakes::ShownText& text : fakes::ShownTexts()) {
                if (!IsCityLabel(text.control) || Hidden(text.control))
                    continue;
                ++checked;
                const LayoutBox label = SizeBoxOf(*text.control);
                for (const auto& [name, box] : fronts)
                    EXPECT_FALSE(label.Overlaps(box, 0.5f))
                        << text.text << " " << label.Text() << " under the " << name << " " << box.Text();
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Drawn at 800 x 600: the legend's box alone, cut out of the moving city.
TEST(MapScreens, TheCityViewsLegendIsDrawnUnderTheZoomBar)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    CityView* city = EnterCity(game);
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(gbuiScreenMetrics::Get()->width, 800.0f);
    const map_overlay::Legend& legend = city->GetLegend();
    ClickOn(game, *city->GetLayout().GetControlById(CityView::kSupportId));
    ASSERT_FALSE(Hidden(legend.box));
    const std::string title = "Support for " + GameData::GetCurrent()->PoliticalOrgs[0]->Name;
    EXPECT_EQ(std::string(legend.title->GetText()), title);
    // Under the zoom bar, the title on two lines over the five levels.
    const LayoutBox box = SizeBoxOf(*legend.box);
    EXPECT_NEAR(box.left, 10.0f, 1.0f);
    EXPECT_NEAR(box.top, 234.0f, 1.0f);
    EXPECT_NEAR(box.right, 202.0f, 1.0f);
    EXPECT_NEAR(box.bottom, 362.0f, 1.0f);

    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "city.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    const platform::d3d9::RgbaImage part = ui_test::Crop(image, 11, 235, 201, 361);
    EXPECT_TRUE(fakes::MatchesGolden("city_view_legend", part));
    // The paper right of the rows, the highest level's green and the
    // lowest's red swatch, and the title's dark ink on its two lines.
    EXPECT_TRUE(ui_test::PixelNear(part, 180, 60, 219, 209, 179, 3));
    EXPECT_TRUE(ui_test::PixelNear(part, 19, 48, 67, 173, 54));
    EXPECT_TRUE(ui_test::PixelNear(part, 19, 113, 217, 102, 96));
    EXPECT_GT(ui_test::DarkPixels(part, 6, 4, 186, 36), 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CityLegendSizes,
                         ::testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600},
                                           std::pair<int, int>{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
