// Red and blue change places in 3- and 4-byte pixels: image files keep blue
// first, textures want it last (or the other way round).
#pragma once

#include <cstddef>
#include <cstdint>

// `count` pixels from `src` to `dst` with their first and third bytes
// exchanged. `dst` may be `src` (in place); otherwise the two must not
// overlap.
void CopySwappingRedBlue24(uint8_t* dst, const uint8_t* src, size_t count);
void CopySwappingRedBlue32(uint8_t* dst, const uint8_t* src, size_t count);

inline void SwapRedBlue24(uint8_t* pixels, size_t count) { CopySwappingRedBlue24(pixels, pixels, count); }
inline void SwapRedBlue32(uint8_t* pixels, size_t count) { CopySwappingRedBlue32(pixels, pixels, count); }
