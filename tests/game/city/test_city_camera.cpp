// The city camera rig: requests, their application, the limits and the pan
// clamp, and the node set-up of Reset.
#include <gtest/gtest.h>

#include <cmath>

#include "CCityCamera.h"
#include "Matrix3x3.h"

namespace {
// A rig with every limit open, sitting at (x, y, height) with the given zoom.
void PlaceCityCamera(CCityCamera& camera, float x, float y, float height)
{
    camera.SetPosition(x, y, height);
    camera.SetHeading(0.0f);
    camera.SetTilt(0.0f);
    camera.SetZoom(1.0f);
    // The setters above merely record requests; this unforced call carries them out, so a test
    // starts with nothing pending.
    camera.ApplyMovement(0.0f, false);
}
} // namespace

TEST(CityCamera, ConstructionGivesTheFrustumAndViewport)
{
    CCityCamera camera(nullptr);
    const NiFrustum& f = camera.GetCamera()->GetViewFrustum();
    // The frustum is 0.5 wide and 0.375 high at the near distance of 1, a ratio of 4:3.
    EXPECT_EQ(f.m_fLeft, -0.25f);
    EXPECT_EQ(f.m_fRight, 0.25f);
    EXPECT_EQ(f.m_fTop, 0.1875f);
    EXPECT_EQ(f.m_fBottom, -0.1875f);
    EXPECT_EQ(f.m_fNear, 1.0f);
    EXPECT_EQ(f.m_fFar, 1000.0f);
    EXPECT_FALSE(f.m_bOrtho);
    const ViewportRect& port = camera.GetCamera()->GetViewPort();
    EXPECT_EQ(port.m_fLeft, 0.0f);
    EXPECT_EQ(port.m_fRight, 1.0f);
    EXPECT_EQ(port.m_fTop, 1.0f);
    EXPECT_EQ(port.m_fBottom, 0.0f);
    // With no clamp bit set, limits have no effect until a test switches them on.
    EXPECT_EQ(camera.GetClampMask(), 0u);
    EXPECT_EQ(camera.GetId(), 0);
}

TEST(CityCamera, TheIdIsKeptThroughReset)
{
    CCityCamera camera(nullptr);
    camera.SetId(51);
    camera.Reset();
    EXPECT_EQ(camera.GetId(), 51);
}

TEST(CityCamera, ResetSetsTheFlagsTheChainAndTheCameraTurn)
{
    CCityCamera camera(nullptr);
    // The mask keeps the comparison to the low five flag bits. The pivot carries 0x1 in addition
    // to the three bits it shares with the arm.
    EXPECT_EQ(camera.GetPivot()->GetFlags() & 0x1F, 0x1 | 0x2 | 0x4 | 0x10);
    EXPECT_EQ(camera.GetArm()->GetFlags() & 0x1F, 0x2 | 0x4 | 0x10);
    EXPECT_EQ(camera.GetArm()->GetParent(), camera.GetPivot());
    EXPECT_EQ(camera.GetCamera()->GetParent(), camera.GetArm());
    Matrix3x3 want;
    // A quarter turn, minus half pi, about y is fixed on the camera node itself; heading and tilt
    // go to the pivot instead.
    want.RotationAboutY(-1.5707964f);
    EXPECT_TRUE(camera.GetCamera()->GetRotate().Equals(want));

    // A second reset forgets requests and keeps the same nodes.
    NiNode* pivot = camera.GetPivot();
    // This request is left unapplied on purpose: the reset has to discard it, or the next
    // ApplyMovement would still turn the rig.
    camera.AddHeading(1.0f);
    camera.Reset();
    EXPECT_FALSE(camera.IsDirty());
    EXPECT_EQ(camera.GetPivot(), pivot);
    // One child means that the second reset did not attach another arm beneath the pivot.
    EXPECT_EQ(camera.GetPivot()->GetChildCount(), 1u);
}

TEST(CityCamera, NothingMovesWithoutForceOrRequest)
{
    CCityCamera camera(nullptr);
    PlaceCityCamera(camera, 10.0f, 20.0f, 100.0f);
    // Taken as a copy, since a reference to the node's own translation would follow any move and
    // the comparison below could not fail.
    const NiPoint3 before = camera.GetPivot()->GetTranslate();
    camera.AddHeading(0.0f); // a zero change is no request
    camera.SetClampMask(CCityCamera::CLAMP_X);
    // The rig stands at x = 10, outside the new range of 50 to 60. Changing the mask or the limits
    // does not count as a request, so x stays at 10 until an apply is forced.
    camera.SetPositionLimits(NiPoint3(50.0f, 0.0f, 0.0f), NiPoint3(60.0f, 0.0f, 0.0f));
    EXPECT_FALSE(camera.IsDirty());
    EXPECT_FALSE(camera.ApplyMovement(1.0f, false));
    EXPECT_EQ(camera.GetPivot()->GetTranslate().x, before.x);
    EXPECT_EQ(camera.GetPosition().x, 10.0f);
    // Forced, the new limit applies.
    camera.ApplyMovement(1.0f, true);
    EXPECT_EQ(camera.GetPosition().x, 50.0f);
}

TEST(CityCamera, AbsoluteRequestsThenChangesOnTop)
{
    CCityCamera camera(nullptr);
    PlaceCityCamera(camera, 0.0f, 0.0f, 100.0f);
    // Absolute values and changes recorded before the same apply are combined, the change being
    // added to the new absolute value: 0.5 + 0.25 = 0.75 for the heading, -1 + 0.5 = -0.5 for the
    // tilt and 2 + 0.5 = 2.5 for the zoom.
    camera.SetHeading(0.5f);
    camera.AddHeading(0.25f);
    camera.SetTilt(-1.0f);
    camera.AddTilt(0.5f);
    camera.SetZoom(2.0f);
    camera.AddZoom(0.5f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_FLOAT_EQ(camera.GetHeading(), 0.75f);
    EXPECT_FLOAT_EQ(camera.GetTilt(), -0.5f);
    EXPECT_FLOAT_EQ(camera.GetZoom(), 2.5f);
    EXPECT_FALSE(camera.IsDirty());

    Matrix3x3 z;
    z.RotationAboutZ(0.75f);
    Matrix3x3 x;
    x.RotationAboutX(-0.5f);
    Matrix3x3 want;
    // Multiply writes the product into its first argument. The order matters because rotations do
    // not commute: the pivot holds heading about z times tilt about x.
    z.Multiply(want, x);
    EXPECT_TRUE(camera.GetPivot()->GetRotate().Equals(want));
}

TEST(CityCamera, HeadingChangesAddUpUnwrappedUnlessClamped)
{
    CCityCamera camera(nullptr);
    PlaceCityCamera(camera, 0.0f, 0.0f, 100.0f);
    // Two changes per round must both count, giving 10 * 2 = 20 radians. That is more than three
    // full turns (about 18.85), so any wrapping into one turn would show.
    for (int i = 0; i < 10; ++i) {
        camera.AddHeading(1.0f);
        camera.AddHeading(1.0f);
        camera.ApplyMovement(0.0f, false);
    }
    EXPECT_FLOAT_EQ(camera.GetHeading(), 20.0f);
    camera.SetClampMask(CCityCamera::CLAMP_HEADING);
    camera.SetHeadingLimits(-1.0f, 1.0f);
    // The heading would reach 21 here; with the heading bit set it is cut to the maximum of 1.
    camera.AddHeading(1.0f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_EQ(camera.GetHeading(), 1.0f);
}

TEST(CityCamera, ClampStateTable)
{
    struct Case {
        uint32_t mask;
        float minimum;
        float maximum;
        float request;
        float want;
    };
    // The rows with mask 0x20 clamp the zoom. With the mask at 0 the limits are ignored, yet
    // requests of -2 and 0 still come out as 1. In the last row the request of 2 is first cut to
    // -1 by the limits and then replaced by 1, so the check for a positive zoom has to come after
    // the clamp.
    const Case cases[] = {
        {0x20, 0.4f, 4.0f, 10.0f, 4.0f},
        {0x20, 0.4f, 4.0f, 0.1f, 0.4f},
        {0x00, 0.4f, 4.0f, -2.0f, 1.0f},
        {0x00, 0.4f, 4.0f, 0.0f, 1.0f},
        {0x20, 5.0f, 4.0f, 1.0f, 4.0f}, // a minimum above the maximum yields the maximum
        {0x20, -3.0f, -1.0f, 2.0f, 1.0f}, // limits below 0 still give no zoom of 0 or less
    };
    for (const Case& c : cases) {
        // A fresh rig for each row keeps the zoom of one case from leaking into the next.
        CCityCamera camera(nullptr);
        camera.SetClampMask(c.mask);
        camera.SetZoomLimits(c.minimum, c.maximum);
        camera.SetPosition(0.0f, 0.0f, 100.0f);
        camera.SetZoom(c.request);
        camera.ApplyMovement(0.0f, false);
        EXPECT_EQ(camera.GetZoom(), c.want) << c.mask << " " << c.request;
    }

    // The same rule on the other values.
    CCityCamera camera(nullptr);
    camera.SetClampMask(0x1 | 0x2 | 0x4 | 0x10);
    // The y limits are reversed, 0 down to -5, so the request of 3 ends at the maximum, -5. The
    // other requests lie outside proper ranges: x 20 goes to 10, z 10 goes to 50 and tilt 0 goes
    // to -0.5.
    camera.SetPositionLimits(NiPoint3(0.0f, 0.0f, 50.0f), NiPoint3(10.0f, -5.0f, 60.0f));
    camera.SetTiltLimits(-1.0f, -0.5f);
    camera.SetPosition(20.0f, 3.0f, 10.0f);
    camera.SetTilt(0.0f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_EQ(camera.GetPosition().x, 10.0f);
    EXPECT_EQ(camera.GetPosition().y, -5.0f);
    EXPECT_EQ(camera.GetPosition().z, 50.0f);
    EXPECT_EQ(camera.GetTilt(), -0.5f);
}

TEST(CityCamera, PositionRequestPutsPivotOnTheGroundAndTheArmAtHeightTimesZoom)
{
    CCityCamera camera(nullptr);
    camera.SetPosition(30.0f, 40.0f, 350.0f);
    camera.SetZoom(2.0f);
    camera.Pan(1000.0f, 1000.0f, 0.0f); // ignored beside a position request
    camera.ApplyMovement(0.0f, false);
    const NiPoint3& pivot = camera.GetPivot()->GetTranslate();
    EXPECT_EQ(pivot.x, 30.0f);
    EXPECT_EQ(pivot.y, 40.0f);
    EXPECT_EQ(pivot.z, 0.0f);
    // The arm carries height times zoom, 350 * 2 = 700, while GetPosition keeps the requested
    // height of 350. The zoom must not be folded into the stored position, or it would be applied
    // again at the next move.
    EXPECT_EQ(camera.GetArm()->GetTranslate().z, 700.0f);
    EXPECT_EQ(camera.GetPosition().z, 350.0f);
    // The world position is read with no update call in between, so ApplyMovement has to refresh
    // the transforms of the node chain itself.
    EXPECT_EQ(camera.GetCamera()->GetWorldTranslate().z, 700.0f);
}

TEST(CityCamera, PanIsTurnedByTheHeading)
{
    CCityCamera camera(nullptr);
    PlaceCityCamera(camera, 0.0f, 0.0f, 100.0f);
    // Heading and pan are requested together, and the pan has to be turned by the new heading of
    // 0.5, not by the old one of 0. The move of 10 along x therefore gives x = 10 * cos(0.5),
    // about 8.78, and the rest goes into y.
    camera.SetHeading(0.5f);
    camera.Pan(10.0f, 0.0f, 0.0f);
    camera.ApplyMovement(0.0f, false);
    Matrix3x3 turn;
    turn.RotationAboutZ(0.5f);
    NiPoint3 want;
    turn.TransformVector(want, NiPoint3(10.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera.GetPosition().x, want.x);
    EXPECT_FLOAT_EQ(camera.GetPosition().y, want.y);
}

TEST(CityCamera, PanClampTable)
{
    struct Case {
        const char* what;
        uint32_t mask;
        float x, y;
        float dx, dy;
        float wantDx, wantDy;
    };
    // Limits: x and y from -100 to 100.
    const Case cases[] = {
        {"crosses max x by half", 0x1, 80.0f, 0.0f, 40.0f, 10.0f, 20.0f, 5.0f},
        {"crosses min x by half", 0x1, -80.0f, 0.0f, -40.0f, 10.0f, -20.0f, 5.0f},
        {"crosses max y by half", 0x2, 0.0f, 80.0f, 10.0f, 40.0f, 5.0f, 20.0f},
        {"inside stays", 0x3, 0.0f, 0.0f, 10.0f, -10.0f, 10.0f, -10.0f},
        {"no axis bit, no clamp", 0x20, 80.0f, 0.0f, 40.0f, 10.0f, 40.0f, 10.0f},
        {"z bit alone clamps nothing", 0x4, 80.0f, 0.0f, 40.0f, 10.0f, 40.0f, 10.0f},
        {"on the limit, no x move", 0x1, 100.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CCityCamera camera(nullptr);
        PlaceCityCamera(camera, c.x, c.y, 100.0f);
        camera.SetClampMask(c.mask);
        camera.SetPositionLimits(NiPoint3(-100.0f, -100.0f, 0.0f), NiPoint3(100.0f, 100.0f, 1000.0f));
        // The height change of 7 must pass through unaltered in every row, whatever happens to x
        // and y.
        NiPoint3 delta(c.dx, c.dy, 7.0f);
        camera.ClampPanDelta(delta);
        EXPECT_FLOAT_EQ(delta.x, c.wantDx) << c.what;
        EXPECT_FLOAT_EQ(delta.y, c.wantDy) << c.what;
        EXPECT_EQ(delta.z, 7.0f) << c.what;
    }
}

TEST(CityCamera, PanWithinBoundsOfWidthZeroStaysFinite)
{
    // A city six tiles wide: the inner bounds meet in one x.
    CCityCamera camera(nullptr);
    // The bits of 0x33 cover x, y, tilt and zoom but not z (0x4), so the height of 350 is not
    // pressed into the 0 to 0 range given for z below.
    camera.SetClampMask(0x33);
    camera.SetPositionLimits(NiPoint3(0.0f, -200.0f, 0.0f), NiPoint3(0.0f, 200.0f, 0.0f));
    camera.SetZoomLimits(0.4f, 4.0f);
    camera.SetTiltLimits(-1.134464f, -0.7853982f);
    camera.SetPosition(0.0f, 0.0f, 350.0f);
    camera.SetTilt(-1.134464f);
    camera.SetZoom(1.0f);
    camera.ApplyMovement(0.0f, false);
    // With x fixed at 0 there is no room sideways. A fraction taken as room over distance would be
    // 0 / 0 for the last pan, which has no x part, and the resulting NaN would stay in the
    // position. The pans try both directions, x alone and y alone.
    const float pans[][2] = {{10.0f, 5.0f}, {-10.0f, 5.0f}, {10.0f, 0.0f}, {0.0f, -300.0f}};
    for (const auto& p : pans) {
        camera.Pan(p[0], p[1], 0.0f);
        camera.ApplyMovement(0.0f, false);
        EXPECT_TRUE(std::isfinite(camera.GetPosition().x));
        EXPECT_TRUE(std::isfinite(camera.GetPosition().y));
        EXPECT_EQ(camera.GetPosition().x, 0.0f);
        // The camera hangs below the pivot and the arm, so a NaN in either transform would reach
        // its world position as well.
        EXPECT_TRUE(std::isfinite(camera.GetCamera()->GetWorldTranslate().y));
    }
    // The last pan asks for -300 along y and ends at the limit of -200.
    EXPECT_EQ(camera.GetPosition().y, -200.0f);
}
