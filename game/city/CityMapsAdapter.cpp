// The registry behind the model's city seams.
#include "CityMapsAdapter.h"

#include "CCity.h"
#include "CCityCamera.h"
#include "CityLayoutFile.h"
#include "CityRegistry.h"
#include "EngineFiles.h"
#include "platform/win32/Path.h"

model::ICityGrid* CityMapsAdapter::CreateCity(const std::string& name, const std::string& mapFile,
                                              const std::string& scenarioFolder)
{
    // The model names a layout by data path (a scenario's folder under the
    // data root, any separators and letter case); the city opens real paths.
    // A layout is one of the scenario's own files: a name leading elsewhere,
    // or a link out of the folder, loads none (the game will not start with
    // one). Other folders pass as given.
    std::string folder = scenarioFolder;
    std::string file = mapFile;
    if (!scenarioFolder.empty() && platform::PathResolver::IsContained(scenarioFolder)) {
        const auto real = platform::PathResolver(GetEngineDataRoot()).Resolve(scenarioFolder);
        if (real)
            folder = real->string() + "/";
        const auto own = real && platform::PathResolver::IsPlainName(mapFile)
                             ? platform::PathResolver(*real).ResolveFile(mapFile)
                             : std::nullopt;
        file = own ? own->filename().string() : std::string();
    }
    return ::CreateCity(ZqString(name.c_str()), file, folder);
}

void CityMapsAdapter::LoadAllCities() { ::LoadAllCities(m_bScenes); }

bool CityMapsAdapter::CheckLayoutFile(const std::string& file, std::string* why) const
{
    CCityLayout layout;
    const CityLayoutRead read = ReadCityLayoutFile(file, layout);
    std::string problem;
    if (read == CityLayoutRead::Damaged)
        problem = "is not a city layout, or a damaged one";
    else if (read != CityLayoutRead::Ok)
        problem = "cannot be read";
    if (why)
        *why = problem;
    return problem.empty();
}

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
