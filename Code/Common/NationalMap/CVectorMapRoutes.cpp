// Route queries over the transport network: travel time between features
// and the alliance that cuts a feature off from the 3D cities. The graph of
// every path and airport link is made once and kept while the features and
// paths it was made from stay as they were; each search leaves out the
// features blocked for its asker as it goes.
#include "CVectorMap.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

// Every path in both directions and every pair of airports, whoever asks.
struct CVectorMap::RouteGraph {
    struct Edge {
        int32_t from, to;
        float cost;
    };
    // What one path gave the graph: when any of it differs, the graph is
    // made again. The days compare as values, so a path whose days are not
    // a number never matches and its graph is never kept.
    struct PathKey {
        const CTransportPath* path;
        const InteractiveMapFeature* start;
        const InteractiveMapFeature* end;
        float days;
    };

    std::vector<const InteractiveMapFeature*> features;
    std::vector<uint8_t> airports;
    std::vector<PathKey> paths;
    // Node n's edges are edges[first[n]] up to first[n + 1], each group in
    // the order its edges were added: the paths in list order, then the
    // airport links.
    std::vector<size_t> first;
    std::vector<Edge> edges;

    RouteGraph(const std::vector<InteractiveMapFeature*>& mapFeatures, const std::vector<CTransportPath*>& mapPaths)
        : features(mapFeatures.begin(), mapFeatures.end()), airports(mapFeatures.size(), 0),
          first(mapFeatures.size() + 1, 0)
    {
        for (size_t i = 0; i < features.size(); ++i) {
            mapFeatures[i]->m_graphIndex = static_cast<int32_t>(i);
            airports[i] = mapFeatures[i]->m_imfType == InteractiveMapFeature::kAirport;
        }
        std::vector<Edge> added;
        paths.reserve(mapPaths.size());
        for (const CTransportPath* p : mapPaths) {
            paths.push_back({p, p->m_startIMF, p->m_endIMF, p->m_travelTime});
            const int32_t a = NodeOf(p->m_startIMF);
            const int32_t b = NodeOf(p->m_endIMF);
            // A path end that is not one of the map's features is left out.
            if (a < 0 || b < 0)
                continue;
            added.push_back({a, b, p->m_travelTime});
            added.push_back({b, a, p->m_travelTime});
        }
        for (size_t i = 0; i < features.size(); ++i) {
            if (!airports[i])
                continue;
            for (size_t j = 0; j < features.size(); ++j)
                if (j != i && airports[j])
                    added.push_back({static_cast<int32_t>(i), static_cast<int32_t>(j), 1.0f});
        }
        // Grouped by from-node in one array: one allocation, not one per node.
        for (const Edge& e : added)
            ++first[static_cast<size_t>(e.from) + 1];
        for (size_t i = 1; i < first.size(); ++i)
            first[i] += first[i - 1];
        edges.resize(added.size());
        std::vector<size_t> next(first.begin(), first.end() - 1);
        for (const Edge& e : added)
            edges[next[static_cast<size_t>(e.from)]++] = e;
    }

    // Whether the map's lists still hold what the graph was made from.
    bool MadeFrom(const std::vector<InteractiveMapFeature*>& mapFeatures,
                  const std::vector<CTransportPath*>& mapPaths) const
    {
        if (mapFeatures.size() != features.size() || mapPaths.size() != paths.size())
            return false;
        for (size_t i = 0; i < features.size(); ++i)
            if (mapFeatures[i] != features[i] ||
                (mapFeatures[i]->m_imfType == InteractiveMapFeature::kAirport) != (airports[i] != 0))
                return false;
        for (size_t i = 0; i < paths.size(); ++i) {
            const CTransportPath* p = mapPaths[i];
            const PathKey& k = paths[i];
            if (p != k.path || p->m_startIMF != k.start || p->m_endIMF != k.end || !(p->m_travelTime == k.days))
                return false;
        }
        return true;
    }

    // The feature's node, or -1 when the map does not hold it.
    int32_t NodeOf(const InteractiveMapFeature* f) const
    {
        if (!f)
            return -1;
        const int32_t n = f->m_graphIndex;
        if (n >= 0 && static_cast<size_t>(n) < features.size() && features[static_cast<size_t>(n)] == f)
            return n;
        for (size_t i = 0; i < features.size(); ++i)
            if (features[i] == f)
                return static_cast<int32_t>(i);
        return -1;
    }
};

namespace {

constexpr float kUnreachable = 365000.0f;

using RouteEdge = CVectorMap::RouteGraph::Edge;

enum class Filter { kNotBlockedFor, kBlocksNobody, kNone };

// Shortest-path search from one feature with a 1-based indexed binary
// min-heap over node numbers keyed by the cost array. A feature the filter
// refuses is neither entered nor left; the start alone also has an edge to
// itself, last among its own.
class RouteSearch {
public:
    RouteSearch(const CVectorMap::RouteGraph& graph, Filter filter, const PoliticalOrg* alliance, int32_t start)
        : m_graph(graph), m_filter(filter), m_alliance(alliance), m_start(start),
          m_self{start, start, 0.0f}, m_nodes(graph.features.size())
    {
        m_heap.reserve(graph.features.size() + 1);
        m_heap.push_back(-1);
    }

    // Settles nodes from the start until `target` (or every reachable node).
    void Run(int32_t target)
    {
        Insert(m_start);
        while (m_heap.size() > 1) {
            const int32_t u = Pop();
            const auto node = static_cast<size_t>(u);
            m_nodes[node].tree = m_nodes[node].frontier;
            if (u == target)
                return;
            if (Admits(u)) {
                for (size_t k = m_graph.first[node]; k < m_graph.first[node + 1]; ++k)
                    Relax(u, m_graph.edges[k]);
            }
            if (u == m_start)
                Relax(u, m_self);
        }
    }

    bool Settled(int32_t n) const { return m_nodes[static_cast<size_t>(n)].tree != nullptr; }
    double Cost(int32_t n) const { return m_nodes[static_cast<size_t>(n)].cost; }
    const RouteEdge* Tree(int32_t n) const { return m_nodes[static_cast<size_t>(n)].tree; }

private:
    static constexpr int8_t kUnknown = -1;

    bool Admits(int32_t n)
    {
        int8_t& known = m_nodes[static_cast<size_t>(n)].admitted;
        if (known == kUnknown) {
            const InteractiveMapFeature* f = m_graph.features[static_cast<size_t>(n)];
            switch (m_filter) {
            case Filter::kNotBlockedFor: known = !f->IsTravelBlocked(m_alliance); break;
            case Filter::kBlocksNobody: known = !f->IsTravelBlocked(nullptr); break;
            case Filter::kNone: known = 1; break;
            }
        }
        return known != 0;
    }
    void Relax(int32_t u, const RouteEdge& e)
    {
        if (&e != &m_self && !Admits(e.to))
            return;
        const auto v = static_cast<size_t>(e.to);
        const double c = m_nodes[static_cast<size_t>(u)].cost + e.cost;
        NodeState& to = m_nodes[v];
        if (!to.frontier) {
            to.cost = c;
            Insert(e.to);
            to.frontier = &e;
        } else if (c < to.cost && !to.tree) {
            to.cost = c;
            MoveUp(to.position);
            to.frontier = &e;
        }
    }
    double KeyAt(size_t slot) const { return m_nodes[static_cast<size_t>(m_heap[slot])].cost; }
    void Swap(size_t a, size_t b)
    {
        std::swap(m_heap[a], m_heap[b]);
        m_nodes[static_cast<size_t>(m_heap[a])].position = a;
        m_nodes[static_cast<size_t>(m_heap[b])].position = b;
    }
    void Insert(int32_t node)
    {
        m_heap.push_back(node);
        m_nodes[static_cast<size_t>(node)].position = m_heap.size() - 1;
        MoveUp(m_heap.size() - 1);
    }
    void MoveUp(size_t slot)
    {
        while (slot > 1 && KeyAt(slot / 2) > KeyAt(slot)) {
            Swap(slot, slot / 2);
            slot /= 2;
        }
    }
    int32_t Pop()
    {
        const size_t last = m_heap.size() - 1;
        Swap(1, last);
        const int32_t top = m_heap.back();
        m_heap.pop_back();
        size_t slot = 1;
        const size_t count = m_heap.size() - 1;
        while (2 * slot <= count) {
            size_t child = 2 * slot;
            if (child + 1 <= count && KeyAt(child + 1) < KeyAt(child))
                ++child;
            if (!(KeyAt(slot) > KeyAt(child)))
                break;
            Swap(slot, child);
            slot = child;
        }
        return top;
    }

    const CVectorMap::RouteGraph& m_graph;
    const Filter m_filter;
    const PoliticalOrg* const m_alliance;
    const int32_t m_start;
    const RouteEdge m_self;
    // Everything the search keeps per node, side by side: one allocation.
    struct NodeState {
        double cost = 0.0;
        const RouteEdge* frontier = nullptr;
        const RouteEdge* tree = nullptr;
        size_t position = 0;
        int8_t admitted = kUnknown;
    };
    std::vector<NodeState> m_nodes;
    std::vector<int32_t> m_heap;
};

}  // namespace

std::shared_ptr<const CVectorMap::RouteGraph> CVectorMap::CurrentRouteGraph() const
{
    std::lock_guard<std::mutex> hold(m_routeLock);
    if (!m_routeGraph || !m_routeGraph->MadeFrom(m_features, m_paths)) {
        m_routeGraph = std::make_shared<const RouteGraph>(m_features, m_paths);
        ++m_routeGraphBuilds;
    }
    return m_routeGraph;
}

uint32_t CVectorMap::GetRouteGraphBuilds() const
{
    std::lock_guard<std::mutex> hold(m_routeLock);
    return m_routeGraphBuilds;
}

float CVectorMap::GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                                const PoliticalOrg* alliance) const
{
    if (!from || !to || from == to)
        return 0.0f;
    const std::shared_ptr<const RouteGraph> graph = CurrentRouteGraph();
    const int32_t start = graph->NodeOf(from);
    const int32_t target = graph->NodeOf(to);
    if (start < 0 || target < 0)
        return kUnreachable;
    RouteSearch search(*graph, Filter::kNotBlockedFor, alliance, start);
    search.Run(target);
    return search.Settled(target) ? static_cast<float>(search.Cost(target)) : kUnreachable;
}

PoliticalOrg* CVectorMap::FindIndirectDisruptor(const InteractiveMapFeature* feature) const
{
    if (!feature)
        return nullptr;
    const std::shared_ptr<const RouteGraph> graph = CurrentRouteGraph();
    const int32_t start = graph->NodeOf(feature);
    if (start < 0)
        return nullptr;
    {
        RouteSearch open(*graph, Filter::kBlocksNobody, nullptr, start);
        open.Run(-1);
        for (size_t i = 0; i < m_features.size(); ++i)
            if (open.Settled(static_cast<int32_t>(i)) && m_features[i]->m_has3dMap)
                return nullptr;
    }
    RouteSearch all(*graph, Filter::kNone, nullptr, start);
    all.Run(-1);
    int32_t best = -1;
    for (size_t i = 0; i < m_features.size(); ++i) {
        const auto n = static_cast<int32_t>(i);
        if (all.Settled(n) && m_features[i]->m_has3dMap && all.Cost(n) < kUnreachable &&
            (best < 0 || all.Cost(n) < all.Cost(best)))
            best = n;
    }
    PoliticalOrg* result = nullptr;
    for (int32_t n = best; n >= 0 && n != start; n = all.Tree(n)->from) {
        const InteractiveMapFeature* f = m_features[static_cast<size_t>(n)];
        if (f->IsTravelBlocked(nullptr))
            result = f->m_disruptedBy;
    }
    return result;
}

InteractiveMapFeature* CVectorMap::GetFeatureAt(int32_t x, int32_t y) const
{
    const auto r = static_cast<float>(m_featurePickRadius);
    for (InteractiveMapFeature* f : m_features)
        if (std::fabs(f->m_point.x - static_cast<float>(x)) < r && std::fabs(f->m_point.y - static_cast<float>(y)) < r)
            return f;
    return nullptr;
}

CTransportPath* CVectorMap::GetPathAt(int32_t x, int32_t y) const
{
    for (CTransportPath* p : m_paths)
        if (p->IsNearPoint(x, y, 7))
            return p;
    return nullptr;
}
