// The dialogs that edit the scenario's actors on copies: Alliances (148),
// Characters (151) and Groups (152). The openers stamp each copy with its
// working identifier; the store routines read the copies back.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

class CAlliancesDlg : public CActorDialogBase {
public:
    static constexpr int kSlots = 4;
    CAlliancesDlg(CWnd* parent = nullptr);
    std::unique_ptr<PoliticalOrg> m_slots[kSlots];
    bool m_inUse[kSlots] = {};
    int m_slotCount = 0;
};

class CGroupsDlg : public CActorDialogBase {
public:
    CGroupsDlg(CWnd* parent = nullptr);
    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    int m_requestCode = 0;
    std::vector<std::unique_ptr<Group>> m_groups;
    int m_nextIndex = 0;
};

class CCharactersDlg : public CActorDialogBase {
public:
    CCharactersDlg(CWnd* parent = nullptr);
    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    int m_requestCode = 0;
    std::vector<std::unique_ptr<Character>> m_characters;
    int m_nextIndex = 0;
};
