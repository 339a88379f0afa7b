// Loaded cities for the vignette tests: an 8 x 8 "Capital" with two
// labelled halls and three neighbourhoods, written as a layout and loaded
// through the registry, and a virtual clock for the stage timers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppTimer.h"
#include "CCity.h"
#include "CCityTileBldg.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CityGridFixture.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "platform/win32/Clock.h"

namespace city_test {

// A hall's marker objects: one "GATHERPOINT01", two "GUARDPOINT01".
inline constexpr float kGatherX = 10.0f;
inline constexpr float kGatherY = 20.0f;

// SetUp registers the tile definitions "A" and "Hall" that WriteCapital places by name, so a
// layout can be written only after it. Nothing is loaded until a test calls LoadCapital.
class VignetteCityTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClock(&m_kClock);
        AppTimerHP::ForgetFrequency();
        // The process id keeps test processes running side by side out of each other's folder. The
        // closing slash matters, because file names are simply appended to this string.
        m_kFolder = testing::TempDir() + "/vignette_city_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(m_kFolder);
        ASSERT_TRUE(CTileLibrary::Get().Add(MakeDefinition(Named("A"))));
        TileSpec hall = Named("Hall");
        hall.states[1] = true;
        // The building below lists only the body; the other three objects are markers. The two
        // guard markers share one object name but have different models, so that name alone does
        // not pick out one of them.
        hall.objects = {{"VigHallBody", "Body"},
                        {"VigGather", "GATHERPOINT01", 0, 0x4, kGatherX, kGatherY, 0.0f, 0.5f},
                        {"VigGuardA", "GUARDPOINT01", 0, 0x4, 5.0f, 5.0f, 0.0f, 0.0f},
                        {"VigGuardB", "GUARDPOINT01", 0, 0x4, 60.0f, 5.0f, 0.0f, 0.0f}};
        hall.buildings = {{"Hall", {"VigHallBody"}}};
        ASSERT_TRUE(CTileLibrary::Get().Add(MakeDefinition(hall)));
        // Holds a counted reference to each of the four models as long as the fixture lives, which
        // is past the unloading in TearDown.
        for (const char* name : {"VigHallBody", "VigGather", "VigGuardA", "VigGuardB"})
            m_kModels.emplace_back(Object3DManager::Get()->Find(name));
    }
    void TearDown() override
    {
        // Cities are unloaded while their folder and the virtual clock still exist; both go
        // afterwards.
        UnloadAllCities();
        std::filesystem::remove_all(m_kFolder);
        platform::SetClock(nullptr);
        AppTimerHP::ForgetFrequency();
    }

    // Halls "Ministry" at row 2, column 3 (in "Old Town") and "Depot" at
    // row 5, column 5 (in "Docks"); the neighbourhood "Ministry" is the
    // cell at row 6, column 6. Plain tiles elsewhere.
    void WriteCapital(const std::string& file)
    {
        // This grid serves only to produce the file's bytes and is gone when the function returns;
        // tests work on the city loaded from the file.
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        grid.SetSize(8, 8);
        grid.SetTileNames({"A", "Hall"});
        // The order sets the indices SetNeighborhood takes below: 0 "Old Town", 1 "Ministry", 2
        // "Docks".
        for (const char* name : {"Old Town", "Ministry", "Docks"}) {
            auto hood = std::make_unique<CCityTileNeighborhood>();
            hood->m_Label = name;
            grid.AddNeighborhood(std::move(hood));
        }
        // The last two arguments are row and column. An id of 0 means that the tile was not
        // placed.
        const uint32_t ministry = grid.AddTileInstance("Hall", 0, 2, 3);
        const uint32_t depot = grid.AddTileInstance("Hall", 0, 5, 5);
        ASSERT_NE(ministry, 0u);
        ASSERT_NE(depot, 0u);
        grid.FindInstance(ministry)->SetNeighborhood(0);
        grid.FindInstance(depot)->SetNeighborhood(2);
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 8; ++c) {
                // The two hall cells are already taken, which leaves 62 of the 64 for plain tiles.
                if ((r == 2 && c == 3) || (r == 5 && c == 5))
                    continue;
                const uint32_t id = grid.AddTileInstance("A", 0, r, c);
                ASSERT_NE(id, 0u);
                // "Ministry" is thus both a hall at (2, 3) and a neighbourhood at (6, 6), so a
                // test can tell which of the two a lookup by that name found.
                if (r == 6 && c == 6)
                    grid.FindInstance(id)->SetNeighborhood(1);
            }
        // Plain tiles add no building. The count matters because the loop below labels whatever is
        // not the ministry "Depot".
        ASSERT_EQ(grid.GetBuildings().size(), 2u);
        for (const auto& building : grid.GetBuildings())
            building->m_sLabel = building->m_uiTileID == ministry ? "Ministry" : "Depot";
        const std::vector<uint8_t> bytes = GridBytes(grid);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a load reads it.
        std::ofstream(m_kFolder + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Capital loaded, its scene built.
    CCity* LoadCapital()
    {
        // The checks here are EXPECT because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        WriteCapital("capital.lay");
        CCity* city = CreateCity(ZqString("Capital"), "capital.lay", m_kFolder);
        EXPECT_EQ(LoadAllCities(), 1);
        return city;
    }

    // Null when no building carries the label.
    CCityTileInstance* HallOf(CCity* city, const std::string& label)
    {
        CCityTileBldg* building = city->FindBuildingByLabel(label);
        return building ? building->m_pkInstance : nullptr;
    }

    // Time moves only by such calls; 0.25 seconds adds 250000 microseconds.
    void AdvanceSeconds(double seconds) { m_kClock.AdvanceMicroseconds(static_cast<int64_t>(seconds * 1e6)); }

    platform::VirtualClock m_kClock;
    std::string m_kFolder;
    std::vector<NiPointer<CObject3D>> m_kModels;
};

}  // namespace city_test
