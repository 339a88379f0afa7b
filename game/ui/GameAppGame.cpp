// Starting, saving and clearing the game the application holds.
#include <algorithm>
#include <cctype>
#include <memory>

#include "AssetFolderTable.h"
#include "EngineFiles.h"
#include "ErrorReporter.h"
#include "GameApp.h"
#include "GameData.h"
#include "HtmlLog.h"
#include "platform/win32/WindowSystem.h"

void GameApp::SetGameToStart(const std::string& path, int32_t difficulty)
{
    m_gameFile = path;
    m_startDifficulty = difficulty;
}

bool GameApp::StartGame()
{
    if (m_gameFile.empty() || !m_gameData)
        return false;
    // Saved games and compiled scenarios are read from a real path; the
    // data path, with its backslashes and any letter case, names them. A
    // scenario's CSV form is read by its data path.
    std::string file = m_gameFile;
    std::string lower = file;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!(lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".csv") == 0)) {
        if (const auto real = ResolveEngineFile(file.c_str(), 0))
            file = real->string();
    }
    // The loader keeps the difficulty only when the file has none, so a
    // saved game keeps its own.
    GameData* loaded = m_gameData->LoadGame(file, m_startDifficulty);
    if (!loaded) {
        // Asked to end while it loaded: nobody waits for a box.
        if (platform::win32::CloseSignalNoted())
            return false;
        // The player is back on the main menu: the box says why.
        const std::string& problem = GameData::LastScenarioProblem();
        const std::string text = "The game " + m_gameFile + " cannot be loaded: " +
                                 (problem.empty() ? std::string("not a saved game or a scenario's tables") : problem);
        GetHtmlLog().WriteText(0xff0000, text.c_str());
        ErrorReporter::Instance()->QueueReport(text.c_str(), "Scenario", ErrorReporter::kMessageBox, 0, 0);
        return false;
    }
    std::string why;
    if (!loaded->CanStart(&why)) {
        const std::string text = "The game " + m_gameFile + " cannot start: " + why;
        GetHtmlLog().WriteText(0xff0000, text.c_str());
        ErrorReporter::Instance()->QueueReport(text.c_str(), "Scenario", ErrorReporter::kMessageBox, 0, 0);
        if (loaded != m_gameData) {
            delete loaded;
            GameData::SetCurrent(m_gameData);
        }
        return false;
    }
    if (loaded != m_gameData) {
        delete m_gameData;
        m_gameData = loaded;
    }
    GameData::SetCurrent(m_gameData);
    m_gameData->Start();
    m_gameData->bVignettesEnabled = m_options.m_vignette == 0;
    m_options.ApplyCityDetail();
    return true;
}

bool GameApp::SaveGame(const std::string& name, std::string* why)
{
    if (name.empty() || !m_gameData)
        return false;
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetSaves);
    const std::string folder = folders.GetCurrentPath();
    folders.Pop(1);
    m_gameData->PrepareSave();
    // Never a file the game could not load again over a good one.
    return m_gameData->SaveLoadableGame(name, folder, why);
}

void GameApp::ClearGame()
{
    m_gameFile.clear();
    m_startDifficulty = -1;
    if (m_gameData)
        m_gameData->Clear();
}
