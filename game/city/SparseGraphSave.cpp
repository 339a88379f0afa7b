// The navigation graph's saved form: the limits, a count and one type byte
// per node (a blocked node is saved as kind 1, its blockers are not saved).
#include "SparseGraphVLTR.h"
#include "ZQArchive.h"

// 1 limits, node types.
ZQ_IMPLEMENT_SERIAL(SparseGraphVLTR, ZQSerializeBase, 1)

namespace {

// A blocked node is saved as "no walking"; blockers belong to the moment.
uint8_t SavedType(uint8_t byte)
{
    const SparseGraphNode node(byte);
    return node.GetBlockers() != 0 ? kKindNoWalk : node.GetKind();
}

bool SerializeLimits(ZQArchive& ar, GraphLimits& l)
{
    SerializeFloat(ar, &l.m_width, "m_graphLimits.m_width");
    SerializeFloat(ar, &l.m_height, "m_graphLimits.m_height");
    SerializeFloat(ar, &l.m_top, "m_graphLimits.m_top");
    SerializeFloat(ar, &l.m_left, "m_graphLimits.m_left");
    SerializeFloat(ar, &l.m_bottom, "m_graphLimits.m_bottom");
    SerializeFloat(ar, &l.m_right, "m_graphLimits.m_right");
    SerializeFloat(ar, &l.m_stepW, "m_graphLimits.m_stepW");
    return SerializeFloat(ar, &l.m_stepH, "m_graphLimits.m_stepH");
}

}  // namespace

bool SparseGraphVLTR::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    if (ar.IsStoring()) {
        SerializeLimits(ar, m_graphLimits);
        int32_t count = static_cast<int32_t>(m_nodes.size());
        SerializeInt(ar, &count, "count");
        std::vector<uint8_t> types(m_nodes.size());
        for (size_t i = 0; i < types.size(); ++i)
            types[i] = SavedType(LoadByte(static_cast<int>(i)));
        if (ar.IsBinary()) {
            ar.WriteBytes(types.data(), count);
        } else {
            for (uint8_t& type : types)
                SerializeUChar(ar, &type, "type");
        }
        ZQ_SERIALIZE_END(ar);
        return ar.IsOk();
    }

    // Read everything first: a failed read leaves the graph as it was.
    GraphLimits limits;
    SerializeLimits(ar, limits);
    int32_t count = 0;
    SerializeInt(ar, &count, "count");
    if (!ar.CheckCount(count, 1))
        return false;
    std::vector<uint8_t> types(static_cast<size_t>(count));
    if (ar.IsBinary()) {
        ar.ReadBytes(types.data(), count);
    } else {
        for (uint8_t& type : types)
            SerializeUChar(ar, &type, "type");
    }
    ZQ_SERIALIZE_END(ar);
    if (!ar.IsOk())
        return false;
    m_graphLimits = limits;
    CacheLimits();
    // Nodes already present stay in front; a saved byte is a kind with no
    // blockers, whatever its high bits held.
    m_nodes.reserve(m_nodes.size() + types.size());
    for (uint8_t type : types)
        m_nodes.push_back(SparseGraphNode::Of(type, 0).GetByte());
    return true;
}
