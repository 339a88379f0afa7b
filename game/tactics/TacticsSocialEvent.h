// "Organize Social Event": a gathering that warms a group to the alliance
// (option 0) or a joint event with the acting group (option 1).
#pragma once

#include <cstdint>

#include "TacticClasses.h"

class Tactic_Organize_Event : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Organize_Event)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    void ComputeAllocation() override;
    void SetSelectedOption(int32_t option) override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();
};
