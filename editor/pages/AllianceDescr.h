// The alliance Description page (150): names, decision style, leader,
// notes, the regime's collapse threshold, communications, the regime's
// posture and focus, and the symbol chosen from the alliance icons of the
// images folder. Every change goes at once into the dialog's copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/ScriptQuotes.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "editor/images/LoadIconBitmap.h"
#include "platform/mfc/MfcDialog.h"

class Character;
class CPlotforgeDoc;
class IActorPageHost;
class PoliticalOrg;

class CAllianceDescr : public CPropertyPage {
    DECLARE_DYNCREATE(CAllianceDescr)
public:
    static constexpr int kMaxThreshold = 999;
    CAllianceDescr();
    ~CAllianceDescr() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnNameChange();
    // The typed name made unique among the dialog's other names, with a
    // word to the author when it changed (the box left, OK, Add).
    void CommitName();
    void OnShortNameChange();
    void OnAcronymChange();
    void OnNotesChange();
    void OnThresholdChange();
    void OnStyleChange();
    void OnFocusChange();
    void OnLeaderChange();
    void OnSliderRelease(UINT id, NMHDR* header, LRESULT* result);
    void OnClickSymbol(NMHDR* header, LRESULT* result);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    // The five image names of a symbol's small icon path: the size field
    // before ".tga" changes, nothing else.
    struct SymbolNames {
        std::string tiny, small, medium, large, graffiti;
    };
    static SymbolNames NamesOfSymbol(const std::string& smallPath);
    int IconCount() const { return int(m_iconPaths.size()); }
    const std::vector<std::string>& IconPaths() const { return m_iconPaths; }
    int ChosenIcon() const { return m_chosen; }

    bool m_nameGuard = false;
    editor::ScriptNameWatch m_scriptName;  // the scripts told of a name left
    CEdit m_threshold;
    CStatic m_postureLabel, m_pointsLabel, m_focusLabel, m_thresholdLabel;
    CStatic m_picture;
    CListCtrl m_symbols;
    CScaleGauge m_postureGauge, m_securityGauge, m_efficiencyGauge;
    CSliderCtrl m_posture, m_security, m_efficiency;
    CComboBox m_focus;
    CSpinButtonCtrl m_thresholdSpin;
    CEdit m_notes;
    CComboBox m_leader, m_style;
    CEdit m_acronym, m_shortName, m_name;
    CSubToolTipCtrl m_tips[3];
    UINT_PTR m_toolIds[3] = {};

    // Set by the host: the selected copy and its in-use flag (null for
    // none), the leader candidates, the modified flag, the document and
    // the host itself.
    PoliticalOrg* m_pAlliance = nullptr;
    bool* m_pInUse = nullptr;
    std::vector<Character*> m_candidates;
    bool* m_pModified = nullptr;
    CPlotforgeDoc* m_pDoc = nullptr;
    IActorPageHost* m_pHost = nullptr;

private:
    void NoteChange();
    std::string WithoutLeadingBlanks(CEdit& edit);

    CImageList m_icons;
    std::vector<IconPicture> m_iconPictures;
    std::vector<std::string> m_iconPaths;
    std::vector<std::string> m_plainTexts;
    bool m_bLoading = false;
    bool m_bSettingText = false;
    bool m_bSettingNumber = false;
    int m_chosen = -1;
    CFont m_boldFont;
};
