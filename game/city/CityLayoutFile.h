// The layout file (.lay) as read and written, apart from any grid: the grid
// reads a whole layout, checks it, and only then changes itself, so a
// damaged file changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CCityTileBldg.h"
#include "CCityTileNeighborhood.h"
#include "CCityTileSavedData.h"

class ZQArchive;
class ZQFileStream;

// Bounds on a layout's grid; larger sizes are damage, not cities.
inline constexpr int32_t kCityLayoutMaxSide = 64;
inline constexpr int32_t kCityLayoutMaxCells = 1024;
// The layout's version when written; any version is read.
inline constexpr int16_t kCityLayoutVersion = 4;

struct CCityLayout {
    int16_t m_iVersion = kCityLayoutVersion;
    int32_t m_iRows = 0;
    int32_t m_iCols = 0;
    // The process-wide tile id counter as the file holds it.
    uint32_t m_uiIdCounter = 0;
    std::vector<std::string> m_kTileNames;
    std::vector<std::unique_ptr<CCityTileBldg>> m_kBuildings;
    std::vector<std::unique_ptr<CCityTileNeighborhood>> m_kNeighborhoods;
    // In file order.
    std::vector<std::unique_ptr<CCityTileSavedData>> m_kInstances;

    // The grid's saved form, with no object record around it. Reading
    // answers false (the archive carrying the reason) for a short read, a
    // negative count or one past the bytes left, rows or columns below 0 or
    // past the bounds, or a building or neighbourhood entry that is not a
    // new record of exactly its class. On failure the records that came
    // from the archive are let go, not freed: the archive's owner frees them.
    bool Serialize(ZQArchive& ar);
};

enum class CityLayoutRead {
    Ok,
    NotOpened,
    Damaged,
};

// Reads a whole layout in the binary encoding. On failure `layout` is left
// empty and every object read is freed. The tile id counter is the same
// after the call as before: the caller applies the file's value.
CityLayoutRead ReadCityLayout(ZQFileStream& stream, CCityLayout& layout);
CityLayoutRead ReadCityLayoutFile(const std::string& path, CCityLayout& layout);
// False when any write failed.
bool WriteCityLayout(ZQFileStream& stream, CCityLayout& layout);
