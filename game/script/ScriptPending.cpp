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

