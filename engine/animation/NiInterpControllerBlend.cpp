// The blend interpolators the controller bases (and the flip controller)
// make for the sequences that take a controller over.
#include "NiFlipController.h"
#include "NiInterpController.h"

// No blend interpolator classes are built yet: the bases answer null, as
// for a failed allocation, and a sequence then leaves the controller alone.

NiBlendInterpolator* NiFloatInterpController::MakeBlendInterpolator(uint16_t, bool, bool, float, uint8_t)
{
    return nullptr;
}

NiBlendInterpolator* NiBoolInterpController::MakeBlendInterpolator(uint16_t, bool, bool, float, uint8_t)
{
    return nullptr;
}

NiBlendInterpolator* NiPoint3InterpController::MakeBlendInterpolator(uint16_t, bool, bool, float, uint8_t)
{
    return nullptr;
}

// The float blend, set to use only the heaviest sequence's value.
NiBlendInterpolator* NiFlipController::MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                             float weightThreshold, uint8_t arraySize)
{
    return NiFloatInterpController::MakeBlendInterpolator(index, managerControlled, accumulate, weightThreshold,
                                                          arraySize);
}
