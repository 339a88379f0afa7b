// Regions: copies, record and the label they share.
#include "CRegionData.h"

#include "MapStrings.h"
#include "gbuiString2D.h"

// 1 name, colour, seeds, label place, display-only; 2 m_uniqueID.
ZQ_IMPLEMENT_SERIAL(CRegionData, ZQSerializeBase, 2)

CRegionData::CRegionData(const CRegionData& other) = default;

CRegionData& CRegionData::operator=(const CRegionData& other) = default;

CRegionData::~CRegionData()
{
    // The label's node stays in the scene while the other copies show it;
    // this one goes from the scene with the region, as the map expects.
    if (m_label)
        DetachFromParent(m_label->GetNode());
}

bool CRegionData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeMapString(ar, &m_name);
    SerializeInt(ar, &m_regionRed, "m_regionRed");
    SerializeInt(ar, &m_regionGreen, "m_regionGreen");
    SerializeInt(ar, &m_regionBlue, "m_regionBlue");
    SerializeInt(ar, &m_regionAlpha, "m_regionAlpha");
    int32_t count = static_cast<int32_t>(m_seeds.size());
    SerializeInt(ar, &count, "count");
    if (ar.IsStoring()) {
        for (MapPoint& p : m_seeds) {
            SerializeFloat(ar, &p.x, "item.x");
            SerializeFloat(ar, &p.y, "item.y");
        }
    } else {
        m_seeds.clear();
        // Eight bytes a point: a count past the bytes left is a damaged file.
        if (count < 0) {
            ar.SetError("negative region seed count");
        } else if (ar.CheckCount(count, 8)) {
            for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
                MapPoint p;
                SerializeFloat(ar, &p.x, "item.x");
                SerializeFloat(ar, &p.y, "item.y");
                m_seeds.push_back(p);
            }
        }
    }
    SerializeFloat(ar, &m_regionNameLocation.x, "m_regionNameLocation.x");
    SerializeFloat(ar, &m_regionNameLocation.y, "m_regionNameLocation.y");
    SerializeBool(ar, &m_displayOnly, "m_displayOnly");
    if (ZQInVersion(zqVersion, kVersionUniqueID))
        SerializeULong(ar, &m_uniqueID, "m_uniqueID");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool SerializeRegionDataPtr(ZQArchive& ar, CRegionData** member, std::string_view name)
{
    return SerializePointer<CRegionData>(ar, member, name);
}
