// The map game with the shipped sample city loaded and current, a main
// window of 800 x 600 client pixels, a counting cursor, and the game's
// records of one neighbourhood and one of its buildings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "AppCursor.h"
#include "AppWindow.h"
#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CTileLibrary.h"
#include "CityRegistry.h"
#include "EngineFiles.h"
#include "MapGame.h"
#include "NiApplication.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

// Keeps every show and hide the view asks of the cursor.
class CountingCursor : public AppCursor {
public:
    int32_t ShowCount(bool show) override
    {
        shows.push_back(show);
        return AppCursor::ShowCount(show);
    }
    std::vector<bool> shows;
};

class CityGameTest : public MapGameTest {
protected:
    static constexpr int32_t kCursorId = 77;

    CityGameTest()
    {
        // The tiles beside the layouts in the game folder, as the game has them.
        std::filesystem::copy(std::filesystem::path(data) / "CityTiles", "CityTiles",
                              std::filesystem::copy_options::recursive);
        CTileLibrary::Get().Clear();
        EXPECT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
        city3d = CreateCity(ZqString("Vellamar"), "Vellamar.lay", data + "/Scenarios/Sample/");
        EXPECT_EQ(LoadAllCities(), 1);
        EXPECT_EQ(SelectCity(city3d), 0);
        window.SetClientSize(800, 600);
        NiApplication::ms_pkAppWindow = &window;
        AppCursor::UseSystemCursor = 0;
        cursor = new CountingCursor();
        AppCursor::AddCursor(kCursorId, cursor);
        AppCursor::SetCurrent(kCursorId);
        SetCursorPos(400, 300);
        platform::win32::ClearCursorWarps();

        auto* quarter = new Neighborhood();
        quarter->Name = "Government Quarter";
        quarter->CityName = "Vellamar";
        quarter->Label3D = "NBHD_GOVERNMENT";
        quarter->Fear = 8;
        game->Neighborhoods.push_back(quarter);
        police = new Building();
        police->Name = "Police Headquarters";
        police->CityName = "Vellamar";
        police->Label3D = "BLDG_POLICE_HQ";
        game->Buildings.push_back(police);
        quarter->Buildings.push_back(police);
        quarter->Buildings.push_back(nullptr);
        neighborhood = quarter;
    }
    ~CityGameTest() override
    {
        if (root)
            root->Leave();
        root = nullptr;
        AppCursor::SetCurrent(-1);
        AppCursor::RemoveCursor(kCursorId);
        NiApplication::ms_pkAppWindow = nullptr;
        UnloadAllCities();
        CTileLibrary::Get().Clear();
    }

    const std::string data = (std::filesystem::path(VLTR_SOURCE_DIR) / "data").string();
    ScopedEngineDataRoot dataRoot{std::filesystem::current_path()};
    AppWindow window{"City", 800, 600, 0, 0};
    CCity* city3d = nullptr;
    CountingCursor* cursor = nullptr;
    Neighborhood* neighborhood = nullptr;
    Building* police = nullptr;
};
