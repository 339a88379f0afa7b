// The pointer and the mouse capture on the headless window layer: the place
// follows dispatched mouse messages and warps, client and screen points
// convert both ways, and the capture is held and let go.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Window.h"
#include "platform/win32/WindowImpl.h"
#include "platform/win32/WindowSystem.h"

namespace {

LRESULT CALLBACK_CursorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = CALLBACK_CursorProc;
        wc.lpszClassName = "Cursor Test";
        ASSERT_NE(RegisterClassA(&wc), 0);
        window = CreateWindowExA(0, "Cursor Test", "Main", WS_CAPTION, 30, 40, 800, 600, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_TRUE(window);
    }
    void Pump()
    {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    platform::win32::ScopedHeadlessWindows windows;
    HWND window = nullptr;
};

TEST_F(CursorTest, APointerFollowsTheMouseMessagesDispatched)
{
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 200));
    Pump();
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 240);
    ASSERT_TRUE(ScreenToClient(window, &p));
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
}

TEST_F(CursorTest, WarpsMoveThePointerAndAreLogged)
{
    EXPECT_TRUE(SetCursorPos(5, 6));
    EXPECT_TRUE(SetCursorPos(7, 8));
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    const std::vector<POINT> warps = platform::win32::CursorWarps();
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[0].x, 5);
    EXPECT_EQ(warps[1].y, 8);
    platform::win32::ClearCursorWarps();
    EXPECT_TRUE(platform::win32::CursorWarps().empty());
}

TEST_F(CursorTest, TheCaptureIsHeldUntilReleased)
{
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CursorTest, NoWindowConvertsNothing)
{
    POINT p{1, 2};
    EXPECT_FALSE(ScreenToClient(nullptr, &p));
    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_EQ(p.x, 1);
}

}  // namespace

// A device's picture stretched over a window: each window pixel is read as
// the picture's pixel drawn there (a nearest-pixel stretch samples under
// the pixel's middle), and a picture pixel warps to the middle of where it
// is drawn, so the two ways agree.
TEST(PictureScale, WindowPixelsReadAsThePicturePixelsDrawnThere)
{
    using platform::win32::PicturePixel;
    using platform::win32::WindowPixel;
    const struct {
        int window, windowSize, pictureSize, picture;
    } cases[] = {
        {867, 1000, 800, 694}, {631, 700, 600, 541},  // the O button of a stretched top bar
        {0, 1000, 800, 0},     {999, 1000, 800, 799}, {799, 800, 800, 799}, {400, 800, 800, 400},
        {0, 400, 800, 1},      {399, 400, 800, 799},  // a smaller window skips pixels
        {-1, 1000, 800, -1},   {1000, 1000, 800, 800},  // a drag beyond the edges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window) + " of " + std::to_string(c.windowSize));
        EXPECT_EQ(PicturePixel(c.window, c.windowSize, c.pictureSize), c.picture);
    }
    // Grown, every picture pixel is drawn and warps to a window pixel read
    // as itself; shrunk, every window pixel is read as a picture pixel that
    // warps back to it.
    for (int size : {800, 801, 1000, 1023, 1600})
        for (int p = 0; p < 800; ++p)
            ASSERT_EQ(PicturePixel(WindowPixel(p, size, 800), size, 800), p) << p << " in " << size;
    for (int size : {400, 640, 799})
        for (int w = 0; w < size; ++w)
            ASSERT_EQ(WindowPixel(PicturePixel(w, size, 800), size, 800), w) << w << " in " << size;
}

// The pointer over a render window whose picture is stretched (the window
// grown by a window manager) is posted in the picture's coordinates, beyond
// the window too; the program's warps go back into the window's pixels.
TEST_F(CursorTest, ThePointerOverAStretchedPictureIsReadInThePicturesPixels)
{
    HWND render = CreateWindowExA(0, "Cursor Test", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700, window, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(render);
    POINT p{867, 631};
    EXPECT_EQ(platform::win32::PointerTarget(window, &p), render);
    EXPECT_EQ(p.x, 867);
    EXPECT_EQ(p.y, 631);  // no picture noted: the window's own pixels
    platform::win32::SetWindowPicture(render, 800, 600);
    const struct {
        POINT in;
        HWND target;
        POINT out;
    } cases[] = {
        {{867, 631}, render, {694, 541}},
        {{0, 0}, render, {0, 0}},
        {{999, 699}, render, {799, 599}},
        {{1100, 750}, window, {880, 643}},  // a drag past the edge
    };
    for (const auto& c : cases) {
        POINT at = c.in;
        EXPECT_EQ(platform::win32::PointerTarget(window, &at), c.target) << c.in.x;
        EXPECT_EQ(at.x, c.out.x) << c.in.x;
        EXPECT_EQ(at.y, c.out.y) << c.in.x;
    }
    const POINT back = platform::win32::PointerToNative(window, POINT{694, 541});
    EXPECT_EQ(back.x, 868);
    EXPECT_EQ(back.y, 631);
    // The window back at the picture's size: one to one again.
    MoveWindow(render, 0, 0, 800, 600, FALSE);
    POINT same{694, 541};
    EXPECT_EQ(platform::win32::PointerTarget(window, &same), render);
    EXPECT_EQ(same.x, 694);
    EXPECT_EQ(same.y, 541);
    platform::win32::SetWindowPicture(render, 0, 0);
    POINT none{1100, 750};
    platform::win32::PointerTarget(window, &none);
    EXPECT_EQ(none.x, 1100);
}
