// Reads a navigation graph record from arbitrary bytes, then walks it as the
// planner would: neighbours, rectangles, blockers, lines and a bounded search.
#include <cstdint>
#include <set>

#include "FileHandle.h"
#include "FuzzUtil.h"
#include "PathSearch.h"
#include "SparseGraphVLTR.h"
#include "ZQArchive.h"
#include "ZQStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    FileHandle handle(0, fd, 0, static_cast<uint32_t>(size), nullptr, nullptr);
    ZQMemoryStream stream;
    stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    SparseGraphVLTR* graph = nullptr;
    SerializePointer(ar, &graph, "graph");
    // A set, so an object listed under two ids is deleted once. The graph gets no delete of its
    // own and is expected among these objects.
    std::set<ZQSerializeBase*> created;
    for (const auto& [id, obj] : ar.LoadMap())
        if (obj)
            created.insert(obj);
    if (graph && ar.IsOk()) {
        const int count = graph->GetNodeCount();
        const GraphLimits& l = graph->GetLimits();
        // Starts at -1 and includes count, so GetNeighbor is also asked about ids just outside the
        // graph at both ends.
        for (int i = -1; i <= count && i < 64; ++i)
            for (int d = 0; d < 8; ++d)
                graph->GetNeighbor(i, d);
        graph->GetNodesInRect(GraphRect{l.m_left, l.m_right, l.m_bottom, l.m_top});
        graph->AddBlocker(l.m_left, l.m_top, l.m_width);
        graph->RemoveBlocker(SparseGraphVLTR::BlockerSquare(l.m_left, l.m_top, l.m_width));
        graph->IsLineWalkableBetween(0, count - 1, kMoverCrowd);
        // An empty graph makes this 0, 0, -1, so the calls here must cope with ids that name no
        // node.
        std::vector<int32_t> path = {0, count / 2, count - 1};
        graph->TrimPathStart(path);
        CPathSearch search(*graph);
        search.Start(0, count - 1, kMoverPedestrian);
        bool found = false;
        // The cycle limit ends a search that does not finish; BuildPath is then called on whatever
        // state it reached.
        for (int cycle = 0; cycle < 4096 && !search.RunCycle(found); ++cycle) {
        }
        search.BuildPath();
    }
    // Runs even when the load failed, and after the search that refers to the graph has gone out
    // of scope.
    for (ZQSerializeBase* obj : created)
        delete obj;
    return 0;
}
