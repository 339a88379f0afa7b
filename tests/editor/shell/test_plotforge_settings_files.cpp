// The editor's settings file as a person may leave it: in a folder made
// read-only it is not written and the error stream says so; a file of
// bytes that are no text is kept aside as "Plotforge.ini.bad" before a
// clean one is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlotforgeFixture.h"
#include "editor/shell/PlotforgeApp.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/registry/Registry.h"

namespace {

using namespace plotforge_fixture;

// Moves the process into a folder for the length of one test, so that the file names the editor
// uses without a path land there. The destructor gives back the write permission a test may have
// taken away, then the old working folder.
struct SettingsFolder {
    // Read before the constructor's body changes folder, so it holds the place to go back to.
    fs::path before = fs::current_path();
    fs::path here;
    explicit SettingsFolder(const fs::path& dir) : here(dir)
    {
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~SettingsFolder()
    {
        ::chmod(here.c_str(), 0755);
        fs::current_path(before);
    }
};

// A file that cannot be opened gives an empty string, so a missing file fails a comparison with
// expected bytes instead of stopping the test.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void SetGameFolder(const std::string& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Harrowind Ltd\\VLTR\\Paths", &key), ERROR_SUCCESS);
    // The size stored for a REG_SZ value counts its closing null, hence the one added.
    ASSERT_EQ(RegSetValueExA(key, "App", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(PlotforgeSettingsFiles, AReadOnlyFolderIsNotWrittenAndTheErrorStreamSaysSo)
{
    GameFolder g("settings-read-only");
    SettingsFolder cwd(g.base / "work");
    mfc::ScopedUi ui;
    SetGameFolder(g.game.string());
    ASSERT_EQ(::chmod(cwd.here.c_str(), 0555), 0);
    testing::internal::CaptureStderr();
    {
        // The inner block destroys the app before the error stream is read, so what it writes
        // while closing is captured too.
        CPlotforgeApp app;
        ASSERT_TRUE(app.InitInstance());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(cwd.here / "Plotforge.ini"));
    EXPECT_NE(said.find("Plotforge.ini not saved: cannot write in the folder"), std::string::npos) << said;
    EXPECT_NE(said.find("read-only"), std::string::npos) << said;
}

TEST(PlotforgeSettingsFiles, BytesThatAreNoTextAreKeptAsideBeforeACleanFileIsWritten)
{
    GameFolder g("settings-damaged");
    SettingsFolder cwd(g.base / "work");
    mfc::ScopedUi ui;
    SetGameFolder(g.game.string());
    // The length is given because the text holds null bytes: 2 + 21 + 2 + 1 + 8 = 34. Without it
    // the string would end after the 23 bytes before the first null.
    const std::string damaged("\x01\x02[ApplicationSettings]\0\0\xff garbage", 34);
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the app starts.
    std::ofstream(cwd.here / "Plotforge.ini", std::ios::binary) << damaged;
    testing::internal::CaptureStderr();
    {
        CPlotforgeApp app;
        ASSERT_TRUE(app.InitInstance());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadAll(cwd.here / "Plotforge.ini.bad"), damaged);
    EXPECT_NE(said.find("Plotforge.ini does not read as a settings file; it is kept as"), std::string::npos) << said;
    EXPECT_EQ(ReadAll(cwd.here / "Plotforge.ini").rfind("[ApplicationSettings]\nGameDirectory = ", 0), 0u);
}

}  // namespace
