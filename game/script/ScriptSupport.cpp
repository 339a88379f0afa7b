// The script functions for the support values of characters and groups: one
// value read and one changed by an amount, for an alliance.
#include <cmath>

#include "Character.h"
#include "Group.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// The object of argument 1, or null after the report of what was wrong.
template <class Find>
auto FindHolder(lua_State* L, const char* function, const char* notFound, Find find) -> decltype(find(ScriptObjectArg{}))
{
    // Index 1 counts from after ScriptShiftArgs, so each caller runs that before it looks up the
    // holder.
    const ScriptObjectArg arg = ScriptArgNameOrIndex(L, 1);
    if (arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError(function, T::kWrongType, std::string(T::kTypeString) + T::kTypeInteger);
        return nullptr;
    }
    auto* holder = find(arg);
    // The lookup's null is passed on after this one report, so callers only test the pointer and
    // report nothing themselves.
    if (!holder)
        ReportScriptError(function, notFound, arg.ToText());
    return holder;
}

Character* CharacterArg(lua_State* L, const char* function)
{
    return FindHolder(L, function, T::kCharacterNotFound, ScriptFindCharacter);
}

Group* GroupArg(lua_State* L, const char* function)
{
    return FindHolder(L, function, T::kInvalidGroup, ScriptFindGroup);
}

int32_t TruncateSupport(float value)
{
    // NaN and the infinities have no integer value, so they read as 0 and never reach the
    // conversion.
    return std::isfinite(value) ? ScriptNumberToInt(value) : 0;
}

}  // namespace

int ScriptLib::CharacterIncSupportLevel(lua_State* L)
{
    ScriptShiftArgs(L);
    // Arguments 2 to 4 are read only once the character is found; otherwise CharacterArg has
    // reported and nothing changes.
    if (Character* c = CharacterArg(L, "CharacterIncSupportLevel"))
        c->IncSupportLevel(ScriptArgText(L, 2), ScriptArgInt(L, 3), ScriptArgInt(L, 4), true);
    return 0;
}

int ScriptLib::GroupIncSupportLevel(lua_State* L)
{
    ScriptShiftArgs(L);
    if (Group* g = GroupArg(L, "GroupIncSupportLevel"))
        g->IncSupportLevel(ScriptArgText(L, 2), ScriptArgInt(L, 3), ScriptArgInt(L, 4), true);
    return 0;
}

int ScriptLib::CharacterGetSupportLevel(lua_State* L)
{
    ScriptShiftArgs(L);
    const Character* c = CharacterArg(L, "CharacterGetSupportLevel");
    // A value is pushed in either case, so a script gets 0 for a character that was not found, the
    // same as for a level of 0.
    PushScriptInt(L, c ? c->GetSupportLevel(ScriptArgText(L, 2), ScriptArgInt(L, 3)) : 0);
    return 1;
}

int ScriptLib::GroupGetSupportLevel(lua_State* L)
{
    ScriptShiftArgs(L);
    const Group* g = GroupArg(L, "GroupGetSupportLevel");
    // The group's level goes through TruncateSupport on its way to an integer, while the
    // character's is pushed as it comes.
    PushScriptInt(L, g ? TruncateSupport(g->GetSupportLevelOfType(ScriptArgText(L, 2), ScriptArgInt(L, 3))) : 0);
    return 1;
}
