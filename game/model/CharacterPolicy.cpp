// A character's policy preferences: comparisons with an alliance's or a
// group's, moves toward a value or an alliance, the daily ideology support
// that follows agreement, and the rifts with the led group and the alliance.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "PolicySupport.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

namespace {

// Compared with LeadershipStyleIndex in MovePolicyTowardsAlliance, where a match makes key
// policies harder to move.
constexpr int32_t kIdeologue = 1;

using model::IsIncluded;

// This and Disagrees overlap: a gap of exactly 2 either way counts as both, a gap of 0 or 1 only
// as agreement, and a gap of 3 or more only as disagreement.
bool Agrees(int64_t d) { return d >= -2 && d <= 2; }
bool Disagrees(int64_t d) { return d > 1 || d < -1; }

// Calls f(d, key) for each included policy that both lists hold.
template <class F>
void ForEachIncluded(const Character& c, const std::vector<int32_t>& v, F&& f)
{
    // The shortest of the three sizes bounds the loop, so a short or empty list compares fewer
    // policies instead of reading past its end.
    const size_t n = std::min({v.size(), c.PolicyPreferences.size(), static_cast<size_t>(model::kNumPolicies)});
    for (size_t i = 0; i < n; ++i) {
        if (!IsIncluded(c.my_GameData, static_cast<int32_t>(i)))
            continue;
        // Widened before subtracting, so extreme preferences cannot overflow. The result is
        // positive when the list's value is above the character's.
        const int64_t d = static_cast<int64_t>(v[i]) - c.PolicyPreferences[i];
        // KeyPolicies may be shorter than the preferences; a policy without an entry there counts
        // as not key.
        const bool key = i < c.KeyPolicies.size() && c.KeyPolicies[i] != 0;
        f(d, key);
    }
}

bool ValidPolicy(const Character& c, int32_t policy)
{
    return policy >= 0 && policy < model::kNumPolicies &&
           static_cast<size_t>(policy) < c.PolicyPreferences.size();
}

}  // namespace

bool Character::IsPolicyKey(int32_t policy) const
{
    if (policy < 0 || static_cast<size_t>(policy) >= KeyPolicies.size())
        return false;
    return KeyPolicies[static_cast<size_t>(policy)] != 0;
}

void Character::SetKeyPolicy(int32_t policy, bool key)
{
    if (policy < 0 || static_cast<size_t>(policy) >= KeyPolicies.size())
        return;
    KeyPolicies[static_cast<size_t>(policy)] = key ? 1 : 0;
}

int32_t Character::CountPolicyAgreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncluded(*this, v, [&](int64_t d, bool) { n += Agrees(d) ? 1 : 0; });
    return n;
}

int32_t Character::CountPolicyDisagreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncluded(*this, v, [&](int64_t d, bool) { n += Disagrees(d) ? 1 : 0; });
    return n;
}

int32_t Character::CountKeyPolicyAgreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncluded(*this, v, [&](int64_t d, bool key) { n += key && Agrees(d) ? 1 : 0; });
    return n;
}

int32_t Character::CountKeyPolicyDisagreements(const std::vector<int32_t>& v) const
{
    int32_t n = 0;
    ForEachIncluded(*this, v, [&](int64_t d, bool key) { n += key && Disagrees(d) ? 1 : 0; });
    return n;
}

// Adds up the size of the gaps where the Count methods add one per policy. Key policies with gaps
// of 3, -2 and 1 give 3 + 2 = 5, since a gap of 1 is no disagreement.
int32_t Character::SumKeyPolicyDisagreement(const std::vector<int32_t>& v) const
{
    int64_t sum = 0;
    ForEachIncluded(*this, v, [&](int64_t d, bool key) {
        if (key && (d > 1 || d < -1))
            sum += std::llabs(d);
    });
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// Moves the preference by one step at most, within 0 to 10. If it already equals the target, or
// the step would leave that range, the method returns before any draw or log line.
void Character::MovePolicyTowardsValue(int32_t policy, int32_t target, bool spread)
{
    if (!ValidPolicy(*this, policy))
        return;
    int32_t& p = PolicyPreferences[static_cast<size_t>(policy)];
    int32_t change = 0;
    int32_t end = 0;
    if (target < p && p > 0) {
        --p;
        change = -1;
        // The group is later sent toward this end of the scale, not toward the target, so it is
        // pushed the way the character moved even where its own value is already past the target.
        end = 0;
    } else if (target > p && p < 10) {
        ++p;
        change = 1;
        end = 10;
    } else {
        return;
    }

    if (spread && LeaderOf) {
        const int draw = crt::rand() % 100;
        // The percentage chance that the led group follows. Will 4, Vision 3 and Charisma 2 give
        // (4 + 6 + 4) * 5 = 70, so draws 0 to 69 pass the step on; a total of 20 or more makes it
        // certain.
        const int64_t pull =
            (static_cast<int64_t>(Will) + 2 * GetSkillLevel("Vision") + 2 * GetSkillLevel("Charisma")) * 5;
        if (draw < pull)
            LeaderOf->MovePolicyTowardsValue(policy, end, false);
    }

    if (my_GameData && my_GameData->bLogPolicyChanges) {
        const std::vector<std::string>& names = my_GameData->PolicyNames;
        const std::string name =
            static_cast<size_t>(policy) < names.size() ? names[static_cast<size_t>(policy)] : std::string();
        my_GameData->LogLines.push_back(Name + " preference on the " + name + " policy increased by " +
                                        std::to_string(change));
    }
}

void Character::MovePolicyTowardsAlliance(int32_t focusPolicy, const std::vector<int32_t>& v, int32_t chance,
                                          bool spread, PoliticalOrg* alliance)
{
    const size_t n = std::min(v.size(), static_cast<size_t>(model::kNumPolicies));
    for (size_t idx = 0; idx < n; ++idx) {
        const int32_t i = static_cast<int32_t>(idx);
        if (!IsIncluded(my_GameData, i) || !ValidPolicy(*this, i))
            continue;
        // Key policies resist: strong will and ideology hold them.
        if (IsPolicyKey(i)) {
            const int draw = crt::rand() % 100;
            // The highest draw that still lets a key policy move. With Will 5 it is 75 - 25 = 50,
            // so draws 51 to 99 hold the policy; for an ideologue it is 30, so 31 to 99 do.
            // Holding also skips the focus step below.
            const int64_t resistance =
                75 - 5 * static_cast<int64_t>(Will) - (LeadershipStyleIndex == kIdeologue ? 20 : 0);
            if (draw > resistance)
                continue;
        }
        const int draw = crt::rand() % 100;
        if (draw < chance)
            MovePolicyTowardsValue(i, v[idx], spread);
        // The focus policy gets a second step without a chance roll, so it can move twice in one
        // call. Support is judged between the two: from 8 toward 5, a successful first step gives
        // 7, the gap of 2 earns the support, and the second step gives 6.
        if (i == focusPolicy) {
            const int64_t d = static_cast<int64_t>(PolicyPreferences[idx]) - v[idx];
            if (d >= -2 && d <= 2 && alliance)
                IncSupportLevel(alliance->Name, model::kSupportLegitimacy, 1, spread);
            MovePolicyTowardsValue(i, v[idx], spread);
        }
    }
}

void Character::UpdatePolicySupport() { model::UpdatePolicySupportOf(*this); }

bool Character::CheckForLeaderRift()
{
    Group* led = LeaderOf;
    if (!led)
        return false;
    GameData* game = my_GameData;
    const std::string regimeName = game ? game->RegimeName : std::string();
    const std::string movementName = game ? game->MovementName : std::string();

    // Without a group of its own the leader disagrees with nobody.
    int64_t x = 0;
    // A key disagreement is also in the plain count, so it weighs 3 in total: two disagreements,
    // one of them key, give 2 + 2 * 1 = 4.
    if (MemberOf)
        x = static_cast<int64_t>(CountPolicyDisagreements(MemberOf->PolicyPreferences)) +
            2 * CountKeyPolicyDisagreements(MemberOf->PolicyPreferences);
    const double regimeGap = std::abs(static_cast<double>(led->GetSupportLevel(regimeName)) -
                                      static_cast<double>(GetHighestSupportLevel(regimeName)));
    x += model::TruncToInt(2.0 * regimeGap);
    const double movementGap = std::abs(static_cast<double>(led->GetSupportLevel(movementName)) -
                                        static_cast<double>(GetHighestSupportLevel(movementName)));
    // The rift chance in percent. With x at 4, a regime gap of 1 and a movement gap of 2, the sum
    // is 4 + 2 + 2 = 8; Will 4 lowers it to 4, so draws 0 to 3 cause a rift. Zero or less rules
    // one out.
    const int64_t a = static_cast<int64_t>(model::TruncToInt(movementGap + static_cast<double>(x))) - Will;

    const int draw = crt::rand() % 100;
    if (draw >= a)
        return false;
    // Both sides of the link are cut before the game is asked for a new leader, and the group's
    // side only if it still names this character. The local pointer keeps the group reachable once
    // LeaderOf is null.
    if (led->Leader == this)
        led->Leader = nullptr;
    LeaderOf = nullptr;
    if (game)
        game->AssignGroupLeader(led, this, false);
    return true;
}

// Only rolls and reports; unlike CheckForLeaderRift it changes no links, so acting on a true
// result is up to the caller.
bool Character::CheckForAllianceRift()
{
    // A missing alliance leader counts as no stronger will to resist.
    int64_t a = 0;
    if (Allegiance && Allegiance->Leader)
        a = std::max<int64_t>(0, static_cast<int64_t>(Will) - Allegiance->Leader->Will);
    int64_t b = 0;
    int64_t c = 0;
    if (LeaderOf) {
        b = CountPolicyDisagreements(LeaderOf->PolicyPreferences);
        c = CountKeyPolicyDisagreements(LeaderOf->PolicyPreferences);
    }
    const int draw = crt::rand() % 100;
    // A key disagreement is in both b and c and so weighs 5. A will 3 above the alliance leader's,
    // with two disagreements of which one is key, gives 3 + 2 + 4 = 9 percent.
    return draw < a + b + 4 * c;
}
