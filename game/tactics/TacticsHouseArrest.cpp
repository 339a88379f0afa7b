// House arrest: police or military confine a prominent opponent at home,
// settled on the first day.
#include <algorithm>
#include <cstdint>

#include "AIController.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

constexpr int32_t kPrivacyPolicy = 17;

// Counts the completed tactics that turned violent; null entries add nothing. Both AI routines
// below use it, one as a sum over the possible targets and the other for each candidate.
int32_t ViolentPast(const Character& c)
{
    int32_t v = 0;
    for (const Tactic* t : c.CompletedTactics)
        v += t && t->bTurnedViolent ? 1 : 0;
    return v;
}

}  // namespace

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_House_Arrest, 1)

Tactic_House_Arrest::Tactic_House_Arrest()
{
    InitDefaults();
    DisplayName = "House Arrest";
    Description = "default";
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsCharacter = true;
    TargetType = model::kTargetCharacter;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 4;
    Cost_Manpower = 6;
    Allocated_Money = 4;
    Allocated_Manpower = 6;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 2;
    MinimumFocus = 2;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = true;
    bDispersible = false;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
}

bool Tactic_House_Arrest::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_House_Arrest::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_House_Arrest::IsValidSource(Character* source)
{
    return source && source->MemberOf && (source->MemberOf->Category == 15 || source->MemberOf->Category == 11);
}

// Decides who may be confined and by whom. Both GetAIDesirability and ChooseAITarget depend on it,
// and a null source fails, so without a tasked character the AI finds no target.
bool Tactic_House_Arrest::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* t = dynamic_cast<Character*>(target);
    GameData* game = my_GameData;
    if (!t || !game)
        return false;
    if (t->Allegiance && t->Allegiance == game->FindPoliticalOrg(game->RegimeName))
        return false;
    // The profile must exceed both the policy value and 6. With the policy at 4 the lowest
    // acceptable profile is 7; with the policy at 8 it is 9.
    if (t->PublicProfile <= game->GetStatusQuoPolicy(kPrivacyPolicy) || t->PublicProfile <= 6)
        return false;
    // A shield dated today no longer protects. The status test relies on the order of the status
    // values: house arrest and everything above it rule the target out.
    if (t->ArrestShieldDate > Today(*this) || t->Status >= model::kStatusHouseArrest)
        return false;
    if (!source || !source->MemberOf)
        return false;
    return source->MemberOf->IsPresentAt(t->LocationName);
}

// One roll settles it. The days are cleared whether or not it succeeded, so a failed arrest isn't
// retried by this tactic.
void Tactic_House_Arrest::DailyExecute()
{
    if (TestSuccess())
        SetSucceeded(true);
    DaysLeft = 0;
    PrepDaysLeft = 0;
    EndingDay = Today(*this);
}

// Policy 5 and training 4 give 5 + 15 - 4 = 16. A target with Street Smarts 2 raises it to 26, and
// an alliance with CommSecurity 7 to 28. Without a target the first part is returned alone.
int32_t Tactic_House_Arrest::GetDifficulty()
{
    GameData* game = my_GameData;
    int64_t d = (game ? game->GetStatusQuoPolicy(kPrivacyPolicy) : 0) + 15;
    if (my_Group)
        d -= my_Group->TrainingRegSecurity;
    const Character* t = TargetCharacter;
    if (!t)
        return Saturate(d);
    d += 5 * static_cast<int64_t>(t->GetSkillLevel("Street Smarts"));
    if (const PoliticalOrg* a = t->Allegiance) {
        d += static_cast<int64_t>(a->CommSecurity) - 5;
        if (my_Alliance) {
            // One infiltrated group in the target's alliance is enough for the 10 off, and the
            // return ends the search, so further ones don't add to it. In the example above 28
            // becomes 18.
            for (const Group* g : a->MemberGroups)
                if (g && g->IsInfiltratedBy(my_Alliance->Name))
                    return Saturate(d - 10);
        }
    }
    return Saturate(d);
}

void Tactic_House_Arrest::OnFinish()
{
    Character* t = TargetCharacter;
    if (!t)
        return;
    if (!bSucceeded) {
        // A failed attempt pushes the target out of the public eye, down to 0 at the lowest.
        // Someone at 8 drops to 6, which IsValidTarget then refuses.
        t->PublicProfile = std::max(0, t->PublicProfile - 2);
        return;
    }
    // The status changes before the alliance checks, so a target without allegiance is still
    // confined; what is skipped is the political cost below.
    t->ChangeStatus(model::kStatusHouseArrest);
    GameData* game = my_GameData;
    PoliticalOrg* a = t->Allegiance;
    if (!game || !a || !my_Alliance)
        return;
    const std::string& acting = my_Alliance->Name;
    // The acting alliance loses a point of legitimacy with the target's allies and with anyone
    // whose ideological support for that alliance is above 6. The target is left out here; the
    // loop after this applies the same rule to groups.
    for (Character* c : game->Characters)
        if (c && c != t && (c->Allegiance == a || c->GetSupportLevel(a->Name, model::kSupportIdeology) > 6))
            c->IncSupportLevel(acting, model::kSupportLegitimacy, -1, false);
    for (Group* g : game->Groups)
        if (g && (g->Allegiance == a || g->GetSupportLevelOfType(a->Name, model::kSupportIdeology) > 6))
            g->IncSupportLevel(acting, model::kSupportLegitimacy, -1, false);
}

// Returns 0 unless some character could be arrested now. Otherwise it scores the climate for
// arrests and scales that by the AI's leaning between appeasement and repression.
int32_t Tactic_House_Arrest::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    bool any = false;
    int64_t v = 0;
    for (Character* c : game->Characters) {
        if (!c || c->Allegiance == ai->my_Regime || !IsValidTarget(c, ai->taskedCharacter))
            continue;
        any = true;
        v += ViolentPast(*c);
    }
    if (!any)
        return 0;
    const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
    // A missing leader counts as average.
    const int64_t sensitivity = regime && regime->Leader ? regime->Leader->InternOpinionSensitivity : 5;
    // Policy 4, sensitivity 6 and four violent tactics among the targets give 10 - 4 + 3 + 6 = 15.
    // The last term bottoms out at -5, reached from fifteen violent tactics on.
    int64_t s = 10 - static_cast<int64_t>(game->GetStatusQuoPolicy(kPrivacyPolicy)) + sensitivity / 2 +
                std::max<int64_t>(-5, 10 - v);
    if (ai->taskedCharacter && ai->taskedCharacter->MemberOf)
        s += ai->taskedCharacter->MemberOf->TrainingRegSecurity;
    if (ai->my_Regime) {
        for (const Group* g : game->Groups)
            if (g && g->IsInfiltratedBy(ai->my_Regime->Name))
                s += 5;
    }
    // A score of 28 with appeaseOrRepress at 4 gives 6 * 28 / 10 = 16. Negative scores are raised
    // to 0 before the multiplication, and the division comes last so that less is lost to
    // rounding.
    return Saturate((10 - static_cast<int64_t>(ai->appeaseOrRepress)) * std::max<int64_t>(0, s) / 10);
}

// Weighs every character the current tactic accepts and lets the AI draw one. Returns 1 after the
// draw, or 0 with the AI's tactic cleared when nobody qualifies.
int32_t Tactic_House_Arrest::ChooseAITarget()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
    // The floor of 1 also stands in for a missing leader.
    const int32_t sensitivity =
        std::max(1, regime && regime->Leader ? regime->Leader->InternOpinionSensitivity : 1);
    ai->ClearCandidates();
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        Character* c = game->Characters[i];
        if (!c || (c->Allegiance && c->Allegiance == regime) || !current->IsValidTarget(c, ai->taskedCharacter))
            continue;
        const bool leads = c->LeaderOf || (c->Allegiance && c->Allegiance->Leader == c);
        // A leader starts eight times heavier than a follower. Two violent tactics, influence 7,
        // profile 8 and three skills make a leader 8 * 4 * 2 * 2 * 3 = 384. Ten or more violent
        // tactics bring the weight to zero or below, and the candidate is left out further down.
        double w = (10 - ViolentPast(*c)) * (leads ? 4.0 : 0.5);
        w = c->GenPopInfluence < 6 ? w / 2 : w * 2;
        w = c->PublicProfile < 6 ? w / 2 : w * 2;
        if (!c->Skills.empty())
            w *= static_cast<double>(c->Skills.size());
        // Arresting someone who isn't domestic is less attractive the more the leader minds
        // foreign opinion: sensitivity 6 cuts 384 to 64. The floor of 1 set above rules out a zero
        // divisor.
        if (!c->IsDomestic)
            w /= sensitivity;
        // The candidate number is the index into game->Characters, which the pick below uses to
        // find the character again.
        if (w > 0)
            ai->AddWeightedCandidate(static_cast<int32_t>(i), model::TruncToInt(w));
    }
    if (ai->CandidateValues.empty()) {
        ai->SetCurrentTactic(nullptr);
        return 0;
    }
    const auto index = static_cast<size_t>(ai->PickWeighted());
    if (index < game->Characters.size())
        current->SetTargetCharacter(game->Characters[index]);
    return 1;
}

bool Tactic_House_Arrest::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    GameData* game = my_GameData;
    const PoliticalOrg* movement = game ? game->FindPoliticalOrg(game->MovementName) : nullptr;
    // The headline is urgent when the target belongs to the movement itself, whether or not the
    // arrest succeeded.
    urgent = TargetCharacter && movement && TargetCharacter->Allegiance == movement;
    return true;
}

void Tactic_House_Arrest::ChooseConsequenceTag()
{
    // Passes 0 for a target with an allegiance and 1 for an unaffiliated or missing one.
    ChooseSuccessConsequence(TargetCharacter && TargetCharacter->Allegiance ? 0 : 1);
}
