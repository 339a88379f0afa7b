// The dialogs that edit the scenario's places and cities: City Maps (131),
// Demographics (132), Cultural Attitudes (133) and Map Features (135). They
// work on the model and the document's city maps directly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/controls/DialogScroller.h"
#include "editor/controls/EditorButtons.h"
#include "editor/controls/ScaleGauge.h"
#include "editor/controls/ScriptQuotes.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "editor/images/LoadIconBitmap.h"
#include "editor/places/DemographicRecord.h"
#include "editor/places/MapFeatureValues.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGdi.h"

class CCityTileGrid;
class CPlotforgeDoc;
class GameData;
struct LoadedCityMap;

// The item of the place tree whose data is `data` and whose text is
// `name`, searched through every level; with `parentName` its parent's text
// must be that too (a city's neighbourhood or building). Null when the tree
// has none.
HTREEITEM FindPlaceItem(const CTreeCtrl& tree, DWORD_PTR data, const std::string& name,
                        const std::string* parentName);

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
    std::unique_ptr<CCityTileGrid> m_read[kRows];  // each row's layout as read at its browse
    CFont m_boldFont;
};

// The demographics of the regions and neighbourhoods, on working records;
// OK writes the records made or changed here into the model.
class CDemographicsDlg : public CPlaceDialogBase {
public:
    static constexpr int kValues = 6;
    static constexpr int kSlots = 4;
    CDemographicsDlg(CWnd* parent = nullptr);
    ~CDemographicsDlg() override;
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnSliderReleased(UINT id, NMHDR* header, LRESULT* result);
    void OnValueSliderReleased(UINT id);
    void OnSupportSliderReleased(UINT id);
    void OnLabelComboChange(UINT id);
    void OnPercentChange();
    void OnNotesChange();
    void OnGameNameChange();
    BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    void EnableValueControls(bool enable);
    void ExpandAll(HTREEITEM item);
    HTREEITEM AddCityItems(const std::string& city, HTREEITEM parent);
    // The selected place's typed game name made unique among the other
    // places' (its box left, OK), with a note beside the box when it changed.
    void CommitGameName();
    // The cultural label choice for the selected place.
    void SetCulturalLabelChoice(int32_t category, const std::string& text);
    // The tree item of a record's place; null when the tree has none.
    HTREEITEM TreeItemOf(const DemographicRecord& record) const;

    // The place to open at: a region, or a neighbourhood of the city.
    std::string m_requestName, m_requestCity;
    std::vector<DemographicRecord> m_records;
    // Every neighbourhood item of the tree: (city, neighbourhood).
    std::vector<std::pair<std::string, std::string>> m_placePairs;

    CTreeCtrl m_tree;
    CEdit m_gameName, m_percent, m_notes;
    CSpinButtonCtrl m_percentSpin;
    CSliderCtrl m_valueSliders[kValues];
    CScaleGauge m_valueGauges[kValues];
    CStatic m_allianceLabels[kSlots];
    CSliderCtrl m_supportSliders[kSlots];
    CScaleGauge m_supportGauges[kSlots];
    CComboBox m_labelCombos[4];  // by category: gender, age group, religion, ethnicity

    bool m_bLoading = false;
    bool m_bNameEcho = false;
    bool m_bPercentEcho = false;
    bool m_bRenaming = false;
    editor::ScriptNameWatch m_scriptName;  // the scripts told of a neighbourhood's name left
    int32_t m_currentKind = 0;
    std::string m_currentName, m_currentCity;

private:
    // Applies a change to the selected place's record under the find-or-create rule.
    DemographicRecord& ChangeSelected(const std::function<void(DemographicRecord&)>& change, bool renames = false);
    int AllianceSlots() const;

    CImageList m_images;
    CSubToolTipCtrl m_valueTips[kValues];
    CSubToolTipCtrl m_supportTips[kSlots];
    UINT_PTR m_toolIds[kValues + kSlots] = {};
    std::vector<std::string> m_normalTexts;
    CDialogScroller m_scroller;
    CFont m_boldFont;
};

// The game values of the national map's features and the cities'
// buildings, on working records that OK writes into the model.
class CMapFeaturesDlg : public CPlaceDialogBase {
public:
    CMapFeaturesDlg(CWnd* parent = nullptr);
    ~CMapFeaturesDlg() override;
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnNameChange();
    // The selected feature's typed name made unique among the others' (its
    // box left, OK), with a note beside the box when it changed.
    void CommitName();
    void OnShortNameChange();
    void OnNotesChange();
    void OnResilienceChange();
    void OnCategoryChange();
    void OnSignificanceReleased(NMHDR* header, LRESULT* result);
    void OnImageBrowse();
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void EnableValueControls(bool enable);
    // The tree's item of a record's place, or null.
    HTREEITEM TreeItemOf(const MapFeatureValues& record) const;

    // The feature to open at: a national-map feature, or a city's building.
    std::string m_requestName, m_requestCity;
    std::vector<MapFeatureValues> m_records;
    // Every building item of the tree: (city, building).
    std::vector<std::pair<std::string, std::string>> m_treeBuildings;

    CTreeCtrl m_tree;
    CEdit m_name, m_shortName, m_imageFile, m_resilience, m_notes;
    CSliderCtrl m_significance;
    CScaleGauge m_gauge;
    CComboBox m_category;
    CColorButton m_imageBrowse;
    CStatic m_preview;
    CSpinButtonCtrl m_resilienceSpin;

    bool m_bLoading = false;
    bool m_bTextGuard = false;
    bool m_bResilienceGuard = false;
    bool m_bNameGuard = false;
    editor::ScriptNameWatch m_scriptName;  // the scripts told of a building's name left
    int32_t m_selectedKind = 0;
    std::string m_selectedName, m_selectedCity;
    // Whether the preview shows the selection's picture.
    bool HasPicture() const { return !m_picture.Empty(); }

private:
    void AddCity(const std::string& city, HTREEITEM parent, HTREEITEM& remembered);
    // The category shown for the selection before it has values.
    int32_t ShownCategory() const;
    MapFeatureValues& ChangeSelected(const std::function<void(MapFeatureValues&)>& change, bool renames = false);
    // The game's images folder as spelt on disk (the chooser's first folder).
    std::string ImagesFolder() const;
    // The file a stored picture name (".//gui//images//name") names: found
    // in the scenario's pictures, then the game's, in any letter case.
    // The picture file a stored name stands for; `folder` gets the folder it
    // must lie in (empty when the search found it inside its own).
    std::string ImagePath(const std::string& stored, std::string* folder) const;

    CImageList m_images;
    IconPicture m_picture;
    std::vector<std::string> m_normalTexts;
    CDialogScroller m_scroller;
    CSubToolTipCtrl m_tip;
    UINT_PTR m_tipId = 0;
    CFont m_boldFont;
};
