// Geometry for the packing tests: small triangle shapes and strips, a one-
// bone skin, and readers of what the buffers of a buffer set hold.
#pragma once

#include <cstring>
#include <vector>

#include "NiDX9GeometryBufferSet.h"
#include "NiNode.h"
#include "NiSkinData.h"
#include "NiSkinInstance.h"
#include "NiTriShape.h"

namespace fakes {

// Vertex v at (v, 2v, 3v) with normal +z, colour orange and one texture
// set; triangles (0 1 2), (1 2 3) ... over the vertices.
inline NiTriShapeData* PackingShape(uint16_t vertices = 3, uint16_t consistency = NiGeometryData::STATIC)
{
    auto* p = new NiPoint3[vertices];
    auto* n = new NiPoint3[vertices];
    auto* c = new NiColorA[vertices];
    auto* t = new NiTexCoord[vertices];
    for (uint16_t v = 0; v < vertices; ++v) {
        p[v] = NiPoint3(float(v), float(2 * v), float(3 * v));
        n[v] = NiPoint3(0.0f, 0.0f, 1.0f);
        c[v] = NiColorA{1.0f, 0.5f, 0.0f, 1.0f};
        t[v] = NiTexCoord{float(v), 0.25f};
    }
    const uint16_t triangles = vertices - 2;
    auto* list = new uint16_t[3 * triangles];
    for (uint16_t i = 0; i < triangles; ++i) {
        list[3 * i] = i;
        list[3 * i + 1] = uint16_t(i + 1);
        list[3 * i + 2] = uint16_t(i + 2);
    }
    auto* data = new NiTriShapeData(vertices, p, n, c, t, 1, 0, triangles, list);
    data->SetConsistency(consistency);
    data->MarkAsChanged(NiGeometryData::DIRTY_MASK);
    return data;
}

// Two strips over six vertices: (0 1 2 3) and (3 4 5), three triangles.
inline NiTriStripsData* PackingStrips(uint16_t consistency = NiGeometryData::STATIC)
{
    auto* p = new NiPoint3[6];
    for (uint16_t v = 0; v < 6; ++v)
        p[v] = NiPoint3(float(v), 0.0f, 0.0f);
    auto* lengths = new uint16_t[2]{4, 3};
    auto* list = new uint16_t[7]{0, 1, 2, 3, 3, 4, 5};
    auto* data = new NiTriStripsData(6, p, nullptr, nullptr, nullptr, 0, 0, 3, 2, lengths, list);
    data->SetConsistency(consistency);
    return data;
}

// One bone moving every vertex of the shape with weight 1.
struct PackingSkin {
    explicit PackingSkin(uint16_t vertices)
    {
        bone = new NiNode;
        bone->UpdateDownward(0.0f, false);
        auto* bones = new NiSkinData::BoneData[1];
        bones[0].m_kSkinToBone.SetIdentity();
        bones[0].m_usVerts = vertices;
        bones[0].m_pkBoneVertData = new NiSkinData::BoneVertData[vertices];
        for (uint16_t v = 0; v < vertices; ++v)
            bones[0].m_pkBoneVertData[v] = {v, 1.0f};
        NiTransform identity;
        identity.SetIdentity();
        NiAVObject* boneList[1] = {bone};
        skin = new NiSkinInstance(new NiSkinData(1, bones, identity), nullptr, boneList);
    }
    void MoveBone(float x)
    {
        bone->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
        bone->UpdateDownward(0.0f, false);
    }
    NiPointer<NiNode> bone;
    NiPointer<NiSkinInstance> skin;
};

inline NiDX9GeometryBufferSet* SetOf(void* slot) { return static_cast<NiDX9GeometryBufferSet*>(slot); }

// The bytes of stream 0 of the set.
inline std::vector<uint8_t> StreamBytes(const NiDX9GeometryBufferSet* set)
{
    const NiDX9StreamRecord* r = set ? set->GetStreamRecord(0) : nullptr;
    if (!r || !r->m_pkVB)
        return {};
    std::vector<uint8_t> out(r->m_uiSize);
    void* p = nullptr;
    if (SUCCEEDED(r->m_pkVB->Lock(r->m_uiOffset, r->m_uiSize, &p, D3DLOCK_READONLY))) {
        std::memcpy(out.data(), p, out.size());
        r->m_pkVB->Unlock();
    }
    return out;
}

using Floats = std::vector<float>;
inline Floats P(float x, float y, float z) { return {x, y, z}; }

// Three floats of vertex v at `offset` within a vertex of `stride` bytes.
inline Floats VertexPoint(const std::vector<uint8_t>& bytes, uint32_t stride, uint32_t v, uint32_t offset = 0)
{
    Floats p(3);
    if (size_t(v) * stride + offset + 12 <= bytes.size())
        std::memcpy(p.data(), bytes.data() + size_t(v) * stride + offset, 12);
    return p;
}

inline uint32_t VertexWord(const std::vector<uint8_t>& bytes, uint32_t stride, uint32_t v, uint32_t offset)
{
    uint32_t w = 0;
    if (size_t(v) * stride + offset + 4 <= bytes.size())
        std::memcpy(&w, bytes.data() + size_t(v) * stride + offset, 4);
    return w;
}

inline std::vector<uint16_t> IndexBufferContents(const NiDX9GeometryBufferSet* set)
{
    if (!set || !set->m_pkIB)
        return {};
    std::vector<uint16_t> out(set->m_uiIndexCount);
    void* p = nullptr;
    if (SUCCEEDED(set->m_pkIB->Lock(0, set->m_uiIndexCount * 2, &p, D3DLOCK_READONLY))) {
        std::memcpy(out.data(), p, out.size() * 2);
        set->m_pkIB->Unlock();
    }
    return out;
}

}  // namespace fakes
