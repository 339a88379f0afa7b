// plotforge on the wx back end under an X server of the test's own, started
// on the shipped sample saved as a scenario file: its main form as seen on
// the screen against a golden image, the inflation gauge's exact colours,
// and a title typed by a person that Ctrl+S writes into the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "XClient.h"
#include "XvfbServer.h"
#include "platform/d3d9/ImageCompare.h"
#include "tests/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;

// A fixed place, so the map path the form shows is the same on every run.
const fs::path kBase = "/tmp/plotforge-display";

std::string FirstLine(std::string s)
{
    s = s.substr(0, s.find('\n'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    return s;
}

int RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The sample saved as a scenario file by the editor itself.
bool MakeSavedSample(std::string* scenario)
{
    std::error_code ec;
    fs::remove_all(kBase, ec);
    const fs::path game = kBase / "vltr";
    fs::create_directories(game, ec);
    fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", game / "Scenarios",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    const fs::path sample = game / "Scenarios" / "Sample";
    *scenario = (sample / "Sample.scn").string();
    const std::string command = std::string("cd ") + kBase.string() + " && " + VLTR_PLOTFORGE + " --headless --data " +
                                game.string() + " --save-as " + *scenario + " " + (sample / "Scenario.csv").string();
    return RunQuiet(command) == 0 && fs::exists(*scenario);
}

// Fonts: DejaVu Sans alone, from a folder holding nothing else, and every
// family asked for answered by it, so text draws alike on every machine.
std::string WriteFontConfig()
{
    const fs::path fonts = kBase / "fonts";
    std::error_code ec;
    fs::create_directories(fonts, ec);
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::create_symlink(fs::path("/usr/share/fonts/truetype/dejavu") / face, fonts / face, ec);
    const std::string path = (kBase / "fonts.conf").string();
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "  <dir>" << fonts.string() << "</dir>\n"
                        << "  <cachedir>" << (kBase / "fontcache").string() << "</cachedir>\n"
                        << "  <match target=\"pattern\"><edit name=\"family\" mode=\"assign\" binding=\"strong\">"
                           "<string>DejaVu Sans</string></edit></match>\n"
                        << "</fontconfig>\n";
    return path;
}

struct Editor {
    pid_t pid = -1;
    ~Editor() { Stop(); }
    bool Start(const std::string& display, const std::string& fonts, const std::string& scenario)
    {
        pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("VLTR_HEADLESS", "0", 1);
            setenv("GTK_THEME", "Adwaita", 1);
            setenv("GTK_OVERLAY_SCROLLING", "0", 1);
            setenv("NO_AT_BRIDGE", "1", 1);
            setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (chdir(kBase.c_str()) != 0)
                _exit(127);
            const std::string data = (kBase / "vltr").string();
            execl(VLTR_PLOTFORGE, "plotforge", "--data", data.c_str(), scenario.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid > 0;
    }
    // True when it ended by itself within the time.
    bool WaitEnd(int ms)
    {
        for (int waited = 0; pid > 0 && waited < ms; waited += 50) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return pid <= 0;
    }
    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        if (!WaitEnd(3000)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

// Where each of the gauge's band colours lies in the grab.
struct Band {
    uint32_t rgb;
    long count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

}  // namespace

TEST(PlotforgeDisplay, TheMainFormOfTheSavedSampleAndATitleTypedAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    // One run at a time uses the fixed folder (builds may test side by side).
    const int lock = open("/tmp/plotforge-display.lock", O_CREAT | O_RDWR, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    struct Unlock {
        int fd;
        ~Unlock() { close(fd); }
    } unlock{lock};
    std::string scenario;
    ASSERT_TRUE(MakeSavedSample(&scenario));
    const std::string fonts = WriteFontConfig();
    xclient::Xvfb server;
    ASSERT_TRUE(server.Start("1280x1024x24"));
    const std::string display = server.Display();
    setenv("DISPLAY", display.c_str(), 1);

    Editor editor;
    ASSERT_TRUE(editor.Start(display, fonts, scenario));
    const std::string found = FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name 'Sample.scn'"));
    ASSERT_FALSE(found.empty()) << "no editor window";
    const unsigned long window = std::strtoul(found.c_str(), nullptr, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    int width = 0, height = 0;
    ASSERT_TRUE(xclient::WindowSize(display, window, &width, &height));
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(xclient::GrabWindow(display, window, 0, 0, width, height, &rgb));
    platform::d3d9::RgbaImage shot;
    shot.width = uint32_t(width);
    shot.height = uint32_t(height);
    shot.pixels.resize(rgb.size() * 4);
    for (size_t i = 0; i < rgb.size(); ++i) {
        shot.pixels[i * 4 + 0] = uint8_t(rgb[i] >> 16);
        shot.pixels[i * 4 + 1] = uint8_t(rgb[i] >> 8);
        shot.pixels[i * 4 + 2] = uint8_t(rgb[i]);
        shot.pixels[i * 4 + 3] = 255;
    }
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_main_form", shot));

    // The gauge's five bands, bottom to top, in their exact colours.
    Band bands[5] = {{0xFF0000}, {0xFF8000}, {0xFFFF80}, {0x48FF48}, {0x00B400}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (Band& b : bands)
                if (rgb[size_t(y) * size_t(width) + size_t(x)] == b.rgb) {
                    ++b.count;
                    b.minX = std::min(b.minX, x);
                    b.maxX = std::max(b.maxX, x);
                    b.minY = std::min(b.minY, y);
                    b.maxY = std::max(b.maxY, y);
                }
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(bands[i].count, 500) << "band " << i;
        if (i > 0) {
            EXPECT_LT(bands[i].maxY, bands[i - 1].minY + 2) << "band " << i << " lies above band " << i - 1;
        }
    }

    // A person types a title and saves with Ctrl+S. The title box sits at
    // (10, 27) of the form; the form's left edge is the gauge's less 48.
    const int formX = bands[0].minX - 48;
    const int formY = bands[0].maxY + 1 - 562;
    const std::string w = std::to_string(window);
    xclient::Shell("xdotool mousemove --window " + w + " " + std::to_string(formX + 60) + " " +
                   std::to_string(formY + 33) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Keys go to the focus as a person's do (the toolkit ignores keys sent
    // to a window).
    xclient::Shell("xdotool key ctrl+a");
    xclient::Shell("xdotool type --delay 20 'Typed Golden Title'");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xclient::Shell("xdotool key ctrl+s");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    xclient::SendDeleteWindow(display, window);
    editor.WaitEnd(5000);
    editor.Stop();

    std::ifstream saved(scenario, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Typed Golden Title"), std::string::npos);
}
