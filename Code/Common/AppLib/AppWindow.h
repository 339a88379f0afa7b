// The application's window object: the main window, the child render window
// the renderer draws into, and the optional status bar along the bottom of
// the main window's client area.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/Window.h"

class AppWindow {
public:
    // A null or empty caption becomes the class name. The style is
    // the windowed main window's.
    AppWindow(const char* caption, int width, int height, uint32_t statusParts, DWORD style);
    // Hides a shown status bar while the main window still exists.
    virtual ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Creates the main window (popup in full screen, else the style) and the
    // render window in it (hidden in full screen), shows the status bar in a
    // window, shows the main window; answers it (null when creation failed).
    virtual HWND CreateAndShow(int showCommand, HWND parent);

    void SetCaption(const char* caption);
    const char* GetCaption() const { return m_kCaption.c_str(); }

    // Nothing in full screen, without parts, or when already shown; the main
    // window grows by the bar's height.
    void ShowStatusBar();
    // The main window shrinks by the bar's height.
    void HideStatusBar();
    // Only for a part below the part count while the bar is shown.
    void SetStatusText(uint32_t part, const char* text);
    // Kept only for an index below the part count.
    void SetStatusWindow(HWND window, uint32_t index);
    HWND GetStatusWindow(uint32_t index) const;
    // The bar's window height; 0 while it is hidden.
    int GetStatusBarHeight() const;

    HWND GetMainWindow() const { return m_hMainWindow; }
    void SetMainWindow(HWND window) { m_hMainWindow = window; }
    HWND GetRenderWindow() const { return m_hRenderWindow; }
    void SetRenderWindow(HWND window) { m_hRenderWindow = window; }
    int GetRenderWidth() const { return m_iRenderWidth; }
    int GetRenderHeight() const { return m_iRenderHeight; }
    void SetRenderSize(int width, int height)
    {
        m_iRenderWidth = width;
        m_iRenderHeight = height;
    }
    int GetClientWidth() const { return m_iClientWidth; }
    int GetClientHeight() const { return m_iClientHeight; }
    void SetClientSize(int width, int height)
    {
        m_iClientWidth = width;
        m_iClientHeight = height;
    }
    uint32_t GetStatusPartCount() const { return m_uiStatusParts; }
    bool IsStatusBarShown() const { return m_bStatusBarShown; }
    DWORD GetStyle() const { return m_uiStyle; }
    void SetStyle(DWORD style) { m_uiStyle = style; }

private:
    HWND m_hMainWindow = nullptr;
    HWND m_hRenderWindow = nullptr;
    std::unique_ptr<HWND[]> m_phStatusWindows;  // one per part; made on first use
    std::string m_kCaption;
    int m_iRenderWidth = 0;
    int m_iRenderHeight = 0;
    int m_iClientWidth = 0;
    int m_iClientHeight = 0;
    uint32_t m_uiStatusParts = 0;
    bool m_bStatusBarShown = false;
    DWORD m_uiStyle = 0;
};
