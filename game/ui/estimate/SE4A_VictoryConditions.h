// Section III: the scenario's victory conditions the movement pursues, in
// the order of the player's priority. Read-only once the first day has
// passed.
#pragma once

#include <vector>

#include "PanelLines.h"
#include "SE2Page.h"

class VictoryCondition;

class SE4A_VictoryConditions : public SE2Page {
public:
    static constexpr int32_t kPaneNumber = 64;
    static constexpr const char* kLayout = "SE4A_VictoryConditions.uil";
    enum : int32_t {
        kPanelId = 63,
        kAvailableId = 320,
        kSelectedId = 319,
        kSelectId = 77,
        kDeselectId = 78,
        kUpId = 98,
        kDownId = 99,
        kGoalsPanelId = 82,
        kGoalsId = 83,
        kVisionId = 200,
        kRowStyle = 252,
        kFirstAvailableRow = 5000,
        kFirstSelectedRow = 5500,
    };
    // The gap between rows, and the margin the text keeps from the panel's
    // scroll bar, which runs down its right edge.
    static constexpr float kRowGap = 0.008333334f;
    static constexpr float kWrapMargin = 0.00625f;
    static constexpr float kScrollBarWidth = 0.02f;

    SE4A_VictoryConditions() : SE2Page(kPanelId, kLayout) {}
    bool CreateLayout() override;
    // Disables the four buttons once the first day has passed.
    void Update() override;
    bool OnCommand(const gbuiEvent& event) override;

    // Rows for the conditions not pursued, and for the pursued ones in the
    // order of their priority, which becomes 0 .. n - 1.
    void BuildRows();

    // The row controls (the page owns them) and the condition of each.
    const PanelLines& GetAvailableRows() const { return m_availableRows; }
    const PanelLines& GetSelectedRows() const { return m_selectedRows; }
    int32_t GetAvailableIndex() const { return m_availableIndex; }
    int32_t GetSelectedIndex() const { return m_selectedIndex; }

protected:
    void ShowPage() override;

private:
    void MarkRows(PanelLines& rows, int32_t& index);

    PanelLines m_availableRows;
    PanelLines m_selectedRows;
    std::vector<VictoryCondition*> m_availableItems;
    std::vector<VictoryCondition*> m_selectedItems;
    int32_t m_availableIndex = -1;
    int32_t m_selectedIndex = -1;
};
