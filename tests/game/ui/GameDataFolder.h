// A scratch copy of the shipped layouts, fonts and scripts as the working
// folder (the game folder) and the data folder, with the asset folders named
// and the toolkit torn down at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "AssetFolderTable.h"
#include "FrameEnd.h"
#include "NiApplication.h"
#include "tests/TestPaths.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"

class ScopedGameDataFolder {
public:
    ScopedGameDataFolder()
    {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs of the same test (two build trees on
        // one machine) out of each other's folder.
        m_root = fs::temp_directory_path() / (std::string("vltr_ui_") + info->test_suite_name() + "_" +
                                              info->name() + "_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "GUI");
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Layouts", m_root / "GUI" / "Layouts",
                 fs::copy_options::recursive);
        fs::copy_file(fs::path(VLTR_SOURCE_DIR) / "data" / "Tooltip.uil", m_root / "Tooltip.uil");
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Fonts", m_root / "Fonts", fs::copy_options::recursive);
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scripts", m_root / "Scripts", fs::copy_options::recursive);
        m_previous = fs::current_path();
        fs::current_path(m_root);
        AssetFolderTable& folders = AssetFolderTable::Instance();
        SetAssetFolders(folders);
        folders.SetRoot(".");
        SetGbuiRootFolder(".\\", nullptr);
        m_previousDataPath = GetDataPath();
        SetDataPath("./");
    }
    ~ScopedGameDataFolder()
    {
        RunFrameEndDeletes();
        gbuiLib::Destroy();
        SetDataPath(m_previousDataPath.c_str());
        AssetFolderTable::Instance().Clear();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_root);
    }
    ScopedGameDataFolder(const ScopedGameDataFolder&) = delete;
    ScopedGameDataFolder& operator=(const ScopedGameDataFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    void RemoveLayout(const char* name) { std::filesystem::remove(m_root / "GUI" / "Layouts" / name); }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    std::string m_previousDataPath;
};
