/*
 * Ties a pedestrian's billboard and a vehicle's cloned model to the city scene. The constructors
 * prepare the visual and the first state, OnAddedToCity attaches it and registers the agent with
 * the index, and the destructors detach it again. The handle cityNode records whether the scene
 * holds the visual, so a repeated OnAddedToCity does not attach it twice.
 */
#include "CityConcreteAgents.h"

#include <cmath>

#include "AgentStates.h"
#include "CityAgentIndex.h"
#include "VehicleTableRow.h"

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
    // The reach grows with speed: at speed 4 anything within 3 units counts, at speed 0 only the
    // point itself.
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

CVehicleAgent::CVehicleAgent(VehicleTableRow* vehicleType) : type(vehicleType)
{
    if (type)
        model = type->CloneModel();
    ChangeState(StateVehicleParked());
    road = nullptr;
    lastPosition = NiPoint3::ZERO;
    SetMaxSpeed(10.0f);
}

CVehicleAgent::~CVehicleAgent()
{
    if (ICitySceneHost* scene = GetSceneHost(); scene && cityNode != kNoCityObject)
        scene->DetachSceneNode(cityNode);
    cityNode = kNoCityObject;
    node = nullptr;
    model = nullptr;
}

void CVehicleAgent::OnAddedToCity()
{
    ICitySceneHost* scene = GetSceneHost();
    if (scene && model && cityNode == kNoCityObject)
        cityNode = scene->AttachSceneNode(model, 0);
    // node is taken from the model only here, not in the constructor as for a pedestrian.
    node = model;
    if (CCityAgentIndex* index = GetAgentIndex())
        index->Register(this);
    SetKind(3);
}
