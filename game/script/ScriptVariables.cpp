// The script variables: named, typed values in the game's StringTable that
// every script of the game shares and that are saved with the game.
#include <string>

#include "ScriptConventions.h"
#include "ScriptGame.h"
#include "ScriptLibrary.h"
#include "StringTable.h"

namespace {

// The game's table; reported when there is no game or it holds none.
StringTable* VariableTable(const char* function)
{
    ScriptGameServices* game = GetScriptGame();
    StringTable* table = game ? game->GetStringTable() : nullptr;
    if (!table)
        ReportScriptError(function, ScriptReportTexts::kNoVariables);
    return table;
}

// The variables are kept in the game and saved with it, outside the
// script's memory cap: their total is capped on its own.
constexpr size_t kMaxVariableBytes = size_t{8} << 20;
// What a record costs beside its texts.
constexpr size_t kRecordBytes = 64;

size_t RecordBytes(const StringTableItem& item)
{
    return kRecordBytes + item.name.size() + item.sItem.size();
}

// Whether the table has room for `name` to hold a text of `textBytes`
// (0 for other types) in place of what it holds now, or in a record of its
// own when `appended`.
bool VariableFits(const StringTable& table, const std::string& name, size_t textBytes, bool appended = false)
{
    size_t total = 0;
    bool found = false;
    for (const StringTableItem& item : table.Items()) {
        total += RecordBytes(item);
        if (!appended && !found && item.name == name) {
            found = true;
            total -= item.sItem.size();
        }
    }
    if (!found)
        total += kRecordBytes + name.size();
    return total <= kMaxVariableBytes && textBytes <= kMaxVariableBytes - total;
}

// The text a value stores as a variable of `type`, in bytes.
size_t StoredTextBytes(lua_State* L, int32_t type, int index)
{
    if (type != StringTable::kString)
        return 0;
    size_t length = 0;
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER)
        lua_tolstring(L, index, &length);
    return length;
}

// Argument 1, the variable's name, must be text (or a number).
bool NameArgIsText(lua_State* L, const char* function)
{
    if (ScriptArgIsText(L, 1))
        return true;
    ReportScriptError(function, ScriptReportTexts::kWrongType, ScriptReportTexts::kTypeString);
    return false;
}

// Stores argument `index` into the first variable called `name`, as the
// variable's own type, or by the argument's Lua type when the stored type is
// none of the four.
void AssignValue(lua_State* L, StringTable& table, const std::string& name, int32_t type, int index)
{
    switch (type) {
    case StringTable::kString:
        table.SetString(name, ScriptArgText(L, index));
        return;
    case StringTable::kInt:
        table.SetInt(name, ScriptArgInt(L, index));
        return;
    case StringTable::kFloat:
        table.SetFloat(name, ScriptArgFloat(L, index));
        return;
    case StringTable::kBool:
        table.SetBool(name, ScriptArgBool(L, index));
        return;
    default:
        break;
    }
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        table.SetBool(name, ScriptArgBool(L, index));
        return;
    case LUA_TNUMBER:
        table.SetInt(name, ScriptArgInt(L, index));
        return;
    default:
        // Values Lua cannot turn into text (nil, tables, functions) store
        // an empty text.
        table.SetString(name, ScriptArgText(L, index));
        return;
    }
}

// The type a new variable takes from the Lua type of its first value.
int32_t TypeOfValue(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return StringTable::kBool;
    case LUA_TNUMBER:
        return StringTable::kInt;
    default:
        return StringTable::kString;
    }
}

}  // namespace

int ScriptLib::CreateVariable(lua_State* L)
{
    constexpr const char* kName = "CreateVariable";
    ScriptShiftArgs(L);
    if (!ScriptArgIsText(L, 1) || !ScriptArgIsText(L, 2)) {
        ReportScriptError(kName, ScriptReportTexts::kWrongType, ScriptReportTexts::kTypeString);
        lua_pushboolean(L, 0);
        return 1;
    }
    const std::string name = ScriptArgText(L, 1);
    const std::string typeName = ScriptArgText(L, 2);
    int32_t type;
    if (typeName == "string") {
        type = StringTable::kString;
    } else if (typeName == "int") {
        type = StringTable::kInt;
    } else if (typeName == "float") {
        type = StringTable::kFloat;
    } else if (typeName == "bool") {
        type = StringTable::kBool;
    } else {
        ReportScriptError(kName, ScriptReportTexts::kUnknownVariableType, typeName);
        lua_pushboolean(L, 0);
        return 1;
    }
    StringTable* table = VariableTable(kName);
    if (table && !VariableFits(*table, name, 0, true)) {
        ReportScriptError(kName, ScriptReportTexts::kVariablesFull);
        lua_pushboolean(L, 0);
        return 1;
    }
    const bool added = table && table->Add(name, type);
    lua_pushboolean(L, added ? 1 : 0);
    return 1;
}

int ScriptLib::RemoveVariable(lua_State* L)
{
    constexpr const char* kName = "RemoveVariable";
    ScriptShiftArgs(L);
    if (!NameArgIsText(L, kName))
        return 0;
    if (StringTable* table = VariableTable(kName))
        table->Remove(ScriptArgText(L, 1));
    return 0;
}

int ScriptLib::GetVariable(lua_State* L)
{
    constexpr const char* kName = "GetVariable";
    ScriptShiftArgs(L);
    if (!NameArgIsText(L, kName))
        return 0;
    StringTable* table = VariableTable(kName);
    if (!table)
        return 0;
    const std::string name = ScriptArgText(L, 1);
    const int32_t type = table->GetType(name);
    switch (type) {
    case StringTable::kString:
        PushScriptText(L, table->GetItem(name).sItem);
        return 1;
    case StringTable::kInt:
        PushScriptInt(L, table->GetItem(name).iItem);
        return 1;
    case StringTable::kFloat:
        PushScriptNumber(L, table->GetItem(name).fItem);
        return 1;
    case StringTable::kBool:
        lua_pushboolean(L, table->GetItem(name).bItem ? 1 : 0);
        return 1;
    default:
        ReportScriptError(kName, ScriptReportTexts::kUnknownVariableType, StringTable::TypeName(type));
        return 0;
    }
}

int ScriptLib::SetVariable(lua_State* L)
{
    constexpr const char* kName = "SetVariable";
    ScriptShiftArgs(L);
    if (!NameArgIsText(L, kName)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    StringTable* table = VariableTable(kName);
    if (!table) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const std::string name = ScriptArgText(L, 1);
    int32_t type = table->GetType(name);
    const int32_t storedAs = type == StringTable::kError ? TypeOfValue(L, 2) : type;
    if (!VariableFits(*table, name, StoredTextBytes(L, storedAs, 2))) {
        ReportScriptError(kName, ScriptReportTexts::kVariablesFull);
        lua_pushboolean(L, 0);
        return 1;
    }
    if (type == StringTable::kError) {
        type = TypeOfValue(L, 2);
        table->Add(name, type);
    }
    AssignValue(L, *table, name, type, 2);
    lua_pushboolean(L, 1);
    return 1;
}

namespace {

int PushExists(lua_State* L, const char* function)
{
    ScriptShiftArgs(L);
    if (!NameArgIsText(L, function)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    StringTable* table = VariableTable(function);
    lua_pushboolean(L, table && table->Exists(ScriptArgText(L, 1)) ? 1 : 0);
    return 1;
}

}  // namespace

int ScriptLib::IsVariable(lua_State* L)
{
    return PushExists(L, "IsVariable");
}

// Tells existence only: a variable created and never assigned counts.
int ScriptLib::IsInitialized(lua_State* L)
{
    return PushExists(L, "IsInitialized");
}

int ScriptLib::GetVariableType(lua_State* L)
{
    constexpr const char* kName = "GetVariableType";
    ScriptShiftArgs(L);
    if (!NameArgIsText(L, kName)) {
        PushScriptText(L, ScriptReportTexts::kError);
        return 1;
    }
    StringTable* table = VariableTable(kName);
    const int32_t type = table ? table->GetType(ScriptArgText(L, 1)) : StringTable::kError;
    PushScriptText(L, StringTable::TypeName(type));
    return 1;
}

int ScriptLib::FlushVariable(lua_State* L)
{
    ScriptShiftArgs(L);
    if (StringTable* table = VariableTable("FlushVariable"))
        table->Clear();
    return 0;
}
