// The regime's AI, as far as the tactics read it: its regime, the resources
// it keeps back, its choice of targets, its weighted candidate table and its
// reactions to movement tactics at buildings. The rest of the AI and its
// file form come with the AI itself.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQSerialize.h"

class Building;
class Character;
class GameData;
class Group;
class PoliticalOrg;
class Tactic;

class AIController : public ZQSerializeBase {
public:
    static const ZQClassInfo s_classInfo;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // Picks a target for the tactic being planned and stores it there; the
    // answer is handed on by Tactic::ChooseAITarget.
    int32_t ChooseTarget();

    // --- The regime's turn of the day, once a day before the characters
    // act. The regime's choices come with the AI's own rules; until then a
    // turn only counts itself.
    void DailyUpdate() { ++TurnsTaken; }
    int32_t TurnsTaken = 0;  // not saved

    // --- The weighted candidate table: cleared by whoever uses it, filled,
    // then one value drawn.
    void ClearCandidates();
    // A weight of 0 (or less) adds nothing.
    void AddWeightedCandidate(int32_t value, int32_t weight);
    // One value drawn in proportion to its weight; 0 for an empty table.
    int32_t PickWeighted();

    // --- Reactions to a movement tactic at a building.
    // A regime character runs a "Protest Response" at the building.
    bool IsProtestAnswered(const Building* building) const;
    // ... and that response has succeeded.
    bool IsProtestSuppressed(const Building* building) const;
    // Casualties of the regime's responses at the building that turned
    // violent; 0 while the clash rules are not in.
    int32_t CountProtestCasualties(const Building* building);
    // The first regime character guarding the building with "Protect
    // Building" switches to a "Protest Response".
    void EscalateProtection(Building* building, Group* group, int32_t manpower, int32_t option, int32_t days);
    // Unless a response already runs, a free regime character is sent with a
    // new "Protest Response".
    void SendProtestResponse(Building* building, Group* group, int32_t manpower, int32_t option, int32_t days);

    GameData* my_GameData = nullptr;
    PoliticalOrg* my_Regime = nullptr;
    int32_t moneyBuffer = 0;     // money kept back from the regime's resources
    int32_t manpowerBuffer = 0;  // manpower kept back likewise

    // The candidate table, parallel lists, and the sum of its weights.
    std::vector<int32_t> CandidateValues;
    std::vector<int32_t> CandidateWeights;
    int64_t tableTotal = 0;

private:
    // The AI's own regime; the game's when the AI was not linked to one.
    PoliticalOrg* GetRegime() const;
    // The regime character's current tactic of that name aimed at the building.
    Tactic* FindRegimeTacticAt(const Character* character, const char* name, const Building* building) const;
    // A new response for the character: source, alliance, targets and days.
    void AssignResponse(Character* character, Tactic* response, Building* building, Group* group,
                        int32_t manpower, int32_t option, int32_t days);
};
