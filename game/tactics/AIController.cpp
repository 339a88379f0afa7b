// The regime AI's day: focus, posture and the choice of character, tactic
// and target; its candidate table, its file form and the link to the tactic
// it plans. The reactions to protests are in AIReactions.cpp.
#include "AIController.h"

#include <algorithm>
#include <limits>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

// 2 adds eligibleForBonusPolicyChange and DateOfLastFocusIncrease.
// 3 adds turnsSinceAIAction.
// 4 changes nothing of its own.
// 5 adds the focus history.
// 6 drops the candidate lists (a scratch table).
// 7 adds numberOfTimesRegimeHasReorganized.
ZQ_IMPLEMENT_SERIAL(AIController, ZQSerializeBase, 7)

namespace {

using tactic_rules::Saturate;

// Each number is the file version at which Serialize starts or stops expecting a field. Changing
// one makes files already written read out of step, so a new field needs a new constant and a
// higher class version.
constexpr int32_t kFirstSavedFlags = 2;
constexpr int32_t kFirstSavedWait = 3;
constexpr int32_t kLastCandidateLists = 5;
constexpr int32_t kFirstFocusHistory = 5;
constexpr int32_t kFirstReorganizations = 7;

// rand() reaches 32767: a larger total could not reach its last candidates.
constexpr int64_t kMaxTableTotal = 32766;
constexpr int32_t kMaxFocus = 5;
constexpr int32_t kMaxWaitDays = 5;
// Support levels run 0..10, so two sides differ by at most 10 steps; a wider
// difference can only come from a file or a script.
constexpr int64_t kMaxSupportSteps = 10;
// The posture moves at most 30 steps before it is clamped to 0..10; the
// violence rolls stop far above that (and above any game's count of violent
// tactics), so a count from a file or a script cannot stall the day.
constexpr int32_t kMaxViolenceRolls = 1000;

using family_terms::kBureaucrat;
using family_terms::kIdeologue;
using family_terms::kKleptocrat;
using family_terms::kPragmatist;

// Weights and totals are summed in 64 bits and narrowed here by saturating: 3000000000 becomes
// 2147483647, where a plain cast could turn a huge weight into a negative one that the candidate
// table drops.
int32_t ClampToInt(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool IsOneOf(int32_t v, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The forces whose loyalty the posture weighs.
bool IsForceCategory(int32_t category) { return IsOneOf(category, {11, 14, 15, 18}); }

int32_t Today(const GameData* game) { return game ? game->DayCount : 0; }

// Count-checked list of 32-bit values, read and dropped (older files).
bool SkipIntList(ZQArchive& ar)
{
    int32_t count = 0;
    // The count comes from the file, so it is checked against an item size of 4 bytes before it
    // may drive the loop.
    if (!SerializeInt(ar, &count, "count") || !ar.CheckCount(count, 4))
        return false;
    // Testing the archive on each pass ends the loop at the first failed read, whatever count was
    // announced.
    for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
        int32_t item = 0;
        SerializeInt(ar, &item, "item");
    }
    return ar.IsOk();
}

}  // namespace

AIController::~AIController()
{
    // Tactics can outlive their planner, so each linked one loses its pointer back to this object.
    // m_linked holds them all, not just the current one, because SetCurrentTactic replaces
    // currentTactic without unlinking the former tactic.
    for (Tactic* t : m_linked)
        t->m_planner.ai = nullptr;
}

// ---------------------------------------------------------------- links

PoliticalOrg* AIController::GetRegime() const
{
    // A regime set on the AI itself takes precedence; the game's regime is the fallback, and the
    // result is null when there is neither, which the callers must test.
    if (my_Regime)
        return my_Regime;
    return my_GameData ? my_GameData->GetRegimeOrg() : nullptr;
}

const Character* AIController::GetRegimeLeader() const
{
    const PoliticalOrg* regime = GetRegime();
    return regime ? regime->Leader : nullptr;
}

int32_t AIController::GetLeaderType() const
{
    const Character* leader = GetRegimeLeader();
    return leader ? leader->LeadershipStyleIndex : -1;
}

int32_t AIController::GetHistoryWindow() const
{
    switch (GetLeaderType()) {
    case kBureaucrat: return 14;
    case kPragmatist: return 7;
    default: return 10;
    }
}

void AIController::SetCurrentTactic(Tactic* tactic)
{
    currentTactic = tactic;
    Link(tactic);
}

// The early return for a tactic already linked here keeps m_linked free of duplicates, and a null
// tactic is accepted so that SetCurrentTactic can clear the current one.
void AIController::Link(Tactic* tactic)
{
    if (!tactic || tactic->m_planner.ai == this)
        return;
    // A tactic linked to another AI (another game) is handed over.
    if (tactic->m_planner.ai)
        tactic->m_planner.ai->ForgetTactic(tactic);
    tactic->m_planner.ai = this;
    m_linked.push_back(tactic);
}

// Removes every reference this object holds to the tactic: the current one, the link and the
// pointers in the decision log. The logged decisions stay, with their names. The tactic's own
// pointer back is left alone, so the caller has to reset or replace it.
void AIController::ForgetTactic(const Tactic* tactic)
{
    if (!tactic)
        return;
    if (currentTactic == tactic)
        currentTactic = nullptr;
    std::erase(m_linked, tactic);
    for (AIDecision& d : Decisions) {
        if (d.object == tactic)
            d.object = nullptr;
    }
}

// ---------------------------------------------------------------- the day

void AIController::DailyUpdate()
{
    // The order matters: UpdatePosture uses today's FocusLevel as a lower bound for one of its
    // terms, and Act weighs its choices by both results.
    UpdateFocus();
    UpdatePosture();
    Act();
}

// Adds the day's reading to the history and returns one entry of it drawn at random, so a repeated
// reading becomes likelier but one odd day rarely shows. With a window of 10 and an empty history,
// a first reading of 3 joins nine zeros and is returned one time in ten. It overwrites the
// candidate table, so it must not be called while a choice is being built.
int32_t AIController::SmoothReading(std::vector<int32_t>& history, int32_t reading)
{
    // The window depends on the leader's type, so a change of leader can make the stored history
    // too short or too long. A short one is padded at the front with its oldest reading, a long
    // one loses its oldest entries; either way it holds exactly one window before the new reading
    // replaces the oldest.
    const size_t window = static_cast<size_t>(GetHistoryWindow());
    if (history.size() < window) {
        const int32_t oldest = history.empty() ? 0 : history.front();
        history.insert(history.begin(), window - history.size(), oldest);
    } else if (history.size() > window) {
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - window));
    }
    history.erase(history.begin());
    history.push_back(reading);

    ClearCandidates();
    for (int32_t r : history) {
        // Every reading counts once, a reading of 0 too.
        CandidateValues.push_back(r);
        CandidateWeights.push_back(1);
        ++tableTotal;
    }
    return PickWeighted();
}

void AIController::UpdateFocus()
{
    GameData* game = my_GameData;
    PoliticalOrg* regime = GetRegime();
    if (!game || !regime)
        return;
    const int32_t leaderType = GetLeaderType();

    // 1. Points per level, by the leader and the difficulty.
    float threshold = leaderType == kBureaucrat ? 225.0f : 150.0f;
    switch (game->DifficultyLevel) {
    case 1: threshold *= 1.5f; break;
    case 2: threshold *= 1.25f; break;
    case 4: threshold *= 0.75f; break;
    case 5: threshold *= 0.66f; break;
    default: break;
    }
    // Points needed for one focus level. At difficulty 1 a base of 150 becomes 150 x 1.5 = 225, so
    // the regime's focus rises more slowly; difficulties without a case keep the base value.
    FocusThreshold = model::TruncToInt(threshold);

    // 64-bit points: every term comes from data and scripts.
    int64_t p = 0;
    PoliticalOrg* movement = game->GetMovementOrg();
    if (movement) {
        // 2. The movement's characters and what they did to the regime.
        // The divisions are unsigned 32-bit ones.
        const uint32_t n = static_cast<uint32_t>(game->Characters.size());
        // n counts the whole character list, not just the movement's people, and cannot be 0
        // inside this loop. The two divisions are done per character and drop their remainders: a
        // profile of 7 among 40 characters gives 28 / 40 = 0 points, not a fraction to add up.
        for (const Character* c : game->Characters) {
            if (!c || c->Allegiance != movement || c->Status >= model::kStatusJail)
                continue;
            const uint32_t profile = static_cast<uint32_t>(c->PublicProfile) * 4u;
            const uint32_t influence = static_cast<uint32_t>(c->GenPopInfluence) * 10u;
            p += static_cast<int32_t>(profile / n);
            p += static_cast<int32_t>(influence / n);
            for (const Tactic* t : c->CompletedTactics) {
                if (!t)
                    continue;
                // These tests are independent, so one completed tactic can score up to 1 + 4 + 4 +
                // 4 = 13 points.
                if (t->Visibility == 2)
                    p += 1;
                if (t->TargetCharacter && t->TargetCharacter->Allegiance == regime)
                    p += 4;
                if (t->TargetGroup && t->TargetGroup->Allegiance == regime)
                    p += 4;
                if (t->TargetBuilding && t->TargetBuilding->HasGroupOfAlliance(regime))
                    p += 4;
            }
        }
        // 3. Its groups.
        for (const Group* g : movement->MemberGroups) {
            if (g)
                p += 3 * static_cast<int64_t>(g->GenPopInfluence) + 5 * static_cast<int64_t>(g->StartingRegimeBasePoints) +
                     g->Resources_Money + g->Resources_Manpower;
        }
        // 4. Its money, less as the regime's attention has grown.
        const int64_t d = std::max<int64_t>(2 * static_cast<int64_t>(HighestFocus), 1);
        // The first 200 of money count for nothing, and the outer bound keeps a poor movement from
        // lowering the points. With 1000 money and a highest focus of 2 this gives 800 / 4 = 200,
        // counted twice for a kleptocrat. HighestFocus is still the value from before today's
        // update.
        const int64_t m = std::max<int64_t>((static_cast<int64_t>(movement->Resources_Money) - 200) / d, 0);
        p += m;
        if (leaderType == kKleptocrat)
            p += m;
        // 5. Richer or stronger than the regime.
        if (movement->Resources_Money > regime->Resources_Money)
            p += 25;
        if (movement->Resources_Manpower > regime->Resources_Manpower)
            p += 25;
        // 6. Its violence.
        p += 5 * static_cast<int64_t>(movement->numViolentTactics) * std::max(regime->ViolenceTolerance, 1);
        // 7. What it disrupted or destroyed, directly or by cutting features off.
        for (const Building* b : game->Buildings) {
            if (b && (b->IsDisrupted || b->IsDestroyed) && b->DisruptingAlliance == movement)
                p += b->OriginalEconomicSig;
        }
        // A game without a national map, or one whose map lacks this interface, yields null here;
        // then only directly disrupted features count.
        auto* map = dynamic_cast<model::INationalMapDisruption*>(game->GetNationalMap());
        for (const NationalInteractiveMapFeature* f : game->MapFeatures) {
            if (!f)
                continue;
            // The indirect search runs only when the movement did not hit the feature itself, so a
            // feature is scored at most once in this loop.
            bool counts = (f->IsDisrupted || f->IsDestroyed) && f->DisruptingAlliance == movement;
            if (!counts && map && f->nationalMapIMF)
                counts = map->FindIndirectDisruptor(f->nationalMapIMF) == movement;
            if (counts)
                p += f->OriginalEconomicSig;
        }
    }

    // 8. The day's reading, 0..5.
    const int64_t reading = (p + FocusBonus) / std::max(FocusThreshold, 1);
    // With 400 points, no bonus and a threshold of 150 the reading is 2. FocusLevel is a draw from
    // the history including that reading, so it can differ from it and can fall from one day to
    // the next.
    FocusLevel = SmoothReading(FocusHistory, static_cast<int32_t>(std::clamp<int64_t>(reading, 0, kMaxFocus)));

    // 10. A new highest level is announced.
    if (FocusLevel > HighestFocus) {
        // HighestFocus only rises in this method, so a level is announced the first time it is
        // exceeded and not again when the smoothed focus dips and returns. Levels 1 and 2 go out
        // without a headline, 3 to 5 with the ordinary message.
        HighestFocus = FocusLevel;
        DateOfLastFocusIncrease = game->DayCount;
        if (FocusLevel == 1)
            game->PostMessageNoHeadline("FOCUS1", model::kMsgTargetRegion, nullptr, 0, false);
        else if (FocusLevel == 2)
            game->PostMessageNoHeadline("FOCUS2", model::kMsgTargetRegion, nullptr, 0, true);
        else
            game->PostMessage("FOCUS" + std::to_string(FocusLevel), model::kMsgTargetNone, nullptr);
        // While this flag is set, ChooseCharacter triples the leader's weight. It lapses once more
        // than 30 days have passed without a new highest level.
        if (FocusLevel > 1)
            eligibleForBonusPolicyChange = true;
    } else if (static_cast<int64_t>(game->DayCount) - DateOfLastFocusIncrease > 30) {
        eligibleForBonusPolicyChange = false;
    }
}

// Computes the day's posture on a scale of 0 to 10 from the regime's base, opinion, violence,
// loyalty, culture and difficulty, then smooths it. Several steps roll dice, so equal game states
// can give different postures.
void AIController::UpdatePosture()
{
    GameData* game = my_GameData;
    PoliticalOrg* regime = GetRegime();
    if (!game || !regime)
        return;
    PoliticalOrg* movement = game->GetMovementOrg();
    const Character* leader = GetRegimeLeader();
    const int32_t leaderType = GetLeaderType();
    // Without a leader, the leader's values count 0.
    const int64_t leaderWill = leader ? leader->Will : 0;

    // 1. How much of the regime's base it still holds.
    int64_t total = 0;
    // Only groups still allied to the regime add their present base, while the total takes the
    // starting base of every group, so a defection lowers the share without lowering the total.
    int64_t own = 0;
    for (const Group* g : game->Groups) {
        if (!g)
            continue;
        total += g->StartingRegimeBasePoints;
        if (g->Allegiance == regime)
            own += g->RegimeBase;
    }
    float f = 0.1f;
    switch (leaderType) {
    case kPragmatist: f = 0.2f; break;
    case kIdeologue: f = -0.02f * static_cast<float>(leaderWill); break;
    case kBureaucrat: f = 0.15f; break;
    case kKleptocrat: f = 0.05f; break;
    default: break;
    }
    // The base level treated as the floor: a leader-dependent part of the starting total on top of
    // the collapse threshold. For an ideologue the factor is negative, so a stronger will lowers
    // the floor.
    const int64_t t = model::TruncToInt(f * static_cast<float>(total) + static_cast<float>(regime->CollapseThreshold));
    int32_t reading0 = 0;
    // A base that stands exactly at its threshold reads 0.
    if (total != t) {
        // Share of the span between floor and total that is still held. With a total of 100, a
        // floor of 30 and 65 held, it is 100 x 35 / 70 = 50, and the reading is 50 / 10 = 5. An
        // intact base reads 0, and a base above its starting total can read below 0, which later
        // clamps absorb.
        const float share = static_cast<float>(100 * (own - t)) / static_cast<float>(total - t);
        reading0 = std::min(model::TruncToInt(100.0f - share), 100) / 10;
    }
    int64_t v = reading0;

    // 2. Public opinion.
    if (Group* gp = game->GenPublic) {
        const int32_t d = model::TruncToInt(gp->GetSupportLevel(game->MovementName) - gp->GetSupportLevel(regime->Name));
        const int64_t sensitivity = leader ? leader->DomesticOpinionSensitivity : 0;
        // The difference is widened before it is negated, since the lowest 32-bit value has no
        // positive counterpart.
        const int64_t steps = std::min(d < 0 ? -static_cast<int64_t>(d) : d, kMaxSupportSteps);
        for (int64_t i = 0; i < steps; ++i) {
            // Each step of the lead gets its own roll of 0 to 10. With a sensitivity of 4 a step
            // counts in 5 of 11 cases, upwards when the movement leads and downwards when the
            // regime does.
            const int32_t draw = crt::rand() % 11;
            if (draw <= sensitivity)
                v += d > 0 ? 1 : -1;
        }
    }

    // 3. The movement's violence.
    const int32_t violent = movement ? movement->numViolentTactics : 0;
    const int32_t violenceRolls = std::min(violent, kMaxViolenceRolls);
    for (int32_t i = 0; i < violenceRolls; ++i) {
        // Both rolls must pass for a violent tactic to lower the posture, and the second is made
        // only after the first has passed. With a tolerance of 3 and an unwillingness of 6 each
        // passes in 4 of 11 cases, so about 13 in 100 tactics count.
        const int32_t tolerated = crt::rand() % 11;
        if (tolerated > regime->ViolenceTolerance)
            continue;
        const int32_t willing = crt::rand() % 11;
        if (willing > regime->ViolenceUnwillingness)
            v -= 1;
    }

    // 4. Memory of violence.
    int64_t n = 0;
    if (violent != 0) {
        // Recent violence gives more rolls: 5 days ago makes 360 / 60 = 6, a full year ago none. A
        // result outside 0 to 365 leaves n at 0.
        const int32_t days = Tactic::DaysSinceAllianceViolence(game, movement);
        if (days >= 0 && days <= 365)
            n = (365 - days) / 60;
    } else {
        // Without any violence the rolls grow with the age of the game instead, from 0 in the
        // first 59 days to 6 from day 360 on.
        n = std::min<int64_t>(std::max(game->DayCount, 0), 365) / 60;
    }
    int64_t k = 0;
    for (int64_t i = 0; i < n; ++i) {
        const int32_t draw = crt::rand() % 11;
        if (draw <= regime->ViolenceTolerance)
            ++k;
    }
    // The focus level is a minimum for this term, so the posture rises by at least that much even
    // when no roll succeeds.
    v += std::max<int64_t>(k, FocusLevel);

    // 5. The forces' loyalty.
    int64_t q = 0;
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        const Character* c = game->Characters[i];
        if (!c || c->Allegiance != regime || !IsForceCategory(c->Category) || !c->LeaderOf)
            continue;
        const int32_t draw = crt::rand() % 11;
        if (draw <= regime->ViolenceUnwillingness)
            continue;
        // The leader can be the head of a force as well; he has nobody to be compared with, so
        // passing the first roll is enough.
        if (c == leader) {
            q -= 1;
            continue;
        }
        // The two rolls are separate statements because C++ does not fix the order in which the
        // operands of a comparison are evaluated, and the random sequence should not depend on it.
        const int32_t right = crt::rand() % 10;
        const int32_t left = crt::rand() % 10;
        // A force leader counts against the posture when his will and roll beat the leader's. With
        // wills of 6 and 5, rolls of 4 and 2 and a style of 0, 10 beats 2 + 5 + 2 = 9. A higher
        // DecisionMakingStyle makes this easier.
        if (left + static_cast<int64_t>(c->Will) >
            right + leaderWill + (2 - static_cast<int64_t>(regime->DecisionMakingStyle)))
            q -= 1;
    }
    v += std::max<int64_t>(q, -2);

    // 6. Cultural distance between the two sides' groups.
    if (movement) {
        int64_t c = 0;
        for (const Group* r : regime->MemberGroups) {
            for (const Group* m : movement->MemberGroups) {
                if (r && m)
                    c += game->GetCulturalAttitudeSum(r->CulturalLabelIndices, m->CulturalLabelIndices);
            }
        }
        if (!regime->MemberGroups.empty() && !movement->MemberGroups.empty())
            c /= static_cast<int64_t>(regime->MemberGroups.size() * movement->MemberGroups.size());
        v += std::clamp<int64_t>(c, -2, 2);
    }

    // 7. Difficulty.
    switch (game->DifficultyLevel) {
    case 1: v += 2; break;
    case 2: v += 1; break;
    case 4: v -= 1; break;
    case 5: v -= 2; break;
    default: break;
    }
    v = std::clamp<int64_t>(v, 0, 10);

    // 8. The leader may override everything but the regime's base.
    if (leader) {
        int64_t style = regime->DecisionMakingStyle;
        if (leaderType == kPragmatist || leaderType == kBureaucrat)
            style += 5;
        else if (leaderType == kKleptocrat)
            style += 2;
        // The chance of falling back to the base reading. An ambition of 5, a will of 4 and a
        // bureaucrat's style of 1 + 5 add up to 15, so 15 of the 21 possible rolls discard the
        // other terms.
        const int32_t draw = crt::rand() % 21;
        if (draw < static_cast<int64_t>(leader->PoliticalAmbition) + leaderWill + style)
            v = reading0;
        // Clamped a second time because reading0 is limited only from above and may be negative.
        v = std::clamp<int64_t>(v, 0, 10);
    }

    // 9. Smoothing.
    appeaseOrRepress = SmoothReading(PostureHistory, static_cast<int32_t>(v));
}

// Plans at most one tactic: decide whether to act today, choose a character, then a tactic, then
// its target and options, and hand it to the character. Until AddTactic this method has to delete
// a tactic that is given up on the way; afterwards it no longer does.
void AIController::Act()
{
    SetCurrentTactic(nullptr);
    taskedCharacter = nullptr;
    GameData* game = my_GameData;
    if (!game || !game->bActivateAI || !GetRegime())
        return;

    // At focus 0 the AI rests on half of the days and acts as if at focus 1 on the others. The
    // raised value does not enter the history, but it keeps weights multiplied by FocusLevel above
    // 0.
    if (FocusLevel == 0) {
        const int32_t draw = crt::rand() % 2;
        if (draw == 0)
            return;
        FocusLevel = 1;
    }
    if (turnsSinceAIAction < kMaxWaitDays) {
        // At focus 1 three of four rolls mean waiting; at 4 or 5 none does. After five counted
        // waits the roll is skipped and the AI tries to act.
        const int32_t draw = crt::rand() % 4;
        if (draw >= FocusLevel) {
            turnsSinceAIAction = Saturate(static_cast<int64_t>(turnsSinceAIAction) + 1);
            return;
        }
    }

    // Counts attempts, including those that end without a character, a tactic or a target.
    ++DaysActed;
    ChooseCharacter();
    if (taskedCharacter)
        ChooseTactic();
    // A local copy is needed because ChooseTarget reports a lack of targets by clearing
    // currentTactic, and the tactic must still be reachable to be deleted.
    Tactic* tactic = currentTactic;
    if (!tactic)
        return;

    tactic->ChooseAITarget();
    if (!currentTactic) {
        delete tactic;
        return;
    }
    PrepareTactic();
    // The tactic's own choices may have given it up (or lost its character).
    if (!currentTactic || !taskedCharacter) {
        // Cleared before the deletion so that currentTactic is not left pointing at a deleted
        // tactic.
        SetCurrentTactic(nullptr);
        delete tactic;
        return;
    }
    tactic->policyAlreadyPicked = true;
    taskedCharacter->AddTactic(tactic);
    // Reset only after a tactic was really handed over; a failed attempt keeps the count, so a
    // long wait still forces another try the next day.
    turnsSinceAIAction = 0;
    NoteDecision(*tactic);
}

// Must run while the tactic and taskedCharacter are still set. The first target present is logged,
// in the order character, group, building, neighborhood, region.
void AIController::NoteDecision(const Tactic& t)
{
    AIDecision d;
    d.day = Today(my_GameData);
    d.character = taskedCharacter ? taskedCharacter->Name : std::string();
    d.tactic = t.DisplayName;
    d.option = t.SelectedOption;
    if (t.TargetCharacter)
        d.target = t.TargetCharacter->Name;
    else if (t.TargetGroup)
        d.target = t.TargetGroup->Name;
    else if (t.TargetBuilding)
        d.target = t.TargetBuilding->Name;
    else if (t.TargetNeighborhood)
        d.target = t.TargetNeighborhood->Name;
    else if (t.TargetRegion)
        d.target = t.TargetRegion->Name;
    // A pointer without ownership, valid only until ForgetTactic sets it to null; readers of the
    // log must expect null.
    d.object = &t;
    Decisions.push_back(std::move(d));
}

// ---------------------------------------------------------------- choices

void AIController::ChooseCharacter()
{
    ClearCandidates();
    GameData* game = my_GameData;
    PoliticalOrg* regime = GetRegime();
    if (!game || !regime)
        return;
    const Character* leader = regime->Leader;
    const std::vector<Character*>& characters = game->Characters;
    // The table holds indices into the game's character list. To be eligible a character must
    // belong to the regime, be free and have neither a current nor a queued tactic.
    for (size_t i = 0; i < characters.size(); ++i) {
        const Character* c = characters[i];
        if (!c || c->Allegiance != regime || c->CurrentTactic || c->Status != model::kStatusFree ||
            !c->TacticQueue.empty())
            continue;
        // Characters outside the four listed categories need a support level of at least 7, unless
        // they lead the regime.
        const bool loyal = c->GetHighestSupportLevel(regime->Name) >= 7;
        if (!loyal && c != leader && !IsOneOf(c->Category, {3, 11, 14, 15}))
            continue;
        // Will 5, enthusiasm 4, ambition 3 and two skills give 16. In category 11 with focus 2
        // that becomes 16 + 5 + 2 = 23, and leading a group adds another 5.
        int64_t w = static_cast<int64_t>(c->Will) + c->Enthusiasm + c->PoliticalAmbition +
                    2 * static_cast<int64_t>(c->Skills.size());
        if (IsOneOf(c->Category, {3, 6, 8, 9, 10, 11, 14, 15, 18}))
            w += 5;
        if (IsForceCategory(c->Category))
            w += FocusLevel;
        if (IsOneOf(c->Category, {3, 6, 8}))
            w += appeaseOrRepress;
        if (c->LeaderOf)
            w += 5;
        if (c == leader) {
            // The additions come before the multiplications, so the whole weight is tripled, and a
            // leader in the first week with the bonus flag set weighs nine times as much.
            w += static_cast<int64_t>(appeaseOrRepress) + 20;
            if (game->DayCount < 7)
                w *= 3;
            if (eligibleForBonusPolicyChange)
                w *= 3;
        }
        AddWeightedCandidate(static_cast<int32_t>(i), ClampToInt(w));
    }
    if (CandidateValues.empty())
        return;
    const int32_t picked = PickWeighted();
    if (picked >= 0 && static_cast<size_t>(picked) < characters.size())
        taskedCharacter = characters[static_cast<size_t>(picked)];
}

// Weighs the prototypes that the tasked character may use at today's focus, risk limit and budget,
// then creates a tactic by the chosen one's display name. If nothing qualifies, currentTactic
// stays null and Act ends the day.
void AIController::ChooseTactic()
{
    ClearCandidates();
    GameData* game = my_GameData;
    Character* c = taskedCharacter;
    if (!game || !c)
        return;
    const std::vector<Tactic*>& prototypes = game->TacticPrototypes;
    for (size_t i = 0; i < prototypes.size(); ++i) {
        Tactic* proto = prototypes[i];
        if (!proto || !proto->bAIUsable || !proto->bAllowedInThisScenario)
            continue;
        const int32_t minimumFocus = proto->GetMinimumFocus();
        if (FocusLevel < minimumFocus || !proto->IsValidSource(c) || proto->GetAIRisk(c) > acceptableRisk ||
            !proto->CanRegimeAfford())
            continue;
        const int32_t w =
            model::TruncToInt(static_cast<float>(proto->GetAIDesirability()) * proto->AIWeightMultiplier);
        // Tactics that need more focus are favoured: a desirability of 10 with a multiplier of 1.5
        // and a minimum focus of 3 weighs 45. A minimum focus of 0 would make the product 0, which
        // the table does not take.
        if (w > 0)
            AddWeightedCandidate(static_cast<int32_t>(i), ClampToInt(static_cast<int64_t>(w) * minimumFocus));
    }
    if (CandidateValues.empty())
        return;
    const int32_t picked = PickWeighted();
    if (picked < 0 || static_cast<size_t>(picked) >= prototypes.size() || !prototypes[static_cast<size_t>(picked)])
        return;
    Tactic* t = game->CreateTacticByDisplayName(prototypes[static_cast<size_t>(picked)]->DisplayName);
    if (!t)
        return;
    t->my_SourceCharacter = c;
    t->my_Alliance = c->Allegiance;
    if (c->LeaderOf)
        t->my_Group = c->LeaderOf;
    else if (c->MemberOf)
        t->my_Group = c->MemberOf;
    SetCurrentTactic(t);
}

// The AI's own preparation time goes before the tactic's default, and without either the tactic
// keeps its present value. The bureaucrat's factor applies to whichever was taken, so 4 days
// become 6. The options are chosen last, when the durations are set.
void AIController::PrepareTactic()
{
    Tactic* t = currentTactic;
    if (!t)
        return;
    if (t->AIPrepTime > 0)
        t->PrepDaysLeft = t->AIPrepTime;
    else if (t->Default_Prep > 0)
        t->PrepDaysLeft = t->Default_Prep;
    if (GetLeaderType() == kBureaucrat)
        t->PrepDaysLeft = model::TruncToInt(static_cast<float>(t->PrepDaysLeft) * 1.5f);
    if (t->DefaultNumDays > 1)
        t->DaysLeft = t->DefaultNumDays;
    t->ChooseAIOption();
}

// Serves the first target kind the tactic has, in the order tested below, even if it has several.
// Returns 1 when the tactic may go ahead; returns 0 with currentTactic cleared when no valid
// target exists, and the tactic itself is left for the caller to delete.
int32_t AIController::ChooseTarget()
{
    Tactic* t = currentTactic;
    GameData* game = my_GameData;
    if (!t || !game)
        return 0;
    const PoliticalOrg* regime = GetRegime();
    const PoliticalOrg* movement = game->GetMovementOrg();
    Character* source = taskedCharacter;
    ClearCandidates();

    if (t->bTargetsCharacter) {
        const std::vector<Character*>& list = game->Characters;
        for (size_t i = 0; i < list.size(); ++i) {
            Character* c = list[i];
            if (!c)
                continue;
            int64_t w = static_cast<int64_t>(c->PublicProfile) + c->GenPopInfluence;
            if (c->LeaderOf)
                w += 2;
            if (c->Allegiance && c->Allegiance->Leader == c)
                w += 3;
            // Skills count only for people who are already prominent, so an obscure character with
            // many skills does not become a likely target.
            if (w > 5)
                w += static_cast<int64_t>(c->Skills.size());
            if (!t->IsValidTarget(c, source))
                continue;
            // Movement members weigh more as focus grows, other outsiders keep their plain weight,
            // and members of the regime are not added.
            if (movement && c->Allegiance == movement)
                AddWeightedCandidate(static_cast<int32_t>(i), ClampToInt(w * FocusLevel));
            else if (c->Allegiance != regime || !regime)
                AddWeightedCandidate(static_cast<int32_t>(i), ClampToInt(w));
        }
        if (CandidateValues.empty()) {
            currentTactic = nullptr;
            return 0;
        }
        const int32_t picked = PickWeighted();
        t->SetTargetCharacter(list.at(static_cast<size_t>(picked)));
        return 1;
    }
    if (t->bTargetsGroup) {
        const std::vector<Group*>& list = game->Groups;
        for (size_t i = 0; i < list.size(); ++i) {
            Group* g = list[i];
            if (!g || !t->IsValidTarget(g, source))
                continue;
            // No side is excluded here; that is left to IsValidTarget. Groups of the movement
            // count double.
            const int64_t w = static_cast<int64_t>(g->Resources_Manpower) + g->Resources_Money + g->RegimeBase;
            AddWeightedCandidate(static_cast<int32_t>(i),
                                 ClampToInt(movement && g->Allegiance == movement ? 2 * w : w));
        }
        if (CandidateValues.empty()) {
            currentTactic = nullptr;
            return 0;
        }
        const int32_t picked = PickWeighted();
        t->SetTargetGroup(list.at(static_cast<size_t>(picked)));
        return 1;
    }
    if (t->bTargetsBuilding) {
        std::vector<Building*> list;
        // One draw in three picks the map features, otherwise the ordinary buildings. The features
        // are buildings too, so one list serves both, and an empty result gives the tactic up
        // without trying the other list.
        const int32_t draw = crt::rand() % 3;
        if (draw != 0)
            list = game->Buildings;
        else
            list.assign(game->MapFeatures.begin(), game->MapFeatures.end());
        for (size_t i = 0; i < list.size(); ++i) {
            Building* b = list[i];
            if (!b || !t->IsValidTarget(b, source))
                continue;
            // A building with a movement group and an economic value of 4 weighs 3 x 4 = 12. A
            // value of 0 is left out of the product, so that such a building keeps its chance.
            int64_t w = movement && b->HasGroupOfAlliance(movement) ? 3 : 1;
            if (b->EconomicSig != 0)
                w *= b->EconomicSig;
            AddWeightedCandidate(static_cast<int32_t>(i), ClampToInt(w));
        }
        if (CandidateValues.empty()) {
            currentTactic = nullptr;
            return 0;
        }
        const int32_t picked = PickWeighted();
        t->SetTargetBuilding(list.at(static_cast<size_t>(picked)));
        return 1;
    }
    // Places weigh the movement's lead in legitimacy, at least 1.
    auto placeWeight = [&](const Neighborhood& place) {
        // A support of 40 against 25 weighs 15; where the regime leads, the place still weighs 1
        // and stays in the draw. Regions go through the same function.
        const int64_t lead = static_cast<int64_t>(place.GetSupport(game->MovementName)) -
                             (regime ? place.GetSupport(regime->Name) : 0);
        return ClampToInt(std::max<int64_t>(lead, 1));
    };
    if (t->bTargetsNeighborhood) {
        const std::vector<Neighborhood*>& list = game->Neighborhoods;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && t->IsValidTarget(list[i], source))
                AddWeightedCandidate(static_cast<int32_t>(i), placeWeight(*list[i]));
        }
        if (CandidateValues.empty()) {
            currentTactic = nullptr;
            return 0;
        }
        const int32_t picked = PickWeighted();
        t->SetTargetNeighborhood(list.at(static_cast<size_t>(picked)));
        return 1;
    }
    if (t->bTargetsRegion) {
        const std::vector<Region*>& list = game->Regions;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && t->IsValidTarget(list[i], source))
                AddWeightedCandidate(static_cast<int32_t>(i), placeWeight(*list[i]));
        }
        if (CandidateValues.empty()) {
            currentTactic = nullptr;
            return 0;
        }
        const int32_t picked = PickWeighted();
        t->SetTargetRegion(list.at(static_cast<size_t>(picked)));
        return 1;
    }
    // A tactic without a target kind the AI serves goes ahead as it is.
    return 1;
}

// ---------------------------------------------------------------- candidates

void AIController::ClearCandidates()
{
    CandidateValues.clear();
    CandidateWeights.clear();
    tableTotal = 0;
}

// Weights of 0 or less are dropped, so a value can be added without testing it first, and each
// value in the table added here has a range of its own in the draw.
void AIController::AddWeightedCandidate(int32_t value, int32_t weight)
{
    if (weight <= 0)
        return;
    CandidateValues.push_back(value);
    CandidateWeights.push_back(weight);
    tableTotal += weight;
}

// Returns one value with a chance in proportion to its weight. An empty table gives 0, which looks
// like a valid index, so callers that choose from a list test for emptiness first.
int32_t AIController::PickWeighted()
{
    if (CandidateValues.empty() || CandidateWeights.size() != CandidateValues.size())
        return 0;
    // Halve until the draw can reach every range; once every weight is 1
    // nothing shrinks further, so a very long table stops there.
    bool shrinking = true;
    while (tableTotal > kMaxTableTotal && shrinking) {
        shrinking = false;
        tableTotal = 0;
        for (int32_t& weight : CandidateWeights) {
            // Weights of 40000 and 20000 exceed the limit and become 20000 and 10000, which keeps
            // their ratio. The minimum of 1 keeps small candidates in the draw at the cost of a
            // slight gain for them. The table itself is changed.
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
    // The loop leaves out the last candidate, which is returned whenever no earlier range matches,
    // so a filled table always yields one of its values.
    for (size_t i = 0; i + 1 < CandidateValues.size(); ++i) {
        if (sum <= r && r < sum + CandidateWeights[i])
            return CandidateValues[i];
        sum += CandidateWeights[i];
    }
    return CandidateValues.back();
}

// ---------------------------------------------------------------- file form

bool AIController::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    const bool loading = ar.IsLoading();
    // The same sequence reads and writes, so the order of the calls is the file format: moving one
    // breaks existing files.
    tactic_links::SerializeRef(ar, &currentTactic, "currentTactic");
    tactic_links::SerializeRef(ar, &taskedCharacter, "taskedCharacter");
    SerializeInt(ar, &FocusLevel, "FocusLevel");
    SerializeInt(ar, &FocusThreshold, "FocusThreshold");
    SerializeInt(ar, &actionCounter, "actionCounter");
    SerializeInt(ar, &appeaseOrRepress, "appeaseOrRepress");
    SerializeInt(ar, &manpowerBuffer, "manpowerBuffer");
    SerializeInt(ar, &moneyBuffer, "moneyBuffer");
    SerializeInt(ar, &acceptableRisk, "acceptableRisk");
    SerializeInt(ar, &FocusBonus, "FocusBonus");
    tactic_links::SerializeRef(ar, &my_Regime, "my_Regime");
    tactic_links::SerializeRef(ar, &my_GameData, "my_GameData");
    // Older files carry the scratch table; nothing keeps it across calls.
    if (loading && ZQInVersion(zqVersion, -32768, kLastCandidateLists)) {
        // Both lists have to be read past, though their contents are dropped, or the fields after
        // them would be read from the wrong place.
        SkipIntList(ar);
        SkipIntList(ar);
    }
    int32_t total = ClampToInt(tableTotal);
    SerializeInt(ar, &total, "tableTotal");
    if (loading) {
        CandidateWeights.clear();
        CandidateValues.clear();
        // The total is restored without its lists. PickWeighted returns early on an empty table,
        // and ClearCandidates resets the total before a new one is built.
        tableTotal = total;
    }
    if (ZQInVersion(zqVersion, kFirstSavedFlags)) {
        SerializeBool(ar, &eligibleForBonusPolicyChange, "eligibleForBonusPolicyChange");
        SerializeInt(ar, &DateOfLastFocusIncrease, "DateOfLastFocusIncrease");
    }
    if (ZQInVersion(zqVersion, kFirstSavedWait))
        SerializeInt(ar, &turnsSinceAIAction, "turnsSinceAIAction");
    if (ZQInVersion(zqVersion, kFirstReorganizations))
        SerializeInt(ar, &numberOfTimesRegimeHasReorganized, "numberOfTimesRegimeHasReorganized");
    // The history comes last although its version is older than that of the field above, so
    // positions in the file do not follow version order.
    if (ZQInVersion(zqVersion, kFirstFocusHistory))
        model::SerializeIntList(ar, FocusHistory, "item");
    ZQ_SERIALIZE_END(ar);
    return true;
}
