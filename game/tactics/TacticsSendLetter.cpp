// The letter: a movement character writes to someone of another side about
// one policy, confirming or moving that person's view.
#include <algorithm>
#include <cstdint>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;

namespace {

using family_terms::kMediaCategory;
constexpr int32_t kLetterWindow = 30;

// The sum is widened to 64 bits so that adding one cannot overflow before Saturate narrows it. The
// cap is 10: a profile of 9 becomes 10 and one of 10 stays there.
void RaiseProfile(Character& c) { c.PublicProfile = std::min(Saturate(static_cast<int64_t>(c.PublicProfile) + 1), 10); }

}  // namespace

// 1 is the only version; it adds bPolicySame.
TACTIC_IMPLEMENT(Tactic_Send_Letter, 1)

Tactic_Send_Letter::Tactic_Send_Letter()
{
    // Runs before the assignments so that they have the last word on any field both touch.
    InitDefaults();
    DisplayName = "Send Letter";
    Description = "default";
    MethodClass = 5;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsCharacter = true;
    TargetType = model::kTargetCharacter;
    bChoosesTargetPolicy = true;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 1;
    Cost_Manpower = 0;
    Allocated_Money = 1;
    Allocated_Manpower = 0;
    Visibility = 1;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 7;
    ExecDaysLimit = 0;
    bStopsInJail = false;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnDeath = true;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = false;
    bDispersible = false;
    bEndsOnTargetDeath = true;
    bEndsOnTargetJail = true;
}

bool Tactic_Send_Letter::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // DailyExecute sets the flag and ChooseConsequenceTag reads it later, so it must survive a
    // save made between the two. A further field would need a higher class version and a
    // ZQInVersion guard, as Tactic_Strike has.
    SerializeBool(ar, &bPolicySame, "bPolicySame");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Send_Letter::OnStart() {}
bool Tactic_Send_Letter::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Send_Letter::GetClassFlag() { return true; }

bool Tactic_Send_Letter::IsValidTarget(ZQSerializeBase* target, Character* source)
{
    auto* t = dynamic_cast<Character*>(target);
    if (!t)
        return false;
    if (t->Status == model::kStatusMissing || t->Status == model::kStatusMissing2 || t->Status == model::kStatusDead)
        return false;
    // Without a source the comparison is against null, which rejects unaligned targets. An
    // unaligned writer likewise cannot write to an unaligned person.
    if (t->Allegiance == (source ? source->Allegiance : nullptr))
        return false;
    GameData* game = my_GameData;
    const PoliticalOrg* regime = game ? game->FindPoliticalOrg(game->RegimeName) : nullptr;
    // The regime's leader is the one person excluded by office. If there is no game or no such
    // organization, nobody is excluded here.
    return !regime || regime->Leader != t;
}

int32_t Tactic_Send_Letter::GetSkillFactor()
{
    const Character* s = my_SourceCharacter;
    if (!s)
        return 0;
    int64_t levels = 0;
    for (const char* skill : {"Writing", "Vision", "Empathy", "Creativity", "Intelligence"})
        levels += s->GetSkillLevel(skill);
    // The rating is twice the summed levels minus one, capped at 2: a sum of 0 gives -1, 1 gives
    // 1, and 2 would give 3 but is cut to 2.
    return Saturate(std::min<int64_t>(2 * levels - 1, 2));
}

void Tactic_Send_Letter::DailyExecute()
{
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    Visibility = 2;
    Character* t = TargetCharacter;
    PoliticalOrg* a = my_Alliance;
    const auto p = static_cast<size_t>(TargetPolicy);
    // The sign test has to accompany the size test, because a negative policy turned into size_t
    // becomes a huge number. Together they keep the index inside PolicyPreferences.
    if (t && a && TargetPolicy >= 0 && p < t->PolicyPreferences.size()) {
        if (a->GetPolicyPreference(TargetPolicy) == t->PolicyPreferences[p]) {
            bPolicySame = true;
            if (GameData* game = my_GameData)
                t->IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -2, false);
            t->IncEnthusiasm(2);
        } else {
            const int32_t chance = my_SourceCharacter ? my_SourceCharacter->GetPersuasionStrength() : 0;
            t->MovePolicyTowardsAlliance(TargetPolicy, a->PolicyPreferences, chance, true, a);
        }
    }
    // The profile rises after any successful roll, even when the target, alliance or policy check
    // above failed and nobody's view was touched.
    if (my_SourceCharacter)
        RaiseProfile(*my_SourceCharacter);
}

void Tactic_Send_Letter::OnFinish()
{
    // A success has already raised the profile in DailyExecute, so returning here keeps it from
    // being raised again.
    if (bSucceeded || !my_SourceCharacter)
        return;
    my_SourceCharacter->IncEnthusiasm(-2);
    RaiseProfile(*my_SourceCharacter);
}

// Lower is easier. With message effectiveness 5, target support 4 and best media influence 3, the
// start is 35 - 5 - 4 - 6 = 20. Regime support 2 and a key policy make it 26, then Writing 2 and
// one level of Vision bring it to 14 before the repeat penalty. With no alliance the start is a
// flat 30.
int32_t Tactic_Send_Letter::GetDifficulty()
{
    GameData* game = my_GameData;
    const Character* t = TargetCharacter;
    const Character* s = my_SourceCharacter;
    const PoliticalOrg* a = my_Alliance;
    int64_t d = 30;
    if (a) {
        d = 35 - static_cast<int64_t>(a->MessageEffectiveness);
        if (t)
            d -= t->GetSupportLevel(a->Name, model::kSupportIdeology);
        int64_t media = 0;
        for (const Group* g : a->MemberGroups)
            if (g && g->Category == kMediaCategory)
                media = std::max<int64_t>(media, g->GenPopInfluence);
        d -= 2 * media;
    }
    if (t && game) {
        d += t->GetSupportLevel(game->RegimeName, model::kSupportIdeology);
        if (t->IsPolicyKey(TargetPolicy))
            d += 4;
    }
    if (s) {
        d -= 5 * static_cast<int64_t>(s->GetSkillLevel("Writing"));
        d -= 2 * (static_cast<int64_t>(s->GetSkillLevel("Vision")) + s->GetSkillLevel("Creativity") +
                  s->GetSkillLevel("Empathy") + s->GetSkillLevel("Intelligence"));
    }
    return Saturate(d + UsePenalty("Send Letter", kLetterWindow));
}

bool Tactic_Send_Letter::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Send_Letter::ChooseConsequenceTag()
{
    // A failed letter chooses no consequence here.
    if (bSucceeded)
        ChooseSuccessConsequence(bPolicySame ? 1 : 0);
}
