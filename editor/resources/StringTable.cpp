// The editor's string table. The framework's own texts come first; the
// editor's messages and labels (3000 on) join as the screens that quote
// them are built.
#include "platform/mfc/MfcResources.h"

namespace {

// Holds the editor's texts as pairs of id and literal and passes each pair to mfc::RegisterString
// during static initialisation. Screens can then quote a text by number, as the policy sheet does
// for its caption with 3005. The framework's own two texts use MFC's ids, the rest start at 3000.
// The document string is not among them; it is registered together with the frame's menu and keys.
struct Entry {
    UINT id;
    const char* text;
};

// Many texts are fragments that leave room for a name, such as 3003 "The city " and 3004 " has not
// been linked to a layout file yet.", so their leading and trailing spaces are part of the wording
// and must be kept. Placeholders differ: %1 is MFC's mark for an inserted string, while %d in 3100
// is a printf-style number, and neither can replace the other. Entries are grouped by screen and
// not sorted, so search the whole table before giving out a new id; no id appears twice at
// present.
const Entry kStrings[] = {
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    // Worklist texts.
    {3000, "No demographics values entered for "},
    {3001, " yet."},
    {3002, "No values entered for "},
    {3003, "The city "},
    {3004, " has not been linked to a layout file yet."},
    {3005, "Policies"},
    {3007, "Status Quo"},
    {3011, "Policy Preferences"},
    {3008, "General Public"},
    {3009, "General public group values have not been entered yet."},
    {3014, " custom policy added. "},
    {3015, " alliance"},
    {3016, " group"},
    {3017, " character"},
    {3018, " needs policy preferences set for it."},
    // The policy pages.
    {3034, " (Active)"},
    {3100, "Only %d key policies are allowed per Alliance, Group, or Character."},
    {3102, "Custom Policy"},
    {3103, "New policy must have a name."},
    {3104, " already exists."},
    {3105, "New policy must have a category."},
    {3106, "Category "},
    {3107, " already has max of "},
    {3108, " custom"},
    {3109, " policies"},
    {3110, "No more custom policies allowed."},
    {3111, "Can't delete the add row"},
    {3112, "Select an entire row to delete it"},
    {3113, "Policy must have a name"},
    {3117, "Name"},
    {3118, "Category"},
    {3119, "Tooltip"},
    // The main form's placeholders.
    {3019, "[enter scenario description (for main menu screen)]"},
    {3020, "[enter title of scenario]"},
    {3023, "Open Scenario"},
    {3024, "If choosing a csv file, you must choose Scenario.csv"},
    {3032, " map feature yet."},
    // Start-up settings.
    {3037, "Plotforge.ini"},
    {3038, "ApplicationSettings"},
    {3039, "GameDirectory"},
    {3040, "CurrentScenarioDirectory"},
    // Reconciliation with the maps.
    {3042, "The building "},
    {3043, "The group "},
    {3044, "The character "},
    {3045, "The neighborhood "},
    {3046, " no longer exists.  It was probably removed by the Blockwright. The parameter values for it have been discarded."},
    {3047, " was affiliated with the "},
    {3048, " building, which no longer exists."},
    {3049, " starting location was the "},
    {3050, "Building Missing"},
    {3051, "Neighborhood Missing"},
    {3052, "The region "},
    {3053, "The map feature "},
    {3054, "Region Missing"},
    {3055, "Map Feature Missing"},
    {3056, " no longer exists.  It was probably removed by the Realmwright. The parameter values for it have been discarded."},
    {3060, " in "},
    {3067, " is not associated with any region.  Perhaps its region was deleted in the realmwright."},
    {3068, " map feature, which no longer exists."},
    {3069, "City Missing"},
    {3071, "There is no scenario path selected for the game yet.  Select a national map, or a city map if a city only scenario."},
    {3072, " is not a directory the game will be able to find."},
    {3073, "Save Scenario"},
    {3086, "Image filename not selected for "},
    {3087, "No Lua script selected for "},
    {3088, "No portrait selected for "},
    {3089, "No symbol selected for "},
    {3090, "No group category selected for "},
    {3091, "No starting location for "},
    {3092, "No group assignment for "},
    {3094, " is not a .ntl national map file"},
    {3096, "National Map Browse"},
    {3097, "No building affiliation for "},
    {3098, " leader "},
    {3099, " is not a group leader."},
    {3101, "No short name selected for "},
    {3122, "None"},
    // The actor dialogs and their pages.
    {3010, "Manifesto"},
    {3012, "Set the selected Character's Support levels for each Alliance:"},
    {3064, " is already a character name."},
    {3066, "Adding Character"},
    {3013, "Set the selected Group's Support levels for each Alliance:"},
    {3063, " is already a group name."},
    {3065, "Adding Group"},
    {3077, "Icon Selection"},
    {3083, "This symbol already used by "},
    {3080, "This portrait already used by "},
    {3084, "Mimic Group"},
    {3085, "Mimic Group Leader"},
};

// The table holds just numbers and pointers to literals, so it is constant-initialised and
// complete before this object is built, whatever order the source files start in. The literals
// last as long as the program, so a pointer to one stays valid after the loop.
const mfc::Registration registration([] {
    // Walks the array itself and not a separate count, so a new entry needs no other change.
    for (const Entry& e : kStrings)
        mfc::RegisterString(e.id, e.text);
});

}  // namespace
