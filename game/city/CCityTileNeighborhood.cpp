/*
 * Reads or writes one neighbourhood record, the label first and then the three colour channels.
 */
#include "CCityTileNeighborhood.h"

#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CCityTileNeighborhood, ZQSerializeBase, 1)

bool CCityTileNeighborhood::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_Label, "m_Label");
    SerializeFloat(ar, &m_kColor.r, "m_kColor.r");
    SerializeFloat(ar, &m_kColor.g, "m_kColor.g");
    SerializeFloat(ar, &m_kColor.b, "m_kColor.b");
    // Only a load without errors replaces the colour that RestoreColor returns to.
    if (ar.IsLoading() && ar.IsOk())
        m_kLoadedColor = m_kColor;
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
