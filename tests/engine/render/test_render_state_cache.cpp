// The render-state cache on the recording device: filtering of unchanged
// states, save and restore, vertex formats and shaders, the translation of
// render properties, the start-up states and states past the tables.
#include <gtest/gtest.h>

#include "FakeDebug.h"
#include "NiRenderProperties.h"
#include "NiTransform.h"
#include "RenderState.h"
#include "ShaderConstantRegisters.h"
#include "StateCacheTestSupport.h"

using fakes::AsFloat;

namespace {

// Checks the render-state cache from three sides: the calls logged by the recording device, the
// values that device holds and the values the cache reports. A test calls Make first, with a
// device profile or creation flags where the outcome depends on them, then drives m_cache directly
// or through render properties. The log shows which calls were filtered out, and reading the
// device back shows that engine values were translated correctly. Log lines carry Direct3D's
// numeric state codes. Where the error count is checked, zero means the device accepted what it
// was sent.
class RenderStateCache : public fakes::StateCacheTest {};

TEST_F(RenderStateCache, UnchangedValuesMakeNoDeviceCall)
{
    Make();
    m_cache->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
    m_cache->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
    // State 60 is D3DRS_TEXTUREFACTOR. The prefix leaves the value open, so a second call with any
    // other value would be counted too.
    EXPECT_EQ(Log().Count("SetRenderState(60, "), 1u);
    EXPECT_EQ(m_cache->GetRenderState(D3DRS_TEXTUREFACTOR), 0x12345678u);

    m_cache->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_cache->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    EXPECT_EQ(Log().Count("SetTextureStageState(1, 1, "), 1u);

    // Engine sampler state 4 is the device's magnification filter (5).
    m_cache->SetSamplerState(2, 4, D3DTEXF_LINEAR);
    m_cache->SetSamplerState(2, 4, D3DTEXF_LINEAR);
    // The last 2 is D3DTEXF_LINEAR, which passes through unchanged; just the state number is
    // translated.
    EXPECT_EQ(Log().Count("SetSamplerState(2, 5, 2)"), 1u);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    m_cache->SetTexture(0, texture);
    m_cache->SetTexture(0, texture);
    // Filtering works per stage: the repeat on stage 0 is dropped, but the same texture on stage 3
    // is new there, which makes two calls.
    m_cache->SetTexture(3, texture);
    EXPECT_EQ(Log().Count("SetTexture("), 2u);
    // Clearing takes it off every stage, on the device too.
    m_cache->ClearTexture(texture);
    EXPECT_EQ(Log().Count("SetTexture(0, null)"), 1u);
    EXPECT_EQ(Log().Count("SetTexture(3, null)"), 1u);
    EXPECT_EQ(m_cache->GetTexture(3), nullptr);
    // The test gives up its reference after ClearTexture. If the cache still held the pointer, it
    // could later mistake a new texture at the same address for this one and skip the call.
    texture->Release();
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(RenderStateCache, SaveThenRestoreGivesTheDeviceTheOldValue)
{
    Make();
    // The third argument saves the value being replaced, here D3DCULL_CW, and the restore below
    // brings that back.
    m_cache->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE, true);
    EXPECT_EQ(DeviceState(D3DRS_CULLMODE), D3DCULL_NONE);
    m_cache->RestoreRenderState(D3DRS_CULLMODE);
    EXPECT_EQ(DeviceState(D3DRS_CULLMODE), D3DCULL_CW);
    EXPECT_EQ(m_cache->GetRenderState(D3DRS_CULLMODE), D3DCULL_CW);

    m_cache->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2, true);
    // State 0 is the engine's number for the U address mode. The check below reads
    // D3DSAMP_ADDRESSU, so save and restore must both go through the translation.
    m_cache->SetSamplerState(0, 0, D3DTADDRESS_CLAMP, true);
    m_cache->RestoreTextureStageState(0, D3DTSS_COLOROP);
    m_cache->RestoreSamplerState(0, 0);
    DWORD op = 0, address = 0;
    D3D()->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    D3D()->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(op, D3DTOP_MODULATE);
    EXPECT_EQ(address, D3DTADDRESS_WRAP);

    // A restore of everything touches only what changed since the save.
    m_cache->SaveRenderStates();
    m_cache->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // Cleared after the change, so that the log holds the restore alone. Its one line sets state
    // 8, D3DRS_FILLMODE, back to 3, D3DFILL_SOLID.
    Log().Clear();
    m_cache->RestoreRenderStates();
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"SetRenderState(8, 3)"});
}

TEST_F(RenderStateCache, NumbersPastTheTablesAreIgnored)
{
    Make();
    // The capture has to exist before the calls below, because their messages are checked at the
    // end.
    fakes::DebugOutput debug;
    m_cache->SetRenderState(256, 1);
    // With the save flag set, a bad number has to be stopped before the saved value is written as
    // well as before the current one.
    m_cache->SetRenderState(0xFFFFFFFF, 1, true);
    m_cache->RestoreRenderState(300);
    m_cache->SetTextureStageState(16, D3DTSS_COLOROP, 1);
    m_cache->SetTextureStageState(0, 33, 1);
    m_cache->SetSamplerState(16, 0, 1);
    m_cache->SetSamplerState(0, 17, 1);
    m_cache->RestoreSamplerState(0, 40);
    m_cache->SetTexture(16, nullptr);
    EXPECT_TRUE(Log().Lines().empty());
    // Reading outside the tables gives 0. A caller can't tell this from a state that really holds
    // 0.
    EXPECT_EQ(m_cache->GetRenderState(256), 0u);
    EXPECT_EQ(m_cache->GetTextureStageState(0, 33), 0u);
    EXPECT_EQ(m_cache->GetSamplerState(16, 0), 0u);
    EXPECT_NE(debug.Text().find("render state 256 ignored"), std::string::npos);
    EXPECT_NE(debug.Text().find("sampler 0 state 17 ignored"), std::string::npos);
}

TEST_F(RenderStateCache, FormatsAndDeclarations)
{
    Make();
    // A format of 0 stands for no fixed format, so nothing is sent for it.
    m_cache->SetFVF(0);
    EXPECT_EQ(Log().Count("SetFVF"), 0u);
    m_cache->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    m_cache->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    EXPECT_EQ(Log().Count("SetFVF"), 1u);

    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(D3D()->CreateVertexDeclaration(elements, &decl), D3D_OK);
    m_cache->SetVertexDeclaration(decl, true);
    m_cache->SetVertexDeclaration(decl);
    EXPECT_EQ(Log().Count("SetVertexDeclaration(declaration)"), 1u);
    // A format and a declaration exclude each other, so setting one clears the cache's value for
    // the other. Without that, the SetFVF below would look unchanged and be filtered out while the
    // device still used the declaration.
    EXPECT_EQ(m_cache->GetFVF(), 0u);
    EXPECT_EQ(m_cache->GetVertexDeclaration(), decl);

    // The same format after a declaration must reach the device again.
    m_cache->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    EXPECT_EQ(Log().Count("SetFVF"), 2u);
    EXPECT_EQ(m_cache->GetVertexDeclaration(), nullptr);

    // Save and restore: the format, then the declaration.
    m_cache->SetVertexDeclaration(decl);
    m_cache->SaveVertexFormat();
    m_cache->SetFVF(D3DFVF_XYZRHW);
    Log().Clear();
    m_cache->RestoreVertexFormat();
    // The 0x12 is D3DFVF_XYZ (0x002) with D3DFVF_NORMAL (0x010). The order matters because SetFVF
    // replaces the device's current declaration: sent the other way round, the declaration would
    // be lost.
    EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"SetFVF(0x12)", "SetVertexDeclaration(declaration)"}));

    // The cache and the device let go of the declaration before the test releases its reference.
    m_cache->ClearVertexDeclaration(decl);
    EXPECT_EQ(Log().Count("SetVertexDeclaration(null)"), 1u);
    decl->Release();

    m_cache->SetFVF(D3DFVF_XYZRHW);
    m_cache->ClearFVF(D3DFVF_XYZRHW);
    // Clearing the current format falls back to plain D3DFVF_XYZ, not to 0.
    EXPECT_EQ(m_cache->GetFVF(), D3DFVF_XYZ);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(RenderStateCache, ShadersRestoreAndClear)
{
    Make({platform::d3d9::RichProfile(), {}});
    // A restore before any save gives the device no shader rather than the
    // marker the cache starts with.
    m_cache->RestorePixelShader();
    m_cache->RestoreVertexShader();
    EXPECT_EQ(Log().Count("SetPixelShader(null)"), 1u);
    EXPECT_EQ(Log().Count("SetVertexShader(null)"), 1u);
    m_cache->RestoreVertexFormat();  // no declaration was saved: nothing to set
    EXPECT_EQ(Log().Count("SetVertexDeclaration"), 0u);

    // The smallest token stream for a pixel shader: the version and the end token.
    const DWORD tokens[] = {D3DPS_VERSION(2, 0), 0x0000FFFF};
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(D3D()->CreatePixelShader(tokens, &shader), D3D_OK);
    Log().Clear();
    // The save flag stores the shader in use before this call, which is none, so the restore below
    // sends null.
    m_cache->SetPixelShader(shader, true);
    m_cache->SetPixelShader(shader);
    EXPECT_EQ(Log().Count("SetPixelShader(shader)"), 1u);
    m_cache->RestorePixelShader();
    EXPECT_EQ(m_cache->GetPixelShader(), nullptr);
    m_cache->SetPixelShader(shader);
    m_cache->ClearPixelShader(shader);
    EXPECT_EQ(m_cache->GetPixelShader(), nullptr);
    // One null comes from the restore and one from the clear. The log was emptied after the
    // restores at the top of the test, so those are not counted.
    EXPECT_EQ(Log().Count("SetPixelShader(null)"), 2u);
    shader->Release();
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(RenderStateCache, SoftwareVertexProcessingOnlyOnMixedDevices)
{
    Make({}, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    m_cache->SetSoftwareVertexProcessing(true);
    EXPECT_FALSE(m_cache->GetSoftwareVertexProcessing());
    EXPECT_EQ(Log().Count("SetSoftwareVertexProcessing"), 0u);
    // The device and cache are released so that Make can build another pair with other creation
    // flags in the same test.
    Release();

    Make({}, D3DCREATE_MIXED_VERTEXPROCESSING);
    m_cache->SetSoftwareVertexProcessing(true);
    m_cache->SetSoftwareVertexProcessing(true);
    EXPECT_TRUE(m_cache->GetSoftwareVertexProcessing());
    // The whole log is compared: the repeated request adds nothing, and the switch to software
    // processing also takes the vertex shader off the device.
    EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"SetSoftwareVertexProcessing(1)", "SetVertexShader(null)"}));
    Release();

    Make({}, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    // On a purely software device the cache reports true without having been asked.
    EXPECT_TRUE(m_cache->GetSoftwareVertexProcessing());
}

TEST_F(RenderStateCache, AlphaProperty)
{
    Make();
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    // 0xED is binary 1110 1101. Bit 0 turns blending on, bits 1 to 4 give source function 6, bits
    // 5 to 8 give destination function 7, and bit 9, the alpha test, is clear. The engine's 6 and
    // 7 become Direct3D's 5 (source alpha) and 6 (inverse source alpha).
    alpha->SetFlags(0xED);
    m_cache->ApplyAlpha(alpha);
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), 5u);
    EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), 6u);
    EXPECT_EQ(DeviceState(D3DRS_ALPHATESTENABLE), 0u);

    // Testing on, GREATER, reference 128; blending off.
    alpha->SetFlags(0x0200 | (4 << 10));
    alpha->SetTestRef(128);
    m_cache->ApplyAlpha(alpha);
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(DeviceState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_ALPHAFUNC), D3DCMP_GREATER);
    EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 128u);

    // Blend functions past the table (from a damaged file) set nothing.
    alpha->SetFlags(0x0001 | (15 << 1) | (12 << 5));
    m_cache->ApplyAlpha(alpha);
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), 5u);
    EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), 6u);

    m_cache->ApplyDefaultAlpha();
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(RenderStateCache, FogProperty)
{
    Make();
    NiPointer<NiFogProperty> fog = new NiFogProperty;
    fog->SetFog(true);
    fog->SetDepth(1.0f);
    fog->SetFogColor({1.0f, 0.5f, 0.0f});
    m_cache->SetCameraNearFar(1.0f, 1000.0f);
    m_cache->SetMaxFogValue(1.0f);
    m_cache->ApplyFog(fog);
    EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 1u);
    // Fog distances travel as the bits of a float inside a DWORD, so they are converted back
    // before comparing.
    EXPECT_EQ(AsFloat(DeviceState(D3DRS_FOGSTART)), 1.0f);
    EXPECT_EQ(AsFloat(DeviceState(D3DRS_FOGEND)), 1000.0f);
    // The density is one over the camera range: 1 / (1000 - 1).
    EXPECT_EQ(AsFloat(DeviceState(D3DRS_FOGDENSITY)), 1.0f / 999.0f);
    // The green value 0.5 * 255 = 127.5 is cut to 0x7F, not rounded up.
    EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), 0xFFFF7F00u);
    EXPECT_EQ(DeviceState(D3DRS_RANGEFOGENABLE), 0u);

    m_cache->SetMaxFogValue(0.5f);
    m_cache->ApplyFog(fog);
    // The end is the near distance plus the range divided by the maximum: 1 + 999 / 0.5 = 1999. At
    // the far plane, 1000, linear fog has then covered 999 of 1998, which is the half asked for.
    EXPECT_EQ(AsFloat(DeviceState(D3DRS_FOGEND)), 1999.0f);

    // A maximum not above 0 is kept just above it.
    m_cache->SetMaxFogValue(0.0f);
    // The range is divided by this value, so a maximum of 0 would leave no finite end distance.
    EXPECT_EQ(m_cache->GetMaxFogValue(), 0.00001f);

    fog->SetFogFunction(NiFogProperty::FOG_RANGE_SQ);
    m_cache->ApplyFog(fog);
    EXPECT_EQ(DeviceState(D3DRS_RANGEFOGENABLE), 1u);
    fog->SetFogFunction(NiFogProperty::FOG_VERTEX_ALPHA);
    m_cache->ApplyFog(fog);
    // The property's fog switch is still on here; choosing vertex alpha is enough to turn the
    // device's fog off.
    EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 0u);
    fog->SetFog(false);
    // The function goes back to linear, so the switch alone accounts for fog being off in the last
    // check.
    fog->SetFogFunction(NiFogProperty::FOG_Z_LINEAR);
    m_cache->ApplyFog(fog);
    EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 0u);
}

TEST_F(RenderStateCache, StencilSetsTheCullModeFromDrawModeAndSwap)
{
    Make();
    NiPointer<NiStencilProperty> stencil = new NiStencilProperty;
    struct Row {
        NiStencilProperty::DrawMode mode;
        bool swap;
        DWORD cull;
    };
    // A left-right swap mirrors the picture and so reverses the winding of its triangles, which is
    // why the culled side flips with it. Drawing both sides culls nothing either way.
    const Row rows[] = {
        {NiStencilProperty::DRAW_CCW_OR_BOTH, false, D3DCULL_CW}, {NiStencilProperty::DRAW_CCW_OR_BOTH, true, D3DCULL_CCW},
        {NiStencilProperty::DRAW_CW, false, D3DCULL_CCW},         {NiStencilProperty::DRAW_CW, true, D3DCULL_CW},
        {NiStencilProperty::DRAW_BOTH, false, D3DCULL_NONE},      {NiStencilProperty::DRAW_BOTH, true, D3DCULL_NONE},
    };
    for (const Row& row : rows) {
        stencil->SetDrawMode(row.mode);
        m_cache->SetLeftRightSwap(row.swap);
        m_cache->ApplyStencil(stencil);
        EXPECT_EQ(DeviceState(D3DRS_CULLMODE), row.cull) << row.mode << " " << row.swap;
    }
    // The cull mode was set in each row although stencilling stayed off, so ApplyStencil matters
    // even for a property with its stencil disabled.
    EXPECT_EQ(DeviceState(D3DRS_STENCILENABLE), 0u);

    stencil->SetStencilOn(true);
    stencil->SetStencilFunction(NiStencilProperty::TEST_EQUAL);
    stencil->SetStencilReference(3);
    stencil->SetStencilPassAction(NiStencilProperty::ACTION_INVERT);
    m_cache->ApplyStencil(stencil);
    EXPECT_EQ(DeviceState(D3DRS_STENCILENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_STENCILFUNC), D3DCMP_EQUAL);
    EXPECT_EQ(DeviceState(D3DRS_STENCILREF), 3u);
    EXPECT_EQ(DeviceState(D3DRS_STENCILPASS), D3DSTENCILOP_INVERT);
    // The fail action was not touched and comes through as the property's default, keep.
    EXPECT_EQ(DeviceState(D3DRS_STENCILFAIL), D3DSTENCILOP_KEEP);
}

TEST_F(RenderStateCache, SwitchAndDepthProperties)
{
    Make({platform::d3d9::RichProfile(), {}});
    NiPointer<RenderPropertySet> set = new RenderPropertySet;
    NiPointer<NiWireframeProperty> wire = new NiWireframeProperty;
    wire->SetWireframe(true);
    NiPointer<NiShadeProperty> shade = new NiShadeProperty;
    shade->SetSmooth(false);
    NiPointer<NiDitherProperty> dither = new NiDitherProperty;
    dither->SetDithering(true);
    NiPointer<NiSpecularProperty> specular = new NiSpecularProperty;
    specular->SetSpecular(true);
    NiPointer<NiZBufferProperty> depth = new NiZBufferProperty;
    depth->SetTestFunction(NiZBufferProperty::TEST_GREATER);
    for (NiProperty* p : {(NiProperty*)wire, (NiProperty*)shade, (NiProperty*)dither, (NiProperty*)specular,
                          (NiProperty*)depth.Get()})
        set->StoreProperty(p);
    // Applies the set in one call, unlike the tests that apply a single property. The states below
    // were not set directly, so they show that each stored property was found and translated.
    m_cache->UpdateRenderState(set);
    EXPECT_EQ(DeviceState(D3DRS_FILLMODE), D3DFILL_WIREFRAME);
    EXPECT_EQ(DeviceState(D3DRS_SHADEMODE), D3DSHADE_FLAT);
    EXPECT_EQ(DeviceState(D3DRS_DITHERENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(DeviceState(D3DRS_ZFUNC), D3DCMP_GREATER);
    EXPECT_EQ(DeviceState(D3DRS_ZWRITEENABLE), 1u);

    // W-based depth only where the device has it.
    m_cache->SetUseWBuffer(true);
    EXPECT_TRUE(m_cache->GetUseWBuffer());
    m_cache->ApplyZBuffer(depth);
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), D3DZB_USEW);
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(false);
    m_cache->ApplyZBuffer(depth);
    // With both testing and writing off, the depth buffer is disabled even though the W-buffer
    // request still stands.
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), D3DZB_FALSE);
    EXPECT_EQ(DeviceState(D3DRS_ZWRITEENABLE), 0u);

    m_cache->SetVertexBlend(3);
    // Blending three matrices needs two stored weights, since Direct3D takes the last as 1 minus
    // the sum of the others.
    EXPECT_EQ(DeviceState(D3DRS_VERTEXBLEND), D3DVBF_2WEIGHTS);
    set = nullptr;
    // The default material is shared and outlives this test, so a record the cache made for it
    // must not stay attached.
    m_cache->PurgeMaterial(static_cast<NiMaterialProperty*>(NiProperty::GetDefault(NiProperty::MATERIAL)));
}

TEST_F(RenderStateCache, NormalizeFromScale)
{
    Make();
    struct Row {
        float scale;
        bool request, boneScale;
        DWORD normalize;
    };
    // A scale near 1 leaves normals close enough to unit length: 1.005 and 0.99 need no
    // normalizing, while 1.02 and 0.5 do. In the second and third rows the request or the bone
    // flag turns it on for the same 1.005.
    const Row rows[] = {
        {1.005f, false, false, 0}, {1.005f, true, false, 1}, {1.005f, false, true, 1},
        {0.99f, false, false, 0},  {1.02f, false, false, 1}, {0.5f, false, false, 1},
    };
    for (const Row& row : rows) {
        NiTransform t;
        t.SetIdentity();
        t.m_fScale = row.scale;
        // Both flags are set before SetNormalizeFromScale, which combines them with the scale to
        // decide.
        m_cache->SetNormalizeRequest(row.request);
        m_cache->SetBoneScaleFlag(row.boneScale);
        m_cache->SetNormalizeFromScale(t);
        EXPECT_EQ(DeviceState(D3DRS_NORMALIZENORMALS), row.normalize) << row.scale;
    }
}

TEST_F(RenderStateCache, MaterialGoesToTheDeviceOnlyWhenItChanged)
{
    Make();
    NiPointer<NiMaterialProperty> a = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> b = new NiMaterialProperty;
    a->SetDiffuseColor({1.0f, 0.0f, 0.0f});
    a->SetAlpha(0.5f);
    m_cache->ApplyMaterial(a);
    m_cache->ApplyMaterial(a);
    EXPECT_EQ(Log().Count("SetMaterial"), 1u);
    const D3DMaterialRecord* record = m_cache->GetCurrentMaterial();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->material.Diffuse.r, 1.0f);
    // Direct3D materials have no separate opacity, so the property's alpha travels in the diffuse
    // colour.
    EXPECT_EQ(record->material.Diffuse.a, 0.5f);
    EXPECT_EQ(record->material.Power, 4.0f);

    a->SetShineness(10.0f);
    m_cache->ApplyMaterial(a);
    EXPECT_EQ(Log().Count("SetMaterial"), 2u);
    m_cache->ApplyMaterial(b);
    m_cache->ApplyMaterial(a);
    // Applying b and then a makes two more calls although neither has changed, because the
    // comparison is with the material set last.
    EXPECT_EQ(Log().Count("SetMaterial"), 4u);

    // Purging the current record forgets it; the next apply rebuilds.
    m_cache->PurgeMaterial(a);
    EXPECT_EQ(a->GetRendererData(), nullptr);
    EXPECT_EQ(m_cache->GetCurrentMaterial(), nullptr);
    m_cache->ApplyMaterial(a);
    EXPECT_EQ(Log().Count("SetMaterial"), 5u);
    // The records are purged while the cache and both properties still exist.
    m_cache->PurgeMaterial(a);
    m_cache->PurgeMaterial(b);
}

TEST_F(RenderStateCache, DefaultStatesReachTheDevice)
{
    Make({}, D3DCREATE_HARDWARE_VERTEXPROCESSING, false);
    // Called here by the test itself, and the log is not cleared afterwards, so the counts further
    // down cover the start-up calls.
    m_cache->InitDefaultStates();
    // Every state the cache sets is one the device knows.
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(DeviceState(D3DRS_CULLMODE), D3DCULL_CW);
    EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(DeviceState(D3DRS_ZFUNC), D3DCMP_ALWAYS);
    EXPECT_EQ(DeviceState(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(DeviceState(D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(DeviceState(D3DRS_FOGVERTEXMODE), D3DFOG_LINEAR);
    EXPECT_EQ(DeviceState(D3DRS_FOGTABLEMODE), D3DFOG_NONE);  // no table fog on this device
    EXPECT_EQ(DeviceState(D3DRS_NORMALIZENORMALS), 1u);
    EXPECT_EQ(DeviceState(D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    // The saved values are the documented defaults.
    m_cache->RestoreRenderState(D3DRS_CULLMODE);
    // Start-up fills the current and the saved values differently: the cull mode in use is
    // clockwise, but restoring without an earlier save gives counter-clockwise.
    EXPECT_EQ(DeviceState(D3DRS_CULLMODE), D3DCULL_CCW);

    DWORD v = 0;
    D3D()->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_DISABLE);
    D3D()->GetTextureStageState(5, D3DTSS_TEXCOORDINDEX, &v);
    // Each stage reads its own coordinate set by default, so stage 5 holds 5.
    EXPECT_EQ(v, 5u);
    D3D()->GetSamplerState(7, D3DSAMP_DMAPOFFSET, &v);
    EXPECT_EQ(v, 256u);
    // The engine's sampler state 12 is the device's D3DSAMP_DMAPOFFSET.
    EXPECT_EQ(m_cache->GetSamplerState(7, 12), 256u);
    // Sampler values are sent even where the cache held the same value.
    EXPECT_EQ(Log().Count("SetSamplerState(0, 1, 1)"), 1u);
    EXPECT_EQ(Log().Count("SetTextureStageState(7, "), 17u);
    // Stage 7 gets its start-up states and stage 8 gets none, so the defaults end with the eighth
    // stage.
    EXPECT_EQ(Log().Count("SetTextureStageState(8, "), 0u);

    DWORD u = 0, mip = 0, mag = 0, min = 0;
    // Clamp mode 1 clamps U and wraps V. Mode 4 is past the table and is reported by the return
    // value, as filter mode 6 is below.
    EXPECT_TRUE(m_cache->GetClampAddress(1, u, v));
    EXPECT_EQ(u, D3DTADDRESS_CLAMP);
    EXPECT_EQ(v, D3DTADDRESS_WRAP);
    EXPECT_FALSE(m_cache->GetClampAddress(4, u, v));
    EXPECT_TRUE(m_cache->GetFilterModes(5, min, mag, mip));
    EXPECT_EQ(mip, D3DTEXF_POINT);
    EXPECT_FALSE(m_cache->GetFilterModes(6, min, mag, mip));
    EXPECT_EQ(m_cache->GetProjectedTextureFlags(), D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
}

TEST_F(RenderStateCache, CapabilityFlags)
{
    platform::d3d9::Profile profile = platform::d3d9::RichProfile();
    // The capabilities are added before Make, since the cache takes its flags from the device it
    // is built on.
    profile.caps.RasterCaps |= D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG;
    profile.caps.TextureAddressCaps |= D3DPTADDRESSCAPS_INDEPENDENTUV;
    Make({profile, {}});
    const uint32_t f = m_cache->GetFlags();
    // The six flags fill the lowest six bits, so 0x3F means that each of them is set.
    EXPECT_EQ(f & (RenderStateCacheBase::TABLE_FOG | RenderStateCacheBase::WBUFFER | RenderStateCacheBase::INDEPENDENT_UV |
                   RenderStateCacheBase::APPLY_DEFAULTS | RenderStateCacheBase::DEPTH_TEST | RenderStateCacheBase::STENCIL),
              0x3Fu);
    // With table fog available the mode is linear; the start-up test, on a device without it, gets
    // D3DFOG_NONE.
    EXPECT_EQ(DeviceState(D3DRS_FOGTABLEMODE), D3DFOG_LINEAR);
    EXPECT_NE(m_cache->GetConstantRegisters(), nullptr);
}

}  // namespace
