// Screen polygons and screen textures: on the recording device the vertices
// packed, the index list, what is packed again and the camera transforms
// put back; on the OpenGL back end through EGL, the pixels a screen texture
// and a screen polygon leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NiDX9GeometryBufferSet.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiFrustum.h"
#include "NiRenderProperties.h"
#include "NiScreenPolygon.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"
#include "PackingTestSupport.h"
#include "RendererTestSupport.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::d3d9;

namespace {

// The caller must keep offset + sizeof(T) within bytes; nothing is checked here.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The cast from void* is unchecked, so the pointer must be the renderer data of an object drawn by
// the Direct3D 9 renderer. Null stays null, which the tests check for.
const NiDX9GeometryBufferSet* SetOf(void* data) { return static_cast<const NiDX9GeometryBufferSet*>(data); }

// Reads the indices back from the buffer itself. A missing set, a missing index buffer or a failed
// lock gives an empty list, so a comparison fails instead of crashing.
std::vector<uint16_t> IndexList(const NiDX9GeometryBufferSet* set)
{
    void* locked = nullptr;
    // Indices are 16 bits wide, hence two bytes for each in the lock and in the copy.
    if (!set || !set->m_pkIB || FAILED(set->m_pkIB->Lock(0, set->m_uiIndexCount * 2, &locked, D3DLOCK_READONLY)))
        return {};
    std::vector<uint16_t> indices(set->m_uiIndexCount);
    std::memcpy(indices.data(), locked, indices.size() * 2);
    // The indices have been copied by now, so the locked pointer is no longer needed.
    set->m_pkIB->Unlock();
    return indices;
}

// A texture of a given size that the renderer cannot draw: enough for the
// checks made before any texture is needed.
class SizedTexture : public NiTexture {
public:
    SizedTexture(uint32_t width, uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }

private:
    uint32_t m_uiWidth, m_uiHeight;
};

// A null texture gives a property without a base map, which stands for the case of nothing to draw
// with.
NiPointer<NiTexturingProperty> TexturingOf(NiTexture* texture)
{
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    if (texture)
        texturing->SetBaseMap(new NiTexturingProperty::Map(texture));
    return texturing;
}

NiScreenTexture::ScreenRect Rect(int16_t left, int16_t top, uint16_t width, uint16_t height, uint16_t texLeft,
                                 uint16_t texTop, const NiColorA& colour)
{
    NiScreenTexture::ScreenRect r;
    // A negative position is stored as its 16-bit pattern: -10 becomes 65526. The drawing has to
    // read it as signed again to reach 640 - 10 = 630, as 65526 taken modulo 640 would give 246.
    r.m_usPixLeft = uint16_t(left);
    r.m_usPixTop = uint16_t(top);
    r.m_usPixWidth = width;
    r.m_usPixHeight = height;
    r.m_usTexLeft = texLeft;
    r.m_usTexTop = texTop;
    r.m_kColor = colour;
    return r;
}

// Unlike the particle fixture, this one does not remember what was drawn. A test whose object has
// received a buffer set calls Forget itself before it ends.
class ScreenDrawing : public fakes::CameraRendererTest {
protected:
    // Buffer sets go back to their groups while the renderer is here.
    void Forget(NiScreenTexture* screen) { m_renderer->GetGeometryGroupManager()->RemoveScreenTexture(screen); }
    void Forget(NiScreenPolygon* polygon) { m_renderer->GetGeometryGroupManager()->RemoveScreenPolygon(polygon); }

    void Draw(NiScreenTexture* screen)
    {
        m_renderer->BeginFrame();
        screen->Draw(m_renderer);
        m_renderer->EndFrame();
    }
    // Asks the device and not the renderer, so the tests see what really reached it.
    D3DMATRIX DeviceTransform(D3DTRANSFORMSTATETYPE state)
    {
        D3DMATRIX m{};
        m_renderer->GetD3DDevice()->GetTransform(state, &m);
        return m;
    }
    // The two names do not contain one another, so no draw is counted twice.
    size_t DrawCount() const
    {
        return m_rec->Log().Count("DrawIndexedPrimitive(") + m_rec->Log().Count("DrawPrimitive(");
    }
};

// Compares bits, so a matrix that is merely close, or that has -0 in place of 0, does not count as
// put back.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(ScreenDrawing, ARectangleWrapsIntoTheTargetAndMapsTexels)
{
    NiPointer<SizedTexture> texture = new SizedTexture(64, 32);
    NiPointer<NiScreenTexture> screen = new NiScreenTexture(TexturingOf(texture));
    // Left -10 on a 640-wide target is 630; top -5 on a 480-high one 475.
    screen->AddScreenRect(Rect(-10, 20, 30, 40, 8, 4, NiColorA(1.0f, 0.0f, 0.0f, 1.0f)));
    screen->AddScreenRect(Rect(100, -5, 2, 2, 0, 0, NiColorA(0.0f, 0.0f, 1.0f, 0.5f)));
    Draw(screen);

    const NiDX9GeometryBufferSet* set = SetOf(screen->GetRendererData());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_pkGroup, m_renderer->GetStaticGroup());
    // XYZRHW marks positions already in screen space, which the device does not transform. The
    // vertex is 16 + 4 + 8 = 28 bytes.
    EXPECT_EQ(set->m_uiFVF, uint32_t(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(Log().Count("DrawIndexedPrimitive(4, 0, 0, 8, 0, 4)"), 1u);
    EXPECT_EQ(Log().Count("error: "), 0u);
    EXPECT_EQ(screen->GetChangedFlags(), 0u);
    // Four vertices a rectangle, in the order top left, bottom left, top right, bottom right. Two
    // triangles share the edge between vertices 1 and 2, and the second rectangle repeats the
    // pattern 4 higher.
    EXPECT_EQ(IndexList(set), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));

    // Positions lie half a pixel up and to the left, since Direct3D 9 puts pixel centres at whole
    // numbers: 630 becomes 629.5. Only the starting edge wraps, so the right edge is 630 + 30 -
    // 0.5 = 659.5, past the target. Texels are divided by the texture's size: u runs from 8 / 64
    // to (8 + 30) / 64, v from 4 / 32 to (4 + 40) / 32.
    const struct {
        float x, y, u, v;
    } corners[4] = {
        {629.5f, 19.5f, 8.0f / 64, 4.0f / 32},
        {629.5f, 59.5f, 8.0f / 64, 44.0f / 32},
        {659.5f, 19.5f, 38.0f / 64, 4.0f / 32},
        {659.5f, 59.5f, 38.0f / 64, 44.0f / 32},
    };
    const std::vector<uint8_t> bytes = fakes::StreamBytes(set);
    ASSERT_GE(bytes.size(), 8u * 28u);
    for (size_t k = 0; k < 4; ++k) {
        const size_t v = k * 28;
        EXPECT_EQ(At<float>(bytes, v), corners[k].x) << k;
        EXPECT_EQ(At<float>(bytes, v + 4), corners[k].y) << k;
        EXPECT_EQ(At<float>(bytes, v + 8), 0.0f);
        EXPECT_EQ(At<float>(bytes, v + 12), 1.0f);
        EXPECT_EQ(At<uint32_t>(bytes, v + 16), 0xFFFF0000u) << k;
        EXPECT_EQ(At<float>(bytes, v + 20), corners[k].u) << k;
        EXPECT_EQ(At<float>(bytes, v + 24), corners[k].v) << k;
    }
    // The second rectangle starts at vertex 4: x is 100 - 0.5, y is 480 - 5 - 0.5 = 474.5, and
    // alpha 0.5 is packed as 0x80.
    EXPECT_EQ(At<float>(bytes, 4 * 28), 99.5f);
    EXPECT_EQ(At<float>(bytes, 4 * 28 + 4), 474.5f);
    EXPECT_EQ(At<uint32_t>(bytes, 4 * 28 + 16), 0x800000FFu);
    // The current states are the caller's again.
    EXPECT_EQ(m_renderer->GetCurrentProperties(), nullptr);
    Forget(screen);
}

TEST_F(ScreenDrawing, OnlyWhatTheChangedBitsNameIsPackedAgain)
{
    NiPointer<SizedTexture> texture = new SizedTexture(16, 16);
    NiPointer<NiScreenTexture> screen = new NiScreenTexture(TexturingOf(texture));
    screen->AddScreenRect(Rect(10, 10, 4, 4, 0, 0, NiColorA(1, 1, 1, 1)));
    Draw(screen);
    const NiDX9GeometryBufferSet* set = SetOf(screen->GetRendererData());
    ASSERT_NE(set, nullptr);

    // Moved without saying so: the old position stays, the rectangle is
    // still drawn.
    NiScreenTexture::ScreenRect& rect = const_cast<NiScreenTexture::ScreenRect&>(screen->GetScreenRect(0));
    // Written through the cast reference, the new values set no changed bit. The stream therefore
    // still holds 10 - 0.5 = 9.5 after the next draw.
    rect.m_usPixLeft = 50;
    rect.m_kColor = NiColorA(0, 0, 0, 0);
    Log().Clear();
    Draw(screen);
    EXPECT_EQ(At<float>(fakes::StreamBytes(set), 0), 9.5f);
    EXPECT_EQ(Log().Count("DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"), 1u);

    // Positions named: positions packed, the colour left as it was.
    screen->MarkAsChanged(NiScreenTexture::CHANGED_POSITIONS);
    Draw(screen);
    std::vector<uint8_t> bytes = fakes::StreamBytes(set);
    EXPECT_EQ(At<float>(bytes, 0), 49.5f);
    // The rectangle's colour is 0 by now, but no bit named the colours, so the white of the first
    // packing remains.
    EXPECT_EQ(At<uint32_t>(bytes, 16), 0xFFFFFFFFu);
    EXPECT_EQ(screen->GetChangedFlags(), 0u);

    // A third rectangle does not fit the stream: everything again, and the
    // index list grows with it.
    screen->AddScreenRect(Rect(0, 0, 1, 1, 0, 0, NiColorA(1, 1, 1, 1)));
    screen->AddScreenRect(Rect(1, 1, 1, 1, 0, 0, NiColorA(1, 1, 1, 1)));
    Log().Clear();
    Draw(screen);
    // Fetched again, as the draw that had to make room may have given the screen texture another
    // buffer set.
    set = SetOf(screen->GetRendererData());
    bytes = fakes::StreamBytes(set);
    // The colour changed earlier without a bit arrives now, because the larger stream is packed in
    // full.
    EXPECT_EQ(At<uint32_t>(bytes, 16), 0u);
    // Three rectangles × 6 indices = 18, drawn as 12 vertices and 6 triangles.
    EXPECT_EQ(IndexList(set).size(), 18u);
    EXPECT_EQ(Log().Count("DrawIndexedPrimitive(4, 0, 0, 12, 0, 6)"), 1u);
    EXPECT_EQ(Log().Count("error: "), 0u);
    Forget(screen);
}

TEST_F(ScreenDrawing, NothingToWrapIntoOrDivideByDrawsNothing)
{
    // A width or height of 0 would be a divisor of the texture coordinates. The last case has a
    // usable size but no base map.
    const struct {
        uint32_t width, height;
        bool texture;
    } cases[] = {{0, 16, true}, {16, 0, true}, {0, 0, true}, {16, 16, false}};
    for (const auto& c : cases) {
        NiPointer<SizedTexture> texture = new SizedTexture(c.width, c.height);
        NiPointer<NiScreenTexture> screen = new NiScreenTexture(TexturingOf(c.texture ? texture.Get() : nullptr));
        screen->AddScreenRect(Rect(-10, -10, 4, 4, 1, 1, NiColorA(1, 1, 1, 1)));
        Log().Clear();
        Draw(screen);
        EXPECT_EQ(DrawCount(), 0u) << c.width << " x " << c.height;
        // The draw gives up before a buffer set is made, so there is nothing to Forget here.
        EXPECT_EQ(screen->GetRendererData(), nullptr);
    }
    // Outside a frame, and without rectangles, nothing either.
    NiPointer<SizedTexture> texture = new SizedTexture(16, 16);
    NiPointer<NiScreenTexture> screen = new NiScreenTexture(TexturingOf(texture));
    // Inside a frame but without rectangles. The draw after it has a rectangle but no frame, and
    // the count below covers both.
    Draw(screen);
    screen->AddScreenRect(Rect(1, 1, 4, 4, 1, 1, NiColorA(1, 1, 1, 1)));
    screen->Draw(m_renderer);
    EXPECT_EQ(DrawCount(), 0u);
    EXPECT_EQ(screen->GetRendererData(), nullptr);
}

TEST_F(ScreenDrawing, APolygonLiesBetweenTheNearAndFarPlanesAndTheCameraComesBack)
{
    // Read from the device before the draw, which replaces both matrices for a while.
    const D3DMATRIX view = DeviceTransform(D3DTS_VIEW);
    const D3DMATRIX projection = DeviceTransform(D3DTS_PROJECTION);
    const NiPoint3 points[4] = {{0.25f, 0.25f, 0.0f}, {0.75f, 0.25f, 0.5f}, {0.75f, 0.75f, 1.0f}, {0.25f, 0.75f, 0.0f}};
    const NiColorA colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(4, points, nullptr, colours);
    m_renderer->BeginFrame();
    polygon->Draw(m_renderer);
    // A fan of two triangles, with view and projection set before it and
    // set back after it.
    const std::vector<std::string> lines = Log().Lines();
    // 0 also means not found. A real draw cannot be at 0, because the transforms must be logged
    // before it.
    size_t draw = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("DrawPrimitive(6, ", 0) == 0)
            draw = i;
    ASSERT_GT(draw, 0u);
    // 6 in the search above is D3DPT_TRIANGLEFAN. Four vertices make 4 - 2 = 2 triangles, the last
    // argument of the call.
    EXPECT_EQ(lines[draw].substr(lines[draw].size() - 3), " 2)");
    // 2 is D3DTS_VIEW and 3 is D3DTS_PROJECTION. Each must be set exactly once on either side of
    // the draw: once to install the polygon's own, once to restore the camera's.
    for (const char* transform : {"SetTransform(2)", "SetTransform(3)"}) {
        const auto at = [&](size_t from, size_t to) {
            return std::count(lines.begin() + from, lines.begin() + to, transform);
        };
        EXPECT_EQ(at(0, draw), 1) << transform;
        EXPECT_EQ(at(draw, lines.size()), 1) << transform;
    }
    EXPECT_EQ(Log().Count("error: "), 0u);
    m_renderer->EndFrame();
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTS_VIEW), view));
    EXPECT_TRUE(SameMatrix(DeviceTransform(D3DTS_PROJECTION), projection));

    // (x, y, z) is written as (x s, y s, s) with s = near + (far - near) z.
    const std::vector<uint8_t> bytes = fakes::StreamBytes(SetOf(polygon->GetRendererData()));
    ASSERT_EQ(bytes.size(), 4u * 16u);
    // Near is 1 and far is 100, so z = 0.5 gives 1 + 99 × 0.5 = 50.5. With x and y multiplied by
    // the depth s, the perspective divide gives the original x and y back, and z does not move the
    // point on the screen.
    const float s[4] = {1.0f, 50.5f, 100.0f, 1.0f};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(At<float>(bytes, k * 16), points[k].x * s[k]) << k;
        EXPECT_FLOAT_EQ(At<float>(bytes, k * 16 + 4), points[k].y * s[k]) << k;
        EXPECT_FLOAT_EQ(At<float>(bytes, k * 16 + 8), s[k]) << k;
    }
    // Vertex 1 starts at byte 16, and its colour follows 12 bytes of position.
    EXPECT_EQ(At<uint32_t>(bytes, 16 + 12), 0xFF00FF00u);
    EXPECT_EQ(polygon->GetChangedFlags(), 0u);

    // Two vertices make no fan.
    NiPointer<NiScreenPolygon> line = new NiScreenPolygon(2, points, nullptr, nullptr);
    // Cleared so that the polygon's draw above is not counted for the line.
    Log().Clear();
    m_renderer->BeginFrame();
    line->Draw(m_renderer);
    m_renderer->EndFrame();
    EXPECT_EQ(DrawCount(), 0u);
    EXPECT_EQ(line->GetRendererData(), nullptr);
    Forget(polygon);
}

// --- The OpenGL back end, off screen through EGL

class ScreenDrawingGL : public fakes::GLRendererTest {
protected:
    void SetUp() override
    {
        GLRendererTest::SetUp();
        OpenWindow(200, 150);
    }
    uint32_t Pixel(UINT x, UINT y) { return fakes::BackBufferPixel(m_renderer->GetD3DDevice(), x, y); }
};

TEST_F(ScreenDrawingGL, ATexturedRectangleAndAPolygonLeaveTheirPixels)
{
    // Must be in place before MakeGL, so that the renderer is made on the OpenGL back end.
    ScopedBackend gl(Backend::OpenGL);
    ASSERT_NE(MakeGL(), nullptr) << "no OpenGL through EGL: " << LastError();
    // Positions below are worked out from the size the renderer reports, not from the size asked
    // for. The two checks keep the fixed pixels around (70, 20) on the target.
    const uint32_t W = m_renderer->GetScreenWidth(), H = m_renderer->GetScreenHeight();
    ASSERT_GE(W, 100u);
    ASSERT_GE(H, 100u);
    // A 4 x 4 texture: left half green, right half blue, all opaque.
    NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, PixelFormat::RGBA32(), 1);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            uint8_t* p = pixels->GetPixels(0) + (y * 4 + x) * 4;
            p[0] = 0, p[1] = x < 2 ? 255 : 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
        }
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty(pixels);
    // Without nearest filtering, green and blue could blend where the halves meet and the exact
    // colours below would not hold.
    texturing->GetBaseMap()->m_eFilter = NiTexturingProperty::FILTER_NEAREST;
    NiPointer<NiScreenTexture> screen = new NiScreenTexture(texturing);
    // One texel a pixel at (70, 20).
    screen->AddScreenRect(Rect(70, 20, 4, 4, 0, 0, NiColorA(1, 1, 1, 1)));

    const NiPoint3 corners[4] = {{0.6f, 0.1f, 0.5f}, {0.9f, 0.1f, 0.5f}, {0.9f, 0.4f, 0.5f}, {0.6f, 0.4f, 0.5f}};
    const NiColorA red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(4, corners, nullptr, red);
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty;
    // The vertex colours are taken as emissive and lighting is set to emissive alone, so the
    // polygon shows its red with no light in the scene.
    colours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    polygon->GetPropertySet()->StoreProperty(colours);

    m_renderer->SetBackgroundColor(0.0f, 0.0f, 0.0f);
    m_renderer->SetCameraData(NiPoint3(0, 0, -20), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                              NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false),
                              ViewportRect(0.0f, 1.0f, 1.0f, 0.0f));
    m_renderer->BeginFrame();
    // The black background is what the checks outside both shapes look for.
    ASSERT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH));
    screen->Draw(m_renderer);
    polygon->Draw(m_renderer);
    m_renderer->EndFrame();

    // The small rectangle shows the texture one texel a pixel.
    EXPECT_TRUE(fakes::Near(Pixel(70, 21), 0x00FF00)) << std::hex << Pixel(70, 21);
    // The rectangle covers columns 70 to 73: 70 is in the green half, 73 in the blue one, and 74
    // is the first column outside.
    EXPECT_TRUE(fakes::Near(Pixel(73, 21), 0x0000FF)) << std::hex << Pixel(73, 21);
    EXPECT_TRUE(fakes::Near(Pixel(74, 21), 0x000000)) << std::hex << Pixel(74, 21);
    // The polygon: x from 0.6 to 0.9 of the width, y from 0.1 to 0.4 of the
    // height counted from the bottom.
    const UINT px = UINT(0.75f * float(W)), py = UINT((1.0f - 0.25f) * float(H));
    EXPECT_TRUE(fakes::Near(Pixel(px, py), 0xFF0000)) << std::hex << Pixel(px, py);
    // Half the width is left of the polygon's edge at 0.6. In the next check, half the height is
    // above its upper edge at 0.4 from the bottom.
    EXPECT_TRUE(fakes::Near(Pixel(UINT(0.5f * float(W)), py), 0x000000));
    EXPECT_TRUE(fakes::Near(Pixel(px, UINT(0.5f * float(H))), 0x000000));

    m_renderer->GetGeometryGroupManager()->RemoveScreenTexture(screen);
    m_renderer->GetGeometryGroupManager()->RemoveScreenPolygon(polygon);
}

}  // namespace
