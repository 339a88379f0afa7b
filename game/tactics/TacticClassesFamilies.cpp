// The tactic families: training and organisation, money, travel, custody,
// violence, purges, regime assembly, protection, city actions, policy, mass
// action, symbols, messages, polls, persuasion and recruitment.
#include "TacticClasses.h"

#include "TacticLinks.h"
#include "ZQArchive.h"

TACTIC_IMPLEMENT(Tactic_Accuse_Infiltrator, 1)

Tactic_Accuse_Infiltrator::Tactic_Accuse_Infiltrator()
{
    InitDefaults();
    DisplayName = "Accuse Infiltrator";
    Description = "default";
}

bool Tactic_Accuse_Infiltrator::StartVignette() { return true; }

bool Tactic_Accuse_Infiltrator::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Arrest, 1)

Tactic_Arrest::Tactic_Arrest()
{
    InitDefaults();
    DisplayName = "Arrest";
    Description =
        "Attempt to arrest a character with this tactic. Success is dependent on whether the "
        "character is informed about the attempt before it happens, and how s/he reacts to the "
        "information. Note that this tactic may result in the death of the character if torture "
        "is prevalent, and may cost the regime some of its support among the people.";
}

bool Tactic_Arrest::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Assassinate, 1)

Tactic_Assassinate::Tactic_Assassinate()
{
    InitDefaults();
    DisplayName = "Assassinate";
    Description = "default";
}

bool Tactic_Assassinate::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Blockade_City, 1)

Tactic_Blockade_City::Tactic_Blockade_City()
{
    InitDefaults();
    DisplayName = "Blockade City";
    Description = "default!";
}

bool Tactic_Blockade_City::StartVignette() { return true; }

bool Tactic_Blockade_City::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Bribe, 2)

Tactic_Bribe::Tactic_Bribe()
{
    InitDefaults();
    DisplayName = "Bribe";
}

bool Tactic_Bribe::StartVignette() { return true; }

bool Tactic_Bribe::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bEnthusBonus, "m_bEnthusBonus");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bCreatedInfiltrator, "m_bCreatedInfiltrator");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLegitLoss, "m_bLegitLoss");
    ZQ_SERIALIZE_END(ar);
    return true;
}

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

TACTIC_IMPLEMENT(Tactic_Change_A_Leader, 2)

Tactic_Change_A_Leader::Tactic_Change_A_Leader()
{
    InitDefaults();
    DisplayName = "Change Alliance Leader";
    Description = "default";
}

bool Tactic_Change_A_Leader::StartVignette() { return true; }

bool Tactic_Change_A_Leader::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        tactic_links::SerializeRef(ar, &m_OldLeader, "m_OldLeader");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Change_Policy, 2)

Tactic_Change_Policy::Tactic_Change_Policy()
{
    InitDefaults();
    DisplayName = "Change Policy";
    Description = "default";
}

bool Tactic_Change_Policy::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &targetNumber, "targetNumber");
    tactic_links::SerializeRef(ar, &pLegislature, "pLegislature");
    if (ZQInVersion(zqVersion, 2))
        SerializeInt(ar, &m_oldPolicy, "m_oldPolicy");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bChanceHit, "m_bChanceHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Charity, 2)

Tactic_Charity::Tactic_Charity()
{
    InitDefaults();
    DisplayName = "Charity";
    Description = "default";
}

bool Tactic_Charity::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEnthusHit, "bEnthusHit");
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

TACTIC_IMPLEMENT(Tactic_Community_Work, 2)

Tactic_Community_Work::Tactic_Community_Work()
{
    InitDefaults();
    DisplayName = "Community Work";
    Description = "default";
}

bool Tactic_Community_Work::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bEnthusHit, "bEnthusHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Confiscate_Property, 1)

Tactic_Confiscate_Property::Tactic_Confiscate_Property()
{
    InitDefaults();
    DisplayName = "Confiscate Property";
    Description = "default";
}

bool Tactic_Confiscate_Property::StartVignette() { return true; }

bool Tactic_Confiscate_Property::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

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

TACTIC_IMPLEMENT(Tactic_Detain, 2)

Tactic_Detain::Tactic_Detain()
{
    InitDefaults();
    DisplayName = "Detain";
    Description = "Detain a person without charge.";
}

bool Tactic_Detain::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bEnthusHit, "m_bEnthusHit");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bFearHit, "m_bFearHit");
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

TACTIC_IMPLEMENT(Tactic_Execute, 1)

Tactic_Execute::Tactic_Execute()
{
    InitDefaults();
    DisplayName = "Execute";
    Description =
        "Target character is executed. This can only occur if the character is already in "
        "custody.";
}

bool Tactic_Execute::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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

TACTIC_IMPLEMENT(Tactic_Fundraise, 2)

Tactic_Fundraise::Tactic_Fundraise()
{
    InitDefaults();
    DisplayName = "Fundraise";
    Description = "Ask characters and groups who have money to aid your cause. ";
}

bool Tactic_Fundraise::StartVignette() { return true; }

bool Tactic_Fundraise::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &startday, "startday");
    if (ZQInVersion(zqVersion, 2))
        SerializeInt(ar, &numrolls, "numrolls");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Hide, 1)

Tactic_Hide::Tactic_Hide()
{
    InitDefaults();
    DisplayName = "Hide";
    Description = "default";
}

bool Tactic_Hide::StartVignette() { return true; }

bool Tactic_Hide::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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

TACTIC_IMPLEMENT(Tactic_Interrogate, 1)

Tactic_Interrogate::Tactic_Interrogate()
{
    InitDefaults();
    DisplayName = "Interrogate";
    Description = "default";
}

bool Tactic_Interrogate::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Intimidate, 1)

Tactic_Intimidate::Tactic_Intimidate()
{
    InitDefaults();
    DisplayName = "Intimidate";
    Description = "default";
}

bool Tactic_Intimidate::StartVignette() { return true; }

bool Tactic_Intimidate::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bEnthusHit, "bEnthusHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Kidnap, 1)

Tactic_Kidnap::Tactic_Kidnap()
{
    InitDefaults();
    DisplayName = "Kidnap";
    Description = "default";
}

bool Tactic_Kidnap::StartVignette() { return true; }

bool Tactic_Kidnap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Leave_Country, 1)

Tactic_Leave_Country::Tactic_Leave_Country()
{
    InitDefaults();
    DisplayName = "Leave Country";
    Description = "default";
}

bool Tactic_Leave_Country::StartVignette() { return true; }

bool Tactic_Leave_Country::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Lift_House_Arrest, 1)

Tactic_Lift_House_Arrest::Tactic_Lift_House_Arrest()
{
    InitDefaults();
    DisplayName = "Lift House Arrest";
    Description = "default";
}

bool Tactic_Lift_House_Arrest::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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

TACTIC_IMPLEMENT(Tactic_Mass_Arrest, 1)

Tactic_Mass_Arrest::Tactic_Mass_Arrest()
{
    InitDefaults();
    DisplayName = "Mass Arrest";
    Description = "default";
}

bool Tactic_Mass_Arrest::Serialize(ZQArchive& ar)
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

TACTIC_IMPLEMENT(Tactic_Move, 1)

Tactic_Move::Tactic_Move()
{
    InitDefaults();
    DisplayName = "Travel";
    Description = "default";
}

bool Tactic_Move::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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

TACTIC_IMPLEMENT(Tactic_Organize_Event, 1)

Tactic_Organize_Event::Tactic_Organize_Event()
{
    InitDefaults();
    DisplayName = "Organize Social Event";
    Description = "Organize an Event.";
}

bool Tactic_Organize_Event::StartVignette() { return true; }

bool Tactic_Organize_Event::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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

TACTIC_IMPLEMENT(Tactic_Protect_Building, 1)

Tactic_Protect_Building::Tactic_Protect_Building()
{
    InitDefaults();
    DisplayName = "Protect Building";
    Description = "default";
}

bool Tactic_Protect_Building::StartVignette() { return true; }

bool Tactic_Protect_Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &StartDay, "StartDay");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Protest_Response, 1)

Tactic_Protest_Response::Tactic_Protest_Response()
{
    InitDefaults();
    DisplayName = "Protest Response";
    Description = "default";
}

bool Tactic_Protest_Response::StartVignette() { return true; }

bool Tactic_Protest_Response::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bScatter, "bScatter");
    SerializeBool(ar, &bTargetedNeighborhood, "bTargetedNeighborhood");
    SerializeInt(ar, &Mov_Manpower, "Mov_Manpower");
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

TACTIC_IMPLEMENT(Tactic_Purge, 1)

Tactic_Purge::Tactic_Purge()
{
    InitDefaults();
    DisplayName = "Purge";
    Description = "default";
}

bool Tactic_Purge::StartVignette() { return true; }

bool Tactic_Purge::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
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

TACTIC_IMPLEMENT(Tactic_Regime_Assembly, 1)

Tactic_Regime_Assembly::Tactic_Regime_Assembly()
{
    InitDefaults();
    DisplayName = "Regime Assembly";
    Description =
        "A mass demonstration is a powerful means of showing your opposition, in concrete terms, "
        "how many people are against them. Additionally, each individual may feel safer in a "
        "large group because there is safety in numbers. ";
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

TACTIC_IMPLEMENT(Tactic_Regime_Train, 1)

Tactic_Regime_Train::Tactic_Regime_Train()
{
    InitDefaults();
    DisplayName = "Regime Train";
    Description = "default";
}

bool Tactic_Regime_Train::StartVignette() { return true; }

bool Tactic_Regime_Train::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Release_Prisoner, 1)

Tactic_Release_Prisoner::Tactic_Release_Prisoner()
{
    InitDefaults();
    DisplayName = "Release Prisoner";
    Description = "The regime chooses to release a prisoner to increase their levels of support.";
}

bool Tactic_Release_Prisoner::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Reorganize, 1)

Tactic_Reorganize::Tactic_Reorganize()
{
    InitDefaults();
    DisplayName = "Reorganize Alliance";
    Description = "default";
}

bool Tactic_Reorganize::StartVignette() { return true; }

bool Tactic_Reorganize::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &eCost, "eCost");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Repair, 1)

Tactic_Repair::Tactic_Repair()
{
    InitDefaults();
    DisplayName = "Repair";
    Description = "default";
}

bool Tactic_Repair::StartVignette() { return true; }

bool Tactic_Repair::Serialize(ZQArchive& ar)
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

TACTIC_IMPLEMENT(Tactic_Train, 1)

Tactic_Train::Tactic_Train()
{
    InitDefaults();
    DisplayName = "Train";
    Description = "default";
}

bool Tactic_Train::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}
