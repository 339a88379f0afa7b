// The navigation panel (pane 2): the days the next advance covers with its
// - and + buttons, Advance Time, a button for each view, the messages button
// that pulses while there are new messages, the game menu, the help file and,
// once the game has ended, the evaluation.
#pragma once

#include <cstdint>

#include "HelpFile.h"
#include "ScreenPart.h"

class gbuiBasicControl;

class NavPanel : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 2;
    static constexpr const char* kLayout = "NavPanel.uil";
    static constexpr const char* kHelpFile = ::kHelpFile;
    enum : int32_t {
        kRootId = 224,
        kTurnLengthId = 199,
        kFewerId = 400,
        kMoreId = 401,
        kAdvanceId = 202,
        kCityMapId = 362,
        kNationalMapId = 357,
        kOrganisationId = 355,
        kEstimateId = 353,
        kInformationId = 350,
        kTacticsQueueId = 359,
        kMenuId = 426,
        kHelpId = 427,
        kMessagesId = 432,
        kEvaluationId = 444,
    };
    // The turn length's range on the buttons and the upper limit of typing.
    static constexpr int32_t kMinDays = 1;
    static constexpr int32_t kMaxDays = 30;
    // The messages button's state flag for new messages.
    static constexpr uint32_t kNewMessagesFlag = 0x8;
    // Event code of an edit box whose text changed.
    static constexpr int32_t kTextChanged = 24;
    // The notes by the days box: Advance with no days in it, and a
    // character the box does not take (it takes digits only).
    static constexpr const char* kNoDays = "Type 1 to 30 days, then Advance";
    static constexpr const char* kDigitsOnly = "Days take digits only: 1 to 30";
    // The national map's button, greyed in a scenario without one.
    static constexpr const char* kNoNationalMap = "This scenario has no national map.";

    ~NavPanel() override;

    bool CreateLayout() override;
    // Pulses the messages button, keeps the turn length field active,
    // follows the message list and opens the message pane for urgent news.
    void Update() override;
    // After an end of turn.
    void OnTurnEnded() override { UpdateTurnLength(); }
    bool OnCommand(const gbuiEvent& event) override;

    // The days until the player's earliest tactic ends (1..30), unless the
    // player sets them by hand; after the game's end only the evaluation
    // button stays.
    void UpdateTurnLength();
    // The message pane opened: no more pulsing.
    void ClearNewMessages();

    // A text read as a decimal integer: leading blanks, an optional sign,
    // the leading digits; 0 without digits.
    static int32_t ParseDays(const char* text);
    // (cos(10 t) + 1) x 0.025 + 1.
    static float PulseScale(float seconds);
    static const char* TooltipText(int32_t controlId, bool newMessages);

    gbuiBasicControl* m_pkMessages = nullptr;
    int32_t m_iLastMessageCount = 0;

private:
    // Stores the turn length and shows it in the field.
    void SetTurnLength(int32_t days);
    void AdvanceTime();
    // A note just above the days box, gone as a tooltip goes.
    void ShowDaysNote(const char* text);
    static bool ShowingDaysNote();
    void KeepDaysNoteByTheBox();
};
