/*
 * Makes, measures and attaches lines of text that are built in code instead of coming from a
 * layout. A caller adds a line or a clickable row to its PanelLines, which owns it, gives it a
 * height from the measured text, and only then attaches it to the panel. The panel passed while
 * adding lends only its width.
 */
#include "PanelLines.h"

#include "gbuiBasicControl.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

namespace {

template <typename Line>
gbuiStatic* AddLine(PanelLines& lines, const gbuiBasicControl& panel, BasicControlStyle* style, int32_t id, float y,
                    float wrap, const char* text)
{
    auto line = std::make_unique<Line>(id, style, 0.0f, y, panel.m_w, 0.0f, "");
    line->SetWordWrapWidth(wrap);
    line->SetText(text);
    // Taken before the move, which empties `line`. It stays valid while the list grows, since only
    // the owning pointers move, and until the list drops the line.
    gbuiStatic* made = line.get();
    lines.push_back(std::move(line));
    return made;
}

}  // namespace

gbuiStatic* AddPanelLine(PanelLines& lines, const gbuiBasicControl& panel, BasicControlStyle* style, int32_t id,
                         float y, float wrap, const char* text)
{
    return AddLine<gbuiStatic>(lines, panel, style, id, y, wrap, text);
}

PanelRow::PanelRow(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text)
    : gbuiStatic(id, style, x, y, w, h, text)
{
    // Needed here as well as in SetStyle: a virtual call made inside the base constructor would
    // not reach PanelRow's override.
    m_flags &= ~GBUI_CTRL_NO_HIT;
}

void PanelRow::SetStyle(BasicControlStyle* style)
{
    gbuiStatic::SetStyle(style);
    m_flags &= ~GBUI_CTRL_NO_HIT;
}

// The button handlers go straight to gbuiBasicControl and pass over gbuiStatic's own.
void PanelRow::OnLButtonDown(float x, float y, uint32_t keys) { gbuiBasicControl::OnLButtonDown(x, y, keys); }
void PanelRow::OnLButtonUp(float x, float y, uint32_t keys) { gbuiBasicControl::OnLButtonUp(x, y, keys); }
void PanelRow::OnLButtonClick(float, float, uint32_t) { RaiseEvent(GBUI_EV_DEFAULT_ACTION, 0, 0); }

gbuiStatic* AddPanelRow(PanelLines& lines, const gbuiBasicControl& panel, BasicControlStyle* style, int32_t id,
                        float y, float wrap, const char* text)
{
    return AddLine<PanelRow>(lines, panel, style, id, y, wrap, text);
}

float PanelTextHeight(const gbuiBasicControl& control)
{
    float w = 0.0f;
    float h = 0.0f;
    control.GetTextExtent(w, h);
    return h;
}

float PanelLineHeight(const gbuiBasicControl& control)
{
    float h = PanelTextHeight(control);
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    // A text 0.03 high with an inset of 0.005 gives a row of 0.04. Empty text stays at 0, and
    // vertically centred text gets nothing added.
    if (h > 0.0f && text && !(text->m_flags & GBUI_DRAW_CENTER_Y) && text->m_position.y > 0.0f)
        h += 2.0f * text->m_position.y;
    return h;
}

void AttachPanelLine(gbuiStatic& line, gbuiBasicControl& panel, gbuiEventQueue* sink)
{
    line.SetParent(&panel);
    if (sink)
        line.SetEventSink(sink);
    line.Show(false);
}

float BoxWrapWidth(const gbuiBasicControl& text, float boxWidth)
{
    const StringStyle* style = text.m_style ? text.m_style->m_stringStyle : nullptr;
    const float inset = style ? style->m_textOffsetX : 0.0f;
    // Pixel text in a box sized in screen shares wraps in the layouts'
    // pixels, which shrink with the text on a smaller screen.
    const NiPointer<gbuiString2D> drawn = text.GetTextDrawable();
    if (drawn && !drawn->IsRelative() && (text.m_flags & GBUI_CTRL_SCALED)) {
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        // A box of 0.5 on a screen 800 wide at scale 1, with an inset of 4, wraps at 392; at 400
        // wide and scale 0.5 it is 392 again, so the lines break alike. The test also keeps a zero
        // scale out of the division.
        if (metrics->textScale > 0.0f)
            return boxWidth * metrics->width / metrics->textScale - 2.0f * inset;
    }
    return boxWidth - 2.0f * inset;
}
