// Canvass (how many would turn out to vote) and Poll (the alliance's share
// of the vote): their work is the success test; at the end the place's
// election figures are recomputed and one figure goes to the game's
// VoteResult.
#include <algorithm>

#include "Character.h"
#include "CommunicationRules.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsCommunication.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using comm_rules::StatusQuo;
using family_terms::SkillCount;
using family_terms::SkillRating;
using family_terms::TrainingRating;
using tactic_rules::Saturate;

namespace {

// Both surveys: a place of any size, open to the movement only, allowed
// under house arrest and in exile, never ended by the source's fate.
void SetSurveyDefaults(Tactic& t)
{
    t.TotalDays = t.DaysLeft = 1;
    t.Visibility = 1;
    t.CommunicationRequirement = 1;
    t.ViolenceLevel = 0;
    t.MethodClass = 3;
    t.bTargetsRegion = true;
    t.bTargetsNeighborhood = true;
    t.bTargetsCity = true;
    t.TargetType = model::kTargetNeighborhood;
    t.bPlayerUsable = true;
    t.bAIUsable = false;
    t.bStopsUnderHouseArrest = false;
    t.bStopsWhenCleared = false;
    t.bEndsOnJail = false;
    t.bEndsOnDeath = false;
    t.ExecDaysLimit = 0;
}

bool SpeechCurbed(const Tactic& t) { return StatusQuo(t, comm_rules::kPolicyExpression) < 4; }

}  // namespace

// ================================================================ Canvass

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Canvass, 1)

Tactic_Canvass::Tactic_Canvass()
{
    InitDefaults();
    DisplayName = "Canvass";
    SetSurveyDefaults(*this);
    Cost_Money = Allocated_Money = 5;
    Cost_Manpower = Allocated_Manpower = 10;
    PersuasionTime = 1;
    EnthusiasmCost = 2;
}

bool Tactic_Canvass::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Canvass::IsIllegal() { return SpeechCurbed(*this); }

bool Tactic_Canvass::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Canvass::GetDifficulty()
{
    GameData* game = my_GameData;
    int64_t d = 3 * (5 - static_cast<int64_t>(SkillCount(*this, {"Street Smarts", "Empathy", "Organization"})));
    auto lead = [&](const Neighborhood& p) {
        return static_cast<int64_t>(p.GetSupport(game->RegimeName)) - p.GetSupport(game->MovementName);
    };
    if (game) {
        if (TargetNeighborhood)
            d += lead(*TargetNeighborhood);
        if (TargetRegion)
            d += lead(*TargetRegion);
        int64_t sum = 0;
        int64_t count = 0;
        comm_rules::ForEachNeighborhoodOf(*this, TargetCity, [&](const Neighborhood& n) {
            sum += lead(n);
            ++count;
        });
        if (count > 0)
            d += sum / count;
    }
    d += 5 - static_cast<int64_t>(StatusQuo(*this, comm_rules::kPolicyElections));
    return Saturate(d);
}

void Tactic_Canvass::DailyExecute()
{
    if (PrepDaysLeft > 0)
        return;
    // Every execution day exposes the canvassers where speech is curbed.
    if (SpeechCurbed(*this) && my_SourceCharacter)
        RiskArrest(my_SourceCharacter, 0);
    if (TestSuccess())
        SetSucceeded(true);
}

void Tactic_Canvass::OnFinish()
{
    GameData* game = my_GameData;
    if (!game)
        return;
    if (!bSucceeded) {
        game->VoteResult = 0.0f;
        return;
    }
    // A region overwrites a neighbourhood; a city overwrites both.
    if (Neighborhood* n = TargetNeighborhood) {
        n->ComputeTurnout();
        game->VoteResult = static_cast<float>(n->turnout);
    }
    if (Region* r = TargetRegion) {
        r->ComputeTurnout();
        game->VoteResult = static_cast<float>(r->turnout);
    }
    int64_t sum = 0;
    int64_t count = 0;
    comm_rules::ForEachNeighborhoodOf(*this, TargetCity, [&](Neighborhood& n) {
        n.ComputeTurnout();
        sum += n.turnout;
        ++count;
    });
    if (count > 0)
        game->VoteResult = static_cast<float>(sum) / static_cast<float>(count);
}

int32_t Tactic_Canvass::GetSkillFactor() { return SkillRating(*this, {"Empathy", "Organization", "Street Smarts"}); }

bool Tactic_Canvass::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

// ================================================================ Poll

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Poll, 1)

Tactic_Poll::Tactic_Poll()
{
    InitDefaults();
    DisplayName = "Poll";
    SetSurveyDefaults(*this);
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 4;
    PersuasionTime = 7;
    EnthusiasmCost = 0;
}

bool Tactic_Poll::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Poll::SetSelectedOption(int32_t option)
{
    struct Size {
        int32_t money, manpower, days;
    };
    static constexpr Size kSizes[] = {{10, 5, 2}, {30, 5, 7}, {10, 10, 4}, {60, 10, 10}};
    SelectedOption = option;
    if (option >= 0 && option < 4) {
        const Size& s = kSizes[option];
        Cost_Money = s.money;
        Cost_Manpower = s.manpower;
        PrepDaysLeft = s.days;
        ExecDaysLimit = s.days;
    }
    Allocated_Money = Cost_Money;
    Allocated_Manpower = Cost_Manpower;
}

bool Tactic_Poll::IsIllegal() { return SpeechCurbed(*this); }

bool Tactic_Poll::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Poll::GetDifficulty()
{
    if (PrepDaysLeft > 0)
        return 20;
    int64_t d = 5 * (4 - static_cast<int64_t>(SkillCount(*this, {"Intelligence", "Writing", "Organization"})));
    if (my_Group)
        d -= my_Group->TrainingRegPolitical;
    d += 2 * (5 - static_cast<int64_t>(StatusQuo(*this, comm_rules::kPolicyElections)));
    // Fear keeps people from answering honestly; a city counts each of its
    // neighbourhoods.
    auto fear = [](const Neighborhood& p) { return 2 * (5 - static_cast<int64_t>(p.Fear)); };
    if (TargetNeighborhood)
        d += fear(*TargetNeighborhood);
    if (TargetRegion)
        d += fear(*TargetRegion);
    comm_rules::ForEachNeighborhoodOf(*this, TargetCity, [&](const Neighborhood& n) { d += fear(n); });
    return Saturate(d);
}

void Tactic_Poll::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    if (my_GameData && my_GameData->DayCount == ExecStartingDay && SpeechCurbed(*this) && my_SourceCharacter)
        RiskArrest(my_SourceCharacter, 0);
    if (TestSuccess())
        SetSucceeded(true);
}

void Tactic_Poll::OnFinish()
{
    GameData* game = my_GameData;
    if (!game)
        return;
    const int32_t index = my_Alliance ? game->FindPoliticalOrgIndex(my_Alliance->Name) : 0;
    // The place's turnout is set to 1 before the shares are computed and is
    // left so: the shares then read as the alliance's share of the people.
    // The next election computes the turnout again.
    auto share = [&](Neighborhood& p) {
        p.turnout = 1;
        p.ComputeVoteShares();
        return p.GetVoteShare(index);
    };
    float figure = 0.0f;
    if (TargetNeighborhood) {
        figure = share(*TargetNeighborhood);
    } else if (TargetRegion) {
        figure = share(*TargetRegion);
    } else {
        comm_rules::ForEachNeighborhoodOf(*this, TargetCity, [&](Neighborhood& n) { figure += share(n); });
    }
    if (!bSucceeded) {
        // A failed poll is off by -19..+20, never below 0.
        const int32_t draw = crt::rand() % 40;
        figure = std::max(0.0f, (figure + 20.0f) - static_cast<float>(draw));
    }
    game->VoteResult = figure;
}

int32_t Tactic_Poll::GetTrainingFactor() { return my_Group ? TrainingRating(my_Group->TrainingRegPolitical) : 0; }

int32_t Tactic_Poll::GetSkillFactor() { return SkillRating(*this, {"Organization", "Intelligence", "Writing"}); }

bool Tactic_Poll::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}
