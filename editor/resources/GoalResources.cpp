// The templates and texts of the scenario-wide dialogs: Background and
// Goal, Cultural Attitudes and its overview, Objectives and Tactics.
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

using mfc::Kind;
using namespace plotforge_ids;

// Builds five dialog templates in code and registers them, with a table of strings, while the
// program's static objects are constructed. Each template function fills a fresh DialogResource
// and returns it by value, so the functions share no state and can run in any order. The lambda of
// goalRegistration calls them, then walks the string table. Positions are in dialog units, with a
// margin of 7 at the left of each dialog, and related controls take consecutive ids so that a loop
// can create them.
constexpr DWORD kMultiline = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;

mfc::DialogResource BackgroundGoalTemplate()
{
    // No style is set here, so the dialog keeps whatever style DialogResource starts with.
    mfc::DialogResource d;
    d.id = int(kBackgroundGoalDialog);
    d.caption = "Background & Goal";
    // The size follows from the controls: Cancel ends at 459 + 50 = 509 across and 336 + 14 = 350
    // down, and a margin of 7 gives 516 by 357. Moving the buttons means changing these too.
    d.cx = 516;
    d.cy = 357;
    d.font = "MS Sans Serif";
    d.controls = {
        {IDOK, Kind::Button, "OK", 404, 336, 50, 14, BS_DEFPUSHBUTTON},
        {IDCANCEL, Kind::Button, "Cancel", 459, 336, 50, 14},
        {mfc::kStaticId, Kind::Static,
         "To the degree required by the user for proper decision-making in the scenario, background text should "
         "include information on the following topics (checkboxes are provided so you can check off topics as you "
         "complete them):",
         7, 7, 502, 18},
    };
    // The order matters: entry i gets the id kFirstTopicCheck + i, so reordering the texts changes
    // which topic an id stands for. A doubled ampersand shows as one, since a single one would
    // mark the next letter as the access key.
    const char* topics[] = {"Topography",
                            "Climate && Weather",
                            "Transportation",
                            "Political Situation/Climate",
                            "Security Forces",
                            "Regime's/Dictator's Rise to Power",
                            "Regime's/Dictator's Sources of Legitimacy",
                            "Decision-Making Realities within the Regime",
                            "Relevant Historical Information",
                            "Foreign Influences/Issues",
                            "Economy",
                            "Class/Caste Issues",
                            "Religious Issues",
                            "Ethnic Issues",
                            "Public Mood"};
    // Fills three columns row by row. For i = 4, "Security Forces", the column is 1 and the row 1,
    // so the box is at x = 180, y = 42. The last row starts at y = 78 and ends at 88, above the
    // dividing line at 94. The count 15 is written out, so it must change together with the list.
    for (int i = 0; i < 15; ++i)
        d.controls.push_back({kFirstTopicCheck + i, Kind::Button, topics[i], 14 + (i % 3) * 166, 30 + (i / 3) * 12,
                              160, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
    // kMultiline contains ES_WANTRETURN, so Enter starts a new line in the goal and background
    // boxes; without it Enter would press the default button, OK, and end the dialog.
    const std::vector<mfc::ControlResource> rest = {
        {mfc::kStaticId, Kind::Static, "", 7, 94, 502, 1, SS_SUNKEN},
        {mfc::kStaticId, Kind::Static,
         "Write the goal that the player will use to create and guide his/her strategy.  The clearest goal will be "
         "short and unambiguous.",
         7, 100, 502, 9},
        {mfc::kStaticId, Kind::Static, "Goal", 7, 113, 100, 9},
        {kGoalEdit, Kind::Edit, "", 7, 123, 502, 40, kMultiline | WS_TABSTOP},
        {mfc::kStaticId, Kind::Static, "Background", 7, 169, 100, 9},
        {kBackgroundEdit, Kind::Edit, "", 7, 179, 502, 150, kMultiline | WS_TABSTOP},
    };
    // Appended, because assigning to d.controls again would drop the check boxes. The order also
    // counts: a Win32 dialog tabs through its controls in template order, so topics come before
    // goal and background.
    d.controls.insert(d.controls.end(), rest.begin(), rest.end());
    return d;
}

mfc::DialogResource CulturalAttitudesTemplate()
{
    mfc::DialogResource d;
    d.id = int(kCulturalAttitudesDialog);
    d.caption = "Cultural Attitudes";
    d.cx = 614;
    d.cy = 348;
    // Assigning the style replaces the default as a whole, so each flag the window needs has to be
    // named here.
    d.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    d.controls = {
        {kNamesInstruction, Kind::Static,
         "FIRST, enter the names of the Religions and Ethnicities that will appear in the scenario.", 7, 7, 500, 9},
    };
    // Four columns of names, the last ending clear of the Apply button.
    const char* ordinals = "123456";
    // Religions fill the two left columns. The std::string around the caption is needed: adding a
    // char to a bare literal would move the pointer instead of appending the digit.
    for (int slot = 0; slot < 6; ++slot) {
        // Here the division picks the column and the remainder the row, so slots run downwards,
        // unlike the topic check boxes. Slot 4 gives x = 137, y = 36, which puts "Religion 5:" at
        // 144 and its edit box at 189.
        const int x = (slot / 3) * 137, y = 20 + (slot % 3) * 16;
        d.controls.push_back({mfc::kStaticId, Kind::Static, std::string("Religion ") + ordinals[slot] + ":", 7 + x,
                              y + 2, 45, 9});
        // The six ids from kFirstReligionEdit on belong to these boxes, so the slot can be
        // recovered from an id by subtraction.
        d.controls.push_back({kFirstReligionEdit + slot, Kind::Edit, "", 52 + x, y, 88, 12, ES_AUTOHSCROLL | WS_TABSTOP});
    }
    for (int slot = 0; slot < 6; ++slot) {
        // 274 is two column widths of 137, which starts the ethnicities in the third column. Slot
        // 5 gets x = 411, so its edit box runs from 463 to 551, 6 units short of Apply at 557.
        const int x = 274 + (slot / 3) * 137, y = 20 + (slot % 3) * 16;
        d.controls.push_back({mfc::kStaticId, Kind::Static, std::string("Ethnicity ") + ordinals[slot] + ":", 7 + x,
                              y + 2, 45, 9});
        d.controls.push_back(
            {kFirstEthnicityEdit + slot, Kind::Edit, "", 52 + x, y, 88, 12, ES_AUTOHSCROLL | WS_TABSTOP});
    }
    const std::vector<mfc::ControlResource> rest = {
        {kApplyNames, Kind::Button, "Apply", 557, 52, 50, 14, WS_TABSTOP},
        {kAttitudesInstruction, Kind::Static,
         "NEXT, set the Attitude that each entity below holds for all others.  Each cell reads \"row | column\": "
         "where the row of Ethnicity 1 meets the column of Religion 1, \"Admire | Detest\" means that Ethnicity 1 "
         "admires Religion 1 and Religion 1 detests Ethnicity 1.",
         7, 72, 540, 18},
        {kListAttitudes, Kind::Button, "List", 557, 74, 50, 14, WS_TABSTOP},
        {kAttitudeGrid, Kind::Grid, "", 7, 94, 600, 230, WS_TABSTOP},
        {IDOK, Kind::Button, "OK", 502, 329, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 557, 329, 50, 14, WS_TABSTOP},
    };
    d.controls.insert(d.controls.end(), rest.begin(), rest.end());
    return d;
}

mfc::DialogResource CultAttListTemplate()
{
    mfc::DialogResource d;
    d.id = int(kCultAttListDialog);
    d.caption = "Cultural Attitudes";
    d.cx = 192;
    d.cy = 209;
    // Unlike the attitudes dialog, this window can be resized and minimized, and WS_VISIBLE shows
    // it as soon as it is created.
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
    // The grid has the same id as the one in the Cultural Attitudes dialog. That works because an
    // id needs to be unique only within its own dialog, but a lookup must start from the right
    // window. The close button uses IDCANCEL, so Escape closes the window as well.
    d.controls = {
        {kOverviewCaption, Kind::Static,
         "Sortable by column\nAccept attitudes are not shown as they are the default", 7, 7, 178, 18},
        {kAttitudeGrid, Kind::Grid, "", 7, 30, 178, 152},
        {kOverviewUpdate, Kind::Button, "Update", 40, 188, 50, 14, WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Close", 102, 188, 50, 14, WS_TABSTOP},
    };
    return d;
}

mfc::DialogResource ObjectivesTemplate()
{
    mfc::DialogResource d;
    d.id = int(kObjectivesDialog);
    d.caption = "Objectives";
    d.cx = 659;
    d.cy = 370;
    // BS_OWNERDRAW is a button type, not an extra flag, so it can't be combined with another type
    // such as BS_DEFPUSHBUTTON. The dialog has to paint these buttons when it gets WM_DRAWITEM.
    const DWORD owner = BS_OWNERDRAW | WS_TABSTOP;
    const DWORD text = ES_AUTOHSCROLL | WS_TABSTOP;
    // Leaves out ES_WANTRETURN, unlike kMultiline: in these boxes Enter goes to the default button
    // and Ctrl+Enter breaks the line.
    const DWORD box = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
    // LBS_SORT keeps the objective list in alphabetical order, so a row's index can change when an
    // entry is added and doesn't give the order of creation. The script name is read-only and is
    // set through the "..." button's code.
    d.controls = {
        {mfc::kStaticId, Kind::Static,
         "To Add an Objective, type its description here, click Add, then enter its data on the right.", 7, 7, 200,
         18},
        {kNewObjectiveEdit, Kind::Edit, "", 7, 27, 160, 12, text},
        {kAddObjective, Kind::Button, "Add", 172, 26, 35, 14, owner},
        {mfc::kStaticId, Kind::Static, "List of Existing Objectives:", 7, 47, 200, 9},
        {kObjectiveList, Kind::ListBox, "", 7, 57, 200, 240,
         LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP},
        {mfc::kStaticId, Kind::Static, "To delete an existing Objective, select it above and click on the button below.",
         7, 300, 200, 18},
        {kDeleteObjective, Kind::Button, "Delete", 7, 320, 50, 14, owner},
        {kDescriptionLabel, Kind::Static, "Objective Description", 220, 7, 200, 9},
        {kObjectiveDescriptionEdit, Kind::Edit, "", 220, 17, 200, 12, text},
        {kScriptLabel, Kind::Static, "Lua Script Filename:", 220, 35, 200, 9},
        {kScriptEdit, Kind::Edit, "", 220, 45, 176, 12, ES_AUTOHSCROLL | ES_READONLY},
        {kScriptButton, Kind::Button, "...", 400, 45, 20, 12, owner},
        {kVictoryCheck, Kind::Button, "Objective is a Victory Condition", 220, 65, 200, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {kVictoryGroup, Kind::Button, "Victory Condition", 220, 80, 200, 250, BS_GROUPBOX},
        {kSuccessLabel, Kind::Static, "Success Text:", 227, 93, 180, 9},
        {kSuccessEdit, Kind::Edit, "", 227, 103, 186, 60, box},
        {kFailureLabel, Kind::Static, "Failure Text:", 227, 168, 180, 9},
        {kFailureEdit, Kind::Edit, "", 227, 178, 186, 60, box},
        {kAchievementLabel, Kind::Static, "Achievement Text:", 227, 243, 180, 9},
        {kAchievementEdit, Kind::Edit, "", 227, 253, 186, 50, box},
        {kGameEndingCheck, Kind::Button, "Game Ending Condition", 227, 310, 180, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {kPriorityLabel, Kind::Static, "Victory Condition Priority Order:", 435, 7, 217, 9},
        {kPriorityGrid, Kind::Grid, "", 435, 17, 217, 240, WS_TABSTOP},
        {kPriorityUp, Kind::Button, "Up", 435, 262, 50, 14, owner},
        {kPriorityDown, Kind::Button, "Down", 490, 262, 50, 14, owner},
        {kNoPriority, Kind::Button, "No Priority", 545, 262, 60, 14, owner},
        {kPriorityHelp, Kind::Static,
         "Select a Victory Condition and move it up for higher priority, down for lower priority.  Gray entries are "
         "non-prioritized victory conditions.",
         435, 282, 217, 27},
        {IDOK, Kind::Button, "OK", 547, 349, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 602, 349, 50, 14, WS_TABSTOP},
    };
    return d;
}

mfc::DialogResource TacticsTemplate()
{
    mfc::DialogResource d;
    d.id = int(kTacticsDialog);
    d.caption = "Tactics";
    // The grid ends at 263, the buttons fill 270 to 320, and the margin of 7 makes 327.
    d.cx = 327;
    d.cy = 431;
    d.controls = {
        {kTacticsGrid, Kind::Grid, "", 7, 7, 256, 417, WS_TABSTOP},
        {IDOK, Kind::Button, "OK", 270, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 270, 24, 50, 14, WS_TABSTOP},
    };
    return d;
}

struct GoalString {
    UINT id;
    const char* text;
};

// The id is the key under which a text is registered. The text of 3031 begins with a space because
// it is meant to follow a name.
const GoalString kGoalStrings[] = {
    {3021, "[enter background text]"},
    {3022, "[enter goal text]"},
    {3030, "Cultural Attitudes"},
    {3031, " name already in use."},
    {3114, "Source"},
    {3115, "Attitude"},
    {3116, "Target"},
    {3120, "Tactic"},
    {3121, "Enable"},
};

// A namespace-scope object, so it is constructed during start-up without a call from elsewhere.
// The order between source files is unspecified, so the lambda must not rely on resources another
// file registers. kGoalStrings holds constants and is ready before this runs.
const mfc::Registration goalRegistration([] {
    mfc::RegisterDialogResource(BackgroundGoalTemplate());
    mfc::RegisterDialogResource(CulturalAttitudesTemplate());
    mfc::RegisterDialogResource(CultAttListTemplate());
    mfc::RegisterDialogResource(ObjectivesTemplate());
    mfc::RegisterDialogResource(TacticsTemplate());
    for (const GoalString& s : kGoalStrings)
        mfc::RegisterString(s.id, s.text);
});

}  // namespace
