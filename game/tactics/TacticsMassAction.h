// Mass action: the mass protest (vigil, march, rally) and the concert, with
// the city scenes they start.
#pragma once

#include <cstdint>
#include <string>

#include "ModelServices.h"
#include "TacticClasses.h"

class Tactic_Demonstration : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Demonstration)
    bool IsMassAction() const override { return true; }

    // Options: 0 vigil, 1 march, 2 rally.
    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    void ComputeAllocation() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    // Always posted; a public headline only after a success.
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // The scenes are started by the days and the finish instead.
    virtual bool StartVignette();

    // The start scene, after every execution day (at most one per protest).
    void StartProtestVignette();
    // The aftermath replacing it, or the stop of a plain failure.
    void StartAftermathVignette();
    // The effects of a successful execution day.
    void ApplyDaysEffects();

    bool bRegimeHit = false;
    PoliticalOrg* OppAlliance = nullptr;
    // The grid's name of the running start scene; not saved. The grid owns
    // the scene: once it no longer runs it, the handle names nothing.
    model::SceneHandle ActiveVignette = 0;

private:
    void LookUpOpponent();
};

class Tactic_Organize_Concert : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Organize_Concert)
    bool IsMassAction() const override { return true; }

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool FilterTargetBuilding(Building* building) override;
    void ComputeAllocation() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // The scenes are started by the finish.
    virtual bool StartVignette();

    void StartConcertVignettes();
};

namespace mass_action {

// The outcome record's tag for the scene text; empty without a record.
std::string OutcomeTag(const VignetteSet& set, bool succeeded, bool suppressed, bool regimeViolence,
                       bool movementViolence, bool lethal);

// The scene's text: the outcome record's tag in `set` for how the tactic
// went, expanded for the tactic (the bare tag without a message system).
void SetOutcomeText(Tactic& tactic, const VignetteSet& set, model::SceneRequest& scene);

}  // namespace mass_action
