// Tactics of pressure and restraint: movement restriction, destruction and
// raids, press and website, lockout, mass execution and release, letters,
// insurgents, funerals and hunger strikes.
#pragma once

#include <cstdint>

#include <string>

#include "ModelServices.h"
#include "TacticClasses.h"

// Declares a family of tactics that plug into the shared Tactic base by overriding its hooks, plus
// a few free rules that work on any tactic. Every class overrides DailyExecute for its day's work
// and GetHeadlineInfo for its news. A class that rolls for success overrides TestSuccess and
// GetDifficulty as a pair, and one that chooses its own AI target also overrides IsValidTarget, so
// the two must agree on what may be chosen. Progress kept between days lives in the small public
// fields at the end of a class.
class AIController;
class GameData;
class Group;

namespace pressure_rules {
// Training rating -1..1 of an acting group from its opposition training; 0 without one.
int32_t OppositionTrainingRating(const Group* group);
// The group a tactic acts for: the one its roll chose, else the source's
// led group, else the group the source belongs to.
Group* ActingGroup(const Tactic& tactic);
// The outcome text of the tactic's first scene record, expanded for the
// tactic, into the scene; the scene keeps its text without a record.
void SetOutcomeSceneText(Tactic& tactic, model::SceneRequest& scene);
// The regime AI picked a place of each of two kinds, or none of a kind
// (weight 0): a weighted pick between the two decides. 0 the first kind,
// 1 the second, -1 neither.
int32_t ChooseBetween(AIController& ai, int64_t firstWeight, int64_t secondWeight);
}  // namespace pressure_rules

// A daily restriction on one neighbourhood or region: each day's roll sets or lifts it, the acting
// group pays enthusiasm for it, and every seventh day support for the acting alliance may drop
// there.
class Tactic_Restrict_Movement : public Tactic {
    // The frame macro has to declare the constructor and Serialize, since both are defined for the
    // class but not listed here.
    TACTIC_CLASS_FRAME(Tactic_Restrict_Movement)

    void DailyExecute() override;
    bool TestSuccess() override;
    // Accepts a neighbourhood or a region and returns false for other objects, including null. It
    // also needs a source with a group.
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    // Reads dayCount, so the value climbs by one for every two days the restriction has run.
    int32_t GetDifficulty() override;
    // Picks option 0, 1 or 2 with a plain random draw. DailyExecute turns the option into the
    // strength of the restriction and its cost to the group.
    void ChooseAIOption() override;
    // Works on the regime AI's current tactic when there is one, and clears that tactic when no
    // valid place is left.
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // Counts every run of DailyExecute, successful or not. A negative value would hold off the
    // weekly support loss.
    int32_t dayCount = 0;
    // Selects which of two success consequences is used: 1 when set, 0 otherwise.
    bool bFreeArrest = false;
};

class Tactic_Destroy_Property : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Destroy_Property)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // The initialiser applies before the constructor body runs, so a new object starts at false
    // unless that body sets it.
    bool m_bPrepFailure = false;
};

class Tactic_Press_Conference : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Press_Conference)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    // The three target setters are overridden together, so a change to how one kind of place is
    // taken should be checked against the other two.
    void SetTargetRegion(Region* region) override;
    void SetTargetCity(CityData* city) override;
    void SetTargetNeighborhood(Neighborhood* neighborhood) override;
    bool IsIllegal() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    bool bStateMediaReacted = false;  // not saved
};

// A mass action by the player's side against one building. Days of preparation can lower the
// difficulty, then the disruption is renewed each day until a flag or a failed roll ends it.
class Tactic_Overload_Facilities : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Overload_Facilities)
    bool IsMassAction() const override { return true; }

    void DailyExecute() override;
    // Lifts the disruption and shares out enthusiasm: plus 4 for the source and its group and plus
    // 2 for the rest of the alliance after a success, minus 2 for the source and group otherwise.
    void OnFinish() override;
    bool TestSuccess() override;
    bool ShowsWarning() override;
    // Ranges from -1 to 1 and is 0 without a group.
    int32_t GetTrainingFactor() override;
    // Ranges from -1 to 2, by the sum of three skills of the source.
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;

    // Adds one to the difficulty for each execution day; preparation days do not count.
    int32_t dayCount = 0;
};

class Tactic_House_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_House_Arrest)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

class Tactic_Raid_Building : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Raid_Building)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    // Takes the source as a parameter rather than relying on the tactic's own, so an override here
    // should judge the character it is given.
    int32_t GetAIRisk(Character* source) override;
    int32_t ChooseAITarget() override;
    int32_t GetMinimumFocus() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // The raid in the building's loaded city.
    void PlayVignette();
};

// Spends a share of the alliance's money in a single day and always succeeds, so there is no roll
// or difficulty to override. It adds no saved fields.
class Tactic_Waste_Money : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Waste_Money)

    void DailyExecute() override;
    void OnFinish() override;
    bool IsValidSource(Character* source) override;
    // Works out the amount from the source's CivicDuty and the alliance's money, then hands over
    // to the base. OnFinish reads the same amount as a chance, so the two are tied.
    void PayCosts() override;
    int32_t GetAIDesirability() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

class Tactic_Ethnic_Cleansing : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Ethnic_Cleansing)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;

    int32_t dayCount = 0;

private:
    Neighborhood* Place() const;
    void LegitimacyLoss();
};

class Tactic_Lockout : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Lockout)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void SetTargetBuilding(Building* building) override;
    void PayCosts() override;
    int32_t GetTrainingFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    // Overridden alongside PayCosts; a change to what the lockout costs should be checked in both.
    bool CanRegimeAfford() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    int32_t dayCount = 0;
    bool bBuildingDisrupted = false;
};

// Overrides neither TestSuccess nor GetDifficulty, so any roll made for it would rest on the
// base's difficulty.
class Tactic_Mass_Execution : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Mass_Execution)

    void DailyExecute() override;
    void OnFinish() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // The execution and its aftermath at an execution place of a loaded city.
    void PlayVignette();

    bool bLegitHit = false;
};

class Tactic_Mass_Release : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Mass_Release)

    void DailyExecute() override;
    void OnFinish() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

class Tactic_Create_Website : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Create_Website)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool GetClassFlag() override;
    bool IsValidSource(Character* source) override;
    bool IsIllegal() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    int32_t dayCount = 0;
    bool bMediaHit = false;
    bool bRegionHit = false;
};

class Tactic_Send_Letter : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Send_Letter)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool GetClassFlag() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    bool bPolicySame = false;
};

class Tactic_Attack_Insurgents : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Attack_Insurgents)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool GetClassFlag() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // Marked virtual without override, so the compiler will not report a mismatch if a base method
    // of this name has or gets another signature.
    virtual bool StartVignette();
    // The AI's score of a feature as a target; 0 for an invalid one.
    int32_t TargetScore(Building* feature, Character* tasked);

    // Both flags start false and are independent, so an attack can carry either one, both or
    // neither.
    bool m_bLostPeople = false;
    bool m_bDestroyedBuilding = false;
};

class Tactic_Funeral : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Funeral)
    bool IsMassAction() const override { return true; }

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool GetClassFlag() override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    bool ShowsWarning() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    // The regime answers where it guards a building of the neighbourhood.
    void RegimeRespond() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    virtual bool StartVignette();
    // The funeral and its aftermath at a building of the neighbourhood.
    void PlayVignette();

    // Null until a character is set, so code that reads it has to allow for null.
    Character* corpse = nullptr;
};

class Tactic_Hunger_Strike : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Hunger_Strike)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool GetClassFlag() override;
    bool IsValidSource(Character* source) override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // Starts at 0 for each new strike through this initialiser.
    int32_t dayCount = 0;

private:
    void KillPrisoner();
    void SympathyAfterDeath();
    void EndStrike();
};
