// A transport path's names, travel time and the temporary changes scripts make to it.
#include "CTransportPath.h"

#include "InteractiveMapFeature.h"

const ZQClassInfo CTransportPath::s_classInfo = {"CTransportPath", static_cast<int32_t>(sizeof(CTransportPath)),
                                                 "ZQSerializeBase"};

void CTransportPath::UpdateName()
{
    static const char* const kTypeTexts[] = {"Primary road between ", "Secondary road between ", "Railroad between ",
                                             "Sea lane between "};
    if (!m_startIMF || !m_endIMF || m_pathType > kSeaLane) {
        m_name.clear();
        return;
    }
    m_name = std::string(kTypeTexts[m_pathType]) + m_startIMF->m_name + " and " + m_endIMF->m_name;
}

void CTransportPath::ChangeTravelTime(float travelTime, int32_t days)
{
    m_restoreTravelTime = m_travelTime;
    m_travelTime = travelTime;
    m_daysLeft = days;
}

void CTransportPath::TickDay()
{
    if (m_daysLeft == 0)
        return;
    if (m_daysLeft > 1) {
        --m_daysLeft;
        return;
    }
    // A negative count restores at once too. The count ends at 0, so later
    // days never write the cleared restore time over the travel time.
    m_travelTime = m_restoreTravelTime;
    m_restoreTravelTime = 0.0f;
    m_daysLeft = 0;
}
