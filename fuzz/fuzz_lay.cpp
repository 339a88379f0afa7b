// City layouts: the same bytes read as a layout; what reads writes and
// reads again, and a failed read leaves the tile id counter alone.
#include <cstddef>
#include <cstdint>

#include "CityLayoutFile.h"
#include "CityTileSerial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
        __builtin_trap();
    }
    return 0;
}
