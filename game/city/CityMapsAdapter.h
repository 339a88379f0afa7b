// The city registry as the game model's city maps, city cameras and city
// scenes: the model creates, loads and selects cities through it, reads
// their cameras back and puts animated objects (smoke) into them.
// CityMapsInstall puts one in place (model::SetCityMaps,
// model::SetCityCameras and model::SetCityScenes) and removes it before the
// cities are unloaded.
#pragma once

#include "ModelServices.h"

class CityMapsAdapter : public model::ICityMaps, public model::ICityCameras, public model::ICityScenes {
public:
    // Null when no city could be made.
    model::ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                 const std::string& scenarioFolder) override;
    void LoadAllCities() override;
    // Read whole as a city reads it, and let go.
    bool CheckLayoutFile(const std::string& file, std::string* why) const override;
    // False: the cities load their layouts only, without scenes (a run
    // that plays none).
    void SetScenes(bool scenes) { m_bScenes = scenes; }
    // Posts the position, heading (yaw), tilt (pitch) and zoom and applies
    // them at once; nothing for a city without a camera.
    void SetCamera(model::ICityGrid* city, const model::CityCamera& camera) override;
    void SelectCityByIndex(int32_t index) override;
    // The applied values; false for a city without a camera.
    bool GetCamera(const model::ICityGrid* city, model::CityCamera& camera) const override;

    // --- Animated objects (CityMapsScenes.cpp). A handle is the object's
    // serial + 1; one whose object no loaded city holds any more is ignored.
    // Null for a city that is not loaded or a name the table lacks.
    void* CreateAnimatedObject(model::ICityGrid* city, const std::string& name) override;
    // Turned by the heading, then placed.
    void PlaceAnimatedObject(void* object, float heading, float x, float y, float z) override;
    void DeleteAnimatedObject(void* object) override;

private:
    bool m_bScenes = true;
};
