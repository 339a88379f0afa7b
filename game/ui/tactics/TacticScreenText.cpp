/*
 * Turns typed text into bounded day counts, day counts into date text, and a tactic's state into
 * its marker. The functions keep no state of their own; DateAhead reads the current game on each
 * call.
 */
#include "TacticScreenText.h"

#include <cctype>

#include "FixedInfoPanel.h"
#include "GameData.h"
#include "Tactic.h"
#include "gbuiBasicControl.h"
#include "sDate.h"

namespace tactics {

int32_t ReadDays(const char* text, int32_t low)
{
    int64_t value = 0;
    bool negative = false;
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Capping inside the loop keeps the product small however long the input: "1234567"
        // reaches 123456, drops to 100000, and ends as 99999.
        if (value > kMaxDays)
            value = kMaxDays + 1;  // saturated; more digits change nothing
    }
    if (negative)
        value = -value;
    // Null text, no digits or "-5" with low 1 all give 1.
    if (value < low)
        return low;
    return value > kMaxDays ? kMaxDays : static_cast<int32_t>(value);
}

int32_t AddDays(int32_t a, int32_t b)
{
    // Widened before adding, so the sum cannot wrap ahead of the clamp.
    const int64_t sum = static_cast<int64_t>(a) + b;
    constexpr int64_t kCap = static_cast<int64_t>(kMaxDays) * 10;
    return static_cast<int32_t>(sum > kCap ? kCap : (sum < -kCap ? -kCap : sum));
}

std::string DateAhead(int32_t days)
{
    GameData* game = GameData::GetCurrent();
    sDate date = game ? game->CurrentDate : sDate(1, 1, 2000);
    date.AddDays(days);
    return FixedInfoPanel::FormatDate(date);
}

void SetTacticMarker(gbuiBasicControl* marker, Tactic* prototype)
{
    if (!marker)
        return;
    // Mass action decides the picture even when the tactic is also illegal; a null prototype hides
    // the marker.
    const bool mass = prototype && prototype->IsMassAction();
    if (prototype && (prototype->IsIllegal() || mass)) {
        marker->SetGlyphOffset(0.0f, mass ? 115.0f : 0.0f);
        marker->Show(false);
    } else {
        marker->Hide(false);
    }
}

}  // namespace tactics
