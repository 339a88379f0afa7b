// Skin partitions: a skinned mesh split into pieces that each use at most a
// fixed number of bones, with per-vertex weights and bone-palette indices
// ready for hardware vertex blending. Built from the skin (see
// NiSkinPartitionBuild.cpp) or read from a file.
#pragma once
#include <cstdint>
#include "NiObject.h"
class NiSkinData;
class NiTriBasedGeomData;
class NiSkinPartition : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSkinPartition; }
    // One piece of the mesh. Every array is new[] and owned by the record.
    class Partition {
    public:
        Partition() = default;
        virtual ~Partition();
        Partition(const Partition&) = delete;
        Partition& operator=(const Partition&) = delete;
        // Triangle entries: 3 a triangle, or the strips' entries with strips.
        uint32_t GetTriangleEntries() const;
        bool IsEquivalent(const Partition& other) const;
        // Skin bone indices, in palette order.
        uint16_t* m_pusBones = nullptr;
        // Per partition vertex, bones-per-vertex weights in palette order.
        float* m_pfWeights = nullptr;
        // Partition vertex k is mesh vertex m_pusVertexMap[k].
        uint16_t* m_pusVertexMap = nullptr;
        // Per partition vertex, bones-per-vertex indices into m_pusBones.
        uint8_t* m_pucBonePalette = nullptr;
        uint16_t* m_pusTriList = nullptr;
        uint16_t* m_pusStripLengths = nullptr;
        uint16_t m_usVertices = 0;
        uint16_t m_usTriangles = 0;
        uint16_t m_usBones = 0;
        // 0: m_pusTriList is a triangle list.
        uint16_t m_usStrips = 0;
        uint16_t m_usBonesPerVertex = 0;
        // The renderer's buffer record; it owns it.
        void* m_pvRendererData = nullptr;
    };
    NiSkinPartition() = default;
    // Tells the renderer first, so it drops its buffers of the partitions.
    ~NiSkinPartition() override;
    NiSkinPartition(const NiSkinPartition&) = delete;
    NiSkinPartition& operator=(const NiSkinPartition&) = delete;
    // Counts, palettes and triangle indices are checked against each other;
    // bones and the vertex map are checked once the skin is linked.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    uint32_t GetPartitionCount() const { return m_uiPartitions; }
    Partition* GetPartitions() const { return m_pkPartitions; }
    // Whether every partition names skin bones below `bones` and mesh
    // vertices below `vertices`.
    bool FitsSkin(uint32_t bones, uint32_t vertices) const;
    // --- Building (NiSkinPartitionBuild.cpp)
    // Splits the mesh so that each partition needs at most maxBones bones
    // and each vertex at most maxPerVertex weights. False, with no
    // partitions, when a vertex would lose its last bone or the input does
    // not fit (a weight or triangle naming a vertex past the data's, a
    // limit of 0). Any partitions held before are dropped.
    bool BuildPartitions(const NiTriBasedGeomData* data, const NiSkinData* skin, uint32_t maxBones,
                         uint32_t maxPerVertex, bool identityPalette);
private:
    void FreePartitions();
    uint32_t m_uiPartitions = 0;
    Partition* m_pkPartitions = nullptr;
};
