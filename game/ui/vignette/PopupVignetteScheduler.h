// The vignette scheduler (pane 48): a debugging pop-up that stages any
// vignette at a chosen place with a chosen outcome; the city plays it on
// the next turn like those tactics start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScreenPart.h"

class Building;
class CVignette;
class gbuiComboBox;

class PopupVignetteScheduler : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 48;
    static constexpr const char* kLayout = "PopupVignetteScheduler.uil";
    enum : int32_t {
        kFrameId = 674,
        kPanelId = 675,
        kKindId = 734,
        kOutcomeId = 735,
        kLocationId = 739,
        kMainToggleId = 746,
        kAftermathToggleId = 747,
        kScheduleId = 731,
        kCancelId = 682,
    };
    enum Kind : int32_t {
        kRegimeRally = 0,
        kMilitaryParade = 1,
        kVigil = 2,
        kRally = 3,
        kMarch = 4,
        kConcert = 5,
        kRaid = 6,
        kMassExecution = 7,
        kFuneral = 8,
        kKindCount = 9,
    };
    static constexpr int32_t kFailureIndex = 1;
    static constexpr const char* kNoVignette = "There is no vignette associated with those parameters.";
    // Why Schedule is greyed.
    static constexpr const char* kNoPlace = "No place in the cities suits this kind of vignette.";
    static constexpr const char* kNoPart = "Choose the main vignette, its aftermath or both first.";
    static constexpr const char* kCannotRun = " vignette can not be run at this location";
    static constexpr const char* kScheduled = " vignette scheduled to run next turn.";

    // The text of combo 734's row; "" outside 0..8.
    static const char* KindText(int32_t kind);
    // The outcomes combo 735 offers for the kind.
    static std::vector<std::string> OutcomesOf(int32_t kind);
    // Whether the kind has an aftermath vignette.
    static bool HasAftermath(int32_t kind);

    // False without a game application or game data; a layout without its
    // root, 674 or 675 leaves the controls unprepared and the pane empty.
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCancelId; }

    void FillOutcomes();
    void FillLocations();
    // Whether the building's own tile holds a marker of that name; false
    // when its city or tile is missing.
    static bool HasScenePoint(const Building& building, const std::string& marker);
    static bool IsSuitableLocation(const Building& building, int32_t kind);
    // 731 is enabled exactly when 739 has an entry and a toggle is pressed.
    void UpdateScheduleButton();
    // The aftermath's message from the vignette text table by the tactic's
    // tag for the outcome; an unknown outcome leaves it unchanged.
    static void SetVignetteMessage(CVignette& vignette, int32_t kind, const std::string& outcome);
    // Creates, places and starts the vignettes the controls ask for and
    // reports through the message overlay. Every vignette the city did not
    // take is deleted.
    void Schedule();

    static bool IsPressed(const gbuiBasicControl* control);

    gbuiBasicControl* m_pkRoot = nullptr;
    gbuiBasicControl* m_pkFrame = nullptr;
    gbuiBasicControl* m_pkPanel = nullptr;
    gbuiComboBox* m_pkKind = nullptr;
    gbuiComboBox* m_pkOutcome = nullptr;
    gbuiComboBox* m_pkLocation = nullptr;
    gbuiBasicControl* m_pkMainToggle = nullptr;
    gbuiBasicControl* m_pkAftermathToggle = nullptr;
    gbuiBasicControl* m_pkSchedule = nullptr;
    gbuiBasicControl* m_pkCancel = nullptr;
};
