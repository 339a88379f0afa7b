// The Background and Goal dialog (130): the scenario's two long texts and a
// checklist of topics for the author, which is not kept.
#pragma once

#include <string>

#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGdi.h"

class CBackgroundGoalDlg : public CDialog {
public:
    CBackgroundGoalDlg(CWnd* parent = nullptr);
    void SetBackground(const std::string& text) { m_background = text; }
    void SetGoal(const std::string& text) { m_goal = text; }
    const std::string& GetBackground() const { return m_background; }
    const std::string& GetGoal() const { return m_goal; }

    bool m_bChanged = false;  // a text was edited
    bool m_bModified = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGoalSetFocus();
    void OnBackgroundSetFocus();
    void OnGoalChange() { OnChange(m_goalEdited); }
    void OnBackgroundChange() { OnChange(m_backgroundEdited); }
    void OnChange(bool& edited);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    DECLARE_MESSAGE_MAP()

private:
    // Empties a box that shows its placeholder; the author's own text stays.
    void ClearPlaceholder(CEdit& box, bool& shown);
    // The box's text, without trailing white space; empty for a placeholder.
    static void ReadEdited(CEdit& box, bool placeholder, std::string& text);

    CEdit m_goalEdit;
    CEdit m_backgroundEdit;
    std::string m_background;
    std::string m_goal;
    // Each box knows whether it shows its placeholder rather than a text.
    bool m_goalPlaceholder = false;
    bool m_backgroundPlaceholder = false;
    bool m_backgroundEdited = false;
    bool m_goalEdited = false;
    bool m_bFilling = false;
    CFont m_boldFont;
};
