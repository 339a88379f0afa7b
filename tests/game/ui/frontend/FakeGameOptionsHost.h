// An options host over a settings object and a file in a temporary folder;
// it records what the setters apply.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameOptions.h"
#include "SettingsFile.h"

// Gives GameOptions its settings object and save path, and appends each value it applies to a
// vector. The vectors keep the order of the calls, so a test can check how often an effect was
// applied as well as its value. The folder lives as long as the host, so saved files must be read
// back before it goes.
class FakeGameOptionsHost : public GameOptionsHost {
public:
    // The process id keeps parallel test runs apart, the counter keeps hosts within one process
    // apart.
    FakeGameOptionsHost()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("game_options_" + std::to_string(::getpid()) + "_" + std::to_string(++Counter())))
    {
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "App.ini").string();
    }
    ~FakeGameOptionsHost()
    {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    SettingsFile* GetOptionsSettings() override { return m_noSettings ? nullptr : &m_settings; }
    // Asked once by each save of the settings.
    std::string GetOptionsSettingsPath() override
    {
        ++saves;
        return m_path;
    }
    void ApplySoundVolume(float volume) override { volumes.push_back(volume); }
    void ApplySoundEffectsEnabled(bool enabled) override { effects.push_back(enabled); }
    void ApplyMusicEnabled(bool enabled) override { music.push_back(enabled); }
    void ApplyVignettesEnabled(bool enabled) override { vignettes.push_back(enabled); }
    void ApplyHiddenDetailMask(uint8_t mask) override { masks.push_back(mask); }

    // The constructor makes only the folder, so the file exists only once something has written
    // it.
    bool FileWritten() const { return std::filesystem::exists(m_path); }

    SettingsFile m_settings;
    std::string m_path;
    bool m_noSettings = false;
    int saves = 0;
    std::vector<float> volumes;
    std::vector<bool> effects;
    std::vector<bool> music;
    std::vector<bool> vignettes;
    std::vector<uint8_t> masks;

private:
    static int& Counter()
    {
        static int counter = 0;
        return counter;
    }
    std::filesystem::path m_folder;
};
