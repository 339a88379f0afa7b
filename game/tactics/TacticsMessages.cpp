// The alliance's message and its publications: Craft Message sets the quality
// the other communication tactics read, Publish Newspaper and Distribute
// Literature carry a policy argument to the groups of a place.
#include <algorithm>
#include <set>

#include "Building.h"
#include "Character.h"
#include "CommunicationRules.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "TacticRuleHelpers.h"
#include "TacticsCommunication.h"
#include "TacticsFamilyTerms.h"
#include "ZQArchive.h"
#include "platform/crt/CrtRand.h"

using comm_rules::MemberGroup;
using comm_rules::MessageTerm;
using comm_rules::StatusQuo;
using family_terms::Skill;
using family_terms::SkillCount;
using family_terms::SkillRating;
using family_terms::TrainingRating;
using tactic_rules::Saturate;

namespace {

constexpr int32_t kCategoryMedia = 9;
constexpr int32_t kMaxQuality = 10;

// Looks at the tactic under way and at the queued ones, but not at finished ones, so a completed
// message does not block a new one.
bool HasTacticNamed(const Character& c, const std::string& name)
{
    if (c.CurrentTactic && c.CurrentTactic->DisplayName == name)
        return true;
    return std::any_of(c.TacticQueue.begin(), c.TacticQueue.end(),
                       [&](const Tactic* t) { return t && t->DisplayName == name; });
}

// The groups present in each building of the list, once per building.
template <class Fn>
void ForEachGroupIn(const std::vector<Building*>& buildings, Fn&& fn)
{
    // No record of visited groups is kept: a group present in three listed buildings gets the
    // callback three times, and with it three doses of a publication's effect.
    for (Building* b : buildings) {
        if (!b)
            continue;
        for (Group* g : b->PresentGroups) {
            if (g)
                fn(*g);
        }
    }
}

}  // namespace

// ================================================================ Craft Message

// 1 adds nothing of its own.
// 2 adds m_bLowIdle.
TACTIC_IMPLEMENT(Tactic_Craft_Message, 2)

Tactic_Craft_Message::Tactic_Craft_Message()
{
    InitDefaults();
    // IsValidSource compares this name with the tactics of every other character, so it serves as
    // a key as well as a label.
    DisplayName = "Craft Message";
    Description = "default";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = Allocated_Manpower = 1;
    Visibility = 1;
    CommunicationRequirement = 1;
    PersuasionTime = 1;
    EnthusiasmCost = 0;
    ViolenceLevel = 0;
    MethodClass = 3;
    bPlayerUsable = true;
    bAIUsable = false;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = true;
    bEndsOnJail = true;
    bEndsOnDeath = true;
}

bool Tactic_Craft_Message::StartVignette() { return true; }

bool Tactic_Craft_Message::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Data of version 1 has no such field; for it the flag keeps the value it already had.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLowIdle, "m_bLowIdle");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Craft_Message::IsValidSource(Character* source)
{
    GameData* game = my_GameData;
    if (!source || !source->Allegiance)
        return false;
    // The regime's own people cannot craft a message; this tactic belongs to the other sides.
    if (game && source->Allegiance == game->FindPoliticalOrg(game->RegimeName))
        return false;
    if (!game)
        return true;
    // One message at a time in the whole game, apart from the candidate's own.
    return std::none_of(game->Characters.begin(), game->Characters.end(), [&](const Character* c) {
        return c && c != source && HasTacticNamed(*c, DisplayName);
    });
}

// Each run counts its quality from 0, so an earlier run's points do not carry over.
void Tactic_Craft_Message::OnStart() { m_messageQuality = 0; }

bool Tactic_Craft_Message::TestSuccess() { return RollSuccess(GetDifficulty()); }

// Each passed test adds one point, up to 10, and a failed one takes nothing away: passes on three
// days out of five leave a quality of 3. One pass is enough for the tactic as a whole to succeed.
void Tactic_Craft_Message::DailyExecute()
{
    if (!TestSuccess())
        return;
    SetSucceeded(true);
    m_messageQuality = std::min(m_messageQuality + 1, kMaxQuality);
}

// Starts from 15 and adjusts for the alliance's breadth, its distance from the public's policies,
// the source's skills, the state of free expression, idle helpers and the group's political
// training. Alliance terms drop out without an alliance, and the idle count needs game data too.
int32_t Tactic_Craft_Message::GetDifficulty()
{
    GameData* game = my_GameData;
    const PoliticalOrg* alliance = my_Alliance;
    int64_t d = 15;
    if (alliance) {
        // A set, because it is variety that counts: groups of categories 2, 2 and 9 lower the
        // difficulty by 2, not by 3. Categories outside 1 to 19 are ignored.
        std::set<int32_t> categories;
        for (const Group* g : alliance->MemberGroups) {
            if (g && g->Category >= 1 && g->Category <= 19)
                categories.insert(g->Category);
        }
        d -= static_cast<int64_t>(categories.size());
        const Group* publicGroup = game ? game->GenPublic : nullptr;
        d += alliance->CountPolicyDisagreements(publicGroup);
        d += alliance->CountKeyPolicyDisagreements(publicGroup);
    }
    d -= 4 * static_cast<int64_t>(SkillCount(*this, {"Empathy", "Intelligence", "Charisma", "Writing", "Creativity"}));
    // Vision is kept out of the list above because it weighs 10 where the others weigh 4.
    d -= 10 * static_cast<int64_t>(Skill(*this, "Vision"));
    if (alliance) {
        for (const Group* g : alliance->MemberGroups) {
            // Media groups help twice: their category counts once among the distinct ones above,
            // and each of them also takes off its influence on the public.
            if (g && g->Category == kCategoryMedia)
                d -= g->GenPopInfluence;
        }
    }
    // The term is zero at a status quo of 5; a lower value makes the message harder to craft, a
    // higher one easier.
    d += 5 - static_cast<int64_t>(StatusQuo(*this, comm_rules::kPolicyExpression));
    if (alliance && game) {
        const auto idle = std::count_if(game->Characters.begin(), game->Characters.end(), [&](const Character* c) {
            return c && c->Allegiance == alliance && c->Status == model::kStatusFree;
        });
        // Every free character of the alliance takes off one point, so six of them lower the
        // difficulty by 6.
        d -= idle;
        // A side effect of computing the difficulty: four or more free characters clear the flag,
        // and this method does not set it again if their number falls later.
        if (idle >= 4)
            m_bLowIdle = false;
    }
    // Without a group nothing is added, whereas a group with no training adds the full 5.
    if (my_Group)
        d += 5 - static_cast<int64_t>(my_Group->TrainingRegPolitical);
    return Saturate(d);
}

void Tactic_Craft_Message::OnFinish()
{
    // The alliance keeps the best message it ever crafted.
    if (my_Alliance && m_messageQuality > my_Alliance->MessageEffectiveness)
        my_Alliance->MessageEffectiveness = m_messageQuality;
}

void Tactic_Craft_Message::ChooseConsequenceTag()
{
    if (!bSucceeded || !my_Alliance)
        return;
    const int32_t quality = my_Alliance->MessageEffectiveness;
    // The tag grades the alliance's best message, not this run's: a run of quality 2 in an
    // alliance that already holds 8 still picks 2. Finish uses the same bounds, so the two must be
    // changed together.
    ChooseSuccessConsequence(quality <= 3 ? 0 : (quality <= 6 ? 1 : 2));
}

// The order matters: OnFinish may raise the alliance's MessageEffectiveness, which both the
// consequence and the posted tag then read. A failed run posts the general outcome message instead
// of a quality tag.
void Tactic_Craft_Message::Finish()
{
    tactic_rules::CurrentTacticScope scope(*this);
    OnFinish();
    ChooseConsequenceTag();
    // The finish day is what the recent-use queries read once the character
    // files the tactic among its finished ones.
    DateFinished = tactic_rules::Today(*this);
    if (!bSucceeded) {
        PostOutcomeMessage();
        return;
    }
    if (!my_Alliance)
        return;
    const int32_t quality = my_Alliance->MessageEffectiveness;
    const char* tag = quality >= 7 ? "CRFT MSG HIGH QUALITY" : (quality >= 4 ? "CRFT MSG AVG QUALITY" : "CRFT MSG LOW QUALITY");
    tactic_rules::PostTacticMessage(*this, tag);
}

int32_t Tactic_Craft_Message::GetTrainingFactor()
{
    return my_Group ? TrainingRating(my_Group->TrainingRegPolitical) : 0;
}

int32_t Tactic_Craft_Message::GetSkillFactor()
{
    // The same six skills that lower the difficulty in GetDifficulty; a skill changed there needs
    // the same change here for the rating to match the roll.
    return SkillRating(*this, {"Writing", "Vision", "Empathy", "Creativity", "Charisma", "Intelligence"});
}

bool Tactic_Craft_Message::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}

// ================================================================ Publish Newspaper

// 1 is the only version; it adds bRegimeHit.
TACTIC_IMPLEMENT(Tactic_Publish_Newspaper, 1)

Tactic_Publish_Newspaper::Tactic_Publish_Newspaper()
{
    InitDefaults();
    DisplayName = "Publish Newspaper";
    Description = "default";
    TotalDays = DaysLeft = 1;
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 10;
    Visibility = 2;
    CommunicationRequirement = 1;
    PersuasionTime = 14;
    EnthusiasmCost = 1;
    ViolenceLevel = 0;
    MethodClass = 5;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    bTargetsCity = true;
    TargetType = model::kTargetRegion;
    bPlayerUsable = true;
    bAIUsable = false;
    bStopsUnderHouseArrest = true;
    bStopsWhenCleared = false;
    bEndsOnJail = true;
    bEndsOnDeath = true;
}

bool Tactic_Publish_Newspaper::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bRegimeHit, "bRegimeHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Publish_Newspaper::IsValidSource(Character* source) { return source && (source->LeaderOf || source->MemberOf); }

// A whole region costs twice as much as a neighbourhood or a city; the 10 equals the cost set in
// the constructor.
void Tactic_Publish_Newspaper::ComputeAllocation() { Allocated_Money = Allocated_Manpower = TargetRegion ? 20 : 10; }

bool Tactic_Publish_Newspaper::TestSuccess() { return RollSuccess(GetDifficulty()); }

int32_t Tactic_Publish_Newspaper::GetDifficulty()
{
    // A source without a member group (a leader that is no member) counts 0
    // for the group's training and influence.
    const Group* member = MemberGroup(*this);
    // Preparation is a matter of writing and training only. A member group with a
    // TrainingOppSupport of 4 and a source without Writing give 15 - 4 = 11; place, past use and
    // message play no part yet.
    if (PrepDaysLeft > 0)
        return Saturate(15 - 10 * static_cast<int64_t>(Skill(*this, "Writing")) -
                        (member ? member->TrainingOppSupport : 0));

    GameData* game = my_GameData;
    const PoliticalOrg* alliance = my_Alliance;
    // Every test passed during preparation makes the execution one point easier.
    int64_t d = 15 - static_cast<int64_t>(PrepBonus);
    auto placeTerm = [&](const Neighborhood& p, int64_t literacyTerm) {
        // Fear and support for the regime make a place harder to reach; support for the alliance
        // and enthusiasm make it easier. The literacy term comes from the caller because its scale
        // differs by kind of place.
        int64_t t = static_cast<int64_t>(p.Fear) + (game ? p.GetSupport(game->RegimeName) : 0);
        if (alliance)
            t -= p.GetSupport(alliance->Name);
        return t + literacyTerm - p.Enthusiasm;
    };
    if (const Region* r = TargetRegion) {
        // A region's literacy is measured against 10, a neighbourhood's against 5: a literacy of 6
        // adds 8 for a region but takes off 2 for a neighbourhood.
        d += placeTerm(*r, 2 * (10 - static_cast<int64_t>(r->Literacy)));
    } else if (const Neighborhood* n = TargetNeighborhood) {
        d += placeTerm(*n, 2 * (5 - static_cast<int64_t>(n->Literacy)));
    } else if (TargetCity && game) {
        // Each value weighted by the neighbourhood's share of the population,
        // every product truncated before it is added.
        int64_t f = 0, g = 0, a = 0, e = 0, l = 0, w = 0;
        comm_rules::ForEachNeighborhoodOf(*this, TargetCity, [&](const Neighborhood& n) {
            const float p = n.PercentOfPopulation;
            f += model::TruncToInt(static_cast<float>(n.Fear) * p);
            g += model::TruncToInt(static_cast<float>(n.GetSupport(game->RegimeName)) * p);
            if (alliance)
                a += model::TruncToInt(static_cast<float>(n.GetSupport(alliance->Name)) * p);
            e += model::TruncToInt(static_cast<float>(n.Enthusiasm) * p);
            l += model::TruncToInt(static_cast<float>(n.Literacy) * p);
            w += model::TruncToInt(p);
        });
        // Guards the division: a city without counted population adds nothing. With shares of 30
        // and 70 and fears of 5 and 8, f is 150 + 560 = 710 and w is 100, so fear adds 7. The
        // averages drop their fractions separately.
        if (w > 0)
            d += f / w + g / w - a / w + 2 * (5 - l / w) - e / w;
    }
    if (member)
        d -= member->GenPopInfluence;
    d += UsePenalty(DisplayName, 14);
    d -= 2 * static_cast<int64_t>(SkillCount(*this, {"Vision", "Organization", "Intelligence"}));
    d += MessageTerm(*this);
    return Saturate(d);
}

void Tactic_Publish_Newspaper::DailyExecute()
{
    // Preparation days only collect PrepBonus; no group is reached and success is not set until a
    // test passes after them.
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    if (!TestSuccess())
        return;
    SetSucceeded(true);

    GameData* game = my_GameData;
    PoliticalOrg* alliance = my_Alliance;
    const PoliticalOrg* regime = game ? game->FindPoliticalOrg(game->RegimeName) : nullptr;
    const int32_t strength = my_SourceCharacter ? my_SourceCharacter->GetPersuasionStrength() : 0;
    auto reach = [&](Group& g) {
        // If no regime organisation is found, every group takes this branch and is reached without
        // a draw.
        if (!regime || g.Allegiance != regime) {
            if (alliance)
                g.MovePolicyTowardsAlliance(TargetPolicy, alliance->PolicyPreferences, strength, true, alliance);
            return;
        }
        // A regime group is reached against its support: never at 10, half
        // the time at 0.
        const float support = g.GetSupportLevel(game->RegimeName);
        // Drawn only for groups of the regime, once for each building they are met in. At a
        // support of 4 the limit is (10 - 4) * 5 = 30, so draws 0 to 29 reach the group.
        const int32_t draw = crt::rand() % 100;
        if (draw < model::TruncToInt((10.0f - support) * 5.0f)) {
            // Set even when there is no alliance to move the policy towards; ChooseConsequenceTag
            // reads it to tell whether the paper got through to the regime's own groups.
            bRegimeHit = true;
            if (alliance)
                g.MovePolicyTowardsAlliance(TargetPolicy, alliance->PolicyPreferences, strength, true, alliance);
        }
    };
    // Region, neighbourhood, city: the same precedence as in GetDifficulty, so the place that was
    // rolled against is the place that is reached.
    if (Region* r = TargetRegion)
        ForEachGroupIn(r->Buildings, reach);
    else if (Neighborhood* n = TargetNeighborhood)
        ForEachGroupIn(n->Buildings, reach);
    else if (TargetCity)
        comm_rules::ForEachNeighborhoodOf(*this, TargetCity, [&](Neighborhood& n) { ForEachGroupIn(n.Buildings, reach); });
}

void Tactic_Publish_Newspaper::OnFinish()
{
    // Only failure has a price here; a success has already had its effect in DailyExecute.
    if (!bSucceeded)
        comm_rules::ChangeHeart(*this, -2);
}

void Tactic_Publish_Newspaper::ChooseConsequenceTag()
{
    if (bSucceeded)
        ChooseSuccessConsequence(bRegimeHit ? 0 : 1);
}

int32_t Tactic_Publish_Newspaper::GetTrainingFactor()
{
    return my_Group ? TrainingRating(my_Group->TrainingOppSupport) : 0;
}

int32_t Tactic_Publish_Newspaper::GetSkillFactor()
{
    return SkillRating(*this, {"Writing", "Vision", "Organization", "Intelligence"});
}

bool Tactic_Publish_Newspaper::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = bSucceeded ? 1 : 0;
    urgent = false;
    return true;
}

// ================================================================ Distribute Literature

// 1 adds nothing of its own.
// 2 adds bPolicyHit.
TACTIC_IMPLEMENT(Tactic_Literature, 2)

Tactic_Literature::Tactic_Literature()
{
    InitDefaults();
    // Also a key: DailyExecute finds earlier failed runs by this name, and UsePenalty receives it.
    // Runs that carry another name would no longer count.
    DisplayName = "Distribute Literature";
    Description =
        "Literature includes books, pamphlets, flyers, posters - any written material that is "
        "distributed on a large scale. Take the political climate into account when deciding "
        "whether to be covert or overt, what changes in policy you wish to encourage, and what "
        "tone your message will take. ";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 10;
    Visibility = 2;
    CommunicationRequirement = 1;
    PersuasionTime = 2;
    EnthusiasmCost = 1;
    ViolenceLevel = 0;
    MethodClass = 5;
    bTargetsBuilding = true;
    bTargetsRegion = true;
    bTargetsNeighborhood = true;
    TargetType = model::kTargetBuilding;
    bPlayerUsable = true;
    bAIUsable = false;
    bStopsUnderHouseArrest = false;
    bStopsWhenCleared = false;
    bEndsOnJail = false;
    bEndsOnDeath = false;
    PrepDaysLeft = 10;
    PrepDaysLimit = 7;
    AIPrepTime = 3;
    MinimumFocus = 1;
    Prestige = 0;
    PrepBonus = 0;
    bChoosesTargetPolicy = true;
}

bool Tactic_Literature::StartVignette() { return true; }

bool Tactic_Literature::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool Tactic_Literature::IsValidSource(Character* source)
{
    // Stricter than the newspaper: a leader who is not a member of a group does not qualify, and
    // the member's allegiance must be that of the group.
    return source && source->MemberOf && source->MemberOf->Allegiance == source->Allegiance;
}

bool Tactic_Literature::TestSuccess()
{
    if (PrepDaysLeft > 0) {
        // A source without a member group has no training to count.
        const Group* member = MemberGroup(*this);
        // Skill in writing lowers the base from 15 to 5. With a TrainingOppSupport of 3 the
        // preparation difficulty is 2 for a writer and 12 for anyone else.
        const int64_t base = Skill(*this, "Writing") ? 5 : 15;
        return RollSuccess(Saturate(base - (member ? member->TrainingOppSupport : 0)));
    }
    return RollSuccess(GetDifficulty());
}

int32_t Tactic_Literature::GetDifficulty()
{
    int64_t d = 15 - static_cast<int64_t>(PrepBonus);
    // A building is judged by the climate of its neighbourhood. The region is the last resort, and
    // with no place at all the climate terms are left out.
    const Neighborhood* place = TargetNeighborhood;
    if (!place && TargetBuilding)
        place = TargetBuilding->GetNeighborhood();
    if (!place)
        place = TargetRegion;
    if (place) {
        // Fear counts double here, and support for the regime is not considered, unlike in the
        // newspaper's difficulty.
        d += 2 * static_cast<int64_t>(place->Fear) - place->Enthusiasm;
        if (my_Alliance)
            d -= place->GetSupport(my_Alliance->Name);
    }
    if (my_Group)
        d -= my_Group->GenPopInfluence;
    // Spread over a whole place, not handed out at one building.
    if (TargetNeighborhood || TargetRegion)
        d += 10;
    d += UsePenalty(DisplayName, 14);
    d -= 2 * static_cast<int64_t>(SkillCount(*this, {"Organization", "Empathy", "Street Smarts"}));
    d += MessageTerm(*this);
    return Saturate(d);
}

void Tactic_Literature::DailyExecute()
{
    if (PrepDaysLeft > 0) {
        if (TestSuccess())
            ++PrepBonus;
        return;
    }
    GameData* game = my_GameData;
    Character* source = my_SourceCharacter;
    PoliticalOrg* alliance = my_Alliance;
    // The source risks arrest on the first execution day only, and before the test, so a failed
    // distribution carries the risk too. Free expression at 6 or more removes it, as does
    // belonging to the regime's side; a source without an alliance does run it.
    if (game && source && game->DayCount == ExecStartingDay &&
        StatusQuo(*this, comm_rules::kPolicyExpression) < 6 && (!alliance || alliance != game->GetRegimeOrg()))
        RiskArrest(source, 0);
    if (!TestSuccess())
        return;
    SetSucceeded(true);

    // The chance that the literature has an effect on the groups. PrepBonus 4 and Vision 1 give
    // 30, two earlier failures bring it down to 20, and a literacy of 7 lifts it back to 30, so
    // draws 0 to 29 pass.
    int64_t chance = 5 * static_cast<int64_t>(PrepBonus) + 10 * static_cast<int64_t>(Skill(*this, "Vision"));
    if (game && source) {
        // Every failed distribution of the side makes people warier.
        for (const Character* c : game->Characters) {
            if (!c || c->Allegiance != source->Allegiance)
                continue;
            for (const Tactic* t : c->CompletedTactics) {
                if (t && t->DisplayName == DisplayName && !t->bSucceeded)
                    chance -= 5;
            }
        }
    }
    // Literacy is neutral at 5 and shifts the chance by 5 for each point either way. A target that
    // is a single building gets no literacy term.
    if (const Neighborhood* p = TargetNeighborhood ? TargetNeighborhood : TargetRegion)
        chance += 5 * (static_cast<int64_t>(p->Literacy) - 5);

    const int32_t draw = crt::rand() % 100;
    // The chance needs no limits: at 0 or below every draw ends here, at 100 or above none does.
    // The tactic already counts as a success at this point, but no group is touched.
    if (draw >= chance) {
        ChooseSuccessConsequence(0);
        return;
    }
    ChooseSuccessConsequence(1);
    if (!alliance)
        return;
    const int32_t strength = source ? source->GetPersuasionStrength() : 0;
    const int32_t position = alliance->GetPolicyPreference(TargetPolicy);
    const auto policy = static_cast<size_t>(TargetPolicy);
    auto treat = [&](Group& g) {
        // The range is tested before the element is read, so a TargetPolicy of -1 does not index
        // the list. A policy outside the list counts as disagreement.
        const bool agrees = TargetPolicy >= 0 && policy < g.PolicyPreferences.size() &&
                            g.PolicyPreferences[policy] == position;
        if (agrees) {
            // A group that already shares the alliance's position has no policy to shift, so it
            // gives legitimacy to the alliance and withdraws it from the regime instead.
            g.IncSupportLevel(alliance->Name, model::kSupportLegitimacy, 1, true);
            if (game)
                g.IncSupportLevel(game->RegimeName, model::kSupportLegitimacy, -1, true);
        } else {
            bPolicyHit = true;
            g.MovePolicyTowardsAlliance(TargetPolicy, alliance->PolicyPreferences, strength, true, alliance);
        }
    };
    if (Neighborhood* n = TargetNeighborhood) {
        ForEachGroupIn(n->Buildings, treat);
    } else if (Building* b = TargetBuilding) {
        // Wrapped in a list of one so that a single building goes through the same null checks as
        // a whole place.
        ForEachGroupIn(std::vector<Building*>{b}, treat);
    } else if (Region* r = TargetRegion) {
        // A region is covered through its MapFeatures, not through the Buildings list the
        // newspaper uses. They are copied because ForEachGroupIn takes a vector of Building
        // pointers.
        ForEachGroupIn(std::vector<Building*>(r->MapFeatures.begin(), r->MapFeatures.end()), treat);
    }
}

void Tactic_Literature::OnFinish()
{
    // Failure costs the source and its group as much enthusiasm as success earns them.
    const int32_t delta = bSucceeded ? 2 : -2;
    if (my_SourceCharacter)
        my_SourceCharacter->IncEnthusiasm(delta);
    if (my_Group)
        my_Group->IncEnthusiasm(delta);
}

// Picks 1 only if at least one group was approached to change its policy, which treat records in
// bPolicyHit.
void Tactic_Literature::ChooseConsequenceTag() { ChooseSuccessConsequence(bPolicyHit ? 1 : 0); }

int32_t Tactic_Literature::GetTrainingFactor() { return my_Group ? TrainingRating(my_Group->TrainingOppSupport) : 0; }

int32_t Tactic_Literature::GetSkillFactor()
{
    // Covers all the stages: Writing counts in preparation, Organization, Empathy and Street
    // Smarts in the execution test, and Vision in the chance of an effect.
    return SkillRating(*this, {"Writing", "Organization", "Empathy", "Street Smarts", "Vision"});
}

bool Tactic_Literature::GetHeadlineInfo(int32_t& broadcastClass, bool& urgent)
{
    broadcastClass = 0;
    urgent = false;
    return true;
}
