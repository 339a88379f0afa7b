/*
 * Reads and writes the record through one field order, key, label, tile id, leaving the placement
 * pointers and nodes unsaved.
 */
#include "CCityTileBldg.h"

#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileBldg, ZQSerializeBase, 1)

bool CCityTileBldg::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_sBldg, "m_sBldg");
    SerializeString(ar, &m_sLabel, "m_sLabel");
    SerializeUInt(ar, &m_uiTileID, "m_uiTileID");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
