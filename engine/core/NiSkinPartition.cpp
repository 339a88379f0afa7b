// Skin partitions: the partition records, their stream fields checked
// against each other, the fit against a skin and a mesh, and equivalence.
#include "NiSkinPartition.h"

#include <cstring>

#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Loads, saves, compares and frees the pieces of a split skinned mesh. Loading reads the record
// count, allocates the records and fills them in turn until one fails. Within a record the five
// counts come first because they size the arrays that follow, and strip lengths, triangle indices
// and palette are checked against them. Skin bone numbers and mesh vertex numbers can't be judged
// from the record alone, so FitsSkin tests them against limits its caller supplies. Saving writes
// the fields in the order loading reads them. A null array stands for absent data.
const NiTypeRecord NiSkinPartition::ms_RTTI("NiSkinPartition", &NiObject::ms_RTTI);

// Versions: presence bytes before the vertex map, the weights and the
// triangle data from 10.0.1.18 (always present before); the palette's
// presence byte in every version.
namespace {
NiMainModuleGuard s_kSkinPartitionGuard;

// The registration is a side effect of initialising this constant, so it happens during static
// initialisation.
const bool s_bSkinPartitionDeclared = NiDeclareCreateFunction("NiSkinPartition", NiSkinPartition::StreamCreate);

constexpr uint32_t VERSION_PRESENCE_BYTES = NiPackVersion(10, 0, 1, 18);
// A record's five counts.
constexpr uint32_t RECORD_COUNT_BYTES = 10;

// Called before an allocation, so that a corrupt count fails the stream instead of asking for the
// memory. A negative number of bytes left is let through unchecked.
bool FileHolds(NiStream& stream, uint64_t bytes)
{
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && bytes > static_cast<uint64_t>(left)) {
        stream.Fail("a skin partition array the file cannot hold");
        return false;
    }
    return true;
}

// For older files the test short-circuits and no byte is consumed, which keeps the read position
// on the array itself.
bool ReadPresence(NiStream& stream)
{
    return stream.GetFileVersion() < VERSION_PRESENCE_BYTES || stream.ReadBool();
}

// Null means either a count of 0 or a failed stream, so callers tell the two apart with HasFailed.
// The caller owns the array.
uint16_t* ReadShorts(NiStream& stream, uint32_t count)
{
    if (count == 0 || !FileHolds(stream, 2ull * count))
        return nullptr;
    uint16_t* entries = new uint16_t[count];
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = stream.ReadUInt16();
    return entries;
}

template <class T>
bool EqualArrays(const T* a, const T* b, uint64_t count)
{
    // Exactly one null array is a difference; two null arrays are equal.
    if (!a != !b)
        return false;
    return !a || count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

// A null array passes, so absent data is accepted by every check built on this.
template <class T>
bool AllBelow(const T* entries, uint64_t count, uint32_t limit)
{
    for (uint64_t i = 0; entries && i < count; ++i) {
        if (entries[i] >= limit)
            return false;
    }
    return true;
}

void LoadRecord(NiStream& stream, NiSkinPartition::Partition& p)
{
    p.m_usVertices = stream.ReadUInt16();
    p.m_usTriangles = stream.ReadUInt16();
    p.m_usBones = stream.ReadUInt16();
    p.m_usStrips = stream.ReadUInt16();
    p.m_usBonesPerVertex = stream.ReadUInt16();
    if (stream.HasFailed())
        return;
    const uint64_t vertices = p.m_usVertices;
    // 64-bit, because 65535 vertices with 65535 weights each need 4 * 4294836225 bytes, which no
    // longer fits in 32 bits.
    const uint64_t perVertex = vertices * p.m_usBonesPerVertex;
    p.m_pusBones = ReadShorts(stream, p.m_usBones);
    if (ReadPresence(stream) && !stream.HasFailed())
        p.m_pusVertexMap = ReadShorts(stream, p.m_usVertices);
    // The presence byte is tested first so that it is consumed even when there are no weights to
    // read.
    if (ReadPresence(stream) && perVertex > 0 && FileHolds(stream, 4 * perVertex)) {
        p.m_pfWeights = new float[perVertex];
        for (uint64_t i = 0; i < perVertex; ++i)
            p.m_pfWeights[i] = stream.ReadFloat();
    }
    if (stream.HasFailed())
        return;
    if (p.m_usStrips > 0) {
        p.m_pusStripLengths = ReadShorts(stream, p.m_usStrips);
        // With a count above 0, ReadShorts returns null only after a failure, so past this point
        // the lengths can be dereferenced.
        if (stream.HasFailed())
            return;
        for (uint32_t s = 0; s < p.m_usStrips; ++s) {
            // Shorter strips would make the draw counts negative.
            if (p.m_pusStripLengths[s] < 2) {
                stream.Fail("a skin partition strip shorter than two vertices");
                return;
            }
        }
    }
    const uint32_t entries = p.GetTriangleEntries();
    // The renderer counts a strip partition's indices as T + 2S.
    if (p.m_usStrips > 0 && entries != static_cast<uint32_t>(p.m_usTriangles) + 2u * p.m_usStrips) {
        stream.Fail("skin partition strips that do not add up to the triangles");
        return;
    }
    if (ReadPresence(stream) && !stream.HasFailed()) {
        p.m_pusTriList = ReadShorts(stream, entries);
        if (!AllBelow(p.m_pusTriList, entries, p.m_usVertices)) {
            stream.Fail("a skin partition triangle naming a vertex it does not have");
            return;
        }
    }
    if (stream.ReadBool() && perVertex > 0 && FileHolds(stream, perVertex)) {
        // Stored in the record before it is filled, so the record's destructor frees it if the
        // read or the check below fails.
        p.m_pucBonePalette = new uint8_t[perVertex];
        if (!stream.ReadBytes(p.m_pucBonePalette, static_cast<uint32_t>(perVertex)))
            return;
        if (!AllBelow(p.m_pucBonePalette, perVertex, p.m_usBones)) {
            stream.Fail("a skin partition palette naming a bone it does not have");
            return;
        }
    }
    // Without a palette the weights follow the bones one to one.
    if (!stream.HasFailed() && !p.m_pucBonePalette && p.m_usBonesPerVertex > p.m_usBones)
        stream.Fail("a skin partition with more weights per vertex than bones");
}

// Presence bytes are written unconditionally, the layout LoadRecord expects from
// VERSION_PRESENCE_BYTES on.
void SaveRecord(NiStream& stream, const NiSkinPartition::Partition& p)
{
    stream.WriteUInt16(p.m_usVertices);
    stream.WriteUInt16(p.m_usTriangles);
    stream.WriteUInt16(p.m_usBones);
    stream.WriteUInt16(p.m_usStrips);
    stream.WriteUInt16(p.m_usBonesPerVertex);
    for (uint32_t i = 0; p.m_pusBones && i < p.m_usBones; ++i)
        stream.WriteUInt16(p.m_pusBones[i]);
    // A count whose array is missing is written as zeros, so the record
    // stays readable.
    if (!p.m_pusBones) {
        for (uint32_t i = 0; i < p.m_usBones; ++i)
            stream.WriteUInt16(0);
    }
    stream.WriteBool(p.m_pusVertexMap != nullptr);
    for (uint32_t i = 0; p.m_pusVertexMap && i < p.m_usVertices; ++i)
        stream.WriteUInt16(p.m_pusVertexMap[i]);
    const uint64_t perVertex = static_cast<uint64_t>(p.m_usVertices) * p.m_usBonesPerVertex;
    stream.WriteBool(p.m_pfWeights != nullptr);
    for (uint64_t i = 0; p.m_pfWeights && i < perVertex; ++i)
        stream.WriteFloat(p.m_pfWeights[i]);
    for (uint32_t s = 0; s < p.m_usStrips; ++s)
        stream.WriteUInt16(p.m_pusStripLengths ? p.m_pusStripLengths[s] : 0);
    const uint32_t entries = p.GetTriangleEntries();
    stream.WriteBool(p.m_pusTriList != nullptr);
    for (uint32_t i = 0; p.m_pusTriList && i < entries; ++i)
        stream.WriteUInt16(p.m_pusTriList[i]);
    stream.WriteBool(p.m_pucBonePalette != nullptr);
    if (p.m_pucBonePalette)
        stream.WriteBytes(p.m_pucBonePalette, static_cast<uint32_t>(perVertex));
}
} // namespace

// --- Partition records

NiSkinPartition::Partition::~Partition()
{
    delete[] m_pusBones;
    delete[] m_pfWeights;
    delete[] m_pusVertexMap;
    delete[] m_pucBonePalette;
    delete[] m_pusTriList;
    delete[] m_pusStripLengths;
}

// The result is 32-bit since 65535 triangles already need 196605 entries. Strips without a length
// array count as 0 entries.
uint32_t NiSkinPartition::Partition::GetTriangleEntries() const
{
    if (m_usStrips == 0)
        return 3u * m_usTriangles;
    uint32_t sum = 0;
    for (uint32_t s = 0; m_pusStripLengths && s < m_usStrips; ++s)
        sum += m_pusStripLengths[s];
    return sum;
}

bool NiSkinPartition::Partition::IsEquivalent(const Partition& o) const
{
    if (m_usVertices != o.m_usVertices || m_usTriangles != o.m_usTriangles || m_usBones != o.m_usBones ||
        m_usStrips != o.m_usStrips || m_usBonesPerVertex != o.m_usBonesPerVertex)
        return false;
    const uint64_t perVertex = static_cast<uint64_t>(m_usVertices) * m_usBonesPerVertex;
    // The order matters: strip lengths must be known equal before the triangle lists are compared,
    // because GetTriangleEntries adds up this record's lengths only and that sum is then used for
    // both lists.
    if (!EqualArrays(m_pusBones, o.m_pusBones, m_usBones) ||
        !EqualArrays(m_pusVertexMap, o.m_pusVertexMap, m_usVertices) ||
        !EqualArrays(m_pusStripLengths, o.m_pusStripLengths, m_usStrips) ||
        !EqualArrays(m_pusTriList, o.m_pusTriList, GetTriangleEntries()) ||
        !EqualArrays(m_pucBonePalette, o.m_pucBonePalette, perVertex))
        return false;
    // Weights are compared as floats and not as bytes, so 0 and -0 are equal while a NaN differs
    // even from itself.
    if (!m_pfWeights != !o.m_pfWeights)
        return false;
    for (uint64_t i = 0; m_pfWeights && i < perVertex; ++i) {
        if (m_pfWeights[i] != o.m_pfWeights[i])
            return false;
    }
    return true;
}

// --- The partition object

NiSkinPartition::~NiSkinPartition()
{
    // Must come before the records are freed, while the renderer data they point to can still be
    // reached through them.
    NiRenderer::OnSkinPartitionDeleted(this);
    FreePartitions();
}

// Resets the fields as well, so it can be called again and BuildPartitions can start from an empty
// object.
void NiSkinPartition::FreePartitions()
{
    delete[] m_pkPartitions;
    m_pkPartitions = nullptr;
    m_uiPartitions = 0;
}

bool NiSkinPartition::FitsSkin(uint32_t bones, uint32_t vertices) const
{
    for (uint32_t i = 0; i < m_uiPartitions; ++i) {
        const Partition& p = m_pkPartitions[i];
        if (!AllBelow(p.m_pusBones, p.m_usBones, bones) || !AllBelow(p.m_pusVertexMap, p.m_usVertices, vertices))
            return false;
    }
    return true;
}

void NiSkinPartition::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    const uint32_t count = stream.ReadCount(RECORD_COUNT_BYTES);
    if (stream.HasFailed() || count == 0)
        return;
    m_pkPartitions = new Partition[count];
    // Set before the records are filled. If one fails, those after it keep zero counts and null
    // arrays, which can still be walked and destroyed.
    m_uiPartitions = count;
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        LoadRecord(stream, m_pkPartitions[i]);
}

void NiSkinPartition::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(m_uiPartitions);
    for (uint32_t i = 0; i < m_uiPartitions; ++i)
        SaveRecord(stream, m_pkPartitions[i]);
}

bool NiSkinPartition::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast is valid only if the base comparison has already refused null and objects of
    // another type.
    const NiSkinPartition* o = static_cast<const NiSkinPartition*>(other);
    if (m_uiPartitions != o->m_uiPartitions)
        return false;
    // Records are matched by index, so the same partitions in another order are not equivalent.
    for (uint32_t i = 0; i < m_uiPartitions; ++i) {
        if (!m_pkPartitions[i].IsEquivalent(o->m_pkPartitions[i]))
            return false;
    }
    return true;
}
