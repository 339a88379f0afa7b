// The regime AI's answers to movement tactics at buildings: whether a
// protest response runs there, the casualties of a violent one, and the
// responses it sends from guards or from free regime characters.
#include "AIController.h"

#include <algorithm>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticRuleHelpers.h"
#include "platform/crt/CrtRand.h"

namespace {

// FindRegimeTacticAt compares this text with a tactic's DisplayName, and CreateTacticByDisplayName
// builds the response from it, so the spelling must match the game's display name exactly.
constexpr const char* kProtestResponse = "Protest Response";
constexpr const char* kProtectBuilding = "Protect Building";
constexpr int32_t kMaxClashes = 20;

}  // namespace

// Looks at the character's current tactic alone, so a queued or completed one does not count. The
// callers reject a null building first; otherwise a tactic without a target building would match
// it.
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

bool AIController::HasProtestResponse(const Building* building) const
{
    if (!building || !my_GameData)
        return false;
    for (const Character* c : my_GameData->Characters) {
        if (FindRegimeTacticAt(c, kProtestResponse, building))
            return true;
    }
    return false;
}

bool AIController::HasSucceededProtestResponse(const Building* building) const
{
    if (!building || !my_GameData)
        return false;
    for (const Character* c : my_GameData->Characters) {
        const Tactic* response = FindRegimeTacticAt(c, kProtestResponse, building);
        // A response that has not succeeded does not end the search, because another regime
        // character may run a second one at the same building.
        if (response && response->bSucceeded)
            return true;
    }
    return false;
}

// Adds up the casualties over each regime character with a violent response here. The support and
// enthusiasm lost are those of that character's own group, so a character without a group is
// skipped.
int32_t AIController::ResolveProtestClash(const Building* building)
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
        // Support and unwillingness run 0..10: at most 20 clashes, whatever
        // a file or a script set them to.
        const int32_t clashes = std::min(model::TruncToInt(group->GetSupportLevel(regimeName) + 10.0f -
                                                           static_cast<float>(group->ViolenceUnwillingness)),
                                         kMaxClashes);
        // The higher this value, the fewer casualties: a roll of 0..19 must exceed it. Option 0
        // gives 15, so 4 rolls in 20 hit; option 1 gives 10, so 9 in 20; option 2 gives 5, so 14
        // in 20.
        const int64_t harshness = 15 - 5 * static_cast<int64_t>(response->SelectedOption);
        // Support 4 and unwillingness 7 give 4 + 10 - 7 = 7 rounds; a result of 0 or less gives
        // none. The count is fixed before the loop, so support lost inside it does not shorten
        // this clash.
        for (int32_t k = 0; k < clashes; ++k) {
            const int32_t hit = crt::rand() % 20;
            if (hit <= harshness)
                continue;
            ++casualties;
            const int32_t outrage = crt::rand() % 100;
            // With a tolerance of 4 a casualty costs support on rolls 0..7, 8 in 100, and
            // enthusiasm below on a separate roll of 0..19, 20 in 100.
            if (outrage < 2 * static_cast<int64_t>(group->ViolenceTolerance))
                group->IncSupportLevel(regimeName, model::kSupportLegitimacy, -1, true);
            const int32_t dismay = crt::rand() % 100;
            if (dismay < 5 * static_cast<int64_t>(group->ViolenceTolerance))
                group->IncEnthusiasm(-1);
        }
    }
    return casualties;
}

// Overwrites CurrentTactic without freeing it, so the caller must first have stored the old tactic
// elsewhere or checked that there is none.
void AIController::AssignResponse(Character* c, Tactic* response, Building* building, Group* group,
                                  int32_t manpower, bool scatter, int32_t days)
{
    response->my_SourceCharacter = c;
    response->my_Alliance = GetRegime();
    response->TargetBuilding = building;
    response->TargetGroup = group;
    response->my_GameData = my_GameData;
    // Runs after the source, alliance, targets and game are set, so that a class's own choice of
    // option can read them.
    response->ChooseAIOption();
    if (auto* protest = dynamic_cast<Tactic_Protest_Response*>(response)) {
        protest->Mov_Manpower = manpower;
        protest->bScatter = scatter;
    }
    // Added in 64 bits and then saturated, so a huge day count cannot wrap to a negative one.
    // Three days become 4.
    response->DaysLeft = tactic_rules::Saturate(static_cast<int64_t>(days) + 1);
    c->CurrentTactic = response;
}

int32_t AIController::RespondFromProtection(Building* building, Group* group, int32_t manpower, bool scatter,
                                            int32_t days)
{
    if (!building || !my_GameData)
        return 0;
    for (size_t i = 0; i < my_GameData->Characters.size(); ++i) {
        Character* c = my_GameData->Characters[i];
        Tactic* guard = FindRegimeTacticAt(c, kProtectBuilding, building);
        if (!guard)
            continue;
        // Only the first guard is turned; a scenario without responses
        // leaves it guarding.
        Tactic* response = my_GameData->CreateTacticByDisplayName(kProtestResponse);
        if (!response)
            return 0;
        // The new tactic belongs to nobody until AssignResponse hangs it on the character, so each
        // early exit has to delete it.
        if (!response->bAllowedInThisScenario) {
            delete response;
            return 0;
        }
        // The guard's work ends here; it goes to the character's finished
        // tactics rather than nowhere.
        guard->DaysLeft = 0;
        // The guard is finished, logged and stored before AssignResponse replaces CurrentTactic,
        // which would otherwise drop the pointer to it.
        guard->Finish();
        my_GameData->LogCompletedTactic(guard);
        c->CompletedTactics.push_back(guard);
        AssignResponse(c, response, building, group, manpower, scatter, days);
        // Read before the first day runs, so the answer is the full length whatever DailyStep does
        // to DaysLeft.
        const int32_t responseDays = response->DaysLeft;
        // Its first day runs now, as the game's current tactic only while it
        // runs: the movement tactic that called keeps its place.
        response->DailyStep();
        return responseDays;
    }
    return 0;
}

int32_t AIController::RespondToProtest(Building* building, Group* group, int32_t manpower, bool scatter,
                                       int32_t days)
{
    if (!building || !my_GameData || HasProtestResponse(building))
        return 0;
    Tactic* response = my_GameData->CreateTacticByDisplayName(kProtestResponse);
    if (!response)
        return 0;
    const PoliticalOrg* regime = GetRegime();
    // These checks come before the candidate table is touched, so a refusal here leaves the table
    // as it was.
    if (!response->bAllowedInThisScenario || !regime || !response->CanRegimeAfford()) {
        delete response;
        return 0;
    }
    ClearCandidates();
    const std::vector<Character*>& characters = my_GameData->Characters;
    for (size_t i = 0; i < characters.size(); ++i) {
        Character* c = characters[i];
        // Only an idle character qualifies: no current tactic, nothing queued and free status. The
        // value stored is the index in the character list, and equal weights make the draw even.
        if (c && c->Allegiance == regime && !c->CurrentTactic && c->Status == model::kStatusFree &&
            c->TacticQueue.empty() && response->IsValidSource(c))
            AddWeightedCandidate(static_cast<int32_t>(i), 10);
    }
    // Must be tested before the draw: PickWeighted answers 0 for an empty table, which would pass
    // for the character at index 0.
    if (CandidateValues.empty()) {
        delete response;
        return 0;
    }
    const int32_t picked = PickWeighted();
    Character* c = characters.at(static_cast<size_t>(picked));
    AssignResponse(c, response, building, group, manpower, scatter, days);
    return response->DaysLeft;
}
