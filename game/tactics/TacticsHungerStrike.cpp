// The hunger strike: a prisoner refuses food until freed, surrendering or
// dead; success and sympathy move the whole country.
#include <algorithm>
#include <cstdint>

#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

constexpr int32_t kDeathDay = 80;       // the execution day count on which the prisoner dies
constexpr int32_t kQuietDays = 7;       // the last day count without any test
constexpr int32_t kSidesUnalignedAndRegime = 5;

}  // namespace

// 1 is the only version; it adds dayCount.
TACTIC_IMPLEMENT(Tactic_Hunger_Strike, 1)

Tactic_Hunger_Strike::Tactic_Hunger_Strike()
{
    InitDefaults();
    DisplayName = "Hunger Strike";
    Description = "default";
    MethodClass = 5;
    bAIUsable = false;
    bPlayerUsable = true;
    TargetType = 0;
    TotalDays = 7;
    DaysLeft = 7;
    Default_Exec = 7;
    Cost_Money = 0;
    Cost_Manpower = 0;
    Allocated_Money = 0;
    Allocated_Manpower = 0;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 0;
    EnthusiasmCost = 0;
    ExecDaysLimit = 0;
    // IsValidSource accepts a jailed character alone, so a strike that stopped in jail could not
    // run.
    bStopsInJail = false;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = true;
    bEndsOnDeath = true;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = false;
    bDispersible = true;
}

bool Tactic_Hunger_Strike::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &dayCount, "dayCount");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Hunger_Strike::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Hunger_Strike::GetClassFlag() { return true; }

bool Tactic_Hunger_Strike::IsValidSource(Character* source)
{
    return source && source->Status == model::kStatusJail;
}

int32_t Tactic_Hunger_Strike::GetSkillFactor()
{
    const Character* s = my_SourceCharacter;
    if (!s)
        return 0;
    // The result rises by two per Charisma level and is capped at 2: level 0 gives -1, level 1
    // gives 1, level 2 gives 3 and is cut to 2.
    return Saturate(std::min<int64_t>(2 * static_cast<int64_t>(s->GetSkillLevel("Charisma")) - 1, 2));
}

// Builds the number TestSuccess rolls against. With sensitivity 5 and will 5 for the leader, no
// foreign group, a prisoner with PublicProfile, Will and GenPopInfluence 5, Charisma 1 and no
// completed tactics, day count 14 gives 50 - 5 - 15 + 5 - 7 - 4 = 24.
int32_t Tactic_Hunger_Strike::GetDifficulty()
{
    GameData* game = my_GameData;
    const Character* s = my_SourceCharacter;
    PoliticalOrg* regime = game ? game->FindPoliticalOrg(game->RegimeName) : nullptr;
    const Character* leader = regime ? regime->Leader : nullptr;
    // Without a regime leader, its sensitivities and will are average.
    const int64_t domestic = leader ? leader->DomesticOpinionSensitivity : 5;
    const int64_t intern = leader ? leader->InternOpinionSensitivity : 5;
    const int64_t will = leader ? leader->Will : 5;

    int64_t d = 50 - domestic;
    if (s)
        d -= 2 * static_cast<int64_t>(s->PublicProfile) + s->Will;
    // One foreign group is enough for foreign opinion to count, and more add nothing. A
    // sensitivity of 8 lowers the result by 3, one of 2 raises it by 3.
    if (game && std::any_of(game->Groups.begin(), game->Groups.end(),
                            [](const Group* g) { return g && !g->IsDomestic; }))
        d += 5 - intern;
    d += will;
    if (s) {
        d -= static_cast<int64_t>(s->GenPopInfluence) + 2 * static_cast<int64_t>(s->GetSkillLevel("Charisma"));
        const int64_t today = Today(*this);
        for (const Tactic* t : s->CompletedTactics) {
            if (!t)
                continue;
            // A violent tactic finished on day 100 still counts on day 464 and no longer on day
            // 465.
            if (t->ViolenceLevel != 0 && static_cast<int64_t>(t->DateFinished) + 365 > today)
                d += 1;
            // This has no time limit and adds to the test above, so one tactic can cost 2.
            if (t->bTurnedViolent)
                d += 1;
        }
    }
    // The division drops the remainder, so the relief comes in weekly steps: day counts 7 to 13
    // take off 2, and 14 to 20 take off 4.
    return Saturate(d - 2 * static_cast<int64_t>(dayCount / 7));
}

// Leaves the strike itself running; the caller has to follow with SympathyAfterDeath and
// EndStrike, as both death branches of DailyExecute do.
void Tactic_Hunger_Strike::KillPrisoner()
{
    Character* s = my_SourceCharacter;
    if (!s)
        return;
    // The character's own death without ending this strike through its
    // current tactic: the strike ends by its own steps.
    const bool endsOnDeath = bEndsOnDeath;
    bEndsOnDeath = false;
    s->Kill();
    bEndsOnDeath = endsOnDeath;
}

// Records in bOutcomeVariant that the death won sympathy. ChooseConsequenceTag reads it later, so
// the flag is set even when there is no game whose support could change.
void Tactic_Hunger_Strike::SympathyAfterDeath()
{
    if (!TargetWinsSympathy(0))
        return;
    bOutcomeVariant = true;
    if (GameData* game = my_GameData)
        game->IncRegimeSupportBySide(kSidesUnalignedAndRegime, 1, -2);
}

// Zeroes both day counters and stamps the ending day. It leaves bSucceeded alone, so a caller that
// decides the outcome sets that separately.
void Tactic_Hunger_Strike::EndStrike()
{
    DaysLeft = 0;
    PrepDaysLeft = 0;
    EndingDay = Today(*this);
}

// Runs one day of the strike. Preparation days return early and do not advance dayCount. After the
// quiet days the tests come in a fixed order, death, success, surrender, and each is reached only
// if the one before it did not end the strike.
void Tactic_Hunger_Strike::DailyExecute()
{
    if (PrepDaysLeft >= 1)
        return;
    const int32_t n = dayCount;
    Character* s = my_SourceCharacter;
    if (n == kDeathDay) {
        KillPrisoner();
        SympathyAfterDeath();
        EndStrike();
    } else if (n > kQuietDays) {
        const int64_t will = s ? s->Will : 0;
        const int32_t deathDraw = crt::rand();
        // The chance in percent grows by one a day and shrinks by two per point of will. With will
        // 5, day 30 gives 30 - 10 - 7 = 13, and day 18 is the first on which death is possible.
        if (deathDraw % 100 < n - 2 * will - 7) {
            KillPrisoner();
            bSucceeded = false;
            SympathyAfterDeath();
            EndStrike();
        } else if (TestSuccess()) {
            SetSucceeded(true);
            EndStrike();
        } else {
            // Surrender has its own draw and depends less on will: day 30 with will 5 gives 25 in
            // 100.
            const int32_t surrenderDraw = crt::rand();
            if (surrenderDraw % 100 < n - will)
                EndStrike();
        }
    }
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
}

// Applies the outcome. A living prisoner who failed disheartens his side; success lifts all but
// the regime's people and frees him.
void Tactic_Hunger_Strike::OnFinish()
{
    Character* s = my_SourceCharacter;
    GameData* game = my_GameData;
    PoliticalOrg* a = s ? s->Allegiance : nullptr;
    if (!bSucceeded) {
        // A death has no further cost here, because SympathyAfterDeath has already dealt with it.
        if (!s || s->Status == model::kStatusDead)
            return;
        s->IncEnthusiasm(-5);
        if (game && a) {
            for (Group* g : game->Groups)
                if (g && g->Allegiance == a)
                    g->IncEnthusiasm(-1);
            // The prisoner is not left out of this loop, so if he is in the list he loses 1 on top
            // of the 5 above.
            for (Character* c : game->Characters)
                if (c && c->Allegiance == a)
                    c->IncEnthusiasm(-1);
        }
        return;
    }
    if (game && a) {
        PoliticalOrg* regime = game->GetRegimeOrg();
        for (Group* g : game->Groups) {
            if (!g)
                continue;
            if (g->Allegiance == a) {
                g->IncEnthusiasm(4);
                g->IncSupportLevel(a->Name, 1, 2, true);
            } else if (g->Allegiance != regime) {
                g->IncEnthusiasm(2);
                g->IncSupportLevel(a->Name, 1, 1, true);
            }
        }
        for (Character* c : game->Characters) {
            if (!c)
                continue;
            if (c->Allegiance == a) {
                c->IncEnthusiasm(4);
                c->IncSupportLevel(a->Name, 1, 2, true);
            } else if (c->Allegiance != regime) {
                c->IncEnthusiasm(2);
                c->IncSupportLevel(a->Name, 1, 1, true);
            }
        }
        for (Neighborhood* n : game->Neighborhoods) {
            if (n) {
                n->IncEnthusiasm(2);
                n->IncSupport(a->Name, 1);
            }
        }
        for (Region* r : game->Regions) {
            if (r) {
                r->IncEnthusiasm(2);
                r->IncSupport(a->Name, 1);
            }
        }
    }
    EndStrike();
    // Freedom does not depend on the block above: a prisoner without an allegiance is released
    // too.
    if (s)
        s->ChangeStatus(model::kStatusFree);
}

bool Tactic_Hunger_Strike::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = !bSucceeded;
    return true;
}

// Success leaves the tag untouched. Failure picks 0 for a living or absent prisoner, 1 for a death
// that won sympathy and 2 for one that did not.
void Tactic_Hunger_Strike::ChooseConsequenceTag()
{
    if (bSucceeded)
        return;
    const Character* s = my_SourceCharacter;
    if (!s || s->Status != model::kStatusDead)
        ChooseFailureConsequence(0);
    else
        ChooseFailureConsequence(bOutcomeVariant ? 1 : 2);
}
