// Transport paths: names, the temporary travel-time change that scripts
// start and the day ticks end, geometry queries and the record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../../game/model/ByteImage.h"
#include "CTransportPath.h"
#include "InteractiveMapFeature.h"

namespace {

// Checks paths built by hand, then paths taken through the archive. A change of travel time keeps
// the previous time and a number of days; TickDay counts the days down and puts the previous time
// back. The geometry and record tests share one straight path of three edges between two features.
// The path owns its vertices and edges but not the features at its ends, which decides who frees
// what after loading.
TEST(TransportPath, NameByTypeAndEnds)
{
    InteractiveMapFeature port;
    port.m_name = "Port";
    InteractiveMapFeature mine;
    mine.m_name = "Mine";
    const struct {
        uint32_t type;
        bool start, end;
        const char* name;
    } cases[] = {
        {0, true, true, "Primary road between Port and Mine"},
        {1, true, true, "Secondary road between Port and Mine"},
        {2, true, true, "Railroad between Port and Mine"},
        {3, true, true, "Sea lane between Port and Mine"},
        {4, true, true, ""},
        {2, true, false, ""},
        {2, false, true, ""},
    };
    for (const auto& k : cases) {
        CTransportPath path(k.type);
        // The old name shows that an unknown type or a missing end clears the name instead of
        // leaving it alone.
        path.m_name = "old";
        path.m_startIMF = k.start ? &port : nullptr;
        path.m_endIMF = k.end ? &mine : nullptr;
        path.UpdateName();
        EXPECT_EQ(path.m_name, k.name) << k.type << k.start << k.end;
    }
}

// The travel time after each of five ticks following one change to 5.0 on
// a path of 2.0.
TEST(TransportPath, ChangeHoldsForItsDaysThenRestores)
{
    // Entry i of the times is the value after tick i + 1. With 3 days the count goes 3, 2, 1, 0
    // and the third tick restores 2.0, so the new time is seen after two ticks.
    const struct {
        int32_t days;
        std::vector<float> times;
    } cases[] = {
        {3, {5.0f, 5.0f, 2.0f, 2.0f, 2.0f}},
        {1, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
        // No count-down: the new time stays.
        {0, {5.0f, 5.0f, 5.0f, 5.0f, 5.0f}},
        // A negative count restores at the next tick, and the restored time
        // holds on every tick after it.
        {-1, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
        {-40, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.days);
        CTransportPath path;
        path.m_travelTime = 2.0f;
        path.ChangeTravelTime(5.0f, k.days);
        EXPECT_EQ(path.m_travelTime, 5.0f);
        EXPECT_EQ(path.GetRestoreTravelTime(), 2.0f);
        EXPECT_EQ(path.GetDaysLeft(), k.days);
        for (size_t day = 0; day < k.times.size(); ++day) {
            path.TickDay();
            EXPECT_EQ(path.m_travelTime, k.times[day]) << "tick " << day + 1;
        }
        // Restoring clears both fields, so later ticks have nothing left to do. The zero-day
        // change is not restored and is left out of this check.
        if (k.days != 0) {
            EXPECT_EQ(path.GetDaysLeft(), 0);
            EXPECT_EQ(path.GetRestoreTravelTime(), 0.0f);
        }
    }
}

TEST(TransportPath, TimesAreStoredAsGiven)
{
    // Zero, negative and huge times are taken without clamping; the refusal of negative days
    // belongs to loading a record.
    for (const float time : {0.0f, -3.5f, 1e9f}) {
        CTransportPath path;
        path.m_travelTime = 2.0f;
        path.ChangeTravelTime(time, 2);
        EXPECT_EQ(path.m_travelTime, time);
        path.TickDay();
        path.TickDay();
        EXPECT_EQ(path.m_travelTime, 2.0f);
    }
}

TEST(TransportPath, SecondChangeRestoresTheFirstChangesTime)
{
    CTransportPath path;
    path.m_travelTime = 2.0f;
    path.ChangeTravelTime(5.0f, 5);
    path.TickDay();
    // There is room for one pending change. This call replaces the saved 2.0 with the current 5.0,
    // and the 4 days still left with 2.
    path.ChangeTravelTime(7.0f, 2);
    path.TickDay();
    EXPECT_EQ(path.m_travelTime, 7.0f);
    path.TickDay();
    EXPECT_EQ(path.m_travelTime, 5.0f);
    // The first change's days went with it: nothing brings 2.0 back.
    for (int i = 0; i < 10; ++i)
        path.TickDay();
    EXPECT_EQ(path.m_travelTime, 5.0f);
}

TEST(TransportPath, NewPathHasNothingPending)
{
    CTransportPath path;
    path.m_travelTime = 4.0f;
    // With nothing pending the saved time is 0, so a tick that restored without looking at the day
    // count would wipe out the 4.0.
    path.TickDay();
    EXPECT_EQ(path.m_travelTime, 4.0f);
    EXPECT_EQ(path.GetDaysLeft(), 0);
    EXPECT_EQ(path.GetRestoreTravelTime(), 0.0f);
    EXPECT_STREQ(path.GetClassInfo()->m_pcName, "CTransportPath");
}

}  // namespace

namespace {

// A path A - v1 - v2 - B over its own two vertices.
struct ThreeEdgePath {
    InteractiveMapFeature a{"A", 0, 0};
    InteractiveMapFeature b{"B", 30, 0};
    // Declared after a and b, so it is destroyed before them, while the features its edges point
    // at still exist.
    CTransportPath path{CTransportPath::kRailroad};
    // Allocated with new because the path frees its vertices and edges; deleting them here as well
    // would free them twice.
    Vertex2D* v1 = new Vertex2D();
    Vertex2D* v2 = new Vertex2D();

    ThreeEdgePath()
    {
        v1->m_point = {10, 0};
        v2->m_point = {20, 0};
        path.m_startIMF = &a;
        path.m_endIMF = &b;
        path.m_vertices = {v1, v2};
        // Each edge starts where the one before it ended, giving a straight line along y 0 from x
        // 0 to x 30.
        path.m_edges = {new Edge2D(&a, v1), new Edge2D(v1, v2), new Edge2D(v2, &b)};
        path.m_finished = true;
        path.m_travelTime = 1.5f;
    }
};

TEST(TransportPath, EndVerticesAndNearness)
{
    ThreeEdgePath p;
    Vertex2D other;
    EXPECT_TRUE(p.path.IsEndVertex(&p.a));
    // Inner vertices count too: the question is whether any edge of the path ends there, not
    // whether the path does.
    EXPECT_TRUE(p.path.IsEndVertex(p.v1));
    EXPECT_TRUE(p.path.IsEndVertex(p.v2));
    EXPECT_TRUE(p.path.IsEndVertex(&p.b));
    EXPECT_FALSE(p.path.IsEndVertex(&other));
    EXPECT_FALSE(p.path.IsEndVertex(nullptr));
    EXPECT_EQ(p.path.GetLastPoint(), &p.b);
    EXPECT_TRUE(p.path.ContainsVertex(p.v2));
    EXPECT_FALSE(p.path.ContainsVertex(&other));
    // At exactly the radius counts; beyond an end measures to that end.
    EXPECT_TRUE(p.path.IsNearPoint(15, 7, 7));
    EXPECT_FALSE(p.path.IsNearPoint(15, 8, 7));
    // The nearest point is A at (0, 0), and offsets of 3 and 4 make a distance of exactly 5.
    EXPECT_TRUE(p.path.IsNearPoint(-3, 4, 5));
    EXPECT_FALSE(p.path.IsNearPoint(-3, 4, 4));
    // Here the radius applies to each axis separately: v1 is 7 away in both x and y and counts,
    // though its straight distance is about 9.9. v2 is closer but comes later in the list.
    EXPECT_EQ(p.path.FindVertexNear(17, 7, 7), p.v1) << "the first in list order within r";
    EXPECT_EQ(p.path.FindVertexNear(13, 3, 3), p.v1);
    // Both v2 at x 20 and the feature B at x 30 are 5 away, just outside 4.
    EXPECT_EQ(p.path.FindVertexNear(25, 0, 4), nullptr);

    CTransportPath empty;
    EXPECT_FALSE(empty.IsEndVertex(&p.a));
    EXPECT_FALSE(empty.IsNearPoint(0, 0, 100));
    EXPECT_EQ(empty.GetLastPoint(), nullptr);
}

TEST(TransportPath, RecordRoundTripKeepsGeometryAndDropsRunTimeState)
{
    ThreeEdgePath p;
    p.path.UpdateName();
    p.path.m_lineWidth = 6.0f;
    // The change is still pending when the path is stored. The record takes the current 4.0 but
    // neither the days nor the old 1.5, so after loading 4.0 is permanent.
    p.path.ChangeTravelTime(4.0f, 3);
    const auto data = bytes::Store([&](ZQArchive& ar) {
        CTransportPath* ptr = &p.path;
        SerializePointer<CTransportPath>(ar, &ptr, "path");
    });
    bytes::Loader l(data);
    CTransportPath* back = nullptr;
    SerializePointer<CTransportPath>(l.ar, &back, "path");
    const auto created = l.Created();
    ASSERT_TRUE(l.ar.IsOk()) << l.ar.GetError();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_name, "Railroad between A and B");
    EXPECT_EQ(back->m_pathType, 2u);
    EXPECT_TRUE(back->m_finished);
    EXPECT_EQ(back->m_travelTime, 4.0f);
    EXPECT_EQ(back->GetDaysLeft(), 0);
    EXPECT_EQ(back->m_lineWidth, 2.0f);
    ASSERT_EQ(back->m_vertices.size(), 2u);
    ASSERT_EQ(back->m_edges.size(), 3u);
    // Edges must point at the very objects the path holds, not at copies, or moving a vertex would
    // leave its edges behind.
    EXPECT_EQ(back->m_edges[0]->terminus0, back->m_startIMF);
    EXPECT_EQ(back->m_edges[1]->terminus0, back->m_vertices[0]);
    EXPECT_EQ(back->m_edges[2]->terminus1, back->m_endIMF);
    EXPECT_EQ(back->m_vertices[1]->m_point.x, 20.0f);
    // The path owns its vertices and edges; the features are freed here.
    InteractiveMapFeature* start = back->m_startIMF;
    InteractiveMapFeature* end = back->m_endIMF;
    delete back;
    delete start;
    delete end;
    // One path, two features, two vertices and three edges make 8: objects referred to several
    // times are created once. Only the size is used, as the listed objects are gone by now.
    EXPECT_EQ(created.size(), 8u);
}

// A path whose travel days are negative (or undefined) is refused: route
// search adds days up, and a negative leg would make detours shorter.
TEST(TransportPath, NegativeTravelDaysAreRefused)
{
    // NaN compares false with everything, so a plain test for less than zero would let it in.
    for (float days : {-1.0f, -0.001f, std::nanf("")}) {
        SCOPED_TRACE(days);
        ThreeEdgePath p;
        p.path.m_travelTime = days;
        const auto data = bytes::Store([&](ZQArchive& ar) {
            CTransportPath* ptr = &p.path;
            SerializePointer<CTransportPath>(ar, &ptr, "path");
        });
        bytes::Loader l(data);
        CTransportPath* back = nullptr;
        SerializePointer<CTransportPath>(l.ar, &back, "path");
        EXPECT_FALSE(l.ar.IsOk());
        EXPECT_EQ(l.ar.GetError(), "a transport path's travel days are negative");
        // After a refused load the objects are freed from the loader's own list, without relying
        // on what back holds.
        for (ZQSerializeBase* made : l.Created())
            delete made;
    }
}

}  // namespace
