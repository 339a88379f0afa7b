// The navigation graph's saved form, byte for byte, and reads of damaged
// or hostile records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../model/ByteImage.h"
#include "FakeNavGraph.h"
#include "PathSearch.h"
#include "SparseGraphVLTR.h"

namespace {

// Builds saved navigation-graph records by hand and checks them against what SparseGraphVLTR
// stores and loads. Limits makes the head of a record, to which the tests append the node count
// and one byte per node; NodeBytes reads the same bytes from a live graph. A damaged record must
// be refused with the graph left as it was, while a record with absurd limits loads and the graph
// must then answer queries, blockers and a path search.
constexpr int16_t kGraphVersion = 1;

// The arguments keep the record's own order, top and left before bottom and right: two rows of two
// drawn at x 10, y 20 are Limits(2, 2, 20, 10, 22, 12).
bytes::Image Limits(float w, float h, float top, float left, float bottom, float right)
{
    bytes::Image image;
    image.Version(kGraphVersion).F32(w).F32(h).F32(top).F32(left).F32(bottom).F32(right).F32(1.0f).F32(1.0f);
    return image;
}

std::vector<uint8_t> NodeBytes(const SparseGraphVLTR& graph)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < graph.GetNodeCount(); ++i)
        out.push_back(graph.GetNode(i).GetByte());
    return out;
}

TEST(GraphSave, BlockedNodeIsSavedAsNoWalkAndReadsBack)
{
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, {".c", "r#"}, 10.0f, 20.0f);
    graph.AddBlocker(11.0f, 20.0f, 1.0f);
    ASSERT_EQ(graph.GetNode(1).GetBlockers(), 1);
    ASSERT_EQ(graph.GetNode(1).GetKind(), kKindCrosswalk);

    // Row by row, '.' is 2, the blocked 'c' is 1, 'r' is 4 and '#' is 1, so the crosswalk kind
    // does not survive the save.
    const std::vector<uint8_t> expected = Limits(2, 2, 20, 10, 22, 12).I32(4).U8(2).U8(1).U8(4).U8(1);
    EXPECT_EQ(bytes::StoreBody(graph), expected);

    SparseGraphVLTR read;
    ASSERT_TRUE(bytes::LoadBody(read, expected));
    EXPECT_EQ(read.GetLimits().m_left, 10.0f);
    EXPECT_EQ(read.GetLimits().m_bottom, 22.0f);
    EXPECT_EQ(NodeBytes(read), (std::vector<uint8_t>{2, 1, 4, 1}));
    EXPECT_EQ(read.GetIndex(11.0f, 21.0f), 3);
    // The initialised flag is not saved.
    EXPECT_FALSE(read.IsInitialised());
    EXPECT_EQ(bytes::StoreBody(read), expected);
}

TEST(GraphSave, ReadNodesFollowThoseAlreadyThere)
{
    SparseGraphVLTR graph;
    graph.AddNode(SparseGraphNode::Of(kKindGrass, 2));
    ASSERT_TRUE(bytes::LoadBody(graph, Limits(3, 1, 0, 0, 1, 3).I32(2).U8(5).U8(0xF7)));
    // A saved byte is a kind with no blockers, whatever its high bits hold.
    EXPECT_EQ(NodeBytes(graph), (std::vector<uint8_t>{0x29, 5, 7}));
}

TEST(GraphSave, DamagedRecordsFailAndChangeNothing)
{
    const std::vector<uint8_t> whole = Limits(2, 1, 0, 0, 1, 2).I32(2).U8(2).U8(3);
    std::vector<std::vector<uint8_t>> damaged;
    // Stops one short of the whole size, so the prefixes run from the empty record to the one
    // lacking its last byte.
    for (size_t n = 0; n < whole.size(); ++n)
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    damaged.push_back(Limits(2, 1, 0, 0, 1, 2).I32(-1));
    damaged.push_back(Limits(2, 1, 0, 0, 1, 2).I32(3).U8(2).U8(2));
    // The count claims 2147483647 nodes with a single byte behind it.
    damaged.push_back(Limits(2, 1, 0, 0, 1, 2).I32(std::numeric_limits<int32_t>::max()).U8(2));
    for (const std::vector<uint8_t>& data : damaged) {
        SparseGraphVLTR graph;
        fakes::DrawGraph(graph, {"..r"}, 5.0f, 6.0f);
        EXPECT_FALSE(bytes::LoadBody(graph, data)) << data.size() << " bytes";
        EXPECT_EQ(NodeBytes(graph), (std::vector<uint8_t>{2, 2, 4}));
        EXPECT_EQ(graph.GetLimits().m_left, 5.0f);
        EXPECT_EQ(graph.GetIndex(6.0f, 6.0f), 1);
    }
}

TEST(GraphSave, HostileLimitsAnswerWithoutFaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Finite by itself, but right minus left becomes 6e38, beyond a float's range, and so
    // infinite.
    const float big = 3e38f;
    const bytes::Image cases[] = {
        Limits(0, 0, 0, 0, 0, 0),         Limits(-4, 1, 0, 0, 1, 4),    Limits(nan, nan, nan, nan, nan, nan),
        Limits(big, big, -big, -big, big, big), Limits(1e9f, 1, 0, 0, 1, 1e9f),
    };
    // Taken by value because I32 and U8 append to the image, and the cases are const.
    for (bytes::Image image : cases) {
        SparseGraphVLTR graph;
        ASSERT_TRUE(bytes::LoadBody(graph, image.I32(4).U8(2).U8(2).U8(2).U8(2)));
        float x = 0, y = 0;
        // Four nodes are loaded, so -1 and 4 lie just outside the valid indices on either side.
        for (int i = -1; i <= 4; ++i) {
            graph.GetPosition(i, &x, &y);
            for (int d = 0; d < 8; ++d)
                graph.GetNeighbor(i, d);
        }
        graph.GetIndex(big, -big);
        graph.GetNodesInRect(GraphRect{-big, big, big, -big});
        graph.AddBlocker(0.0f, 0.0f, big);
        graph.RemoveBlocker(GraphRect{-big, big, big, -big});
        graph.IsLineWalkable(0, 0, 3, 0, kMoverCrowd);
        CPathSearch search(graph);
        search.Start(0, 3, kMoverPedestrian);
        bool found = false;
        int cycles = 0;
        // The cap turns a search that would not end into a failed check; whether a path is found
        // is left open.
        while (!search.RunCycle(found) && cycles < 100)
            ++cycles;
        EXPECT_LT(cycles, 100);
    }
}

}  // namespace
