// The main form's summary counts beside the category buttons.
#include <cstddef>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/PlotforgeView.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"

namespace {

// Works out the numbers on the main form, keeps each in m_counts and writes its formatted text to
// a label. The enumerators index m_counts and must keep the order stated at that field. The labels
// run the other way, from m_countLabels[8] for alliances down to 0 for events, while cities and
// victory conditions have controls of their own. Without a model each single update returns early
// and leaves the old number and text standing. The actor openers call the single updates after a
// store; UpdateAllCounts runs them all.
enum CountSlot { kCities, kAlliances, kGroups, kCharacters, kReligions, kEthnicities, kPolicies, kTactics,
                 kObjectives, kVictoryConditions };

// Both ends are included, so 5 to 10 looks at six labels.
int NonEmptyLabels(const GameData& g, int first, int last)
{
    int n = 0;
    for (int i = first; i <= last; ++i)
        if (!g.GetCulturalLabelName(i).empty())
            ++n;
    return n;
}

}  // namespace

// A national map decides the count alone, by its features with a 3D map, whatever the model's city
// list holds. Otherwise the city-only box is asked, but only once it has a window. With neither,
// the count is 0.
void CPlotforgeView::UpdateCityCount()
{
    if (!m_pGameData)
        return;
    const GameData& g = *m_pGameData;
    int n = 0;
    if (const auto* national = dynamic_cast<const model::GameNationalMap*>(g.GetNationalMap())) {
        for (const InteractiveMapFeature* f : national->Map().m_features)
            if (f && f->m_has3dMap)
                ++n;
    } else if (m_cityOnly.GetSafeHwnd() && m_cityOnly.GetCheck() == BST_CHECKED) {
        // City-only mode shows one city at most, so the length of the list does not matter.
        n = g.Cities.empty() ? 0 : 1;
    }
    m_counts[kCities] = n;
    m_cityCount.SetWindowText(FormatSummaryCount(SummaryCount::Cities, n));
}

void CPlotforgeView::UpdateAllianceCount()
{
    if (!m_pGameData)
        return;
    m_counts[kAlliances] = int(m_pGameData->PoliticalOrgs.size());
    m_countLabels[8].SetWindowText(FormatSummaryCount(SummaryCount::Alliances, m_counts[kAlliances]));
}

void CPlotforgeView::UpdateGroupCount()
{
    if (!m_pGameData)
        return;
    m_counts[kGroups] = int(m_pGameData->Groups.size());
    m_countLabels[7].SetWindowText(FormatSummaryCount(SummaryCount::Groups, m_counts[kGroups]));
}

void CPlotforgeView::UpdateCharacterCount()
{
    if (!m_pGameData)
        return;
    // Counts the first list only; SecondCharacters does not enter this number.
    m_counts[kCharacters] = int(m_pGameData->Characters.size());
    m_countLabels[6].SetWindowText(FormatSummaryCount(SummaryCount::Characters, m_counts[kCharacters]));
}

void CPlotforgeView::UpdateCultureCounts()
{
    if (!m_pGameData)
        return;
    // Labels 5-10 are the religions, 11-16 the ethnicities.
    m_counts[kReligions] = NonEmptyLabels(*m_pGameData, 5, 10);
    m_counts[kEthnicities] = NonEmptyLabels(*m_pGameData, 11, 16);
    m_countLabels[5].SetWindowText(FormatSummaryCount(SummaryCount::Religions, m_counts[kReligions]));
    m_countLabels[4].SetWindowText(FormatSummaryCount(SummaryCount::Ethnicities, m_counts[kEthnicities]));
}

void CPlotforgeView::UpdatePolicyCount()
{
    if (!m_pGameData)
        return;
    const GameData& g = *m_pGameData;
    int n = 0;
    // A policy counts when it has a name and its included flag is set. Each list is checked for
    // length on its own, so an entry missing from either one makes the policy inactive instead of
    // reading past the end.
    for (size_t i = 0; i < size_t(model::kNumPolicies); ++i)
        if (i < g.PolicyNames.size() && !g.PolicyNames[i].empty() && i < g.PolicyIncluded.size() &&
            g.PolicyIncluded[i] != 0)
            ++n;
    m_counts[kPolicies] = n;
    m_countLabels[3].SetWindowText(FormatSummaryCount(SummaryCount::ActivePolicies, n));
}

void CPlotforgeView::UpdateTacticCount()
{
    if (!m_pGameData)
        return;
    int n = 0;
    // An entry may be present with its flag off, so the size of the container would count too
    // many.
    for (const auto& [name, allowed] : m_pGameData->AllowedTactics)
        if (allowed)
            ++n;
    m_counts[kTactics] = n;
    m_countLabels[2].SetWindowText(FormatSummaryCount(SummaryCount::Tactics, n));
}

void CPlotforgeView::UpdateObjectiveCounts()
{
    if (!m_pGameData)
        return;
    m_counts[kObjectives] = int(m_pGameData->Objectives.size());
    m_counts[kVictoryConditions] = int(m_pGameData->VictoryConditions.size());
    m_countLabels[1].SetWindowText(FormatSummaryCount(SummaryCount::Objectives, m_counts[kObjectives]));
    m_victoryConditionCount.SetWindowText(
        FormatSummaryCount(SummaryCount::VictoryConditions, m_counts[kVictoryConditions]));
}

void CPlotforgeView::UpdateAllCounts()
{
    UpdateCityCount();
    UpdateAllianceCount();
    UpdateGroupCount();
    UpdateCharacterCount();
    UpdateCultureCounts();
    UpdatePolicyCount();
    UpdateTacticCount();
    UpdateObjectiveCounts();
    // The event count is shown as it stands, not worked out here, and this label is written even
    // without a model.
    m_countLabels[0].SetWindowText(FormatSummaryCount(SummaryCount::Events, m_eventCount));
}
