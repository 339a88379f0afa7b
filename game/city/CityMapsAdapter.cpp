// The registry behind the model's city seams.
#include "CityMapsAdapter.h"

#include "CCity.h"
#include "CCityCamera.h"
#include "CityRegistry.h"

model::ICityGrid* CityMapsAdapter::CreateCity(const std::string& name, const std::string& mapFile,
                                              const std::string& scenarioFolder)
{
    return ::CreateCity(ZqString(name.c_str()), mapFile, scenarioFolder);
}

void CityMapsAdapter::LoadAllCities() { ::LoadAllCities(); }

void CityMapsAdapter::SetCamera(model::ICityGrid* city, const model::CityCamera& camera)
{
    // Every grid the model holds came from CreateCity.
    CCity* owner = dynamic_cast<CCity*>(city);
    CCityCamera* rig = owner ? owner->GetCamera() : nullptr;
    if (!rig)
        return;
    rig->SetPosition(camera.x, camera.y, camera.z);
    rig->SetHeading(camera.yaw);
    rig->SetTilt(camera.pitch);
    rig->SetZoom(camera.zoom);
    rig->ApplyMovement(0.0f, true);
}

void CityMapsAdapter::SelectCityByIndex(int32_t index)
{
    if (index >= 0)
        ::SelectCityByIndex(static_cast<uint32_t>(index));
}

bool CityMapsAdapter::GetCamera(const model::ICityGrid* city, model::CityCamera& camera) const
{
    const CCity* owner = dynamic_cast<const CCity*>(city);
    const CCityCamera* rig = owner ? owner->GetCamera() : nullptr;
    if (!rig)
        return false;
    camera.x = rig->GetPosition().x;
    camera.y = rig->GetPosition().y;
    camera.z = rig->GetPosition().z;
    camera.yaw = rig->GetHeading();
    camera.pitch = rig->GetTilt();
    camera.zoom = rig->GetZoom();
    return true;
}
