// The tactic families: training and organisation, money, travel, custody,
// violence, purges, regime assembly, protection, city actions, policy, mass
// action, symbols, messages, polls, persuasion and recruitment.
#include "TacticClasses.h"

#include "TacticLinks.h"
#include "ZQArchive.h"

TACTIC_IMPLEMENT(Tactic_Confront, 1)

Tactic_Confront::Tactic_Confront()
{
    InitDefaults();
    DisplayName = "Harass Official";
    Description =
        "Character expresses displeasure with opposition either verbally, with gestures, or by "
        "physical presence.";
}

bool Tactic_Confront::StartVignette() { return true; }

bool Tactic_Confront::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &TimeBonus, "TimeBonus");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Fraternize, 1)

Tactic_Fraternize::Tactic_Fraternize()
{
    InitDefaults();
    DisplayName = "Fraternize";
    Description = "default";
}

bool Tactic_Fraternize::StartVignette() { return true; }

bool Tactic_Fraternize::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bPolicyHit, "bPolicyHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Infiltrate, 1)

Tactic_Infiltrate::Tactic_Infiltrate()
{
    InitDefaults();
    DisplayName = "Infiltrate";
    Description = "Infiltrate a group.";
}

bool Tactic_Infiltrate::StartVignette() { return true; }

bool Tactic_Infiltrate::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Meet_With, 2)

Tactic_Meet_With::Tactic_Meet_With()
{
    InitDefaults();
    DisplayName = "Meet With";
    Description = "default";
}

bool Tactic_Meet_With::StartVignette() { return true; }

bool Tactic_Meet_With::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLegitLoss, "m_bLegitLoss");
    ZQ_SERIALIZE_END(ar);
    return true;
}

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

TACTIC_IMPLEMENT(Tactic_Recruit_Char, 1)

Tactic_Recruit_Char::Tactic_Recruit_Char()
{
    InitDefaults();
    DisplayName = "Recruit Character";
    Description =
        "Recruiting characters to your cause is extremely important, because real power exists "
        "for those who hold the heart of the masses.";
}

bool Tactic_Recruit_Char::StartVignette() { return true; }

bool Tactic_Recruit_Char::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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
