// The strategic estimate's section control (pane 49): four section buttons,
// six tabs whose captions follow the section, previous and next, and close.
// It shows the page of the current section and tab and walks the pages in
// their fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "ScreenPart.h"

class SEControlLayout : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 49;
    static constexpr const char* kLayout = "SEControlLayout.uil";
    enum : int32_t {
        kContainerId = 123,
        kSectionIds = 124,  // 124..127: sections I..IV
        kTabA = 128,        // 128..132 and 361: tabs A..F
        kTabF = 361,
        kPreviousId = 133,
        kNextId = 134,
        kCloseId = 135,
    };
    static constexpr int32_t kSectionCount = 4;
    static constexpr int32_t kTabCount = 6;
    // Why a page of the demographics is greyed outside them.
    static constexpr const char* kDemographicsFirst = "A page of B. Demographics: open B. Demographics first.";
    // Tab backgrounds: every tab first, then one by its caption's width.
    enum : int32_t { kTabStyle = 218, kNarrowStyle = 84, kMediumStyle = 343, kWideStyle = 344, kWidestStyle = 345 };

    ~SEControlLayout() override;
    // Hides the panes the estimate covers; false without game data.
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;

    // Lays the tabs out for the section, shows the page of (section, tab)
    // and keeps both; a pair without a page shows none and selects no tab.
    void ShowSection(int32_t section, int32_t tab);
    void ShowPreviousPage();
    void ShowNextPage();

    // The background style of a caption this wide (in the tab's units).
    static int32_t TabStyleForWidth(float width);

    int32_t GetSection() const { return m_section; }
    int32_t GetTab() const { return m_tab; }
    const std::string& GetPageName() const { return m_pageName; }
    // The tab button of index 0..5; null outside or when the layout lacks it.
    gbuiBasicControl* GetTabButton(int32_t index);

private:
    void StyleTab(gbuiBasicControl& tab);

    int32_t m_section = 0;
    int32_t m_tab = 0;
    std::string m_pageName = "Background";
};
