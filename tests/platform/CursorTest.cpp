// The pointer and the mouse capture on the headless window layer: the place
// follows dispatched mouse messages and warps, client and screen points
// convert both ways, and the capture is held and let go.
#include <gtest/gtest.h>

#include "platform/win32/Window.h"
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
