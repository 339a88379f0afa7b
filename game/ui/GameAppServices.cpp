// The application as the screens' services: each call goes to the one
// GameApp.
#include "GameAppServices.h"

#include "GameApp.h"
#include "MainMenuScreen.h"
#include "SoundAssetList.h"

namespace {

// Passes what screens ask of GameServices on to the application, looking up GameApp::Get on each
// call and keeping nothing in between. Screen changes go to a static GameApp method; the other
// calls do nothing without an application, or answer false, 0, -1, an empty string or null.
// InstallGameAppServices hands out or withdraws the one static object.
class GameAppServices : public GameServices {
public:
    bool StartGame() override { return GameApp::Get() && GameApp::Get()->StartGame(); }
    bool SaveGame(const char* name, std::string* why = nullptr) override
    {
        // A null name stops here, since GameApp::SaveGame takes a std::string and one cannot be
        // built from a null pointer.
        return GameApp::Get() && name && GameApp::Get()->SaveGame(name, why);
    }
    void ClearGame() override
    {
        if (GameApp* app = GameApp::Get())
            app->ClearGame();
    }
    int32_t GetAutosaveDays() override { return GameApp::Get() ? GameApp::Get()->m_options.GetAutosaveDays() : 0; }
    int32_t GetDebugMode() override { return GameApp::Get() ? GameApp::Get()->m_options.m_debugMode : 0; }
    bool SetCurrentScreen(AppScreen* screen) override { return GameApp::SetCurrentScreen(screen); }
    std::string GetLocalizedString(const char* id) override
    {
        return GameApp::Get() ? GameApp::Get()->GetLocalizedString(id) : std::string();
    }
    void StopMusic(float fadeOut) override
    {
        if (GameApp* app = GameApp::Get())
            app->StopMusic(fadeOut);
    }
    void SetGameToStart(const std::string& path, int32_t difficulty) override
    {
        if (GameApp* app = GameApp::Get())
            app->SetGameToStart(path, difficulty);
    }
    GameOptions* GetOptions() override { return GameApp::Get() ? &GameApp::Get()->m_options : nullptr; }
    void PlaySoundKey(int32_t key) override
    {
        GameApp* app = GameApp::Get();
        if (app && app->m_soundList)
            app->m_soundList->PlaySound(key, 1, 0.0f);
    }
    int32_t PlayLoopKey(int32_t key, float fadeIn) override
    {
        GameApp* app = GameApp::Get();
        // -1 stands for no loop when there is no application or no sound list.
        return app && app->m_soundList ? app->m_soundList->PlayLoop(key, fadeIn) : -1;
    }
    void StopLoop(int32_t handle, float fadeOut) override
    {
        GameApp* app = GameApp::Get();
        if (app && app->m_soundList)
            app->m_soundList->StopLoop(handle, fadeOut);
    }
    void ReturnToMainMenu() override
    {
        // A refused screen stays owned here and is freed; an accepted one must not be touched
        // again.
        auto* menu = new MainMenuScreen();
        if (!GameApp::SetCurrentScreen(menu))
            delete menu;
    }
};

GameAppServices g_gameAppServices;

}  // namespace

void InstallGameAppServices(bool install) { SetGameServices(install ? &g_gameAppServices : nullptr); }
