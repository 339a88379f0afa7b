// What the display test asks of the X server directly, kept apart from the
// test's own headers (Xlib's macros clash with them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xclient {

// Sends the window manager's close request for a window; false when the
// display cannot be opened.
bool SendDeleteWindow(const std::string& display, unsigned long window);
// Pixels of the window's width x height area at (x, y) that differ from
// the RGB colour; -1 when the image cannot be had.
long CountPixelsNot(const std::string& display, unsigned long window, int x, int y, int width, int height,
                    uint32_t rgb);

}  // namespace xclient
