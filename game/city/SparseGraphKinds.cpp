// The ground-kind tables of the navigation graph.
#include "SparseGraphKinds.h"

namespace {

// Kinds 11 to 15 still fit in a node's four bits but have no row in these tables, so each lookup
// below tests against this count, not kKindCount.
constexpr int kNamedKinds = 11;

constexpr const char* kKindNames[kNamedKinds] = {
    "",         "VLTRNOWALK", "VLTRSIDEWALK", "VLTRCROSSWALK", "VLTRROAD", "VLTRDOOR",
    "VLTRWATER", "VLTRBEACH",  "VLTRBANK",     "VLTRGRASS",     "VLTRROUGH",
};

constexpr KindColour kKindColours[kNamedKinds] = {
    {0, 0, 0},     {255, 0, 0},     {0, 255, 255}, {255, 255, 0}, {128, 128, 128}, {255, 0, 255},
    {0, 0, 255},   {128, 128, 0},   {128, 0, 0},   {0, 255, 0},   {0, 128, 0},
};

constexpr KindCost kNoCost = {0, kNoPassCost, kNoPassCost};

// Indexed by kind, so the rows must keep the order of the kKind constants. Each mask is the
// kKindMoverMask entry without the crowd bit: crosswalk has 15 there and 7 here, sidewalk 13 and
// 5. A change to one table needs the same change in the other.
constexpr KindCost kKindCosts[kNamedKinds] = {
    kNoCost,                    // none
    kNoCost,                    // no walk
    {5, 1.0f, kNoPassCost},     // sidewalk
    {7, 2.0f, 1.1f},            // crosswalk
    {6, 5.0f, 1.0f},            // road
    {5, 1.0f, kNoPassCost},     // door
    kNoCost,                    // water
    {5, 3.0f, kNoPassCost},     // beach
    kNoCost,                    // bank
    {5, 4.0f, kNoPassCost},     // grass
    {5, 5.0f, kNoPassCost},     // rough
};

}  // namespace

const char* KindName(int kind)
{
    return kind >= 0 && kind < kNamedKinds ? kKindNames[kind] : "";
}

KindColour KindDebugColour(int kind)
{
    return kind >= 0 && kind < kNamedKinds ? kKindColours[kind] : KindColour{0, 0, 0};
}

KindCost KindCosts(int kind)
{
    return kind >= 0 && kind < kNamedKinds ? kKindCosts[kind] : kNoCost;
}
