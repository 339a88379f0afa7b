// The script library "VLTR": the table of its 133 entries and the functions
// behind them. Each family of functions lives in a source file of its own;
// entries whose family is not built yet report that they are not available.
#pragma once

#include <lua.hpp>

inline constexpr const char* kScriptLibraryName = "VLTR";
inline constexpr int kScriptLibraryEntryCount = 133;

// The entries in registration order, closed by a null entry. Two names stand
// twice; a later entry of a name replaces the earlier one.
extern const luaL_Reg kScriptLibraryTable[kScriptLibraryEntryCount + 1];

// Registers the library as the global table "VLTR", each entry behind the
// library's boundary (CallScriptFunctionGuarded). Leaves the stack as it
// was. Runs inside a protected call (it may raise Lua's memory error).
void RegisterScriptLibrary(lua_State* L);

// The library functions, one per entry (one serves two names).
namespace ScriptLib {
int SetMoney(lua_State* L);
int SetAI(lua_State* L);
int GetCharacterStatus(lua_State* L);
int CompleteVictoryCondition(lua_State* L);
int GetCharacterAllegiance(lua_State* L);
int GetGroupAllegiance(lua_State* L);
int GetStatusQuoPolicy(lua_State* L);
int GetEnthusiasm(lua_State* L);
int GetFear(lua_State* L);
int GetVictoryCondition(lua_State* L);
int GetSupportLevel(lua_State* L);
int GetNumSuccessfulTactics(lua_State* L);
int DisplayMessage(lua_State* L);
int SetEventTimer(lua_State* L);
int CheckEventTimer(lua_State* L);
int EndGame(lua_State* L);
int HoldElectionNeighborhood(lua_State* L);
int HoldElectionRegion(lua_State* L);
int GroupGetSupportLevel(lua_State* L);
int CharacterGetSupportLevel(lua_State* L);
int GroupIncSupportLevel(lua_State* L);
int CharacterIncSupportLevel(lua_State* L);
int CallCharacterFunction(lua_State* L);
int ChangeCharacterAdvanced(lua_State* L);
int ChangeCharacterBasic(lua_State* L);
int GetCharacterBasic(lua_State* L);
int GetCharacterAdvanced(lua_State* L);
int AddCharacterList(lua_State* L);
int ChangeBuildingBasic(lua_State* L);
int ChangeBuildingAdvanced(lua_State* L);
int GetBuildingBasic(lua_State* L);
int GetBuildingAdvanced(lua_State* L);
int ChangePoliticalOrgBasic(lua_State* L);
int ChangePoliticalOrgAdvanced(lua_State* L);
int GetPoliticalOrgBasic(lua_State* L);
int GetPoliticalOrgAdvanced(lua_State* L);
int CreateBuilding(lua_State* L);
int CreateCharacter(lua_State* L);
int CreatePoliticalOrg(lua_State* L);
int CreateGroup(lua_State* L);
int ChangeGroupBasic(lua_State* L);
int ChangeGroupAdvanced(lua_State* L);
int GetGroupBasic(lua_State* L);
int GetGroupAdvanced(lua_State* L);
int RemoveGroup(lua_State* L);
int RemoveCharacter(lua_State* L);
int RemovePoliticalOrg(lua_State* L);
int RemoveBuilding(lua_State* L);
int GetNeighborhood(lua_State* L);
int CreateNeighborhood(lua_State* L);
int RemoveNeighborhood(lua_State* L);
int ChangeNeighborhoodBasic(lua_State* L);
int GetNeighborhoodBasic(lua_State* L);
int GetCharacterList(lua_State* L);
int ChangeCharacterList(lua_State* L);
int GetBuildingList(lua_State* L);
int ChangeBuildingList(lua_State* L);
int AddBuildingList(lua_State* L);
int GetVictoryConditionBasic(lua_State* L);
int ChangeVictoryConditionBasic(lua_State* L);
int RemoveVictoryCondition(lua_State* L);
int ChangeSupportSetBasic(lua_State* L);
int GetSupportSetBasic(lua_State* L);
int RemoveSupportSet(lua_State* L);
int CreateSupportSet(lua_State* L);
int ChangeSupportChangeBasic(lua_State* L);
int GetSupportChangeBasic(lua_State* L);
int RemoveSupportChange(lua_State* L);
int CreateSupportChange(lua_State* L);
int ChangeScenarioBasic(lua_State* L);
int ChangeScenarioAdvanced(lua_State* L);
int GetScenarioBasic(lua_State* L);
int GetScenarioAdvanced(lua_State* L);
int CreateCityData(lua_State* L);
int RemoveCityData(lua_State* L);
int GetCityDataBasic(lua_State* L);
int ChangeCityDataBasic(lua_State* L);
int CreateSDate(lua_State* L);
int RemoveSDate(lua_State* L);
int ChangeSDateBasic(lua_State* L);
int SupportGetTacticsViolence(lua_State* L);
int SupportIsTacticsSuccessful(lua_State* L);
int CreateTestCharacter(lua_State* L);
int GetRand(lua_State* L);
int GetVoteShare(lua_State* L);
int RegimeBasePoints(lua_State* L);
int SupportRegimePointsFromCollapse(lua_State* L);
int SetStatusQuo(lua_State* L);
int IncreaseMovementEnthusiasm(lua_State* L);
int IncreaseMovementFear(lua_State* L);
int IncreaseMovementSupportLegitimacy(lua_State* L);
int AddTacticToQueue(lua_State* L);
int CompleteObjective(lua_State* L);
int GetPolicyPref(lua_State* L);
int IncPolicyPref(lua_State* L);
int SetPolicyPref(lua_State* L);
int IncPolOrgMoney(lua_State* L);
int CreateVariable(lua_State* L);
int RemoveVariable(lua_State* L);
int GetVariable(lua_State* L);
int SetVariable(lua_State* L);
int IsVariable(lua_State* L);
int IsInitialized(lua_State* L);
int GetVariableType(lua_State* L);
int FlushVariable(lua_State* L);
int LuaError(lua_State* L);
int ChangeRegionBasic(lua_State* L);
int GetRegionBasic(lua_State* L);
int SetRegionSupport(lua_State* L);
int SetRegionHealth(lua_State* L);
int SetRegionLiteracy(lua_State* L);
int SetRegionUnemployment(lua_State* L);
int SetRegionEconomicWellBeing(lua_State* L);
int SetRegionFear(lua_State* L);
int SetRegionEnthusiasm(lua_State* L);
int SetRegionPercentPopulation(lua_State* L);
int SetNeighborhoodSupport(lua_State* L);
int SetNeighborhoodHealth(lua_State* L);
int SetNeighborhoodLiteracy(lua_State* L);
int SetNeighborhoodUnemployment(lua_State* L);
int SetNeighborhoodEconomicWellBeing(lua_State* L);
int SetNeighborhoodFear(lua_State* L);
int SetNeighborhoodEnthusiasm(lua_State* L);
int SetNeighborhoodPercentPopulation(lua_State* L);
int ChangeRegionTravelTime(lua_State* L);
int ChangeIMFTravelTime(lua_State* L);
int ChangeSingleRouteTravelTime(lua_State* L);
int ChangeDifficultyLocal(lua_State* L);
int ChangeDifficultyGlobal(lua_State* L);
int GlobalChange(lua_State* L);
}  // namespace ScriptLib
