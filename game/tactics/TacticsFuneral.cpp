// The funeral: the movement turns the burial of its latest dead into a
// gathering in a neighbourhood, which the regime may answer where it guards.
#include <algorithm>
#include <cstdint>

#include "Building.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "TacticsPressure.h"
#include "ZQArchive.h"

using pressure_rules::ActingGroup;
using tactic_rules::Saturate;
using tactic_rules::Today;

namespace {

constexpr int32_t kReligious = 17;
using family_terms::kMediaCategory;
using family_terms::kPoliceCategory;
using family_terms::kNeutral;

using family_terms::Skill;

int64_t PublicTolerance(const GameData* game)
{
    // With no game or no GenPublic the tolerance falls back to kNeutral, so GetDifficulty still
    // gets a usable number.
    return game && game->GenPublic ? game->GenPublic->ViolenceTolerance : kNeutral;
}
using family_terms::PublicUnwillingness;

// The regime's guard of a building: a regime character protecting it.
bool IsGuarded(const GameData& game, const PoliticalOrg* regime, const Building* b)
{
    // Matches on the DisplayName text that the Protect Building constructor sets, so changing that
    // string in one place makes the guards invisible here. Neither PrepDaysLeft nor bSucceeded is
    // looked at: a guard still preparing, or one whose last roll failed, counts as well.
    return std::any_of(game.Characters.begin(), game.Characters.end(), [&](const Character* c) {
        const Tactic* t = c && c->Allegiance == regime ? c->CurrentTactic : nullptr;
        return t && t->DisplayName == "Protect Building" && t->TargetBuilding == b;
    });
}

}  // namespace

// 1 is the only version; it adds corpse.
TACTIC_IMPLEMENT(Tactic_Funeral, 1)

Tactic_Funeral::Tactic_Funeral()
{
    InitDefaults();
    DisplayName = "Funeral";
    Description = "default";
    MethodClass = 5;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsNeighborhood = true;
    TargetType = model::kTargetNeighborhood;
    TotalDays = 1;
    DaysLeft = 1;
    Cost_Money = 10;
    Cost_Manpower = 10;
    Allocated_Money = 10;
    Allocated_Manpower = 10;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 1;
    PersuasionTime = 0;
    EnthusiasmCost = 0;
    ExecDaysLimit = 3;
    bStopsInJail = true;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnDeath = false;
    bEndsOnJail = false;
    bEndsOnAllegianceChange = false;
    bDispersible = false;
}

bool Tactic_Funeral::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    tactic_links::SerializeRef(ar, &corpse, "corpse");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void Tactic_Funeral::OnStart() {}
void Tactic_Funeral::ComputeAllocation() {}
// GetDifficulty does more than compute: it also refreshes my_Alliance and corpse, so a roll leaves
// both up to date for the code that runs after it.
bool Tactic_Funeral::TestSuccess() { return RollSuccess(GetDifficulty()); }
bool Tactic_Funeral::GetClassFlag() { return true; }
bool Tactic_Funeral::ShowsWarning() { return true; }
bool Tactic_Funeral::StartVignette() { return true; }

// The movement needs a dead member to bury: a source with no allegiance, or whose alliance has no
// MostRecentlyKilled, is refused.
bool Tactic_Funeral::IsValidSource(Character* source)
{
    return source && source->Allegiance && source->Allegiance->MostRecentlyKilled;
}

int32_t Tactic_Funeral::GetTrainingFactor() { return pressure_rules::OppositionTrainingRating(my_Group); }

// Sums five skills and maps the total to a small factor capped at 2. A total of 0 gives -1, a
// total of 1 gives 1, and from 2 upwards the cap holds. No source character gives 0, which is
// better than an unskilled one.
int32_t Tactic_Funeral::GetSkillFactor()
{
    const Character* s = my_SourceCharacter;
    if (!s)
        return 0;
    const int64_t levels = static_cast<int64_t>(Skill(s, "Public Speaking")) + Skill(s, "Organization") +
                           Skill(s, "Empathy") + Skill(s, "Crisis Management") + Skill(s, "Charisma");
    return Saturate(std::min<int64_t>(2, 2 * levels - 1));
}

// Preparation days may raise PrepBonus and end there. On an execution day the regime gets its move
// first, through RegimeRespond, and success is rolled afterwards if the day stayed calm.
void Tactic_Funeral::DailyExecute()
{
    if (PrepDaysLeft >= 1) {
        const int32_t draw = crt::rand() % 100;
        const Group* g = ActingGroup(*this);
        // With TrainingOppSupport at 4, draws 0 to 39 pass, a 40 percent chance of one more
        // PrepBonus point. Without an acting group the threshold is 0 and no draw passes. Each
        // point gained takes 2 off the difficulty later.
        if (draw < 10 * static_cast<int64_t>(g ? g->TrainingOppSupport : 0))
            PrepBonus = Saturate(static_cast<int64_t>(PrepBonus) + 1);
        return;
    }
    RegimeRespond();
    // The flags are tested before TestSuccess, so a funeral that met a response or violence makes
    // no success roll. A failed roll returns without touching DaysLeft or EndingDay.
    if (bTurnedViolent || bRegimeResponds || bRegimeViolence || !TestSuccess())
        return;
    SetSucceeded(true);
    DaysLeft = 0;
    EndingDay = Today(*this);
    // The gains go to the neighbourhood. my_Alliance was refreshed by the GetDifficulty call
    // inside TestSuccess, so the support is credited to the source's present alliance.
    if (Neighborhood* n = TargetNeighborhood) {
        n->IncEnthusiasm(5);
        n->IncFear(-1);
        if (my_Alliance)
            n->IncSupport(my_Alliance->Name, 3);
    }
}

// Lower is easier. The sum is kept in 64 bits and narrowed once at the end, so intermediate terms
// can't overflow. The order matters at the top: the alliance is taken from the source first, then
// corpse from that alliance, because the terms below read both.
int32_t Tactic_Funeral::GetDifficulty()
{
    GameData* game = my_GameData;
    Character* s = my_SourceCharacter;
    // The dead honoured is the alliance's latest.
    if (s)
        my_Alliance = s->Allegiance;
    if (my_Alliance && my_Alliance->MostRecentlyKilled)
        corpse = my_Alliance->MostRecentlyKilled;

    int64_t d = 25;
    // A well-known, influential victim makes the funeral easier. PublicProfile 8 and
    // GenPopInfluence 6 give 35 - 16 + 5 - 6 = 18, against the flat 25 used when there is no
    // corpse.
    if (corpse)
        d = 35 - 2 * static_cast<int64_t>(corpse->PublicProfile) + 5 - corpse->GenPopInfluence;
    d -= 2 * static_cast<int64_t>(PrepBonus);
    if (const Neighborhood* n = TargetNeighborhood) {
        if (my_Alliance)
            d -= n->GetSupport(my_Alliance->Name);
        if (game)
            d += n->GetSupport(game->RegimeName);
    }
    if (s && s->Category == kReligious)
        d -= 2;
    // A public tolerance of 5 cancels the 10 taken off here; each point above or below it moves
    // the difficulty by 2.
    d = d - 10 + 2 * PublicTolerance(game);
    if (my_Alliance) {
        // The most influential media group in the alliance counts alone; several don't add up.
        // Starting from 0 means that an alliance without media gets no change.
        int64_t media = 0;
        for (const Group* g : my_Alliance->MemberGroups)
            if (g && g->Category == kMediaCategory)
                media = std::max<int64_t>(media, g->GenPopInfluence);
        d -= media;
    }
    // Public Speaking weighs 5 a level and the other four skills 2. Speaking at 3 with the others
    // at 1 takes off 15 + 8 = 23.
    d -= 5 * static_cast<int64_t>(Skill(s, "Public Speaking")) +
         2 * (static_cast<int64_t>(Skill(s, "Organization")) + Skill(s, "Crisis Management") + Skill(s, "Charisma") +
              Skill(s, "Empathy"));
    if (const Group* g = ActingGroup(*this))
        d -= g->TrainingOppDirect;
    // Delay costs: a victim killed today takes 7 off, one killed seven days ago changes nothing,
    // and after ten days the funeral is 3 harder.
    if (corpse)
        d = d - 7 + (static_cast<int64_t>(Today(*this)) - corpse->DayKilled);
    return Saturate(d);
}

// Looks for a guarded building in the neighbourhood, lets the regime respond there, then rolls
// whether the mourners turn violent and which buildings fall. DailyExecute reads the flags left
// behind to decide whether success may still be rolled.
void Tactic_Funeral::RegimeRespond()
{
    Neighborhood* n = TargetNeighborhood;
    GameData* game = my_GameData;
    if (!n || !game)
        return;
    const PoliticalOrg* regime = game->GetRegimeOrg();
    Building* guarded = nullptr;
    // A guard is searched for while nothing has flared up yet. Once one of these flags is set,
    // guarded stays null and the function leaves early, so the response and the violence rolls
    // aren't repeated. With several guarded buildings, the last in the list is used.
    if (!bTurnedViolent && !bTacticSupressed && !bRegimeViolence && !bRegimeResponds) {
        for (Building* b : n->Buildings)
            if (b && IsGuarded(*game, regime, b))
                guarded = b;
    }
    if (!guarded) {
        bFirstDay = false;
        return;
    }
    RespondAt(guarded);

    Character* s = my_SourceCharacter;
    Group* m = s ? s->MemberOf : nullptr;
    if (m) {
        const int64_t publicUnwillingness = PublicUnwillingness(game);
        // Casualties change the starting chance. With TrainingOppDirect at 6 it is 10 - 6 = 4 once
        // someone has been hurt, and 50 - 30 = 20 otherwise. casnum is read after RespondAt, so
        // that call must stay ahead of this block.
        int64_t v = casnum > 0 ? 10 - static_cast<int64_t>(m->TrainingOppDirect)
                               : 50 - 5 * static_cast<int64_t>(m->TrainingOppDirect);
        v += 10 * static_cast<int64_t>(Skill(s, "Crisis Management")) + 10 * static_cast<int64_t>(Skill(s, "Organization")) +
             2 * static_cast<int64_t>(m->ViolenceUnwillingness) - 10;
        if (my_Alliance)
            v += 3 * (static_cast<int64_t>(my_Alliance->ViolenceUnwillingness) - 5);
        v += 3 * (publicUnwillingness - 5) - Allocated_Manpower;
        const int32_t c = game->GetCulturalAttitudeSum(m->CulturalLabelIndices, n->CulturalLabelIndices);
        // Positive attitudes towards the neighbourhood are ignored; a sum of -3 takes 15 off.
        if (c < 0)
            v += 5 * static_cast<int64_t>(c);
        // Keeps the lowest attitude towards the groups present at the guarded building. Starting
        // at 0 drops positive sums: 2, -4 and -1 yield -4, which lowers the threshold by 20.
        int32_t least = 0;
        for (const Group* present : guarded->PresentGroups)
            if (present)
                least = std::min(least, game->GetCulturalAttitudeSum(m->CulturalLabelIndices,
                                                                     present->CulturalLabelIndices));
        const int32_t draw = crt::rand() % 100;
        if (draw < v + 5 * static_cast<int64_t>(least)) {
            bTurnedViolent = true;
            if (my_Alliance)
                my_Alliance->numViolentTactics = Saturate(static_cast<int64_t>(my_Alliance->numViolentTactics) + 1);
            // Each building that falls makes the next one likelier to.
            int64_t chance = 50;
            const int32_t today = Today(*this);
            for (Building* b : n->Buildings) {
                if (!b || b->IsDestroyed)
                    continue;
                const int32_t hit = crt::rand() % 100;
                // With ViolenceUnwillingness 5, 10 manpower and public unwillingness 5, the first
                // threshold is 50 - 10 + 10 - 15 = 35, and 40 after one building has fallen.
                // RollResilience is reached when the hit passes, so the building gets its own roll
                // before Destroy.
                if (hit < chance - 2 * static_cast<int64_t>(m->ViolenceUnwillingness) + Allocated_Manpower -
                              3 * publicUnwillingness &&
                    b->RollResilience()) {
                    b->Destroy(today, my_Alliance);
                    tactic_rules::PostMessage(*this, "BLDG DAMAGED", model::kMsgTargetBuilding, b);
                    chance += 5;
                }
            }
        }
    }
    bFirstDay = false;
}

void Tactic_Funeral::OnFinish()
{
    // The scenes start before TargetCharacter is replaced by the corpse; swapping the two steps
    // would change the tactic's target while the scenes are being set up.
    PlayVignette();
    TargetCharacter = corpse;
    if (bSucceeded)
        return;
    if (my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(-2);
    if (Group* g = ActingGroup(*this))
        g->IncEnthusiasm(-2);
}

void Tactic_Funeral::PlayVignette()
{
    GameData* game = my_GameData;
    Neighborhood* n = TargetNeighborhood;
    if (!game || !game->bVignettesEnabled || !n || n->Buildings.empty())
        return;
    // The emptiness test above protects this modulo from a zero divisor. One building is drawn,
    // and if it is null or not a city building, no scene plays and no second draw is made.
    const auto index = static_cast<size_t>(crt::rand()) % n->Buildings.size();
    Building* b = n->Buildings[index];
    if (!b || !b->IsCityBuilding())
        return;

    model::SceneRequest scene;
    scene.sceneClass = "CFuneralVignette";
    scene.tacticName = DisplayName;
    scene.place = model::SceneRequest::Place::Building;
    scene.buildingName = b->Name;
    scene.label3D = b->Label3D;
    scene.text = n->Name;
    scene.succeeded = bSucceeded;
    scene.margin = SuccessMargin;
    scene.suppressed = bTacticSupressed;
    scene.regimeViolence = bRegimeViolence;
    scene.movementViolence = bTurnedViolent;
    scene.newsCrew = family_terms::HasNewsCrew(game);
    // The first regime answer at the neighbourhood decides who comes and
    // whether they shoot.
    for (const Character* c : game->Characters) {
        const Tactic* t = c ? c->CurrentTactic : nullptr;
        if (!t || t->DisplayName != "Protest Response" || t->TargetNeighborhood != n)
            continue;
        const Group* g = ActingGroup(*t);
        // Any known acting group outside the police category counts as soldiers; an unknown group
        // doesn't.
        scene.soldiers = g && g->Category != kPoliceCategory;
        scene.lethalResponse = t->SelectedOption != 0;
        break;
    }
    model::SceneHandle handle = 0;
    if (!tactic_links::StartScene(*this, b, scene, handle))
        return;
    // The aftermath needs something to show: success, suppression, or violence from either side. A
    // funeral that merely failed ends with the first scene.
    if (!bSucceeded && !bTacticSupressed && !bTurnedViolent && !bRegimeViolence)
        return;

    model::SceneRequest after = scene;
    after.sceneClass = "CFuneralAftermathVignette";
    after.casualties = casnum;
    if (const Group* gp = game->GenPublic) {
        after.crowdSupport = model::TruncToInt(gp->GetSupportLevel(game->MovementName));
        after.crowdEnthusiasm = gp->Enthusiasm;
    }
    // The second scene reuses the place of the first through its handle, which is why it can't be
    // requested unless StartScene has succeeded.
    after.place = model::SceneRequest::Place::SameAs;
    after.sameAs = handle;
    pressure_rules::SetOutcomeSceneText(*this, after);
    model::SceneHandle second = 0;
    tactic_links::StartScene(*this, b, after, second);
}

bool Tactic_Funeral::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}
