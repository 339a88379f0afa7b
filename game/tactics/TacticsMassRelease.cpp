// The mass release: the regime frees a group arrested en masse and the
// public judges the gesture.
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

constexpr int32_t kJudicialCategory = 6;

}  // namespace

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Mass_Release, 1)

Tactic_Mass_Release::Tactic_Mass_Release()
{
    InitDefaults();
    DisplayName = "Mass Release";
    Description = "default";
    MethodClass = 4;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsGroup = true;
    TargetType = model::kTargetGroup;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 3;
    Cost_Manpower = 3;
    Allocated_Money = 3;
    Allocated_Manpower = 3;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = false;
    bDispersible = false;
}

bool Tactic_Mass_Release::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// A character of the judicial category qualifies without a look at its allegiance; otherwise only
// the regime's leader does, which takes game data and a regime that can be found.
bool Tactic_Mass_Release::IsValidSource(Character* source)
{
    if (!source)
        return false;
    if (source->Category == kJudicialCategory)
        return true;
    GameData* game = my_GameData;
    const PoliticalOrg* regime = game ? game->FindPoliticalOrg(game->RegimeName) : nullptr;
    return regime && regime->Leader == source;
}

bool Tactic_Mass_Release::IsValidTarget(ZQSerializeBase* target, Character*)
{
    const auto* group = dynamic_cast<Group*>(target);
    // The number of arrested is not asked for, unlike in the mass execution, so a group whose
    // count has been brought down to 0 can still be released.
    return group && group->IsMassArrested;
}

// The release needs neither preparation nor a roll: the first call succeeds, clears both day
// counters and records today as the end.
void Tactic_Mass_Release::DailyExecute()
{
    SetSucceeded(true);
    PrepDaysLeft = 0;
    DaysLeft = 0;
    EndingDay = Today(*this);
}

void Tactic_Mass_Release::OnFinish()
{
    GameData* game = my_GameData;
    Group* released = TargetGroup;
    PoliticalOrg* a = released ? released->Allegiance : nullptr;
    const bool sympathy = TargetWinsSympathy(0);
    if (!game)
        return;
    const std::string& regimeName = game->RegimeName;
    // The flag is the reverse of the one in the mass execution: here true means that the target
    // did not win sympathy. ChooseConsequenceTag relies on this.
    bOutcomeVariant = !sympathy;
    for (Character* c : game->Characters) {
        // The released group's own side does not judge the gesture. The others move legitimacy by
        // one point up or down, and only sympathy also takes 3 enthusiasm from them.
        if (!c || c->Allegiance == a)
            continue;
        c->IncSupportLevel(regimeName, model::kSupportLegitimacy, sympathy ? 1 : -1, false);
        if (sympathy)
            c->IncEnthusiasm(-3);
    }
    for (Group* g : game->Groups) {
        if (!g || g->Allegiance == a)
            continue;
        g->IncSupportLevel(regimeName, model::kSupportLegitimacy, sympathy ? 1 : -1, false);
        if (sympathy)
            g->IncEnthusiasm(-3);
    }
    // The public's reaction above does not depend on a target group; the freeing below does.
    if (!released)
        return;
    for (Character* c : game->Characters)
        if (c && c->Status == model::kStatusJail && c->MemberOf == released)
            c->ChangeStatus(model::kStatusFree);
    // The count must be read before it is zeroed, or the freed people would not return as
    // manpower. Clearing IsMassArrested then makes the group an invalid target for both the
    // release and the execution.
    released->AddManpower(released->NumPeopleArrested);
    released->NumPeopleArrested = 0;
    released->IsMassArrested = false;
}

int32_t Tactic_Mass_Release::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = game ? game->RegimeAI : nullptr;
    if (!ai)
        return 0;
    for (Group* g : game->Groups) {
        // The first valid group settles the value, since the score depends on the AI alone: a
        // FocusLevel of 3 and an appeaseOrRepress of 6 give 18. A higher appeaseOrRepress favours
        // this tactic and weakens the mass execution.
        if (g && IsValidTarget(g, ai->taskedCharacter))
            return Saturate(static_cast<int64_t>(ai->FocusLevel) * ai->appeaseOrRepress);
    }
    return 0;
}

bool Tactic_Mass_Release::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 1;
    urgent = false;
    return true;
}

// With sympathy OnFinish leaves the flag false, so sympathy picks 1 and its absence picks 0.
void Tactic_Mass_Release::ChooseConsequenceTag() { ChooseSuccessConsequence(bOutcomeVariant ? 0 : 1); }
