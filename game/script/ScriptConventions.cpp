// What every script library function shares: report texts, the report,
// reading arguments and pushing results.
#include "ScriptConventions.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <lua.hpp>

#include "ErrorReporter.h"
#include "ScriptGame.h"

// Carries values between Lua scripts and the game and turns what goes wrong on the way into
// reports. Numeric arguments pass through a 32-bit float before they are truncated, rounded or
// clamped, and numeric results go back through one. Reports meet in SendScriptReport, which
// shortens long ones and counts them against one daily allowance. Helpers that cannot finish
// throw, and CallScriptFunctionGuarded turns the throw into a return code, so functions using them
// must run under it.
std::string MakeScriptErrorMessage(std::string_view function, std::string_view text, std::string_view detail)
{
    std::string message(ScriptReportTexts::kPrefix);
    message.append(function);
    message.append("()");
    message.append(ScriptReportTexts::kEnd);
    message.append(text);
    message.append(detail);
    message.append(ScriptReportTexts::kEnd);
    return message;
}

namespace {

// A script can fail thousands of times a day; every report is logged and
// may wait in the queue.
std::atomic<int> g_reportsToday{0};

}  // namespace

void BeginScriptReportDay()
{
    g_reportsToday.store(0);
}

void SendScriptReport(const std::string& fullMessage, const std::string& title, int32_t severity, int32_t value)
{
    std::string cut;
    if (fullMessage.size() > kMaxScriptReportBytes) {
        // The marker comes on top of the limit, so a cut message has 8196 bytes; its newline
        // stands in for one lost with the tail.
        cut.assign(fullMessage, 0, kMaxScriptReportBytes);
        cut += "...\n";
    }
    const std::string& message = cut.empty() ? fullMessage : cut;
    const int count = g_reportsToday.fetch_add(1) + 1;
    if (count > kMaxScriptReportsADay + 1) {
        // Reports 1 to 100 go out, 101 becomes the note and later ones end here. Setting the
        // counter back to 102 keeps it from climbing until it overflows, yet past the number that
        // sends the note.
        g_reportsToday.store(kMaxScriptReportsADay + 2);
        return;
    }
    if (count == kMaxScriptReportsADay + 1) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "The scripts made %d reports today: the rest of today's reports are left out.\n",
                      kMaxScriptReportsADay);
        ErrorReporter* reporter = GetScriptErrorReporter();
        if (IsScriptGameAlive() && !ScriptReportsQueuedHere())
            reporter->Report(note, "", ErrorReporter::kErrorPopup, 0, value);
        else
            reporter->QueueReport(note, "", ErrorReporter::kErrorPopup, 0, value);
        return;
    }
    ErrorReporter* reporter = GetScriptErrorReporter();
    if (IsScriptGameAlive() && !ScriptReportsQueuedHere())
        reporter->Report(message.c_str(), title.c_str(), severity, 0, value);
    else
        reporter->QueueReport(message.c_str(), title.c_str(), severity, 0, value);
}

void ReportScriptError(std::string_view function, std::string_view text, std::string_view detail)
{
    SendScriptReport(MakeScriptErrorMessage(function, text, detail), std::string(), ErrorReporter::kErrorPopup,
                     kScriptReportValue);
}

void ReportScriptRefusal(ScriptRefusal refusal, std::string_view function, std::string_view text,
                         std::string_view detail)
{
    if (!FirstScriptRefusal(refusal))
        return;
    std::string once(detail);
    once += ScriptReportTexts::kOnceAGame;
    ReportScriptError(function, text, once);
}

bool ScriptRoomFor(size_t count, size_t cap, ScriptRefusal refusal, std::string_view function, std::string_view what)
{
    // The count is taken before adding: with a cap of 256, an entry is allowed at 255 and refused
    // at 256.
    if (count < cap)
        return true;
    std::string text = "The game holds " + std::to_string(cap) + " ";
    text.append(what);
    text += ", the most it keeps: this one and any later one are not made.";
    ReportScriptRefusal(refusal, function, text, "");
    return false;
}

char* LowerCaseText(const char* first, const char* last, char* dest)
{
    for (; first != last; ++first, ++dest)
        *dest = static_cast<char>(std::tolower(static_cast<unsigned char>(*first)));
    return dest;
}

void LowerCaseInPlace(std::string& text)
{
    LowerCaseText(text.data(), text.data() + text.size(), text.data());
}

std::string IntToText(int32_t value)
{
    return std::to_string(value);
}

// Casting a double beyond the float range is undefined in C++, so that range is decided by hand.
// The largest float is 2^128 - 2^104; half a step more, 2^128 - 2^103, is the limit, which a
// double holds exactly.
float ScriptNumberToFloat(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from
    // here on a value rounds to infinity (the tie goes to the even side).
    constexpr double kRoundsToInfinity = kMax + 0x1p103;
    const double size = std::fabs(value);
    // Negated because every ordering comparison with NaN is false, which sends NaN to the plain
    // cast.
    if (!(size > kMax))
        return static_cast<float>(value);  // also NaN
    const float end = size < kRoundsToInfinity ? std::numeric_limits<float>::max()
                                               : std::numeric_limits<float>::infinity();
    return value < 0 ? -end : end;
}

namespace {

// The integer of an integral float, clamped to the int32 range.
int32_t ClampToInt(float whole)
{
    if (std::isnan(whole))
        return 0;
    // A float holds 2^31 exactly but not the largest int32, 2147483647, which would round up to
    // 2^31. The lower end, -2^31, is exact and goes on to the cast.
    if (whole >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (whole < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

}  // namespace

// Going through the float first can change the answer: 0.99999999 becomes 1.0f and gives 1, and
// 16777217 gives 16777216.
int32_t ScriptNumberToInt(double value)
{
    return ClampToInt(std::trunc(ScriptNumberToFloat(value)));
}

int32_t ScriptNumberToIntRounded(double value)
{
    const float f = ScriptNumberToFloat(value);
    if (std::isnan(f) || std::isinf(f))
        return ClampToInt(f);
    // Ties to even, whatever rounding mode the process runs in.
    float whole = std::floor(f);
    const float rest = f - whole;
    // 2.5 has the even whole 2 and stays there, while 3.5 goes from 3 to 4. For -2.5 the whole is
    // -3 and fmod gives -1, hence the test against zero; the result is -2.
    if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.0f) != 0.0f))
        whole += 1.0f;
    return ClampToInt(whole);
}

// Call this once, before reading arguments: a second call would remove the script's first real
// argument.
void ScriptShiftArgs(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        lua_remove(L, 1);
}

bool ScriptArgIsText(lua_State* L, int index)
{
    return lua_isstring(L, index) != 0;
}

std::string ScriptArgText(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TSTRING: {
        const char* text = lua_tolstring(L, index, nullptr);
        return text ? std::string(text) : std::string();
    }
    case LUA_TNUMBER: {
        char text[LUAI_MAXNUMBER2STR + 8];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, index));
        return text;
    }
    default:
        return std::string();
    }
}

namespace {

// Throws ScriptCallRefused, after the game's one report, when the game's
// records and texts have no room for `bytes` more.
void RoomForStoredText(const char* function, size_t bytes)
{
    ScriptGameServices* game = GetScriptGame();
    if (!game || game->RoomForRecordBytes(bytes))
        return;
    ReportScriptRefusal(ScriptRefusal::kRecordsFull, function ? function : "",
                        ScriptReportTexts::kRecordsFull + std::to_string(game->RecordByteLimit() >> 20) +
                            ScriptReportTexts::kRecordsFullEnd,
                        std::string(function ? function : "") + " with a text of " + std::to_string(bytes) + " bytes");
    // Thrown on each refusal, even when the report was already made earlier; the guard then
    // answers 0 results.
    throw ScriptCallRefused{};
}

}  // namespace

// The length counts up to the first zero byte, where ScriptArgText also stops. Numbers skip both
// the limit and the room check.
std::string ScriptArgStoredText(lua_State* L, int index, const char* function, size_t limit)
{
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        const size_t used = text ? ::strnlen(text, length) : 0;
        if (used > limit) {
            ReportScriptRefusal(ScriptRefusal::kTextCut, function ? function : "",
                                ScriptReportTexts::kTextCut,
                                std::to_string(used) + " bytes given, " + std::to_string(limit) + " kept");
            // Room is asked for the kept length: of 70000 bytes under the default limit, 65536
            // count.
            RoomForStoredText(function, limit);
            return std::string(text, limit);
        }
        RoomForStoredText(function, used);
    }
    return ScriptArgText(L, index);
}

float ScriptArgFloat(lua_State* L, int index)
{
    return ScriptNumberToFloat(lua_tonumber(L, index));
}

int32_t ScriptArgInt(lua_State* L, int index)
{
    return ScriptNumberToInt(lua_tonumber(L, index));
}

int32_t ScriptArgIntRounded(lua_State* L, int index)
{
    return ScriptNumberToIntRounded(lua_tonumber(L, index));
}

bool ScriptArgBool(lua_State* L, int index)
{
    return lua_toboolean(L, index) != 0;
}

std::string ScriptObjectArg::ToText() const
{
    switch (kind) {
    case kIndex:
        return IntToText(index);
    case kName:
        return name;
    default:
        return std::string();
    }
}

ScriptObjectArg ScriptArgNameOrIndex(lua_State* L, int index)
{
    ScriptObjectArg arg;
    // This test must come first, since lua_isstring also accepts numbers. The text "12" becomes
    // index 12, "12a" stays a name, and nil or a table leaves kNone with index -1.
    if (lua_isnumber(L, index)) {
        arg.kind = ScriptObjectArg::kIndex;
        arg.index = ScriptArgInt(L, index);
    } else if (lua_isstring(L, index)) {
        arg.kind = ScriptObjectArg::kName;
        arg.name = ScriptArgText(L, index);
    }
    return arg;
}

void PushScriptNumber(lua_State* L, float value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void PushScriptInt(lua_State* L, int32_t value)
{
    PushScriptNumber(L, static_cast<float>(value));
}

namespace {

// The registry key under which a protected push leaves its text.
char g_pushedTextKey;

// Borrows the caller's bytes, which must stay alive until lua_cpcall returns.
struct TextToPush {
    const char* data;
    size_t size;
};

// lua_cpcall passes the struct as a light userdata at position 1 and discards results, so the
// registry carries the string out. A Lua error jumps past this frame, so it must hold nothing with
// a destructor.
int PushTextProtected(lua_State* L)
{
    const auto* text = static_cast<const TextToPush*>(lua_touserdata(L, 1));
    lua_pushlightuserdata(L, &g_pushedTextKey);
    lua_pushlstring(L, text->data, text->size);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

// Building the report can itself throw, and an exception leaving the noexcept guard would end the
// process.
void ReportInternalFailure(const char* function, const char* cause) noexcept
{
    try {
        ReportScriptError(function ? function : "", ScriptReportTexts::kInternalFailure, cause ? cause : "");
    } catch (...) {
        // Nothing is left to report with; the script goes on.
    }
}

}  // namespace

void PushScriptText(lua_State* L, std::string_view text)
{
    // The text is made where an error cannot jump through the caller; taking
    // it from the registry and clearing the entry allocate nothing.
    TextToPush toPush{text.data(), text.size()};
    // On failure lua_cpcall leaves the error object on top of the stack, so nothing may be pushed
    // before the throw.
    if (lua_cpcall(L, &PushTextProtected, &toPush) != 0)
        throw ScriptLuaRaised();
    lua_pushlightuserdata(L, &g_pushedTextKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // The stack now keeps the text from being collected; clearing the entry stops the registry
    // from holding it too. The stack ends one value higher than it began.
    lua_pushlightuserdata(L, &g_pushedTextKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int CallScriptFunctionGuarded(lua_State* L, int (*function)(lua_State*), const char* name) noexcept
{
    // Both marker types need their own handlers: neither derives from std::exception, so they
    // would otherwise be reported as unknown failures.
    try {
        return function(L);
    } catch (const ScriptLuaRaised&) {
        return -1;
    } catch (const ScriptCallRefused&) {
        return 0;
    } catch (const std::exception& e) {
        ReportInternalFailure(name, e.what());
    } catch (...) {
        ReportInternalFailure(name, "unknown failure");
    }
    return 0;
}

int PushScriptProperty(lua_State* L, const ScriptPropertyValue& value)
{
    switch (value.kind) {
    case kPropertyText:
        PushScriptText(L, value.text.c_str());
        return 1;
    case kPropertyInt:
        PushScriptInt(L, value.intValue);
        return 1;
    case kPropertyFloat:
        PushScriptNumber(L, value.floatValue);
        return 1;
    case kPropertyFlag:
        lua_pushboolean(L, value.flag ? 1 : 0);
        return 1;
    case kPropertyLink:
        lua_pushlightuserdata(L, value.link);
        return 1;
    case kPropertyNothing:
        return 0;
    // A kind outside the enum is answered like a missing property, with one result.
    case kPropertyNotFound:
    default:
        PushScriptText(L, ScriptReportTexts::kError);
        return 1;
    }
}
