// The geometry-group manager: makes and keeps the geometry groups, and adds
// and removes geometry, skin partitions and screen objects to and from
// them. While one exists it is the process-wide current manager.
#pragma once

#include <cstdint>
#include <vector>

#include "NiDX9GeometryGroup.h"
#include "NiDX9VertexPacker.h"

class NiSkinInstance;

class NiDX9GeometryGroupManager {
public:
    enum Kind : uint32_t { CHUNKED = 0, DEDICATED = 1, VOLATILE = 2 };
    // Of the renderer's flags >> 9: bit 0 is hardware skinning, which gives
    // skin partitions buffers of their own.
    enum : uint32_t { HARDWARE_SKINNING = 0x1, FLAG_MASK = 0x7FFF01 };

    // Holds one device reference; the packer is the renderer's.
    NiDX9GeometryGroupManager(IDirect3DDevice9* device, NiDX9VertexPacker* packer, uint32_t rendererFlags);
    // Deletes every group and frees the recycled chunk nodes.
    virtual ~NiDX9GeometryGroupManager();
    NiDX9GeometryGroupManager(const NiDX9GeometryGroupManager&) = delete;
    NiDX9GeometryGroupManager& operator=(const NiDX9GeometryGroupManager&) = delete;

    // Kind 0 makes a chunked group of that id; kinds 1 and 2 answer their
    // single group. Null for any other kind.
    virtual NiDX9GeometryGroup* CreateGeometryGroup(uint32_t kind, uint32_t parameter);
    // False for null or a group still in use.
    virtual bool DeleteGroup(NiDX9GeometryGroup* group);
    virtual bool IsGroupUnused(const NiDX9GeometryGroup* group) const;
    // False when the object already has a set.
    virtual bool AddScreenTexture(NiDX9GeometryGroup* group, NiScreenTexture* texture, uint32_t parameter);
    virtual bool AddScreenPolygon(NiDX9GeometryGroup* group, NiScreenPolygon* polygon, uint32_t parameter);
    // Skin partitions get the sets when hardware skinning is on; else the
    // data does. False when the first partition or the data already has one.
    virtual bool PrepareGeometry(NiDX9GeometryGroup* group, NiGeometryData* data, NiSkinInstance* skin,
                                 uint32_t parameter);
    // A group left unused releases its buffers. False without a set.
    virtual bool RemoveScreenTexture(NiScreenTexture* texture);
    virtual bool RemoveScreenPolygon(NiScreenPolygon* polygon);
    virtual bool RemoveGeometryData(NiGeometryData* data, NiSkinInstance* skin);

    static NiDX9GeometryGroupManager* GetCurrent();
    uint32_t GetFlags() const { return m_uiFlags; }
    uint32_t GetGroupCount() const { return uint32_t(m_kGroups.size()); }
    NiDX9VertexPacker* GetPacker() const { return m_pkPacker; }

private:
    NiDX9GeometryGroup* Keep(NiDX9GeometryGroup* group, uint32_t parameter);

    std::vector<NiDX9GeometryGroup*> m_kGroups;
    IDirect3DDevice9* m_pkDevice;
    NiDX9VertexPacker* m_pkPacker;
    uint32_t m_uiFlags;
    NiDX9GeometryGroup* m_pkDedicated = nullptr;
    NiDX9GeometryGroup* m_pkVolatile = nullptr;
};
