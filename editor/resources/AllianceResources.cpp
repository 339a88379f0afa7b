// The Alliances dialog's template.
#include "editor/resources/AllianceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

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
    const DWORD readOnly = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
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
    mfc::RegisterDialogResource(d);
}

const mfc::Registration allianceResourcesRegistration([] { RegisterAlliancesDialog(); });

}  // namespace
