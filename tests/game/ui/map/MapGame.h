// The HUD's in-game root over a small national map made in code: two regions
// (the second display-only), a city with a 3D map and a farm, a road between
// them, and the game's records of each.
#pragma once

#include <memory>

#include "CRegionData.h"
#include "CVectorMap.h"
#include "GameNationalMap.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "tests/game/ui/hud/HudGame.h"

// Builds a small national map and the game's matching records, then leaves pointers to both in its
// fields for the tests. The map side comes first, because the records of the city and the farm
// point at the map features. The game finds the map through SetNationalMap and the records through
// its own lists. The fields are plain pointers to these objects, and the fixture itself deletes
// none of them.
class MapGameTest : public HudGameTest {
protected:
    // The order matters within the map: the two features must exist before the road, which holds
    // pointers to them as its ends and in its single edge.
    MapGameTest()
    {
        auto* national = new model::GameNationalMap();
        map = &national->Map();
        map->SetupDefaults();
        map->CreateRegionImage();
        north = map->AddRegion();
        north->m_name = "North";
        // Four different channel values, so that a mix-up of two of them shows in a test.
        north->m_regionRed = 10;
        north->m_regionGreen = 20;
        north->m_regionBlue = 30;
        north->m_regionAlpha = 40;
        south = map->AddRegion();
        south->m_name = "South";
        south->m_displayOnly = true;
        city = map->AddCustomFeature("Capital", 200, 200);
        city->m_has3dMap = true;
        city->m_travelDisruption = true;
        farm = map->AddCustomFeature("Farm", 500, 400);
        farm->m_travelDisruption = true;
        road = new CTransportPath();
        road->m_name = "Coast Road";
        road->m_startIMF = city;
        road->m_endIMF = farm;
        road->m_travelTime = 1.5f;
        road->m_edges.push_back(new Edge2D(city, farm));
        map->m_paths.push_back(road);
        game->SetNationalMap(national);

        for (const char* name : {"Movement", "Regime"}) {
            auto* org = new PoliticalOrg();
            org->Name = name;
            game->PoliticalOrgs.push_back(org);
        }
        // Just "North" gets a game record, which leaves "South" as a region of the map without
        // one.
        region = new Region();
        region->Name = "North";
        region->Fear = 5;
        game->Regions.push_back(region);
        cityRecord = new CityData();
        cityRecord->Name = "Capital";
        cityRecord->IMFname = "Capital";
        // This link, like the farm's below, ties the record to the very feature on the map and not
        // merely to its name.
        cityRecord->nationalMapIMF = city;
        game->Cities.push_back(cityRecord);
        farmRecord = new NationalInteractiveMapFeature();
        farmRecord->Name = "Farm";
        farmRecord->nationalMapIMF = farm;
        game->MapFeatures.push_back(farmRecord);
    }

    CVectorMap* map = nullptr;
    CRegionData* north = nullptr;
    CRegionData* south = nullptr;
    InteractiveMapFeature* city = nullptr;
    InteractiveMapFeature* farm = nullptr;
    CTransportPath* road = nullptr;
    Region* region = nullptr;
    CityData* cityRecord = nullptr;
    NationalInteractiveMapFeature* farmRecord = nullptr;
};
