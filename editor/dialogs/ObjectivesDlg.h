// The Objectives dialog (166) and the Tactics dialog (167).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/model/Phase.h"
#include "platform/mfc/MfcDialog.h"

class CObjectivesDlg : public CDialog {
public:
    CObjectivesDlg(CWnd* parent = nullptr);
    // The objective or victory condition to open at.
    std::string m_requestName;
    // Objectives and victory conditions in one list; objectives carry the
    // objective mark.
    std::vector<std::unique_ptr<VictoryCondition>> m_entries;
    bool m_bModified = false;
};

class CTacticsDlg : public CDialog {
public:
    CTacticsDlg(CWnd* parent = nullptr);
    // Tactic name to its enable flag.
    std::map<std::string, bool> m_allowed;
    bool m_bModified = false;
};
