// The Cultural Attitudes dialog (133), where religions and ethnicities are
// named and each pair of named labels given its attitudes, and its
// modeless overview of every attitude that is not the default (134).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/dialogs/PlaceDialogs.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcGdi.h"
#include "platform/mfc/MfcGrid.h"

class CCultAttListDlg;

namespace cultural {
constexpr int kLabelCount = 17;
constexpr int kFirstReligion = 5;
constexpr int kFirstEthnicity = 11;
constexpr int kSlots = 6;
}  // namespace cultural

// A name typed into a box and not yet applied.
struct PendingLabelEdit {
    bool ethnicity = false;
    std::string name;
    int slot = 0;
    bool reenable = false;  // the box was disabled when its name was cleared
};

class CCulturalAttitudesDlg : public CPlaceDialogBase {
public:
    CCulturalAttitudesDlg(CWnd* parent = nullptr);
    ~CCulturalAttitudesDlg() override;

    // The working copies the overview reads.
    const std::string& WorkingLabel(int index) const { return m_labels[size_t(index)]; }
    int32_t WorkingAttitude(int source, int target) const { return m_table[source][target]; }
    CCultAttListDlg* Overview() const { return m_pList; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnApply();
    void OnList();
    LRESULT OnListClosed(WPARAM, LPARAM);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnReligion1KillFocus() { OnNameKillFocus(0); }
    void OnReligion2KillFocus() { OnNameKillFocus(1); }
    void OnReligion3KillFocus() { OnNameKillFocus(2); }
    void OnReligion4KillFocus() { OnNameKillFocus(3); }
    void OnReligion5KillFocus() { OnNameKillFocus(4); }
    void OnReligion6KillFocus() { OnNameKillFocus(5); }
    void OnEthnicity1KillFocus() { OnNameKillFocus(6); }
    void OnEthnicity2KillFocus() { OnNameKillFocus(7); }
    void OnEthnicity3KillFocus() { OnNameKillFocus(8); }
    void OnEthnicity4KillFocus() { OnNameKillFocus(9); }
    void OnEthnicity5KillFocus() { OnNameKillFocus(10); }
    void OnEthnicity6KillFocus() { OnNameKillFocus(11); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Closes an overview still open.
    void CloseOverview();
    // Boxes 0-5 name the religions, 6-11 the ethnicities.
    static int BoxOf(bool ethnicity, int slot) { return (ethnicity ? cultural::kSlots : 0) + slot; }
    static int LabelOf(bool ethnicity, int slot)
    {
        return (ethnicity ? cultural::kFirstEthnicity : cultural::kFirstReligion) + slot;
    }
    void OnNameKillFocus(int box);
    bool IsLabelNameInUse(const std::string& name, int ownLabel);
    bool DisableClearedEdit(const PendingLabelEdit& edit);
    void RefreshNameEdits();
    void RefreshAttitudeGrid();
    void GetCellLabels(int row, int col, int& source, int& target) const;
    void FillAttitudeCell(int row, int col);
    void RemoveLabel(bool ethnicity, int slot);
    void RemoveReligionLabel(int slot) { RemoveLabel(false, slot); }
    void RemoveEthnicityLabel(int slot) { RemoveLabel(true, slot); }
    void TellOverview();
    // Carries removed, moved and renamed labels into every holder.
    void CarryLabelsIntoHolders() const;

    CEdit m_nameEdits[12];
    CGridCtrl m_grid;
    std::vector<std::string> m_options;
    std::string m_accepted[12];
    std::array<std::string, cultural::kLabelCount> m_labels;
    int32_t m_table[cultural::kLabelCount][cultural::kLabelCount] = {};
    // The model's index of the label now at each place; -1 for none.
    std::array<int, cultural::kLabelCount> m_origin{};
    std::vector<PendingLabelEdit> m_pending;
    CCultAttListDlg* m_pList = nullptr;
    HWND m_listWindow = nullptr;
    std::vector<std::string> m_boldCaptions;
    CFont m_boldFont;
};

class CCultAttListDlg : public CDialog {
public:
    CCultAttListDlg();
    void FillAttitudeList();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    LRESULT OnUpdateList(WPARAM, LPARAM);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CButton m_update;
    CStatic m_caption;
    CButton m_close;
    CGridCtrl m_grid;
    HWND m_owner = nullptr;
};
