// The spatial grid: bucket choice, list order, sphere queries and bad numbers.
#include "SpatialGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct GridDeleter {
    void operator()(SpatialGrid* g) const { SpatialGridDestroy(g); }
};
using GridPtr = std::unique_ptr<SpatialGrid, GridDeleter>;

// A 100 x 100 x 10 box from (0, 0, 0) in 10 x 10 x 1 buckets.
GridPtr MakeGrid()
{
    return GridPtr(SpatialGridCreate(0, 0, 0, 100, 100, 10, 10, 10, 1));
}

struct Hit {
    int id;
    float distSq;
};

void Collect(void* user, float distSq, void* state)
{
    static_cast<std::vector<Hit>*>(state)->push_back({*static_cast<int*>(user), distSq});
}

std::vector<int> Ids(const std::vector<Hit>& hits)
{
    std::vector<int> ids;
    for (const Hit& h : hits)
        ids.push_back(h.id);
    return ids;
}

// Entries with ids 0..n-1 placed at the given points.
struct Population {
    std::vector<SpatialGridEntry> entries;
    std::vector<int> ids;
    Population(SpatialGrid* grid, const std::vector<std::vector<float>>& points)
        : entries(points.size()), ids(points.size())
    {
        for (size_t i = 0; i < points.size(); ++i) {
            ids[i] = static_cast<int>(i);
            SpatialGridInitEntry(&entries[i], &ids[i]);
            SpatialGridMoveEntry(grid, &entries[i], points[i][0], points[i][1], points[i][2]);
        }
    }
};

std::vector<int> Query(SpatialGrid* grid, float x, float y, float z, float r)
{
    std::vector<Hit> hits;
    SpatialGridQuerySphere(grid, x, y, z, r, Collect, &hits);
    return Ids(hits);
}

}  // namespace

TEST(SpatialGrid, CreateRefusesBadGeometry)
{
    struct Case {
        float sx, sy, sz;
        int32_t dx, dy, dz;
        bool made;
    } cases[] = {
        {10, 10, 10, 1, 1, 1, true},     {10, 10, 10, 0, 1, 1, false},         {10, 10, 10, 1, -3, 1, false},
        {10, 10, 10, 1, 1, 0, false},    {0, 10, 10, 1, 1, 1, false},          {10, -1, 10, 1, 1, 1, false},
        {10, 10, kNaN, 1, 1, 1, false},  {kInf, 10, 10, 1, 1, 1, false},
        {10, 10, 10, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        GridPtr g(SpatialGridCreate(0, 0, 0, c.sx, c.sy, c.sz, c.dx, c.dy, c.dz));
        EXPECT_EQ(g != nullptr, c.made) << c.sx << " " << c.sy << " " << c.sz << " " << c.dx << " " << c.dy;
    }
    GridPtr g(SpatialGridCreate(1, 2, 3, 4, 5, 6, 2, 3, 4));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->originZ, 3.0f);
    EXPECT_EQ(g->sizeY, 5.0f);
    EXPECT_EQ(g->divZ, 4);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(g->buckets[i], nullptr);
    EXPECT_EQ(g->outside, nullptr);
}

TEST(SpatialGrid, BucketForPoints)
{
    GridPtr g(SpatialGridCreate(-10, 0, 0, 20, 10, 10, 4, 2, 2));
    ASSERT_TRUE(g);
    SpatialGridEntry** outside = &g->outside;
    // index = ix * 2 * 2 + iy * 2 + iz
    struct Case {
        float x, y, z;
        int index;  // -1: outside
    } cases[] = {
        {-10, 0, 0, 0},                    // minimum face: bucket 0 on every axis
        {10, 5, 5, -1},                    // maximum x face
        {0, 10, 5, -1},                    // maximum y face
        {0, 5, 10, -1},                    // maximum z face
        {-10.001f, 5, 5, -1},              // left of the box
        {9.999999f, 9.999999f, 9.999999f, 15},
        {0, 5, 5, 2 * 4 + 1 * 2 + 1},
        {-4.9f, 4.9f, 5.1f, 1 * 4 + 0 * 2 + 1},
        {kNaN, 5, 5, -1},
        {0, kNaN, 5, -1},
        {0, 5, kNaN, -1},
        {kInf, 5, 5, -1},
        {-kInf, 5, 5, -1},
    };
    for (const Case& c : cases) {
        SpatialGridEntry** head = SpatialGridBucketFor(g.get(), c.x, c.y, c.z);
        if (c.index < 0)
            EXPECT_EQ(head, outside) << c.x << "," << c.y << "," << c.z;
        else
            EXPECT_EQ(head, &g->buckets[c.index]) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(SpatialGrid, MovesKeepOrLeadTheirList)
{
    GridPtr g = MakeGrid();
    Population p(g.get(), {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    // Each entered bucket 0 at the head: 2, 1, 0.
    EXPECT_EQ(g->buckets[0], &p.entries[2]);
    EXPECT_EQ(p.entries[2].next, &p.entries[1]);
    EXPECT_EQ(p.entries[1].next, &p.entries[0]);
    EXPECT_EQ(p.entries[2].prev, nullptr);
    EXPECT_EQ(p.entries[0].bucket, &g->buckets[0]);

    // Within the bucket: same place, new point.
    SpatialGridMoveEntry(g.get(), &p.entries[0], 9, 9, 9);
    EXPECT_EQ(p.entries[1].next, &p.entries[0]);
    EXPECT_EQ(p.entries[0].x, 9.0f);

    // To another bucket: head there.
    SpatialGridMoveEntry(g.get(), &p.entries[0], 15, 1, 1);
    SpatialGridMoveEntry(g.get(), &p.entries[1], 15, 2, 1);
    const int b = 1 * 10;  // ix 1, iy 0
    EXPECT_EQ(g->buckets[b], &p.entries[1]);
    EXPECT_EQ(p.entries[1].next, &p.entries[0]);
    EXPECT_EQ(p.entries[0].prev, &p.entries[1]);
    EXPECT_EQ(g->buckets[0], &p.entries[2]);
    EXPECT_EQ(p.entries[2].next, nullptr);

    // Out of the box and back.
    SpatialGridMoveEntry(g.get(), &p.entries[2], -1, 5, 5);
    EXPECT_EQ(g->buckets[0], nullptr);
    EXPECT_EQ(g->outside, &p.entries[2]);
    EXPECT_EQ(p.entries[2].bucket, &g->outside);
}

TEST(SpatialGrid, RemoveHeadMiddleAndOnly)
{
    GridPtr g = MakeGrid();
    Population p(g.get(), {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {55, 55, 5}});
    SpatialGridRemoveEntry(&p.entries[2]);  // the head
    EXPECT_EQ(g->buckets[0], &p.entries[1]);
    EXPECT_EQ(p.entries[1].prev, nullptr);
    EXPECT_EQ(p.entries[2].bucket, nullptr);
    EXPECT_EQ(p.entries[2].next, nullptr);

    SpatialGridMoveEntry(g.get(), &p.entries[2], 4, 4, 4);  // head again: 2, 1, 0
    SpatialGridRemoveEntry(&p.entries[1]);                   // the middle
    EXPECT_EQ(p.entries[2].next, &p.entries[0]);
    EXPECT_EQ(p.entries[0].prev, &p.entries[2]);

    SpatialGridRemoveEntry(&p.entries[3]);  // the only one of its bucket
    EXPECT_EQ(g->buckets[55], nullptr);
    SpatialGridRemoveEntry(&p.entries[3]);  // twice: only clears its links
    EXPECT_EQ(p.entries[3].bucket, nullptr);

    SpatialGridInitEntry(&p.entries[1], &p.ids[1]);
    EXPECT_EQ(p.entries[1].x, 2.0f);  // the point is kept
    SpatialGridMoveEntry(g.get(), &p.entries[1], 2, 2, 2);
    EXPECT_EQ(g->buckets[0], &p.entries[1]);
}

TEST(SpatialGrid, SphereReportsStrictlyInside)
{
    GridPtr g = MakeGrid();
    Population p(g.get(), {{50, 50, 5}, {53, 50, 5}, {52.999f, 50, 5}, {50, 46, 5}});
    std::vector<Hit> hits;
    SpatialGridQuerySphere(g.get(), 50, 50, 5, 3, Collect, &hits);
    ASSERT_EQ(hits.size(), 2u);  // at exactly the radius: not reported
    for (const Hit& h : hits) {
        if (h.id == 0)
            EXPECT_EQ(h.distSq, 0.0f);
        else {
            EXPECT_EQ(h.id, 2);
            EXPECT_NEAR(h.distSq, 2.999f * 2.999f, 1e-3f);
        }
    }
    EXPECT_EQ(Query(g.get(), 50, 50, 5, 0), std::vector<int>{});
}

TEST(SpatialGrid, QueryOrderAndOutsideList)
{
    GridPtr g = MakeGrid();
    Population p(g.get(), {{15, 5, 5}, {5, 5, 5}, {-2, 5, 5}, {5, 15, 5}, {5, 5, 40}, {kNaN, 5, 5}});
    // Buckets x outermost, then y; the outside entries come first when the
    // sphere reaches out of the box.
    EXPECT_EQ(Query(g.get(), 5, 5, 5, 12), (std::vector<int>{2, 1, 3, 0}));
    // Reaching out by less than a bucket still scans the outside list.
    EXPECT_EQ(Query(g.get(), 1, 5, 5, 4.5f), (std::vector<int>{2, 1}));
    // Wholly outside: only outside entries.
    EXPECT_EQ(Query(g.get(), -5, 5, 5, 4), (std::vector<int>{2}));
    // Wholly inside: the outside list is not scanned.
    EXPECT_EQ(Query(g.get(), 5, 5, 5, 4.9f), (std::vector<int>{1}));
    // Objects taller than the box's z range stay outside and are still found.
    EXPECT_EQ(Query(g.get(), 5, 5, 38, 5), (std::vector<int>{4}));
    // A NaN point is in the outside list but never reported.
    std::vector<Hit> all;
    SpatialGridForEach(g.get(), Collect, &all);
    EXPECT_EQ(Ids(all), (std::vector<int>{1, 3, 0, 5, 4, 2}));
    for (const Hit& h : all)
        EXPECT_EQ(h.distSq, 0.0f);
}

TEST(SpatialGrid, BadQueriesReportNothingOrClamp)
{
    GridPtr g = MakeGrid();
    Population p(g.get(), {{5, 5, 5}, {95, 95, 5}, {-1000, 5, 5}});
    struct Case {
        float x, y, z, r;
        std::vector<int> ids;
    } cases[] = {
        {kNaN, 5, 5, 10, {}},
        {5, kInf, 5, 10, {}},
        {5, 5, -kInf, 10, {}},
        {5, 5, 5, kNaN, {}},
        {5, 5, 5, kInf, {}},
        {5, 5, 5, -10, {}},
        // Huge finite ranges are clamped before they become bucket numbers.
        {5, 5, 5, 3e38f, {2, 0, 1}},
        {5, 5, 5, 1e20f, {2, 0, 1}},
        {1e30f, 5, 5, 1e3f, {}},
        {-1000, 5, 5, 1, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Query(g.get(), c.x, c.y, c.z, c.r), c.ids) << c.x << "," << c.y << "," << c.z << " r " << c.r;
}
