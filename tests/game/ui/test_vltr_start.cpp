// Hostile files in vltr's working folder: display settings no renderer can
// honour end the start with a non-zero exit on both renderers; a pipe
// named "cmdline.txt" is skipped with a line in the log, not waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"

namespace {

TEST(VltrStart, SettingsNoRendererCanMakeAreAFailedStart)
{
    const char* const settings[] = {
        // Adapters the machine does not have.
        "[ApplicationSettings]\nAdapter = 9\nWindowed = 1\n",
        "[ApplicationSettings]\nAdapter = 63\nWindowed = 1\n",
    };
    for (const char* ini : settings) {
        for (const char* renderer : {"gl", "recording"}) {
            SCOPED_TRACE(std::string(renderer) + "\n" + ini);
            // A game folder: another one is refused before its renderer.
            fakes::ScopedWorkFolder work;
            fakes::CopyShippedData(work.Path());
            work.Write("App.ini", ini);
            fakes::VltrProcess vltr({"--headless", "--frames", "5", "--renderer", renderer}, work.Path());
            EXPECT_EQ(vltr.Wait(), 1) << vltr.Err();
            EXPECT_NE(vltr.Err().find("Renderer Creation Failed"), std::string::npos) << vltr.Err();
        }
    }
}

TEST(VltrStart, PipeNamedCommandLineFileIsSkipped)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    ASSERT_EQ(::mkfifo((work.Path() / "cmdline.txt").c_str(), 0600), 0);
    fakes::VltrProcess vltr({"--headless", "--frames", "5", "-win"}, work.Path());
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_NE(vltr.Err().find("Command-line file ./cmdline.txt is not a regular file: not read\n"),
              std::string::npos)
        << vltr.Err();
    // A headless run writes no display settings.
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini"));
}

}  // namespace
