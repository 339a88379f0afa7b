// The hand-over of model values and objects to the library's model families.
#include "ScriptModel.h"

#include "Character.h"
#include "ErrorReporter.h"
#include "Group.h"
#include "PoliticalOrg.h"

ScriptPropertyValue ToScriptProperty(const PropertyValue& value)
{
    ScriptPropertyValue out;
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
        out.flag = *static_cast<const unsigned char*>(value.value) != 0;
        break;
    case PropertyValue::kObject:
        out.kind = kPropertyLink;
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
