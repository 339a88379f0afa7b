// What the editor's source files share: the numbers of its registered
// window messages, the placeholder names of religion and ethnicity labels,
// and the formats of the main form's summary counts. One definition serves
// every file; a message number is the same in any program that registers
// the name.
#pragma once

#include <cstdio>
#include <string>

#include "platform/mfc/MfcWnd.h"

// Posted, never sent, with wParam 0 and lParam 0; handlers answer 1.
inline const UINT g_msgGoToFirstPage = RegisterWindowMessage("GoToFirstPage");
inline const UINT g_msgSetActive = RegisterWindowMessage("SetActive");
inline const UINT g_msgUpdateCultAttList = RegisterWindowMessage("UpdateCultAttList");
inline const UINT g_msgCultAttListDialogClosed = RegisterWindowMessage("CultAttListDialogClosed");

// The six religion and six ethnicity places' default names; a loaded label
// named exactly so shows as empty.
inline const char* const kPlaceholderLabelNames[12] = {
    "Religion1", "Religion2", "Religion3", "Religion4", "Religion5", "Religion6",
    "Ethnic1",   "Ethnic2",   "Ethnic3",   "Ethnic4",   "Ethnic5",   "Ethnic6",
};

// The main form's counts, each zero-padded to its format's width; a larger
// count prints all its digits.
enum class SummaryCount {
    Cities, Alliances, Groups, Characters, Religions, Ethnicities, ActivePolicies, Tactics, Objectives,
    VictoryConditions, Events
};
inline const char* const kSummaryCountFormats[11] = {
    "%02d cities exist",     "%01d alliances exist",   "%02d groups exist",
    "%02d characters exist", "%02d religions exist",   "%02d ethnicities exist",
    "%02d active policies exist", "%03d tactics exist", "%03d objectives exist",
    "%03d victory conditions exist", "%03d events exist",
};

inline std::string FormatSummaryCount(SummaryCount which, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, kSummaryCountFormats[int(which)], count);
    return text;
}
