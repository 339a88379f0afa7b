// The fixed-function light binder.
#include "NiDX9LightBinder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "NiLight.h"
#include "NiMathConstants.h"
#include "NiRenderProperties.h"
#include "NiTexturingProperty.h"
#include "RenderState.h"
#include "RenderStateCacheBase.h"

namespace {

// Lights below this dimmer are off.
constexpr float MIN_DIMMER = 0.01f;

// The bits are copied because a pointer cast would break the aliasing rules. Read as a float they
// are just under 2 to the 64th, about 1.8e19, whose square still fits a float.
float UnlimitedRange()
{
    const uint32_t bits = 0x5F7FFFFF;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// D3DLIGHT9 has no dimmer of its own, so the dimmer is multiplied into each colour.
D3DCOLORVALUE Scaled(const ColorRGB& c, float dimmer) { return {c.r * dimmer, c.g * dimmer, c.b * dimmer, 0.0f}; }

D3DVECTOR Vector(const NiPoint3& p) { return {p.x, p.y, p.z}; }

// Clamps before the cast, since converting a float out of range is undefined. The fraction is cut
// off: 0.5 gives 127, and sums of 1 or more give 255.
DWORD Channel(float sum)
{
    const float v = sum * 255.0f;
    return v >= 255.0f ? 255 : v <= 0.0f ? 0 : DWORD(v);
}

}  // namespace

NiDX9LightBinder::NiDX9LightBinder(RenderStateCacheBase* cache, IDirect3DDevice9* device)
    : m_pkDevice(device), m_spCache(cache)
{
    if (m_pkDevice)
        m_pkDevice->AddRef();
    // This writes through the cache without a check, so the cache may not be null.
    ResetStates();
}

NiDX9LightBinder::~NiDX9LightBinder()
{
    NiMapPosition position = m_kRecords.FirstNode();
    while (position) {
        NiLight* light = nullptr;
        NiDX9LightRecord* record = nullptr;
        m_kRecords.GetNext(position, light, record);
        // The lights are dereferenced here, so one that dies earlier must have gone through
        // RemoveLight. A link that no longer points at this record is left alone.
        if (light && light->GetRendererData() == record)
            light->SetRendererData(nullptr);
        delete record;
    }
    m_kRecords.RemoveAll();
    m_kEnabled.RemoveAll();
    if (m_pkDevice)
        m_pkDevice->Release();
}

const NiDX9LightRecord* NiDX9LightBinder::GetRecord(const NiLight* light)
{
    return light ? static_cast<const NiDX9LightRecord*>(light->GetRendererData()) : nullptr;
}

void NiDX9LightBinder::SetMaterialSources(DWORD emissive, DWORD ambient, DWORD diffuse)
{
    m_spCache->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, emissive);
    m_spCache->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, ambient);
    m_spCache->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, diffuse);
}

void NiDX9LightBinder::ResetStates()
{
    m_spCache->SetRenderState(D3DRS_AMBIENT, 0);
    m_spCache->SetRenderState(D3DRS_LIGHTING, 0);
    SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
    m_pkLastEffects = nullptr;
    m_bLastLighting = false;
    m_bLighting = false;
    // Matches no source mode, so the next lit geometry sets its material sources again.
    m_uiSource = NO_SOURCE;
}

// Picks one of three outcomes: device lighting off with an early return, lighting on with no
// lights so that only the emissive term shows, or full lighting. The early returns leave the
// remembered effect state and the enabled lights untouched, so a later lit geometry with the same
// state needs no update.
void NiDX9LightBinder::SetLighting(const DynamicEffectState* effects, const NiTexturingProperty* texturing,
                                   const NiVertexColorProperty* vertexColor)
{
    if (texturing) {
        m_uiApplyMode = texturing->GetApplyMode();
        const NiTexturingProperty::Map* base = texturing->GetBaseMap();
        // Replace mode shows the texture alone: no lighting, lights left as
        // they are.
        if (base && base->GetTexture() && m_uiApplyMode == 0) {
            m_spCache->SetRenderState(D3DRS_LIGHTING, 0);
            return;
        }
    }

    const uint32_t source = vertexColor ? vertexColor->GetSourceMode() : NiVertexColorProperty::SOURCE_IGNORE;
    const uint32_t mode = vertexColor ? vertexColor->GetLightingMode() : NiVertexColorProperty::LIGHTING_E_A_D;
    if (mode == NiVertexColorProperty::LIGHTING_E) {
        // The emissive colour comes from the material here, so device lighting must stay on to
        // show it. Clearing the flag makes UpdateLights drop all lights and set the ambient state
        // to black.
        if (source == NiVertexColorProperty::SOURCE_IGNORE || source == NiVertexColorProperty::SOURCE_AMB_DIFF) {
            m_bLighting = false;
            // Only the emissive source matters without lights. After SOURCE_AMB_DIFF it already
            // reads the material, so nothing is changed and m_uiSource still describes the device.
            if (m_uiSource == NiVertexColorProperty::SOURCE_EMISSIVE) {
                SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
                m_uiSource = NiVertexColorProperty::SOURCE_IGNORE;
            }
        } else {
            m_spCache->SetRenderState(D3DRS_LIGHTING, 0);
            return;
        }
    } else {
        if (source != m_uiSource) {
            switch (source) {
            case NiVertexColorProperty::SOURCE_IGNORE:
                SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
                break;
            case NiVertexColorProperty::SOURCE_EMISSIVE:
                SetMaterialSources(D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
                break;
            case NiVertexColorProperty::SOURCE_AMB_DIFF:
                SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR1);
                break;
            default: break;
            }
            m_uiSource = source;
        }
        m_bLighting = true;
    }

    m_spCache->SetRenderState(D3DRS_LIGHTING, 1);
    // Effect states are compared by address, so a run of geometries sharing one state walks its
    // lights once. The flag is compared too, because the same state yields no lights when lighting
    // is off.
    if (effects == m_pkLastEffects && m_bLighting == m_bLastLighting)
        return;
    UpdateLights(effects);
    m_pkLastEffects = effects;
    m_bLastLighting = m_bLighting;
}

// Works as mark and sweep: every enabled light is marked unseen, those still wanted are unmarked,
// and the rest are disabled. With lighting off or no effects nothing is unmarked, so all go out.
// Each light in m_kEnabled must have a linked record, as it is dereferenced unchecked.
void NiDX9LightBinder::UpdateLights(const DynamicEffectState* effects)
{
    for (auto* n = m_kEnabled.GetHead(); n; n = n->m_pkNext)
        const_cast<NiDX9LightRecord*>(GetRecord(n->m_element))->notSeen = true;
    float sum[3] = {0.0f, 0.0f, 0.0f};

    if (m_bLighting && effects) {
        for (NiDynamicEffect* effect : effects->GetLights()) {
            // Must come before the cast, because the list holds dynamic effects and not just
            // lights.
            if (!effect || effect->GetEffectType() > NiDynamicEffect::SPOT_LIGHT)
                continue;
            NiLight* light = static_cast<NiLight*>(effect);
            const float dimmer = light->GetDimmer();
            // Written as a negated comparison so that a NaN dimmer is skipped as well.
            if (!light->GetSwitch() || !(dimmer >= MIN_DIMMER))
                continue;
            // Ambient lights use no device light. Two with dimmer 0.5 and red 0.4 and 1.0 sum to
            // 0.7, which Channel turns into 178.
            if (light->GetEffectType() == NiDynamicEffect::AMBIENT_LIGHT) {
                const ColorRGB& c = light->GetAmbientColor();
                sum[0] += dimmer * c.r;
                sum[1] += dimmer * c.g;
                sum[2] += dimmer * c.b;
                continue;
            }
            auto* record = static_cast<NiDX9LightRecord*>(light->GetRendererData());
            if (!record) {
                record = new NiDX9LightRecord;
                record->index = light->GetIndex();
                // The link is set before BuildLightRecord runs, since that method finds the record
                // through the light.
                light->SetRendererData(record);
                m_kRecords.Store(light, record);
                BuildLightRecord(light);
                m_pkDevice->SetLight(record->index, &record->light);
            } else if (BuildLightRecord(light)) {
                m_pkDevice->SetLight(record->index, &record->light);
            }
            // The flag keeps a light from entering m_kEnabled twice while it stays on.
            if (!record->enabled) {
                m_pkDevice->LightEnable(record->index, TRUE);
                record->enabled = true;
                m_kEnabled.AddHead(light);
            }
            record->notSeen = false;
        }
    }

    // Collected first, so that the list is not changed while it is walked.
    std::vector<NiLight*> gone;
    for (auto* n = m_kEnabled.GetHead(); n; n = n->m_pkNext)
        if (GetRecord(n->m_element)->notSeen)
            gone.push_back(n->m_element);
    for (NiLight* light : gone) {
        Disable(light, static_cast<NiDX9LightRecord*>(light->GetRendererData()));
        m_kEnabled.Remove(light);
    }

    m_spCache->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(255, Channel(sum[0]), Channel(sum[1]), Channel(sum[2])));
}

// Leaves m_kEnabled alone; each caller takes the light out of the list itself.
void NiDX9LightBinder::Disable(NiLight*, NiDX9LightRecord* record)
{
    m_pkDevice->LightEnable(record->index, FALSE);
    record->enabled = false;
}

bool NiDX9LightBinder::BuildLightRecord(NiLight* light)
{
    auto* record = static_cast<NiDX9LightRecord*>(light->GetRendererData());
    if (!record || record->revision == light->GetRevision())
        return false;
    // These three describe the device slot and the running sweep, not the light's settings, so
    // they survive the wipe. Losing enabled would make UpdateLights list the light a second time.
    const uint32_t index = record->index;
    const bool enabled = record->enabled, notSeen = record->notSeen;
    *record = NiDX9LightRecord{};
    record->index = index;
    record->enabled = enabled;
    record->notSeen = notSeen;

    D3DLIGHT9& d = record->light;
    switch (light->GetEffectType()) {
    case NiDynamicEffect::DIRECTIONAL_LIGHT:
        d.Type = D3DLIGHT_DIRECTIONAL;
        d.Direction = Vector(static_cast<NiDirectionalLight*>(light)->GetWorldDirection());
        break;
    case NiDynamicEffect::POINT_LIGHT:
    case NiDynamicEffect::SPOT_LIGHT: {
        // A spot light is filled as a point light first, then its type is replaced and the cone
        // added.
        auto* point = static_cast<NiPointLight*>(light);
        d.Type = D3DLIGHT_POINT;
        d.Position = Vector(light->GetWorldTranslate());
        d.Attenuation0 = point->GetConstantAttenuation();
        d.Attenuation1 = point->GetLinearAttenuation();
        d.Attenuation2 = point->GetQuadraticAttenuation();
        d.Range = UnlimitedRange();
        if (light->GetEffectType() == NiDynamicEffect::SPOT_LIGHT) {
            auto* spot = static_cast<NiSpotLight*>(light);
            d.Type = D3DLIGHT_SPOT;
            d.Direction = Vector(spot->GetWorldDirection());
            d.Falloff = spot->GetSpotExponent();
            d.Theta = 0.0f;
            // The angle is half the cone: phi is the whole cone in radians.
            d.Phi = spot->GetSpotAngle() * NI_PI / 90.0f;
        }
        break;
    }
    default: break;
    }
    const float dimmer = light->GetDimmer();
    d.Ambient = Scaled(light->GetAmbientColor(), dimmer);
    d.Diffuse = Scaled(light->GetDiffuseColor(), dimmer);
    d.Specular = Scaled(light->GetSpecularColor(), dimmer);
    record->revision = light->GetRevision();
    return true;
}

void NiDX9LightBinder::DisableAll()
{
    while (!m_kEnabled.IsEmpty()) {
        NiLight* light = m_kEnabled.GetHead()->m_element;
        m_kEnabled.Remove(light);
        if (auto* record = static_cast<NiDX9LightRecord*>(light->GetRendererData()))
            Disable(light, record);
    }
    // Without this, the next geometry with the same effect state would skip UpdateLights and be
    // drawn with its lights still off.
    m_pkLastEffects = nullptr;
}

void NiDX9LightBinder::RemoveLight(NiLight* light)
{
    if (!light)
        return;
    auto* record = static_cast<NiDX9LightRecord*>(light->GetRendererData());
    if (!record) {
        m_kRecords.Remove(light);
        return;
    }
    Disable(light, record);
    // Both containers must drop the light before its record is deleted, because UpdateLights and
    // the destructor reach records through them.
    m_kRecords.Remove(light);
    m_kEnabled.Remove(light);
    light->SetRendererData(nullptr);
    delete record;
}

void NiDX9LightBinder::RemoveAll()
{
    // RemoveLight takes entries out of the map, so the lights are gathered before any is removed.
    std::vector<NiLight*> lights;
    NiMapPosition position = m_kRecords.FirstNode();
    while (position) {
        NiLight* light = nullptr;
        NiDX9LightRecord* record = nullptr;
        m_kRecords.GetNext(position, light, record);
        lights.push_back(light);
    }
    for (NiLight* light : lights)
        RemoveLight(light);
}
