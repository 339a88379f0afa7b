// The place dialogs' templates and strings: City Maps (131), Demographics (132), Map
// Features (135).
#include <string>

#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

// Builds and registers the templates of the City Maps, Map Features and Demographics dialogs, then
// the strings that go with them. Each function lists its fixed controls and, where rows or columns
// repeat, adds them in a loop that takes ids from the tables in PlaceIds.h. The position in such a
// table is what ties a caption, a slider and a gauge together, so the tables and the captions here
// must keep the same order. placeRegistration starts it all during static initialization. Some ids
// occur in more than one of these dialogs, so a lookup has to go through the right one.
void RegisterCityMapsTemplate()
{
    using namespace place_ids;
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kCityMapsDialog);
    d.caption = "City Maps";
    d.cx = 674;
    d.cy = 271;
    // The headings stand at x = 24, 180 and 458, the same positions as the name, file and note
    // boxes in the rows below; move them together.
    d.controls = {
        {int(kCityNameHeading), Kind::Static, "National Map City Name", 24, 8, 150, 9},
        {int(kCityFileHeading), Kind::Static, "City Filename", 180, 8, 250, 9},
        {int(kCityNotesHeading), Kind::Static, "Notes", 458, 8, 150, 9},
    };
    // The name ids come from the table because they are not evenly spaced: they rise by 4 up to
    // 1089 and then jump to 1097. For row 10 the label is "11:", y is 202, and the name, file and
    // browse ids are 1097, 1098 and 1099. The last row ends at y = 232, above the buttons at 250.
    for (int row = 0; row < kCityMapRows; ++row) {
        const int y = 22 + row * 18;
        d.controls.push_back({mfc::kStaticId, Kind::Static, std::to_string(row + 1) + ":", 7, y + 2, 15, 9});
        // Name and file are read-only, which leaves the note as the one box of the row that takes
        // typing. The cast to int is explicit because braces don't allow an implicit narrowing
        // from a UINT known only at run time.
        d.controls.push_back({int(kCityNameBoxes[row]), Kind::Edit, "", 24, y, 150, 12, ES_AUTOHSCROLL | ES_READONLY});
        d.controls.push_back({int(CityFileBox(row)), Kind::Edit, "", 180, y, 250, 12, ES_AUTOHSCROLL | ES_READONLY});
        d.controls.push_back({int(CityBrowseButton(row)), Kind::Button, "...", 434, y, 18, 12, BS_OWNERDRAW});
        d.controls.push_back({int(kCityNoteBoxes[row]), Kind::Edit, "", 458, y, 209, 12, ES_AUTOHSCROLL});
    }
    // Added after the rows so that OK and Cancel come last in the control order.
    d.controls.push_back({IDOK, Kind::Button, "OK", 561, 250, 50, 14, BS_DEFPUSHBUTTON});
    d.controls.push_back({IDCANCEL, Kind::Button, "Cancel", 617, 250, 50, 14});
    mfc::RegisterDialogResource(d);
}

void RegisterMapFeaturesTemplate()
{
    using namespace place_ids;
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kMapFeaturesDialog);
    d.caption = "Map Features";
    d.cx = 730;
    d.cy = 326;
    // TVS_SHOWSELALWAYS keeps the selected item marked while the focus is in the entry fields, so
    // the user can see which feature the data belongs to. TVS_DISABLEDRAGDROP stops the tree from
    // sending drag notifications.
    const DWORD tree = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;
    // The resilience spin control finds its edit box by being next in the list, so nothing may
    // come between them. The gauge, at 110 to 184, is 3 units shorter than its slider at each end,
    // and both must move together. The image name is read-only and the preview is an empty framed
    // static.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Select a Map Feature to enter data for:", 7, 7, 220, 9},
        {int(kFeatureTree), Kind::Tree, "", 7, 18, 260, 280, tree | WS_BORDER},
        {mfc::kStaticId, Kind::Static, "Game Name:", 280, 7, 120, 9},
        {int(kFeatureName), Kind::Edit, "", 280, 18, 200, 12, ES_AUTOHSCROLL},
        {mfc::kStaticId, Kind::Static, "Short Name:", 280, 36, 120, 9},
        {int(kFeatureShortName), Kind::Edit, "", 280, 47, 200, 12, ES_AUTOHSCROLL},
        {mfc::kStaticId, Kind::Static, "Category:", 280, 65, 120, 9},
        {int(kFeatureCategory), Kind::ComboBox, "", 280, 76, 200, 160, CBS_DROPDOWNLIST | WS_VSCROLL},
        {mfc::kStaticId, Kind::Static, "Economic Significance:", 280, 96, 120, 9},
        {int(kFeatureSignificance), Kind::Trackbar, "", 280, 107, 22, 80, TBS_VERT | TBS_AUTOTICKS},
        {int(kFeatureGauge), Kind::Button, "", 305, 110, 70, 74, BS_OWNERDRAW},
        {mfc::kStaticId, Kind::Static, "Resilience:", 280, 196, 120, 9},
        {int(kFeatureResilience), Kind::Edit, "", 280, 207, 40, 12, ES_AUTOHSCROLL},
        {int(kFeatureResilienceSpin), Kind::UpDown, "", 320, 207, 10, 12,
         UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
        {int(kFeatureResilienceHelp), Kind::Static,
         "The feature's inherent ability to withstand destruction (10 = indestructible).", 336, 205, 160, 18},
        {mfc::kStaticId, Kind::Static, "Notes:", 280, 228, 120, 9},
        {int(kFeatureNotes), Kind::Edit, "", 280, 239, 200, 60,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL},
        {mfc::kStaticId, Kind::Static, "Image Filename:", 500, 7, 120, 9},
        {int(kFeatureImageFile), Kind::Edit, "", 500, 18, 200, 12, ES_AUTOHSCROLL | ES_READONLY},
        {int(kFeatureImageBrowse), Kind::Button, "...", 704, 18, 18, 12, BS_OWNERDRAW},
        {int(kFeaturePreview), Kind::Static, "", 500, 36, 86, 79, SS_BLACKFRAME},
        {IDOK, Kind::Button, "OK", 617, 305, 50, 14, BS_DEFPUSHBUTTON},
        {IDCANCEL, Kind::Button, "Cancel", 673, 305, 50, 14},
    };
    mfc::RegisterDialogResource(d);
}

void RegisterDemographicsTemplate()
{
    using namespace place_ids;
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kDemographicsDialog);
    d.caption = "Demographics";
    d.cx = 748;
    d.cy = 473;
    const DWORD tree = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;
    const DWORD slider = TBS_VERT | TBS_AUTOTICKS;
    // As with resilience, the percent spin control must stay right behind its edit box, which it
    // adopts as its buddy.
    d.controls = {
        {mfc::kStaticId, Kind::Static, "Select a Neighborhood or Region to enter data for:", 7, 7, 220, 9},
        {int(kPlaceTree), Kind::Tree, "", 7, 18, 220, 440, tree | WS_BORDER},
        {mfc::kStaticId, Kind::Static, "Choose the desired settings for the selected Neighborhood or Region:", 240, 7,
         400, 9},
        {mfc::kStaticId, Kind::Static, "Game Name:", 240, 20, 60, 9},
        {int(kPlaceGameName), Kind::Edit, "", 300, 18, 180, 12, ES_AUTOHSCROLL},
        {mfc::kStaticId, Kind::Static, "Percent of Population", 490, 20, 90, 9},
        {int(kPlacePercent), Kind::Edit, "", 580, 18, 40, 12, ES_AUTOHSCROLL},
        {int(kPlacePercentSpin), Kind::UpDown, "", 620, 18, 10, 12, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
    };
    // In the order of kPlaceValueSliders and kPlaceValueGauges, whose ids don't rise from left to
    // right: Enthusiasm has 1081 and Literacy, next to it, 1065.
    const char* valueCaptions[kPlaceValues] = {"Health", "Fear", "Enthusiasm", "Literacy", "Economic Well-Being",
                                               "Unemployment Rate"};
    // Columns are 84 apart. Literacy, i = 3, gets x = 492 and its gauge runs from 514 to 572, 4
    // units short of the next column at 576. The sixth gauge ends at 740 in a dialog 748 wide, so
    // a seventh column would not fit.
    for (int i = 0; i < kPlaceValues; ++i) {
        const int x = 240 + i * 84;
        d.controls.push_back({mfc::kStaticId, Kind::Static, valueCaptions[i], x, 40, 82, 9});
        d.controls.push_back({int(kPlaceValueSliders[i]), Kind::Trackbar, "", x, 52, 20, 80, slider});
        d.controls.push_back({int(kPlaceValueGauges[i]), Kind::Button, "", x + 22, 55, 58, 74, BS_OWNERDRAW});
    }
    d.controls.push_back({mfc::kStaticId, Kind::Static,
                          "Choose the Gender that comprises at least 75% of the population of the selected "
                          "Neighborhood or Region:",
                          240, 142, 240, 18});
    // The index into kPlaceLabelCombos is the label category: 0 gender, 1 age group, 2 religion, 3
    // ethnicity. The ids are 1060, 1061, 1058 and 1059, so counting up from the first would hit
    // the wrong box.
    d.controls.push_back({int(kPlaceLabelCombos[0]), Kind::ComboBox, "", 240, 162, 120, 80,
                          CBS_DROPDOWNLIST | WS_VSCROLL});
    d.controls.push_back({mfc::kStaticId, Kind::Static,
                          "Choose the Age Group that comprises the majority ot the population of the selected "
                          "Neighborhood or Region:",
                          490, 142, 240, 18});
    d.controls.push_back({int(kPlaceLabelCombos[1]), Kind::ComboBox, "", 490, 162, 120, 80,
                          CBS_DROPDOWNLIST | WS_VSCROLL});
    d.controls.push_back({mfc::kStaticId, Kind::Static,
                          "Choose the Religion and Ethnicity that comprise the majority of the population in this "
                          "selected Neighborhood or Region:",
                          240, 182, 490, 9});
    d.controls.push_back({mfc::kStaticId, Kind::Static, "Religion", 240, 194, 60, 9});
    d.controls.push_back({int(kPlaceLabelCombos[2]), Kind::ComboBox, "", 240, 205, 120, 80,
                          CBS_DROPDOWNLIST | WS_VSCROLL});
    d.controls.push_back({mfc::kStaticId, Kind::Static, "Ethnicity", 490, 194, 60, 9});
    d.controls.push_back({int(kPlaceLabelCombos[3]), Kind::ComboBox, "", 490, 205, 120, 80,
                          CBS_DROPDOWNLIST | WS_VSCROLL});
    // Spans x 240 to 610 and y 225 to 337. The box is just a frame; the slot controls inside are
    // placed by their own coordinates and don't move with it.
    d.controls.push_back({mfc::kStaticId, Kind::Button, "Legitimacy Support", 240, 225, 370, 112, BS_GROUPBOX});
    // Starting captions. The labels have ids of their own, unlike the plain static texts, so code
    // can address them and set other text.
    const char* slotCaptions[kPlaceAllianceSlots] = {"The Regime", "The Movement", "Alliance 3", "Alliance 4"};
    // Slot 3 gets x = 517 and its gauge ends at 539 + 60 = 599, inside the frame's edge at 610.
    // The sliders end at y = 328, above its bottom at 337.
    for (int i = 0; i < kPlaceAllianceSlots; ++i) {
        const int x = 247 + i * 90;
        d.controls.push_back({int(kPlaceAllianceLabels[i]), Kind::Static, slotCaptions[i], x, 236, 86, 9});
        d.controls.push_back({int(kPlaceSupportSliders[i]), Kind::Trackbar, "", x, 248, 20, 80, slider});
        d.controls.push_back({int(kPlaceSupportGauges[i]), Kind::Button, "", x + 22, 251, 60, 74, BS_OWNERDRAW});
    }
    d.controls.push_back({mfc::kStaticId, Kind::Static, "Notes:", 240, 342, 60, 9});
    d.controls.push_back({int(kPlaceNotes), Kind::Edit, "", 240, 353, 370, 60,
                          ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL});
    d.controls.push_back({1062, Kind::Button, "NOTES", 620, 225, 120, 190, BS_GROUPBOX});
    const char* notes[3] = {
        "The demographics for a CITY equal the sum of all demographics entered for the Neighborhoods in that City.",
        "The demographics for a REGION equal the sum of all demographics entered for that Region (excluding the "
        "Cities in that Region).",
        "The demographics for a NATION equal the sum of all demographics entered for all Regions and Cities in that "
        "Nation."};
    // Each text is 52 high with a step of 58, which leaves 6 units between them. The third starts
    // at y = 354 and ends at 406, inside the NOTES frame that ends at 415, so a longer text needs
    // a taller frame as well.
    for (int i = 0; i < 3; ++i)
        d.controls.push_back({int(kPlaceNotesTexts[i]), Kind::Static, notes[i], 626, 238 + i * 58, 108, 52});
    d.controls.push_back({IDOK, Kind::Button, "OK", 635, 452, 50, 14, BS_DEFPUSHBUTTON});
    d.controls.push_back({IDCANCEL, Kind::Button, "Cancel", 691, 452, 50, 14});
    mfc::RegisterDialogResource(d);
}

// The string ids are written as numbers here and as the kIds constants in PlaceIds.h; change both
// together, or a lookup by the constant will miss its text.
const mfc::Registration placeRegistration([] {
    RegisterDemographicsTemplate();
    RegisterCityMapsTemplate();
    RegisterMapFeaturesTemplate();
    mfc::RegisterString(3058, "Do you want to enter these now?");
    mfc::RegisterString(3061, "Values not specified for following Regions/Neighborhoods:");
    mfc::RegisterString(3062, "Demographics");
    // Starts with a space because it is appended to a file name.
    mfc::RegisterString(3093, " is not a .lay city map file");
    mfc::RegisterString(3095, "City Map Browse");
    mfc::RegisterString(3123, "City Name");
    // Follows the MFC file dialog's filter format: a description and a pattern separated by a bar,
    // with two bars closing the list. Another file type would go in as a further pair before the
    // closing bars.
    mfc::RegisterString(3124, "City Map Files (*.lay)|*.lay||");
});

}  // namespace
