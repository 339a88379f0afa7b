// The edit box's life, record, bars, scrolling, activation, text, rebuild,
// clipping and style.
#include "gbuiSimpleEditBox.h"

#include "ZQArchive.h"

#include <algorithm>

#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyleFields.h"
#include "gbuiStyles.h"

// -23 first version of the edit box's own record.
ZQ_IMPLEMENT_SERIAL(gbuiSimpleEditBox, gbuiBasicControl, gbuiSimpleEditBox::kVersion)

namespace {
constexpr float kEditCaretDepth = -0.8f;
constexpr float kEditSelectionDepth = -0.7f;
}  // namespace

gbuiSimpleEditBox::gbuiSimpleEditBox(int32_t id, SimpleEditBoxStyle* style, float x, float y, float w, float h,
                                     const char* text, const char* toolTipText)
    : gbuiBasicControl(id, style ? style->m_basicControlStyle : nullptr, x, y, w, h, text, toolTipText)
{
    // All ones: the end of whatever text the box holds when first used.
    m_caretPos = kCaretAtEnd;
    m_anchorPos = 0;
    const SimpleEditBoxStyle defaults;
    const SimpleEditBoxStyle& s = style ? *style : defaults;
    m_editFlags = s.m_editFlags;
    m_maskChar = s.m_maskChar;
    m_maxStrLen = s.m_maxStrLen;
    m_caretColor = s.m_caretColor;
    m_selectionColor = s.m_selectionColor;
    m_pixelMargin = s.m_pixelMargin;
    ComputeTextArea();
    ClipTextToArea();
    MakeBars();
}

gbuiSimpleEditBox::~gbuiSimpleEditBox()
{
    DetachBars();
    m_spCaretBar = nullptr;
    m_spSelectionBar = nullptr;
}

bool gbuiSimpleEditBox::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    SerializeUInt(ar, &m_editFlags, "m_editFlags");
    SerializeChar(ar, &m_maskChar, "m_maskChar");
    SerializeUInt(ar, &m_maxStrLen, "m_maxStrLen");
    SerializeColor(ar, m_caretColor, "m_caretColor");
    SerializeColor(ar, m_selectionColor, "m_selectionColor");
    SerializeFloat(ar, &m_pixelMargin, "m_pixelMargin");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

uint32_t gbuiSimpleEditBox::UnwrittenMaxLength() const { return SimpleEditBoxStyle().m_maxStrLen; }

// A record without a length limit (0) would make a box no one can type in:
// editing takes a default one, the record keeps its 0.
uint32_t gbuiSimpleEditBox::MaxLength() const { return m_maxStrLen != 0 ? m_maxStrLen : UnwrittenMaxLength(); }

// --- Units and text

void gbuiSimpleEditBox::PixelUnits(float& sx, float& sy) const
{
    sx = sy = 1.0f;
    if (m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        sx = 1.0f / m->width;
        sy = 1.0f / m->height;
    }
}

std::string gbuiSimpleEditBox::TextString() const
{
    const char* t = m_text.GetText();
    return t ? std::string(t) : std::string();
}

void gbuiSimpleEditBox::ReplaceText(const std::string& text) { m_text = text.c_str(); }

void gbuiSimpleEditBox::ClampCaret()
{
    const uint32_t n = TextLength();
    // The code-side constructor's mark: a caret at the end with nothing
    // selected, so typing after entering the box keeps its text.
    if (m_caretPos == kCaretAtEnd)
        m_anchorPos = n;
    m_caretPos = std::min(m_caretPos, n);
    m_anchorPos = std::min(m_anchorPos, n);
}

void gbuiSimpleEditBox::SetSelection(uint32_t anchor, uint32_t caret)
{
    m_anchorPos = anchor;
    m_caretPos = caret;
    ClampCaret();
    UpdateCaret();
}

// --- Character positions

float gbuiSimpleEditBox::GetCharX(uint32_t index)
{
    float fx = 0.0f, fy = 0.0f;
    if (!m_pText || !m_pText->GetCharacterPosition(int32_t(std::min<uint32_t>(index, 0x7FFFFFFF)), fx, fy))
        return 1.0f;
    if (PixelTextInScaledBox()) {
        // Pixel text: its place and glyphs in pixels, the box in screen
        // shares.
        float ux = 1.0f, uy = 1.0f;
        m_pText->Scales(ux, uy);
        return (m_pText->m_position.x + ux * fx) / gbuiScreenMetrics::Get()->width;
    }
    float s = m_pText->m_scaleX;
    if (m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        s = m_pText->m_scaleX * (m->height / m->width) * m_pText->m_referencePixelHeight;
    }
    return m_pText->m_position.x + s * fx;
}

bool gbuiSimpleEditBox::PixelTextInScaledBox() const
{
    return (m_flags & GBUI_CTRL_SCALED) && m_pText && !m_pText->IsRelative();
}

uint32_t gbuiSimpleEditBox::GetCharIndexAt(float screenX)
{
    if (!m_pText)
        return 0;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    GetScreenPosition(px, py, pz);
    // The drawable's x in pixels: screen shares only for unit text in
    // scaled mode.
    const bool shares = (m_flags & GBUI_CTRL_SCALED) && !PixelTextInScaledBox();
    const float textX = shares ? gbuiScreenMetrics::Get()->width * m_pText->m_position.x : m_pText->m_position.x;
    const int32_t index = m_pText->GetCharacterAt(screenX - (px + textX), 0.0f);
    return uint32_t(std::clamp<int32_t>(index, 0, int32_t(TextLength())));
}

// --- Bars

void gbuiSimpleEditBox::MakeBars()
{
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    const uint32_t flags = (m_flags & GBUI_CTRL_SCALED) ? GBUI_DRAW_UNIT_COORDS : 0;
    const float h = m_h - 8.0f * sy;
    DetachBars();
    m_spCaretBar = new gbuiRectangle(0.0f, 4.0f * sy, sx, h, kEditCaretDepth, m_caretColor, flags, 1.0f, 1.0f,
                                     nullptr, 0, 0, 0, 0);
    m_spSelectionBar = new gbuiRectangle(0.0f, 4.0f * sy, 0.0f, h, kEditSelectionDepth, m_selectionColor, flags,
                                         1.0f, 1.0f, nullptr, 0, 0, 0, 0);
}

void gbuiSimpleEditBox::DetachBars()
{
    if (!m_spScreenNode)
        return;
    for (gbuiRectangle* bar : {m_spCaretBar.Get(), m_spSelectionBar.Get()}) {
        if (bar)
            m_spScreenNode->RemoveChildNode(bar->GetNode());
    }
}

void gbuiSimpleEditBox::ComputeTextArea()
{
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    m_textArea = ScreenRect(sx * m_pixelMargin, m_w - sx * m_pixelMargin, sy * m_pixelMargin, m_h - sy * m_pixelMargin);
}

void gbuiSimpleEditBox::ClipTextToArea()
{
    if (m_pText)
        ApplyClipToDrawable(m_pText, m_textArea);
}

void gbuiSimpleEditBox::BarSpan(float& left, float& right, float& caret)
{
    ClampCaret();
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    if (m_caretPos == m_anchorPos) {
        left = right = caret = GetCharX(m_caretPos) - sx;
        return;
    }
    left = GetCharX(std::min(m_caretPos, m_anchorPos)) - sx;
    right = GetCharX(std::max(m_caretPos, m_anchorPos)) - sx;
    caret = m_anchorPos < m_caretPos ? right : left;
}

void gbuiSimpleEditBox::PlaceBars(float caretX, float left, float right, const ScreenRect& clip)
{
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    if (m_spCaretBar) {
        m_spCaretBar->SetPosition2D(caretX, 4.0f * sy, false);
        ApplyClipToDrawable(m_spCaretBar, clip);
    }
    if (m_spSelectionBar) {
        m_spSelectionBar->SetSize(right - left, m_spSelectionBar->m_height);
        m_spSelectionBar->SetPosition2D(left, 4.0f * sy, false);
        ApplyClipToDrawable(m_spSelectionBar, clip);
    }
}

void gbuiSimpleEditBox::UpdateCaret()
{
    PlaceCaret();
    // The focus frame round the text follows it as it grows, shrinks or
    // scrolls.
    if (GetRoles().active == this && gbuiLib::Exists())
        gbuiLib::Get()->ShowFocusRectangle(this);
}

void gbuiSimpleEditBox::PlaceCaret()
{
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    const float quarter = m_w / 4.0f;
    // The text scrolls in its own units: pixels for pixel text.
    const float step = PixelTextInScaledBox() ? quarter * gbuiScreenMetrics::Get()->width : quarter;
    for (;;) {
        float L = 0.0f, R = 0.0f, C = 0.0f;
        BarSpan(L, R, C);
        if (C > m_w - sx * m_pixelMargin) {
            // A box without width cannot scroll its text into view.
            if (!m_pText || quarter <= 0.0f)
                return;
            m_pText->SetPosition2D(m_pText->m_position.x - step, m_pText->m_position.y, false);
            ClipTextToArea();
            continue;
        }
        if (C < sx * m_pixelMargin) {
            if (!m_pText)
                return;
            const float x = m_pText->m_position.x;
            if (x != m_textHomeX) {
                m_pText->SetPosition2D(std::min(x + step, m_textHomeX), m_pText->m_position.y, false);
                ClipTextToArea();
                if (m_pText->m_position.x != x)
                    continue;
            }
            PlaceBars(sx * m_pixelMargin, L, R, ScreenRect(2.0f * sx, m_w - 4.0f * sx, 4.0f * sy, m_h - 2.0f * sy));
            return;
        }
        PlaceBars(C, L, R, ScreenRect(0.0f, m_w, 0.0f, m_h));
        return;
    }
}

void gbuiSimpleEditBox::SetCaretColor(const NiColorA& c)
{
    const NiColorA& o = m_caretColor;
    if (c.r == o.r && c.g == o.g && c.b == o.b && c.a == o.a)
        return;
    m_caretColor = c;
    if (m_spCaretBar)
        m_spCaretBar->SetColorA(c);
}

void gbuiSimpleEditBox::SetSelectionColor(const NiColorA& c)
{
    const NiColorA& o = m_selectionColor;
    if (c.r == o.r && c.g == o.g && c.b == o.b && c.a == o.a)
        return;
    m_selectionColor = c;
    if (m_spSelectionBar)
        m_spSelectionBar->SetColorA(c);
}

// --- Activation and text

void gbuiSimpleEditBox::OnActivated()
{
    RaiseEvent(GBUI_EV_ACTIVATED, 0, 0);
    float L = 0.0f, R = 0.0f, C = 0.0f;
    BarSpan(L, R, C);
    float sx = 1.0f, sy = 1.0f;
    PixelUnits(sx, sy);
    if (m_spCaretBar) {
        m_spCaretBar->SetPosition2D(GetCharX(m_caretPos) - sx, 4.0f * sy, false);
        m_spScreenNode->AddChildNode(m_spCaretBar->GetNode());
    }
    if (m_spSelectionBar) {
        m_spSelectionBar->SetSize(R - L, m_spSelectionBar->m_height);
        m_spSelectionBar->SetPosition2D(L, 4.0f * sy, false);
        m_spScreenNode->AddChildNode(m_spSelectionBar->GetNode());
    }
    m_spScreenNode->UpdateAtTime(0.0f, false);
    m_textOnActivate = m_text.GetText();
    if (m_pText) {
        m_textHomeX = m_pText->m_position.x;
        m_textHomeY = m_pText->m_position.y;
    }
    UpdateCaret();
}

void gbuiSimpleEditBox::OnDeactivated()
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
        ClipTextToArea();
    }
    m_spScreenNode->UpdateAtTime(0.0f, false);
}

void gbuiSimpleEditBox::SetText(const char* text)
{
    // The box the player is typing in keeps its caret, at the end of the
    // text with nothing selected: a handler that writes back what it read
    // from the keys (a number tidied, a value held to its range) leaves the
    // next key to follow the text, not to replace it.
    const bool typing = GetRoles().active == this;
    // While typing, the text may stand scrolled sideways: its home is where
    // it stood when the box took the keys, and a new text starts from there,
    // not from the scroll of the old one.
    if (m_pText && !typing) {
        m_textHomeX = m_pText->m_position.x;
        m_textHomeY = m_pText->m_position.y;
    }
    gbuiBasicControl::SetText(text);
    if (!typing) {
        DetachBars();
        m_textOnActivate = "";
    }
    m_caretPos = TextLength();
    m_anchorPos = typing ? m_caretPos : 0;
    if (m_pText) {
        m_pText->SetPosition2D(m_textHomeX, m_textHomeY, false);
        ClipTextToArea();
    }
    if (typing)
        UpdateCaret();
    m_spScreenNode->UpdateAtTime(0.0f, false);
}

void gbuiSimpleEditBox::Rebuild(gbuiGUIPartition* partition)
{
    DetachBars();
    m_spCaretBar = nullptr;
    m_spSelectionBar = nullptr;
    m_textOnActivate = "";
    gbuiBasicControl::Rebuild(partition);
    m_caretPos = m_anchorPos = 0;
    ApplyStyle(m_state);
    ComputeTextArea();
    ClipTextToArea();
    MakeBars();
    if ((m_editFlags & GBUI_EDIT_PASSWORD) && m_pText && m_pText->m_maskCharacter != m_maskChar) {
        m_pText->m_maskCharacter = m_maskChar;
        m_pText->Relayout();
    }
}

void gbuiSimpleEditBox::SetSize(float w, float h)
{
    gbuiBasicControl::SetSize(w, h);
    // A text area kept from the old size would clip away text a grown box
    // (a scrolling text area's, as lines are typed) now has room for.
    ComputeTextArea();
    ClipTextToArea();
}

bool gbuiSimpleEditBox::UpdateClipRect()
{
    ScreenRect r;
    ComputeAncestoralClipRect(r);
    if (r == m_ancestoralClipRect)
        return false;
    m_ancestoralClipRect = r;
    ClipEditParts();
    return true;
}

void gbuiSimpleEditBox::ClipEditParts()
{
    for (gbuiDrawable* d : {static_cast<gbuiDrawable*>(m_pRectangle.Get()), static_cast<gbuiDrawable*>(m_pBackgroundGlyph.Get()),
                            static_cast<gbuiDrawable*>(m_pForegroundGlyph.Get()), static_cast<gbuiDrawable*>(m_pBorder.Get())}) {
        if (d)
            ApplyClipToDrawable(d, ScreenRect());
    }
    // The text keeps to its area; ApplyClipToDrawable intersects the two and
    // hides it when they do not meet.
    ClipTextToArea();
    if (GetRoles().active == this) {
        if (gbuiLib::Exists() && gbuiLib::Get()->m_spFocusRectangle)
            ApplyClipToDrawable(gbuiLib::Get()->m_spFocusRectangle, ScreenRect());
        if (m_spCaretBar)
            ApplyClipToDrawable(m_spCaretBar, ScreenRect());
        if (m_spSelectionBar)
            ApplyClipToDrawable(m_spSelectionBar, ScreenRect());
    }
}

void gbuiSimpleEditBox::SetEditStyle(SimpleEditBoxStyle* style)
{
    if (!style)
        return;
    SetCaretColor(style->m_caretColor);
    SetSelectionColor(style->m_selectionColor);
    m_maskChar = style->m_maskChar;
    m_editFlags = style->m_editFlags;
    m_pixelMargin = style->m_pixelMargin;
    BasicControlStyle* base = style->m_basicControlStyle;
    if (m_pText && base && base->m_stringStyle && base->m_stringStyle->GetFont())
        m_pText->SetFont(base->m_stringStyle->GetFont(), true);
    SetStyle(base);
    m_maxStrLen = style->m_maxStrLen;
    ClampToMaxLength();
}
