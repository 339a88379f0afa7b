// The filter chooser (pane 29) and what both organisation pop-ups share.
#include "OrgFilterChooser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ControlStates.h"
#include "GameApp.h"
#include "GameData.h"
#include "InGameRoot.h"
#include "ModelTypes.h"
#include "OrgScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SoundAssetList.h"
#include "gbuiScrollableListOfStrings.h"

namespace {

// Builds pane 29 without reading the table entry; the state it needs, such as listMode, has to be
// set on the pane itself.
GamePane* MakeOrgFilterChooser(const PaneTableEntry&) { return new OrgFilterChooser(); }

// The lambda runs once at static initialisation and hands the maker to the pane host under this
// pane's number. The bool exists to give the call a place to run.
const bool g_orgFilterChooserRegistered = [] {
    PaneHostScreen::SetPaneMaker(OrgFilterChooser::kPaneNumber, MakeOrgFilterChooser);
    return true;
}();

// Row order matters here: the row chosen becomes chosenFilter, and the switches in FillOptions and
// OnCommand use the same numbers. "Training Levels" is row 5 and opens options, while "Economic
// Well-Being" is row 6 and applies at once.
const char* const kOrgDisplayFilters[] = {
    "Competencies", "Policies", "Support Levels", "Politics", "Cultural Attitudes", "Training Levels",
    "Economic Well-Being", "Enthusiasm", "Fear",
};
// Entries past this one apply at once.
constexpr int32_t kLastFilterWithOptions = 5;

// OnCommand passes the chosen text to the screen, not the row, so changing a wording here changes
// what ApplyCategoryFilter receives.
const char* const kOrgCategoryFilters[] = {
    "All Categories", "Academic/Professional", "Agricultural", "Bureaucracy", "Business", "Criminal",
    "Judicial", "Labor", "Legislative", "Media, State-Controlled", "Media, Independent", "Military",
    "Miscellaneous", "NGO", "Paramilitary", "Police", "Political", "Religious",
};

const char* const kOrgCompetencies[] = {
    "Any Competency", "Charisma", "Construction", "Creativity", "Crisis Management", "Empathy", "Finance Security",
    "Fundraising", "Intelligence", "Interrogation", "Law", "Negotiation", "Organization", "Public Speaking",
    "Street Smarts", "Technology", "Training", "Weapons", "Writing", "Vision",
};

// These texts and the training ones below both end up in ShowAttribute, which receives the text
// alone, so the two lists must not share a wording.
const char* const kOrgPolitics[] = {
    "Communications Efficiency", "Communications Security", "Decision-Making Style", "Domestic Opinion Sensitivity",
    "Foreign Opinion Sensitivity", "Political Ambition", "Public Influence", "Public Profile", "Sense of Civic Duty",
    "Violence Unwillingness", "Violence Intolerance", "Will",
};

const char* const kOrgTraining[] = {
    "Training: Nonviolent Intervention", "Training: Repression", "Training: Support & Logistics",
    "Training: Political",
};

// The array is taken by reference so that its length N is deduced, which lets the lists above grow
// without a separate count. It appends, so callers empty the list first.
template <size_t N>
void AddOrgStrings(gbuiScrollableListOfStrings& list, const char* const (&texts)[N])
{
    for (const char* text : texts)
        list.AddString(text);
}

}  // namespace

// --- Shared

bool OrgScreenPopup::CreateLayout()
{
    (void)g_orgFilterChooserRegistered;
    if (!GameData::GetCurrent())
        return false;
    // The controls looked up below come from this layout, so it has to be loaded first; a failed
    // load ends the creation.
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (root && panel) {
        if (panel != root)
            panel->SetParent(root);
        // Centres the panel across a width of 1.0: a panel 0.4 wide gets its left edge at 0.3. The
        // top edge is fixed at one twelfth, about 0.083, whatever the panel's height.
        panel->SetPosition((1.0f - panel->m_w) * 0.5f, 1.0f / 12.0f, false);
        root->Show(false);
    }
    // The rows' inner list sends the selection: it needs the event and the
    // list's id, which the layout gives the outer list only.
    for (gbuiScrollableListOfStrings* list : {FirstList(), SecondList()}) {
        if (!list)
            continue;
        // ChosenRow compares the event's control id with the list's id, so a selection sent by the
        // inner list would be dropped if it did not carry the same id.
        list->SetId(list->GetId());
        list->EnableEvent(25);
    }
    return Show();
}

gbuiScrollableListOfStrings* OrgScreenPopup::FirstList() const
{
    // The cast gives null both when the layout has no such control and when the control is of
    // another type, so one null test covers the two cases.
    return dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kFirstListId));
}

gbuiScrollableListOfStrings* OrgScreenPopup::SecondList() const
{
    return dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kSecondListId));
}

// Turns an event into a row number, or -1 when it is not a selection in the given list. A result
// of 0 or more also proves that the list exists, which lets OnCommand use FirstList() and
// SecondList() without a test of its own.
int32_t OrgScreenPopup::ChosenRow(const gbuiEvent& event, int32_t listId) const
{
    if (event.m_code != 25 || event.m_controlId != listId)
        return -1;
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(listId));
    if (!list)
        return -1;
    const int32_t row = list->GetSelectedIndex();
    // The selection is checked against the current count as well, so an index of 4 left over in a
    // list of 3 rows gives -1.
    return row >= 0 && row < list->GetStringCount() ? row : -1;
}

void OrgScreenPopup::Close(int32_t paneNumber)
{
    // Without a current host there is no pane to hide, and the call does nothing.
    if (PaneHostScreen* host = CurrentPaneHost())
        host->ShowPane(false, paneNumber);
}

// --- Pane 29

void OrgFilterChooser::Refresh()
{
    gbuiBasicControl* caption = m_layout.GetControlById(kCaptionId);
    gbuiScrollableListOfStrings* first = FirstList();
    gbuiScrollableListOfStrings* second = SecondList();
    if (!GameData::GetCurrent() || !caption || !first || !second)
        return;
    // listMode decides what the first list offers: 1 for display filters, 0 for categories.
    // Another value leaves both lists as they were.
    if (listMode == 1) {
        caption->SetText("Filters:");
        first->RemoveAllStrings();
        AddOrgStrings(*first, kOrgDisplayFilters);
        SelectListRowQuietly(*first, 0);
    } else if (listMode == 0) {
        caption->SetText("Categories:");
        first->RemoveAllStrings();
        AddOrgStrings(*first, kOrgCategoryFilters);
    } else {
        return;
    }
    // The options start out empty in both modes. Refresh neither sets chosenFilter nor calls
    // FillOptions, so filling this list is a separate step.
    second->RemoveAllStrings();
}

void OrgFilterChooser::FillOptions()
{
    GameData* game = GameData::GetCurrent();
    OrgScreenView* view = OrgScreenView::Get();
    gbuiScrollableListOfStrings* second = SecondList();
    if (!game || !view || !view->pane || !second)
        return;
    // The numbers are rows of kOrgDisplayFilters. Each case empties the list before filling it,
    // and a value without a case leaves the list untouched.
    switch (chosenFilter) {
    case 0:
        second->RemoveAllStrings();
        AddOrgStrings(*second, kOrgCompetencies);
        break;
    case 1: {
        second->RemoveAllStrings();
        std::vector<std::string> names;
        // The name and the included flag of a policy share an index, and the loop stops at the end
        // of the shorter list. Sorting comes after the filtering, so a row here is not a policy
        // index; the choice is passed on by name.
        for (size_t i = 0; i < game->PolicyNames.size() && i < game->PolicyIncluded.size(); ++i) {
            if (game->PolicyIncluded[i])
                names.push_back(game->PolicyNames[i]);
        }
        // Byte-wise: upper-case initials come first.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            second->AddString(name.c_str());
        break;
    }
    case 2:
        second->RemoveAllStrings();
        // Four rows per organisation, in a fixed order, make the row number equal to organisation
        // index x 4 + kind. Organisation 2 with " - Financial Gain" (kind 2) is row 10. A null
        // entry still adds its four rows, without an acronym, so that the later numbers do not
        // shift.
        for (const PoliticalOrg* org : game->PoliticalOrgs) {
            const std::string acronym = org ? org->Acronym : std::string();
            for (const char* kind : {" - Overall", " - Legitimacy", " - Financial Gain", " - Ideology"})
                second->AddString((acronym + kind).c_str());
        }
        break;
    case 3:
        second->RemoveAllStrings();
        AddOrgStrings(*second, kOrgPolitics);
        break;
    case 4:
        second->RemoveAllStrings();
        for (int32_t i = 0; i < model::kNumCulturalLabels; ++i)
            second->AddString(game->GetCulturalLabelName(i).c_str());
        break;
    case 5:
        second->RemoveAllStrings();
        AddOrgStrings(*second, kOrgTraining);
        break;
    default:
        break;
    }
}

bool OrgFilterChooser::OnCommand(const gbuiEvent& event)
{
    OrgScreenView* view = OrgScreenView::Get();
    LayoutOrgScreen* screen = view ? view->pane : nullptr;
    if (!GameData::GetCurrent() || !screen)
        return false;
    if (event.m_code == 1 || event.m_code == 25)
        PlayOrgClickSound();
    // A list acts on a chosen row only: a scroll or an emptied list chooses
    // nothing.
    const int32_t firstRow = ChosenRow(event, kFirstListId);
    if (firstRow >= 0) {
        const std::string text = FirstList()->GetString(firstRow);
        if (listMode == 0) {
            // The text and the filter are set before the buttons are updated and the chart is
            // rebuilt, so that both work from the new category.
            screen->ApplyCategoryFilter(text);
            screen->categoryText = text;
            screen->UpdateFilterButtons();
            screen->Rebuild();
            Close(kPaneNumber);
        } else if (listMode == 1) {
            if (firstRow <= kLastFilterWithOptions) {
                // chosenFilter is stored first because FillOptions reads it, and it must keep its
                // value until an option is picked: the second list's rows have no meaning without
                // it. The pane stays open for that pick.
                chosenFilter = firstRow;
                FillOptions();
            } else {
                screen->ShowAttribute(text);
                screen->displayText = text;
                // Rows 6 to 8 have no options and are shown through ShowAttribute, as the politics
                // options are, so they are recorded under the same kind, 3, rather than under
                // their row number.
                screen->displayKind = 3;
                screen->UpdateFilterButtons();
                Close(kPaneNumber);
            }
        }
        return true;
    }
    const int32_t secondRow = ChosenRow(event, kSecondListId);
    if (secondRow >= 0) {
        const std::string text = SecondList()->GetString(secondRow);
        // The case must match the filter that filled the second list, since chosenFilter alone
        // tells how to read the chosen text.
        switch (chosenFilter) {
        case 0:
            screen->ShowCompetency(text);
            break;
        case 1:
            screen->ShowPolicy(text);
            break;
        case 2:
            // Support is passed by row, not by text, so this depends on the
            // four-rows-per-organisation order built in FillOptions. The row is also kept in
            // supportIndex.
            screen->ShowSupport(secondRow);
            screen->supportIndex = secondRow;
            break;
        case 3:
        case 5:
            screen->ShowAttribute(text);
            break;
        case 4:
            screen->ShowCulturalAttitude(text);
            break;
        default:
            break;
        }
        // Text and kind are recorded together before the buttons are updated. The pane then
        // closes, as one option completes the choice.
        screen->displayText = text;
        screen->displayKind = chosenFilter;
        screen->UpdateFilterButtons();
        Close(kPaneNumber);
        return true;
    }
    if (event.m_code == 1 && event.m_controlId == kCloseId)
        Close(kPaneNumber);
    return true;
}
