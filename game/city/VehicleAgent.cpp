/*
 * Gives a vehicle its own copy of its type's model, attaches that copy to the city scene when the
 * vehicle is added, and detaches it again on destruction.
 */
#include "VehicleAgent.h"

#include "AgentStates.h"
#include "CityAgentIndex.h"
#include "VehicleTableRow.h"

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
    // A handle already held is kept, so a repeated call does not attach the model twice.
    if (scene && model && cityNode == kNoCityObject)
        cityNode = scene->AttachSceneNode(model, 0);
    node = model;
    if (CCityAgentIndex* index = GetAgentIndex())
        index->Register(this);
    SetKind(3);
}
