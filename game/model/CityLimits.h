// How many cities a scenario or a saved game may play, and how large their
// layouts may be together: each city's grid and scene take memory by the
// cell, so a table that names a large layout many times is refused before
// any of it is loaded. Set from bench_city_memory with the whole shipped
// data: a city with its scene and crowd costs about 47 KB a cell, so the
// largest set the limits allow (six cities of 32 x 32) loads in a few
// seconds and about 300 MB, far inside 20 s and 1 GB on a slow machine
// with the game's pictures on top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model {

inline constexpr int32_t kMaxScenarioCities = 64;
// Six cities of the largest grid (32 by 32), or many of the usual size.
inline constexpr int64_t kMaxScenarioCityCells = 6144;

// The position of the first city past the limits, with the reason in
// `why`; -1 when every city fits. `layoutFiles` holds each city's layout as
// a real path, empty for a city without one; a layout that cannot be read
// counts no cells (its city is loaded without a map).
int32_t FindCityOverLimits(const std::vector<std::string>& layoutFiles, std::string* why);

}  // namespace model
