// The dialogs that edit the scenario's places and cities: City Maps (131),
// Demographics (132), Cultural Attitudes (133) and Map Features (135). They
// work on the model and the document's city maps directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/controls/EditorButtons.h"
#include "editor/places/DemographicRecord.h"
#include "editor/places/MapFeatureValues.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGdi.h"

class CCityTileGrid;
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

// Links each city to its layout file and keeps a note per city. Nothing
// reaches the model, the document or its folders before OK.
class CCityMapsDlg : public CPlaceDialogBase {
public:
    static constexpr int kRows = 12;
    CCityMapsDlg(CWnd* parent = nullptr);
    ~CCityMapsDlg() override;
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnNotesChange();
    void OnNotesChangeOf(UINT id);
    void OnBrowse(UINT id);
    void BrowseCityMap(int row);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    // The layout in the file; null when it cannot be opened or read.
    static std::unique_ptr<CCityTileGrid> LoadCityMap(const std::string& path);

    CStatic m_nameHeading;
    CEdit m_names[kRows];
    CEdit m_files[kRows];
    CColorButton m_browse[kRows];
    CEdit m_notes[kRows];
    CStatic m_fileHeading, m_notesHeading;
    bool m_bFilling = false;
    std::vector<std::string> m_boldCaptions;

private:
    // The folder of the last valid browse and its file, applied at OK.
    std::string m_chosenFolder, m_chosenPath;
    CFont m_boldFont;
};

class CCulturalAttitudesDlg : public CPlaceDialogBase {
public:
    CCulturalAttitudesDlg(CWnd* parent = nullptr);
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
