// The tactics of money and goodwill: collecting money from a group
// ("Fundraise"), spending it on a poor group ("Charity") and working in a
// neighbourhood or region ("Community Work"). The regime uses the last two.
#pragma once

#include <cstdint>

#include "TacticClasses.h"

class Tactic_Fundraise : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Fundraise)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t startday = 0;  // the game day it started
    int32_t numrolls = 0;  // execution days so far; each makes the next harder
};

class Tactic_Charity : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Charity)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    void ComputeAllocation() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ClampPrepDaysLimit(int32_t days) override;
    int32_t ChooseAITarget() override;
    bool CanRegimeAfford() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    bool bEnthusHit = false;  // a group's enthusiasm was raised
};

class Tactic_Community_Work : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Community_Work)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    void ComputeAllocation() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool CanRegimeAfford() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    bool bEnthusHit = false;  // a group's enthusiasm was raised
};
