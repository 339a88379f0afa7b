// Camera data: the view matrix and its stored inverse, both projections,
// the left-right swap, the screen-space projection and the viewport.
#include <gtest/gtest.h>

#include "DX9RenderStateCache.h"
#include "NiFrustum.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// Each test passes a camera pose, a frustum and a viewport to SetCameraData, then compares the
// matrices the renderer keeps with hand-worked values and, in places, with what the device hands
// back. SetUp makes a new 1024 by 768 full-screen renderer for each test, so pixel results refer
// to that size. Matrices use row vectors, with the translation in the last row. The last test sets
// a camera on a lost device and expects the earlier values to stay.
class Camera : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_NE(Make(fakes::FullScreenParams(1024, 768)), nullptr) << LastError();
    }
    // Reads the matrix from the device, not from the renderer's copy, so a transform that was
    // stored but not sent shows up. The zeroed start keeps a failed read from comparing random
    // memory.
    D3DMATRIX DeviceTransform(D3DTRANSFORMSTATETYPE state)
    {
        D3DMATRIX m{};
        m_renderer->GetD3DDevice()->GetTransform(state, &m);
        return m;
    }
    // The pose is fixed: location (1, 2, 3), then direction +x, up +z and right -y. The viewport
    // takes left, right, top, bottom as fractions with y pointing up, so the default covers the
    // whole target.
    void Set(const NiFrustum& frustum, const ViewportRect& viewport = ViewportRect(0.0f, 1.0f, 1.0f, 0.0f))
    {
        m_renderer->SetCameraData(NiPoint3(1.0f, 2.0f, 3.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f),
                                  NiPoint3(0.0f, -1.0f, 0.0f), frustum, viewport);
    }
};

// 0.5 wide and 0.375 high, the same 4:3 shape as the screen, with near 1 and far 1000.
const NiFrustum kPerspective(-0.25f, 0.25f, 0.1875f, -0.1875f, 1.0f, 1000.0f, false);

TEST_F(Camera, ViewMatrixAndItsInverse)
{
    Set(kPerspective);
    const D3DMATRIX& v = m_renderer->GetViewMatrix();
    // Columns right (0, -1, 0), up (0, 0, 1), direction (1, 0, 0).
    const float expected[4][4] = {{0, 0, 1, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {2, -3, -1, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(v.m[r][c], expected[r][c]) << r << c;
    const D3DMATRIX device = DeviceTransform(D3DTS_VIEW);
    EXPECT_EQ(std::memcmp(&device, &v, sizeof(v)), 0);
    const D3DMATRIX& inv = m_renderer->GetInvViewMatrix();
    // The axes are perpendicular unit vectors, so the inverse simply holds right, up, direction
    // and location as its rows.
    const float rows[4][4] = {{0, -1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(inv.m[r][c], rows[r][c]) << r << c;
    EXPECT_FLOAT_EQ(m_renderer->GetCameraRight().y, -1.0f);
    EXPECT_FLOAT_EQ(m_renderer->GetModelCameraUp().z, 1.0f);
    EXPECT_FLOAT_EQ(m_renderer->GetNearDistance(), 1.0f);
    EXPECT_FLOAT_EQ(m_renderer->GetDepthRange(), 999.0f);
}

TEST_F(Camera, PerspectiveProjection)
{
    Set(kPerspective);
    const D3DMATRIX& p = m_renderer->GetProjectionMatrix();
    // 2 / 0.5 = 4 across and 2 / 0.375 = 5.3333 down. The depth terms are 1000 / 999 and its
    // negative, so near maps to 0 and far to 1 after the division by w.
    EXPECT_FLOAT_EQ(p.m[0][0], 4.0f);
    EXPECT_NEAR(p.m[1][1], 5.3333f, 1e-4);
    EXPECT_NEAR(p.m[2][2], 1.001001f, 1e-6);
    EXPECT_NEAR(p.m[3][2], -1.001001f, 1e-6);
    EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(p.m[3][3], 0.0f);
    const D3DMATRIX device = DeviceTransform(D3DTS_PROJECTION);
    EXPECT_EQ(std::memcmp(&device, &p, sizeof(p)), 0);
    const D3DMATRIX& s = m_renderer->GetScreenSpaceProjection();
    EXPECT_FLOAT_EQ(s.m[2][2], p.m[2][2]);
    EXPECT_FLOAT_EQ(s.m[3][2], p.m[3][2]);
    // With scale 2 and offset -1, x / z from 0 to 1 lands on -1 to 1.
    EXPECT_FLOAT_EQ(s.m[2][0], -1.0f);
    EXPECT_FLOAT_EQ(s.m[0][0], 2.0f);
}

TEST_F(Camera, OffCentreAndSwappedAndOrthographic)
{
    // The edges are taken at distance 1, not at the near plane: the width of 1 gives a scale of 2
    // although near is 2. The offsets are -(0 + 1) / 1 = -1 and -(1 + 0.5) / 0.5 = -3.
    const NiFrustum offCentre(0.0f, 1.0f, 1.0f, 0.5f, 2.0f, 10.0f, false);
    Set(offCentre);
    EXPECT_FLOAT_EQ(m_renderer->GetProjectionMatrix().m[2][0], -1.0f);
    EXPECT_FLOAT_EQ(m_renderer->GetProjectionMatrix().m[2][1], -3.0f);

    m_renderer->SetLeftRightSwap(true);
    Set(offCentre);
    // The swap changes the sign of both x terms, 2 to -2 and -1 to 1, which mirrors the picture.
    EXPECT_FLOAT_EQ(m_renderer->GetProjectionMatrix().m[0][0], -2.0f);
    EXPECT_FLOAT_EQ(m_renderer->GetProjectionMatrix().m[2][0], 1.0f);
    m_renderer->SetLeftRightSwap(false);

    Set(NiFrustum(-2.0f, 2.0f, 1.0f, -1.0f, 1.0f, 5.0f, true));
    const D3DMATRIX& p = m_renderer->GetProjectionMatrix();
    // Width 4 and height 2 give 0.5 and 1, and the depth span of 4 gives 0.25. Here w stays 1, so
    // there is no perspective division.
    EXPECT_FLOAT_EQ(p.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(p.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(p.m[2][2], 0.25f);
    EXPECT_FLOAT_EQ(p.m[3][2], -0.25f);
    EXPECT_FLOAT_EQ(p.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(p.m[2][3], 0.0f);
    // The screen-space projection follows the perspective form either way.
    EXPECT_FLOAT_EQ(m_renderer->GetScreenSpaceProjection().m[2][2], 1.25f);
}

TEST_F(Camera, ViewportInPixels)
{
    struct {
        ViewportRect rect;
        D3DVIEWPORT9 expected;
    } cases[] = {
        {{0.0f, 0.5f, 1.0f, 0.0f}, {0, 0, 512, 768, 0.0f, 1.0f}},
        {{0.0f, 1.0f, 1.0f, 0.0f}, {0, 0, 1024, 768, 0.0f, 1.0f}},
        {{0.25f, 0.75f, 0.75f, 0.25f}, {256, 192, 512, 384, 0.0f, 1.0f}},
    };
    // Fractions count upwards and pixels downwards, so the top has to be flipped: in the last case
    // Y = (1 - 0.75) * 768 = 192 and the height is 0.5 * 768 = 384.
    for (const auto& c : cases) {
        Set(kPerspective, c.rect);
        D3DVIEWPORT9 device{};
        m_renderer->GetD3DDevice()->GetViewport(&device);
        EXPECT_EQ(std::memcmp(&device, &c.expected, sizeof(device)), 0) << device.X << " " << device.Y << " "
                                                                          << device.Width << " " << device.Height;
        EXPECT_EQ(std::memcmp(&m_renderer->GetViewport(), &c.expected, sizeof(device)), 0);
    }
}

TEST_F(Camera, NothingIsSetWhileTheDeviceIsLost)
{
    Faults faults;
    faults.lostSequence = {D3DERR_DEVICELOST};
    // Set after SetUp, so the renderer was created on a working device and only the camera call
    // meets the loss.
    m_rec->SetFaults(faults);
    Log().Clear();
    Set(kPerspective);
    EXPECT_EQ(Log().Count("SetTransform"), 0u);
    // 0.1 is the distance held before the call. The frustum's 1 must not be stored when the device
    // was not updated.
    EXPECT_FLOAT_EQ(m_renderer->GetNearDistance(), 0.1f);
}

}  // namespace
