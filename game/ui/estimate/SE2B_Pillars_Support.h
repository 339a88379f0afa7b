// Page B of section II: every group with its support for a chosen alliance,
// its influence and its economic state, sortable by each; a click on a
// group marks or unmarks it as a pillar of support.
#pragma once

#include <string>

#include "SE2Page.h"

class gbuiScrollableListOfStrings;

class SE2B_Pillars_Support : public SE2Page {
public:
    static constexpr int32_t kPaneNumber = 59;
    static constexpr const char* kLayout = "SE2B_Pillars_Support.uil";
    enum : int32_t {
        kPanelId = 322,
        kNamesId = 327,
        kSupportId = 329,
        kInfluenceId = 330,
        kEconomyId = 331,
        kSortByNameId = 333,
        kSortBySupportId = 334,
        kSortByInfluenceId = 335,
        kSortByEconomyId = 336,
        kAllianceId = 339,
    };
    // Thermometer scales of the three columns.
    enum : int32_t { kSupportScale = 46, kInfluenceScale = 31, kEconomyScale = 34 };
    enum SortMode : int32_t { kByName = 0, kBySupport = 1, kByInfluence = 2, kByEconomy = 3 };

    SE2B_Pillars_Support() : SE2Page(kPanelId, kLayout) {}
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    // The columns follow the last one when its scroll bar moved it.
    void Update() override;

    // Empties the four lists and lists every group by the sort mode.
    void Refresh();
    int32_t GetSortMode() const { return m_sortMode; }
    // The group's category label, as the group descriptions show it.
    static std::string CategoryLabel(int32_t category, bool stateOwned);

protected:
    void ShowPage() override { Refresh(); }

private:
    gbuiScrollableListOfStrings* List(int32_t id);
    void TogglePillar();
    // The other columns follow the one scrolled (the names by the wheel,
    // the last column by its bar).
    void ScrollColumns(int32_t sourceId);

    int32_t m_sortMode = kByName;
    float m_barPosition = 0.0f;  // the columns' position, as they follow the one moved
};
