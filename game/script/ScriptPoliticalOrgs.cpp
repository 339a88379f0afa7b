// The script functions for political organisations: one property at a time
// by key, their money, and creating and removing them.
#include <algorithm>
#include <limits>
#include <string>
#include <variant>

#include "PoliticalOrg.h"
#include "PropertyValue.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// The organisation of argument 1; null after a report when the argument is
// neither a number nor a text.
PoliticalOrg* OrgArg(lua_State* L, const char* function, ScriptObjectArg& arg)
{
    arg = ScriptArgNameOrIndex(L, 1);
    if (arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError(function, T::kWrongType, std::string(T::kTypeString) + T::kTypeInteger);
        return nullptr;
    }
    return ScriptFindPoliticalOrg(arg);
}

// The report that refuses setting `key` of `org` to `value`, or null: the
// game must stay one that can be saved and loaded again, as removing the
// player's alliance is refused.
const char* RefusedChange(const GameData& game, const PoliticalOrg& org, const std::string& key,
                          const PropertyInput& value)
{
    const PoliticalOrg* movement = game.MovementName.empty() ? nullptr : game.FindPoliticalOrg(game.MovementName);
    const PoliticalOrg* regime = game.RegimeName.empty() ? nullptr : game.FindPoliticalOrg(game.RegimeName);
    if (key == "name") {
        const std::string& name = std::get<std::string>(value);
        if (name == org.Name)
            return nullptr;
        if (&org == movement || &org == regime)
            return T::kLeadingAllianceRenamed;
        return game.FindPoliticalOrg(name) ? T::kAllianceNameTaken : nullptr;
    }
    if (&org != movement)
        return nullptr;
    if ((key == "isplayercontrolled" && !std::get<bool>(value)) || (key == "isgovernment" && std::get<bool>(value)))
        return T::kPlayersAllianceRole;
    return nullptr;
}

}  // namespace

int ScriptLib::GetPoliticalOrgBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    ScriptObjectArg arg;
    PoliticalOrg* org = OrgArg(L, "GetPoliticalOrgBasic", arg);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    if (arg.kind == ScriptObjectArg::kNone) {
        PushScriptText(L, T::kError);
        return 1;
    }
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetPoliticalOrgProperty(org, key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError("GetPoliticalOrgBasic", T::kInvalidNameOrAttribute, arg.ToText() + " " + key);
    return PushScriptProperty(L, value);
}

int ScriptLib::ChangePoliticalOrgBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    ScriptObjectArg arg;
    PoliticalOrg* org = OrgArg(L, "ChangePoliticalOrgBasic", arg);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    if (arg.kind == ScriptObjectArg::kNone)
        return 0;
    if (!org || !game) {
        ReportScriptError("ChangePoliticalOrgBasic", T::kInvalidNameOrAttribute, arg.ToText() + " " + key);
        return 0;
    }
    // The value is read by the kind of the key's member; an unknown key
    // changes nothing and is not reported.
    PropertyInput value;
    switch (game->GetPoliticalOrgProperty(org, key).kind) {
    case PropertyValue::kText:
        value = ScriptArgStoredText(L, 3, "ChangePoliticalOrgBasic");
        break;
    case PropertyValue::kFlag:
        value = ScriptArgBool(L, 3);
        break;
    case PropertyValue::kInteger:
        value = ScriptArgInt(L, 3);
        break;
    default:
        return 0;
    }
    if (const char* refusal = RefusedChange(*game, *org, key, value)) {
        const std::string* name = std::get_if<std::string>(&value);
        ReportScriptError("ChangePoliticalOrgBasic", refusal,
                          refusal == T::kAllianceNameTaken && name ? *name : org->Name);
        return 0;
    }
    game->SetPoliticalOrgProperty(org, key, value);
    return 0;
}

int ScriptLib::CreatePoliticalOrg(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgStoredText(L, 1, "CreatePoliticalOrg");
    GameData* game = ScriptModelGame();
    if (!game || game->FindPoliticalOrg(name)) {
        ReportScriptError("CreatePoliticalOrg", T::kInvalidPoliticalOrg, name);
        PushScriptText(L, T::kError);
        return 1;
    }
    if (!ScriptRoomFor(game->PoliticalOrgs.size(), kMaxScriptRecords, ScriptRefusal::kPoliticalOrgsFull,
                       "CreatePoliticalOrg", "political organizations")) {
        PushScriptText(L, T::kError);
        return 1;
    }
    PushScriptText(L, game->CreatePoliticalOrg(name));
    return 1;
}

int ScriptLib::RemovePoliticalOrg(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    // The player's alliance stays: a game without it cannot be loaded again.
    if (game && !game->MovementName.empty() && name == game->MovementName && game->FindPoliticalOrg(name))
        ReportScriptError("RemovePoliticalOrg", T::kPlayersAlliance, name);
    else if (!game || !game->RemovePoliticalOrgByName(name))
        ReportScriptError("RemovePoliticalOrg", T::kInvalidPoliticalOrg, name);
    return 0;
}

int ScriptLib::IncPolOrgMoney(lua_State* L)
{
    ScriptShiftArgs(L);
    const int32_t amount = ScriptArgInt(L, 2);
    ScriptObjectArg arg;
    PoliticalOrg* org = OrgArg(L, "IncPolOrgMoney", arg);
    if (arg.kind == ScriptObjectArg::kNone)
        return 0;
    if (!org) {
        ReportScriptError("IncPolOrgMoney", T::kInvalidPoliticalOrg, arg.ToText());
        return 0;
    }
    // Never below 0; summed wide so a large amount cannot wrap.
    const int64_t money = int64_t{org->Resources_Money} + amount;
    org->Resources_Money =
        static_cast<int32_t>(std::clamp<int64_t>(money, 0, std::numeric_limits<int32_t>::max()));
    return 0;
}
