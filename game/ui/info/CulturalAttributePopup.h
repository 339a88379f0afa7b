// The cultural attribute pop-up (pane 14): five finished lines (ethnicity,
// religion, age group, gender and miscellaneous attributes) that the pane
// opening it writes before showing it.
#pragma once

#include <cstdint>
#include <string>

#include "ScreenPart.h"

class CulturalAttributePopup : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 14;
    static constexpr const char* kLayout = "CulturalAttributePopup.uil";
    enum : int32_t {
        kFrameId = 546,
        kWidthId = 547,
        kEthnicityId = 549,
        kReligionId = 550,
        kAgeGroupId = 551,
        kGenderId = 552,
        kMiscId = 553,
        kCloseId = 554,
    };

    bool CreateLayout() override;
    // Every showing puts the five lines into their controls.
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    // Handled for every event; the close button hides the pop-up.
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }

    // Written by the opener; kept until the next opener writes them.
    std::string ethnicityText;
    std::string religionText;
    std::string ageGroupText;
    std::string genderText;
    std::string miscText;
};
