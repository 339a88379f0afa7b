// Withdrawing work, custom and service from the regime's side: the strike
// (TacticsStrike.cpp), the boycott of a business (TacticsStrikes.cpp) and the
// non-cooperation campaign (TacticsNonCooperation.cpp).
#pragma once

#include <cstdint>

#include "TacticClasses.h"

class Tactic_Boycott : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Boycott)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool FilterTargetGroup(Group* group) override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    int32_t TotalPrepDays = 0;
    bool m_bChanceHit = false;
    bool m_bPolicyPrefsMatch = false;  // saved, never set here
};

class Tactic_Strike : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Strike)
    bool IsMassAction() const override { return true; }

    // Options: 0 one-week strike, 1 longer strike, 2 general strike.
    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    void SetSelectedOption(int32_t option) override;
    bool ShowsWarning() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    // Always posted with a headline; stops a multi-day advance.
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    int32_t strikeDays = 0;  // execution days begun; not saved
    bool bTravelDisrupt = false;  // saved, never set here
    bool bPolicyHit = false;
    bool bLegitHit = false;
    bool bFearHit = false;

private:
    // The weekly sweep of the neighbourhood's groups around the building.
    void SweepNeighborhood(Neighborhood& place);
};

class Tactic_Non_Coop_Campaign : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Non_Coop_Campaign)

    // Options: 0 in a place, 1 denial by a pillar group, 2 its manpower.
    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    void SetSelectedOption(int32_t option) override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    virtual bool StartVignette();

    int32_t dayCount = 0;  // execution days begun

private:
    // The week's effects in the campaign's place.
    void WithdrawInPlace(Neighborhood& place);
};
