// What the tactic screens share: typed day counts, the "thru" dates and the
// tactic marker.
#pragma once

#include <cstdint>
#include <string>

class Tactic;
class gbuiBasicControl;

namespace tactics {

constexpr int32_t kMaxDays = 99999;

// A typed day count: optional sign and leading digits, 0 without digits;
// saturates, then held to low .. kMaxDays.
int32_t ReadDays(const char* text, int32_t low);
// a + b held to kMaxDays x 10 (no overflow whatever the counts).
int32_t AddDays(int32_t a, int32_t b);
// "<day> <month> <yy>" of the game's date `days` ahead.
std::string DateAhead(int32_t days);
// Shown for a tactic that is illegal now or a mass action; the mass
// action's picture sits 115 texels down.
void SetTacticMarker(gbuiBasicControl* marker, Tactic* prototype);

}  // namespace tactics
