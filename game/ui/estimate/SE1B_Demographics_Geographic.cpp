// The geographic demographics page (pane 52): a character's location and its
// group's map features, a group's map features, a building's groups and the
// characters present there.
#include <string>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "PaneHost.h"
#include "SE1B_DemographicsPages.h"
#include "StrategicEstimateView.h"
#include "gbuiBasicControl.h"

namespace {

GamePane* MakeGeographicPage(const PaneTableEntry&) { return new SE1B_Demographics_Geographic(); }

// The initializer runs for its side effect: it hands the maker to PaneHostScreen under this page's
// pane number. The bool only gives that call a place at namespace scope.
const bool g_geographicPageRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_Geographic::kPaneNumber, MakeGeographicPage);
    return true;
}();

}  // namespace

void SE1B_Demographics_Geographic::ShowPage()
{
    (void)g_geographicPageRegistered;
    SE1B_DemographicsPage::ShowPage();
    // Rows are built only when ShowOwnPanel reports success, after the base page has been shown.
    if (ShowOwnPanel(kPanelId))
        Fill();
}

void SE1B_Demographics_Geographic::Fill()
{
    gbuiBasicControl* title = StartFill(kTitleId);
    if (!title)
        return;
    // Dereferenced without a test, so Fill must not get past StartFill unless there is a current
    // game.
    GameData& game = *GameData::GetCurrent();
    // Shared by the character and group cases, so both list a group's features in the same form.
    // Null entries are skipped.
    auto addFeatures = [&](const Group& group) {
        AddHeaderRow("Affiliated Map Features");
        for (const Building* feature : group.Buildings) {
            if (feature)
                AddTextRow(feature->Name);
        }
        if (group.Buildings.empty())
            AddTextRow("None");
    };
    switch (subject.kind) {
    case 1:
        if (const Character* character = subject.character) {
            title->SetText(character->Name.c_str());
            AddTextRow("Location: " + character->LocationName);
            // A character who belongs to no group gets the location row alone, without the
            // features heading.
            if (character->MemberOf)
                addFeatures(*character->MemberOf);
        }
        break;
    case 2:
        if (const Group* group = subject.group) {
            title->SetText(group->Name.c_str());
            addFeatures(*group);
        }
        break;
    // Both kinds read subject.building and show the same rows.
    case 4:
    case 8:
        if (const Building* building = subject.building) {
            title->SetText(building->Name.c_str());
            AddHeaderRow("Affiliated Groups");
            for (const Group* group : building->PresentGroups) {
                if (group)
                    AddTextRow(group->Name);
            }
            if (building->PresentGroups.empty())
                AddTextRow("None");
            AddHeaderRow("Characters Currently Present");
            bool anyone = false;
            // Presence is worked out by comparing each character's LocationName with the
            // building's Name, so the two texts must match exactly, and buildings with the same
            // name would list the same characters.
            for (const Character* character : game.Characters) {
                if (character && character->LocationName == building->Name) {
                    AddTextRow(character->Name);
                    anyone = true;
                }
            }
            if (!anyone)
                AddTextRow("None");
        }
        break;
    default: break;
    }
}

bool SE1B_Demographics_Geographic::OnCommand(const gbuiEvent& event)
{
    // Without the estimate view the event is returned as unhandled, before any click is played.
    if (!GetStrategicEstimateView())
        return false;
    PlayPageClick(event);
    if (event.m_controlId == kListId)
        ShowRowTooltip(event);
    return true;
}
