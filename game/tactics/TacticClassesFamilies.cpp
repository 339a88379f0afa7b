// The tactic families: training and organisation, money, travel, custody,
// violence, purges, regime assembly, protection, city actions, policy, mass
// action, symbols, messages, polls, persuasion and recruitment.
#include "TacticClasses.h"

#include "TacticLinks.h"
#include "ZQArchive.h"

// Besides the registration, this macro supplies AssignFrom: another Tactic_Canvass is copied
// whole, while a tactic of any other class goes through Tactic::Assign. That path copies the base
// members, DisplayName included, so assigning from a Tactic_Poll leaves this object named "Poll".
TACTIC_IMPLEMENT(Tactic_Canvass, 1)

Tactic_Canvass::Tactic_Canvass()
{
    // Must come first: InitDefaults sets every base member to its default, so a name or
    // description assigned before it would be lost.
    InitDefaults();
    DisplayName = "Canvass";
}

bool Tactic_Canvass::Serialize(ZQArchive& ar)
{
    // The class adds no saved field of its own, so nothing stands between the begin and end
    // macros, which are given Tactic as the base.
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Comm_Upgrade, 1)

Tactic_Comm_Upgrade::Tactic_Comm_Upgrade()
{
    InitDefaults();
    // The recent-use questions in Tactic match on this display name, not on the registered class
    // name, so the two may differ, but callers must pass this exact text.
    DisplayName = "Upgrade Communications";
}

bool Tactic_Comm_Upgrade::StartVignette() { return true; }

bool Tactic_Comm_Upgrade::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Confront, 1)

Tactic_Confront::Tactic_Confront()
{
    InitDefaults();
    // DaysSinceUsed and the penalties find this class under "Harass Official"; asking for
    // "Confront" would not match it.
    DisplayName = "Harass Official";
    Description =
        "Character expresses displeasure with opposition either verbally, with gestures, or by "
        "physical presence.";
}

bool Tactic_Confront::StartVignette() { return true; }

bool Tactic_Confront::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Saved without a version test because it belongs to the version 1 layout. A further field
    // would need a higher number in TACTIC_IMPLEMENT and a test like the one in
    // Tactic_Craft_Message.
    SerializeInt(ar, &TimeBonus, "TimeBonus");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// The version given here and the test in Serialize go together: m_bLowIdle belongs to version 2 of
// the saved form.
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
    // Data saved as version 1 holds no m_bLowIdle, so the field is skipped there and keeps the
    // value it had; reading it anyway would shift everything that follows.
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
    // AssignFrom carries bFearHit over only from another Tactic_Dramatize; a copy from a different
    // class leaves it untouched.
    SerializeBool(ar, &bFearHit, "bFearHit");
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
    // The flag joined the layout at version 2 here, whereas Tactic_Fraternize saves its own
    // bPolicyHit from version 1 and needs no test.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &bPolicyHit, "bPolicyHit");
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
    // Same rule as the other version 2 fields: older data leaves m_bLegitLoss unchanged.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLegitLoss, "m_bLegitLoss");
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
    // Reading and writing share this one sequence, so the position of a field between the macros
    // is part of the saved form.
    SerializeBool(ar, &bRegimeHit, "bRegimeHit");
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

