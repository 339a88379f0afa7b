// A person of the city, shown as an animated 2D actor that it owns.
#pragma once

#include "CActor2D.h"
#include "CityAgent.h"
#include "NiPointer.h"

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
