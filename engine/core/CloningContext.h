// The state of one deep copy: the copies made so far, the objects already
// fixed up, and how copies are named.
#pragma once

#include <cstdint>

#include "NiKeyedMap.h"

class NiObject;

class CloningContext {
public:
    enum NameMode : uint32_t {
        NAME_NONE = 0,   // copies get no name
        NAME_COPY = 1,   // copies get the source's name
        NAME_APPEND = 2, // the source's name and the appended character
    };

    // Takes the current defaults.
    CloningContext();
    CloningContext(const CloningContext&) = delete;
    CloningContext& operator=(const CloningContext&) = delete;

    // The name a copy of an object named `name` gets (new[] text, the caller
    // owns it); null for an unnamed source and in mode NAME_NONE.
    char* CopyName(const char* name) const;

    // Process-wide defaults every new context takes: mode NAME_NONE and '$'
    // until the program sets them.
    static void SetDefaultNameMode(uint32_t mode);
    static uint32_t GetDefaultNameMode();
    static void SetDefaultAppendChar(char c);
    static char GetDefaultAppendChar();

    NiKeyedMap<NiObject*, NiObject*> m_kCopies{NI_MAP_BUCKETS};
    NiKeyedMap<NiObject*, bool> m_kProcessed{NI_MAP_BUCKETS};
    uint32_t m_uiNameMode;
    char m_cAppendChar;
};
