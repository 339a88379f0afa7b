// The policy sheet's page templates.
#include "editor/resources/PolicyIds.h"
#include "editor/resources/PolicyTopicRows.h"
#include "platform/mfc/MfcResources.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the dialog templates of the policy screens and registers them with mfc, ten in all. Three
// have a layout of their own; the seven topic pages share one routine that reads its ids and texts
// from the TopicPage tables. The registration object at the end starts all of this during static
// initialisation. Coordinates are computed from fixed steps, so the page sizes set the limit for
// added rows. In the tallest column of Active Policies the last box ends at 220 of 230 units, and
// another box of 12 would run past the edge.
void RegisterActivePoliciesPage()
{
    using namespace policy_ids;
    using mfc::Kind;
    // WS_CHILD is set because the page lives inside a sheet and is not a window of its own.
    mfc::DialogResource d;
    d.id = int(kActivePoliciesPage);
    d.caption = "Active Policies";
    d.cx = 400;
    d.cy = 230;
    d.style = WS_CHILD;
    d.controls.push_back({mfc::kStaticId, Kind::Static, "Enable/disable policies", 10, 8, 200, 10});
    struct Block {
        int heading;
        const char* title;
        std::vector<std::pair<int, const char*>> boxes;
    };
    // Grouped by category for display, while kPolicyCheckBoxes lists the same 27 ids by slot: 1142
    // is slot 0, 1135 is slot 23. A changed id must be changed in both. The titles are separate
    // from those in the topic tables, so a renamed policy has to be edited there as well.
    const std::vector<Block> columns[3] = {
        {{kCivilReligiousHeading,
          "Civil / Religious",
          {{1142, "Religion && State"},
           {1135, "Religious Freedoms"},
           {1136, "Women's Rights"},
           {1137, "Xenophobia"},
           {1143, "Ethnic Discrimination"}}},
         {kWelfareHeading, "General Welfare", {{1139, "Environment"}, {1140, "Social Programs"}, {1141, "Corruption"}}}},
        {{kEconomicsHeading,
          "Economics",
          {{1155, "Land Ownership"},
           {1156, "Monetary Policy"},
           {1157, "Price Controls"},
           {1158, "Taxes"},
           {1159, "Trade"}}},
         {kLaborHeading,
          "Labor",
          {{1163, "Civil Service Hiring"},
           {1164, "Employment Restrictions"},
           {1165, "Strike Rights"},
           {1166, "Wage Controls"}}},
         {kMilitaryHeading,
          "Military",
          {{1133, "Conscription"}, {1131, "Civilian Control of Military"}, {1132, "Military Restraint"}}}},
        {{kFreedomsHeading,
          "Freedoms",
          {{1160, "Border Controls && Immigration"}, {1208, "Elections"}, {1162, "Freedom of Expression"}}},
         {kLawHeading,
          "Law Enforcement",
          {{1126, "Right to Privacy"},
           {1127, "Due Process"},
           {1128, "Judicial Independence"},
           {1129, "Use of Torture"}}}},
    };
    for (int c = 0; c < 3; ++c) {
        // Columns start at 10, 140 and 270. A box is indented by 6 and 118 wide, so it ends 6
        // units before the next column.
        const int x = 10 + c * 130;
        int y = 26;
        for (const Block& b : columns[c]) {
            d.controls.push_back({b.heading, Kind::Static, b.title, x, y, 120, 10});
            y += 12;
            for (const auto& [id, name] : b.boxes) {
                d.controls.push_back({id, Kind::Button, name, x + 6, y, 118, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
                y += 12;
            }
            // Extra space between blocks. In the first column the heading is at 26 and its five
            // boxes at 38 to 86, which leaves y at 98, so the next heading lands at 106.
            y += 8;
        }
    }
    mfc::RegisterDialogResource(d);
}

// The left part holds the policy grid (1167) with its buttons and instructions, the right part the
// grid of level labels (1151). The static texts share kStaticId, as none needs to be told apart.
void RegisterCustomPoliciesPage()
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(policy_ids::kCustomPoliciesPage);
    d.caption = "Custom Policies";
    d.cx = 594;
    d.cy = 289;
    d.style = WS_CHILD;
    const DWORD owner = BS_OWNERDRAW;
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Note: A custom policy is active once added or edited here", 8, 6, 300, 10},
        {1167, Kind::Grid, "", 8, 20, 440, 150, WS_TABSTOP | WS_BORDER},
        {1177, Kind::Static, "", 8, 174, 440, 10},
        {1150, Kind::Button, "Add", 8, 188, 50, 14, owner | WS_TABSTOP},
        {1169, Kind::Button, "Delete", 64, 188, 50, 14, WS_TABSTOP},
        {mfc::kStaticId, Kind::Static, "To create a policy:", 8, 210, 140, 10},
        {mfc::kStaticId, Kind::Static, "Enter values in last row", 16, 221, 140, 9},
        {mfc::kStaticId, Kind::Static, "Enter labels", 16, 231, 140, 9},
        {mfc::kStaticId, Kind::Static, "Click Add", 16, 241, 140, 9},
        {mfc::kStaticId, Kind::Static, "To delete a policy:", 158, 210, 140, 10},
        {mfc::kStaticId, Kind::Static, "Select a row", 166, 221, 140, 9},
        {mfc::kStaticId, Kind::Static, "Click Delete", 166, 231, 140, 9},
        {mfc::kStaticId, Kind::Static, "To edit a policy:", 308, 210, 140, 10},
        {mfc::kStaticId, Kind::Static, "Edit values in a row", 316, 221, 140, 9},
        {mfc::kStaticId, Kind::Static, "Edit labels for selected row", 316, 231, 140, 9},
        {mfc::kStaticId, Kind::Static, "Labels", 478, 6, 100, 10},
        {1151, Kind::Grid, "", 478, 20, 100, 150, WS_BORDER},
    };
    // Numbers the label grid from 10 at the top to 0 at the bottom. They sit 13 units apart, from
    // y = 22 to 152, and are right-aligned to end 2 units before the grid at x = 478.
    for (int r = 0; r < 11; ++r)
        d.controls.push_back({mfc::kStaticId, Kind::Static, std::to_string(10 - r), 462, 22 + r * 13, 14, 9, SS_RIGHT});
    mfc::RegisterDialogResource(d);
}

// Holds nothing but the frame. Its 544 x 266 units leave room around a topic page of 530 x 236, so
// a larger topic page means a larger frame.
void RegisterStatusQuoPage()
{
    mfc::DialogResource d;
    d.id = int(policy_ids::kStatusQuoPage);
    d.caption = "Status Quo";
    d.cx = 594;
    d.cy = 289;
    d.style = WS_CHILD;
    d.controls = {{policy_ids::kStatusQuoFrame, mfc::Kind::Static, "", 13, 10, 544, 266, SS_BLACKFRAME}};
    mfc::RegisterDialogResource(d);
}

// A topic page: a block per row (label on top, the trackbar with its gauge
// to the right, the Key box below); standard rows above, custom rows below.
void RegisterTopicPage(const policy_ids::TopicPage& page)
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(page.dialog);
    d.caption = page.caption;
    d.cx = 530;
    d.cy = 236;
    d.style = WS_CHILD;
    // Skipped when the id is 0; otherwise an empty line is placed above the first row of blocks.
    if (page.emptyStatic)
        d.controls.push_back({page.emptyStatic, Kind::Static, "", 8, 2, 400, 8});
    // The three custom rows follow the standard ones directly, so a page with 3 standard rows
    // reads entries 0 to 5 and leaves the last two alone.
    const int rows = page.standardRows + 3;
    for (int r = 0; r < rows; ++r) {
        const policy_ids::TopicRow& row = page.rows[r];
        const bool custom = r >= page.standardRows;
        // Custom rows start again from the left. With 5 standard rows, row 6 is the second custom
        // one: x = 8 + 1 * 104 = 112, y = 126. Five blocks fill the width, as the fifth starts at
        // 424 and its label ends at 526 of 530.
        const int x = 8 + (custom ? r - page.standardRows : r) * 104;
        const int y = custom ? 126 : 12;
        d.controls.push_back({row.label, Kind::Static, row.text, x, y, 102, 10});
        d.controls.push_back({row.slider, Kind::Trackbar, "", x, y + 12, 20, 84, TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP});
        // Starts 2 units below the trackbar's top and ends 2 above its bottom. Being owner-drawn,
        // it leaves the painting to the parent window.
        d.controls.push_back({row.gauge, Kind::Button, "", x + 22, y + 14, 78, 80, BS_OWNERDRAW});
        d.controls.push_back({row.key, Kind::Button, "Key", x + 2, y + 98, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
    }
    mfc::RegisterDialogResource(d);
}

// The loop follows kTopicPages, so a page added to that table gets its template without a change
// here.
const mfc::Registration policyRegistration([] {
    RegisterActivePoliciesPage();
    RegisterCustomPoliciesPage();
    RegisterStatusQuoPage();
    for (const policy_ids::TopicPage* page : policy_ids::kTopicPages)
        RegisterTopicPage(*page);
});

}  // namespace
