/*
 * Passes the style's fields to an archive in one fixed sequence and answers whether the archive is
 * still in order afterwards.
 */
#include "SimpleEditBoxStyle.h"

#include "ZQArchive.h"

#include "gbuiStyleFields.h"
#include "gbuiStyles.h"

// -23 first version.
ZQ_IMPLEMENT_SERIAL(SimpleEditBoxStyle, ZQSerializeBase, SimpleEditBoxStyle::kVersion)

bool SimpleEditBoxStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // No step here depends on a version, so reordering, adding or dropping one changes the layout
    // that saved styles are expected to have.
    SerializeInt(ar, &m_id, "m_id");
    SerializeColor(ar, m_caretColor, "m_caretColor");
    SerializeColor(ar, m_selectionColor, "m_selectionColor");
    SerializeChar(ar, &m_maskChar, "m_maskChar");
    SerializeUInt(ar, &m_editFlags, "m_editFlags");
    SerializeUInt(ar, &m_maxStrLen, "m_maxStrLen");
    SerializeFloat(ar, &m_pixelMargin, "m_pixelMargin");
    SerializePointer(ar, &m_basicControlStyle, "m_basicControlStyle");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
