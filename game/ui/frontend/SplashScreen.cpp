/*
 * Shows the legal notice and moves on to the main menu. CreateLayout starts a one-shot wait, and
 * both the timer's tick and OnCommand lead to EndSplash. The pane owns the timer, which points
 * back to it, so the timer must never outlive the pane.
 */
#include "SplashScreen.h"

#include "AppWindow.h"
#include "GameApp.h"
#include "MainMenuScreen.h"
#include "gbuiBasicControl.h"

void SplashTimer::OnTimer(DWORD) { m_pPane->EndSplash(); }

SplashPane::~SplashPane()
{
    delete m_pTimer;
    m_pTimer = nullptr;
}

bool SplashPane::CreateLayout()
{
    if (!LoadLayout(kLayoutFile, "WrappersText.csv", true))
        return false;
    if (gbuiBasicControl* legal = m_layout.GetControlById(kLegalText)) {
        const GameApp* app = GameApp::Get();
        if (app)
            legal->SetText(app->GetVersionInfo().GetString(VersionInfo::kLegalCopyright).c_str());
    }
    AppWindow* window = NiApplication::ms_pkAppWindow;
    // Deleting first keeps a repeated CreateLayout from leaving a second timer running.
    delete m_pTimer;
    m_pTimer = new SplashTimer(window ? window->GetMainWindow() : nullptr, this);
    m_pTimer->Start(kElapse);
    return Show();
}

void SplashPane::HideAndDelete()
{
    delete m_pTimer;
    m_pTimer = nullptr;
    if (!IsDeletePending())
        m_layout.Clear();
    GamePane::HideAndDelete();
}

bool SplashPane::OnCommand(const gbuiEvent&)
{
    EndSplash();
    return false;
}

void SplashPane::EndSplash()
{
    // Stopped before the switch, so no later tick can build another menu.
    if (m_pTimer)
        m_pTimer->SetEnabled(false);
    auto* menu = new MainMenuScreen;
    // The switch leaves the splash: from here on `this` may be gone.
    if (!GameApp::SetCurrentScreen(menu))
        delete menu;
}

SplashScreen::SplashScreen() : FrontEndScreen(new SplashPane) {}
