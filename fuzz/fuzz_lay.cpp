// City layouts: the same bytes read as a layout; what reads writes and
// reads again, and a failed read leaves the tile id counter alone. Then
// loaded into a grid over a small tile library: a damaged layout changes
// nothing, a sound one places what it can and writes a layout that loads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CCityTileExt.h"
#include "CCityTileGrid.h"
#include "CTileLibrary.h"
#include "CityLayoutFile.h"
#include "CityTileSerial.h"

namespace {

// rows x cols cells of the attributes, on every variant.
CCityTileExt* FuzzTile(const char* name, uint32_t rows, uint32_t cols, uint32_t attr)
{
    auto* tile = new CCityTileExt();
    tile->m_kName = name;
    for (int v = 0; v < kTileVariants; ++v) {
        CCityTileData& data = *tile->GetTile(v);
        data.m_kFootprint.Resize(rows, cols, CCityTileDataGridObj());
        auto section = std::make_unique<CSectionData>();
        for (uint32_t i = 0; i < rows * cols; ++i) {
            auto cell = std::make_unique<CCityTileCellData>();
            // Overlay cells span 0 to 40 where the others span 0 to 80; m_kExtents2 runs from 20
            // to 60 for both.
            const float size = (attr & CELL_ATTR_OVERLAY) ? 40.0f : 80.0f;
            cell->m_kExtents.ConstructFromRect(0.0f, size, 0.0f, size);
            cell->m_kExtents2.ConstructFromRect(20.0f, 60.0f, 20.0f, 60.0f);
            cell->m_dwAttr = attr;
            section->m_kCells.push_back(std::move(cell));
            // Footprint and cell list are filled in step: i counts row by row, so with 3 columns i
            // = 4 is row 1, column 1 and refers to cell 4 of section 0. The index is stored in a
            // byte, so a tile of more than 256 cells would wrap.
            data.m_kFootprint(i / cols, i % cols).m_usSection = 0;
            data.m_kFootprint(i / cols, i % cols).m_ucCell = static_cast<uint8_t>(i);
        }
        data.m_kSections.push_back(std::move(section));
    }
    return tile;
}

CTileLibrary& FuzzLibrary()
{
    // Built on the first call and kept for the whole process, so every input and both grids use
    // the same four tiles.
    static CTileLibrary* s_pkLibrary = [] {
        auto* library = new CTileLibrary();
        library->Add(FuzzTile("A", 1, 1, 0));
        library->Add(FuzzTile("Slot", 1, 1, CELL_ATTR_ACCEPTS_OVERLAY));
        library->Add(FuzzTile("O", 1, 1, CELL_ATTR_OVERLAY));
        library->Add(FuzzTile("Long", 2, 3, CELL_ATTR_ACCEPTS_OVERLAY));
        return library;
    }();
    return *s_pkLibrary;
}

std::string FuzzGridBytes(CCityTileGrid& grid)
{
    CityByteSink sink;
    ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
    if (!grid.Serialize(ar))
        __builtin_trap();
    // The archive is finished before the bytes are returned, so that callers compare complete
    // records.
    ar.Finish();
    return sink.m_kBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The counter outlives a single input, so it is set to a known number first; ReadCityLayout
    // must leave it at 12345 whether the read succeeds or not.
    CCityTileSavedData::SetIdCounter(12345);
    CCityLayout layout;
    CityBytesStream stream(data, size);
    const CityLayoutRead read = ReadCityLayout(stream, layout);
    if (CCityTileSavedData::GetIdCounter() != 12345)
        __builtin_trap();
    if (read == CityLayoutRead::Ok) {
        CityByteSink sink;
        if (!WriteCityLayout(sink, layout))
            __builtin_trap();
        CCityLayout again;
        CityBytesStream copy(sink.m_kBytes.data(), sink.m_kBytes.size());
        if (ReadCityLayout(copy, again) != CityLayoutRead::Ok || again.m_kInstances.size() != layout.m_kInstances.size())
            __builtin_trap();
    } else if (!layout.m_kInstances.empty() || !layout.m_kBuildings.empty() || !layout.m_kNeighborhoods.empty()) {
        // A failed read must not hand back a half-filled layout.
        __builtin_trap();
    }

    CCityTileGrid grid;
    grid.SetTileLibrary(&FuzzLibrary());
    grid.SetSize(2, 2);
    grid.AddTileInstance("A", 0, 0, 0);
    // Taken after the tile is added, so an id used for that tile is not mistaken for a change made
    // by the load. The tile also gives a failed load something to lose, which the byte comparison
    // would show.
    const uint32_t counter = CCityTileSavedData::GetIdCounter();
    const std::string before = FuzzGridBytes(grid);
    CityBytesStream again(data, size);
    const bool loaded = grid.LoadStream(again, true);
    // Both readers got the same bytes, so the grid must accept exactly what ReadCityLayout
    // accepted.
    if (loaded != (read == CityLayoutRead::Ok))
        __builtin_trap();
    if (!loaded) {
        if (CCityTileSavedData::GetIdCounter() != counter || FuzzGridBytes(grid) != before)
            __builtin_trap();
        return 0;
    }
    const std::string written = FuzzGridBytes(grid);
    CCityTileGrid copy;
    copy.SetTileLibrary(&FuzzLibrary());
    CityBytesStream back(written.data(), written.size());
    // This round trip compares the number of instances, not the bytes.
    if (!copy.LoadStream(back, false) || copy.GetInstances().size() != grid.GetInstances().size())
        __builtin_trap();
    return 0;
}
