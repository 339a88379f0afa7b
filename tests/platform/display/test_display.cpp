// The real back ends on a display: an X server (Xvfb) started by the test,
// keys typed with xdotool, a window-manager close sent through Xlib, and the
// GL device drawing into the window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/dinput8/DInput8.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"
#include "XClient.h"
#include "XvfbServer.h"

namespace {

using xclient::OnPath;
using xclient::Shell;
using xclient::Xvfb;

struct Seen {
    UINT message;
    WPARAM wParam;
    HWND hwnd;
    LPARAM lParam;
    // The left Shift and Ctrl as GetKeyState answers them for the message.
    bool shift = false, ctrl = false;
};
std::vector<Seen> g_seen;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({message, wParam, hwnd, lParam, (GetKeyState(int(VK_LSHIFT)) & 0x8000) != 0,
                      (GetKeyState(int(VK_LCONTROL)) & 0x8000) != 0});
    if (message == WM_CLOSE)
        return 0;  // recorded, not obeyed
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool Seen(UINT message, WPARAM wParam)
{
    for (const auto& s : g_seen)
        if (s.message == message && s.wParam == wParam)
            return true;
    return false;
}

// Pumps the queue until the condition holds or thirty seconds pass (a busy
// machine may be slow to answer).
template <typename F>
bool PumpUntil(F done)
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

TEST(Display, WindowKeysCloseAndTheGLDeviceUnderXvfb)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (make deps installs them)";
    Xvfb server;
    ASSERT_TRUE(server.Start());
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The server has no session bus: without this, the bus library would
    // try to launch one on it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    unsetenv("VLTR_HEADLESS");

    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Tessarin Application";
    ASSERT_TRUE(RegisterClassA(&wc));
    ASSERT_TRUE(platform::win32::HasRealWindows());
    const char* caption = "VLTR display test";
    HWND main = CreateWindowExA(0, "Tessarin Application", caption, WS_CAPTION | WS_SYSMENU, 0, 0, 800, 600,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(main);
    HWND render = CreateWindowExA(0, "Tessarin Application", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, main,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(render);
    // A status bar below the render window, the main window grown for it.
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, main, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(bar);
    MoveWindow(main, 0, 0, 800, 600 + STATUSBAR_HEIGHT, TRUE);
    SendMessageA(bar, WM_SIZE, 0, MAKELPARAM(800, 600 + STATUSBAR_HEIGHT));
    ShowWindow(main, SW_SHOWDEFAULT);
    UpdateWindow(main);
    EXPECT_TRUE(Seen(WM_ACTIVATEAPP, 1));
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600 + STATUSBAR_HEIGHT);

    // The clipboard is the display's: ANSI text goes out as UTF-8, and
    // text put there outside the layer comes in before it is opened.
    {
        const std::string copied = "caf\xE9";
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, copied.size() + 1);
        ASSERT_TRUE(block);
        std::memcpy(GlobalLock(block), copied.c_str(), copied.size() + 1);
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        EXPECT_TRUE(SetClipboardData(CF_TEXT, block));
        CloseClipboard();
        char* real = SDL_GetClipboardText();
        ASSERT_TRUE(real);
        EXPECT_STREQ(real, "caf\xC3\xA9");
        SDL_free(real);
        ASSERT_EQ(SDL_SetClipboardText("d\xC3\xA9j\xC3\xA0"), 0);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        ASSERT_TRUE(OpenClipboard(nullptr));
        const char* text = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
        ASSERT_TRUE(text);
        EXPECT_STREQ(text, "d\xE9j\xE0");
        CloseClipboard();
    }

    // Find the X window by its caption and give it the keyboard: no window
    // manager runs to do so.
    std::string id;
    PumpUntil([&] {
        id = Shell("xdotool search --name '" + std::string(caption) + "' 2>/dev/null | head -n1");
        return !id.empty();
    });
    ASSERT_FALSE(id.empty());
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    Shell("xdotool windowfocus --sync " + id);

    // Esc: a key message for the window, and the key down for the input layer.
    void* out = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), DI_OK);
    auto* di = static_cast<IDirectInput8A*>(out);
    IDirectInputDevice8A* keyboard = nullptr;
    ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(main, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    Shell("xdotool keydown --window " + id + " Escape");
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_KEYDOWN, VK_ESCAPE); }));
    uint8_t keys[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_CHAR, 27); }));
    Shell("xdotool keyup --window " + id + " Escape");
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_KEYUP, VK_ESCAPE); }));
    keyboard->Release();
    di->Release();

    // A typed letter makes one character; a click goes to the child window
    // under the pointer, in its own coordinates.
    Shell("xdotool key --window " + id + " a");
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_KEYUP, 'A'); }));
    size_t typed = 0;
    for (const auto& s : g_seen)
        typed += s.message == WM_CHAR && s.wParam == 'a';
    EXPECT_EQ(typed, 1u);

    // Keys typed quicker than the program reads them (sent before the queue
    // is pumped again, so they come in one read): each message is handled
    // with the modifiers held when its key went down, a left or right one
    // as well as the plain key, and the characters a key types come right
    // after it. The keyboard device buffers the same keys.
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), DI_OK);
    di = static_cast<IDirectInput8A*>(out);
    ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(main, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 64};
    ASSERT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    DWORD flushed = 64;
    DIDEVICEOBJECTDATA events[64];
    keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &flushed, 0);
    g_seen.clear();
    Shell("xdotool key --window " + id + " shift+Tab ctrl+a b");
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_KEYUP, 'B'); }));
    auto index = [](UINT message, WPARAM wParam) {
        for (size_t i = 0; i < g_seen.size(); ++i)
            if (g_seen[i].message == message && g_seen[i].wParam == wParam)
                return int(i);
        return -1;
    };
    const int tab = index(WM_KEYDOWN, VK_TAB), letterA = index(WM_KEYDOWN, 'A'), letterB = index(WM_KEYDOWN, 'B');
    ASSERT_GE(tab, 0);
    ASSERT_GE(letterA, 0);
    ASSERT_GE(letterB, 0);
    EXPECT_TRUE(g_seen[size_t(tab)].shift);
    EXPECT_FALSE(g_seen[size_t(tab)].ctrl);
    EXPECT_TRUE(g_seen[size_t(letterA)].ctrl);
    EXPECT_FALSE(g_seen[size_t(letterA)].shift);
    EXPECT_FALSE(g_seen[size_t(letterB)].ctrl);
    EXPECT_EQ(index(WM_CHAR, 9), tab + 1);
    EXPECT_EQ(index(WM_CHAR, 1), letterA + 1);
    EXPECT_EQ(index(WM_CHAR, 'b'), letterB + 1);
    std::vector<std::pair<DWORD, DWORD>> buffered;
    DWORD count = 64;
    ASSERT_TRUE(SUCCEEDED(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)));
    for (DWORD i = 0; i < count; ++i)
        buffered.emplace_back(events[i].dwOfs, events[i].dwData);
    // xdotool lets a chord's keys go in the order it pressed them.
    const std::vector<std::pair<DWORD, DWORD>> expected = {
        {DIK_LSHIFT, 0x80}, {DIK_TAB, 0x80}, {DIK_LSHIFT, 0}, {DIK_TAB, 0}, {DIK_LCONTROL, 0x80},
        {DIK_A, 0x80},      {DIK_LCONTROL, 0}, {DIK_A, 0},    {DIK_B, 0x80}, {DIK_B, 0}};
    EXPECT_EQ(buffered, expected);
    keyboard->Release();
    di->Release();
    Shell("xdotool mousemove --window " + id + " 100 50 click 1");
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_LBUTTONUP, 0); }));
    bool clicked = false;
    for (const auto& s : g_seen)
        clicked |= s.message == WM_LBUTTONDOWN && s.hwnd == render && LOWORD(s.lParam) == 100 && HIWORD(s.lParam) == 50;
    EXPECT_TRUE(clicked);

    unsigned long xid = std::stoul(id);

    // A GL device on the render window, cleared and presented: the window
    // on the server shows that colour in every pixel, and so does the back
    // buffer read back.
    {
        platform::d3d9::ScopedBackend gl(platform::d3d9::Backend::OpenGL);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_TRUE(d3d);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.hDeviceWindow = render;
        pp.Windowed = TRUE;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, main, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        EXPECT_EQ(pp.BackBufferWidth, 800u);  // the window's size
        EXPECT_EQ(pp.BackBufferHeight, 600u);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0x33, 0x66, 0xCC), 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // The server shows the frame once it has the presented picture.
        long off = -1, bar = -1;
        xclient::WaitFor([&] {
            off = xclient::CountPixelsNot(server.Display(), xid, 0, 0, 800, 600, 0x3366CC);
            bar = xclient::CountPixelsNot(server.Display(), xid, 0, 600, 800, STATUSBAR_HEIGHT, 0x3366CC);
            return off == 0 && bar == 800 * STATUSBAR_HEIGHT;
        });
        EXPECT_EQ(off, 0);
        // The status bar under it is a plain strip.
        EXPECT_EQ(bar, 800 * STATUSBAR_HEIGHT);
        size_t wrong = 0;

        // The hardware cursor becomes SDL's colour cursor.
        IDirect3DSurface9* arrow = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &arrow, nullptr), D3D_OK);
        EXPECT_EQ(device->SetCursorProperties(0, 0, arrow), D3D_OK);
        EXPECT_FALSE(device->ShowCursor(TRUE));
        device->SetCursorPosition(400, 300, D3DCURSOR_IMMEDIATE_UPDATE);
        arrow->Release();

        IDirect3DSurface9 *back = nullptr, *copy = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        ASSERT_EQ(device->CreateOffscreenPlainSurface(800, 600, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  D3D_OK);
        ASSERT_EQ(device->GetRenderTargetData(back, copy), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
        wrong = 0;
        for (int py = 0; py < 600; ++py) {
            auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + py * locked.Pitch);
            for (int px = 0; px < 800; ++px)
                wrong += (row[px] & 0xFFFFFF) != 0x3366CC;
        }
        EXPECT_EQ(wrong, 0u);
        copy->UnlockRect();
        copy->Release();
        back->Release();
        device->Release();
        d3d->Release();
    }

    // The window manager's close, sent as a client message.
    ASSERT_TRUE(xclient::SendDeleteWindow(server.Display(), xid));
    EXPECT_TRUE(PumpUntil([] { return Seen(WM_CLOSE, 0); }));

    DestroyWindow(main);
    // Let the display go before the server does.
    platform::win32::ShutdownWindowSystem();
}

}  // namespace
