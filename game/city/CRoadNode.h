// A lane point of the city's road graph: where it is, its lane type, its
// kind (which city events change and road queries filter on) and the nodes
// it leads to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

#include "NiPoint3.h"
#include "SpatialGrid.h"
#include "ZQSerialize.h"

class CCityAgent;
class CRoadNode;

// Nodes in id order (tile instance id x 256 + index in the tile), the
// address breaking ties, so that walks over links repeat from run to run.
// The order is kept on copies of the ids, never read through the pointers:
// erasing a node that is already gone is safe.
class CRoadNodeSet {
    using Key = std::pair<int32_t, uintptr_t>;
    using Map = std::map<Key, CRoadNode*>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CRoadNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = CRoadNode* const*;
        using reference = CRoadNode*;
        const_iterator() = default;
        explicit const_iterator(Map::const_iterator it) : m_it(it) {}
        CRoadNode* operator*() const { return m_it->second; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_it;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_it == other.m_it; }

    private:
        Map::const_iterator m_it;
    };

    // False when it was there already.
    bool insert(CRoadNode* node);
    // The node is not read: it may be gone already.
    bool erase(const CRoadNode* node, int32_t id);
    bool contains(const CRoadNode* node, int32_t id) const;
    size_t size() const { return m_kNodes.size(); }
    bool empty() const { return m_kNodes.empty(); }
    void clear() { m_kNodes.clear(); }
    const_iterator begin() const { return const_iterator(m_kNodes.begin()); }
    const_iterator end() const { return const_iterator(m_kNodes.end()); }

private:
    static Key KeyOf(const CRoadNode* node, int32_t id) { return {id, reinterpret_cast<uintptr_t>(node)}; }
    Map m_kNodes;
};

// Rectangle of the link queries: both edges inside.
struct CRoadRect {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};

// A random integer in 0 .. n - 1 from the C library's generator; 0 without
// a draw when n is 0 or less.
int RandomBelow(int n);

// Version ladder: 1 type, position x and y, kind and links.
class CRoadNode : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CRoadNode)
public:
    // Version, type, x, y, kind and the link count.
    static constexpr int64_t kMinArchiveBytes = 2 + 5 * 4;
    static constexpr int32_t kNoLaneType = -1;
    // An object record's tag and id.
    static constexpr int64_t kMinRecordBytes = 5;

    CRoadNode();
    // The id orders the node in every set: it never changes afterwards.
    CRoadNode(float x, float y, int32_t type, int32_t id);
    ~CRoadNode() override = default;
    CRoadNode(const CRoadNode&) = delete;
    CRoadNode& operator=(const CRoadNode&) = delete;

    int32_t GetId() const { return m_id; }
    const NiPoint3& GetPosition() const { return m_pos; }
    bool IsKind0() const { return m_activeFlag == 0; }
    bool IsKind2() const { return m_activeFlag == 2; }
    const CRoadNodeSet& GetLinks() const { return m_links; }

    // Linked nodes of kind 0 or 2 inside the rectangle (all of them without
    // one).
    int CountLinkedInRect(const CRoadRect* rect) const;
    // One of those at random; without any inside the rectangle the last
    // one of kind 0 or 2 met, without any at all this node. Never null.
    CRoadNode* PickRandomLinked(const CRoadRect* rect);

    int32_t m_nodeType = kNoLaneType;
    NiPoint3 m_pos{0.0f, 0.0f, 0.0f};
    int32_t m_activeFlag = 0;
    // The agent standing on the node, for city life; not saved.
    CCityAgent* occupant = nullptr;
    // The node's place in its graph's spatial grid (user data: the node).
    SpatialGridEntry m_kEntry;

private:
    friend class CRoadGraph;
    static bool InsertPendingLink(void* target, ZQSerializeBase* obj);

    int32_t m_id = 0;
    // Not owned: the nodes' tile instances own them.
    CRoadNodeSet m_links;
};
