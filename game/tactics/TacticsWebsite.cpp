// The website: an alliance publishes online; every seventh day it reaches
// the unaligned media and NGOs and the literate, prosperous regions.
#include <algorithm>
#include <cstdint>

#include "AIController.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "RepressionRules.h"
#include "TacticRuleHelpers.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"
#include "TacticsFamilyTerms.h"

using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

using family_terms::kPolicyPrivacy;
using family_terms::kNeutral;

// Publishes a website whose effects come in weekly waves: DailyExecute rolls on each day whose
// dayCount is a multiple of seven. A regime site dampens media and NGOs that lean little towards
// the movement, while any other site strengthens those that lean towards it, reaches well-off
// literate regions and risks the author's arrest. The hits are remembered in bMediaHit and
// bRegionHit, from which ChooseConsequenceTag picks its text. Difficulty and AI desirability share
// the helpers for writing skills, literacy and public well-being.
bool IsMediaOrNGO(const Group* g) { return g && !g->Allegiance && (g->Category == 9 || g->Category == 13); }

using family_terms::Skill;

// The skills are added with equal weight. GetDifficulty counts the sum twice and GetAIDesirability
// three times, while Technology is weighed separately in both.
int64_t WritingSkills(const Character* c)
{
    return static_cast<int64_t>(Skill(c, "Writing")) + Skill(c, "Creativity") + Skill(c, "Intelligence") +
           Skill(c, "Vision");
}

// 5 less the country's literacy, weighted by population; nothing when no
// place has a share of the population.
bool LiteracyTerm(const GameData& game, float& term)
{
    // Regions and neighborhoods go into one common average. Literacy 8 with three quarters of the
    // weight and 4 with one quarter average 7, so the term is 5 - 7 = -2: a literate country gives
    // a negative term.
    float literate = 0.0f;
    float weight = 0.0f;
    for (const Region* r : game.Regions) {
        if (r) {
            literate += static_cast<float>(r->Literacy) * r->PercentOfPopulation;
            weight += r->PercentOfPopulation;
        }
    }
    for (const Neighborhood* n : game.Neighborhoods) {
        if (n) {
            literate += static_cast<float>(n->Literacy) * n->PercentOfPopulation;
            weight += n->PercentOfPopulation;
        }
    }
    // Guards the division. The term is left untouched, so callers must check the result before
    // using it.
    if (weight == 0.0f)
        return false;
    term = 5.0f - literate / weight;
    return true;
}

int32_t PublicWellBeing(const GameData* game)
{
    // A missing public counts as kNeutral, so both callers can use the value without a check.
    return game && game->GenPublic ? game->GenPublic->EconWellBeing : kNeutral;
}

}  // namespace

// 1 is the only version; it adds dayCount, bRegionHit and bMediaHit.
TACTIC_IMPLEMENT(Tactic_Create_Website, 1)

Tactic_Create_Website::Tactic_Create_Website()
{
    InitDefaults();
    DisplayName = "Publish Website";
    Description = "default";
    MethodClass = 5;
    bAIUsable = true;
    bPlayerUsable = true;
    TargetType = 0;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 10;
    Cost_Manpower = 2;
    Allocated_Money = 10;
    Allocated_Manpower = 2;
    Visibility = 1;
    CommunicationRequirement = 1;
    ViolenceLevel = 0;
    PersuasionTime = 7;
    PrepDaysLimit = 28;
    ExecDaysLimit = 0;
    bStopsInJail = true;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = false;
    bDispersible = true;
}

bool Tactic_Create_Website::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // The weekly rhythm hangs on this counter, so it has to be saved for the next wave to fall on
    // the right day after loading.
    SerializeInt(ar, &dayCount, "dayCount");
    SerializeBool(ar, &bRegionHit, "bRegionHit");
    SerializeBool(ar, &bMediaHit, "bMediaHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Create_Website::OnStart() {}
void Tactic_Create_Website::OnFinish() {}
bool Tactic_Create_Website::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Create_Website::GetClassFlag() { return true; }

bool Tactic_Create_Website::IsValidSource(Character* source)
{
    return source && (source->Status == model::kStatusFree || source->Status == model::kStatusExile);
}

bool Tactic_Create_Website::IsIllegal()
{
    // The security used is that of the game's active alliance and not of my_Alliance, with
    // kNeutral when there is none.
    const GameData* game = my_GameData;
    const int64_t security = game && game->ActiveAlliance ? game->ActiveAlliance->CommSecurity : kNeutral;
    const int64_t exposure = 20 - security - repression::Policy(*this, kPolicyPrivacy);
    return model::TruncToInt(static_cast<double>(exposure) * 2.5) != 0;
}

int32_t Tactic_Create_Website::GetSkillFactor()
{
    const Character* s = my_SourceCharacter;
    if (!s)
        return 0;
    return Saturate(std::min<int64_t>(2, 2 * (Skill(s, "Technology") + WritingSkills(s)) - 1));
}

void Tactic_Create_Website::ChooseAIOption()
{
    PrepDaysLeft = 0;
    // Any 28 days in a row hold four multiples of seven, so an AI site gets four rolls.
    DaysLeft = 28;
}

void Tactic_Create_Website::DailyExecute()
{
    GameData* game = my_GameData;
    // The tests are ordered so that the roll is made only on a publishing day. A count of 0 also
    // passes, so the first roll does not wait a week.
    if (game && dayCount % 7 == 0 && TestSuccess()) {
        const std::string& movement = game->MovementName;
        const std::string& regime = game->RegimeName;
        if (repression::IsRegime(*this, my_Alliance)) {
            for (Group* g : game->Groups) {
                // The regime's site works on outlets with a movement ideology below 7; the other
                // branch takes those above 6.
                if (IsMediaOrNGO(g) && g->GetSupportLevelOfType(movement, model::kSupportIdeology) < 7) {
                    g->IncEnthusiasm(-1);
                    g->IncSupportLevel(movement, model::kSupportLegitimacy, -1, false);
                }
            }
        } else {
            for (Group* g : game->Groups) {
                if (!IsMediaOrNGO(g) || !(g->GetSupportLevelOfType(movement, model::kSupportIdeology) > 6))
                    continue;
                bMediaHit = true;
                g->IncEnthusiasm(1);
                // The movement's standing is tested before it is raised below, so a group that
                // goes from 6 to 7 now turns on the regime only at a later wave. The same order
                // holds for its people.
                if (g->GetSupportLevelOfType(movement, model::kSupportLegitimacy) > 6)
                    g->IncSupportLevel(regime, model::kSupportLegitimacy, -1, false);
                g->IncSupportLevel(movement, model::kSupportLegitimacy, 1, false);
                // Its people, once per group they lead or belong to.
                for (Character* c : game->Characters) {
                    if (!c || (c->MemberOf != g && c->LeaderOf != g))
                        continue;
                    c->IncEnthusiasm(1);
                    if (c->GetSupportLevel(movement, model::kSupportLegitimacy) > 6)
                        c->IncSupportLevel(regime, model::kSupportLegitimacy, -1, false);
                    c->IncSupportLevel(movement, model::kSupportLegitimacy, 1, false);
                }
            }
            for (Region* r : game->Regions) {
                // Both values must be at least 6 for a region to be reached.
                if (!r || r->EconomicWellBeing <= 5 || r->Literacy <= 5)
                    continue;
                bRegionHit = true;
                r->IncFear(-1);
                if (my_Alliance && r->GetSupportOfType(my_Alliance->Name, model::kSupportLegitimacy) > 6)
                    r->IncSupport(regime, -1);
            }
            const int32_t draw = crt::rand() % 100;
            // The chance of arrest falls with privacy policy and with the alliance's security.
            // Privacy 4 and CommSecurity 6 give 6 * 2.5 + 4 * 2.5 = 25, so draws 0 to 24 strike.
            // Without an alliance only the privacy part counts.
            const double exposure =
                (10 - static_cast<double>(repression::Policy(*this, kPolicyPrivacy))) * 2.5 +
                (my_Alliance ? (10 - static_cast<double>(my_Alliance->CommSecurity)) * 2.5 : 0.0);
            if (draw < model::TruncToInt(exposure))
                RiskArrest(my_SourceCharacter, 0);
            // This must stay ahead of SetSucceeded below: bSucceeded is still unset only until the
            // first successful wave, so the alliance gains efficiency once and not every week.
            if (!bSucceeded && my_Alliance)
                my_Alliance->CommEfficiency = Saturate(static_cast<int64_t>(my_Alliance->CommEfficiency) + 1);
        }
        SetSucceeded(true);
        Visibility = 2;
    }
    // Counts every day, whether or not a roll was made or won. A failed roll therefore waits seven
    // days for the next one.
    dayCount = Saturate(static_cast<int64_t>(dayCount) + 1);
}

int32_t Tactic_Create_Website::GetDifficulty()
{
    const Character* s = my_SourceCharacter;
    // With Technology 2 and writing skills of 5 this is 20 - 10 - 10 = 0. MessageEffectiveness 6
    // makes it -1, a literacy term of -2 makes it -3, and a well-being of 7 ends at -3 - 7 + 5 =
    // -5.
    int64_t d = 20 - 5 * static_cast<int64_t>(Skill(s, "Technology")) - 2 * WritingSkills(s);
    if (my_Alliance)
        d = d - my_Alliance->MessageEffectiveness + 5;
    float literacy = 0.0f;
    if (my_GameData && LiteracyTerm(*my_GameData, literacy))
        d = model::TruncToInt(static_cast<double>(literacy + static_cast<float>(d)));
    return Saturate(d - PublicWellBeing(my_GameData) + 5);
}

int32_t Tactic_Create_Website::GetAIDesirability()
{
    GameData* game = my_GameData;
    AIController* ai = repression::AI(*this);
    const Character* t = ai ? ai->taskedCharacter : nullptr;
    if (!game || !t)
        return 0;
    const PoliticalOrg* regime = repression::Regime(*this);
    // The regime's own leader does not take this on.
    if (regime && regime->Leader == t)
        return 0;
    int64_t a = 5;
    // Unlike IsMediaOrNGO, this ignores allegiance but leaves out state-owned groups of category
    // 9.
    for (const Group* g : game->Groups)
        if (g && ((g->Category == 9 && !g->bStateOwned) || g->Category == 13))
            a += g->GenPopInfluence;
    a += 15 * static_cast<int64_t>(Skill(t, "Technology")) + 3 * WritingSkills(t) -
         static_cast<int64_t>(t->Skills.size());
    const int32_t c = t->Category;
    if (c == 11 || c == 14 || c == 15 || c == 18)
        a -= 15;
    if (c == 3 || c == 6 || c == 8)
        a -= 10;
    if (t->LeaderOf)
        a -= 10;
    float literacy = 0.0f;
    // The term is subtracted here, whereas GetDifficulty adds it: a literate country, with its
    // negative term, makes the site both easier and more attractive.
    if (LiteracyTerm(*game, literacy))
        a = model::TruncToInt(static_cast<double>(static_cast<float>(a) - literacy));
    a += PublicWellBeing(game) - 5;

    // One website of the regime at a time, and not soon after the last.
    int64_t fewest = model::kNever;
    const int32_t today = Today(*this);
    for (const Character* rc : game->Characters) {
        if (!rc || !regime || rc->Allegiance != regime)
            continue;
        // Only the front of the queue is looked at, along with the current tactic. A match for
        // anyone in the regime rules out another site.
        const Tactic* next = rc->TacticQueue.empty() ? nullptr : rc->TacticQueue.front();
        if ((rc->CurrentTactic && rc->CurrentTactic->DisplayName == DisplayName) ||
            (next && next->DisplayName == DisplayName))
            return 0;
        for (const Tactic* done : rc->CompletedTactics)
            if (done && done->DisplayName == DisplayName)
                fewest = std::min<int64_t>(fewest, static_cast<int64_t>(today) - done->DateFinished);
    }
    // A recent site costs one point for each day short of 30: finished 10 days ago takes off 20,
    // and 30 days or more takes off nothing.
    a += std::min<int64_t>(fewest, 30) - 30;
    if (a < 0)
        return 0;
    // Focus levels 1 and 2 both multiply by 1, and level 4 by 3.
    return Saturate(std::max<int64_t>(1, static_cast<int64_t>(ai->FocusLevel) - 1) * a);
}

bool Tactic_Create_Website::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

void Tactic_Create_Website::ChooseConsequenceTag()
{
    // Starts from the case in which nothing was reached. The regime is tested first because its
    // branch of DailyExecute sets neither flag, and the pair before the single hits, which would
    // otherwise hide it.
    int32_t index = 3;
    if (repression::IsRegime(*this, my_Alliance))
        index = 4;
    else if (bMediaHit && bRegionHit)
        index = 2;
    else if (bMediaHit)
        index = 0;
    else if (bRegionHit)
        index = 1;
    ChooseSuccessConsequence(index);
}
