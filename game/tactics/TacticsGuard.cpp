// Protect Building (security forces posted at a building the movement means
// to act against) and Protest Response (the forces' answer to a protest).
#include <algorithm>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsRegime.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"
#include "TacticsFamilyTerms.h"

namespace {

using family_terms::Skill;

using family_terms::IsSecurityForce;

// Every AI routine below goes through this helper, so a non-null result also proves that
// my_GameData is set; later dereferences of my_GameData rely on that.
AIController* RegimeAI(GameData* game) { return game ? game->RegimeAI : nullptr; }

}  // namespace

// ---------------------------------------------------------------- Protect Building

// 1 is the only version; it adds StartDay.
TACTIC_IMPLEMENT(Tactic_Protect_Building, 1)

Tactic_Protect_Building::Tactic_Protect_Building()
{
    InitDefaults();
    DisplayName = "Protect Building";
    Description = "default";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    ViolenceLevel = 0;
    PersuasionTime = 0;
    EnthusiasmCost = 1;
    MinimumFocus = 1;
    CommunicationRequirement = 1;
    bRequiresSecurity = true;
    TotalDays = DaysLeft = 1;
    DefaultNumDays = 7;
    SelectedOption = 0;
    ExecDaysLimit = 0;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = true;
    bDispersible = true;
    bChoosesTargetPolicy = false;
}

bool Tactic_Protect_Building::StartVignette() { return true; }

bool Tactic_Protect_Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &StartDay, "StartDay");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The values are negative because Protest Response adds the building's ProtectionLevel to its own
// difficulty. A guard at option 1 turns a difficulty of 20 into 5. Unknown options give no
// protection.
int32_t Tactic_Protect_Building::ProtectionOf(int32_t option)
{
    switch (option) {
    case 0: return -10;
    case 1: return -15;
    case 2: return -20;
    default: return 0;
    }
}

// Sets money and manpower, both cost and allocation, to one figure per option, overwriting earlier
// allocations. The constructor's 10 money and 1 manpower hold until this runs. An option outside 0
// to 2 is still stored but leaves the costs untouched.
void Tactic_Protect_Building::SetSelectedOption(int32_t option)
{
    SelectedOption = option;
    int32_t cost = 0;
    switch (option) {
    case 0: Visibility = 1; EnthusiasmCost = 1; cost = 3; break;
    case 1: Visibility = 2; EnthusiasmCost = 2; cost = 6; break;
    case 2: Visibility = 2; EnthusiasmCost = 3; cost = 10; break;
    default: return;
    }
    Cost_Money = Allocated_Money = Cost_Manpower = Allocated_Manpower = cost;
}

// GetDifficulty counts the guard's age from this day, so it has to be set before the first roll.
void Tactic_Protect_Building::OnStart() { StartDay = tactic_rules::Today(*this); }

// Protection lasts no longer than the tactic: without this reset the building would keep its last
// level after the guard has gone.
void Tactic_Protect_Building::OnFinish()
{
    if (TargetBuilding)
        TargetBuilding->ProtectionLevel = 0;
}

bool Tactic_Protect_Building::TestSuccess() { return RollSuccess(GetDifficulty()); }

bool Tactic_Protect_Building::IsValidSource(Character* source)
{
    return source && source->MemberOf && IsSecurityForce(source->MemberOf->Category);
}

// Accepts any Building once the source belongs to a group. The presence rule covers categories 11
// and 15; other groups may guard a building where they aren't present. ChooseAITarget uses this
// test to filter its candidates.
bool Tactic_Protect_Building::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* building = dynamic_cast<Building*>(target);
    if (!building || !source || !source->MemberOf)
        return false;
    Group* g = source->MemberOf;
    // Police and the army guard only where they work.
    if (g->Category == 11 || g->Category == 15)
        return g->IsPresentAt(building->Name);
    return true;
}

void Tactic_Protect_Building::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        ++PrepBonus;
        return;
    }
    // Each execution day rolls again: the guard may lapse and return.
    if (TestSuccess()) {
        SetSucceeded(true);
        if (TargetBuilding)
            TargetBuilding->ProtectionLevel = ProtectionOf(SelectedOption);
    } else {
        // Success is withdrawn along with the protection, so both always describe the latest
        // execution day. A building can be protected one day and open the next.
        bSucceeded = false;
        if (TargetBuilding)
            TargetBuilding->ProtectionLevel = 0;
    }
}

// Starts from the group's mood and training, subtracts twice the leader's relevant skills, and
// adds the age of the guard. A source without a group gets a flat 10.
int32_t Tactic_Protect_Building::GetDifficulty()
{
    Character* s = my_SourceCharacter;
    Group* g = s ? s->MemberOf : nullptr;
    if (!g)
        return 10;
    const std::string regimeName = my_GameData ? my_GameData->RegimeName : std::string();
    // Support 4, Enthusiasm 6 and training 3 give 5 - 4 + 15 - 6 - 3 = 7. Four skills totalling 5
    // then bring it to -3. Truncation happens once, after the whole floating-point sum.
    int64_t d = model::TruncToInt(5.0 - g->GetSupportLevel(regimeName) + 15.0 - g->Enthusiasm - g->TrainingRegSecurity);
    d -= 2 * (static_cast<int64_t>(Skill(s, "Crisis Management")) + Skill(s, "Intelligence") + Skill(s, "Street Smarts") +
              Skill(s, "Organization"));
    // Harder by 1 every two days it lasts.
    d += (static_cast<int64_t>(tactic_rules::Today(*this)) - StartDay) / 2;
    return tactic_rules::Saturate(d);
}

// Lists the characters outside the regime whose planned action against a building the regime has
// learned of. Knowledge comes from infiltration or a random draw, so two calls on the same day can
// return different lists; GetAIDesirability and ChooseAITarget each make their own. Everyone
// returned has a CurrentTactic with a TargetBuilding, which ChooseAITarget dereferences unchecked.
std::vector<Character*> Tactic_Protect_Building::FindThreats()
{
    std::vector<Character*> threats;
    AIController* ai = RegimeAI(my_GameData);
    if (!my_GameData || !ai)
        return threats;
    const PoliticalOrg* regime = ai->my_Regime;
    const std::string regimeName = regime ? regime->Name : std::string();
    for (Character* c : my_GameData->Characters) {
        if (!c || c->Allegiance == regime)
            continue;
        const Tactic* t = c->CurrentTactic;
        // A plan is a threat while it is being prepared; once PrepDaysLeft reaches 0, it drops off
        // the list.
        if (!t || t->PrepDaysLeft <= 0 || !t->TargetBuilding)
            continue;
        // A character who belongs to no group is judged by the group they lead.
        Group* g = c->MemberOf ? c->MemberOf : c->LeaderOf;
        bool known = g && g->IsInfiltratedBy(regimeName);
        if (!known && c->Allegiance) {
            const int32_t draw = crt::rand() % 100;
            // CommSecurity 3 gives a threshold of 70, so the plan leaks in 70 percent of draws. At
            // 10 or more it never leaks this way, and infiltration is what remains. Infiltrated
            // groups skip the draw.
            known = draw < 100 - 10 * static_cast<int64_t>(c->Allegiance->CommSecurity);
        }
        if (known)
            threats.push_back(c);
    }
    return threats;
}

// Combines the tasked character's skill, the group's condition and the unanswered threats, then
// scales by the AI's focus. Without an AI or a tasked character the answer is a flat 5.
int32_t Tactic_Protect_Building::GetAIDesirability()
{
    AIController* ai = RegimeAI(my_GameData);
    Character* c = ai ? ai->taskedCharacter : nullptr;
    if (!c)
        return 5;
    int64_t f = 0;
    if (Group* g = c->MemberOf)
        f = model::TruncToInt(static_cast<double>(g->Enthusiasm) + g->TrainingRegSecurity - 10 +
                              g->GetSupportLevel(my_GameData->RegimeName));
    // Skills totalling 6 and a group term of 3 give (30 + 3) / 3 + 5 = 16.
    int64_t e = (5 * (static_cast<int64_t>(Skill(c, "Crisis Management")) + Skill(c, "Intelligence") +
                      Skill(c, "Street Smarts")) +
                 f) / 3 + 5;
    const int64_t threats = static_cast<int64_t>(FindThreats().size());
    if (threats != 0) {
        int64_t guards = 0;
        for (const Character* x : my_GameData->Characters) {
            if (x && x->Allegiance == ai->my_Regime && x->CurrentTactic &&
                x->CurrentTactic->DisplayName == "Protect Building")
                ++guards;
        }
        // Three threats and one guard add 50. More guards than threats push the score down
        // instead: one threat and three guards take off 50. With no threats the guards aren't
        // counted at all.
        e += 25 * (threats - guards);
    }
    // The focus factor is truncated before it multiplies: FocusLevel 1 gives 1, 2 gives 3, and 3
    // gives 4.
    return tactic_rules::Saturate(static_cast<int64_t>(model::TruncToInt(1.5 * ai->FocusLevel)) * e);
}

void Tactic_Protect_Building::ChooseAIOption()
{
    AIController* ai = RegimeAI(my_GameData);
    if (!ai)
        return;
    ai->ClearCandidates();
    // The weights fall as the cost rises, so the cheapest guard is favoured and the dearest least
    // likely.
    ai->AddWeightedCandidate(0, 3);
    ai->AddWeightedCandidate(1, 2);
    ai->AddWeightedCandidate(2, 1);
    SetSelectedOption(ai->PickWeighted());
}

// Prefers buildings under a known threat that has no guard yet; failing that, it picks from all
// buildings or map features. Returns 1 with the target set, or 0 when there is nothing to guard.
int32_t Tactic_Protect_Building::ChooseAITarget()
{
    AIController* ai = RegimeAI(my_GameData);
    Character* source = ai ? ai->taskedCharacter : nullptr;
    if (!source)
        return 0;
    // The target is written to the tactic the AI is currently working on, which may be a different
    // object from this one; its IsValidTarget also does the filtering.
    Tactic* current = ai->currentTactic ? ai->currentTactic : this;
    ai->ClearCandidates();
    std::vector<Building*> threatened;
    for (Character* c : FindThreats())
        threatened.push_back(c->CurrentTactic->TargetBuilding);
    if (!threatened.empty()) {
        for (const Character* x : my_GameData->Characters) {
            if (!x || x->Allegiance != ai->my_Regime || !x->CurrentTactic ||
                x->CurrentTactic->DisplayName != "Protect Building")
                continue;
            // Each guard cancels one threat, not the whole building. Two plots against the same
            // building with one guard there leave one entry, so a second guard can still be sent.
            auto it = std::find(threatened.begin(), threatened.end(), x->CurrentTactic->TargetBuilding);
            if (it != threatened.end())
                threatened.erase(it);
        }
    }
    auto weigh = [&](const auto& list) {
        // The candidate number is the position in the list, so skipped entries must not shift it,
        // and the number picked must be looked up in the same list that was weighed.
        for (size_t j = 0; j < list.size(); ++j) {
            Building* b = list[j];
            if (!b)
                continue;
            // A building housing a group of the regime's alliance counts triple. EconomicSig 4
            // then makes 12, against 4 without such a group. A significance of 0 is skipped rather
            // than multiplied, which would wipe out the weight.
            int64_t w = b->HasGroupOfAlliance(ai->my_Regime) ? 3 : 1;
            if (b->EconomicSig != 0)
                w *= b->EconomicSig;
            if (current->IsValidTarget(b, source))
                ai->AddWeightedCandidate(static_cast<int32_t>(j), tactic_rules::Saturate(w));
        }
    };
    Building* picked = nullptr;
    if (!threatened.empty()) {
        weigh(threatened);
        // The weighing may reject everything, so emptiness is checked before PickWeighted. An
        // empty result leaves picked null.
        if (!ai->CandidateValues.empty())
            picked = threatened.at(static_cast<size_t>(ai->PickWeighted()));
    } else {
        // With no open threat, two draws in three go to ordinary buildings and one in three to map
        // features. If the drawn list offers no candidate, the other isn't tried.
        const int32_t draw = crt::rand() % 3;
        if (draw != 0) {
            weigh(my_GameData->Buildings);
            if (!ai->CandidateValues.empty())
                picked = my_GameData->Buildings.at(static_cast<size_t>(ai->PickWeighted()));
        } else {
            weigh(my_GameData->MapFeatures);
            if (!ai->CandidateValues.empty())
                picked = my_GameData->MapFeatures.at(static_cast<size_t>(ai->PickWeighted()));
        }
    }
    if (!picked) {
        // Nothing to guard: the AI drops the tactic.
        ai->currentTactic = nullptr;
        return 0;
    }
    current->TargetBuilding = picked;
    return 1;
}

bool Tactic_Protect_Building::GetHeadlineInfo(int32_t&, bool&) { return false; }

// ---------------------------------------------------------------- Protest Response

// 1 is the only version; it adds bScatter, bTargetedNeighborhood and Mov_Manpower.
TACTIC_IMPLEMENT(Tactic_Protest_Response, 1)

Tactic_Protest_Response::Tactic_Protest_Response()
{
    InitDefaults();
    DisplayName = "Protest Response";
    Description = "default";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 2;
    ViolenceLevel = 0;
    PersuasionTime = 0;
    EnthusiasmCost = 1;
    MinimumFocus = 1;
    CommunicationRequirement = 1;
    bRequiresSecurity = true;
    TotalDays = DaysLeft = 1;
    SelectedOption = 0;
    ExecDaysLimit = 0;
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bTargetsNeighborhood = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = false;
    bDispersible = false;
    bChoosesTargetPolicy = false;
}

bool Tactic_Protest_Response::StartVignette() { return true; }

bool Tactic_Protest_Response::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bScatter, "bScatter");
    SerializeBool(ar, &bTargetedNeighborhood, "bTargetedNeighborhood");
    SerializeInt(ar, &Mov_Manpower, "Mov_Manpower");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Option 1 asks for more focus and enthusiasm than option 0. Other values are stored without
// changing either requirement.
void Tactic_Protest_Response::SetSelectedOption(int32_t option)
{
    SelectedOption = option;
    if (option == 0) {
        EnthusiasmCost = 1;
        MinimumFocus = 1;
    } else if (option == 1) {
        EnthusiasmCost = 3;
        MinimumFocus = 2;
    }
}

bool Tactic_Protest_Response::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Protest_Response::GetAIDesirability() { return 0; }

bool Tactic_Protest_Response::IsValidSource(Character* source)
{
    if (!source || !source->MemberOf || !IsSecurityForce(source->MemberOf->Category))
        return false;
    // The answer depends on the option already selected. A source at 3 with my_Group at 8 is
    // refused for option 1 but accepted for option 0.
    if (SelectedOption == 1 && source->ViolenceUnwillingness < 7 && my_Group && my_Group->ViolenceUnwillingness >= 7)
        return false;
    return true;
}

namespace {

// cult x int(factor x value): the cultural distance between the forces and
// the protesters scales the chance.
int64_t CultureTerm(GameData* game, const Group* g, const Group* target, int64_t value, double factor)
{
    if (!game || !g || !target)
        return 0;
    const int64_t cult = game->GetCulturalAttitudeSum(g->CulturalLabelIndices, target->CulturalLabelIndices);
    return cult * model::TruncToInt(factor * static_cast<double>(value));
}

}  // namespace

// Option 1 is considered when policy, focus and the unwillingness of both source and group allow
// it; otherwise option 0 is set without a draw. When both are open, two weights are built and the
// AI picks between them.
void Tactic_Protest_Response::ChooseAIOption()
{
    AIController* ai = RegimeAI(my_GameData);
    Character* s = my_SourceCharacter;
    Group* g = s ? s->MemberOf : nullptr;
    const PoliticalOrg* rg = ai ? ai->my_Regime : nullptr;
    // The pointer tests come first in the chain because the later terms dereference them.
    // FocusLevel 1 is ruled out since option 1 has a MinimumFocus of 2.
    const bool harshPossible = ai && s && g && rg && ai->FocusLevel != 1 && s->ViolenceUnwillingness < 7 &&
                               g->ViolenceUnwillingness < 7 && my_GameData->GetStatusQuoPolicy(18) < 5 &&
                               rg->DomesticOpinionSensitivity < 5 && rg->InternOpinionSensitivity < 5;
    if (!harshPossible) {
        SetSelectedOption(0);
        return;
    }
    const double mv = g->GetSupportLevel(my_GameData->MovementName);
    ai->ClearCandidates();
    // Support for the movement shifts weight from option 0 to option 1: before the culture term,
    // each point takes 5 from w0 and adds 5 to w1. Fear 4, unwillingness 5, sensitivity 4 and
    // support 1 make w0 = 4 + 20 - 8 + 10 - 5 = 21.
    int64_t w0 = model::TruncToInt(g->Fear + 4.0 * g->ViolenceUnwillingness - 2.0 * s->DomesticOpinionSensitivity +
                                   10 - 5 * mv);
    w0 += CultureTerm(my_GameData, g, TargetGroup, w0, -0.1);
    const int32_t leaderUnwilling = rg->Leader ? rg->Leader->ViolenceUnwillingness : 0;
    const int32_t tolerance = my_GameData->GenPublic ? my_GameData->GenPublic->ViolenceTolerance : 0;
    int64_t w1 = model::TruncToInt(5 * mv + 60 - 5.0 * g->ViolenceUnwillingness - 3.0 * g->Fear) - tolerance -
                 leaderUnwilling - rg->ViolenceUnwillingness + 15;
    w1 += CultureTerm(my_GameData, g, TargetGroup, w1, -0.1);
    // The floor of 1 keeps both options in the draw even when a formula goes to zero or below.
    ai->AddWeightedCandidate(0, tactic_rules::Saturate(std::max<int64_t>(1, w0)));
    ai->AddWeightedCandidate(1, tactic_rules::Saturate(std::max<int64_t>(1, w1)));
    SetSelectedOption(ai->PickWeighted());
}

int32_t Tactic_Protest_Response::GetDifficulty()
{
    Character* s = my_SourceCharacter;
    const std::string movementName = my_GameData ? my_GameData->MovementName : std::string();
    // The protesters' manpower works against the forces' own. 30 against 12 with Weapons at 2
    // gives 30 - 12 - 10 + 10 = 18.
    int64_t d = static_cast<int64_t>(Mov_Manpower) - Allocated_Manpower - 5 * Skill(s, "Weapons") + 10;
    const float publicSupport =
        my_GameData && my_GameData->GenPublic ? my_GameData->GenPublic->GetSupportLevel(movementName) : 0.0f;
    d = model::TruncToInt(publicSupport + static_cast<double>(d));
    // This is where a successful Protect Building pays off: its negative level makes the response
    // easier.
    if (TargetBuilding)
        d += TargetBuilding->ProtectionLevel;
    if (SelectedOption == 1)
        d -= 10;
    if (Group* g = s ? s->MemberOf : nullptr)
        d = model::TruncToInt(2.0 * g->GetSupportLevel(movementName) + static_cast<double>(d)) - 2 * g->Enthusiasm -
            g->TrainingRegSecurity + 10;
    // A targeted neighbourhood adds 15 and scattering takes 15 off; with both set they cancel.
    d += 15 * (static_cast<int64_t>(bTargetedNeighborhood) - static_cast<int64_t>(bScatter));
    return tactic_rules::Saturate(d);
}

// Stops if the target building is no longer under attack, otherwise rolls for success, and on
// failure rolls whether the forces turn violent. A response without a target building skips the
// first check.
void Tactic_Protest_Response::DailyExecute()
{
    const int32_t today = tactic_rules::Today(*this);
    if (TargetBuilding && !TargetBuilding->bUnderAttack) {
        // The protest is over: nothing left to answer.
        bAborted = true;
        DaysLeft = 0;
        EndingDay = today;
        return;
    }
    if (TestSuccess()) {
        SetSucceeded(true);
        bTurnedViolent = false;
        // Success keeps the forces in place for two more days: settled on day 10, the tactic ends
        // on day 12.
        DaysLeft = 2;
        EndingDay = tactic_rules::Saturate(static_cast<int64_t>(today) + 2);
        return;
    }
    Character* s = my_SourceCharacter;
    Group* g = s ? s->MemberOf : nullptr;
    // A chance of 0 can't be met by a draw of 0 or more, so a source without a group, or an option
    // other than 0 and 1, doesn't turn violent.
    int64_t c = 0;
    if (g) {
        const double mv = g->GetSupportLevel(my_GameData ? my_GameData->MovementName : std::string());
        if (SelectedOption == 0) {
            c = model::TruncToInt(g->Fear + 40.0 - 4.0 * g->ViolenceUnwillingness - 2.0 * s->DomesticOpinionSensitivity -
                                  5 * mv);
            c += CultureTerm(my_GameData, g, TargetGroup, c, -0.1);
        } else if (SelectedOption == 1) {
            // Fear 3, unwillingness 6 and movement support 1 give 50 - 30 + 9 - 5 = 24. The
            // culture factor has the opposite sign to option 0: an attitude sum of -3 lowers 24 to
            // 18 here, but would raise the same 24 to 30 there.
            c = model::TruncToInt(50 - 5.0 * g->ViolenceUnwillingness + 3.0 * g->Fear - 5 * mv);
            c += CultureTerm(my_GameData, g, TargetGroup, c, 0.1);
        }
    }
    const int32_t draw = crt::rand() % 100;
    // Assigned outright, so a later failed roll can clear violence from an earlier day.
    bTurnedViolent = draw < c;
}
