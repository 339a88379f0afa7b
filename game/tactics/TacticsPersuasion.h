// Persuasion face to face and winning people over: meetings, fraternising
// with a group, harassing an official (TacticsPersuasion.cpp); recruiting a
// character and infiltrating a group (TacticsRecruitment.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "TacticClasses.h"

class PoliticalOrg;

namespace persuasion {

// What the regime's characters did about a tactic of one display name,
// read once for a weighing over every character: the characters some
// regime character runs or is about to run one against (current or first
// queued), and the latest finish day of one against each character.
struct RegimeUse {
    std::set<const Character*> inPlay;
    std::map<const Character*, int32_t> lastFinished;

    // 0 for a character in play; otherwise the days since the latest
    // finished one (model::kNever when none).
    int32_t DaysSince(const Character* c, int32_t today) const;
};
RegimeUse ReadRegimeUse(GameData& game, const PoliticalOrg* regime, const std::string& name);

}  // namespace persuasion

// --- Persuasion of persons (TacticsPersuasion.cpp)

class Tactic_Meet_With : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Meet_With)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsIllegal() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool m_bLegitLoss = false;
};

class Tactic_Fraternize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Fraternize)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bPolicyHit = false;
};

class Tactic_Confront : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Confront)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    // Against a difficulty of its own (DayDifficulty), not GetDifficulty.
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    bool IsIllegal() override;
    int32_t GetSkillFactor() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    // The difficulty of today's test: a preparation day's or an execution
    // day's, which grows with every execution day spent.
    int32_t DayDifficulty();

    int32_t TimeBonus = 0;
};

// --- Recruitment and infiltration (TacticsRecruitment.cpp)

class Tactic_Recruit_Char : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Recruit_Char)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    // The regime's wish to win the character over, at least 1; 0 when the
    // recruiter may not recruit it. `use` is the regime's recent recruiting.
    int32_t RecruitScore(Character* candidate, Character* recruiter, const persuasion::RegimeUse& use);
};

class Tactic_Infiltrate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Infiltrate)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();
};
