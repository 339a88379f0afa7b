// The Location and membership page (157): the character's starting status
// and location, its group and whether it leads it, chosen by ticking
// check boxes in two trees that the page keeps to single choices.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/MfcDialog.h"

// Lays out a property page built around two tree controls, one for locations and one for groups,
// with check boxes beside them. Window messages enter through the public handlers, while private
// helpers visit tree items, read an item's kind and gather checked names as strings. The page
// reaches the character, the game data and the city maps through raw pointers that start out null,
// so they must be set before code here can use them.
class Character;
class GameData;
class IActorPageHost;
struct LoadedCityMap;

class CLocationMember : public CPropertyPage {
    DECLARE_DYNCREATE(CLocationMember)
public:
    // Item kinds, kept in the items' data.
    enum ItemKind {
        // Numbering starts at 1, so 0, the data of a tree item that was given none, matches no
        // kind. The rest count up to 7 for kGroupItem, and a kind inserted in the middle renumbers
        // those after it.
        kNationItem = 1, kRegionItem, kFeatureItem, kCityItem, kPlaceItem, kAllianceItem, kGroupItem
    };
    CLocationMember();
    ~CLocationMember() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnAvailable();
    void OnHouseArrest();
    void OnJail();
    void OnExile();
    void OnMissing();
    void OnEventOnly();
    void OnGroupLeader();
    void OnLocationClick(NMHDR* header, LRESULT* result);
    void OnGroupClick(NMHDR* header, LRESULT* result);
    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    // This refers to the page's own list, so the reference is good only while the page lives, and
    // later changes to the list show through it.
    const std::vector<std::string>& Prisons() const { return m_prisons; }

    CButton m_available;
    CButton m_eventOnly;
    CTreeCtrl m_locationTree;
    CButton m_groupLeader;
    CButton m_jail, m_exile, m_houseArrest, m_missing;
    CTreeCtrl m_groupTree;
    CStatic m_note;
    // Set by the host.
    Character* m_pCharacter = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    GameData* m_pGameData = nullptr;
    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    IActorPageHost* m_pHost = nullptr;

private:
    void NoteChange();
    void ForEachItem(CTreeCtrl& tree, const std::function<void(HTREEITEM)>& visit);
    int KindOf(CTreeCtrl& tree, HTREEITEM item) const;
    HTREEITEM AddCityItems(const std::string& city, HTREEITEM parent);
    bool IsFeatureName(const std::string& name) const;
    bool IsBuildingName(const std::string& name) const;
    bool IsPrison(const std::string& name) const;
    void ApplyGroupChecks(const std::string& name);
    void ApplyLocationChecks(const std::string& name);
    void FreeChoiceImages();
    void JailImages();
    void ClearLocationImages();
    void UncheckLocations();
    void ClearHeaders();
    std::vector<std::string> CheckedGroups();
    std::vector<std::string> CheckedLocations();
    void SetFreeStatus(int32_t status);
    void SetAwayStatus(int32_t status);
    void EnableAll(bool enable);

    std::vector<std::string> m_checkedGroups;
    std::vector<std::string> m_checkedLocations;
    std::vector<std::string> m_prisons;
    CImageList m_images;
    std::string m_noteText;
    CFont m_boldFont;
};
