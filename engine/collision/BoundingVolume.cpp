// The volume base, the record reader and the loading of volume records by
// kind.
#include "BoundingVolume.h"

#include "BinaryStream.h"
#include "NiPoint3.h"
#include "NiStream.h"
#include "SphereVolume.h"
#include "StreamFloats.h"

// Turns a volume record into an object: the loader reads a 4-byte kind, picks the create function
// stored under it in this table and passes it the reader for the fields. The reader draws on
// either a plain byte stream, where it counts down its own byte budget, or a scene stream, whose
// failure state and remaining length it asks for instead. The table starts out null, so a load
// yields null until its entries are filled. Saving writes the kind first to match.
VolumeCreateFunction VolumeCreateTable[BoundingVolume::KIND_COUNT] = {};

bool VolumeReader::Take(uint64_t bytes)
{
    // An unknown length is never counted down, so the marker value cannot turn into an ordinary
    // budget.
    if (m_ulBytesLeft == UNKNOWN_LENGTH)
        return true;
    if (bytes > m_ulBytesLeft)
        return false;
    m_ulBytesLeft -= bytes;
    return true;
}

uint64_t VolumeReader::BytesLeft() const
{
    if (m_pkNiStream) {
        const int64_t left = m_pkNiStream->GetBytesLeft();
        return left < 0 ? UNKNOWN_LENGTH : static_cast<uint64_t>(left);
    }
    return m_ulBytesLeft;
}

bool VolumeReader::ReadInt32(int32_t& value)
{
    if (m_pkNiStream) {
        if (m_pkNiStream->HasFailed())
            return false;
        const int32_t read = m_pkNiStream->ReadInt32();
        if (m_pkNiStream->HasFailed())
            return false;
        value = read;
        return true;
    }
    // The budget is checked before the read and charged after it, so a refused request takes
    // nothing from the stream.
    if (m_ulBytesLeft != UNKNOWN_LENGTH && m_ulBytesLeft < 4)
        return false;
    uint8_t b[4];
    if (m_pkStream->Read(b, 4) != 4)
        return false;
    Take(4);
    // The low byte comes first whatever the host: 04 00 00 00 gives 4.
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool VolumeReader::ReadFloats(float* values, uint32_t count)
{
    // The 64-bit product keeps a huge count from wrapping: 0x40000000 floats need 2^32 bytes,
    // which would be 0 in 32 bits.
    const uint64_t bytes = uint64_t(count) * 4;
    if (m_pkNiStream) {
        if (m_pkNiStream->HasFailed() || BytesLeft() < bytes)
            return false;
        float read[16];
        for (uint32_t done = 0; done < count;) {
            const uint32_t n = count - done < 16 ? count - done : 16;
            for (uint32_t i = 0; i < n; ++i)
                read[i] = m_pkNiStream->ReadFloat();
            if (m_pkNiStream->HasFailed())
                return false;
            for (uint32_t i = 0; i < n; ++i)
                values[done + i] = read[i];
            done += n;
        }
        return true;
    }
    if (m_ulBytesLeft != UNKNOWN_LENGTH && m_ulBytesLeft < bytes)
        return false;
    if (!LoadFloats(*m_pkStream, values, count))
        return false;
    Take(bytes);
    return true;
}

bool WriteInt32(BinaryStream& stream, int32_t value)
{
    const uint32_t word = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                          static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    return stream.Write(b, 4) == 4;
}

bool BoundingVolume::LoadFromStream(VolumeReader&)
{
    return true;
}

bool BoundingVolume::SaveToStream(BinaryStream& stream) const
{
    return WriteInt32(stream, Type());
}

BoundingVolume* LoadBoundingVolume(VolumeReader& reader)
{
    int32_t kind = 0;
    if (!reader.ReadInt32(kind))
        return nullptr;
    // An unknown kind has no length to skip it by: the record fails.
    if (kind < 0 || kind >= BoundingVolume::KIND_COUNT)
        return nullptr;
    const VolumeCreateFunction create = VolumeCreateTable[kind];
    return create ? create(reader) : nullptr;
}

BoundingVolume* LoadBoundingVolume(BinaryStream& stream)
{
    VolumeReader reader(stream);
    return LoadBoundingVolume(reader);
}

BoundingVolume* CreateSphereFromKind3Record(VolumeReader& reader)
{
    float values[12];
    if (!reader.ReadFloats(values, 12))
        return nullptr;
    // All 48 bytes are read although four values are used, so the stream stands at the end of the
    // record.
    return new SphereVolume(values[11], NiPoint3(values[0], values[1], values[2]));
}
