// The editor's frame resources: the document template's menu, keys, tool
// bar and document string (128), the About box (100) with its picture
// (5900), the icon, and the main form's template (101).
#include <cmath>
#include <cstdint>

#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

using mfc::Kind;

// The About picture: a raised fist of the campaign in orange on a deep
// blue disc, drawn on a 128-unit design at 88 x 88 pixels, whole inside
// the About box's picture frame (100 x 94 pixels).
constexpr int kAboutSide = 88;

// Works backwards from each pixel to the design, so there is no scaling step and no pixel is left
// unset. Shapes are tested from back to front, and the last one that matches gives the colour.
mfc::Pixels PlotforgeAboutPicture()
{
    // Colours are 0xRRGGBB and rows run from the top, one after another without padding.
    mfc::Pixels p;
    p.width = p.height = kAboutSide;
    // Gives the vector its full 88 * 88 entries, which the indexed writes below rely on.
    p.rgb.assign(size_t(kAboutSide) * kAboutSide, 0xF0F0F0u);
    for (int py = 0; py < kAboutSide; ++py)
        for (int px = 0; px < kAboutSide; ++px) {
            // The pixel's centre in the design's units.
            const double ux = (px + 0.5) * 128.0 / kAboutSide, uy = (py + 0.5) * 128.0 / kAboutSide;
            // One pixel spans 128 / 88, about 1.45 units. Pixel 0 has its centre at 0.73 and pixel
            // 87 at 127.27, so x and y stay within 0 to 127.
            const int x = int(ux), y = int(uy);
            const double dx = ux - 64.0, dy = uy - 64.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            uint32_t c = 0xF0F0F0u;
            // The disc is painted up to radius 60 and the ring then takes back its outer 4 units,
            // so this test must come before the next one.
            if (r < 60)
                c = 0x1E3A78u;  // deep blue
            if (r >= 56 && r < 60)
                c = 0xF0A020u;  // orange ring
            // The fist: a block with four knuckles and a wrist.
            const bool knuckles = y >= 34 && y < 50 && x >= 40 && x < 88 && ((x - 40) % 12) < 10;
            const bool hand = y >= 48 && y < 76 && x >= 40 && x < 88;
            // Overlaps the hand from x = 40, so 10 units of it stick out on the left.
            const bool thumb = y >= 56 && y < 66 && x >= 30 && x < 46;
            const bool wrist = y >= 76 && y < 100 && x >= 50 && x < 78;
            if (knuckles || hand || thumb || wrist)
                c = 0xF0A020u;
            // Widened to size_t before multiplying, to match the vector's index type.
            p.rgb[size_t(py) * kAboutSide + size_t(px)] = c;
        }
    return p;
}

// The icon: the same colours at 32 x 32.
mfc::Pixels PlotforgeIconPicture()
{
    // An orange block of 12 x 18 pixels on blue, with 10 pixels free at each side, 8 above and 6
    // below.
    mfc::Pixels p;
    p.width = p.height = 32;
    p.rgb.assign(size_t(32) * 32, 0x1E3A78u);
    for (int y = 8; y < 26; ++y)
        for (int x = 10; x < 22; ++x)
            p.rgb[size_t(y) * 32 + size_t(x)] = 0xF0A020u;
    return p;
}

// Built during static initialisation, whose order across source files C++ leaves open. The lambda
// therefore takes its data from constants and from the two picture functions above, not from
// objects of another source file.
const mfc::Registration plotforgeRegistration([] {
    using namespace plotforge_ids;
    // MFC's document string has seven fields split by line feeds: window title, document name, New
    // name, filter name, filter extension, registry type id and registry type name. The second is
    // empty here, but its line feed must stay or the later fields move up by one.
    mfc::RegisterString(kDocTemplate,
                        "VLTR Plotforge\n\nScenar\nScenario File(*.scn)\n.scn\nPlotforge.Document\nScenar Document");

    // An entry is text, command and children. Popups carry command 0 and a list of children; the
    // entries with no text and command 0 divide the groups. The part after \t is display text, so
    // a changed shortcut must also be changed in the key table below.
    mfc::MenuResource menu;
    menu.id = kDocTemplate;
    menu.items = {
        {"&File",
         0,
         {{"&New\tCtrl+N", ID_FILE_NEW, {}},
          {"&Open...\tCtrl+O", ID_FILE_OPEN, {}},
          {"&Save\tCtrl+S", ID_FILE_SAVE, {}},
          {"Save &As...", ID_FILE_SAVE_AS, {}},
          {"", 0, {}},
          {"Recent File", ID_FILE_MRU_FILE1, {}},
          {"", 0, {}},
          {"E&xit", ID_APP_EXIT, {}}}},
        {"&View", 0, {{"&Toolbar", kViewToolbar, {}}}},
        {"&Help", 0, {{"&About VLTR Plotforge...", ID_APP_ABOUT, {}}}},
    };
    mfc::RegisterMenuResource(menu);

    // The first flag is Ctrl, as the menu's Ctrl+N shows. F6 alone goes to the next pane, and with
    // the second flag set to the previous one.
    mfc::AcceleratorResource keys;
    keys.id = kDocTemplate;
    keys.keys = {
        {'N', true, false, false, ID_FILE_NEW},
        {'O', true, false, false, ID_FILE_OPEN},
        {'S', true, false, false, ID_FILE_SAVE},
        {kKeyF6, false, false, false, kNextPane},
        {kKeyF6, false, true, false, kPrevPane},
    };
    mfc::RegisterAcceleratorResource(keys);

    // The 0 separates the file buttons from About.
    mfc::ToolBarResource bar;
    bar.id = kDocTemplate;
    bar.commands = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_APP_ABOUT};
    mfc::RegisterToolBarResource(bar);

    mfc::RegisterBitmap(kAboutBitmap, PlotforgeAboutPicture());
    mfc::RegisterBitmap(kDocTemplate, PlotforgeIconPicture());

    // Sizes are in dialog units. With a font of 6 x 13 base units, the 67 x 58 picture control
    // becomes 67 * 6 / 4 = 100 by 58 * 13 / 8 = 94 pixels, which is the room the 88-pixel picture
    // has to fit.
    mfc::DialogResource about;
    about.id = kAboutDialog;
    about.caption = "About VLTR Plotforge";
    about.cx = 285;
    about.cy = 101;
    about.font = "MS Sans Serif";
    about.pointSize = 8;
    about.controls = {
        {kAboutPicture, Kind::Static, "", 12, 9, 67, 58, SS_BITMAP},
        {mfc::kStaticId, Kind::Static, "VLTR Plotforge Version 1.0.0.5", 90, 12, 180, 10},
        {mfc::kStaticId, Kind::Static, "Scenario editor for VLTR", 90, 28, 180, 10},
        {IDOK, Kind::Button, "OK", 228, 78, 50, 14, BS_DEFPUSHBUTTON},
    };
    mfc::RegisterDialogResource(about);

    // The main form: general data on the left, the category buttons with
    // their counts on the right, the worklist below.
    mfc::DialogResource form;
    form.id = kMainForm;
    form.cx = 500;
    form.cy = 520;
    const DWORD owner = BS_OWNERDRAW;
    // The right column steps by 18 units, or by 22 after a button that has two counts. A single
    // count sits 3 units below its button's top (83 and 86), while a pair is placed at 2 above and
    // 8 below (61, then 59 and 69). "&&" gives one visible ampersand, since a single one marks the
    // access key. The inflation gauge is an owner-drawn button, so its parent is asked to paint
    // it.
    form.controls = {
        {kFirstBoldCaption, Kind::Static, "Title", 7, 7, 100, 9},
        {kTitleEdit, Kind::Edit, "", 7, 17, 240, 12, ES_AUTOHSCROLL},
        {kFirstBoldCaption + 1, Kind::Static, "Start date", 7, 35, 100, 9},
        {kStartDate, Kind::DateTime, "", 7, 45, 110, 14},
        {kFirstBoldCaption + 2, Kind::Static, "End date", 137, 35, 100, 9},
        {kEndDate, Kind::DateTime, "", 137, 45, 110, 14},
        {kFirstBoldCaption + 3, Kind::Static, "Description", 7, 65, 100, 9},
        {kDescriptionEdit, Kind::Edit, "", 7, 75, 240, 60, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL},
        {kFirstBoldCaption + 4, Kind::Static, "National map", 7, 143, 100, 9},
        {kMapPathEdit, Kind::Edit, "", 7, 153, 214, 12, ES_AUTOHSCROLL | ES_READONLY},
        {kBrowseMap, Kind::Button, "...", 226, 153, 21, 12, owner},
        {kCityOnlyGroup, Kind::Button, "City Only Scenario", 7, 171, 240, 48, BS_GROUPBOX},
        {kCityOnlyCheck, Kind::Button, "City-only scenario (no national map will be used)", 14, 183, 226, 10,
         BS_AUTOCHECKBOX},
        {kCountryLabel, Kind::Static, "Country Name", 14, 201, 60, 10},
        {kCountryEdit, Kind::Edit, "", 78, 199, 160, 12, ES_AUTOHSCROLL},
        {kFirstBoldCaption + 5, Kind::Static, "Cities", 7, 227, 100, 9},
        {kCityMapsButton, Kind::Button, "City Maps", 7, 237, 80, 14},
        {kCityCount, Kind::Static, "", 94, 240, 150, 9},
        {kFirstBoldCaption + 7, Kind::Static, "Inflation", 7, 259, 100, 9},
        {kInflationSlider, Kind::Trackbar, "", 7, 269, 22, 80, TBS_VERT},
        {kInflationGauge, Kind::Button, "", 32, 272, 70, 74, owner},

        {kBackgroundGoalButton, Kind::Button, "Background && Goal", 262, 7, 100, 14, owner},
        {kDemographicsButton, Kind::Button, "Demographics", 262, 25, 100, 14, owner},
        {kMapFeaturesButton, Kind::Button, "Map Features", 262, 43, 100, 14, owner},
        {kCulturalAttitudesButton, Kind::Button, "Cultural Attitudes", 262, 61, 100, 14, owner},
        {kReligionCount, Kind::Static, "", 368, 59, 125, 9},
        {kEthnicityCount, Kind::Static, "", 368, 69, 125, 9},
        {kPoliciesButton, Kind::Button, "Policies", 262, 83, 100, 14, owner},
        {kPolicyCount, Kind::Static, "", 368, 86, 125, 9},
        {kTacticsButton, Kind::Button, "Tactics", 262, 101, 100, 14, owner},
        {kTacticCount, Kind::Static, "", 368, 104, 125, 9},
        {kAlliancesButton, Kind::Button, "Alliances", 262, 119, 100, 14, owner},
        {kAllianceCount, Kind::Static, "", 368, 122, 125, 9},
        {kGroupsButton, Kind::Button, "Groups", 262, 137, 100, 14, owner},
        {kGroupCount, Kind::Static, "", 368, 140, 125, 9},
        {kCharactersButton, Kind::Button, "Characters", 262, 155, 100, 14, owner},
        {kCharacterCount, Kind::Static, "", 368, 158, 125, 9},
        {kObjectivesButton, Kind::Button, "Objectives", 262, 173, 100, 14, owner},
        {kObjectiveCount, Kind::Static, "", 368, 171, 125, 9},
        {kVictoryConditionCount, Kind::Static, "", 368, 181, 125, 9},
        {kEventsButton, Kind::Button, "Events", 262, 195, 100, 14, owner},
        {kEventCount, Kind::Static, "", 368, 198, 125, 9},

        {kFirstBoldCaption + 6, Kind::Static, "Worklist / Warnings", 7, 357, 200, 9},
        {kWorklist, Kind::ListBox, "", 7, 367, 486, 146, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL},
    };
    mfc::RegisterDialogResource(form);
});

}  // namespace
