// How many frames window devices presented: drawn, and kept (the picture
// shown already, not drawn again). Off-screen devices count none.
#pragma once

#include <cstdint>

namespace platform::d3d9 {

struct WindowFrameCounts {
    uint64_t drawn = 0;
    uint64_t kept = 0;
};
WindowFrameCounts CountedWindowFrames();

}  // namespace platform::d3d9
