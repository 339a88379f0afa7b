// Holding a building: the occupation of a building by a group's members and
// the picket in front of a business or office (TacticsOccupation.cpp).
#pragma once

#include <cstdint>

#include "TacticClasses.h"

class Tactic_Occupy_Building : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Occupy_Building)
    bool IsMassAction() const override { return true; }

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    bool ShowsWarning() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    virtual bool StartVignette();

    int32_t tacticDays = 0;  // successful execution days; each makes the next harder

private:
    // The regime's legitimacy eroded around the building.
    void ErodeNeighborhood(Neighborhood& place);
};

class Tactic_Picket : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Picket)
    bool IsMassAction() const override { return true; }

    void DailyExecute() override;
    void OnFinish() override;
    // Computes its own difficulty; GetDifficulty stays the base's.
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    bool ShowsWarning() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    virtual bool StartVignette();

    bool bEndsEarly = false;  // stopped with days still planned
    bool bPolicyHit = false;
    bool bEconHit = false;

private:
    void EndPicket();
    // A successful day's bite; true when the picket goes on.
    bool PressGroups(Building& building);
};
