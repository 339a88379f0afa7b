// The blend interpolators the controller bases (and the flip controller)
// make for the sequences that take a controller over.
#include "NiBlendInterpolators.h"
#include "NiFlipController.h"
#include "NiInterpController.h"

// Builds, for each value type, the blend interpolator that goes with it, passing on the manager
// flag, weight threshold and array size. The typed bases ignore the index, since they have one
// interpolator, and the accumulate flag. The flip controller calls the float version and then
// changes a single setting on the result. What comes back is a raw pointer that no NiPointer holds
// yet, so the caller has to take ownership.
NiBlendInterpolator* NiFloatInterpController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                    float weightThreshold, uint8_t arraySize)
{
    return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

NiBlendInterpolator* NiBoolInterpController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                   float weightThreshold, uint8_t arraySize)
{
    return new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize);
}

NiBlendInterpolator* NiPoint3InterpController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                     float weightThreshold, uint8_t arraySize)
{
    return new NiBlendPoint3Interpolator(managerControlled, weightThreshold, arraySize);
}

// The float blend, set to use only the heaviest sequence's value.
NiBlendInterpolator* NiFlipController::MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                             float weightThreshold, uint8_t arraySize)
{
    NiBlendInterpolator* blend = NiFloatInterpController::MakeBlendInterpolator(index, managerControlled, accumulate,
                                                                                weightThreshold, arraySize);
    // The interface allows a factory to return null, so the setting is applied only when an object
    // was made.
    if (blend)
        blend->SetOnlyUseHighestWeight(true);
    return blend;
}
