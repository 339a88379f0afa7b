/*
 * Registers the two style classes and moves their fields to and from an archive. Each record is a
 * fixed run of named fields between the begin and end macros, and the result reports whether the
 * archive is still good after the last one. A message box style names its dialog style by pointer.
 */
#include "gbuiDialogStyles.h"

#include "ZQArchive.h"

#include "gbuiStyles.h"

// -23 first version of both styles.
ZQ_IMPLEMENT_SERIAL(DialogStyle, ZQSerializeBase, DialogStyle::kVersion)
ZQ_IMPLEMENT_SERIAL(MessageBoxStyle, ZQSerializeBase, MessageBoxStyle::kVersion)

bool DialogStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    // This is the record's order, not the class's: m_dialogStyle is the first pointer declared but
    // the last one here. Keep it as it is, since saved layouts follow it.
    SerializePointer(ar, &m_closeButtonStyle, "m_closeButtonStyle");
    SerializePointer(ar, &m_clientAreaStyle, "m_clientAreaStyle");
    SerializePointer(ar, &m_titleBarStyle, "m_titleBarStyle");
    SerializePointer(ar, &m_dialogStyle, "m_dialogStyle");
    SerializeFloat(ar, &m_titleBarHeight, "m_titleBarHeight");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool MessageBoxStyle::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_id, "m_id");
    SerializePointer(ar, &m_dialogStyle, "m_dialogStyle");
    SerializePointer(ar, &m_yesButtonStyle, "m_yesButtonStyle");
    SerializePointer(ar, &m_noButtonStyle, "m_noButtonStyle");
    SerializePointer(ar, &m_cancelButtonStyle, "m_cancelButtonStyle");
    SerializePointer(ar, &m_stringStaticStyle, "m_stringStaticStyle");
    // Each offset is stored as two separate floats, x before y, because gbuiButtonOffset is a
    // plain struct without a record of its own.
    SerializeFloat(ar, &m_yesButtonOffset.x, "m_yesButtonOffset.x");
    SerializeFloat(ar, &m_yesButtonOffset.y, "m_yesButtonOffset.y");
    SerializeFloat(ar, &m_noButtonOffset.x, "m_noButtonOffset.x");
    SerializeFloat(ar, &m_noButtonOffset.y, "m_noButtonOffset.y");
    SerializeFloat(ar, &m_cancelButtonOffset.x, "m_cancelButtonOffset.x");
    SerializeFloat(ar, &m_cancelButtonOffset.y, "m_cancelButtonOffset.y");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
