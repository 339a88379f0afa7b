/*
 * Moves a panel's children together by a scroll offset and settles which parts of them can be
 * seen. ScrollTo clamps the wanted offsets, shifts the children by the difference from the old
 * ones, stores the new ones and ends in the virtual UpdateChildVisibility. There the unclipped
 * panel shows or hides whole children, while the clipped one sets a rectangle. Resizing and
 * loading come through the same step.
 */
#include "gbuiScrollablePanel.h"

#include "ZQArchive.h"

// -23 first version of both panels' records (the clipped panel adds no member).
ZQ_IMPLEMENT_SERIAL(gbuiUnclippedScrollablePanel, gbuiPanel, gbuiUnclippedScrollablePanel::kVersion)
ZQ_IMPLEMENT_SERIAL(gbuiClippedScrollablePanel, gbuiUnclippedScrollablePanel, gbuiClippedScrollablePanel::kVersion)

bool gbuiUnclippedScrollablePanel::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiPanel);
    SerializeFloat(ar, &m_maxScrollableWidth, "m_maxScrollableWidth");
    SerializeFloat(ar, &m_maxScrollableHeight, "m_maxScrollableHeight");
    SerializeFloat(ar, &m_currentScrollX, "m_currentScrollX");
    SerializeFloat(ar, &m_currentScrollY, "m_currentScrollY");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool gbuiClippedScrollablePanel::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiUnclippedScrollablePanel);
    ZQ_SERIALIZE_END(ar);
    return true;
}

namespace {
// Above the largest, then below 0, gives 0; a NaN offset or largest offset
// (read from a layout) ends at 0 rather than spreading to the children.
float gbuiClampScroll(float value, float largest)
{
    if (!(value <= largest))
        value = largest;
    // Being second, this test also settles a negative limit: 10 with a largest of -4 becomes -4,
    // then 0.
    if (!(value >= 0.0f))
        value = 0.0f;
    return value;
}
}  // namespace

void gbuiUnclippedScrollablePanel::ScrollTo(float x, float y, bool update, bool force)
{
    x = gbuiClampScroll(x, m_maxScrollableWidth);
    y = gbuiClampScroll(y, m_maxScrollableHeight);
    if (x == m_currentScrollX && y == m_currentScrollY && !force)
        return;
    m_children.PushCursor();
    // The members must keep the old offsets until this loop is done: going from 10 to 30, a child
    // at y 50 moves to 50 + 10 - 30 = 30.
    for (gbuiBasicControl* c = m_children.First(); c; c = m_children.Next())
        c->SetPosition(c->m_x + m_currentScrollX - x, c->m_y + m_currentScrollY - y, false);
    m_children.PopCursor();
    m_currentScrollY = y;
    m_currentScrollX = x;
    UpdateChildVisibility(update);
}

void gbuiUnclippedScrollablePanel::SetMaxScrollableWidth(float width, bool update)
{
    if (width == m_maxScrollableWidth)
        return;
    m_maxScrollableWidth = width;
    UpdateChildVisibility(update);
}

void gbuiUnclippedScrollablePanel::SetMaxScrollableHeight(float height, bool update)
{
    if (height == m_maxScrollableHeight)
        return;
    m_maxScrollableHeight = height;
    UpdateChildVisibility(update);
}

void gbuiUnclippedScrollablePanel::UpdateChildVisibility(bool update)
{
    if (!update)
        return;
    const ScreenRect view(0.0f, m_w, 0.0f, m_h);
    // Without this flag a child of no size at the corner of an empty view would pass the tests
    // below and be shown.
    const bool empty = view.right == view.left || view.bottom == view.top;
    m_children.PushCursor();
    for (gbuiBasicControl* c = m_children.First(); c; c = m_children.Next()) {
        const ScreenRect own(c->m_x, c->m_x + c->m_w, c->m_y, c->m_y + c->m_h);
        if (empty || own.right < view.left || own.bottom < view.top || own.left > view.right ||
            own.top > view.bottom) {
            c->Hide(false);
            continue;
        }
        const ScreenRect clipped(own.left > view.left ? own.left : view.left,
                                 own.right < view.right ? own.right : view.right,
                                 own.top > view.top ? own.top : view.top,
                                 own.bottom < view.bottom ? own.bottom : view.bottom);
        // Any side cut off makes the two differ: in a view 100 wide, a child from 80 to 120 is
        // clipped to 80 ... 100 and hidden, one from 80 to 100 is shown.
        if (clipped != own)
            c->Hide(false);
        else
            c->Show(false);
    }
    m_children.PopCursor();
}

void gbuiUnclippedScrollablePanel::SetSize(float w, float h)
{
    gbuiPanel::SetSize(w, h);
    UpdateChildVisibility(true);
}

void gbuiUnclippedScrollablePanel::OnAfterLoad(gbuiGUIPartition*)
{
    const float x = m_currentScrollX;
    const float y = m_currentScrollY;
    // Starting from 0 makes ScrollTo move the children by the whole offset: 20 takes a child from
    // y 50 to 30. With the members left as read, the difference would be 0.
    m_currentScrollX = 0.0f;
    m_currentScrollY = 0.0f;
    // Forced, since stored offsets of 0 would otherwise return before the visibility was set.
    ScrollTo(x, y, true, true);
}

void gbuiClippedScrollablePanel::UpdateChildVisibility(bool update)
{
    if (update)
        SetRect(ScreenRect(0.0f, m_w, 0.0f, m_h));
}
