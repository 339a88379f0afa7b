// A car or truck of the traffic or of a vignette, shown as its own copy of
// its type's model.
#pragma once

#include "CityAgent.h"
#include "NiPointer.h"

class CRoadNode;
class VehicleTableRow;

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
