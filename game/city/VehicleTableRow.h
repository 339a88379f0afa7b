// One row of the crowd vehicle table: a vehicle type with its model.
#pragma once

#include <cstdint>
#include <string>

#include "NiAVObject.h"
#include "NiPointer.h"

class VehicleTableRow {
public:
    VehicleTableRow() = default;
    virtual ~VehicleTableRow() = default;

    // A fresh copy of the model with its transforms, properties and effects
    // brought up to date; null without a model.
    NiPointer<NiAVObject> CloneModel() const;

    std::string name;
    std::string modelPath;
    float speed = 0.0f;
    int32_t distribution = 0;
    float radius = 5.0f;
    NiPointer<NiAVObject> model;
};
