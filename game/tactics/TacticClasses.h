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

class Tactic_Canvass : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Canvass)
};

class Tactic_Comm_Upgrade : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Comm_Upgrade)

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

class Tactic_Dramatize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Dramatize)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bFearHit = false;
};

class Tactic_Fraternize : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Fraternize)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bPolicyHit = false;
};

class Tactic_Infiltrate : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Infiltrate)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};

class Tactic_Literature : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Literature)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool bPolicyHit = false;
};

class Tactic_Meet_With : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Meet_With)

    // Starts the tactic's city scene.
    virtual bool StartVignette();

    bool m_bLegitLoss = false;
};

class Tactic_Poll : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Poll)
};

class Tactic_Publish_Newspaper : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Publish_Newspaper)

    bool bRegimeHit = false;
};

class Tactic_Recruit_Char : public Tactic {
    TACTIC_CLASS_FRAME(Tactic_Recruit_Char)

    // Starts the tactic's city scene.
    virtual bool StartVignette();
};


// Families whose classes live in their own files.
#include "TacticsAlliance.h"
#include "TacticsFunds.h"
#include "TacticsSocialEvent.h"
#include "TacticsTravel.h"
#include "TacticsRegime.h"
#include "TacticsPressure.h"
#include "TacticsMassAction.h"
#include "TacticsSymbols.h"
#include "TacticsStrikes.h"
#include "TacticsOccupation.h"
