// The shipped sample country's map: it reads, every feature lies in a
// region and can be reached from the capital, and the farm behind the
// bridge is cut off when the bridge falls.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CVectorMap.h"

// Defined by the game; the map only keeps pointers to it.
#include "AllianceStandIn.h"

namespace {

InteractiveMapFeature* SampleFeature(const CVectorMap& map, const std::string& name)
{
    for (InteractiveMapFeature* f : map.m_features)
        if (f->m_name == name)
            return f;
    ADD_FAILURE() << "no feature " << name;
    return nullptr;
}

struct SampleMap : ::testing::Test {
    CVectorMap map;
    void SetUp() override
    {
        map.SetupDefaults();
        ASSERT_TRUE(map.LoadFile(std::string(VLTR_SOURCE_DIR) + "/data/Scenarios/Sample/Kestria.ntl"))
            << map.GetLoadError();
        map.RebuildRegionImage();
    }
};

TEST_F(SampleMap, EveryFeatureLiesInARegionAndIsReachable)
{
    EXPECT_EQ(map.m_countryName, "Kestria");
    ASSERT_EQ(map.m_regions.size(), 4u);
    const InteractiveMapFeature* capital = SampleFeature(map, "Vellamar");
    ASSERT_NE(capital, nullptr);
    EXPECT_TRUE(capital->m_has3dMap);
    for (const InteractiveMapFeature* f : map.m_features) {
        EXPECT_NE(f->m_region, nullptr) << f->m_name;
        EXPECT_EQ(f->m_region, map.GetRegionAt(f->m_point.x, f->m_point.y)) << f->m_name;
        EXPECT_LT(map.GetTravelTime(capital, f, nullptr), 30.0f) << f->m_name;
        EXPECT_EQ(map.FindIndirectDisruptor(f), nullptr) << f->m_name;
    }
    std::set<uint32_t> types;
    for (const CTransportPath* p : map.m_paths)
        types.insert(p->m_pathType);
    EXPECT_EQ(types, (std::set<uint32_t>{CTransportPath::kPrimaryRoad, CTransportPath::kSecondaryRoad,
                                        CTransportPath::kRailroad, CTransportPath::kSeaLane}));
}

TEST_F(SampleMap, TheFarmIsReachedOnlyOverTheBridge)
{
    InteractiveMapFeature* bridge = SampleFeature(map, "Orrin River Bridge");
    InteractiveMapFeature* farm = SampleFeature(map, "Amberfield Farms");
    ASSERT_TRUE(bridge && farm);
    PoliticalOrg army;
    bridge->m_disruptedBy = &army;
    bridge->m_destroyed = true;
    EXPECT_EQ(map.FindIndirectDisruptor(farm), &army);
    EXPECT_GE(map.GetTravelTime(SampleFeature(map, "Vellamar"), farm, nullptr), 365000.0f);
    EXPECT_EQ(map.FindIndirectDisruptor(SampleFeature(map, "Rushwater Village")), nullptr);
}

}  // namespace
