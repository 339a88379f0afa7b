// The asset folder table: one trailing backslash on every stored text, the
// stack and its current path, ids outside the table, long texts, and file
// checks that stay inside the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "AssetFolderTable.h"

namespace {

// Checks how an AssetFolderTable stores folder names and builds its current path from the root and
// a stack of pushed folder ids. The fixture gives each test a fresh table, so names, root and
// stack do not carry over from one test to the next. The last test also touches the disk, in a
// temporary folder whose subfolder it makes the process's working folder.
class AssetFolderTableTest : public ::testing::Test {
protected:
    AssetFolderTable m_table;
};

}  // namespace

TEST_F(AssetFolderTableTest, NamesKeepOneTrailingBackslash)
{
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"GUI", "GUI\\"},
        {"GUI\\", "GUI\\"},
        {"Saves\\HOF\\\\", "Saves\\HOF\\"},
        {"", "\\"},
    };
    for (const auto& c : cases) {
        m_table.SetFolderName(0, c.given);
        EXPECT_EQ(m_table.GetFolderName(0), c.stored) << c.given;
    }
    // Null is not treated like the empty text: it empties the slot, where "" had just been stored
    // as a lone backslash.
    m_table.SetFolderName(0, nullptr);
    EXPECT_EQ(m_table.GetFolderName(0), "");
}

TEST_F(AssetFolderTableTest, PushingGuiAndLayoutsOnTheRootGivesTheLayoutFolder)
{
    SetAssetFolders(m_table);
    m_table.SetRoot(".\\");
    m_table.Push(kAssetGui);
    m_table.Push(kAssetLayouts);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\GUI\\Layouts\\");
    m_table.Pop(1);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\GUI\\");
    m_table.Pop(1);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\");
    // The stored name may span two levels, so a single push adds both Saves and HOF.
    m_table.Push(kAssetHallOfFame);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\Saves\\HOF\\");
}

TEST_F(AssetFolderTableTest, IdsOutsideTheTableAreIgnoredAndPopsStopAtEmpty)
{
    SetAssetFolders(m_table);
    m_table.SetRoot(".");
    m_table.SetFolderName(15, "Elsewhere");
    m_table.SetFolderName(-1, "Elsewhere");
    EXPECT_EQ(m_table.GetFolderName(15), "");
    // Only id 7 adds text to the path, but 99 and -4 still take a place on the stack. Depth goes
    // to 3, Pop(2) brings it back to 1 with Saves intact, and Pop(5) stops at 0.
    m_table.Push(7);
    m_table.Push(99);
    m_table.Push(-4);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\Saves\\");
    // The unknown ids' own pops leave the caller's folder in place.
    m_table.Pop(2);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\Saves\\");
    m_table.Pop(5);
    EXPECT_EQ(m_table.GetDepth(), 0u);
    m_table.Pop(1);
    m_table.Pop(-3);
    EXPECT_EQ(m_table.GetCurrentPath(), ".\\");
}

TEST_F(AssetFolderTableTest, TextsKeepAtMost260Characters)
{
    const std::string longName(400, 'a');
    m_table.SetRoot(longName.c_str());
    EXPECT_EQ(m_table.GetRoot().size(), AssetFolderTable::kMaxPath);
    // The cut leaves room for the backslash, so the full length still ends in one.
    EXPECT_EQ(m_table.GetRoot().back(), '\\');
    m_table.SetFolderName(3, longName.c_str());
    m_table.Push(3);
    m_table.Push(3);
    EXPECT_EQ(m_table.GetCurrentPath().size(), AssetFolderTable::kMaxPath);
}

TEST_F(AssetFolderTableTest, FileExistsOnlyUnderTheWorkingFolder)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path temp = fs::temp_directory_path() / ("asset_folders_" + std::to_string(::getpid()));
    fs::create_directories(temp / "game" / "Saves");
    std::ofstream(temp / "game" / "Saves" / "One.sav") << "x";
    // This file exists two levels above Saves, so the later false answer for it comes from the
    // working-folder limit and not from a missing file.
    std::ofstream(temp / "Outside.sav") << "x";
    fs::current_path(temp / "game");

    SetAssetFolders(m_table);
    m_table.SetRoot(".\\");
    m_table.Push(kAssetSaves);
    EXPECT_TRUE(m_table.FileExists("One.sav"));
    // The lookup ignores case, even on a case-sensitive file system.
    EXPECT_TRUE(m_table.FileExists("one.SAV"));
    EXPECT_FALSE(m_table.FileExists("Two.sav"));
    EXPECT_FALSE(m_table.FileExists("..\\..\\Outside.sav"));
    EXPECT_FALSE(m_table.FileExists(nullptr));

    // The working folder belongs to the whole process, so it is put back before the temporary tree
    // is deleted.
    fs::current_path(previous);
    fs::remove_all(temp);
}
