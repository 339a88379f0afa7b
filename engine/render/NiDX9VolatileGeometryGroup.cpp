/*
 * Hands out short-lived vertex streams from dynamic buffers that the group owns and reuses.
 * CreateStream serves single-stream sets from one buffer per vertex format, advancing through it,
 * and multi-stream sets from a rotating list in which each request discards the old contents. Sets
 * only borrow the stream records, so the removal methods clear a set's pointers before the base
 * class runs. Geometry added here is marked as changed, so that its vertices get packed again.
 */
#include "NiDX9VolatileGeometryGroup.h"

#include <limits>

#include "NiGeometryData.h"
#include "NiScreenPolygon.h"

// --- Dynamic buffer

size_t NiDX9DynamicBuffer::RoundCapacity(size_t bytes)
{
    // A multiple of 16 is kept, so 96 stays 96; other sizes get up to one block more than rounding
    // up needs, so 100 becomes 128. A result of 0 means too large for a Direct3D size, and
    // Allocate fails on it.
    if (bytes % 16 != 0)
        bytes = bytes / 16 * 16 + 32;
    return bytes > std::numeric_limits<UINT>::max() ? 0 : bytes;
}

void NiDX9DynamicBuffer::Release()
{
    if (m_pkVB)
        m_pkVB->Release();
    m_pkVB = nullptr;
}

bool NiDX9DynamicBuffer::Allocate(uint32_t size, bool forceDiscard, bool softwareVP, NiDX9StreamRecord* record)
{
    uint32_t capacity = m_uiCapacity;
    if (capacity < size) {
        const size_t rounded = RoundCapacity(size);
        if (rounded == 0)
            return false;
        capacity = uint32_t(rounded);
    }
    // Release leaves the capacity in place, so a released buffer is made again at its former size.
    if (!m_pkVB || capacity != m_uiCapacity) {
        // The old buffer goes only once the new one exists.
        IDirect3DVertexBuffer9* vb = nullptr;
        const DWORD usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | (softwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
        if (!m_pkDevice ||
            FAILED(m_pkDevice->CreateVertexBuffer(capacity, usage, m_uiFVF, D3DPOOL_DEFAULT, &vb, nullptr)) || !vb)
            return false;
        Release();
        m_pkVB = vb;
        m_uiCapacity = capacity;
        m_uiPosition = 0;
    }
    uint32_t offset;
    // The position does not pass the capacity, so the subtraction cannot wrap. In a 128-byte
    // buffer, 48-byte requests get offsets 0 and 48; the third finds 32 bytes left and starts
    // again at 0.
    if (forceDiscard || m_uiCapacity - m_uiPosition < size) {
        offset = 0;
        m_uiPosition = size;
    } else {
        offset = m_uiPosition;
        m_uiPosition += size;
    }
    record->m_pkVB = m_pkVB;
    record->m_uiOffset = offset;
    record->m_uiSize = size;
    // Starting at 0 may cover vertices the device still reads, so the old contents are discarded.
    // A later offset lies past the regions handed out since then, which is what no-overwrite
    // promises.
    record->m_uiLockFlags = offset == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    // A new generation number tells that regions handed out under the earlier number have lost
    // their contents.
    if (offset == 0)
        ++m_uiGeneration;
    record->m_uiGeneration = m_uiGeneration;
    return true;
}

// --- Group

NiDX9VolatileGeometryGroup::~NiDX9VolatileGeometryGroup()
{
    for (auto& [key, keyed] : m_kKeyed) {
        delete keyed.buffer;
        delete keyed.record;
    }
    for (NiDX9DynamicBuffer* buffer : m_kRotating)
        delete buffer;
    for (NiDX9StreamRecord* record : m_kRotatingRecords)
        delete record;
}

void NiDX9VolatileGeometryGroup::AddScreenTexture(NiScreenTexture* texture, uint32_t parameter)
{
    NiDX9GeometryGroup::AddScreenTexture(texture, parameter);
    texture->MarkAsChanged(0xFFFF);
}

void NiDX9VolatileGeometryGroup::AddScreenPolygon(NiScreenPolygon* polygon, uint32_t parameter)
{
    NiDX9GeometryGroup::AddScreenPolygon(polygon, parameter);
    polygon->MarkAsChanged(0xFFFF);
}

void NiDX9VolatileGeometryGroup::PrepareGeometry(NiGeometryData* data, void* unused,
                                                 NiSkinPartition::Partition* partition, uint32_t parameter)
{
    NiDX9GeometryGroup::PrepareGeometry(data, unused, partition, parameter);
    if (data) {
        // Volatile consistency makes PackGeometry and PackSkinPartition refuse to reuse the
        // current stream and ask for a new region each time.
        data->SetConsistency(NiGeometryData::VOLATILE);
        data->MarkAsChanged(NiGeometryData::DIRTY_MASK);
    }
}

void NiDX9VolatileGeometryGroup::ClearRecords(void* slot)
{
    if (auto* set = static_cast<NiDX9GeometryBufferSet*>(slot))
        for (NiDX9StreamRecord*& record : set->m_kRecords)
            record = nullptr;
}

void NiDX9VolatileGeometryGroup::RemoveScreenTexture(NiScreenTexture* texture)
{
    ClearRecords(texture->GetRendererData());
    NiDX9GeometryGroup::RemoveScreenTexture(texture);
}

void NiDX9VolatileGeometryGroup::RemoveScreenPolygon(NiScreenPolygon* polygon)
{
    ClearRecords(polygon->GetRendererData());
    NiDX9GeometryGroup::RemoveScreenPolygon(polygon);
}

void NiDX9VolatileGeometryGroup::RemoveSkinPartition(NiSkinPartition::Partition* partition)
{
    ClearRecords(partition->m_pvRendererData);
    NiDX9GeometryGroup::RemoveSkinPartition(partition);
}

void NiDX9VolatileGeometryGroup::RemovePreparedGeometry(NiGeometryData* data)
{
    ClearRecords(data->GetRendererData());
    NiDX9GeometryGroup::RemovePreparedGeometry(data);
}

// Buffers in the default pool must be released before a device reset. The buffer objects and
// records stay, and a record's null buffer keeps ChooseStream from reusing it until Allocate fills
// it again.
void NiDX9VolatileGeometryGroup::ReleaseBuffers()
{
    for (auto& [key, keyed] : m_kKeyed) {
        keyed.buffer->Release();
        keyed.record->m_pkVB = nullptr;
    }
    for (NiDX9DynamicBuffer* buffer : m_kRotating)
        buffer->Release();
    for (NiDX9StreamRecord* record : m_kRotatingRecords)
        record->m_pkVB = nullptr;
}

NiDX9StreamRecord* NiDX9VolatileGeometryGroup::CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    if (stream >= set->GetStreamCount())
        return nullptr;
    const uint32_t stride = set->m_kStrides[stream];
    const size_t bytes = size_t(stride) * set->m_uiVertexCount;
    if (stride == 0 || bytes == 0 || bytes > std::numeric_limits<UINT>::max())
        return nullptr;
    // Without a format the stride is the key: 32 becomes 0x80000020. The high bit keeps such keys
    // apart from the formats the packer builds.
    const uint32_t key = set->m_uiFVF ? set->m_uiFVF : (stride | 0x80000000u);

    if (set->GetStreamCount() < 2) {
        auto found = m_kKeyed.find(key);
        const bool made = found == m_kKeyed.end();
        if (made)
            found = m_kKeyed.emplace(key, Keyed{new NiDX9DynamicBuffer(m_pkDevice, key), new NiDX9StreamRecord}).first;
        Keyed& keyed = found->second;
        // Sets with the same key share this record, and it describes only the newest region. It
        // has to be used before the next stream with that key is created.
        if (!keyed.buffer->Allocate(uint32_t(bytes), false, set->m_bSoftwareVP, keyed.record)) {
            // An entry made just now is removed again on failure; an older one stays for later
            // requests.
            if (made) {
                delete keyed.buffer;
                delete keyed.record;
                m_kKeyed.erase(found);
            }
            return nullptr;
        }
        // Regions in a keyed buffer have sizes that are multiples of the stride, so the division
        // is exact: offset 360 with stride 36 is vertex 10.
        set->m_uiBaseVertexIndex = keyed.record->m_uiOffset / stride;
        return keyed.record;
    }

    // There must be at least as many buffers as the set has streams, so that streams created one
    // after another for the same set land in different buffers.
    while (m_kRotating.size() < set->GetStreamCount()) {
        m_kRotating.push_back(new NiDX9DynamicBuffer(m_pkDevice, 0));
        m_kRotatingRecords.push_back(new NiDX9StreamRecord);
    }
    if (m_uiNext >= m_kRotating.size())
        m_uiNext = 0;
    NiDX9StreamRecord* record = m_kRotatingRecords[m_uiNext];
    if (!m_kRotating[m_uiNext]->Allocate(uint32_t(bytes), true, set->m_bSoftwareVP, record))
        return nullptr;
    // The streams of a set share one base vertex, and the forced discard puts each of them at
    // offset 0.
    set->m_uiBaseVertexIndex = 0;
    m_uiNext = (m_uiNext + 1) % uint32_t(m_kRotating.size());
    return record;
}

void NiDX9VolatileGeometryGroup::ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    // Only the set's pointer is dropped; the group keeps the record for the next CreateStream.
    if (stream < set->GetStreamCount())
        set->m_kRecords[stream] = nullptr;
}
