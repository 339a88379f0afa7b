// The editor's main form: the scenario's general data, the national map
// and city-only mode, the summary counts, the worklist, and the openers of
// the editing dialogs with the routines that store what they return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/controls/EditorButtons.h"
#include "editor/controls/HScrollListBox.h"
#include "editor/controls/ScaleGauge.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/PolicyTable.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcFrame.h"

namespace editor {
class SupportInputs;
}

class CAlliancesDlg;
class CCharactersDlg;
class CGroupsDlg;
class GameData;

class CPlotforgeView : public CFormView {
    DECLARE_DYNCREATE(CPlotforgeView)

public:
    CPlotforgeView();
    ~CPlotforgeView() override;
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnInitialUpdate() override;
    // The document changed its model, worklist or city-only state.
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;
    CPlotforgeDoc* GetDocument() const { return static_cast<CPlotforgeDoc*>(m_pDocument); }
    // Fills the list box from the document's worklist.
    void RefillWorklist();

    // --- General data (PlotforgeView.cpp)
    void OnTitleChange();
    void OnTitleSetFocus();
    void OnDescriptionSetFocus();
    void OnDescriptionChange();
    void OnCountryNameChange();
    void OnStartDateChange(NMHDR* header, LRESULT* result);
    void OnEndDateChange(NMHDR* header, LRESULT* result);
    void OnInflationReleased(NMHDR* header, LRESULT* result);
    BOOL OnInflationToolTipText(UINT id, NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnEvents() {}
    // Slider position of an inflation value, and the value of a position.
    static int InflationPosition(int32_t inflation);
    static int32_t InflationOfPosition(int position);

    // --- National map and city-only mode (PlotforgeViewMap.cpp)
    void OnBrowseNationalMap();
    void OnCityOnlyMode();

    // --- Summary counts (PlotforgeViewCounts.cpp)
    void UpdateCityCount();
    void UpdateAllianceCount();
    void UpdateGroupCount();
    void UpdateCharacterCount();
    void UpdateCultureCounts();
    void UpdatePolicyCount();
    void UpdateTacticCount();
    void UpdateObjectiveCounts();
    void UpdateAllCounts();

    // --- Openers (PlotforgeViewOpeners.cpp, PlotforgeViewActors.cpp)
    void OnBackgroundGoal();
    void OpenDemographics(const std::string& name, const std::string& city);
    void OpenMapFeatures(const std::string& name, const std::string& city);
    void OnCityMaps();
    void OnCulturalAttitudes();
    void OnTactics();
    void OnPolicies();  // PlotforgeViewPolicies.cpp
    void OpenObjectives(const std::string& name);
    void OpenAlliances(const std::string& alliance, const std::string& policy);
    void OpenGroups(int code, const std::string& policy, const std::string& group);
    void OpenCharacters(int code, const std::string& policy, const std::string& character);
    void OnDemographicsButton() { OpenDemographics("", ""); }
    void OnMapFeaturesButton() { OpenMapFeatures("", ""); }
    void OnObjectivesButton() { OpenObjectives(""); }
    void OnAlliancesButton() { OpenAlliances("", ""); }
    void OnGroupsButton() { OpenGroups(0, "", ""); }
    void OnCharactersButton() { OpenCharacters(0, "", ""); }
    // The model's policy places as the actor dialogs show them.
    PolicyTable MakePolicyTable() const;

    // --- Store routines (PlotforgeViewStore.cpp)
    void StoreAlliancesFromDialog(CAlliancesDlg& dialog, int oldCount);
    void StoreGroupsFromDialog(CGroupsDlg& dialog);
    void StoreCharactersFromDialog(CCharactersDlg& dialog);
    void ClearCharacterTactics();
    // Works out again the support an edit changed since `before` was taken.
    void RecomputePolicySupport(const editor::SupportInputs& before);

    // --- Worklist double-click (PlotforgeViewWorklist.cpp)
    void OnWorklistDblClk();
    void OpenTableLine(const std::string& text);

    // Controls, bound by DoDataExchange.
    CButton m_cityOnlyGroup;
    CEdit m_countryName;
    CStatic m_countryLabel;
    CStatic m_victoryConditionCount;
    CSliderCtrl m_inflation;
    CScaleGauge m_inflationGauge;
    CButton m_cityOnly;
    CColorButton m_browseMap;
    CBoldButton m_categoryButtons[11];  // 1111, 1020 ... 1012, 1021
    CButton m_cityMapsButton;
    CStatic m_countLabels[9];  // 1030 ... 1022
    CHScrollListBox m_worklist;
    CStatic m_cityCount;
    CEdit m_mapPath;
    CEdit m_description;
    CDateTimeCtrl m_endDate;
    CDateTimeCtrl m_startDate;
    CEdit m_title;
    CStatic m_captions[8];  // 1618 ... 1625

    UINT_PTR m_sliderToolId = 0;
    CSubToolTipCtrl m_tooltip;
    // The document's model; not owned.
    GameData* m_pGameData = nullptr;
    // Cities, alliances, groups, characters, religions, ethnicities, active
    // policies, tactics, objectives, victory conditions.
    int m_counts[10] = {};
    int m_eventCount = 0;
    bool m_bFilling = false;
    bool m_bFirstFill = true;
    bool m_bTitleReentry = false;
    std::vector<std::string> m_boldCaptions;
    // The boxes show a placeholder while the model's text is empty; the
    // placeholder is never stored.
    bool m_titlePlaceholder = false;
    bool m_descriptionPlaceholder = false;

    // The title box's first focus after start-up keeps its placeholder.
    static bool s_firstTitleFocus;

private:
    void MarkModified();
    void ReadDates(int32_t* days);
    void ApplyEndDate(int32_t days, bool startMoved);
    void ApplyCityOnlyControls();
    void RemoveWorklistText(const std::string& text);
    editor::Worklist* Entries();
    bool m_bound = false;
    CFont m_boldFont;
};
