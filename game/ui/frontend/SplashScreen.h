// The splash screen: the legal notice of the version block until its timer
// (5 s) or any control event of its layout gives way to the main menu.
#pragma once

#include <cstdint>

#include "AppWindowTimer.h"
#include "GameScreens.h"
#include "ScreenPart.h"

class SplashPane;

// Ends the splash on its tick.
class SplashTimer : public AppWindowTimer {
public:
    SplashTimer(HWND window, SplashPane* pane) : AppWindowTimer(window), m_pPane(pane) {}
    void OnTimer(DWORD tickCount) override;

private:
    SplashPane* m_pPane;
};

class SplashPane : public GamePane {
public:
    static constexpr const char* kLayoutFile = "LayoutSplashScreen.uil";
    static constexpr int32_t kLegalText = 32;
    static constexpr UINT kElapse = 5000;

    ~SplashPane() override;
    // The layout, the legal notice in 32, the timer started.
    bool CreateLayout() override;
    // The timer goes first, then the layout.
    void HideAndDelete() override;
    // Every event ends the splash; false (the rest of the queue is dropped).
    bool OnCommand(const gbuiEvent& event) override;

    // Disables the timer and makes a new main menu current; when the menu
    // cannot enter, the splash stays. Nothing of the pane is touched after
    // the switch (it may have deleted the pane).
    void EndSplash();
    SplashTimer* GetTimer() const { return m_pTimer; }

private:
    SplashTimer* m_pTimer = nullptr;
};

class SplashScreen : public FrontEndScreen {
public:
    SplashScreen();
};
