// The layouts a started game relies on, in process: the start's check names
// each shipped layout cut short (and a scenario's own), and a loading screen
// whose layout went bad after the start leaves the player on the selector
// with a box naming it, where the game once waited for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/HangLimit.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutStartCheck.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "ScenarioSelector.h"
#include "SplashScreen.h"
#include "UiTestSupport.h"
#include "platform/win32/Debug.h"

using fakes::HeadlessGame;

namespace {

namespace fs = std::filesystem;

HeadlessGame::Options MenuFirst()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<std::string>& FirstScreens()
{
    static const std::vector<std::string> screens = {SplashPane::kLayoutFile, MainMenuPane::kLayoutFile};
    return screens;
}

// Ends the test program when what it guards never ends: the faults looked
// for here are waits for ever, which no assertion would see.
class HangGuard {
public:
    explicit HangGuard(std::string what)
        : m_what(std::move(what)), m_thread([this] {
              std::unique_lock<std::mutex> lock(m_lock);
              if (!m_changed.wait_for(lock, testlimits::kHang, [this] { return m_done; })) {
                  std::fprintf(stderr, "hung: %s\n", m_what.c_str());
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::string m_what;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace

// Each shipped layout cut to half, in turn, is the one layout the start's
// check names, as unreadable; the whole set passes. A scenario's own layout
// is read too, named from the game folder.
TEST(LayoutStartCheck, EachShippedLayoutCutShortIsNamed)
{
    HeadlessGame game(MenuFirst());
    ASSERT_TRUE(game.Started()) << game.Debug();
    {
        const std::vector<std::string> problems = GameLayoutsProblems(FirstScreens());
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
    const fs::path folder = game.Folder() / "GUI" / "Layouts";
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".uil")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string whole = ReadBytes(folder / name);
        WriteBytes(folder / name, whole.substr(0, whole.size() / 2));
        const std::vector<std::string> problems = GameLayoutsProblems(FirstScreens());
        WriteBytes(folder / name, whole);
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? std::string("none") : problems.front());
        EXPECT_EQ(problems[0].rfind("GUI/Layouts/" + name + " is not a layout the game can read: ", 0), 0u)
            << problems[0];
    }
    // A scenario's layout beside a sound one of its own.
    const fs::path own = game.Folder() / "Scenarios" / "Sample" / "GUI" / "Layouts";
    fs::create_directories(own);
    const std::string nav = ReadBytes(folder / "NavPanel.uil");
    WriteBytes(own / "Sound.uil", nav);
    WriteBytes(own / "NavPanel.uil", nav.substr(0, nav.size() / 2));
    const std::vector<std::string> problems = GameLayoutsProblems(FirstScreens());
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? std::string("none") : problems.front());
    EXPECT_EQ(problems[0].rfind("Scenarios/Sample/GUI/Layouts/NavPanel.uil is not a layout the game can read: ", 0),
              0u)
        << problems[0];
}

// The loading screen's layout damaged after the start: Start starts no
// loading, the selector stays current and a box names the layout. (The
// loading thread once started all the same and the screen, refused, joined
// it while holding the toolkit's lock the thread was waiting for.)
TEST(LayoutStartCheck, ALoadingScreenThatCannotBeMadeSaysSoAndStaysOnTheSelector)
{
    HeadlessGame game(MenuFirst());
    ASSERT_TRUE(game.Started()) << game.Debug();
    const fs::path layout = game.Folder() / "GUI" / "Layouts" / LoadingScreenPane::kLayout;
    const std::string whole = ReadBytes(layout);
    WriteBytes(layout, whole.substr(0, whole.size() / 2));
    platform::ClearRecordedMessageBoxes();
    {
        HangGuard guard("Start with a damaged loading screen");
        ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
        ASSERT_NE(game.CurrentPane<ScenarioSelectorPane>(), nullptr);
        ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
        game.Frames(5);
    }
    EXPECT_NE(game.CurrentPane<ScenarioSelectorPane>(), nullptr) << game.Debug();
    EXPECT_EQ(InGameRoot::Get(), nullptr);
    bool said = false;
    for (const platform::MessageBoxRecord& box : platform::RecordedMessageBoxes())
        said = said || box.text.find(std::string("GUI/Layouts/") + LoadingScreenPane::kLayout +
                                     " is not a layout the game can read: ") != std::string::npos;
    EXPECT_TRUE(said) << game.Debug();
    // Mended, the same Start loads the game.
    WriteBytes(layout, whole);
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    EXPECT_NE(game.CurrentPane<LoadingScreenPane>(), nullptr) << game.Debug();
    EXPECT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        << game.Debug();
}
