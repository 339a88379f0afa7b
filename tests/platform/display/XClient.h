// What the display test asks of the X server directly, kept apart from the
// test's own headers (Xlib's macros clash with them).
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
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

}  // namespace xclient
