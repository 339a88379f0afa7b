// "App.ini" as a person may leave it: values no window can take, words for
// numbers, bytes that are no text, a read-only file, a folder in its place.
// The game starts all the same, names the file, the key and the value it
// replaced (on the error stream and in its log) and keeps what it could
// not read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"

namespace {

std::string RandomBytes(size_t n)
{
    std::mt19937 draw(1234);
    std::string bytes;
    for (size_t i = 0; i < n; ++i)
        bytes += static_cast<char>(draw() & 0xff);
    return bytes;
}

TEST(VltrStart, SettingsTheGameCannotTakeAreNamedAndTheRestKept)
{
    const std::string random = RandomBytes(3000);
    const struct {
        const char* name;
        std::string ini;
        bool folder;
        unsigned mode;
        // Said on the error stream and in the log; empty: nothing said.
        std::string said;
        // Where the file's bytes are afterwards.
        const char* keptAs;
    } cases[] = {
        {"huge width", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 99999999999\n", false, 0644,
         "App.ini: ScreenWidth = 99999999999 is not a whole number from 320 to 16384; the default 800 is used instead",
         "App.ini"},
        {"huge height", "[ApplicationSettings]\nWindowed = 1\nScreenHeight = 100000\n", false, 0644,
         "App.ini: ScreenHeight = 100000 is not a whole number from 200 to 16384; the default 600 is used instead",
         "App.ini"},
        {"negative", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = -800\nNumBackBuffers = -1\n", false, 0644,
         "App.ini: ScreenWidth = -800 is not a whole number from 320 to 16384", "App.ini"},
        {"letters", "[ApplicationSettings]\nWindowed = 1\nScreenHeight = tall\n", false, 0644,
         "App.ini: ScreenHeight = tall is not a whole number from 200 to 16384", "App.ini"},
        {"random bytes", random, false, 0644,
         "App.ini does not read as a settings file; it is kept as ",
         "App.ini.bad"},
        {"read-only", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 800\n", false, 0444, "", "App.ini"},
        {"a folder", "", true, 0755, "App.ini is not a file; the defaults are used and it is left as it is", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::ScopedWorkFolder work;
        fakes::CopyShippedData(work.Path());
        const std::filesystem::path ini = work.Path() / "App.ini";
        if (c.folder) {
            std::filesystem::create_directory(ini);
        } else {
            work.Write("App.ini", c.ini);
            ASSERT_EQ(::chmod(ini.c_str(), c.mode), 0);
        }
        fakes::VltrProcess vltr({"--headless", "--frames", "5", "-win"}, work.Path());
        EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
        if (c.said.empty()) {
            EXPECT_EQ(vltr.Err().find("App.ini"), std::string::npos) << vltr.Err();
        } else {
            EXPECT_NE(vltr.Err().find(c.said), std::string::npos) << vltr.Err();
            EXPECT_NE(work.Read("defaultlog.html").find(c.said), std::string::npos);
        }
        if (c.keptAs) {
            EXPECT_EQ(work.Read(c.keptAs), c.ini);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(ini));
        }
        struct stat st{};
        if (!c.folder && std::string(c.keptAs) == "App.ini" && ::stat(ini.c_str(), &st) == 0) {
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
    }
}

}  // namespace
