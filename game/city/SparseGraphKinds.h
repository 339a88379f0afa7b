// Ground kinds of the navigation graph and what each lets through: the kind
// names, the mover bits, which movers may enter a kind, the debug colours
// and the walk and drive costs of GetKindCosts.
#pragma once

#include <cstdint>

// Who a path is for. A path request names one of these bits.
inline constexpr uint8_t kMoverPedestrian = 1;
inline constexpr uint8_t kMoverVehicle = 2;
inline constexpr uint8_t kMoverWalker = 4;
inline constexpr uint8_t kMoverCrowd = 8;

inline constexpr uint8_t kKindNone = 0;
inline constexpr uint8_t kKindNoWalk = 1;
inline constexpr uint8_t kKindSidewalk = 2;
inline constexpr uint8_t kKindCrosswalk = 3;
inline constexpr uint8_t kKindRoad = 4;
inline constexpr uint8_t kKindDoor = 5;
inline constexpr uint8_t kKindWater = 6;
inline constexpr uint8_t kKindBeach = 7;
inline constexpr uint8_t kKindBank = 8;
inline constexpr uint8_t kKindGrass = 9;
inline constexpr uint8_t kKindRough = 10;

constexpr int kKindCount = 16;  // four bits of a node

// The names the tiles give their ground kinds, by kind; "" for kind 0 and
// for kinds without a name.
const char* KindName(int kind);

// Mover bits that may enter a node of the kind with no blockers on it.
inline constexpr uint8_t kKindMoverMask[kKindCount] = {0, 0, 13, 15, 14, 5, 0, 13, 0, 13, 13, 0, 0, 0, 0, 0};
inline uint8_t KindMoverMask(int kind)
{
    return kind >= 0 && kind < kKindCount ? kKindMoverMask[kind] : 0;
}

struct KindColour {
    uint8_t r, g, b;
};
// The colour of the navigation display; black for kinds without one.
KindColour KindDebugColour(int kind);

// One row of GetKindCosts: which of bits 1, 2 and 4 may enter, and the cost
// of a straight step for a walker and for a driver.
struct KindCost {
    uint8_t mask;
    float walk;
    float drive;
};
// 9999 marks a kind its mover cannot use.
inline constexpr float kNoPassCost = 9999.0f;
// Straight steps cost the node's cost, diagonal ones this much more.
inline constexpr float kDiagonalFactor = 1.4142f;
KindCost KindCosts(int kind);
