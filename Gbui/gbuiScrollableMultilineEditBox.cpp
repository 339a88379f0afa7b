// The scrolling text area: forwarding to the internal box, the scroll range,
// keeping the caret's line in view, and its record.
#include "gbuiScrollableMultilineEditBox.h"

#include <algorithm>
#include <iterator>

#include "ZQArchive.h"

#include "gbuiOwnedRecord.h"
#include "gbuiScrollablePanel.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiStyles.h"

// -23 first version of the record.
ZQ_IMPLEMENT_SERIAL(gbuiScrollableMultilineEditBox, gbuiAutoScrollPanel, gbuiScrollableMultilineEditBox::kVersion)

gbuiScrollableMultilineEditBox::gbuiScrollableMultilineEditBox()
    : m_internalEditBox(new gbuiInternalSimpleMultilineEditBox)
{
    // Linked to this control for now; OnAfterLoad moves the box under the content panel.
    m_internalEditBox->SetParent(this);
}

gbuiScrollableMultilineEditBox::~gbuiScrollableMultilineEditBox() { ReplaceInternalEditBox(nullptr); }

// Takes ownership of the new box. It must not be the one already held, since that is deleted
// before the new pointer is stored; null is accepted and the other methods allow for it.
void gbuiScrollableMultilineEditBox::ReplaceInternalEditBox(gbuiInternalSimpleMultilineEditBox* box)
{
    delete m_internalEditBox;
    m_internalEditBox = box;
}

bool gbuiScrollableMultilineEditBox::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiAutoScrollPanel);
    // A local copy is handed over, so the box held until now is still known when it has to be
    // deleted.
    gbuiInternalSimpleMultilineEditBox* box = m_internalEditBox;
    // The box the default constructor made gives way to the stored one.
    if (gbuiSerializeOwned(ar, &box, "m_internalEditBox", false) && ar.IsLoading() && box != m_internalEditBox)
        ReplaceInternalEditBox(box);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// --- Forwarding

void gbuiScrollableMultilineEditBox::SetId(int32_t id)
{
    gbuiAutoScrollPanel::SetId(id);
    if (m_internalEditBox)
        m_internalEditBox->SetId(id);
}

// The range is worked out again because the flag decides how UpdateScrollRange treats the margins.
void gbuiScrollableMultilineEditBox::SetScaled(bool scaled)
{
    gbuiAutoScrollPanel::SetScaled(scaled);
    if (m_internalEditBox) {
        m_internalEditBox->SetScaled(scaled);
        UpdateScrollRange();
    }
}

// Like the wrap width, line spacing and font setters, this can change the height of the text, so
// the scroll range follows at once. Without a box the text is dropped.
void gbuiScrollableMultilineEditBox::SetText(const char* text)
{
    if (!m_internalEditBox)
        return;
    m_internalEditBox->SetText(text);
    UpdateScrollRange();
}

void gbuiScrollableMultilineEditBox::SetWordWrapWidth(float width)
{
    if (!m_internalEditBox)
        return;
    m_internalEditBox->SetWordWrapWidth(width);
    UpdateScrollRange();
}

void gbuiScrollableMultilineEditBox::SetLineSpacing(float spacing)
{
    if (!m_internalEditBox)
        return;
    m_internalEditBox->SetLineSpacing(spacing);
    UpdateScrollRange();
}

void gbuiScrollableMultilineEditBox::SetFont(ZQBaseFont* font)
{
    if (!m_internalEditBox)
        return;
    m_internalEditBox->SetFont(font);
    UpdateScrollRange();
}

float gbuiScrollableMultilineEditBox::GetLineSpacing() const
{
    return m_internalEditBox ? m_internalEditBox->GetLineSpacing() : 0.0f;
}

const char* gbuiScrollableMultilineEditBox::GetText() const
{
    return m_internalEditBox ? m_internalEditBox->GetText() : nullptr;
}

void gbuiScrollableMultilineEditBox::GetTextExtent(float& w, float& h) const
{
    w = h = 0.0f;
    if (m_internalEditBox)
        m_internalEditBox->GetTextExtent(w, h);
}

// Colour does not change the text's size, so the scroll range is left alone.
void gbuiScrollableMultilineEditBox::SetTextColor(const NiColorA& color)
{
    if (m_internalEditBox)
        m_internalEditBox->SetTextColor(color);
}

namespace {

// The events that belong to the internal box. EnableEvent and HandBoxEventsToInternalBox both go
// by this list, so a code added here is routed by both.
constexpr int32_t kBoxEvents[] = {GBUI_EV_DEFAULT_ACTION, GBUI_EV_NAVIGATION, GBUI_EV_CHAR, GBUI_EV_24,
                                  GBUI_EV_KEYDOWN};

bool IsBoxEvent(int32_t code)
{
    return std::find(std::begin(kBoxEvents), std::end(kBoxEvents), code) != std::end(kBoxEvents);
}

}  // namespace

// A code goes either to the box or to the panel, not to both. A box event asked for while there is
// no box is dropped.
void gbuiScrollableMultilineEditBox::EnableEvent(int32_t code)
{
    if (!IsBoxEvent(code))
        gbuiAutoScrollPanel::EnableEvent(code);
    else if (m_internalEditBox)
        m_internalEditBox->EnableEvent(code);
}

void gbuiScrollableMultilineEditBox::HandBoxEventsToInternalBox()
{
    if (!m_internalEditBox)
        return;
    // A stored layout keeps its events and id on this control; the box's
    // own events are raised by the internal box, which answers for it.
    m_internalEditBox->SetId(m_id);
    for (int32_t code : kBoxEvents) {
        if (!gbuiAutoScrollPanel::IsEventEnabled(code))
            continue;
        // Taken off the panel as it is given to the box, so that one action is not reported by
        // both.
        gbuiAutoScrollPanel::DisableEvent(code);
        m_internalEditBox->EnableEvent(code);
    }
}

void gbuiScrollableMultilineEditBox::SetEventSink(gbuiEventQueue* sink)
{
    if (m_internalEditBox)
        m_internalEditBox->SetEventSink(sink);
    gbuiAutoScrollPanel::SetEventSink(sink);
}

void gbuiScrollableMultilineEditBox::Rebuild(gbuiGUIPartition* partition)
{
    gbuiAutoScrollPanel::Rebuild(partition);
    if (m_internalEditBox)
        m_internalEditBox->Rebuild(partition);
}

void gbuiScrollableMultilineEditBox::OnAfterLoad(gbuiGUIPartition*)
{
    if (!m_internalEditBox)
        return;
    HandBoxEventsToInternalBox();
    m_internalEditBox->SetParent(nullptr);
    // EnsureContentPanel supplies the panel that UpdateScrollRange needs below, so this comes
    // before it.
    m_internalEditBox->SetParent(EnsureContentPanel());
    // The text starts at the top of an unscrolled view, whatever scroll a
    // stored box was saved with.
    m_internalEditBox->SetPosition(0.0f, 0.0f, true);
    UpdateScrollRange();
}

// --- Scrolling

void gbuiScrollableMultilineEditBox::UpdateScrollRange()
{
    gbuiInternalSimpleMultilineEditBox* box = m_internalEditBox;
    if (!box)
        return;
    float w = 0.0f, th = 0.0f;
    box->GetTextExtent(w, th);
    // The lines are drawn their style's inset below the box's top: the box
    // and the scroll range reach the last line's foot.
    float insetY = 0.0f;
    if (const gbuiString2D* text = box->GetTextDrawable())
        insetY = std::max(0.0f, text->m_position.y);
    // The inset is added before the conversion, as it is in the same units as the text extent;
    // everything below works in box units.
    th += insetY;
    box->TextToBoxUnits(w, th);
    // The box is never lower than the view. If the units convert one to one, a text of 90 with an
    // inset of 4 in a view of 100 gives 100, and a text of 130 gives 134.
    box->SetHeight(std::max(m_h, th));
    if (gbuiClippedScrollablePanel* inner = m_pContentPanel) {
        const bool scaled = (m_flags & GBUI_CTRL_SCALED) != 0;
        // A scaled control multiplies its margin by a separate constant for each axis, so the two
        // margins can differ; an unscaled one uses the margin as it stands.
        const float mx = scaled ? box->m_pixelMargin * kDefaultSweetResolutionX : box->m_pixelMargin;
        const float my = scaled ? box->m_pixelMargin * kDefaultSweetResolutionY : box->m_pixelMargin;
        SetContentSize(my + th, true);
        // The margin is kept on all four sides: 2 on a panel of 200 by 100 leaves 2 to 198 across
        // and 2 to 98 down.
        inner->SetRect(ScreenRect(mx, inner->m_w - mx, my, inner->m_h - my));
    }
    EnsureCaretVisible();
    // Done last, since EnsureCaretVisible may just have scrolled.
    box->UpdateClipRect();
}

// Scrolls by the least amount that shows the caret's whole line, and not at all when it already
// shows.
void gbuiScrollableMultilineEditBox::EnsureCaretVisible()
{
    gbuiInternalSimpleMultilineEditBox* box = m_internalEditBox;
    if (!box)
        return;
    float x = 0.0f, y = 0.0f;
    box->CaretPosition(box->GetCaretPos(), x, y);
    const float h = box->LineHeight();
    // The line's top as seen in the view. With a view of 100, a line height of 20 and the box at
    // -40, a caret at 130 gives 90, its foot at 110 and a scroll down of 10; a caret at 30 gives
    // -10 and a scroll up of 10.
    const float c = box->m_y + y;
    if (c < 0.0f)
        ScrollUp(-c, true);
    else if (c + h > m_h)
        ScrollDown(c + h - m_h, true);
}
