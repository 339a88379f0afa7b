// Fixed-function lighting: the vertex lighter's equations case by case, and
// a light's range cutting it off on the OpenGL back end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Impl.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// Builds a point light of full white diffuse with the given place, range and attenuation factors.
// Ambient and specular stay zero from the empty initialiser, so what a test measures comes from
// diffuse light alone unless it sets the others itself. Attenuation scales the light by 1 / (a0 +
// a1·d + a2·d²), so one factor must be above zero.
D3DLIGHT9 PointLight(float x, float y, float z, float range, float a0, float a1, float a2)
{
    D3DLIGHT9 l{};
    l.Type = D3DLIGHT_POINT;
    l.Diffuse = {1, 1, 1, 1};
    l.Position = {x, y, z};
    l.Range = range;
    l.Attenuation0 = a0;
    l.Attenuation1 = a1;
    l.Attenuation2 = a2;
    return l;
}

}  // namespace

TEST(VertexLighter, TheApisEquations)
{
    // The expected values follow from the distance d to the light. Linear: d = 1 gives 1 / (2·1) =
    // 0.5. Quadratic: d = 2 gives 1 / (1·4) = 0.25. The two range cases put the light at d = 1
    // with ranges 0.5 and 1.001, so only the cut-off decides between 0 and 1. An empty light
    // stands for the spot light that the loop fills in.
    struct Case {
        const char* what;
        D3DLIGHT9 light;
        float position[3];
        bool vertexColour;  // a red vertex colour as the diffuse source
        float red, green;  // expected of the diffuse colour (white light)
    } cases[] = {
        {"linear attenuation", PointLight(0, 0, -1, 10, 0, 2, 0), {0, 0, 0}, false, 0.5f, 0.5f},
        {"quadratic attenuation", PointLight(0, 0, -2, 10, 0, 0, 1), {0, 0, 0}, false, 0.25f, 0.25f},
        {"beyond the range: nothing", PointLight(0, 0, -1, 0.5f, 1, 0, 0), {0, 0, 0}, false, 0, 0},
        {"just inside the range", PointLight(0, 0, -1, 1.001f, 1, 0, 0), {0, 0, 0}, false, 1, 1},
        {"vertex colour as the diffuse source", PointLight(0, 0, -1, 10, 1, 0, 0), {0, 0, 0}, true, 1, 0},
        {"spot: inside the inner cone", {}, {0, 0, 0}, false, 1, 1},
        {"spot: between the cones, falloff 2", {}, {0.4054f, 0, 0}, false, 0.38098f, 0.38098f},
        {"spot: outside the outer cone", {}, {1, 0, 0}, false, 0, 0},
    };
    for (Case& c : cases) {
        // No Direct3D light type has the value zero, so an empty light can be told from one a case
        // has set.
        if (c.light.Type == 0) {
            // The spot stands two units before the origin and shines along +z, with constant
            // attenuation 1, so only the cone and the surface angle dim it.
            c.light = PointLight(0, 0, -2, 10, 1, 0, 0);
            c.light.Type = D3DLIGHT_SPOT;
            c.light.Direction = {0, 0, 1};
            // Theta and Phi are whole cone angles, so the half angles are 0.1 and 0.3 radians. At
            // x = 0.4054 the point lies atan(0.4054 / 2) = 0.2 off the axis: (cos 0.2 - cos 0.3) /
            // (cos 0.1 - cos 0.3) = 0.623, squared by the falloff 0.389, times the surface cosine
            // 0.980 gives 0.381. At x = 1 the angle is 0.46, outside the outer cone.
            c.light.Theta = 0.2f;
            c.light.Phi = 0.6f;
            c.light.Falloff = 2.0f;
        }
        DeviceState state;
        // Slot 3 is used while the lower slots stay off, so a lighter that stopped at the first
        // disabled light would fail here.
        state.lights[3] = c.light;
        state.lightEnabled[3] = true;
        state.material.Diffuse = {1, 1, 1, 1};
        // The normal points back at the lights, which all stand at negative z, so a light straight
        // ahead has a cosine of 1.
        const float normal[3] = {0, 0, -1};
        const D3DCOLOR red = 0xFFFF0000;
        float diffuse[4], specular[4];
        // A null colour pointer means the vertex carries no such colour, and the white material is
        // used instead. With the red colour the green result must fall to 0.
        VertexLighter(state).Light(c.position, normal, c.vertexColour ? &red : nullptr, nullptr, diffuse, specular);
        EXPECT_NEAR(diffuse[0], c.red, 1e-4) << c.what;
        EXPECT_NEAR(diffuse[1], c.green, 1e-4) << c.what;
        EXPECT_EQ(specular[0], 0.0f) << c.what;  // specular is off by default
    }
}

TEST(VertexLighter, AmbientEmissiveAndSpecular)
{
    DeviceState state;
    // The light's diffuse part stays zero, which keeps it out of the sums below.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, 0, 1};
    light.Ambient = {0.1f, 0.1f, 0.1f, 1};
    light.Specular = {1, 1, 1, 1};
    state.lights[0] = light;
    state.lightEnabled[0] = true;
    // 0x40 of 255 is 0.251. Together with the light's 0.1 and the emissive 0.5 the largest sum is
    // 0.851, below 1, so clamping cannot hide a wrong term.
    state.renderStates[D3DRS_AMBIENT] = D3DCOLOR_ARGB(255, 0x40, 0x40, 0x40);
    state.renderStates[D3DRS_SPECULARENABLE] = TRUE;
    state.material.Ambient = {1, 1, 1, 1};
    state.material.Diffuse = {0, 0, 0, 0.5f};
    // Emissive is blue only, so red shows the ambient sum without it and blue the sum with it.
    state.material.Emissive = {0, 0, 0.5f, 0};
    state.material.Specular = {0.5f, 0.5f, 0.5f, 1};
    state.material.Power = 8;
    const float at[3] = {0, 0, 0}, normal[3] = {0, 0, -1};
    float diffuse[4], specular[4];
    VertexLighter(state).Light(at, normal, nullptr, nullptr, diffuse, specular);
    EXPECT_NEAR(diffuse[0], 0x40 / 255.0f + 0.1f, 1e-4);  // global and light ambient
    EXPECT_NEAR(diffuse[2], 0x40 / 255.0f + 0.1f + 0.5f, 1e-4);  // plus emissive
    EXPECT_NEAR(diffuse[3], 0.5f, 1e-6);  // alpha from the diffuse source
    // Light specular 1 times material 0.5 times 1 to the power 8 leaves 0.5.
    EXPECT_NEAR(specular[0], 0.5f, 1e-4);  // head-on: the half vector is the normal
    // A light behind the surface gives no specular highlight.
    state.lights[0].Direction = {0, 0, -1};
    // The light now travels towards -z, so its cosine with the normal is -1, and the highlight
    // must be exactly zero rather than merely small.
    VertexLighter(state).Light(at, normal, nullptr, nullptr, diffuse, specular);
    EXPECT_EQ(specular[0], 0.0f);
}

// Two quads under a point light with a light-grey ambient part: the near one
// lies inside its range, the far one outside and stays black.
TEST(OpenGLLighting, ALightsRangeCutsItOff)
{
    // Must come before a device is made: without a display name the OpenGL back end has no X
    // server to turn to and has to go through EGL.
    unsetenv("DISPLAY");
    // The same calls run on two back ends: OpenGL to look at the pixels, then the recording one to
    // check that the arguments are accepted and logged.
    auto draw = [](IDirect3DDevice9* dev) {
        // The near quad's corners are sqrt(0.4² + 0.25² + 0.3²) = 0.56 from the light, inside the
        // range of 0.6. The far quad's nearest corners are sqrt(0.6² + 0.25² + 0.3²) = 0.72 away,
        // so every vertex of a quad falls on the same side of the cut-off.
        D3DLIGHT9 light = PointLight(-0.5f, 0, 0.2f, 0.6f, 1, 0, 0);
        // Ambient light ignores the surface angle, so the near quad gets one flat colour: 0.5 of
        // 255, about 0x80.
        light.Diffuse = {0, 0, 0, 0};
        light.Ambient = {0.5f, 0.5f, 0.5f, 1};
        dev->SetLight(0, &light);
        dev->LightEnable(0, TRUE);
        D3DMATERIAL9 mat{};
        mat.Ambient = {1, 1, 1, 1};
        mat.Diffuse = {1, 1, 1, 1};
        dev->SetMaterial(&mat);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The second colour argument is by default the current colour, which on stage 0 is the lit
        // vertex colour, so no texture is needed.
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        // Blue tells untouched background from a quad that was drawn but came out black.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
        dev->SetFVF(fakes::kLitFvf);
        dev->BeginScene();
        for (float x0 : {-0.9f, 0.1f}) {
            const float x1 = x0 + 0.8f;
            const fakes::LitVertex quad[4] = {{x0, 0.25f, 0.5f, 0, 0, -1, 0, 0},
                                              {x1, 0.25f, 0.5f, 0, 0, -1, 0, 0},
                                              {x0, -0.25f, 0.5f, 0, 0, -1, 0, 0},
                                              {x1, -0.25f, 0.5f, 0, 0, -1, 0, 0}};
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(fakes::LitVertex));
        }
        dev->EndScene();
    };
    {
        // The device is declared after the back-end scope and so is destroyed before it.
        ScopedBackend backend(Backend::OpenGL);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        draw(dev.device);
        // On the 64 by 64 target, x = 16 and x = 48 are near the middles of the left and right
        // quads.
        EXPECT_TRUE(fakes::Near(fakes::BackBufferPixel(dev.device, 16, 32), 0x808080u, 2))
            << std::hex << fakes::BackBufferPixel(dev.device, 16, 32);
        EXPECT_EQ(fakes::BackBufferPixel(dev.device, 48, 32), 0x000000u);
        EXPECT_EQ(fakes::BackBufferPixel(dev.device, 32, 4), 0x0000FFu);  // above both quads
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        draw(dev.device);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    EXPECT_EQ(rec.Log().Count("SetLight(0, 1)"), 1u);
    EXPECT_EQ(rec.Log().Count("LightEnable(0, 1)"), 1u);
    // 5 is the triangle strip, 2 its triangles and 32 the vertex size in bytes; there is one call
    // for each quad.
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 32)"), 2u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// With software vertex processing the normals are blended with their
// positions: matrix 1 turns the triangle half round, so its normal, facing
// away from the light as given, faces it once blended.
TEST(OpenGLLighting, BlendedNormalsAreLitAsBlended)
{
    unsetenv("DISPLAY");
    ScopedBackend backend(Backend::OpenGL);
    fakes::Device dev(64, 64, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
    // The member order must match the vertex format set below: position, one blend weight, normal.
    // The weight of 0 goes to matrix 0, and the last matrix gets the rest, 1 - 0 = 1, so matrix 1
    // alone moves the vertices. The triangle is larger than the target and still covers its centre
    // once mirrored in x.
    struct Vertex {
        float x, y, z, weight, nx, ny, nz;
    } tri[3] = {{-1, -1, 0, 0, 0, 0, 1}, {-1, 3, 0, 0, 0, 0, 1}, {3, -1, 0, 0, 0, 0, 1}};
    D3DMATRIX turned{};
    turned.m[0][0] = -1;
    turned.m[1][1] = 1;
    turned.m[2][2] = -1;
    // Moves the turned triangle from depth 0 to 0.5, inside the visible depth range.
    turned.m[3][2] = 0.5f;
    turned.m[3][3] = 1;
    D3DMATRIX id = fakes::Identity();
    dev->SetTransform(D3DTS_WORLDMATRIX(0), &id);
    dev->SetTransform(D3DTS_WORLDMATRIX(1), &turned);
    dev->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    // The turn reverses the triangle's winding on screen, so culling is switched off.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    D3DMATERIAL9 mat{};
    mat.Diffuse = {1, 1, 1, 1};
    dev->SetMaterial(&mat);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
    dev->SetFVF(D3DFVF_XYZB1 | D3DFVF_NORMAL);
    dev->BeginScene();
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex));
    dev->EndScene();
    // The blended normal (0, 0, -1) meets the light head-on and gives full white; the normal as
    // given would leave the pixel black.
    EXPECT_EQ(fakes::BackBufferPixel(dev.device, 32, 32), 0xFFFFFFu);
}

// A world that stretches x four times turns a normal leaning towards x the
// other way (the inverse transpose): n = (1, 0, -1) becomes (1/4, 0, -1),
// which a light shining along +z lights by 0.970 (the world matrix itself
// would give (4, 0, -1) and 0.243). A view that stretches does the same.
TEST(OpenGLLighting, NormalsTurnByTheInverseTranspose)
{
    unsetenv("DISPLAY");
    auto draw = [](IDirect3DDevice9* dev, bool stretchView) {
        D3DMATRIX stretch = fakes::Identity(), id = fakes::Identity();
        stretch.m[0][0] = 4.0f;
        // Both matrices are set on each call, because the second draw uses the same device and
        // must undo the first one's stretch.
        dev->SetTransform(D3DTS_WORLD, stretchView ? &id : &stretch);
        dev->SetTransform(D3DTS_VIEW, stretchView ? &stretch : &id);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, 0, 1};
        dev->SetLight(0, &light);
        dev->LightEnable(0, TRUE);
        D3DMATERIAL9 mat{};
        mat.Diffuse = {1, 1, 1, 1};
        dev->SetMaterial(&mat);
        // Needed for the expected value: neither the given normal nor the transformed one has
        // length 1, and the cosine holds only for unit normals.
        dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 255), 1.0f, 0);
        // The quad is a quarter of the target's width, so the fourfold stretch makes it fill the
        // width exactly.
        const fakes::LitVertex quad[4] = {{-0.25f, 1, 0.5f, 1, 0, -1, 0, 0},
                                          {0.25f, 1, 0.5f, 1, 0, -1, 0, 0},
                                          {-0.25f, -1, 0.5f, 1, 0, -1, 0, 0},
                                          {0.25f, -1, 0.5f, 1, 0, -1, 0, 0}};
        dev->SetFVF(fakes::kLitFvf);
        dev->BeginScene();
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(fakes::LitVertex));
        dev->EndScene();
    };
    {
        ScopedBackend backend(Backend::OpenGL);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr) << "no OpenGL through EGL";
        draw(dev.device, false);
        // 0.970 of 255 is about 247, or 0xF7. The world matrix itself would give about 62, far
        // outside the tolerance of 2.
        EXPECT_TRUE(fakes::Near(fakes::BackBufferPixel(dev.device, 32, 32), 0xF7F7F7u, 2))
            << "stretched world: " << std::hex << fakes::BackBufferPixel(dev.device, 32, 32);
        draw(dev.device, true);
        EXPECT_TRUE(fakes::Near(fakes::BackBufferPixel(dev.device, 32, 32), 0xF7F7F7u, 2))
            << "stretched view: " << std::hex << fakes::BackBufferPixel(dev.device, 32, 32);
    }
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        draw(dev.device, false);
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    // 256 is the number of the first world matrix. The text stops there, so the matrix values do
    // not matter to the count.
    EXPECT_EQ(rec.Log().Count("SetTransform(256"), 1u);
    EXPECT_EQ(rec.Log().Count("DrawPrimitiveUP(5, 2, 32)"), 1u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}
