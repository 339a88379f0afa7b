// Tile definition files and tile sets: the same bytes read as a definition
// (no models) and as a tile set.
#include <cstddef>
#include <cstdint>

#include "CCityTileExt.h"
#include "CTileSet.h"
#include "CityTileSerial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        CCityTileExt tile;
        CityBytesStream stream(data, size);
        if (tile.Read(stream) == TILE_LOAD_OK) {
            // What was read writes and reads again.
            CityByteSink sink;
            tile.Write(sink);
            CCityTileExt again;
            CityBytesStream copy(sink.m_kBytes.data(), sink.m_kBytes.size());
            if (again.Read(copy) != TILE_LOAD_OK)
                __builtin_trap();
        }
        tile.FreeCellGrids();
    }
    {
        CTileSet set;
        CityBytesStream stream(data, size);
        set.Load(stream);
    }
    return 0;
}
