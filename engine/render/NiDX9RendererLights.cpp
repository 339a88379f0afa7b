// What the renderer keeps for a dynamic effect: a light's Direct3D light
// record in the light binder, dropped when the light goes.
#include "NiDX9LightBinder.h"
#include "NiDX9Renderer.h"
#include "NiLight.h"

void NiDX9Renderer::PurgeEffect(NiDynamicEffect* effect)
{
    // Texture effects hold nothing of the renderer's.
    auto* light = static_cast<NiLight*>(NiObject::CastIfKindOf(&NiLight::ms_RTTI, effect));
    if (light && m_spLightBinder)
        m_spLightBinder->RemoveLight(light);
}
