// The tactic families: training and organisation, money, travel, custody,
// violence, purges, regime assembly, protection, city actions, policy, mass
// action, symbols, messages, polls, persuasion and recruitment.
#include "TacticClasses.h"

#include "TacticLinks.h"
#include "ZQArchive.h"

TACTIC_IMPLEMENT(Tactic_Non_Coop_Campaign, 2)

Tactic_Non_Coop_Campaign::Tactic_Non_Coop_Campaign()
{
    InitDefaults();
    DisplayName = "Non-Cooperation Campaign";
    Description = "default";
}

bool Tactic_Non_Coop_Campaign::StartVignette() { return true; }

bool Tactic_Non_Coop_Campaign::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeInt(ar, &dayCount, "dayCount");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Occupy_Building, 1)

Tactic_Occupy_Building::Tactic_Occupy_Building()
{
    InitDefaults();
    DisplayName = "Occupy Building";
    Description = "Occupy a building.";
}

bool Tactic_Occupy_Building::StartVignette() { return true; }

bool Tactic_Occupy_Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &tacticDays, "tacticDays");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Picket, 2)

Tactic_Picket::Tactic_Picket()
{
    InitDefaults();
    DisplayName = "Picket";
    Description =
        "Picketing is a tactic used to encourage the public to deny support to a specific "
        "business or government office. It involves standing or walking in front of a place of "
        "significance to the cause, either holding signs, speaking, or standing silently.";
}

bool Tactic_Picket::StartVignette() { return true; }

bool Tactic_Picket::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEndsEarly, "bEndsEarly");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEconHit, "bEconHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Strike, 2)

Tactic_Strike::Tactic_Strike()
{
    InitDefaults();
    DisplayName = "Strike";
    Description = "default";
}

bool Tactic_Strike::StartVignette() { return true; }

bool Tactic_Strike::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bTravelDisrupt, "bTravelDisrupt");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bLegitHit, "bLegitHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bFearHit, "bFearHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}
