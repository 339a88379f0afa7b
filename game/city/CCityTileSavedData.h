// What a layout stores for a placed tile: which definition and variant,
// where, its id and its neighbourhood; and the process-wide id counter
// every new record takes its id from.
#pragma once

#include <cstdint>
#include <string>

#include "ZQSerialize.h"

// Version ladder: 1 name, variant, row, column, id and neighbourhood.
class CCityTileSavedData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileSavedData)
public:
    // Version, an empty name and five 4-byte values.
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 5 * 4;

    // Takes the next id of the counter (the first id after a reset is 1).
    CCityTileSavedData();

    virtual void SetNeighborhood(int32_t index) { m_nNeighborhood = index; }

    // The counter is shared by every grid: a layout stores and restores it,
    // and building a grid's runtime resets it to 0.
    static uint32_t GetIdCounter();
    static void SetIdCounter(uint32_t value);

    std::string m_sTileName;
    int32_t n = 0;
    uint32_t m_uiRow = 0;
    uint32_t m_uiCol = 0;
    uint32_t m_uiID = 0;
    int32_t m_nNeighborhood = -1;
};
