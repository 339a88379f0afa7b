// The application's in-game services as the tests set them: starts that
// succeed or fail, saves recorded with the day they were written on (or
// refused), the options read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GameData.h"
#include "InGameServices.h"

class FakeInGameServices : public InGameServices {
public:
    FakeInGameServices() { SetInGameServices(this); }
    ~FakeInGameServices() override { SetInGameServices(nullptr); }
    FakeInGameServices(const FakeInGameServices&) = delete;
    FakeInGameServices& operator=(const FakeInGameServices&) = delete;

    bool StartGame() override
    {
        ++starts;
        return startResult;
    }
    bool SaveGame(const char* name) override
    {
        const GameData* game = GameData::GetCurrent();
        saves.emplace_back(name, game ? game->DayCount : -1);
        return saveResult;
    }
    void ClearGame() override { ++clears; }
    int32_t GetAutosaveDays() override { return autosaveDays; }
    int32_t GetDebugMode() override { return debugMode; }

    bool startResult = true;
    bool saveResult = true;
    int32_t autosaveDays = 7;
    int32_t debugMode = 0;
    int starts = 0;
    int clears = 0;
    // Name and day count of each save.
    std::vector<std::pair<std::string, int32_t>> saves;
};
