// What the plan's pages of the strategic estimate share (sections II to IV):
// the show step that puts the section control on the page, the click sound,
// the read-only rule after the first day, and small control helpers.
#pragma once

#include <cstdint>
#include <string>

#include "PanelLines.h"
#include "ScreenPart.h"

class gbuiBasicControl;
class gbuiComboBox;

class SE2Page : public GamePane {
public:
    // The section control's container, moved under the page shown.
    static constexpr int32_t kSectionContainerId = 123;
    static constexpr int32_t kClickSound = 3;

    // Hides the HUD panes the estimate covers; with the estimate view, lets
    // the page refresh and makes its panel the root with the section control
    // on it.
    void OnLayoutShown() override;

    // False without the estimate view: the pages act only inside it.
    static bool EstimateShown();
    // Why a control greyed after the first day is off.
    static constexpr const char* kPlanFixed = "The plan cannot change once the first day has passed.";
    // True once the first day has passed: the plan is then read-only.
    static bool DayHasPassed();
    // A message through the message overlay (pane 28).
    static void ShowOverlayMessage(const char* text);

    static bool IsSelected(const gbuiBasicControl* control);
    // Moves the selection mark of a list of rows from row `index` to `row`
    // (one past the rows selects nothing new).
    static void SelectRow(PanelLines& rows, int32_t& index, int32_t row);
    // The text, with a scrolling edit box moved back to its start.
    static void SetEditText(gbuiBasicControl* control, const std::string& text);
    static std::string TextOf(const gbuiBasicControl* control);
    // A box the page copies into the game: it reports each change as it is
    // typed, so that nothing waits for the box to lose the keys (a page left
    // at once drops its waiting events).
    static void ReportEveryChange(gbuiBasicControl* control);
    // A multi-line box that only shows a text: greyed, it takes no focus
    // or keys, and still scrolls.
    static void MakeReadOnly(gbuiBasicControl* control);
    // One entry per alliance in list order, by its short name when the name
    // is wider than the box; entry 0 selected.
    static void FillAllianceCombo(gbuiComboBox* combo);

protected:
    SE2Page(int32_t panelId, const char* layout) : m_panelId(panelId), m_layoutFile(layout) {}
    // Loads the page's layout; false without the estimate view or the file.
    bool LoadPage();
    // Fills the controls from the game; runs on every show.
    virtual void ShowPage() {}
    // Plays the click on a press (event 1).
    static void PlayClick(int32_t code);
    gbuiBasicControl* Control(int32_t id) { return m_layout.GetControlById(id); }

private:
    void MakePageRoot();

    int32_t m_panelId;
    const char* m_layoutFile;
};
