// What the access by key name hands back and takes: the tagged result of a
// read, the typed handle of a reference, and the typed value of a write.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "sDate.h"

// The result of reading one member by key. `value` points at the member
// (for kind 4, it is the object itself) and stays valid while the object
// lives; callers read it at once.
struct PropertyValue {
    enum Kind : int32_t {
        kText = 0,     // std::string
        kInteger = 1,  // int32_t
        kReal = 2,     // float
        kFlag = 3,     // bool
        kObject = 4,   // the object pointer itself
        kNothing = 5,  // a command without a result
        kError = 6,    // unknown key, name or object; value is null
    };
    void* value = nullptr;
    int32_t kind = kError;

    bool IsError() const { return kind == kError; }
};

// A reference as the access layer hands it out and takes it back. The kind
// says what `pointer` is, so a write can refuse a handle of the wrong kind
// instead of storing a pointer to something else.
struct PropertyHandle {
    enum Kind : int32_t {
        kNone = 0,  // no handle (unknown key, missing object)
        kCharacter,
        kGroup,
        kPoliticalOrg,
        kTactic,
        kMapFeature,     // InteractiveMapFeature
        kNeighborhood,
        kSupportSet,
        kSupportChange,
        kInteger,        // an int32_t (a category number)
        kTexture,        // a texture of the texture cache
        kScenario,
        kGameData,
        kMemberSlot,     // the address of a record's own link member
    };
    Kind kind = kNone;
    void* pointer = nullptr;

    bool IsNull() const { return pointer == nullptr; }
};

// The value of a typed write: the alternative must match the member's kind
// (text, integer, real, flag, date); anything else is refused.
using PropertyInput = std::variant<std::string, int32_t, float, bool, sDate>;
