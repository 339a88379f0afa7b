// Petitions and symbols: the petition's pressure on one policy, the symbol
// shown as graffiti, and the symbol worn at a place.
#include "TacticsSymbols.h"

#include <algorithm>
#include <cstdlib>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;

namespace {

constexpr int32_t kPolicyExpression = 8;
constexpr int32_t kPolicyAssembly = 17;

using family_terms::Skill;

// 2n - 1 for the n listed skills the character has, at most 2.
int32_t SkillBonus(const Character* c, std::initializer_list<const char*> skills)
{
    if (!c)
        return 0;
    int32_t n = 0;
    for (const char* s : skills)
        n += c->GetSkillLevel(s);
    // No skill gives -1, a total of 1 gives 1, and a total of 2 would give 3 but is cut to 2. A
    // missing character has already returned 0, which is better than unskilled.
    return std::min(2 * n - 1, 2);
}

// Either link is enough, so a leader who is not entered as a member also qualifies.
bool IsMemberOrLeader(const Character* c) { return c && (c->MemberOf || c->LeaderOf); }

// The two losses are independent, and either pointer may be null. The callers choose the group:
// Display Symbol passes my_Group, Wear Symbol the group the source belongs to.
void LoseHeart(Character* source, Group* group)
{
    if (source)
        source->IncEnthusiasm(-1);
    if (group)
        group->IncEnthusiasm(-1);
}

// Without a game the answer is 0, which lies below the limits used in this file, so a policy then
// reads as restrictive.
int32_t StatusQuo(const GameData* game, int32_t policy) { return game ? game->GetStatusQuoPolicy(policy) : 0; }

// A regime character guarding a building in the open (option 0).
bool RegimeGuardsOpenly(const GameData* game)
{
    if (!game)
        return false;
    const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
    for (const Character* c : game->Characters) {
        const Tactic* t = c ? c->CurrentTactic : nullptr;
        // The regime pointer is tested because a character without allegiance would otherwise
        // match a regime that was not found. The tactic is recognised by its display name, so
        // renaming it where it is defined would silently break this search.
        if (t && regime && c->Allegiance == regime && t->DisplayName == "Protect Building" && t->SelectedOption == 0)
            return true;
    }
    return false;
}

}  // namespace

// ================================================================ Petition

// 1 is the only version; it adds bPolicyHit and bLegitHit.
TACTIC_IMPLEMENT(Tactic_Petition, 1)

Tactic_Petition::Tactic_Petition()
{
    InitDefaults();
    DisplayName = "Petition";
    Description = "Default";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsCharacter = true;
    bTargetsGroup = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
    bDispersible = true;
    bEndsOnTargetDeath = true;
    bEndsOnTargetAllegianceChange = true;
    bChoosesTargetPolicy = true;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = 1;
    // Starts at 0 and gets its real value from ComputeAllocation, once the preparation days are
    // known.
    Allocated_Manpower = 0;
    Visibility = 1;
    ViolenceLevel = 0;
    EnthusiasmCost = 0;
    PersuasionTime = 0;
    CommunicationRequirement = 1;
    MethodClass = 5;
}

bool Tactic_Petition::StartVignette() { return true; }

bool Tactic_Petition::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    SerializeBool(ar, &bLegitHit, "bLegitHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Works by exclusion: only a listed character or group that fails a check is refused. A null
// target, or one of another type, fails both casts and falls through to true.
bool Tactic_Petition::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    const GameData* game = my_GameData;
    const PoliticalOrg* side = source ? source->Allegiance : nullptr;
    if (auto* c = dynamic_cast<Character*>(target)) {
        // Allegiance and status are read only after the pointer is found in the game's own list.
        if (game && std::find(game->Characters.begin(), game->Characters.end(), c) != game->Characters.end()) {
            const int32_t s = c->Status;
            if (c->Allegiance == side || s == model::kStatusMissing || s == model::kStatusMissing2 ||
                s == model::kStatusDead)
                return false;
        }
    } else if (auto* g = dynamic_cast<Group*>(target)) {
        if (game && std::find(game->Groups.begin(), game->Groups.end(), g) != game->Groups.end() &&
            g->Allegiance == side)
            return false;
    }
    return true;
}

void Tactic_Petition::ComputeAllocation()
{
    // One more helper for each day of preparation: a cost of 1 with 6 days gives 7. GetDifficulty
    // turns the extra 6 into a discount.
    Allocated_Manpower = Saturate(static_cast<int64_t>(Cost_Manpower) + PrepDaysLeft);
}

int32_t Tactic_Petition::GetTrainingFactor()
{
    const Group* g = my_Group;
    if (!g)
        return 0;
    // An untrained group is a handicap of -1, levels 1 to 4 are neutral, and 5 or more earns 1.
    return g->TrainingRegPolitical == 0 ? -1 : (g->TrainingRegPolitical > 4 ? 1 : 0);
}

int32_t Tactic_Petition::GetSkillFactor() { return SkillBonus(my_SourceCharacter, {"Organization", "Writing"}); }

bool Tactic_Petition::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Petition::GetDifficulty()
{
    const Character* c = my_SourceCharacter;
    const GameData* game = my_GameData;
    // Every two helpers above the base cost take off one point, as does each point of PrepBonus.
    // With 7 allocated, a cost of 1 and a bonus of 2 this is 25 - 3 - 2 = 20.
    int64_t d = 25 - (static_cast<int64_t>(Allocated_Manpower) - Cost_Manpower) / 2 - PrepBonus;
    if (my_Alliance)
        d += my_Alliance->CommEfficiency / -2;
    d -= 5 * static_cast<int64_t>(Skill(c, "Organization"));
    if (game && c) {
        int32_t found = 0;
        for (const Character* other : game->Characters) {
            if (!other || other->Allegiance != c->Allegiance)
                continue;
            for (const Tactic* t : other->CompletedTactics) {
                // Looks for a run of recent peaceful successes by anyone of the source's
                // allegiance, the source included. On day 100 a tactic finished on day 70 still
                // counts, one from day 69 does not.
                if (found < 3 && t && t->DateFinished >= static_cast<int64_t>(game->DayCount) - 30 && t->bSucceeded &&
                    t->ViolenceLevel == 0)
                    ++found;
            }
        }
        // The count stops at 3, so this means three or more. Fewer earn nothing; there is no
        // partial discount.
        if (found == 3)
            d -= 10;
    }
    // A negative policy turns into a huge index here and fails the size checks, so no distance is
    // added.
    const auto policy = static_cast<size_t>(TargetPolicy);
    if (my_Alliance && policy < my_Alliance->PolicyPreferences.size()) {
        const int64_t want = my_Alliance->GetPolicyPreference(TargetPolicy);
        // The further the target stands from the alliance's wish, the harder the petition: a wish
        // of 7 against a held 2 adds 5. A target character is used before a target group.
        if (TargetCharacter && policy < TargetCharacter->PolicyPreferences.size())
            d += std::llabs(want - TargetCharacter->PolicyPreferences[policy]);
        else if (TargetGroup && policy < TargetGroup->PolicyPreferences.size())
            d += std::llabs(want - TargetGroup->PolicyPreferences[policy]);
    }
    if (my_Group)
        d -= my_Group->TrainingRegPolitical;
    return Saturate(d);
}

void Tactic_Petition::DailyExecute()
{
    Character* source = my_SourceCharacter;
    // Preparation days can only raise PrepBonus; they never reach the success test or touch the
    // target.
    if (PrepDaysLeft > 0) {
        const int32_t draw = crt::rand() % 20;
        int64_t chance = 30 - 10 * static_cast<int64_t>(Skill(source, "Writing"));
        if (source)
            chance -= static_cast<int64_t>(source->PublicProfile) + source->GenPopInfluence;
        if (draw < chance)
            ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    // Success is recorded before the draw below, so a petition can count as successful although
    // nobody was moved by it.
    SetSucceeded(true);
    const int32_t draw = crt::rand() % 100;
    // Draws 50 to 99 end the day here, so half of the successful days have an effect.
    if (draw >= 50)
        return;
    GameData* game = my_GameData;
    PoliticalOrg* alliance = my_Alliance;
    const auto policy = static_cast<size_t>(TargetPolicy);
    const int32_t strength = source ? source->GetPersuasionStrength() : 0;
    if (alliance && game && policy < alliance->PolicyPreferences.size()) {
        const int32_t want = alliance->GetPolicyPreference(TargetPolicy);
        // A group is moved if there is one; a character only when no group is set.
        if (Group* g = TargetGroup) {
            g->MovePolicyTowardsAlliance(TargetPolicy, alliance->PolicyPreferences, strength, true, alliance);
            // Checked after the move and by exact equality: the regime loses legitimacy only once
            // the target holds the alliance's position itself, not for a step towards it.
            if (policy < g->PolicyPreferences.size() && g->PolicyPreferences[policy] == want)
                g->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1, true);
        } else if (Character* c = TargetCharacter) {
            c->MovePolicyTowardsAlliance(TargetPolicy, alliance->PolicyPreferences, strength, true, alliance);
            if (policy < c->PolicyPreferences.size() && c->PolicyPreferences[policy] == want)
                c->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1, true);
        }
    }
    // The source becomes better known even if no policy could be moved. The sum is saturated first
    // and then held to 10.
    if (source)
        source->PublicProfile = std::min<int32_t>(Saturate(static_cast<int64_t>(source->PublicProfile) + 1), 10);
}

bool Tactic_Petition::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

void Tactic_Petition::ChooseConsequenceTag()
{
    if (bSucceeded)
        ChooseSuccessConsequence(0);
}

// ================================================================ Display Symbol

// 1 is the only version; it adds bFearHit.
TACTIC_IMPLEMENT(Tactic_Display_Symbol, 1)

Tactic_Display_Symbol::Tactic_Display_Symbol()
{
    InitDefaults();
    DisplayName = "Display Symbol";
    Description = "default";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsNeighborhood = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    Cost_Money = Allocated_Money = 3;
    Cost_Manpower = Allocated_Manpower = 5;
    Visibility = 1;
    ViolenceLevel = 0;
    EnthusiasmCost = 0;
    PersuasionTime = 2;
    CommunicationRequirement = 1;
    MethodClass = 5;
}

bool Tactic_Display_Symbol::StartVignette() { return true; }

bool Tactic_Display_Symbol::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bFearHit, "bFearHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Display_Symbol::IsValidSource(Character* source) { return IsMemberOrLeader(source); }

void Tactic_Display_Symbol::SetSelectedOption(int32_t option)
{
    // The chosen display (graffiti or posters) is kept: each has its own
    // legality and difficulty.
    SelectedOption = option;
    // These are the constructor's values again, whatever the option. What sets the options apart
    // is read from SelectedOption in IsIllegal and GetDifficulty.
    Cost_Money = Allocated_Money = 3;
    Visibility = 1;
    EnthusiasmCost = 0;
    ExecDaysLimit = -1;
}

bool Tactic_Display_Symbol::IsIllegal()
{
    const int32_t expression = StatusQuo(my_GameData, kPolicyExpression);
    // Option 0 is illegal only when both policies stand at 5 or less, option 1 as soon as
    // expression does. With expression at 5 and assembly at 6, option 0 is legal and option 1 is
    // not.
    if (SelectedOption == 0)
        return expression <= 5 && StatusQuo(my_GameData, kPolicyAssembly) <= 5;
    if (SelectedOption == 1)
        return expression <= 5;
    return false;
}

int32_t Tactic_Display_Symbol::GetSkillFactor()
{
    return SkillBonus(my_SourceCharacter, {"Creativity", "Street Smarts", "Organization"});
}

bool Tactic_Display_Symbol::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Display_Symbol::GetDifficulty()
{
    const Character* c = my_SourceCharacter;
    int64_t d = 15;
    if (const Neighborhood* n = TargetNeighborhood; n && my_GameData)
        d = static_cast<int64_t>(n->Enthusiasm) + 15 + n->GetSupport(my_GameData->RegimeName);
    // Creativity weighs most: one level each of Creativity and Street Smarts takes off 5 + 2 = 7.
    d -= 5 * static_cast<int64_t>(Skill(c, "Creativity")) + 2 * static_cast<int64_t>(Skill(c, "Street Smarts")) +
         2 * static_cast<int64_t>(Skill(c, "Organization"));
    if (SelectedOption == 1)
        d -= 5;
    // Enthusiasm is measured from 5, so a group at 8 takes off 3 and one at 2 adds 3.
    // MessageEffectiveness below works the same way.
    if (my_Group)
        d += 5 - static_cast<int64_t>(my_Group->Enthusiasm);
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    return Saturate(d);
}

void Tactic_Display_Symbol::DailyExecute()
{
    if (PrepDaysLeft > 0)
        return;
    GameData* game = my_GameData;
    // The arrest risk is run once, on the first execution day, and before the success test, so a
    // display that fails carries it too.
    if (game && game->DayCount == ExecStartingDay && IsIllegal() && my_SourceCharacter)
        RiskArrest(my_SourceCharacter, 0);
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    Neighborhood* n = TargetNeighborhood;
    PoliticalOrg* alliance = my_Alliance;
    // Without a place, an alliance or a game there is nothing to act on, but the success already
    // recorded stands.
    if (!n || !alliance || !game)
        return;
    n->SetGraffiti(game->DayCount, alliance);
    for (Building* b : n->Buildings) {
        if (!b)
            continue;
        for (Group* g : b->PresentGroups) {
            if (!g)
                continue;
            const int32_t draw = crt::rand() % 100;
            // Each group gets its own draw, with ten percent for each point of support: 4.5 gives
            // 45, which beats draws 0 to 44. A group present in two buildings is drawn for twice.
            if (10 * g->GetSupportLevel(alliance->Name) > static_cast<float>(draw)) {
                bFearHit = true;
                g->IncFear(-1);
            }
        }
    }
    // The neighbourhood as a whole has a separate draw after its groups. A support of 3 lets draws
    // 0 to 29 through, and either kind of hit sets the flag that ChooseConsequenceTag reads.
    const int32_t draw = crt::rand() % 100;
    if (draw < 10 * static_cast<int64_t>(n->GetSupport(alliance->Name))) {
        bFearHit = true;
        n->IncFear(-1);
    }
}

void Tactic_Display_Symbol::OnFinish()
{
    // One successful day during the run is enough to spare the source and the group this loss.
    if (!bSucceeded)
        LoseHeart(my_SourceCharacter, my_Group);
}

bool Tactic_Display_Symbol::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

// Passes 0 once a fear draw has come through for a group or for the place, otherwise 1.
void Tactic_Display_Symbol::ChooseConsequenceTag() { ChooseSuccessConsequence(bFearHit ? 0 : 1); }

// ================================================================ Wear Symbol

// 1 is the only version; it adds coneffect.
TACTIC_IMPLEMENT(Tactic_Deliver_Symbol, 1)

Tactic_Deliver_Symbol::Tactic_Deliver_Symbol()
{
    InitDefaults();
    DisplayName = "Wear Symbol";
    Description = "default";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 5;
    Visibility = 2;
    ViolenceLevel = 0;
    EnthusiasmCost = 1;
    PersuasionTime = 2;
    CommunicationRequirement = 1;
    MethodClass = 5;
}

bool Tactic_Deliver_Symbol::StartVignette() { return true; }

bool Tactic_Deliver_Symbol::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &coneffect, "coneffect");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Deliver_Symbol::IsValidSource(Character* source) { return IsMemberOrLeader(source); }

bool Tactic_Deliver_Symbol::IsIllegal()
{
    // Both conditions are needed: restricted speech alone does not make wearing the symbol
    // illegal. The guard is looked for among all the game's characters, not just at the target.
    // DailyExecute spells out the same test, so change the two together.
    return StatusQuo(my_GameData, kPolicyExpression) < 6 && RegimeGuardsOpenly(my_GameData);
}

int32_t Tactic_Deliver_Symbol::GetSkillFactor()
{
    return SkillBonus(my_SourceCharacter, {"Creativity", "Street Smarts"});
}

bool Tactic_Deliver_Symbol::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Deliver_Symbol::GetDifficulty()
{
    const Character* c = my_SourceCharacter;
    const GameData* game = my_GameData;
    int64_t d = 10;
    if (const Neighborhood* n = TargetNeighborhood; n && game)
        d = static_cast<int64_t>(n->Fear) + n->GetSupport(game->RegimeName) + 10;
    if (const Building* b = TargetBuilding; b && game) {
        // Here n counts the groups present and is not the neighbourhood above; s and f add up
        // their regime support and fear.
        int64_t n = 0, s = 0, f = 0;
        for (const Group* g : b->PresentGroups) {
            if (!g)
                continue;
            ++n;
            // The total is cut to a whole number after each group: supports of 2.6 and 2.6 run 2,
            // then 4, not 5.
            s = static_cast<int64_t>(static_cast<float>(s) + g->GetSupportLevel(game->RegimeName));
            f += g->Fear;
        }
        // Adds the two averages, each rounded down on its own: fears of 5, 4 and 2 give 11 / 3 =
        // 3. An empty building adds nothing, and the check avoids dividing by zero.
        if (n > 0)
            d += s / n + f / n;
    }
    d -= 5 * static_cast<int64_t>(Skill(c, "Creativity")) + 2 * static_cast<int64_t>(Skill(c, "Street Smarts"));
    if (c)
        d -= c->GenPopInfluence;
    if (my_Group)
        d -= my_Group->Enthusiasm;
    if (const Building* b = TargetBuilding) {
        // Security, military or paramilitary guards: once.
        const bool guarded = std::any_of(b->PresentGroups.begin(), b->PresentGroups.end(), [](const Group* g) {
            return g && (g->Category == 18 || g->Category == 11 || g->Category == 14);
        });
        if (guarded)
            d += 20;
    }
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    return Saturate(d);
}

void Tactic_Deliver_Symbol::MoveOneGroupAt(Building& building)
{
    const auto count = static_cast<int32_t>(building.PresentGroups.size());
    // An empty building must leave here, because the modulo below would divide by zero.
    if (count == 0)
        return;
    const int32_t pick = crt::rand() % count;
    Group* g = building.PresentGroups[static_cast<size_t>(pick)];
    // There is no second pick: if the chosen slot is empty, this call moves nobody.
    if (!g || !my_Alliance)
        return;
    const int32_t draw = crt::rand() % 100;
    if (!(static_cast<float>(draw) < g->GetSupportLevel(my_Alliance->Name)))
        return;
    // Set on the first group moved and never cleared here; it is saved with the tactic and decides
    // the consequence tag.
    coneffect = 1;
    g->IncEnthusiasm(1);
    g->IncFear(-1);
    // The group's leader shares its gain; a group without one gains alone.
    if (Character* leader = g->Leader) {
        leader->IncEnthusiasm(1);
        leader->IncFear(-1);
    }
}

void Tactic_Deliver_Symbol::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        ++PrepBonus;
        return;
    }
    GameData* game = my_GameData;
    // The risk is limited to the first execution day and comes before the success test, so failing
    // that day does not avoid it.
    if (game && game->DayCount == ExecStartingDay && my_SourceCharacter &&
        StatusQuo(game, kPolicyExpression) < 6 && RegimeGuardsOpenly(game))
        RiskArrest(my_SourceCharacter, 0);
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    // Picks one building at random, and MoveOneGroupAt then picks one group in it. The empty check
    // keeps the modulo from dividing by zero.
    if (Neighborhood* n = TargetNeighborhood; n && !n->Buildings.empty()) {
        const int32_t pick = crt::rand() % static_cast<int32_t>(n->Buildings.size());
        if (Building* b = n->Buildings[static_cast<size_t>(pick)])
            MoveOneGroupAt(*b);
    }
    // Independent of the neighbourhood step: with both targets set, a day can move two groups, or
    // the same group twice.
    if (Building* b = TargetBuilding)
        MoveOneGroupAt(*b);
}

void Tactic_Deliver_Symbol::OnFinish()
{
    // Uses the source's own group rather than my_Group, so without a source nobody loses
    // enthusiasm.
    if (!bSucceeded)
        LoseHeart(my_SourceCharacter, my_SourceCharacter ? my_SourceCharacter->MemberOf : nullptr);
}

bool Tactic_Deliver_Symbol::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

void Tactic_Deliver_Symbol::ChooseConsequenceTag()
{
    // Success without a group won over passes 1, and one or more groups won over pass 0. A failed
    // run chooses nothing.
    if (bSucceeded)
        ChooseSuccessConsequence(coneffect != 0 ? 0 : 1);
}
