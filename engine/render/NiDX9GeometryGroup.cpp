// The geometry-group base (adding and removing buffer sets) and the
// dedicated group.
#include "NiDX9GeometryGroup.h"

#include <limits>

#include "NiGeometryData.h"
#include "NiScreenPolygon.h"
#include "NiTriStripsData.h"

NiDX9GeometryGroup::~NiDX9GeometryGroup()
{
    if (m_pkDevice)
        m_pkDevice->Release();
}

// The new device gains its reference before the old one loses its own, so setting the same device
// again cannot drop the count to zero. Null just clears.
void NiDX9GeometryGroup::SetDevice(IDirect3DDevice9* device)
{
    if (device)
        device->AddRef();
    if (m_pkDevice)
        m_pkDevice->Release();
    m_pkDevice = device;
}

// The slot is passed by reference and filled here, and the group's use count rises by one;
// ReleaseSet takes that one back.
NiDX9GeometryBufferSet* NiDX9GeometryGroup::AttachNewSet(void*& slot, uint32_t key, D3DPRIMITIVETYPE type)
{
    if (slot)
        return nullptr;
    auto* set = new NiDX9GeometryBufferSet;
    set->m_uiFlags = key;
    set->m_eType = type;
    set->m_pkGroup = this;
    m_uiUseCount.fetch_add(1, std::memory_order_acq_rel);
    slot = set;
    return set;
}

void NiDX9GeometryGroup::ReleaseSet(void*& slot)
{
    auto* set = static_cast<NiDX9GeometryBufferSet*>(slot);
    if (!set)
        return;
    m_uiUseCount.fetch_sub(1, std::memory_order_acq_rel);
    // ReleaseAll hands streams back through m_pkGroup, so the pointer is cleared after it. Cleared
    // earlier, the records would be skipped and their memory lost.
    set->ReleaseAll();
    set->m_pkGroup = nullptr;
    delete set;
    slot = nullptr;
}

void NiDX9GeometryGroup::AddScreenTexture(NiScreenTexture* texture, uint32_t parameter)
{
    // The slot is worked on as a local copy, so it is written back after AttachNewSet. ADDED
    // equals 1 << TEXTURE_SET_SHIFT, which makes the key read as one texture set.
    void* slot = texture->GetRendererData();
    AttachNewSet(slot, (parameter & NiDX9GeometryBufferSet::PARAMETER_MASK) | NiDX9GeometryBufferSet::ADDED |
                           m_uiGroupID, D3DPT_TRIANGLELIST);
    texture->SetRendererData(slot);
}

void NiDX9GeometryGroup::AddScreenPolygon(NiScreenPolygon* polygon, uint32_t parameter)
{
    void* slot = polygon->GetRendererData();
    uint32_t key = (parameter & NiDX9GeometryBufferSet::PARAMETER_MASK) | m_uiGroupID;
    if (polygon->GetTextures())
        key |= NiDX9GeometryBufferSet::ADDED;
    AttachNewSet(slot, key, D3DPT_TRIANGLEFAN);
    polygon->SetRendererData(slot);
}

void NiDX9GeometryGroup::PrepareGeometry(NiGeometryData* data, void*, NiSkinPartition::Partition* partition,
                                         uint32_t parameter)
{
    uint32_t key = (parameter & NiDX9GeometryBufferSet::PARAMETER_MASK) | m_uiGroupID;
    if (data) {
        if (data->GetNormals())
            key |= NiDX9GeometryBufferSet::HAS_NORMALS;
        // Six bits hold the set count: two sets with normals give 0x02800000 on top of the
        // parameter and group ID.
        key |= uint32_t(data->GetTextureSets() & 0x3F) << NiDX9GeometryBufferSet::TEXTURE_SET_SHIFT;
    }
    if (partition) {
        // The partition's slot is a plain member bound by reference, so nothing needs writing
        // back, unlike the data's slot below.
        AttachNewSet(partition->m_pvRendererData, key,
                     partition->m_usStrips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST);
        return;
    }
    if (!data)
        return;
    const bool strips = NiObject::CastIfKindOf(&NiTriStripsData::ms_RTTI, data) != nullptr;
    void* slot = data->GetRendererData();
    AttachNewSet(slot, key, strips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST);
    data->SetRendererData(slot);
}

void NiDX9GeometryGroup::RemoveScreenTexture(NiScreenTexture* texture)
{
    void* slot = texture->GetRendererData();
    ReleaseSet(slot);
    texture->SetRendererData(slot);
}

void NiDX9GeometryGroup::RemoveScreenPolygon(NiScreenPolygon* polygon)
{
    void* slot = polygon->GetRendererData();
    ReleaseSet(slot);
    polygon->SetRendererData(slot);
}

void NiDX9GeometryGroup::RemoveSkinPartition(NiSkinPartition::Partition* partition)
{
    ReleaseSet(partition->m_pvRendererData);
}

void NiDX9GeometryGroup::RemovePreparedGeometry(NiGeometryData* data)
{
    void* slot = data->GetRendererData();
    ReleaseSet(slot);
    data->SetRendererData(slot);
}

// --- The dedicated group

NiDX9StreamRecord* NiDX9DedicatedGeometryGroup::CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    if (!m_pkDevice || stream >= set->GetStreamCount())
        return nullptr;
    const size_t bytes = size_t(set->m_kStrides[stream]) * set->m_uiVertexCount;
    // A 32-byte stride with 1000 vertices asks for 32000 bytes. Zero is refused before the device
    // sees it, and so is a product beyond the UINT that CreateVertexBuffer takes.
    if (bytes == 0 || bytes > std::numeric_limits<UINT>::max())
        return nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    if (FAILED(m_pkDevice->CreateVertexBuffer(UINT(bytes), StaticBufferUsage(set->m_bSoftwareVP), set->m_uiFVF,
                                              D3DPOOL_MANAGED, &vb, nullptr)) ||
        !vb)
        return nullptr;
    // The buffer serves this one stream, so the offset stays 0 and there is no owning chunk. The
    // caller must store the record in m_kRecords, where ReleaseStream looks for it.
    auto* record = new NiDX9StreamRecord;
    record->m_pkVB = vb;
    record->m_uiSize = UINT(bytes);
    return record;
}

void NiDX9DedicatedGeometryGroup::ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    NiDX9StreamRecord* record = set->GetStreamRecord(stream);
    if (!record)
        return;
    if (record->m_pkVB)
        record->m_pkVB->Release();
    delete record;
    // With the slot null, a second release of this stream, or ReleaseAll later, passes over it.
    set->m_kRecords[stream] = nullptr;
}
