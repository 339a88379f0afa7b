// Clearing a city's ambient agents by kind.
#include "CityPopulations.h"

#include "PathPlanner.h"

namespace {
constexpr int kTrafficAgentKind = 4;
constexpr int kPedestrianAgentKind = 2;
} // namespace

void CTrafficPopulation::Clear()
{
    if (m_pPlanner)
        m_pPlanner->DeleteAgentsOfKind(kTrafficAgentKind);
}

void CPedestrianPopulation::Clear()
{
    if (m_pPlanner)
        m_pPlanner->DeleteAgentsOfKind(kPedestrianAgentKind);
}
