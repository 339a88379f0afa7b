// The three computations that decide how a tactic fares: the d20 success
// roll, the arrest roll in restricted places and the days an alliance needs
// to agree on a tactic.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "TacticRuleHelpers.h"

using tactic_rules::Saturate;

namespace {

// Status-quo policies the rolls read.
constexpr int32_t kRegimeRollPolicy = 12;
constexpr int32_t kArrestPolicy = 17;
constexpr int32_t kCustodyDeathPolicy = 20;

using tactic_rules::IsDeadOrMissing;

// The names a difficulty change may name for the tactic's target: the
// target and the places that contain it, innermost first.
std::vector<std::string> TargetPlaceNames(const Tactic& t)
{
    // Only the first target set counts, in the order building, neighborhood, city, region. A
    // tactic aimed at just a character or a group yields an empty list, so no named place can
    // match it.
    std::vector<std::string> names;
    GameData* game = t.my_GameData;
    // A city that can't be found, or a tactic without a game, adds no location; the names already
    // gathered still count.
    auto addCityLocation = [&](const std::string& cityName) {
        if (!game)
            return;
        if (const CityData* city = game->FindCityByIMFName(cityName))
            names.push_back(city->Location);
    };
    if (t.TargetBuilding) {
        names.push_back(t.TargetBuilding->Name);
        if (const Neighborhood* n = t.TargetBuilding->GetNeighborhood()) {
            names.push_back(n->Name);
            names.push_back(n->CityName);
            addCityLocation(n->CityName);
        }
    } else if (t.TargetNeighborhood) {
        names.push_back(t.TargetNeighborhood->Name);
        names.push_back(t.TargetNeighborhood->CityName);
        addCityLocation(t.TargetNeighborhood->CityName);
    } else if (t.TargetCity) {
        names.push_back(t.TargetCity->Name);
        names.push_back(t.TargetCity->Location);
    } else if (t.TargetRegion) {
        names.push_back(t.TargetRegion->Name);
    }
    return names;
}

// The cultural labels of the first target that has them.
const std::vector<int32_t>* TargetLabels(const Tactic& t)
{
    // The order of these tests settles which labels apply when several targets are set. A target
    // with an empty label list still ends the search. The pointer leads into the target's own
    // list, so it must not outlive the target.
    if (t.TargetCharacter)
        return &t.TargetCharacter->CulturalLabelIndices;
    if (t.TargetGroup)
        return &t.TargetGroup->CulturalLabelIndices;
    if (t.TargetNeighborhood)
        return &t.TargetNeighborhood->CulturalLabelIndices;
    if (t.TargetRegion)
        return &t.TargetRegion->CulturalLabelIndices;
    return nullptr;
}

// The term falls as the policy level rises: 6 at level 0, 4 at 1 to 3, 2 at 4 to 6, nothing at 7
// to 9 and -2 at 10. Levels outside 0 to 10 also give 0.
int64_t RegimePolicyTerm(int32_t policyLevel)
{
    if (policyLevel == 0)
        return 6;
    if (policyLevel >= 1 && policyLevel <= 3)
        return 4;
    if (policyLevel >= 4 && policyLevel <= 6)
        return 2;
    if (policyLevel == 10)
        return -2;
    return 0;
}

}  // namespace

// Adds every modifier to the difficulty in 64 bits, then compares it with a roll of 1 to 20.
// Positive terms make success harder. A final difficulty of 0 or 1 can't fail and one above 20
// can't succeed. Besides the result, the call updates my_Group and SuccessMargin and may add a log
// line.
bool Tactic::RollSuccess(int32_t difficulty)
{
    const int32_t draw = crt::rand();
    const int32_t roll = draw % 20 + 1;
    int64_t d = difficulty;
    GameData* game = my_GameData;
    Character* source = my_SourceCharacter;

    if (game) {
        const std::vector<std::string> places = TargetPlaceNames(*this);
        // Matching changes add up, and a positive payload makes the tactic easier. A change must
        // fit the tactic's DisplayName or "all"; one without a place name applies wherever the
        // target is.
        for (const DifficultyChange& change : game->DifficultyChanges) {
            if (change.tactictype != DisplayName && change.tactictype != "all")
                continue;
            if (change.placename.empty())
                d -= change.payload;
            if (std::find(places.begin(), places.end(), change.placename) != places.end())
                d -= change.payload;
        }
        if (game->bEasymode)
            d -= 20;
    }

    if (source) {
        const int32_t status = source->Status;
        // Being held matters only to tactics that stop in jail, while a dead or missing source
        // makes any tactic harder.
        const bool heldOrAway = status == model::kStatusOutForDay || status == model::kStatusHouseArrest ||
                                status == model::kStatusJail;
        if (bStopsInJail && heldOrAway)
            d += 3;
        if (IsDeadOrMissing(status))
            d += 3;
    }

    // The test for a null alliance matters: without it, a tactic with no alliance would pass for
    // the regime's in a game that has no regime organisation.
    const bool regimeTactic = game && my_Alliance && my_Alliance == game->GetRegimeOrg();
    if (game) {
        if (regimeTactic) {
            // The difficulty level works in opposite directions for the two sides. At level 5 the
            // regime gets -2 plus inflation and others get +2; at level 3 the level's share is 0
            // for both.
            d += 3 + static_cast<int64_t>(game->Inflation) - game->DifficultyLevel;
            if (MethodClass >= 3 && MethodClass <= 5)
                d += RegimePolicyTerm(game->GetStatusQuoPolicy(kRegimeRollPolicy));
        } else {
            d += -3 + static_cast<int64_t>(game->DifficultyLevel);
            if (bIsEconTactic)
                d += game->Unemployment;
        }
    }

    // A group the source leads goes before one it merely belongs to. The choice stays in my_Group
    // after the roll. Without a source, my_Group is left as it was and the group terms below are
    // skipped.
    if (source)
        my_Group = source->LeaderOf ? source->LeaderOf : source->MemberOf;
    Group* group = source ? my_Group : nullptr;
    if (group) {
        if (!group->Buildings.empty()) {
            // Five points per disruption, spread over the group's buildings: 3 disruptions over 4
            // buildings give 3.75, so a difficulty of 10 becomes 13. The fraction is cut from the
            // sum, not from the share. The test for an empty list prevents a division by zero.
            const float share = static_cast<float>(5 * static_cast<int64_t>(group->numDisruptions)) /
                                static_cast<float>(group->Buildings.size());
            d = model::TruncToInt(static_cast<float>(d) + share);
        }
        if ((MethodClass == 3 || MethodClass == 5) && game) {
            if (const std::vector<int32_t>* labels = TargetLabels(*this)) {
                const int32_t toTarget = game->GetCulturalAttitudeSum(group->CulturalLabelIndices, *labels);
                const int32_t fromTarget = game->GetCulturalAttitudeSum(*labels, group->CulturalLabelIndices);
                // Attitudes are read in both directions and each product is truncated by itself:
                // sums of 1 and 1 take off 2 and 2, not 5. Negative attitudes raise the
                // difficulty.
                d += model::TruncToInt(-2.5f * static_cast<float>(toTarget));
                d += model::TruncToInt(-2.5f * static_cast<float>(fromTarget));
            }
        }
        if (group->ModifierManpower != 0 && Allocated_Manpower > 2)
            d += 10;
        if (group->ModifierDeny != 0 && MethodClass == 4)
            d += 10;
    }

    // The floor of 0 keeps the margin below from exceeding 20. Success means a margin of 0 or
    // more: a roll of 12 against 15 fails with -3.
    const int32_t finalDifficulty = Saturate(std::max<int64_t>(d, 0));
    if (game && game->bLogTacticRolls) {
        const char* format = PrepDaysLeft > 0 ? "%s Prep: Roll = %d vs. Difficulty %d"
                                              : "%s Exec: Roll = %d vs. Difficulty %d";
        // The first call only measures the text. The second also writes a terminator, hence the
        // extra byte, which the resize then drops.
        const int size = std::snprintf(nullptr, 0, format, DisplayName.c_str(), roll, finalDifficulty);
        if (size > 0) {
            std::string line(static_cast<size_t>(size) + 1, '\0');
            std::snprintf(line.data(), line.size(), format, DisplayName.c_str(), roll, finalDifficulty);
            line.resize(static_cast<size_t>(size));
            game->LogLines.push_back(std::move(line));
        }
    }
    SuccessMargin = Saturate(static_cast<int64_t>(roll) - finalDifficulty);
    return roll >= finalDifficulty;
}

// Builds a score s and compares it with a draw of 0 to 20, so a higher s protects the character.
// At 20 or more arrest is impossible, and below 0 it is certain. An arrest ends in either death or
// jail.
void Tactic::RiskArrest(Character* c, int32_t modifier)
{
    GameData* game = my_GameData;
    if (!c || !game || !c->IsActive())
        return;

    PoliticalOrg* regime = game->GetRegimeOrg();
    int64_t s = static_cast<int64_t>(modifier) + 20;
    if (const Group* group = c->MemberOf) {
        // The regime reaches the group through infiltration or allegiance; both together still
        // cost only 10. The null test keeps an unaligned group from matching a missing regime.
        if (group->IsInfiltratedBy(game->RegimeName) || (group->Allegiance && group->Allegiance == regime))
            s -= 10;
    }
    // Level 5 is neutral: level 0 takes 5 off the score and level 10 adds 5.
    s += static_cast<int64_t>(game->GetStatusQuoPolicy(kArrestPolicy)) - 5;
    if (regime)
        s -= regime->GetMaxMemberSecurityTraining();
    if (Visibility == 1)
        s += 10;
    if (c->GetSkillLevel("Street Smarts") != 0)
        s += 5;
    // A source without an alliance counts as average security (5).
    if (c->Allegiance && my_SourceCharacter && my_SourceCharacter->Allegiance)
        s += static_cast<int64_t>(my_SourceCharacter->Allegiance->CommSecurity) - 5;
    // Levels 1 to 3 soften the risk by 6, 4 and 2; other levels, 0 included, get no help.
    switch (game->DifficultyLevel) {
    case 1:
        s += 6;
        break;
    case 2:
        s += 4;
        break;
    case 3:
        s += 2;
        break;
    default:
        break;
    }

    // With s at 15, the draws 16 to 20 lead to arrest, 5 chances in 21.
    const int32_t escape = crt::rand() % 21;
    if (escape <= s)
        return;

    const int32_t opinion = crt::rand() % 100;
    if (opinion > 50)
        game->IncRegimeSupportBySide(1, model::kSupportLegitimacy, -1);

    const int32_t death = crt::rand() % 100;
    // At policy level 0 the draws 0 to 6 kill, 7 chances in 100; at level 5 only 0 and 1 do. From
    // level 7 on nobody dies this way.
    if (death < 7 - static_cast<int64_t>(game->GetStatusQuoPolicy(kCustodyDeathPolicy))) {
        c->Kill();
        if (TargetWinsSympathy(0))
            game->IncRegimeSupportBySide(4, model::kSupportLegitimacy, -2);
        else
            game->IncRegimeSupportBySide(6, model::kSupportFear, 2);
        game->PostMessage("TG CHR DEAD", model::kMsgTargetCharacter, c);
        // Leaving here keeps a dead character from being given the jail status and a trial below.
        return;
    }

    c->ChangeStatus(model::kStatusJail);
    c->bAwaitingTrial = true;
    // The first prison in the game's list takes the character. If there is none, the character is
    // still jailed but keeps the old location.
    for (Building* building : game->Buildings) {
        if (building && building->Category == Building::kCategoryPrison) {
            c->LocationName = building->Name;
            c->CurrentLocation = building->nationalMapIMF;
            break;
        }
    }
    game->PostMessage(c->CurrentTactic ? "GOT ARRESTED" : "GOT ARRESTED NO TACTIC", model::kMsgTargetCharacter, c);
}

// The alliance's style scales the base time first, then flat days are added or taken off, so the
// order affects the result. With a base of 14, style 3 gives 28; efficiency 5 and will 5 change
// nothing, and skill levels totalling 4 leave 24.
int32_t Tactic::GetPersuasionDays(Character* leader)
{
    int64_t d = PersuasionTime;
    const PoliticalOrg* alliance = leader ? leader->Allegiance : nullptr;
    if (alliance) {
        // The factors as written, not exact thirds: 3 days at style 0 give 0.
        switch (alliance->DecisionMakingStyle) {
        case 0:
            d = model::TruncToInt(static_cast<double>(d) * 0.33333);
            break;
        case 1:
            d = model::TruncToInt(static_cast<double>(d) * 0.66666);
            break;
        case 3:
            d *= 2;
            break;
        case 4:
            d *= 3;
            break;
        default:
            break;
        }
        // Ranges from 3 extra days at efficiency 0 to 3 fewer at 10; 5 is neutral.
        const int32_t efficiency = alliance->CommEfficiency;
        if (efficiency == 0)
            d += 3;
        else if (efficiency == 1 || efficiency == 2)
            d += 2;
        else if (efficiency == 3 || efficiency == 4)
            d += 1;
        else if (efficiency == 6 || efficiency == 7)
            d -= 1;
        else if (efficiency == 8 || efficiency == 9)
            d -= 2;
        else if (efficiency == 10)
            d -= 3;
    } else {
        // No alliance costs as much as the worst efficiency. Without a leader there is no alliance
        // either, so this and the 2 days below turn a base of 3 into 8.
        d += 3;
    }

    if (leader) {
        // Each level of each of these skills saves one day.
        for (const char* skill : {"Vision", "Charisma", "Organization", "Empathy", "Negotiation"})
            d -= leader->GetSkillLevel(skill);
        const int32_t will = leader->Will;
        if (will == 0)
            d += 2;
        else if (will == 1 || will == 2)
            d += 1;
        else if (will == 8 || will == 9)
            d -= 1;
        else if (will == 10)
            d -= 2;
    } else {
        d += 2;
    }
    // Strong leaders can push the sum below zero; the alliance then agrees in 0 days.
    return Saturate(std::max<int64_t>(d, 0));
}
