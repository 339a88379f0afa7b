// Phases of a scenario and the scripted goals in them: objectives, and the
// victory conditions that can win the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZQSerialize.h"

class Objective;
class ScenarioScript;
class ScriptGameServices;

class Phase : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Phase)

public:
    Phase();
    ~Phase() override;

    int32_t GetStartDay() const { return m_startDay; }
    void SetStartDay(int32_t day) { m_startDay = day; }
    // -1 for none, else a policy index; checked where used.
    int32_t GetTargetPolicy() const { return m_targetPolicy; }
    void SetTargetPolicy(int32_t policy) { m_targetPolicy = policy; }
    std::string GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    std::vector<Objective*> m_objectives;  // not owned: the game owns its objectives
    int32_t m_startDay = 0;
    int32_t m_targetPolicy = -1;  // saved as "count"
    std::string m_text;
};

class Objective : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Objective)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Phase.cpp).
    static constexpr int kVersionCompletedInPhase = 2;

public:
    Objective();
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;
    ~Objective() override;

    // Copies for the editor: the saved members only, no script state.
    static Objective* CopyConstruct(const Objective& other);
    void AssignFrom(const Objective& other);

    // The script's "Objective" function; nothing without a loaded script.
    virtual void RunScript();
    // The script's "Reward" function.
    virtual void RunReward();

    // Loads ScriptFilename from the game's scenario folder: a trial load
    // first, then the object's own script is linked to the game and loads
    // the file. ScriptLoaded follows the result; a failed file leaves the
    // script empty. The script host reports failures.
    bool LoadScript(ScriptGameServices* game);

    // After the day's run: a completion not yet noted is noted for the
    // current phase. True when it was noted now.
    bool NoteCompletion(int32_t currentPhase);
    // At the end of the current phase: a completion noted in it is rewarded
    // once. True when the reward ran.
    bool GrantReward(int32_t currentPhase);

    bool selected = false;
    bool completed = false;
    bool objChanged = false;
    std::string DescriptionText;
    std::string ScriptFilename;  // relative to the scenarios folder
    std::string CompletedMessage;
    bool ScriptLoaded = false;  // not saved by an objective
    int32_t phase = 0;
    int32_t completedInPhase = 0;
    std::unique_ptr<ScenarioScript> script;  // owned, not saved

protected:
    // The script object the objective's operations run.
    virtual ScenarioScript* OwnScript() const { return script.get(); }
};

// Its class record names ZQSerializeBase as the base and it writes the
// objective's members itself, in its own order.
class VictoryCondition : public Objective {
    ZQ_DECLARE_SERIAL(VictoryCondition)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Phase.cpp).
    static constexpr int kVersionSelectedAsVC = 2;
    static constexpr int kVersionChangedFlag = 3;
    static constexpr int kVersionCompletedInPhase = 4;

public:
    VictoryCondition();
    ~VictoryCondition() override;

    // Copies for the editor: the saved members and the objective mark, no
    // script state.
    static VictoryCondition* CopyConstruct(const VictoryCondition& other);
    void AssignFrom(const VictoryCondition& other);

    // The victory script's "VictoryCondition" function.
    void RunScript() override;
    // The victory script's "Reward" function.
    void RunReward() override;

    // Whether the day's run includes this condition: loaded and in play,
    // unless it is also chosen as an objective of the current phase.
    bool IsRunToday(int32_t currentPhase) const;
    // The day's announcement: "VC ACHIEVE" or "VC GENERIC" when a completion
    // is first seen, "VC RESCIND" when an announced one was cleared, empty
    // otherwise (always empty for a negative player priority). vcChanged
    // follows; the caller posts the message and ends a game-ending game.
    std::string TakeAnnouncement();

    bool selectedAsVC = false;
    int32_t playerPriority = 0;  // negative: never announced
    int32_t designerPriority = 0;
    std::string SuccessText;
    std::string FailureText;
    bool bGameEnding = false;
    std::string AchievementText;
    bool vcChanged = false;
    std::unique_ptr<ScenarioScript> victoryScript;  // owned, not saved
    // The editor's Objectives dialog edits objectives as records marked so;
    // not saved.
    bool m_isObjective = false;

protected:
    ScenarioScript* OwnScript() const override { return victoryScript.get(); }
};
