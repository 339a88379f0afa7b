#include "SurveyScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Building.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "GameData.h"
#include "GameServices.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "SurveyAssessment.h"
#include "Tactic.h"
#include "TacticAssembly.h"

bool SurveyScreen::IsSurveyed(const GameData& game, int32_t index)
{
    const Character* c = game.GetCharacter(index);
    if (!c || c->Allegiance != game.ActiveAlliance)
        return false;
    return c->Status == 1 || c->Status == 2 || c->Status == 3 || c->Status == 8;
}

std::string SurveyScreen::FormatLine(const char* key, const std::string& name)
{
    GameServices* services = GetGameServices();
    if (!services)
        return std::string();
    return FormatSurveyText(services->GetLocalizedString(key), name);
}

int32_t SurveyScreen::AssessCharacter(int32_t index, GameData& game, std::string& reasons)
{
    Character* c = game.GetCharacter(index);
    const CTacticUnderConstruction& r = game.TacticUnderConstruction;
    const Tactic* prototype = r.selectedTacticFromMasterList;
    Character* actor = r.selectedCharacter;
    if (!c || !prototype || !actor)
        return 0;
    const auto& patterns = game.OpinionPatterns;
    SurveyFactors f;
    f.strongWill = c->Will > 6;

    // The attitude to the target, from the first target set.
    int32_t culture = 0;
    std::string targetName;
    if (r.targetCharacter) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetCharacter->CulturalLabelIndices);
        targetName = r.targetCharacter->Name;
    } else if (r.targetGroup) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetGroup->CulturalLabelIndices);
        targetName = r.targetGroup->Name;
    } else if (r.targetBuilding) {
        targetName = r.targetBuilding->Name;
    } else if (r.targetAlliance) {
        targetName = r.targetAlliance->Name;
    } else if (r.targetRegion) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetRegion->CulturalLabelIndices);
        targetName = r.targetRegion->Name;
    } else if (r.targetNeighborhood) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetNeighborhood->CulturalLabelIndices);
        targetName = r.targetNeighborhood->Name;
    }
    f.culture = SurveyPatternValue(patterns, prototype->m_culturalAttitude, std::clamp(culture, -2, 2));
    if (c->DomesticOpinionSensitivity > 6 && game.GenPublic) {
        const auto support = static_cast<int32_t>(game.GenPublic->GetSupportLevel(game.MovementName));
        f.publicSupport = SurveyPatternValue(patterns, prototype->m_generalPublicSupport, SurveyBand(support));
    }
    f.enthusiasm = SurveyPatternValue(patterns, prototype->m_enthusiasm, SurveyBand(c->Enthusiasm));
    f.economy = SurveyPatternValue(patterns, prototype->m_economicWellBeing, SurveyBand(c->EconRating));
    f.civic = SurveyPatternValue(patterns, prototype->m_civicDuty, SurveyBand(c->CivicDuty));
    f.ambition = SurveyPatternValue(patterns, prototype->m_ambition, SurveyBand(c->PoliticalAmbition));
    f.violence = SurveyPatternValue(patterns, prototype->m_violenceUnwillingness, SurveyBand(c->ViolenceUnwillingness));

    // The tactic as the actor would carry it out.
    std::unique_ptr<Tactic> x(game.CreateTacticByDisplayName(prototype->DisplayName));
    if (x) {
        x->my_SourceCharacter = actor;
        x->my_Group = actor->LeaderOf ? actor->LeaderOf : actor->MemberOf;
        x->my_Alliance = actor->Allegiance;
        SelectRecordOption(r, *x);
        CopyRecordInto(r, *x);
        x->PrepBonus = static_cast<int32_t>(r.numDaysPrep * 0.5);
        x->PrepDaysLeft = 0;
        int32_t d = std::max(x->GetDifficulty(), 0);
        f.illegal = x->IsIllegal();
        if (f.illegal)
            d += 5;
        f.preparation = r.numDaysPrep < x->Default_Prep ? -1 : 0;
        f.training = x->GetTrainingFactor();
        f.skills = x->GetSkillFactor();
        f.difficulty = SurveyDifficultyLevel(d, f.strongWill);
    } else {
        f.difficulty = SurveyDifficultyLevel(0, f.strongWill);
    }
    f.illegality = SurveyIllegality(f.illegal, c->PoliticalAmbition);
    const int32_t view = SurveyView(f);
    for (const SurveyReason& reason : SurveyReasons(f, view)) {
        const std::string name = reason.name == SurveyReasonName::kTarget  ? targetName
                                 : reason.name == SurveyReasonName::kActor ? actor->Name
                                                                           : std::string();
        reasons += FormatLine(reason.key, name);
    }
    while (!reasons.empty() && (reasons.back() == '\n' || reasons.back() == '\r'))
        reasons.pop_back();
    return view;
}

int32_t SurveyIconTop(int32_t favour, int32_t neutral, int32_t against)
{
    if (favour > neutral && favour > against)
        return 196;
    if (neutral > favour && neutral > against)
        return 155;
    const int32_t top = std::max({favour, neutral, against});
    const int32_t atTop = (favour == top) + (neutral == top) + (against == top);
    return atTop == 2 ? 155 : 115;
}
