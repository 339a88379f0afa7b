// The demographics chooser (pane 51): a tree of everything the demographics
// pages can describe (the geographic or the societal view, by tab C of the
// section control) and the list of six views. Choosing an entry makes its
// object the subject and enables the views of its kind; choosing a view shows
// its page. Every demographics page copies the subject from here.
#pragma once

#include <array>
#include <cstdint>

#include "SE1B_DemographicsPage.h"
#include "ScreenPart.h"

class gbuiScrollableTreeControl;
class gbuiSimpleListOfStrings;
class gbuiTreeItem;

class SE1B_Demographics_Control : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 51;
    static constexpr const char* kLayout = "SE1B_Demographics_Control.uil";
    enum : int32_t { kPanelId = 203, kViewsId = 214, kTreeHolderId = 215, kTreeId = 7051 };
    // The tree and its scroll parts, from this layout; the items' style and
    // the open button's are borrowed from the target selector (pane 18).
    enum : int32_t { kTreeStyle = 218, kBarStyle = 41, kUpStyle = 42, kDownStyle = 43 };
    enum : int32_t { kBorrowedItemStyle = 545, kBorrowedOpenStyle = 60 };
    static constexpr int32_t kViewCount = 6;
    // The page of each view: general, societal, loyalty, policies, cultural
    // attitudes, geographic.
    static constexpr std::array<int32_t, kViewCount> kViewPanes = {53, 54, 55, 57, 56, 52};

    // Hides the tooltip and takes the borrowed styles off the tree: the
    // target selector may go first.
    ~SE1B_Demographics_Control() override;
    bool CreateLayout() override;
    void OnLayoutShown() override { ShowPage(); }
    // Rebuilds the tree in the view tab C selects; the subject stays only
    // when its entry is there again.
    void ShowPage();
    bool OnCommand(const gbuiEvent& event) override;

    // Which views a subject kind leaves enabled (bit i for view i); 0 for
    // kind 0, whose view list is disabled instead.
    static uint32_t EnabledViews(int32_t kind, bool hasNationalMap);

    gbuiScrollableTreeControl* GetTree() const { return m_tree; }
    gbuiSimpleListOfStrings* GetViews() const;

    DemographicsSubject subject;
    gbuiTreeItem* selectedItem = nullptr;

private:
    void MakePageRoot();
    void BuildGeographicTree();
    void BuildSocietalTree();
    void OnTreeSelection();
    void ShowViewPage(int32_t view);
    void HideViewPages();

    gbuiScrollableTreeControl* m_tree = nullptr;  // the layout owns it
};
