// The fixed-function lights: one device light per engine light, enabled and
// disabled as the lights reaching the drawn geometry change, the ambient
// lights summed into the ambient state, and the lighting and material-source
// states set from the geometry's texturing and vertex-colour properties.
#pragma once

#include <cstdint>

#include "NiKeyedMap.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiTPointerList.h"
#include "platform/d3d9/D3D9.h"

class DynamicEffectState;
class NiLight;
class NiTexturingProperty;
class NiVertexColorProperty;
class RenderStateCacheBase;

// The device's copy of one light, linked from the light's renderer data.
struct NiDX9LightRecord {
    D3DLIGHT9 light{};
    uint32_t revision = 0;
    uint32_t index = 0;  // the device light: the light's own index
    bool notSeen = false;
    bool enabled = false;
};

class NiDX9LightBinder : public NiRefObject {
public:
    // Takes one reference on each; starts with its states reset.
    NiDX9LightBinder(RenderStateCacheBase* cache, IDirect3DDevice9* device);
    // Frees every record and clears each light's link; no device calls.
    ~NiDX9LightBinder() override;
    NiDX9LightBinder(const NiDX9LightBinder&) = delete;
    NiDX9LightBinder& operator=(const NiDX9LightBinder&) = delete;

    // Ambient 0, lighting off, material sources 0; forgets what was handled.
    void ResetStates();
    // Per geometry, before drawing. Null properties count as the defaults.
    void SetLighting(const DynamicEffectState* effects, const NiTexturingProperty* texturing,
                     const NiVertexColorProperty* vertexColor);
    void UpdateLights(const DynamicEffectState* effects);
    // Disables every enabled light and forgets the last effect state.
    void DisableAll();
    // For a light being destroyed, and after a device reset.
    void RemoveLight(NiLight* light);
    void RemoveAll();
    // Refreshes the light's record; false when its revision is unchanged.
    bool BuildLightRecord(NiLight* light);

    static const NiDX9LightRecord* GetRecord(const NiLight* light);
    uint32_t GetEnabledCount() const { return m_kEnabled.GetSize(); }
    bool GetLightingFlag() const { return m_bLighting; }

private:
    static constexpr uint32_t NO_SOURCE = 0xFFFFFFFF;

    void SetMaterialSources(DWORD emissive, DWORD ambient, DWORD diffuse);
    void Disable(NiLight* light, NiDX9LightRecord* record);

    NiKeyedMap<NiLight*, NiDX9LightRecord*> m_kRecords;
    NiTPointerList<NiLight*> m_kEnabled;
    IDirect3DDevice9* m_pkDevice;
    NiPointer<RenderStateCacheBase> m_spCache;
    const DynamicEffectState* m_pkLastEffects = nullptr;
    bool m_bLastLighting = false;
    uint32_t m_uiApplyMode = 0;
    bool m_bLighting = false;
    uint32_t m_uiSource = NO_SOURCE;
};
