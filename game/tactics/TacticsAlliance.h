// The tactics with which an alliance builds its own strength: training a
// group ("Train"), changing the alliance's decision-making style ("Reorganize
// Alliance") and taking over its leadership ("Change Alliance Leader").
#pragma once

#include <cstdint>

#include "TacticClasses.h"

class Tactic_Train : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Train)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // The group's training of the selected kind; null for another option.
    int32_t* TrainingOf(Group* group) const;
};

class Tactic_Reorganize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Reorganize)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    void ChooseAIOption() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t eCost = 0;  // the style now less the style chosen
};

class Tactic_Change_A_Leader : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Change_A_Leader)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    int32_t GetPersuasionDays(Character* character) override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    Character* m_OldLeader = nullptr;
};
