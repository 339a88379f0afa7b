// Travel times around blocking features, the alliance that cuts a feature
// off from the 3D cities, and picking features and paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "CVectorMap.h"

#include "AllianceStandIn.h"

namespace {

// Features joined by paths of the given days.
struct RouteMap {
    CVectorMap map;

    // The constructor used here takes no kind, so the kind and the two flags that depend on it are
    // set by hand. Features are numbered in the order of these calls, and later tests rely on that
    // order. The point matters only to the picking test; elsewhere every feature sits at (0, 0).
    InteractiveMapFeature* Add(uint32_t kind, int32_t x = 0, int32_t y = 0)
    {
        map.m_features.push_back(new InteractiveMapFeature());
        InteractiveMapFeature* f = map.m_features.back();
        f->m_imfType = kind;
        f->m_travelDisruption = InteractiveMapFeature::Kind(kind).disruptsTravel;
        f->m_has3dMap = InteractiveMapFeature::Kind(kind).has3dMap;
        f->m_point = {static_cast<float>(x), static_cast<float>(y)};
        return f;
    }
    // The path's days are given rather than worked out from the points, so tests can choose times
    // that have nothing to do with distance. The order of a and b sets only which end is the
    // start: queries in either direction use the road.
    CTransportPath* Join(InteractiveMapFeature* a, InteractiveMapFeature* b, float days)
    {
        auto* p = new CTransportPath();
        p->m_startIMF = a;
        p->m_endIMF = b;
        p->m_travelTime = days;
        p->m_edges.push_back(new Edge2D(a, b));
        map.m_paths.push_back(p);
        return p;
    }
};

// The way through the middle takes 3 + 4 = 7 days and the direct road 8. A result of 7 therefore
// means the middle feature let the traveller pass, and 8 means that it blocked.
TEST(MapRoutes, TravelTimeAroundBlockingFeatures)
{
    PoliticalOrg asker, disruptor;
    const struct {
        uint32_t middleKind;
        bool disrupted;
        float forAsker, forDisruptor;
    } cases[] = {
        {25, false, 7.0f, 7.0f},  // a junction open to all
        {25, true, 8.0f, 7.0f},   // disrupted: only its own alliance passes
        {4, true, 7.0f, 7.0f},    // a village never blocks
    };
    for (const auto& c : cases) {
        // A new map for each row keeps one row's disruption and route graph out of the next.
        RouteMap m;
        InteractiveMapFeature* a = m.Add(3);
        InteractiveMapFeature* middle = m.Add(c.middleKind);
        InteractiveMapFeature* b = m.Add(3);
        m.Join(a, middle, 3.0f);
        m.Join(middle, b, 4.0f);
        m.Join(a, b, 8.0f);
        if (c.disrupted)
            middle->m_disruptedBy = &disruptor;
        EXPECT_EQ(m.map.GetTravelTime(a, b, &asker), c.forAsker) << c.middleKind;
        // This query swaps both the ends and the traveller, so it also shows that the roads run
        // both ways.
        EXPECT_EQ(m.map.GetTravelTime(b, a, &disruptor), c.forDisruptor) << c.middleKind;
        EXPECT_EQ(m.map.GetTravelTime(a, a, &asker), 0.0f);
        // The index is the feature's place in m_features: the middle was added second, so it has
        // 1. It is checked after the queries because they are what needs the graph.
        EXPECT_EQ(middle->m_graphIndex, 1);
    }
}

// No road is joined here, so the single day can only come from the link between the airports
// themselves. The null traveller belongs to no alliance.
TEST(MapRoutes, AirportsLinkInOneDayUnlessDestroyed)
{
    RouteMap m;
    InteractiveMapFeature* north = m.Add(InteractiveMapFeature::kAirport);
    InteractiveMapFeature* south = m.Add(InteractiveMapFeature::kAirport);
    EXPECT_EQ(m.map.GetTravelTime(north, south, nullptr), 1.0f);
    south->m_destroyed = true;
    // One destroyed end is enough to break the link. With no road left to fall back on, the query
    // answers 365000 days, the value for no route.
    EXPECT_EQ(m.map.GetTravelTime(north, south, nullptr), 365000.0f);
}

// The search asks whether the farm can still reach a feature with a 3D map. In the chain city -
// bridge - farm the bridge is the only way, so when it blocks, the answer is the organisation
// stored in the bridge's m_disruptedBy.
TEST(MapRoutes, IndirectDisruptorIsTheBlockingFeatureOnTheWay)
{
    PoliticalOrg army;
    RouteMap m;
    InteractiveMapFeature* city = m.Add(2);
    InteractiveMapFeature* bridge = m.Add(23);
    InteractiveMapFeature* farm = m.Add(6);
    m.Join(city, bridge, 1.0f);
    m.Join(bridge, farm, 1.0f);
    EXPECT_EQ(m.map.FindIndirectDisruptor(farm), nullptr) << "an open bridge";
    bridge->m_destroyed = true;
    bridge->m_disruptedBy = &army;
    EXPECT_EQ(m.map.FindIndirectDisruptor(farm), &army);
    EXPECT_EQ(m.map.FindIndirectDisruptor(city), nullptr) << "a 3D city for itself";
    EXPECT_EQ(m.map.FindIndirectDisruptor(nullptr), nullptr);
    // At 5 days this road is longer than the 2 days over the bridge, but it is open. What counts
    // is whether any open way exists, not whether the shortest one is blocked.
    m.Join(farm, city, 5.0f);
    EXPECT_EQ(m.map.FindIndirectDisruptor(farm), nullptr) << "a second road around the bridge";
}

// a -3- middle -4- b and a -8- b: 7 days from a to b.
struct RouteTriangle : RouteMap {
    // Members are initialised in the order they are declared, after the RouteMap base, so the
    // features must stay above the paths that take them as arguments. The order also fixes the
    // positions the cases below use: middle is m_features[1] and direct is m_paths[2].
    InteractiveMapFeature* a = Add(3);
    InteractiveMapFeature* middle = Add(25);
    InteractiveMapFeature* b = Add(3);
    CTransportPath* first = Join(a, middle, 3.0f);
    CTransportPath* second = Join(middle, b, 4.0f);
    CTransportPath* direct = Join(a, b, 8.0f);
};

// Each row builds the graph once, changes one thing it was made from, and expects the next query
// to give the new days after exactly one more build.
TEST(MapRoutes, TheRouteGraphIsMadeAgainWhenWhatItWasMadeFromChanges)
{
    const struct {
        const char* change;
        // A plain function pointer: the lambdas can't capture anything and must reach what they
        // change through the RouteTriangle.
        void (*apply)(RouteTriangle&);
        // Days from a to b after the change. With first at 9 days the way through the middle takes
        // 9 + 4 = 13, so the direct 8 wins. With second starting at a, it becomes a road of 4 days
        // from a to b. Swapping two features leaves 7, yet the graph must still be made again
        // because its indexes follow the list.
        float days;
    } cases[] = {
        {"the direct road's days set", [](RouteTriangle& t) { t.direct->m_travelTime = 5.0f; }, 5.0f},
        {"the direct road slowed for a day", [](RouteTriangle& t) { t.first->ChangeTravelTime(9.0f, 1); }, 8.0f},
        {"a road's start moved", [](RouteTriangle& t) { t.second->m_startIMF = t.a; }, 4.0f},
        {"a road's end moved", [](RouteTriangle& t) { t.first->m_endIMF = t.b; }, 3.0f},
        {"a road added", [](RouteTriangle& t) { t.Join(t.b, t.a, 2.0f); }, 2.0f},
        {"a road removed",
         [](RouteTriangle& t) {
             t.map.DeletePath(t.second);
             // DeletePath has ended the path, so the pointer is cleared rather than left dangling.
             t.second = nullptr;
         },
         8.0f},
        {"a road replaced by one as long at another address",
         [](RouteTriangle& t) {
             // The new path is allocated while the old one still exists, so the two can't share an
             // address. It then takes the same slot, which leaves the number of paths unchanged:
             // comparing list lengths alone would miss this change.
             auto* p = new CTransportPath();
             p->m_startIMF = t.a;
             p->m_endIMF = t.b;
             p->m_travelTime = 6.0f;
             delete t.map.m_paths[2];
             t.map.m_paths[2] = p;
         },
         6.0f},
        {"a feature taken off the list", [](RouteTriangle& t) { t.map.m_features.erase(t.map.m_features.begin() + 1); },
         8.0f},
        {"two features swapped in the list",
         [](RouteTriangle& t) { std::swap(t.map.m_features[0], t.map.m_features[1]); }, 7.0f},
        {"both ends made airports",
         [](RouteTriangle& t) { t.a->m_imfType = t.b->m_imfType = InteractiveMapFeature::kAirport; }, 1.0f},
    };
    for (const auto& c : cases) {
        // A feature taken off the list is freed after the map.
        std::unique_ptr<InteractiveMapFeature> offList;
        // Locals are destroyed in reverse order, so the map, whose paths still point at the middle
        // feature, goes before offList frees that feature.
        RouteTriangle t;
        EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, nullptr), 7.0f) << c.change;
        EXPECT_EQ(t.map.GetTravelTime(t.b, t.a, nullptr), 7.0f) << c.change;
        EXPECT_EQ(t.map.FindIndirectDisruptor(t.a), nullptr) << c.change;
        // Two travel times and one disruptor search have shared a single graph.
        EXPECT_EQ(t.map.GetRouteGraphBuilds(), 1u) << c.change;
        c.apply(t);
        EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, nullptr), c.days) << c.change;
        EXPECT_EQ(t.map.GetRouteGraphBuilds(), 2u) << c.change;
        EXPECT_EQ(t.map.GetTravelTime(t.b, t.a, nullptr), c.days) << c.change;
        // The reverse query finds nothing new and uses the graph made by the query before it.
        EXPECT_EQ(t.map.GetRouteGraphBuilds(), 2u) << c.change;
        // Only the row that erases the middle feature gets here with it missing from the list. The
        // map no longer frees it then, so offList takes it over.
        if (std::find(t.map.m_features.begin(), t.map.m_features.end(), t.middle) == t.map.m_features.end())
            offList.reset(t.middle);
    }
}

// Disruption and destruction are read from the features during the search, so they change the
// answer without changing the graph.
TEST(MapRoutes, BlockingIsAskedAtEachQueryWithoutMakingTheGraphAgain)
{
    PoliticalOrg asker, disruptor;
    RouteTriangle t;
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &asker), 7.0f);
    t.middle->m_disruptedBy = &disruptor;
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &asker), 8.0f);
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &disruptor), 7.0f);
    t.middle->m_destroyed = true;
    // A destroyed feature blocks even the alliance that disrupts it, so the disruptor now needs
    // the direct 8 days too.
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &disruptor), 8.0f);
    t.middle->m_disruptedBy = nullptr;
    t.middle->m_destroyed = false;
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &asker), 7.0f);
    // Days changed and changed back: the graph made again only when they
    // differ from what it was made from.
    t.direct->ChangeTravelTime(2.0f, 1);
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &asker), 2.0f);
    // The change was set for one day, so this tick ends it. The direct road is back at 8 days and
    // the way through the middle wins again with 7.
    t.direct->TickDay();
    EXPECT_EQ(t.map.GetTravelTime(t.a, t.b, &asker), 7.0f);
    // One build for the first query, one for the 2-day road and one for its return to 8 days. The
    // blocking changes above added none.
    EXPECT_EQ(t.map.GetRouteGraphBuilds(), 3u);
}

// The limits are exclusive. A feature answers at 19 units from its point but not at 20, and a path
// at 7 units from its line but not at 8. The path is asked at x = 150, 50 units from both
// features, so that neither is near.
TEST(MapRoutes, PickingFeaturesAndPaths)
{
    RouteMap m;
    InteractiveMapFeature* f = m.Add(3, 100, 100);
    InteractiveMapFeature* g = m.Add(3, 200, 100);
    CTransportPath* road = m.Join(f, g, 1.0f);
    EXPECT_EQ(m.map.GetFeatureAt(119, 100), f);
    EXPECT_EQ(m.map.GetFeatureAt(120, 100), nullptr);
    EXPECT_EQ(m.map.GetPathAt(150, 107), road);
    EXPECT_EQ(m.map.GetPathAt(150, 108), nullptr);
}

}  // namespace
