#include "AIController.h"

#include "Building.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticRuleHelpers.h"

// Not registered: the AI writes no record of its own yet.
const ZQClassInfo AIController::s_classInfo = {"AIController", static_cast<int32_t>(sizeof(AIController)),
                                               "ZQSerializeBase"};

namespace {

constexpr const char* kProtestResponse = "Protest Response";
constexpr const char* kProtectBuilding = "Protect Building";
// rand() reaches 32767: a larger total could not reach its last candidates.
constexpr int64_t kMaxTableTotal = 32766;

}  // namespace

// Candidate weighting over the game's lists belongs to the AI's daily turn;
// until it exists no target is chosen.
int32_t AIController::ChooseTarget() { return 0; }

// ---------------------------------------------------------------- candidates

void AIController::ClearCandidates()
{
    CandidateValues.clear();
    CandidateWeights.clear();
    tableTotal = 0;
}

void AIController::AddWeightedCandidate(int32_t value, int32_t weight)
{
    if (weight <= 0)
        return;
    CandidateValues.push_back(value);
    CandidateWeights.push_back(weight);
    tableTotal += weight;
}

int32_t AIController::PickWeighted()
{
    if (CandidateValues.empty())
        return 0;
    // Halve until the draw can reach every range; once every weight is 1
    // nothing shrinks further, so a very long table stops there.
    bool shrinking = true;
    while (tableTotal > kMaxTableTotal && shrinking) {
        shrinking = false;
        tableTotal = 0;
        for (int32_t& weight : CandidateWeights) {
            const int32_t half = weight / 2;
            const int32_t next = half > 0 ? half : 1;
            shrinking = shrinking || next != weight;
            weight = next;
            tableTotal += weight;
        }
    }
    int64_t r = 0;
    if (tableTotal > 0) {
        const int32_t draw = crt::rand();
        r = draw % tableTotal;
    }
    int64_t sum = 0;
    for (size_t i = 0; i + 1 < CandidateValues.size(); ++i) {
        if (sum <= r && r < sum + CandidateWeights[i])
            return CandidateValues[i];
        sum += CandidateWeights[i];
    }
    return CandidateValues.back();
}

// ---------------------------------------------------------------- reactions

PoliticalOrg* AIController::GetRegime() const
{
    if (my_Regime)
        return my_Regime;
    return my_GameData ? my_GameData->GetRegimeOrg() : nullptr;
}

Tactic* AIController::FindRegimeTacticAt(const Character* c, const char* name, const Building* building) const
{
    const PoliticalOrg* regime = GetRegime();
    if (!c || !regime || c->Allegiance != regime)
        return nullptr;
    Tactic* t = c->CurrentTactic;
    if (!t || t->TargetBuilding != building || t->DisplayName != name)
        return nullptr;
    return t;
}

bool AIController::IsProtestAnswered(const Building* building) const
{
    if (!building || !my_GameData)
        return false;
    for (const Character* c : my_GameData->Characters) {
        if (FindRegimeTacticAt(c, kProtestResponse, building))
            return true;
    }
    return false;
}

bool AIController::IsProtestSuppressed(const Building* building) const
{
    if (!building || !my_GameData)
        return false;
    for (const Character* c : my_GameData->Characters) {
        const Tactic* response = FindRegimeTacticAt(c, kProtestResponse, building);
        if (response && response->bSucceeded)
            return true;
    }
    return false;
}

int32_t AIController::CountProtestCasualties(const Building* building)
{
    if (!building || !my_GameData)
        return 0;
    const std::string& regimeName = my_GameData->RegimeName;
    int32_t casualties = 0;
    // By index: the support changes below do not touch the list, but a
    // hostile script might.
    for (size_t i = 0; i < my_GameData->Characters.size(); ++i) {
        const Character* c = my_GameData->Characters[i];
        const Tactic* response = FindRegimeTacticAt(c, kProtestResponse, building);
        if (!response || !response->bTurnedViolent || !c->MemberOf)
            continue;
        Group* group = c->MemberOf;
        const int32_t clashes = model::TruncToInt(group->GetSupportLevel(regimeName) + 10.0f -
                                                  static_cast<float>(group->ViolenceUnwillingness));
        const int64_t harshness = 15 - 5 * static_cast<int64_t>(response->SelectedOption);
        for (int32_t k = 0; k < clashes; ++k) {
            const int32_t hit = crt::rand() % 20;
            if (hit <= harshness)
                continue;
            ++casualties;
            const int32_t outrage = crt::rand() % 100;
            if (outrage < 2 * static_cast<int64_t>(group->ViolenceTolerance))
                group->IncSupportLevel(regimeName, model::kSupportLegitimacy, -1, true);
            const int32_t dismay = crt::rand() % 100;
            if (dismay < 5 * static_cast<int64_t>(group->ViolenceTolerance))
                group->IncEnthusiasm(-1);
        }
    }
    return casualties;
}

void AIController::AssignResponse(Character* c, Tactic* response, Building* building, Group* group,
                                  int32_t manpower, int32_t option, int32_t days)
{
    response->my_SourceCharacter = c;
    response->my_Alliance = GetRegime();
    response->TargetBuilding = building;
    response->TargetGroup = group;
    response->my_GameData = my_GameData;
    response->ChooseAIOption();
    if (auto* protest = dynamic_cast<Tactic_Protest_Response*>(response)) {
        protest->Mov_Manpower = manpower;
        protest->bScatter = option != 0;
    }
    response->DaysLeft = tactic_rules::Saturate(static_cast<int64_t>(days) + 1);
    c->CurrentTactic = response;
}

void AIController::EscalateProtection(Building* building, Group* group, int32_t manpower, int32_t option,
                                      int32_t days)
{
    if (!building || !my_GameData)
        return;
    for (size_t i = 0; i < my_GameData->Characters.size(); ++i) {
        Character* c = my_GameData->Characters[i];
        Tactic* guard = FindRegimeTacticAt(c, kProtectBuilding, building);
        if (!guard)
            continue;
        Tactic* response = my_GameData->CreateTacticByDisplayName(kProtestResponse);
        if (!response)
            return;
        if (!response->bAllowedInThisScenario) {
            delete response;
            continue;
        }
        // The guard's work ends here; it goes to the character's finished
        // tactics rather than nowhere.
        guard->DaysLeft = 0;
        guard->Finish();
        my_GameData->LogCompletedTactic(guard);
        c->CompletedTactics.push_back(guard);
        AssignResponse(c, response, building, group, manpower, option, days);
        return;
    }
}

void AIController::SendProtestResponse(Building* building, Group* group, int32_t manpower, int32_t option,
                                       int32_t days)
{
    if (!building || !my_GameData || IsProtestAnswered(building))
        return;
    Tactic* response = my_GameData->CreateTacticByDisplayName(kProtestResponse);
    if (!response)
        return;
    const PoliticalOrg* regime = GetRegime();
    if (!response->bAllowedInThisScenario || !regime || !response->CanRegimeAfford()) {
        delete response;
        return;
    }
    ClearCandidates();
    const std::vector<Character*>& characters = my_GameData->Characters;
    for (size_t i = 0; i < characters.size(); ++i) {
        Character* c = characters[i];
        if (c && c->Allegiance == regime && !c->CurrentTactic && c->Status == model::kStatusFree &&
            c->TacticQueue.empty() && response->IsValidSource(c))
            AddWeightedCandidate(static_cast<int32_t>(i), 10);
    }
    if (CandidateValues.empty()) {
        delete response;
        return;
    }
    const int32_t picked = PickWeighted();
    Character* c = characters[static_cast<size_t>(picked)];
    AssignResponse(c, response, building, group, manpower, option, days);
}
