// Reading and writing helpers shared by the tile classes: counts and grid
// sizes checked against the bytes left before anything is allocated, and
// texts written with their unused buffer bytes as zeros.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZQArchive.h"
#include "ZQBytesStream.h"
#include "ZQStream.h"
#include "ZQString.h"

// Bound on counts read from a stream that cannot tell how much is left.
inline constexpr int64_t kCityMaxUncheckedCount = int64_t(1) << 20;

// While loading: a count of items of at least `minBytesEach` bytes that
// the bytes left can hold; fails the archive when not (or negative).
bool CheckCityCount(ZQArchive& ar, int64_t count, int64_t minBytesEach);

// A signed 32-bit count: while loading, a negative count or one that more
// than the bytes left would have to hold (each item at least
// `minBytesEach`) fails the archive.
bool SerializeCityCount(ZQArchive& ar, int32_t* count, int64_t minBytesEach, std::string_view name);

// While loading: whether a grid of rows x cols items of at least
// `minBytesEach` bytes fits in the bytes left, without overflow. Each side
// is bounded too, so an empty grid cannot ask for huge row or column
// tables. Fails the archive when not.
bool CheckCityGridSize(ZQArchive& ar, uint64_t rows, uint64_t cols, int64_t minBytesEach);

// A text in the string class's saved form. Reading is the string's own
// (bounded by the bytes left, terminated inside its buffer); writing puts
// zeros after the terminator, so a file's bytes depend only on the text
// and its buffer size.
bool SerializeCityText(ZQArchive& ar, ZqString& text, std::string_view name);

// The fewest bytes of a text in a binary archive (version, length, flags).
inline constexpr int64_t kCityTextMinBytes = 2 + 4 + 2;
// The fewest bytes of an extents record (version and six floats).
inline constexpr int64_t kCityExtentsBytes = 2 + 6 * 4;

// One object read whole from the stream in the binary encoding through
// `object`'s Serialize: true when the archive stayed sound. On failure
// every object the archive made is freed (the object's own Serialize lets
// go of the records it read when it fails).
bool ReadCityObject(ZQFileStream& stream, ZQSerializeBase& object);
// The object written through a binary archive; false when any write failed.
bool WriteCityObject(ZQFileStream& stream, ZQSerializeBase& object);

// Reads one object record that must be a new record (not null, not a
// reference to an object read before, not a forward reference) of T, or
// with `exact` of T itself rather than a class derived from it. Null with
// the archive failed otherwise. The object stays in the archive's load map.
template <class T>
T* ReadNewCityRecord(ZQArchive& ar, std::string_view name, bool exact)
{
    const size_t before = ar.LoadMap().Size();
    bool forward = false;
    int32_t id = -1;
    ZQSerializeBase* obj = ar.ReadObject(&T::s_classInfo, name, &forward, &id);
    if (!ar.IsOk())
        return nullptr;
    const bool isNew = obj && ar.LoadMap().Size() > before && ar.LoadMap().Find(id) == obj;
    T* typed = isNew ? dynamic_cast<T*>(obj) : nullptr;
    if (!typed || (exact && obj->GetClassInfo() != &T::s_classInfo)) {
        ar.SetError(std::string(name) + ": not a new record of " + T::s_classInfo.m_pcName);
        return nullptr;
    }
    return typed;
}

// A list of elements written inline under a signed "count"; loading
// replaces the list with new default elements, then reads them.
template <class T>
bool SerializeCityList(ZQArchive& ar, std::vector<std::unique_ptr<T>>& list)
{
    int32_t count = static_cast<int32_t>(list.size());
    if (!SerializeCityCount(ar, &count, T::kMinArchiveBytes, "count"))
        return false;
    if (ar.IsLoading()) {
        list.clear();
        list.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            list.push_back(std::make_unique<T>());
    }
    for (auto& item : list)
        if (!item->Serialize(ar))
            return false;
    return ar.IsOk();
}

using CityByteSink = ZQByteSink;
using CityBytesStream = ZQBytesStream;
