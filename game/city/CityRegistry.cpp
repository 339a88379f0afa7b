// The city list, the current city, the loading hooks and the crowd folders.
#include "CityRegistry.h"

#include <atomic>

#include "CCity.h"
#include "CObject3D.h"
#include "CTileLibrary.h"
#include "CityModelPostProcess.h"
#include "CityAnimatedObjects.h"
#include "CrowdTables.h"
#include "Object3DManager.h"

namespace {
struct CityRegistryState {
    std::vector<CCity*> cities; // owning
    uint32_t current = 0;
    std::string characters = "Characters\\";
    std::string vehicles = "Vehicles\\";
    std::string animations = "Animations\\";
};

CityRegistryState& Registry()
{
    static CityRegistryState state;
    return state;
}

// Read on the loading thread, set by the loading screen on the main one.
std::atomic<CityLoadProgressHook> g_pfnCityLoadProgress{nullptr};

bool MakeCityCurrent(uint32_t index)
{
    CityRegistryState& registry = Registry();
    CCity* city = registry.cities[index];
    if (!city->GetCamera())
        return false;
    registry.current = index;
    city->MakeCurrent();
    return true;
}
} // namespace

void SetCityLoadProgressHook(CityLoadProgressHook hook) { g_pfnCityLoadProgress.store(hook); }

CityLoadProgressHook GetCityLoadProgressHook() { return g_pfnCityLoadProgress.load(); }

void SetCrowdFolders(const std::string& characters, const std::string& vehicles, const std::string& animations)
{
    CityRegistryState& registry = Registry();
    registry.characters = characters;
    registry.vehicles = vehicles;
    registry.animations = animations;
}

CCity* CreateCity(const ZqString& name, const std::string& layoutFile, const std::string& folder)
{
    CityRegistryState& registry = Registry();
    CCity* city = new CCity(name, layoutFile, folder);
    city->SetIndex(static_cast<int32_t>(registry.cities.size()));
    registry.cities.push_back(city);
    return city;
}

int32_t LoadAllCities(bool scenes)
{
    CityRegistryState& registry = Registry();
    g_pfnObject3DWrapHook.store(&CityModelLoadHook);
    if (scenes) {
        LoadCrowdCharacterTable(registry.characters);
        LoadCrowdVehicleTable(registry.vehicles);
        LoadCrowdAnimationTable(registry.animations);
    }
    int32_t loaded = 0;
    for (CCity* city : registry.cities) {
        if (!city->Load())
            continue;
        if (scenes)
            city->BuildScene();
        ++loaded;
    }
    // Only placing needs the definitions' cell grids.
    CTileLibrary::Get().FreeAllCellGrids();
    return loaded;
}

void DeleteAllCities()
{
    CityRegistryState& registry = Registry();
    while (!registry.cities.empty()) {
        CCity* city = registry.cities.front();
        registry.cities.erase(registry.cities.begin());
        delete city;
    }
    registry.current = 0;
    // The tables and the tile library hold models from the manager's store:
    // they let go first, so the store can free every template.
    ClearCrowdCharacterTable();
    ClearCrowdVehicleTable();
    ClearCrowdAnimationTable();
    CTileLibrary::Get().Clear();
    Object3DManager::Get()->DeleteAll();
}

void UnloadAllCities()
{
    // Scenes hold people, vehicles and props placed in the cities: they go
    // before the cities and the model manager that counts their objects.
    CCityTileGrid::ClearVignettes();
    DeleteAllCities();
    g_pfnObject3DWrapHook.store(nullptr);
}

bool SelectCityByIndex(uint32_t index)
{
    if (index >= Registry().cities.size())
        return false;
    return MakeCityCurrent(index);
}

int32_t SelectCity(const CCity* city)
{
    const std::vector<CCity*>& cities = Registry().cities;
    for (uint32_t i = 0; i < cities.size(); ++i) {
        if (cities[i] == city)
            return MakeCityCurrent(i) ? static_cast<int32_t>(i) : -1;
    }
    return -1;
}

void SetHiddenDetailMaskAllCities(int32_t mask)
{
    for (CCity* city : Registry().cities)
        city->SetHiddenDetailMask(mask);
}

uint32_t GetCurrentCityIndex() { return Registry().current; }

CCity* GetCurrentCity()
{
    CityRegistryState& registry = Registry();
    return registry.current < registry.cities.size() ? registry.cities[registry.current] : nullptr;
}

const std::vector<CCity*>& GetCities() { return Registry().cities; }
