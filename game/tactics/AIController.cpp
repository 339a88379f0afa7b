#include "AIController.h"

// Not registered: the AI writes no record of its own yet.
const ZQClassInfo AIController::s_classInfo = {"AIController", static_cast<int32_t>(sizeof(AIController)),
                                               "ZQSerializeBase"};

// Candidate weighting over the game's lists belongs to the AI's daily turn;
// until it exists no target is chosen.
int32_t AIController::ChooseTarget() { return 0; }
