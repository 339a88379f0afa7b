// The fixed-function light binder on the recording device: lights set once
// per effect state, dimmed and ambient lights, spot cones, lights leaving
// the state, the texturing and vertex-colour properties' effect on lighting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NiDX9LightBinder.h"
#include "NiLight.h"
#include "NiMathConstants.h"
#include "NiPixelData.h"
#include "NiRenderProperties.h"
#include "NiTexturingProperty.h"
#include "RenderState.h"
#include "StateCacheTestSupport.h"

namespace {

// Drives a light binder over a recording device and checks what reaches it. A test calls
// MakeBinder first, fills effect states through NewState and AddLight, and hands them to
// SetLighting or UpdateLights. It then compares the call log, the device's render states and the
// record attached to a light. The fixture holds references to lights and states, so the raw
// pointers its helpers return stay usable until TearDown. The binder is dropped before the lights
// and before the base fixture's own release.
class LightBinder : public fakes::StateCacheTest {
protected:
    void MakeBinder()
    {
        Make();
        m_binder = new NiDX9LightBinder(m_cache, D3D());
        // Calls made while the device, cache and binder are set up are dropped here, so the counts
        // in a test start from zero.
        Log().Clear();
    }
    void Release() override
    {
        // The binder was built on the cache and the device, so its reference goes before the base
        // class releases its part.
        m_binder = nullptr;
        StateCacheTest::Release();
    }
    void TearDown() override
    {
        // The binder goes while the lights still exist, because its destruction clears the link
        // each light has to its record. Emptying m_lights first would reverse that order.
        Release();
        m_states.clear();
        m_lights.clear();
        StateCacheTest::TearDown();
    }

    // The light is kept in m_lights as well as in the state, so it lives on if the state lets it
    // go. A null state gives a light that belongs to no state yet.
    template <class L>
    L* AddLight(DynamicEffectState* state, float dimmer = 1.0f)
    {
        L* light = new L;
        light->SetDimmer(dimmer);
        m_lights.push_back(light);
        if (state)
            state->Add(light);
        return light;
    }
    DynamicEffectState* NewState()
    {
        m_states.push_back(new DynamicEffectState);
        return m_states.back();
    }

    NiPointer<NiDX9LightBinder> m_binder;
    std::vector<NiPointer<NiLight>> m_lights;
    std::vector<NiPointer<DynamicEffectState>> m_states;
};

TEST_F(LightBinder, OneEffectStateDrawnTwiceSetsTheLightsOnce)
{
    MakeBinder();
    DynamicEffectState* state = NewState();
    NiPointLight* point = AddLight<NiPointLight>(state);
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty;
    m_binder->SetLighting(state, nullptr, colours);
    m_binder->SetLighting(state, nullptr, colours);
    EXPECT_EQ(Log().Count("SetLight("), 1u);
    EXPECT_EQ(Log().Count("LightEnable("), 1u);
    // Together with the total of one above, this shows that the single enable call was for this
    // light and switched it on.
    EXPECT_EQ(Log().Count("LightEnable(" + std::to_string(point->GetIndex()) + ", 1)"), 1u);
    EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(DeviceState(D3DRS_AMBIENT), 0xFF000000u);

    // A changed light is sent again on the next update, and only then.
    point->SetDiffuseColor({0.5f, 0.5f, 0.5f});
    // The revision is raised by hand after the colour change. The first UpdateLights then sends
    // the light and the second finds the same revision, so the total goes from 1 to 2 and not to
    // 3.
    point->IncrementRevision();
    m_binder->UpdateLights(state);
    m_binder->UpdateLights(state);
    EXPECT_EQ(Log().Count("SetLight("), 2u);
    const NiDX9LightRecord* record = NiDX9LightBinder::GetRecord(point);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->light.Type, D3DLIGHT_POINT);
    EXPECT_EQ(record->light.Diffuse.r, 0.5f);
    EXPECT_EQ(record->light.Attenuation1, 1.0f);
    // The bound lies just under the square root of FLT_MAX, about 1.844e19, so the range puts no
    // practical limit on the light.
    EXPECT_GT(record->light.Range, 1.8e19f);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(LightBinder, DimLightsAndAmbientSums)
{
    MakeBinder();
    DynamicEffectState* state = NewState();
    NiDirectionalLight* dim = AddLight<NiDirectionalLight>(state, 0.005f);
    // Had this light been counted, 1.0 * 0.005 * 255 = 1.275 would have left 1 in each colour
    // channel. The expected 0xFF000000 shows that so dim a light is skipped altogether.
    NiAmbientLight* faint = AddLight<NiAmbientLight>(state, 0.005f);
    faint->SetAmbientColor({1.0f, 1.0f, 1.0f});
    // This one has a full dimmer, so its switch alone keeps it from being enabled.
    NiDirectionalLight* off = AddLight<NiDirectionalLight>(state);
    off->SetSwitch(false);
    m_binder->SetLighting(state, nullptr, nullptr);
    EXPECT_EQ(Log().Count("LightEnable("), 0u);
    EXPECT_EQ(NiDX9LightBinder::GetRecord(dim), nullptr);
    EXPECT_EQ(DeviceState(D3DRS_AMBIENT), 0xFF000000u);

    DynamicEffectState* bright = NewState();
    // Two lights of 0.6 add up to 1.2, which must be held at 1.0 before the conversion to bytes.
    // Each channel then ends at 0xFF instead of overflowing into its neighbour.
    for (int i = 0; i < 2; ++i)
        AddLight<NiAmbientLight>(bright)->SetAmbientColor({0.6f, 0.6f, 0.6f});
    m_binder->SetLighting(bright, nullptr, nullptr);
    EXPECT_EQ(DeviceState(D3DRS_AMBIENT), 0xFFFFFFFFu);

    DynamicEffectState* half = NewState();
    // The dimmer scales the colour and the conversion cuts off the fraction: 1.0 * 0.5 * 255 =
    // 127.5 gives 0x7F, and 0.5 * 0.5 * 255 = 63.75 gives 0x3F. Rounding would give 0x80 and 0x40.
    AddLight<NiAmbientLight>(half, 0.5f)->SetAmbientColor({1.0f, 0.5f, 0.0f});
    m_binder->SetLighting(half, nullptr, nullptr);
    EXPECT_EQ(DeviceState(D3DRS_AMBIENT), 0xFF7F3F00u);
}

TEST_F(LightBinder, SpotConeIsTheWholeAngle)
{
    MakeBinder();
    DynamicEffectState* state = NewState();
    NiSpotLight* spot = AddLight<NiSpotLight>(state, 0.5f);
    spot->SetSpotAngle(45.0f);
    spot->SetSpotExponent(2.0f);
    m_binder->UpdateLights(state);  // lighting flag is off after a reset
    EXPECT_EQ(NiDX9LightBinder::GetRecord(spot), nullptr);
    m_binder->SetLighting(state, nullptr, nullptr);
    const NiDX9LightRecord* record = NiDX9LightBinder::GetRecord(spot);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->light.Type, D3DLIGHT_SPOT);
    // The engine's angle runs from the axis to the edge in degrees, while Phi is the full cone in
    // radians: 2 * 45 = 90 degrees, or pi / 2.
    EXPECT_FLOAT_EQ(record->light.Phi, NI_PI / 2.0f);
    EXPECT_EQ(record->light.Theta, 0.0f);
    EXPECT_EQ(record->light.Falloff, 2.0f);
    // The dimmer of 0.5 scales the specular colour too, but alpha stays 0.
    EXPECT_EQ(record->light.Specular.g, 0.5f);
    EXPECT_EQ(record->light.Specular.a, 0.0f);
    // The logged 2 is D3DLIGHT_SPOT. A count of one also shows that the early UpdateLights sent
    // nothing.
    EXPECT_EQ(Log().Count("SetLight(" + std::to_string(spot->GetIndex()) + ", 2)"), 1u);
}

TEST_F(LightBinder, ALightLeavingTheStateIsDisabledAndKeepsItsRecord)
{
    MakeBinder();
    DynamicEffectState* both = NewState();
    NiDirectionalLight* a = AddLight<NiDirectionalLight>(both);
    NiDirectionalLight* b = AddLight<NiDirectionalLight>(both);
    DynamicEffectState* onlyA = NewState();
    onlyA->Add(a);
    m_binder->SetLighting(both, nullptr, nullptr);
    EXPECT_EQ(m_binder->GetEnabledCount(), 2u);
    Log().Clear();
    m_binder->SetLighting(onlyA, nullptr, nullptr);
    // Comparing the whole log proves that just the difference between the two states is sent: the
    // light they share stays on without a call.
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"LightEnable(" + std::to_string(b->GetIndex()) + ", 0)"});
    EXPECT_EQ(m_binder->GetEnabledCount(), 1u);
    ASSERT_NE(NiDX9LightBinder::GetRecord(b), nullptr);
    EXPECT_FALSE(NiDX9LightBinder::GetRecord(b)->enabled);

    // Coming back needs no new record, only enabling.
    Log().Clear();
    m_binder->SetLighting(both, nullptr, nullptr);
    // The device keeps a disabled light's settings under its index, so an unchanged light needs no
    // second SetLight.
    EXPECT_EQ(Log().Count("SetLight("), 0u);
    EXPECT_EQ(Log().Count("LightEnable(" + std::to_string(b->GetIndex()) + ", 1)"), 1u);

    // A frame start disables everything and forgets the state.
    m_binder->DisableAll();
    EXPECT_EQ(m_binder->GetEnabledCount(), 0u);
    Log().Clear();
    m_binder->SetLighting(both, nullptr, nullptr);
    // The same state was current before DisableAll, so two enables here mean the binder did not
    // take it for already applied.
    EXPECT_EQ(Log().Count("LightEnable("), 2u);

    // Removing a light disables it and frees its record.
    m_binder->RemoveLight(a);
    EXPECT_EQ(NiDX9LightBinder::GetRecord(a), nullptr);
    EXPECT_EQ(m_binder->GetEnabledCount(), 1u);
    m_binder->RemoveAll();
    EXPECT_EQ(NiDX9LightBinder::GetRecord(b), nullptr);
    EXPECT_EQ(m_binder->GetEnabledCount(), 0u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(LightBinder, ReplaceModeTextureTurnsLightingOffAndLeavesTheLights)
{
    MakeBinder();
    DynamicEffectState* state = NewState();
    AddLight<NiDirectionalLight>(state);
    DynamicEffectState* other = NewState();
    NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, PixelFormat::RGBA32());
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty(pixels);
    m_binder->SetLighting(state, texturing, nullptr);
    EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 1u);  // apply mode 2: modulate

    texturing->SetApplyMode(0);
    Log().Clear();
    // The empty state is passed on purpose. Had the binder gone on to compare lights, it would
    // have disabled the directional light; the single log line (137 is D3DRS_LIGHTING) and the
    // count of 1 show that it stopped before that.
    m_binder->SetLighting(other, texturing, nullptr);
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"SetRenderState(137, 0)"});
    EXPECT_EQ(m_binder->GetEnabledCount(), 1u);

    // Without a texture the mode does not matter.
    NiPointer<NiTexturingProperty> bare = new NiTexturingProperty;
    bare->SetApplyMode(0);
    m_binder->SetLighting(state, bare, nullptr);
    EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 1u);
}

TEST_F(LightBinder, VertexColoursChooseMaterialSources)
{
    MakeBinder();
    DynamicEffectState* state = NewState();
    NiPointer<NiVertexColorProperty> v = new NiVertexColorProperty;
    struct Row {
        NiVertexColorProperty::LightingMode mode;
        NiVertexColorProperty::SourceVertexMode source;
        DWORD emissive, ambient, diffuse, lighting;
        // The binder's flag is separate from the device's lighting state. In the emissive-only
        // rows the device still has lighting on while the flag is false.
        bool flag;
    };
    const Row rows[] = {
        {NiVertexColorProperty::LIGHTING_E_A_D, NiVertexColorProperty::SOURCE_EMISSIVE, 1, 0, 0, 1, true},
        {NiVertexColorProperty::LIGHTING_E_A_D, NiVertexColorProperty::SOURCE_AMB_DIFF, 0, 1, 1, 1, true},
        {NiVertexColorProperty::LIGHTING_E_A_D, NiVertexColorProperty::SOURCE_EMISSIVE, 1, 0, 0, 1, true},
        // Emissive only: the sources go back to the material, no lights.
        {NiVertexColorProperty::LIGHTING_E, NiVertexColorProperty::SOURCE_IGNORE, 0, 0, 0, 1, false},
        {NiVertexColorProperty::LIGHTING_E, NiVertexColorProperty::SOURCE_AMB_DIFF, 0, 0, 0, 1, false},
    };
    // The rows share one binder and run in order, so each also tests the change from the row
    // before. The third repeats the first to show the sources switching back from ambient and
    // diffuse to emissive.
    for (const Row& row : rows) {
        v->SetLightingMode(row.mode);
        v->SetSourceMode(row.source);
        m_binder->SetLighting(state, nullptr, v);
        EXPECT_EQ(DeviceState(D3DRS_EMISSIVEMATERIALSOURCE), row.emissive) << row.mode << row.source;
        EXPECT_EQ(DeviceState(D3DRS_AMBIENTMATERIALSOURCE), row.ambient) << row.mode << row.source;
        EXPECT_EQ(DeviceState(D3DRS_DIFFUSEMATERIALSOURCE), row.diffuse) << row.mode << row.source;
        EXPECT_EQ(DeviceState(D3DRS_LIGHTING), row.lighting);
        EXPECT_EQ(m_binder->GetLightingFlag(), row.flag);
    }
    // Emissive-only with emissive vertex colours: lighting off, nothing else.
    v->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    v->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    Log().Clear();
    m_binder->SetLighting(state, nullptr, v);
    // The last row left the sources on the material. A lone call therefore shows that the emissive
    // source is not moved to the vertex colour here.
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"SetRenderState(137, 0)"});

    m_binder->ResetStates();
    EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(DeviceState(D3DRS_AMBIENT), 0u);
}

TEST_F(LightBinder, DestroyingTheBinderClearsEveryLightsLink)
{
    MakeBinder();
    DynamicEffectState* state = NewState();
    NiPointLight* a = AddLight<NiPointLight>(state);
    NiSpotLight* b = AddLight<NiSpotLight>(state);
    m_binder->SetLighting(state, nullptr, nullptr);
    ASSERT_NE(NiDX9LightBinder::GetRecord(a), nullptr);
    Log().Clear();
    m_binder = nullptr;
    // GetRecord is static and the fixture still holds the lights, so both can be asked after the
    // binder has gone. A null result means the link was cleared, not left pointing at a freed
    // record.
    EXPECT_EQ(NiDX9LightBinder::GetRecord(a), nullptr);
    EXPECT_EQ(NiDX9LightBinder::GetRecord(b), nullptr);
    EXPECT_TRUE(Log().Lines().empty());
}

}  // namespace
