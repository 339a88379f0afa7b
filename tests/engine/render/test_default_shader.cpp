// The default shader's pass layout as a table: texturing, alpha, fog and
// texture effects in, the passes out with their blending and the colour
// and alpha operations of every stage.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "NiD3DDefaultShader.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiTextureEffect.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "RenderState.h"
#include "ShaderTestSupport.h"

namespace {

using Map = NiTexturingProperty::Map;

// What a test object carries.
struct Input {
    // The rows below use 0 for replace and 2 for modulate.
    uint32_t applyMode = 2;
    std::vector<std::string> maps;  // "base", "dark", "detail", "gloss", "glow", "bump", "decal0", ...
    bool alphaBlend = false;        // source alpha, inverse source alpha
    bool fog = false;
    // Build makes this many effects of each kind, tagged "cl", "ul", "cs" and "us" plus an index
    // from 0.
    uint32_t clippedLights = 0, unclippedLights = 0, clippedShadows = 0, unclippedShadows = 0;
    bool environment = false;
    // When false, a decal gets a pass of its own instead of a stage in the first pass.
    bool canBlendTextureAlpha = true;
    // The colour operation of the bump stage; 1 (DISABLE) leaves that stage out.
    DWORD bumpOp = 23;
};

// Turns an Input into engine objects, lets a new default shader lay out its passes and prints
// these as text that a test compares. Textures are known by tag, so the text names them without
// depending on addresses. The last shader and its fog flags stay in the fixture for closer checks
// after Build returns.
class DefaultShader : public fakes::ShaderSystemTest {
protected:
    void SetUp() override
    {
        fakes::ShaderSystemTest::SetUp();
        // Needs the module started by the base SetUp. It makes the device and the state cache that
        // Build later hands to the shader.
        MakeBound(platform::d3d9::RecordingConfig{platform::d3d9::RichProfile(), {}});
    }

    NiTexture* Texture(const std::string& tag)
    {
        // A reference into the map, so the assignment below fills the entry. Asking for a tag
        // again returns the same texture, also across several Build calls.
        NiPointer<NiTexture>& held = m_kTextures[tag];
        if (!held) {
            held = new NiSourceTexture;
            m_kTags[held] = tag;
        }
        return held;
    }

    NiTextureEffect* Effect(const std::string& tag, uint32_t type, bool clipped)
    {
        auto* effect = new NiTextureEffect;
        effect->SetEffectTexture(Texture(tag));
        effect->SetTextureType(type);
        effect->SetClippingPlaneEnable(clipped);
        // The environment map gets sphere-map coordinates, projected lights and shadows
        // world-parallel ones.
        effect->SetTextureCoordGen(type == NiTextureEffect::ENVIRONMENT_MAP ? NiTextureEffect::SPHERE_MAP
                                                                            : NiTextureEffect::WORLD_PARALLEL);
        // Keeps the effect alive until Release, beyond the effect state of a single Build.
        m_kEffects.push_back(effect);
        return effect;
    }

    // Builds the passes and describes them: one line per pass, the blend
    // factors ("-" for the first pass), then per stage the texture tag and
    // COLOROP(ARG1,ARG2) ALPHAOP(ARG1,ARG2).
    std::vector<std::string> Build(const Input& in)
    {
        // Two texture sets for three vertices, stored one set after the other.
        auto* coords = new NiTexCoord[3 * 2];
        auto* p = new NiPoint3[3];
        auto* tri = new uint16_t[3]{0, 1, 2};
        NiPointer<NiTriShape> shape = new NiTriShape(new NiTriShapeData(3, p, nullptr, nullptr, coords, 2, 0, 1, tri));
        NiPointer<RenderPropertySet> properties = new RenderPropertySet;
        auto* texturing = new NiTexturingProperty;
        texturing->SetApplyMode(in.applyMode);
        for (const std::string& name : in.maps) {
            // An unknown map name makes at() throw, which fails the test rather than dropping the
            // map.
            static const std::map<std::string, uint32_t> slots = {{"base", 0}, {"dark", 1}, {"detail", 2},
                                                                  {"gloss", 3}, {"glow", 4}};
            if (name == "bump")
                texturing->SetBumpMap(new NiTexturingProperty::BumpMap);
            // A bump map is created without a texture, so it is attached in a second step. For
            // decals the digits after the five-letter prefix give the slot: "decal1" goes to slot
            // 1.
            if (name == "bump")
                texturing->GetBumpMap()->SetTexture(Texture(name));
            else if (name.rfind("decal", 0) == 0)
                texturing->SetDecalMap(uint32_t(std::stoi(name.substr(5))), new Map(Texture(name)));
            else
                texturing->SetMap(slots.at(name), new Map(Texture(name)));
        }
        properties->StoreProperty(texturing);
        auto* alpha = new NiAlphaProperty;
        alpha->SetAlphaBlending(in.alphaBlend);
        alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
        properties->StoreProperty(alpha);
        auto* fog = new NiFogProperty;
        fog->SetFog(in.fog);
        properties->StoreProperty(fog);

        NiPointer<DynamicEffectState> effects = new DynamicEffectState;
        // Effects are added in a fixed order, lights, shadows, then the environment map, and
        // within a kind by index, so cl0 is added before cl1.
        for (uint32_t i = 0; i < in.clippedLights; ++i)
            effects->Add(Effect("cl" + std::to_string(i), NiTextureEffect::PROJECTED_LIGHT, true));
        for (uint32_t i = 0; i < in.unclippedLights; ++i)
            effects->Add(Effect("ul" + std::to_string(i), NiTextureEffect::PROJECTED_LIGHT, false));
        for (uint32_t i = 0; i < in.clippedShadows; ++i)
            effects->Add(Effect("cs" + std::to_string(i), NiTextureEffect::PROJECTED_SHADOW, true));
        for (uint32_t i = 0; i < in.unclippedShadows; ++i)
            effects->Add(Effect("us" + std::to_string(i), NiTextureEffect::PROJECTED_SHADOW, false));
        if (in.environment)
            effects->Add(Effect("env", NiTextureEffect::ENVIRONMENT_MAP, false));

        NiPointer<NiD3DDefaultShader> shader = new NiD3DDefaultShader;
        // Binding and the two capability settings come before ConfigurePasses, since the layout
        // depends on them.
        shader->Bind(nullptr, D3D(), m_cache);
        shader->SetCanBlendTextureAlpha(in.canBlendTextureAlpha);
        shader->SetBumpOperation(in.bumpOp);
        NiDX9GeometryBufferSet buffers;
        // A failure is recorded but does not stop the function, so the passes that exist are still
        // described.
        EXPECT_EQ(shader->ConfigurePasses(shape, nullptr, &buffers, properties, effects), 0);
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < shader->GetPassCount(); ++i)
            lines.push_back(Describe(shader->GetPass(i), i));
        m_kFogFlags = shader->GetFogFlags();
        // Keeps the shader alive for checks on its passes; the next Build replaces it.
        m_spLast = shader;
        return lines;
    }

    std::string Describe(ShaderPass* pass, uint32_t index)
    {
        std::ostringstream out;
        DWORD v = 0;
        bool saved = false;
        RenderStateList* states = pass->GetRenderStates();
        // The first pass prints "-" whatever its blend states are. A later pass prints "-" too
        // when it has no source blend state.
        if (index == 0 || !states || !states->GetState(D3DRS_SRCBLEND, v, saved)) {
            out << "-";
        } else {
            out << v;
            states->GetState(D3DRS_DESTBLEND, v, saved);
            out << "/" << v;
        }
        for (uint32_t s = 0; s < pass->GetNextStage(); ++s) {
            TextureStageSetup* setup = pass->GetStage(s);
            // The lookup by texture gives an empty name for a texture that Texture() did not make,
            // while "none" means the stage has no texture.
            out << " [" << (setup->GetTexture() ? m_kTags[setup->GetTexture()] : "none");
            auto st = [&](uint32_t state) {
                // Starts from 99, which is none of the operation or argument codes listed for the
                // table below.
                DWORD value = 99;
                bool sv = false;
                setup->GetStageStates()->GetStageState(state, value, sv);
                return value;
            };
            out << " " << st(D3DTSS_COLOROP) << "(" << st(D3DTSS_COLORARG1) << "," << st(D3DTSS_COLORARG2) << ") "
                << st(D3DTSS_ALPHAOP) << "(" << st(D3DTSS_ALPHAARG1) << "," << st(D3DTSS_ALPHAARG2) << ")]";
        }
        return out.str();
    }

    // Called from the base TearDown. The shader, effects and textures have to go before the cache
    // and device, because TearDown then expects no live device object and the engine object count
    // from before the device was made.
    void Release() override
    {
        m_spLast = nullptr;
        m_kEffects.clear();
        m_kTextures.clear();
        fakes::ShaderSystemTest::Release();
    }

    std::map<std::string, NiPointer<NiTexture>> m_kTextures;
    // Raw pointers used as keys; m_kTextures holds the textures, so an address is not reused for
    // another one while its tag is in use.
    std::map<const NiTexture*, std::string> m_kTags;
    std::vector<NiPointer<NiTextureEffect>> m_kEffects;
    // One entry per pass of the last Build.
    std::vector<uint32_t> m_kFogFlags;
    NiPointer<NiD3DDefaultShader> m_spLast;
};

// Operations: 1 DISABLE, 2 SELECTARG1, 3 SELECTARG2, 4 MODULATE, 5
// MODULATE2X, 7 ADD, 13 BLENDTEXTUREALPHA, 23 BUMPENVMAPLUMINANCE.
// Arguments: 0 DIFFUSE, 1 CURRENT, 2 TEXTURE, 3 TFACTOR. Blend factors:
// 1 ZERO, 2 ONE, 3 SRCCOLOR, 5 SRCALPHA, 6 INVSRCALPHA.
TEST_F(DefaultShader, PassesFollowTheObjectsState)
{
    struct Row {
        const char* what;
        Input in;
        std::vector<std::string> passes;
    };
    // In the row with two projected lights the first pass writes cl0, the second adds cl1 with 2/2
    // (ONE, ONE), and the third multiplies the sum by the base map with 1/3 (ZERO, SRCCOLOR).
    // Fields a row does not name keep the defaults of Input.
    const std::vector<Row> rows = {
        {"replace base", {.applyMode = 0, .maps = {"base"}}, {"- [base 2(2,1) 2(2,1)]"}},
        {"modulate base", {.applyMode = 2, .maps = {"base"}}, {"- [base 4(2,0) 4(2,0)]"}},
        {"modulate, no map", {.applyMode = 2, .maps = {}}, {"- [none 2(0,1) 2(0,1)]"}},
        // Without a renderer the clip stages have no two-texel texture.
        {"two clipped projected lights",
         {.applyMode = 0, .maps = {"base"}, .clippedLights = 2},
         {"- [cl0 2(2,1) 3(2,1)] [none 4(2,1) 3(2,1)]", "2/2 [cl1 2(2,1) 3(2,1)] [none 4(2,1) 3(2,1)]",
          "1/3 [base 2(2,1) 2(2,1)]"}},
        {"decals blend into the first pass",
         {.applyMode = 0, .maps = {"base", "decal0", "decal1"}},
         {"- [base 2(2,1) 2(2,1)] [decal0 13(2,1) 3(2,1)] [decal1 13(2,1) 3(2,1)]"}},
        {"decals without texture-alpha blending",
         {.applyMode = 0, .maps = {"base", "decal0"}, .canBlendTextureAlpha = false},
         {"- [base 2(2,1) 2(2,1)]", "5/6 [decal0 2(2,1) 2(2,1)]"}},
        {"no bump operations: the environment map still draws",
         {.applyMode = 0, .maps = {"base", "bump"}, .environment = true, .bumpOp = 1},
         {"- [base 2(2,1) 2(2,1)] [env 7(2,1) 3(2,1)]"}},
        {"bump before the environment map",
         {.applyMode = 0, .maps = {"base", "bump"}, .environment = true},
         {"- [base 2(2,1) 2(2,1)] [bump 23(2,1) 3(2,1)] [env 7(2,1) 3(2,1)]"}},
        {"fog with one pass changes nothing", {.applyMode = 0, .maps = {"base"}, .fog = true},
         {"- [base 2(2,1) 2(2,1)]"}},
    };
    // All rows share one device, cache and set of tagged textures, but each gets a new shader.
    // Comparing whole vectors also checks the number and order of passes.
    for (const Row& row : rows) {
        EXPECT_EQ(Build(row.in), row.passes) << row.what;
    }
}

TEST_F(DefaultShader, TwoPassFogDrawsBlackFogThenTheSceneFogOverATextureFactorPass)
{
    // Set before Build, with a colour other than black, so that the scene's fog can be told from
    // the black fog.
    m_cache->SetRenderState(D3DRS_FOGCOLOR, 0xFF336699);
    // The two lights and the base map take three passes, as in the table, and fog adds the fourth.
    Input in{.applyMode = 0, .maps = {"base"}, .fog = true, .clippedLights = 2};
    const std::vector<std::string> passes = Build(in);
    // Stops here on another count, because the checks below index the passes directly.
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[3], "5/2 [none 2(3,1) 2(0,1)]");  // the alpha source factor, ONE
    // The (ZERO, SRCCOLOR) base pass is drawn without fog, the others with
    // black fog; the last adds the scene's fog colour.
    EXPECT_EQ(m_kFogFlags, (std::vector<uint32_t>{1, 1, 0, 1}));
    // Reads from the shader kept by Build. A state missing from the pass fails the check and names
    // pass and state.
    auto state = [&](uint32_t pass, uint32_t s) {
        DWORD v = 0;
        bool saved = false;
        EXPECT_TRUE(m_spLast->GetPass(pass)->GetRenderStates()->GetState(s, v, saved)) << pass << " " << s;
        return v;
    };
    // With a fog factor f, black fog scales the light passes by f, and the base pass multiplies
    // that sum without fogging it again. The last pass turns its black texture factor into (1 - f)
    // times the scene's fog colour and adds it. The result is f * light * base + (1 - f) * fog,
    // the same as fogging the finished colour once.
    EXPECT_EQ(state(0, D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(state(0, D3DRS_FOGCOLOR), 0xFF000000u);
    EXPECT_EQ(state(2, D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(state(3, D3DRS_TEXTUREFACTOR), 0xFF000000u);
    EXPECT_EQ(state(3, D3DRS_FOGCOLOR), 0xFF336699u);
}

TEST_F(DefaultShader, RefusesWithoutBufferData)
{
    // The shader is not bound to a device here; both calls must return -1 all the same.
    NiPointer<NiD3DDefaultShader> shader = new NiD3DDefaultShader;
    EXPECT_EQ(shader->ConfigurePasses(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    // A buffer set that exists but was never filled is refused like a null one.
    NiDX9GeometryBufferSet empty;
    EXPECT_EQ(shader->ConfigurePasses(nullptr, nullptr, &empty, nullptr, nullptr), -1);
    // A refused call leaves no passes behind.
    EXPECT_EQ(shader->GetPassCount(), 0u);
}

}  // namespace
