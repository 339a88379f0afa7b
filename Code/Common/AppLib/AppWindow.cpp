// The window object: creating the main and render windows, the caption and
// the status bar.
#include "AppWindow.h"

#include "NiApplication.h"
#include "WinMain.h"

namespace {

// What the window needs of the application's display settings; without an
// application the window is a plain one.
bool AppIsFullscreen()
{
    NiApplication* app = NiApplication::GetApplication();
    return app && app->m_bFullscreen;
}
bool AppHasMenu() { return NiApplication::ms_uiMenuId != 0; }
HINSTANCE AppInstance() { return NiApplication::ms_hInstance; }

int WindowHeight(HWND window)
{
    RECT r{};
    // A null window or a failed query counts as height 0, so a caller that adds the result changes
    // nothing.
    return window && GetWindowRect(window, &r) ? int(r.bottom - r.top) : 0;
}

// Grows (or with a negative change shrinks) a window's height in place.
void ChangeHeight(HWND window, int change)
{
    RECT r{};
    if (!window || !GetWindowRect(window, &r))
        return;
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top + change, TRUE);
}

}  // namespace

// Creates no window; the handles stay null until CreateAndShow. The given size is the drawing
// area, without frame or caption, and starts out as both the render and the client size.
AppWindow::AppWindow(const char* caption, int width, int height, uint32_t statusParts, DWORD style)
    : m_kCaption(caption && *caption ? caption : kAppWindowClass),
      m_iRenderWidth(width),
      m_iRenderHeight(height),
      m_iClientWidth(width),
      m_iClientHeight(height),
      m_uiStatusParts(statusParts),
      m_uiStyle(style)
{
}

AppWindow::~AppWindow()
{
    // The main window may already have been destroyed by a close, which takes its child bar along;
    // hiding the bar would then work on dead handles.
    if (m_bStatusBarShown && IsWindow(m_hMainWindow))
        HideStatusBar();
}

HWND AppWindow::CreateAndShow(int showCommand, HWND parent)
{
    // AdjustWindowRect pushes the edges outward, so left and top can become negative; the outer
    // size is therefore taken as right minus left and bottom minus top.
    RECT outer{0, 0, m_iRenderWidth, m_iRenderHeight};
    AdjustWindowRect(&outer, m_uiStyle, AppHasMenu() ? TRUE : FALSE);
    bool fullscreen = AppIsFullscreen();
    DWORD mainStyle = fullscreen ? WS_POPUP : m_uiStyle;
    DWORD renderStyle = fullscreen ? WS_CHILD : WS_CHILD | WS_VISIBLE;

    // Windows sends WM_CREATE and other messages before this call returns, so m_hMainWindow is
    // still null while they are handled.
    m_hMainWindow = CreateWindowExA(0, kAppWindowClass, m_kCaption.c_str(), mainStyle, 0, 0,
                                    outer.right - outer.left, outer.bottom - outer.top, parent, nullptr,
                                    AppInstance(), nullptr);
    // A refused WM_CREATE leaves nothing to put a render window in.
    if (!m_hMainWindow)
        return nullptr;
    // The bar comes before the render window: the main window grows for it first, and the render
    // window then fits above it at its full requested height.
    if (m_uiStatusParts != 0)
        ShowStatusBar();
    m_hRenderWindow = CreateWindowExA(0, kAppWindowClass, nullptr, renderStyle, 0, 0, m_iRenderWidth,
                                      m_iRenderHeight, m_hMainWindow, nullptr, AppInstance(), nullptr);
    // Shown only once its children exist; UpdateWindow then paints at once without waiting for the
    // message queue.
    ShowWindow(m_hMainWindow, showCommand);
    UpdateWindow(m_hMainWindow);
    return m_hMainWindow;
}

void AppWindow::SetCaption(const char* caption)
{
    // A null caption becomes empty here, unlike in the constructor, which falls back to the class
    // name.
    m_kCaption = caption ? caption : "";
    SetWindowTextA(m_hMainWindow, m_kCaption.c_str());
}

void AppWindow::ShowStatusBar()
{
    if (AppIsFullscreen() || m_uiStatusParts == 0 || m_bStatusBarShown || !m_hMainWindow)
        return;
    // Registers the status bar's window class, without which the creation below would fail.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hMainWindow, nullptr,
                               AppInstance(), nullptr);
    if (!bar)
        return;
    // Handle and flag must be set before the height changes: the resize sends WM_SIZE straight
    // away, and the screen's layout reads both. With a bar 22 pixels high, an outer height of 600
    // becomes 622, leaving the drawing area as tall as before.
    SetStatusWindow(bar, 0);
    m_bStatusBarShown = true;
    ChangeHeight(m_hMainWindow, WindowHeight(bar));
}

void AppWindow::HideStatusBar()
{
    if (m_uiStatusParts == 0 || !m_bStatusBarShown)
        return;
    HWND bar = GetStatusWindow(0);
    // Measured first, because a destroyed window has no height to give back.
    int height = WindowHeight(bar);
    DestroyWindow(bar);
    // Cleared before the shrink, so that the layout it triggers sees no bar and gives the render
    // window the whole client height.
    SetStatusWindow(nullptr, 0);
    m_bStatusBarShown = false;
    ChangeHeight(m_hMainWindow, -height);
}

void AppWindow::SetStatusText(uint32_t part, const char* text)
{
    if (part >= m_uiStatusParts || !m_bStatusBarShown)
        return;
    HWND bar = GetStatusWindow(0);
    SendMessageA(bar, SB_SETTEXT, WPARAM(part), reinterpret_cast<LPARAM>(text));
    SendMessageA(bar, WM_PAINT, 0, 0);
}

void AppWindow::SetStatusWindow(HWND window, uint32_t index)
{
    if (index >= m_uiStatusParts)
        return;
    // make_unique zeroes the array, so slots not yet set read as null.
    if (!m_phStatusWindows)
        m_phStatusWindows = std::make_unique<HWND[]>(m_uiStatusParts);
    m_phStatusWindows[index] = window;
}

HWND AppWindow::GetStatusWindow(uint32_t index) const
{
    return m_phStatusWindows && index < m_uiStatusParts ? m_phStatusWindows[index] : nullptr;
}

int AppWindow::GetStatusBarHeight() const
{
    return m_bStatusBarShown ? WindowHeight(GetStatusWindow(0)) : 0;
}
