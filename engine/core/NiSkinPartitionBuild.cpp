// Building skin partitions: per-vertex weight lists, bones dropped from
// triangles that need too many, weights per vertex cut to the limit, bone
// sets per triangle merged while they fit, and the partitions written out.
#include <algorithm>
#include <vector>

#include "NiKeyedMap.h"
#include "NiSkinData.h"
#include "NiSkinPartition.h"
#include "NiTriShapeData.h"

namespace {

// Splits a skinned mesh into partitions that each stay within a bone limit. Builder first turns
// the skin's per-bone weights into one list per vertex, then drops bones until each triangle and
// each vertex is within its limit. From the shortened lists it forms one sorted bone set per
// triangle, merges sets greedily and hands each triangle to a set. WritePartition then turns each
// set and its triangles into a record with its own vertex numbering. The steps share the vertex
// lists and must run in the order Run gives them, since the later ones rely on the limits already
// holding.
struct Influence {
    uint32_t m_uiBone;
    float m_fWeight;
};
using WeightList = std::vector<Influence>;
using BoneSet = std::vector<uint32_t>;

// A list whose weights add up to 0 is left as it is.
void Normalize(WeightList& list)
{
    float sum = 0.0f;
    for (const Influence& influence : list)
        sum += influence.m_fWeight;
    // Avoids a division by zero. Otherwise weights of 0.6 and 0.2 become 0.75 and 0.25.
    if (sum == 0.0f)
        return;
    for (Influence& influence : list)
        influence.m_fWeight = influence.m_fWeight / sum;
}

// Compares position by position, so the same bones in another order count as different. That works
// because it is used only before LimitVertexBones, while lists are still in ascending bone order.
bool SameBones(const WeightList& a, const WeightList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_uiBone != b[i].m_uiBone)
            return false;
    }
    return true;
}

// Both sets must be sorted, as std::includes requires. Equal sets contain each other, and an empty
// set is contained in any other.
bool Contains(const BoneSet& outer, const BoneSet& inner)
{
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// Sorted inputs without duplicates give a sorted result without duplicates: {1, 4} and {4, 6} make
// {1, 4, 6}. Contains and the binary searches depend on that.
BoneSet Union(const BoneSet& a, const BoneSet& b)
{
    BoneSet out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

struct Triangle {
    uint16_t m_ausIndex[3];
};

// Keeps references to the mesh and the skin, so both must outlive it. Run is meant for one call
// per builder: the kept triangles are appended and not cleared first.
class Builder {
public:
    Builder(const NiTriBasedGeomData& data, const NiSkinData& skin, uint32_t maxBones, uint32_t maxPerVertex)
        : m_kData(data), m_kSkin(skin), m_uiMaxBones(maxBones), m_uiMaxPerVertex(maxPerVertex)
    {
    }

    bool Run(std::vector<BoneSet>& sets, std::vector<std::vector<uint32_t>>& triangles)
    {
        // Triangle limits come before vertex limits because GroupOf needs the lists in bone order,
        // which LimitVertexBones gives up. Sets are collected after both, so that they name only
        // bones still in use.
        if (!GatherWeights() || !GatherTriangles() || !LimitTriangleBones())
            return false;
        LimitVertexBones();
        CollectSets(sets);
        MergeSets(sets);
        return Assign(sets, triangles);
    }

    const WeightList& ListOf(uint16_t vertex) const { return m_kLists[vertex]; }
    // The index counts kept triangles, not the mesh's own, and the two diverge after the first
    // degenerate one.
    const Triangle& TriangleAt(uint32_t t) const { return m_kTriangles[t]; }

private:
    // Step 1: each vertex's (bone, weight) pairs in ascending bone order.
    bool GatherWeights()
    {
        const uint32_t vertices = m_kData.GetVertexCount();
        m_kLists.assign(vertices, WeightList());
        // Having the bones in the outer loop is what leaves each vertex list in ascending bone
        // order without a sort.
        for (uint32_t bone = 0; bone < m_kSkin.GetBoneCount(); ++bone) {
            const NiSkinData::BoneData& record = m_kSkin.GetBoneData()[bone];
            for (uint32_t k = 0; record.m_pkBoneVertData && k < record.m_usVerts; ++k) {
                const NiSkinData::BoneVertData& entry = record.m_pkBoneVertData[k];
                if (entry.m_usVert >= vertices)
                    return false;
                m_kLists[entry.m_usVert].push_back({bone, entry.m_fWeight});
            }
        }
        for (WeightList& list : m_kLists)
            Normalize(list);
        return true;
    }

    // The triangles every later step walks: degenerate ones are left out.
    bool GatherTriangles()
    {
        const uint32_t vertices = m_kData.GetVertexCount();
        for (uint32_t t = 0; t < m_kData.GetTriangleCount(); ++t) {
            Triangle tri;
            m_kData.GetTriangleIndices(static_cast<uint16_t>(t), tri.m_ausIndex[0], tri.m_ausIndex[1],
                                       tri.m_ausIndex[2]);
            const uint16_t a = tri.m_ausIndex[0], b = tri.m_ausIndex[1], c = tri.m_ausIndex[2];
            // Tested before the range check, so a degenerate triangle is skipped even if it names
            // a vertex past the data's.
            if (a == b || b == c || a == c)
                continue;
            if (a >= vertices || b >= vertices || c >= vertices)
                return false;
            m_kTriangles.push_back(tri);
        }
        return true;
    }

    // Step 2a: bone -> the largest weight any of the three vertices gives it.
    void FillTriangleBones(const Triangle& tri, NiKeyedMap<uint32_t, float>& map) const
    {
        map.RemoveAll();
        for (uint16_t v : tri.m_ausIndex) {
            for (const Influence& influence : m_kLists[v]) {
                float held = 0.0f;
                // With weights of 0.2, 0.7 and 0.1 for one bone at the three corners, the map ends
                // up holding 0.7. A bone thus counts as weak only if it matters little to all
                // three corners.
                if (!map.Lookup(influence.m_uiBone, held) || influence.m_fWeight > held)
                    map.Store(influence.m_uiBone, influence.m_fWeight);
            }
        }
    }

    // The vertex and every vertex at exactly its place whose list names the
    // same bones in the same order.
    void GroupOf(uint16_t vertex, std::vector<uint16_t>& group) const
    {
        group.assign(1, vertex);
        // Sorting by position puts coincident vertices next to each other, so walking outwards
        // from the vertex's own place in both directions until the position changes finds them
        // all.
        const uint32_t place = m_kRank[vertex];
        for (uint32_t i = place; i-- > 0;) {
            const uint16_t other = m_kOrder[i];
            if (m_kData.CompareVertices(other, vertex, NiGeometryData::COMPARE_POSITION) != 0)
                break;
            if (SameBones(m_kLists[other], m_kLists[vertex]))
                group.push_back(other);
        }
        for (uint32_t i = place + 1; i < m_kOrder.size(); ++i) {
            const uint16_t other = m_kOrder[i];
            if (m_kData.CompareVertices(other, vertex, NiGeometryData::COMPARE_POSITION) != 0)
                break;
            if (SameBones(m_kLists[other], m_kLists[vertex]))
                group.push_back(other);
        }
    }

    // False when the vertex would lose its last bone.
    bool RemoveBone(uint16_t vertex, uint32_t bone)
    {
        WeightList& list = m_kLists[vertex];
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].m_uiBone != bone)
                continue;
            // An empty list would leave the vertex bound to nothing, so the whole build is given
            // up instead.
            if (list.size() == 1)
                return false;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            // The remaining weights are scaled up to take over the removed share: 0.5, 0.3 and 0.2
            // without the last become 0.625 and 0.375.
            Normalize(list);
            return true;
        }
        // A vertex that lacks the bone is no failure. Corners need not share every bone, and a
        // vertex may have lost this one already through an earlier corner's group.
        return true;
    }

    // Step 2: triangles needing more than maxBones bones lose their weakest.
    bool LimitTriangleBones()
    {
        uint16_t* order = nullptr;
        uint16_t* rank = nullptr;
        m_kData.SortedVertexOrder(NiGeometryData::COMPARE_POSITION, order, rank);
        m_kOrder.assign(order, order + m_kData.GetVertexCount());
        m_kRank.assign(rank, rank + m_kData.GetVertexCount());
        // Both arrays belong to the caller once SortedVertexOrder returns; the vectors hold
        // copies.
        delete[] order;
        delete[] rank;
        NiKeyedMap<uint32_t, float> map(NI_MAP_BUCKETS);
        std::vector<uint16_t> group;
        // One pass is enough: later triangles can only take bones away from shared vertices, so a
        // triangle already within the limit stays within it.
        for (const Triangle& tri : m_kTriangles) {
            FillTriangleBones(tri, map);
            while (map.GetCount() > m_uiMaxBones) {
                // The weakest bone; on ties the first met in bucket order.
                uint32_t weakest = 0;
                float smallest = 0.0f;
                bool found = false;
                for (NiMapPosition pos = map.FirstNode(); pos;) {
                    uint32_t bone = 0;
                    float weight = 0.0f;
                    map.GetNext(pos, bone, weight);
                    if (!found || weight < smallest) {
                        weakest = bone;
                        smallest = weight;
                        found = true;
                    }
                }
                for (uint16_t v : tri.m_ausIndex) {
                    // The whole group is gathered before a bone is removed, because the comparison
                    // needs the lists unchanged. Coincident vertices with the same bones lose the
                    // bone together, so their bone lists stay the same across a seam.
                    GroupOf(v, group);
                    for (uint16_t member : group) {
                        if (!RemoveBone(member, weakest))
                            return false;
                    }
                }
                // The removal rescaled the weights, so the map is rebuilt before the next weakest
                // bone is chosen.
                FillTriangleBones(tri, map);
            }
        }
        return true;
    }

    // Step 3: at most maxPerVertex weights a vertex, the largest kept.
    void LimitVertexBones()
    {
        for (WeightList& list : m_kLists) {
            if (list.size() <= m_uiMaxPerVertex)
                continue;
            // Afterwards a shortened list is in descending weight order, no longer in bone order.
            // Later steps don't depend on list order: they sort the bones or look them up in a
            // set.
            std::stable_sort(list.begin(), list.end(), [](const Influence& a, const Influence& b) {
                return a.m_fWeight > b.m_fWeight;
            });
            list.resize(m_uiMaxPerVertex);
            Normalize(list);
        }
    }

    BoneSet TriangleSet(const Triangle& tri) const
    {
        BoneSet set;
        for (uint16_t v : tri.m_ausIndex) {
            for (const Influence& influence : m_kLists[v])
                set.push_back(influence.m_uiBone);
        }
        // std::unique drops only neighbouring duplicates, so the sort has to come first. Being
        // sorted is also what Contains and Union require.
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        return set;
    }

    // Removes sets[index]: the last set takes its place.
    template <class T>
    static void RemoveAt(std::vector<T>& items, size_t index)
    {
        // Skips moving the last item onto itself. Order is not kept, so a loop that removes at an
        // index must look at the same index again.
        if (index + 1 != items.size())
            items[index] = std::move(items.back());
        items.pop_back();
    }

    // Step 4: one set per triangle, none a subset of another.
    void CollectSets(std::vector<BoneSet>& sets) const
    {
        for (const Triangle& tri : m_kTriangles) {
            BoneSet set = TriangleSet(tri);
            bool contained = false;
            for (const BoneSet& existing : sets) {
                if (Contains(existing, set)) {
                    contained = true;
                    break;
                }
            }
            if (contained)
                continue;
            // The new set replaces any it covers. With {1, 2} and {5} held, {1, 2, 3} removes the
            // first and leaves {5}.
            for (size_t i = 0; i < sets.size();) {
                if (Contains(set, sets[i]))
                    RemoveAt(sets, i);
                else
                    ++i;
            }
            sets.push_back(std::move(set));
        }
    }

    // Step 5: merge the pair that fits and overlaps most, while one fits.
    void MergeSets(std::vector<BoneSet>& sets) const
    {
        for (;;) {
            size_t bestI = 0, bestJ = 0;
            // Starting below 0 lets sets with nothing in common merge too, as their score is 0. It
            // stays -1 only when no pair fits.
            int64_t bestScore = -1;
            for (size_t i = 0; i < sets.size(); ++i) {
                for (size_t j = i + 1; j < sets.size(); ++j) {
                    const size_t together = Union(sets[i], sets[j]).size();
                    if (together > m_uiMaxBones)
                        continue;
                    // The number of bones shared. {1, 2, 3} and {2, 3, 4} have 3 + 3 - 4 = 2 in
                    // common and fit a limit of 4. On equal scores the first pair found wins.
                    const int64_t score = static_cast<int64_t>(sets[i].size() + sets[j].size() - together);
                    if (score > bestScore) {
                        bestScore = score;
                        bestI = i;
                        bestJ = j;
                    }
                }
            }
            if (bestScore < 0)
                return;
            // bestI is below bestJ, so the removal that follows can't displace the merged set.
            // Each round removes at least one set, which ends the loop.
            sets[bestI] = Union(sets[bestI], sets[bestJ]);
            RemoveAt(sets, bestJ);
            size_t merged = bestI;
            // The larger set may now cover others that neither half covered, so those are
            // swallowed as well.
            for (size_t k = 0; k < sets.size();) {
                if (k != merged && Contains(sets[merged], sets[k])) {
                    // The last set moves into k; when it is the merged one,
                    // the merged set now lives at k.
                    if (merged == sets.size() - 1)
                        merged = k;
                    RemoveAt(sets, k);
                } else {
                    ++k;
                }
            }
        }
    }

    bool VerticesIn(const Triangle& tri, const BoneSet& set) const
    {
        for (uint16_t v : tri.m_ausIndex) {
            for (const Influence& influence : m_kLists[v]) {
                if (!std::binary_search(set.begin(), set.end(), influence.m_uiBone))
                    return false;
            }
        }
        return true;
    }

    // Step 6: each triangle to the first used set that holds its bones,
    // else to the first unused one; unused sets are then dropped.
    bool Assign(std::vector<BoneSet>& sets, std::vector<std::vector<uint32_t>>& triangles) const
    {
        triangles.assign(sets.size(), {});
        for (uint32_t t = 0; t < m_kTriangles.size(); ++t) {
            size_t target = sets.size();
            // Sets already in use are tried first, which avoids opening another partition for a
            // triangle that fits an existing one.
            for (size_t s = 0; s < sets.size() && target == sets.size(); ++s) {
                if (!triangles[s].empty() && VerticesIn(m_kTriangles[t], sets[s]))
                    target = s;
            }
            for (size_t s = 0; s < sets.size() && target == sets.size(); ++s) {
                if (triangles[s].empty() && VerticesIn(m_kTriangles[t], sets[s]))
                    target = s;
            }
            // Every triangle's bones lie in some set; kept as a guard.
            if (target == sets.size())
                return false;
            triangles[target].push_back(t);
        }
        for (size_t s = 0; s < sets.size();) {
            if (triangles[s].empty()) {
                // Sets and triangle lists are parallel arrays, so both must be removed at the same
                // index.
                RemoveAt(sets, s);
                RemoveAt(triangles, s);
            } else {
                ++s;
            }
        }
        return true;
    }

    const NiTriBasedGeomData& m_kData;
    const NiSkinData& m_kSkin;
    uint32_t m_uiMaxBones;
    uint32_t m_uiMaxPerVertex;
    // Indexed by mesh vertex. The limiting steps shorten these lists in place.
    std::vector<WeightList> m_kLists;
    std::vector<Triangle> m_kTriangles;
    // Mesh vertices sorted by position; m_kRank gives a vertex's place in this order.
    std::vector<uint16_t> m_kOrder;
    std::vector<uint16_t> m_kRank;
};

// Step 7: one partition from its set and its triangles (indices into the
// kept triangles, ascending).
void WritePartition(const Builder& builder, const BoneSet& set, const std::vector<uint32_t>& triangles,
                    uint32_t maxBones, uint32_t maxPerVertex, bool identityPalette,
                    NiSkinPartition::Partition& p)
{
    // The bone list is padded with zeros up to the weight limit. A set of 2 bones with 4 weights
    // per vertex is stored as 4 bones, so a record without a palette never has more weights than
    // bones, which loading would refuse.
    const uint32_t bones = std::max<uint32_t>(static_cast<uint32_t>(set.size()), maxPerVertex);
    p.m_usBones = static_cast<uint16_t>(bones);
    p.m_pusBones = new uint16_t[bones]();
    for (size_t k = 0; k < set.size(); ++k)
        p.m_pusBones[k] = static_cast<uint16_t>(set[k]);

    std::vector<uint16_t> vertexMap;
    // Maps a mesh vertex to its partition vertex, -1 while it has none. Vertices are numbered as
    // first met: triangles (5, 9, 2) and (9, 5, 7) give the vertex map 5, 9, 2, 7 and the list 0,
    // 1, 2, 1, 0, 3.
    std::vector<int32_t> local;
    p.m_usTriangles = static_cast<uint16_t>(triangles.size());
    p.m_pusTriList = new uint16_t[3 * triangles.size()];
    uint32_t entry = 0;
    for (uint32_t t : triangles) {
        for (uint16_t v : builder.TriangleAt(t).m_ausIndex) {
            if (v >= local.size())
                local.resize(v + 1u, -1);
            if (local[v] < 0) {
                local[v] = static_cast<int32_t>(vertexMap.size());
                vertexMap.push_back(v);
            }
            p.m_pusTriList[entry++] = static_cast<uint16_t>(local[v]);
        }
    }
    p.m_usVertices = static_cast<uint16_t>(vertexMap.size());
    p.m_pusVertexMap = new uint16_t[vertexMap.size()];
    std::copy(vertexMap.begin(), vertexMap.end(), p.m_pusVertexMap);
    p.m_usStrips = 0;

    // Gives the bone's position in the sorted set: in {3, 7, 12}, bone 7 is 1. The result is exact
    // only for bones in the set, which Assign has ensured for these vertices.
    auto paletteIndex = [&set](uint32_t bone) {
        return static_cast<uint32_t>(std::lower_bound(set.begin(), set.end(), bone) - set.begin());
    };
    const size_t vertices = vertexMap.size();
    if (maxBones != maxPerVertex) {
        p.m_usBonesPerVertex = static_cast<uint16_t>(maxPerVertex);
        p.m_pfWeights = new float[vertices * maxPerVertex];
        p.m_pucBonePalette = new uint8_t[vertices * maxPerVertex];
        for (size_t k = 0; k < vertices; ++k) {
            const WeightList& list = builder.ListOf(vertexMap[k]);
            std::vector<std::pair<float, uint32_t>> entries;
            for (const Influence& influence : list)
                entries.emplace_back(influence.m_fWeight, paletteIndex(influence.m_uiBone));
            // Lists are already within maxPerVertex, so this only pads. The filler has weight 0
            // and palette index 0, which is a valid entry since at least one bone is stored.
            entries.resize(maxPerVertex, {0.0f, 0u});
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (uint32_t e = 0; e < maxPerVertex; ++e) {
                p.m_pfWeights[k * maxPerVertex + e] = entries[e].first;
                p.m_pucBonePalette[k * maxPerVertex + e] = static_cast<uint8_t>(entries[e].second);
            }
        }
        return;
    }
    // Here both limits are equal and no set exceeds them, so bones equals maxPerVertex. Each
    // vertex gets one weight per palette bone, placed by bone and not sorted; bones it doesn't use
    // keep the 0 from the allocation.
    p.m_usBonesPerVertex = static_cast<uint16_t>(bones);
    p.m_pfWeights = new float[vertices * bones]();
    for (size_t k = 0; k < vertices; ++k) {
        for (const Influence& influence : builder.ListOf(vertexMap[k]))
            p.m_pfWeights[k * bones + paletteIndex(influence.m_uiBone)] = influence.m_fWeight;
    }
    // The weights already follow the bone list one to one, so the palette is just 0, 1, 2 and so
    // on for each vertex, written only on request.
    if (identityPalette) {
        p.m_pucBonePalette = new uint8_t[vertices * bones];
        for (size_t k = 0; k < vertices; ++k) {
            for (uint32_t b = 0; b < bones; ++b)
                p.m_pucBonePalette[k * bones + b] = static_cast<uint8_t>(b);
        }
    }
}

} // namespace

bool NiSkinPartition::BuildPartitions(const NiTriBasedGeomData* data, const NiSkinData* skin, uint32_t maxBones,
                                      uint32_t maxPerVertex, bool identityPalette)
{
    // Done before the arguments are checked, so that a refused call also leaves no partitions
    // behind.
    FreePartitions();
    // Palette indices are bytes and counts 16-bit.
    if (!data || !skin || maxBones == 0 || maxPerVertex == 0 || maxPerVertex > 0xFF || maxBones > 0xFFFF)
        return false;
    Builder builder(*data, *skin, maxBones, maxPerVertex);
    std::vector<BoneSet> sets;
    std::vector<std::vector<uint32_t>> triangles;
    if (!builder.Run(sets, triangles))
        return false;
    // A mesh without usable triangles is a success with 0 partitions.
    if (sets.empty())
        return true;
    m_pkPartitions = new Partition[sets.size()];
    m_uiPartitions = static_cast<uint32_t>(sets.size());
    for (size_t i = 0; i < sets.size(); ++i)
        WritePartition(builder, sets[i], triangles[i], maxBones, maxPerVertex, identityPalette, m_pkPartitions[i]);
    return true;
}
