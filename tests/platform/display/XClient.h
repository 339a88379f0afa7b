// What the display test asks of the X server directly, kept apart from the
// test's own headers (Xlib's macros clash with them).
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace xclient {

// Sends the window manager's close request for a window; false when the
// display cannot be opened.
bool SendDeleteWindow(const std::string& display, unsigned long window);
// Pixels of the window's width x height area at (x, y) that differ from
// the RGB colour; -1 when the image cannot be had.
long CountPixelsNot(const std::string& display, unsigned long window, int x, int y, int width, int height,
                    uint32_t rgb);

// The window's width x height area at (x, y) as 0xRRGGBB values, row by
// row; false when the image cannot be had.
bool GrabWindow(const std::string& display, unsigned long window, int x, int y, int width, int height,
                std::vector<uint32_t>* rgb);
// Gives a key of no use (the highest key code with no symbol) the named
// key symbol ("Cyrillic_ka") for as long as the server runs, so a program
// started after it reads that letter from the key, however late it reads
// the key; false when no key is free or the name is unknown.
bool MapSpareKey(const std::string& display, const std::string& keysym);
// The window's size; false when it cannot be had.
bool WindowSize(const std::string& display, unsigned long window, int* width, int* height);

// Polls `ready` every 25 ms until it holds or `ms` milliseconds have passed;
// true when it held. A test that drives a window or a process waits for the
// state it checks this way, never for a fixed time: a busy machine may take
// many times longer than an idle one. The limit is generous on purpose.
inline bool WaitFor(const std::function<bool()>& ready, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

// The visible windows whose title matches the regular expression `name`
// (as xdotool's search takes it), in the order the server lists them.
std::vector<unsigned long> VisibleWindows(const std::string& display, const std::string& name);

// The first visible window whose title matches `name`, waited for; 0 when
// none showed within the time.
inline unsigned long WaitForWindow(const std::string& display, const std::string& name, int ms = 60000)
{
    unsigned long window = 0;
    WaitFor(
        [&] {
            const std::vector<unsigned long> found = VisibleWindows(display, name);
            window = found.empty() ? 0 : found.front();
            return window != 0;
        },
        ms);
    return window;
}

// Waits until exactly `count` visible windows' titles match `name`.
inline bool WaitForWindowCount(const std::string& display, const std::string& name, size_t count, int ms = 60000)
{
    return WaitFor([&] { return VisibleWindows(display, name).size() == count; }, ms);
}

// An area of a window as 0xRRGGBB values, row by row.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int px, int py) const { return rgb[size_t(py) * size_t(width) + size_t(px)]; }
    long Count(uint32_t colour) const
    {
        long n = 0;
        for (uint32_t p : rgb)
            n += p == colour;
        return n;
    }
};

// The window's whole area (nothing grabbed yet); false when its size cannot
// be had.
inline bool WholeWindow(const std::string& display, unsigned long window, Area* area)
{
    area->x = area->y = 0;
    return WindowSize(display, window, &area->width, &area->height);
}

// Grabs the area until `ready` holds of it; `area` keeps the last grab.
inline bool WaitForArea(const std::string& display, unsigned long window, Area* area,
                        const std::function<bool(const Area&)>& ready, int ms = 30000)
{
    return WaitFor(
        [&] {
            return GrabWindow(display, window, area->x, area->y, area->width, area->height, &area->rgb) &&
                   ready(*area);
        },
        ms);
}

// Grabs the area until two grabs a quarter second apart are alike and
// `ready` holds of them: the program has drawn what it shows and stopped.
inline bool WaitForSteadyArea(const std::string& display, unsigned long window, Area* area,
                              const std::function<bool(const Area&)>& ready = nullptr, int ms = 30000)
{
    std::vector<uint32_t> previous;
    return WaitFor(
        [&] {
            if (!GrabWindow(display, window, area->x, area->y, area->width, area->height, &area->rgb))
                return false;
            const bool same = area->rgb == previous && (!ready || ready(*area));
            previous = area->rgb;
            if (!same)
                std::this_thread::sleep_for(std::chrono::milliseconds(225));
            return same;
        },
        ms);
}

// Waits until the area differs from `before` (a grab of the same area).
inline bool WaitForChange(const std::string& display, unsigned long window, const Area& before, Area* after,
                          int ms = 30000)
{
    *after = before;
    return WaitForArea(display, window, after, [&](const Area& a) { return a.rgb != before.rgb; }, ms);
}

// Waits until the pixel at (x, y) of the window is the RGB colour.
inline bool WaitForPixel(const std::string& display, unsigned long window, int x, int y, uint32_t rgb,
                         int ms = 30000)
{
    return WaitFor([&] { return CountPixelsNot(display, window, x, y, 1, 1, rgb) == 0; }, ms);
}

// Text offered on the display's clipboard while the object lives, as a
// program that copied it offers it: Ctrl+V in a window of the display
// pastes it. A thread of the object's own answers the programs that ask.
class ClipboardOffer {
public:
    ClipboardOffer(const std::string& display, const std::string& text);
    ~ClipboardOffer();
    ClipboardOffer(const ClipboardOffer&) = delete;
    ClipboardOffer& operator=(const ClipboardOffer&) = delete;
    // False when the display could not be opened or the clipboard taken.
    bool Offered() const;
    // How many times a program has been given the text.
    int Taken() const;

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};

// The text on the display's clipboard, asked of the program that holds it;
// false when none gave it within `ms` milliseconds.
bool ClipboardText(const std::string& display, std::string* text, int ms = 5000);

// The file's whole contents; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Waits until the file's contents satisfy `ready` (a file written, a line
// in it).
inline bool WaitForFile(const std::string& path, const std::function<bool(const std::string&)>& ready,
                        int ms = 30000)
{
    return WaitFor([&] { return ready(ReadFile(path)); }, ms);
}

}  // namespace xclient
