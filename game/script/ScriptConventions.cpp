#include "ScriptConventions.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <lua.hpp>

#include "ErrorReporter.h"
#include "ScriptGame.h"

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

void SendScriptReport(const std::string& message, const std::string& title, int32_t severity, int32_t value)
{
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

float ScriptNumberToFloat(double value)
{
    // A double beyond the float range has no float value to convert to.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax)
        return std::numeric_limits<float>::infinity();
    if (value < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

namespace {

// The integer of an integral float, clamped to the int32 range.
int32_t ClampToInt(float whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (whole < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

}  // namespace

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
    if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.0f) != 0.0f))
        whole += 1.0f;
    return ClampToInt(whole);
}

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
    if (!lua_isstring(L, index))
        return std::string();
    const char* text = lua_tostring(L, index);
    return text ? std::string(text) : std::string();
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

void PushScriptText(lua_State* L, std::string_view text)
{
    lua_pushlstring(L, text.data(), text.size());
}

int PushScriptProperty(lua_State* L, const ScriptPropertyValue& value)
{
    switch (value.kind) {
    case kPropertyText:
        lua_pushstring(L, value.text.c_str());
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
    case kPropertyNotFound:
    default:
        lua_pushstring(L, ScriptReportTexts::kError);
        return 1;
    }
}
