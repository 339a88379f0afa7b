// The text area's life, record, wrapping set-up, style, activation, caret
// and selection drawing, and clipping.
#include "gbuiSimpleMultilineEditBox.h"

#include <algorithm>
#include <cmath>

#include "ZQArchive.h"
#include "ZQBaseFont.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

// Stored exactly as the one-line box: no record of its own, so both read
// each other's files. -23 is the version its registration carries.
ZQ_IMPLEMENT_SERIAL(gbuiSimpleMultilineEditBox, gbuiSimpleEditBox, gbuiSimpleEditBox::kVersion)

namespace {
constexpr float kMultilineSelectionDepth = -0.7f;
constexpr uint32_t kMultilineWrap = gbuiDrawable::kWrap;

bool MultilineColorDiffers(const NiColorA& a, const NiColorA& b)
{
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}

// Every state's look of the string style wraps.
void MultilineWrapEveryState(StringStyle& s)
{
    for (uint32_t& flags : s.m_textFlagsByState)
        flags |= kMultilineWrap;
}
}  // namespace

gbuiSimpleMultilineEditBox::~gbuiSimpleMultilineEditBox()
{
    HideCaretAndSelection();
    m_selectionRectLast = nullptr;
    m_selectionRectMiddle = nullptr;
}

bool gbuiSimpleMultilineEditBox::Serialize(ZQArchive& ar) { return gbuiSimpleEditBox::Serialize(ar); }

float gbuiSimpleMultilineEditBox::LineHeight() const
{
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    const float font = (m_pText && m_pText->m_spFont) ? float(m_pText->m_spFont->GetLineHeight()) : 0.0f;
    return (font + m_lineSpacing) * sy;
}

// --- Set-up and style

void gbuiSimpleMultilineEditBox::SetUpMultiline()
{
    HideCaretAndSelection();
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    const uint32_t flags = (m_flags & GBUI_CTRL_SCALED) ? GBUI_DRAW_UNIT_COORDS : 0;
    for (NiPointer<gbuiRectangle>* part : {&m_selectionRectLast, &m_selectionRectMiddle}) {
        *part = new gbuiRectangle(4.0f * sx, 4.0f * sy, sx, m_h - 8.0f * sy, kMultilineSelectionDepth,
                                  m_selectionColor, flags, 1.0f, 1.0f, nullptr, 0, 0, 0, 0);
    }
    const float margin = m_pixelMargin * sx;
    if (m_style && m_style->m_stringStyle) {
        StringStyle* s = m_style->m_stringStyle;
        if (s->m_wordWrapWidth <= 0.0f)
            s->m_wordWrapWidth = m_w - 2.0f * margin;
        MultilineWrapEveryState(*s);
    }
    if (m_wordWrapWidth <= 0.0f) {
        if (m_pText)
            m_pText->SetFlags(m_pText->m_flags | kMultilineWrap);
        SetWordWrapWidth(m_w - 2.0f * margin);
    } else {
        // A stored width reached the text as it stands when the text was made.
        SetWordWrapWidth(m_wordWrapWidth);
    }
}

float gbuiSimpleMultilineEditBox::WrapWidthFor(float width) const
{
    if (!(m_flags & GBUI_CTRL_SCALED) || (m_pText && m_pText->IsRelative()))
        return width;
    // Pixel text in a scaled box wraps in layout pixels, which the text
    // scale turns into screen pixels; the box keeps screen shares.
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    return m->textScale > 0.0f ? width * m->width / m->textScale : width * m->width;
}

void gbuiSimpleMultilineEditBox::SetWordWrapWidth(float width)
{
    m_wordWrapWidth = width;
    if (m_pText)
        m_pText->SetWrapWidth(WrapWidthFor(width));
}

void gbuiSimpleMultilineEditBox::Rebuild(gbuiGUIPartition* partition)
{
    gbuiSimpleEditBox::Rebuild(partition);
    SetUpMultiline();
}

void gbuiSimpleMultilineEditBox::SetStyle(BasicControlStyle* style)
{
    if (!style)
        return;
    m_style = style;
    m_flags = style->m_flags;
    if (StringStyle* s = style->m_stringStyle) {
        if (s->m_wordWrapWidth <= 0.0f) {
            s->m_wordWrapWidth = m_w;
            SetWordWrapWidth(m_w);
        }
        MultilineWrapEveryState(*s);
    }
    if (m_pText && m_spScreenNode) {
        m_spScreenNode->RemoveChildNode(m_pText->GetNode());
        if (!(m_state & GBUI_STATE_HIDDEN))
            m_spScreenNode->AddChildNode(m_pText->GetNode());
    }
    ApplyStyle(m_state);
    if (m_wordWrapWidth > 0.0f)
        SetWordWrapWidth(m_wordWrapWidth);
}

// --- Activation

void gbuiSimpleMultilineEditBox::OnActivated()
{
    RaiseEvent(GBUI_EV_ACTIVATED, 0, 0);
    m_textOnActivate = m_text.GetText();
    if (m_pText) {
        m_textHomeX = m_pText->m_position.x;
        m_textHomeY = m_pText->m_position.y;
    }
    // After the text, where what is typed next belongs.
    m_caretPos = m_anchorPos = TextLength();
    UpdateCaret();
}

void gbuiSimpleMultilineEditBox::OnDeactivated()
{
    RaiseEvent(GBUI_EV_DEACTIVATED, 0, 0);
    if (m_text != m_textOnActivate)
        RaiseEvent(GBUI_EV_DEFAULT_ACTION, 0, 0);
    DetachBars();
    m_textOnActivate = "";
    m_caretPos = TextLength();
    m_anchorPos = 0;
    if (m_pText) {
        m_pText->SetPosition2D(m_textHomeX, m_textHomeY, false);
        ComputeTextArea();
        ClipTextToArea();
    }
    if (m_spScreenNode)
        m_spScreenNode->UpdateAtTime(0.0f, false);
}

// --- Caret and selection

void gbuiSimpleMultilineEditBox::CaretPosition(uint32_t index, float& x, float& y)
{
    x = y = 0.0f;
    float fx = 0.0f, fy = 0.0f;
    if (!m_pText || !m_pText->GetCharacterPosition(int32_t(std::min<uint32_t>(index, 0x7FFFFFFF)), fx, fy))
        return;
    float ux = 1.0f, uy = 1.0f;
    m_pText->Scales(ux, uy);
    x = m_pText->m_position.x + fx * ux;
    y = m_pText->m_position.y + fy * uy;
    TextToBoxUnits(x, y);
}

void gbuiSimpleMultilineEditBox::TextToBoxUnits(float& x, float& y) const
{
    // Pixel text in a scaled box: its pixels as the box's screen shares.
    if (!(m_flags & GBUI_CTRL_SCALED) || !m_pText || m_pText->IsRelative())
        return;
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    if (m->width > 0.0f)
        x /= m->width;
    if (m->height > 0.0f)
        y /= m->height;
}

int32_t gbuiSimpleMultilineEditBox::CharIndexAt(float x, float y)
{
    if (!m_pText)
        return 0;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    GetScreenPosition(px, py, pz);
    // The drawable's anchor in pixels: screen shares only in scaled mode.
    float ax = m_pText->m_position.x, ay = m_pText->m_position.y;
    if ((m_flags & GBUI_CTRL_SCALED) && m_pText->IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        ax *= m->width;
        ay *= m->height;
    }
    // A pixel row is hit at its centre, so a point on a line's top edge
    // stays on that line whatever the rounding of the units.
    const int32_t index = m_pText->GetCharacterAt(x - (px + ax), y - (py + ay) + 0.5f);
    return std::clamp<int32_t>(index, 0, int32_t(TextLength()));
}

void gbuiSimpleMultilineEditBox::ShowBar(gbuiRectangle* part, float x, float y, float w, float h)
{
    if (!part)
        return;
    part->SetSize(w, h);
    part->SetPosition2D(x, y, false);
    // An inactive box shows neither caret nor selection, whatever moved them.
    if (m_spScreenNode && GetRoles().active == this) {
        NiNode* node = part->GetNode();
        if (node->GetParent() != m_spScreenNode)
            m_spScreenNode->AddChildNode(node);
    }
    ApplyClipToDrawable(part, m_textArea);
}

void gbuiSimpleMultilineEditBox::HideBar(gbuiRectangle* part)
{
    if (part && m_spScreenNode)
        m_spScreenNode->RemoveChildNode(part->GetNode());
}

void gbuiSimpleMultilineEditBox::UpdateCaret()
{
    ClampCaret();
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    const float h = LineHeight();
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    CaretPosition(std::min(m_caretPos, m_anchorPos), x0, y0);
    if (m_caretPos == m_anchorPos) {
        x1 = x0;
        y1 = y0;
    } else {
        CaretPosition(std::max(m_caretPos, m_anchorPos), x1, y1);
    }
    const bool caretAtStart = m_anchorPos >= m_caretPos;
    if (m_spCaretBar)
        ShowBar(m_spCaretBar, (caretAtStart ? x0 : x1) - sx, caretAtStart ? y0 : y1,
                          m_spCaretBar->m_width, h);
    // Both ends sit on line tops, whole lines apart; rounding keeps float
    // error from dropping one. A box without text lines has one line.
    const float lines = h > 0.0f ? std::floor((y1 - y0) / h + 0.5f) : 0.0f;
    const int32_t n = lines > 0.0f ? int32_t(std::min(lines, 1e6f)) : 0;
    const float textX = m_pText ? m_pText->m_position.x : 0.0f;
    if (n == 0) {
        ShowBar(m_spSelectionBar, x0, y0, x1 - x0, h);
        HideBar(m_selectionRectLast);
        HideBar(m_selectionRectMiddle);
    } else {
        ShowBar(m_spSelectionBar, x0, y0, m_w - x0, h);
        ShowBar(m_selectionRectLast, textX, y1, x1 - textX, h);
        if (n == 1)
            HideBar(m_selectionRectMiddle);
        else
            ShowBar(m_selectionRectMiddle, textX, y0 + h, m_w - textX, h * float(n - 1));
    }
    if (m_spScreenNode)
        m_spScreenNode->UpdateAtTime(0.0f, false);
}

void gbuiSimpleMultilineEditBox::HideCaretAndSelection()
{
    HideBar(m_spSelectionBar);
    HideBar(m_selectionRectLast);
    HideBar(m_selectionRectMiddle);
}

void gbuiSimpleMultilineEditBox::DetachBars()
{
    gbuiSimpleEditBox::DetachBars();
    HideCaretAndSelection();
}

void gbuiSimpleMultilineEditBox::SetSelectionColor(const NiColorA& c)
{
    if (!MultilineColorDiffers(c, m_selectionColor))
        return;
    gbuiSimpleEditBox::SetSelectionColor(c);
    for (gbuiRectangle* part : {m_selectionRectLast.Get(), m_selectionRectMiddle.Get()}) {
        if (part)
            part->SetColorA(c);
    }
}

void gbuiSimpleMultilineEditBox::OnTextChanged()
{
    ClampCaret();
    if (m_pText)
        m_pText->SetText(m_text.GetText());
    UpdateCaret();
    UpdateClipRect();
    RaiseEvent(GBUI_EV_24, 0, 0);
}

// --- Clipping

void gbuiSimpleMultilineEditBox::ClipEditParts()
{
    gbuiSimpleEditBox::ClipEditParts();
    if (GetRoles().active != this)
        return;
    for (gbuiRectangle* part : {m_selectionRectLast.Get(), m_selectionRectMiddle.Get()}) {
        if (part)
            ApplyClipToDrawable(part, ScreenRect());
    }
}
