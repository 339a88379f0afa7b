// Policies from scripts: the status quo's value of a policy, and a named
// character's or group's preference. Values are stored as given, unclamped.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Character.h"
#include "Group.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// What a getter answers when there is no value to read: as without a
// status quo.
constexpr int32_t kNoPreference = 5;

int32_t FindPolicy(GameData* game, const std::string& name, const char* function)
{
    const int32_t index = game ? game->FindPolicyIndex(name) : -1;
    if (index < 0)
        ReportScriptError(function, T::kInvalidName, name);
    return index;
}

// The preference the holder keeps for the policy, after the reports of what
// is missing; null when there is none (an unknown policy reads and writes
// nothing).
int32_t* FindPreference(lua_State* L, const char* function)
{
    const std::string holder = ScriptArgText(L, 1);
    std::string kind = ScriptArgText(L, 2);
    LowerCaseInPlace(kind);
    const std::string policyName = ScriptArgText(L, 3);
    GameData* game = ScriptModelGame();
    const int32_t policy = FindPolicy(game, policyName, function);

    std::vector<int32_t>* prefs = nullptr;
    if (kind == T::kGroup) {
        Group* g = game ? game->FindGroup(holder) : nullptr;
        if (!g)
            ReportScriptError(function, T::kInvalidGroup, holder);
        else
            prefs = &g->PolicyPreferences;
    } else if (kind == T::kCharacter) {
        Character* c = game ? game->FindCharacter(holder) : nullptr;
        if (!c)
            ReportScriptError(function, T::kCharacterNotFound, holder);
        else
            prefs = &c->PolicyPreferences;
    } else {
        ReportScriptError(function, std::string("value is not ") + T::kGroup + " or " + T::kCharacter + ": " + kind);
    }
    if (!prefs || policy < 0 || static_cast<size_t>(policy) >= prefs->size())
        return nullptr;
    return &(*prefs)[static_cast<size_t>(policy)];
}

int32_t SaturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int ScriptLib::GetStatusQuoPolicy(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    const int32_t policy = FindPolicy(game, ScriptArgText(L, 1), "GetStatusQuoPolicy");
    // 5 without a status quo, as for a policy it does not hold.
    PushScriptInt(L, policy >= 0 ? game->GetStatusQuoPolicy(policy) : kNoPreference);
    return 1;
}

int ScriptLib::SetStatusQuo(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    const std::string name = ScriptArgText(L, 1);
    const int32_t value = ScriptArgInt(L, 2);
    const int32_t policy = game ? game->FindPolicyIndex(name) : -1;
    if (policy < 0) {
        ReportScriptError("SetStatusQuo", T::kWrongType, T::kTypeString);
        return 0;
    }
    game->SetStatusQuoPolicy(policy, value);  // without a status quo nothing happens
    return 0;
}

int ScriptLib::GetPolicyPref(lua_State* L)
{
    ScriptShiftArgs(L);
    const int32_t* pref = FindPreference(L, "GetPolicyPref");
    PushScriptInt(L, pref ? *pref : kNoPreference);
    return 1;
}

int ScriptLib::SetPolicyPref(lua_State* L)
{
    ScriptShiftArgs(L);
    const int32_t value = ScriptArgInt(L, 4);
    if (int32_t* pref = FindPreference(L, "SetPolicyPref"))
        *pref = value;
    return 0;
}

int ScriptLib::IncPolicyPref(lua_State* L)
{
    ScriptShiftArgs(L);
    const int32_t delta = ScriptArgInt(L, 4);
    if (int32_t* pref = FindPreference(L, "IncPolicyPref"))
        *pref = SaturatingAdd(*pref, delta);
    return 0;
}
