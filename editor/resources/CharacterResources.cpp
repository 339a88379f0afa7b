// The Characters dialog's template and those of the actor pages: Manifesto,
// Support, Attributes, Description, Location and membership, Competencies.
#include <string>

#include "editor/resources/CharacterIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

// Fills the template with the list of characters and its Add and Delete buttons on the left and a
// frame for the property pages on the right. The frame ends at y 430, which leaves room for OK and
// Cancel at 448.
void RegisterCharactersDialog()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kCharactersDialog);
    d.caption = "Characters";
    d.cx = 818;
    d.cy = 469;
    d.font = "MS Sans Serif";
    // Used for Add and Delete. Windows does not paint an owner-drawn button; it asks the parent
    // to, so the dialog must handle the drawing or the buttons stay blank. The button type is a
    // single value and not a set of flags, so BS_DEFPUSHBUTTON or another type cannot be or-ed in.
    const DWORD owner = BS_OWNERDRAW | WS_TABSTOP;
    // The character list has LBS_SORT, so adding or renaming an entry can shift the rows after it.
    // Code must tie a row to its character by something other than the row number. LBS_NOTIFY is
    // what makes the list report selection changes to the dialog.
    d.controls = {
        {IDOK, Kind::Button, "OK", 640, 448, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, Kind::Button, "Cancel", 700, 448, 50, 14, WS_TABSTOP},
        {kCreateLabel, Kind::Static,
         "To create a new Character, enter his/her name here, click Add, then enter his/her data on the right.", 6, 6,
         190, 28},
        {kNewName, Kind::Edit, "", 6, 36, 140, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {kAdd, Kind::Button, "Add", 150, 35, 46, 14, owner},
        {kListLabel, Kind::Static, "List of Existing Characters:", 6, 56, 190, 10},
        {kCharacterList, Kind::ListBox, "", 6, 68, 190, 180, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {kDeleteLabel, Kind::Static,
         "To delete an existing Character, select the name above and click on the button below.", 6, 252, 190, 20},
        {kDelete, Kind::Button, "Delete", 6, 274, 46, 14, owner},
        {kFeaturesLabel, Kind::Static, "Affiliated Map Feature(s):", 6, 296, 190, 10},
        {mfc::kStaticId, Kind::Static,
         "NOTE:  This is determined by the Group the Character is assigned to and cannot be edited here.", 6, 308, 190,
         20},
        {kFeaturesText, Kind::Edit, "", 6, 330, 190, 60,
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER},
        {kSheetFrame, Kind::Static, "", 210, 10, 600, 420, SS_BLACKFRAME},
        {mfc::kStaticId, Kind::Static, "Allegiance To:", 6, 398, 60, 10},
        {kAllegianceText, Kind::Edit, "", 6, 410, 190, 12, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    };
    mfc::RegisterDialogResource(d);
}

// A page with a frame that marks an area and one button below it: the frame ends at y 272 and the
// button starts at 280.
void RegisterManifestoPage()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(kManifestoPage);
    d.caption = "Manifesto";
    d.cx = 560;
    d.cy = 300;
    d.style = WS_CHILD;
    d.controls = {
        {kManifestoFrame, Kind::Static, "", 13, 10, 540, 262, SS_BLACKFRAME},
        {kMimic, Kind::Button, "Mimic", 13, 280, 90, 14, WS_TABSTOP},
    };
    mfc::RegisterDialogResource(d);
}

// Builds the page in a loop, one group box per slot, so that the four slots have the same layout.
// The ids come from the slot-indexed arrays, which must keep at least four entries, and eight for
// the sliders.
void RegisterSupportPage()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(kSupportPage);
    d.caption = "Support";
    d.cx = 540;
    d.cy = 300;
    d.style = WS_CHILD;
    // The heading has no text here, so it stays blank until code sets it by its id.
    d.controls.push_back({kSupportHeading, Kind::Static, "", 8, 6, 500, 10});
    // Indexed by slot like kSupportFrames and kIdeologyBoxes; a change of order here must be made
    // in those arrays too.
    const char* frames[4] = {"REGIME", "MOVEMENT", "ALLIANCE 3", "ALLIANCE 4"};
    for (int s = 0; s < 4; ++s) {
        // The slots start at 8, 138, 268 and 398. A box is 124 wide, which leaves a gap of 6, and
        // the last one ends at 522, inside the page's 540.
        const int x = 8 + s * 130;
        d.controls.push_back({kSupportFrames[s], Kind::Button, frames[s], x, 20, 124, 270, BS_GROUPBOX});
        for (int r = 0; r < 2; ++r) {
            // Two sliders per slot, legitimacy first. Slot 2 with r = 1 gives index 5, which is id
            // 1407, and its gauge is then 1408.
            const int slider = kSupportSliders[2 * s + r];
            // The second column starts 60 to the right of the first. Its gauge ends at x + 64 + 22
            // + 34 = x + 120, just inside the 124 of the group box.
            const int cx = x + 4 + r * 60;
            d.controls.push_back({mfc::kStaticId, Kind::Static, r == 0 ? "Legitimacy" : "Financial Gain", cx, 32, 58, 10});
            d.controls.push_back({slider, Kind::Trackbar, "", cx, 44, 20, 200, TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP});
            // The gauge takes the id after its slider's. This works only while the ids in
            // kSupportSliders are at least 2 apart; two neighbouring numbers would give a gauge
            // and a slider the same id.
            d.controls.push_back({slider + 1, Kind::Button, "", cx + 22, 46, 34, 196, BS_OWNERDRAW});
        }
        // An id must be unique within the page, so only the first slot's label gets
        // kIdeologyLabel. The other three share the static id and cannot be reached one by one.
        d.controls.push_back({s == 0 ? kIdeologyLabel : mfc::kStaticId, Kind::Static, "Ideology:", x + 4, 266, 40, 10});
        d.controls.push_back({kIdeologyBoxes[s], Kind::Edit, "", x + 46, 264, 30, 12, ES_READONLY | WS_BORDER});
    }
    mfc::RegisterDialogResource(d);
}

// Lays out the nine attributes in a grid, with a label, a slider and a gauge for each. One index
// runs through the names and three id arrays, so an attribute added to one must be added at the
// same place in the others and the loop bound raised.
void RegisterAttributesPage()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(kAttributesPage);
    d.caption = "Attributes";
    d.cx = 539;
    d.cy = 294;
    d.style = WS_CHILD;
    // In attribute order, matching kAttributeSliders: the name at index 4 labels slider 1428 and
    // gauge 1429.
    const char* names[9] = {"Economic Well-Being",          "Sense of Civic Duty",         "Violence Intolerance",
                            "Violence Unwillingness",       "Public Influence",            "Domestic-Opinion Sensitivity",
                            "Foreign-Opinion Sensitivity",  "Ambition",                    "Will"};
    for (int i = 0; i < 9; ++i) {
        // Five to a row, so four fall in the second. Index 7 is column 2 of row 1, which gives x =
        // 6 + 2 * 106 = 218 and y = 6 + 144 = 150. The last column ends at 534 of 539 and the
        // second row at 288 of 294, so a tenth attribute would still fit but a third row would
        // not.
        const int x = 6 + (i % 5) * 106;
        const int y = 6 + (i / 5) * 144;
        d.controls.push_back({kAttributeLabels[i], Kind::Static, names[i], x, y, 104, 10});
        d.controls.push_back({kAttributeSliders[i], Kind::Trackbar, "", x, y + 12, 20, 126, TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP});
        // The gauge id is read from its own array here, where the Support page adds 1 to the
        // slider's id.
        d.controls.push_back({kAttributeGauges[i], Kind::Button, "", x + 22, y + 14, 78, 122, BS_OWNERDRAW});
    }
    mfc::RegisterDialogResource(d);
}

// Builds the page in three columns: text fields and combo boxes, then sliders and the foreign and
// allegiance settings, then the portrait picker.
void RegisterDescriptionPage()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(kDescriptionPage);
    d.caption = "Description";
    d.cx = 600;
    d.cy = 354;
    d.style = WS_CHILD;
    // None of these combo boxes is sorted, so rows keep the order in which code inserts them.
    // Adding CBS_SORT would break code that uses the row number as a value.
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const DWORD slider = TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP;
    // The group box around the foreign check and the country edit is only a drawn frame. The
    // controls inside it are its siblings, so hiding or disabling the box leaves them as they
    // were, and each must be handled by its own id. kPortraitNote is blank until code gives it a
    // text.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Name:", 6, 6, 60, 10},
        {kNameEdit, Kind::Edit, "", 70, 4, 150, 12, edit},
        {mfc::kStaticId, Kind::Static, "Title:", 6, 24, 60, 10},
        {kTitleEdit, Kind::Edit, "", 70, 22, 150, 12, edit},
        {mfc::kStaticId, Kind::Static, "Group Category:", 6, 46, 60, 10},
        {kCategoryCombo, Kind::ComboBox, "", 70, 44, 110, 120, list},
        {kCategoryPicture, Kind::Static, "", 186, 42, 22, 22, SS_BLACKFRAME},
        {mfc::kStaticId, Kind::Static, "Gender:", 6, 70, 60, 10},
        {kGenderCombo, Kind::ComboBox, "", 70, 68, 110, 60, list},
        {mfc::kStaticId, Kind::Static, "Religion:", 6, 92, 60, 10},
        {kReligionCombo, Kind::ComboBox, "", 70, 90, 110, 100, list},
        {mfc::kStaticId, Kind::Static, "Ethnicity:", 6, 114, 60, 10},
        {kEthnicityCombo, Kind::ComboBox, "", 70, 112, 110, 100, list},
        {mfc::kStaticId, Kind::Static, "Age Group:", 6, 136, 60, 10},
        {kAgeCombo, Kind::ComboBox, "", 70, 134, 110, 60, list},
        {mfc::kStaticId, Kind::Static, "Leadership Style:", 6, 158, 60, 10},
        {kStyleCombo, Kind::ComboBox, "", 70, 156, 110, 60, list},
        {mfc::kStaticId, Kind::Static, "Notes:", 6, 182, 60, 10},
        {kNotesEdit, Kind::Edit, "", 6, 194, 214, 80,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {mfc::kStaticId, Kind::Static, "Public Profile:", 230, 6, 70, 10},
        {kProfileSlider, Kind::Trackbar, "", 230, 18, 20, 120, slider},
        {kProfileGauge, Kind::Button, "", 252, 20, 48, 116, BS_OWNERDRAW},
        {mfc::kStaticId, Kind::Static, "Enthusiasm:", 304, 6, 70, 10},
        {kEnthusiasmSlider, Kind::Trackbar, "", 304, 18, 20, 120, slider},
        {kEnthusiasmGauge, Kind::Button, "", 326, 20, 48, 116, BS_OWNERDRAW},
        {mfc::kStaticId, Kind::Static, "Fear:", 378, 6, 70, 10},
        {kFearSlider, Kind::Trackbar, "", 378, 18, 20, 120, slider},
        {kFearGauge, Kind::Button, "", 400, 20, 48, 116, BS_OWNERDRAW},
        {kOriginGroup, Kind::Button, "Domestic/Foreign", 230, 146, 216, 50, BS_GROUPBOX},
        {kForeignCheck, Kind::Button, "Foreign", 238, 158, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {kCountryLabel, Kind::Static, "Country Name:", 238, 174, 56, 10},
        {kCountryEdit, Kind::Edit, "", 296, 172, 140, 12, edit},
        {kLockCheck, Kind::Button, "Lock Allegiance", 230, 204, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {kFilterLabel, Kind::Static, "Filter By:", 456, 6, 40, 10},
        {kFilterCombo, Kind::ComboBox, "", 500, 4, 90, 60, list},
        {kPortraitGrid, Kind::Grid, "", 456, 20, 134, 230, WS_BORDER | WS_TABSTOP},
        {kSelectionLabel, Kind::Static, "Selection:", 456, 256, 40, 10},
        {kSelectionPicture, Kind::Static, "", 500, 256, 44, 40, SS_BLACKFRAME},
        {kPortraitNote, Kind::Static, "", 230, 236, 220, 20},
    };
    mfc::RegisterDialogResource(d);
}

// Puts the starting status on the left, the tree of locations in the middle and the tree of groups
// on the right, with the leader check box under the groups it refers to.
void RegisterLocationPage()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(kLocationPage);
    d.caption = "Location && Membership";
    d.cx = 560;
    d.cy = 330;
    d.style = WS_CHILD;
    // Shared by both trees. TVS_SHOWSELALWAYS keeps the selected item marked when the focus moves
    // away, for instance to the leader check box.
    const DWORD tree = TVS_CHECKBOXES | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                       WS_BORDER | WS_TABSTOP;
    // WS_GROUP on the first radio button opens the group, and the four after it join because they
    // lack that style, so checking one clears the others. Keep the five rows together with
    // kAvailableRadio first; another radio button added further down without WS_GROUP would become
    // part of the same choice.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Starting Status and Location:", 6, 6, 200, 10},
        {kAvailableRadio, Kind::Button, "Available", 6, 20, 120, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {kJailRadio, Kind::Button, "Starts in Jail", 6, 32, 120, 10, BS_AUTORADIOBUTTON},
        {kExileRadio, Kind::Button, "Starts in Exile", 6, 44, 120, 10, BS_AUTORADIOBUTTON},
        {kHouseArrestRadio, Kind::Button, "Starts under House Arrest", 6, 56, 120, 10, BS_AUTORADIOBUTTON},
        {kMissingRadio, Kind::Button, "Starts Missing", 6, 68, 120, 10, BS_AUTORADIOBUTTON},
        {kEventOnlyCheck, Kind::Button, "Appears only via an Event", 6, 84, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {kLocationNote, Kind::Static,
         "Map Features with no values defined are disabled here.  Go to Map Features page.", 6, 100, 120, 60},
        {kLocationTree, Kind::Tree, "", 132, 6, 200, 316, tree},
        {mfc::kStaticId, Kind::Static, "Group Membership:", 340, 6, 200, 10},
        {kGroupTree, Kind::Tree, "", 340, 20, 210, 280, tree},
        {kGroupLeaderCheck, Kind::Button, "Chosen Group's Leader", 340, 306, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    };
    mfc::RegisterDialogResource(d);
}

// Lists the 18 check boxes under their headings, in two columns.
void RegisterCompetenciesPage()
{
    using mfc::Kind;
    using namespace character_ids;
    mfc::DialogResource d;
    d.id = int(kCompetenciesPage);
    d.caption = "Competencies";
    d.cx = 309;
    d.cy = 346;
    d.style = WS_CHILD;
    const DWORD box = BS_AUTOCHECKBOX | WS_TABSTOP;
    // The ids are written as numbers and must agree with kSkillBoxes, which links each box to its
    // skill table entry. No box has 1484; the table holds 0 at that place. Rows follow the page's
    // layout and not the table: Technology, 1491, closes the Miscellaneous group here but stands
    // fourth in kSkillBoxes.
    d.controls = {
        {mfc::kStaticId, Kind::Button, "Skills", 6, 6, 296, 200, BS_GROUPBOX},
        {mfc::kStaticId, Kind::Static, "Communications", 14, 18, 130, 10},
        {1479, Kind::Button, "Public Speaking", 20, 30, 120, 10, box},
        {1480, Kind::Button, "Negotiation", 20, 42, 120, 10, box},
        {1481, Kind::Button, "Writing", 20, 54, 120, 10, box},
        {mfc::kStaticId, Kind::Static, "Business/Professional", 14, 70, 130, 10},
        {1482, Kind::Button, "Fundraising", 20, 82, 120, 10, box},
        {1483, Kind::Button, "Finance Security", 20, 94, 120, 10, box},
        {mfc::kStaticId, Kind::Static, "Leadership", 160, 18, 130, 10},
        {1485, Kind::Button, "Training", 166, 30, 120, 10, box},
        {1486, Kind::Button, "Organizing", 166, 42, 120, 10, box},
        {1487, Kind::Button, "Crisis Management", 166, 54, 120, 10, box},
        {mfc::kStaticId, Kind::Static, "Miscellaneous", 160, 70, 130, 10},
        {1488, Kind::Button, "Construction", 166, 82, 120, 10, box},
        {1489, Kind::Button, "Weapons Usage", 166, 94, 120, 10, box},
        {1490, Kind::Button, "Interrogation", 166, 106, 120, 10, box},
        {1491, Kind::Button, "Technology", 166, 118, 120, 10, box},
        {mfc::kStaticId, Kind::Button, "Personal Qualities", 6, 212, 296, 120, BS_GROUPBOX},
        {1492, Kind::Button, "Charisma", 20, 226, 120, 10, box},
        {1493, Kind::Button, "Empathy", 20, 238, 120, 10, box},
        {1494, Kind::Button, "Intelligence", 20, 250, 120, 10, box},
        {1495, Kind::Button, "Vision", 166, 226, 120, 10, box},
        {1496, Kind::Button, "Creativity", 166, 238, 120, 10, box},
        {1497, Kind::Button, "Street Smarts", 166, 250, 120, 10, box},
    };
    mfc::RegisterDialogResource(d);
}

// One call for each function above. They are local to this file, so a page whose call is left out
// here has no template registered, and a page class built on that id has nothing to be created
// from.
const mfc::Registration characterRegistration([] {
    RegisterCharactersDialog();
    RegisterManifestoPage();
    RegisterSupportPage();
    RegisterAttributesPage();
    RegisterDescriptionPage();
    RegisterLocationPage();
    RegisterCompetenciesPage();
});

}  // namespace
