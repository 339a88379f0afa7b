// What the load screen and the hall of fame share: one layout, a list of the
// files of one folder whose game header reads (the newest selected), and the
// selected header's title, date, difficulty and victory conditions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameDataFile.h"
#include "PanelLines.h"
#include "gbuiBasicControl.h"
#include "ScreenPart.h"

class VictoryCondition;
class gbuiAutoScrollPanel;
class gbuiBasicControl;
class gbuiScrollableListOfStrings;

// One listed file: its path as the game names it, its header and its last
// write time (high 32 bits, then low).
struct SavedHeaderEntry {
    std::string path;
    std::unique_ptr<GameDataHeader> header;
    uint32_t writeHigh = 0;
    uint32_t writeLow = 0;
};

// The files of `folder` matching `pattern` whose header reads, in the
// platform's enumeration order; a file that does not read is left out.
std::vector<SavedHeaderEntry> ReadSavedHeaders(const std::string& folder, const char* pattern);
// The order both save lists show: letters without regard to case, names
// that differ only in case in byte order.
bool SaveNameLess(const std::string& a, const std::string& b);
// The newest entry's index (the first of equal times), leaving out the
// entries named `skipName` exactly (null: none) unless nothing else is
// there; 0 for an empty list.
int32_t NewestSavedHeader(const std::vector<SavedHeaderEntry>& entries, const char* skipName);
// The header's selected victory conditions by player priority, lowest first;
// equal priorities keep the header's order.
std::vector<const VictoryCondition*> SelectedByPriority(const GameDataHeader& header);

class SavedHeaderListPane : public GamePane {
public:
    static constexpr const char* kLayout = "LayoutLoadSavedGame.uil";
    static constexpr const char* kTextTable = "WrappersText.csv";
    // Why Load is greyed.
    static constexpr const char* kNoSaves = "There is no saved game to load.";
    static constexpr const char* kChooseASave = "Choose a saved game in the list first.";
    enum : int32_t {
        kCaptionId = 126,
        kListId = 128,
        kSubCaptionId = 129,
        kTitleId = 130,
        kDateId = 131,
        kBackId = 132,
        kLoadId = 133,
        kDifficultyId = 136,
        kConditionsHeadingId = 154,
        kPanelId = 314,
        kLineStyle = 73,
        // The details' scroll bar's track and thumb, which the list's bar
        // takes too.
        kBarStyle = 6,
        kThumbStyle = 3,
        kFirstLineId = 5000,
    };
    // More rows than this give the list a content height of its own.
    static constexpr int32_t kRowsBeforeContentHeight = 40;
    // The list's scroll bar's width, at its right edge.
    static constexpr float kBarWidth = 0.015f;

    ~SavedHeaderListPane() override;
    // Drops the headers, then the pane.
    void HideAndDelete() override;

    // The texts of the selected row, and its lines.
    void ShowDetails();

    int32_t GetSelectedIndex() const { return m_selected; }
    const std::vector<SavedHeaderEntry>& GetEntries() const { return m_entries; }
    const PanelLines& GetLines() const { return m_lines; }
    gbuiScrollableListOfStrings* GetList() const { return m_pkList; }

protected:
    struct ListRules {
        int32_t folder;
        const char* pattern;
        // The autosave's name, never chosen first unless alone; null: none.
        const char* skipName;
        // Double click and press start a load.
        bool loadEvents;
        // The list's content height over the inner list's height.
        float contentFactor;
        // Rows by name (SaveNameLess) rather than as the folder gives them.
        bool byName = false;
    };
    // Loads the layout and fills the list by the rules; false when the
    // layout cannot be loaded.
    bool CreateList(const ListRules& rules);
    // The detail lines of a selected header under the panel, from y 0;
    // answers the content height.
    virtual float BuildLines(gbuiBasicControl& panel, const GameDataHeader& header) = 0;
    // The width the detail lines wrap at: the panel's, less its scroll bar
    // and a margin.
    static float LineWrap(const gbuiBasicControl& panel) { return panel.m_w - 0.015f - 0.00625f; }

    gbuiScrollableListOfStrings* m_pkList = nullptr;
    gbuiBasicControl* m_pkLoad = nullptr;
    // Load's own tooltip, given back when it is live again.
    std::string m_loadTip;
    bool m_loadTipKept = false;
    std::vector<SavedHeaderEntry> m_entries;
    PanelLines m_lines;
    int32_t m_selected = -1;
};
