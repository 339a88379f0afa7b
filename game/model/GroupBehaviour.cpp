// What a group does: its support and how changes spread from it, its
// enthusiasm and fear, policies, the rift with its leader, the effect of
// disrupted buildings, its places and its day. The general public is a group
// too; changes spread to it but never from it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "PolicySupport.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

namespace {

// A change is spread one point at a time. Values live in 0..10, so a change
// larger than this spreads like one of this size; it keeps a huge change
// from a script from drawing for billions of rounds.
constexpr int64_t kMaxSpreadSteps = 100;
// Further than any travel on the national map.
constexpr float kUnreachable = 999999.0f;

// Without a game the day reads as 0, so support changes and disruption weeks can still be worked
// out for a group that has no GameData.
int32_t Today(const GameData* game) { return game ? game->DayCount : 0; }

// Gives the number of one-point rounds a change is spread in: -3 gives 3, -250 gives 100, and 0
// gives 0 so nothing spreads.
int64_t SpreadSteps(int32_t delta)
{
    // Widened before taking the absolute value, because the absolute value of INT32_MIN does not
    // fit in 32 bits.
    const int64_t steps = std::llabs(static_cast<int64_t>(delta));
    return std::min(steps, kMaxSpreadSteps);
}

// Pairs with SpreadSteps: each round passes on one point with this sign. For 0 it answers 1, which
// has no effect where there are zero rounds.
int32_t SignOf(int32_t delta) { return delta < 0 ? -1 : 1; }

// Takes 64 bits so that callers can add an unbounded delta to a value first and clamp afterwards
// without overflowing.
int32_t ClampValue(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 10)); }

// Skips null entries and returns the first match, still owned by the list it came from. Callers
// must handle null for an alliance the group has no entry for.
SupportSet* FindSet(const std::vector<SupportSet*>& sets, const std::string& alliance)
{
    for (SupportSet* set : sets) {
        if (set && set->Alliance == alliance)
            return set;
    }
    return nullptr;
}

// Bounds-checked read that leaves `out` untouched on failure. Callers that ignore the result rely
// on this by setting `out` to 0 beforehand, so a list that is too short reads as 0.
template <class T>
bool Entry(const std::vector<T>& list, int32_t i, int64_t& out)
{
    if (i < 0 || static_cast<size_t>(i) >= list.size())
        return false;
    out = static_cast<int64_t>(list[static_cast<size_t>(i)]);
    return true;
}

using model::IsIncluded;

std::string SupportTypeName(const GameData& game, int32_t type)
{
    if (type < 0 || static_cast<size_t>(type) >= game.SupportSourceNames.size())
        return std::string();
    return game.SupportSourceNames[static_cast<size_t>(type)];
}

std::string PolicyName(const GameData& game, int32_t policy)
{
    if (policy < 0 || static_cast<size_t>(policy) >= game.PolicyNames.size())
        return std::string();
    return game.PolicyNames[static_cast<size_t>(policy)];
}

// Handles only %s and %d. The texts are used in order, a fourth %s would be copied as it stands,
// and each %d prints the same `n`. Inserted text is not scanned again, so a group name containing
// a percent sign comes out unchanged.
std::string Format(const char* format, const std::string& a, const std::string& b, const std::string& c,
                   int32_t n)
{
    std::string out;
    const char* texts[3] = {a.c_str(), b.c_str(), c.c_str()};
    int next = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && next < 3) {
            out += texts[next++];
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(n);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// The chance, in percent, that a leader or member follows a change of the
// group's support.
float FollowChance(const Character& c, float culturalFactor)
{
    // Ambition 6 and Will 5 give (6 + 2) * 5 - 5 = 35; a cultural factor of 1.2 makes that 42, so
    // draws 0 to 41 follow. The result is not clamped: at 0 or less nobody follows, above 99
    // everybody does.
    const int64_t base = (static_cast<int64_t>(c.PoliticalAmbition) + 2) * 5 - c.Will;
    return static_cast<float>(base) * culturalFactor;
}

}  // namespace

// ---------------------------------------------------------------------------
// Values and resources

int32_t Group::GetWeeklyContribution() const { return bLockedOut ? 0 : Resources_Money; }

void Group::AddManpower(int32_t delta)
{
    // Summed in 64 bits so that a large delta stops at INT32_MAX instead of wrapping; 5 with a
    // delta of -9 ends at 0.
    const int64_t sum = static_cast<int64_t>(Resources_Manpower) + delta;
    Resources_Manpower = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

bool Group::IsStateCategory(int32_t category) { return category == 3 || category == 6 || category == 8; }

// Contains the three categories of IsStateCategory and four more. DailyUpdate uses it to exempt
// these groups from the leader rift.
bool Group::IsStateServiceCategory(int32_t category)
{
    switch (category) {
    case 3:
    case 6:
    case 8:
    case 11:
    case 14:
    case 15:
    case 18:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Support

float Group::GetSupportLevel(const std::string& alliance) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    return set ? set->GetHighestSupport() : 0.0f;
}

float Group::GetTotalSupportLevel(const std::string& alliance) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    return set ? set->GetTotalSupport() : 0.0f;
}

float Group::GetSupportLevelOfType(const std::string& alliance, int32_t type) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    if (!set)
        return 0.0f;
    // Fear belongs to the group as a whole, so it has the same value for each alliance that has an
    // entry; the set only answers for the other types.
    return type == model::kSupportFear ? static_cast<float>(Fear) : set->GetSupport(type);
}

float Group::GetStartingSupportLevelOfType(const std::string& alliance, int32_t type) const
{
    const SupportSet* set = FindSet(StartingSupportSets, alliance);
    if (!set)
        return 0.0f;
    return type == model::kSupportFear ? static_cast<float>(Fear) : set->GetSupport(type);
}

// Sets directly: unlike IncFear, writing Fear here adds no SupportChange, draws no random numbers
// and spreads to nobody. Fear is still set only when some entry matches the alliance.
void Group::SetSupportLevel(const std::string& alliance, int32_t type, int32_t value)
{
    if (value < 0 || value > 10)
        return;
    for (SupportSet* set : SupportSets) {
        if (!set || set->Alliance != alliance)
            continue;
        if (type == model::kSupportFear)
            Fear = value;
        else
            set->SetTargetSupport(type, value);
    }
}

void Group::IncEnthusiasm(int32_t delta)
{
    GameData* game = my_GameData;
    const int32_t old = Enthusiasm;
    Enthusiasm = ClampValue(static_cast<int64_t>(Enthusiasm) + delta);
    // The general public skips this block, which ends the recursion: its own IncEnthusiasm call
    // changes the value and records it but does not spread again.
    if (game && this != game->GenPublic) {
        // An influence of 4 gives 20, so each round has a 20 in 100 chance to move the general
        // public by one point; 20 or more makes it certain.
        const int64_t chance = 5 * static_cast<int64_t>(GenPopInfluence);
        for (int64_t i = 0, n = SpreadSteps(delta); i < n; ++i) {
            // Drawn before the test for a general public, so this loop uses one random number per
            // round whether or not there is one to receive the change.
            const int32_t draw = crt::rand() % 100;
            if (draw < chance && game->GenPublic)
                game->GenPublic->IncEnthusiasm(SignOf(delta));
        }
    }
    // Records the delta as asked for next to the clamped values: 9 raised by 5 is stored as delta
    // 5, new 10, old 9. The group owns the entry and frees it in its destructor.
    SupportChanges.push_back(new SupportChange(std::string(), model::kSupportEnthusiasm, delta,
                                               static_cast<float>(Enthusiasm), static_cast<float>(old),
                                               Today(game)));
    if (game)
        game->SpreadMediaRipple(model::kSupportEnthusiasm, delta, Leader ? Leader->PublicProfile : 0, std::string());
}

void Group::IncFear(int32_t delta)
{
    GameData* game = my_GameData;
    const int32_t old = Fear;
    // Clamped before spreading, yet the rounds below count the full delta, so a group already at
    // 10 still passes a rise on to the general public.
    Fear = ClampValue(static_cast<int64_t>(Fear) + delta);
    if (game && this != game->GenPublic) {
        const int64_t chance = 5 * static_cast<int64_t>(GenPopInfluence);
        for (int64_t i = 0, n = SpreadSteps(delta); i < n; ++i) {
            const int32_t draw = crt::rand() % 100;
            if (draw < chance && game->GenPublic)
                game->GenPublic->IncFear(SignOf(delta));
        }
    }
    SupportChanges.push_back(new SupportChange(std::string(), model::kSupportFear, delta, static_cast<float>(Fear),
                                               static_cast<float>(old), Today(game)));
    if (game)
        game->SpreadMediaRipple(model::kSupportFear, delta, Leader ? Leader->PublicProfile : 0, std::string());
}

// Works in stages: change the own value, let the media ripple, log, then spread to the general
// public, the leader and the other members. Receivers are called with one point and spread off, so
// a change travels a single hop from here.
void Group::IncSupportLevel(const std::string& alliance, int32_t type, int32_t delta, bool spread)
{
    GameData* game = my_GameData;
    // Without an entry for the alliance the group's own values and the ripple are skipped, but the
    // logging and spreading below still run.
    if (SupportSet* set = FindSet(SupportSets, alliance)) {
        if (type == model::kSupportFear || type == model::kSupportEnthusiasm) {
            // A reference to the member, so one clamp and one record serve both Fear and
            // Enthusiasm. This path does not go through IncFear or IncEnthusiasm, which would
            // spread by their own rules in addition to those below.
            int32_t& value = type == model::kSupportFear ? Fear : Enthusiasm;
            const int32_t old = value;
            value = ClampValue(static_cast<int64_t>(value) + delta);
            SupportChanges.push_back(new SupportChange(alliance, type, delta, static_cast<float>(value),
                                                       static_cast<float>(old), Today(game)));
        } else {
            set->IncTargetSupport(type, delta);
        }
        if (game) {
            const bool own = type == model::kSupportFear || type == model::kSupportEnthusiasm;
            game->SpreadMediaRipple(type, delta, Leader ? Leader->PublicProfile : 0, own ? std::string() : alliance);
        }
    }
    if (!game)
        return;

    if (game->bLogSupportChanges && type >= 0 && type <= 3) {
        game->LogLines.push_back(
            Format("%s %s support for %s increased by %d", Name, SupportTypeName(*game, type), alliance, delta));
    }

    if (!spread || this == game->GenPublic)
        return;
    const int64_t steps = SpreadSteps(delta);
    const int32_t step = SignOf(delta);
    // Money support is not passed to the general public; the leader and members can still follow
    // it.
    if (type != model::kSupportMoney) {
        const int64_t chance = 5 * static_cast<int64_t>(GenPopInfluence);
        for (int64_t i = 0; i < steps; ++i) {
            const int32_t draw = crt::rand() % 100;
            if (draw < chance && game->GenPublic)
                game->GenPublic->IncSupportLevel(alliance, type, step, false);
        }
    }
    // The leader may be replaced while it follows; stop once it is gone.
    for (int64_t i = 0; i < steps && Leader; ++i) {
        // Read again in each round, since following may have put a different leader in place,
        // whose labels and ambition then set the chance.
        Character* leader = Leader;
        const float f = game->GetCulturalFactor(alliance, delta, leader->CulturalLabelIndices);
        const int32_t draw = crt::rand() % 100;
        if (static_cast<float>(draw) < FollowChance(*leader, f))
            leader->IncSupportLevel(alliance, type, step, false);
    }
    // A copy: the members' own changes may rebuild the game's index.
    const std::vector<Character*> members = game->GetGroupMembers(this);
    for (Character* member : members) {
        // The leader had its turn in the loop above. Testing MemberOf again drops anyone who has
        // left the group since the copy was taken.
        if (!member || member == Leader || member->MemberOf != this)
            continue;
        for (int64_t i = 0; i < steps; ++i) {
            const float f = game->GetCulturalFactor(alliance, delta, member->CulturalLabelIndices);
            const int32_t draw = crt::rand() % 100;
            if (static_cast<float>(draw) < FollowChance(*member, f))
                member->IncSupportLevel(alliance, type, step, false);
        }
    }
}

// ---------------------------------------------------------------------------
// Policies

bool Group::IsPolicyKey(int32_t policy) const
{
    int64_t key = 0;
    // Entry rejects a negative index and a short list, so both read as not key.
    return policy < model::kNumPolicies && Entry(KeyPolicies, policy, key) && key != 0;
}

void Group::SetKeyPolicy(int32_t policy, bool key)
{
    if (policy < 0 || policy >= model::kNumPolicies || static_cast<size_t>(policy) >= KeyPolicies.size())
        return;
    KeyPolicies[static_cast<size_t>(policy)] = key ? 1 : 0;
}

namespace {

// Walks the included policies both lists hold; `fn` gets d = v[i] - own and
// whether the policy is key for the group.
template <class Fn>
void ForEachIncludedPolicy(const Group& g, const std::vector<int32_t>& v, Fn&& fn)
{
    // A policy missing from either list is skipped rather than read as 0, so short lists give
    // lower counts instead of false disagreements. The difference is taken in 64 bits and cannot
    // overflow.
    for (int32_t i = 0; i < model::kNumPolicies; ++i) {
        if (!IsIncluded(g.my_GameData, i))
            continue;
        int64_t theirs = 0;
        int64_t mine = 0;
        if (!Entry(v, i, theirs) || !Entry(g.PolicyPreferences, i, mine))
            continue;
        fn(i, theirs - mine, g.IsPolicyKey(i));
    }
}

// The two tests overlap: a gap of exactly 2 counts as an agreement and as a disagreement, so the
// two counts can add up to more than the number of policies compared. A gap of 1 is only an
// agreement, 3 only a disagreement.
bool Agrees(int64_t d) { return d >= -2 && d <= 2; }
bool Disagrees(int64_t d) { return d > 1 || d < -1; }

}  // namespace

int32_t Group::CountPolicyAgreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, v, [&](int32_t, int64_t d, bool) { n += Agrees(d) ? 1 : 0; });
    return n;
}

int32_t Group::CountPolicyDisagreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, v, [&](int32_t, int64_t d, bool) { n += Disagrees(d) ? 1 : 0; });
    return n;
}

int32_t Group::CountKeyPolicyAgreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, v, [&](int32_t, int64_t d, bool key) { n += key && Agrees(d) ? 1 : 0; });
    return n;
}

int32_t Group::CountKeyPolicyDisagreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncludedPolicy(*this, v, [&](int32_t, int64_t d, bool key) { n += key && Disagrees(d) ? 1 : 0; });
    return n;
}

int32_t Group::SumPolicyDisagreement(const std::vector<int32_t>& v, const std::vector<uint8_t>& extraKeys) const
{
    int64_t sum = 0;
    // With gaps of -3 on a policy key for the group, 2 on one set only in extraKeys and 4 on one
    // that is neither, the sum is 3 + 2 = 5.
    ForEachIncludedPolicy(*this, v, [&](int32_t i, int64_t d, bool key) {
        int64_t extra = 0;
        Entry(extraKeys, i, extra);
        if ((key || extra != 0) && std::llabs(d) > 1)
            sum += std::llabs(d);
    });
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Moves the preference at most one point per call and keeps it within 0..10 even for a target
// outside: from 9 with target 20 it goes to 10 and then stays there.
void Group::MovePolicyTowardsValue(int32_t policy, int32_t target, bool spread)
{
    if (policy < 0 || policy >= model::kNumPolicies || static_cast<size_t>(policy) >= PolicyPreferences.size())
        return;
    GameData* game = my_GameData;
    int32_t& p = PolicyPreferences[static_cast<size_t>(policy)];
    int32_t change = 0;
    if (target < p && p > 0) {
        --p;
        change = -1;
    } else if (target > p && p < 10) {
        ++p;
        change = 1;
    }
    if (!game)
        return;

    if (change != 0 && spread) {
        // The leader is a member too.
        const std::vector<Character*> members = game->GetGroupMembers(this);
        for (Character* member : members) {
            if (!member || member->MemberOf != this)
                continue;
            // The same base as FollowChance, without the cultural factor: ambition 6 and Will 5
            // give 30 + 10 - 5 = 35 in 100.
            const int64_t chance = 5 * static_cast<int64_t>(member->PoliticalAmbition) + 10 - member->Will;
            const int32_t draw = crt::rand() % 100;
            if (draw < chance)
                member->MovePolicyTowardsValue(policy, target, false);
        }
    }
    // Unlike the members, the general public gets its draw even when the group's own preference
    // did not move, for example because it already equals the target.
    if (spread) {
        const int32_t draw = crt::rand() % 100;
        if (draw < 5 * static_cast<int64_t>(GenPopInfluence) && game->GenPublic)
            game->GenPublic->MovePolicyTowardsValue(policy, target, false);
    }
    if (game->bLogPolicyChanges) {
        game->LogLines.push_back(Format("%s preference on the %s policy increased by %d", Name,
                                        PolicyName(*game, policy), std::string(), change));
    }
}

void Group::MovePolicyTowardsAlliance(int32_t focusPolicy, const std::vector<int32_t>& v, int32_t chance, bool spread,
                                      PoliticalOrg* alliance)
{
    // How likely a key policy is to take part at all.
    int64_t keyChance = 5;
    if (Leader) {
        // Will 4 gives 55, and leadership style 1 lowers that to 35. A strong-willed leader
        // therefore keeps key policies in place more often than a weak one, or than no leader at
        // Will below 14.
        keyChance = 75 - 5 * static_cast<int64_t>(Leader->Will);
        if (Leader->LeadershipStyleIndex == 1)
            keyChance -= 20;
    }
    for (int32_t i = 0; i < model::kNumPolicies; ++i) {
        if (!IsIncluded(my_GameData, i))
            continue;
        if (IsPolicyKey(i)) {
            const int32_t draw = crt::rand() % 100;
            // A draw equal to keyChance still takes part, so 5 lets through 0 to 5, six draws in
            // 100. A negative keyChance blocks key policies entirely, the focus policy included.
            if (draw > keyChance)
                continue;
        }
        int64_t wanted = 0;
        if (!Entry(v, i, wanted))
            continue;
        const int32_t draw = crt::rand() % 100;
        if (draw < chance)
            MovePolicyTowardsValue(i, static_cast<int32_t>(wanted), spread);
        // The focus policy can move twice in one call: once by chance above and once for certain
        // here. The gap is measured between the two. With own 2 and wanted 5, a lucky first move
        // gives 3, the gap of 2 earns a legitimacy point, and the second move gives 4; without it
        // the gap is 3 and earns nothing.
        if (i == focusPolicy) {
            int64_t mine = 0;
            Entry(PolicyPreferences, i, mine);
            if (std::llabs(mine - wanted) <= 2 && alliance)
                IncSupportLevel(alliance->Name, model::kSupportLegitimacy, 1, spread);
            MovePolicyTowardsValue(i, static_cast<int32_t>(wanted), spread);
        }
    }
}

void Group::UpdatePolicySupport() { model::UpdatePolicySupportOf(*this); }

// ---------------------------------------------------------------------------
// Alliances

bool Group::IsInfiltratedBy(const std::string& alliance) const
{
    const PoliticalOrg* org = my_GameData ? my_GameData->FindPoliticalOrg(alliance) : nullptr;
    return org && std::find(InfiltratedBy.begin(), InfiltratedBy.end(), org) != InfiltratedBy.end();
}

void Group::SetInfiltratedBy(const std::string& alliance, bool infiltrated)
{
    PoliticalOrg* org = my_GameData ? my_GameData->FindPoliticalOrg(alliance) : nullptr;
    if (!org)
        return;
    // Looking up first keeps each alliance in the list once, and erasing keeps the others in their
    // order of infiltration.
    auto it = std::find(InfiltratedBy.begin(), InfiltratedBy.end(), org);
    if (infiltrated && it == InfiltratedBy.end())
        InfiltratedBy.push_back(org);
    else if (!infiltrated && it != InfiltratedBy.end())
        InfiltratedBy.erase(it);
}

bool Group::CheckForAllianceRift() const
{
    if (!Allegiance)
        return false;
    // Six disagreements and two key disagreements give 6 + 4 * 2 = 14, so draws 0 to 13 mean a
    // rift. With no disagreements it cannot happen.
    const int64_t odds = Allegiance->CountPolicyDisagreements(this) +
                         4 * static_cast<int64_t>(Allegiance->CountKeyPolicyDisagreements(this));
    const int32_t draw = crt::rand() % 100;
    return draw < odds;
}

// ---------------------------------------------------------------------------
// Places

Building* Group::GetNearestBuilding(const InteractiveMapFeature* place, const PoliticalOrg* alliance) const
{
    const model::INationalMap* map = my_GameData ? my_GameData->GetNationalMap() : nullptr;
    if (!place || !map)
        return nullptr;
    Building* best = nullptr;
    float bestTime = kUnreachable;
    for (Building* b : Buildings) {
        // A building not on the map cannot be travelled to (its time would read 0).
        if (!b || !b->nationalMapIMF)
            continue;
        const float t = map->GetTravelTime(place, b->nationalMapIMF, alliance);
        // Strictly less, so the first building in the list wins a tie, and a time of kUnreachable
        // or more is never chosen.
        if (t < bestTime) {
            bestTime = t;
            best = b;
        }
    }
    return best;
}

bool Group::IsPresentAt(const std::string& name)
{
    GameData* game = my_GameData;
    if (!game)
        return false;
    // Built on the first question and reused while the flag stays set, so a later change to
    // Buildings shows up here only after PlaceNamesCollected is cleared.
    if (!PlaceNamesCollected) {
        PlaceNames.clear();
        for (const Building* b : Buildings) {
            if (b)
                PlaceNames.push_back(b->IsCityBuilding() ? b->CityName : b->Location);
        }
        PlaceNamesCollected = true;
    }
    auto here = [&](const std::string& place) {
        return std::find(PlaceNames.begin(), PlaceNames.end(), place) != PlaceNames.end();
    };
    // A city's own national-map place.
    auto cityHere = [&](const std::string& cityName) {
        const CityData* city = game->FindCity(cityName);
        return city && here(city->Location);
    };

    switch (game->ClassifyName(name)) {
    case model::kTargetCharacter: {
        const Character* c = game->FindCharacter(name);
        if (!c)
            return false;
        // A character counts as being where its building is. Only when no building has that name
        // is the location tried as a map feature.
        if (const Building* b = game->FindBuilding(c->LocationName)) {
            if (here(b->CityName))
                return true;
            return b->IsCityBuilding() && cityHere(b->CityName);
        }
        if (const Building* f = game->FindMapFeature(c->LocationName))
            return here(f->Location);
        return false;
    }
    case model::kTargetBuilding: {
        const Building* b = game->FindBuilding(name);
        return b && (here(b->CityName) || cityHere(b->CityName));
    }
    case model::kTargetNeighborhood: {
        const Neighborhood* n = game->FindNeighborhood(name);
        return n && (here(n->CityName) || cityHere(n->CityName));
    }
    case model::kTargetRegion:
        return here(name);
    case model::kTargetMapFeature: {
        const Building* f = game->FindMapFeature(name);
        return f && here(f->Location);
    }
    case model::kTargetCity:
        return here(name) || cityHere(name);
    case model::kTargetGroup:
    case model::kTargetAlliance:
    case 10:  // the general public
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Leader

bool Group::CheckLeaderRift()
{
    Character* leader = Leader;
    GameData* game = my_GameData;
    if (!leader || !game)
        return false;

    // A disagreement on a key policy is in both counts and so weighs double.
    int64_t h = CountKeyPolicyDisagreements(leader->PolicyPreferences) +
                static_cast<int64_t>(CountPolicyDisagreements(leader->PolicyPreferences));
    for (const PoliticalOrg* org : game->PoliticalOrgs) {
        if (!org)
            continue;
        const float gap = std::fabs(static_cast<float>(leader->GetHighestSupportLevel(org->Name)) -
                                    GetSupportLevel(org->Name));
        // Only whole points of the gap count, and the regime's count twice: a gap of 2.7 adds 2
        // for another alliance and 4 for the regime.
        const int64_t step = model::TruncToInt(gap);
        h += step;
        if (org->Name == game->RegimeName)
            h += step;
    }
    // With h = 7 and Will 4 the odds are 7 + 5 - 4 = 8 in 100. The floor of 1 leaves even a
    // perfectly matched leader a small chance of a rift.
    const int64_t odds = std::max<int64_t>(1, h + 5 - leader->Will);
    const int32_t draw = crt::rand() % 100;
    if (draw < odds) {
        // Both directions of the link are cleared before a new leader is assigned, so neither side
        // still points at the other during the assignment.
        leader->LeaderOf = nullptr;
        Leader = nullptr;
        game->AssignGroupLeader(this, leader, false);
        return true;
    }

    // The leader pulls the group's legitimacy toward its own; both lists hold
    // the alliances in the same order, and a shorter one ends the walk.
    const size_t n = std::min(SupportSets.size(), leader->SupportSets.size());
    for (size_t i = 0; i < n; ++i) {
        const SupportSet* mine = SupportSets[i];
        const SupportSet* theirs = leader->SupportSets[i];
        if (!mine || !theirs)
            continue;
        const std::string alliance = mine->Alliance;
        if (theirs->Legitimacy > mine->Legitimacy) {
            const int32_t draw2 = crt::rand() % 100;
            // Will is used directly as a percentage: Will 6 moves the group one point in 6 of 100
            // draws. No number is drawn when the two are equal.
            if (draw2 < leader->Will)
                IncSupportLevel(alliance, model::kSupportLegitimacy, 1, false);
        } else if (theirs->Legitimacy < mine->Legitimacy) {
            const int32_t draw2 = crt::rand() % 100;
            if (draw2 < leader->Will)
                IncSupportLevel(alliance, model::kSupportLegitimacy, -1, false);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Buildings

namespace {

// Money support goes first; without any, legitimacy may drop.
void LoseSupportForDisruption(Group& g, const std::string& alliance)
{
    if (g.GetSupportLevelOfType(alliance, model::kSupportMoney) > 0.0f) {
        g.IncSupportLevel(alliance, model::kSupportMoney, -1, false);
        return;
    }
    const int32_t draw = crt::rand() % 100;
    // Support 4 gives (10 - 4) * 5 = 30, and since the draw may equal it, 31 draws in 100 cost a
    // point. At full support a draw of 0 still does.
    if (static_cast<float>(draw) <= (10.0f - g.GetSupportLevel(alliance)) * 5.0f)
        g.IncSupportLevel(alliance, model::kSupportLegitimacy, -1, false);
}

void DropOne(int32_t& v)
{
    if (v > 0)
        --v;
}

// Stops at the limit without pulling down a value that is already above it.
void RecoverOne(int32_t& v, int32_t limit)
{
    if (v < limit)
        ++v;
}

}  // namespace

void Group::UpdateBuildingDisruption()
{
    GameData* game = my_GameData;
    const int64_t today = Today(game);
    numDisruptions = 0;
    // A copy: the support changes below do not touch the list, but the
    // penalties are per building and the list is the group's.
    const std::vector<Building*> buildings = Buildings;
    for (Building* b : buildings) {
        if (!b)
            continue;
        // True on the starting day itself and each seventh day after: a disruption begun on day 10
        // counts on days 10, 17 and 24.
        const bool weekBoundary = (today - b->DisruptionStartDate) % 7 == 0;
        // Disruption by the group's own alliance does not count as a loss; such a building takes
        // the recovery branch below.
        const bool disruptedByOther =
            (b->IsDisrupted || b->IsIndirectlyDisrupted) && b->DisruptingAlliance != Allegiance;
        if (b->IsDestroyed || disruptedByOther) {
            // Counted daily, before the week test, so the number reflects the current state while
            // the penalties move only weekly.
            ++numDisruptions;
            if (!weekBoundary)
                continue;
            // The building's penalty counts how many weekly losses it has caused, up to its
            // maximum. The support losses below are outside this limit and go on each week.
            if (b->DisruptionPenalty < b->maxPenalty) {
                ++b->DisruptionPenalty;
                DropOne(EconWellBeing);
                DropOne(Resources_Money);
                DropOne(RegimeBase);
            }
            if (b->DisruptingAlliance)
                LoseSupportForDisruption(*this, b->DisruptingAlliance->Name);
            // The regime loses support as well when another alliance disrupts a building that
            // still stands.
            if (!b->IsDestroyed && b->DisruptingAlliance && game &&
                b->DisruptingAlliance != game->GetRegimeOrg())
                LoseSupportForDisruption(*this, game->RegimeName);
        } else if (!b->IsDestroyed && b->DisruptionPenalty >= 1 && weekBoundary) {
            // Undoes one week's penalty at a time, so recovery takes as many week boundaries as
            // the penalty has points, and no value is raised beyond its starting level.
            --b->DisruptionPenalty;
            RecoverOne(EconWellBeing, StartingEconWellBeing);
            RecoverOne(Resources_Money, StartingMoney);
            RecoverOne(RegimeBase, StartingRegimeBasePoints);
        }
    }
}

// ---------------------------------------------------------------------------
// The day

void Group::DailyUpdate()
{
    if (SwitchWarningDays > 0)
        --SwitchWarningDays;
    UpdatePolicySupport();
    UpdateBuildingDisruption();
    const int32_t today = Today(my_GameData);
    for (SupportSet* set : SupportSets) {
        if (set)
            set->DailyDrift(SupportChanges, today);
    }
    // A rift is tried only when group and leader both have an alliance and these differ.
    // CheckLeaderRift may replace or clear Leader, so code added after it must read Leader again.
    if (Allegiance && Leader && Leader->Allegiance && Leader->Allegiance != Allegiance &&
        !IsStateServiceCategory(Category))
        CheckLeaderRift();
    if (ModifierDeny > 0)
        --ModifierDeny;
    bReported = false;
    if (ModifierManpower > 0)
        --ModifierManpower;
}
