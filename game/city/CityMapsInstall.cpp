// The adapter's place in the model, and the order it leaves in.
#include "CityMapsInstall.h"

#include "CityRegistry.h"

CityMapsInstall::CityMapsInstall()
{
    model::SetCityMaps(&m_kAdapter);
    model::SetCityCameras(&m_kAdapter);
    model::SetCityScenes(&m_kAdapter);
    m_bInstalled = true;
    m_bCitiesLoaded = true;
}

CityMapsInstall::~CityMapsInstall()
{
    Remove();
}

void CityMapsInstall::HoldRecords(std::shared_ptr<void> records)
{
    m_spRecords = std::move(records);
    m_kRecordsSeen = m_spRecords;
    m_bCitiesLoaded = true;
}

bool CityMapsInstall::Remove()
{
    // Records first: deleting them may still reach the model's services.
    m_spRecords.reset();
    if (m_bInstalled) {
        if (model::GetCityMaps() == &m_kAdapter)
            model::SetCityMaps(nullptr);
        if (model::GetCityCameras() == &m_kAdapter)
            model::SetCityCameras(nullptr);
        if (model::GetCityScenes() == &m_kAdapter)
            model::SetCityScenes(nullptr);
        m_bInstalled = false;
    }
    if (!m_kRecordsSeen.expired())
        return false;
    if (m_bCitiesLoaded) {
        UnloadAllCities();
        m_bCitiesLoaded = false;
    }
    return true;
}
