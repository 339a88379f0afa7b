// The Background and Goal dialog (130): the scenario's two long texts.
#pragma once

#include <string>

#include "platform/mfc/MfcDialog.h"

class CBackgroundGoalDlg : public CDialog {
public:
    CBackgroundGoalDlg(CWnd* parent = nullptr);
    void SetBackground(const std::string& text) { m_background = text; }
    void SetGoal(const std::string& text) { m_goal = text; }
    const std::string& GetBackground() const { return m_background; }
    const std::string& GetGoal() const { return m_goal; }

    bool m_bChanged = false;  // a text was edited
    bool m_bModified = false;

private:
    std::string m_background;
    std::string m_goal;
};
