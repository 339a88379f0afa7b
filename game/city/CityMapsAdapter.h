// The city registry as the game model's city maps and city cameras: the
// model creates, loads and selects cities through it and reads their
// cameras back. CityMapsInstall puts one in place (model::SetCityMaps and
// model::SetCityCameras) and removes it before the cities are unloaded.
#pragma once

#include "ModelServices.h"

class CityMapsAdapter : public model::ICityMaps, public model::ICityCameras {
public:
    // Null when no city could be made.
    model::ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                 const std::string& scenarioFolder) override;
    void LoadAllCities() override;
    // Posts the position, heading (yaw), tilt (pitch) and zoom and applies
    // them at once; nothing for a city without a camera.
    void SetCamera(model::ICityGrid* city, const model::CityCamera& camera) override;
    void SelectCityByIndex(int32_t index) override;
    // The applied values; false for a city without a camera.
    bool GetCamera(const model::ICityGrid* city, model::CityCamera& camera) const override;
};
