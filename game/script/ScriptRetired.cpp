// Library functions that earlier scenario scripts used and that no longer do
// anything: each reports that it is deprecated and the script runs on.
#include "ScriptConventions.h"
#include "ScriptLibrary.h"

namespace {

int Retired(lua_State* L, const char* function)
{
    ScriptShiftArgs(L);
    ReportScriptError(function, ScriptReportTexts::kDeprecated);
    return 0;
}

// The old getters handed back the last argument of the call; with none left
// there is nothing to hand back but nil.
int RetiredGetter(lua_State* L, const char* function)
{
    ScriptShiftArgs(L);
    ReportScriptError(function, ScriptReportTexts::kDeprecated);
    if (lua_gettop(L) == 0)
        lua_pushnil(L);
    return 1;
}

}  // namespace

#define SCRIPT_RETIRED(Name) \
    int ScriptLib::Name(lua_State* L) { return Retired(L, #Name); }
#define SCRIPT_RETIRED_GETTER(Name) \
    int ScriptLib::Name(lua_State* L) { return RetiredGetter(L, #Name); }

// Characters, buildings, groups and political organisations.
SCRIPT_RETIRED(ChangeCharacterAdvanced)
SCRIPT_RETIRED(AddCharacterList)
SCRIPT_RETIRED(ChangeCharacterList)
SCRIPT_RETIRED_GETTER(GetCharacterList)
SCRIPT_RETIRED(ChangeBuildingAdvanced)
SCRIPT_RETIRED(ChangeBuildingList)
SCRIPT_RETIRED(AddBuildingList)
SCRIPT_RETIRED(ChangePoliticalOrgAdvanced)
SCRIPT_RETIRED_GETTER(GetPoliticalOrgAdvanced)
SCRIPT_RETIRED(ChangeGroupAdvanced)

// Support sets, support changes, the scenario record, city data and dates.
SCRIPT_RETIRED(ChangeSupportSetBasic)
SCRIPT_RETIRED(GetSupportSetBasic)
SCRIPT_RETIRED(RemoveSupportSet)
SCRIPT_RETIRED(CreateSupportSet)
SCRIPT_RETIRED(ChangeSupportChangeBasic)
SCRIPT_RETIRED(GetSupportChangeBasic)
SCRIPT_RETIRED(RemoveSupportChange)
SCRIPT_RETIRED(CreateSupportChange)
SCRIPT_RETIRED(ChangeScenarioBasic)
SCRIPT_RETIRED(ChangeScenarioAdvanced)
SCRIPT_RETIRED(GetScenarioBasic)
SCRIPT_RETIRED(GetScenarioAdvanced)
SCRIPT_RETIRED(CreateCityData)
SCRIPT_RETIRED(RemoveCityData)
SCRIPT_RETIRED(GetCityDataBasic)
SCRIPT_RETIRED(ChangeCityDataBasic)
SCRIPT_RETIRED(CreateSDate)
SCRIPT_RETIRED(RemoveSDate)
SCRIPT_RETIRED(ChangeSDateBasic)
