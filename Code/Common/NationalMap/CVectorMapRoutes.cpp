// Route queries over the transport network: travel time between features
// and the alliance that cuts a feature off from the 3D cities. Each query
// builds its own graph and search state.
#include "CVectorMap.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kUnreachable = 365000.0f;

struct RouteEdge {
    int32_t from, to;
    float cost;
};

enum class Filter { kNotBlockedFor, kBlocksNobody, kNone };

// Shortest-path search with a 1-based indexed binary min-heap over node
// numbers keyed by the cost array.
class RouteSearch {
public:
    RouteSearch(const std::vector<InteractiveMapFeature*>& features, const std::vector<CTransportPath*>& paths,
                Filter filter, const PoliticalOrg* alliance, int32_t start)
        : m_first(features.size() + 1, 0), m_cost(features.size(), 0.0), m_frontier(features.size(), nullptr),
          m_tree(features.size(), nullptr), m_heap(1), m_position(features.size(), 0)
    {
        auto admits = [&](const InteractiveMapFeature* f) {
            switch (filter) {
            case Filter::kNotBlockedFor: return !f->IsTravelBlocked(alliance);
            case Filter::kBlocksNobody: return !f->IsTravelBlocked(nullptr);
            case Filter::kNone: break;
            }
            return true;
        };
        for (size_t i = 0; i < features.size(); ++i)
            features[i]->m_graphIndex = static_cast<int32_t>(i);
        auto nodeOf = [&](const InteractiveMapFeature* f) -> int32_t {
            // A path end that is not one of the map's features is left out.
            if (!f || f->m_graphIndex < 0 || static_cast<size_t>(f->m_graphIndex) >= features.size() ||
                features[static_cast<size_t>(f->m_graphIndex)] != f)
                return -1;
            return f->m_graphIndex;
        };
        for (const CTransportPath* p : paths) {
            const int32_t a = nodeOf(p->m_startIMF);
            const int32_t b = nodeOf(p->m_endIMF);
            if (a < 0 || b < 0 || !admits(p->m_startIMF) || !admits(p->m_endIMF))
                continue;
            Add(a, b, p->m_travelTime);
            Add(b, a, p->m_travelTime);
        }
        for (size_t i = 0; i < features.size(); ++i) {
            if (features[i]->m_imfType != InteractiveMapFeature::kAirport || !admits(features[i]))
                continue;
            for (size_t j = 0; j < features.size(); ++j)
                if (j != i && features[j]->m_imfType == InteractiveMapFeature::kAirport && admits(features[j]))
                    Add(static_cast<int32_t>(i), static_cast<int32_t>(j), 1.0f);
        }
        Add(start, start, 0.0f);
        Index();
    }

    // Settles nodes from `start` until `target` (or every reachable node).
    void Run(int32_t start, int32_t target)
    {
        Insert(start);
        while (m_heap.size() > 1) {
            const int32_t u = Pop();
            m_tree[static_cast<size_t>(u)] = m_frontier[static_cast<size_t>(u)];
            if (u == target)
                return;
            const auto node = static_cast<size_t>(u);
            for (size_t k = m_first[node]; k < m_first[node + 1]; ++k) {
                const RouteEdge& e = m_edges[k];
                const double c = m_cost[static_cast<size_t>(u)] + e.cost;
                const auto v = static_cast<size_t>(e.to);
                if (!m_frontier[v]) {
                    m_cost[v] = c;
                    Insert(e.to);
                    m_frontier[v] = &e;
                } else if (c < m_cost[v] && !m_tree[v]) {
                    m_cost[v] = c;
                    MoveUp(m_position[v]);
                    m_frontier[v] = &e;
                }
            }
        }
    }

    bool Settled(int32_t n) const { return m_tree[static_cast<size_t>(n)] != nullptr; }
    double Cost(int32_t n) const { return m_cost[static_cast<size_t>(n)]; }
    const RouteEdge* Tree(int32_t n) const { return m_tree[static_cast<size_t>(n)]; }

private:
    void Add(int32_t from, int32_t to, float cost) { m_added.push_back({from, to, cost}); }
    // Groups the edges by their from-node in one array, each group in the
    // order its edges were added; one allocation instead of one per node.
    void Index()
    {
        for (const RouteEdge& e : m_added)
            ++m_first[static_cast<size_t>(e.from) + 1];
        for (size_t i = 1; i < m_first.size(); ++i)
            m_first[i] += m_first[i - 1];
        m_edges.resize(m_added.size());
        std::vector<size_t> next(m_first.begin(), m_first.end() - 1);
        for (const RouteEdge& e : m_added)
            m_edges[next[static_cast<size_t>(e.from)]++] = e;
    }
    double KeyAt(size_t slot) const { return m_cost[static_cast<size_t>(m_heap[slot])]; }
    void Swap(size_t a, size_t b)
    {
        std::swap(m_heap[a], m_heap[b]);
        m_position[static_cast<size_t>(m_heap[a])] = a;
        m_position[static_cast<size_t>(m_heap[b])] = b;
    }
    void Insert(int32_t node)
    {
        m_heap.push_back(node);
        m_position[static_cast<size_t>(node)] = m_heap.size() - 1;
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

    // Edges as added, then grouped by from-node: node n's edges are
    // m_edges[m_first[n]] up to m_first[n + 1]. Complete before the search,
    // so edge addresses hold.
    std::vector<RouteEdge> m_added;
    std::vector<size_t> m_first;
    std::vector<RouteEdge> m_edges;
    std::vector<double> m_cost;
    std::vector<const RouteEdge*> m_frontier;
    std::vector<const RouteEdge*> m_tree;
    std::vector<int32_t> m_heap;
    std::vector<size_t> m_position;
};

int32_t NodeOf(const std::vector<InteractiveMapFeature*>& features, const InteractiveMapFeature* f)
{
    for (size_t i = 0; i < features.size(); ++i)
        if (features[i] == f)
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

float CVectorMap::GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                                const PoliticalOrg* alliance) const
{
    if (!from || !to || from == to)
        return 0.0f;
    const int32_t start = NodeOf(m_features, from);
    const int32_t target = NodeOf(m_features, to);
    if (start < 0 || target < 0)
        return kUnreachable;
    RouteSearch search(m_features, m_paths, Filter::kNotBlockedFor, alliance, start);
    search.Run(start, target);
    return search.Settled(target) ? static_cast<float>(search.Cost(target)) : kUnreachable;
}

PoliticalOrg* CVectorMap::FindIndirectDisruptor(const InteractiveMapFeature* feature) const
{
    const int32_t start = feature ? NodeOf(m_features, feature) : -1;
    if (start < 0)
        return nullptr;
    {
        RouteSearch open(m_features, m_paths, Filter::kBlocksNobody, nullptr, start);
        open.Run(start, -1);
        for (size_t i = 0; i < m_features.size(); ++i)
            if (open.Settled(static_cast<int32_t>(i)) && m_features[i]->m_has3dMap)
                return nullptr;
    }
    RouteSearch all(m_features, m_paths, Filter::kNone, nullptr, start);
    all.Run(start, -1);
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
