// The national map screen over a map made in code: the overlay buttons and
// the region colours with their legend, the icons, splats and blocked
// routes, the tooltips and the clicks on the map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MapGame.h"
#include "MapOverlay.h"
#include "NationalMapScreen.h"
#include "NiSystem.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

namespace {

// Checks the national map from the level colours up to the whole screen. The parameterised test
// feeds levels straight to the map_overlay functions, while the fixture opens the game, switches
// to the national map view and sends events to its pane. Button presses choose an overlay, which
// then shows in the title, the region palette and the legend. Hovers and clicks at map points show
// in the tooltip, the current view and the history. State set before EnterMap is picked up on
// opening; later changes need a Refresh or another press.
struct LevelCase {
    int32_t level;
    uint8_t r, g, b;
};

class LevelColorTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelColorTest, LevelsMapToTheirBand)
{
    const LevelCase& c = GetParam();
    // Each band is tried at both ends, and levels outside 0 to 10 take the nearest band: -2 looks
    // like 0 and 14 like 10.
    EXPECT_EQ(map_overlay::LevelColor(c.level, map_overlay::kRed), c.r);
    EXPECT_EQ(map_overlay::LevelColor(c.level, map_overlay::kGreen), c.g);
    EXPECT_EQ(map_overlay::LevelColor(c.level, map_overlay::kBlue), c.b);
    // The unit form is the same byte over 255, so a green of 102 gives 0.4.
    EXPECT_FLOAT_EQ(map_overlay::LevelColorUnit(c.level, map_overlay::kGreen), c.g / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(Bands, LevelColorTest,
                         ::testing::Values(LevelCase{-2, 217, 102, 96}, LevelCase{0, 217, 102, 96},
                                           LevelCase{1, 235, 158, 46}, LevelCase{3, 235, 158, 46},
                                           LevelCase{4, 228, 221, 74}, LevelCase{6, 228, 221, 74},
                                           LevelCase{7, 173, 234, 71}, LevelCase{9, 173, 234, 71},
                                           LevelCase{10, 67, 173, 54}, LevelCase{14, 67, 173, 54}));

class NationalMapTest : public MapGameTest {
protected:
    void EnterMap()
    {
        Enter();
        root->SwitchView(InGameRoot::kNationalMapView, false);
    }
    NationalMapPane* Pane()
    {
        // Looked up anew on each call, so it can be used again after the view has changed. It
        // gives null when the view or a pane of the right type is not there.
        GameView* view = root->GetViewAt(InGameRoot::kNationalMapView);
        return view ? dynamic_cast<NationalMapPane*>(view->GetPane(1)) : nullptr;
    }
    // An event at a map point (800 x 600).
    static gbuiEvent At(int32_t code, int32_t id, float mx, float my)
    {
        gbuiEvent event = Event(code, id);
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        // The map fills the screen here, so no control's offset is added as the jump map needs:
        // map x 400 is half the screen's width.
        event.m_position[0] = mx / 800.0f * metrics->width;
        event.m_position[1] = my / 600.0f * metrics->height;
        return event;
    }
    // Entries 0 and 1 do not belong to regions, so region i is entry i + 2.
    NiPaletteEntry Entry(size_t i) const { return map->GetRegionPalette()->GetEntries()[i]; }
    void Press(int32_t id, int times)
    {
        for (int i = 0; i < times; ++i)
            Pane()->OnCommand(Event(1, id));
    }
};

void ExpectEntry(const NiPaletteEntry& e, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    EXPECT_EQ(e.r, r);
    EXPECT_EQ(e.g, g);
    EXPECT_EQ(e.b, b);
    EXPECT_EQ(e.a, a);
}

TEST_F(NationalMapTest, TheViewIsTheNationalMapScreenWithItsPane)
{
    EnterMap();
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->GetMap(), map);
    EXPECT_TRUE(Host().IsPaneShown(3));
    EXPECT_FALSE(Host().IsPaneShown(1));
    EXPECT_STREQ(Pane()->GetTitle()->GetText(), "");
}

TEST_F(NationalMapTest, EachOverlayButtonCyclesBackToNone)
{
    EnterMap();
    NationalMapPane* pane = Pane();
    Press(NationalMapPane::kSupportId, 1);
    EXPECT_EQ(pane->GetSupportIndex(), 0);
    EXPECT_STREQ(pane->GetTitle()->GetText(), "Support for Movement");
    // With two organisations the index runs 0, 1 and then -1, which means no overlay.
    Press(NationalMapPane::kSupportId, 2);
    EXPECT_EQ(pane->GetSupportIndex(), -1);
    EXPECT_STREQ(pane->GetTitle()->GetText(), "");

    Press(NationalMapPane::kDemographicId, 2);
    EXPECT_EQ(pane->GetDemographicKind(), 1);
    EXPECT_STREQ(pane->GetTitle()->GetText(), "Fear");
    // The two overlays exclude each other: choosing one sets the other back to -1.
    Press(NationalMapPane::kSupportId, 1);
    EXPECT_EQ(pane->GetDemographicKind(), -1);
    EXPECT_EQ(pane->GetSupportIndex(), 0);
    Press(NationalMapPane::kDemographicId, 1);
    EXPECT_EQ(pane->GetSupportIndex(), -1);
    // The kind is 0 here, and there are six kinds, so six presses go through 1 to 5 and end at -1.
    Press(NationalMapPane::kDemographicId, 6);
    EXPECT_EQ(pane->GetDemographicKind(), -1);
    EXPECT_STREQ(pane->GetTitle()->GetText(), "");
}

TEST_F(NationalMapTest, ANameWithAFormatIsShownAsItStands)
{
    // The name must reach the title as an argument and not as the format itself, where %s and %n
    // would ask for arguments that are not there.
    game->PoliticalOrgs[0]->Name = "100%s %n";
    EnterMap();
    Press(NationalMapPane::kSupportId, 1);
    EXPECT_STREQ(Pane()->GetTitle()->GetText(), "Support for 100%s %n");
}

TEST_F(NationalMapTest, TheTitleIsCentred)
{
    EnterMap();
    Press(NationalMapPane::kDemographicId, 4);
    gbuiBasicControl* title = Pane()->GetTitle();
    EXPECT_STREQ(title->GetText(), "Economic Well-Being");
    // Positions and widths are fractions of the parent, so a title 0.3 wide has to start at 0.35.
    // The place therefore depends on the text's width.
    EXPECT_FLOAT_EQ(title->m_x, (1.0f - title->m_w) * 0.5f);
}

TEST_F(NationalMapTest, RegionsTakeTheirOwnOrTheOverlaysColours)
{
    EnterMap();
    // Without an overlay North, the first region, keeps its own colour and alpha in entry 2. An
    // overlay replaces both, with alpha 153 throughout.
    ExpectEntry(Entry(0), 0, 0, 0, 0);
    ExpectEntry(Entry(1), 127, 127, 127, 63);
    ExpectEntry(Entry(2), 10, 20, 30, 40);
    Press(NationalMapPane::kDemographicId, 2);  // fear 5
    ExpectEntry(Entry(2), 228, 221, 74, 153);
    // South has no game record.
    ExpectEntry(Entry(3), 153, 153, 153, 153);
    // There are only two regions, so the entries from 4 on stay clear.
    ExpectEntry(Entry(4), 0, 0, 0, 0);
    ExpectEntry(Entry(255), 0, 0, 0, 0);
    Press(NationalMapPane::kSupportId, 1);  // no support set: level 0
    ExpectEntry(Entry(2), 217, 102, 96, 153);
}

TEST_F(NationalMapTest, WithAFullMapNoEntryIsWrittenPastThePalette)
{
    // Two entries are taken before the regions, which leaves 254 of the 256 for them; 300 regions
    // are more than fit.
    while (map->m_regions.size() < 300)
        map->m_regions.emplace_back().m_name = "Extra";
    EnterMap();
    // A marker colour in the last entry shows that the press really writes it, and does not just
    // leave an earlier grey in place.
    map->GetRegionPalette()->GetEntries()[255] = NiPaletteEntry{1, 2, 3, 4};
    Press(NationalMapPane::kDemographicId, 1);
    // Region 253 is entry 255, the last; nothing after it is cleared.
    ExpectEntry(Entry(255), 153, 153, 153, 153);
    EXPECT_EQ(map->GetRegionPalette()->GetNumEntries(), 256u);
}

TEST_F(NationalMapTest, TheOverlayOutlivesAVisitToTheCity)
{
    EnterMap();
    Press(NationalMapPane::kSupportId, 2);
    root->SwitchView(InGameRoot::kCityView, false);
    root->SwitchView(InGameRoot::kNationalMapView, false);
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->GetSupportIndex(), 1);
    EXPECT_STREQ(Pane()->GetTitle()->GetText(), "Support for Regime");
}

TEST_F(NationalMapTest, ADestroyedFeatureShowsItsIconTheAlliancesAndNoSplat)
{
    // The game's record and the map's feature each hold their own state, so both are set.
    farmRecord->IsDestroyed = true;
    farmRecord->DisruptingAlliance = game->PoliticalOrgs[0];
    farm->m_destroyed = true;
    farm->m_disruptedBy = game->PoliticalOrgs[0];
    EnterMap();
    NationalMapPane* pane = Pane();
    ASSERT_EQ(pane->GetIcons().size(), 1u);
    EXPECT_FLOAT_EQ(pane->GetIcons()[0]->m_position.x, 500.0f / 800.0f);
    ASSERT_EQ(pane->GetAllianceIcons().size(), 1u);
    // The alliance's icon sits 17 units right of the farm and 17 above it: 500 + 17 and 400 - 17.
    EXPECT_FLOAT_EQ(pane->GetAllianceIcons()[0]->m_position.x, 517.0f / 800.0f);
    EXPECT_FLOAT_EQ(pane->GetAllianceIcons()[0]->m_position.y, 383.0f / 600.0f);
    EXPECT_TRUE(pane->GetSplats().empty());

    pane->OnCommand(At(19, NationalMapPane::kMapPanelId, 500, 400));
    EXPECT_EQ(tooltip.shown, "Farm\n\nDestroyed by Movement");
}

TEST_F(NationalMapTest, ADisruptedFeatureGetsASplat)
{
    farmRecord->IsDisrupted = true;
    // This test names the organisation on the map feature alone, and the tooltip still finds it.
    farm->m_disruptedBy = game->PoliticalOrgs[1];
    EnterMap();
    EXPECT_EQ(Pane()->GetSplats().size(), 1u);
    Pane()->OnCommand(At(19, NationalMapPane::kMapPanelId, 500, 400));
    EXPECT_EQ(tooltip.shown, "Farm\n\nDisrupted by Regime");
}

TEST_F(NationalMapTest, ABlockedRoutePulsesRedAndTellsItsState)
{
    farm->m_destroyed = true;
    EnterMap();
    NationalMapPane* pane = Pane();
    ASSERT_EQ(pane->GetRoutes().size(), 1u);
    // The point 350, 300 is halfway between the city at 200, 200 and the farm at 500, 400, so it
    // lies on the road and away from both features.
    pane->OnCommand(At(19, NationalMapPane::kMapPanelId, 350, 300));
    EXPECT_EQ(tooltip.shown, "Coast Road\n\nTravel Disrupted!");

    // The test's clock moves only when told to, so the time read after Update is the one Update
    // used and the alphas can be compared directly.
    clock.AdvanceMicroseconds(123456);
    pane->Update();
    const float a = NationalMapPane::PulseAlpha(QueryElapsedSeconds());
    const NiColorA& colour = pane->GetRoutes()[0]->m_color;
    EXPECT_FLOAT_EQ(colour.r, 0.8f);
    EXPECT_FLOAT_EQ(colour.g, 0.1f);
    EXPECT_FLOAT_EQ(colour.a, a);

    farm->m_destroyed = false;
    // GetRoutes holds blocked routes only, and Refresh builds it again from the features' present
    // state. The road then drops out of the list but still answers hovers.
    pane->Refresh();
    EXPECT_TRUE(pane->GetRoutes().empty());
    pane->OnCommand(At(19, NationalMapPane::kMapPanelId, 350, 300));
    EXPECT_EQ(tooltip.shown, "Coast Road\n\nTravel Time: 1.50 days");
    pane->OnCommand(At(19, NationalMapPane::kMapPanelId, 700, 100));
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(NationalMapTest, ARouteWithoutAnEndIsNeitherBlockedNorAsked)
{
    // The hover below still finds the road, so finding it does not depend on both ends being set.
    road->m_endIMF = nullptr;
    farm->m_destroyed = true;
    EnterMap();
    EXPECT_TRUE(Pane()->GetRoutes().empty());
    Pane()->OnCommand(At(19, NationalMapPane::kMapPanelId, 350, 300));
    EXPECT_EQ(tooltip.shown, "Coast Road\n\nTravel Time: 1.50 days");
}

TEST_F(NationalMapTest, PulseFollowsTheCosine)
{
    EXPECT_FLOAT_EQ(NationalMapPane::PulseAlpha(0.0), 1.0f);
    // The alpha falls from 1 to 0 in pi / 10, about 0.31 seconds. The cosine is not exactly 0 in
    // floating point, hence the tolerance.
    EXPECT_NEAR(NationalMapPane::PulseAlpha(M_PI / 10.0), 0.0f, 1e-6f);
}

TEST_F(NationalMapTest, AClickAboveAndRightOfACityEntersIt)
{
    // Set outright so that the last check has a known value to compare with.
    game->nCurrentCity = 0;
    EnterMap();
    // Map y grows downwards, so 205, 195 is five units right of the city and five above it.
    EXPECT_FALSE(Pane()->OnCommand(At(3, NationalMapPane::kMapPanelId, 205, 195)));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kCityView);
    // The record's city never loaded: the current city stays.
    EXPECT_EQ(game->nCurrentCity, 0);
}

TEST_F(NationalMapTest, AClickBelowOrLeftOfACityOpensItsInformation)
{
    EnterMap();
    // On the other side of the city the click keeps the view, so OnCommand returns true, and the
    // city's page goes on the end of the history.
    EXPECT_TRUE(Pane()->OnCommand(At(3, NationalMapPane::kMapPanelId, 195, 205)));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kNationalMapView);
    // Calling back() on an empty list is undefined, so the test stops here if nothing was opened.
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "Capital");
}

// A missing control counts as hidden, so expecting false also proves that the control exists.
bool Hidden(const gbuiBasicControl* control) { return !control || (control->m_state & GBUI_STATE_HIDDEN); }

// The colour a legend row's swatch is drawn in.
NiColorA SwatchColour(const gbuiBasicControl* swatch)
{
    // A swatch without a style or rectangle gives clear black, which matches none of the legend's
    // colours.
    const RectangleStyle* rect = swatch && swatch->m_style ? swatch->m_style->m_rectangleStyle : nullptr;
    return rect ? rect->m_rectColorByState[0] : NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(NationalMapTest, AnOverlayShowsItsLegendWithItsTitleAndTheLevelsColours)
{
    EnterMap();
    // Held by reference, so the checks after each press see the legend as it is then.
    const map_overlay::Legend& legend = Pane()->GetLegend();
    ASSERT_NE(legend.box, nullptr);
    EXPECT_TRUE(Hidden(legend.box));

    Press(NationalMapPane::kDemographicId, 2);
    ASSERT_FALSE(Hidden(legend.box));
    EXPECT_STREQ(legend.title->GetText(), "Fear");
    // Highest first, each swatch in its level's colour; South has no game
    // record, so its grey is named too.
    const char* const labels[] = {"Very high (10)", "High (7-9)", "Moderate (4-6)", "Low (1-3)", "Very low (0)",
                                  "No record"};
    // One level from inside each band, in the order of the rows.
    const int32_t levels[] = {10, 8, 5, 2, 0};
    for (int32_t row = 0; row < map_overlay::kLegendRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(legend.labels[row]->GetText(), labels[row]);
        EXPECT_FALSE(Hidden(legend.labels[row]));
        EXPECT_FALSE(Hidden(legend.swatches[row]));
        const NiColorA c = SwatchColour(legend.swatches[row]);
        // The first five rows are the bands; the last is the grey of 153 / 255 = 0.6 that regions
        // without a record get.
        if (row < 5) {
            EXPECT_NEAR(c.r, map_overlay::LevelColorUnit(levels[row], map_overlay::kRed), 1e-6f);
            EXPECT_NEAR(c.g, map_overlay::LevelColorUnit(levels[row], map_overlay::kGreen), 1e-6f);
            EXPECT_NEAR(c.b, map_overlay::LevelColorUnit(levels[row], map_overlay::kBlue), 1e-6f);
        } else {
            EXPECT_NEAR(c.r, 153.0f / 255.0f, 1e-6f);
            EXPECT_NEAR(c.g, 153.0f / 255.0f, 1e-6f);
        }
        // Rows go down the box, each under the one before and inside it.
        if (row > 0) {
            EXPECT_GT(legend.labels[row]->m_y, legend.labels[row - 1]->m_y);
        }
        // Rows are placed relative to the box's top, so a row's lower edge is compared with the
        // box's height alone. The small allowance is for rounding.
        EXPECT_LE(legend.labels[row]->m_y + legend.labels[row]->m_h, legend.box->m_h + 1e-5f);
    }
    EXPECT_GE(legend.labels[0]->m_y, legend.title->m_y + legend.title->m_h);

    Press(NationalMapPane::kSupportId, 1);
    EXPECT_FALSE(Hidden(legend.box));
    EXPECT_STREQ(legend.title->GetText(), "Support for Movement");
    // Off again: the legend goes with the colours.
    Press(NationalMapPane::kSupportId, 2);
    EXPECT_TRUE(Hidden(legend.box));
}

TEST_F(NationalMapTest, TheLegendNamesNoRecordOnlyWhenAPlaceIsGrey)
{
    // With this record both regions have one, so nothing on the map is grey.
    auto* south = new Region();
    south->Name = "South";
    game->Regions.push_back(south);
    EnterMap();
    const map_overlay::Legend& legend = Pane()->GetLegend();
    Press(NationalMapPane::kDemographicId, 1);
    ASSERT_FALSE(Hidden(legend.box));
    EXPECT_TRUE(Hidden(legend.labels[map_overlay::kLegendRows - 1]));
    EXPECT_TRUE(Hidden(legend.swatches[map_overlay::kLegendRows - 1]));
    // The box ends under the last row shown.
    const gbuiBasicControl* last = legend.labels[map_overlay::kLegendRows - 2];
    // The box's height follows the rows shown, with 0.01 left under the last one.
    EXPECT_NEAR(legend.box->m_h, last->m_y + last->m_h + 0.01f, 1e-5f);
    // A place without a record brings the row back.
    game->Regions.pop_back();
    // The press moves on to the next kind, and the legend checks the records again as it is
    // filled.
    Press(NationalMapPane::kDemographicId, 1);
    EXPECT_FALSE(Hidden(legend.labels[map_overlay::kLegendRows - 1]));
    // pop_back took only the pointer off the list, so the record goes back on it before the
    // fixture is torn down.
    game->Regions.push_back(south);
}

TEST_F(NationalMapTest, ButtonsNameThemselves)
{
    EnterMap();
    // Both hovers use the same position, so the control's id alone picks the text.
    Pane()->OnCommand(At(19, NationalMapPane::kSupportId, 10, 10));
    EXPECT_EQ(tooltip.shown, "Support Overlay");
    Pane()->OnCommand(At(19, NationalMapPane::kDemographicId, 10, 10));
    EXPECT_EQ(tooltip.shown, "Demographic Overlay");
}

}  // namespace
