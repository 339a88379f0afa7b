/*
 * Stores and loads a road node with its links to other nodes, and picks one of those links at
 * random. Loading may meet a link whose node has not been read yet; it is left pending with the
 * archive, and InsertPendingLink adds it later. CountLinkedInRect and PickRandomLinked work as a
 * pair: an index is drawn below the count, then the links are walked to it.
 */
#include "CRoadNode.h"

#include "CityTileSerial.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

ZQ_IMPLEMENT_SERIAL(CRoadNode, ZQSerializeBase, 1)

bool CRoadNodeSet::insert(CRoadNode* node) { return m_kNodes.emplace(KeyOf(node, node->GetId()), node).second; }

// insert builds its key from the node's current id, but here the caller supplies it, so it must be
// the id the node was inserted with.
bool CRoadNodeSet::erase(const CRoadNode* node, int32_t id) { return m_kNodes.erase(KeyOf(node, id)) > 0; }

bool CRoadNodeSet::contains(const CRoadNode* node, int32_t id) const { return m_kNodes.count(KeyOf(node, id)) > 0; }

int RandomBelow(int n)
{
    // Nothing to choose from gives 0 without a draw, which also avoids a division by zero.
    if (n <= 0)
        return 0;
    const int draw = crt::rand();
    return draw % n;
}

CRoadNode::CRoadNode() { SpatialGridInitEntry(&m_kEntry, this); }

CRoadNode::CRoadNode(float x, float y, int32_t type, int32_t id) : m_nodeType(type), m_pos(x, y, 0.0f), m_id(id)
{
    SpatialGridInitEntry(&m_kEntry, this);
}

bool CRoadNode::InsertPendingLink(void* target, ZQSerializeBase* obj)
{
    auto* node = dynamic_cast<CRoadNode*>(obj);
    // A null object is accepted and adds no link; only one of another class fails.
    if (!node)
        return obj == nullptr;
    static_cast<CRoadNode*>(target)->m_links.insert(node);
    return true;
}

bool CRoadNode::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_nodeType, "m_nodeType");
    SerializeFloat(ar, &m_pos.x, "m_pos.x");
    SerializeFloat(ar, &m_pos.y, "m_pos.y");
    SerializeInt(ar, &m_activeFlag, "m_activeFlag");
    int32_t count = static_cast<int32_t>(m_links.size());
    if (!SerializeCityCount(ar, &count, kMinRecordBytes, "count"))
        return false;
    if (ar.IsStoring()) {
        for (CRoadNode* link : m_links) {
            ar.WriteObjectPointer(link, "item");
            if (!ar.IsOk())
                return false;
        }
    } else {
        // The height is not stored, and old links are dropped so that loading does not add to
        // them.
        m_pos.z = 0.0f;
        m_links.clear();
        for (int32_t i = 0; i < count; ++i) {
            bool forward = false;
            int32_t id = -1;
            ZQSerializeBase* obj = ar.ReadObject(&s_classInfo, "item", &forward, &id);
            if (!ar.IsOk())
                return false;
            if (forward) {
                ar.AddPending(id, "item", this, &s_classInfo, &InsertPendingLink);
            } else if (obj && !InsertPendingLink(this, obj)) {
                ar.SetError("item: object of another class where CRoadNode was expected");
                return false;
            }
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

static bool RoadNodeInRect(const CRoadNode* node, const CRoadRect* rect)
{
    if (!rect)
        return true;
    const NiPoint3& p = node->GetPosition();
    return p.x >= rect->minX && p.x <= rect->maxX && p.y >= rect->minY && p.y <= rect->maxY;
}

int CRoadNode::CountLinkedInRect(const CRoadRect* rect) const
{
    int count = 0;
    for (const CRoadNode* link : m_links) {
        if (!link->IsKind0() && !link->IsKind2())
            continue;
        if (RoadNodeInRect(link, rect))
            ++count;
    }
    return count;
}

CRoadNode* CRoadNode::PickRandomLinked(const CRoadRect* rect)
{
    // The walk below must apply the same tests as the count. With links of kinds 0, 1, 2 and 0,
    // all inside, the count is 3 and a pick of 1 returns the third link.
    const int pick = RandomBelow(CountLinkedInRect(rect));
    CRoadNode* lastMet = nullptr;
    int seen = 0;
    for (CRoadNode* link : m_links) {
        if (!link->IsKind0() && !link->IsKind2())
            continue;
        // Noted before the rectangle is tested, so when no link lies inside, the last one of kind
        // 0 or 2 is still returned; with none of those the node returns itself, never null.
        lastMet = link;
        if (!RoadNodeInRect(link, rect))
            continue;
        if (seen++ == pick)
            return link;
    }
    return lastMet ? lastMet : this;
}
