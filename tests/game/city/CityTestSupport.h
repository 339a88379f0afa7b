// Shared helpers of the city tests: byte images of the tile classes and
// reading or writing one object inline.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../model/ByteImage.h"
#include "CityTileSerial.h"
#include "ZQArchive.h"

namespace city_test {

// Reads the object's own form from the bytes; true when the archive stayed
// sound and took every byte.
template <class T>
bool ReadInline(T& object, const std::vector<uint8_t>& data, std::string* error = nullptr)
{
    CityBytesStream stream(data.data(), data.size());
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    object.Serialize(ar);
    const bool ok = ar.IsOk() && ar.BytesLeft() == 0;
    if (error)
        *error = ar.GetError();
    ar.Finish();
    return ok;
}

template <class T>
std::vector<uint8_t> StoreInline(T& object)
{
    CityByteSink sink;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        EXPECT_TRUE(object.Serialize(ar));
        ar.Finish();
    }
    return std::vector<uint8_t>(sink.m_kBytes.begin(), sink.m_kBytes.end());
}

// The string class's form of a text: version, buffer size, flags, then the
// buffer (the text and zeros); no buffer for size 0.
inline bytes::Image& Text(bytes::Image& image, const std::string& text = "", uint32_t size = 0)
{
    image.I16(1).U32(size).U8(1).U8(0);
    for (uint32_t i = 0; i < size; ++i)
        image.U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return image;
}

inline bytes::Image& Extents(bytes::Image& image, float a = 0, float b = 0, float c = 0, float d = 0, float e = 0,
                             float f = 0)
{
    return image.I16(1).F32(a).F32(b).F32(c).F32(d).F32(e).F32(f);
}

// The head of a tile variant up to its footprint size: both versions, two
// null texts, empty extents, r, three states.
inline bytes::Image& TileHead(bytes::Image& image, int16_t version, int32_t r = 0)
{
    image.I16(1).I16(version);
    Text(image);
    Text(image);
    Extents(image);
    return image.I32(r).Bool(false).Bool(false).Bool(false);
}

// An empty tile data record's body.
inline bytes::Image& EmptyTileBody(bytes::Image& i)
{
    return TileHead(i, 2).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
}

// A cell of the version: extents, slot, attributes, ground, an item grid
// (rows x cols of `fill`) and, from version 2, a door count.
inline bytes::Image& Cell(bytes::Image& image, int16_t version, uint32_t rows = 0, uint32_t cols = 0,
                          uint16_t fill = 0, int32_t doors = 0)
{
    image.I16(version);
    Extents(image, 0, 0, 0, 80, 80, 0);
    Extents(image);
    image.U32(0).Str("Ground").U32(rows).U32(cols);
    for (uint64_t i = 0; i < uint64_t(rows) * cols; ++i)
        image.U8(static_cast<uint8_t>(fill)).U8(static_cast<uint8_t>(fill >> 8));
    if (version >= 2)
        image.I32(doors);
    return image;
}

}  // namespace city_test
