// The base of the demographics pages (panes 52 to 57): the subject copied
// from the chooser (pane 51) when the page is shown, the attribute list whose
// rows each carry a tooltip, the row adders that fill it and the row level
// glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScreenPart.h"

class Building;
class Character;
class CityData;
class Group;
class Neighborhood;
class PoliticalOrg;
class Region;
class gbuiScrollableListOfStrings;
class gbuiScrollableTreeControl;
class gbuiBasicControl;
class gbuiGlyph2D;
class BasicControlStyle;

// The object the demographics pages describe; kind as GameData::ClassifyName
// answers it (for 10, the general public, the group is GenPublic).
struct DemographicsSubject {
    Character* character = nullptr;
    Group* group = nullptr;
    Building* building = nullptr;
    Region* region = nullptr;
    Neighborhood* neighborhood = nullptr;
    PoliticalOrg* alliance = nullptr;
    CityData* city = nullptr;
    int32_t kind = 0;

    void Clear() { *this = DemographicsSubject{}; }
};

class SE1B_DemographicsPage : public GamePane {
public:
    static constexpr const char* kBlankLayout = "SE1B_Demographics_Blank.uil";
    enum : int32_t { kListId = 273, kPanelId = 274, kTitleId = 297, kPolicyMarkerId = 342 };
    // Row styles of the page's own layout.
    enum : int32_t {
        kValueRowStyle = 161,
        kPolicyRowStyle = 248,
        kHeaderRowStyle = 298,
        kTextRowStyle = 301,
        kBlankRowStyle = 307,
    };
    // The shared section control's container, moved under the page shown.
    static constexpr int32_t kSectionContainerId = 123;

    struct GlyphOffset {
        float x;
        float y;
    };
    // The level cell of a row: x 153, y by the level's band (levels below -1
    // count as -1, above 10 as 10; -1 shares the cell of 0).
    static GlyphOffset GetLevelGlyphOffset(int32_t level);
    // Draws the alliance's tiny picture, whole, in the box of a tree entry's
    // glyph (the style's clear picture stays where there is no alliance or
    // picture).
    static void ShowAllianceIcon(gbuiGlyph2D* glyph, const PoliticalOrg* alliance);

    // Loads the blank layout and takes its list; the pages with a layout of
    // their own load it instead.
    bool CreateLayout() override;
    void OnLayoutShown() override { ShowPage(); }
    // The show step every page runs first: hides the HUD panes, makes the
    // page panel the root with the section control on it, and copies the
    // chooser's subject.
    virtual void ShowPage();

    // --- Rows; each adds one tooltip per row it adds.
    void AddValueRow(const std::string& text, int32_t level);
    void AddPolicyRow(const std::string& text, int32_t level);
    void AddTextRow(const std::string& text);
    // An empty row in the list's own style, then the text.
    void AddHeaderRow(const std::string& text);
    void AddBlankRow();
    // Appends the description of a row text to the row tooltips.
    void DescribeRow(const std::string& text);
    // Empties the list and the row tooltips.
    void ClearRows();

    // The tooltip of the row under the point: empty past the rows.
    std::string RowTooltipAt(float x, float y) const;
    // Hover events 18 and 19 show the row's tooltip (also an empty one), 20
    // hides it.
    void ShowRowTooltip(const gbuiEvent& event) const;

    DemographicsSubject subject;
    gbuiScrollableListOfStrings* GetAttributeList() const { return m_list; }
    const std::vector<std::string>& GetRowTooltips() const { return m_rowTooltips; }

protected:
    // A scroll bar for the list, which its layout lacks.
    void AddListScrollBar();
    // Makes the control the layout's root, detached and shown, with the
    // section control's container under it.
    void MakePageRoot(int32_t panelId);
    // Plays the click on a press.
    static void PlayPageClick(const gbuiEvent& event);
    void AddStyledRow(const std::string& text, int32_t style, const int32_t* level);
    // The start of a fill: the row tooltips emptied, then without a game,
    // the list or the title control null; else the rows removed and the
    // title emptied, and the title answered.
    gbuiBasicControl* StartFill(int32_t titleId);
    // The page's own show step after the base's: its panel made the root,
    // with the section control on it; false without the estimate's view.
    bool ShowOwnPanel(int32_t panelId);

    gbuiScrollableListOfStrings* m_list = nullptr;  // the layout owns it
    std::vector<std::string> m_rowTooltips;
};

// The demographics trees (the chooser's and the attitudes page's): entries
// 0.4 wide in a column `height` high with the layout's tree style (218) and
// scroll bar styles (41-43), raising selection (25) and double-click (4)
// events; put under `holder`, hidden, and owned by the layout.
gbuiScrollableTreeControl* MakeDemographicsTree(GamePaneLayout& layout, int32_t id, float height,
                                                BasicControlStyle* itemStyle, BasicControlStyle* openStyle,
                                                gbuiBasicControl* holder);
