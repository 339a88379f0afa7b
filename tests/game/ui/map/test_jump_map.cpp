// The jump map over a map made in code: clicks by the 30-unit rule, hovers,
// and the colours of routes and marks after the game's state.
#include <gtest/gtest.h>

#include "JumpMap.h"
#include "MapGame.h"
#include "gbuiScreenMetrics.h"

namespace {

// Drives the jump map pane with hand-made events and checks what comes back: the view the game
// switches to, the text that reaches the tooltip, and the colours of the lines and marks. A test
// alters the game or the map first and then calls Enter, which opens the game and shows the pane.
// At turns a map point into a screen position, and OnCommand takes the resulting event. Changes
// made after Enter reach the colours through OnTurnEnded or UpdateColors.
class JumpMapTest : public MapGameTest {
protected:
    // The game opens on the strategic estimate, which covers the HUD: the
    // jump map is shown as the map views show it.
    void Enter()
    {
        MapGameTest::Enter();
        Host().ShowPane(true, JumpMap::kPaneNumber);
    }
    JumpMap* Jump() { return dynamic_cast<JumpMap*>(Host().GetPaneByNumber(JumpMap::kPaneNumber)); }
    // An event at a map point, through the picture's place on the screen.
    gbuiEvent At(int32_t code, float mx, float my)
    {
        gbuiEvent event = Event(code, JumpMap::kPictureId);
        float left = 0.0f, top = 0.0f, z = 0.0f;
        // The pane must be open before this runs, since the offset is read from the picture
        // control in its layout.
        Jump()->GetLayout().GetControlById(JumpMap::kPictureId)->GetScreenPosition(left, top, z);
        // The picture takes 140 by 103 units of an 800 by 600 screen and holds the whole 800 by
        // 600 map. On a screen 800 pixels wide a map unit is 0.175 pixels, so map x 100 lands at
        // left + 100.5 * 0.175 = left + 17.5875.
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        // Half a unit in, so truncation lands on the unit asked for.
        event.m_position[0] = left + (mx + 0.5f) * 140.0f * metrics->width / (800.0f * 800.0f);
        event.m_position[1] = top + (my + 0.5f) * 103.0f * metrics->height / (600.0f * 600.0f);
        return event;
    }
    static void ExpectColour(const NiColorA& c, float r, float g, float b, float a)
    {
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
        EXPECT_FLOAT_EQ(c.a, a);
    }
};

TEST_F(JumpMapTest, BuildsALineForEveryRouteAndAMarkForEveryFeature)
{
    Enter();
    ASSERT_NE(Jump(), nullptr);
    EXPECT_TRUE(Host().IsPaneShown(JumpMap::kPaneNumber));
    EXPECT_EQ(Jump()->GetOutlines().size(), 2u);
    EXPECT_EQ(Jump()->GetRoutes().size(), 1u);
    // A wrong count stops the test here, because the next lines index the list. The city's mark
    // comes first and is the wider one.
    ASSERT_EQ(Jump()->GetMarks().size(), 2u);
    EXPECT_FLOAT_EQ(Jump()->GetMarks()[0]->m_width, 0.0075f);
    EXPECT_FLOAT_EQ(Jump()->GetMarks()[1]->m_width, 0.005f);
    gbuiBasicControl* frame = Jump()->GetLayout().GetControlById(JumpMap::kFrameId);
    EXPECT_EQ(Jump()->GetLayout().GetRootControl(), frame);
    EXPECT_FLOAT_EQ(frame->m_y, 0.813333f);
    EXPECT_EQ(Jump()->GetLayout().GetControlById(JumpMap::kEdgeId)->GetParent(),
              Jump()->GetLayout().GetControlById(JumpMap::kPictureId));
}

TEST_F(JumpMapTest, TheCursorTurnsIntoMapUnits)
{
    Enter();
    int32_t mx = 0, my = 0;
    const gbuiEvent event = At(3, 123, 456);
    Jump()->CursorToMapPoint(event.m_position[0], event.m_position[1], mx, my);
    EXPECT_EQ(mx, 123);
    EXPECT_EQ(my, 456);
}

TEST_F(JumpMapTest, AClickWithin29UnitsOfACityEntersIt)
{
    Enter();
    // The city stands at 200, 200, so this click is 29 units off. OnCommand returns false when the
    // click has switched the view.
    EXPECT_FALSE(Jump()->OnCommand(At(3, 229, 200)));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kCityView);
}

TEST_F(JumpMapTest, AClick30UnitsAwayOpensTheNationalMap)
{
    Enter();
    EXPECT_FALSE(Jump()->OnCommand(At(3, 230, 200)));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kNationalMapView);
}

TEST_F(JumpMapTest, AFeatureWithoutACityOpensTheNationalMap)
{
    Enter();
    // The click is right on the farm, so being near a feature is not enough: it must have a city
    // to enter.
    EXPECT_FALSE(Jump()->OnCommand(At(3, 500, 400)));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kNationalMapView);
}

TEST_F(JumpMapTest, ACityWithoutARecordCannotBeEntered)
{
    // The record is tied to its map feature by IMFname, so another name leaves the city on the map
    // without a record.
    cityRecord->IMFname = "Elsewhere";
    Enter();
    const int32_t before = root->GetCurrentViewIndex();
    EXPECT_TRUE(Jump()->OnCommand(At(3, 200, 200)));
    EXPECT_EQ(root->GetCurrentViewIndex(), before);
}

TEST_F(JumpMapTest, HoversNameTheFeatureWithin30Units)
{
    Enter();
    // Both axes are 29 units off the farm at 500, 400, which is about 41 in a straight line, so
    // each axis is measured by itself. At x 470 one axis reaches 30 and the name goes.
    Jump()->OnCommand(At(19, 471, 371));
    EXPECT_EQ(tooltip.shown, "Farm");
    EXPECT_FALSE(tooltip.hidden);
    Jump()->OnCommand(At(19, 470, 371));
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(JumpMapTest, RoutesTakeTheirStateAfterATurn)
{
    // The lane is added before Enter so that the pane builds a line for it, second after the
    // road's.
    auto* lane = new CTransportPath(3);
    lane->m_startIMF = city;
    lane->m_endIMF = farm;
    lane->m_edges.push_back(new Edge2D(city, farm));
    map->m_paths.push_back(lane);
    Enter();
    ExpectColour(Jump()->GetRoutes()[0]->m_color, 0.2f, 0.2f, 0.2f, 0.75f);
    ExpectColour(Jump()->GetRoutes()[1]->m_color, 0.0f, 0.25f, 1.0f, 0.95f);
    farm->m_destroyed = true;
    Jump()->OnTurnEnded();
    ExpectColour(Jump()->GetRoutes()[0]->m_color, 0.8f, 0.1f, 0.1f, 0.95f);
    ExpectColour(Jump()->GetRoutes()[1]->m_color, 0.8f, 0.1f, 0.1f, 0.95f);
}

TEST_F(JumpMapTest, ARouteWithoutAnEndIsNotAsked)
{
    // One missing end is enough to keep the plain colour, even with the farm destroyed.
    road->m_startIMF = nullptr;
    farm->m_destroyed = true;
    Enter();
    ExpectColour(Jump()->GetRoutes()[0]->m_color, 0.2f, 0.2f, 0.2f, 0.75f);
}

TEST_F(JumpMapTest, TheCurrentCitysMarkIsBlue)
{
    InteractiveMapFeature* port = map->AddCustomFeature("Port", 100, 500);
    port->m_has3dMap = true;
    auto* portRecord = new CityData();
    portRecord->Name = "Port";
    portRecord->IMFname = "Port";
    game->Cities.push_back(portRecord);
    // This indexes game->Cities, while marks follow the map's features: the port is city 1 but
    // mark 2, because the farm lies between them.
    game->nCurrentCity = 0;
    Enter();
    ExpectColour(Jump()->GetMarks()[0]->m_color, 0.2f, 0.2f, 1.0f, 1.0f);
    ExpectColour(Jump()->GetMarks()[2]->m_color, 0.0f, 0.0f, 0.0f, 1.0f);
    ExpectColour(Jump()->GetMarks()[1]->m_color, 0.2f, 0.2f, 0.2f, 0.85f);
    game->nCurrentCity = 1;
    Jump()->UpdateColors();
    ExpectColour(Jump()->GetMarks()[0]->m_color, 0.0f, 0.0f, 0.0f, 1.0f);
    ExpectColour(Jump()->GetMarks()[2]->m_color, 0.2f, 0.2f, 1.0f, 1.0f);
    farm->m_disruptedBy = game->PoliticalOrgs[0];
    Jump()->UpdateColors();
    ExpectColour(Jump()->GetMarks()[1]->m_color, 0.8f, 0.1f, 0.1f, 0.95f);
}

TEST_F(JumpMapTest, WithoutAMapTheLayoutIsOnlyShown)
{
    game->SetNationalMap(nullptr);
    Enter();
    ASSERT_NE(Jump(), nullptr);
    EXPECT_TRUE(Jump()->GetMarks().empty());
    EXPECT_TRUE(Jump()->OnCommand(At(3, 200, 200)));
}

}  // namespace

namespace {

TEST_F(JumpMapTest, AwayFromFeaturesTheRegionIsNamedUnlessDisplayOnly)
{
    // With no borders drawn, North's seed fills the whole picture.
    north->m_seeds.push_back(MapPoint{700.0f, 100.0f});
    // The seed was added after the map was made, so the image has to be rebuilt before a lookup
    // can find the region.
    map->m_regionImageDirty = true;
    map->RebuildRegionImage();
    ASSERT_EQ(map->GetRegionAt(700.0f, 100.0f), north);
    Enter();
    Jump()->OnCommand(At(19, 700, 100));
    EXPECT_FALSE(tooltip.hidden);
    EXPECT_EQ(tooltip.shown, "North");
    north->m_displayOnly = true;
    Jump()->OnCommand(At(19, 700, 100));
    EXPECT_TRUE(tooltip.hidden);
}

}  // namespace
