// Communication tactics: crafting the alliance's message, newspapers and
// literature (TacticsMessages.cpp), better communications and dramatisation
// (TacticsCommMeans.cpp), canvassing and polls (TacticsSurveys.cpp).
#pragma once

#include <cstdint>

#include "TacticClasses.h"

// --- The message and the publications (TacticsMessages.cpp)

class Tactic_Craft_Message : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Craft_Message)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    // Nobody else may run or queue one meanwhile; the regime never does.
    bool IsValidSource(Character* source) override;
    // Posts the quality of the alliance's message instead of the outcome
    // when it succeeded; the aborted flag is not consulted.
    void Finish() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    int32_t m_messageQuality = 0;  // successful days, at most 10; not saved
    bool m_bLowIdle = true;        // cleared when 4 or more of the alliance are free
};

class Tactic_Publish_Newspaper : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Publish_Newspaper)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    // A region costs twice as much as a neighbourhood or a city.
    void ComputeAllocation() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    bool bRegimeHit = false;  // a regime group was reached
};

class Tactic_Literature : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Literature)

    void DailyExecute() override;
    void OnFinish() override;
    // Preparation days roll against writing and training alone.
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    bool bPolicyHit = false;  // a group's policy preference was moved
};

// --- Communication means and dramatisation (TacticsCommMeans.cpp)

class Tactic_Comm_Upgrade : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Comm_Upgrade)

    void DailyExecute() override;
    bool TestSuccess() override;
    // Only the source's own alliance.
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    // The allocation comes from the option alone.
    void ComputeAllocation() override;
    // Option 0 upgrades CommEfficiency, 1 CommSecurity: money from the
    // level, two preparation days per character of the alliance.
    void SetSelectedOption(int32_t option) override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    // The regime upgrades its lower level, security on a tie.
    void ChooseAIOption() override;
    // No target to choose: the tactic works on the regime itself.
    int32_t ChooseAITarget() override;
    bool CanRegimeAfford() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();
};

class Tactic_Dramatize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Dramatize)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    bool IsIllegal() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    bool bFearHit = false;  // somebody's fear was lowered
};

// --- Surveys (TacticsSurveys.cpp): each leaves one figure in the game's
// VoteResult, which messages print for "PERC VOTERS" and "PERC VOTES".

class Tactic_Canvass : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Canvass)

    void DailyExecute() override;
    // The expected turnout; 0 after a failure.
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsIllegal() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
};

class Tactic_Poll : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Poll)

    void DailyExecute() override;
    // The alliance's vote share, garbled after a failure.
    void OnFinish() override;
    bool TestSuccess() override;
    // Options 0..3 set the size: costs, preparation and execution days.
    void SetSelectedOption(int32_t option) override;
    bool IsIllegal() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
};
