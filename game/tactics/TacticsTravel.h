// The tactics that change where a character is or how visible it is:
// "Hide" (no public profile while hidden), "Travel" (to a building or map
// feature, or home from exile) and "Leave Country" (into exile).
#pragma once

#include <cstdint>

#include "TacticClasses.h"

class Tactic_Hide : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Hide)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void PayCosts() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t dayCounter = 7;          // not saved; the hiding is tested when it is 7
    int32_t savedPublicProfile = 0;  // not saved; the profile before hiding
};

class Tactic_Move : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Move)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    bool IsIllegal() override;
    int32_t GetAIDesirability() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
};

class Tactic_Leave_Country : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Leave_Country)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    // The tactic's own end: its outcome, the finish day and, only after
    // success, the outcome message.
    void Finish() override;
    bool IsIllegal() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();
};
