// Controls built in code (gradient rectangle, nine-part border, background
// and foreground glyphs, text) in their normal, hot, pressed, selected and
// disabled looks, with one child clipped by its parent, the hot and pressed
// looks brought about by scripted input through the input host; drawn
// through the renderer on the OpenGL back end off screen, against
// tests/data/golden/gbui/controls.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../engine/input/FakeInput.h"
#include "../platform/GoldenImage.h"
#include "ControlStyles.h"
#include "EngineFiles.h"
#include "GoldenPixels.h"
#include "NiDX9Renderer.h"
#include "SceneRender.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiInputHost.h"
#include "gbuiInputScript.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

namespace {

constexpr uint32_t kShotWidth = 320;
constexpr uint32_t kShotHeight = 120;

// The look of each visual state: top colour, bottom colour of the gradient.
const NiColorA kLookTop[kStyleStates] = {
    {0.2f, 0.3f, 0.9f, 1}, {0.2f, 0.3f, 0.9f, 1}, {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.9f, 0.8f, 0.1f, 1},
    {0.9f, 0.5f, 0.1f, 1}, {0.9f, 0.8f, 0.1f, 1}, {0.45f, 0.45f, 0.45f, 1}, {0.45f, 0.45f, 0.45f, 1},
};

// An image of the size, every pixel from the function of (x, y).
template <class Fn>
NiPointer<NiTexture> MadeTexture(uint32_t w, uint32_t h, Fn&& rgba)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = rgba(x, y);
            pixels.insert(pixels.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return gbuitest::PixelTexture(w, h, pixels);
}

TEST(GbuiGolden, ControlsInEveryLook)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    // The input's window layer outlives the renderer's windows.
    fakes::InputFixture input;
    OffscreenSceneRenderer offscreen;
    std::string error;
    ASSERT_TRUE(offscreen.Start(kShotWidth, kShotHeight, error)) << "no OpenGL through EGL: " << error;
    NiDX9Renderer* renderer = offscreen.GetRenderer();
    gbuiScreenMetrics::Get()->SetHeight(float(kShotHeight));
    gbuiScreenMetrics::Get()->SetWidth(float(kShotWidth));
    SetGbuiRootFolder("Fonts", nullptr);
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(renderer);
    camera->FitToScreen();
    NiPointer<NiAVObject> scene = camera->GetScene();
    gbuiLib* lib = gbuiLib::Get();
    lib->SetScreenSpaceCamera(camera);
    platform::d3d9::RgbaImage image;
    bool drawn = false;
    {
        gbuitest::OwnedStyle s;
        s.style.m_focusRectangleColor = NiColorA(1, 1, 1, 1);
        RectangleStyle& rect = s.AddRectangle(0x80);
        for (int i = 0; i < kStyleStates; ++i) {
            rect.m_rectColorByState[i] = kLookTop[i];
            rect.m_rectGradientColorByState[i] = NiColorA(kLookTop[i].r * 0.3f, kLookTop[i].g * 0.3f, kLookTop[i].b * 0.3f, 1);
        }
        // A white frame three texels wide with a dark inner line around a
        // clear centre, cut in nine (the renderer takes power-of-two sides).
        BorderStyle& border = s.AddBorder(MadeTexture(16, 16, [](uint32_t x, uint32_t y) {
            const uint32_t d = std::min(std::min(x, y), std::min(15 - x, 15 - y));
            return d < 3 ? 0xFFFFFFFFu : d == 3 ? 0x202020FFu : 0x00000000u;
        }));
        border.m_borderTextureRight = border.m_borderTextureBottom = 16;
        border.m_borderMarginLeft = border.m_borderMarginTop = 5;
        border.m_borderMarginRight = border.m_borderMarginBottom = 5;
        for (int i = 0; i < kStyleStates; ++i)
            border.m_borderColorByState[i] = NiColorA(1, 1, 1, 1);
        // A checker behind, a disc in front.
        GlyphStyle& back = s.AddGlyph(false, MadeTexture(8, 8, [](uint32_t x, uint32_t y) {
            return ((x / 2 + y / 2) % 2) ? 0xFFFFFFFFu : 0x00000000u;
        }));
        back.m_glyphOffsetX = 6;
        back.m_glyphOffsetY = 6;
        GlyphStyle& front = s.AddGlyph(true, MadeTexture(8, 8, [](uint32_t x, uint32_t y) {
            const int dx = int(x) * 2 - 7, dy = int(y) * 2 - 7;
            return dx * dx + dy * dy <= 49 ? 0xFFFFFFFFu : 0x00000000u;
        }));
        front.m_glyphOffsetX = 38;
        front.m_glyphOffsetY = 6;
        for (int i = 0; i < kStyleStates; ++i)
            front.m_glyphColorByState[i] = NiColorA(1, 1, 0.6f, 1);
        s.text = std::make_unique<StringStyle>();
        s.text->SetFont("DejaVuSans.cel");
        ASSERT_NE(s.text->GetFont(), nullptr);
        s.text->m_textOffsetX = 8;
        s.text->m_textOffsetY = 24;
        s.style.m_stringStyle = s.text.get();
        // The clipped child: a plain rectangle.
        gbuitest::OwnedStyle childStyle;
        childStyle.AddRectangle();
        for (int i = 0; i < kStyleStates; ++i)
            childStyle.rectangle->m_rectColorByState[i] = NiColorA(0.1f, 0.9f, 0.9f, 1);

        const char* names[5] = {"Normal", "Hot", "Press", "Select", "Off"};
        std::vector<std::unique_ptr<gbuiBasicControl>> controls;
        for (int i = 0; i < 5; ++i) {
            controls.push_back(std::make_unique<gbuiBasicControl>(i + 1, &s.style, 4.0f + 63.0f * float(i), 10.0f,
                                                                  58.0f, 50.0f, names[i], nullptr));
            controls.back()->m_flags |= GBUI_CTRL_NO_TAB;
            controls.back()->Show(true);
        }
        // A panel clipping its child to its own area.
        gbuiBasicControl panel(10, &childStyle.style, 4, 70, 120, 40, nullptr, nullptr);
        panel.m_flags |= GBUI_CTRL_NO_TAB;
        panel.SetRect(ScreenRect(0, 120, 0, 40));
        panel.Show(true);
        gbuiBasicControl child(11, &s.style, 80, 10, 70, 40, "Cut", nullptr);
        child.m_flags |= GBUI_CTRL_NO_TAB;
        child.SetParent(&panel);
        child.Show(true);

        controls[3]->SetState(GBUI_STATE_SELECTED, false);
        controls[4]->Disable(false);

        // The pointer rests on "Hot", which then holds the pointer (as a
        // dragged control does) while the left button goes down on "Press".
        NiPointer<NiDI8InputSystem> system = input.Create();
        gbuiInputHost host(input.Window(), system);
        gbuiInputScript::Context context;
        context.host = &host;
        gbuiInputScript hover, press;
        ASSERT_TRUE(hover.Parse("move 90 30\nframe\n", &error)) << error;
        ASSERT_TRUE(press.Parse("move 160 30\ndown left 160 30\nframe\n", &error)) << error;
        hover.Run(context);
        controls[1]->SetMouseOver();
        press.Run(context);
        EXPECT_EQ(controls[1]->m_state, GBUI_STATE_HOT);
        EXPECT_EQ(controls[2]->m_state & GBUI_STATE_PRESSED, GBUI_STATE_PRESSED);
        EXPECT_TRUE(child.m_ancestoralClipRect == ScreenRect(0, 40, 0, 30));

        scene->UpdateAtTime(0.0f, false);
        scene->RefreshPropertyState();
        renderer->SetBackgroundColor(0.1f, 0.1f, 0.1f);
        drawn = offscreen.Draw(scene, camera, image, error);
        controls[1]->ClearMouseOver();
        controls.clear();
    }
    camera->SetScene(scene);
    offscreen.ReleaseScene(scene);
    gbuiLib::Destroy();
    camera = nullptr;
    gbuiScreenMetrics::Destroy();
    SetGbuiRootFolder(".", nullptr);
    ASSERT_TRUE(drawn) << error;

    ASSERT_EQ(image.width, kShotWidth);
    ASSERT_EQ(image.height, kShotHeight);
    EXPECT_TRUE(fakes::MatchesGolden("gbui/controls", image));
    using gbuitest::CountNear;
    // Inside each control's frame, left of its text, the rectangle in its
    // look's colour: normal blue, hot green, pressed red, selected yellow,
    // disabled grey.
    const gbuitest::Rgb looks[5] = {{46, 69, 206}, {46, 183, 69}, {206, 46, 46}, {206, 183, 23}, {103, 103, 103}};
    for (int i = 0; i < 5; ++i) {
        const uint32_t x0 = 4 + 63 * uint32_t(i);
        EXPECT_GT(CountNear(image, x0 + 6, 26, x0 + 12, 30, looks[i]), 15) << i;
    }
    // The frame is white on the live controls; the disabled one, whose
    // style gives it the live white, draws it dimmed over its grey.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_GT(CountNear(image, 4 + 63 * i + 1, 14, 4 + 63 * i + 2, 50, {255, 255, 255}), 30) << i;
    EXPECT_GT(CountNear(image, 4 + 63 * 4 + 1, 14, 4 + 63 * 4 + 2, 50, {170, 170, 170}), 30);
    EXPECT_EQ(CountNear(image, 4 + 63 * 4 + 1, 14, 4 + 63 * 4 + 2, 50, {255, 255, 255}), 0);
    // The clipped child shows inside the panel, and nothing of it past the
    // panel's right edge at x 124.
    EXPECT_GT(CountNear(image, 90, 86, 110, 100, {45, 67, 200}), 20);
    EXPECT_EQ(CountNear(image, 125, 80, 160, 110, {45, 67, 200}), 0);
    EXPECT_EQ(CountNear(image, 125, 80, 160, 110, {255, 255, 255}), 0);
}

// The active control's dotted focus rectangle around a pixel text on a control
// placed in fractions of the screen: it frames the text and nothing of it
// runs on right of or below the text.
TEST(GbuiGolden, FocusRectangleFramesPixelTextOnAScaledControl)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    OffscreenSceneRenderer offscreen;
    std::string error;
    ASSERT_TRUE(offscreen.Start(kShotWidth, kShotHeight, error)) << "no OpenGL through EGL: " << error;
    NiDX9Renderer* renderer = offscreen.GetRenderer();
    gbuiScreenMetrics::Get()->SetHeight(float(kShotHeight));
    gbuiScreenMetrics::Get()->SetWidth(float(kShotWidth));
    SetGbuiRootFolder("Fonts", nullptr);
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(renderer);
    camera->FitToScreen();
    NiPointer<NiAVObject> scene = camera->GetScene();
    gbuiLib* lib = gbuiLib::Get();
    lib->SetScreenSpaceCamera(camera);
    platform::d3d9::RgbaImage image;
    bool drawn = false;
    float tw = 0.0f, th = 0.0f;
    {
        gbuitest::OwnedStyle s;
        s.style.m_flags = GBUI_CTRL_SCALED;
        s.style.m_focusRectangleColor = NiColorA(1, 1, 1, 1);
        s.text = std::make_unique<StringStyle>();
        s.text->SetFont("DejaVuSans.cel");
        ASSERT_NE(s.text->GetFont(), nullptr);
        s.text->m_textOffsetX = 8;
        s.text->m_textOffsetY = 6;
        s.style.m_stringStyle = s.text.get();
        // At (40, 30) in pixels, the text at (48, 36).
        gbuiBasicControl label(1, &s.style, 0.125f, 0.25f, 0.5f, 0.25f, "Label", nullptr);
        label.Show(true);
        ASSERT_NE(label.m_pText, nullptr);
        ASSERT_FALSE(label.m_pText->IsRelative());
        label.GetTextExtent(tw, th);
        label.Activate();

        scene->UpdateAtTime(0.0f, false);
        scene->RefreshPropertyState();
        renderer->SetBackgroundColor(0.1f, 0.1f, 0.1f);
        drawn = offscreen.Draw(scene, camera, image, error);
        label.Deactivate();
    }
    camera->SetScene(scene);
    offscreen.ReleaseScene(scene);
    gbuiLib::Destroy();
    camera = nullptr;
    gbuiScreenMetrics::Destroy();
    SetGbuiRootFolder(".", nullptr);
    ASSERT_TRUE(drawn) << error;
    ASSERT_EQ(image.width, kShotWidth);
    ASSERT_EQ(image.height, kShotHeight);
    ASSERT_GT(tw, 20.0f);
    ASSERT_GT(th, 10.0f);

    using gbuitest::CountNear;
    // The frame runs from 2 pixels left of the text to 2 right of it, along
    // the text's top and bottom, dotted: every other pixel of its top edge.
    const uint32_t left = 46, top = 36, right = uint32_t(48.0f + tw + 2.0f), bottom = uint32_t(36.0f + th);
    EXPECT_GT(CountNear(image, left, top, right, top + 1, {255, 255, 255}), int(tw / 2.0f) - 3);
    EXPECT_LT(CountNear(image, left, top, right, top + 1, {255, 255, 255}), int(tw / 2.0f) + 4);
    EXPECT_GT(CountNear(image, left, top, left + 1, bottom, {255, 255, 255}), int(th / 2.0f) - 3);
    // Nothing of it right of the text on the top edge's row, nor below the
    // text on the left edge's column: the background there.
    EXPECT_EQ(CountNear(image, right + 1, top, kShotWidth, top + 1, {25, 25, 25}), int(kShotWidth - right - 1));
    EXPECT_EQ(CountNear(image, left, bottom + 1, left + 1, kShotHeight, {25, 25, 25}), int(kShotHeight - bottom - 1));
}

}  // namespace
