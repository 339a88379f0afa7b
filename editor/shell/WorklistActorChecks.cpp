// Checks of characters, groups, alliances, objectives and the general public.
#include "Worklist.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"
#include "platform/mfc/MfcResources.h"

namespace editor {

namespace {

// Both character lists, the first first; null entries and empty names skipped.
template <class Fn>
void ForEachNamedCharacter(const GameData& game, Fn fn)
{
    for (const auto* list : {&game.Characters, &game.SecondCharacters})
        for (const Character* c : *list)
            if (c && !c->Name.empty())
                fn(*c);
}

// Serves lists whose items have a Name, here alliances and groups. Nameless items are passed over
// because an entry is found again by its name.
template <class T, class Fn>
void ForEachNamed(const std::vector<T*>& list, Fn fn)
{
    for (const T* item : list)
        if (item && !item->Name.empty())
            fn(*item);
}

// The walk can't be stopped early, so `!found` keeps the first match: a character in Characters
// wins over a namesake in SecondCharacters. An empty name finds nobody, as the walk skips nameless
// characters.
const Character* FindCharacterNamed(const GameData& game, const std::string& name)
{
    const Character* found = nullptr;
    ForEachNamedCharacter(game, [&](const Character& c) {
        if (!found && c.Name == name)
            found = &c;
    });
    return found;
}

template <class T>
const T* FindNamed(const std::vector<T*>& list, const std::string& name)
{
    for (const T* item : list)
        if (item && item->Name == name)
            return item;
    return nullptr;
}

// Objectives and victory conditions are known by their description, not by a name. Of two with the
// same description the first is found.
template <class T>
const T* FindDescribed(const std::vector<T*>& list, const std::string& text)
{
    for (const T* item : list)
        if (item && item->DescriptionText == text)
            return item;
    return nullptr;
}

bool NoStartingLocation(const Character& c)
{
    // A location counts as unset when it is empty or equals the string table's text for none. If
    // the table yields null, the literal "None" is compared instead, which also keeps a null
    // pointer out of the comparison.
    const char* none = mfc::FindString(3122);
    return c.LocationName.empty() || c.LocationName == (none ? none : "None");
}

// The name is stored as the entry's object, which the Remove functions look up later. Namesakes
// give the same text and so share one entry, and running a check again adds nothing twice.
void AddNamedGap(Worklist& list, int32_t kind, const std::string& name)
{
    if (name.empty())
        return;
    list.AddIfAbsent({kind, PrefixedText(kind, name), name, "", ""});
}

}  // namespace

void UpdateGeneralPublicWarning(Worklist& list, const GameData& game, bool adding)
{
    // Each call works in one direction: with `adding` it can only list the gap, without it only
    // take the entry away once the general public exists.
    if (adding && !game.GenPublic)
        list.Add({5, GeneralPublicText(), "", "", ""});
    else if (!adding && game.GenPublic)
        list.RemoveEntryText(GeneralPublicText());
}

void AddScriptWarnings(Worklist& list, const GameData& game)
{
    // An objective without a description gets no entry even if its script is missing, because
    // AddNamedGap turns empty names away.
    for (const Objective* o : game.Objectives)
        if (o && o->ScriptFilename.empty())
            AddNamedGap(list, 11, o->DescriptionText);
    for (const VictoryCondition* v : game.VictoryConditions)
        if (v && v->ScriptFilename.empty())
            AddNamedGap(list, 12, v->DescriptionText);
}

void RemoveScriptWarnings(Worklist& list, const GameData& game)
{
    list.RemoveIf([&](const WorklistEntry& e) {
        // One pointer serves both kinds, since a VictoryCondition converts to an Objective.
        // Returning false for other kinds leaves their entries alone.
        const Objective* o = nullptr;
        if (e.kind == 11)
            o = FindDescribed(game.Objectives, e.object);
        else if (e.kind == 12)
            o = FindDescribed(game.VictoryConditions, e.object);
        else
            return false;
        // An entry goes when its script is now set, and also when the description finds nothing,
        // as after a deletion or a new description.
        return !o || !o->ScriptFilename.empty();
    });
}

void AddCharacterWarnings(Worklist& list, const GameData& game)
{
    // The three tests are independent: a character with no face, no location and no membership
    // gets three entries, of kinds 13, 17 and 18.
    ForEachNamedCharacter(game, [&](const Character& c) {
        if (c.FaceFilename.empty())
            AddNamedGap(list, 13, c.Name);
        if (NoStartingLocation(c))
            AddNamedGap(list, 17, c.Name);
        if (!c.MemberOf)
            AddNamedGap(list, 18, c.Name);
    });
}

void RemoveCharacterWarnings(Worklist& list, const GameData& game)
{
    list.RemoveIf([&](const WorklistEntry& e) {
        // The kind is tested before the lookup; otherwise an entry about a region or a group would
        // find no character and be deleted as stale.
        if (e.kind != 13 && e.kind != 17 && e.kind != 18)
            return false;
        const Character* c = FindCharacterNamed(game, e.object);
        if (!c)
            return true;
        if (e.kind == 13)
            return !c->FaceFilename.empty();
        if (e.kind == 17)
            return !NoStartingLocation(*c);
        return c->MemberOf != nullptr;
    });
}

void AddSymbolWarnings(Worklist& list, const GameData& game)
{
    ForEachNamed(game.PoliticalOrgs, [&](const PoliticalOrg& a) {
        if (a.ImageFilenameSmall.empty())
            AddNamedGap(list, 14, a.Name);
    });
}

void RemoveSymbolWarnings(Worklist& list, const GameData& game)
{
    // An alliance that was renamed counts as gone. Its old entry is dropped here, and
    // AddSymbolWarnings lists it under the new name if the symbol is still missing.
    list.RemoveIf([&](const WorklistEntry& e) {
        if (e.kind != 14)
            return false;
        const PoliticalOrg* a = FindNamed(game.PoliticalOrgs, e.object);
        return !a || !a->ImageFilenameSmall.empty();
    });
}

void AddCategoryWarnings(Worklist& list, const GameData& game)
{
    ForEachNamedCharacter(game, [&](const Character& c) {
        // Category 0 counts as not chosen. Characters and groups have separate kinds, so that the
        // removal knows which list to search for the name.
        if (c.Category == 0)
            AddNamedGap(list, 15, c.Name);
    });
    ForEachNamed(game.Groups, [&](const Group& g) {
        if (g.Category == 0)
            AddNamedGap(list, 16, g.Name);
    });
}

void RemoveCategoryWarnings(Worklist& list, const GameData& game)
{
    list.RemoveIf([&](const WorklistEntry& e) {
        if (e.kind == 15) {
            const Character* c = FindCharacterNamed(game, e.object);
            return !c || c->Category != 0;
        }
        if (e.kind == 16) {
            const Group* g = FindNamed(game.Groups, e.object);
            return !g || g->Category != 0;
        }
        return false;
    });
}

void AddAffiliationWarnings(Worklist& list, const GameData& game)
{
    ForEachNamed(game.Groups, [&](const Group& g) {
        // A group with at least one building counts as affiliated; which building it is doesn't
        // matter.
        if (g.Buildings.empty())
            AddNamedGap(list, 19, g.Name);
    });
}

void RemoveAffiliationWarnings(Worklist& list, const GameData& game)
{
    list.RemoveIf([&](const WorklistEntry& e) {
        if (e.kind != 19)
            return false;
        const Group* g = FindNamed(game.Groups, e.object);
        return !g || !g->Buildings.empty();
    });
}

void AddLeaderWarnings(Worklist& list, const GameData& game)
{
    ForEachNamed(game.PoliticalOrgs, [&](const PoliticalOrg& a) {
        // Lists an alliance whose leader doesn't point back: Leader is set, but that character's
        // LeaderOf is null. The entry keeps the alliance as its object and the leader as its
        // place, and RemoveLeaderWarnings needs both.
        if (a.Leader && !a.Leader->Name.empty() && !a.Leader->LeaderOf)
            list.AddIfAbsent({20, LeaderText(a.Name, a.Leader->Name), a.Name, a.Leader->Name, ""});
    });
}

void RemoveLeaderWarnings(Worklist& list, const GameData& game)
{
    list.RemoveIf([&](const WorklistEntry& e) {
        if (e.kind != 20)
            return false;
        const PoliticalOrg* a = FindNamed(game.PoliticalOrgs, e.object);
        const Character* leader = FindCharacterNamed(game, e.place);
        // The entry is stale if either name is no longer found, or if the alliance now has no
        // leader or one of another name. The null tests come first because the last comparison
        // reads through both pointers.
        if (!a || !leader || !a->Leader || a->Leader->Name != e.place)
            return true;
        // Read through the alliance's own pointer rather than `leader`, as the search by name may
        // have found a namesake.
        return a->Leader->LeaderOf != nullptr;
    });
}

void AddShortNameWarningsOfActors(Worklist& list, const GameData& game)
{
    ForEachNamed(game.PoliticalOrgs, [&](const PoliticalOrg& a) {
        if (a.ShortName.empty())
            AddNamedGap(list, 23, a.Name);
    });
    ForEachNamed(game.Groups, [&](const Group& g) {
        if (g.ShortName.empty())
            AddNamedGap(list, 24, g.Name);
    });
}

void RemoveShortNameWarningsOfActors(Worklist& list, const GameData& game)
{
    // Each kind is looked up in its own list, 23 among the alliances and 24 among the groups, so
    // an alliance and a group of the same name don't clear each other's entries.
    list.RemoveIf([&](const WorklistEntry& e) {
        if (e.kind == 23) {
            const PoliticalOrg* a = FindNamed(game.PoliticalOrgs, e.object);
            return !a || !a->ShortName.empty();
        }
        if (e.kind == 24) {
            const Group* g = FindNamed(game.Groups, e.object);
            return !g || !g->ShortName.empty();
        }
        return false;
    });
}

void RunLoadChecks(Worklist& list, const GameData& game, const CVectorMap* map, const std::vector<CityCheck>& cities)
{
    // The region, feature and city checks add without looking for an equal text, so a second run
    // over a filled list would double their entries. The order of the calls below is the order in
    // which the entries stand.
    list.Clear();
    AddRegionDemographicsWarnings(list, game, map);
    AddMapFeatureWarnings(list, game, map);
    for (const CityCheck& city : cities) {
        // A city without a readable map gets the layout entry in place of the two checks, which
        // need the map's names.
        if (city.map) {
            AddCityDemographicsWarnings(list, game, city.name, *city.map);
            AddCityFeatureWarnings(list, game, city.name, *city.map);
        } else {
            AddCityLayoutWarning(list, city.name);
        }
    }
    AddImageWarnings(list, game);
    AddScriptWarnings(list, game);
    AddCharacterWarnings(list, game);
    AddCategoryWarnings(list, game);
    AddAffiliationWarnings(list, game);
    AddLeaderWarnings(list, game);
}

}  // namespace editor
