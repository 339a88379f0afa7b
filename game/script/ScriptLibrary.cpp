// The script library "VLTR": its table of entries and their registration.
#include "ScriptLibrary.h"

#include "ScriptConventions.h"

// Registration order matters where a name stands twice: the later entry is
// the one scripts see.
const luaL_Reg kScriptLibraryTable[kScriptLibraryEntryCount + 1] = {
    {"SetMoney", ScriptLib::SetMoney},
    {"SetAI", ScriptLib::SetAI},
    {"GetCharacterStatus", ScriptLib::GetCharacterStatus},
    {"CompleteVictoryCondition", ScriptLib::CompleteVictoryCondition},
    {"GetCharacterAllegiance", ScriptLib::GetCharacterAllegiance},
    {"GetGroupAllegiance", ScriptLib::GetGroupAllegiance},
    {"GetStatusQuoPolicy", ScriptLib::GetStatusQuoPolicy},
    {"GetEnthusiasm", ScriptLib::GetEnthusiasm},
    {"GetFear", ScriptLib::GetFear},
    {"GetVictoryCondition", ScriptLib::GetVictoryCondition},
    {"GetSupportLevel", ScriptLib::GetSupportLevel},
    {"GetNumSuccessfulTactics", ScriptLib::GetNumSuccessfulTactics},
    {"DisplayMessage", ScriptLib::DisplayMessage},
    {"SetEventTimer", ScriptLib::SetEventTimer},
    {"CheckEventTimer", ScriptLib::CheckEventTimer},
    {"EndGame", ScriptLib::EndGame},
    {"HoldElectionNeighborhood", ScriptLib::HoldElectionNeighborhood},
    {"HoldElectionRegion", ScriptLib::HoldElectionRegion},
    {"GroupGetSupportLevel", ScriptLib::GroupGetSupportLevel},
    {"CharacterGetSupportLevel", ScriptLib::CharacterGetSupportLevel},
    {"GroupIncSupportLevel", ScriptLib::GroupIncSupportLevel},
    {"CharacterIncSupportLevel", ScriptLib::CharacterIncSupportLevel},
    {"CallCharacterFunction", ScriptLib::CallCharacterFunction},
    {"ChangeCharacterAdvanced", ScriptLib::ChangeCharacterAdvanced},
    {"ChangeCharacterBasic", ScriptLib::ChangeCharacterBasic},
    {"GetCharacterBasic", ScriptLib::GetCharacterBasic},
    {"GetCharacterAdvanced", ScriptLib::GetCharacterAdvanced},
    {"AddCharacterList", ScriptLib::AddCharacterList},
    {"ChangeBuildingBasic", ScriptLib::ChangeBuildingBasic},
    {"ChangeBuildingAdvanced", ScriptLib::ChangeBuildingAdvanced},
    {"GetBuildingBasic", ScriptLib::GetBuildingBasic},
    {"GetBuildingAdvanced", ScriptLib::GetBuildingAdvanced},
    {"ChangePoliticalOrgBasic", ScriptLib::ChangePoliticalOrgBasic},
    {"ChangePoliticalOrgAdvanced", ScriptLib::ChangePoliticalOrgAdvanced},
    {"GetPoliticalOrgBasic", ScriptLib::GetPoliticalOrgBasic},
    {"GetPoliticalOrgAdvanced", ScriptLib::GetPoliticalOrgAdvanced},
    {"CreateBuilding", ScriptLib::CreateBuilding},
    {"CreateCharacter", ScriptLib::CreateCharacter},
    {"CreatePoliticalOrg", ScriptLib::CreatePoliticalOrg},
    {"CreateGroup", ScriptLib::CreateGroup},
    {"ChangeGroupBasic", ScriptLib::ChangeGroupBasic},
    {"ChangeGroupAdvanced", ScriptLib::ChangeGroupAdvanced},
    {"GetGroupBasic", ScriptLib::GetGroupBasic},
    {"GetGroupAdvanced", ScriptLib::GetGroupAdvanced},
    {"RemoveGroup", ScriptLib::RemoveGroup},
    {"RemoveCharacter", ScriptLib::RemoveCharacter},
    {"RemovePoliticalOrg", ScriptLib::RemovePoliticalOrg},
    {"RemoveBuilding", ScriptLib::RemoveBuilding},
    {"GetNeighborhood", ScriptLib::GetNeighborhood},
    {"CreateNeighborhood", ScriptLib::CreateNeighborhood},
    {"RemoveNeighborhood", ScriptLib::RemoveNeighborhood},
    {"ChangeNeighborhoodBasic", ScriptLib::ChangeNeighborhoodBasic},
    {"GetNeighborhoodBasic", ScriptLib::GetNeighborhoodBasic},
    {"GetCharacterList", ScriptLib::GetCharacterList},
    {"ChangeCharacterList", ScriptLib::ChangeCharacterList},
    {"GetBuildingList", ScriptLib::GetBuildingList},
    {"ChangeBuildingList", ScriptLib::ChangeBuildingList},
    {"AddBuildingList", ScriptLib::AddBuildingList},
    {"GetVictoryConditionBasic", ScriptLib::GetVictoryConditionBasic},
    {"ChangeVictoryConditionBasic", ScriptLib::ChangeVictoryConditionBasic},
    {"RemoveVictoryCondition", ScriptLib::RemoveVictoryCondition},
    {"ChangeSupportSetBasic", ScriptLib::ChangeSupportSetBasic},
    {"GetSupportSetBasic", ScriptLib::GetSupportSetBasic},
    {"RemoveSupportSet", ScriptLib::RemoveSupportSet},
    {"CreateSupportSet", ScriptLib::CreateSupportSet},
    {"ChangeSupportChangeBasic", ScriptLib::ChangeSupportChangeBasic},
    {"GetSupportChangeBasic", ScriptLib::GetSupportChangeBasic},
    {"RemoveSupportChange", ScriptLib::RemoveSupportChange},
    {"CreateSupportChange", ScriptLib::CreateSupportChange},
    {"ChangeScenarioBasic", ScriptLib::ChangeScenarioBasic},
    {"ChangeScenarioAdvanced", ScriptLib::ChangeScenarioAdvanced},
    {"GetScenarioBasic", ScriptLib::GetScenarioBasic},
    {"GetScenarioAdvanced", ScriptLib::GetScenarioAdvanced},
    {"RemoveSupportChange", ScriptLib::RemoveSupportChange},
    {"CreateSupportChange", ScriptLib::CreateSupportChange},
    {"CreateCityData", ScriptLib::CreateCityData},
    {"RemoveCityData", ScriptLib::RemoveCityData},
    {"GetCityDataBasic", ScriptLib::GetCityDataBasic},
    {"ChangeCityDataBasic", ScriptLib::ChangeCityDataBasic},
    {"CreateSDate", ScriptLib::CreateSDate},
    {"RemoveSDate", ScriptLib::RemoveSDate},
    {"ChangeSDateBasic", ScriptLib::ChangeSDateBasic},
    {"SupportGetTacticsViolence", ScriptLib::SupportGetTacticsViolence},
    {"SupportIsTacticsSuccessful", ScriptLib::SupportIsTacticsSuccessful},
    {"CreateTestCharacter", ScriptLib::CreateTestCharacter},
    {"GetRand", ScriptLib::GetRand},
    {"GetVoteShare", ScriptLib::GetVoteShare},
    {"RegimeBasePoints", ScriptLib::RegimeBasePoints},
    {"SupportRegimePointsFromCollapse", ScriptLib::SupportRegimePointsFromCollapse},
    {"RegimeSupportPointsFromCollapse", ScriptLib::SupportRegimePointsFromCollapse},
    {"SetStatusQuo", ScriptLib::SetStatusQuo},
    {"IncreaseMovementEnthusiasm", ScriptLib::IncreaseMovementEnthusiasm},
    {"IncreaseMovementFear", ScriptLib::IncreaseMovementFear},
    {"IncreaseMovementSupportLegitimacy", ScriptLib::IncreaseMovementSupportLegitimacy},
    {"AddTacticToQueue", ScriptLib::AddTacticToQueue},
    {"CompleteObjective", ScriptLib::CompleteObjective},
    {"GetPolicyPref", ScriptLib::GetPolicyPref},
    {"IncPolicyPref", ScriptLib::IncPolicyPref},
    {"SetPolicyPref", ScriptLib::SetPolicyPref},
    {"IncPolOrgMoney", ScriptLib::IncPolOrgMoney},
    {"CreateVariable", ScriptLib::CreateVariable},
    {"RemoveVariable", ScriptLib::RemoveVariable},
    {"GetVariable", ScriptLib::GetVariable},
    {"SetVariable", ScriptLib::SetVariable},
    {"IsVariable", ScriptLib::IsVariable},
    {"IsInitialized", ScriptLib::IsInitialized},
    {"GetVariableType", ScriptLib::GetVariableType},
    {"FlushVariable", ScriptLib::FlushVariable},
    {"LuaError", ScriptLib::LuaError},
    {"ChangeRegionBasic", ScriptLib::ChangeRegionBasic},
    {"GetRegionBasic", ScriptLib::GetRegionBasic},
    {"SetRegionSupport", ScriptLib::SetRegionSupport},
    {"SetRegionHealth", ScriptLib::SetRegionHealth},
    {"SetRegionLiteracy", ScriptLib::SetRegionLiteracy},
    {"SetRegionUnemployment", ScriptLib::SetRegionUnemployment},
    {"SetRegionEconomicWellBeing", ScriptLib::SetRegionEconomicWellBeing},
    {"SetRegionFear", ScriptLib::SetRegionFear},
    {"SetRegionEnthusiasm", ScriptLib::SetRegionEnthusiasm},
    {"SetRegionPercentPopulation", ScriptLib::SetRegionPercentPopulation},
    {"SetNeighborhoodSupport", ScriptLib::SetNeighborhoodSupport},
    {"SetNeighborhoodHealth", ScriptLib::SetNeighborhoodHealth},
    {"SetNeighborhoodLiteracy", ScriptLib::SetNeighborhoodLiteracy},
    {"SetNeighborhoodUnemployment", ScriptLib::SetNeighborhoodUnemployment},
    {"SetNeighborhoodEconomicWellBeing", ScriptLib::SetNeighborhoodEconomicWellBeing},
    {"SetNeighborhoodFear", ScriptLib::SetNeighborhoodFear},
    {"SetNeighborhoodEnthusiasm", ScriptLib::SetNeighborhoodEnthusiasm},
    {"SetNeighborhoodPercentPopulation", ScriptLib::SetNeighborhoodPercentPopulation},
    {"ChangeRegionTravelTime", ScriptLib::ChangeRegionTravelTime},
    {"ChangeIMFTravelTime", ScriptLib::ChangeIMFTravelTime},
    {"ChangeSingleRouteTravelTime", ScriptLib::ChangeSingleRouteTravelTime},
    {"ChangeDifficultyLocal", ScriptLib::ChangeDifficultyLocal},
    {"ChangeDifficultyGlobal", ScriptLib::ChangeDifficultyGlobal},
    {"GlobalChange", ScriptLib::GlobalChange},
    {nullptr, nullptr},
};

namespace {

// What the script calls: the entry's function behind the boundary that keeps
// C++ exceptions out of Lua and Lua's errors out of C++ frames. The entry's
// position in the table is the closure's one upvalue.
int CallLibraryEntry(lua_State* L)
{
    // The upvalue lives at a pseudo-index outside the stack, so reading it leaves the script's
    // arguments at positions 1 and up, as the entry function expects them. RegisterScriptLibrary
    // bound the number: the closure stored as "SetMoney" carries 0, the one stored as "SetAI"
    // carries 1. lua_tonumber yields 0 for a value that is not a number.
    const lua_Number position = lua_tonumber(L, lua_upvalueindex(1));
    // The test is written as a negated range so that NaN fails it too, since each comparison with
    // NaN is false. The upper bound is exclusive: 132 is the last real entry, and 133 is the
    // closing null entry, which has neither a function nor a name to call. A position out of range
    // gives the script no results and raises no error.
    if (!(position >= 0 && position < kScriptLibraryEntryCount))
        return 0;
    // The range test has to come first, because converting a NaN or an oversized number to int is
    // undefined. The cast drops any fraction, so 12 and 12.7 both select "DisplayMessage". The
    // table is a constant with static storage, so the reference and the name pointer stay valid
    // however the call ends.
    const luaL_Reg& entry = kScriptLibraryTable[static_cast<int>(position)];
    // The entry's name goes along with its function, so the guard knows which library function it
    // is running. A result of zero or more is the usual Lua count of returned values; a negative
    // one marks a failed call, with the error object left on top of the stack.
    const int results = CallScriptFunctionGuarded(L, entry.func, entry.name);
    // lua_error takes the value on top of the stack as the error object and does not return; the
    // return only satisfies the compiler. In a Lua built as C it leaves by longjmp, which runs no
    // destructors, so this function must hold nothing but plain values: a std::string added here
    // would not be released.
    if (results < 0)
        return lua_error(L);  // the error object the function met, now with no C++ frame left
    // Lua takes this many values from the top of the stack as the call's results, so the count
    // must reach it unchanged.
    return results;
}

}  // namespace

// Builds the whole table on the stack and publishes it under its global name only at the end, so
// an error halfway through leaves the global as it was. At most two slots above the caller's top
// are in use at a time: the table, and either a number or a closure.
void RegisterScriptLibrary(lua_State* L)
{
    const int top = lua_gettop(L);
    // The table is always a new one. Registering again therefore replaces the global instead of
    // adding to it, and a script that kept a reference to the earlier table still holds that one.
    lua_newtable(L);
    // The bound stops before the closing null entry, so positions 0 to 132 are registered.
    // Ascending order is what lets the later of two equal names win.
    for (int i = 0; i < kScriptLibraryEntryCount; ++i) {
        // The position is bound rather than a pointer to the entry, so CallLibraryEntry can check
        // it against the table's range before using it.
        lua_pushnumber(L, i);
        // Pops the number and pushes the closure in its place. The 133 closures share one C
        // function and differ only in this upvalue, so the count of 1 must match the single value
        // pushed above.
        lua_pushcclosure(L, &CallLibraryEntry, 1);
        // With the closure at -1 the table is at -2; the call stores the closure and pops it,
        // leaving the table on top for the next pass. "RemoveSupportChange" is set at position 67
        // and again at 73, "CreateSupportChange" at 68 and 74, so the 133 entries end up as 131
        // names.
        lua_setfield(L, -2, kScriptLibraryTable[i].name);
    }
    // Pops the table, so nothing may be left above it at this point.
    lua_setglobal(L, kScriptLibraryName);
    // The pushes and pops above already balance; this keeps the caller's stack height fixed even
    // if a step in between comes to leave a value behind.
    lua_settop(L, top);
}
