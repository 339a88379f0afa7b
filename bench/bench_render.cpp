// Frames per second of 1,000 lit, textured cubes (12 triangles each, one
// shared texture, one directional light) drawn through the renderer on the
// OpenGL back end off screen at 640 x 480, against a plain OpenGL loop in
// the same program drawing the same triangles with the same texture and
// light from vertex buffers made once. Both frames end with glFinish, so
// the software rasteriser's work is counted on both sides. Before timing,
// the two pictures are compared as the drawing tests compare theirs; a
// benchmark whose pictures differ stops there.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/ImageCompare.h"
#include "NiDX9Renderer.h"
#include "NiLight.h"
#include "NiModules.h"
#include "NiPixelData.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "RatioReporter.h"
#include "SceneRender.h"
#include "platform/d3d9/GLContext.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr int kSide = 10;  // cubes per row, column and layer: 1,000
// Cubes of side 1 at this spacing leave gaps of 0.6, so cubes behind the front layer show through.
constexpr float kSpacing = 1.6f;
constexpr uint32_t kTexture = 64;
// The drawing tests' pixel comparison: a pixel is alike when each channel is
// within 8; the pictures are alike when 99 % of their pixels are.
constexpr int kPixelTolerance = 8;
constexpr double kAlikeShare = 0.99;

// One cube of side 1 around the origin: 24 vertices (a normal and texture
// coordinates per face corner) and 12 triangles, wound the same way round
// seen from outside.
struct Cube {
    // Six faces with four corners each make 24 vertices. Corners are not shared between faces,
    // because each face needs its own normal and texture coordinates there.
    float positions[24][3];
    float normals[24][3];
    float uvs[24][2];
    uint16_t indices[36];
};

Cube MakeCube()
{
    Cube c{};
    // Each face: its normal and two axes along it (u, v), with u x v = normal.
    const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 4; ++k) {
            const int v = f * 4 + k;
            for (int a = 0; a < 3; ++a) {
                // Starts at the face's centre and steps along both axes, halved for a side of 1.
                // Face 0, corner 0 gives 0.5 * ((1,0,0) - (0,1,0) - (0,0,1)) = (0.5, -0.5, -0.5).
                c.positions[v][a] = 0.5f * (faces[f][0][a] + corners[k][0] * faces[f][1][a] + corners[k][1] * faces[f][2][a]);
                c.normals[v][a] = faces[f][0][a];
            }
            c.uvs[v][0] = 0.5f * (corners[k][0] + 1.0f);
            c.uvs[v][1] = 0.5f * (corners[k][1] + 1.0f);
        }
        const uint16_t base = uint16_t(f * 4);
        // Both triangles share the diagonal from corner 0 to corner 2. As u x v is the outward
        // normal, they run counter-clockwise seen from outside, which the plain side's back-face
        // culling relies on.
        const uint16_t tri[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            c.indices[f * 6 + i] = uint16_t(base + tri[i]);
    }
    return c;
}

// Reads i as a three-digit number in base kSide, x fastest, and centres the block on the origin.
// For i = 123, x, y, z are 3, 2, 1 and half is 7.2, so the centre is (-2.4, -4.0, -5.6).
NiPoint3 CubeCentre(int i)
{
    const int x = i % kSide, y = (i / kSide) % kSide, z = i / (kSide * kSide);
    const float half = 0.5f * kSpacing * float(kSide - 1);
    return NiPoint3(float(x) * kSpacing - half, float(y) * kSpacing - half, float(z) * kSpacing - half);
}

// RGBA texels of a two-colour checkerboard of 8 x 8 squares.
std::vector<uint8_t> Texels()
{
    std::vector<uint8_t> t(size_t(kTexture) * kTexture * 4);
    for (uint32_t y = 0; y < kTexture; ++y)
        for (uint32_t x = 0; x < kTexture; ++x) {
            // Adding the two square numbers makes neighbours alternate: texel (8, 0) gives 1 and
            // is dark, texel (8, 8) gives 2 and is light.
            const bool dark = ((x / 8) + (y / 8)) % 2 != 0;
            uint8_t* p = &t[(size_t(y) * kTexture + x) * 4];
            p[0] = dark ? 60 : 230;
            p[1] = dark ? 90 : 200;
            p[2] = dark ? 160 : 120;
            p[3] = 255;
        }
    return t;
}

// The camera: from the front, a little above and to the left, looking at the
// middle of the block; the view's half height is half the distance.
struct View {
    // The eye is about 25.2 from the origin and the block's corners about 13.3, so all cubes lie
    // at depths between 11 and 39, inside the near and far planes.
    NiPoint3 eye{-10.0f, -22.0f, 7.0f};
    NiPoint3 dir, up, right;
    float nearPlane = 5.0f, farPlane = 80.0f;
    // Half extents at distance 1, not at the near plane: 0.667 by 0.5. The plain side scales them
    // by the near distance for glFrustum.
    float halfW = 0.5f * float(kWidth) / float(kHeight), halfH = 0.5f;
    View()
    {
        dir = NiPoint3(-eye.x, -eye.y, -eye.z);
        dir.NormalizeInPlace();
        NiPoint3 worldUp(0, 0, 1);
        // The first argument receives the result: right = dir x worldUp, then up = right x dir.
        // Swapping the operands would mirror the view. The direction must not be vertical, or the
        // first product would be zero.
        dir.NormalizedCrossProduct(right, worldUp);
        right.NormalizedCrossProduct(up, dir);
    }
};
// Light: white, along (1, 2, -1.5) normalised.
const float kLightDir[3] = {0.371390676f, 0.742781353f, -0.557086015f};
// With white light the faces towards the camera get 0.25 plus their diffuse share: 0.62 on the
// left, 0.99 in front and 0.81 on top, so none is clipped at 1.
const float kAmbient[3] = {0.25f, 0.25f, 0.25f};

// The scene on the renderer's side. Start must succeed before Frame or Read is called; the
// destructor takes the scene apart while the renderer still exists.
class EngineScene {
public:
    bool Start(std::string& error)
    {
        if (!m_renderer.Start(kWidth, kHeight, error))
            return false;
        const Cube cube = MakeCube();
        // These arrays and the indices are passed on as raw pointers to the NiTriShapeData below;
        // Start does not delete them.
        auto* positions = new NiPoint3[24];
        auto* normals = new NiPoint3[24];
        auto* uvs = new NiTexCoord[24];
        for (int v = 0; v < 24; ++v) {
            positions[v] = NiPoint3(cube.positions[v][0], cube.positions[v][1], cube.positions[v][2]);
            normals[v] = NiPoint3(cube.normals[v][0], cube.normals[v][1], cube.normals[v][2]);
            uvs[v].u = cube.uvs[v][0];
            uvs[v].v = cube.uvs[v][1];
        }
        auto* indices = new uint16_t[36];
        std::memcpy(indices, cube.indices, sizeof(cube.indices));
        // All 1,000 shapes share this one data object, as the plain side draws every cube from one
        // pair of buffers.
        NiPointer<NiTriShapeData> data = new NiTriShapeData(24, positions, normals, nullptr, uvs, 1, 0, 12, indices);
        data->SetConsistency(NiGeometryData::STATIC);

        m_spRoot = new NiNode;
        for (int i = 0; i < kSide * kSide * kSide; ++i) {
            auto* shape = new NiTriShape(data);
            shape->SetTranslate(CubeCentre(i));
            m_spRoot->AddChildNode(shape);
        }
        NiPointer<NiPixelData> pixels = new NiPixelData(kTexture, kTexture, PixelFormat::RGBA32(), 1);
        const std::vector<uint8_t> texels = Texels();
        // Copies 64 * 64 * 4 = 16,384 bytes, which fits because the pixel data has the same size
        // and four-byte RGBA layout as Texels returns.
        std::memcpy(pixels->GetPixels(0), texels.data(), texels.size());
        auto* texturing = new NiTexturingProperty;
        texturing->SetBaseMap(new NiTexturingProperty::Map(NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs())));
        // Texture and material hang on the root instead of on each shape; RefreshPropertyState
        // below passes them down to the cubes.
        m_spRoot->AttachProperty(texturing);
        auto* material = new NiMaterialProperty;
        material->SetAmbientColor(ColorRGB(1, 1, 1));
        material->SetDiffuseColor(ColorRGB(1, 1, 1));
        m_spRoot->AttachProperty(material);

        auto* light = new NiDirectionalLight;
        const NiPoint3 d(kLightDir[0], kLightDir[1], kLightDir[2]);
        NiPoint3 side, up;
        d.NormalizedCrossProduct(side, NiPoint3(0, 0, 1));
        side.NormalizedCrossProduct(up, d);
        Matrix3x3 r;
        // A directional light shines along the first column of its rotation, so d goes there; the
        // other two columns only complete a right-angled basis.
        r.SetColumns(d, up, side);
        light->SetRotate(r);
        light->SetAmbientColor(ColorRGB(kAmbient[0], kAmbient[1], kAmbient[2]));
        light->SetDiffuseColor(ColorRGB(1, 1, 1));
        // The light is added twice for different reasons: as a child it gets its world transform
        // from the root's update, and as a dynamic effect it lights what is under the root.
        m_spRoot->AddChildNode(light);
        m_spRoot->AddDynamicEffect(light);

        const View view;
        m_spCamera = new NiCamera;
        Matrix3x3 cr;
        // The camera's columns are direction, up and right, in that order, not the x, y, z order
        // of OpenGL eye space used in PlainGL.
        cr.SetColumns(view.dir, view.up, view.right);
        m_spCamera->SetRotate(cr);
        m_spCamera->SetTranslate(view.eye);
        m_spCamera->SetViewFrustum(
            NiFrustum(-view.halfW, view.halfW, view.halfH, -view.halfH, view.nearPlane, view.farPlane, false));
        m_spCamera->UpdateAtTime(0.0f, false);
        // These three calls come after the tree is complete, since they work out world transforms
        // and hand properties and lights down to the shapes. Anything attached later would need
        // them again.
        m_spRoot->UpdateAtTime(0.0f, false);
        m_spRoot->RefreshPropertyState();
        m_spRoot->RefreshEffectState();
        m_spCamera->SetScene(m_spRoot);
        m_spCamera->SetRenderer(m_renderer.GetRenderer());
        return true;
    }

    void Frame()
    {
        NiDX9Renderer* renderer = m_renderer.GetRenderer();
        renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
        m_spCamera->RenderScene();
        renderer->DisplayFrame();
        glFinish();  // the renderer's context is the current one
    }

    // Returns false when no screenshot comes back or its pixels cannot be converted.
    bool Read(platform::d3d9::RgbaImage& image)
    {
        NiPointer<NiPixelData> pixels = m_renderer.GetRenderer()->TakeScreenShot(nullptr);
        return pixels && PixelDataToRgba(*pixels, image);
    }

    ~EngineScene()
    {
        // The renderer lets go of the scene first, then the camera drops its links to both, and
        // only then are the references released. The camera is null if Start failed early.
        m_renderer.ReleaseScene(m_spRoot);
        if (m_spCamera) {
            m_spCamera->SetRenderer(nullptr);
            m_spCamera->SetScene(nullptr);
        }
        m_spCamera = nullptr;
        m_spRoot = nullptr;
    }

private:
    // Declared first so that it is destroyed last, after the scene's pointers.
    OffscreenSceneRenderer m_renderer;
    NiPointer<NiNode> m_spRoot;
    NiPointer<NiCamera> m_spCamera;
};

// The same frame in plain fixed-function OpenGL on a context of its own:
// one vertex buffer and one index buffer, one texture, a frame buffer
// object of the same size.
class PlainGL {
public:
    // On every failing path error is filled in, because main prints it.
    bool Start(std::string& error)
    {
        m_context = platform::d3d9::CreateOffscreenGLContext(&error);
        if (!m_context)
            return false;
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glGenRenderbuffers(2, m_rb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rb[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rb[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rb[1]);
        // The depth buffer is needed because cubes are drawn in index order, not from back to
        // front.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_rb[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "incomplete frame buffer";
            return false;
        }
        glViewport(0, 0, kWidth, kHeight);

        const Cube cube = MakeCube();
        // Eight floats per vertex: position at byte 0, normal at 12, texture coordinates at 24,
        // with a stride of 32.
        std::vector<float> interleaved;
        for (int v = 0; v < 24; ++v) {
            interleaved.insert(interleaved.end(), cube.positions[v], cube.positions[v] + 3);
            interleaved.insert(interleaved.end(), cube.normals[v], cube.normals[v] + 3);
            interleaved.insert(interleaved.end(), cube.uvs[v], cube.uvs[v] + 2);
        }
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(cube.indices), cube.indices, GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // With a buffer bound to GL_ARRAY_BUFFER, the pointer arguments are byte offsets into it,
        // so nullptr means its start. The buffer must be bound when these calls are made.
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));

        const std::vector<uint8_t> texels = Texels();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // Only level 0 is loaded. OpenGL's default minifying filter expects mipmaps and would
        // leave the texture incomplete, so the filter has to be set.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexture, kTexture, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The texturing property's default: bilinear, no mipmap levels used.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat ambient[4] = {kAmbient[0], kAmbient[1], kAmbient[2], 1};
        const GLfloat black[4] = {0, 0, 0, 1};
        // OpenGL adds a global ambient of 0.2 by default; black turns it off, leaving only the
        // light's own 0.25.
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);

        const View view;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The renderer's pixel centres lie on whole coordinates: the picture
        // moves half a pixel right and down (GL's rows go up).
        glTranslatef(1.0f / float(kWidth), -1.0f / float(kHeight), 0.0f);
        // glFrustum wants the sides at the near plane, hence the factor: 0.667 * 5 = 3.33 and 0.5
        // * 5 = 2.5. Following the translation, it makes the shift act after projection, where
        // 1/640 of a range of 2 is half a pixel.
        glFrustum(-view.halfW * view.nearPlane, view.halfW * view.nearPlane, -view.halfH * view.nearPlane,
                  view.halfH * view.nearPlane, view.nearPlane, view.farPlane);
        // Eye space: x right, y up, looking down -z.
        const NiPoint3& r = view.right;
        const NiPoint3& u = view.up;
        const NiPoint3& d = view.dir;
        const NiPoint3& e = view.eye;
        // Column by column, as OpenGL stores it: the rows of the matrix are right, up and minus
        // dir, and the last column moves the eye to the origin.
        const GLfloat m[16] = {r.x, u.x, -d.x, 0, r.y, u.y, -d.y, 0, r.z, u.z, -d.z, 0,
                               -r.Dot(e), -u.Dot(e), d.Dot(e), 1};
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(m);
        // A directional light's position is its direction towards the light.
        const GLfloat towards[4] = {-kLightDir[0], -kLightDir[1], -kLightDir[2], 0};
        // OpenGL transforms the position by the modelview matrix current at this call, so the view
        // must be loaded first. The fourth component 0 makes the light directional.
        glLightfv(GL_LIGHT0, GL_POSITION, towards);
        // Background pixels count in the comparison as well, so this grey has to agree with the
        // renderer's clear colour.
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        // The comma expression sets the message and yields false. The check covers errors raised
        // by the calls above, as OpenGL keeps an error until it is asked for.
        return glGetError() == GL_NO_ERROR || (error = "GL error", false);
    }

    void Frame()
    {
        // The renderer has a context of its own, so this one is made current before any drawing.
        m_context->MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kSide * kSide * kSide; ++i) {
            const NiPoint3 c = CubeCentre(i);
            // Each cube starts from the view matrix; without the push and pop the translations
            // would add up from cube to cube.
            glPushMatrix();
            glTranslatef(c.x, c.y, c.z);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
            glPopMatrix();
        }
        glFinish();
    }

    // Top row first, like the renderer's back buffer.
    void Read(platform::d3d9::RgbaImage& image)
    {
        m_context->MakeCurrent();
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.resize(size_t(kWidth) * kHeight * 4);
        std::vector<uint8_t> rows(image.pixels.size());
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // glReadPixels returns the bottom row first, so row 0 of the image is copied from row 479.
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&image.pixels[size_t(y) * kWidth * 4], &rows[size_t(kHeight - 1 - y) * kWidth * 4], kWidth * 4);
    }

private:
    std::unique_ptr<platform::d3d9::GLContext> m_context;
    GLuint m_fbo = 0, m_rb[2] = {}, m_buffers[2] = {}, m_texture = 0;
};

// Benchmark functions receive only their state, so the two scenes are reached through these
// globals, which main fills and empties.
std::unique_ptr<EngineScene> g_engine;
std::unique_ptr<PlainGL> g_plain;

void BM_RendererFrame(benchmark::State& state)
{
    for (auto _ : state)
        g_engine->Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainGLFrame(benchmark::State& state)
{
    for (auto _ : state)
        g_plain->Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// UseRealTime rates the frames by wall time and adds "/real_time" to the reported name, which the
// lookup in main has to include.
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Module startups run before any scene is made, and the matching shutdowns after both are
    // gone.
    RunModuleStartups();
    std::string error;
    g_engine = std::make_unique<EngineScene>();
    g_plain = std::make_unique<PlainGL>();
    // If the renderer's side fails, the plain side is not started, so error holds the message of
    // the first failure.
    if (!g_engine->Start(error) || !g_plain->Start(error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    // Both sides must draw the same picture for the times to compare.
    g_engine->Frame();
    g_plain->Frame();
    platform::d3d9::RgbaImage ours, plain;
    if (!g_engine->Read(ours)) {
        std::fprintf(stderr, "bench_render: the renderer's frame could not be read back\n");
        return 1;
    }
    g_plain->Read(plain);
    // The share is a fraction of 640 * 480 = 307,200 pixels; at 0.99, up to 3,072 of them may
    // differ.
    const ImageComparison same = CompareImages(ours, plain, kPixelTolerance);
    std::printf("pixels alike (each channel within %d): %.1f %% (at least %.0f %% needed)\n", kPixelTolerance,
                100.0 * same.MatchingShare(), 100.0 * kAlikeShare);
    // The pictures are written before the share is checked, so they are there to look at when the
    // check fails.
    if (const char* keep = std::getenv("BENCH_RENDER_IMAGES")) {
        platform::d3d9::WritePng(std::string(keep) + "/renderer.png", ours);
        platform::d3d9::WritePng(std::string(keep) + "/plain.png", plain);
        platform::d3d9::WritePng(std::string(keep) + "/difference.png", same.m_kDifference);
    }
    if (same.MatchingShare() < kAlikeShare) {
        std::fprintf(stderr, "bench_render: the two pictures differ, so their times do not compare "
                             "(BENCH_RENDER_IMAGES=folder writes them)\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Turns a time per frame into frames per second, or 0 if the benchmark was filtered out; a 0
    // on either side suppresses the ratio.
    auto fps = [&](const char* name) {
        const auto it = reporter.times.find(name);
        return it != reporter.times.end() && it->second > 0 ? 1.0 / it->second : 0.0;
    };
    const double ours_fps = fps("BM_RendererFrame/real_time"), plain_fps = fps("BM_PlainGLFrame/real_time");
    if (ours_fps > 0 && plain_fps > 0)
        std::printf("1,000 lit, textured cubes at 640 x 480: renderer %.1f fps, plain OpenGL %.1f fps, ratio %.2fx "
                    "(target at least 0.8x)\n",
                    ours_fps, plain_fps, ours_fps / plain_fps);
    g_plain.reset();
    g_engine.reset();
    benchmark::Shutdown();
    RunModuleShutdowns();
    return 0;
}
