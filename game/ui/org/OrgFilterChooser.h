// The organisation screen's pop-ups, both on "LayoutOrgScreenPopup.uil":
// the filter chooser (pane 29), which picks the screen's category or its
// display, and the information screen's subject picker (pane 30), which
// picks the group its chart follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScreenPart.h"

class Group;
class gbuiScrollableListOfStrings;

// What both pop-ups share: the layout, its controls and its placement.
class OrgScreenPopup : public PopupPane {
public:
    static constexpr const char* kLayout = "LayoutOrgScreenPopup.uil";
    enum : int32_t { kPanelId = 562, kCaptionId = 564, kFirstListId = 565, kSecondListId = 566, kCloseId = 567 };

    // False without a game or without the layout file.
    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    virtual void Refresh() = 0;
    int32_t EscapeControlId() const override { return kCloseId; }

    gbuiScrollableListOfStrings* FirstList() const;
    gbuiScrollableListOfStrings* SecondList() const;

protected:
    // The selected row of a list event that chose one; -1 for a scroll, an
    // emptied list or another control.
    int32_t ChosenRow(const gbuiEvent& event, int32_t listId) const;
    void Close(int32_t paneNumber);
};

class OrgFilterChooser : public OrgScreenPopup {
public:
    static constexpr int32_t kPaneNumber = 29;

    void Refresh() override;
    // The options of the chosen display filter in the second list; nothing
    // without a game or the organisation screen's pane.
    void FillOptions();
    bool OnCommand(const gbuiEvent& event) override;

    // 0 categories, 1 display filters; the organisation screen sets it
    // before showing the pane.
    int32_t listMode = 0;
    // The first list's entry whose options are shown (0..5); kept between
    // showings.
    int32_t chosenFilter = 0;
};

class LayoutOrgScreenPopup : public OrgScreenPopup {
public:
    static constexpr int32_t kPaneNumber = 30;
    static constexpr int32_t kAllCategories = 20;
    static constexpr int32_t kGeneralPublic = 19;
    // Under a greyed category: why it cannot be chosen.
    static constexpr const char* kEmptyCategoryReason = "Greyed: no group is in this category.";

    // The text of a category code ("UNKNOWN" outside 0..20).
    static const char* CategoryText(int32_t code);
    // A group's code: its category, the media ones by state ownership.
    static int32_t GroupCode(const Group& group);

    void Refresh() override;
    void FillGroups();
    bool OnCommand(const gbuiEvent& event) override;

    const std::vector<int32_t>& GetCodes() const { return m_codes; }
    const std::vector<Group*>& GetGroups() const { return m_groups; }

private:
    std::vector<int32_t> m_codes;
    std::vector<Group*> m_groups;
};
