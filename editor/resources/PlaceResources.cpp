// The place dialogs' templates and strings: City Maps (131).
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

const mfc::Registration placeRegistration([] {
    RegisterCityMapsTemplate();
    mfc::RegisterString(3093, " is not a .lay city map file");
    mfc::RegisterString(3095, "City Map Browse");
    mfc::RegisterString(3123, "City Name");
    mfc::RegisterString(3124, "City Map Files (*.lay)|*.lay||");
});

}  // namespace
