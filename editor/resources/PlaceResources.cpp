// The place dialogs' templates and strings: City Maps (131), Map Features (135).
#include <string>

#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

void RegisterCityMapsTemplate()
{
    using namespace place_ids;
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(plotforge_ids::kCityMapsDialog);
    d.caption = "City Maps";
    d.cx = 674;
    d.cy = 271;
    d.controls = {
        {int(kCityNameHeading), Kind::Static, "National Map City Name", 24, 8, 150, 9},
        {int(kCityFileHeading), Kind::Static, "City Filename", 180, 8, 250, 9},
        {int(kCityNotesHeading), Kind::Static, "Notes", 458, 8, 150, 9},
    };
    for (int row = 0; row < kCityMapRows; ++row) {
        const int y = 22 + row * 18;
        d.controls.push_back({mfc::kStaticId, Kind::Static, std::to_string(row + 1) + ":", 7, y + 2, 15, 9});
        d.controls.push_back({int(kCityNameBoxes[row]), Kind::Edit, "", 24, y, 150, 12, ES_AUTOHSCROLL | ES_READONLY});
        d.controls.push_back({int(CityFileBox(row)), Kind::Edit, "", 180, y, 250, 12, ES_AUTOHSCROLL | ES_READONLY});
        d.controls.push_back({int(CityBrowseButton(row)), Kind::Button, "...", 434, y, 18, 12, BS_OWNERDRAW});
        d.controls.push_back({int(kCityNoteBoxes[row]), Kind::Edit, "", 458, y, 209, 12, ES_AUTOHSCROLL});
    }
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
    const DWORD tree = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;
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
        {int(kFeaturePreview), Kind::Static, "", 500, 36, 86, 79},
        {IDOK, Kind::Button, "OK", 617, 305, 50, 14, BS_DEFPUSHBUTTON},
        {IDCANCEL, Kind::Button, "Cancel", 673, 305, 50, 14},
    };
    mfc::RegisterDialogResource(d);
}

const mfc::Registration placeRegistration([] {
    RegisterCityMapsTemplate();
    RegisterMapFeaturesTemplate();
    mfc::RegisterString(3093, " is not a .lay city map file");
    mfc::RegisterString(3095, "City Map Browse");
    mfc::RegisterString(3123, "City Name");
    mfc::RegisterString(3124, "City Map Files (*.lay)|*.lay||");
});

}  // namespace
