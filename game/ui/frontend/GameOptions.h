// The player's sixteen game settings, kept as integers in section "options"
// of "App.ini": read once at start-up, changed through one setter each, and
// every change saved at once and applied where it takes effect immediately.
#pragma once

#include <cstdint>
#include <string>

class SettingsFile;

// What the options reach of the application that owns them: its settings
// and the places a setting takes effect. The game application implements it.
class GameOptionsHost {
public:
    // The application's "App.ini" settings; null before they exist.
    virtual SettingsFile* GetOptionsSettings() = 0;
    // The file a setter saves the settings to; empty when the run keeps
    // none.
    virtual std::string GetOptionsSettingsPath() = 0;
    // The sound list's master volume, effects and music switches.
    virtual void ApplySoundVolume(float volume) = 0;
    virtual void ApplySoundEffectsEnabled(bool enabled) = 0;
    virtual void ApplyMusicEnabled(bool enabled) = 0;
    // The game state's vignettes-enabled flag.
    virtual void ApplyVignettesEnabled(bool enabled) = 0;
    // Every loaded city's hidden-detail mask.
    virtual void ApplyHiddenDetailMask(uint8_t mask) = 0;

protected:
    ~GameOptionsHost() = default;
};

class GameOptions {
public:
    static constexpr const char* kSettingsFile = "App.ini";
    static constexpr const char* kSection = "options";
    // Hidden-detail bits of the cities.
    static constexpr uint8_t kHideBuildings = 0x80;
    static constexpr uint8_t kHideUtilities = 0x40;
    static constexpr uint8_t kHideVegetation = 0x20;

    // Defaults; the host may be null (nothing saved or applied).
    explicit GameOptions(GameOptionsHost* host);

    // Reads section "options" (see GameOptions.cpp). Without the section an
    // empty one is added in memory, every member takes its default, and the
    // file is not written.
    void Read();

    // Each setter clamps to its range, stores, writes the value into the
    // settings, saves the whole file (a failure is logged and kept for
    // TakeSaveFailure; the member keeps the new value) and applies the
    // setting.
    void SetMessageRetention(int32_t v);
    void SetAutosave(int32_t v);
    void SetTacticsQueueRetention(int32_t v);
    void SetTurnLength(int32_t v);
    void SetResource(int32_t v);
    void SetSubmitAlert(int32_t v);
    void SetSoundLevel(int32_t v);
    void SetSoundFx(int32_t v);
    void SetMusic(int32_t v);
    void SetBuilding(int32_t v);
    void SetVehicle(int32_t v);
    void SetUtility(int32_t v);
    void SetVegetation(int32_t v);
    void SetVignette(int32_t v);
    void SetUseWindowsCursor(int32_t v);
    // Stores 1 for false and 0 for true, saved like the setters: the
    // submit-warning check box passes the current value to toggle it.
    void SetSubmitAlertInverse(bool b);

    // Why the last save of the settings failed, in the file writer's words;
    // empty when it was written, or when no save was made since the last
    // call.
    std::string TakeSaveFailure();

    // Days for the stored choice; an unexpected value gives the first period.
    int32_t GetMessageRetentionDays() const;
    int32_t GetAutosaveDays() const;
    int32_t GetTacticsQueueRetentionDays() const;

    // 0x80 building, 0x40 utility, 0x20 vegetation, handed to the cities.
    uint8_t GetCityDetailMask() const;
    void ApplyCityDetail();

    // The master volume for a sound level: (level + 1) x 0.1.
    static float VolumeForLevel(int32_t level);

    GameOptionsHost* m_pHost = nullptr;
    int32_t m_messageRetention = 0;
    int32_t m_autosave = 0;
    int32_t m_tacticsQueueRetention = 2;
    int32_t m_turnLength = 0;
    int32_t m_resource = 0;
    int32_t m_submitAlert = 0;
    int32_t m_soundLevel = 4;
    int32_t m_soundFx = 0;
    int32_t m_music = 0;
    int32_t m_building = 0;
    int32_t m_vehicle = 0;
    int32_t m_utility = 0;
    int32_t m_vegetation = 0;
    int32_t m_vignette = 0;
    int32_t m_useWindowsCursor = 0;
    int32_t m_debugMode = 0;

private:
    std::string m_saveFailure;

    void SetDefaults();
    // Stores v clamped to [low, high] in the member and saves it.
    int32_t Store(int32_t& member, const char* key, int32_t v, int32_t low, int32_t high);
    void Save(const char* key, int32_t value);
};
