// Petitions and symbols: pressing a character or a group on one policy, and
// showing the movement's symbol as graffiti or worn by its people.
#pragma once

#include <cstdint>

#include "TacticClasses.h"

// Three tactics plug into the hooks of Tactic: validity checks on source or target, a daily step,
// a success test, a difficulty and a choice of consequence. Each also keeps small result fields in
// the object. The two symbol tactics add work at the finish and a legality check, which the
// petition leaves to the base.
class Tactic_Petition : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Petition)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    void ComputeAllocation() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    // The answer comes back through both references and counts only when the method returns true.
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    // Saved, never set here.
    bool bPolicyHit = false;
    bool bLegitHit = false;
};

class Tactic_Display_Symbol : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Display_Symbol)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    // Choosing an option runs this class's own code, so callers must use the setter and not write
    // the field.
    void SetSelectedOption(int32_t option) override;
    bool IsIllegal() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    bool bFearHit = false;
};

class Tactic_Deliver_Symbol : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Deliver_Symbol)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    bool IsIllegal() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    int32_t coneffect = 0;  // 1 once wearing the symbol moved a group

private:
    // Takes a reference, so the caller must already have found a building.
    void MoveOneGroupAt(Building& building);
};
