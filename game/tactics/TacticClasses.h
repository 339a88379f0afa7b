// The tactic classes: one class per tactic, each named Tactic_ and the
// tactic's name, registered under that name with its own version; each
// family's classes are declared in the family's own header, included below.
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
#include "TacticsPersuasion.h"
#include "TacticsCommunication.h"
#include "TacticsOccupation.h"
