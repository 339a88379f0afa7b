// The script functions for characters: one property at a time by key, the
// status and allegiance, links, and creating and removing characters.
#include "Character.h"
#include "PoliticalOrg.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// The name and the fixed texts of the developer's test character.
constexpr const char* kTestCharacterName = "Test Character";
constexpr const char* kTestCharacterDescription = "A character made to test the script library.";
// A text although it is a number, because ChangeCharacter passes each value on as text.
constexpr const char* kTestCharacterAge = "12";

std::string NameAndKey(const std::string& name, const std::string& key) { return name + " " + key; }

// ChangeCharacterBasic's store; reports what it cannot find.
void ChangeCharacter(const char* function, const std::string& name, const std::string& key,
                     const std::string& value)
{
    // The value goes to the model as text whatever the property holds; unlike ChangeBuildingBasic,
    // nothing here looks up its kind first. A missing game and a refused store share one report.
    GameData* game = ScriptModelGame();
    if (!game || !game->SetCharacterProperty(name, key, value))
        ReportScriptError(function, T::kInvalidNameOrAttribute, NameAndKey(name, key));
}

// CreateCharacter's steps: the pushed text, or "error" after a report.
std::string CreateCharacterNamed(const char* function, const std::string& name)
{
    GameData* game = ScriptModelGame();
    // Keeps a script from making two characters of one name, which matters because the functions
    // here find characters by name alone. The test comes before the one for room, so a duplicate
    // is reported as a name in use even when the list is full. A missing game gives the same
    // report.
    if (!game || game->FindCharacter(name)) {
        ReportScriptError(function, T::kNameInUse, name);
        return T::kError;
    }
    if (!ScriptRoomFor(game->Characters.size(), kMaxScriptRecords, ScriptRefusal::kCharactersFull, function,
                       "characters"))
        return T::kError;
    return game->CreateCharacter(name);
}

}  // namespace

// Pushes the character's status number. An unknown name pushes 0, so the report, not the value,
// marks the miss.
int ScriptLib::GetCharacterStatus(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    const Character* c = game ? game->FindCharacter(name) : nullptr;
    if (!c) {
        ReportScriptError("GetCharacterStatus", T::kCharacterNotFound, name);
        PushScriptInt(L, 0);
        return 1;
    }
    PushScriptInt(L, c->Status);
    return 1;
}

// Pushes one property by key. The name and the key go to the model in a single lookup, so a miss
// does not say which of them was wrong, and the report quotes both.
int ScriptLib::GetCharacterBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetCharacterProperty(name, key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError("GetCharacterBasic", T::kInvalidNameOrAttribute, NameAndKey(name, key));
    return PushScriptProperty(L, value);
}

// A name or key that is not text is reported but does not end the call: it stays empty and the
// store is still tried. One call can therefore leave several reports, for the name, for the key
// and for the store.
int ScriptLib::ChangeCharacterBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    std::string name;
    if (ScriptArgIsText(L, 1))
        name = ScriptArgText(L, 1);
    else
        ReportScriptError("ChangeCharacterBasic", T::kFirstNotString);
    std::string key;
    if (ScriptArgIsText(L, 2))
        key = ScriptArgText(L, 2);
    else
        ReportScriptError("ChangeCharacterBasic", T::kSecondNotString);
    LowerCaseInPlace(key);
    ChangeCharacter("ChangeCharacterBasic", name, key, ScriptArgStoredText(L, 3, "ChangeCharacterBasic"));
    return 0;
}

// Pushes the object that a character links to, as a pointer that Lua does not own. Unlike
// GetBuildingAdvanced, it pushes a value even after a report.
int ScriptLib::GetCharacterAdvanced(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    const PropertyHandle link = game ? game->GetCharacterReference(name, key) : PropertyHandle{};
    // A known key may still link to nothing (an unaligned character).
    if (link.kind == PropertyHandle::kNone)
        ReportScriptError("GetCharacterAdvanced", T::kInvalidNameOrAttribute, NameAndKey(name, key));
    // A link to nothing is pushed as a null light userdata, which is not nil and counts as true in
    // Lua, so a plain test in a script does not detect it.
    lua_pushlightuserdata(L, link.pointer);
    return 1;
}

// Answers 1 or 0 to a question chosen by argument 2: 0 asks whether the character sides with the
// regime, 1 whether it sides with the movement, and 2 is answered 1 for any character that exists.
// An unknown character or another number is reported and answers 0.
int ScriptLib::GetCharacterAllegiance(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    const int32_t which = ScriptArgIntRounded(L, 2);
    GameData* game = ScriptModelGame();
    const Character* c = game ? game->FindCharacter(name) : nullptr;
    int32_t result = 0;
    if (!c) {
        ReportScriptError("GetCharacterAllegiance", T::kCharacterNotFound, name);
    } else if (which == 0 || which == 1) {
        // The side is found by its name, then compared by pointer. The test for null matters:
        // without it, an unaligned character would match an organisation that was not found, since
        // both pointers would be null.
        const PoliticalOrg* side = game->FindPoliticalOrg(which == 0 ? game->RegimeName : game->MovementName);
        result = side && c->Allegiance == side ? 1 : 0;
    } else if (which == 2) {
        result = 1;
    } else {
        ReportScriptError("GetCharacterAllegiance", T::kInvalidNumber, IntToText(which));
    }
    PushScriptInt(L, result);
    return 1;
}

// Pushes the model's answer, or the error text when the name is taken or there is no room. The
// name is read with ScriptArgStoredText because it will be kept in the model; names used only for
// a lookup are read with ScriptArgText.
int ScriptLib::CreateCharacter(lua_State* L)
{
    ScriptShiftArgs(L);
    PushScriptText(L, CreateCharacterNamed("CreateCharacter", ScriptArgStoredText(L, 1, "CreateCharacter")));
    return 1;
}

// Pushes nothing, so a script learns of a failed removal only through the report.
int ScriptLib::RemoveCharacter(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    if (!game || !game->RemoveCharacterByName(name))
        ReportScriptError("RemoveCharacter", T::kCharacterNotFound, name);
    return 0;
}

int ScriptLib::CreateTestCharacter(lua_State* L)
{
    ScriptShiftArgs(L);
    // The result is not looked at, so a second call reports the name as in use and then writes the
    // description and age again on the character that already exists.
    CreateCharacterNamed("CreateTestCharacter", kTestCharacterName);
    ChangeCharacter("CreateTestCharacter", kTestCharacterName, "description", kTestCharacterDescription);
    ChangeCharacter("CreateTestCharacter", kTestCharacterName, "age", kTestCharacterAge);
    return 0;
}
