// The sample city Vellamar loaded headless with the game's own crowd tables
// (characters, vehicles, animated objects), for the scenes that count
// their cast. A virtual clock drives the stage timers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AppTimer.h"
#include "CActor2D.h"
#include "Actor2DTemplate.h"
#include "CCity.h"
#include "CTileLibrary.h"
#include "CVignette.h"
#include "CityAnimatedObjects.h"
#include "CityPopulations.h"
#include "CityRegistry.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Clock.h"

namespace city_test {

// The outcome flags a stage is chosen by.
struct SceneOutcome {
    // The constants below fill these four by position, so reordering the fields would change every
    // outcome without a compile error.
    bool success, suppressed, regime, movement;
};
inline constexpr SceneOutcome kSuccess{true, false, false, false};
inline constexpr SceneOutcome kFailure{false, false, false, false};
inline constexpr SceneOutcome kSuppressed{false, true, false, false};
// The three violent outcomes also set `suppressed`; regime and movement then tell them apart, and
// kBoth sets both.
inline constexpr SceneOutcome kRegime{false, true, true, false};
inline constexpr SceneOutcome kBoth{false, true, true, true};
inline constexpr SceneOutcome kMovement{false, true, false, true};

// Writes all four flags, so a vignette given one outcome after another keeps nothing of the
// earlier one.
inline void SetSceneOutcome(CVignette& v, const SceneOutcome& o)
{
    v.m_bSuccess = o.success;
    v.m_bSuppressed = o.suppressed;
    v.m_bRegimeViolence = o.regime;
    v.m_bMovementViolence = o.movement;
}

class SampleVignetteTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each change of clock, here and in TearDown, is followed by ForgetFrequency, so the timer
        // does not go on with the previous clock's frequency.
        platform::SetClock(&m_kClock);
        AppTimerHP::ForgetFrequency();
        // The tile library is one shared object, so it is emptied before the test as well as after
        // it.
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
        m_pCity = CreateCity(ZqString("Vellamar"), "Vellamar.lay", m_kData + "/Scenarios/Sample/");
        // CreateCity comes first, and the expected count of 1 is that city. A failed ASSERT here
        // leaves SetUp at once; gtest then skips the test body but still runs TearDown.
        ASSERT_EQ(LoadAllCities(), 1);
        ASSERT_EQ(m_pCity->GetErrorCode(), 0);
        ASSERT_FALSE(CrowdCharacterTable().empty());
        ASSERT_FALSE(CrowdVehicleTable().empty());
        // Seeded last, so that random numbers drawn during loading cannot shift the sequence the
        // test sees.
        crt::srand(11);
    }
    void TearDown() override
    {
        UnloadAllCities();
        CTileLibrary::Get().Clear();
        // The clock is a member of the fixture, so the platform must let go of it before the
        // fixture is destroyed.
        platform::SetClock(nullptr);
        AppTimerHP::ForgetFrequency();
    }

    // Gives "" for an agent that is no pedestrian or has no actor, so Census counts all of those
    // together under the empty key.
    static std::string ModelOf(const CCityAgent* agent)
    {
        auto* person = dynamic_cast<const CPedestrianAgent*>(agent);
        if (!person || !person->GetActor())
            return "";
        return person->GetActor()->GetTemplate()->GetName();
    }
    static std::string VehicleOf(const CCityAgent* agent)
    {
        auto* vehicle = dynamic_cast<const CVehicleAgent*>(agent);
        return vehicle && vehicle->GetType() ? vehicle->GetType()->name : "";
    }
    static std::string PropOf(const CCityAgent* agent)
    {
        auto* prop = dynamic_cast<const CCityAnimatedObject*>(agent);
        return prop && prop->GetEntry() ? prop->GetEntry()->name : "";
    }
    // People of a list by model.
    static std::map<std::string, int> Census(const std::vector<CCityAgent*>& list)
    {
        std::map<std::string, int> counts;
        for (const CCityAgent* agent : list)
            ++counts[ModelOf(agent)];
        return counts;
    }
    // Compares state pointers, so it counts agents holding that very state object.
    static int InState(const std::vector<CCityAgent*>& list, CAgentState* state)
    {
        int n = 0;
        for (const CCityAgent* agent : list)
            n += agent->GetState() == state ? 1 : 0;
        return n;
    }
    // Keeps list order, duplicates and "" entries, so name i belongs to m_kProps[i].
    static std::vector<std::string> PropNames(const CVignette& v)
    {
        std::vector<std::string> names;
        for (const CCityAgent* agent : v.m_kProps)
            names.push_back(PropOf(agent));
        return names;
    }
    static std::vector<std::string> VehicleNames(const CVignette& v)
    {
        std::vector<std::string> names;
        for (const CCityAgent* agent : v.m_kVehicles)
            names.push_back(VehicleOf(agent));
        return names;
    }

    // The cast drops any part below a microsecond: 1.5 seconds advances the clock by 1500000.
    void AdvanceSeconds(double seconds) { m_kClock.AdvanceMicroseconds(static_cast<int64_t>(seconds * 1e6)); }

    // Must stay declared above m_kRoot, which is initialised from it; members are built in
    // declaration order.
    const std::string m_kData = (std::filesystem::path(VLTR_SOURCE_DIR) / "data").string();
    ScopedEngineDataRoot m_kRoot{m_kData};
    platform::VirtualClock m_kClock;
    CCity* m_pCity = nullptr;
};

}  // namespace city_test
