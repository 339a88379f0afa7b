// The character Description page (156): name, title, category and its
// icon, gender, religion, ethnicity, age group, leadership style, notes,
// three 0-10 values, origin, the allegiance lock and the portrait. Every
// change goes at once into the host's copy of the character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/ScriptQuotes.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "editor/images/LoadIconBitmap.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGrid.h"

class Character;
class CPlotforgeDoc;
class GameData;
class IActorPageHost;

class CCharDescr : public CPropertyPage {
    DECLARE_DYNCREATE(CCharDescr)
public:
    CCharDescr();
    ~CCharDescr() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    void OnCategoryChange();
    void OnGenderChange();
    void OnReligionChange();
    void OnEthnicityChange();
    void OnAgeChange();
    void OnStyleChange();
    void OnFilterChange();
    void OnNameChange();
    // The typed name made unique among the dialog's other names, with a
    // word to the author when it changed (the box left, OK, Add).
    void CommitName();
    void OnTitleChange();
    void OnCountryChange();
    void OnNotesChange();
    void OnForeignClicked();
    void OnLockClicked();
    void OnSliderReleased(UINT id, NMHDR* header, LRESULT* result);
    void OnPortraitChanging(NMHDR* header, LRESULT* result);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    // The category of an icon file's name: its key between the prefix and
    // the last "_", lowered, against the category keys; 0 for none.
    static int CategoryOfIconFile(const std::string& fileName);
    int PortraitCount() const { return int(m_portraitPaths.size()); }
    const std::vector<std::string>& PortraitPaths() const { return m_portraitPaths; }
    int IconCount() const { return int(m_icons.size()); }
    const std::vector<int>& IconCategories() const { return m_iconCategories; }
    int SelectedPortrait() const { return m_selectedPortrait; }

    bool m_nameGuard = false;
    editor::ScriptNameWatch m_scriptName;  // the scripts told of a name left
    CComboBox m_filter;
    CStatic m_selectionPicture;
    CButton m_lock;
    CEdit m_country;
    CStatic m_countryLabel;
    CButton m_foreign;
    CEdit m_notes;
    CScaleGauge m_fearGauge;
    CSliderCtrl m_fear;
    CScaleGauge m_enthusiasmGauge;
    CSliderCtrl m_enthusiasm;
    CScaleGauge m_profileGauge;
    CSliderCtrl m_profile;
    CComboBox m_style, m_age, m_ethnicity, m_religion, m_gender;
    CEdit m_title, m_name;
    CStatic m_categoryPicture;
    CComboBox m_category;
    CGridCtrl m_portraits;
    CStatic m_note;
    CSubToolTipCtrl m_tips[3];
    UINT_PTR m_toolIds[3] = {};

    // Set by the host: the selected copy (null for none), the flags, the
    // model, the document and the host itself.
    Character* m_pCharacter = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    GameData* m_pGameData = nullptr;
    CPlotforgeDoc* m_pDoc = nullptr;
    IActorPageHost* m_pHost = nullptr;

private:
    void NoteChange();
    // The religion (5-10) or ethnicity (11-16) choice of a combo.
    void ChangeLabel(CComboBox& combo, int first, int last);
    void ShowLabel(CComboBox& combo, int first, int last);
    std::string LabelName(int index) const;
    void EnableEditing(bool enable);
    // Writes the text back without its leading blanks; answers the text.
    std::string WithoutLeadingBlanks(CEdit& edit);

    CImageList m_portraitImages;
    std::vector<IconPicture> m_portraitPictures;
    std::vector<std::string> m_portraitPaths;
    std::vector<IconPicture> m_icons;
    std::vector<int> m_iconCategories;
    bool m_bLoading = false;
    bool m_bSettingText = false;
    int m_selectedPortrait = -1;
    std::string m_selectionLabelText;
    CFont m_boldFont;
    CFont m_gridFont;
};
