// The agents that populate a city: a person shown as a 2D actor, a car or
// truck, and a vignette vehicle that carries other agents along.
#pragma once

#include <vector>

#include "CActor2D.h"
#include "CityAgent.h"
#include "NiPointer.h"

class CRoadNode;
class VehicleTableRow;

class CPedestrianAgent : public CCityAgent {
public:
    // Owns the actor; starts idle.
    explicit CPedestrianAgent(CActor2D* actor);
    ~CPedestrianAgent() override;

    bool IsAtPoint(const NiPoint3& p) const override;
    void OnAddedToCity() override;
    void Update(float dt) override { SyncToScene(dt); }

    CActor2D* GetActor() const { return actor; }

    int32_t lastNode = -1;
    int32_t turnCountdown = 5;

private:
    NiPointer<CActor2D> actor;
    CityObjectHandle cityNode = kNoCityObject;
};

class CVehicleAgent : public CCityAgent {
public:
    // Shows a copy of the type's model; starts parked.
    explicit CVehicleAgent(VehicleTableRow* vehicleType);
    ~CVehicleAgent() override;

    void OnAddedToCity() override;
    void Update(float dt) override { SyncToScene(dt); }

    VehicleTableRow* GetType() const { return type; }
    NiAVObject* GetModel() const { return model; }

    CRoadNode* road = nullptr;
    NiPoint3 lastPosition;

private:
    VehicleTableRow* type;
    NiPointer<NiAVObject> model;
    CityObjectHandle cityNode = kNoCityObject;
};
