// A tactic's effects on its target and on opinion: the regime's response,
// violence and damage to buildings, the policy it works on, sympathy for
// its target; and what the alliance did recently: days since a tactic was
// last used, the penalties that fade with those days, days since violence.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

// Works out how a tactic affects its target, nearby buildings and opinion, and answers how
// recently an alliance did something. The days-since questions run through LatestOver, which has
// UseRecord update the cached record of each matching character and keeps the latest day;
// DaysSince turns that day into an age, and Penalty turns the age into a number that fades to
// zero. In a response, RegimeRespond calls RespondAt before DamageBuilding, because the casualties
// left in casnum change the chance of violence. The policy choice collects weighted candidates in
// the shared GameData, so it clears them first.
constexpr int32_t kViolent = 2;
constexpr int32_t kPeaceful = 0;

// ---------------------------------------------------------------- recent use

template <typename Key>
void NoteLatest(std::map<Key, int32_t>& days, const Key& key, int32_t day)
{
    // emplace leaves an existing entry alone, so the stored day is raised by hand and an older day
    // never replaces a newer one: 12 stays when 9 arrives.
    auto [it, inserted] = days.emplace(key, day);
    if (!inserted && it->second < day)
        it->second = day;
}

// Folding from kNone, as LatestOver does, relies on kNone being lower than any real day.
void NoteLatest(int32_t& latest, int32_t day) { latest = std::max(latest, day); }

// Adds one finished tactic to the record. UseRecord calls this once per list entry, so a field
// changed on the tactic afterwards does not reach the record until it is rebuilt.
void Absorb(TacticUseRecord& record, const Tactic& t)
{
    const int32_t day = t.DateFinished;
    const std::string& name = t.DisplayName;
    NoteLatest(record.lastFinish, name, day);
    if (t.TargetCharacter)
        NoteLatest(record.lastOnCharacter, {name, t.TargetCharacter}, day);
    if (t.TargetGroup)
        NoteLatest(record.lastOnGroup, {name, t.TargetGroup}, day);
    if (t.TargetBuilding)
        NoteLatest(record.lastOnBuilding, {name, t.TargetBuilding}, day);
    // Neighbourhoods and regions share one map, which lets a single place question serve both.
    if (t.TargetNeighborhood)
        NoteLatest(record.lastOnPlace, {name, t.TargetNeighborhood}, day);
    if (t.TargetRegion)
        NoteLatest(record.lastOnPlace, {name, t.TargetRegion}, day);
    // The last violent one in finishing order, whatever its day.
    if (t.ViolenceLevel == kViolent)
        record.lastViolent = day;
    if (t.ViolenceLevel == kViolent || t.bTurnedViolent)
        record.lastViolentOrTurned = day;
    if (t.bSucceeded && t.ViolenceLevel == kPeaceful) {
        // Keep the three latest days, latest first.
        std::array<int32_t, 3>& latest = record.peacefulSuccesses;
        for (size_t i = 0; i < latest.size(); ++i) {
            if (day > latest[i]) {
                // Shifts the later days down one slot and drops the oldest; the ranges overlap,
                // hence the backward copy. With 20, 15, 10 and day 17 the result is 20, 17, 15.
                // Because the test is strict, a second success on day 15 goes in behind the first
                // and both are counted.
                std::copy_backward(latest.begin() + static_cast<std::ptrdiff_t>(i), latest.end() - 1, latest.end());
                latest[i] = day;
                break;
            }
        }
    }
}

// The character's record, brought up to date with its finished tactics.
// Each character keeps its own, so the questions follow a character that
// changes sides together with everything it did.
const TacticUseRecord& UseRecord(const Character& c)
{
    // The record is a cache inside the character, which is why it can be updated through a const
    // reference.
    TacticUseRecord& record = c.TacticUse;
    const std::vector<Tactic*>& done = c.CompletedTactics;
    // Starts over when the list has become shorter than what was absorbed, or when another tactic
    // now stands at the last absorbed position. Changes further up the list are not noticed here;
    // ResetUseRecords forces the rebuild for those.
    if (record.absorbed > done.size() || (record.absorbed > 0 && done[record.absorbed - 1] != record.lastAbsorbed))
        record = TacticUseRecord();
    for (size_t i = record.absorbed; i < done.size(); ++i) {
        if (done[i])
            Absorb(record, *done[i]);
    }
    // Null entries are skipped above but still counted, so the number remains an index into the
    // list.
    record.absorbed = done.size();
    record.lastAbsorbed = done.empty() ? nullptr : done.back();
    return record;
}

// The latest day `pick` gives over the characters whose alliance `member`
// accepts; kNone when none has one.
template <typename Member, typename Pick>
int32_t LatestOver(const GameData& game, Member member, Pick pick)
{
    int32_t latest = TacticUseRecord::kNone;
    for (const Character* c : game.Characters) {
        // Membership is tested against the allegiance of today, so the past deeds of a character
        // who switched sides count for the new alliance.
        if (c && c->Allegiance && member(*c->Allegiance))
            NoteLatest(latest, pick(UseRecord(*c)));
    }
    return latest;
}

// kNone becomes kNever so that callers do not take the marker for a date. A day later than today
// gives a negative result, which Penalty treats as no penalty.
int32_t DaysSince(const Tactic& t, int32_t day)
{
    if (day == TacticUseRecord::kNone)
        return model::kNever;
    return Saturate(static_cast<int64_t>(Today(t)) - day);
}

int32_t Find(const std::map<std::string, int32_t>& days, const std::string& name)
{
    auto it = days.find(name);
    return it == days.end() ? TacticUseRecord::kNone : it->second;
}

int32_t DaysSinceName(const Tactic& t, const std::string& name)
{
    if (!t.my_GameData || !t.my_Alliance)
        return model::kNever;
    // The alliance is matched by pointer, so another one of the same name does not count.
    const PoliticalOrg* alliance = t.my_Alliance;
    return DaysSince(t, LatestOver(
                            *t.my_GameData, [alliance](const PoliticalOrg& a) { return &a == alliance; },
                            [&name](const TacticUseRecord& r) { return Find(r.lastFinish, name); }));
}

using TargetDays = std::map<TacticUseRecord::NameAndTarget, int32_t>;

// A null target asks about the name alone.
int32_t DaysSinceOn(const Tactic& t, const std::string& name, const void* target,
                    const TargetDays TacticUseRecord::*days)
{
    if (!target)
        return DaysSinceName(t, name);
    if (!t.my_GameData || !t.my_Alliance)
        return model::kNever;
    const PoliticalOrg* alliance = t.my_Alliance;
    const TacticUseRecord::NameAndTarget key{name, target};
    return DaysSince(t, LatestOver(
                            *t.my_GameData, [alliance](const PoliticalOrg& a) { return &a == alliance; },
                            [&key, days](const TacticUseRecord& r) {
                                const TargetDays& map = r.*days;
                                auto it = map.find(key);
                                return it == map.end() ? TacticUseRecord::kNone : it->second;
                            }));
}

// Full strength on the day of use, fading by one a day. With a window of 30, use today gives 30,
// use 10 days ago gives 20, and use 30 or more days ago gives 0.
int32_t Penalty(int32_t days, int32_t window)
{
    if (days < 0 || days > window)
        return 0;
    return window - days;
}

// ---------------------------------------------------------------- violence

using family_terms::PolicyIncluded;

using family_terms::PublicUnwillingness;

}  // namespace

// ---------------------------------------------------------------- recent use

void Tactic::ResetUseRecords(GameData* game)
{
    if (!game)
        return;
    for (const Character* c : game->Characters) {
        // An empty record makes the next question read the character's whole list of completed
        // tactics again.
        if (c)
            c->TacticUse = TacticUseRecord();
    }
}

int32_t Tactic::DaysSinceUsed(const std::string& name) const { return DaysSinceName(*this, name); }

int32_t Tactic::DaysSinceUsedOnCharacter(const std::string& name, const Character* target) const
{
    return DaysSinceOn(*this, name, target, &TacticUseRecord::lastOnCharacter);
}

int32_t Tactic::DaysSinceUsedOnGroup(const std::string& name, const Group* target) const
{
    return DaysSinceOn(*this, name, target, &TacticUseRecord::lastOnGroup);
}

int32_t Tactic::DaysSinceUsedOnBuilding(const std::string& name, const Building* target) const
{
    return DaysSinceOn(*this, name, target, &TacticUseRecord::lastOnBuilding);
}

int32_t Tactic::DaysSinceUsedOnPlace(const std::string& name, const Neighborhood* target) const
{
    return DaysSinceOn(*this, name, target, &TacticUseRecord::lastOnPlace);
}

int32_t Tactic::UsePenalty(const std::string& name, int32_t window) const
{
    return Penalty(DaysSinceUsed(name), window);
}

int32_t Tactic::UsePenaltyOnCharacter(const std::string& name, int32_t window, const Character* target) const
{
    return Penalty(DaysSinceUsedOnCharacter(name, target), window);
}

int32_t Tactic::UsePenaltyOnGroup(const std::string& name, int32_t window, const Group* target) const
{
    return Penalty(DaysSinceUsedOnGroup(name, target), window);
}

int32_t Tactic::UsePenaltyOnBuilding(const std::string& name, int32_t window, const Building* target) const
{
    return Penalty(DaysSinceUsedOnBuilding(name, target), window);
}

int32_t Tactic::UsePenaltyOnPlace(const std::string& name, int32_t window, const Neighborhood* target) const
{
    return Penalty(DaysSinceUsedOnPlace(name, target), window);
}

// Despite the name this returns the fading penalty, not an age: with a window of 365, violence 100
// days ago gives 265. Zero means none within the window, but also violence exactly 365 days ago or
// a missing game. Alliances are matched by name here.
int32_t Tactic::DaysSinceViolence(int32_t window, const std::string& allianceName, bool countTurnedViolent) const
{
    if (!my_GameData)
        return 0;
    const int32_t latest = LatestOver(
        *my_GameData, [&allianceName](const PoliticalOrg& a) { return a.Name == allianceName; },
        [countTurnedViolent](const TacticUseRecord& r) {
            return countTurnedViolent ? r.lastViolentOrTurned : r.lastViolent;
        });
    return Penalty(DaysSince(*this, latest), window);
}

std::string Tactic::PickRandomReason() const
{
    // Returns before the draw, so an empty list uses up no random number and the modulo below
    // never divides by zero.
    if (GenFailReasons.empty())
        return std::string();
    const int32_t draw = crt::rand();
    return GenFailReasons[static_cast<size_t>(draw) % GenFailReasons.size()];
}

bool Tactic::HasSceneMarker(const Building* building, const std::string& marker) const
{
    if (!building || !my_GameData)
        return false;
    // The building must be found in its city's map by its 3D label before the markers are
    // searched; any missing link counts as no marker.
    const CityData* city = my_GameData->FindCity(building->CityName);
    if (!city || !city->m_pCityMap || !city->m_pCityMap->HasBuilding(building->Label3D))
        return false;
    return !city->m_pCityMap->FindBuildingMarkers(building->Label3D, marker).empty();
}

// Merges the records of all characters now in the alliance into one latest day per target. Targets
// on which the named tactic was not used are absent from the result, and a null alliance gives an
// empty map.
std::map<const Character*, int32_t> Tactic::LatestUsesOnCharacters(const GameData& game, const PoliticalOrg* alliance,
                                                                   const std::string& name)
{
    std::map<const Character*, int32_t> latest;
    if (!alliance)
        return latest;
    for (const Character* c : game.Characters) {
        if (!c || c->Allegiance != alliance)
            continue;
        // The keys hold untyped pointers; this map is filled from TargetCharacter alone, which is
        // what makes the cast back to Character valid.
        const TargetDays& days = UseRecord(*c).lastOnCharacter;
        // Keys sort by name first: the entries of one name lie together.
        for (auto it = days.lower_bound({name, nullptr}); it != days.end() && it->first.first == name; ++it)
            NoteLatest(latest, static_cast<const Character*>(it->first.second), it->second);
    }
    return latest;
}

// ---------------------------------------------------------------- responses

void Tactic::RegimeRespond()
{
    Building* building = TargetBuilding;
    if (!building)
        return;
    GameData* game = my_GameData;
    Group* group = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr;
    AIController* ai = game ? game->RegimeAI : nullptr;
    // Must come before DamageBuilding, which reads the casnum set here, and before the last test,
    // which reads the flags set here.
    RespondAt(building);
    if (DamageBuilding())
        bTurnedViolent = true;
    // The AI is asked for a new response only while the protest is peaceful, not suppressed and
    // not yet answered.
    if (!bTurnedViolent && !bTacticSupressed && !bRegimeViolence && !bRegimeResponds && ai)
        ai->RespondToProtest(building, group, Allocated_Manpower, false, DaysLeft);
}

void Tactic::RespondAt(Building* building)
{
    GameData* game = my_GameData;
    Group* group = my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr;
    AIController* ai = game ? game->RegimeAI : nullptr;

    // The flag is dropped even without an AI, so the response from protection is offered once per
    // tactic at most.
    if (bFirstDay) {
        if (ai)
            ai->RespondFromProtection(building, group, Allocated_Manpower, false, DaysLeft);
        bFirstDay = false;
    }
    if (ai && ai->HasSucceededProtestResponse(building))
        bTacticSupressed = true;
    if (ai && ai->HasProtestResponse(building)) {
        bRegimeResponds = true;
        casnum = ai->ResolveProtestClash(building);
        // An AI implies a game, so game is used without a check from here on.
        if (casnum > 0) {
            bRegimeViolence = true;
            const std::string& regimeName = game->RegimeName;
            // The effects repeat for each casualty. With 3 casualties the group loses 3 enthusiasm
            // steps, while the manpower loss is skipped once Resources_Manpower is down to 1.
            for (int32_t i = 0; i < casnum; ++i) {
                if (group) {
                    if (group->Resources_Manpower > 1)
                        group->AddManpower(-1);
                    group->IncEnthusiasm(-1);
                    group->IncFear(1);
                    group->IncSupportLevel(regimeName, model::kSupportLegitimacy, -2, true);
                }
                if (Group* gp = game->GenPublic) {
                    const int32_t draw = crt::rand() % 100;
                    // The chance is 7 percent per point of tolerance, rolled anew for each
                    // casualty: a tolerance of 5 gives draws 0 to 34, or 35 percent. From 15
                    // upwards it is certain.
                    if (draw < 7 * static_cast<int64_t>(gp->ViolenceTolerance))
                        gp->IncSupportLevel(regimeName, model::kSupportLegitimacy, -1, false);
                }
            }
        }
    }
}

// Returns whether the protest turned violent, not whether a building fell; RegimeRespond sets
// bTurnedViolent from it. Without a source in a group there is no roll at all.
bool Tactic::DamageBuilding()
{
    Character* source = my_SourceCharacter;
    Group* group = source ? source->MemberOf : nullptr;
    if (!group)
        return false;
    GameData* game = my_GameData;
    const int64_t publicUnwillingness = PublicUnwillingness(game);
    const int64_t groupUnwillingness = group->ViolenceUnwillingness;

    // Chance of violence, in percent.
    int64_t v = casnum > 0 ? 10 - static_cast<int64_t>(group->TrainingOppDirect)
                           : 5 * (10 - static_cast<int64_t>(group->TrainingOppDirect));
    v += 10 * static_cast<int64_t>(source->GetSkillLevel("Crisis Management"));
    v += 10 * static_cast<int64_t>(source->GetSkillLevel("Organization"));
    // The group, alliance and public terms are centred on 5, where each adds nothing.
    v += 2 * groupUnwillingness - 10;
    if (my_Alliance)
        v += 3 * (static_cast<int64_t>(my_Alliance->ViolenceUnwillingness) - 5);
    v += 3 * (publicUnwillingness - 5) - Allocated_Manpower;

    // Kept beyond the attitude terms, because the buildings of this place are the ones put at risk
    // further down.
    Neighborhood* place = nullptr;
    if (TargetBuilding && game) {
        place = game->FindNeighborhood(TargetBuilding->Location);
        if (!place)
            place = game->FindRegion(TargetBuilding->Location);
        if (place) {
            const int32_t c = game->GetCulturalAttitudeSum(group->CulturalLabelIndices, place->CulturalLabelIndices);
            if (c < 0)
                v += 5 * static_cast<int64_t>(c);
        }
        // Starts at 0, so only negative sums matter, and only the lowest is used: sums of -2, 4
        // and -5 give -5, which takes 25 off the chance.
        int32_t m = 0;
        for (const Group* present : TargetBuilding->PresentGroups) {
            if (present) {
                const int32_t sum = game->GetCulturalAttitudeSum(group->CulturalLabelIndices,
                                                                 present->CulturalLabelIndices);
                m = std::min(m, sum);
            }
        }
        if (m < 0)
            v += 5 * static_cast<int64_t>(m);
    }

    const int32_t draw = crt::rand() % 100;
    // The draw runs from 0 to 99, so a chance of 30 succeeds on 0 to 29, one of 0 or less never
    // does and one of 100 always does. Nothing has been changed up to this point.
    if (draw >= v)
        return false;

    if (my_Alliance)
        my_Alliance->numViolentTactics = Saturate(static_cast<int64_t>(my_Alliance->numViolentTactics) + 1);
    const int32_t today = Today(*this);
    // With group and public values of 5 and a manpower of 10 this is 40 - 15 + 10, a 35 percent
    // chance.
    const int64_t damage = 2 * (25 - groupUnwillingness) - 3 * publicUnwillingness + Allocated_Manpower;

    bool damaged = false;
    if (TargetBuilding && !TargetBuilding->IsDestroyed) {
        const int32_t hit = crt::rand() % 100;
        // Resilience is rolled only after the hit has succeeded, and the building falls only if
        // both do.
        if (hit < damage && TargetBuilding->RollResilience()) {
            TargetBuilding->Destroy(today, my_Alliance);
            tactic_rules::PostMessage(*this, "BLDG DAMAGED", model::kMsgTargetTactic, this);
            damaged = true;
        }
    }

    if (place && TargetBuilding) {
        // Each building that falls makes the next one likelier to.
        int64_t base = damaged ? 55 : 50;
        for (size_t i = 0; i < place->Buildings.size(); ++i) {
            Building* other = place->Buildings[i];
            if (!other || other == TargetBuilding || other->IsDestroyed)
                continue;
            const int32_t hit = crt::rand() % 100;
            // With group and public values of 5 and a manpower of 10, a base of 55 gives a limit
            // of 40. After one more building falls it is 45.
            if (hit >= base - 2 * groupUnwillingness - 3 * publicUnwillingness + Allocated_Manpower)
                continue;
            if (!other->RollResilience())
                continue;
            base += 5;
            other->Destroy(today, my_Alliance);
            tactic_rules::PostMessage(*this, "BLDG DAMAGED", model::kMsgTargetBuilding, other);
        }
    }
    return true;
}

void Tactic::ChooseTargetPolicy()
{
    // Keeps a policy that was set beforehand from being replaced when the tactic starts.
    if (policyAlreadyPicked)
        return;
    GameData* game = my_GameData;
    if (!game)
        return;

    // The sign is tested before the cast, since a negative phase would turn into a huge index.
    if (my_Alliance && my_Alliance == game->GetMovementOrg() && game->CurrentPhase >= 0 &&
        static_cast<size_t>(game->CurrentPhase) < game->Phases.size()) {
        // Only a policy the scenario plays decides; a phase without one
        // (-1) must not leave an index that is no policy behind.
        if (const Phase* phase = game->Phases[static_cast<size_t>(game->CurrentPhase)]) {
            const int32_t policy = phase->GetTargetPolicy();
            if (PolicyIncluded(*game, policy)) {
                TargetPolicy = policy;
                return;
            }
        }
    }

    // The candidates live in the game and are shared, so those of an earlier choice would
    // otherwise take part in this one.
    game->ClearAdvisorCandidates();
    const std::vector<int32_t>* targetValues = nullptr;
    const std::vector<uint8_t>* targetKeys = nullptr;
    if (TargetCharacter && TargetType == model::kTargetCharacter) {
        targetValues = &TargetCharacter->PolicyPreferences;
        targetKeys = &TargetCharacter->KeyPolicies;
    } else if (TargetGroup && TargetType == model::kTargetGroup) {
        targetValues = &TargetGroup->PolicyPreferences;
        targetKeys = &TargetGroup->KeyPolicies;
    } else if (TargetBuilding && TargetType == model::kTargetBuilding && !TargetBuilding->PresentGroups.empty() &&
               TargetBuilding->PresentGroups.front()) {
        targetValues = &TargetBuilding->PresentGroups.front()->PolicyPreferences;
        targetKeys = &TargetBuilding->PresentGroups.front()->KeyPolicies;
    }

    const Character* source = my_SourceCharacter;
    // Without a source there are no preferences to compare, and TargetPolicy keeps its value.
    if (!source)
        return;
    // Lists read from files are padded to their size; a short one counts as
    // holding nothing.
    auto valueAt = [](const std::vector<int32_t>& list, int32_t i) {
        return static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : 0;
    };
    auto keyAt = [](const std::vector<uint8_t>& list, int32_t i) {
        return static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] != 0;
    };

    bool added = false;
    if (targetValues) {
        for (int32_t i = 0; i < model::kNumPolicies; ++i) {
            if (!PolicyIncluded(*game, i))
                continue;
            const int64_t gap = static_cast<int64_t>(valueAt(source->PolicyPreferences, i)) - valueAt(*targetValues, i);
            // Only a clear disagreement counts: 3 against 2 is passed over, 3 against 1 becomes a
            // candidate.
            if (std::llabs(gap) < 2)
                continue;
            game->AddAdvisorCandidate(i, 1);
            added = true;
            // A policy the source cares about weighs more, and most when the
            // target does not care about it.
            if (source->IsPolicyKey(i)) {
                // The weights add up to 1 for an ordinary policy, 5 for one that is key to both
                // sides and 10 for one that is key to the source alone.
                game->AddAdvisorCandidate(i, 4);
                if (!keyAt(*targetKeys, i))
                    game->AddAdvisorCandidate(i, 5);
            }
        }
        // When no policy differs enough, nothing has been added, so the fallback below begins with
        // an empty list and looks at the source's own preferences.
        if (added) {
            TargetPolicy = game->GetTopAdvisor();
            return;
        }
    }

    for (int32_t i = 0; i < model::kNumPolicies; ++i) {
        // A preference of 0 gives the source nothing to press for, so that policy is left out. A
        // key policy gets 1 and 4, weighing 5 against 1 in the random pick.
        if (!PolicyIncluded(*game, i) || valueAt(source->PolicyPreferences, i) == 0)
            continue;
        game->AddAdvisorCandidate(i, 1);
        if (source->IsPolicyKey(i))
            game->AddAdvisorCandidate(i, 4);
    }
    TargetPolicy = game->PickRandomAdvisor();
}

bool Tactic::TargetWinsSympathy(int32_t bonus)
{
    const int32_t draw = crt::rand();
    int64_t x = draw % 100;
    GameData* game = my_GameData;
    // The history judged is that of the target's alliance, not of the alliance running this
    // tactic.
    PoliticalOrg* alliance = TargetCharacter ? TargetCharacter->Allegiance : nullptr;
    if (alliance && game) {
        // A tactic that was violent by its level satisfies both tests and costs 60 in all; one
        // that merely turned violent costs 20. A draw of 90 with a bonus of 10 then ends at 40 and
        // fails in the first case, but at 80 and succeeds in the second.
        if (DaysSinceViolence(365, alliance->Name, false) > 0)
            x -= 40;
        if (DaysSinceViolence(365, alliance->Name, true) > 0)
            x -= 20;
        // Three peaceful successes within 30 days win the public over.
        const int64_t since = static_cast<int64_t>(game->DayCount) - 30;
        int32_t count = 0;
        for (const Character* c : game->Characters) {
            if (!c || c->Allegiance != alliance)
                continue;
            for (int32_t day : UseRecord(*c).peacefulSuccesses)
                count += day != TacticUseRecord::kNone && day >= since ? 1 : 0;
            if (count >= 3)
                break;
        }
        if (count >= 3)
            x += 20;
    }
    // With no bonus and no history, the draws from 50 to 99 succeed, which is an even chance.
    return bonus + x >= 50;
}

// Returns the plain number of days, unlike Tactic::DaysSinceViolence with its fading penalty, and
// matches the alliance by pointer. It counts tactics that turned violent as well as those violent
// by level, and gives kNever when there are none.
int32_t Tactic::DaysSinceAllianceViolence(GameData* game, PoliticalOrg* alliance)
{
    if (!game || !alliance)
        return model::kNever;
    // Over the characters now on the alliance's side, as the other
    // "days since" questions.
    const int32_t latest = LatestOver(
        *game, [alliance](const PoliticalOrg& a) { return &a == alliance; },
        [](const TacticUseRecord& r) { return r.lastViolentOrTurned; });
    if (latest == TacticUseRecord::kNone)
        return model::kNever;
    return Saturate(static_cast<int64_t>(game->DayCount) - latest);
}
