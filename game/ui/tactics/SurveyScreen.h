// The survey: how each member of the player's alliance sees the tactic
// under construction, best view first, with up to three reasons each.
#pragma once

#include <cstdint>
#include <string>

class GameData;

class SurveyScreen {
public:
    static constexpr int32_t kPaneNumber = 15;

    // The view (-2 .. 2) of the character at `index` of the tactic under
    // construction; its reasons, one a line, go into `reasons`. No
    // character: view 0 and no reasons.
    static int32_t AssessCharacter(int32_t index, GameData& game, std::string& reasons);
    // Whether a character is asked: the player's alliance, and free, busy or
    // exiled (statuses 1, 2, 3 and 8).
    static bool IsSurveyed(const GameData& game, int32_t index);
    // One reason line of a text key and the name it may carry; empty
    // without the game's services.
    static std::string FormatLine(const char* key, const std::string& name);
};

// The survey icon's row on the assembly's survey button: 196 when most
// are for, 115 when most are against or all counts are equal, else 155.
int32_t SurveyIconTop(int32_t favour, int32_t neutral, int32_t against);
