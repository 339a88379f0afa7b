// plotforge started on the wx back end under a test's own X server: the
// shipped sample saved as a scenario file by the editor itself, one font
// for every family, and the program's process.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "XClient.h"
#include "XvfbServer.h"
#include "platform/d3d9/ImageCompare.h"

namespace plotforge_display {

namespace fs = std::filesystem;

inline std::string FirstLine(std::string s)
{
    s = s.substr(0, s.find('\n'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    return s;
}

inline int RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A folder of the test's own, made fresh under the temporary folder and
// removed with all it holds at the end: runs side by side never meet.
class FreshFolder {
public:
    explicit FreshFolder(const std::string& tag)
    {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / ("plotforge-" + tag + "-XXXXXX")).string();
        if (!ec && mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~FreshFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    // Empty when no folder could be made.
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Whether the tools of a run on a desktop are installed: the X server,
// xdotool, a window manager and the tools that read its frames.
inline bool DesktopTools()
{
    for (const char* tool : {"Xvfb", "xdotool", "openbox", "xprop", "xwininfo"})
        if (!xclient::OnPath(tool))
            return false;
    return true;
}

// The sample saved as "Sample.scn" in a game folder under `base` (a fresh
// folder); with `gameImages` the game's own pictures (alliance symbols,
// group category icons) beside it.
inline bool MakeSavedSample(const fs::path& base, std::string* scenario, bool gameImages = false)
{
    std::error_code ec;
    if (base.empty())
        return false;
    const fs::path game = base / "vltr";
    fs::create_directories(game, ec);
    fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", game / "Scenarios",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (gameImages && !ec) {
        fs::create_directories(game / "GUI", ec);
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Images", game / "GUI" / "Images",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }
    if (ec)
        return false;
    const fs::path sample = game / "Scenarios" / "Sample";
    *scenario = (sample / "Sample.scn").string();
    const std::string command = std::string("cd ") + base.string() + " && " + VLTR_PLOTFORGE + " --headless --data " +
                                game.string() + " --save-as " + *scenario + " " + (sample / "Scenario.csv").string();
    return RunQuiet(command) == 0 && fs::exists(*scenario);
}

// Fonts: DejaVu Sans alone, from a folder holding nothing else, and every
// family asked for answered by it, so text draws alike on every machine.
inline std::string WriteFontConfig(const fs::path& base)
{
    const fs::path fonts = base / "fonts";
    std::error_code ec;
    fs::create_directories(fonts, ec);
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::create_symlink(fs::path("/usr/share/fonts/truetype/dejavu") / face, fonts / face, ec);
    const std::string path = (base / "fonts.conf").string();
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "  <dir>" << fonts.string() << "</dir>\n"
                        << "  <cachedir>" << (base / "fontcache").string() << "</cachedir>\n"
                        << "  <match target=\"pattern\"><edit name=\"family\" mode=\"assign\" binding=\"strong\">"
                           "<string>DejaVu Sans</string></edit></match>\n"
                        << "</fontconfig>\n";
    return path;
}

// The toolkit's own settings for the editor: a text box's caret drawn
// clear. It blinks, and stops blinking after some seconds, so a picture of
// a focused box would depend on when it was taken.
inline std::string WriteToolkitConfig(const fs::path& base)
{
    const fs::path config = base / "config";
    std::error_code ec;
    fs::create_directories(config / "gtk-3.0", ec);
    std::ofstream(config / "gtk-3.0" / "gtk.css") << "* { caret-color: transparent; }\n";
    return config.string();
}

struct Editor {
    pid_t pid = -1;
    int status = -1;  // waitpid's status once it ended by itself
    ~Editor() { Stop(); }
    // With `errors` the program's error stream goes to that file.
    bool Start(const fs::path& base, const std::string& display, const std::string& fonts, const std::string& scenario,
               const std::string& errors = "")
    {
        pid = fork();
        if (pid == 0) {
            if (!errors.empty()) {
                const int file = open(errors.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
                if (file < 0 || dup2(file, 2) < 0)
                    _exit(127);
                close(file);
            }
            setenv("DISPLAY", display.c_str(), 1);
            setenv("VLTR_HEADLESS", "0", 1);
            setenv("GTK_THEME", "Adwaita", 1);
            setenv("GTK_OVERLAY_SCROLLING", "0", 1);
            setenv("NO_AT_BRIDGE", "1", 1);
            // The file chooser's settings kept in memory: no settings
            // service to start, nothing written outside the test.
            setenv("GSETTINGS_BACKEND", "memory", 1);
            setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
            setenv("XDG_CONFIG_HOME", WriteToolkitConfig(base).c_str(), 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0:allocator_release_to_os_interval_ms=-1", 1);
            if (chdir(base.c_str()) != 0)
                _exit(127);
            const std::string data = (base / "vltr").string();
            execl(VLTR_PLOTFORGE, "plotforge", "--data", data.c_str(), scenario.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid > 0;
    }
    // True when it ended by itself within the time.
    bool WaitEnd(int ms)
    {
        for (int waited = 0; pid > 0 && waited < ms; waited += 50) {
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

// A grab of 0xRRGGBB pixels as an image.
inline platform::d3d9::RgbaImage ToImage(const std::vector<uint32_t>& rgb, int width, int height)
{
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
    return shot;
}

// A window grabbed whole, as 0xRRGGBB pixels.
struct Grab {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    // The part of a window at the screen's corner that lies on a screen of
    // this size (a window reaching past the screen's edge); 0 for no limit.
    int screenWidth = 0, screenHeight = 0;
    bool Take(const std::string& display, unsigned long window)
    {
        if (!xclient::WindowSize(display, window, &width, &height))
            return false;
        if (screenWidth > 0)
            width = std::min(width, screenWidth);
        if (screenHeight > 0)
            height = std::min(height, screenHeight);
        return xclient::GrabWindow(display, window, 0, 0, width, height, &rgb);
    }
    // Grabs until two grabs a quarter second apart are alike and `ready`
    // holds of them: the window shows what is checked and is done drawing.
    template <typename Ready>
    bool WaitSteady(const std::string& display, unsigned long window, Ready ready, int ms = 60000)
    {
        std::vector<uint32_t> previous;
        int previousWidth = -1;
        return xclient::WaitFor(
            [&] {
                if (!Take(display, window))
                    return false;
                const bool same = rgb == previous && width == previousWidth && ready(*this);
                previous = rgb;
                previousWidth = width;
                if (!same)
                    std::this_thread::sleep_for(std::chrono::milliseconds(225));
                return same;
            },
            ms);
    }
    bool WaitSteady(const std::string& display, unsigned long window, int ms = 60000)
    {
        return WaitSteady(display, window, [](const Grab&) { return true; }, ms);
    }
    // The lowest-then-leftmost pixel of a colour, or false.
    bool Find(uint32_t colour, int* x, int* y, bool bottom) const
    {
        bool found = false;
        for (int yy = 0; yy < height; ++yy)
            for (int xx = 0; xx < width; ++xx)
                if (rgb[size_t(yy) * size_t(width) + size_t(xx)] == colour) {
                    if (!found || (bottom && yy > *y) || (!bottom && (yy < *y || (yy == *y && xx < *x)))) {
                        *x = xx;
                        *y = yy;
                    }
                    found = true;
                }
        return found;
    }
    long Count(uint32_t colour) const { return long(std::count(rgb.begin(), rgb.end(), colour)); }
};

// A left click at a point of the window. The caller waits for what the
// click does: the server keeps the program's events in order, so the next
// click or key needs no pause, only the check of what it shows.
inline void Click(unsigned long window, int x, int y)
{
    xclient::Shell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click 1");
}

// The window's place on the screen, from xwininfo's absolute corner (right
// under a window manager too, where the window lies inside its frame).
inline bool ScreenPlace(unsigned long window, int* x, int* y)
{
    const std::string info = xclient::Shell("xwininfo -id " + std::to_string(window));
    const size_t across = info.find("Absolute upper-left X:"), down = info.find("Absolute upper-left Y:");
    return across != std::string::npos && down != std::string::npos &&
           std::sscanf(info.c_str() + across, "Absolute upper-left X: %d", x) == 1 &&
           std::sscanf(info.c_str() + down, "Absolute upper-left Y: %d", y) == 1;
}

// The window's place and size on the screen with the frame its manager
// put about it (its _NET_FRAME_EXTENTS: left, right, top, bottom); false
// when they cannot be had. Without a manager the frame is the window.
inline bool FrameRect(const std::string& display, unsigned long window, int* x, int* y, int* width, int* height)
{
    int w = 0, h = 0;
    if (!ScreenPlace(window, x, y) || !xclient::WindowSize(display, window, &w, &h))
        return false;
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents =
        xclient::Shell("xprop -display " + display + " -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    const size_t at = extents.find(" = ");
    if (at != std::string::npos)
        std::sscanf(extents.c_str() + at, " = %d, %d, %d, %d", &left, &right, &top, &bottom);
    *x -= left, *y -= top;
    *width = w + left + right, *height = h + top + bottom;
    return true;
}

// The window ids an xprop line lists after its " # ", in order.
inline std::vector<unsigned long> XpropWindows(const std::string& line)
{
    std::vector<unsigned long> ids;
    const size_t hash = line.find(" # ");
    for (size_t at = hash == std::string::npos ? line.size() : line.find("0x", hash); at < line.size();
         at = line.find("0x", at + 2))
        ids.push_back(std::stoul(line.substr(at), nullptr, 16));
    return ids;
}

// Empty when the message box `box` stands over `dialog` as a person needs
// it: the window manager keeps it with the dialog (its transient), stacks it
// above, and gives it the keys; else what is wrong, waited for a while.
inline std::string StandsOver(const std::string& display, unsigned long box, unsigned long dialog)
{
    const std::string root = "xprop -display " + display + " -root ";
    std::string wrong;
    xclient::WaitFor([&] {
        const std::vector<unsigned long> owner = XpropWindows(
            xclient::Shell("xprop -display " + display + " -id " + std::to_string(box) + " WM_TRANSIENT_FOR"));
        const std::vector<unsigned long> stack = XpropWindows(xclient::Shell(root + "_NET_CLIENT_LIST_STACKING"));
        const std::vector<unsigned long> active = XpropWindows(xclient::Shell(root + "_NET_ACTIVE_WINDOW"));
        const auto boxAt = std::find(stack.begin(), stack.end(), box);
        const auto dialogAt = std::find(stack.begin(), stack.end(), dialog);
        if (owner.size() != 1 || owner[0] != dialog)
            wrong = "the box is not the dialog's transient";
        else if (boxAt == stack.end() || dialogAt == stack.end() || boxAt < dialogAt)
            wrong = "the box is not stacked above the dialog";
        else if (active.size() != 1 || active[0] != box)
            wrong = "the box does not have the keys";
        else
            wrong.clear();
        return wrong.empty();
    }, 20000);
    return wrong;
}

// A key or chord (xdotool's names) to the window that has the focus, as a
// person's keys go.
inline void Key(const std::string& keys) { xclient::Shell("xdotool key " + keys); }
// Text typed to the focus.
inline void Type(const std::string& text, int delayMs = 20)
{
    xclient::Shell("xdotool type --delay " + std::to_string(delayMs) + " '" + text + "'");
}

// The editor on the saved sample under a server of its own, in a fresh
// folder of the run's own.
struct EditorOnSample {
    FreshFolder folder;
    fs::path base;
    std::string scenario;
    xclient::Xvfb server;
    xclient::WindowManager manager;
    std::string display;
    Editor editor;
    unsigned long window = 0;
    int formX = 0, formY = 0;

    // Set before Start: the screen's size and depth, the game's pictures
    // beside the sample, and a file for the program's error stream.
    std::string screen = "1280x1024x24";
    bool windowManager = false;  // openbox frames the windows, as on a desktop
    bool gameImages = false;
    std::string errors;  // under `base`

    // `tag` names the run's folder, for a person looking on.
    explicit EditorOnSample(const std::string& tag) : folder(tag), base(folder.Path()) {}
    ~EditorOnSample() { editor.Stop(); }
    // Empty when started, else what failed.
    std::string Start()
    {
        if (base.empty())
            return "no folder of the run's own";
        if (!MakeSavedSample(base, &scenario, gameImages))
            return "no saved sample";
        const std::string fonts = WriteFontConfig(base);
        if (!server.Start(screen))
            return "no X server";
        display = server.Display();
        setenv("DISPLAY", display.c_str(), 1);
        if (windowManager && !manager.Start(display, base.string()))
            return "no window manager";
        if (!editor.Start(base, display, fonts, scenario, errors))
            return "no editor process";
        window = xclient::WaitForWindow(display, "Sample.scn", kStartMs);
        if (!window)
            return "no editor window";
        // The form drawn and done drawing; its corner from the inflation
        // gauge's lowest red pixel, as the main form's own test finds it.
        int redX = 0, redY = 0;
        // The form may reach past a small screen's foot: what shows of it.
        std::sscanf(screen.c_str(), "%dx%d", &form.screenWidth, &form.screenHeight);
        if (!form.WaitSteady(display, window, [&](const Grab& g) { return g.Find(0xFF0000, &redX, &redY, true); },
                             kStartMs))
            return "no inflation gauge drawn on the form";
        formX = redX - 48;
        formY = redY + 1 - 562;
        return "";
    }
    // Clicks the middle of a form button at (x, y), 150 wide and 23 high.
    void ClickFormButton(int x, int y) { Click(window, formX + x + 75, formY + y + 11); }

    // The visible window titled exactly `title` once it is drawn and done
    // drawing; 0 when none came.
    unsigned long WaitForDialog(const std::string& title, Grab* shown = nullptr)
    {
        const unsigned long dialog = xclient::WaitForWindow(display, "^" + title + "$", kStartMs);
        Grab grab;
        if (!dialog || !grab.WaitSteady(display, dialog, kStartMs))
            return 0;
        if (shown)
            *shown = grab;
        return dialog;
    }
    // What the focused text box holds, copied as a person copies it (Ctrl+A,
    // Ctrl+C) and read back from the clipboard; false when nothing came.
    bool CopyFocusedText(std::string* text)
    {
        Key("ctrl+a ctrl+c");
        return xclient::ClipboardText(display, text);
    }
    // Opens `path` in the file chooser `chooser` (an "Open" one, its file
    // list in front): "/" opens its location box, the path is pasted over
    // what the box holds, and Return is pressed once the box holds the path
    // and nothing else. Typed key by key, the path would meet the box's
    // completion: each folder along the path is read while the keys come,
    // and once it has been read the box adds, unselected, the common start
    // of the names that begin with what was typed of the next one, so the
    // keys after land behind that. Empty when Return was pressed, else what
    // the box held.
    std::string OpenInChooser(unsigned long chooser, const std::string& path)
    {
        std::string holds;
        Type("/");
        if (!xclient::WaitFor([&] { return CopyFocusedText(&holds) && holds.rfind('/', 0) == 0; }, kStartMs))
            return "no location box: " + holds;
        {
            xclient::ClipboardOffer offer(display, path);
            if (!offer.Offered())
                return "the clipboard could not be had";
            Key("ctrl+a ctrl+v");
            if (!xclient::WaitFor([&] { return offer.Taken() > 0; }, kStartMs))
                return "the chooser did not paste: " + holds;
        }
        Grab pasted;
        const bool holdsPath = pasted.WaitSteady(display, chooser) &&
                               xclient::WaitFor([&] { return CopyFocusedText(&holds) && holds == path; }, kStartMs);
        if (!holdsPath)
            return "the location box holds " + holds;
        Key("Return");
        return "";
    }
    // True when no visible window is titled exactly `title` within the time.
    bool WaitGone(const std::string& title)
    {
        return xclient::WaitForWindowCount(display, "^" + title + "$", 0, kStartMs);
    }
    // Ctrl+S on the form (its title box focused by a click): true once the
    // scenario file has been written anew.
    bool SaveWithCtrlS()
    {
        const std::string before = xclient::ReadFile(scenario);
        Click(window, formX + 60, formY + 33);
        Key("ctrl+s");
        return xclient::WaitForFile(
            scenario, [&](const std::string& now) { return !now.empty() && now != before; }, kStartMs);
    }
    // The close request to the form: true when the editor ended by itself.
    bool Close()
    {
        xclient::SendDeleteWindow(display, window);
        return editor.WaitEnd(kStartMs);
    }

    // Limits for what a busy machine under the sanitizers may take.
    static constexpr int kStartMs = 90000;
    // The form as drawn once started.
    Grab form;
};

}  // namespace plotforge_display
