// The sample scenario as the script tests play it: started from its tables
// with a fixed seed, and a saved game read back as the current game.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/TestPaths.h"
#include "GameData.h"
#include "platform/crt/CrtRand.h"

// The sample scenario loaded with the seed and started; null when it does
// not load. The game is the current one.
inline std::unique_ptr<GameData> StartSample(uint32_t seed)
{
    GameData::SetDataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    GameData::SetScenarioImportSeed(seed);
    crt::srand(seed);
    auto game = std::make_unique<GameData>();
    if (game->LoadGame("Scenarios\\Sample\\Scenario.csv", 3) != game.get())
        return nullptr;
    game->Start();
    return game;
}

// A saved game read into a new game, which becomes the current one.
inline std::unique_ptr<GameData> LoadSaved(const std::filesystem::path& path)
{
    auto caller = std::make_unique<GameData>();
    GameData* back = caller->LoadGame(path.string(), 3);
    if (!back || back == caller.get())
        return nullptr;
    std::unique_ptr<GameData> game(back);
    caller.reset();
    GameData::SetCurrent(game.get());
    return game;
}
