// The regime's AI, as far as the tactics read it: its regime, the resources
// it keeps back and its choice of targets. The rest of the AI and its file
// form come with the AI itself.
#pragma once

#include <cstdint>

#include "ZQSerialize.h"

class GameData;
class PoliticalOrg;

class AIController : public ZQSerializeBase {
public:
    static const ZQClassInfo s_classInfo;
    const ZQClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // Picks a target for the tactic being planned and stores it there; the
    // answer is handed on by Tactic::ChooseAITarget.
    int32_t ChooseTarget();

    GameData* my_GameData = nullptr;
    PoliticalOrg* my_Regime = nullptr;
    int32_t moneyBuffer = 0;     // money kept back from the regime's resources
    int32_t manpowerBuffer = 0;  // manpower kept back likewise
};
