// The Training page (155): the selected group's four training values, each
// on a vertical trackbar with its gauge; a value is stored when its
// trackbar is released.
#pragma once

#include <cstdint>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "platform/mfc/MfcDialog.h"

class CTraining : public CPropertyPage {
    DECLARE_DYNCREATE(CTraining)
public:
    static constexpr int kValues = 4;
    CTraining();
    ~CTraining() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnSliderRelease(UINT id, NMHDR* header, LRESULT* result);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    CSliderCtrl m_sliders[kValues];
    CScaleGauge m_gauges[kValues];
    CSubToolTipCtrl m_tips[kValues];
    UINT_PTR m_toolIds[kValues] = {};
    // Into the host's copy of the selected group; all null for none.
    int32_t* m_pValues[kValues] = {};
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;

private:
    CFont m_boldFont;
};
