// Why a tactic went as it did. A tactic carries a list of reason tags
// ("TK LOW ENTHUS", "SQ HIGH TORTURE", ...); each tag names a test of the
// present game state and a row of the game's reason table whose "Text" is
// shown when the test holds. The tests are rows of one rule table: the block
// of objects a row speaks about, its tag, an optional tactic and option it is
// limited to, a measure and a judgement of that measure. One interpreter
// walks them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GameData;

namespace model {

class MessageReasons {
public:
    using DebugLog = std::function<void(const std::string& line)>;

    // Lines for the message debug log go to `debugLog`; without one, to
    // "messageDebug.log".
    explicit MessageReasons(GameData& game, DebugLog debugLog = {});

    // Whether the reason's test holds for a message about `target`. Only a
    // tactic (target kind 9) has reasons: any other kind gives false.
    bool Applies(const std::string& tag, int32_t targetKind, void* target) const;

    // "\n - " and the reason table's text for each tag of the comma-separated
    // list whose test holds. When none holds: one line with the tactic's
    // general reason (for "Hunger Strike" the row "HGR STK NO OTHER REASON";
    // "<Text Being Rewritten>" when the tactic has none). The caller expands
    // placeholders in the result.
    std::string BuildText(const std::string& tags, int32_t targetKind, void* target) const;

private:
    void Log(const std::string& line) const;

    GameData& m_game;
    DebugLog m_debugLog;
};

}  // namespace model
