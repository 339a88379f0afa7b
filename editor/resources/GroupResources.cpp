// The Groups dialog's template and those of its own pages: Description,
// Affiliated Map Features and Training.
#include <string>

#include "editor/resources/GroupIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

// Describes the Groups dialog and three child pages, Description, Affiliated Map Features and
// Training, and registers each template. Each function builds its own local DialogResource and
// registers it itself, so they share nothing but the ids and can run in any order.
// groupResourcesRegistration passes the lambda that calls all four during static initialization.
// Ids such as 1386 to 1388 occur both in the dialog and on the Description page with different
// meanings, so a control must be looked up in the window that owns it.
void RegisterGroupsDialog()
{
    using mfc::Kind;
    using namespace group_ids;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kGroupsDialog);
    d.caption = "Groups";
    // The sheet frame spans 210 to 806, and 8 more units give the width of 814. At 596 by 380 the
    // frame is larger than the pages, which are 580 by 340; enlarging a page means checking the
    // frame and this size too.
    d.cx = 814;
    d.cy = 419;
    // Dialog units are measured from the font, so another font or size would rescale the whole
    // layout. The page templates below set no font and keep the default of DialogResource.
    d.font = "MS Sans Serif";
    const DWORD owner = BS_OWNERDRAW | WS_TABSTOP;
    // The member, leader and allegiance boxes are read-only edits rather than statics, so their
    // text can still be selected and copied; having no WS_TABSTOP, they are skipped by the Tab
    // key. LBS_SORT orders the groups by name, so a list index is not a stable key for a group.
    d.controls = {
        {IDOK, Kind::Button, "OK", 640, 400, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 700, 400, 50, 14, WS_TABSTOP},
        {kCreateLabel, Kind::Static,
         "To create a new Group, enter its name here, click Add, then enter its data on the right.", 6, 6, 190, 20},
        {kNewName, Kind::Edit, "", 6, 28, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {kAdd, Kind::Button, "Add", 150, 27, 46, 14, owner},
        {kListLabel, Kind::Static, "List of existing Groups:", 6, 46, 190, 10},
        {kGroupList, Kind::ListBox, "", 6, 58, 190, 130, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {kDeleteLabel, Kind::Static,
         "To delete an existing Group, select its name above and click on the button below.", 6, 192, 190, 20},
        {kDelete, Kind::Button, "Delete", 6, 214, 46, 14, owner},
        {mfc::kStaticId, Kind::Button, "MEMBERSHIP", 6, 234, 190, 150, BS_GROUPBOX},
        {mfc::kStaticId, Kind::Static,
         "NOTE:  This is determined by  assigning Characters to the Group, and cannot be edited here. ", 12, 246,
         178, 20},
        {kMembersText, Kind::Edit, "", 12, 268, 178, 50,
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER},
        {mfc::kStaticId, Kind::Static, "Leader:", 12, 324, 40, 10},
        {kLeaderPicture, Kind::Static, "", 12, 336, 44, 40, SS_BLACKFRAME},
        {kLeaderName, Kind::Edit, "", 62, 336, 128, 12, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
        {kSheetFrame, Kind::Static, "", 210, 10, 596, 380, SS_BLACKFRAME},
        {mfc::kStaticId, Kind::Static, "Allegiance To:", 6, 388, 60, 10},
        {kAllegianceText, Kind::Edit, "", 6, 400, 190, 12, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    };
    mfc::RegisterDialogResource(d);
}

void RegisterGroupDescriptionPage()
{
    using mfc::Kind;
    using namespace group_ids;
    mfc::DialogResource d;
    d.id = int(kDescriptionPage);
    d.caption = "Description";
    d.cx = 580;
    d.cy = 340;
    // WS_CHILD alone makes the page a borderless window inside a parent. Such a page has no title
    // bar; a property sheet takes the text of the page's tab from the caption.
    d.style = WS_CHILD;
    // CBS_DROPDOWNLIST lets the user pick an entry but not type one. The height given for a combo
    // box below, such as 160, covers the opened list, not just the closed field.
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    // A vertical Win32 trackbar has its minimum at the top, so code that wants high values at the
    // top has to invert the position.
    const DWORD slider = TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP;
    // UDS_AUTOBUDDY attaches the spin control to the control created just before it, and
    // UDS_SETBUDDYINT writes the number into that control.
    const DWORD spin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT;
    // Keep each spin control directly after its edit box: a label put between kMoneyEdit and
    // kMoneySpin would become the buddy and receive the number. The gauges are owner-drawn buttons
    // without a tab stop, so the keyboard reaches the slider beside each one and the parent paints
    // the gauge.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Category:", 6, 6, 60, 10},
        {kCategoryCombo, Kind::ComboBox, "", 70, 4, 120, 160, list},
        {kCategoryPicture, Kind::Static, "", 196, 2, 22, 22, SS_BLACKFRAME},
        {mfc::kStaticId, Kind::Static, "Name:", 6, 30, 60, 10},
        {kNameEdit, Kind::Edit, "", 70, 28, 150, 12, edit},
        {mfc::kStaticId, Kind::Static, "Short Name:", 6, 48, 60, 10},
        {kShortNameEdit, Kind::Edit, "", 70, 46, 150, 12, edit},
        {mfc::kStaticId, Kind::Static, "Acronym:", 6, 66, 60, 10},
        {kAcronymEdit, Kind::Edit, "", 70, 64, 60, 12, edit},
        {mfc::kStaticId, Kind::Static, "Gender that comprises at least 75% of the Group:", 6, 84, 214, 10},
        {kGenderCombo, Kind::ComboBox, "", 70, 96, 150, 60, list},
        {mfc::kStaticId, Kind::Static, "Majority Religion:", 6, 116, 62, 10},
        {kReligionCombo, Kind::ComboBox, "", 70, 114, 150, 100, list},
        {mfc::kStaticId, Kind::Static, "Majority Ethnicity:", 6, 134, 62, 10},
        {kEthnicityCombo, Kind::ComboBox, "", 70, 132, 150, 100, list},
        {mfc::kStaticId, Kind::Static, "Majority Age Group:", 6, 152, 62, 10},
        {kAgeCombo, Kind::ComboBox, "", 70, 150, 150, 60, list},
        {mfc::kStaticId, Kind::Static, "Notes:", 6, 172, 60, 10},
        {kNotesEdit, Kind::Edit, "", 6, 184, 214, 80,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {mfc::kStaticId, Kind::Static, "Enthusiasm:", 232, 6, 70, 10},
        {kEnthusiasmSlider, Kind::Trackbar, "", 232, 18, 20, 120, slider},
        {kEnthusiasmGauge, Kind::Button, "", 254, 20, 48, 116, BS_OWNERDRAW},
        {mfc::kStaticId, Kind::Static, "Fear:", 310, 6, 70, 10},
        {kFearSlider, Kind::Trackbar, "", 310, 18, 20, 120, slider},
        {kFearGauge, Kind::Button, "", 332, 20, 48, 116, BS_OWNERDRAW},
        {kOriginGroup, Kind::Button, "Domestic/Foreign", 232, 146, 216, 50, BS_GROUPBOX},
        {kForeignCheck, Kind::Button, "Foreign", 240, 158, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {group_ids::kCountryLabel, Kind::Static, "Country Name:", 240, 174, 56, 10},
        {group_ids::kCountryEdit, Kind::Edit, "", 298, 172, 140, 12, edit},
        {kLockCheck, Kind::Button, "Lock Allegiance", 232, 204, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {mfc::kStaticId, Kind::Button, "Resources", 460, 6, 110, 80, BS_GROUPBOX},
        {mfc::kStaticId, Kind::Static, "Money:", 468, 20, 40, 10},
        {kMoneyEdit, Kind::Edit, "", 520, 18, 36, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {kMoneySpin, Kind::UpDown, "", 556, 18, 10, 12, spin},
        {mfc::kStaticId, Kind::Static, "People:", 468, 38, 40, 10},
        {kPeopleEdit, Kind::Edit, "", 520, 36, 36, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {kPeopleSpin, Kind::UpDown, "", 556, 36, 10, 12, spin},
        {mfc::kStaticId, Kind::Static, "Regime Base Points:", 468, 56, 50, 18},
        {kBaseEdit, Kind::Edit, "", 520, 56, 36, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {kBaseSpin, Kind::UpDown, "", 556, 56, 10, 12, spin},
    };
    mfc::RegisterDialogResource(d);
}

void RegisterFeaturesPage()
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(group_ids::kFeaturesPage);
    d.caption = "Affiliated Map Features";
    d.cx = 580;
    d.cy = 340;
    d.style = WS_CHILD;
    // TVS_CHECKBOXES makes the tree draw a check box beside its items and keep the check as the
    // item's state image, so the checks are read from the tree items and not from separate
    // controls.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "To select each feature, click in its checkbox.", 8, 6, 300, 10},
        {group_ids::kFeatureTree, Kind::Tree, "", 8, 20, 300, 280,
         TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | WS_BORDER | WS_TABSTOP},
        {group_ids::kFeatureNote, Kind::Static,
         "Map Features with no values defined are disabled here.  Go to Map Features page.", 8, 306, 300, 20},
    };
    mfc::RegisterDialogResource(d);
}

void RegisterTrainingPage()
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(group_ids::kTrainingPage);
    d.caption = "Training";
    d.cx = 580;
    d.cy = 340;
    d.style = WS_CHILD;
    // Parallel to kTrainingSliders and kTrainingGauges: entry i labels slider i and gauge i, so
    // the three must be reordered together.
    const char* labels[4] = {"Nonviolent Intervention", "Support && Logistics", "Repression", "Political"};
    for (int i = 0; i < 4; ++i) {
        // Columns are 110 apart. For i = 2 x is 228, which places "Repression" above slider 1449
        // and gauge 1450; the last gauge runs from 360 to 420, well inside the page width of 580.
        const int x = 8 + i * 110;
        d.controls.push_back({mfc::kStaticId, Kind::Static, labels[i], x, 6, 100, 10});
        d.controls.push_back({group_ids::kTrainingSliders[i], Kind::Trackbar, "", x, 18, 20, 120,
                              TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP});
        d.controls.push_back({group_ids::kTrainingGauges[i], Kind::Button, "", x + 22, 20, 60, 116, BS_OWNERDRAW});
    }
    mfc::RegisterDialogResource(d);
}

// Runs at start-up like any namespace-scope object. A new page needs its own call here, or its
// template is never registered.
const mfc::Registration groupResourcesRegistration([] {
    RegisterGroupsDialog();
    RegisterGroupDescriptionPage();
    RegisterFeaturesPage();
    RegisterTrainingPage();
});

}  // namespace
