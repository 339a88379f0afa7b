// The Objectives dialog (166) and the Tactics dialog (167).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/controls/EditorButtons.h"
#include "editor/controls/HScrollListBox.h"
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
    // Where the script file dialog starts.
    std::string m_scenarioFolder;
    // The scenario's own folder, whose scripts are told of at a rename.
    std::string m_scriptFolder;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelChange();
    void OnAdd();
    void OnDelete();
    void OnDescriptionChange();
    // The typed description made unique among the list's other entries,
    // with a word when it changed (the box left, OK, Add).
    void CommitDescription();
    void ApplyDescription(VictoryCondition& entry, int item, const std::string& text);
    void OnSuccessChange();
    void OnFailureChange();
    void OnAchievementChange();
    void OnGameEnding();
    void OnVictoryMark();
    void OnScriptFile();
    void OnUp();
    void OnDown();
    void OnNoPriority();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    DECLARE_MESSAGE_MAP()

private:
    void RefillObjectiveList();
    void RebuildPriorityGrid();
    void ShowSelection();
    void EnableEntryControls(bool on);
    void EnableVictoryControls(bool on);
    // The list item of the entry at this index of the working list, or -1.
    int ItemOfEntry(size_t index) const;
    VictoryCondition* SelectedEntry() const;
    VictoryCondition* FindCondition(const std::string& description) const;
    // The first selected grid row, or -1.
    int SelectedPriorityRow() const;
    // Reads a text edit, dropping leading blanks (written back), or false
    // when its change is to be ignored.
    bool ReadEntryText(CEdit& edit, std::string& text);
    void OnEntryTextChange(CEdit& edit, std::string VictoryCondition::*member);

    CEdit m_newEdit, m_descriptionEdit, m_scriptEdit, m_successEdit, m_failureEdit, m_achievementEdit;
    CHScrollListBox m_list;
    CGridCtrl m_grid;
    CBoldButton m_add, m_delete, m_up, m_down, m_noPriority;
    CColorButton m_scriptButton;
    CButton m_victoryCheck, m_gameEndingCheck;
    CFont m_boldFont;
    std::string m_helpText;
    bool m_listGuard = false;
    VictoryCondition* m_typedEntry = nullptr;  // the entry whose description was typed since its commit
    // Each entry's description as last committed: the scripts are told of
    // at a rename.
    std::map<const VictoryCondition*, std::string> m_committedNames;
    bool m_loading = false;
    bool m_markGuard = false;
    bool m_textGuard = false;
    int32_t m_nextPriority = 1;
    // The entries' texts typed into during this run.
    std::set<const std::string*> m_editedTexts;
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
