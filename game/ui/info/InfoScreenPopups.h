// The information screen's two pop-ups: the time span of its chart
// (pane 31) and one message shown in full (pane 32).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CMessageSystem.h"
#include "ScreenPart.h"

class BasicControlStyle;
class CharacterPortrait;
class GameData;
class gbuiAutoScrollPanel;
class gbuiBasicControl;

class PopupInfoScreenTime : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 31;
    static constexpr const char* kLayout = "PopupInfoScreenTime.uil";
    enum : int32_t {
        kFrameId = 674,
        kWidthId = 675,
        kFourWeeksId = 678,
        kHalfYearId = 679,
        kYearId = 680,
        kFiveYearsId = 681,
        kCancelId = 682,
    };

    bool CreateLayout() override;
    // False after acting on a span or cancel button: the rest of the queue
    // is dropped with the pop-up.
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCancelId; }
    // The span of a button; 0 for any other control.
    static int32_t SpanOfButton(int32_t id);
};

class PopupInfoscreenMessage : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 32;
    static constexpr const char* kLayout = "PopupInfoscreenMessage.uil";
    enum : int32_t {
        kFrameId = 582,
        kMastheadId = 586,
        kHeadlineId = 587,
        kMemoCloseId = 590,
        kCloseId = 592,
        kTextPanelId = 596,
        kTextId = 598,
        kAllianceImageId = 599,
        kMemoStyleId = 29,
        kRowStyleId = 593,
        kNewspaperStyleId = 594,
    };

    PopupInfoscreenMessage();
    ~PopupInfoscreenMessage() override;

    bool CreateLayout() override;
    // Each showing lays out the message copied in.
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }
    // The backdrop rule only while shown.
    void Update() override;

    // The body that follows the date line for the message's kind; `firstCity`
    // names the dateline of public messages.
    static std::string BodyOf(const GameMessage& message, const std::string& firstCity);

    // The opener's copy of the message.
    GameMessage message;
    std::unique_ptr<CharacterPortrait> portrait;

private:
    void SetBody(const std::string& text, BasicControlStyle* fontStyle);

    gbuiBasicControl* m_pFrame = nullptr;
    gbuiBasicControl* m_pMasthead = nullptr;
    gbuiBasicControl* m_pHeadline = nullptr;
    gbuiBasicControl* m_pMemoClose = nullptr;
    gbuiBasicControl* m_pClose = nullptr;
    gbuiAutoScrollPanel* m_pTextPanel = nullptr;
    gbuiBasicControl* m_pText = nullptr;
    gbuiBasicControl* m_pAllianceImage = nullptr;
    BasicControlStyle* m_pMemoStyle = nullptr;
    BasicControlStyle* m_pRowStyle = nullptr;
    BasicControlStyle* m_pNewspaperStyle = nullptr;
};
