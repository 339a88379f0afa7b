// The Support page (153): how strongly the selected group or character
// supports each of the first four alliances, by legitimacy and financial
// gain; the ideology each slot shows is the model's own reckoning.
#pragma once

#include <string>
#include <vector>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "platform/mfc/MfcDialog.h"

class GameData;
class IPolicyTopicHost;
class SupportSet;

class CSupportPage : public CPropertyPage {
    DECLARE_DYNCREATE(CSupportPage)
public:
    static constexpr int kSlots = 4;
    static constexpr int kSliders = 8;
    CSupportPage();
    ~CSupportPage() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnSliderReleased(UINT id, NMHDR* header, LRESULT* result);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    // The model's alliance of a slot in use, else null.
    const class PoliticalOrg* SlotAlliance(int slot) const;
    void EnableSlot(int slot, bool enable);

    CSliderCtrl m_sliders[kSliders];
    CScaleGauge m_gauges[kSliders];
    CStatic m_heading;
    CButton m_frames[kSlots];
    CEdit m_ideology[kSlots];
    CStatic m_ideologyLabel;
    CSubToolTipCtrl m_tips[kSliders];
    UINT_PTR m_toolIds[kSliders] = {};
    // The selected actor's sets, owned by the host's copy; null for none.
    std::vector<SupportSet*>* m_pSupportSets = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    bool m_slotInUse[kSlots] = {};
    std::string m_headingText;
    GameData* m_pGameData = nullptr;
    IPolicyTopicHost* m_pHost = nullptr;
    int m_hostKind = 0;
    std::string m_ideologyLabelText;

private:
    CFont m_boldFont;
};
