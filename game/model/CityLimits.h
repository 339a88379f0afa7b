// How many cities a scenario or a saved game may play, and how large their
// layouts may be together: each city's grid and scene take memory by the
// cell, so a table that names a large layout many times is refused before
// any of it is loaded. Set from bench_city_memory: a city with its scene
// costs about 20 KB a cell and a few hundred KB of its own, so the
// limits hold a game's cities to a few hundred MB and every layout the
// reader takes (up to 32 x 32) can be played many times over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model {

inline constexpr int32_t kMaxScenarioCities = 64;
// Sixteen cities of the largest grid (32 by 32), or many of the usual size.
inline constexpr int64_t kMaxScenarioCityCells = 16384;

// The position of the first city past the limits, with the reason in
// `why`; -1 when every city fits. `layoutFiles` holds each city's layout as
// a real path, empty for a city without one; a layout that cannot be read
// counts no cells (its city is loaded without a map).
int32_t FindCityOverLimits(const std::vector<std::string>& layoutFiles, std::string* why);

}  // namespace model
