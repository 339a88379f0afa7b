// The tactic families: training and organisation, money, travel, custody,
// violence, purges, regime assembly, protection, city actions, policy, mass
// action, symbols, messages, polls, persuasion and recruitment.
#include "TacticClasses.h"

#include "TacticLinks.h"
#include "ZQArchive.h"

TACTIC_IMPLEMENT(Tactic_Canvass, 1)

Tactic_Canvass::Tactic_Canvass()
{
    InitDefaults();
    DisplayName = "Canvass";
}

bool Tactic_Canvass::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Comm_Upgrade, 1)

Tactic_Comm_Upgrade::Tactic_Comm_Upgrade()
{
    InitDefaults();
    DisplayName = "Upgrade Communications";
}

bool Tactic_Comm_Upgrade::StartVignette() { return true; }

bool Tactic_Comm_Upgrade::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Craft_Message, 2)

Tactic_Craft_Message::Tactic_Craft_Message()
{
    InitDefaults();
    DisplayName = "Craft Message";
    Description = "default";
}

bool Tactic_Craft_Message::StartVignette() { return true; }

bool Tactic_Craft_Message::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLowIdle, "m_bLowIdle");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Dramatize, 1)

Tactic_Dramatize::Tactic_Dramatize()
{
    InitDefaults();
    DisplayName = "Dramatize";
}

bool Tactic_Dramatize::StartVignette() { return true; }

bool Tactic_Dramatize::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bFearHit, "bFearHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Literature, 2)

Tactic_Literature::Tactic_Literature()
{
    InitDefaults();
    DisplayName = "Distribute Literature";
    Description =
        "Literature includes books, pamphlets, flyers, posters - any written material that is "
        "distributed on a large scale. Take the political climate into account when deciding "
        "whether to be covert or overt, what changes in policy you wish to encourage, and what "
        "tone your message will take. ";
}

bool Tactic_Literature::StartVignette() { return true; }

bool Tactic_Literature::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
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

TACTIC_IMPLEMENT(Tactic_Poll, 1)

Tactic_Poll::Tactic_Poll()
{
    InitDefaults();
    DisplayName = "Poll";
}

bool Tactic_Poll::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Publish_Newspaper, 1)

Tactic_Publish_Newspaper::Tactic_Publish_Newspaper()
{
    InitDefaults();
    DisplayName = "Publish Newspaper";
    Description = "default";
}

bool Tactic_Publish_Newspaper::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bRegimeHit, "bRegimeHit");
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
