// The city agent's part in the planner's set.
#include "CityAgent.h"

#include "PathPlanner.h"

CCityAgent::~CCityAgent()
{
    if (planner)
        planner->RemoveAgent(this);
}

void CCityAgent::SetShowPath(bool on)
{
    if (on != showPath)
        showPath = on;
}
