/*
 * Ties a pedestrian to the scene: the constructor takes the actor's billboard as its node and
 * enters the idle state, OnAddedToCity attaches that node and registers the agent, and the
 * destructor detaches it.
 */
#include "PedestrianAgent.h"

#include <cmath>

#include "AgentStates.h"
#include "CityAgentIndex.h"

CPedestrianAgent::CPedestrianAgent(CActor2D* actorIn) : actor(actorIn)
{
    node = actor ? actor->GetBillboard() : nullptr;
    ChangeState(StateIdle());
}

CPedestrianAgent::~CPedestrianAgent()
{
    if (ICitySceneHost* scene = GetSceneHost(); scene && cityNode != kNoCityObject)
        scene->DetachSceneNode(cityNode);
    cityNode = kNoCityObject;
    node = nullptr;
    actor = nullptr;
    path.clear();
}

bool CPedestrianAgent::IsAtPoint(const NiPoint3& p) const
{
    // The tolerance grows with speed: at speed 2, within 1.5 counts as arrived.
    return std::sqrt(Vec3Sub(GetPosition(), p).SquaredLength()) <= 0.75f * GetSpeed();
}

void CPedestrianAgent::OnAddedToCity()
{
    ICitySceneHost* scene = GetSceneHost();
    if (scene && node && cityNode == kNoCityObject)
        cityNode = scene->AttachSceneNode(node, 0);
    if (CCityAgentIndex* index = GetAgentIndex())
        index->Register(this);
    lastNode = -1;
    turnCountdown = 5;
    SetKind(1);
}
