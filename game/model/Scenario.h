// The scenario's description and the records of its cities.
#pragma once

#include <cstdint>
#include <string>

#include "ModelServices.h"
#include "ZQArchive.h"
#include "ZQSerialize.h"
#include "sDate.h"

class InteractiveMapFeature;
class PoliticalOrg;

class Scenario : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Scenario)

public:
    std::string Title;
    std::string Description;
    std::string Directory;
    std::string Goals;
    std::string Background;
    // A copy of the game's start date, made when the scenario is built from
    // its tables; not saved.
    sDate StartDate;
};

class CityData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CityData)

public:
    // Marks the city (and its national-map feature) disrupted by the alliance;
    // a city already disrupted keeps its first date and alliance.
    void SetDisrupted(int32_t date, PoliticalOrg* alliance);
    void ClearDisruption();

    std::string Name = "default";
    std::string mapfilename;  // the city's layout file
    std::string IMFname;      // name of the city's national-map feature
    std::string Location = "unknown";
    std::string Description;
    bool IsDisrupted = false;
    int32_t DisruptionStartDate = 0;
    PoliticalOrg* DisruptingAlliance = nullptr;  // not owned
    // Stored camera of the city view, used only when m_bCamSet is set.
    bool m_bCamSet = false;
    float m_fCamX = 0.0f;
    float m_fCamY = 0.0f;
    float m_fCamZ = 0.0f;
    float m_fCamYaw = 0.0f;
    float m_fCamPitch = 0.0f;
    float m_fCamZoom = 0.0f;
    InteractiveMapFeature* nationalMapIMF = nullptr;  // not owned; owned by the national map
    uint32_t m_uniqueIMFID = 0xFFFFFFFFu;             // none
    // The loaded city map; set when the city maps load, not saved, not owned.
    model::ICityGrid* m_pCityMap = nullptr;
};
