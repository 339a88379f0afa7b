// The Attributes page (154): up to nine 0-10 values of the selected
// character or group, each on a vertical trackbar with its gauge. The host
// points the page at its copy's members; the page writes through them.
#pragma once

#include <cstdint>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "platform/mfc/MfcDialog.h"

class CAttributesPage : public CPropertyPage {
    DECLARE_DYNCREATE(CAttributesPage)
public:
    static constexpr int kAttributes = 9;
    CAttributesPage();
    ~CAttributesPage() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnSliderReleased(UINT id, NMHDR* header, LRESULT* result);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    CSliderCtrl m_sliders[kAttributes];
    CScaleGauge m_gauges[kAttributes];
    CStatic m_labels[kAttributes];
    CSubToolTipCtrl m_tips[kAttributes];
    UINT_PTR m_toolIds[kAttributes] = {};
    // Into the host's copy of the selected actor; all null for none.
    int32_t* m_pValues[kAttributes] = {};
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    // How many attributes are shown, from the first; set before creation.
    int m_attributeCount = kAttributes;

private:
    CFont m_boldFont;
};
