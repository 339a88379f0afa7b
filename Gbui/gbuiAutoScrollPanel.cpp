// The auto-scroll panel: its content panel, the scroll bars and buttons it
// makes, the content size and scroll position, its rebuild and record.
#include "gbuiAutoScrollPanel.h"

#include <initializer_list>
#include <string>

#include "ZQArchive.h"
#include "gbuiList.h"

#include "gbuiScreenMetrics.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "gbuiStyles.h"

// -23 first; -22 the content panel's size ("cw", "ch") and position ("x", "y").
ZQ_IMPLEMENT_SERIAL(gbuiAutoScrollPanel, gbuiPanel, gbuiAutoScrollPanel::kVersion)

namespace {
// Version numbers are negative and count up towards zero, so a record of version -22 is newer than
// one of -23. Serialize uses this limit to decide whether the content panel's own size and
// position are in the record.
constexpr int kAutoPanelContentFrom = -22;
// Thumbs are neither in the tab order nor activated.
constexpr uint32_t kAutoThumbFlags = GBUI_CTRL_NO_TAB | GBUI_CTRL_NO_ACTIVATE;

// Writes or reads the four sides as separate floats named after the rectangle, such as
// "m_upButtonRect.m_left". The order left, top, right, bottom is part of the record, so changing
// it would break records already written.
void gbuiSerializeAutoRect(ZQArchive& ar, ScreenRect& r, const std::string& name)
{
    SerializeFloat(ar, &r.left, name + ".m_left");
    SerializeFloat(ar, &r.top, name + ".m_top");
    SerializeFloat(ar, &r.right, name + ".m_right");
    SerializeFloat(ar, &r.bottom, name + ".m_bottom");
}
}  // namespace

gbuiAutoScrollPanel::gbuiAutoScrollPanel(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                         const char* text, const char* toolTipText)
    : gbuiPanel(id, style, x, y, w, h, text, toolTipText)
{
    EnsureContentPanel();
}

gbuiAutoScrollPanel::~gbuiAutoScrollPanel()
{
    // The buttons go before the bars because each holds a pointer to the bar it steps. Going in
    // this order, no button is left aiming at a deleted bar.
    for (gbuiScrollbarButton** b : {&m_pLeftButton, &m_pRightButton, &m_pUpButton, &m_pDownButton}) {
        delete *b;
        *b = nullptr;
    }
    delete m_pVerticalScrollbar;
    m_pVerticalScrollbar = nullptr;
    delete m_pHorizontalScrollbar;
    m_pHorizontalScrollbar = nullptr;
    delete m_pContentPanel;
    m_pContentPanel = nullptr;
}

// Gives the inner controls by index so that SetId and SetScaled can treat them alike. An entry is
// null while that part has not been made, so callers test it, and the index must lie in 0 to
// kPartCount - 1 since it is not checked here.
gbuiBasicControl* gbuiAutoScrollPanel::Part(int index) const
{
    gbuiBasicControl* parts[kPartCount] = {m_pContentPanel,      m_pLeftButton,         m_pRightButton, m_pUpButton,
                                           m_pDownButton,        m_pVerticalScrollbar, m_pHorizontalScrollbar};
    return parts[index];
}

// Makes the content panel on first use and returns the same one afterwards. It starts at the
// panel's origin with the panel's full size. Rebuild and Serialize call this too, so they can rely
// on a result that is not null.
gbuiClippedScrollablePanel* gbuiAutoScrollPanel::EnsureContentPanel()
{
    if (m_pContentPanel)
        return m_pContentPanel;
    m_pContentPanel = new gbuiClippedScrollablePanel(m_id, nullptr, 0.0f, 0.0f, m_w, m_h, nullptr, nullptr);
    if (m_flags & GBUI_CTRL_SCALED)
        m_pContentPanel->SetScaled(true);
    gbuiBasicControl::AddChild(m_pContentPanel);
    return m_pContentPanel;
}

// --- Forwarding

void gbuiAutoScrollPanel::SetId(int32_t id)
{
    gbuiPanel::SetId(id);
    // The parts carry the panel's own id, as they do when they are made, so a change of id has to
    // reach each part that exists.
    for (int i = 0; i < kPartCount; ++i) {
        if (gbuiBasicControl* part = Part(i))
            part->SetId(id);
    }
}

void gbuiAutoScrollPanel::SetScaled(bool scaled)
{
    gbuiPanel::SetScaled(scaled);
    for (int i = 0; i < kPartCount; ++i) {
        if (gbuiBasicControl* part = Part(i))
            part->SetScaled(scaled);
    }
}

gbuiBasicControl* gbuiAutoScrollPanel::GetDefaultChild()
{
    return m_pContentPanel ? m_pContentPanel->GetDefaultChild() : nullptr;
}

void gbuiAutoScrollPanel::AddChild(gbuiBasicControl* child)
{
    if (!child)
        return;
    // Children given to the panel really live in the content panel, which is what makes them
    // scroll. The panel keeps a child itself only when that child is the content panel or when
    // there is no content panel yet.
    if (m_pContentPanel && child != m_pContentPanel)
        m_pContentPanel->AddChild(child);
    else
        gbuiPanel::AddChild(child);
}

void gbuiAutoScrollPanel::RemoveChild(gbuiBasicControl* child)
{
    if (child && m_pContentPanel && child != m_pContentPanel)
        m_pContentPanel->RemoveChild(child);
    gbuiPanel::RemoveChild(child);
}

void gbuiAutoScrollPanel::EnableEvent(int32_t code)
{
    // The scroll events are also enabled on the content panel because they are fired from there,
    // as ScrollByWheel does. Other codes concern the panel alone.
    if ((code == GBUI_EV_SCROLLED_HORIZONTALLY || code == GBUI_EV_SCROLLED_VERTICALLY) && m_pContentPanel)
        m_pContentPanel->EnableEvent(code);
    gbuiPanel::EnableEvent(code);
}

void gbuiAutoScrollPanel::SetEventSink(gbuiEventQueue* sink)
{
    if (m_pContentPanel)
        m_pContentPanel->SetEventSink(sink);
    gbuiPanel::SetEventSink(sink);
}

// --- Scroll bars and buttons

void gbuiAutoScrollPanel::MakeScroller(bool vertical)
{
    // A reference to the member pointer, so the one body below replaces either bar in place.
    gbuiAutoScrollbar*& bar = vertical ? m_pVerticalScrollbar : m_pHorizontalScrollbar;
    // Kept only to compare addresses with the buttons' targets at the end. The object is deleted
    // on the next line, so this pointer must not be followed.
    gbuiAutoScrollbar* old = bar;
    delete bar;
    bar = nullptr;
    const ScreenRect& R = vertical ? m_verticalScrollerRect : m_horizontalScrollerRect;
    BasicControlStyle* scrollerStyle = vertical ? m_verticalScrollerStyle : m_horizontalScrollerStyle;
    BasicControlStyle* thumbStyle = vertical ? m_verticalThumbStyle : m_horizontalThumbStyle;
    float ix = m_scrollbarPixelMargin, iy = m_scrollbarPixelMargin;
    // The margin is given in pixels, but a scaled panel measures in fractions of the screen. With
    // a margin of 4 on a screen 800 wide, ix becomes 0.005.
    if (m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        ix /= m->width;
        iy /= m->height;
    }
    // Without a rectangle or either style no bar is made and the member stays null. That is also
    // how a caller removes a bar.
    if (!R.IsZero() && scrollerStyle && thumbStyle) {
        const float w = R.right - R.left, h = R.bottom - R.top;
        bar = new gbuiAutoScrollbar(m_id, scrollerStyle, R.left, R.top, w, h, nullptr, nullptr);
        const float content = vertical ? m_contentRect.bottom - m_contentRect.top : m_contentRect.right - m_contentRect.left;
        bar->SetMargins(ScreenRect(ix, w - ix, iy, h - iy), false);
        bar->SetRange(0.0f, content, false);
        bar->SetVerticalOrientation(vertical, false);
        bar->SetStepSize(vertical ? m_verticalStepSize : m_horizontalStepSize);
        bar->SetValue(0.0f, true);
        // This changes the style object itself, which the panel holds by pointer, so anything else
        // using the same style sees the added flags as well.
        thumbStyle->m_flags |= kAutoThumbFlags;
        bar->SetThumbStyle(thumbStyle, w - 2.0f * ix, h - 2.0f * iy);
        const float view = vertical ? m_h : m_w;
        // The thumb's share of the bar is the visible part of the content: a view of 200 over
        // content of 800 gives 0.25. Empty content would divide by zero, so it gets a full thumb
        // instead.
        bar->SetThumbSize(content == 0.0f ? 1.0f : view / content);
        // Bars and buttons take the pointer before the content panel they
        // sit on; they are still drawn over it.
        bar->m_orderAmongstSiblings = 1;
        // The base class is called by name because this class's AddChild would put the bar inside
        // the content panel, where it would scroll away with the content.
        gbuiBasicControl::AddChild(bar);
    }
    // A button never steps a bar that is gone.
    for (gbuiScrollbarButton* b : {m_pLeftButton, m_pRightButton, m_pUpButton, m_pDownButton}) {
        if (b && b->m_pTarget == old) {
            // Cleared first, so that SetTarget does not find the address of the deleted bar in the
            // button.
            b->m_pTarget = nullptr;
            b->SetTarget(bar);
        }
    }
}

void gbuiAutoScrollPanel::SetVerticalScroller(const ScreenRect& rect, BasicControlStyle* scrollerStyle,
                                              BasicControlStyle* thumbStyle)
{
    // The members are set before the call because MakeScroller reads them and takes no rectangle
    // or styles itself. They also let Rebuild make the bar again later.
    m_verticalScrollerRect = rect;
    m_verticalScrollerStyle = scrollerStyle;
    m_verticalThumbStyle = thumbStyle;
    MakeScroller(true);
}

void gbuiAutoScrollPanel::SetHorizontalScroller(const ScreenRect& rect, BasicControlStyle* scrollerStyle,
                                                BasicControlStyle* thumbStyle)
{
    m_horizontalScrollerRect = rect;
    m_horizontalScrollerStyle = scrollerStyle;
    m_horizontalThumbStyle = thumbStyle;
    MakeScroller(false);
}

// Replaces one button. The old one is deleted even when no new one follows, which happens for a
// zero rectangle, a missing style or a missing bar. The bar must therefore be made before its
// buttons. Direction is 1 for up and left, 0 for down and right.
void gbuiAutoScrollPanel::MakeButton(gbuiScrollbarButton*& button, const ScreenRect& R, BasicControlStyle* style,
                                     gbuiAutoScrollbar* target, int32_t direction)
{
    delete button;
    button = nullptr;
    if (R.IsZero() || !style || !target)
        return;
    button = new gbuiScrollbarButton(m_id, style, R.left, R.top, R.right - R.left, R.bottom - R.top, nullptr, nullptr);
    button->m_orderAmongstSiblings = 1;
    gbuiBasicControl::AddChild(button);
    button->SetTarget(target);
    button->SetDirection(direction);
}

void gbuiAutoScrollPanel::SetUpButton(const ScreenRect& rect, BasicControlStyle* style)
{
    m_upButtonRect = rect;
    m_upButtonStyle = style;
    MakeButton(m_pUpButton, rect, style, m_pVerticalScrollbar, 1);
}

void gbuiAutoScrollPanel::SetDownButton(const ScreenRect& rect, BasicControlStyle* style)
{
    m_downButtonRect = rect;
    m_downButtonStyle = style;
    MakeButton(m_pDownButton, rect, style, m_pVerticalScrollbar, 0);
}

void gbuiAutoScrollPanel::SetLeftButton(const ScreenRect& rect, BasicControlStyle* style)
{
    m_leftButtonRect = rect;
    m_leftButtonStyle = style;
    MakeButton(m_pLeftButton, rect, style, m_pHorizontalScrollbar, 1);
}

void gbuiAutoScrollPanel::SetRightButton(const ScreenRect& rect, BasicControlStyle* style)
{
    m_rightButtonRect = rect;
    m_rightButtonStyle = style;
    MakeButton(m_pRightButton, rect, style, m_pHorizontalScrollbar, 0);
}

// --- Content and scrolling

void gbuiAutoScrollPanel::SetContentSize(float c, bool update)
{
    if (!m_pContentPanel)
        return;
    // Done before the bar is looked at, so a panel without a vertical bar still gets its new
    // scrollable height.
    m_pContentPanel->SetMaxScrollableHeight(c, update);
    gbuiAutoScrollbar* bar = m_pVerticalScrollbar;
    if (!bar)
        return;
    if (c > 0.0f && c > m_h) {
        // The thumb size is set before the maximum is worked out, since a thumb without a frame
        // has its size read back for that sum.
        bar->SetThumbSize(m_pContentPanel->m_h / c);
        // The position is kept as a fraction of the range, so it must be taken before SetMaximum
        // changes that range.
        const float span = bar->GetMaximum() - bar->GetMinimum();
        // An empty range (a list that was empty) has no position to keep.
        const float f = span > 0.0f ? (bar->GetValue() - bar->GetMinimum()) / span : 0.0f;
        const float maximum = bar->ThumbHasNoFrame() ? c + c * bar->GetThumbSize() - 0.5f * m_h : c;
        bar->SetMaximum(maximum, false);
        // With a framed thumb, a value of 100 in a range of 0 to 400 gives f = 0.25. If the
        // content grows to 800, the value becomes 200, the same relative place.
        bar->SetValue(bar->GetMinimum() + (bar->GetMaximum() - bar->GetMinimum()) * f, true);
        // A bar the layout gave no step would not move under the wheel or
        // the arrow keys: a tenth of the view a step.
        if (!(bar->GetStepSize() > 0.0f))
            bar->SetStepSize(m_pContentPanel->m_h / 10.0f);
        bar->Enable(false);
        for (gbuiScrollbarButton* b : {m_pUpButton, m_pDownButton}) {
            if (b)
                b->Enable(false);
        }
    } else {
        // The content fits in the view, so the position returns to the top, the thumb fills the
        // bar (or has size 0 for empty content), and the bar and its two buttons are disabled.
        bar->SetValue(0.0f, true);
        bar->SetThumbSize(c == 0.0f ? 0.0f : 1.0f);
        bar->SetMaximum(c, true);
        bar->Disable(false);
        for (gbuiScrollbarButton* b : {m_pUpButton, m_pDownButton}) {
            if (b)
                b->Disable(false);
        }
    }
}

void gbuiAutoScrollPanel::SetScrollPosition(float x, float y, bool update, bool force)
{
    if (m_pVerticalScrollbar)
        m_pVerticalScrollbar->SetValue(y, update);
    if (m_pHorizontalScrollbar)
        m_pHorizontalScrollbar->SetValue(x, update);
    // The content panel is scrolled directly as well as through the bars, so the position also
    // takes effect on an axis that has no bar.
    if (m_pContentPanel)
        m_pContentPanel->ScrollTo(x, y, update, force);
}

void gbuiAutoScrollPanel::SetScrollStep(float step)
{
    // Remembered even when there is no bar: MakeScroller gives it to the next vertical bar, and
    // ScrollByWheel uses it when scrolling without one.
    m_verticalStepSize = step;
    if (m_pVerticalScrollbar)
        m_pVerticalScrollbar->SetStepSize(step);
}

void gbuiAutoScrollPanel::ScrollUp(float amount, bool update)
{
    // With a bar, only the bar's value is changed here and the content panel is left to follow it.
    // Without one, the content is scrolled directly and its horizontal position is kept.
    if (m_pVerticalScrollbar)
        m_pVerticalScrollbar->SetValue(m_pVerticalScrollbar->GetValue() - amount, update);
    else if (m_pContentPanel)
        m_pContentPanel->ScrollTo(m_pContentPanel->GetScrollX(), m_pContentPanel->GetScrollY() - amount, update, false);
}

void gbuiAutoScrollPanel::ScrollDown(float amount, bool update)
{
    if (m_pVerticalScrollbar)
        m_pVerticalScrollbar->SetValue(m_pVerticalScrollbar->GetValue() + amount, update);
    else if (m_pContentPanel)
        m_pContentPanel->ScrollTo(m_pContentPanel->GetScrollX(), m_pContentPanel->GetScrollY() + amount, update, false);
}

float gbuiAutoScrollPanel::GetVerticalScrollPosition() const
{
    // Read from the content panel and not from the bar, so it also holds for a panel that has no
    // bar.
    return m_pContentPanel ? m_pContentPanel->GetScrollY() : 0.0f;
}

// Returns whether the wheel was used. A bar in play with a thumb takes the movement; otherwise the
// content is scrolled here, provided it is taller than the view. Only the sign of delta counts in
// that second case, and a positive one moves towards the top.
bool gbuiAutoScrollPanel::ScrollByWheel(float delta)
{
    gbuiAutoScrollbar* bar = m_pVerticalScrollbar;
    if (bar && bar->GetThumb() && !bar->IsOutOfPlay()) {
        bar->GetThumb()->OnMouseWheel(delta);
        return true;
    }
    gbuiClippedScrollablePanel* content = m_pContentPanel;
    if (!content || !(content->m_maxScrollableHeight > content->m_h) || delta == 0.0f)
        return false;
    // A tenth of the view a notch unless the panel has a step of its own.
    const float step = m_verticalStepSize > 0.0f ? m_verticalStepSize : content->m_h / 10.0f;
    const float largest = content->m_maxScrollableHeight - content->m_h;
    float y = content->GetScrollY() + (delta > 0.0f ? -step : step);
    // Keeps the view inside the content. With content of 1000, a view of 200 and no step set, a
    // notch is 20 and the largest position 800, so a notch down from 790 stops at 800 and not 810.
    y = y < 0.0f ? 0.0f : (y > largest ? largest : y);
    content->ScrollTo(content->GetScrollX(), y, true, false);
    // As a bar's move does: the columns that follow this one hear of it.
    content->FireEvent(GBUI_EV_SCROLLED_VERTICALLY);
    return true;
}

// Finds the panel that should handle the wheel for this one: the sibling whose id is
// m_wheelLeaderId, if it is an auto-scroll panel. With an id of 0, no real parent or no match, the
// panel answers for itself. The leader's own leader is not followed.
gbuiAutoScrollPanel* gbuiAutoScrollPanel::GetWheelTaker()
{
    gbuiBasicControl* parent = GetParent();
    if (m_wheelLeaderId == 0 || !IsRealParent(parent))
        return this;
    for (const gbuiListBase::Node* node = parent->m_children.GetHead(); node; node = node->next) {
        auto* sibling = static_cast<gbuiBasicControl*>(node->element);
        if (sibling && sibling != this && sibling->GetId() == m_wheelLeaderId) {
            if (auto* leader = dynamic_cast<gbuiAutoScrollPanel*>(sibling))
                return leader;
        }
    }
    return this;
}

// --- Rebuild and record

void gbuiAutoScrollPanel::Rebuild(gbuiGUIPartition*)
{
    // The style's flags replace the panel's before anything below runs, because the hotspot and
    // MakeScroller both depend on them. Without a style the flags stay as they are and all states
    // are allowed.
    if (m_style) {
        m_allowableStates = m_style->m_allowableStates;
        m_flags = m_style->m_flags;
    } else {
        m_allowableStates = 0xFFFFFFFFu;
    }
    // A centred panel has its origin in the middle, so a width of 100 spans -50 to 50; otherwise
    // it spans 0 to 100.
    m_hotspot.left = (m_flags & GBUI_CTRL_CENTER_X) ? -m_w / 2.0f : 0.0f;
    m_hotspot.right = (m_flags & GBUI_CTRL_CENTER_X) ? m_w / 2.0f : m_w;
    m_hotspot.top = (m_flags & GBUI_CTRL_CENTER_Y) ? -m_h / 2.0f : 0.0f;
    m_hotspot.bottom = (m_flags & GBUI_CTRL_CENTER_Y) ? m_h / 2.0f : m_h;
    if (m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        m_hotspot.right = m_hotspot.left + m->width * (m_hotspot.right - m_hotspot.left);
        m_hotspot.bottom = m_hotspot.top + m->height * (m_hotspot.bottom - m_hotspot.top);
    }
    if (m_pText)
        m_pText->SetText(m_text.GetText());
    SetPositionXYZ(m_x, m_y, m_z, true);
    ApplyStyle(0);
    gbuiClippedScrollablePanel* content = EnsureContentPanel();
    content->SetMaxScrollableHeight(m_contentRect.bottom - m_contentRect.top, true);
    content->SetMaxScrollableWidth(m_contentRect.right - m_contentRect.left, true);
    if (!m_verticalScrollerRect.IsZero() && m_verticalScrollerStyle && m_verticalThumbStyle) {
        // The bar comes first because the buttons are handed its pointer, and MakeButton makes
        // nothing for a null target. The new bar starts at value 0.
        MakeScroller(true);
        MakeButton(m_pUpButton, m_upButtonRect, m_upButtonStyle, m_pVerticalScrollbar, 1);
        MakeButton(m_pDownButton, m_downButtonRect, m_downButtonStyle, m_pVerticalScrollbar, 0);
    }
    if (!m_horizontalScrollerRect.IsZero() && m_horizontalScrollerStyle && m_horizontalThumbStyle) {
        MakeScroller(false);
        MakeButton(m_pLeftButton, m_leftButtonRect, m_leftButtonStyle, m_pHorizontalScrollbar, 1);
        MakeButton(m_pRightButton, m_rightButtonRect, m_rightButtonStyle, m_pHorizontalScrollbar, 0);
    }
}

bool gbuiAutoScrollPanel::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiPanel);
    // The record holds the content's scrollable size, not m_contentRect. On loading, the size is
    // put into that rectangle, keeping its left and top, and Rebuild later sizes the content and
    // the bars from it.
    float w = m_pContentPanel ? m_pContentPanel->m_maxScrollableWidth : 0.0f;
    float h = m_pContentPanel ? m_pContentPanel->m_maxScrollableHeight : 0.0f;
    SerializeFloat(ar, &w, "w");
    SerializeFloat(ar, &h, "h");
    if (ar.IsLoading()) {
        m_contentRect.right = m_contentRect.left + w;
        m_contentRect.bottom = m_contentRect.top + h;
    }
    SerializeFloat(ar, &m_scrollbarPixelMargin, "m_scrollbarPixelMargin");
    SerializePointer(ar, &m_verticalThumbStyle, "m_verticalThumbStyle");
    SerializePointer(ar, &m_verticalScrollerStyle, "m_verticalScrollerStyle");
    gbuiSerializeAutoRect(ar, m_verticalScrollerRect, "m_verticalScrollerRect");
    SerializeFloat(ar, &m_verticalStepSize, "m_verticalStepSize");
    SerializePointer(ar, &m_horizontalThumbStyle, "m_horizontalThumbStyle");
    SerializePointer(ar, &m_horizontalScrollerStyle, "m_horizontalScrollerStyle");
    gbuiSerializeAutoRect(ar, m_horizontalScrollerRect, "m_horizontalScrollerRect");
    SerializeFloat(ar, &m_horizontalStepSize, "m_horizontalStepSize");
    SerializePointer(ar, &m_upButtonStyle, "m_upButtonStyle");
    gbuiSerializeAutoRect(ar, m_upButtonRect, "m_upButtonRect");
    SerializePointer(ar, &m_downButtonStyle, "m_downButtonStyle");
    gbuiSerializeAutoRect(ar, m_downButtonRect, "m_downButtonRect");
    SerializePointer(ar, &m_leftButtonStyle, "m_leftButtonStyle");
    gbuiSerializeAutoRect(ar, m_leftButtonRect, "m_leftButtonRect");
    SerializePointer(ar, &m_rightButtonStyle, "m_rightButtonStyle");
    gbuiSerializeAutoRect(ar, m_rightButtonRect, "m_rightButtonRect");
    SerializeInt(ar, &m_verticalStepSizeForced, "m_verticalStepSizeForced");
    SerializeInt(ar, &m_horizontalStepSizeForced, "m_horizontalStepSizeForced");
    gbuiClippedScrollablePanel* content = EnsureContentPanel();
    if (ZQInVersion(zqVersion, kAutoPanelContentFrom)) {
        float cw = content->m_w, ch = content->m_h;
        SerializeFloat(ar, &cw, "cw");
        SerializeFloat(ar, &ch, "ch");
        float x = content->m_x, y = content->m_y;
        SerializeFloat(ar, &x, "x");
        SerializeFloat(ar, &y, "y");
        // The values are applied only after a good read, so a damaged record does not resize or
        // move the content panel.
        if (ar.IsLoading() && ar.IsOk()) {
            content->SetWidth(cw);
            content->SetHeight(ch);
            if (x != content->m_x || y != content->m_y)
                content->SetPosition(x, y, true);
        }
    } else if (ar.IsLoading()) {
        // Files before -22 keep the content panel at the panel's size.
        content->SetWidth(m_w);
        content->SetHeight(m_h);
    }
    ZQ_SERIALIZE_END(ar);
    return true;
}
