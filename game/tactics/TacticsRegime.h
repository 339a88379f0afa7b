// The regime's own tactics: assemblies, guarding buildings and answering
// protests, the city blockade, confiscation and repair, regime training,
// bribery and the change of policy. Code: TacticsAssembly.cpp,
// TacticsGuard.cpp, TacticsPlaces.cpp, TacticsTraining.cpp, TacticsPolicy.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "TacticClasses.h"

// --- Assembly (TacticsAssembly.cpp)

class Tactic_Regime_Assembly : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Regime_Assembly)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // The scene is started by OnFinish instead.
    virtual bool StartVignette();

    // The AI's weight of a place, at least 1; 64 bits, as pillar groups of
    // the movement multiply it by 4 each.
    int64_t ScoreBuilding(Building* building);
    // The parade or rally scene at the building's guard point, in a loaded city.
    void StartAssemblyVignette();

    // The groups the assembly reaches, once per building they are present
    // in, and the place whose fear a parade raises (none for a lone building).
    struct Reach {
        std::vector<Group*> groups;
        Neighborhood* place = nullptr;
    };
    Reach FindReach() const;

    int32_t RollsLeft = 0;
    int32_t totalPrep = 0;
    PoliticalOrg* OppAlliance = nullptr;
    bool bPolicyHit = false;
    bool bNoFear = false;
};

// --- Guarding and protest response (TacticsGuard.cpp)

class Tactic_Protect_Building : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Protect_Building)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void SetSelectedOption(int32_t option) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    // ProtectionLevel of the building on a successful day of an option.
    static int32_t ProtectionOf(int32_t option);
    // The characters outside the regime preparing a tactic at a building the
    // regime knows of; one draw per character without an infiltrator.
    std::vector<Character*> FindThreats();

    int32_t StartDay = 0;
};

class Tactic_Protest_Response : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Protest_Response)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    void SetSelectedOption(int32_t option) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bScatter = false;
    bool bTargetedNeighborhood = false;
    int32_t Mov_Manpower = 1;
};

// --- Places (TacticsPlaces.cpp)

class Tactic_Blockade_City : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Blockade_City)
    bool IsMassAction() const override { return true; }

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    // The blockade may provoke the regime's answer.
    bool ShowsWarning() override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetDifficulty() override;
    // The answer comes at the city's guarded building, not at a target building.
    void RegimeRespond() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Confiscate_Property : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Confiscate_Property)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void SetTargetBuilding(Building* building) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t GetPersuasionDays(Character* character) override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    // The AI's weight of a place to seize; 0 for none.
    int64_t ScorePlace(Building* building);
};

class Tactic_Repair : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Repair)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    void SetTargetBuilding(Building* building) override;
    int32_t GetTrainingFactor() override;
    int32_t GetSkillFactor() override;
    int32_t GetAIDesirability() override;
    int32_t ChooseAITarget() override;
    bool CanRegimeAfford() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    // The AI's weight of a place to rebuild; 0 for none or one being rebuilt.
    int64_t ScorePlace(Building* building);
};

// --- Training and bribery (TacticsTraining.cpp)

class Tactic_Regime_Train : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Regime_Train)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Bribe : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Bribe)

    void DailyExecute() override;
    void OnStart() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    void SetTargetCharacter(Character* character) override;
    int32_t GetAIDesirability() override;
    int32_t GetPersuasionDays(Character* character) override;
    int32_t ChooseAITarget() override;
    bool CanRegimeAfford() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool m_bEnthusBonus = false;
    bool m_bCreatedInfiltrator = false;
    bool m_bLegitLoss = false;
};

// --- Policy (TacticsPolicy.cpp)

class Tactic_Change_Policy : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Change_Policy)

    void DailyExecute() override;
    void OnStart() override;
    bool TestSuccess() override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    void ChooseAIOption() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    int32_t targetNumber = 5;
    Group* pLegislature = nullptr;
    int32_t m_oldPolicy = 0;
    bool m_bChanceHit = false;
};
