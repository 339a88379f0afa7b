// Frames on the recording device: begin, end and present, clears and their
// rectangles and flags, clear values, reading the back buffer back, and
// copying blit sources into the current target.
#include <gtest/gtest.h>

#include <cstring>

#include "NiBltSource.h"
#include "NiDX9LightBinder.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9TextureData.h"
#include "NiDX9VertexPacker.h"
#include "NiFrustum.h"
#include "NiLight.h"
#include "NiPixelData.h"
#include "NiRenderProperties.h"
#include "RenderState.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// The tests drive a renderer on an 800 by 600 recording device through clears, frame brackets,
// screen shots and blits, and check return values against the exact calls in the log. Start has to
// come first in a test: it makes the renderer and then empties the log, so creation calls are not
// counted. Faults are set after Start, which lets creation succeed before the device is reported
// lost. Expected calls are matched as text, so a change in argument order or rounding fails the
// test.
class Frames : public fakes::RendererTest {
protected:
    void Start(uint32_t extraFlags = 0)
    {
        NiDX9Renderer::CreateParams params = fakes::FullScreenParams(800, 600);
        params.flags |= extraFlags;
        ASSERT_NE(Make(params), nullptr) << LastError();
        Log().Clear();
    }
    void SetFaults(const Faults& faults) { m_rec->SetFaults(faults); }
};

// Viewport fractions run upwards while clear rectangles are left, top, right, bottom in pixels
// from the top. The inner case gives 0.25 * 800 = 200, (1 - 0.75) * 600 = 150, 0.75 * 800 = 600
// and (1 - 0.25) * 600 = 450. The colour is packed as alpha, red, green, blue, and 0.5 * 255 =
// 127.5 is cut down to 0x7F.
TEST_F(Frames, ClearRectanglesFromViewportFractions)
{
    Start();
    m_renderer->SetBackgroundColor(1.0f, 0.5f, 0.0f);
    const struct {
        ViewportRect rect;
        const char* call;
    } cases[] = {
        {ViewportRect(0.0f, 1.0f, 1.0f, 0.0f), "Clear(1, 0x1, 0xFFFF7F00, 1, 0, 0 0 800 600)"},
        {ViewportRect(0.25f, 0.75f, 0.75f, 0.25f), "Clear(1, 0x1, 0xFFFF7F00, 1, 0, 200 150 600 450)"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, since the viewport call is the same in both and would otherwise
        // count twice.
        Log().Clear();
        EXPECT_TRUE(m_renderer->ClearBuffer(&c.rect, NI_CLEAR_COLOR));
        EXPECT_EQ(Log().Count(c.call), 1u) << c.call;
        // The whole target is the viewport while clearing.
        EXPECT_EQ(Log().Count("SetViewport(0, 0, 800, 600, 0, 1)"), 1u);
    }
    Log().Clear();
    EXPECT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH | NI_CLEAR_STENCIL));
    // 0x7 joins the Direct3D bits for target (1), depth (2) and stencil (4).
    EXPECT_EQ(Log().Count("Clear(1, 0x7, 0xFFFF7F00, 1, 0, 0 0 800 600)"), 1u);
    // Reads a real pixel, so the clear is proved by its effect and not only by the logged call.
    // The value carries no alpha.
    EXPECT_EQ(fakes::BackBufferPixel(m_renderer->GetD3DDevice(), 5, 5), 0xFF7F00u);
}

TEST_F(Frames, ClearFlagsFollowTheTargetAndTheClearValues)
{
    Start(NiDX9Renderer::CREATE_NO_DEPTH);
    ASSERT_EQ(m_renderer->GetCurrentRenderTarget()->GetDepthBuffer(), nullptr);
    EXPECT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH));
    // Without a depth surface both requested bits are dropped. The call still reaches the device
    // with flags 0 and counts as a success.
    EXPECT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_STENCIL | NI_CLEAR_DEPTH));
    EXPECT_EQ(Log().Count("Clear(1, 0x1, 0xFF808080, 1, 0,"), 1u);
    EXPECT_EQ(Log().Count("Clear(1, 0x0,"), 1u);

    // Replaces the renderer with one that has a depth buffer and empties the log again.
    Start();
    m_renderer->SetDepthClear(0.5f);
    m_renderer->SetStencilClear(3);
    m_renderer->SetBackgroundColorAlpha(NiColorA(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_DEPTH | NI_CLEAR_STENCIL));
    // Depth and stencil make 0x6. The colour is still passed along although its bit is not set,
    // with alpha 0.5 packed as 0x7F.
    EXPECT_EQ(Log().Count("Clear(1, 0x6, 0x7F0000FF, 0.5, 3,"), 1u);
}

TEST_F(Frames, BackgroundColourBytes)
{
    Start();
    m_renderer->SetBackgroundColor(1.0f, 0.5f, 0.0f);
    NiColorA c;
    m_renderer->GetBackgroundColor(c);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // The colour is kept in bytes, so 0.5 comes back as 127 / 255 = 0.498. Whoever reads a colour
    // back must allow for that loss.
    EXPECT_NEAR(c.g, 0.498f, 1e-3);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST_F(Frames, BeginEndAndDisplay)
{
    Start();
    m_renderer->EndFrame();  // outside a frame: nothing
    EXPECT_EQ(Log().Count("EndScene()"), 0u);
    const uint32_t frame = m_renderer->GetVertexPacker()->GetFrameNumber();

    m_renderer->BeginFrame();
    EXPECT_TRUE(m_renderer->IsInFrame());
    // Targets cannot be changed between BeginFrame and EndFrame, not even back to the default one.
    // The same call succeeds once the frame has ended.
    EXPECT_FALSE(m_renderer->SetRenderTarget(nullptr));
    EXPECT_FALSE(m_renderer->SetIndexedRenderTarget(1, nullptr));
    m_renderer->EndFrame();
    EXPECT_FALSE(m_renderer->IsInFrame());
    EXPECT_TRUE(m_renderer->SetRenderTarget(nullptr));
    EXPECT_TRUE(m_renderer->DisplayFrame());
    EXPECT_EQ(Log().Count("BeginScene()"), 1u);
    EXPECT_EQ(Log().Count("EndScene()"), 1u);
    EXPECT_EQ(Log().Count("Present()"), 1u);
    // One whole round of begin, end and display moves the packer's frame number on by exactly one.
    EXPECT_EQ(m_renderer->GetVertexPacker()->GetFrameNumber(), frame + 1);
}

TEST_F(Frames, ANewFrameTurnsOffTheLastFramesLights)
{
    Start();
    NiPointer<DynamicEffectState> state = new DynamicEffectState;
    NiPointer<NiPointLight> light = new NiPointLight;
    state->Add(light);
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty;
    // Lights the scene outside a frame, so the light is still on when the next frame begins.
    m_renderer->GetLightBinder()->SetLighting(state, nullptr, colours);
    // Built after SetLighting, so the text uses the index the light has once it has been applied.
    const std::string off = "LightEnable(" + std::to_string(light->GetIndex()) + ", 0)";
    EXPECT_EQ(Log().Count(off), 0u);
    m_renderer->BeginFrame();
    EXPECT_EQ(Log().Count(off), 1u);
    m_renderer->EndFrame();
    // The light is a local of this test while the renderer belongs to the fixture and lives
    // longer, so the binder is told to drop it first.
    m_renderer->GetLightBinder()->RemoveLight(light);
}

TEST_F(Frames, ALostDeviceRefusesFrameOperations)
{
    Start();
    Faults faults;
    // Three lost answers for the three operations that follow. Each must stop before its device
    // call and report the failure in its own way: no open frame, or false.
    faults.lostSequence = {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICELOST};
    SetFaults(faults);
    m_renderer->BeginFrame();
    EXPECT_FALSE(m_renderer->IsInFrame());
    EXPECT_FALSE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR));
    EXPECT_FALSE(m_renderer->DisplayFrame());
    EXPECT_EQ(Log().Count("BeginScene()"), 0u);
    EXPECT_EQ(Log().Count("Clear("), 0u);
    EXPECT_EQ(Log().Count("Present()"), 0u);
}

// Takes left, right, top, bottom. This is not the left, top, right, bottom order of a Win32 RECT,
// so the case tables below have to be read with care.
NiPixelRect Rect(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    NiPixelRect r;
    r.m_iLeft = left, r.m_iRight = right, r.m_iTop = top, r.m_iBottom = bottom;
    return r;
}

TEST_F(Frames, ScreenShotRectangles)
{
    Start();
    m_renderer->SetBackgroundColor(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(m_renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR));
    // Both ends count here, so 10 to 19 is 10 pixels. Cutting to the buffer turns 790 to 900 into
    // 790 to 799, and -5 to 4 into 0 to 4, which is 5 pixels. A rectangle with nothing left gives
    // no picture at all.
    const struct {
        NiPixelRect rect;
        uint32_t width, height;  // 0: refused
    } cases[] = {
        {Rect(10, 19, 0, 9), 10, 10},         // right and bottom are inside
        {Rect(790, 900, 590, 700), 10, 10},   // cut at the far edges
        {Rect(-5, 4, -3, 1), 5, 2},           // cut at the near edges
        {Rect(800, 900, 0, 9), 0, 0},         // starts past the right
        {Rect(0, 9, 600, 700), 0, 0},         // starts below the bottom
        {Rect(19, 10, 0, 9), 0, 0},           // right left of left
        {Rect(0, 9, 9, 0), 0, 0},             // bottom above top
        {Rect(-20, -10, 0, 9), 0, 0},         // wholly left of the buffer
    };
    for (const auto& c : cases) {
        NiPointer<NiPixelData> shot = m_renderer->TakeScreenShot(&c.rect);
        SCOPED_TRACE(testing::Message() << c.rect.m_iLeft << " " << c.rect.m_iRight << " " << c.rect.m_iTop << " "
                                        << c.rect.m_iBottom);
        if (c.width == 0) {
            EXPECT_EQ(shot, nullptr);
            continue;
        }
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->GetWidth(), c.width);
        EXPECT_EQ(shot->GetHeight(), c.height);
        uint32_t last = 0;
        // The last four bytes are the bottom right pixel, so a copy that stops early is noticed.
        // Alpha is masked off before the comparison.
        std::memcpy(&last, shot->GetPixels() + shot->GetSizeInBytes() - 4, 4);
        EXPECT_EQ(last & 0xFFFFFF, 0x00FF00u);
    }
    NiPointer<NiPixelData> whole = m_renderer->TakeScreenShot(nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetWidth(), 800u);
    EXPECT_EQ(whole->GetHeight(), 600u);
}

// Makes a single-level image of four bytes per pixel with the same value everywhere. The value is
// copied in the byte order of the machine.
NiPointer<NiPixelData> Filled(uint32_t width, uint32_t height, uint32_t value)
{
    NiPointer<NiPixelData> p = new NiPixelData(width, height, PixelFormat::RGBA32(), 1);
    uint8_t* bytes = p->GetPixels();
    for (uint32_t i = 0; i < width * height; ++i)
        std::memcpy(bytes + i * 4, &value, 4);
    return p;
}

TEST_F(Frames, BlitSourcesAreClippedToSourceAndTarget)
{
    Start();
    NiPointer<NiBltSource> source = new NiBltSource;
    source->SetSourcePixelData(Filled(16, 8, 0xFF0000FF));
    // Unlike screen shots, right and bottom lie outside the rectangle here, so 4 to 4 is empty. In
    // the third case 5 columns and 2 rows remain before the edge at 800 by 600, which cuts the
    // source to 2 1 7 3. Cutting the near edges of the source does not move the destination: it
    // stays at 10 20.
    const struct {
        bool withRect;
        NiPixelRect rect;
        uint32_t x, y;
        const char* call;  // null: nothing copied
    } cases[] = {
        {false, {}, 0, 0, "UpdateSurface(0 0 16 8, 0 0)"},
        {true, Rect(-4, 40, -2, 20), 10, 20, "UpdateSurface(0 0 16 8, 10 20)"},
        {true, Rect(2, 10, 1, 5), 795, 598, "UpdateSurface(2 1 7 3, 795 598)"},
        {true, Rect(4, 4, 0, 8), 0, 0, nullptr},
        {false, {}, 800, 0, nullptr},
    };
    for (const auto& c : cases) {
        Log().Clear();
        m_renderer->CopyBltSource(source, c.withRect ? &c.rect : nullptr, c.x, c.y);
        if (c.call)
            EXPECT_EQ(Log().Count(c.call), 1u) << c.call << "\n" << testing::PrintToString(Log().Lines());
        else
            EXPECT_EQ(Log().Count("UpdateSurface("), 0u) << testing::PrintToString(Log().Lines());
    }
    EXPECT_NE(source->GetRendererData(), nullptr);  // made on first use
    // A null source must be tolerated; the check is simply that the call returns.
    m_renderer->CopyBltSource(nullptr, nullptr, 0, 0);
}

TEST_F(Frames, WBufferNeedsTheCapability)
{
    Start();
    EXPECT_TRUE(m_renderer->SetUseWBuffer(false));
    // Compared with the renderer's own flag, so the test holds whether or not the device offers a
    // w-buffer.
    EXPECT_EQ(m_renderer->SetUseWBuffer(true), (m_renderer->GetFlags() & NI_RENDERER_WBUFFER) != 0);
}

}  // namespace
