// What the script host and the script library reach of one game: its alive
// flag, scenario folder, title, script variables and the data folder.
#pragma once

#include <filesystem>
#include <string>

#include "ScriptGame.h"

class GameData;
class StringTable;

class GameDataScriptServices final : public ScriptGameServices {
public:
    explicit GameDataScriptServices(GameData& game) : m_game(game) {}
    GameDataScriptServices(const GameDataScriptServices&) = delete;
    GameDataScriptServices& operator=(const GameDataScriptServices&) = delete;

    bool IsGameDataAlive() const override;
    std::string GetScenarioPath() const override;
    void SetScenarioPath(const std::string& path) override;
    std::string GetTitle() const override;
    StringTable* GetStringTable() override;
    std::filesystem::path GetDataRoot() const override;
    bool RoomForRecordBytes(size_t bytes) override;
    int64_t RecordByteLimit() const override;

    GameData& Game() const { return m_game; }

private:
    GameData& m_game;
};
