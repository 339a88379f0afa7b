// Storing the Alliances, Groups and Characters dialogs' copies back into
// the model. The model's objects are replaced by new ones; every reference
// the model holds to a replaced object is carried across by the working
// identifier the opener stamped, so nothing points at a deleted object.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/shell/MemberGroups.h"
#include "editor/shell/PlotforgeView.h"
#include "editor/shell/SupportInputs.h"
#include "editor/shell/Worklist.h"
#include "game/model/Building.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/OwnedLists.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/Scenario.h"
#include "game/model/SupportSet.h"
#include "game/tactics/AIController.h"
#include "game/tactics/Tactic.h"

namespace {

// Stands for "no reference" among the identifiers. Real identifiers are list positions from 0 up
// and only those are entered in objectOf, so looking this value up gives null.
constexpr int32_t kNoObject = -2;
constexpr int kMediaCategory = 9;

void TrimTrailing(std::string& text)
{
    // For "Unity  " the last kept character is at 4 and the erase starts at 5. A text of nothing
    // but blanks gives npos and is emptied as a whole.
    const size_t last = text.find_last_not_of(" \t\r\n");
    text.erase(last == std::string::npos ? 0 : last + 1);
}

// Trailing blanks are cut from the texts the author changed; a record's
// text as the dialog found it (`was`, null for a new record) is kept whole,
// so that looking at a record changes nothing.
template <class Actor>
void TrimChangedTexts(Actor& copy, const Actor* was)
{
    // Each text is judged on its own: a changed Name is trimmed while an untouched Description in
    // the same record keeps its trailing blanks.
    for (std::string Actor::*text : {&Actor::Name, &Actor::ShortName, &Actor::Acronym, &Actor::Description})
        if (!was || copy.*text != (*was).*text)
            TrimTrailing(copy.*text);
}

// Identifiers of the objects of a list, and the objects of identifiers.
template <class T>
struct IdTable {
    // Each store uses two tables and fills one half of each: `before` maps old objects to
    // identifiers, `after` maps identifiers to new objects. A reference p is carried across as
    // after.Object(before.Id(p)), with the first step taken before the model changes and the
    // second once the new objects exist.
    std::unordered_map<const T*, int32_t> idOf;
    std::unordered_map<int32_t, T*> objectOf;
    int32_t Id(const T* p) const
    {
        // Null and objects outside the table both give kNoObject. The pointer is only compared,
        // not followed.
        const auto it = p ? idOf.find(p) : idOf.end();
        return it == idOf.end() ? kNoObject : it->second;
    }
    T* Object(int32_t id) const
    {
        // An identifier whose object was removed in the dialog gives null, which is how references
        // to it get cleared.
        const auto it = objectOf.find(id);
        return it == objectOf.end() ? nullptr : it->second;
    }
};

template <class T>
std::vector<int32_t> IdsOf(const IdTable<T>& table, const std::vector<T*>& list)
{
    // The result has one identifier per list element, in the same order, with kNoObject where the
    // table has none.
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    for (const T* p : list)
        ids.push_back(table.Id(p));
    return ids;
}

template <class T>
std::vector<T*> ObjectsOf(const IdTable<T>& table, const std::vector<int32_t>& ids)
{
    // Identifiers without an object are dropped and repeats kept once, in order of first
    // appearance: {3, -2, 1, 3} with 3 as A and 1 as B gives {A, B}.
    std::vector<T*> out;
    for (int32_t id : ids)
        if (T* p = table.Object(id))
            if (std::find(out.begin(), out.end(), p) == out.end())
                out.push_back(p);
    return out;
}

std::vector<Character*> AllCharacters(const GameData& g)
{
    // StoreCharactersFromDialog uses a character's position in this list as its identifier and
    // compares it with m_workingIndex. Changing the order or the skipping of nulls here would
    // therefore attach references to the wrong characters.
    std::vector<Character*> all;
    all.reserve(g.Characters.size() + g.SecondCharacters.size());
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list)
            if (c)
                all.push_back(c);
    return all;
}

std::vector<Group*> GroupsAndPublic(const GameData& g)
{
    std::vector<Group*> all;
    for (Group* grp : g.Groups)
        if (grp)
            all.push_back(grp);
    // The public and the status quo are added only if the list does not hold them yet. A group
    // listed twice would get two support sets for every added alliance.
    for (Group* grp : {g.GenPublic, g.StatusQuo})
        if (grp && std::find(all.begin(), all.end(), grp) == all.end())
            all.push_back(grp);
    return all;
}

// Buildings and national-map features: every building of the model.
std::vector<Building*> AllBuildings(const GameData& g)
{
    std::vector<Building*> all;
    for (Building* b : g.Buildings)
        if (b)
            all.push_back(b);
    for (NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f)
            all.push_back(f);
    return all;
}

std::vector<InteractiveMapFeature*> MapObjects(const GameData& g)
{
    // Without a national map, or with one of another type, the cast gives null and the list is
    // empty. The features may include null, so callers check each one.
    if (const auto* national = dynamic_cast<const model::GameNationalMap*>(g.GetNationalMap()))
        return national->Map().m_features;
    return {};
}

}  // namespace

// Frees the characters' current and completed tactics and the `loose` ones,
// each once (copies share them), empties the queues and drops the regime AI.
void FreeCharacterTactics(GameData& g, std::unordered_set<Tactic*> loose);

// Works in a fixed order: note every reference to an alliance as an identifier, build the new
// alliances, point the references at them, settle the support sets, and only then delete the old
// ones. Old names are still read while the new list is being built, so the deletion cannot move
// up.
void CPlotforgeView::StoreAlliancesFromDialog(CAlliancesDlg& dialog, int oldCount)
{
    if (!m_pGameData)
        return;
    GameData& g = *m_pGameData;
    // A copy of the list, because g.PoliticalOrgs is replaced further down while the old objects
    // are still needed.
    const std::vector<PoliticalOrg*> old = g.PoliticalOrgs;
    // Alliances past the dialog's slots stay as they are, after the slots.
    const size_t slotted = std::min(old.size(), size_t(CAlliancesDlg::kSlots));
    // An alliance's identifier is its position in the old list, and null entries use up a position
    // too. With 10 slots and 12 alliances, `slotted` would be 10, and positions 10 and 11 would
    // keep their objects.
    IdTable<PoliticalOrg> before;
    for (size_t i = 0; i < old.size(); ++i)
        if (old[i])
            before.idOf.emplace(old[i], int32_t(i));
    (void)oldCount;

    const int32_t active = before.Id(g.ActiveAlliance);
    const std::vector<Building*> buildings = AllBuildings(g);
    std::vector<int32_t> buildingIds;
    for (const Building* b : buildings)
        buildingIds.push_back(before.Id(b->DisruptingAlliance));
    const std::vector<InteractiveMapFeature*> mapObjects = MapObjects(g);
    std::vector<int32_t> mapObjectIds;
    for (const InteractiveMapFeature* f : mapObjects)
        mapObjectIds.push_back(f ? before.Id(f->m_disruptedBy) : kNoObject);
    // Null cities get an entry as well, so that cityIds[i] still belongs to g.Cities[i] when the
    // references are written back by index.
    std::vector<int32_t> cityIds;
    for (const CityData* c : g.Cities)
        cityIds.push_back(c ? before.Id(c->DisruptingAlliance) : kNoObject);
    const std::vector<Character*> characters = AllCharacters(g);
    std::vector<int32_t> characterIds;
    for (const Character* c : characters)
        characterIds.push_back(before.Id(c->Allegiance));
    const std::vector<Group*> groups = GroupsAndPublic(g);
    std::vector<int32_t> groupIds;
    std::vector<std::vector<int32_t>> infiltratorIds;
    for (const Group* grp : groups) {
        groupIds.push_back(before.Id(grp->Allegiance));
        infiltratorIds.push_back(IdsOf(before, grp->InfiltratedBy));
    }
    std::vector<Neighborhood*> places;
    for (Neighborhood* n : g.Neighborhoods)
        if (n)
            places.push_back(n);
    // Regions derive from Neighborhood, so their graffiti and support lists go through the same
    // code.
    for (Region* r : g.Regions)
        if (r)
            places.push_back(r);
    std::vector<int32_t> graffitiIds;
    for (const Neighborhood* n : places)
        graffitiIds.push_back(before.Id(n->GraffitiedBy));

    // Every support list of every holder, each set stamped with the old
    // alliance it names.
    std::vector<std::vector<SupportSet*>*> supportLists;
    // The addresses of the lists themselves are gathered, not copies, so the later passes can
    // rewrite each holder's list in place.
    for (Character* c : characters)
        supportLists.insert(supportLists.end(), {&c->SupportSets, &c->StartingSupportSets});
    for (Group* grp : groups)
        supportLists.insert(supportLists.end(), {&grp->SupportSets, &grp->StartingSupportSets});
    for (Neighborhood* n : places)
        supportLists.insert(supportLists.end(), {&n->SupportSets, &n->StartingSupportSets});
    std::unordered_map<std::string, int32_t> oldByName;
    // Walking backwards lets the first of several alliances with the same name win: with "Unity"
    // at 0 and 3, position 3 is entered first and then overwritten by 0.
    for (size_t i = old.size(); i-- > 0;)
        if (old[i])
            oldByName[old[i]->Name] = int32_t(i);
    std::unordered_map<const SupportSet*, int32_t> stamp;
    for (const std::vector<SupportSet*>* list : supportLists)
        for (const SupportSet* s : *list)
            if (s) {
                // A set knows its alliance only by name, so the match is made now, against the old
                // names. A set that names no known alliance stays unstamped.
                const auto it = oldByName.find(s->Alliance);
                if (it != oldByName.end())
                    stamp[s] = it->second;
            }

    // The new list: the slots in use, then the alliances past the slots.
    std::vector<PoliticalOrg*> made;
    IdTable<PoliticalOrg> after;
    std::vector<PoliticalOrg*> added;
    for (int slot = 0; slot < CAlliancesDlg::kSlots; ++slot) {
        PoliticalOrg* copy = dialog.m_slots[slot].get();
        if (!dialog.m_inUse[slot] || !copy)
            continue;
        const int32_t was = copy->m_workingIndex;
        // An identifier outside the slots means there is no earlier text to compare with, so all
        // four texts of the copy are trimmed.
        TrimChangedTexts(*copy, was >= 0 && size_t(was) < slotted ? old[size_t(was)] : nullptr);
        auto* a = new PoliticalOrg();
        a->AssignFrom(*copy);
        a->my_GameData = &g;
        made.push_back(a);
        const int32_t id = copy->m_workingIndex;
        // The first copy with a valid identifier inherits the old alliance's references. One
        // without, or a second copy with the same identifier, counts as added and gets new support
        // sets below.
        if (id >= 0 && size_t(id) < slotted && !after.objectOf.count(id))
            after.objectOf.emplace(id, a);
        else
            added.push_back(a);
    }
    for (size_t i = slotted; i < old.size(); ++i)
        if (old[i]) {
            // These alliances keep their object, and their identifier leads back to it, so
            // references to them come out unchanged.
            made.push_back(old[i]);
            after.objectOf.emplace(int32_t(i), old[i]);
        }
    // Worklist entries follow a rename only where an old alliance has a successor; for a removed
    // one there is no new name to give. Both objects are still alive here, so both names can be
    // read.
    for (size_t i = 0; i < slotted; ++i)
        if (old[i])
            if (PoliticalOrg* next = after.Object(int32_t(i)))
                if (next->Name != old[i]->Name)
                    if (editor::Worklist* list = Entries())
                        list->RenameActor(6, old[i]->Name, next->Name);

    // From here on the saved identifiers are turned back into pointers, by the same indexes they
    // were saved under. A reference to a removed alliance becomes null, and in a list such as
    // InfiltratedBy it drops out.
    g.PoliticalOrgs = made;
    g.ActiveAlliance = after.Object(active);
    for (size_t i = 0; i < buildings.size(); ++i)
        buildings[i]->DisruptingAlliance = after.Object(buildingIds[i]);
    for (size_t i = 0; i < mapObjects.size(); ++i)
        if (mapObjects[i])
            mapObjects[i]->m_disruptedBy = after.Object(mapObjectIds[i]);
    for (size_t i = 0; i < g.Cities.size(); ++i)
        if (g.Cities[i])
            g.Cities[i]->DisruptingAlliance = after.Object(cityIds[i]);
    for (size_t i = 0; i < characters.size(); ++i)
        characters[i]->Allegiance = after.Object(characterIds[i]);
    for (size_t i = 0; i < groups.size(); ++i) {
        groups[i]->Allegiance = after.Object(groupIds[i]);
        groups[i]->InfiltratedBy = ObjectsOf(after, infiltratorIds[i]);
    }
    for (size_t i = 0; i < places.size(); ++i)
        places[i]->GraffitiedBy = after.Object(graffitiIds[i]);
    g.TacticUnderConstruction.Reset();
    g.ForgetAllianceLookups();

    // Support sets follow their alliance's name, or go with it.
    for (std::vector<SupportSet*>* list : supportLists) {
        // Each list is rebuilt from the sets that stay; null entries disappear on the way.
        std::vector<SupportSet*> kept;
        for (SupportSet* s : *list) {
            const auto it = s ? stamp.find(s) : stamp.end();
            if (it == stamp.end()) {
                // An unstamped set belongs to none of the old alliances, so it stays with its name
                // unchanged.
                if (s)
                    kept.push_back(s);
                continue;
            }
            if (PoliticalOrg* a = after.Object(it->second)) {
                // If "Unity" was renamed "Union", its sets now say "Union"; without this they
                // would name an alliance that is no longer in the model.
                s->Alliance = a->Name;
                kept.push_back(s);
            } else {
                // The set is left out of `kept`, so this is the last chance to free it.
                delete s;
            }
        }
        *list = std::move(kept);
    }
    // Every holder of support gets a set for each added alliance.
    for (const PoliticalOrg* a : added) {
        // Characters get the new set only in SupportSets, because their starting sets are rebuilt
        // from that list just below. Groups get both here.
        for (Character* c : characters) {
            auto* s = new SupportSet();
            s->Alliance = a->Name;
            c->SupportSets.push_back(s);
        }
        for (Group* grp : groups) {
            if (grp == g.StatusQuo)
                continue;
            auto* s = new SupportSet();
            s->Alliance = a->Name;
            grp->SupportSets.push_back(s);
            // The starting list gets its own copy of the set. The lists free their sets
            // separately, so sharing one object would delete it twice.
            grp->StartingSupportSets.push_back(new SupportSet(*s));
        }
    }
    // The starting sets are raw pointers and must be freed before the list is overwritten. This
    // happens on every store, not only when an alliance was added.
    for (Character* c : characters) {
        for (SupportSet* s : c->StartingSupportSets)
            delete s;
        c->StartingSupportSets = model::CopyOwned(c->SupportSets);
    }
    // Only the slotted part is deleted; the alliances past it are still in the new list.
    for (size_t i = 0; i < slotted; ++i)
        delete old[i];
    ClearCharacterTactics();
}

// Follows the same plan as the alliances' store: identifiers first, then new groups, then the
// references, and the old groups last.
void CPlotforgeView::StoreGroupsFromDialog(CGroupsDlg& dialog)
{
    if (!m_pGameData)
        return;
    GameData& g = *m_pGameData;
    IdTable<Group> before;
    for (size_t i = 0; i < g.Groups.size(); ++i)
        if (g.Groups[i])
            before.idOf.emplace(g.Groups[i], int32_t(i));
    // The public's identifier lies one past the first free position: with 5 groups they have 0 to
    // 4 and the public has 6. It must equal the m_workingIndex of the dialog's copy, or the copy
    // would not be recognised. If the public is already in the list, emplace keeps its list
    // position.
    if (g.GenPublic)
        before.idOf.emplace(g.GenPublic, int32_t(g.Groups.size()) + 1);

    const std::vector<Character*> characters = AllCharacters(g);
    std::vector<int32_t> memberIds, leaderIds;
    for (const Character* c : characters) {
        memberIds.push_back(before.Id(c->MemberOf));
        leaderIds.push_back(before.Id(c->LeaderOf));
    }
    // A null alliance adds an empty list, so the indexes stay in step with g.PoliticalOrgs.
    std::vector<std::vector<int32_t>> allianceMembers;
    for (const PoliticalOrg* a : g.PoliticalOrgs)
        allianceMembers.push_back(a ? IdsOf(before, a->MemberGroups) : std::vector<int32_t>{});
    const std::vector<Building*> buildings = AllBuildings(g);
    std::vector<std::vector<int32_t>> presentIds;
    for (const Building* b : buildings)
        presentIds.push_back(IdsOf(before, b->PresentGroups));

    const std::string generalPublic = editor::EditorString(3008);
    for (const auto& copy : dialog.m_groups) {
        if (!copy || !copy->m_inUse || copy->m_template)
            continue;
        // The table is keyed by object, so finding the old group of an identifier means going
        // through it. A negative identifier matches none.
        for (const auto& [oldGroup, id] : before.idOf)
            if (id == copy->m_workingIndex && oldGroup->Name != copy->Name)
                if (editor::Worklist* list = Entries())
                    list->RenameActor(7, oldGroup->Name, copy->Name);
    }

    // The old groups are set aside rather than deleted, because `before` still points to them and
    // their texts are compared with the copies' below.
    std::vector<Group*> doomed = g.Groups;
    if (g.GenPublic)
        doomed.push_back(g.GenPublic);
    g.Groups.clear();
    g.GenPublic = nullptr;
    IdTable<Group> after;
    for (const auto& copy : dialog.m_groups) {
        if (!copy || !copy->m_inUse || copy->m_template)
            continue;
        const Group* was = nullptr;
        for (const auto& [oldGroup, id] : before.idOf)
            if (id == copy->m_workingIndex)
                was = oldGroup;
        TrimChangedTexts(*copy, was);
        // The public is recognised by its name alone and goes to g.GenPublic instead of g.Groups.
        // Once one has been stored, a further copy with that name is skipped.
        if (copy->Name == generalPublic) {
            // A general public the dialog made itself is not kept.
            if (copy->m_workingIndex < 0 || g.GenPublic)
                continue;
            g.GenPublic = new Group(*copy);
            g.GenPublic->my_GameData = &g;
            after.objectOf.emplace(copy->m_workingIndex, g.GenPublic);
            continue;
        }
        auto* grp = new Group(*copy);
        grp->my_GameData = &g;
        g.Groups.push_back(grp);
        // The first copy with an identifier takes over the old group's references. A new group
        // gets no entry, since nothing in the model referred to it before.
        if (copy->m_workingIndex >= 0 && !after.objectOf.count(copy->m_workingIndex))
            after.objectOf.emplace(copy->m_workingIndex, grp);
    }
    // This list only points into g.Groups and owns nothing, so it is rebuilt from the new groups;
    // its old pointers lead to groups about to be deleted.
    g.MediaGroups.clear();
    for (Group* grp : g.Groups)
        if (grp->Category == kMediaCategory)
            g.MediaGroups.push_back(grp);

    // A character whose group was removed ends up with null for both membership and leadership.
    for (size_t i = 0; i < characters.size(); ++i) {
        characters[i]->SetMemberOf(after.Object(memberIds[i]));
        characters[i]->LeaderOf = after.Object(leaderIds[i]);
    }
    for (size_t i = 0; i < g.PoliticalOrgs.size(); ++i)
        if (g.PoliticalOrgs[i])
            g.PoliticalOrgs[i]->MemberGroups = ObjectsOf(after, allianceMembers[i]);
    // Affiliations are two-sided: a place's groups are exactly the stored
    // groups that list it; those it had keep their order, new ones follow in
    // group order.
    for (Group* grp : g.Groups) {
        // Buildings the model does not have are dropped from the group. They are compared by
        // address only, and the rest keep their order.
        auto last = std::remove_if(grp->Buildings.begin(), grp->Buildings.end(), [&](const Building* b) {
            return std::find(buildings.begin(), buildings.end(), b) == buildings.end();
        });
        grp->Buildings.erase(last, grp->Buildings.end());
    }
    // Accepts a null group, since the saved identifier of a removed one leads to null.
    auto lists = [](const Group* grp, const Building* b) {
        return grp && std::find(grp->Buildings.begin(), grp->Buildings.end(), b) != grp->Buildings.end();
    };
    for (size_t i = 0; i < buildings.size(); ++i) {
        Building* b = buildings[i];
        b->PresentGroups.clear();
        auto add = [&](Group* grp) {
            std::vector<Group*>& present = b->PresentGroups;
            if (lists(grp, b) && std::find(present.begin(), present.end(), grp) == present.end())
                present.push_back(grp);
        };
        // Say the place had groups 2 and 0, both still list it, and group 3 now does too. This
        // loop gives 2, 0 and the next one appends 3, skipping the two already present.
        for (const int32_t id : presentIds[i])
            add(after.Object(id));
        for (Group* grp : g.Groups)
            add(grp);
    }
    g.TacticUnderConstruction.Reset();
    g.InvalidateGroupMembers();
    // By now the characters, alliances and places refer to the new groups, so the old ones can go.
    for (Group* grp : doomed)
        delete grp;
    ClearCharacterTactics();
}

void CPlotforgeView::StoreCharactersFromDialog(CCharactersDlg& dialog)
{
    if (!m_pGameData)
        return;
    GameData& g = *m_pGameData;
    // The position in this joined list is the character's identifier, so the second list's
    // characters are numbered on from the first's.
    const std::vector<Character*> old = AllCharacters(g);
    IdTable<Character> before;
    for (size_t i = 0; i < old.size(); ++i)
        before.idOf.emplace(old[i], int32_t(i));
    std::vector<int32_t> leaderIds;
    for (const PoliticalOrg* a : g.PoliticalOrgs)
        leaderIds.push_back(a ? before.Id(a->Leader) : kNoObject);

    for (const auto& copy : dialog.m_characters) {
        if (!copy || !copy->m_inUse || copy->m_template)
            continue;
        const int32_t id = copy->m_workingIndex;
        if (id >= 0 && size_t(id) < old.size() && old[size_t(id)]->Name != copy->Name)
            if (editor::Worklist* list = Entries())
                list->RenameActor(8, old[size_t(id)]->Name, copy->Name);
    }

    // The old characters' tactics are shared with the copies: they are
    // gathered here and freed once with the new characters' below.
    std::unordered_set<Tactic*> shared;
    // The tactics are taken off the old characters before those are deleted. A set is used because
    // one tactic can hang on several characters and must be freed once.
    for (Character* c : old) {
        if (c->CurrentTactic)
            shared.insert(c->CurrentTactic);
        for (Tactic* t : c->CompletedTactics)
            if (t)
                shared.insert(t);
        c->CurrentTactic = nullptr;
        c->CompletedTactics.clear();
    }
    // Clearing frees nothing: the old characters stay alive through `old` until the end.
    g.Characters.clear();
    g.SecondCharacters.clear();
    IdTable<Character> after;
    for (const auto& copy : dialog.m_characters) {
        if (!copy || !copy->m_inUse || copy->m_template)
            continue;
        // Characters keep their texts exactly as the dialog left them.
        auto* c = new Character(*copy);
        c->my_GameData = &g;
        (copy->m_secondList ? g.SecondCharacters : g.Characters).push_back(c);
        // Only the first copy with a given identifier can inherit an alliance's leadership; a new
        // character has no entry.
        if (copy->m_workingIndex >= 0 && !after.objectOf.count(copy->m_workingIndex))
            after.objectOf.emplace(copy->m_workingIndex, c);
    }
    for (size_t i = 0; i < g.PoliticalOrgs.size(); ++i)
        if (PoliticalOrg* a = g.PoliticalOrgs[i]) {
            a->Leader = after.Object(leaderIds[i]);
            a->MostRecentlyKilled = nullptr;
        }
    // Group leaders are derived afresh from the characters' LeaderOf. Clearing them all first
    // leaves no group pointing to an old character, and a group nobody leads stays without a
    // leader.
    for (Group* grp : GroupsAndPublic(g))
        grp->Leader = nullptr;
    const std::vector<Character*> now = AllCharacters(g);
    // If two characters lead the same group, the later one in the joined list becomes its Leader.
    for (Character* c : now)
        if (c->LeaderOf)
            c->LeaderOf->Leader = c;
    g.TacticUnderConstruction.Reset();
    g.InvalidateGroupMembers();
    for (Character* c : old)
        delete c;
    // The new characters were copied with pointers to the shared tactics, so the gathered set goes
    // along and everything is freed in one pass.
    FreeCharacterTactics(g, shared);
}

void CPlotforgeView::ClearCharacterTactics()
{
    if (m_pGameData)
        FreeCharacterTactics(*m_pGameData, {});
}

void FreeCharacterTactics(GameData& g, std::unordered_set<Tactic*> loose)
{
    // The regime AI keeps its settings; the character it tasked and the
    // alliance it served may be gone with the dialog's store (its tactic
    // forgets itself when freed).
    if (AIController* ai = g.RegimeAI) {
        ai->taskedCharacter = nullptr;
        // The regime is only compared by address and not followed, so the test also works when
        // that alliance has already been deleted.
        if (std::find(g.PoliticalOrgs.begin(), g.PoliticalOrgs.end(), ai->my_Regime) == g.PoliticalOrgs.end()) {
            // The regime is the last government alliance, as a load finds it.
            ai->my_Regime = nullptr;
            // There is no break, so a later government alliance replaces an earlier one. With
            // none, the regime stays null.
            for (PoliticalOrg* a : g.PoliticalOrgs)
                if (a && a->IsGovernment)
                    ai->my_Regime = a;
        }
    }
    // Prototypes belong to g.TacticPrototypes and must outlive this call, so they are taken out of
    // `loose` here and not added to it below.
    std::unordered_set<const Tactic*> prototypes(g.TacticPrototypes.begin(), g.TacticPrototypes.end());
    for (const Tactic* t : prototypes)
        loose.erase(const_cast<Tactic*>(t));
    for (Character* c : AllCharacters(g)) {
        if (c->CurrentTactic && !prototypes.count(c->CurrentTactic))
            loose.insert(c->CurrentTactic);
        for (Tactic* t : c->CompletedTactics)
            if (t && !prototypes.count(t))
                loose.insert(t);
        c->CurrentTactic = nullptr;
        c->CompletedTactics.clear();
        for (Tactic* t : c->TacticQueue) {
            // A queued tactic is freed right here, so it leaves the set first; otherwise the final
            // loop would free it again.
            loose.erase(t);
            delete t;
        }
        c->TacticQueue.clear();
    }
    // The characters no longer point to these tactics, and the set holds each one once, so each is
    // deleted once.
    for (Tactic* t : loose)
        delete t;
    g.TacticUnderConstruction.Reset();
}

// Only what the edit changed: a support value the author's edit cannot
// have touched keeps what the scenario gave it. Allegiances decided here or
// in the dialog (a new group, a changed support, a deleted alliance) take
// the alliances' member lists with them.
void CPlotforgeView::RecomputePolicySupport(const editor::SupportInputs& before)
{
    // `before` has to be captured ahead of the edit, as OnPolicies does before it opens the sheet;
    // taken later it would hold no difference to find.
    if (!m_pGameData)
        return;
    before.RecomputeChanged(*m_pGameData);
    // Comes second because it settles the member lists from the allegiances, which the
    // recomputation may just have changed.
    editor::SettleMemberGroups(*m_pGameData);
}
