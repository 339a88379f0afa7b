// The press conference: a free movement character speaks to the press about
// a neighbourhood, a region or a city and moves the media present there.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

using family_terms::kMediaCategory;
// A status quo below 4 on this policy makes the conference illegal and exposes the speaker to
// arrest.
constexpr int32_t kPolicyPressLaw = 8;
constexpr int32_t kRecentWindow = 7;
// The allocation's share factor is a single-precision constant: whole-number
// results land one short, as they always have.
constexpr float kShareFactor = 0.01f;

using family_terms::Skill;

// Manpower and money from a population share, in double precision.
void AllocateByShare(Tactic& t, float share)
{
    // The float 0.01f lies slightly below 0.01 and stays so when widened to double. A share of 25
    // gives 9.9999998 manpower, cut to 9, and money just under 5, cut to 4.
    const double part = static_cast<double>(share) * static_cast<double>(kShareFactor);
    t.Allocated_Manpower = model::TruncToInt(part * 40);
    t.Allocated_Money = model::TruncToInt(part * 20);
}

// The neighbourhoods (or the region) the conference is about.
std::vector<Neighborhood*> PlacesOf(const Tactic& t)
{
    // The first target set wins, in the order city, neighbourhood, region. With no target, or a
    // city without game data, the list is empty and no media are affected.
    std::vector<Neighborhood*> places;
    if (t.TargetCity) {
        if (const GameData* game = t.my_GameData) {
            for (Neighborhood* n : game->Neighborhoods)
                if (n && n->CityName == t.TargetCity->Name)
                    places.push_back(n);
        }
    } else if (t.TargetNeighborhood) {
        places.push_back(t.TargetNeighborhood);
    } else if (t.TargetRegion) {
        places.push_back(t.TargetRegion);
    }
    return places;
}

// Every media group present in a building of the place, once per building.
std::vector<Group*> MediaOf(const Tactic& t)
{
    // A group present in two buildings is listed twice. It then weighs double in the averages of
    // GetDifficulty and takes the effects of OnFinish twice.
    std::vector<Group*> media;
    for (const Neighborhood* place : PlacesOf(t)) {
        for (const Building* b : place->Buildings) {
            if (!b)
                continue;
            for (Group* g : b->PresentGroups)
                if (g && g->Category == kMediaCategory)
                    media.push_back(g);
        }
    }
    return media;
}

// Looks for a violent regime tactic of level 2 finished in the last days. On day 20 a DateFinished
// of 17 still counts and 16 does not. Members are found by their present allegiance.
bool RegimeViolentLately(const GameData& game)
{
    const PoliticalOrg* regime = game.FindPoliticalOrg(game.RegimeName);
    if (!regime)
        return false;
    for (const Character* c : game.Characters) {
        if (!c || c->Allegiance != regime)
            continue;
        for (const Tactic* done : c->CompletedTactics) {
            if (done && static_cast<int64_t>(done->DateFinished) >= static_cast<int64_t>(game.DayCount) - 3 &&
                done->bRegimeViolence && done->ViolenceLevel == 2)
                return true;
        }
    }
    return false;
}

}  // namespace

// 1 adds nothing of its own.
// 2 changes nothing of its own.
TACTIC_IMPLEMENT(Tactic_Press_Conference, 2)

Tactic_Press_Conference::Tactic_Press_Conference()
{
    InitDefaults();
    DisplayName = "Press Conference";
    Description = "default";
    TotalDays = 1;
    DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    bTargetsCity = true;
    TargetType = model::kTargetNeighborhood;
    MethodClass = 5;
    Cost_Money = 2;
    Cost_Manpower = 4;
    // These allocations hold until a target is set; the SetTarget methods then replace them by
    // population share.
    Allocated_Money = 2;
    Allocated_Manpower = 4;
    Visibility = 1;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 1;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = true;
    bDispersible = false;
    bEndsOnAllegianceChange = false;
    bChoosesTargetPolicy = true;
    ExecDaysLimit = 0;
    bPrepDaysAdjustable = false;
    bExecDaysAdjustable = false;
}

bool Tactic_Press_Conference::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Press_Conference::OnStart() {}
bool Tactic_Press_Conference::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_Press_Conference::IsValidSource(Character* source)
{
    return source && source->Status == model::kStatusFree;
}

void Tactic_Press_Conference::SetTargetRegion(Region* region)
{
    Tactic::SetTargetRegion(region);
    // Clearing the target with null keeps the allocation made earlier.
    if (region)
        AllocateByShare(*this, region->PercentOfPopulation);
}

void Tactic_Press_Conference::SetTargetNeighborhood(Neighborhood* neighborhood)
{
    Tactic::SetTargetNeighborhood(neighborhood);
    if (neighborhood)
        AllocateByShare(*this, neighborhood->PercentOfPopulation);
}

void Tactic_Press_Conference::SetTargetCity(CityData* city)
{
    Tactic::SetTargetCity(city);
    if (!city)
        return;
    // A city has no share read from itself: those of its neighbourhoods are added up, matched by
    // city name. Shares of 12 and 8 give 20, which allocates 7 manpower and 3 money after
    // truncation.
    float share = 0.0f;
    if (const GameData* game = my_GameData) {
        for (const Neighborhood* n : game->Neighborhoods)
            if (n && n->CityName == city->Name)
                share += n->PercentOfPopulation;
    }
    AllocateByShare(*this, share);
}

bool Tactic_Press_Conference::IsIllegal()
{
    // Without game data the conference counts as legal.
    return my_GameData && my_GameData->GetStatusQuoPolicy(kPolicyPressLaw) < 4;
}

int32_t Tactic_Press_Conference::GetTrainingFactor()
{
    const Group* g = my_Group;
    if (!g)
        return 0;
    // No training gives -1, 1 to 4 gives 0, and 5 or more gives 1.
    if (g->TrainingRegPolitical == 0)
        return -1;
    return g->TrainingRegPolitical > 4 ? 1 : 0;
}

int32_t Tactic_Press_Conference::GetSkillFactor()
{
    const Character* s = my_SourceCharacter;
    if (!s)
        return 0;
    const int64_t others = static_cast<int64_t>(Skill(s, "Charisma")) + Skill(s, "Empathy") +
                           Skill(s, "Intelligence") + Skill(s, "Vision");
    // All five skills weigh the same here: the result is twice their total minus 1, capped at 2. A
    // total of 0 gives -1, 1 gives 1, and 2 or more gives 2.
    return Saturate(std::min<int64_t>(2, 2 * static_cast<int64_t>(Skill(s, "Public Speaking")) - 1 + 2 * others));
}

void Tactic_Press_Conference::DailyExecute()
{
    // Nothing happens while preparation days remain, neither the arrest risk nor the roll.
    if (PrepDaysLeft > 0)
        return;
    GameData* game = my_GameData;
    // The arrest risk comes before the roll, so an illegal conference carries it whether or not it
    // succeeds.
    if (game && game->GetStatusQuoPolicy(kPolicyPressLaw) < 4)
        RiskArrest(my_SourceCharacter, 0);
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    PrepDaysLeft = 0;
    // Success ends the tactic on the same day. On a failed roll the method has already returned
    // and leaves these counters alone.
    DaysLeft = 0;
    EndingDay = Today(*this);
}

int32_t Tactic_Press_Conference::GetDifficulty()
{
    GameData* game = my_GameData;
    const Character* s = my_SourceCharacter;
    const Group* g = my_Group;
    const PoliticalOrg* a = my_Alliance;
    // Every skill point takes off 2, while a high public profile makes it harder. Public Speaking
    // 3, Charisma 2, no other skills and a profile of 4 give 14 - 4 + 4 - 5 = 9.
    int64_t d = 2 * (10 - static_cast<int64_t>(Skill(s, "Public Speaking"))) - 2 * Skill(s, "Charisma") -
                2 * Skill(s, "Empathy") - 2 * Skill(s, "Intelligence") - 2 * Skill(s, "Vision") +
                (s ? s->PublicProfile : 0) - 5;
    // Recent press conferences add half their use penalty, cut to a whole number.
    d += model::TruncToInt(0.5 * UsePenalty("Press Conference", kRecentWindow));
    // Focus level 3 is neutral; level 5 takes off 4 and level 1 adds 4.
    if (game && game->RegimeAI)
        d += 2 * (3 - static_cast<int64_t>(game->RegimeAI->FocusLevel));
    if (s) {
        const int32_t c = s->Category;
        if (c == 3 || c == 6 || c == 8 || c == 11 || c == 15 || c == 16)
            d -= 4;
    }
    if (g && g->Category == kMediaCategory)
        d += 2;
    if (a) {
        // Only the most influential media group of the alliance counts, not the sum of them.
        // Starting at 0 keeps the term from ever raising the difficulty.
        int64_t influence = 0;
        for (const Group* member : a->MemberGroups)
            if (member && member->Category == kMediaCategory)
                influence = std::max<int64_t>(influence, member->GenPopInfluence);
        d -= influence;
    }
    if (game && RegimeViolentLately(*game))
        d -= 5;
    if (g)
        d -= g->TrainingRegPolitical;
    // A message effectiveness of 5 is neutral; 7 takes off 2 and 3 adds 2.
    if (a)
        d += 5 - static_cast<int64_t>(a->MessageEffectiveness);

    // Media balance: what the press of the place thinks of either side.
    int32_t regimeSum = 0;
    int32_t allianceSum = 0;
    int32_t n = 0;
    const std::string regimeName = game ? game->RegimeName : std::string();
    for (const Group* media : MediaOf(*this)) {
        // The sum is cut to a whole number after each addition, so two groups at 4.6 go 4, then 8,
        // and average 4.
        regimeSum = model::TruncToInt(regimeSum + static_cast<double>(media->GetSupportLevel(regimeName)));
        if (a)
            allianceSum = model::TruncToInt(allianceSum + static_cast<double>(media->GetSupportLevel(a->Name)));
        ++n;
    }
    // Without media the division by n must be skipped. Each average is truncated by itself: sums
    // of 11 and 6 over 2 groups add 5 - 3 = 2.
    if (n > 0)
        d += regimeSum / n - allianceSum / n;
    return Saturate(d);
}

void Tactic_Press_Conference::OnFinish()
{
    GameData* game = my_GameData;
    PoliticalOrg* a = my_Alliance;
    if (!game)
        return;
    if (!bSucceeded) {
        if (!a)
            return;
        // Failure costs the alliance's characters and groups enthusiasm but leaves the media as
        // they were.
        for (Character* c : game->Characters)
            if (c && c->Allegiance == a)
                c->IncEnthusiasm(-2);
        for (Group* g : game->Groups)
            if (g && g->Allegiance == a)
                g->IncEnthusiasm(-2);
        return;
    }
    // Whole-number division, so small margins have little effect. A margin of 10 gives k = 2 and
    // the alliance 10 / 8 = 1 legitimacy; a margin of 3 changes nothing with independent media.
    const int32_t k = SuccessMargin / 4;
    for (Group* media : MediaOf(*this)) {
        if (!media->bStateOwned) {
            media->IncFear(-k);
            media->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -k, true);
            if (a)
                media->IncSupportLevel(a->Name, model::kSupportLegitimacy, SuccessMargin / 8, true);
            continue;
        }
        // State-owned media ignore the margin: an odd draw, about half the cases, moves them by a
        // fixed 1, and the alliance gains no support from them. The draw is made once per listed
        // entry.
        const int32_t draw = crt::rand();
        if (draw % 2 == 1) {
            // A single reaction is enough to set the flag, which ChooseConsequenceTag reads to
            // choose tag 0 over tag 1.
            bStateMediaReacted = true;
            media->IncFear(-1);
            media->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1, true);
        }
    }
    // The media effects above apply without an alliance too; only the morale gains below need one.
    if (!a)
        return;
    for (Character* c : game->Characters) {
        if (c && c->Allegiance == a) {
            c->IncEnthusiasm(2);
            c->IncFear(-2);
        }
    }
    for (Group* g : game->Groups) {
        if (g && g->Allegiance == a) {
            g->IncEnthusiasm(2);
            g->IncFear(-2);
        }
    }
}

bool Tactic_Press_Conference::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    urgent = false;
    broadcastClass = bSucceeded ? 1 : 0;
    return true;
}

void Tactic_Press_Conference::ChooseConsequenceTag()
{
    // A failed conference chooses no tag here.
    if (bSucceeded)
        ChooseSuccessConsequence(bStateMediaReacted ? 0 : 1);
}
