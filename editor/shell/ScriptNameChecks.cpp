// Names the scripts quote that nothing in the scenario has any more.
#include "ScriptNameChecks.h"

#include <algorithm>
#include <utility>

#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"

namespace editor {

namespace {

// T needs a string member Name. Null entries and empty names are skipped, so the set never holds
// an empty name.
template <class T>
void AddNames(std::unordered_set<std::string>& names, const std::vector<T*>& list)
{
    for (const T* o : list)
        if (o && !o->Name.empty())
            names.insert(o->Name);
}

// The same for objects that carry no name of their own and are known by their description.
template <class T>
void AddDescriptions(std::unordered_set<std::string>& names, const std::vector<T*>& list)
{
    for (const T* o : list)
        if (o && !o->DescriptionText.empty())
            names.insert(o->DescriptionText);
}

}  // namespace

std::string ScriptNameText(const std::string& name, const std::vector<ScriptQuote>& quotes)
{
    return "The scripts name \"" + name + "\", which nothing in the scenario is named: " + QuotePlaces(quotes) + ".";
}

std::unordered_set<std::string> ScenarioObjectNames(const GameData& game)
{
    std::unordered_set<std::string> names;
    AddNames(names, game.Characters);
    AddNames(names, game.SecondCharacters);
    AddNames(names, game.Groups);
    AddNames(names, game.PoliticalOrgs);
    AddNames(names, game.Regions);
    AddNames(names, game.Neighborhoods);
    AddNames(names, game.MapFeatures);
    AddNames(names, game.Buildings);
    AddNames(names, game.Cities);
    AddDescriptions(names, game.Objectives);
    AddDescriptions(names, game.VictoryConditions);
    return names;
}

void UpdateScriptNameWarnings(Worklist& list, const GameData& game, const std::vector<ScriptQuote>& quotes,
                              std::unordered_set<std::string>& namesSeen)
{
    const std::unordered_set<std::string> names = ScenarioObjectNames(game);
    // The set only grows here, which is how a rename is noticed: with "Ilse" recorded by one check
    // and the character then called "Ada", the next check finds "Ilse" seen but no longer present.
    namesSeen.insert(names.begin(), names.end());
    // Each missing name once, with every place that quotes it.
    std::vector<std::pair<std::string, std::vector<ScriptQuote>>> missing;
    for (const ScriptQuote& q : quotes) {
        // A quoted text that never named an object is an ordinary string of the script and gives
        // no entry.
        if (q.text.empty() || names.count(q.text) || !namesSeen.count(q.text))
            continue;
        // A plain search through a vector keeps the names in the order the scripts first quote
        // them, which a hashed map would lose.
        auto at = missing.begin();
        while (at != missing.end() && at->first != q.text)
            ++at;
        if (at == missing.end())
            missing.push_back({q.text, {q}});
        else
            at->second.push_back(q);
    }
    std::vector<WorklistEntry> entries;
    for (const auto& [name, places] : missing)
        entries.push_back({kScriptNameKind, ScriptNameText(name, places), name, "", ""});
    // Unchanged entries are left alone: the list box keeps its selection.
    std::vector<const WorklistEntry*> now;
    // These pointers lead into the list's own entries and must not be used once RemoveIf or Add
    // has changed it.
    for (const WorklistEntry& e : list.Entries())
        if (e.kind == kScriptNameKind)
            now.push_back(&e);
    // The text holds both the name and the places, so a quote that moved to another line counts as
    // a change. Entries are compared by position, so a new order does too.
    bool same = now.size() == entries.size();
    for (size_t i = 0; same && i < now.size(); ++i)
        same = now[i]->text == entries[i].text;
    if (same)
        return;
    // The entries of this kind are replaced together, at the end of the list; those of other kinds
    // stay.
    list.RemoveIf([](const WorklistEntry& e) { return e.kind == kScriptNameKind; });
    for (WorklistEntry& e : entries)
        list.Add(std::move(e));
}

void UpdateScriptNameWarnings(Worklist& list, const GameData& game, std::unordered_set<std::string>& namesSeen)
{
    UpdateScriptNameWarnings(list, game, ReadScriptQuotes(game.sScenPath), namesSeen);
}

void StoreScriptNameEntries(const Worklist& list, GameData& game)
{
    for (const WorklistEntry& e : list.Entries()) {
        if (e.kind != kScriptNameKind)
            continue;
        // Name and kind are pushed as a pair, so both lists must be equally long beforehand for
        // the restore to match them by index. Nothing is cleared here, so a second call would
        // store the names twice.
        game.m_reservedStrings.push_back(e.object);
        game.m_reservedNumbers.push_back(static_cast<uint32_t>(e.kind));
    }
}

void RestoreScriptNameEntries(const GameData& game, std::unordered_set<std::string>& namesSeen)
{
    // The shorter list sets the bound, so an entry lacking its partner is ignored.
    const size_t n = std::min(game.m_reservedStrings.size(), game.m_reservedNumbers.size());
    for (size_t i = 0; i < n; ++i)
        if (game.m_reservedNumbers[i] == static_cast<uint32_t>(kScriptNameKind))
            namesSeen.insert(game.m_reservedStrings[i]);
}

}  // namespace editor

void CPlotforgeDoc::RecheckScriptNames()
{
    // The names seen live in the document, so they last from one check to the next.
    if (m_pGameData)
        editor::UpdateScriptNameWarnings(m_worklist, *m_pGameData, m_scriptNamesSeen);
}
