// The Custom Policies page (141): the scenario's own policies in the ten
// custom places, with their categories, tooltips and level texts, in a
// grid with an add row, and the selected policy's labels in a second grid.
#pragma once

#include <array>
#include <string>

#include "editor/controls/EditorButtons.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGrid.h"

class CPoliciesSheet;

class CCustomPolicies : public CPropertyPage {
public:
    static constexpr COLORREF kAddRowColour = RGB(197, 239, 243);
    static constexpr UINT_PTR kRetryTimer = 57;
    static constexpr UINT_PTR kSelectTimer = 58;
    static constexpr UINT kTimerDelay = 250;

    CCustomPolicies();
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void SetupPolicyGrid();
    void SetupLabelGrid();
    void FillPolicyGrid();
    void FillLabelGrid(int row);
    void OnAdd();
    void OnDelete();
    void OnPolicyEndEdit(NMHDR* header, LRESULT* result);
    void OnPolicySelChanging(NMHDR* header, LRESULT* result);
    void OnLabelBeginEdit(NMHDR* header, LRESULT* result);
    void OnLabelEndEdit(NMHDR* header, LRESULT* result);
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    // Byte-wise, the add row's cells reading "zzzzz"; -1, 0 or 1.
    static int ComparePolicyRows(LPARAM a, LPARAM b, LPARAM column);

    // Why category `category` can take no further custom policy, or "".
    std::string CategoryLimitMessage(int category) const;
    bool IsAddRow(int row) const;

    CGridCtrl m_labelGrid;
    CGridCtrl m_policyGrid;
    CColorButton m_btnAdd;
    CStatic m_message;
    CPoliciesSheet* m_pSheet = nullptr;
    std::array<std::string, 7> m_categoryNames;
    CCellID m_retryCell;
    CCellID m_selectCell;
    int m_labelRow = -1;  // the policy row whose labels the bands show; -1 none
    int LabelRow() const;
    std::string m_messageText;
    std::array<std::string, 5> m_pendingLabels;

private:
    void ResetPendingLabels();
    void SelectRow(int row);
    void Refuse(const std::string& text);
    CFont m_boldFont;
};
