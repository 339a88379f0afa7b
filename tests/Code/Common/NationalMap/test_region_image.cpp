// The region index image: border lines, region fills with their seeds,
// the palette and the point lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "CVectorMap.h"

namespace {

// The image is one byte per texel, row after row, so (x, y) lies at y x 1024 + x. Nothing checks
// the range: callers must pass coordinates from 0 to 1023.
uint8_t TexelAt(const CVectorMap& map, int32_t x, int32_t y)
{
    return map.GetRegionImage()->GetPixels()[static_cast<size_t>(y) * CVectorMap::kImageSide + static_cast<size_t>(x)];
}

// Counts over the whole 1024 x 1024 image, not just the 800 x 600 map area, so stray writes
// outside that area show up too.
size_t CountTexels(const CVectorMap& map, uint8_t value)
{
    const uint8_t* p = map.GetRegionImage()->GetPixels();
    return static_cast<size_t>(std::count(p, p + size_t(CVectorMap::kImageSide) * CVectorMap::kImageSide, value));
}

// A closed square outline from (100, 100) to (300, 300).
struct SquareMap {
    CVectorMap map;
    SquareMap()
    {
        // Must come first, as it empties the map's lists and would drop the outline if called
        // after it.
        map.SetupDefaults();
        for (const MapPoint p : {MapPoint{100, 100}, MapPoint{300, 100}, MapPoint{300, 300}, MapPoint{100, 300}}) {
            map.m_vertices.push_back(new Vertex2D());
            map.m_vertices.back()->m_point = p;
        }
        // The remainder closes the outline: the last edge runs from vertex 3 back to vertex 0. An
        // open outline would let a fill leak out.
        for (size_t i = 0; i < 4; ++i)
            map.m_edges.push_back(new Edge2D(map.m_vertices[i], map.m_vertices[(i + 1) % 4]));
    }
};

// A line sets one texel more than its longer axis difference, because both ends count: from x = 10
// to 40 gives 31, from (30, 40) to (10, 60) gives 21, and a line from a point to itself gives 1.
TEST(RegionImage, BorderLinesSetEveryTexelEndToEnd)
{
    struct Case {
        MapPoint a, b;
        size_t texels;
    };
    for (const Case c : {Case{{10, 20}, {40, 20}, 31}, Case{{50, 60}, {50, 10}, 51}, Case{{5, 5}, {25, 25}, 21},
                         Case{{30, 40}, {10, 60}, 21}, Case{{7, 7}, {7, 7}, 1}}) {
        // A new map for each row, so that the count holds this line's texels alone.
        CVectorMap map;
        map.SetupDefaults();
        Vertex2D a, b;
        a.m_point = c.a;
        b.m_point = c.b;
        map.DrawBorderLine(&a, &b);
        EXPECT_EQ(CountTexels(map, 1), c.texels) << c.a.x << "," << c.a.y;
        EXPECT_EQ(TexelAt(map, static_cast<int32_t>(c.a.x), static_cast<int32_t>(c.a.y)), 1);
        EXPECT_EQ(TexelAt(map, static_cast<int32_t>(c.b.x), static_cast<int32_t>(c.b.y)), 1);
    }
}

// The stepping as plainly written: one texel, then one per major step.
std::set<std::pair<int32_t, int32_t>> PlainSteppedLine(MapPoint a, MapPoint b)
{
    int32_t x = static_cast<int32_t>(a.x), y = static_cast<int32_t>(a.y);
    // The difference is taken before the fraction is cut, so the line may not end on the cut end
    // point. From x = 999.7 to 2.9 the start is 999 and the difference -996, which ends at 3
    // rather than 2.
    const int32_t dx = static_cast<int32_t>(b.x - a.x), dy = static_cast<int32_t>(b.y - a.y);
    const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0), ax = std::abs(dx), ay = std::abs(dy);
    std::set<std::pair<int32_t, int32_t>> out{{x, y}};
    // The longer axis moves one texel at each step. Equal axes and a single point go to the other
    // branch, where a point takes no step at all.
    if (ay > ax) {
        // e tracks when the shorter axis is due. From (1, 2) to (4, 13) it starts at 2 x 3 - 11 =
        // -5 and grows by 6 per step. At the second step it is 1, so x moves to 2 and e drops by
        // 22. x moves again at the sixth and tenth steps, ending at 4.
        for (int32_t i = 0, e = 2 * ax - ay; i < ay; ++i, e += 2 * ax) {
            if (e >= 0) {
                x += sx;
                e -= 2 * ay;
            }
            y += sy;
            out.insert({x, y});
        }
    } else {
        for (int32_t i = 0, e = 2 * ay - ax; i < ax; ++i, e += 2 * ay) {
            if (e >= 0) {
                y += sy;
                e -= 2 * ax;
            }
            x += sx;
            out.insert({x, y});
        }
    }
    return out;
}

// Cutting a line at the image's edge must not shift it. Drawing from the crossing point as if it
// were a new start would lose the stepping's remainder and set other texels than the whole line
// does.
TEST(RegionImage, ClippedLinesSetTheTexelsOfTheWholeLine)
{
    const MapPoint kLines[][2] = {{{3, 7}, {170, 61}},     {{-300, 40}, {900, 700}}, {{1500, -20}, {-10, 1100}},
                                  {{512, -900}, {530, 2000}}, {{999.7f, 3.2f}, {2.9f, 1000.1f}}, {{1, 2}, {4, 13}}};
    for (const auto& line : kLines) {
        CVectorMap map;
        map.SetupDefaults();
        Vertex2D a, b;
        a.m_point = line[0];
        b.m_point = line[1];
        map.DrawBorderLine(&a, &b);
        size_t inside = 0;
        for (const auto& [x, y] : PlainSteppedLine(line[0], line[1]))
            if (x >= 0 && y >= 0 && x < 1024 && y < 1024) {
                ++inside;
                EXPECT_EQ(TexelAt(map, x, y), 1) << x << "," << y;
            }
        // The loop shows that no expected texel is missing, and the equal count shows that none
        // was set besides them.
        EXPECT_EQ(CountTexels(map, 1), inside) << line[0].x << "," << line[0].y;
    }
}

TEST(RegionImage, LinesLeavingTheImageWriteOnlyInside)
{
    CVectorMap map;
    map.SetupDefaults();
    Vertex2D a, b;
    a.m_point = {-4000, 10};
    b.m_point = {4000, 10};
    map.DrawBorderLine(&a, &b);
    // The line crosses the whole image at y = 10, so each of the 1024 columns gets one texel.
    EXPECT_EQ(CountTexels(map, 1), CVectorMap::kImageSide);
    a.m_point = {1e30f, 1e30f};  // held far outside: nothing written, no overflow
    // 1e30 doesn't fit a 32-bit integer, and converting it would be undefined, so the coordinates
    // have to be limited while they are still floats.
    map.DrawBorderLine(&a, &b);
    EXPECT_EQ(CountTexels(map, 1), CVectorMap::kImageSide);
}

TEST(RegionImage, SeedOutsideTheBordersFillsToTheAreaEdges)
{
    SquareMap sq;
    CRegionData* outside = sq.map.AddRegion();
    outside->m_seeds = {{500, 500}};
    sq.map.RebuildRegionImage();
    EXPECT_FALSE(sq.map.m_regionImageDirty);
    EXPECT_EQ(TexelAt(sq.map, 0, 0), 2);
    EXPECT_EQ(TexelAt(sq.map, 799, 599), 2);
    EXPECT_EQ(TexelAt(sq.map, 800, 0), 0) << "the fill stays in the 800 x 600 area";
    EXPECT_EQ(TexelAt(sq.map, 200, 200), 0) << "inside the square is another area";
    EXPECT_EQ(TexelAt(sq.map, 100, 200), 1);
    // The square covers x and y from 100 to 300 with both ends included, 201 x 201 texels with its
    // border. That leaves 480000 - 40401 = 439599 for the fill.
    EXPECT_EQ(CountTexels(sq.map, 2), size_t(800) * 600 - 201 * 201);
}

TEST(RegionImage, LaterRegionOwnsASharedAreaAndTakesTheSeeds)
{
    SquareMap sq;
    CRegionData* first = sq.map.AddRegion();
    // One seed lies inside the square and one outside, so only the first is contested by the
    // second region's seed at (250, 250).
    first->m_seeds = {{150, 150}, {500, 500}};
    CRegionData* second = sq.map.AddRegion();
    second->m_seeds = {{250, 250}};
    sq.map.RebuildRegionImage();
    EXPECT_EQ(TexelAt(sq.map, 150, 150), 3);
    EXPECT_EQ(TexelAt(sq.map, 500, 500), 2);
    // Rebuilding edits the seeds: the one whose area the later region took is removed, so the next
    // rebuild gives the same picture without the contest.
    ASSERT_EQ(sq.map.m_regions[0].m_seeds.size(), 1u);
    EXPECT_EQ(sq.map.m_regions[0].m_seeds[0].x, 500.0f);
    EXPECT_EQ(sq.map.m_regions[1].m_seeds.size(), 1u);
}

// The fill replaces whatever value lies under its seed, here the border's 1, and follows the
// connected border texels. The outline has 4 x 200 = 800 of them, as each corner belongs to two
// sides but counts once.
TEST(RegionImage, SeedOnABorderFillsTheBorderTexels)
{
    SquareMap sq;
    sq.map.AddRegion()->m_seeds = {{100, 200}};
    sq.map.RebuildRegionImage();
    EXPECT_EQ(CountTexels(sq.map, 1), 0u);
    EXPECT_EQ(CountTexels(sq.map, 2), size_t(4) * 200);
}

// With no region to fill, the rebuild stops before drawing even the borders. The image stays
// dirty, so a rebuild is still due once a region is added.
TEST(RegionImage, WithoutRegionsNothingChangesAndTheImageStaysDirty)
{
    SquareMap sq;
    sq.map.RebuildRegionImage();
    EXPECT_TRUE(sq.map.m_regionImageDirty);
    EXPECT_EQ(CountTexels(sq.map, 1), 0u);
}

TEST(RegionImage, PaletteShowsRegionColoursAndCountsTheChange)
{
    SquareMap sq;
    CRegionData* r = sq.map.AddRegion();
    r->m_regionRed = 0x1FF;  // the low byte is what shows
    r->m_regionGreen = 20;
    r->m_regionBlue = 30;
    r->m_regionAlpha = 40;
    NiPalette* palette = sq.map.GetRegionPalette();
    // Entry 3 would belong to a second region, which doesn't exist. The leftover colour has to be
    // cleared, or a removed region's colour would stay in the palette.
    palette->GetEntries()[3] = {9, 9, 9, 9};
    const uint32_t before = palette->GetRevision();
    sq.map.UpdateRegionPalette();
    // The revision is how users of the palette can tell that its entries changed, as the pointer
    // stays the same.
    EXPECT_GT(palette->GetRevision(), before);
    const NiPaletteEntry* e = palette->GetEntries();
    EXPECT_EQ(e[0], (NiPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(e[1], (NiPaletteEntry{127, 127, 127, 63}));
    // Region 0 uses entry 2. Its red 0x1FF is 511, and the low byte of that is 0xFF.
    EXPECT_EQ(e[2], (NiPaletteEntry{0xFF, 20, 30, 40}));
    EXPECT_EQ(e[3], (NiPaletteEntry{0, 0, 0, 0}));
}

// A reset (a new map, a failed read) empties the image and palette it has
// rather than making new ones, and counts the change.
TEST(RegionImage, DefaultsEmptyTheImageAndPaletteInPlace)
{
    SquareMap sq;
    CRegionData* r = sq.map.AddRegion();
    r->m_seeds = {{200, 200}};
    r->m_regionRed = 50;
    sq.map.RebuildRegionImage();
    sq.map.UpdateRegionPalette();
    // Makes sure there is something to empty; otherwise the checks after the reset would pass
    // without proving anything.
    ASSERT_GT(CountTexels(sq.map, 2), 0u);
    // The addresses are kept to show that the reset works in place. Anything holding the image or
    // the palette stays valid across it.
    const NiPixelData* image = sq.map.GetRegionImage();
    NiPalette* palette = sq.map.GetRegionPalette();
    const uint32_t revision = palette->GetRevision();

    sq.map.SetupDefaults();
    EXPECT_EQ(sq.map.GetRegionImage(), image);
    EXPECT_EQ(sq.map.GetRegionPalette(), palette);
    EXPECT_GT(palette->GetRevision(), revision);
    EXPECT_EQ(CountTexels(sq.map, 0), size_t(CVectorMap::kImageSide) * CVectorMap::kImageSide);
    EXPECT_EQ(palette->GetEntries()[0], (NiPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(palette->GetEntries()[1], (NiPaletteEntry{127, 127, 127, 63}));
    EXPECT_EQ(palette->GetEntries()[2], (NiPaletteEntry{0, 0, 0, 0}));
    EXPECT_TRUE(sq.map.m_regions.empty());
}

// The lookup cuts the point to a texel, reads its value and takes 2 off to get the region's index,
// so the inner region's 3 leads to m_regions[1]. The values 0 and 1 belong to no region and give
// null.
TEST(RegionImage, RegionAtAPoint)
{
    SquareMap sq;
    sq.map.AddRegion()->m_seeds = {{500, 500}};
    CRegionData* inner = sq.map.AddRegion();
    inner->m_seeds = {{200, 200}};
    sq.map.RebuildRegionImage();
    EXPECT_EQ(sq.map.GetRegionAt(200.9f, 150.0f), &sq.map.m_regions[1]);
    EXPECT_EQ(sq.map.GetRegionAt(10.0f, 10.0f), &sq.map.m_regions[0]);
    EXPECT_EQ(sq.map.GetRegionAt(100.0f, 150.0f), nullptr) << "a border texel";
    // x = 900 lies inside the 1024-wide image but beyond the 800-wide map area, where no fill
    // reaches.
    EXPECT_EQ(sq.map.GetRegionAt(900.0f, 10.0f), nullptr) << "value 0";
    EXPECT_EQ(sq.map.GetRegionAt(-1.0f, 10.0f), nullptr);
    // NaN is neither below nor above any limit and can't be converted to an integer, so the range
    // check must be one that NaN fails.
    EXPECT_EQ(sq.map.GetRegionAt(std::nanf(""), 10.0f), nullptr);
    // The flag is read at each lookup: the answer changes without the image being rebuilt.
    sq.map.m_regions[1].m_displayOnly = true;
    EXPECT_EQ(sq.map.GetRegionAt(200.0f, 200.0f), nullptr) << "display-only";
}

}  // namespace
