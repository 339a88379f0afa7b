// What a character does: status tests, skills, support and its spreading to
// the led group, enthusiasm and fear, its place, the tactic queue with its
// planned days, status changes and the daily update.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "platform/crt/CrtRand.h"

namespace {

// More spreading draws than this cannot move anything further on a 0..10
// scale; the bound keeps a huge delta from a script from stalling the day.
constexpr int64_t kMaxSpreadSteps = 100;

// The day of the character's public profile decay.
constexpr int64_t kProfileDecayDays = 30;
// Counted from the day of release from house arrest or jail: a character freed on day 12 gets
// ArrestShieldDate 42.
constexpr int32_t kArrestShieldDays = 30;

int32_t Today(const GameData* game) { return game ? game->DayCount : 0; }

// Narrows a 64-bit day count or sum to a field's width. Values outside the int32 range stop at its
// ends instead of wrapping, so an absurd day count from a file stays a large number and does not
// turn negative.
int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The sum is made in 64 bits, so even an extreme delta cannot overflow before the clamp. 9 plus 5
// gives 10, and 2 minus 5 gives 0.
int32_t ClampedAdd(int32_t value, int32_t delta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + delta, 0, 10));
}

// The first match wins and null entries are passed over. The set still belongs to the list, so the
// pointer is good only while the list keeps it.
SupportSet* FindSet(const std::vector<SupportSet*>& sets, const std::string& alliance)
{
    for (SupportSet* s : sets) {
        if (s && s->Alliance == alliance)
            return s;
    }
    return nullptr;
}

// The days a tactic still needs when `offset` of its persuasion days pass
// while earlier work runs; 64-bit so that values from a file cannot overflow.
int64_t Remaining(const Tactic& t, int64_t offset)
{
    // May go negative when the earlier work outlasts the persuasion; the max with the delay then
    // takes over. With travel 2, preparation 1, execution 3, persuasion 5, no delay and offset 4,
    // one persuasion day is left and the result is 7.
    const int64_t persuasion = static_cast<int64_t>(t.PersuasionDaysLeft) - offset;
    return static_cast<int64_t>(t.TravelDaysLeft) + t.PrepDaysLeft + t.DaysLeft +
           std::max<int64_t>(t.DelayDaysLeft, persuasion);
}

// Plans a tactic that follows `ahead` days of earlier work ending on day
// `from`: its persuasion runs alongside that work, so it starts once the
// work, its travel and what is left of its delay or persuasion are done,
// and it always ends preparation plus execution days after its start.
void Plan(Tactic& t, int64_t from, int64_t ahead)
{
    // The same wait that Remaining works out, which keeps the two days consistent. From day 20
    // with 4 days ahead, travel 2, preparation 1, execution 3, persuasion 5 and no delay: the wait
    // is 1, the start is day 23 and the end is day 27, which is 1 + 3 days later.
    const int64_t wait = std::max<int64_t>(t.DelayDaysLeft, static_cast<int64_t>(t.PersuasionDaysLeft) - ahead);
    t.StartingDay = Saturate(from + t.TravelDaysLeft + wait);
    t.EndingDay = Saturate(from + Remaining(t, ahead));
}

// Some rules hang on the display name ("Travel", "Meet With", "Funeral", "Hunger Strike"), so
// changing such a name also changes what the character does with the tactic. A null tactic matches
// nothing.
bool IsNamed(const Tactic* t, const char* name) { return t && t->DisplayName == name; }

// Stores the delta as asked for beside the old and new values, so a clamped change can be told
// from a full one. If the allocation returns null the entry is dropped, while the change to the
// value itself stands.
void RecordChange(std::vector<SupportChange*>& changes, const std::string& alliance, int32_t type,
                  int32_t delta, int32_t newValue, int32_t oldValue, int32_t day)
{
    if (auto* change = new (std::nothrow) SupportChange(alliance, type, delta, static_cast<float>(newValue),
                                                         static_cast<float>(oldValue), day))
        changes.push_back(change);
}

// Types come from callers unchecked, so the index is tested at both ends. No game or an unknown
// type gives an empty name.
std::string SupportTypeName(const GameData* game, int32_t type)
{
    if (!game || type < 0 || static_cast<size_t>(type) >= game->SupportSourceNames.size())
        return std::string();
    return game->SupportSourceNames[static_cast<size_t>(type)];
}

}  // namespace

// ---------------------------------------------------------------------------
// Status and skills

bool Character::CanDoTacticsNow() const
{
    // Lists the statuses that refuse, so any other value passes. A jailed character passes here
    // although IsActive turns it down.
    switch (Status) {
    case model::kStatusNotInPlay:
    case model::kStatusOutForDay:
    case model::kStatusMissing:
    case model::kStatusMissing2:
    case model::kStatusDead:
        return false;
    default:
        return true;
    }
}

bool Character::IsActive() const
{
    if (Status == model::kStatusNotInPlay || Status == model::kStatusOutForDay)
        return false;
    // A range test that relies on the numeric order of the status constants: whatever is numbered
    // from jail to dead counts as inactive, and a new status placed between them would too.
    return !(Status >= model::kStatusJail && Status <= model::kStatusDead);
}

bool Character::HasSkill(const std::string& skill) const
{
    return std::find(Skills.begin(), Skills.end(), skill) != Skills.end();
}

int32_t Character::GetSkillLevel(const std::string& skill) const
{
    // The status tests apply only while a tactic is current. Without one, the answer depends on
    // the skill list alone, whatever the status.
    if (CurrentTactic) {
        if (CurrentTactic->bStopsInJail && (Status == model::kStatusHouseArrest || Status == model::kStatusJail))
            return 0;
        if (Status == model::kStatusMissing || Status == model::kStatusMissing2 || Status == model::kStatusDead)
            return 0;
    }
    return HasSkill(skill) ? 1 : 0;
}

int32_t Character::GetPersuasionStrength() const
{
    // Each of the four skills is worth 5 points and 10 is the base. Will 4, Empathy, Charisma and
    // a legitimacy support of 6 give 4 + 10 + 10 + 6 = 30. The sum is not capped at 100 here.
    const int64_t skills = static_cast<int64_t>(GetSkillLevel("Empathy")) + GetSkillLevel("Public Speaking") +
                           GetSkillLevel("Negotiation") + GetSkillLevel("Charisma");
    int64_t strength = static_cast<int64_t>(Will) + 5 * skills + 10;
    if (Allegiance)
        strength += GetSupportLevel(Allegiance->Name, model::kSupportLegitimacy);
    return Saturate(strength);
}

// ---------------------------------------------------------------------------
// Support

int32_t Character::GetHighestSupportLevel(const std::string& alliance) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    return set ? model::TruncToInt(set->GetHighestSupport()) : 0;
}

int32_t Character::GetTotalSupportLevel(const std::string& alliance) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    return set ? model::TruncToInt(set->GetTotalSupport()) : 0;
}

int32_t Character::GetSupportLevel(const std::string& alliance, int32_t type) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    if (!set)
        return 0;
    // Tested after the lookup, so Fear is reported only for an alliance the character has a set
    // for; for others the answer is 0.
    if (type == model::kSupportFear)
        return Fear;
    return model::TruncToInt(set->GetSupport(type));
}

int32_t Character::GetStartingSupportLevel(const std::string& alliance, int32_t type) const
{
    const SupportSet* set = FindSet(StartingSupportSets, alliance);
    if (!set)
        return 0;
    if (type == model::kSupportFear)
        return Fear;
    return model::TruncToInt(set->GetSupport(type));
}

void Character::SetSupportLevel(const std::string& alliance, int32_t type, int32_t value)
{
    if (value < 0 || value > 10)
        return;
    // Writes to every matching set, whereas the getters read the first one. Unlike the Inc
    // methods, this neither records the change nor tells the game.
    for (SupportSet* set : SupportSets) {
        if (!set || set->Alliance != alliance)
            continue;
        if (type == model::kSupportFear)
            Fear = value;
        else
            set->SetTargetSupport(type, value);
    }
}

void Character::IncEnthusiasm(int32_t delta)
{
    // The old value is kept for the record. With Enthusiasm 9 and delta 3, the field becomes 10,
    // and the record holds delta 3, new value 10 and old value 9. The ripple also gets the full
    // delta.
    const int32_t old = Enthusiasm;
    Enthusiasm = ClampedAdd(Enthusiasm, delta);
    RecordChange(SupportChanges, std::string(), model::kSupportEnthusiasm, delta, Enthusiasm, old,
                 Today(my_GameData));
    if (my_GameData)
        my_GameData->SpreadMediaRipple(model::kSupportEnthusiasm, delta, PublicProfile, std::string());
}

void Character::IncFear(int32_t delta)
{
    const int32_t old = Fear;
    Fear = ClampedAdd(Fear, delta);
    RecordChange(SupportChanges, std::string(), model::kSupportFear, delta, Fear, old, Today(my_GameData));
    if (my_GameData)
        my_GameData->SpreadMediaRipple(model::kSupportFear, delta, PublicProfile, std::string());
}

void Character::IncSupportLevel(const std::string& alliance, int32_t type, int32_t delta, bool spread)
{
    // Without a set for the alliance the character's own support stays as it is, but the log line
    // and the spreading below still run.
    if (SupportSet* set = FindSet(SupportSets, alliance)) {
        if (type == model::kSupportFear) {
            // Fear is a single value for the character, not one per alliance. The record keeps the
            // alliance that caused the change, while the ripple goes out without one, as in
            // IncFear.
            const int32_t old = Fear;
            Fear = ClampedAdd(Fear, delta);
            RecordChange(SupportChanges, alliance, model::kSupportFear, delta, Fear, old, Today(my_GameData));
            if (my_GameData)
                my_GameData->SpreadMediaRipple(model::kSupportFear, delta, PublicProfile, std::string());
        } else {
            // Moves the target and records nothing here; the set is handed SupportChanges later,
            // in DailyUpdate's drift.
            set->IncTargetSupport(type, delta);
            if (my_GameData)
                my_GameData->SpreadMediaRipple(type, delta, PublicProfile, alliance);
        }
    }

    if (my_GameData && my_GameData->bLogSupportChanges && type >= model::kSupportFear &&
        type <= model::kSupportMoney) {
        my_GameData->LogLines.push_back(Name + " " + SupportTypeName(my_GameData, type) + " support for " +
                                        alliance + " increased by " + std::to_string(delta));
    }

    if (!spread || delta == 0)
        return;
    // Widened before the absolute value is taken, because the lowest int32 has no positive
    // counterpart. A delta of -3 becomes three separate draws, each worth -1 to the group.
    const int64_t steps = std::min<int64_t>(std::llabs(static_cast<int64_t>(delta)), kMaxSpreadSteps);
    const int32_t step = delta < 0 ? -1 : 1;
    // The cultural factor depends only on the alliance, the sign and the
    // group's labels: worked out once per group, not per draw.
    const Group* factorGroup = nullptr;
    float factor = 1.0f;
    for (int64_t i = 0; i < steps; ++i) {
        // Read again for every draw, so the spreading stops if the character loses the group
        // during an earlier step, and follows a new group if it got one.
        Group* group = LeaderOf;
        if (!group)
            break;
        const int draw = crt::rand() % 100;
        if (group != factorGroup) {
            factorGroup = group;
            factor = my_GameData ? my_GameData->GetCulturalFactor(alliance, delta, group->CulturalLabelIndices)
                                 : 1.0f;
        }
        // With Will 4, Vision but no Charisma and a factor of 1, the pull is (4 + 2) * 5 = 30.
        // Draws run from 0 to 99, so 30 of 100 succeed; Charisma as well would make it 40.
        const int64_t pull =
            (static_cast<int64_t>(Will) + 2 * (GetSkillLevel("Vision") + GetSkillLevel("Charisma"))) * 5;
        if (static_cast<float>(draw) < static_cast<float>(pull) * factor)
            group->IncSupportLevel(alliance, type, step, false);
    }
}

// ---------------------------------------------------------------------------
// Place

InteractiveMapFeature* Character::GetDestination() const
{
    // Carried from tactic to tactic and captured by reference, so the nearest building or feature
    // is sought from where the previous tactic leaves the character, not from where it stands
    // today.
    InteractiveMapFeature* place = CurrentLocation;
    auto follow = [&](const Tactic* t) {
        // Tactics without this flag do not move the character, the same test as in
        // MoveToTacticTarget. The exceptions made there for "Travel" and for exile are not made in
        // this projection.
        if (!t || !t->bStopsUnderHouseArrest)
            return;
        InteractiveMapFeature* next = nullptr;
        if (t->TargetBuilding) {
            next = t->TargetBuilding->nationalMapIMF;
        } else if (t->TargetCharacter) {
            // The other person's place as it is now; the moves that person has planned are not
            // followed.
            next = t->TargetCharacter->CurrentLocation;
        } else if (t->TargetNeighborhood) {
            const CityData* city = my_GameData ? my_GameData->FindCity(t->TargetNeighborhood->CityName) : nullptr;
            next = city ? city->nationalMapIMF : nullptr;
        } else if (t->TargetCity) {
            next = t->TargetCity->nationalMapIMF;
        } else if (t->TargetGroup) {
            const Building* b = t->TargetGroup->GetNearestBuilding(place, Allegiance);
            next = b ? b->nationalMapIMF : nullptr;
        } else if (t->TargetRegion) {
            next = t->TargetRegion->FindNearestFeature(place, Allegiance);
        }
        // A target without a place on the map leaves the character where it was.
        if (next)
            place = next;
    };
    follow(CurrentTactic);
    for (const Tactic* t : TacticQueue)
        follow(t);
    return place;
}

void Character::MoveToTacticTarget()
{
    // TryStartCurrent calls this before it asks the tactic to start, so the tactic finds the
    // character already in place. The first target that is set decides, in the same order as in
    // GetDestination.
    Tactic* t = CurrentTactic;
    if (!t || !t->bStopsUnderHouseArrest)
        return;
    // An exile keeps its place for a meeting instead of taking over that of the person it meets.
    if (Status == model::kStatusExile && IsNamed(t, "Meet With"))
        return;
    if (IsNamed(t, "Travel"))
        return;

    if (t->TargetBuilding) {
        LocationName = t->TargetBuilding->Name;
        CurrentLocation = t->TargetBuilding->nationalMapIMF;
    } else if (t->TargetCharacter) {
        // Name and map feature are taken together. A person without a place passes on a null
        // feature, whereas GetDestination would keep the old place.
        LocationName = t->TargetCharacter->LocationName;
        CurrentLocation = t->TargetCharacter->CurrentLocation;
    } else if (t->TargetNeighborhood) {
        LocationName = t->TargetNeighborhood->CityName;
        const CityData* city = my_GameData ? my_GameData->FindCity(t->TargetNeighborhood->CityName) : nullptr;
        // A city the game does not know, or no game at all, leaves the character off the map
        // although LocationName already holds the city's name.
        CurrentLocation = city ? city->nationalMapIMF : nullptr;
    } else if (t->TargetCity) {
        LocationName = t->TargetCity->Name;
        CurrentLocation = t->TargetCity->nationalMapIMF;
    } else if (t->TargetGroup) {
        // For a group or a region the place is a search result. When nothing is found, both the
        // name and the feature stay as they were.
        if (const Building* b = t->TargetGroup->GetNearestBuilding(CurrentLocation, t->my_Alliance)) {
            LocationName = b->Name;
            CurrentLocation = b->nationalMapIMF;
        }
    } else if (t->TargetRegion) {
        if (InteractiveMapFeature* f = t->TargetRegion->FindNearestFeature(CurrentLocation, t->my_Alliance)) {
            CurrentLocation = f;
            LocationName = f->m_name;
        }
    }
}

// ---------------------------------------------------------------------------
// Tactic queue

Character::PlannedDays Character::PlanNewTactic(int32_t delay, int32_t persuasion, int32_t travel, int32_t prep,
                                                int32_t exec) const
{
    // A scratch tactic carries the days through the queue's own planning.
    Tactic t;
    // Lives only for this call and is not queued. The three cases below have to stay in step with
    // those in AddTactic, or the days shown beforehand would differ from the days planned.
    t.DelayDaysLeft = delay;
    t.PersuasionDaysLeft = std::max(0, persuasion);
    t.TravelDaysLeft = travel;
    t.PrepDaysLeft = prep;
    t.DaysLeft = exec;
    if (!TacticQueue.empty() && TacticQueue.back())
        Plan(t, TacticQueue.back()->EndingDay, GetTotalTacticDays());
    else if (CurrentTactic)
        Plan(t, CurrentTactic->EndingDay, Remaining(*CurrentTactic, 0));
    else
        Plan(t, Today(my_GameData), 0);
    return {t.StartingDay, t.EndingDay};
}

int32_t Character::GetTotalTacticDays() const
{
    // The running total is also the offset of the next tactic, since its persuasion passes during
    // the work before it. If the current tactic needs 6 days and a queued one has persuasion 8,
    // travel 1, preparation 1, execution 2 and no delay, the second adds 4 + 2 and the total is
    // 12.
    int64_t r = CurrentTactic ? Remaining(*CurrentTactic, 0) : 0;
    for (const Tactic* t : TacticQueue) {
        if (t)
            r += Remaining(*t, r);
    }
    return Saturate(r);
}

void Character::AddTactic(Tactic* t)
{
    if (!t)
        return;
    GameData* game = my_GameData;
    const int64_t today = Today(game);

    // Source, alliance, group and game are filled in before the tactic is asked for its persuasion
    // days, so they are in place for that call.
    t->my_SourceCharacter = this;
    t->my_Alliance = Allegiance;
    // The group the character leads goes before the one it belongs to. With neither, my_Group
    // stays as the caller left it.
    if (LeaderOf)
        t->my_Group = LeaderOf;
    else if (MemberOf)
        t->my_Group = MemberOf;
    if (!t->my_GameData)
        t->my_GameData = game;

    // A missing alliance leader counts as no leader. The days to agree are
    // kept whole: they run alongside the wait, which is no agreement, so a
    // wait never shortens them.
    Character* leader = Allegiance ? Allegiance->Leader : nullptr;
    // Has to be set before TotalDays and the planning, since both read it. A negative answer
    // counts as no persuasion.
    t->PersuasionDaysLeft = std::max(0, t->GetPersuasionDays(leader));
    t->TotalDays = Saturate(Remaining(*t, 0));

    // Persuasion runs in parallel with the work ahead of the tactic.
    if (!TacticQueue.empty() && TacticQueue.back())
        Plan(*t, TacticQueue.back()->EndingDay, GetTotalTacticDays());
    else if (CurrentTactic)
        Plan(*t, CurrentTactic->EndingDay, Remaining(*CurrentTactic, 0));
    else
        Plan(*t, today, 0);
    // Queued only after planning. Done earlier, back() would be this very tactic, and
    // GetTotalTacticDays would count its own days as work ahead of it.
    TacticQueue.push_back(t);

    // A funeral is held for the alliance's latest dead; it needs an alliance.
    if (IsNamed(t, "Funeral") && Allegiance) {
        // A tactic of another class that merely bears the name gets no corpse, yet the alliance's
        // latest dead is cleared for it all the same. Clearing keeps the next funeral from being
        // held for the same person.
        if (auto* funeral = dynamic_cast<Tactic_Funeral*>(t))
            funeral->corpse = Allegiance->MostRecentlyKilled;
        Allegiance->MostRecentlyKilled = nullptr;
    }

    // Keeps the execution and preparation days as they stand at queueing, before any of them are
    // used up.
    t->Default_Exec = t->DaysLeft;
    t->Default_Prep = t->PrepDaysLeft;

    // Later tests overwrite earlier ones: a building wins over a character, and a character over a
    // group. For other kinds of target the log line has an empty name.
    std::string target;
    if (t->TargetGroup)
        target = t->TargetGroup->Name;
    if (t->TargetCharacter)
        target = t->TargetCharacter->Name;
    if (t->TargetBuilding)
        target = t->TargetBuilding->Name;

    if (game) {
        // The movement learns of tactics planned inside a group it infiltrated.
        const PoliticalOrg* movement = game->FindPoliticalOrg(game->MovementName);
        if (movement && movement != Allegiance && MemberOf && MemberOf->IsInfiltratedBy(game->MovementName))
            game->PostMessage("INFILTRATE MSG", model::kMsgTargetTactic, t);
        game->LogLines.push_back(Name + " begins " + t->DisplayName + " targeted at " + target +
                                 " to conclude in " + std::to_string(Saturate(Remaining(*t, 0))) + " days");
    }

    // Both effects can apply to one tactic, in this order. From Enthusiasm 10, the gain is clamped
    // to 10 and the loss then leaves 9. The loss needs at least two disagreements on key policies.
    if ((PublicProfile > 6 || PoliticalAmbition > 6) && t->Visibility == 2)
        IncEnthusiasm(1);
    if (Allegiance && CountKeyPolicyDisagreements(Allegiance->PolicyPreferences) > 1)
        IncEnthusiasm(-1);
}

void Character::RescheduleQueue()
{
    if (TacticQueue.empty())
        return;
    // Runs front to back because each tactic is planned from the EndingDay just written to the one
    // before it. If today is 10 and the previous one ends on day 16, 6 days of the next one's
    // persuasion pass alongside.
    const int64_t today = Today(my_GameData);
    const Tactic* previous = nullptr;
    for (Tactic* t : TacticQueue) {
        if (!t)
            continue;
        if (previous)
            Plan(*t, previous->EndingDay, previous->EndingDay - today);
        else if (CurrentTactic)
            Plan(*t, CurrentTactic->EndingDay, Remaining(*CurrentTactic, 0));
        else
            Plan(*t, today, 0);
        previous = t;
    }
}

void Character::EndCurrentTactic()
{
    Tactic* t = CurrentTactic;
    // An aborted tactic stays current until the next daily update, so a second call could come
    // before then; this keeps it from posting the message again.
    if (!t || t->bAborted)
        return;
    // All five counters go to zero so that the next DailyUpdate takes the branch that runs the
    // tactic's day and finishes it, instead of counting a wait down first.
    t->DaysLeft = 0;
    t->DelayDaysLeft = 0;
    t->TravelDaysLeft = 0;
    t->PrepDaysLeft = 0;
    t->PersuasionDaysLeft = 0;
    t->bAborted = true;
    t->EndingDay = Today(my_GameData);
    t->DateFinished = Today(my_GameData);
    // Comes after EndingDay is set, because the first queued tactic is planned from the current
    // one's end.
    RescheduleQueue();
    // The test for a null active alliance is needed: without it, a character with no allegiance
    // would compare equal to no active alliance and post a message.
    if (my_GameData && my_GameData->ActiveAlliance && Allegiance == my_GameData->ActiveAlliance)
        my_GameData->PostMessage(t->bDispersible ? "TACTIC DISCONT" : "TACTIC ABORTED", model::kMsgTargetTactic,
                                 t);
}

// ---------------------------------------------------------------------------
// Status changes

namespace {

// A leader that is gone hands its group on; nobody is excluded and the
// successor may be of any alliance.
void GiveUpLeadership(Character& c)
{
    Group* group = c.LeaderOf;
    if (!group)
        return;
    // Cleared only if the group still names this character, so a leader who has already taken over
    // is not removed.
    if (group->Leader == &c)
        group->Leader = nullptr;
    if (c.my_GameData)
        c.my_GameData->AssignGroupLeader(group, nullptr, false);
    // Cleared after the game has had its chance to name a successor. Without a game no successor
    // is chosen.
    c.LeaderOf = nullptr;
}

}  // namespace

void Character::ChangeStatus(int32_t status)
{
    // Both statuses that kill end up stored as dead, because Kill writes the status itself.
    switch (status) {
    case model::kStatusMissing2:
    case model::kStatusDead:
        Kill();
        return;
    case model::kStatusMissing:
        Status = model::kStatusMissing;
        // Going missing uses the same tactic flag as death, while jail has a flag of its own. A
        // jailed leader keeps the group; a missing one gives it up.
        if (CurrentTactic && CurrentTactic->bEndsOnDeath)
            EndCurrentTactic();
        if (my_GameData)
            my_GameData->CancelTacticsAgainst(this, true, false, false);
        GiveUpLeadership(*this);
        return;
    case model::kStatusJail:
        if (CurrentTactic && CurrentTactic->bEndsOnJail)
            EndCurrentTactic();
        Status = model::kStatusJail;
        if (my_GameData)
            my_GameData->CancelTacticsAgainst(this, true, false, false);
        return;
    case model::kStatusFree:
        // The shield and the hunger strike's success depend on where the character comes from, so
        // the old status is tested before it is overwritten below.
        if (Status == model::kStatusHouseArrest || Status == model::kStatusJail) {
            const int32_t today = Today(my_GameData);
            ArrestShieldDate = Saturate(static_cast<int64_t>(today) + kArrestShieldDays);
            // Released hunger strikers have won.
            if (Tactic* t = CurrentTactic; IsNamed(t, "Hunger Strike")) {
                // The counters are zeroed as in EndCurrentTactic but bAborted is left alone, so
                // DailyUpdate finishes the strike and, with a game, logs it as completed.
                t->SetSucceeded(true);
                t->DaysLeft = 0;
                t->DelayDaysLeft = 0;
                t->TravelDaysLeft = 0;
                t->PrepDaysLeft = 0;
                t->PersuasionDaysLeft = 0;
                t->EndingDay = today;
                RescheduleQueue();
            }
        }
        Status = model::kStatusFree;
        return;
    case model::kStatusExile:
        // Takes the character off the map; LocationName and the tactics are not touched.
        CurrentLocation = nullptr;
        Status = model::kStatusExile;
        return;
    default:
        // House arrest arrives here too. The value is stored unchecked and no tactic is ended.
        Status = status;
        return;
    }
}

void Character::Kill()
{
    // Done while the character still has its old status; the cancelling and the succession further
    // down run with the status already dead.
    if (CurrentTactic && CurrentTactic->bEndsOnDeath)
        EndCurrentTactic();
    LocationName = "N/A";
    Status = model::kStatusDead;
    DayKilled = Today(my_GameData);
    // Kept for the next tactic named "Funeral", which picks it up in AddTactic.
    if (Allegiance)
        Allegiance->MostRecentlyKilled = this;
    if (my_GameData)
        my_GameData->CancelTacticsAgainst(this, true, false, false);
    GiveUpLeadership(*this);
    // The alliance merely loses its leader here, whereas the led group was offered a successor
    // just above. AddTactic treats the gap as having no leader.
    if (Allegiance && Allegiance->Leader == this)
        Allegiance->Leader = nullptr;
}

// ---------------------------------------------------------------------------
// The day

namespace {

// A refused start sends the tactic back to the front of the queue for the
// next day, unless the refusal ended it (or the character's day already
// moved it on: a change of alliance runs the day at once).
void TryStartCurrent(Character& c)
{
    // Needs a current tactic. The pointer is kept because TryStart may change CurrentTactic, and
    // comparing the two afterwards shows whether this tactic is still the one to put back.
    Tactic* t = c.CurrentTactic;
    c.MoveToTacticTarget();
    if (t->TryStart() || t->bAborted || c.CurrentTactic != t)
        return;
    c.TacticQueue.insert(c.TacticQueue.begin(), t);
    // Cleared before rescheduling; otherwise the queue would be planned from the end of the
    // refused tactic, which is now its own first entry, instead of from today.
    c.CurrentTactic = nullptr;
    c.RescheduleQueue();
}

}  // namespace

void Character::DailyUpdate()
{
    GameData* game = my_GameData;
    const int32_t today = Today(game);

    PoliticalOrg* regime = game ? game->GetRegimeOrg() : nullptr;
    // Renewed on each of the leader's days, and this method does not release it when the
    // leadership ends.
    if (regime && regime->Leader == this)
        lockAllegiance = true;

    if (SwitchWarningDays > 0)
        --SwitchWarningDays;

    UpdatePolicySupport();

    for (SupportSet* set : SupportSets) {
        if (set)
            set->DailyDrift(SupportChanges, today);
    }

    // The front of the queue becomes current when nothing is.
    if (!CurrentTactic) {
        // Removes empty entries first, so front() below is a real tactic.
        std::erase(TacticQueue, nullptr);
        if (!TacticQueue.empty()) {
            CurrentTactic = TacticQueue.front();
            // Taken out of the queue before the start is tried, because a refusal inserts it again
            // at the front and it would otherwise be listed twice.
            TacticQueue.erase(TacticQueue.begin());
            const Tactic* t = CurrentTactic;
            // With nothing left to wait for, the start is tried at once, and if it succeeds the
            // first working day runs further down in this same update. This is also how a refused
            // tactic gets its next try.
            if (t->DelayDaysLeft <= 0 && t->TravelDaysLeft <= 0 && t->PersuasionDaysLeft <= 0)
                TryStartCurrent(*this);
        }
    }

    // Alliances agree on queued tactics while they wait.
    for (Tactic* t : TacticQueue) {
        // Stops at -1: a value of 1 goes to 0, then -1, and stays. The current tactic has left the
        // queue by now, so its persuasion is counted down once, further below.
        if (t && t->PersuasionDaysLeft >= 0)
            --t->PersuasionDaysLeft;
    }

    if (Tactic* t = CurrentTactic) {
        if (game)
            game->ClearMediaReports();
        bool ranDay = false;
        // A delay day is also a persuasion day, since ranDay stays false and the block below still
        // runs.
        if (t->DelayDaysLeft > 0) {
            --t->DelayDaysLeft;
        } else if (t->TravelDaysLeft <= 0 && t->PersuasionDaysLeft <= 0) {
            ranDay = true;
            t->DailyStep();
            // A change of alliance during the step may have run this day
            // already and moved the tactic on: it is finished only once.
            if (t->DaysLeft <= 0 && CurrentTactic == t) {
                t->Finish();
                // Replaces whatever date was there, so turning violent on day 20 cuts a shield
                // that ran to day 42 back to day 20.
                if (t->bTurnedViolent)
                    ArrestShieldDate = today;
                if (!t->bAborted && game)
                    game->LogCompletedTactic(t);
                // Aborted tactics are kept as well; they are just not logged as completed.
                CompletedTactics.push_back(t);
                CurrentTactic = nullptr;
            }
        }
        if (!ranDay) {
            if (t->PersuasionDaysLeft > 0)
                --t->PersuasionDaysLeft;
            // Travel begins on the day the last wait ends. With persuasion 1, travel 2 and no
            // delay, the first day brings them to 0 and 1, the second brings travel to 0 and tries
            // the start, and the work begins on the third.
            if (t->DelayDaysLeft <= 0 && t->PersuasionDaysLeft <= 0) {
                t->TravelDaysLeft = std::max(0, t->TravelDaysLeft - 1);
                if (t->TravelDaysLeft == 0)
                    TryStartCurrent(*this);
            }
        }
    }

    // Out of the news, out of mind: the profile fades every 30 days since
    // the last finished tactic (hiding does not count).
    if (Allegiance && Allegiance != regime) {
        // Stays 0 when no tactic counts, so the fading then runs from day 0. For a last finish on
        // day 12 the profile drops by 1 on days 42 and 72; the day of the finish itself is left
        // out by the test for zero.
        int64_t last = 0;
        for (auto it = CompletedTactics.rbegin(); it != CompletedTactics.rend(); ++it) {
            if (*it && (*it)->DisplayName != "Hide") {
                last = (*it)->DateFinished;
                break;
            }
        }
        const int64_t since = static_cast<int64_t>(today) - last;
        if (since != 0 && since % kProfileDecayDays == 0)
            PublicProfile = static_cast<int32_t>(std::max<int64_t>(0, int64_t{PublicProfile} - 1));
    }
}

// ---------------------------------------------------------------------------
// The characters' day and the group membership index

void GameData::DailyUpdateCharacters()
{
    // Indices, with the size read again on every step: a recruit may be
    // appended while the list is walked.
    std::unordered_set<const Character*> acted;
    // Characters of government alliances act first. The set of those who acted keeps a character
    // listed twice, or one that changes sides between the two passes, from having two days in one.
    for (size_t i = 0; i < Characters.size(); ++i) {
        Character* c = Characters[i];
        // The insertion stands last on purpose: entering characters before the government test
        // would mark everyone as having acted, and the second pass would skip them.
        if (!c || !c->Allegiance || !c->Allegiance->IsGovernment || !acted.insert(c).second)
            continue;
        c->DailyUpdate();
    }
    for (size_t i = 0; i < Characters.size(); ++i) {
        Character* c = Characters[i];
        if (!c || !acted.insert(c).second)
            continue;
        c->DailyUpdate();
    }
}

std::vector<Character*> GameData::GetGroupMembers(const Group* group)
{
    if (!group)
        return {};
    // SetMemberOf invalidates the index. The size and day tests add a rebuild when characters are
    // added or removed and at least once for each new day the index is asked.
    if (!m_groupMembersValid || m_groupMembersCount != Characters.size() || m_groupMembersDay != DayCount) {
        m_groupMembers.clear();
        // Stores positions in ascending order, so members come back in the order of Characters.
        for (size_t i = 0; i < Characters.size(); ++i) {
            if (const Character* c = Characters[i]; c && c->MemberOf)
                m_groupMembers[c->MemberOf].push_back(i);
        }
        m_groupMembersValid = true;
        m_groupMembersCount = Characters.size();
        m_groupMembersDay = DayCount;
    }
    auto it = m_groupMembers.find(group);
    if (it == m_groupMembers.end())
        return {};
    std::vector<Character*> members;
    members.reserve(it->second.size());
    for (size_t i : it->second) {
        Character* c = i < Characters.size() ? Characters[i] : nullptr;
        // Membership is tested again on the live character, so an entry that has gone stale since
        // the rebuild is left out. The result is a separate list, which callers can walk while
        // memberships change.
        if (c && c->MemberOf == group)
            members.push_back(c);
    }
    return members;
}

void Character::SetMemberOf(Group* group)
{
    // Setting the same group again keeps the index valid and saves a rebuild. Null is accepted and
    // means no group.
    if (MemberOf == group)
        return;
    MemberOf = group;
    // Rebuilt on the next question; membership changes are rare.
    if (my_GameData)
        my_GameData->InvalidateGroupMembers();
}
