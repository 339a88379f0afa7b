// The tactic classes: one class per tactic, each named Tactic_ and the
// tactic's name, registered under that name with its own version. Each adds
// its own saved members behind the Tactic base in the file.
#pragma once

#include <cstdint>

#include "Tactic.h"

// The frame every tactic class shares: class record, version, factory,
// serializer, constructor and whole-object copy.
#define TACTIC_CLASS_FRAME(Class)                                                  \
    ZQ_DECLARE_SERIAL(Class)                                                       \
    Class();                                                                       \
    void AssignFrom(const Tactic& other) override;

// Defines the class record, version and registration of a tactic class, and
// its copy: the whole object from a tactic of the same class, otherwise the
// Tactic part only.
#define TACTIC_IMPLEMENT(Class, Version)                                           \
    ZQ_IMPLEMENT_SERIAL(Class, Tactic, Version)                                    \
    void Class::AssignFrom(const Tactic& other)                                    \
    {                                                                              \
        if (const auto* same = dynamic_cast<const Class*>(&other)) {               \
            if (same != this)                                                      \
                *this = *same;                                                     \
        } else {                                                                   \
            Tactic::Assign(other);                                                 \
        }                                                                          \
    }

class Tactic_Restrict_Movement : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Restrict_Movement)

    int32_t dayCount = 0;
    bool bFreeArrest = false;
};

class Tactic_Destroy_Property : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Destroy_Property)

    bool m_bPrepFailure = false;
};

class Tactic_Press_Conference : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Press_Conference)

    bool bStateMediaReacted = false;  // not saved
};

class Tactic_Overload_Facilities : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Overload_Facilities)

    int32_t dayCount = 0;
};

class Tactic_House_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_House_Arrest)
};

class Tactic_Raid_Building : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Raid_Building)
};

class Tactic_Waste_Money : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Waste_Money)
};

class Tactic_Ethnic_Cleansing : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Ethnic_Cleansing)

    int32_t dayCount = 0;
};

class Tactic_Lockout : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Lockout)

    int32_t dayCount = 0;
    bool bBuildingDisrupted = false;
};

class Tactic_Mass_Execution : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Mass_Execution)

    bool bLegitHit = false;
};

class Tactic_Mass_Release : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Mass_Release)
};

class Tactic_Create_Website : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Create_Website)

    int32_t dayCount = 0;
    bool bMediaHit = false;
    bool bRegionHit = false;
};

class Tactic_Send_Letter : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Send_Letter)

    bool bPolicySame = false;
};

class Tactic_Attack_Insurgents : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Attack_Insurgents)

    bool m_bLostPeople = false;
    bool m_bDestroyedBuilding = false;
};

class Tactic_Funeral : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Funeral)

    Character* corpse = nullptr;
};

class Tactic_Hunger_Strike : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Hunger_Strike)

    int32_t dayCount = 0;
};

class Tactic_Accuse_Infiltrator : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Accuse_Infiltrator)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Arrest)
};

class Tactic_Assassinate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Assassinate)
};

class Tactic_Blockade_City : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Blockade_City)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Bribe : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Bribe)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool m_bEnthusBonus = false;
    bool m_bCreatedInfiltrator = false;
    bool m_bLegitLoss = false;
};

class Tactic_Canvass : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Canvass)
};

class Tactic_Change_A_Leader : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Change_A_Leader)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    Character* m_OldLeader = nullptr;
};

class Tactic_Change_Policy : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Change_Policy)

    int32_t targetNumber = 5;
    Group* pLegislature = nullptr;
    int32_t m_oldPolicy = 0;
    bool m_bChanceHit = false;
};

class Tactic_Charity : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Charity)

    bool bEnthusHit = false;
};

class Tactic_Comm_Upgrade : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Comm_Upgrade)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Community_Work : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Community_Work)

    bool bEnthusHit = false;
};

class Tactic_Confiscate_Property : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Confiscate_Property)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Confront : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Confront)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t TimeBonus = 0;
};

class Tactic_Craft_Message : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Craft_Message)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t m_messageQuality = 0;  // not saved
    bool m_bLowIdle = true;
};

class Tactic_Detain : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Detain)

    bool m_bEnthusHit = false;
    bool m_bFearHit = false;
};

class Tactic_Dramatize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Dramatize)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bFearHit = false;
};

class Tactic_Execute : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Execute)
};

class Tactic_Fraternize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Fraternize)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bPolicyHit = false;
};

class Tactic_Fundraise : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Fundraise)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t startday = 0;
    int32_t numrolls = 0;
};

class Tactic_Hide : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Hide)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t dayCounter = 7;  // not saved
    int32_t savedPublicProfile = 0;  // not saved
};

class Tactic_Infiltrate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Infiltrate)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Interrogate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Interrogate)
};

class Tactic_Intimidate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Intimidate)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bEnthusHit = false;
};

class Tactic_Kidnap : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Kidnap)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Leave_Country : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Leave_Country)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Lift_House_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Lift_House_Arrest)
};

class Tactic_Literature : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Literature)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bPolicyHit = false;
};

class Tactic_Mass_Arrest : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Mass_Arrest)
};

class Tactic_Meet_With : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Meet_With)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool m_bLegitLoss = false;
};

class Tactic_Move : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Move)
};

class Tactic_Non_Coop_Campaign : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Non_Coop_Campaign)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t dayCount = 0;
};

class Tactic_Occupy_Building : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Occupy_Building)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t tacticDays = 0;
};

class Tactic_Organize_Event : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Organize_Event)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Picket : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Picket)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bEndsEarly = false;
    bool bPolicyHit = false;
    bool bEconHit = false;
};

class Tactic_Poll : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Poll)
};

class Tactic_Protect_Building : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Protect_Building)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t StartDay = 0;
};

class Tactic_Protest_Response : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Protest_Response)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bScatter = false;
    bool bTargetedNeighborhood = false;
    int32_t Mov_Manpower = 1;
};

class Tactic_Publish_Newspaper : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Publish_Newspaper)

    bool bRegimeHit = false;
};

class Tactic_Purge : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Purge)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Recruit_Char : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Recruit_Char)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Regime_Assembly : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Regime_Assembly)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t RollsLeft = 0;
    int32_t totalPrep = 0;
    PoliticalOrg* OppAlliance = nullptr;
    bool bPolicyHit = false;
    bool bNoFear = false;
};

class Tactic_Regime_Train : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Regime_Train)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Release_Prisoner : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Release_Prisoner)
};

class Tactic_Reorganize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Reorganize)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t eCost = 0;
};

class Tactic_Repair : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Repair)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Strike : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Strike)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    int32_t strikeDays = 0;  // not saved
    bool bTravelDisrupt = false;
    bool bPolicyHit = false;
    bool bLegitHit = false;
    bool bFearHit = false;
};

class Tactic_Train : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Train)
};

// Families whose classes live in files of their own.
#include "TacticsMassAction.h"
#include "TacticsSymbols.h"
#include "TacticsStrikes.h"
