// Blockade City (the movement's blockade of a whole city), Confiscate
// Property (the regime seizes a building's economic value) and Repair.
#include "TacticLinks.h"
#include "TacticsRegime.h"
#include "ZQArchive.h"

TACTIC_IMPLEMENT(Tactic_Blockade_City, 1)

Tactic_Blockade_City::Tactic_Blockade_City()
{
    InitDefaults();
    DisplayName = "Blockade City";
    Description = "default!";
    Cost_Money = Allocated_Money = 10;
    Cost_Manpower = Allocated_Manpower = 30;
    Visibility = 2;
    ViolenceLevel = 1;
    PersuasionTime = 21;
    CommunicationRequirement = 1;
    PrepDaysLimit = 3;
    ExecDaysLimit = 10;
    MethodClass = 1;
    bAIUsable = false;
    bPlayerUsable = true;
    bTargetsCity = true;
    bEndsOnAllegianceChange = true;
    PrepBonus = 0;
}

bool Tactic_Blockade_City::StartVignette() { return true; }

bool Tactic_Blockade_City::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Confiscate_Property, 1)

Tactic_Confiscate_Property::Tactic_Confiscate_Property()
{
    InitDefaults();
    DisplayName = "Confiscate Property";
    Description = "default";
    Cost_Money = Allocated_Money = 8;
    Cost_Manpower = Allocated_Manpower = 8;
    Visibility = 2;
    ViolenceLevel = 1;
    EnthusiasmCost = 0;
    CommunicationRequirement = 1;
    TotalDays = DaysLeft = 1;
    ExecDaysLimit = 0;
    MethodClass = 2;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Confiscate_Property::StartVignette() { return true; }

bool Tactic_Confiscate_Property::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Repair, 1)

Tactic_Repair::Tactic_Repair()
{
    InitDefaults();
    DisplayName = "Repair";
    Description = "default";
    Cost_Money = Allocated_Money = 0;
    Cost_Manpower = 0;
    Visibility = 2;
    ViolenceLevel = 0;
    CommunicationRequirement = 1;
    ExecDaysLimit = 0;
    MethodClass = 3;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bStopsUnderHouseArrest = false;
    bEndsOnAllegianceChange = true;
}

bool Tactic_Repair::StartVignette() { return true; }

bool Tactic_Repair::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

