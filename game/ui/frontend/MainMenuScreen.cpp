#include "MainMenuScreen.h"

#include <string>

#include "AppWindow.h"
#include "GameApp.h"
#include "ScenarioSelector.h"
#include "SoundAssetList.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Window.h"

MainMenuPane::~MainMenuPane() { m_layout.Clear(); }

bool MainMenuPane::CreateLayout()
{
    if (!LoadLayout(kLayoutFile, "WrappersText.csv", true))
        return false;
    if (gbuiBasicControl* version = m_layout.GetControlById(kVersionText)) {
        const GameApp* app = GameApp::Get();
        const std::string text = "V " + (app ? app->GetVersionInfo().m_fileVersion.m_text : std::string());
        version->SetText(text.c_str());
    }
    return Show();
}

bool MainMenuPane::OnCommand(const gbuiEvent& event)
{
    GameApp* app = GameApp::Get();
    if (event.m_code == 1 && app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    if (event.m_controlId == kHelp) {
        // Every event of the help control opens the file; the shell's answer
        // does not matter to the menu.
        ShellExecuteA(nullptr, "open", kHelpFile, "", "", SW_SHOWNORMAL);
        return true;
    }
    if (event.m_code != 1)
        return true;
    switch (event.m_controlId) {
    case kNewGame: {
        auto* selector = new ScenarioSelectorScreen();
        if (GameApp::SetCurrentScreen(selector))
            return false;
        delete selector;
        return true;
    }
    case kQuit:
        if (AppWindow* window = NiApplication::ms_pkAppWindow)
            SendMessageA(window->GetMainWindow(), WM_CLOSE, 0, 0);
        return true;
    default:
        // The load screen, the options and the hall of fame join here as
        // their screens arrive.
        return true;
    }
}

MainMenuScreen::MainMenuScreen() : FrontEndScreen(new MainMenuPane)
{
    if (GameApp* app = GameApp::Get())
        app->StartMusic(SoundAssetList::KEY_MUSIC);
}
