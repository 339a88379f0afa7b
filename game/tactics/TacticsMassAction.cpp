// Mass action: the mass protest and the concert, their days, their finish
// and the city scenes that show them.
#include "TacticsMassAction.h"

#include <algorithm>

#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "platform/crt/CrtRand.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticLinks.h"
#include "TacticRuleHelpers.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"

using tactic_rules::Saturate;

namespace {

constexpr int32_t kVigil = 0;
constexpr int32_t kMarch = 1;
constexpr int32_t kMassRally = 2;
using family_terms::kPoliceCategory;

using family_terms::Skill;

// The regime's answer to the scene: the first "Protest Response" running at
// the same place decides whether soldiers come and whether they shoot.
void MatchRegimeAnswer(const GameData* game, const Building* building, const Neighborhood* place,
                       bool byNeighborhood, model::SceneRequest& scene)
{
    // Without a game, or without a matching response, the scene keeps the soldiers and
    // lethalResponse values it came with.
    if (!game)
        return;
    for (const Character* c : game->Characters) {
        const Tactic* t = c ? c->CurrentTactic : nullptr;
        if (!t || t->DisplayName != "Protest Response")
            continue;
        // The caller picks the key: a march is matched by neighbourhood, while a vigil, rally or
        // concert is matched by building.
        if (byNeighborhood ? t->TargetNeighborhood != place : t->TargetBuilding != building)
            continue;
        // Soldiers come when the responder's group is of any category but police. A responder
        // without a group brings none, and a response without a source leaves the flag alone.
        if (const Character* source = t->my_SourceCharacter) {
            const Group* group = source->MemberOf;
            scene.soldiers = group && group->Category != kPoliceCategory;
        }
        // Option 0 of the response is the one that does not shoot; any other option counts as
        // lethal.
        scene.lethalResponse = t->SelectedOption != 0;
        return;
    }
}

void FillOutcome(const Tactic& t, model::SceneRequest& scene)
{
    scene.succeeded = t.bSucceeded;
    scene.movementViolence = t.bTurnedViolent;
    scene.regimeViolence = t.bRegimeViolence;
    scene.suppressed = t.bTacticSupressed;
    scene.tacticName = t.DisplayName;
}

void FillCrowd(const GameData* game, model::SceneRequest& scene)
{
    // Without a general public the two crowd values stay as the request had them.
    if (const Group* gp = game ? game->GenPublic : nullptr) {
        scene.crowdSupport = static_cast<int32_t>(gp->GetSupportLevel(game->MovementName));
        scene.crowdEnthusiasm = gp->Enthusiasm;
    }
}

void FillAllianceGroups(const PoliticalOrg* alliance, model::SceneRequest& scene)
{
    if (!alliance)
        return;
    for (const Group* g : alliance->MemberGroups) {
        if (!g)
            continue;
        // The flags are or-ed so that a later group of another category cannot clear what an
        // earlier one set.
        scene.labour = scene.labour || g->Category == 7;
        scene.farmers = scene.farmers || g->Category == 2;
    }
}

void PlaceAtBuilding(const Building& b, model::SceneRequest& scene)
{
    scene.place = model::SceneRequest::Place::Building;
    scene.buildingName = b.Name;
    scene.label3D = b.Label3D;
}

// At the building when its own tile has the scene point, else at a scene
// point of that name somewhere in the city (the grid refuses when none).
void PlaceAtPoint(const Tactic& t, const Building& b, const std::string& point, model::SceneRequest& scene)
{
    if (t.HasSceneMarker(&b, point)) {
        PlaceAtBuilding(b, scene);
        return;
    }
    scene.place = model::SceneRequest::Place::Marker;
    scene.marker = point;
    scene.buildingName = b.Name;
    scene.label3D = b.Label3D;
}

void SetSceneText(Tactic& t, model::SceneRequest& scene)
{
    if (const VignetteSet* set = t.GetVignetteSet(t.SelectedOption))
        mass_action::SetOutcomeText(t, *set, scene);
}

// Changes legitimacy by delta; it does not read it, whatever the name suggests. The group is
// dereferenced unchecked, so callers must pass one that exists.
void LegitimacyOf(Group* g, const std::string& alliance, int32_t delta)
{
    g->IncSupportLevel(alliance, model::kSupportLegitimacy, delta, true);
}

}  // namespace

namespace mass_action {

// The order of the tests is the priority. Success wins over any violence, and violence by both
// sides must be tested before either side alone. The lethal flag matters only with regime
// violence: a failed protest with regime violence, no movement violence and lethal true gives
// regLethalViolence. Suppression counts only when nobody was violent.
std::string OutcomeTag(const VignetteSet& set, bool succeeded, bool suppressed, bool regimeViolence,
                       bool movementViolence, bool lethal)
{
    if (succeeded)
        return set.success;
    if (regimeViolence && movementViolence)
        return lethal ? set.bothLethalViolence : set.bothViolence;
    if (regimeViolence)
        return lethal ? set.regLethalViolence : set.regViolence;
    if (movementViolence)
        return set.mvmtviolence;
    return suppressed ? set.noViolence : set.failure;
}

// Reads scene.lethalResponse, so MatchRegimeAnswer has to run on the scene first; otherwise a
// lethal answer gets the text of a non-lethal one.
void SetOutcomeText(Tactic& t, const VignetteSet& set, model::SceneRequest& scene)
{
    const std::string tag = OutcomeTag(set, t.bSucceeded, t.bTacticSupressed, t.bRegimeViolence, t.bTurnedViolent,
                                       scene.lethalResponse);
    CMessageSystem* messages = t.my_GameData ? t.my_GameData->Messages : nullptr;
    scene.text = messages ? messages->ExpandVignetteText(tag, &t) : tag;
}

}  // namespace mass_action

// ================================================================ Mass Protest

// 1 adds nothing of its own.
// 2 adds bRegimeHit.
// 3 adds OppAlliance.
TACTIC_IMPLEMENT(Tactic_Demonstration, 3)

Tactic_Demonstration::Tactic_Demonstration()
{
    InitDefaults();
    DisplayName = "Mass Protest";
    Description =
        "A mass demonstration is a powerful means of showing your opposition, in concrete terms, "
        "how many people are against them. Additionally, each individual may feel safer in a "
        "large group because there is safety in numbers. ";
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    bEndsOnAllegianceChange = true;
    Cost_Money = Allocated_Money = 2;
    // Cost_Manpower stays the base figure, while ComputeAllocation recalculates Allocated_Manpower
    // from it. GetDifficulty works with the gap between the two, so they start equal.
    Cost_Manpower = Allocated_Manpower = 8;
    Visibility = 2;
    CommunicationRequirement = 1;
    ViolenceLevel = 1;
    Prestige = 0;
    PrepBonus = 0;
    MethodClass = 1;
    PrepDaysLimit = 3;
    bFirstDay = true;
}

bool Tactic_Demonstration::StartVignette() { return true; }

bool Tactic_Demonstration::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Fields are gated by the version that introduced them. A new field needs a higher number in
    // TACTIC_IMPLEMENT and its own gate after these, or older saves would be read out of step.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bRegimeHit, "bRegimeHit");
    if (ZQInVersion(zqVersion, 3))
        tactic_links::SerializeRef(ar, &OppAlliance, "OppAlliance");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// Only the leader of a group can call the protest; a character without a group is refused.
bool Tactic_Demonstration::IsValidSource(Character* source)
{
    return source && source->MemberOf && source->MemberOf->Leader == source;
}

void Tactic_Demonstration::ComputeAllocation()
{
    // Each planned preparation day adds one to the manpower: cost 8 with 3 days gives 11.
    // GetDifficulty later takes the extra 3 off.
    Allocated_Manpower = Saturate(static_cast<int64_t>(Cost_Manpower) + PrepDaysLeft);
}

int32_t Tactic_Demonstration::GetSkillFactor()
{
    const Character* c = my_SourceCharacter;
    if (!c)
        return 0;
    int32_t n = 0;
    for (const char* skill : {"Organization", "Crisis Management", "Vision", "Empathy", "Charisma"})
        n += c->GetSkillLevel(skill);
    // With no skill at all the result is -1, a skill sum of 1 gives 1, and 2 or more is capped at
    // 2. Public speaking helps a rally only below the cap: a sum of 0 then gives -1 + 2 = 1.
    int32_t bonus = 2 * n - 1;
    if (SelectedOption == kMassRally && c->GetSkillLevel("Public Speaking"))
        bonus += 2;
    return std::min(bonus, 2);
}

int32_t Tactic_Demonstration::GetTrainingFactor()
{
    const Group* g = my_Group;
    if (!g)
        return 0;
    // Each kind of training scores -1 at zero, 0 from 1 to 4 and +1 above 4. The two are added and
    // clamped, so no training of either kind gives -1, not -2, and 0 in one with 5 in the other
    // cancels out to 0.
    int32_t t = g->TrainingOppDirect == 0 ? -1 : (g->TrainingOppDirect > 4 ? 1 : 0);
    if (g->TrainingOppSupport == 0)
        t -= 1;
    else if (g->TrainingOppSupport > 4)
        t += 1;
    return std::clamp(t, -1, 1);
}

void Tactic_Demonstration::LookUpOpponent()
{
    GameData* game = my_GameData;
    if (!game)
        return;
    // A government alliance faces the movement; any other, or no alliance at all, faces the
    // regime.
    const bool government = my_Alliance && my_Alliance->IsGovernment;
    OppAlliance = game->FindPoliticalOrg(government ? game->MovementName : game->RegimeName);
}

void Tactic_Demonstration::OnStart()
{
    // The opponent is looked up once and then kept and saved. DailyExecute looks again if it is
    // still null, as after loading a save from before version 3.
    LookUpOpponent();
    // DailyExecute ends the protest when either flag is set on an execution day, so both must
    // start clear.
    bTacticSupressed = false;
    bTurnedViolent = false;
}

bool Tactic_Demonstration::TestSuccess()
{
    // Preparation days roll against a small difficulty of their own, and DailyExecute turns a win
    // into PrepBonus. Training 2, Organization 1 and influence 0 give 10 - 2 - 5 = 3.
    if (PrepDaysLeft > 0) {
        const Character* c = my_SourceCharacter;
        int64_t d = 10;
        if (c && c->MemberOf)
            d -= c->MemberOf->TrainingOppSupport;
        d -= 5 * static_cast<int64_t>(Skill(c, "Organization"));
        if (c)
            d -= c->GenPopInfluence;
        return RollSuccess(Saturate(d));
    }
    return RollSuccess(GetDifficulty());
}

int32_t Tactic_Demonstration::GetDifficulty()
{
    const Character* c = my_SourceCharacter;
    GameData* game = my_GameData;
    // The sum is kept in 64 bits and brought back into range by Saturate, so large terms cannot
    // wrap around.
    int64_t d = 25;
    if (c && c->MemberOf)
        d -= c->MemberOf->TrainingOppDirect;
    d -= 5 * static_cast<int64_t>(Skill(c, "Crisis Management") + Skill(c, "Vision") + Skill(c, "Empathy") +
                                  Skill(c, "Charisma"));
    if (SelectedOption == kMassRally)
        d -= 5 * static_cast<int64_t>(Skill(c, "Public Speaking"));
    if (my_Alliance)
        d -= my_Alliance->CommEfficiency;

    if (game && c) {
        // Past tactics of everyone who shares the source's allegiance count, the source's own
        // included.
        const int64_t today = game->DayCount;
        bool property = false;
        bool backlash = false;
        for (const Character* other : game->Characters) {
            if (!other || other->Allegiance != c->Allegiance)
                continue;
            for (const Tactic* t : other->CompletedTactics) {
                if (!t)
                    continue;
                // Each visible success of the last 365 days takes off one point, with no upper
                // limit. Both tactics here have Visibility 2, so earlier protests and concerts
                // count.
                if (t->DateFinished >= today - 365 && t->bSucceeded && t->Visibility == 2)
                    d -= 1;
                // Recorded as a flag rather than subtracted here, so the ten points come off once
                // however many such tactics finished in the last seven days.
                if (t->DisplayName == "Destroy Property" && t->bSucceeded && t->DateFinished >= today - 7)
                    property = true;
                if ((t->DisplayName == "Arrest" || t->DisplayName == "Execute") && t->bBacklash &&
                    t->DateFinished >= today - 7)
                    backlash = true;
            }
        }
        if (property)
            d -= 10;
        if (backlash)
            d -= 10;
    }
    // A vigil is the easiest form and a march the hardest, ten points apart; a rally stays in
    // between with no change.
    if (SelectedOption == kVigil)
        d -= 5;
    else if (SelectedOption == kMarch)
        d += 5;
    // Preparation pays twice: through the bonus won on its days and through the added manpower.
    // Cost 8, bonus 2 and 11 allocated give 8 - 2 - 11 = -5.
    d += static_cast<int64_t>(Cost_Manpower) - PrepBonus - Allocated_Manpower;

    if (game) {
        if (TargetBuilding) {
            // Local support counts as a plain difference: regime 60 against movement 40 adds 20.
            if (const Neighborhood* n = TargetBuilding->GetNeighborhood())
                d += static_cast<int64_t>(n->GetSupport(game->RegimeName)) - n->GetSupport(game->MovementName);
        }
        // National support counts double: regime 60 and movement 40 add 120 and take off 80. The
        // mood terms cancel at the middle, since fear 5 and enthusiasm 5 give 10 - 5 - 5 = 0.
        if (const Group* g = game->GenPublic) {
            const int32_t base = Saturate(d);
            int32_t v = static_cast<int32_t>(base + 2 * g->GetSupportLevel(game->RegimeName));
            v = static_cast<int32_t>(v - 2 * g->GetSupportLevel(game->MovementName));
            d = static_cast<int64_t>(v) + 2 * static_cast<int64_t>(g->Fear) - g->Enthusiasm - 5;
        }
    }
    // The group's own mood weighs more than the public's but has the same neutral point: fear 5
    // and enthusiasm 5 give 20 - 10 - 10 = 0. One more point of fear adds 4.
    if (const Group* g = my_Group)
        d += 4 * static_cast<int64_t>(g->Fear) - 2 * static_cast<int64_t>(g->Enthusiasm) - 10;
    if (my_Alliance)
        d += 5 - static_cast<int64_t>(my_Alliance->MessageEffectiveness);
    return Saturate(d);
}

void Tactic_Demonstration::DailyExecute()
{
    // Preparation days return before RegimeRespond, the effects and the scene, so their only
    // result is PrepBonus.
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    // The mark stays on between execution days and is taken off in OnFinish.
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = true;
    // The response comes before the flags are read, so that suppression or violence it causes
    // decides this same day.
    RegimeRespond();
    if (!bTacticSupressed && !bTurnedViolent && !bRegimeViolence) {
        if (TestSuccess()) {
            if (!OppAlliance)
                LookUpOpponent();
            // Success is set before the scene starts because FillOutcome copies bSucceeded into
            // the request. A lost roll on a peaceful day does not end the protest.
            SetSucceeded(true);
            ApplyDaysEffects();
        }
        StartProtestVignette();
        return;
    }
    // Suppressed or violent: the protest ends today as a failure.
    PrepDaysLeft = 0;
    DaysLeft = 0;
    EndingDay = tactic_rules::Today(*this);
    // This also overrides a success from an earlier day: OnFinish then applies the failure penalty
    // and no success consequence is chosen. Effects already applied by that earlier day are not
    // undone.
    bSucceeded = false;
    StartProtestVignette();
}

void Tactic_Demonstration::ApplyDaysEffects()
{
    GameData* game = my_GameData;
    // Without an opposing organisation there is no name to move support from.
    const std::string* opponent = OppAlliance ? &OppAlliance->Name : nullptr;

    if (Building* b = TargetBuilding) {
        // A vigil leaves the building working. The disruption is recorded under this alliance,
        // which is how OnFinish recognises it later.
        if (SelectedOption == kMarch || SelectedOption == kMassRally)
            b->SetDisrupted(tactic_rules::Today(*this), my_Alliance);
        // Declared outside the loop because the neighbourhood draw below reuses the chance of the
        // last group handled. With no groups present it is 0 and the neighbourhood is not reached.
        int64_t c = 0;
        for (Group* g : b->PresentGroups) {
            if (!g)
                continue;
            // True for groups that side with the government, whichever side is protesting.
            const bool allied = g->Allegiance && g->Allegiance->IsGovernment;
            // The chance in percent. With influence 10 and manpower 11, a march reaches a
            // government group at 5 * 10 + 11 = 61 and a rally at 3 * 10 + 11 = 41. A vigil uses
            // 41 for any group, while marches and rallies give groups outside the government 0.
            if (SelectedOption == kMarch && allied)
                c = 5 * static_cast<int64_t>(g->GenPopInfluence) + Allocated_Manpower;
            else if (SelectedOption == kVigil || (SelectedOption == kMassRally && allied))
                c = 3 * static_cast<int64_t>(g->GenPopInfluence) + Allocated_Manpower;
            else
                c = 0;
            // The draw is 0 to 99, so a chance of 41 wins on 0 to 40, and 100 or more cannot fail.
            // It is made even when the chance is 0; skipping it would shift the random numbers
            // that follow.
            const int32_t draw = crt::rand() % 100;
            if (draw < c) {
                if (opponent)
                    LegitimacyOf(g, *opponent, -1);
                g->IncEnthusiasm(1);
                g->IncFear(-1);
            }
            // Members are reached one by one, whether or not the group was.
            if (!game)
                continue;
            for (Character* ch : game->Characters) {
                if (!ch || ch->MemberOf != g)
                    continue;
                const int32_t roll = crt::rand() % 100;
                if (roll >= c)
                    continue;
                // Set when a member or the neighbourhood is reached, but not for the group itself.
                // ChooseConsequenceTag uses it to pick the consequence.
                bRegimeHit = true;
                if (opponent)
                    ch->IncSupportLevel(*opponent, model::kSupportLegitimacy, -1, true);
                ch->IncEnthusiasm(1);
                ch->IncFear(-1);
            }
        }
        if (Neighborhood* n = b->GetNeighborhood()) {
            const int32_t draw = crt::rand() % 100;
            if (draw < c) {
                bRegimeHit = true;
                if (opponent)
                    n->IncSupport(*opponent, -1);
                n->IncEnthusiasm(1);
                n->IncFear(-1);
            }
        }
    }

    // The source's group gains here and again in the loop below if it belongs to the alliance:
    // enthusiasm +1 and +2, fear -1 twice.
    if (Character* source = my_SourceCharacter; source && source->MemberOf) {
        Group* own = source->MemberOf;
        if (my_Alliance)
            LegitimacyOf(own, my_Alliance->Name, 1);
        own->IncEnthusiasm(1);
        own->IncFear(-1);
    }
    if (!my_Alliance || !game)
        return;
    for (Group* g : game->Groups) {
        if (g && g->Allegiance == my_Alliance) {
            g->IncEnthusiasm(2);
            g->IncFear(-1);
        }
    }
    // Every place in the country where the alliance already leads the regime.
    auto lift = [&](Neighborhood* place) {
        // A tie does not count as leading. If the alliance is the regime itself, both sides of the
        // comparison are the same figure and no place is lifted.
        if (!place || place->GetSupport(my_Alliance->Name) <= place->GetSupport(game->RegimeName))
            return;
        place->IncSupport(my_Alliance->Name, 1);
        place->IncEnthusiasm(1);
        place->IncFear(-1);
    };
    for (Neighborhood* n : game->Neighborhoods)
        lift(n);
    for (Region* r : game->Regions)
        lift(r);
}

void Tactic_Demonstration::StartProtestVignette()
{
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    // A non-zero handle means the start scene was already accepted, so later execution days do not
    // start another.
    if (!game || !game->bVignettesEnabled || ActiveVignette != 0 || !b)
        return;
    if (SelectedOption != kVigil && SelectedOption != kMarch && SelectedOption != kMassRally)
        return;

    model::SceneRequest scene;
    FillOutcome(*this, scene);
    const Character* leader = my_Alliance ? my_Alliance->Leader : nullptr;
    // A march takes the margin and looks for a response in the neighbourhood. The standing forms
    // need a scene point and the crowd's mood, and look for a response at the building.
    if (SelectedOption == kMarch) {
        scene.sceneClass = "CMarchVignette";
        PlaceAtBuilding(*b, scene);
        scene.margin = SuccessMargin;
        MatchRegimeAnswer(game, b, TargetNeighborhood, true, scene);
    } else {
        const bool vigil = SelectedOption == kVigil;
        scene.sceneClass = vigil ? "CVigilVignette" : "CRallyVignette";
        PlaceAtPoint(*this, *b, vigil ? "GATHERPOINT01" : "MOVSPEAKER01", scene);
        FillCrowd(game, scene);
        MatchRegimeAnswer(game, b, TargetNeighborhood, false, scene);
    }
    if (SelectedOption != kVigil && leader)
        scene.speaker = !leader->Sex;
    FillAllianceGroups(my_Alliance, scene);
    scene.newsCrew = family_terms::HasNewsCrew(game);

    model::SceneHandle handle = 0;
    // The handle is kept only if the scene was accepted. After a refusal it stays 0, and the next
    // execution day tries again.
    if (tactic_links::StartScene(*this, b, scene, handle))
        ActiveVignette = handle;
}

void Tactic_Demonstration::StartAftermathVignette()
{
    GameData* game = my_GameData;
    if (!game || !game->bVignettesEnabled)
        return;
    Building* b = TargetBuilding;
    // A peaceful failure has nothing to show afterwards, so the start scene is stopped and its
    // handle dropped.
    if (!bSucceeded && !bTacticSupressed && !bTurnedViolent && !bRegimeViolence) {
        tactic_links::StopScene(*this, b, ActiveVignette);
        ActiveVignette = 0;
        return;
    }
    // The aftermath takes its place from the start scene, so without a handle there is nowhere to
    // play it.
    if (ActiveVignette == 0 || !b)
        return;
    if (SelectedOption != kVigil && SelectedOption != kMarch && SelectedOption != kMassRally)
        return;

    // Played where the start scene plays; the grid refuses when it no
    // longer runs that scene, and then there is no aftermath.
    model::SceneRequest scene;
    scene.place = model::SceneRequest::Place::SameAs;
    scene.sameAs = ActiveVignette;
    scene.buildingName = b->Name;
    scene.label3D = b->Label3D;
    FillOutcome(*this, scene);
    scene.casualties = casnum;
    FillCrowd(game, scene);
    if (SelectedOption == kMarch) {
        scene.sceneClass = "CMarchAftermathVignette";
        scene.margin = SuccessMargin;
        MatchRegimeAnswer(game, b, TargetNeighborhood, true, scene);
    } else {
        scene.sceneClass = SelectedOption == kVigil ? "CVigilAftermathVignette" : "CRallyAftermathVignette";
        MatchRegimeAnswer(game, b, TargetNeighborhood, false, scene);
        FillAllianceGroups(my_Alliance, scene);
    }
    scene.newsCrew = family_terms::HasNewsCrew(game);
    // Must follow FillOutcome and MatchRegimeAnswer: the text depends on the lethal flag set
    // there.
    SetSceneText(*this, scene);

    model::SceneHandle handle = 0;
    // The aftermath's handle is not stored, as nothing here refers to that scene again.
    tactic_links::StartScene(*this, b, scene, handle);
}

void Tactic_Demonstration::OnFinish()
{
    // Runs first, while ActiveVignette and the outcome flags still describe the protest.
    StartAftermathVignette();
    Building* b = TargetBuilding;
    if (b)
        b->bUnderAttack = false;
    if (!bSucceeded) {
        if (my_SourceCharacter)
            my_SourceCharacter->IncEnthusiasm(-2);
        if (my_Group)
            my_Group->IncEnthusiasm(-2);
    }
    // Only a disruption recorded for this alliance is lifted; one caused by another alliance
    // stays.
    if (b && b->IsDisrupted && b->DisruptingAlliance == my_Alliance)
        b->ClearDisruption();
}

bool Tactic_Demonstration::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

void Tactic_Demonstration::ChooseConsequenceTag()
{
    if (bSucceeded)
        ChooseSuccessConsequence(bRegimeHit ? 0 : 1);
}

// ================================================================ Concert

// 1 is the only version; it saves nothing beyond the base.
TACTIC_IMPLEMENT(Tactic_Organize_Concert, 1)

namespace {

constexpr int32_t kUniversity = 2;
constexpr int32_t kTownSquare = 8;

// Shared by IsValidTarget and FilterTargetBuilding so that both accept the same places. Null is
// refused, which also covers a target that is not a building, since the dynamic_cast then yields
// null.
bool IsConcertPlace(const Building* b)
{
    return b && (b->Category == kUniversity || b->Category == kTownSquare);
}

}  // namespace

Tactic_Organize_Concert::Tactic_Organize_Concert()
{
    InitDefaults();
    DisplayName = "Organize Concert";
    Description = "Organize a Concert.";
    TotalDays = DaysLeft = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsBuilding = true;
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 6;
    // Visibility 2 makes a successful concert count among the visible successes that ease a later
    // mass protest.
    Visibility = 2;
    ViolenceLevel = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 10;
    ExecDaysLimit = 14;
    MethodClass = 3;
    PrepBonus = 0;
    SelectedLogOption = 0;
}

bool Tactic_Organize_Concert::StartVignette() { return true; }

bool Tactic_Organize_Concert::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Organize_Concert::IsValidTarget(ZQSerializeBase* target, Character*)
{
    return IsConcertPlace(dynamic_cast<Building*>(target));
}

bool Tactic_Organize_Concert::FilterTargetBuilding(Building* building) { return IsConcertPlace(building); }

void Tactic_Organize_Concert::ComputeAllocation()
{
    // Preparation raises the money here, not the manpower: cost 10 with 3 days gives 13.
    // GetDifficulty does not look at this sum; preparation helps there through PrepBonus.
    Allocated_Money = Saturate(static_cast<int64_t>(Cost_Money) + PrepDaysLeft);
}

int32_t Tactic_Organize_Concert::GetTrainingFactor()
{
    const Group* g = my_Group;
    if (!g)
        return 0;
    return g->TrainingOppSupport == 0 ? -1 : (g->TrainingOppSupport > 4 ? 1 : 0);
}

int32_t Tactic_Organize_Concert::GetSkillFactor()
{
    if (!my_SourceCharacter)
        return 0;
    // Organization 0 gives -1, 1 gives 1 and 2 gives 3. Unlike the protest's factor there is no
    // cap.
    return 2 * my_SourceCharacter->GetSkillLevel("Organization") - 1;
}

bool Tactic_Organize_Concert::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Organize_Concert::GetDifficulty()
{
    GameData* game = my_GameData;
    const Character* c = my_SourceCharacter;
    int64_t d = 10;
    if (game && TargetBuilding) {
        // The base of 10 moves with the local balance: regime 60 against movement 40 gives 30, and
        // the reverse gives -10.
        if (const Neighborhood* n = TargetBuilding->GetNeighborhood())
            d = 10 + static_cast<int64_t>(n->GetSupport(game->RegimeName)) - n->GetSupport(game->MovementName);
    }
    if (game)
        d -= game->GetStatusQuoPolicy(8);
    d -= 5 * static_cast<int64_t>(Skill(c, "Organization"));
    d += UsePenalty("Organize Concert", 7);
    // Enthusiasm 5 is neutral; 8 takes off 3 points and 2 adds 3. A source without a group skips
    // this term.
    if (c && c->MemberOf)
        d += 5 - static_cast<int64_t>(c->Enthusiasm);
    if (my_Group)
        d -= my_Group->TrainingOppSupport;
    d -= PrepBonus;
    return Saturate(d);
}

void Tactic_Organize_Concert::DailyExecute()
{
    if (PrepDaysLeft != 0) {
        // Each preparation day counts without a roll, unlike the protest, where the day has to be
        // won.
        ++PrepBonus;
        return;
    }
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = true;
    RegimeRespond();
    // A day with a response or violence is lost; the concert goes on.
    if (bTurnedViolent || bRegimeResponds || bRegimeViolence)
        return;
    if (!TestSuccess())
        return;
    SetSucceeded(true);

    GameData* game = my_GameData;
    if (!game)
        return;
    Neighborhood* n = TargetBuilding ? TargetBuilding->GetNeighborhood() : nullptr;
    // The local effects need the movement to lead strictly; on a tie only the alliance-wide
    // effects below apply.
    if (n && n->GetSupport(game->RegimeName) < n->GetSupport(game->MovementName)) {
        // At enthusiasm 10 the reward goes into lowering fear instead. The groups below follow the
        // same pattern.
        if (n->Enthusiasm == 10)
            n->IncFear(-2);
        else
            n->IncEnthusiasm(2);
        const PoliticalOrg* regime = game->FindPoliticalOrg(game->RegimeName);
        const PoliticalOrg* movement = game->FindPoliticalOrg(game->MovementName);
        for (Building* b : n->Buildings) {
            if (!b)
                continue;
            for (Group* g : b->PresentGroups) {
                if (!g)
                    continue;
                // Groups with no allegiance are included as well; only those of the regime are
                // left out.
                if (g->Allegiance != regime) {
                    if (g->Enthusiasm < 10)
                        g->IncEnthusiasm(4);
                    else
                        g->IncFear(-2);
                    const int32_t draw = crt::rand() % 100;
                    // SuccessMargin serves as a percentage: a margin of 30 brings a new character
                    // on draws 0 to 29, and zero or less brings none.
                    if (draw < SuccessMargin)
                        game->SpawnCharacter(g, false);
                }
                // A movement group is treated twice.
                if (movement && g->Allegiance == movement) {
                    // Enthusiasm is read again after the first treatment, so a group that has just
                    // reached 10 also loses fear here. With a margin of 30, the two draws give 1 -
                    // 0.7 * 0.7 = 51 percent for at least one new character.
                    if (g->Enthusiasm == 10)
                        g->IncFear(-2);
                    const int32_t draw = crt::rand() % 100;
                    if (draw < SuccessMargin)
                        game->SpawnCharacter(g, false);
                }
            }
        }
    }
    // These gains do not depend on the neighbourhood. A group and its members are raised
    // separately, each by their own allegiance.
    if (my_Alliance) {
        for (Group* g : game->Groups) {
            if (g && g->Allegiance == my_Alliance)
                g->IncEnthusiasm(4);
        }
        for (Character* ch : game->Characters) {
            if (ch && ch->Allegiance == my_Alliance)
                ch->IncEnthusiasm(4);
        }
    }
    game->AddRegimeFocusBonus(1.0f);
}

void Tactic_Organize_Concert::OnFinish()
{
    if (!bSucceeded) {
        if (Character* source = my_SourceCharacter) {
            source->IncEnthusiasm(-2);
            if (source->MemberOf)
                source->MemberOf->IncEnthusiasm(-2);
        }
    }
    if (TargetBuilding)
        TargetBuilding->bUnderAttack = false;
    // Both scenes start here at the finish, so they show the final outcome rather than that of a
    // single day.
    StartConcertVignettes();
}

void Tactic_Organize_Concert::StartConcertVignettes()
{
    GameData* game = my_GameData;
    Building* b = TargetBuilding;
    if (!game || !game->bVignettesEnabled || !b)
        return;

    model::SceneRequest concert;
    concert.sceneClass = "CConcertVignette";
    PlaceAtPoint(*this, *b, "STAGE01", concert);
    FillOutcome(*this, concert);
    concert.margin = SuccessMargin;
    concert.newsCrew = family_terms::HasNewsCrew(game);
    // Filled in before the request is copied, so that the aftermath inherits the lethal flag its
    // text depends on.
    MatchRegimeAnswer(game, b, TargetNeighborhood, false, concert);
    model::SceneHandle handle = 0;
    // The aftermath is tied to this scene's handle, so a refused concert scene means no aftermath
    // either.
    if (!tactic_links::StartScene(*this, b, concert, handle))
        return;

    model::SceneRequest after = concert;
    after.sceneClass = "CConcertAftermathVignette";
    after.casualties = casnum;
    after.place = model::SceneRequest::Place::SameAs;
    after.sameAs = handle;
    // The copy may carry the stage marker, which has no use once the place is taken from the
    // running scene.
    after.marker.clear();
    if (!VignetteSets.empty()) {
        // SetSceneText asks for the record of the selected option, so option 0 is forced here.
        // This changes the tactic itself, not just the scene.
        SelectedOption = 0;
        SetSceneText(*this, after);
    }
    model::SceneHandle second = 0;
    tactic_links::StartScene(*this, b, after, second);
}

bool Tactic_Organize_Concert::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

void Tactic_Organize_Concert::ChooseConsequenceTag()
{
    if (!bSucceeded || !my_GameData || !TargetBuilding)
        return;
    // Support is read when the tag is chosen, not when the concert succeeded. Without a
    // neighbourhood no consequence is chosen.
    const Neighborhood* n = TargetBuilding->GetNeighborhood();
    if (!n)
        return;
    const GameData* game = my_GameData;
    // Consequence 1 is for a place where the regime leads; a tie counts with the movement and
    // gives 0.
    ChooseSuccessConsequence(n->GetSupport(game->MovementName) < n->GetSupport(game->RegimeName) ? 1 : 0);
}
