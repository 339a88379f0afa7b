// What every function of the script library "VLTR" shares: the fixed report
// texts, the report itself, and how arguments are read and results pushed.
//
// A library function is called as VLTR:Name(...), so its first argument is
// the library table: ScriptShiftArgs removes it, and argument 1 below is the
// first argument after it. Lua numbers cross into the game as 32-bit floats,
// as the scripts were written against a single-precision Lua.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "ScriptGame.h"

struct lua_State;

namespace ScriptReportTexts {
inline constexpr const char* kPrefix = "Error in Lua Script in Function ";
inline constexpr const char* kEnd = "\n";
inline constexpr const char* kInvalidName = "Invalid Name given: ";
inline constexpr const char* kInvalidGroup = "Invalid Group name given: ";
inline constexpr const char* kCharacterNotFound = "\nCharacter passed in was not Found: ";
inline constexpr const char* kInvalidVictoryCondition = "Invalid Victory Condition name or number given: ";
inline constexpr const char* kInvalidRegion = "Invalid Region name given: ";
inline constexpr const char* kInvalidNeighborhood = "Invalid Neighborhood name given: ";
inline constexpr const char* kInvalidNameOrAttribute = "Invalid Name or Attribute Given: ";
inline constexpr const char* kInvalidBuilding = "Invalid building name or number given: ";
inline constexpr const char* kInvalidPoliticalOrg = "Invalid Political Organization name or number given: ";
inline constexpr const char* kInvalidAttribute = "Invalid attribute given: ";
inline constexpr const char* kInvalidNumber = "Invalid Number given: ";
inline constexpr const char* kInvalidDuration = "Invalid duration given: ";
inline constexpr const char* kInvalidUnitType = "Invalid Unit Type Given: ";
inline constexpr const char* kNameInUse = "Name for new Character is already in use: ";
inline constexpr const char* kDeprecated = "This function has been deprecated";
inline constexpr const char* kWrongType = "given Parameters was not one of these types:";
inline constexpr const char* kTypeString = " string";
inline constexpr const char* kTypeInteger = " integer";
inline constexpr const char* kWrongCount = "Wrong number of parameters given. Expected ";
inline constexpr const char* kUnknownVariableType =
    "Given type is not known. Must be \"string\", \"int\", or \"float\".\n Given: ";
inline constexpr const char* kFirstNotString = "1st parameter is not a string.";
inline constexpr const char* kSecondNotString = "2nd parameter is not a string.";
inline constexpr const char* kGroup = "group";
inline constexpr const char* kCharacter = "character";
inline constexpr const char* kError = "error";
// The variable functions when the game holds no variable table.
inline constexpr const char* kVariablesFull =
    "The script variables are full (8 MB in all): the value was not stored";
inline constexpr const char* kNoVariables = "Script variables are not available: no game is running";
// What the game refuses a script, reported once a game.
inline constexpr const char* kTextCut = "A text from a script was cut to the length the game keeps: ";
inline constexpr const char* kTimersFull =
    "The game holds 4096 event timers, the most it keeps: this timer and any later one are not set. Tag: ";
inline constexpr const char* kMessagesFull =
    "The scripts showed 100 messages today, the most a day holds: the rest of today's are not shown. Tag: ";
inline constexpr const char* kOnceAGame = "\n(reported once a game)";
// The game's records and texts together are at their cap.
inline constexpr const char* kRecordsFull = "The game's records and texts are full (";
inline constexpr const char* kRecordsFullEnd =
    " MB as a save holds them, the most a game keeps): this call and any later one that stores a text are "
    "refused. Refused: ";
// A game without the player's alliance could not be saved and loaded again.
inline constexpr const char* kPlayersAlliance =
    "The player's alliance cannot be removed: the game would have no alliance for the player to lead. Alliance: ";
// Changes to an alliance that would leave a game no save could hold: the
// game finds the player's alliance and the regime by their names, and every
// alliance by its name.
inline constexpr const char* kLeadingAllianceRenamed =
    "The player's alliance and the government keep their names: the game names them throughout. Alliance: ";
inline constexpr const char* kAllianceNameTaken =
    "Another alliance already has this name, and alliances are found by their names. Name: ";
inline constexpr const char* kPlayersAllianceRole =
    "The player's alliance stays the player's and out of government: the game would have no alliance for the "
    "player to lead. Alliance: ";
// A library function that failed inside the game; the cause follows.
inline constexpr const char* kInternalFailure = "The game could not carry out this call: ";
}  // namespace ScriptReportTexts

// The value the host and the library hand to every report.
inline constexpr int32_t kScriptReportValue = 0xBF3F00;

// Reports "Error in Lua Script in Function <function>()\n<text><detail>\n"
// with an empty title and severity 2: at once while the game is alive,
// queued otherwise. The texts are data, never a format.
void ReportScriptError(std::string_view function, std::string_view text, std::string_view detail = {});
// That report once a game for each kind of refusal.
void ReportScriptRefusal(ScriptRefusal refusal, std::string_view function, std::string_view text,
                         std::string_view detail);
// False, with that report, when a list already holds `cap` entries: a
// script may not add `what` to it.
bool ScriptRoomFor(size_t count, size_t cap, ScriptRefusal refusal, std::string_view function, std::string_view what);
// Records scripts add to the game, each list kept far below memory trouble
// and far above what a scenario makes: characters, groups, buildings,
// neighbourhoods and political organisations (each list), tactics queued
// on one character, difficulty changes.
inline constexpr size_t kMaxScriptRecords = 10000;
inline constexpr size_t kMaxQueuedTactics = 256;
inline constexpr size_t kMaxDifficultyChanges = 4096;
// The full message of that report.
std::string MakeScriptErrorMessage(std::string_view function, std::string_view text, std::string_view detail);
// Hands a finished message to the reporter: Report while the game is alive,
// QueueReport otherwise and inside a ScriptReportQueueScope.
// At most kMaxScriptReportsADay reports go out between two
// BeginScriptReportDay calls; the first one past them is replaced by one
// report saying so, and the rest are dropped.
void SendScriptReport(const std::string& message, const std::string& title, int32_t severity, int32_t value);
inline constexpr int kMaxScriptReportsADay = 100;
// A report keeps this much of its message: its detail may be a script's
// text of megabytes.
inline constexpr size_t kMaxScriptReportBytes = 8192;
// A new day: the scripts may report again.
void BeginScriptReportDay();

// The C library's tolower over [first, last) into dest (which may be first);
// answers the position behind the last character written.
char* LowerCaseText(const char* first, const char* last, char* dest);
void LowerCaseInPlace(std::string& text);
// Decimal text, with a minus sign for negative values.
std::string IntToText(int32_t value);

// --- the library's boundary -------------------------------------------------
// Lua raises its errors with longjmp, which skips C++ destructors, and a C++
// exception must not unwind through Lua. So library functions never let a
// Lua error jump through them: the helpers below that can meet one (a text
// pushed without memory left) throw ScriptLuaRaised instead, with Lua's
// error object on top of the stack, and the boundary raises it again once
// the function's frames are gone. Push texts only through these helpers.
struct ScriptLuaRaised {};
// Thrown by a helper once it reported that the game refuses the call (its
// records and texts are full): the function does nothing and answers nothing.
struct ScriptCallRefused {};

// Runs a library function as its boundary: a ScriptLuaRaised answers -1 (the
// caller then raises the error on top of the stack with nothing of C++
// alive); any other exception is reported as the function's error and the
// function hands back nothing. Never throws.
int CallScriptFunctionGuarded(lua_State* L, int (*function)(lua_State*), const char* name) noexcept;

// --- numbers ----------------------------------------------------------------
// A Lua number as the 32-bit float the game sees, rounded to the nearest
// float: a value at or just above the largest float gives the largest float,
// and only values that round past it become infinities; NaN stays NaN.
float ScriptNumberToFloat(double value);
// The float truncated toward zero: NaN gives 0, values out of the integer
// range clamp to its ends.
int32_t ScriptNumberToInt(double value);
// The float rounded to the nearest integer, halves to even; NaN gives 0 and
// out-of-range values clamp.
int32_t ScriptNumberToIntRounded(double value);

// --- arguments --------------------------------------------------------------
// Removes the library table (stack position 1); nothing on an empty stack.
void ScriptShiftArgs(lua_State* L);
// lua_isstring: a text, or a number (which Lua turns into text).
bool ScriptArgIsText(lua_State* L, int index);
// lua_tostring up to its first zero byte; empty for a missing argument or
// one that is neither text nor number. A number is written as Lua writes it
// but not converted in place (the conversion could raise).
std::string ScriptArgText(lua_State* L, int index);
// The longest text from a script that the game stores in its objects (a
// name, a description, a tag).
inline constexpr size_t kMaxScriptStoredText = 64 * 1024;
// ScriptArgText cut to at most `limit` bytes for keeping in the game; a cut
// is reported once a game as `function`'s.
std::string ScriptArgStoredText(lua_State* L, int index, const char* function,
                                size_t limit = kMaxScriptStoredText);
// lua_tonumber as a float; 0 for what is not a number.
float ScriptArgFloat(lua_State* L, int index);
// lua_tonumber through the float, truncated toward zero (ScriptNumberToInt).
int32_t ScriptArgInt(lua_State* L, int index);
int32_t ScriptArgIntRounded(lua_State* L, int index);
// lua_toboolean: only nil, false and a missing argument are false.
bool ScriptArgBool(lua_State* L, int index);

// An object argument given by name or by zero-based list index. A number,
// or a text that reads as one, is an index; other texts are names.
struct ScriptObjectArg {
    enum Kind { kNone, kIndex, kName };
    Kind kind = kNone;
    int32_t index = -1;
    std::string name;

    bool IsIndex() const { return kind == kIndex; }
    bool IsName() const { return kind == kName; }
    // What a report shows: the name, or the index in decimal.
    std::string ToText() const;
};
ScriptObjectArg ScriptArgNameOrIndex(lua_State* L, int index);

// True when index is a valid position in a list of `count` entries.
inline bool ScriptIndexInRange(int64_t index, size_t count)
{
    return index >= 0 && static_cast<uint64_t>(index) < count;
}
// The entry at a script's index, or null when the index is out of range.
template <class List>
auto ScriptListAt(const List& list, int64_t index) -> std::remove_cvref_t<decltype(list[0])>
{
    using Entry = std::remove_cvref_t<decltype(list[0])>;
    static_assert(std::is_pointer_v<Entry>, "lists of object pointers only");
    return ScriptIndexInRange(index, list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

// --- results ----------------------------------------------------------------
// Numbers go back to the script through a 32-bit float as well.
void PushScriptNumber(lua_State* L, float value);
void PushScriptInt(lua_State* L, int32_t value);
// Throws ScriptLuaRaised when Lua has no memory for the text.
void PushScriptText(lua_State* L, std::string_view text);

// What the model's property look-ups hand a getter.
enum ScriptPropertyKind : int32_t {
    kPropertyText = 0,
    kPropertyInt = 1,
    kPropertyFloat = 2,
    kPropertyFlag = 3,
    kPropertyLink = 4,
    kPropertyNothing = 5,
    kPropertyNotFound = 6,
};
struct ScriptPropertyValue {
    ScriptPropertyKind kind = kPropertyNotFound;
    std::string text;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool flag = false;
    void* link = nullptr;
};
// Pushes the value by its kind and answers the result count: nothing for
// kPropertyNothing, the text "error" for kPropertyNotFound (the getter makes
// its own report first).
int PushScriptProperty(lua_State* L, const ScriptPropertyValue& value);
