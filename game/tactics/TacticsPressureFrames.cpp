// Frames of the pressure and restraint tactics that keep the base
// behaviour: constructor settings and saved members.
#include "TacticsPressure.h"

#include "TacticLinks.h"
#include "ZQArchive.h"

// Gives each of these Tactic subclasses its constructor settings and its save routine. A
// constructor calls InitDefaults before it sets the shown name and description, so those two
// replace whatever the defaults hold. Each Serialize puts the class's own fields between the begin
// and end macros, which are given Tactic as the base, and returns true. Targets, odds and outcomes
// are not decided in this code.
TACTIC_IMPLEMENT(Tactic_Press_Conference, 2)

Tactic_Press_Conference::Tactic_Press_Conference()
{
    InitDefaults();
    DisplayName = "Press Conference";
    Description = "default";
}

bool Tactic_Press_Conference::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Raid_Building, 1)

Tactic_Raid_Building::Tactic_Raid_Building()
{
    InitDefaults();
    DisplayName = "Raid Building";
    Description = "default";
}

bool Tactic_Raid_Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Ethnic_Cleansing, 1)

Tactic_Ethnic_Cleansing::Tactic_Ethnic_Cleansing()
{
    InitDefaults();
    DisplayName = "Ethnic Cleansing";
    Description = "default";
}

bool Tactic_Ethnic_Cleansing::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // The day counter is this tactic's one addition to the base data.
    SerializeInt(ar, &dayCount, "dayCount");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Mass_Execution, 1)

Tactic_Mass_Execution::Tactic_Mass_Execution()
{
    InitDefaults();
    DisplayName = "Mass Execution";
    Description = "default";
}

bool Tactic_Mass_Execution::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeBool(ar, &bLegitHit, "bLegitHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Create_Website, 1)

Tactic_Create_Website::Tactic_Create_Website()
{
    InitDefaults();
    // The shown name differs from the class name, so anything that matches on DisplayName must use
    // this text.
    DisplayName = "Publish Website";
    Description = "default";
}

bool Tactic_Create_Website::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    SerializeInt(ar, &dayCount, "dayCount");
    SerializeBool(ar, &bRegionHit, "bRegionHit");
    SerializeBool(ar, &bMediaHit, "bMediaHit");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Attack_Insurgents, 2)

Tactic_Attack_Insurgents::Tactic_Attack_Insurgents()
{
    InitDefaults();
    DisplayName = "Attack Insurgents";
    Description = "default";
}

bool Tactic_Attack_Insurgents::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // Both flags are guarded by version 2, the number this class registers above. Where the check
    // fails they are skipped and keep the values they already had. A further field needs a higher
    // number and a guard of its own.
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bLostPeople, "m_bLostPeople");
    if (ZQInVersion(zqVersion, 2))
        SerializeBool(ar, &m_bDestroyedBuilding, "m_bDestroyedBuilding");
    ZQ_SERIALIZE_END(ar);
    return true;
}

TACTIC_IMPLEMENT(Tactic_Funeral, 1)

Tactic_Funeral::Tactic_Funeral()
{
    InitDefaults();
    DisplayName = "Funeral";
    Description = "default";
}

bool Tactic_Funeral::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Tactic);
    // The corpse is a link to another object, so it goes through the reference helper and not
    // through the plain value helpers used for counters and flags.
    tactic_links::SerializeRef(ar, &corpse, "corpse");
    ZQ_SERIALIZE_END(ar);
    return true;
}

