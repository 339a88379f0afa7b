// The application's services as the tests set them: starts that succeed or
// fail, saves recorded with the day they were written on (or refused), the
// options read, screens switched as the application does, texts by id.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AppScreen.h"
#include "FrameEnd.h"
#include "GameData.h"
#include "GameServices.h"

class FakeGameServices : public GameServices {
public:
    FakeGameServices() { SetGameServices(this); }
    ~FakeGameServices() override { SetGameServices(nullptr); }
    FakeGameServices(const FakeGameServices&) = delete;
    FakeGameServices& operator=(const FakeGameServices&) = delete;

    bool StartGame() override
    {
        ++starts;
        return startResult;
    }
    bool SaveGame(const char* name, std::string* why = nullptr) override
    {
        const GameData* game = GameData::GetCurrent();
        saves.emplace_back(name, game ? game->DayCount : -1);
        if (!saveResult && why)
            *why = saveFailure;
        return saveResult;
    }
    void ClearGame() override { ++clears; }
    int32_t GetAutosaveDays() override { return autosaveDays; }
    int32_t GetDebugMode() override { return debugMode; }
    // As the application does: Enter first, the old screen leaves.
    bool SetCurrentScreen(AppScreen* screen) override
    {
        if (screen && screen == current)
            return true;
        if (screen && !screen->Enter())
            return false;
        AppScreen* previous = current;
        current = screen;
        if (previous)
            DeleteWhenSafe([previous] { previous->Leave(); });
        return true;
    }
    std::string GetLocalizedString(const char* id) override
    {
        auto it = strings.find(id);
        return it != strings.end() ? it->second : std::string("<") + id + ">";
    }
    void StopMusic(float fadeOut) override { musicStops.push_back(fadeOut); }
    void SetGameToStart(const std::string& path, int32_t difficulty) override
    {
        gameToStart = path;
        difficultyToStart = difficulty;
    }
    void ReturnToMainMenu() override
    {
        ++mainMenus;
        SetCurrentScreen(nullptr);
    }

    void PlaySoundKey(int32_t key) override { soundKeys.push_back(key); }
    GameOptions* GetOptions() override { return options; }

    int32_t PlayLoopKey(int32_t key, float fadeIn) override
    {
        loops.push_back({key, fadeIn});
        return 40 + static_cast<int32_t>(loops.size());
    }
    void StopLoop(int32_t handle, float fadeOut) override { loopStops.push_back({handle, fadeOut}); }
    // Key and fade-in of each loop started; handle and fade-out of each stop.
    std::vector<std::pair<int32_t, float>> loops;
    std::vector<std::pair<int32_t, float>> loopStops;

    std::vector<int32_t> soundKeys;
    // What GetOptions answers; not owned.
    GameOptions* options = nullptr;
    bool startResult = true;
    bool saveResult = true;
    // Why a refused save failed.
    std::string saveFailure = "write failed: no room left on the disk";
    int32_t autosaveDays = 7;
    int32_t debugMode = 0;
    int starts = 0;
    int clears = 0;
    // Name and day count of each save.
    std::vector<std::pair<std::string, int32_t>> saves;
    AppScreen* current = nullptr;
    std::map<std::string, std::string> strings;
    std::vector<float> musicStops;
    std::string gameToStart;
    int32_t difficultyToStart = -1;
    int mainMenus = 0;
};
