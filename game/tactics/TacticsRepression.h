// The regime's repression tactics: arrest, mass arrest and detention
// (TacticsArrest.cpp); lifting house arrest and releasing prisoners
// (TacticsRelease.cpp); interrogation and execution (TacticsInterrogation.cpp);
// assassination, kidnapping and intimidation (TacticsViolence.cpp); purges and
// accusations of infiltration (TacticsPurge.cpp).
#pragma once

#include <cstdint>

#include "TacticClasses.h"

// --- Arrest and detention (TacticsArrest.cpp)

class Tactic_Arrest : public Tactic {
    // The macro declares more than it shows: Tactic_Organize_Event has a constructor and Serialize
    // defined in its source file though its class body names neither. A class that uses the frame
    // therefore needs both definitions, and declaring them again in the body would clash.
    TACTIC_CLASS_FRAME(Tactic_Arrest)

    void DailyExecute() override;
    // Arrest has a starting hook but no OnFinish, so whatever the base does at the end of a tactic
    // applies here unchanged.
    void OnStart() override;
    bool TestSuccess() override;
    // The target arrives as the common serializable base, so an implementation must narrow it
    // itself. The letter and the strike do so with dynamic_cast, which gives null both for a null
    // pointer and for an object of another kind.
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    // Both arguments are outputs passed by reference. The sibling tactics fill in both before they
    // return true, so a caller can read them after a true result.
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// Unlike the single arrest, this tactic overrides the end hook as well as the start hook, so state
// set up in one can be undone or settled in the other.
class Tactic_Mass_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Mass_Arrest)

    void DailyExecute() override;
    void OnStart() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// Detain replaces PayCosts but neither OnStart nor OnFinish, so its own changes sit in the daily
// step and in the cost payment, while start and end are inherited.
class Tactic_Detain : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Detain)

    void DailyExecute() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void PayCosts() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // The in-class initializers make both flags false in a new object unless the constructor sets
    // them, so a tactic that has not yet run reports no hit.
    bool m_bEnthusHit = false;
    bool m_bFearHit = false;
};

// --- Release from custody (TacticsRelease.cpp)

class Tactic_Lift_House_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Lift_House_Arrest)

    void DailyExecute() override;
    void OnFinish() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// There is no daily override in this class. Its own effect on the world has to come through
// OnFinish, which makes that hook the place to change what a release does.
class Tactic_Release_Prisoner : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Release_Prisoner)

    void OnFinish() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// --- Interrogation and execution (TacticsInterrogation.cpp)

class Tactic_Interrogate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Interrogate)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    // A setter override lets the tactic react at the moment the target is assigned. Code that
    // wrote the target field directly would bypass it.
    void SetTargetCharacter(Character* character) override;
    void PayCosts() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// Execution overrides neither the daily step nor the success test or difficulty, so its own work
// hangs on OnFinish. It is also the one tactic in this header with its own GetMinimumFocus.
class Tactic_Execute : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Execute)

    void OnFinish() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t ChooseAITarget() override;
    int32_t GetMinimumFocus() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// --- Violence against persons (TacticsViolence.cpp)

class Tactic_Assassinate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Assassinate)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;
};

// Kidnap hooks the start and not the finish, the reverse of assassination. StartVignette is
// declared virtual without override, so the compiler does not check its signature against a base
// method.
class Tactic_Kidnap : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Kidnap)

    void DailyExecute() override;
    void OnStart() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // Starts the tactic's city scene; this one has none.
    virtual bool StartVignette();
};

class Tactic_Intimidate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Intimidate)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    void PayCosts() override;
    int32_t GetAIDesirability() override;
    int32_t GetDifficulty() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;
    void ChooseConsequenceTag() override;

    // Starts the tactic's city scene; this one has none.
    virtual bool StartVignette();

    // The flag plays by the same default as those in Tactic_Detain but is spelled without the m_
    // prefix, so a search for one spelling misses the other.
    bool bEnthusHit = false;
};

// --- Purges and accusations (TacticsPurge.cpp)

class Tactic_Purge : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Purge)

    void DailyExecute() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;

    // Starts the tactic's city scene; this one has none.
    virtual bool StartVignette();
};

// This class tests success itself but inherits GetDifficulty and ChooseConsequenceTag, so a change
// to those in the base reaches it directly.
class Tactic_Accuse_Infiltrator : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Accuse_Infiltrator)

    void DailyExecute() override;
    void OnFinish() override;
    bool TestSuccess() override;
    bool IsValidTarget(ZQSerializeBase* target, Character* source) override;
    bool IsValidSource(Character* source) override;
    int32_t GetAIDesirability() override;
    int32_t ChooseAITarget() override;
    bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent) override;

    // Starts the tactic's city scene; this one has none.
    virtual bool StartVignette();
};
