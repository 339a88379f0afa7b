// Transport paths: their names and the temporary travel-time change that
// scripts start and the day ticks end.
#include <gtest/gtest.h>

#include <vector>

#include "CTransportPath.h"
#include "InteractiveMapFeature.h"

namespace {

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
        if (k.days != 0) {
            EXPECT_EQ(path.GetDaysLeft(), 0);
            EXPECT_EQ(path.GetRestoreTravelTime(), 0.0f);
        }
    }
}

TEST(TransportPath, TimesAreStoredAsGiven)
{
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
    path.TickDay();
    EXPECT_EQ(path.m_travelTime, 4.0f);
    EXPECT_EQ(path.GetDaysLeft(), 0);
    EXPECT_EQ(path.GetRestoreTravelTime(), 0.0f);
    EXPECT_STREQ(path.GetClassInfo()->m_pcName, "CTransportPath");
}

}  // namespace
