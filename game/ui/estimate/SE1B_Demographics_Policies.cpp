// The policies page (pane 57): the subject's stance on every included policy,
// by category, key policies marked; and the loyalty page (pane 55): the
// subject's support for every alliance.
#include <string>

#include "Character.h"
#include "GameData.h"
#include "GameVocabulary.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SE1B_DemographicsPages.h"
#include "Scenario.h"
#include "ScreenRect.h"
#include "StrategicEstimateView.h"
#include "Thermometer.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"

namespace {

GamePane* MakePoliciesPage(const PaneTableEntry&) { return new SE1B_Demographics_Policies(); }
GamePane* MakeLoyaltyPage(const PaneTableEntry&) { return new SE1B_Demographics_Loyalty(); }

// One initializer registers both pages of this file, each under its own pane number, and both
// ShowPage methods refer to this flag.
const bool g_policyPagesRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_Policies::kPaneNumber, MakePoliciesPage);
    PaneHostScreen::SetPaneMaker(SE1B_Demographics_Loyalty::kPaneNumber, MakeLoyaltyPage);
    return true;
}();

// Both bounds are inclusive. A policy whose category lies outside 1 to 7 gets no row, and that
// includes one with no category entry, which reads as 0.
constexpr int32_t kFirstListedCategory = 1;
constexpr int32_t kLastListedCategory = 7;

// Tolerates a value list shorter than the policy list: an index past its end gives the caller's
// stand-by value instead of reading outside the vector.
int32_t PolicyEntry(const std::vector<int32_t>& values, size_t policy, int32_t missing)
{
    return policy < values.size() ? values[policy] : missing;
}

// The size test comes first so that a short key list is never indexed past its end; a policy
// without an entry counts as not key.
bool PolicyKey(const std::vector<uint8_t>& keys, size_t policy) { return policy < keys.size() && keys[policy] != 0; }

// The name the scenario gives the level a value falls in: the words the
// row's colour cell stands for.
std::string LevelName(const GameData& game, size_t policy, int32_t value)
{
    // The texts lie policy after policy, one per level. The entry for policy 2 in band 3 is
    // therefore 2 * kLevelTextsPerPolicy + 3. An index past the end gives an empty text.
    const size_t index = policy * model::kLevelTextsPerPolicy + static_cast<size_t>(Thermometer::ValueToBand(value));
    return index < game.PolicyLevelTexts.size() ? game.PolicyLevelTexts[index] : std::string();
}

}  // namespace

// --- Policies

void SE1B_Demographics_Policies::ShowPage()
{
    (void)g_policyPagesRegistered;
    SE1B_DemographicsPage::ShowPage();
    if (ShowOwnPanel(kPanelId))
        Fill();
}

void SE1B_Demographics_Policies::Fill()
{
    // Cleared before the checks below, so that a missing control or style leaves an empty list and
    // not the previous subject's rows.
    ClearRows();
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* title = m_layout.GetControlById(kTitleId);
    // Both row styles are looked up before any row is added, so the page is filled with headers
    // and policy rows or not at all.
    if (!game || !m_list || !title || !m_layout.FindStyleById(kHeaderRowStyle) ||
        !m_layout.FindStyleById(kPolicyRowStyle))
        return;
    if (gbuiBasicControl* marker = m_layout.GetControlById(kPolicyMarkerId)) {
        marker->Show(false);
        // The selected bit is added to the state the marker already has, leaving its other bits as
        // they were.
        marker->SetState(marker->m_state | GBUI_STATE_SELECTED, false);
    }
    // These defaults stand when the kind is not listed or its pointer is null: the title reads
    // "Policies" and no rows are added. Values and keys are set together, so a non-null values
    // pointer means that keys can be dereferenced too.
    std::string name = "Policies";
    const std::vector<int32_t>* values = nullptr;
    const std::vector<uint8_t>* keys = nullptr;
    bool statusQuo = false;
    switch (subject.kind) {
    case 1:
        if (const Character* c = subject.character) {
            name = c->Name;
            values = &c->PolicyPreferences;
            keys = &c->KeyPolicies;
        }
        break;
    case 2:
    case 10:
        if (const Group* g = subject.group) {
            name = g->Name;
            values = &g->PolicyPreferences;
            keys = &g->KeyPolicies;
        }
        break;
    case 3:
        if (const PoliticalOrg* a = subject.alliance) {
            // The line break puts "Manifesto" under the alliance's name in the title.
            name = a->Name + "\n Manifesto";
            values = &a->PolicyPreferences;
            keys = &a->KeyPolicies;
        }
        break;
    // These kinds read no subject pointer. The values pointer stays null and the flag sends the
    // loop to the game's own status quo.
    case 7:
    case 9:
        name = "Status Quo";
        statusQuo = true;
        break;
    default: break;
    }
    title->SetText(name.c_str());
    if (values || statusQuo) {
        for (int32_t category = kFirstListedCategory; category <= kLastListedCategory; ++category) {
            // Added before the status quo test, so a game without one still shows the seven
            // category headings, with nothing under them. The category is used directly as an
            // index, so the name table must reach index 7.
            AddHeaderRow(std::string(vocab::PolicyCategoryNames[static_cast<size_t>(category)]));
            // The status quo's rows only when the game has one.
            if (statusQuo && !game->StatusQuo)
                continue;
            for (size_t policy = 0; policy < game->PolicyNames.size(); ++policy) {
                // Only an included value of exactly 1 passes, and a missing entry counts as not
                // included. The whole policy list is walked once per category, which keeps the
                // rows of a category in the order of PolicyNames.
                if (PolicyEntry(game->PolicyIncluded, policy, 0) != 1 ||
                    PolicyEntry(game->PolicyCategories, policy, 0) != category)
                    continue;
                // A subject whose preference list is too short is shown with 5 for the missing
                // policy. The values pointer is dereferenced only when statusQuo is false, when
                // the outer test has shown it to be set.
                const int32_t value = statusQuo ? game->GetStatusQuoPolicy(static_cast<int32_t>(policy))
                                                : PolicyEntry(*values, policy, 5);
                const bool key = statusQuo ? PolicyKey(game->StatusQuo->KeyPolicies, policy) : PolicyKey(*keys, policy);
                AddPolicyRow(game->PolicyNames[policy], value);
                // The last tooltip belongs to the row just added, so this must follow AddPolicyRow
                // directly. The emptiness test is needed because back() on an empty vector is
                // undefined.
                if (!m_rowTooltips.empty())
                    m_rowTooltips.back() = LevelName(*game, policy, value);
                if (key) {
                    // The row just added is the last one, at count - 1. The selected state is what
                    // sets a key policy apart from the others.
                    if (gbuiStatic* row = m_list->GetItem(m_list->GetStringCount() - 1))
                        row->SetState(row->m_state | GBUI_STATE_SELECTED, false);
                }
            }
        }
    }
    // A fresh fill starts at the top; a caller that wants to keep the place has to restore it
    // afterwards, as OnCommand does.
    m_list->SetScrollPosition(0.0f, 0.0f, true, false);
    // Each row's style made its mark after the row took its clip from the
    // list: the rows out of sight below the list keep their marks out of
    // sight too, rather than drawn below the page's frame. (The legend on
    // the cultural attitudes page draws its marks outside its list on
    // purpose, so this stays with this page.)
    for (int32_t row = 0; row < m_list->GetStringCount(); ++row) {
        if (gbuiStatic* item = m_list->GetItem(row))
            item->ApplyClipToDrawable(item->m_pForegroundGlyph, ScreenRect());
    }
}

bool SE1B_Demographics_Policies::OnCommand(const gbuiEvent& event)
{
    if (!GetStrategicEstimateView())
        return false;
    PlayPageClick(event);
    if (event.m_controlId == kListId) {
        // The key policies lit again where the list stood: a row clicked or
        // reached by a key stays in view.
        if (event.m_code == 1 || event.m_code == 25) {
            // Read before Fill, which ends by scrolling to the top. With the list at 40, Fill
            // leaves it at 0 and the call below puts it back to 40.
            const float y = m_list ? m_list->GetVerticalScrollPosition() : 0.0f;
            Fill();
            if (m_list)
                m_list->SetScrollPosition(0.0f, y, true, false);
        }
        else
            ShowRowTooltip(event);
    }
    return true;
}

// --- Loyalty

void SE1B_Demographics_Loyalty::ShowPage()
{
    (void)g_policyPagesRegistered;
    SE1B_DemographicsPage::ShowPage();
    if (ShowOwnPanel(kPanelId))
        Fill();
}

void SE1B_Demographics_Loyalty::Fill()
{
    gbuiBasicControl* title = StartFill(kTitleId);
    if (!title)
        return;
    GameData& game = *GameData::GetCurrent();
    switch (subject.kind) {
    case 1:
        if (const Character* c = subject.character) {
            title->SetText(c->Name.c_str());
            // Alliances appear in the order of the game's list, each as a heading with its rows
            // beneath; null entries are skipped here and in the other cases.
            for (const PoliticalOrg* org : game.PoliticalOrgs) {
                if (!org)
                    continue;
                AddHeaderRow(org->Name);
                // For a character this row comes from GetHighestSupportLevel, while a group's
                // comes from GetSupportLevel. The three rows after it ask for support types 1, 2
                // and 3 in both cases.
                AddValueRow("OVERALL", c->GetHighestSupportLevel(org->Name));
                AddValueRow("Legitimacy", c->GetSupportLevel(org->Name, 1));
                AddValueRow("Ideology", c->GetSupportLevel(org->Name, 2));
                AddValueRow("Financial Gain", c->GetSupportLevel(org->Name, 3));
            }
        }
        break;
    case 2:
    case 10:
        if (const Group* g = subject.group) {
            title->SetText(g->Name.c_str());
            for (const PoliticalOrg* org : game.PoliticalOrgs) {
                if (!org)
                    continue;
                AddHeaderRow(org->Name);
                // The group's figures are cast to whole numbers for AddValueRow, so a fraction
                // would be dropped, not rounded.
                AddValueRow("OVERALL", static_cast<int32_t>(g->GetSupportLevel(org->Name)));
                AddValueRow("Legitimacy", static_cast<int32_t>(g->GetSupportLevelOfType(org->Name, 1)));
                AddValueRow("Ideology", static_cast<int32_t>(g->GetSupportLevelOfType(org->Name, 2)));
                AddValueRow("Financial Gain", static_cast<int32_t>(g->GetSupportLevelOfType(org->Name, 3)));
            }
        }
        break;
    case 5:
    case 6: {
        // Both kinds hold a Neighborhood and differ only in which subject field carries it, so the
        // rest of the case is shared.
        const Neighborhood* place = subject.kind == 5 ? subject.neighborhood : subject.region;
        if (place) {
            title->SetText(place->Name.c_str());
            for (const PoliticalOrg* org : game.PoliticalOrgs) {
                if (!org)
                    continue;
                AddHeaderRow(org->Name);
                // A place has one support figure per alliance here, so there is no overall row and
                // no split by type.
                AddValueRow("Legitimacy", place->GetSupport(org->Name));
            }
        }
        break;
    }
    case 9:
        if (const CityData* city = subject.city) {
            title->SetText(city->Name.c_str());
            for (const PoliticalOrg* org : game.PoliticalOrgs) {
                if (!org)
                    continue;
                // A mean weighted by population, kept in float until the end. Places with support
                // 60 and 40 and shares 30 and 10 give 1800 + 400 = 2200, divided by 40, which
                // shows 55.
                float sum = 0.0f, shares = 0.0f;
                for (const Neighborhood* place : game.Neighborhoods) {
                    // Neighbourhoods are tied to the city by name; those of other cities add
                    // neither to the sum nor to the shares.
                    if (!place || place->CityName != city->Name)
                        continue;
                    sum += static_cast<float>(place->GetSupport(org->Name)) * place->PercentOfPopulation;
                    shares += place->PercentOfPopulation;
                }
                AddHeaderRow(org->Name);
                // A city with no matching neighbourhoods, or with shares adding up to zero, shows
                // 0 and avoids a division by zero. The result is cut to a whole number only here.
                AddValueRow("Legitimacy", shares > 0.0f ? static_cast<int32_t>(sum / shares) : 0);
            }
        }
        break;
    default: break;
    }
}

bool SE1B_Demographics_Loyalty::OnCommand(const gbuiEvent& event)
{
    if (!GetStrategicEstimateView())
        return false;
    PlayPageClick(event);
    if (event.m_controlId == kListId)
        ShowRowTooltip(event);
    return true;
}
