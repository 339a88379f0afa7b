// The target selector (pane 18): the objects the tactic being assembled may
// be aimed at, as a tree under "Geographic" and "Societal"; the highlighted
// object's description in panes 19 to 22; and the choice, written into the
// tactic under construction on OK.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class Building;
class Character;
class CityData;
class Group;
class Neighborhood;
class PoliticalOrg;
class Region;
class Tactic;
class gbuiScrollableTreeControl;
class gbuiTreeItem;

class TargetSelectorLayout : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 18;
    static constexpr const char* kLayout = "TargetSelectorLayout.uil";
    enum : int32_t { kFrameId = 426, kCaptionId = 428, kInfoId = 429, kCancelId = 430, kOkId = 431, kTreeId = 7001 };
    // Layout styles: the tree's items, the tree, its open button, its nodes
    // and scroll parts.
    enum : int32_t {
        kItemStyleId = 545,
        kTreeStyleId = 28,
        kNodeStyleId = 29,
        kOpenStyleId = 60,
        kBarStyleId = 20,
        kUpStyleId = 18,
        kDownStyleId = 22,
    };

    ~TargetSelectorLayout() override;

    // Fails without a game; without the frame no tree is built.
    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    void OnLayoutHiding() override;
    // Rebuilds the tree from the model and the tactic under construction.
    void Refresh();
    // False without a game.
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCancelId; }
    // Enables OK; only while shown.
    void Update() override;

    // Whether OK may be pressed for the working copy.
    bool CanTakeChoice() const;
    // The reaction to the tree's selected item (any tree event).
    void OnTreeSelection(int32_t code);
    // Writes the working targets into the tactic under construction.
    void TakeChoice();

    gbuiScrollableTreeControl* GetTree() const { return m_tree; }
    gbuiTreeItem* selectedItem = nullptr;

    // The working copy.
    Tactic* prototype = nullptr;
    Character* actor = nullptr;
    Character* targetCharacter = nullptr;
    Group* targetGroup = nullptr;
    Building* targetBuilding = nullptr;
    PoliticalOrg* targetAlliance = nullptr;
    Region* targetRegion = nullptr;
    Neighborhood* targetNeighborhood = nullptr;
    CityData* targetCity = nullptr;

private:
    void ClearTargets();
    void SetCaption(int32_t kind);
    void ClearTree();
    void HideDescriptions(int32_t except);
    void ShowDescription(int32_t number);
    void Close(const int32_t* order, int count);

    gbuiScrollableTreeControl* m_tree = nullptr;  // the layout owns it
};
