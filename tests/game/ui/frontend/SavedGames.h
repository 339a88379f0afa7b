// Saved games and hall-of-fame records for the load and hall-of-fame
// screens' tests: a small game with victory conditions written whole or
// header only, with its last-write time set.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "GameData.h"
#include "Phase.h"

struct TestCondition {
    const char* description;
    bool selected;
    int32_t playerPriority;
    int32_t designerPriority = 1;
    bool completed = false;
};

// A game of that title and difficulty with the conditions; each condition's
// texts are its description with " won", " failed", " achieved" added.
inline void FillTestGame(GameData& game, const std::string& title, int32_t difficulty,
                         const std::vector<TestCondition>& conditions)
{
    game.Title = title;
    game.DifficultyLevel = difficulty;
    game.m_sReasonForEnding = "The regime fell.";
    for (const TestCondition& c : conditions) {
        auto* vc = new VictoryCondition();
        vc->DescriptionText = c.description;
        vc->SuccessText = std::string(c.description) + " won";
        vc->FailureText = std::string(c.description) + " failed";
        vc->AchievementText = std::string(c.description) + " achieved";
        vc->selectedAsVC = c.selected;
        vc->playerPriority = c.playerPriority;
        vc->designerPriority = c.designerPriority;
        vc->completed = c.completed;
        game.VictoryConditions.push_back(vc);
    }
}

// Writes `name` into `folder` (a saved game, or only its header) and dates
// it `minutes` after a fixed time. Saving makes the saved game current: the
// caller's current game is put back.
inline void WriteTestGame(const std::filesystem::path& folder, const std::string& name, int minutes,
                          const std::string& title = "Spring", int32_t difficulty = 3,
                          const std::vector<TestCondition>& conditions = {}, bool headerOnly = false)
{
    GameData* current = GameData::GetCurrent();
    std::filesystem::create_directories(folder);
    {
        GameData game;
        FillTestGame(game, title, difficulty, conditions);
        const std::string dir = folder.string() + "/";
        if (headerOnly)
            ASSERT_TRUE(game.SaveHeaderOnly(name, dir));
        else
            ASSERT_TRUE(game.SaveGame(name, dir));
    }
    GameData::SetCurrent(current);
    const auto base = std::filesystem::file_time_type(std::chrono::seconds(1700000000));
    std::filesystem::last_write_time(folder / name, base + std::chrono::minutes(minutes));
}
