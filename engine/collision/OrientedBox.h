// An oriented box value: centre, three unit axes and the half-extents along
// them; fitted to point sets, compared exactly and streamed as 60 bytes.
#pragma once

#include <cstdint>

#include "NiPoint3.h"

class BinaryStream;

class OrientedBox {
public:
    NiPoint3 m_kCenter;
    NiPoint3 m_akAxis[3] = {NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)};
    float m_afExtent[3] = {1.0f, 1.0f, 1.0f};

    // count must be at least 1. A point set flat in x, y or z gets an
    // axis-aligned box; others the covariance axes. Zero extents become 0.1.
    void FromPoints(uint16_t count, const NiPoint3* points);
    // Every float exactly equal; a NaN anywhere answers false.
    bool Equals(const OrientedBox& other) const;
    // False on a short read or write; a failed read leaves the box as it was.
    bool LoadFromStream(BinaryStream& stream);
    bool SaveToStream(BinaryStream& stream) const;

    static constexpr uint32_t STREAM_SIZE = 60;
};
