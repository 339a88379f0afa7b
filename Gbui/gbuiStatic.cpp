/*
 * Builds, restyles and records the inert control, putting GBUI_STATIC_FLAGS back whenever the
 * flags are taken from a style.
 */
#include "gbuiStatic.h"

#include "ZQArchive.h"

#include "gbuiStyles.h"

// -23 first version of the static's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiStatic, gbuiBasicControl, gbuiStatic::kVersion)

gbuiStatic::gbuiStatic(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text)
    : gbuiBasicControl(id, style, x, y, w, h, text, nullptr)
{
    // A null style is accepted here and adds no flags.
    m_flags = (style ? style->m_flags : 0) | GBUI_STATIC_FLAGS;
    m_hotspot = ScreenRect(0.0f, 0.0f, 0.0f, 0.0f);
}

bool gbuiStatic::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiStatic::SetStyle(BasicControlStyle* style)
{
    if (!style)
        return;
    m_style = style;
    m_flags = style->m_flags | GBUI_STATIC_FLAGS;
    // Applied last, once the new style and flags are in place.
    ApplyStyle(m_state);
}
