// The dialogs that edit the scenario's actors on copies: Alliances (148),
// Characters (151) and Groups (152). The openers stamp each copy with its
// working identifier; the store routines read the copies back.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/controls/DialogScroller.h"
#include "editor/controls/EditorButtons.h"
#include "editor/controls/ScaleBandButton.h"
#include "editor/images/LoadIconBitmap.h"
#include "editor/pages/ActorPageHost.h"
#include "editor/pages/AffilMapFeatures.h"
#include "editor/pages/AllianceDescr.h"
#include "editor/pages/AttributesPage.h"
#include "editor/pages/CharDescr.h"
#include "editor/pages/GroupDescr.h"
#include "editor/pages/Competencies.h"
#include "editor/pages/LocationMember.h"
#include "editor/pages/Manifesto.h"
#include "editor/pages/SupportPage.h"
#include "editor/pages/Training.h"
#include "editor/shell/PolicyTable.h"
#include "game/model/Character.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "platform/mfc/MfcDialog.h"

class CPlotforgeDoc;
class GameData;
struct LoadedCityMap;

// What every actor dialog is handed and hands back.
class CActorDialogBase : public CDialog {
public:
    CActorDialogBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
    GameData* m_pGameData = nullptr;
    CPlotforgeDoc* m_pDoc = nullptr;
    // The actor to open at and, for a custom policy's entry, the policy.
    std::string m_requestName, m_requestPolicy;
    PolicyTable m_policyTable;
    // Topic pages visited: bit index * 8 + topic.
    std::set<int32_t> m_visitedTopics;
    // Names of the actors deleted in the dialog.
    std::vector<std::string> m_deletedNames;
    bool m_bModified = false;
};

// The Alliances dialog (148): four alliance slots, Delete for the third and
// fourth, the selected alliance's groups, characters and their combined
// values, and an outer sheet with the Manifesto page (AlliancesDlg.cpp).
class CAlliancesDlg : public CActorDialogBase, public IActorPageHost {
public:
    static constexpr int kSlots = 4;
    static constexpr int kBands = 5;
    CAlliancesDlg(CWnd* parent = nullptr);
    ~CAlliancesDlg() override;
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<PoliticalOrg> m_slots[kSlots];
    bool m_inUse[kSlots] = {true, true, true, true};
    int m_slotCount = 0;

    // The band values of sums over a divisor: +0.5 truncated; 0 when
    // there is nothing to divide by.
    static int32_t BandValue(int64_t sum, int divisor);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectAlliance();
    void OnDelete();
    LRESULT OnGoToFirstPage(WPARAM, LPARAM);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    // IActorPageHost
    int SelectedIndex() const override { return m_selected; }
    bool PendingFirstPage() const override { return m_bPendingFirstPage; }
    GameData* Model() const override { return m_pGameData; }
    void SetAllegianceText(const std::string&) override {}
    void MarkSelectedAllianceEdited() override;
    CListBox* NameList() override { return &m_list; }
    const PoliticalOrg* SymbolUser(const std::string& path) const override;
    void SetLeaderText(const std::string& text) override { m_leader.SetWindowText(text); }
    PoliticalOrg* CurrentAlliance() const;

    CTreeCtrl m_groupTree, m_characterTree;
    CEdit m_leader;
    CListBox m_list;
    CScaleBandButton m_bands;
    CEdit m_money, m_people, m_basePoints;
    CStatic m_baseLabel;
    CButton m_deleteButton;
    CAllianceDescr* m_pDescription = nullptr;
    CManifesto* m_pManifesto = nullptr;
    bool m_bInitialised = false;
    int m_selected = -1;
    bool m_bPendingFirstPage = false;
    CPropertySheet m_sheet;
    std::vector<std::string> m_boldLabels;
    CDialogScroller m_scroller;

private:
    CFont m_boldFont;
};

// The Groups dialog (152): the groups in use in a sorted list, Add and
// Delete, the selected group's members, leader and allegiance, and an
// outer sheet of six pages that edit the selected copy (GroupsDlg.cpp).
// The general public is always listed; it reaches the model only once it
// has been changed while selected.
class CGroupsDlg : public CActorDialogBase, public IActorPageHost {
public:
    CGroupsDlg(CWnd* parent = nullptr);
    ~CGroupsDlg() override;
    DECLARE_MESSAGE_MAP()

    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    int m_requestCode = 0;
    std::vector<std::unique_ptr<Group>> m_groups;
    int m_nextIndex = 0;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillGroupList();
    void OnSelectGroup();
    void PointPagesAtGroup(int index);
    void CommitGeneralPublic();
    void OnAdd();
    void OnDelete();
    LRESULT OnGoToFirstPage(WPARAM, LPARAM);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    // IActorPageHost
    int SelectedIndex() const override { return m_selected; }
    bool PendingFirstPage() const override { return m_bPendingFirstPage; }
    Group* CurrentGroup() const override;
    GameData* Model() const override { return m_pGameData; }
    void SetAllegianceText(const std::string& text) override;
    CListBox* NameList() override { return &m_list; }
    bool GeneralPublicSelected() const override { return m_genPublicSelected; }

    CBoldButton m_addButton;
    CBoldButton m_deleteButton;
    CEdit m_newName;
    CListBox m_list;
    CEdit m_members;
    CStatic m_leaderPicture;
    CEdit m_leaderName;
    CEdit m_allegiance;
    std::string m_leaderFace;
    IconPicture m_leaderPortrait;
    std::vector<std::string> m_portraitFiles;
    CPropertySheet m_sheet;
    CGroupDescr* m_pDescription = nullptr;
    CAffilMapFeatures* m_pFeatures = nullptr;
    CAttributesPage* m_pAttributes = nullptr;
    CTraining* m_pTraining = nullptr;
    CManifesto* m_pManifesto = nullptr;
    CSupportPage* m_pSupport = nullptr;
    bool m_bSheetReady = false;
    // Set by every page's change; cleared when the general public becomes
    // the selection, so that only its own changes store it.
    bool m_bChanged = false;
    bool m_genPublicSelected = false;
    int m_selected = -1;
    bool m_bPendingFirstPage = false;
    CPropertyPage* m_pFirstPage = nullptr;
    std::vector<std::string> m_boldLabels;
    CDialogScroller m_scroller;

private:
    CFont m_boldFont;
};

// The Characters dialog (151): the characters in use in a sorted list, Add
// and Delete, and an outer sheet of six pages that edit the selected copy
// (CharactersDlg.cpp). The copies never move, so the pages may point into
// them; nothing reaches the model before the opener stores them.
class CCharactersDlg : public CActorDialogBase, public IActorPageHost {
public:
    CCharactersDlg(CWnd* parent = nullptr);
    ~CCharactersDlg() override;
    DECLARE_MESSAGE_MAP()

    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    int m_requestCode = 0;
    std::vector<std::unique_ptr<Character>> m_characters;
    int m_nextIndex = 0;

    // A new character's template: a support set per alliance, gender and
    // age labels, the working index given.
    static std::unique_ptr<Character> MakeTemplate(GameData& g, int32_t workingIndex);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillList();
    void OnSelChange();
    void OnAdd();
    void OnDelete();
    LRESULT OnGoToFirstPage(WPARAM, LPARAM);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    // IActorPageHost
    int SelectedIndex() const override { return m_selected; }
    bool PendingFirstPage() const override { return m_bPendingFirstPage; }
    Character* CurrentCharacter() const override;
    GameData* Model() const override { return m_pGameData; }
    void SetAllegianceText(const std::string& text) override;
    std::vector<std::unique_ptr<Character>>* CharacterCopies() override { return &m_characters; }
    CListBox* NameList() override { return &m_list; }
    void RefreshFeaturesText() override;

    CEdit m_features;
    CBoldButton m_deleteButton;
    CBoldButton m_addButton;
    CListBox m_list;
    CEdit m_newName;
    CEdit m_allegiance;
    CStatic m_labels[4];
    CPropertySheet m_sheet;
    CManifesto* m_pManifesto = nullptr;
    CSupportPage* m_pSupport = nullptr;
    CAttributesPage* m_pAttributes = nullptr;
    CCharDescr* m_pDescription = nullptr;
    CLocationMember* m_pLocation = nullptr;
    CCompetencies* m_pCompetencies = nullptr;
    bool m_bSheetReady = false;
    // Set by every page's change; nothing reads it.
    bool m_bChanged = false;
    int m_selected = -1;
    bool m_bPendingFirstPage = false;
    CPropertyPage* m_pFirstPage = nullptr;
    std::vector<std::string> m_boldTexts;
    CDialogScroller m_scroller;

private:
    CFont m_boldFont;
};
