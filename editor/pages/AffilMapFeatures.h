// The Affiliated Map Features page (165): the scenario's map as a tree with
// check boxes, whose ticked features and buildings with values are the
// selected group's affiliations. The tree is built once; ticks follow the
// selected group.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/MfcDialog.h"

class Building;
class GameData;
class IActorPageHost;
struct LoadedCityMap;

class CAffilMapFeatures : public CPropertyPage {
    DECLARE_DYNCREATE(CAffilMapFeatures)
public:
    // Item data of the tree's items.
    enum ItemKind { kCountryItem = 1, kRegionItem = 2, kFeatureItem = 3, kCityItem = 4, kBuildingItem = 5 };
    CAffilMapFeatures();
    ~CAffilMapFeatures() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnClickTree(NMHDR* header, LRESULT* result);
    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    void AddCityBranch(const std::string& city, HTREEITEM parent);
    void RefreshImages();
    void ApplyChecks();
    void CollectChecks();
    void ForEachItem(const std::function<void(HTREEITEM)>& visit);

    CTreeCtrl m_tree;
    CStatic m_note;
    // Set by the host: the selected copy's affiliations (null for none),
    // the flags, the model, the city layouts and the host itself.
    std::vector<Building*>* m_pBuildings = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    GameData* m_pGameData = nullptr;
    std::vector<LoadedCityMap>* m_pCityMaps = nullptr;
    IActorPageHost* m_pHost = nullptr;

private:
    // Image 1 when the item's text names a model object of its kind.
    int ImageOf(HTREEITEM item);
    bool IsFeatureRecordName(const std::string& name) const;
    bool IsBuildingRecordName(const std::string& name) const;
    void NoteChange();

    CImageList m_images;
    std::string m_noteText;
    CFont m_boldFont;
};
