// The seven policy topic pages: one row per standard policy of the topic
// and three rows for its custom policies, each with a trackbar, a band
// gauge, a label and a Key box. The pages fill their rows from the host's
// data on every activation and hand every change to their helper.
#pragma once

#include <cstdint>

#include "editor/controls/ScaleGauge.h"
#include "editor/controls/SubToolTipCtrl.h"
#include "editor/policies/PolicyTopicHelper.h"
#include "editor/resources/PolicyTopicRows.h"
#include "platform/mfc/MfcDialog.h"

class CPolicyTopicPage : public CPropertyPage {
public:
    static constexpr int kMaxRows = 8;
    explicit CPolicyTopicPage(const policy_ids::TopicPage& def);
    ~CPolicyTopicPage() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // The registered "SetActive" message: the page fills itself again.
    LRESULT OnSetActiveMessage(WPARAM, LPARAM);
    void OnSliderReleased(int row, LRESULT* result);
    void OnKeyClicked(int row);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    // Gauges, trackbars and Key boxes of every row, and the custom labels.
    void EnableRows(bool enable);

    // The policy a row shows, or -1 for a custom row without one.
    int RowSlot(int row) const;
    int RowCount() const { return m_rowCount; }
    int Category() const { return m_def.category; }
    const policy_ids::TopicPage& Definition() const { return m_def; }

    CPolicyTopicHelper m_helper;
    CScaleGauge m_gauges[kMaxRows];
    CStatic m_labels[kMaxRows];
    CSliderCtrl m_sliders[kMaxRows];
    CButton m_keys[kMaxRows];
    CSubToolTipCtrl m_sliderTips[kMaxRows];
    CSubToolTipCtrl m_gaugeTips[kMaxRows];
    UINT_PTR m_sliderToolIds[kMaxRows] = {};
    UINT_PTR m_gaugeToolIds[kMaxRows] = {};

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnSliderNotify(UINT id, NMHDR* header, LRESULT* result);

private:
    const policy_ids::TopicPage& m_def;
    int m_rowCount;
    // The description tip's text; it must outlive the notification.
    char m_tipText[1024] = {};
};

class CReligPolicies : public CPolicyTopicPage {
public:
    CReligPolicies() : CPolicyTopicPage(policy_ids::kReligRows) {}
};
class CEconPolicy : public CPolicyTopicPage {
public:
    CEconPolicy() : CPolicyTopicPage(policy_ids::kEconRows) {}
};
class CFreedomsPolicy : public CPolicyTopicPage {
public:
    CFreedomsPolicy() : CPolicyTopicPage(policy_ids::kFreedomsRows) {}
};
class CWelfarePolicies : public CPolicyTopicPage {
public:
    CWelfarePolicies() : CPolicyTopicPage(policy_ids::kWelfareRows) {}
};
class CLaborPolicies : public CPolicyTopicPage {
public:
    CLaborPolicies() : CPolicyTopicPage(policy_ids::kLaborRows) {}
};
class CLawPolicies : public CPolicyTopicPage {
public:
    CLawPolicies() : CPolicyTopicPage(policy_ids::kLawRows) {}
};
class CMilitaryPolicies : public CPolicyTopicPage {
public:
    CMilitaryPolicies() : CPolicyTopicPage(policy_ids::kMilitaryRows) {}
};
