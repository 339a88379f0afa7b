// The script functions for groups: one property at a time by key, links,
// allegiance, and creating and removing groups.
#include "Group.h"
#include "PoliticalOrg.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// The group's name, the property key and the new value, counted after ScriptShiftArgs.
constexpr int kChangeGroupArgs = 3;

// Null means either that there is no game or that the game has no group of that name; callers that
// need to tell these apart look at the game themselves.
Group* FindGroupNamed(const std::string& name)
{
    GameData* game = ScriptModelGame();
    return game ? game->FindGroup(name) : nullptr;
}

}  // namespace

int ScriptLib::GetGroupBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    // Keys match in any letter case: "Leader" and "LEADER" both look up "leader", and a report
    // quotes the lowered form.
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetGroupProperty(FindGroupNamed(name), key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError("GetGroupBasic", T::kInvalidGroup, name + " " + key);
    return PushScriptProperty(L, value);
}

int ScriptLib::ChangeGroupBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    // A wrong count is reported but does not end the call: with four arguments the property is
    // still set from the first three.
    if (lua_gettop(L) != kChangeGroupArgs)
        ReportScriptError("ChangeGroupBasic", T::kWrongCount, IntToText(kChangeGroupArgs));
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    if (!game || !game->SetGroupProperty(FindGroupNamed(name), key, ScriptArgStoredText(L, 3, "ChangeGroupBasic")))
        ReportScriptError("ChangeGroupBasic", T::kInvalidGroup, name + " " + key);
    return 0;
}

int ScriptLib::GetGroupAdvanced(lua_State* L)
{
    ScriptShiftArgs(L);
    const ScriptObjectArg arg = ScriptArgNameOrIndex(L, 1);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    const PropertyHandle link = game ? game->GetGroupReference(ScriptFindGroup(arg), key) : PropertyHandle{};
    if (link.kind == PropertyHandle::kNone)
        ReportScriptError("GetGroupAdvanced", T::kInvalidGroup, arg.ToText() + " " + key);
    // Light userdata is a bare pointer: Lua neither owns nor frees it, and holding it does not
    // keep the object alive. A failed lookup is reported and still returns one value.
    lua_pushlightuserdata(L, link.pointer);
    return 1;
}

// Answers 1 or 0 for `which`: 0 asks about the regime, 1 about the movement, and 2 gives 1 for
// every group that exists. An unknown group or another number is reported and gives 0.
int ScriptLib::GetGroupAllegiance(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    const int32_t which = ScriptArgIntRounded(L, 2);
    GameData* game = ScriptModelGame();
    const Group* g = FindGroupNamed(name);
    int32_t result = 0;
    if (!g) {
        ReportScriptError("GetGroupAllegiance", T::kInvalidGroup, name);
    } else if (which == 0 || which == 1) {
        // A group was found, so there is a game and the pointer needs no check here.
        const PoliticalOrg* side = game->FindPoliticalOrg(which == 0 ? game->RegimeName : game->MovementName);
        // Without the test of `side`, a group with a null allegiance would match an organization
        // that was not found.
        result = side && g->Allegiance == side ? 1 : 0;
    } else if (which == 2) {
        result = 1;
    } else {
        ReportScriptError("GetGroupAllegiance", T::kInvalidNumber, IntToText(which));
    }
    PushScriptInt(L, result);
    return 1;
}

int ScriptLib::CreateGroup(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgStoredText(L, 1, "CreateGroup");
    GameData* game = ScriptModelGame();
    // A name already taken is refused before the room check, so a duplicate gets this report even
    // when the list is full.
    if (!game || game->FindGroup(name)) {
        ReportScriptError("CreateGroup", T::kInvalidGroup, name);
        PushScriptText(L, T::kError);
        return 1;
    }
    if (!ScriptRoomFor(game->Groups.size(), kMaxScriptRecords, ScriptRefusal::kGroupsFull, "CreateGroup", "groups")) {
        PushScriptText(L, T::kError);
        return 1;
    }
    // The script gets the text the game's CreateGroup returns; the refusals above return T::kError
    // in its place.
    PushScriptText(L, game->CreateGroup(name));
    return 1;
}

int ScriptLib::RemoveGroup(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    if (!game || !game->RemoveGroupByName(name))
        ReportScriptError("RemoveGroup", T::kInvalidGroup, name);
    return 0;
}
