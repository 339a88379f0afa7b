// The bounding-volume base, the reader that loads volume records from a byte
// stream, and the kind table the module fills at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "DebugText.h"

class BinaryStream;
class NiStream;
class NiTransform;

// Debug lines, appended in order.
using DebugStringList = NiDebugStrings;

// A volume record's reader: the stream, how many bytes may still be read
// (UINT64_MAX when the caller does not know) and how deep in unions it is.
class VolumeReader {
public:
    static constexpr uint64_t UNKNOWN_LENGTH = UINT64_MAX;
    // Deeper nesting fails the load.
    static constexpr int32_t MAX_UNION_DEPTH = 16;

    explicit VolumeReader(BinaryStream& stream, uint64_t bytesLeft = UNKNOWN_LENGTH)
        : m_pkStream(&stream), m_ulBytesLeft(bytesLeft)
    {
    }
    // Inside a scene file: the scene stream's typed reads, which check the
    // bytes left and show the fields to the stream's observer.
    explicit VolumeReader(NiStream& stream) : m_pkNiStream(&stream), m_ulBytesLeft(UNKNOWN_LENGTH) {}

    // False on a short read or past the byte budget; values then unchanged.
    bool ReadInt32(int32_t& value);
    bool ReadFloats(float* values, uint32_t count);
    uint64_t BytesLeft() const;

    int32_t m_iUnionDepth = 0;

private:
    bool Take(uint64_t bytes);

    BinaryStream* m_pkStream = nullptr;
    NiStream* m_pkNiStream = nullptr;
    uint64_t m_ulBytesLeft;
};

bool WriteInt32(BinaryStream& stream, int32_t value);

class BoundingVolume {
public:
    enum Kind : int32_t {
        NO_KIND = -1,
        SPHERE_BV = 0,
        BOX_BV = 1,
        CAPSULE_BV = 2,
        OLD_SPHERE_RECORD = 3,  // a record only: it loads as a sphere
        UNION_BV = 4,
        HALFSPACE_BV = 5,
        KIND_COUNT = 6,
    };

    BoundingVolume() = default;
    BoundingVolume(const BoundingVolume&) = default;
    BoundingVolume& operator=(const BoundingVolume&) = delete;

    // The fields after the kind; false on a damaged record.
    virtual bool LoadFromStream(VolumeReader& reader);
    // The kind, then the fields.
    virtual bool SaveToStream(BinaryStream& stream) const;
    virtual ~BoundingVolume() = default;
    virtual int32_t Type() const { return NO_KIND; }
    virtual int32_t GetHitChild() const { return 0; }
    // This becomes the model volume under x -> s·R·x + t. A model of another
    // kind changes nothing.
    virtual void TransformToWorld(const BoundingVolume& model, const NiTransform& transform) = 0;
    virtual BoundingVolume* CreateBlank() const = 0;
    virtual BoundingVolume* Clone() const = 0;
    // A volume of another kind is ignored.
    virtual void CopyFrom(const BoundingVolume& other) = 0;
    // Same kind and exactly equal values.
    virtual bool Equals(const BoundingVolume& other) const = 0;
    bool NotEquals(const BoundingVolume& other) const { return !Equals(other); }
    virtual void AddDebugStrings(const char* name, DebugStringList& list) const = 0;
};

// Reads the 4-byte kind and the record after it. Null, having freed
// everything, for a kind outside 0..5, a damaged record, or before the
// module has filled its table.
BoundingVolume* LoadBoundingVolume(VolumeReader& reader);
BoundingVolume* LoadBoundingVolume(BinaryStream& stream);
// Three points and three floats: a sphere at the first point with the third
// float as radius.
BoundingVolume* CreateSphereFromKind3Record(VolumeReader& reader);

using VolumeCreateFunction = BoundingVolume* (*)(VolumeReader& reader);
// Indexed by kind; filled by the module's start-up, null after shutdown.
extern VolumeCreateFunction VolumeCreateTable[BoundingVolume::KIND_COUNT];
