// The blend interpolators the controller bases make for the sequences that
// take a controller over.
#include "NiBlendInterpolators.h"
#include "NiInterpController.h"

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
