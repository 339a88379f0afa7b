// The Alliances dialog's template.
#include "editor/resources/AllianceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

// Builds the main dialog as one table of controls: the alliance list and its read-only summary in
// a left column 190 wide, and a frame for the property pages on the right. The style field keeps
// its default here, unlike the Description page, which has to be a child window.
void RegisterAlliancesDialog()
{
    using mfc::Kind;
    namespace ids = alliance_ids;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kAlliancesDialog);
    d.caption = "Alliances";
    d.cx = 780;
    d.cy = 520;
    d.font = "MS Sans Serif";
    const DWORD tree = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP;
    // Read-only edits still let the user select, copy and scroll the text, which a static label
    // would not, while typing is refused.
    const DWORD readOnly = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
    // Each row gives id, kind, text, x, y, width, height and, where needed, a style. A doubled
    // ampersand in a caption shows as one; a single one would mark a shortcut key. Labels under
    // mfc::kStaticId share that id and cannot be told apart by it, so a label that code must find
    // needs an id of its own. The one owner-drawn kBands button spans y 350 to 438, beside the
    // five labels at 352 to 424, so moving a label means redoing its drawing too.
    d.controls = {
        {IDOK, Kind::Button, "OK", 610, 500, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 670, 500, 50, 14, WS_TABSTOP},
        {ids::kBuildLabel, Kind::Static, "Build each desired Alliance by selecting it below and entering its data:", 6,
         6, 190, 20},
        {ids::kAllianceList, Kind::ListBox, "", 6, 28, 190, 50, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {ids::kDelete, Kind::Button, "Delete", 6, 82, 46, 14, WS_TABSTOP},
        {ids::kMembershipBox, Kind::Button, "MEMBERSHIP", 6, 100, 190, 210, BS_GROUPBOX},
        {ids::kLeaderLabel, Kind::Static, "Leader:", 12, 112, 40, 10},
        {ids::kLeaderName, Kind::Edit, "", 56, 110, 134, 12, readOnly},
        {ids::kGroupsLabel, Kind::Static, "Groups && Their Characters:", 12, 128, 178, 10},
        {ids::kGroupTree, Kind::Tree, "", 12, 140, 178, 80, tree},
        {ids::kCharactersLabel, Kind::Static, "Characters in Alliance:", 12, 224, 178, 10},
        {ids::kCharacterTree, Kind::Tree, "", 12, 236, 178, 68, tree},
        {ids::kAttributesBox, Kind::Button, "ATTRIBUTES && RESOURCES", 6, 314, 190, 196, BS_GROUPBOX},
        {mfc::kStaticId, Kind::Static,
         "Note: These are determined by the Alliance's member Groups and Characters, and cannot be edited here.", 12,
         326, 178, 20},
        {mfc::kStaticId, Kind::Static, "Public Influence:", 12, 352, 110, 10},
        {mfc::kStaticId, Kind::Static, "Domestic-Opinion Sensitivity:", 12, 370, 110, 10},
        {mfc::kStaticId, Kind::Static, "Foreign-Opinion Sensitivity:", 12, 388, 110, 10},
        {mfc::kStaticId, Kind::Static, "Violence Intolerance:", 12, 406, 110, 10},
        {mfc::kStaticId, Kind::Static, "Violence Unwillingness:", 12, 424, 110, 10},
        {ids::kBands, Kind::Button, "", 126, 350, 64, 88, BS_OWNERDRAW},
        {mfc::kStaticId, Kind::Static, "Money:", 12, 446, 60, 10},
        {ids::kMoney, Kind::Edit, "", 126, 444, 64, 12, readOnly},
        {mfc::kStaticId, Kind::Static, "People:", 12, 464, 60, 10},
        {ids::kPeople, Kind::Edit, "", 126, 462, 64, 12, readOnly},
        {ids::kBaseLabel, Kind::Static, "Regime Base Points:", 12, 482, 100, 10},
        {ids::kBasePoints, Kind::Edit, "", 126, 480, 64, 12, readOnly},
        {ids::kSheetFrame, Kind::Static, "", 210, 10, 560, 480, SS_BLACKFRAME},
    };
    // Registration comes last because d is a local: its id, size and controls must be complete by
    // this call.
    mfc::RegisterDialogResource(d);
}

// Builds the page from label and field pairs, three vertical sliders with a gauge beside each, and
// the symbol picker across the bottom.
void RegisterAllianceDescriptionPage()
{
    using mfc::Kind;
    namespace ids = alliance_ids;
    mfc::DialogResource d;
    d.id = int(ids::kDescriptionPage);
    d.caption = "Description";
    d.cx = 540;
    d.cy = 460;
    // A property page is shown inside its sheet, so its template needs the child style.
    d.style = WS_CHILD;
    // The user can pick from such a list but not type into it. The leader combo adds CBS_SORT, so
    // a row's position there follows the alphabet and not the order of insertion; code must not
    // treat the row number as a leader's index.
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    // A vertical trackbar has its minimum at the top, so code that wants up to mean more must
    // invert the position it reads and sets.
    const DWORD slider = TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP;
    // The order of rows matters for the threshold: UDS_AUTOBUDDY ties the spin control to the
    // control just before it, so kThresholdEdit must stay directly above kThresholdSpin.
    // UDS_SETBUDDYINT then writes the spin position into that edit. Each gauge sits 2 units inside
    // its slider's height at both ends, 30 to 146 against 28 to 148, so a change to one calls for
    // the same change to the other.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Name:", 6, 6, 70, 10},
        {ids::kNameEdit, Kind::Edit, "", 80, 4, 160, 12, edit},
        {mfc::kStaticId, Kind::Static, "Short Name:", 6, 24, 70, 10},
        {ids::kShortNameEdit, Kind::Edit, "", 80, 22, 160, 12, edit},
        {mfc::kStaticId, Kind::Static, "Acronym:", 6, 42, 70, 10},
        {ids::kAcronymEdit, Kind::Edit, "", 80, 40, 60, 12, edit},
        {mfc::kStaticId, Kind::Static, "Decision Making Style:", 6, 60, 72, 10},
        {ids::kStyleCombo, Kind::ComboBox, "", 80, 58, 160, 80, list},
        {mfc::kStaticId, Kind::Static, "Leader:", 6, 78, 70, 10},
        {ids::kLeaderCombo, Kind::ComboBox, "", 80, 76, 160, 100, list | CBS_SORT},
        {mfc::kStaticId, Kind::Static, "Notes:", 6, 96, 70, 10},
        {ids::kNotesEdit, Kind::Edit, "", 6, 108, 234, 80,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {ids::kThresholdLabel, Kind::Static, "Collapse Threshold:", 6, 196, 70, 10},
        {ids::kThresholdEdit, Kind::Edit, "", 80, 194, 36, 12, edit},
        {ids::kThresholdSpin, Kind::UpDown, "", 116, 194, 10, 12, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
        {ids::kPointsLabel, Kind::Static, "(Base Points)", 130, 196, 60, 10},
        {mfc::kStaticId, Kind::Button, "COMMUNICATIONS", 250, 4, 170, 150, BS_GROUPBOX},
        {mfc::kStaticId, Kind::Static, "Efficiency", 258, 16, 70, 10},
        {ids::kEfficiencySlider, Kind::Trackbar, "", 258, 28, 20, 120, slider},
        {ids::kEfficiencyGauge, Kind::Button, "", 280, 30, 56, 116, BS_OWNERDRAW},
        {mfc::kStaticId, Kind::Static, "Security", 340, 16, 70, 10},
        {ids::kSecuritySlider, Kind::Trackbar, "", 340, 28, 20, 120, slider},
        {ids::kSecurityGauge, Kind::Button, "", 362, 30, 54, 116, BS_OWNERDRAW},
        {ids::kPostureLabel, Kind::Static, "Regime's Posture Towards this Alliance", 430, 4, 100, 20},
        {ids::kPostureSlider, Kind::Trackbar, "", 430, 28, 20, 120, slider},
        {ids::kPostureGauge, Kind::Button, "", 452, 30, 80, 116, BS_OWNERDRAW},
        {ids::kFocusLabel, Kind::Static, "Regime's Initial Focus on this Alliance:", 250, 162, 150, 10},
        {ids::kFocusCombo, Kind::ComboBox, "", 400, 160, 100, 80, list},
        {mfc::kStaticId, Kind::Button, "SYMBOL", 6, 220, 526, 230, BS_GROUPBOX},
        {mfc::kStaticId, Kind::Static, "Click on the desired icon:", 14, 232, 150, 10},
        {ids::kSymbolList, Kind::ListView, "", 14, 244, 400, 200, LVS_ICON | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
        {ids::kSelectionLabel, Kind::Static, "Selection", 424, 244, 40, 10},
        {ids::kArrowLabel, Kind::Static, "-------->", 424, 256, 40, 10},
        {ids::kSymbolPicture, Kind::Static, "", 470, 250, 23, 23, SS_BLACKFRAME},
    };
    mfc::RegisterDialogResource(d);
}

// The functions above have internal linkage and are called only from this lambda, so a new
// template must be added here to be registered. The object is built during static initialization,
// whose order across source files is not fixed, so the functions should not rely on another file's
// run-time initialized data.
const mfc::Registration allianceResourcesRegistration([] {
    RegisterAlliancesDialog();
    RegisterAllianceDescriptionPage();
});

}  // namespace
