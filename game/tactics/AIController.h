// The regime's AI: once a day it measures its focus on the movement and its
// posture, may choose one idle regime character, a tactic and a target and
// queue it; it answers movement tactics at buildings with protest responses
// and lends its weighted candidate table to the regime's tactics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZQSerialize.h"

class Building;
class Character;
class GameData;
class Group;
class PoliticalOrg;
class Tactic;

// One tactic the AI queued during this run (not saved): what the headless
// runner lists. `object` is the tactic while it lives, null once it was
// deleted.
struct AIDecision {
    int32_t day = 0;
    std::string character;
    std::string tactic;
    int32_t option = 0;
    std::string target;
    const Tactic* object = nullptr;
};

class AIController : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(AIController)

public:
    AIController() = default;
    AIController(const AIController&) = delete;
    AIController& operator=(const AIController&) = delete;
    // Unlinks the tactic being planned (the tactic outlives the AI).
    ~AIController() override;

    // --- The day's turn (AIController.cpp).
    // UpdateFocus, UpdatePosture, then Act.
    void DailyUpdate();
    void UpdateFocus();
    void UpdatePosture();
    // Chooses a character, a tactic and its target and queues it; nothing
    // is chosen while the game's AI is switched off or without a regime.
    void Act();
    // Steps of Act; results in taskedCharacter and currentTactic.
    void ChooseCharacter();
    void ChooseTactic();
    // Days and option of the chosen tactic.
    void PrepareTactic();
    // The default target choice for currentTactic with taskedCharacter as
    // source: clears currentTactic (without deleting it) when the served kind
    // has no candidate, answering 0; otherwise 1.
    int32_t ChooseTarget();

    // --- The weighted candidate table (AIController.cpp): cleared by whoever
    // uses it, filled, then one value drawn.
    void ClearCandidates();
    // A weight of 0 (or less) adds nothing.
    void AddWeightedCandidate(int32_t value, int32_t weight);
    // One value drawn in proportion to its weight; 0 for an empty table.
    int32_t PickWeighted();

    // --- Reactions to a movement tactic at a building (AIReactions.cpp).
    // A regime character runs a "Protest Response" at the building.
    bool HasProtestResponse(const Building* building) const;
    // ... and that response has succeeded.
    bool HasSucceededProtestResponse(const Building* building) const;
    // Casualties of the regime's responses at the building that turned violent.
    int32_t ResolveProtestClash(const Building* building);
    // The first regime character guarding the building with "Protect
    // Building" switches to a "Protest Response", which takes its first day at
    // once. Answers the response's days, 0 when there is none.
    int32_t RespondFromProtection(Building* building, Group* group, int32_t manpower, bool scatter, int32_t days);
    // Unless a response already runs, a free regime character is sent with a
    // new "Protest Response" (its first day comes with the next day). Answers
    // days + 1, 0 when nobody was sent.
    int32_t RespondToProtest(Building* building, Group* group, int32_t manpower, bool scatter, int32_t days);

    // --- Tactic lifetime (AIController.cpp).
    // Makes `tactic` the one being planned. Every tactic the AI plans tells
    // it when it is deleted, so neither currentTactic nor the run's record of
    // decisions ever names a freed tactic.
    void SetCurrentTactic(Tactic* tactic);
    // After a load: the tactic read as currentTactic is linked.
    void LinkCurrentTactic() { Link(currentTactic); }
    // Called by a tactic's destructor: the AI no longer names it.
    void ForgetTactic(const Tactic* tactic);

    // Saved members, in file order.
    Tactic* currentTactic = nullptr;       // not owned once queued
    Character* taskedCharacter = nullptr;  // the regime character chosen today
    int32_t FocusLevel = 0;                // 0..5
    int32_t FocusThreshold = 100;          // focus points per level
    int32_t actionCounter = 3;
    int32_t appeaseOrRepress = 0;  // 0..10: low represses, high appeases
    int32_t manpowerBuffer = 1;    // kept back from the regime's manpower
    int32_t moneyBuffer = 5;       // kept back from the regime's money
    int32_t acceptableRisk = 15;   // highest GetAIRisk chosen
    int32_t FocusBonus = 0;        // focus points added by tactics
    PoliticalOrg* my_Regime = nullptr;
    GameData* my_GameData = nullptr;
    // The candidate table, parallel lists, and the sum of its weights (32
    // bits in the file; older files carry the lists too).
    std::vector<int32_t> CandidateWeights;
    std::vector<int32_t> CandidateValues;
    int64_t tableTotal = 0;
    int32_t DateOfLastFocusIncrease = 0;
    bool eligibleForBonusPolicyChange = false;
    std::vector<int32_t> FocusHistory;
    int32_t turnsSinceAIAction = 2;
    int32_t numberOfTimesRegimeHasReorganized = 0;

    // Not saved: a loaded game starts them again.
    int32_t HighestFocus = 0;
    std::vector<int32_t> PostureHistory;
    // This run's record for the headless runner.
    int32_t DaysActed = 0;
    std::vector<AIDecision> Decisions;

private:
    // The AI's own regime; the game's when the AI was not linked to one.
    PoliticalOrg* GetRegime() const;
    const Character* GetRegimeLeader() const;
    // 0 pragmatist, 1 ideologue, 2 bureaucrat, 3 kleptocrat; -1 without a leader.
    int32_t GetLeaderType() const;
    // Readings kept per history by the leader's type.
    int32_t GetHistoryWindow() const;
    // Pads or cuts the history to the window, drops its oldest reading,
    // appends the new one and draws one reading from it.
    int32_t SmoothReading(std::vector<int32_t>& history, int32_t reading);
    void NoteDecision(const Tactic& tactic);

    // The regime character's current tactic of that name aimed at the building.
    Tactic* FindRegimeTacticAt(const Character* character, const char* name, const Building* building) const;
    // A new response for the character: source, alliance, targets and days.
    void AssignResponse(Character* character, Tactic* response, Building* building, Group* group,
                        int32_t manpower, bool scatter, int32_t days);

    void Link(Tactic* tactic);

    // The tactics that point back at this AI: the one being planned and
    // those it queued during this run.
    std::vector<Tactic*> m_linked;
};
