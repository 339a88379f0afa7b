// The group Description page (164): category and its icon, name, short
// name, acronym, the four majority labels, notes, enthusiasm and fear,
// domestic or foreign, starting resources and the allegiance lock. Every
// change goes at once into the host's copy of the group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/ScriptQuotes.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "editor/images/LoadIconBitmap.h"
#include "platform/mfc/MfcDialog.h"

class Group;
class CPlotforgeDoc;
class GameData;
class IActorPageHost;

class CGroupDescr : public CPropertyPage {
    DECLARE_DYNCREATE(CGroupDescr)
public:
    // Resources shown in number boxes run from 0 to this.
    static constexpr int kMaxResource = 999;
    CGroupDescr();
    ~CGroupDescr() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    void OnCategoryChange();
    void OnGenderChange();
    void OnReligionChange();
    void OnEthnicityChange();
    void OnAgeChange();
    void OnNameChange();
    // The typed name made unique among the dialog's other names, with a
    // word to the author when it changed (the box left, OK, Add).
    void CommitName();
    void OnShortNameChange();
    void OnAcronymChange();
    void OnNotesChange();
    void OnCountryChange();
    void OnForeignClicked();
    void OnMoneyChange();
    void OnPeopleChange();
    void OnBaseChange();
    void OnSliderRelease(UINT id, NMHDR* header, LRESULT* result);
    void OnLockAllegiance();
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    // The combo entry a group's category shows: 10 for independent media.
    static int ShownCategory(const Group& g);
    // A number box's text as a resource: non-numbers and negatives 0,
    // anything above the limit the limit.
    int IconCount() const { return int(m_icons.size()); }
    const std::vector<int>& IconCategories() const { return m_iconCategories; }

    bool m_nameGuard = false;
    editor::ScriptNameWatch m_scriptName;  // the scripts told of a name left
    CComboBox m_category;
    CStatic m_categoryPicture;
    CEdit m_name, m_shortName, m_acronym;
    CComboBox m_gender, m_religion, m_ethnicity, m_age;
    CEdit m_notes;
    CSliderCtrl m_enthusiasm, m_fear;
    CScaleGauge m_enthusiasmGauge, m_fearGauge;
    CButton m_originGroup;
    CButton m_foreign;
    CStatic m_countryLabel;
    CEdit m_country;
    CButton m_lock;
    CEdit m_money, m_people, m_base;
    CSpinButtonCtrl m_moneySpin, m_peopleSpin, m_baseSpin;
    CSubToolTipCtrl m_tips[2];
    UINT_PTR m_toolIds[2] = {};

    // Set by the host: the selected copy (null for none), the flags, the
    // model, the document and the host itself.
    Group* m_pGroup = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    GameData* m_pGameData = nullptr;
    CPlotforgeDoc* m_pDoc = nullptr;
    IActorPageHost* m_pHost = nullptr;

private:
    void NoteChange();
    void ChangeMajority(CComboBox& combo, int first, int last);
    void ShowMajority(CComboBox& combo, int first, int last);
    void FillMajority(CComboBox& combo, int first, int last);
    void ChangeResource(CEdit& edit, int32_t& value);
    std::string LabelName(int index) const;
    void EnableEditing(bool enable);
    std::string WithoutLeadingBlanks(CEdit& edit);

    std::vector<IconPicture> m_icons;
    std::vector<int> m_iconCategories;
    bool m_bLoading = false;
    bool m_bSettingText = false;
    bool m_bSettingNumber = false;
    CFont m_boldFont;
};
