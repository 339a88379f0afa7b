/*
 * Gives tiles a serial form without fields and a dump that writes nothing.
 */
#include "CTileBase.h"

#include "ZQArchive.h"

ZQ_IMPLEMENT_SERIAL(CTileBase, ZQSerializeBase, 1)

void CTileBase::Dump(std::ostream&) {}

bool CTileBase::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
