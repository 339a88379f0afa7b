// The hand-over of model values and objects to the library's model families.
#include "ScriptModel.h"

#include <cmath>

#include "Character.h"
#include "ErrorReporter.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"

// The kind decides how the untyped pointer is read, so kind and pointee must agree. Text and
// numbers are copied out, which makes the result independent of later changes to the model.
ScriptPropertyValue ToScriptProperty(const PropertyValue& value)
{
    ScriptPropertyValue out;
    // Guards the dereferences below: a text, number or flag without an address becomes "not
    // found". Objects are exempt because a null link is a valid value, and kNothing because it has
    // no address to read.
    if (value.kind != PropertyValue::kNothing && value.kind != PropertyValue::kObject && !value.value) {
        out.kind = kPropertyNotFound;
        return out;
    }
    switch (value.kind) {
    case PropertyValue::kText:
        out.kind = kPropertyText;
        out.text = *static_cast<const std::string*>(value.value);
        break;
    case PropertyValue::kInteger:
        out.kind = kPropertyInt;
        out.intValue = *static_cast<const int32_t*>(value.value);
        break;
    case PropertyValue::kReal:
        out.kind = kPropertyFloat;
        out.floatValue = *static_cast<const float*>(value.value);
        break;
    case PropertyValue::kFlag:
        // bool members and one-byte list flags alike.
        out.kind = kPropertyFlag;
        // Reading through unsigned char suits both storage forms, and any non-zero byte counts as
        // set: 2 gives true.
        out.flag = *static_cast<const unsigned char*>(value.value) != 0;
        break;
    case PropertyValue::kObject:
        out.kind = kPropertyLink;
        // The pointer itself is handed on, not a copy of the object, so the link is good only
        // while the model keeps that object.
        out.link = value.value;
        break;
    case PropertyValue::kNothing:
        out.kind = kPropertyNothing;
        break;
    default:
        out.kind = kPropertyNotFound;
        break;
    }
    return out;
}

Character* ScriptFindCharacter(const ScriptObjectArg& arg)
{
    GameData* game = ScriptModelGame();
    if (!game)
        return nullptr;
    // An argument that is neither index nor name falls through to null, the same answer as an
    // object that was not found.
    if (arg.IsIndex())
        return game->GetCharacter(arg.index);
    return arg.IsName() ? game->FindCharacter(arg.name) : nullptr;
}

Group* ScriptFindGroup(const ScriptObjectArg& arg)
{
    GameData* game = ScriptModelGame();
    if (!game)
        return nullptr;
    if (arg.IsIndex())
        return game->GetGroup(arg.index);
    return arg.IsName() ? game->FindGroup(arg.name) : nullptr;
}

PoliticalOrg* ScriptFindPoliticalOrg(const ScriptObjectArg& arg)
{
    GameData* game = ScriptModelGame();
    if (!game)
        return nullptr;
    if (arg.IsIndex())
        return game->GetPoliticalOrg(arg.index);
    return arg.IsName() ? game->FindPoliticalOrg(arg.name) : nullptr;
}

void ReportScriptErrorAs(std::string_view functionPart, std::string_view detail)
{
    std::string message(ScriptReportTexts::kPrefix);
    message.append(functionPart);
    message.append(ScriptReportTexts::kEnd);
    message.append(detail);
    message.append(ScriptReportTexts::kEnd);
    SendScriptReport(message, std::string(), ErrorReporter::kErrorPopup, kScriptReportValue);
}

namespace {

constexpr int32_t kLevelMin = 0;
constexpr int32_t kLevelMax = 10;
constexpr float kPercentMin = 0.0f;
constexpr float kPercentMax = 100.0f;

}  // namespace

// The member pointer selects which level is written, so one function serves them all. The range
// check does not depend on the place: 12 is reported even when place is null.
void SetScriptPlaceLevel(lua_State* L, const char* function, Neighborhood* place, int32_t Neighborhood::*level)
{
    const int32_t value = ScriptArgInt(L, 2);
    if (value < kLevelMin || value > kLevelMax)
        ReportScriptError(function, ScriptReportTexts::kInvalidAttribute, IntToText(value));
    if (place)
        place->*level = value;
}

void SetScriptPlacePercent(lua_State* L, const char* function, Neighborhood* place)
{
    const float value = ScriptArgFloat(L, 2);
    // NaN compares false with both limits, so the range test below would let it through to the
    // store; this test has to come first and return.
    if (!std::isfinite(value)) {
        ReportScriptError(function, ScriptReportTexts::kInvalidAttribute, IntToText(ScriptNumberToInt(value)));
        return;
    }
    if (value < kPercentMin || value > kPercentMax)
        ReportScriptError(function, ScriptReportTexts::kInvalidAttribute, IntToText(ScriptNumberToInt(value)));
    if (place)
        place->PercentOfPopulation = value;
}

void ChangeScriptPlaceSupport(lua_State* L, Neighborhood* place)
{
    // Kept apart from the text itself, because ScriptArgText returns a string even when the
    // argument has no text form.
    const bool hasName = ScriptArgIsText(L, 2);
    const std::string alliance = ScriptArgText(L, 2);
    const int32_t amount = ScriptArgInt(L, 3);
    if (place && hasName)
        place->IncSupport(alliance, amount);
}
