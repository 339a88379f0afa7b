// Regime Assembly: the regime's military parade or rally at a building.
#include "TacticLinks.h"
#include "TacticsRegime.h"
#include "ZQArchive.h"

TACTIC_IMPLEMENT(Tactic_Regime_Assembly, 1)

Tactic_Regime_Assembly::Tactic_Regime_Assembly()
{
    InitDefaults();
    DisplayName = "Regime Assembly";
    Description =
        "A mass demonstration is a powerful means of showing your opposition, in concrete terms, "
        "how many people are against them. Additionally, each individual may feel safer in a "
        "large group because there is safety in numbers. ";
    Cost_Money = 5;
    Cost_Manpower = 5;
    Visibility = 2;
    ViolenceLevel = 0;
    PersuasionTime = 2;
    EnthusiasmCost = 0;
    MinimumFocus = 1;
    CommunicationRequirement = 1;
    PrepBonus = 0;
    AIPrepTime = 7;
    MethodClass = 1;
    bAIUsable = true;
    bPlayerUsable = false;
    bTargetsBuilding = true;
    bEndsOnDeath = true;
    bEndsOnJail = true;
}

bool Tactic_Regime_Assembly::StartVignette() { return true; }

bool Tactic_Regime_Assembly::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &RollsLeft, "RollsLeft");
    SerializeInt(ar, &totalPrep, "totalPrep");
    tactic_links::SerializeRef(ar, &OppAlliance, "OppAlliance");
    SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    SerializeBool(ar, &bNoFear, "bNoFear");
    ZQ_SERIALIZE_END(ar);
    return true;
}

