// Count and grid-size checks and zero-padded texts for the tile classes.
#include "CityTileSerial.h"

#include <cstring>
#include <vector>

bool CheckCityCount(ZQArchive& ar, int64_t count, int64_t minBytesEach)
{
    if (!ar.CheckCount(count, minBytesEach))
        return false;
    // A negative BytesLeft means the size is unknown; 1048576 items is then the largest count let
    // through, whatever minBytesEach is.
    if (ar.BytesLeft() < 0 && count > kCityMaxUncheckedCount) {
        ar.SetError("count out of range");
        return false;
    }
    return true;
}

bool SerializeCityCount(ZQArchive& ar, int32_t* count, int64_t minBytesEach, std::string_view name)
{
    if (!SerializeInt(ar, count, name))
        return false;
    if (!ar.IsLoading())
        return ar.IsOk();
    return CheckCityCount(ar, *count, minBytesEach);
}

bool CheckCityGridSize(ZQArchive& ar, uint64_t rows, uint64_t cols, int64_t minBytesEach)
{
    if (!ar.IsOk())
        return false;
    int64_t left = ar.BytesLeft();
    // Scaling the cap by the item size makes the division below give back the cap itself as a
    // number of items.
    if (left < 0)
        left = kCityMaxUncheckedCount * minBytesEach;
    // With 1000 bytes left and 8 per item, most is 125: 10 rows then allow 125 / 10 = 12 columns,
    // as 13 would need 130 items. A minBytesEach below 1 counts as 1, so the division cannot be by
    // zero.
    const uint64_t most = static_cast<uint64_t>(left / (minBytesEach < 1 ? 1 : minBytesEach));
    // rows * cols <= most, tested by division so it cannot overflow. An
    // empty grid still gets row and column tables: their sides are bounded
    // too.
    constexpr uint64_t kEmptySideSlack = 65536;
    const bool fits = rows == 0 || cols == 0 ? rows <= most + kEmptySideSlack && cols <= most + kEmptySideSlack
                                             : rows <= most && cols <= most / rows;
    if (!fits)
        ar.SetError("grid larger than the data left");
    return fits;
}

bool SerializeCityText(ZQArchive& ar, ZqString& text, std::string_view name)
{
    if (ar.IsLoading() || !ar.IsBinary())
        return text.Serialize(ar);
    // The order version, size, flags, bytes has to match what ZqString::Serialize reads, since
    // loading goes there.
    int16_t version = ZqStringAllocBase::s_version.GetVersion();
    uint32_t size = text.GetData() ? static_cast<uint32_t>(text.GetCapacity()) : 0u;
    uint16_t flags = text.GetFlags();
    ar.SerializeVersionNumber(&version);
    SerializeUInt(ar, &size, name);
    SerializeUShort(ar, &flags, "m_uFlag");
    if (size > 0) {
        std::vector<char> bytes(size, 0);
        // A buffer of 8 holding "abc" is written as those three letters and five zeros; strnlen
        // stops at size even without a terminator.
        const size_t length = strnlen(text.GetData(), size);
        std::memcpy(bytes.data(), text.GetData(), length);
        ar.WriteBytes(bytes.data(), static_cast<int32_t>(size));
    }
    return ar.IsOk();
}

bool ReadCityObject(ZQFileStream& stream, ZQSerializeBase& object)
{
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    const bool ok = object.Serialize(ar) && ar.IsOk();
    // Taken before Finish, so a failed read still knows which objects to delete.
    ZQLoadMap made = ar.TakeLoadMap();
    ar.Finish();
    if (!ok)
        for (const auto& [id, obj] : made)
            delete obj;
    return ok;
}

bool WriteCityObject(ZQFileStream& stream, ZQSerializeBase& object)
{
    ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
    const bool ok = object.Serialize(ar);
    ar.Finish();
    // Asked after Finish, so an error raised while finishing also makes the answer false.
    return ok && ar.IsOk() && !stream.HasWriteError();
}
