#include "MainMenuScreen.h"

#include <algorithm>
#include <string>

#include "HelpFile.h"
#include "AppWindow.h"
#include "GameApp.h"
#include "HallOfFameScreen.h"
#include "LoadSavedGameScreen.h"
#include "OptionsScreen.h"
#include "ScenarioSelector.h"
#include "SoundAssetList.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Window.h"

namespace {

// False (the screen deleted) when its Enter refused.
bool SwitchFromMenu(AppScreen* screen)
{
    if (GameApp::SetCurrentScreen(screen))
        return true;
    delete screen;
    return false;
}

}  // namespace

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
        // does not matter to the menu. A notice stands right of the button
        // column, over none of the buttons (it goes when the pointer leaves
        // the control).
        float x = event.m_position[0];
        if (const gbuiBasicControl* help = m_layout.GetControlById(kHelp)) {
            float left = 0.0f, top = 0.0f, z = 0.0f;
            help->GetScreenPosition(left, top, z);
            x = std::max(x, left + help->m_hotspot.right);
        }
        OpenHelpFile(x, event.m_position[1]);
        return true;
    }
    if (event.m_code != 1)
        return true;
    switch (event.m_controlId) {
    case kNewGame: return !SwitchFromMenu(new ScenarioSelectorScreen());
    case kLoadGame: return !SwitchFromMenu(new LoadSavedGameScreen());
    case kOptions: return !SwitchFromMenu(new OptionsScreen(false, OptionsPane::kGeneral));
    case kHallOfFame: return !SwitchFromMenu(new HallOfFameScreen());
    case kQuit:
        if (AppWindow* window = NiApplication::ms_pkAppWindow)
            SendMessageA(window->GetMainWindow(), WM_CLOSE, 0, 0);
        return true;
    default: return true;
    }
}

MainMenuScreen::MainMenuScreen() : FrontEndScreen(new MainMenuPane)
{
    if (GameApp* app = GameApp::Get())
        app->StartMusic(SoundAssetList::KEY_MUSIC);
}
