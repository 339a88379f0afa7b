// The openers of the editing dialogs that work on the scenario's texts,
// places, tactics and objectives. Each runs its dialog modally; Cancel
// leaves the model, the worklist and the modified flag as they were.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/dialogs/BackgroundGoalDlg.h"
#include "editor/dialogs/CulturalAttitudesDlg.h"
#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/shell/PlotforgeView.h"
#include "editor/shell/Worklist.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Phase.h"
#include "game/model/Scenario.h"

namespace {

// A character's starting place, found by name: a national-map feature
// first, then a building.
Building* FindStartingPlace(const GameData& g, const std::string& name)
{
    // A feature can be returned as a Building because its class derives from Building. With equal
    // names the first match in list order wins, so a building that shares a feature's name is not
    // found here.
    for (NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f && f->Name == name)
            return f;
    for (Building* b : g.Buildings)
        if (b && b->Name == name)
            return b;
    return nullptr;
}

}  // namespace

// Without a worklist this does nothing, so the openers can call it unchecked.
void CPlotforgeView::RemoveWorklistText(const std::string& text)
{
    if (editor::Worklist* list = Entries())
        list->RemoveEntryText(text);
}

void CPlotforgeView::OnBackgroundGoal()
{
    if (!m_pGameData || !m_pGameData->pScenario)
        return;
    Scenario& s = *m_pGameData->pScenario;
    CBackgroundGoalDlg dialog(this);
    dialog.SetBackground(s.Background);
    dialog.SetGoal(s.Goals);
    // OK with nothing changed returns here just as Cancel does, so the texts are not rewritten and
    // the scenario is not marked modified.
    if (dialog.DoModal() != IDOK || !dialog.m_bChanged)
        return;
    s.Background = dialog.GetBackground();
    s.Goals = dialog.GetGoal();
    MarkModified();
}

void CPlotforgeView::OpenDemographics(const std::string& name, const std::string& city)
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    CDemographicsDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    dialog.m_pCityMaps = &doc->EditCityMaps();
    dialog.m_requestName = name;
    dialog.m_requestCity = city;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    // This runs on every OK, whether or not m_bModified is set.
    doc->RecheckScriptNames();
    for (const DemographicRecord& r : dialog.m_records) {
        if (!r.entered)
            continue;
        // A record without a city name is a region's and clears the region entry; one with a city
        // name clears the neighbourhood entry. The entry is identified by its text, rebuilt here
        // from the record's names.
        RemoveWorklistText(r.cityName.empty() ? editor::RegionDemographicsText(r.mapName)
                                              : editor::NeighbourhoodDemographicsText(r.mapName, r.cityName));
    }
}

void CPlotforgeView::OpenMapFeatures(const std::string& name, const std::string& city)
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    // Each character's starting place is linked by name before the dialog,
    // so that a place renamed there takes its characters with it.
    std::vector<std::pair<Character*, Building*>> places;
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list)
            if (c)
                places.emplace_back(c, FindStartingPlace(g, c->LocationName));
    // A city refers to its place by name too, in IMFname, so it gets the same treatment as the
    // characters.
    std::vector<std::pair<CityData*, Building*>> cityPlaces;
    for (CityData* c : g.Cities)
        if (c)
            cityPlaces.emplace_back(c, FindStartingPlace(g, c->IMFname));

    CMapFeaturesDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    dialog.m_pCityMaps = &doc->EditCityMaps();
    dialog.m_requestName = name;
    dialog.m_requestCity = city;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    doc->RecheckScriptNames();
    // A place the dialog removed leaves the character's name as it was.
    for (auto& [character, place] : places) {
        // A character whose LocationName matched no place before the dialog has nothing to follow
        // and keeps the name it had.
        if (!place)
            continue;
        const bool stillThere = FindStartingPlace(g, place->Name) == place;
        if (stillThere)
            character->LocationName = place->Name;
    }
    // On every OK the current significance of each building and feature becomes its original one,
    // so the two values agree afterwards.
    for (Building* b : g.Buildings)
        if (b)
            b->OriginalEconomicSig = b->EconomicSig;
    for (NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f)
            f->OriginalEconomicSig = f->EconomicSig;
    for (auto& [city, place] : cityPlaces)
        if (place && FindStartingPlace(g, place->Name) == place)
            city->IMFname = place->Name;

    for (const MapFeatureValues& r : dialog.m_records) {
        if (!r.createdHere)
            continue;
        RemoveWorklistText(r.cityName.empty() ? editor::MapFeatureValuesText(r.mapName)
                                              : editor::CityFeatureValuesText(r.mapName, r.cityName));
    }
    // The warnings come last, once characters and cities hold their places' current names, so the
    // checks see the model in its final state.
    editor::Worklist& list = doc->WorklistEntries();
    editor::AddImageWarnings(list, g);
    editor::RemoveImageWarnings(list, g);
    editor::AddShortNameWarnings(list, g);
    editor::RemoveShortNameWarnings(list, g);
}

void CPlotforgeView::OnCityMaps()
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    CCityMapsDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    dialog.m_pCityMaps = &doc->EditCityMaps();
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    // All cities are gone through, not just those edited in this run, because the condition is
    // simply that a map file name is set. A city without one keeps its layout entry.
    for (const CityData* c : m_pGameData->Cities)
        if (c && !c->mapfilename.empty())
            RemoveWorklistText(editor::CityLayoutText(c->Name));
    UpdateCityCount();
    doc->RecheckScriptNames();
}

void CPlotforgeView::OnCulturalAttitudes()
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    CCulturalAttitudesDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    dialog.m_pDoc = doc;
    // Cancel and an unchanged OK leave together here, so the counts are refreshed only after a
    // change.
    if (dialog.DoModal() != IDOK || !dialog.m_bModified)
        return;
    MarkModified();
    UpdateCultureCounts();
}

void CPlotforgeView::OnTactics()
{
    if (!m_pGameData)
        return;
    CTacticsDlg dialog(this);
    dialog.m_pGameData = m_pGameData;
    // The dialog edits m_allowed, and the model gets it back only on OK.
    dialog.m_allowed = m_pGameData->AllowedTactics;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();
    // Written back on every OK; only the modified flag depends on m_bModified.
    m_pGameData->AllowedTactics = dialog.m_allowed;
    UpdateTacticCount();
}

// Objectives and victory conditions are edited as one list of records and split again after OK.
// The model then gets new objects for all of them, even untouched ones, so each pointer held by a
// phase has to move to the replacement object.
void CPlotforgeView::OpenObjectives(const std::string& name)
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    CObjectivesDlg dialog(this);
    dialog.m_requestName = name;
    dialog.m_scenarioFolder = doc->m_strCurScenarioDir;
    dialog.m_scriptFolder = g.sScenPath;
    // The reserve only saves reallocations. Records are held by unique_ptr, so their addresses,
    // which are the keys of `origin`, stay the same when the vector grows.
    dialog.m_entries.reserve(g.Objectives.size() + g.VictoryConditions.size() + 12);
    // An objective travels as a marked record carrying all its saved
    // members; each record remembers the object it came from.
    std::unordered_map<const VictoryCondition*, const Objective*> origin;
    for (const Objective* o : g.Objectives) {
        if (!o)
            continue;
        auto record = std::make_unique<VictoryCondition>();
        // Only the Objective part is filled, since the source has nothing more; m_isObjective is
        // what tells such a record from a real victory condition after the dialog.
        record->Objective::AssignFrom(*o);
        record->m_isObjective = true;
        origin.emplace(record.get(), o);
        dialog.m_entries.push_back(std::move(record));
    }
    for (const VictoryCondition* v : g.VictoryConditions) {
        if (!v)
            continue;
        // The entry takes ownership of the raw copy, so after Cancel it is freed with the dialog.
        dialog.m_entries.emplace_back(VictoryCondition::CopyConstruct(*v));
        origin.emplace(dialog.m_entries.back().get(), v);
    }
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bModified)
        MarkModified();

    std::vector<Objective*> objectives;
    std::vector<VictoryCondition*> conditions;
    std::unordered_map<const Objective*, Objective*> successor;
    // The order of the entries becomes the order in the model: entries O1, V1, O2 give the
    // objectives O1, O2 and the condition V1.
    for (const auto& record : dialog.m_entries) {
        if (!record)
            continue;
        Objective* made = nullptr;
        if (record->m_isObjective) {
            made = Objective::CopyConstruct(*record);
            objectives.push_back(made);
        } else {
            VictoryCondition* v = VictoryCondition::CopyConstruct(*record);
            conditions.push_back(v);
            made = v;
        }
        // A record without an origin, such as one added in the dialog, gets no successor, so no
        // phase takes it up.
        const auto from = origin.find(record.get());
        if (from != origin.end())
            successor.emplace(from->second, made);
    }
    // Phases follow their objectives to the new objects; one the dialog
    // removed leaves the phase.
    for (Phase* p : g.Phases) {
        if (!p)
            continue;
        std::vector<Objective*> follow;
        // The order within the phase is kept. If it holds A, B, C and the record of B was removed,
        // A and C are found in `successor` and B is not, so the list becomes the new A and the new
        // C.
        for (Objective* o : p->m_objectives) {
            const auto next = successor.find(o);
            if (next != successor.end())
                follow.push_back(next->second);
        }
        p->m_objectives = std::move(follow);
    }
    // The old objects go only after the phases have been switched to the new ones. The model holds
    // both lists through raw pointers, so nothing else frees them.
    for (Objective* o : g.Objectives)
        delete o;
    for (VictoryCondition* v : g.VictoryConditions)
        delete v;
    g.Objectives = std::move(objectives);
    g.VictoryConditions = std::move(conditions);
    doc->RecheckScriptNames();

    UpdateObjectiveCounts();
    // These checks read the lists in g, so they must wait until the new lists are in place; before
    // that the model still lists deleted objects.
    editor::AddScriptWarnings(doc->WorklistEntries(), g);
    editor::RemoveScriptWarnings(doc->WorklistEntries(), g);
    editor::UpdateVictoryConditionWarning(doc->WorklistEntries(), g);
}
