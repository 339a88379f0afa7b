// Library entries whose families are not built yet. Each reports that it is
// not available, so a script that calls one gets a report instead of a
// missing function; a family moves out of this file when it is built.
#include "ScriptConventions.h"
#include "ScriptLibrary.h"

namespace {

int NotAvailable(lua_State* L, const char* function)
{
    ScriptShiftArgs(L);
    ReportScriptError(function, ScriptReportTexts::kNotAvailable);
    return 0;
}

}  // namespace

#define SCRIPT_NOT_AVAILABLE(Name) \
    int ScriptLib::Name(lua_State* L) { return NotAvailable(L, #Name); }

// Characters.
SCRIPT_NOT_AVAILABLE(GetCharacterStatus)
SCRIPT_NOT_AVAILABLE(GetCharacterAllegiance)
SCRIPT_NOT_AVAILABLE(ChangeCharacterBasic)
SCRIPT_NOT_AVAILABLE(GetCharacterBasic)
SCRIPT_NOT_AVAILABLE(GetCharacterAdvanced)
SCRIPT_NOT_AVAILABLE(CreateCharacter)
SCRIPT_NOT_AVAILABLE(RemoveCharacter)
SCRIPT_NOT_AVAILABLE(CreateTestCharacter)
SCRIPT_NOT_AVAILABLE(CallCharacterFunction)

// Support values of characters and groups.
SCRIPT_NOT_AVAILABLE(GroupGetSupportLevel)
SCRIPT_NOT_AVAILABLE(CharacterGetSupportLevel)
SCRIPT_NOT_AVAILABLE(GroupIncSupportLevel)
SCRIPT_NOT_AVAILABLE(CharacterIncSupportLevel)

// Groups.
SCRIPT_NOT_AVAILABLE(GetGroupAllegiance)
SCRIPT_NOT_AVAILABLE(CreateGroup)
SCRIPT_NOT_AVAILABLE(ChangeGroupBasic)
SCRIPT_NOT_AVAILABLE(GetGroupBasic)
SCRIPT_NOT_AVAILABLE(GetGroupAdvanced)
SCRIPT_NOT_AVAILABLE(RemoveGroup)

// Political organisations.
SCRIPT_NOT_AVAILABLE(ChangePoliticalOrgBasic)
SCRIPT_NOT_AVAILABLE(GetPoliticalOrgBasic)
SCRIPT_NOT_AVAILABLE(CreatePoliticalOrg)
SCRIPT_NOT_AVAILABLE(RemovePoliticalOrg)
SCRIPT_NOT_AVAILABLE(IncPolOrgMoney)

// Buildings.
SCRIPT_NOT_AVAILABLE(ChangeBuildingBasic)
SCRIPT_NOT_AVAILABLE(GetBuildingBasic)
SCRIPT_NOT_AVAILABLE(GetBuildingAdvanced)
SCRIPT_NOT_AVAILABLE(CreateBuilding)
SCRIPT_NOT_AVAILABLE(RemoveBuilding)
SCRIPT_NOT_AVAILABLE(GetBuildingList)

// Neighbourhoods.
SCRIPT_NOT_AVAILABLE(GetNeighborhood)
SCRIPT_NOT_AVAILABLE(CreateNeighborhood)
SCRIPT_NOT_AVAILABLE(RemoveNeighborhood)
SCRIPT_NOT_AVAILABLE(ChangeNeighborhoodBasic)
SCRIPT_NOT_AVAILABLE(GetNeighborhoodBasic)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodSupport)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodHealth)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodLiteracy)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodUnemployment)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodEconomicWellBeing)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodFear)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodEnthusiasm)
SCRIPT_NOT_AVAILABLE(SetNeighborhoodPercentPopulation)

// Regions.
SCRIPT_NOT_AVAILABLE(ChangeRegionBasic)
SCRIPT_NOT_AVAILABLE(GetRegionBasic)
SCRIPT_NOT_AVAILABLE(SetRegionSupport)
SCRIPT_NOT_AVAILABLE(SetRegionHealth)
SCRIPT_NOT_AVAILABLE(SetRegionLiteracy)
SCRIPT_NOT_AVAILABLE(SetRegionUnemployment)
SCRIPT_NOT_AVAILABLE(SetRegionEconomicWellBeing)
SCRIPT_NOT_AVAILABLE(SetRegionFear)
SCRIPT_NOT_AVAILABLE(SetRegionEnthusiasm)
SCRIPT_NOT_AVAILABLE(SetRegionPercentPopulation)

// Elections.
SCRIPT_NOT_AVAILABLE(HoldElectionNeighborhood)
SCRIPT_NOT_AVAILABLE(HoldElectionRegion)
SCRIPT_NOT_AVAILABLE(GetVoteShare)

// Game flow, messages, event timers and random numbers.
SCRIPT_NOT_AVAILABLE(SetAI)
SCRIPT_NOT_AVAILABLE(DisplayMessage)
SCRIPT_NOT_AVAILABLE(SetEventTimer)
SCRIPT_NOT_AVAILABLE(CheckEventTimer)
SCRIPT_NOT_AVAILABLE(EndGame)
SCRIPT_NOT_AVAILABLE(GetRand)
SCRIPT_NOT_AVAILABLE(LuaError)

// Victory conditions and objectives.
SCRIPT_NOT_AVAILABLE(CompleteVictoryCondition)
SCRIPT_NOT_AVAILABLE(GetVictoryCondition)
SCRIPT_NOT_AVAILABLE(GetVictoryConditionBasic)
SCRIPT_NOT_AVAILABLE(ChangeVictoryConditionBasic)
SCRIPT_NOT_AVAILABLE(RemoveVictoryCondition)
SCRIPT_NOT_AVAILABLE(CompleteObjective)

// Policies and the status quo.
SCRIPT_NOT_AVAILABLE(GetStatusQuoPolicy)
SCRIPT_NOT_AVAILABLE(SetStatusQuo)
SCRIPT_NOT_AVAILABLE(GetPolicyPref)
SCRIPT_NOT_AVAILABLE(IncPolicyPref)
SCRIPT_NOT_AVAILABLE(SetPolicyPref)

// Movement-wide changes.
SCRIPT_NOT_AVAILABLE(SetMoney)
SCRIPT_NOT_AVAILABLE(IncreaseMovementEnthusiasm)
SCRIPT_NOT_AVAILABLE(IncreaseMovementFear)
SCRIPT_NOT_AVAILABLE(IncreaseMovementSupportLegitimacy)
SCRIPT_NOT_AVAILABLE(GlobalChange)

// Opinion and regime readings.
SCRIPT_NOT_AVAILABLE(GetEnthusiasm)
SCRIPT_NOT_AVAILABLE(GetFear)
SCRIPT_NOT_AVAILABLE(GetSupportLevel)
SCRIPT_NOT_AVAILABLE(RegimeBasePoints)
SCRIPT_NOT_AVAILABLE(SupportRegimePointsFromCollapse)
