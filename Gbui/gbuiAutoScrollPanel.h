// The auto-scroll panel: a panel whose children live on a larger content
// panel that scrolls inside it, with an optional vertical and horizontal
// scroll bar and up to four step buttons that it makes itself from the
// rectangles and styles saved with it. Lists, trees and multi-line edit
// boxes that scroll derive from it.
#pragma once

#include <cstdint>

#include "ScreenRect.h"
#include "gbuiPanel.h"

class gbuiAutoScrollbar;
class gbuiClippedScrollablePanel;
class gbuiScrollbarButton;

class gbuiAutoScrollPanel : public gbuiPanel {
    ZQ_DECLARE_SERIAL(gbuiAutoScrollPanel)
public:
    static constexpr int kVersion = -22;

    // No content panel until Rebuild (or the record) makes one.
    gbuiAutoScrollPanel() = default;
    // The content panel is made at once.
    gbuiAutoScrollPanel(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                        const char* toolTipText);
    // Deletes the content panel, the scroll bars and the buttons; the styles
    // belong to the layout.
    ~gbuiAutoScrollPanel() override;

    // The parts the panel made follow it.
    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    gbuiBasicControl* GetDefaultChild() override;
    // Children go to the content panel once it exists.
    void AddChild(gbuiBasicControl* child) override;
    void RemoveChild(gbuiBasicControl* child) override;
    // 26 and 27 are raised on the content panel: enabled there too.
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    // Keeps the nodes and child lists: the look, the content panel and the
    // scroll bars and buttons made again.
    void Rebuild(gbuiGUIPartition* partition) override;

    gbuiClippedScrollablePanel* EnsureContentPanel();
    gbuiClippedScrollablePanel* GetContentPanel() const { return m_pContentPanel; }
    gbuiAutoScrollbar* GetVerticalScrollbar() const { return m_pVerticalScrollbar; }
    gbuiAutoScrollbar* GetHorizontalScrollbar() const { return m_pHorizontalScrollbar; }
    gbuiScrollbarButton* GetUpButton() const { return m_pUpButton; }
    gbuiScrollbarButton* GetDownButton() const { return m_pDownButton; }

    // Store the rectangle and styles and make that scroll bar again (none
    // for an all-0 rectangle or a missing style). Buttons that stepped the
    // old bar step the new one.
    void SetVerticalScroller(const ScreenRect& rect, BasicControlStyle* scrollerStyle, BasicControlStyle* thumbStyle);
    void SetHorizontalScroller(const ScreenRect& rect, BasicControlStyle* scrollerStyle,
                               BasicControlStyle* thumbStyle);
    // Store and make that button again; none without its scroll bar.
    void SetUpButton(const ScreenRect& rect, BasicControlStyle* style);
    void SetDownButton(const ScreenRect& rect, BasicControlStyle* style);
    void SetLeftButton(const ScreenRect& rect, BasicControlStyle* style);
    void SetRightButton(const ScreenRect& rect, BasicControlStyle* style);
    // The content's height: the vertical bar's thumb, range and value follow,
    // keeping the relative position; a content that fits disables the bar.
    void SetContentSize(float contentHeight, bool update);
    void SetScrollPosition(float x, float y, bool update, bool force);
    void SetScrollStep(float step);
    void ScrollUp(float amount, bool update);
    void ScrollDown(float amount, bool update);
    float GetVerticalScrollPosition() const;
    // The wheel over the view (delta: 120 a notch, positive away from the
    // user): its vertical bar's thumb takes it, drawn or not; a view with
    // no working bar whose content is taller moves by its step. False when
    // nothing can scroll.
    bool ScrollByWheel(float delta);
    // One column of a list of several: the wheel over it goes to the
    // leading column, the sibling with this id (0: none), so that the
    // columns the leader drives scroll as one.
    void SetWheelLeader(int32_t siblingId) { m_wheelLeaderId = siblingId; }
    // The view the wheel over this one scrolls: the leading sibling when
    // there is one, else this view.
    gbuiAutoScrollPanel* GetWheelTaker();

    // --- Members
    gbuiScrollbarButton* m_pLeftButton = nullptr;
    gbuiScrollbarButton* m_pRightButton = nullptr;
    gbuiScrollbarButton* m_pUpButton = nullptr;
    gbuiScrollbarButton* m_pDownButton = nullptr;
    BasicControlStyle* m_leftButtonStyle = nullptr;
    BasicControlStyle* m_rightButtonStyle = nullptr;
    BasicControlStyle* m_upButtonStyle = nullptr;
    BasicControlStyle* m_downButtonStyle = nullptr;
    ScreenRect m_leftButtonRect;
    ScreenRect m_rightButtonRect;
    ScreenRect m_upButtonRect;
    ScreenRect m_downButtonRect;
    gbuiAutoScrollbar* m_pVerticalScrollbar = nullptr;
    gbuiAutoScrollbar* m_pHorizontalScrollbar = nullptr;
    BasicControlStyle* m_verticalScrollerStyle = nullptr;
    BasicControlStyle* m_horizontalScrollerStyle = nullptr;
    ScreenRect m_verticalScrollerRect;
    ScreenRect m_horizontalScrollerRect;
    BasicControlStyle* m_verticalThumbStyle = nullptr;
    BasicControlStyle* m_horizontalThumbStyle = nullptr;
    float m_scrollbarPixelMargin = 0.0f;
    float m_verticalStepSize = 0.0f;
    float m_horizontalStepSize = 0.0f;
    int32_t m_verticalStepSizeForced = 0;
    int32_t m_horizontalStepSizeForced = 0;
    gbuiClippedScrollablePanel* m_pContentPanel = nullptr;
    ScreenRect m_contentRect;
    // Not recorded: the screen that lays out the columns sets it.
    int32_t m_wheelLeaderId = 0;

private:
    void MakeScroller(bool vertical);
    void MakeButton(gbuiScrollbarButton*& button, const ScreenRect& rect, BasicControlStyle* style,
                    gbuiAutoScrollbar* target, int32_t direction);
    // The button of each part's kind, for the loops over all of them.
    gbuiBasicControl* Part(int index) const;
    static constexpr int kPartCount = 7;
};
