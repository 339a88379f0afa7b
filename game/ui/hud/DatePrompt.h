// The date prompt (pane 47): the player picks a day, a month and a year
// inside the scenario's span; OK hands the date to the pane that asked.
#pragma once

#include <cstdint>

#include "ScreenPart.h"
#include "sDate.h"

class gbuiComboBox;

class LayoutPopupDatePrompt : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 47;
    static constexpr const char* kLayout = "LayoutPopupDatePrompt.uil";
    enum : int32_t { kPanelId = 630, kDayId = 636, kMonthId = 637, kYearId = 638, kOkId = 639, kCancelId = 640 };
    // The event the receiver gets when the player confirms a date.
    static constexpr int32_t kDateChosen = 1380;
    // Styles of the drop-down lists' up and down buttons.
    static constexpr int32_t kUpButtonStyle = 18;
    static constexpr int32_t kDownButtonStyle = 22;
    // Why OK is greyed.
    static constexpr const char* kChooseADate = "Choose a day, a month and a year first.";
    static constexpr const char* kNoSuchDay = "That month has no such day: choose another.";

    // Without game data the layout is loaded but the step fails.
    bool CreateLayout() override;
    // Every showing forgets the last confirmed date.
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCancelId; }

    sDate GetDate() const { return m_kDate; }
    // False (and nothing changes) for an invalid date or one outside the
    // scenario's span; otherwise the lists show it and OK is enabled.
    bool SetDate(const sDate& date);
    // All three lists have a selection that makes a calendar date.
    bool IsSelectionValid() const;
    // No selection, OK disabled, no receiver.
    void Reset();

    // The scenario's first and last day (the start advanced by its length).
    static sDate SpanStart();
    static sDate SpanEnd();

    gbuiComboBox* m_pkDay = nullptr;
    gbuiComboBox* m_pkMonth = nullptr;
    gbuiComboBox* m_pkYear = nullptr;
    gbuiBasicControl* m_pkOk = nullptr;
    gbuiBasicControl* m_pkCancel = nullptr;
    sDate m_kDate{-1, -1, -1};
    // Written by the caller before it shows the prompt; cleared by every
    // close, so each use names its receiver again.
    GamePane* m_pkReceiver = nullptr;
    int32_t m_iReceiverId = 0;

private:
    void UpdateOk();
};
