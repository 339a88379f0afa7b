// Access by key name to characters, groups and alliances: their key tables,
// references and list entries, and the removal of objects by name.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "PropertyTables.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "Tactic.h"

using namespace model::props;

namespace {

using R = Route;

// Each row ties a script key to one member, so reading and writing by key share this table. Most
// rows store the member directly; "sex" has the write-only route, and "enthusiasm" and "fear" have
// routes of their own, so a write to them is not a plain assignment. The size must follow the
// rows: a 33rd row does not compile until the 32 is raised. Links such as "allegiance" are absent
// because they go through the reference functions below.
constexpr std::array<Row<Character>, 32> kCharacterKeys{{
    Text("name", &Character::Name),
    Text("description", &Character::Description),
    Text("title", &Character::Title),
    Flag("sex", &Character::Sex, R::kWriteOnly),
    Int("age", &Character::Age),
    Int("rank", &Character::Rank),
    Int("status", &Character::Status),  // stored as given: no status change runs
    Flag("isplayer", &Character::IsPlayer),
    Flag("isdomestic", &Character::IsDomestic),
    Text("leadershipstyle", &Character::LeadershipStyle),
    Text("facefilename", &Character::FaceFilename),  // the portrait is not reloaded
    Int("politicalambition", &Character::PoliticalAmbition),
    Int("genpopinfluence", &Character::GenPopInfluence),
    Int("violencetolerance", &Character::ViolenceTolerance),
    Int("violenceunwillingness", &Character::ViolenceUnwillingness),
    Int("domesticopinionsensitivity", &Character::DomesticOpinionSensitivity),
    Int("internopinionsensitivity", &Character::InternOpinionSensitivity),
    Int("will", &Character::Will),
    Int("econrating", &Character::EconRating),
    Int("startingeconrating", &Character::StartingEconRating),
    Int("publicprofile", &Character::PublicProfile),
    Int("satrank", &Character::SatRank),
    Int("sattask", &Character::SatTask),
    Int("satideology", &Character::SatIdeology),
    Int("satpersonal", &Character::SatPersonal),
    Int("enthusiasm", &Character::Enthusiasm, R::kIncEnthusiasm),
    Int("fear", &Character::Fear, R::kIncFear),
    Int("startingenthusiasm", &Character::StartingEnthusiasm),
    Int("startingfear", &Character::StartingFear),
    Int("civicduty", &Character::CivicDuty),
    Flag("awaitingtrial", &Character::bAwaitingTrial),
    Text("locationname", &Character::LocationName),
}};

// The scripts' keys: "violencetolerance" is ViolenceTolerance and the money
// and manpower keys are spelt as the members are.
constexpr std::array<Row<Group>, 32> kGroupKeys{{
    Text("name", &Group::Name),
    Text("shortname", &Group::ShortName),
    Text("acronym", &Group::Acronym),
    Text("description", &Group::Description),
    Text("imagefilename", &Group::ImageFilename),  // the icon is not reloaded
    Text("imagefilenamesmall", &Group::ImageFilenameSmall),
    Int("econwellbeing", &Group::EconWellBeing),
    Int("civicduty", &Group::CivicDuty),
    Int("genpopinfluence", &Group::GenPopInfluence),
    Int("violencetolerance", &Group::ViolenceTolerance),
    Int("violenceunwillingness", &Group::ViolenceUnwillingness),
    Int("startingeconwellbeing", &Group::StartingEconWellBeing),
    Int("startingregimebasepoints", &Group::StartingRegimeBasePoints),
    Int("startingmoney", &Group::StartingMoney),
    Int("resources_money", &Group::Resources_Money),
    Int("resources_manpower", &Group::Resources_Manpower),
    Int("resources_rap", &Group::Resources_RAP),
    Int("regimebase", &Group::RegimeBase),
    Int("trainingoppsupport", &Group::TrainingOppSupport),
    Int("trainingoppdirect", &Group::TrainingOppDirect),
    Int("trainingregsecurity", &Group::TrainingRegSecurity),
    Int("trainingregpolitical", &Group::TrainingRegPolitical),
    Int("enthusiasm", &Group::Enthusiasm, R::kIncEnthusiasm),
    Int("fear", &Group::Fear, R::kIncFear),
    Int("startingenthusiasm", &Group::StartingEnthusiasm),
    Int("startingfear", &Group::StartingFear),
    Int("modifierdeny", &Group::ModifierDeny),
    Flag("isdomestic", &Group::IsDomestic),
    Flag("statelicensed", &Group::bStateLicensed),
    Flag("stateowned", &Group::bStateOwned),
    Flag("reported", &Group::bReported),
    Flag("ispillarofsupport", &Group::IsPillarOfSupport),
}};

// No row here names a special route, unlike the character and group tables with their enthusiasm
// and fear rows. Values for these keys arrive typed rather than as text. "leader" and "scenario"
// are pointers and have their own functions.
constexpr std::array<Row<PoliticalOrg>, 25> kPoliticalOrgKeys{{
    Text("name", &PoliticalOrg::Name),
    Text("shortname", &PoliticalOrg::ShortName),
    Text("acronym", &PoliticalOrg::Acronym),
    Text("description", &PoliticalOrg::Description),
    Text("imagefilename", &PoliticalOrg::ImageFilename),
    Text("imagefilenamemedium", &PoliticalOrg::ImageFilenameMedium),
    Text("imagefilenamesmall", &PoliticalOrg::ImageFilenameSmall),
    Text("imagefilenametiny", &PoliticalOrg::ImageFilenameTiny),
    Flag("isgovernment", &PoliticalOrg::IsGovernment),
    Flag("isplayercontrolled", &PoliticalOrg::IsPlayerControlled),
    Int("cohesion", &PoliticalOrg::Cohesion),
    Int("genpopinfluence", &PoliticalOrg::GenPopInfluence),
    Int("resources_money", &PoliticalOrg::Resources_Money),
    Int("governinginefficiency", &PoliticalOrg::GoverningInefficiency),
    Int("resources_manpower", &PoliticalOrg::Resources_Manpower),
    Int("resources_rap", &PoliticalOrg::Resources_RAP),
    Int("domesticopinionsensitivity", &PoliticalOrg::DomesticOpinionSensitivity),
    Int("internopinionsensitivity", &PoliticalOrg::InternOpinionSensitivity),
    Int("violencetolerance", &PoliticalOrg::ViolenceTolerance),
    Int("violenceunwillingness", &PoliticalOrg::ViolenceUnwillingness),
    Int("commefficiency", &PoliticalOrg::CommEfficiency),
    Int("commsecurity", &PoliticalOrg::CommSecurity),
    Int("messageeffectiveness", &PoliticalOrg::MessageEffectiveness),
    Int("decisionmakingstyle", &PoliticalOrg::DecisionMakingStyle),
    Int("numviolenttactics", &PoliticalOrg::numViolentTactics),
}};

// A null pointer still gets the kind it was asked for. A character without an alliance therefore
// yields a kPoliticalOrg handle holding null, while an unknown key yields a default handle.
PropertyHandle Handle(PropertyHandle::Kind kind, void* p) { return PropertyHandle{kind, p}; }

// Every holder of support sets and support changes, and whether one of
// their lists (or the removed records) holds `p`.
bool SupportRecordOwned(const GameData& g, const void* p)
{
    // The parameter is generic because characters, groups, neighbourhoods and regions all carry
    // these three lists under the same member names. A new kind of holder needs the same names to
    // be tested here.
    auto holds = [p](const auto& holder) {
        return Holds(holder.SupportSets, p) || Holds(holder.StartingSupportSets, p) ||
               Holds(holder.SupportChanges, p);
    };
    // Removal by name moves an object to another list without freeing it, so a removed character
    // still holds its records and has to be searched too. The braces list pointers to the vectors,
    // which avoids copying them.
    for (const auto* list : {&g.Characters, &g.SecondCharacters, &g.RemovedCharacters}) {
        for (const Character* c : *list) {
            if (c && holds(*c))
                return true;
        }
    }
    // Removed groups keep their support records as well, so both lists count.
    for (const auto* list : {&g.Groups, &g.RemovedGroups}) {
        for (const Group* gr : *list) {
            if (gr && holds(*gr))
                return true;
        }
    }
    // These two groups are reached through their own pointers and either may be null, hence the
    // separate pass.
    for (const Group* gr : {g.GenPublic, g.StatusQuo}) {
        if (gr && holds(*gr))
            return true;
    }
    // Neighbourhoods follow the same pattern: a record of a removed one is still taken.
    for (const auto* list : {&g.Neighborhoods, &g.RemovedNeighborhoods}) {
        for (const Neighborhood* n : *list) {
            if (n && holds(*n))
                return true;
        }
    }
    // Regions have no list of removed ones in this search, so one pass is enough.
    for (const Region* r : g.Regions) {
        if (r && holds(*r))
            return true;
    }
    // Records replaced earlier end up here. Counting them as owned means that a record once
    // replaced cannot be put back into a list.
    return Holds(g.RemovedRecords, p);
}

// Replaces an owned list entry by a record nobody owns yet; the old one is
// kept with the game.
template <class T>
bool ReplaceOwnedEntry(GameData& g, std::vector<T*>& list, int32_t index, const PropertyHandle& h,
                       PropertyHandle::Kind kind)
{
    // Valid indexes run from 0 to size - 1. With three entries, both -1 and 3 are refused. The
    // sign is tested before the cast because a negative number would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    // All tests come before the first change, so a refusal leaves the list as it was. A null
    // record is refused, which means an entry can be replaced but not cleared. Storing a record
    // over itself also returns false, since it is already owned by this very list.
    if (h.kind != kind || !h.pointer || SupportRecordOwned(g, h.pointer))
        return false;
    T* old = list[static_cast<size_t>(index)];
    // The pointer arrives untyped, so this cast relies on the caller passing the kind that matches
    // T, such as kSupportSet for a list of SupportSet pointers.
    list[static_cast<size_t>(index)] = static_cast<T*>(h.pointer);
    // The old record is not deleted, so a pointer that a script got from the list earlier still
    // refers to a live object.
    if (old)
        g.KeepRemovedRecord(old);
    return true;
}

// Bounds-checked read shared by the list keys of a character. An index outside the list gives an
// empty value; `kind` is passed on unchanged and tells the caller how to read the pointer.
template <class T>
PropertyValue EntryOf(std::vector<T>& list, int32_t index, int32_t kind)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return {};
    // A list of pointers hands out the stored pointer, while a list of plain values hands out the
    // address of the element inside the vector. The second form stops being valid when the vector
    // reallocates. It also needs elements with real addresses, which std::vector<bool> does not
    // have.
    if constexpr (std::is_pointer_v<T>)
        return {list[static_cast<size_t>(index)], kind};
    else
        return {&list[static_cast<size_t>(index)], kind};
}

// Callers pass the result of std::get_if, which is null when the input holds another type. A value
// of the wrong type is therefore refused here together with a bad index.
template <class T, class V>
bool StoreEntry(std::vector<T>& list, int32_t index, const V* value)
{
    if (!value || index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    // The cast lets the input type differ from the element type, as when a bool is stored in the
    // list of one-byte flags.
    list[static_cast<size_t>(index)] = static_cast<T>(*value);
    return true;
}

// Takes the first object of that name out of the list into `removed`.
template <class T>
T* Unlink(std::vector<T*>& list, std::vector<T*>& removed, const std::string& name)
{
    // The match is exact, including case, and null entries are skipped. If two objects share the
    // name, the first one is taken and the other stays in the list.
    auto it = std::find_if(list.begin(), list.end(), [&name](const T* o) { return o && o->Name == name; });
    if (it == list.end())
        return nullptr;
    // The pointer is copied out before the erase, because erasing invalidates the iterator.
    T* obj = *it;
    // Later entries move down by one: after removing entry 0 of three, the old entry 1 is found at
    // 0. Indexes kept from before the call are out of step.
    list.erase(it);
    // The object lives on in the second list. Links to it from elsewhere, such as a group's
    // Leader, are not cleared here and keep pointing at it.
    removed.push_back(obj);
    return obj;
}

}  // namespace

// Tells whether a tactic already has a holder. The setters ask twice: first to refuse a tactic
// that belongs somewhere, then after a replacement to see whether the old one has lost its last
// holder. Test for null before calling, because a null `t` matches any character that has no
// current tactic.
bool model::props::TacticHeld(const GameData& g, const Tactic* t)
{
    // Removed characters count as holders, since they keep their tactics after the removal.
    for (const auto* list : {&g.Characters, &g.SecondCharacters, &g.RemovedCharacters}) {
        for (const Character* c : *list) {
            if (!c)
                continue;
            if (c->CurrentTactic == t || Holds(c->TacticQueue, t) || Holds(c->CompletedTactics, t))
                return true;
        }
    }
    // Prototypes count as held, so a prototype itself cannot be handed to a character. Neither can
    // a tactic that was kept after an earlier replacement.
    return Holds(g.TacticPrototypes, t) || Holds(g.RemovedRecords, t);
}

// ---------------------------------------------------------------------------
// Characters

PropertyValue GameData::GetCharacterProperty(const std::string& name, const std::string& key)
{
    return ReadByKey(FindCharacter(name), kCharacterKeys, key);
}

// The value arrives as text whatever the member's type, so a number such as "45" for "age" is
// converted on the way in. Alliances and buildings take typed input instead.
bool GameData::SetCharacterProperty(const std::string& name, const std::string& key, const std::string& value)
{
    return WriteTextByKey(FindCharacter(name), kCharacterKeys, key, value);
}

// What the handle points at depends on the key. "allegiance" gives the alliance object, "category"
// the address of the number, and the four link keys the address of the member, which the caller
// must follow once more to reach the object.
PropertyHandle GameData::GetCharacterReference(const std::string& name, const std::string& key)
{
    Character* c = FindCharacter(name);
    if (!c)
        return {};
    if (key == "allegiance")
        return Handle(PropertyHandle::kPoliticalOrg, c->Allegiance);
    // This is the address of the member, not a copy, so the handle shows later changes of the
    // category.
    if (key == "category")
        return Handle(PropertyHandle::kInteger, &c->Category);
    // The address of the link member itself, not the object it names.
    if (key == "leaderof")
        return Handle(PropertyHandle::kMemberSlot, &c->LeaderOf);
    if (key == "memberof")
        return Handle(PropertyHandle::kMemberSlot, &c->MemberOf);
    if (key == "currenttactic")
        return Handle(PropertyHandle::kMemberSlot, &c->CurrentTactic);
    if (key == "currentlocation")
        return Handle(PropertyHandle::kMemberSlot, &c->CurrentLocation);
    return {};
}

// Points the character's links at objects of this game. The kinds wanted here differ from those
// the getter gives: "memberof" reads as a kMemberSlot handle but is set from a kGroup handle.
bool GameData::SetCharacterReference(const std::string& name, const std::string& key, const PropertyHandle& handle)
{
    Character* c = FindCharacter(name);
    if (!c)
        return false;
    if (key == "allegiance") {
        PoliticalOrg* org = nullptr;
        // A non-null alliance must be in the current list, so one that was removed by name is
        // refused. A null that passes TakeHandle clears the link.
        if (!TakeHandle(handle, PropertyHandle::kPoliticalOrg, org) || (org && !Holds(PoliticalOrgs, org)))
            return false;
        c->Allegiance = org;
        return true;
    }
    if (key == "category") {
        // The number is read through the pointer, so null cannot mean "none" here as it does for
        // the links.
        if (handle.kind != PropertyHandle::kInteger || !handle.pointer)
            return false;
        // The value is copied; a later change of the source number does not reach the character.
        c->Category = *static_cast<const int32_t*>(handle.pointer);
        return true;
    }
    if (key == "leaderof" || key == "memberof") {
        Group* group = nullptr;
        if (!TakeHandle(handle, PropertyHandle::kGroup, group) || (group && !Holds(Groups, group)))
            return false;
        // Leadership is a plain store and does not touch the group's own Leader, which has its own
        // key. Membership must go through SetMemberOf and not be assigned directly.
        if (key == "leaderof")
            c->LeaderOf = group;
        else
            c->SetMemberOf(group);
        return true;
    }
    if (key == "currenttactic") {
        Tactic* t = nullptr;
        // The new tactic must have no holder yet. Setting the tactic the character already has is
        // therefore refused as well.
        if (!TakeHandle(handle, PropertyHandle::kTactic, t) || (t && TacticHeld(*this, t)))
            return false;
        Tactic* old = c->CurrentTactic;
        // The new tactic has to be stored before the old one is tested. In the other order
        // TacticHeld would find the old one in this same member and it would not be kept.
        c->CurrentTactic = t;
        // An old tactic that is still queued, completed or a prototype stays with that holder. One
        // without a holder goes to the removed records so that it is not lost.
        if (old && !TacticHeld(*this, old))
            KeepRemovedRecord(old);
        return true;
    }
    if (key == "currentlocation") {
        InteractiveMapFeature* place = nullptr;
        if (!TakeHandle(handle, PropertyHandle::kMapFeature, place))
            return false;
        c->SetCurrentLocation(place);
        return true;
    }
    return false;
}

// Reads one entry of a character's lists. For kObject the value points at the record itself; for
// text, integer and flag lists it points at the element inside the list. "skills" with index 1
// gives the address of the second string.
PropertyValue GameData::GetCharacterListEntry(const std::string& name, const std::string& key, int32_t index)
{
    Character* c = FindCharacter(name);
    if (!c)
        return {};
    if (key == "supportlevels")
        return EntryOf(c->SupportSets, index, PropertyValue::kObject);
    if (key == "startingsupportlevels")
        return EntryOf(c->StartingSupportSets, index, PropertyValue::kObject);
    if (key == "supportchangelist")
        return EntryOf(c->SupportChanges, index, PropertyValue::kObject);
    if (key == "prefpolicies")
        return EntryOf(c->PolicyPreferences, index, PropertyValue::kInteger);
    if (key == "completedtactics")
        return EntryOf(c->CompletedTactics, index, PropertyValue::kObject);
    if (key == "skills")
        return EntryOf(c->Skills, index, PropertyValue::kText);
    if (key == "culturallabels")
        return EntryOf(c->CulturalLabels, index, PropertyValue::kText);
    if (key == "cultattlist")
        return EntryOf(c->CulturalLabelIndices, index, PropertyValue::kInteger);
    // A one-byte flag.
    if (key == "keypolicies")
        return EntryOf(c->KeyPolicies, index, PropertyValue::kFlag);
    return {};
}

// The key decides which alternative of the variant is needed: a handle for support records and
// tactics, a typed input for the plain lists. The wrong alternative returns false and changes
// nothing.
bool GameData::SetCharacterListEntry(const std::string& name, const std::string& key, int32_t index,
                                     const std::variant<PropertyHandle, PropertyInput>& value)
{
    Character* c = FindCharacter(name);
    if (!c)
        return false;
    // std::get_if gives null for the alternative that is not held, so normally one of these two
    // pointers is set and the other is null.
    const PropertyHandle* h = std::get_if<PropertyHandle>(&value);
    const PropertyInput* in = std::get_if<PropertyInput>(&value);
    // The test of `h` comes first so that the handle is not dereferenced when the value is a plain
    // input.
    if (key == "supportlevels")
        return h && ReplaceOwnedEntry(*this, c->SupportSets, index, *h, PropertyHandle::kSupportSet);
    if (key == "startingsupportlevels")
        return h && ReplaceOwnedEntry(*this, c->StartingSupportSets, index, *h, PropertyHandle::kSupportSet);
    if (key == "supportchangelist")
        return h && ReplaceOwnedEntry(*this, c->SupportChanges, index, *h, PropertyHandle::kSupportChange);
    // Tactics do not use ReplaceOwnedEntry, because their holders are other lists and the replaced
    // one may still be held elsewhere.
    if (key == "completedtactics") {
        if (!h || h->kind != PropertyHandle::kTactic || !h->pointer || index < 0 ||
            static_cast<size_t>(index) >= c->CompletedTactics.size())
            return false;
        auto* t = static_cast<Tactic*>(h->pointer);
        if (TacticHeld(*this, t))
            return false;
        Tactic* old = c->CompletedTactics[static_cast<size_t>(index)];
        c->CompletedTactics[static_cast<size_t>(index)] = t;
        // As with the current tactic, this test is valid only after the slot has been overwritten.
        if (old && !TacticHeld(*this, old))
            KeepRemovedRecord(old);
        return true;
    }
    // The keys that take a handle have all returned by now; the rest need a typed input.
    if (!in)
        return false;
    if (key == "prefpolicies")
        return StoreEntry(c->PolicyPreferences, index, std::get_if<int32_t>(in));
    if (key == "skills")
        return StoreEntry(c->Skills, index, std::get_if<std::string>(in));
    if (key == "culturallabels")
        return StoreEntry(c->CulturalLabels, index, std::get_if<std::string>(in));
    // The labels and these indices are separate lists. Writing an entry of one leaves the other as
    // it was.
    if (key == "cultattlist")
        return StoreEntry(c->CulturalLabelIndices, index, std::get_if<int32_t>(in));
    // The input must hold a bool. An integer 1 is refused, since std::get_if<bool> does not
    // convert.
    if (key == "keypolicies")
        return StoreEntry(c->KeyPolicies, index, std::get_if<bool>(in));
    return false;
}

// ---------------------------------------------------------------------------
// Groups

PropertyValue GameData::GetGroupProperty(Group* group, const std::string& key)
{
    return ReadByKey(group, kGroupKeys, key);
}

// Groups are passed as pointers rather than looked up by name, but their values arrive as text, as
// for characters.
bool GameData::SetGroupProperty(Group* group, const std::string& key, const std::string& value)
{
    return WriteTextByKey(group, kGroupKeys, key, value);
}

// Unlike the character links, "leader" and "allegiance" give the object itself. The two textures
// can be read here but not set.
PropertyHandle GameData::GetGroupReference(Group* group, const std::string& key)
{
    if (!group)
        return {};
    if (key == "leader")
        return Handle(PropertyHandle::kCharacter, group->Leader);
    if (key == "category")
        return Handle(PropertyHandle::kInteger, &group->Category);
    if (key == "allegiance")
        return Handle(PropertyHandle::kPoliticalOrg, group->Allegiance);
    if (key == "imagetexture")
        return Handle(PropertyHandle::kTexture, group->ImageTexture);
    if (key == "imagetexturesmall")
        return Handle(PropertyHandle::kTexture, group->ImageTextureSmall);
    return {};
}

bool GameData::SetGroupReference(Group* group, const std::string& key, const PropertyHandle& handle)
{
    if (!group)
        return false;
    if (key == "leader") {
        Character* c = nullptr;
        // The leader must be in the main character list. Characters from the second or the removed
        // list are refused.
        if (!TakeHandle(handle, PropertyHandle::kCharacter, c) || (c && !Holds(Characters, c)))
            return false;
        // The character's LeaderOf is not updated along with this; a caller who wants both sides
        // to agree sets both.
        group->Leader = c;
        return true;
    }
    if (key == "category") {
        if (handle.kind != PropertyHandle::kInteger || !handle.pointer)
            return false;
        group->Category = *static_cast<const int32_t*>(handle.pointer);
        return true;
    }
    if (key == "allegiance") {
        PoliticalOrg* org = nullptr;
        if (!TakeHandle(handle, PropertyHandle::kPoliticalOrg, org) || (org && !Holds(PoliticalOrgs, org)))
            return false;
        group->Allegiance = org;
        return true;
    }
    // A texture handle does not say which cached texture to hold a use of,
    // so the icons change only through their file names.
    return false;
}

// ---------------------------------------------------------------------------
// Alliances

PropertyValue GameData::GetPoliticalOrgProperty(PoliticalOrg* org, const std::string& key)
{
    return ReadByKey(org, kPoliticalOrgKeys, key);
}

// Takes a typed value, where the character and group setters take text.
bool GameData::SetPoliticalOrgProperty(PoliticalOrg* org, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(org, kPoliticalOrgKeys, key, value);
}

PropertyHandle GameData::GetPoliticalOrgReference(PoliticalOrg* org, const std::string& key)
{
    if (!org)
        return {};
    if (key == "scenario")
        return Handle(PropertyHandle::kScenario, org->pScenario);
    if (key == "leader")
        return Handle(PropertyHandle::kCharacter, org->Leader);
    // Keys are compared exactly, so this one needs its capitals; "my_gamedata" gives an empty
    // handle. It has no counterpart in the setter.
    if (key == "my_GameData")
        return Handle(PropertyHandle::kGameData, org->my_GameData);
    return {};
}

bool GameData::SetPoliticalOrgReference(PoliticalOrg* org, const std::string& key, const PropertyHandle& handle)
{
    if (!org)
        return false;
    if (key == "scenario") {
        Scenario* s = nullptr;
        // The one scenario accepted is the one this game runs. A null that passes TakeHandle
        // detaches the alliance from it.
        if (!TakeHandle(handle, PropertyHandle::kScenario, s) || (s && s != pScenario))
            return false;
        org->pScenario = s;
        return true;
    }
    if (key == "leader") {
        Character* c = nullptr;
        if (!TakeHandle(handle, PropertyHandle::kCharacter, c) || (c && !Holds(Characters, c)))
            return false;
        org->Leader = c;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Removal by name

bool GameData::RemoveCharacterByName(const std::string& name)
{
    if (!Unlink(Characters, RemovedCharacters, name))
        return false;
    // Must follow a successful unlink, so that group members are not still taken from the list as
    // it was with this character.
    InvalidateGroupMembers();
    return true;
}

bool GameData::RemoveGroupByName(const std::string& name)
{
    if (!Unlink(Groups, RemovedGroups, name))
        return false;
    // The members are invalidated for a removed group too. The characters' own MemberOf and
    // LeaderOf are not reset here.
    InvalidateGroupMembers();
    return true;
}

bool GameData::RemovePoliticalOrgByName(const std::string& name)
{
    PoliticalOrg* org = Unlink(PoliticalOrgs, RemovedPoliticalOrgs, name);
    if (!org)
        return false;
    // The regime and the movement are looked up again by name.
    m_pRegimeOrg = nullptr;
    m_pMovementOrg = nullptr;
    return true;
}

bool GameData::RemoveBuildingByName(const std::string& name)
{
    return Unlink(Buildings, RemovedBuildings, name) != nullptr;
}

bool GameData::RemoveNeighborhoodByName(const std::string& name)
{
    // Searches the neighbourhoods alone; a region's name is not found here.
    return Unlink(Neighborhoods, RemovedNeighborhoods, name) != nullptr;
}

// Keeps a replaced record with the game instead of freeing it. Null is ignored and a record is not
// added twice. Being in this list also makes it count as held in SupportRecordOwned and
// TacticHeld, so it cannot be assigned again through the setters.
void GameData::KeepRemovedRecord(ZQSerializeBase* record)
{
    if (record && !Holds(RemovedRecords, record))
        RemovedRecords.push_back(record);
}
