// The extra-data item in which a shader keeps a geometry's per-object
// constants: two lists of (register, extra-data item) entries. It lives only
// while the program runs: never saved, never cloned.
#pragma once

#include <cstdint>

#include "NiExtraData.h"

class NiSCMExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The name shaders create it under and look it up by.
    static constexpr const char* NAME = "__KTV_SCMData";

    struct Entry {
        uint32_t m_uiRegister = 0;
        // Not counted: the item belongs to the geometry's extra data.
        NiExtraData* m_pkExtra = nullptr;
    };

    // A capacity of 0 allocates no list.
    NiSCMExtraData(const char* name, uint32_t firstCapacity, uint32_t secondCapacity);
    ~NiSCMExtraData() override;

    bool IsStreamable() const override { return false; }
    bool IsCloneable() const override { return false; }

    uint32_t GetFirstCapacity() const { return m_uiFirstCapacity; }
    uint32_t GetSecondCapacity() const { return m_uiSecondCapacity; }
    Entry* GetFirstEntries() const { return m_pkFirst; }
    Entry* GetSecondEntries() const { return m_pkSecond; }
    // The entry count while filling, the read position while drawing.
    uint32_t m_uiFirstPosition = 0;
    uint32_t m_uiSecondPosition = 0;

private:
    uint32_t m_uiFirstCapacity;
    uint32_t m_uiSecondCapacity;
    Entry* m_pkFirst;
    Entry* m_pkSecond;
};
