/*
 * Passes a hotkey's four named fields through an archive in a fixed order and returns whether the
 * archive is still in order afterwards.
 */
#include "gbuiHotkeyDefinition.h"

#include "ZQArchive.h"

// -23 first version.
ZQ_IMPLEMENT_SERIAL(gbuiHotkeyDefinition, ZQSerializeBase, gbuiHotkeyDefinition::kVersion)

bool gbuiHotkeyDefinition::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeUInt(ar, &m_keyCode, "m_keyCode");
    SerializeUInt(ar, &m_keyMod, "m_keyMod");
    SerializeInt(ar, &m_controlID, "m_controlID");
    SerializeUInt(ar, &m_eventCode, "m_eventCode");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
