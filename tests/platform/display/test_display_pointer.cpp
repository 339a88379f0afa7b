// A window resized under a pointer that stays still hears where the pointer
// is, as a move: what it drew as under the pointer is worked out again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"
#include "XClient.h"
#include "XvfbServer.h"

namespace {

struct PointerSeen {
    UINT message;
    LPARAM lParam;
};
std::vector<PointerSeen> g_pointerSeen;

LRESULT PointerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE || message == WM_SIZE)
        g_pointerSeen.push_back({message, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

template <typename F>
bool PointerPumpUntil(F done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        usleep(5000);
    }
    return false;
}

// Whether a pointer move came after the first size change.
bool MoveAfterResize()
{
    bool sized = false;
    for (const PointerSeen& s : g_pointerSeen) {
        sized |= s.message == WM_SIZE;
        if (sized && s.message == WM_MOUSEMOVE)
            return true;
    }
    return false;
}

}  // namespace

TEST(DisplayPointer, AResizeUnderAStillPointerTellsWhereItIs)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (make deps installs them)";
    xclient::Xvfb server;
    ASSERT_TRUE(server.Start());
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    unsetenv("VLTR_HEADLESS");

    WNDCLASSA wc{};
    wc.lpfnWndProc = PointerProc;
    wc.lpszClassName = "Pointer Test";
    ASSERT_TRUE(RegisterClassA(&wc));
    ASSERT_TRUE(platform::win32::HasRealWindows());
    const char* caption = "VLTR pointer test";
    HWND main = CreateWindowExA(0, "Pointer Test", caption, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 400,
                                300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main);
    ShowWindow(main, SW_SHOWDEFAULT);
    UpdateWindow(main);
    std::string id;
    PointerPumpUntil([&] {
        id = xclient::Shell("xdotool search --name '" + std::string(caption) + "' 2>/dev/null | head -n1");
        return !id.empty();
    });
    ASSERT_FALSE(id.empty());
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();

    // The pointer into the window, then left alone.
    xclient::Shell("xdotool mousemove --window " + id + " 200 150");
    ASSERT_TRUE(PointerPumpUntil([] {
        for (const PointerSeen& s : g_pointerSeen)
            if (s.message == WM_MOUSEMOVE)
                return true;
        return false;
    }));
    g_pointerSeen.clear();
    // The window grows under it: a size change, then where the pointer is.
    xclient::Shell("xdotool windowsize " + id + " 600 450");
    EXPECT_TRUE(PointerPumpUntil(MoveAfterResize));
    DestroyWindow(main);
    // Let the display go before the server does.
    platform::win32::ShutdownWindowSystem();
}
