// The game's application until the game application proper replaces it:
// the game's constructor values, its "App.ini" keys and the default screen,
// and the vltr program's run options (a frame count, a screenshot, a
// background colour, the data folder).
#pragma once

#include <cstdint>
#include <string>

#include "AppScreen.h"
#include "GameOptions.h"
#include "NiApplication.h"

// What the program's own options ask of the application.
struct GameAppOptions {
    // After this many frames a key-down of Esc goes to the main window; 0
    // runs until closed.
    uint32_t m_uiFrames = 0;
    // The back buffer after frame 30, as PNG; empty for none.
    std::string m_kScreenshot;
    bool m_bBackground = false;
    float m_afBackground[3] = {0.0f, 0.0f, 0.0f};
    // The data folder, ending in a separator.
    std::string m_kDataFolder = "./";
    // Whether "App.ini" is written back when the application ends.
    bool m_bSaveSettings = true;
    // A scenario whose city is shown instead of the default screen; empty
    // for none.
    std::string m_kShowCity;
};

class SoundAssetList;
class TooltipLayer;
class ZqStringTable;

class GameApp : public NiApplication, public GameOptionsHost {
public:
    static constexpr uint32_t ICON_ID = 32525;
    static constexpr uint32_t SCREENSHOT_FRAME = 30;

    explicit GameApp(const GameAppOptions& options = {});
    ~GameApp() override;

    // The base creation, then "ShowEngineStats" shows or hides the frame
    // rate and "SkipSplashScreen" is read; with a city to show, its screen
    // becomes current (false when it cannot, the reason on the debugger
    // output).
    bool Initialize() override;
    // Screens left this frame go, then a city screen leaves (its city's
    // camera and models go while the renderer they were drawn with is still
    // there), then what Initialize made (the sound list), then the framework.
    void Shutdown() override;
    // The sound list first, then the framework's frame.
    void OnFrame() override;
    // The framework's nesting count; the sound list is paused on every
    // pausing call and resumed only when the count is back to 0.
    void SetPaused(bool paused) override;

    // The localised text of the id from "Strings.txt": a copy taken under
    // the table's lock, so the loading thread may ask too. A missing id gives
    // the table's not-found text; no table gives "<No String Table>".
    std::string GetLocalizedString(const char* id) const;

    // Shows or hides the frame-rate display and keeps the choice under
    // "ShowEngineStats"; nothing when unchanged.
    void SetShowEngineStats(bool on);
    bool GetShowEngineStats() const { return m_bShowEngineStats; }

    // Key 1 once: a second start while it plays changes nothing.
    void StartMusic();
    // Stops the music StartMusic began, over the fade-out seconds.
    void StopMusic(float fadeOut = 0.0f);

    // --- The options' host: the settings and where settings take effect
    SettingsFile* GetOptionsSettings() override { return m_pkSettings; }
    std::string GetOptionsSettingsPath() override { return m_kSettingsFileName; }
    void ApplySoundVolume(float volume) override;
    void ApplySoundEffectsEnabled(bool enabled) override;
    void ApplyMusicEnabled(bool enabled) override;
    // No game state yet: the flag is read when a game starts.
    void ApplyVignettesEnabled(bool) override {}
    // No cities are loaded before a game starts.
    void ApplyHiddenDetailMask(uint8_t) override {}

    uint32_t GetFrameCount() const { return m_uiFrameCount; }
    bool SkipSplashScreen() const { return m_bSkipSplashScreen; }
    // Whether a screenshot was written in this process.
    static bool ScreenshotWritten() { return ms_bScreenshotWritten; }

    // Makes the screen current (null: none). The new screen is entered
    // before the old one leaves; a refused Enter answers false and changes
    // nothing (the caller still owns the screen). Switching to the current
    // screen changes nothing and answers true. An old screen left from
    // inside an event handler is deleted at the end of the frame.
    static bool SetCurrentScreen(AppScreen* screen);

    // Writes the renderer's back buffer as PNG; false (reported to the
    // debugger output) when there is none or the file cannot be written.
    static bool WriteBackBuffer(const std::string& path);

    GameOptions m_options{this};
    SoundAssetList* m_soundList = nullptr;
    int32_t m_musicHandle = -1;
    ZqStringTable* m_stringTable = nullptr;
    // The panes' one tooltip, from Initialize to Shutdown.
    TooltipLayer* m_tooltipLayer = nullptr;

private:
    GameAppOptions m_kOptions;
    uint32_t m_uiFrameCount = 0;
    bool m_bSkipSplashScreen = false;
    bool m_bShowEngineStats = false;
    static bool ms_bScreenshotWritten;
};

// The options CreateApplicationObject hands the game's application.
void SetGameAppOptions(const GameAppOptions& options);
