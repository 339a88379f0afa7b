// Opinion and regime readings: enthusiasm, fear and support of a character,
// group or place by name, and the regime's base points and collapse margin.
#include "Character.h"
#include "Group.h"
#include "Neighborhood.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// The holder of a name, looked up in this order; the general public last.
struct Holder {
    Character* character = nullptr;
    Group* group = nullptr;
    Neighborhood* place = nullptr;  // a neighbourhood or a region
    Group* genPublic = nullptr;

    // FindHolder stops at its first hit, so at most one of the four pointers is set; all four stay
    // null for an unknown name.
    bool Found() const { return character || group || place || genPublic; }
};

// A name shared by several kinds resolves to the earliest lookup: a character hides a group of the
// same name, and a neighbourhood hides a region. Without a game the result is empty, which callers
// treat like an unknown name.
Holder FindHolder(GameData* game, const std::string& name)
{
    Holder h;
    if (!game)
        return h;
    if ((h.character = game->FindCharacter(name)))
        return h;
    if ((h.group = game->FindGroup(name)))
        return h;
    if ((h.place = game->FindNeighborhood(name)))
        return h;
    if ((h.place = game->FindRegion(name)))
        return h;
    // Kept apart from `group` because SupportOf ignores the support type for the general public
    // but not for other groups.
    if (game->GenPublic && game->GenPublic->Name == name)
        h.genPublic = game->GenPublic;
    return h;
}

enum class Reading { kEnthusiasm, kFear };

// Pushes exactly one number in every case: an unknown name is reported and still answers 0, so a
// script can't tell it from a real 0 by the value alone.
int ReadFeeling(lua_State* L, const char* function, Reading reading)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    const Holder h = FindHolder(ScriptModelGame(), name);
    int32_t value = 0;
    const bool enthusiasm = reading == Reading::kEnthusiasm;
    if (h.character)
        value = enthusiasm ? h.character->Enthusiasm : h.character->Fear;
    else if (Group* g = h.group ? h.group : h.genPublic)
        value = enthusiasm ? g->Enthusiasm : g->Fear;
    else if (h.place)
        value = enthusiasm ? h.place->Enthusiasm : h.place->Fear;
    else
        ReportScriptError(function, T::kInvalidName, name);
    PushScriptInt(L, value);
    return 1;
}

int32_t Truncated(float value) { return ScriptNumberToInt(value); }

// One support value of a holder for the alliance (see GetSupportLevel).
int32_t SupportOf(const Holder& h, int32_t type, const std::string& alliance)
{
    // Type 0 asks for the overall level and 1 to 3 for one kind of support. For a character or
    // group, any other type, such as 4, answers 0 without a report.
    const bool knownType = type >= 1 && type <= 3;
    if (h.character) {
        if (type == 0)
            return h.character->GetHighestSupportLevel(alliance);
        return knownType ? h.character->GetSupportLevel(alliance, type) : 0;
    }
    if (h.group) {
        if (type == 0)
            return Truncated(h.group->GetSupportLevel(alliance));
        return knownType ? Truncated(h.group->GetSupportLevelOfType(alliance, type)) : 0;
    }
    // Places answer their legitimacy support whatever the type.
    if (h.place)
        return h.place->GetSupport(alliance);
    // The type is ignored here too: type 4 gives 0 for a named group but the overall level for the
    // general public.
    if (h.genPublic)
        return Truncated(h.genPublic->GetSupportLevel(alliance));
    return 0;
}

}  // namespace

int ScriptLib::GetEnthusiasm(lua_State* L) { return ReadFeeling(L, "GetEnthusiasm", Reading::kEnthusiasm); }

int ScriptLib::GetFear(lua_State* L) { return ReadFeeling(L, "GetFear", Reading::kFear); }

int ScriptLib::GetSupportLevel(lua_State* L)
{
    // This function's reports name it without "()".
    constexpr const char* kPart = "GetSupportLevel";
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    const int32_t type = ScriptArgIntRounded(L, 2);
    GameData* game = ScriptModelGame();
    std::string alliance;
    // Tested before lua_isstring, which also accepts numbers. Since lua_isnumber accepts numeric
    // strings, "1" selects the movement rather than an alliance of that name.
    if (lua_isnumber(L, 3)) {
        const int32_t which = ScriptArgIntRounded(L, 3);
        if (which == 0 && game)
            alliance = game->RegimeName;
        else if (which == 1 && game)
            alliance = game->MovementName;
        else if (which != 0 && which != 1)
            ReportScriptErrorAs(kPart, std::string(T::kInvalidNumber) + IntToText(which));
    } else if (lua_isstring(L, 3)) {
        alliance = ScriptArgText(L, 3);
    }
    // Reached with an empty text after a missing argument, a number other than 0 or 1, or no game.
    // The holder is not looked up then, so a wrong name goes unreported.
    if (alliance.empty()) {
        PushScriptInt(L, 0);
        return 1;
    }
    const Holder h = FindHolder(game, name);
    // SupportOf would answer 0 for an empty holder anyway; this check adds the report.
    if (!h.Found()) {
        ReportScriptErrorAs(kPart, std::string(T::kInvalidName) + name);
        PushScriptInt(L, 0);
        return 1;
    }
    PushScriptInt(L, SupportOf(h, type, alliance));
    return 1;
}

int ScriptLib::RegimeBasePoints(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    PushScriptInt(L, game ? game->GetRegimeBasePoints() : 0);
    return 1;
}

int ScriptLib::SupportRegimePointsFromCollapse(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    PushScriptInt(L, game ? game->GetRegimeBaseMargin() : 0);
    return 1;
}
