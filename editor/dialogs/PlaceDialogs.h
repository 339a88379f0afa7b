// The dialogs that edit the scenario's places and cities: City Maps (131),
// Demographics (132), Cultural Attitudes (133) and Map Features (135). They
// work on the model and the document's city maps directly.
#pragma once

#include <string>
#include <vector>

#include "editor/places/DemographicRecord.h"
#include "editor/places/MapFeatureValues.h"
#include "platform/mfc/MfcDialog.h"

class CPlotforgeDoc;
class GameData;
struct LoadedCityMap;

// What every place dialog is handed.
class CPlaceDialogBase : public CDialog {
public:
    CPlaceDialogBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
    GameData* m_pGameData = nullptr;
    CPlotforgeDoc* m_pDoc = nullptr;
    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    bool m_bModified = false;
};

class CCityMapsDlg : public CPlaceDialogBase {
public:
    CCityMapsDlg(CWnd* parent = nullptr);
};

class CDemographicsDlg : public CPlaceDialogBase {
public:
    CDemographicsDlg(CWnd* parent = nullptr);
    // The place to open at: a region, or a neighbourhood of the city.
    std::string m_requestName, m_requestCity;
    std::vector<DemographicRecord> m_records;
};

class CMapFeaturesDlg : public CPlaceDialogBase {
public:
    CMapFeaturesDlg(CWnd* parent = nullptr);
    // The feature to open at: a national-map feature, or a city's building.
    std::string m_requestName, m_requestCity;
    std::vector<MapFeatureValues> m_records;
};
