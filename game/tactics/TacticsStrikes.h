// Withdrawing custom from the regime's side: the boycott of a business.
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
