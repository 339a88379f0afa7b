// The Objectives dialog (166) and the Tactics dialog (167).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/model/Phase.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcGdi.h"
#include "platform/mfc/MfcGrid.h"

class GameData;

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
    // Tactic name to its enable flag; names without a prototype are kept
    // unseen.
    std::map<std::string, bool> m_allowed;
    bool m_bModified = false;
    // Gives the tactic prototypes.
    GameData* m_pGameData = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGridBeginEdit(NMHDR* header, LRESULT* result);
    void OnGridCheckToggled(NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    DECLARE_MESSAGE_MAP()

private:
    void FillTacticRows();

    CGridCtrl m_grid;
    CFont m_boldFont;
};
