/*
 * Owns the geometry groups and routes screen textures, screen polygons and geometry to them.
 * CreateGeometryGroup registers a group and gives it the device; the add calls then have that
 * group place a buffer set in the object's renderer-data slot, or in the slots of its skin
 * partitions. Removal needs no group argument, because the set in the slot names its group, and a
 * group whose use count falls to zero is told to release its buffers. A shared pointer to the
 * manager constructed last serves GetCurrent.
 */
#include "NiDX9GeometryGroupManager.h"

#include <algorithm>
#include <atomic>

#include "NiDX9ChunkedGeometryGroup.h"
#include "NiDX9VolatileGeometryGroup.h"
#include "NiGeometryData.h"
#include "NiScreenPolygon.h"
#include "NiSkinInstance.h"

namespace {

std::atomic<NiDX9GeometryGroupManager*> g_current{nullptr};

NiDX9GeometryBufferSet* SetOf(void* slot) { return static_cast<NiDX9GeometryBufferSet*>(slot); }

// Drops the group's buffers once its last set is gone; the group itself stays registered and can
// take sets again.
void ReleaseWhenUnused(NiDX9GeometryGroup* group)
{
    if (group && group->GetUseCount() == 0)
        group->ReleaseBuffers();
}

}  // namespace

// Bit 9 of the renderer flags lands in bit 0, so 0x200 becomes 1 before FLAG_MASK applies.
NiDX9GeometryGroupManager::NiDX9GeometryGroupManager(IDirect3DDevice9* device, NiDX9VertexPacker* packer,
                                                     uint32_t rendererFlags)
    : m_pkDevice(device), m_pkPacker(packer), m_uiFlags((rendererFlags >> 9) & FLAG_MASK)
{
    if (m_pkDevice)
        m_pkDevice->AddRef();
    g_current.store(this);
}

NiDX9GeometryGroupManager::~NiDX9GeometryGroupManager()
{
    for (NiDX9GeometryGroup* group : m_kGroups)
        delete group;
    m_kGroups.clear();
    FreeRecycledChunkNodes();
    if (m_pkDevice)
        m_pkDevice->Release();
    // The exchange clears the shared pointer only while it still names this manager, so a newer
    // one stays current. It writes to its first argument on a mismatch, hence the local copy.
    NiDX9GeometryGroupManager* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

NiDX9GeometryGroupManager* NiDX9GeometryGroupManager::GetCurrent() { return g_current.load(); }

NiDX9GeometryGroup* NiDX9GeometryGroupManager::Keep(NiDX9GeometryGroup* group, uint32_t parameter)
{
    // The dedicated and volatile groups come through here on every request; once listed they keep
    // the ID they were given first, so parameter 5 after 3 leaves ID 3.
    if (std::find(m_kGroups.begin(), m_kGroups.end(), group) != m_kGroups.end())
        return group;
    group->SetGroupID(parameter);
    group->SetDevice(m_pkDevice);
    m_kGroups.push_back(group);
    return group;
}

NiDX9GeometryGroup* NiDX9GeometryGroupManager::CreateGeometryGroup(uint32_t kind, uint32_t parameter)
{
    switch (kind) {
    case CHUNKED:
        return Keep(new NiDX9ChunkedGeometryGroup, parameter);
    case DEDICATED:
        if (!m_pkDedicated)
            m_pkDedicated = new NiDX9DedicatedGeometryGroup;
        return Keep(m_pkDedicated, parameter);
    case VOLATILE:
        if (!m_pkVolatile)
            m_pkVolatile = new NiDX9VolatileGeometryGroup;
        return Keep(m_pkVolatile, parameter);
    default:
        return nullptr;
    }
}

bool NiDX9GeometryGroupManager::DeleteGroup(NiDX9GeometryGroup* group)
{
    if (!group || group->GetUseCount() != 0)
        return false;
    auto it = std::find(m_kGroups.begin(), m_kGroups.end(), group);
    // The last entry fills the gap, so nothing is shifted but the order of m_kGroups changes.
    if (it != m_kGroups.end()) {
        *it = m_kGroups.back();
        m_kGroups.pop_back();
    }
    // A shared group's cached pointer must go too, or CreateGeometryGroup would hand out the
    // deleted object; the next request makes a new one.
    if (group == m_pkDedicated)
        m_pkDedicated = nullptr;
    if (group == m_pkVolatile)
        m_pkVolatile = nullptr;
    delete group;
    return true;
}

bool NiDX9GeometryGroupManager::IsGroupUnused(const NiDX9GeometryGroup* group) const
{
    return group && group->GetUseCount() == 0;
}

bool NiDX9GeometryGroupManager::AddScreenTexture(NiDX9GeometryGroup* group, NiScreenTexture* texture,
                                                 uint32_t parameter)
{
    // The group's own add call returns nothing, so an occupied slot is caught here to report
    // false.
    if (!group || !texture || texture->GetRendererData())
        return false;
    group->AddScreenTexture(texture, parameter);
    return true;
}

bool NiDX9GeometryGroupManager::AddScreenPolygon(NiDX9GeometryGroup* group, NiScreenPolygon* polygon,
                                                 uint32_t parameter)
{
    if (!group || !polygon || polygon->GetRendererData())
        return false;
    group->AddScreenPolygon(polygon, parameter);
    return true;
}

bool NiDX9GeometryGroupManager::PrepareGeometry(NiDX9GeometryGroup* group, NiGeometryData* data, NiSkinInstance* skin,
                                                uint32_t parameter)
{
    if (!group || !data)
        return false;
    NiSkinPartition* partitions = skin ? skin->GetSkinPartition() : nullptr;
    if (partitions && partitions->GetPartitionCount() && (m_uiFlags & HARDWARE_SKINNING)) {
        NiSkinPartition::Partition* p = partitions->GetPartitions();
        // The first partition's slot stands for them all: if it is filled, the whole skin is taken
        // as prepared.
        if (p[0].m_pvRendererData)
            return false;
        for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i)
            group->PrepareGeometry(data, nullptr, &p[i], parameter);
        return true;
    }
    if (data->GetRendererData())
        return false;
    group->PrepareGeometry(data, nullptr, nullptr, parameter);
    return true;
}

bool NiDX9GeometryGroupManager::RemoveScreenTexture(NiScreenTexture* texture)
{
    NiDX9GeometryBufferSet* set = texture ? SetOf(texture->GetRendererData()) : nullptr;
    if (!set || !set->m_pkGroup)
        return false;
    // Read before the removal, which deletes the set that holds this pointer.
    NiDX9GeometryGroup* group = set->m_pkGroup;
    group->RemoveScreenTexture(texture);
    ReleaseWhenUnused(group);
    return true;
}

bool NiDX9GeometryGroupManager::RemoveScreenPolygon(NiScreenPolygon* polygon)
{
    NiDX9GeometryBufferSet* set = polygon ? SetOf(polygon->GetRendererData()) : nullptr;
    if (!set || !set->m_pkGroup)
        return false;
    NiDX9GeometryGroup* group = set->m_pkGroup;
    group->RemoveScreenPolygon(polygon);
    ReleaseWhenUnused(group);
    return true;
}

bool NiDX9GeometryGroupManager::RemoveGeometryData(NiGeometryData* data, NiSkinInstance* skin)
{
    NiSkinPartition* partitions = skin ? skin->GetSkinPartition() : nullptr;
    if (partitions && partitions->GetPartitionCount()) {
        NiSkinPartition::Partition* p = partitions->GetPartitions();
        // Taken before the loop, since removing a partition deletes its set and clears its slot.
        // The buffer check waits until after the loop, when the partitions' sets have been counted
        // off.
        NiDX9GeometryGroup* first = SetOf(p[0].m_pvRendererData) ? SetOf(p[0].m_pvRendererData)->m_pkGroup : nullptr;
        bool removed = false;
        for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i) {
            NiDX9GeometryBufferSet* set = SetOf(p[i].m_pvRendererData);
            if (set && set->m_pkGroup) {
                set->m_pkGroup->RemoveSkinPartition(&p[i]);
                removed = true;
            }
        }
        if (removed) {
            ReleaseWhenUnused(first);
            return true;
        }
        // Without hardware skinning the data itself holds the set.
    }
    NiDX9GeometryBufferSet* set = data ? SetOf(data->GetRendererData()) : nullptr;
    if (!set || !set->m_pkGroup)
        return false;
    NiDX9GeometryGroup* group = set->m_pkGroup;
    group->RemovePreparedGeometry(data);
    ReleaseWhenUnused(group);
    return true;
}
