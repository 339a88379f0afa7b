// The .ntl record: round trip, older versions, and damaged files that must
// leave the map as a missing file does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "../../../game/model/ByteImage.h"
#include "CVectorMap.h"

namespace {

// Two regions, a closed triangle outline (one edge also a band edge) with
// the coast inside and the capital province around it, the city inside,
// the farm outside, and a railroad over one vertex of its own.
struct SmallMap {
    CVectorMap map;

    // The image is drawn for the writer unless a test needs only the lists.
    explicit SmallMap(bool drawRegions = true) { Fill(map, drawRegions); }

    // Gives an empty map this content.
    static void Fill(CVectorMap& map, bool drawRegions)
    {
        map.SetupDefaults();
        map.m_countryName = "Kestria";
        map.m_countryNameLocation = {40, 30};
        map.m_backgroundFile = "Kestria_Background.tga";
        for (const MapPoint p : {MapPoint{100, 100}, MapPoint{500, 100}, MapPoint{300, 400}}) {
            map.m_vertices.push_back(new Vertex2D());
            map.m_vertices.back()->m_point = p;
        }
        // Neighbouring edges share vertex objects, which closes the outline; the round trip test
        // checks that this sharing survives a read.
        map.m_edges = {new Edge2D(map.m_vertices[0], map.m_vertices[1]),
                       new Edge2D(map.m_vertices[1], map.m_vertices[2]),
                       new Edge2D(map.m_vertices[2], map.m_vertices[0])};
        // Points at the border edge already held in m_edges and is not an edge of its own.
        map.m_bandEdges = {map.m_edges[1]};
        CRegionData* capital = map.AddRegion();
        capital->m_name = "Capital Province";
        // This seed lies outside the triangle and the coast's inside it: at y = 280 the outline
        // spans x = 220 to 380, and the coast's seed is at 310. The order of the two AddRegion
        // calls gives the capital index 0 and the coast index 1, which the tests rely on.
        capital->m_seeds = {{600, 500}};
        CRegionData* coast = map.AddRegion();
        coast->m_name = "Coast";
        coast->m_seeds = {{310, 280}};
        auto* city = new InteractiveMapFeature(1u, 320, 270);
        // Ids are set by hand since the features are made with new and not by AddFeature, which
        // would number them.
        city->m_uniqueID = 0;
        auto* farm = new InteractiveMapFeature(6u, 400, 300);
        farm->m_uniqueID = 1;
        map.m_features = {city, farm};
        // Deliberately more than the two features need, so a counter read from the file (12) can
        // be told from one counted again (2).
        map.m_maxIMFUniqueID = 12;
        auto* rail = new CTransportPath(CTransportPath::kRailroad);
        auto* bend = new Vertex2D();
        bend->m_point = {350, 290};
        rail->m_startIMF = city;
        rail->m_endIMF = farm;
        rail->m_vertices = {bend};
        // A feature can stand where an edge needs a vertex, so the path runs city, bend, farm. The
        // bend is listed in the path alone, not in the map's m_vertices.
        rail->m_edges = {new Edge2D(city, bend), new Edge2D(bend, farm)};
        rail->m_finished = true;
        rail->m_travelTime = 1.5f;
        // Must follow the setting of both ends, as the name is made from them: "Railroad between
        // Capital City and Rice Paddy".
        rail->UpdateName();
        map.m_paths = {rail};
        if (drawRegions)
            map.RebuildRegionImage();
    }
};

std::vector<uint8_t> StoreMap(CVectorMap& map)
{
    // A failed write is reported from inside the callback, and the bytes written so far are still
    // returned.
    return bytes::Store([&](ZQArchive& ar) { EXPECT_TRUE(map.Serialize(ar)); });
}

// Reads into a map that starts with defaults, as the game does.
bool LoadMap(CVectorMap& map, const std::vector<uint8_t>& data)
{
    map.SetupDefaults();
    bytes::Loader l(data);
    return map.Serialize(l.ar);
}

TEST(MapFile, WriteThenReadGivesTheSameMap)
{
    SmallMap small;
    const auto data = StoreMap(small.map);
    CVectorMap back;
    ASSERT_TRUE(LoadMap(back, data)) << back.GetLoadError();
    EXPECT_EQ(back.m_countryName, "Kestria");
    EXPECT_EQ(back.m_countryNameLocation.x, 40.0f);
    EXPECT_EQ(back.m_backgroundFile, "Kestria_Background.tga");
    EXPECT_EQ(back.m_foregroundFile, "DefaultForeground.tga");
    ASSERT_EQ(back.m_vertices.size(), 3u);
    ASSERT_EQ(back.m_edges.size(), 3u);
    ASSERT_EQ(back.m_bandEdges.size(), 1u);
    EXPECT_EQ(back.m_bandEdges[0], back.m_edges[1]) << "a band edge is the border edge object";
    // Compares addresses, not positions: both edges must end in the same vertex object, or moving
    // that corner would tear the outline.
    EXPECT_EQ(back.m_edges[0]->terminus1, back.m_edges[1]->terminus0);
    ASSERT_EQ(back.m_regions.size(), 2u);
    EXPECT_EQ(back.m_regions[0].m_name, "Capital Province");
    EXPECT_EQ(back.m_regions[1].m_uniqueID, 1u);
    ASSERT_EQ(back.m_features.size(), 2u);
    // The city at (320, 270) is inside the triangle and so in the coast, index 1; the farm at
    // (400, 300) is outside, since the outline ends near x = 367 at that height.
    EXPECT_EQ(back.m_features[0]->m_region, &back.m_regions[1]);
    EXPECT_EQ(back.m_features[1]->m_region, &back.m_regions[0]);
    ASSERT_EQ(back.m_paths.size(), 1u);
    const CTransportPath* rail = back.m_paths[0];
    EXPECT_EQ(rail->m_name, "Railroad between Capital City and Rice Paddy");
    EXPECT_EQ(rail->m_startIMF, back.m_features[0]);
    EXPECT_EQ(rail->m_edges[1]->terminus1, back.m_features[1]);
    EXPECT_EQ(back.m_maxIMFUniqueID, 12u);
    EXPECT_EQ(back.m_maxRegionUniqueID, 2u);
    // Written again once its image is drawn, the map gives the same bytes.
    back.RebuildRegionImage();
    EXPECT_EQ(StoreMap(back), data);
}

// The writer takes a feature's region from the image; a file may still
// carry any index, so the test puts one in place of the farm's: its index
// is the four bytes before its unique id.
TEST(MapFile, RegionIndexLinksOnlyInRange)
{
    // With two regions only 0 and 1 are valid: 2 is the first index past the end, 7 and 1 << 30
    // lie further out, and -5 is below the range.
    for (const int32_t index : {-5, 2, 7, 1 << 30}) {
        SmallMap small;
        constexpr uint32_t kMarker = 0x5A17C0DEu;
        // An id unlikely to occur elsewhere in the bytes, so the search below finds the farm's
        // record and no other place.
        small.map.m_features[1]->m_uniqueID = kMarker;
        std::vector<uint8_t> data = StoreMap(small.map);
        const uint8_t marker[4] = {0xDE, 0xC0, 0x17, 0x5A};
        const auto at = std::search(data.begin(), data.end(), std::begin(marker), std::end(marker));
        ASSERT_NE(at, data.end());
        std::memcpy(&*(at - 4), &index, 4);
        CVectorMap back;
        ASSERT_TRUE(LoadMap(back, data));
        // A bad index does not fail the read as damaged lists do; the feature is just left without
        // a region.
        EXPECT_EQ(back.m_features[1]->m_region, nullptr) << index;
        EXPECT_EQ(back.m_features[1]->m_regionIndex, -1) << index;
    }
}

// Written with the region the image shows at the feature's point: none on
// a border texel, outside every region or in a display-only region.
TEST(MapFile, FeatureRegionComesFromTheImage)
{
    struct Case {
        MapPoint farm;
        bool coastDisplayOnly;
        int32_t expected;
    };
    // In order: outside the triangle gives the capital, inside gives the coast, a point on the
    // edge from (100, 100) to (500, 100) gives none, the same inside point gives none once the
    // coast is display-only, and so does a point far to the right.
    for (const Case c : {Case{{400, 300}, false, 0}, Case{{320, 260}, false, 1}, Case{{300, 100}, false, -1},
                         Case{{320, 260}, true, -1}, Case{{900, 100}, false, -1}}) {
        SmallMap small;
        small.map.m_features[1]->m_point = c.farm;
        // Set after the constructor drew the image, so the writer has to check the flag itself
        // when it stores the feature.
        small.map.m_regions[1].m_displayOnly = c.coastDisplayOnly;
        CVectorMap back;
        ASSERT_TRUE(LoadMap(back, StoreMap(small.map)));
        EXPECT_EQ(back.m_features[1]->m_regionIndex, c.expected) << c.farm.x << "," << c.farm.y;
        EXPECT_EQ(back.m_features[1]->m_region,
                  c.expected < 0 ? nullptr : &back.m_regions[static_cast<size_t>(c.expected)]);
    }
}

TEST(MapFile, VersionOneNumbersRegionsAndFeatures)
{
    SmallMap small;
    // 40 and 41 differ from the numbers expected after reading, so 0 and 1 below can only come
    // from numbering by position.
    small.map.m_regions[0].m_uniqueID = 40;
    small.map.m_features[1]->m_uniqueID = 41;
    // The version is static and shared by every map. It is put back before the read, which must
    // therefore go by the version in the data, and so that later tests write the current one.
    CVectorMap::s_version.SetVersion(CVectorMap::kVersionUniqueIDs - 1);
    const auto data = StoreMap(small.map);
    CVectorMap::s_version.SetVersion(CVectorMap::kVersionUniqueIDs);
    CVectorMap back;
    // A leftover counter that must not survive: two features were numbered, so the next id is 2.
    back.m_maxIMFUniqueID = 99;
    ASSERT_TRUE(LoadMap(back, data)) << back.GetLoadError();
    EXPECT_EQ(back.m_regions[0].m_uniqueID, 0u);
    EXPECT_EQ(back.m_regions[1].m_uniqueID, 1u);
    EXPECT_EQ(back.m_features[1]->m_uniqueID, 1u);
    EXPECT_EQ(back.m_maxRegionUniqueID, 2u);
    EXPECT_EQ(back.m_maxIMFUniqueID, 2u);
}

void ExpectDefaults(const CVectorMap& map)
{
    EXPECT_EQ(map.m_countryName, "New Country");
    EXPECT_EQ(map.m_backgroundFile, "DefaultBackground.tga");
    EXPECT_TRUE(map.m_vertices.empty());
    EXPECT_TRUE(map.m_edges.empty());
    EXPECT_TRUE(map.m_regions.empty());
    EXPECT_TRUE(map.m_features.empty());
    EXPECT_TRUE(map.m_paths.empty());
}

TEST(MapFile, EveryTruncationFailsAndLeavesDefaults)
{
    SmallMap small;
    const auto data = StoreMap(small.map);
    CVectorMap previous;
    // Runs from no bytes at all to one byte short of the full record; the complete data is left
    // out because it would load.
    for (size_t n = 0; n < data.size(); ++n) {
        SCOPED_TRACE(n);
        // The same map is used each round. Fill appends vertices, so it depends on the failed read
        // before it having emptied the lists.
        SmallMap::Fill(previous, false);  // what a map held before does not survive either
        EXPECT_FALSE(LoadMap(previous, std::vector<uint8_t>(data.begin(), data.begin() + long(n))));
        ExpectDefaults(previous);
        EXPECT_FALSE(previous.GetLoadError().empty());
    }
}

// Damaged maps that the archive reads without complaint.
TEST(MapFile, UnsoundContentFailsWithAReason)
{
    const struct {
        const char* what;
        void (*damage)(CVectorMap&);
    } cases[] = {
        {"vertex listed twice", [](CVectorMap& m) { m.m_vertices.push_back(m.m_vertices[0]); }},
        {"feature listed twice", [](CVectorMap& m) { m.m_features.push_back(m.m_features[0]); }},
        {"path vertex is a map vertex", [](CVectorMap& m) { m.m_paths[0]->m_vertices.push_back(m.m_vertices[0]); }},
        {"band edge not a border edge",
         [](CVectorMap& m) { m.m_bandEdges.push_back(m.m_paths[0]->m_edges[0]); }},
        {"edge to a vertex held nowhere", [](CVectorMap& m) { m.m_edges[0]->terminus0 = new Vertex2D(); }},
        {"path end not a feature", [](CVectorMap& m) { m.m_paths[0]->m_endIMF = new InteractiveMapFeature(); }},
        {"coordinate too far", [](CVectorMap& m) { m.m_vertices[1]->m_point.x = 5000.0f; }},
        {"coordinate not finite", [](CVectorMap& m) { m.m_features[0]->m_point.y = std::nanf(""); }},
        {"seed not finite", [](CVectorMap& m) { m.m_regions[1].m_seeds.push_back({INFINITY, 0}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data;
        {
            // The writer's map is destroyed at the end of this block, so the read below works from
            // the bytes alone.
            SmallMap small;
            // Objects the damage adds are freed with the store's objects below.
            Vertex2D* t0 = small.map.m_edges[0]->terminus0;
            InteractiveMapFeature* end = small.map.m_paths[0]->m_endIMF;
            const size_t vertices = small.map.m_vertices.size();
            const size_t features = small.map.m_features.size();
            const size_t pathVertices = small.map.m_paths[0]->m_vertices.size();
            c.damage(small.map);
            data = StoreMap(small.map);
            // Only the case with the unheld vertex changes this pointer. No list holds the new
            // vertex, so it is deleted here and the old end put back before the map is destroyed.
            if (small.map.m_edges[0]->terminus0 != t0) {
                delete small.map.m_edges[0]->terminus0;
                small.map.m_edges[0]->terminus0 = t0;
            }
            if (small.map.m_paths[0]->m_endIMF != end) {
                delete small.map.m_paths[0]->m_endIMF;
                small.map.m_paths[0]->m_endIMF = end;
            }
            // Cuts off the pointer a case appended. It names an object already listed elsewhere,
            // and leaving it in would let the map free that object twice. m_bandEdges needs no
            // such step, as it only refers to edges held by other lists.
            small.map.m_vertices.resize(vertices);
            small.map.m_features.resize(features);
            small.map.m_paths[0]->m_vertices.resize(pathVertices);
        }
        CVectorMap map;
        EXPECT_FALSE(LoadMap(map, data));
        ExpectDefaults(map);
        EXPECT_FALSE(map.GetLoadError().empty());
    }
}

TEST(MapFile, NegativeOrHugeCountFails)
{
    for (const int32_t count : {-1, 1000000}) {
        bytes::Image img;
        img.Version(CVectorMap::kVersionUniqueIDs);
        // Two empty strings, then the first count. Nothing follows it, so a reader that went by
        // 1000000 would run past the end of the data.
        img.Version(1).U32(0).I16(0).Version(1).U32(0).I16(0);
        img.I32(count);
        CVectorMap map;
        EXPECT_FALSE(LoadMap(map, img)) << count;
        ExpectDefaults(map);
    }
}

TEST(MapFile, MissingFileKeepsDefaultsSilently)
{
    CVectorMap map;
    map.SetupDefaults();
    EXPECT_FALSE(map.LoadFile("/nonexistent/Kestria.ntl"));
    ExpectDefaults(map);
    // An absent file returns false like a damaged one but gives no reason, so the empty error text
    // is what tells the two apart.
    EXPECT_TRUE(map.GetLoadError().empty());
}

TEST(MapFile, CurrentMapAndRegionAddressesStay)
{
    {
        CVectorMap map;
        // Constructing a map makes it the current one and destroying it clears that again; the
        // inner block ends the map's life before the last check.
        EXPECT_EQ(CVectorMap::GetCurrent(), &map);
        CRegionData* first = map.AddRegion();
        for (int i = 0; i < 300; ++i)
            map.AddRegion();
        // Features hold plain pointers to regions, so adding more must not move the earlier ones
        // in memory.
        EXPECT_EQ(&map.m_regions[0], first);
        EXPECT_EQ(map.m_regions.size(), CVectorMap::kMaxRegions);
        // Once kMaxRegions is reached AddRegion returns null and adds nothing, so callers have to
        // check its result.
        EXPECT_EQ(map.AddRegion(), nullptr);
    }
    EXPECT_EQ(CVectorMap::GetCurrent(), nullptr);
}

}  // namespace
