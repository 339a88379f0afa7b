// Cameras: a new camera's planes, viewport and picking rays, the world-to-
// clip rows agreeing with the planes (off-centre orthographic frustums
// too), drawing a view, the screen-space camera, stream forms, clones and
// equivalence.
#include <gtest/gtest.h>

#include <cmath>

#include "CloningContext.h"
#include "CullTestScenes.h"
#include "NiScreenSpaceCamera.h"
#include "NifTestSupport.h"

namespace {

using fakes::RecordingRenderer;
using Order = std::vector<std::string>;

class Camera : public testing::Test {
protected:
    // Declared before the renderer, so it is built first and destroyed last.
    ScopedNifClasses m_kClasses;
    NiPointer<RecordingRenderer> m_spRenderer = new RecordingRenderer;
};

// The RTTI check comes before the static_cast, so an object of another kind gives null instead of
// a wrongly typed pointer. Callers assert on the result before using it.
template <class T>
T* As(NiObject* object)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

void ExpectPoint(const NiPoint3& p, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

// Rows 0, 1 and 3 of the matrix applied to the point, divided by the
// fourth coordinate.
void Project(const NiCamera& camera, const NiPoint3& p, float& x, float& y)
{
    // Binds a reference to the camera's own 4 x 4 array instead of copying it. Points are
    // multiplied as columns, with the translation in the fourth column. Row 2, the depth, is left
    // out because the tests compare only the position on the screen.
    const float(&m)[4][4] = camera.GetWorldToClipMatrix();
    // The divisor must not be zero; the tests pass points well in front of the camera.
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    x = (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / w;
    y = (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / w;
}

NiPoint3 Along(const NiPoint3& origin, const NiPoint3& direction, float t)
{
    return NiPoint3(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
}

TEST_F(Camera, ANewCameraLooksAlongXWithPlanesThroughNearAndFar)
{
    NiPointer<NiCamera> camera = new NiCamera;
    // These are references into the camera, so they show its current planes and not a copy taken
    // here.
    const Plane& nearPlane = camera->GetFrustumPlane(NiCamera::NEAR_PLANE);
    const Plane& farPlane = camera->GetFrustumPlane(NiCamera::FAR_PLANE);
    ExpectPoint(nearPlane.m_kNormal, 1, 0, 0);
    // With near at 1 and far at 2 the two planes face each other: the near normal is +X and the
    // far normal is -X, and a point between them has a positive distance to both.
    EXPECT_FLOAT_EQ(nearPlane.Distance(NiPoint3(1, 0, 0)), 0.0f);
    ExpectPoint(farPlane.m_kNormal, -1, 0, 0);
    EXPECT_FLOAT_EQ(farPlane.Distance(NiPoint3(2, 0, 0)), 0.0f);
    // Six bits set, one for each plane of the frustum, so culling starts with all of them in use.
    EXPECT_EQ(camera->GetActivePlaneMask(), 0x3Fu);
    EXPECT_EQ(camera->GetCameraFlags(), 0);
    EXPECT_EQ(camera->GetLODAdjust(), 1.0f);
    EXPECT_EQ(camera->GetScene(), nullptr);
    EXPECT_EQ(camera->GetRenderer(), nullptr);
    ExpectPoint(camera->GetWorldDirection(), 1, 0, 0);
    ExpectPoint(camera->GetWorldUpVector(), 0, 1, 0);
    ExpectPoint(camera->GetWorldRightVector(), 0, 0, 1);
    // Every side plane faces into the frustum: the view axis is inside.
    for (uint32_t i = 0; i < NiCamera::MAX_PLANES; ++i)
        EXPECT_GT(camera->GetFrustumPlane(i).Distance(NiPoint3(1.5f, 0, 0)), 0.0f) << i;

    NiDebugStrings lines;
    camera->AddDebugStrings(lines);
    // The line is searched for instead of being taken by index, because the base classes add lines
    // of their own.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_kViewFrustum = (N=1,F=2,L=-0.5,R=0.5,T=0.5,B=-0.5,O=0)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_kPort = (L=0,R=1,T=1,B=0)"), lines.end());

    // The bound's centre follows the camera; its radius stays.
    camera->SetTranslate(NiPoint3(4, 5, 6));
    camera->UpdateAtTime(0.0f, false);
    ExpectPoint(camera->GetWorldBound().m_kCenter, 4, 5, 6);
    EXPECT_EQ(camera->GetWorldBound().m_fRadius, 0.0f);
    // The near plane has moved with the camera: 4 + 1 = 5 along X. It is checked after the update,
    // which brings the planes into line with the new position.
    EXPECT_FLOAT_EQ(camera->GetFrustumPlane(NiCamera::NEAR_PLANE).Distance(NiPoint3(5, 5, 6)), 0.0f);
}

TEST_F(Camera, ViewportToFrustumAndRays)
{
    NiPointer<NiCamera> camera = new NiCamera;
    // Starting at -1 shows that the zeros expected below were really written.
    float x = -1.0f;
    float y = -1.0f;
    EXPECT_TRUE(camera->ViewportToFrustum(0.5f, 0.5f, x, y));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_FALSE(camera->ViewportToFrustum(1.2f, 0.5f, x, y));
    // A point outside the viewport returns false but is still converted: the left edge -0.5 plus
    // 1.2 times the width of 1 gives 0.7.
    EXPECT_NEAR(x, 0.7f, 1e-6f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_TRUE(camera->ViewportToFrustum(1.0f, 0.0f, x, y)); // edges count

    NiPoint3 origin;
    NiPoint3 direction;
    // Without a renderer there is no screen size to turn a pixel into a viewport position, so the
    // call fails. With the 800 x 600 screen used here, (400, 300) is the centre.
    EXPECT_FALSE(camera->PixelToRay(400, 300, origin, direction));
    camera->SetRenderer(m_spRenderer);
    ASSERT_TRUE(camera->PixelToRay(400, 300, origin, direction));
    ExpectPoint(origin, 0, 0, 0);
    ExpectPoint(direction, 1, 0, 0);
    // Pixel (0, 0) is the top left: up and to the left (-right).
    ASSERT_TRUE(camera->PixelToRay(0, 0, origin, direction));
    EXPECT_GT(direction.y, 0.0f);
    EXPECT_LT(direction.z, 0.0f);
    // Outside a viewport that covers the left half.
    camera->SetViewPort(ViewportRect(0.0f, 0.5f, 1.0f, 0.0f));
    EXPECT_FALSE(camera->PixelToRay(700, 300, origin, direction));
    // A screen of width 0 must be refused, since the pixel would be divided by it. Pixel 100 was
    // inside the left half before, so only the width can be the reason here.
    m_spRenderer->m_uiWidth = 0;
    EXPECT_FALSE(camera->PixelToRay(100, 300, origin, direction));
}

// The frustum's edges as rays and as projected points agree with the
// planes, for centred and off-centre frustums of both kinds, and for a
// camera turned and moved away from the origin.
TEST_F(Camera, RaysAndProjectionAgreeWithThePlanes)
{
    struct Case {
        NiFrustum frustum;
        const char* what;
    };
    // The off-centre cases catch a matrix or ray that takes the view axis for the middle of the
    // frustum. In the second one the middle is (0.1 + 0.9) / 2 = 0.5 to the side.
    for (const Case& c : {Case{NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1, 50, false), "centred perspective"},
                          Case{NiFrustum(0.1f, 0.9f, 0.3f, -0.1f, 1, 50, false), "off-centre perspective"},
                          Case{NiFrustum(-4, 4, 3, -3, 1, 50, true), "centred orthographic"},
                          Case{NiFrustum(0.5f, 800.5f, 599.5f, -0.5f, 1, 50, true), "off-centre orthographic"}}) {
        NiPointer<NiCamera> camera = new NiCamera;
        camera->SetRenderer(m_spRenderer);
        Matrix3x3 turn;
        // The axis (0, 0.6, 0.8) has length 1, as 0.36 + 0.64 = 1. Being tilted, it mixes the
        // world axes, so code that confuses camera space with world space cannot pass by luck.
        turn.RotationAboutAxis(0.6f, 0.0f, 0.6f, 0.8f);
        camera->SetRotate(turn);
        camera->SetTranslate(NiPoint3(3, -2, 7));
        camera->SetViewFrustum(c.frustum);
        // Rotation, translation and frustum are all set by now, so planes, matrix and rays are
        // compared for the same state of the camera.
        camera->UpdateAtTime(0.0f, false);
        const NiFrustum& f = c.frustum;
        // Orthographic coordinates reach about 800, where neighbouring floats are some 6e-5 apart.
        // Several roundings add up, so these cases get a wider tolerance.
        const float tolerance = f.m_bOrtho ? 2e-3f : 1e-4f;
        // (pixel, plane the ray lies on)
        struct Edge {
            uint32_t px, py, plane;
        };
        // Pixels 800 and 600 are one past the last column and row: 800 / 800 = 1 is exactly the
        // viewport's edge, which still counts as inside.
        for (const Edge& e : {Edge{0, 300, NiCamera::LEFT_PLANE}, Edge{800, 300, NiCamera::RIGHT_PLANE},
                              Edge{400, 0, NiCamera::TOP_PLANE}, Edge{400, 600, NiCamera::BOTTOM_PLANE}}) {
            NiPoint3 origin;
            NiPoint3 direction;
            ASSERT_TRUE(camera->PixelToRay(e.px, e.py, origin, direction)) << c.what;
            // Three distances are tried because a ray might touch the plane at one point and then
            // leave it. Lying on the plane at all of them shows that the direction is right as
            // well as the origin.
            for (float t : {f.m_fNear, 10.0f, 40.0f}) {
                const NiPoint3 p = Along(origin, direction, t);
                EXPECT_NEAR(camera->GetFrustumPlane(e.plane).Distance(p), 0.0f, tolerance)
                    << c.what << " plane " << e.plane << " t " << t;
            }
        }
        // The ray through the viewport's centre is inside every side plane.
        NiPoint3 origin;
        NiPoint3 direction;
        ASSERT_TRUE(camera->PixelToRay(400, 300, origin, direction));
        const NiPoint3 middle = Along(origin, direction, 10.0f);
        // The loop takes in the near and far planes too, which holds because the point lies
        // between the near distance 1 and the far distance 50.
        for (uint32_t i = 0; i < NiCamera::MAX_PLANES; ++i)
            EXPECT_GT(camera->GetFrustumPlane(i).Distance(middle), 0.0f) << c.what << " plane " << i;
        // Projected, the top left edge point lands on (-1, 1).
        ASSERT_TRUE(camera->PixelToRay(0, 0, origin, direction));
        float x = 0.0f;
        float y = 0.0f;
        Project(*camera, Along(origin, direction, 10.0f), x, y);
        EXPECT_NEAR(x, -1.0f, 1e-3f) << c.what;
        EXPECT_NEAR(y, 1.0f, 1e-3f) << c.what;
        // The middle of the viewport has to land on (0, 0) for the off-centre frustums as well, so
        // the matrix must take out their offset.
        Project(*camera, middle, x, y);
        EXPECT_NEAR(x, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(y, 0.0f, 1e-3f) << c.what;
    }
}

TEST_F(Camera, RenderSceneDrawsTheViewThenTheScreenListsBetweenFrameStartAndEnd)
{
    NiPointer<NiNode> scene = new NiNode;
    NiPointer<NiTriShape> mesh = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    scene->AddChildNode(mesh);
    Refresh(scene);
    NiPointer<NiCamera> camera = WideCamera(nullptr);
    camera->SetScene(scene);
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(0, nullptr, nullptr, nullptr);
    NiPointer<NiScreenTexture> texture = new NiScreenTexture;
    // A null polygon is refused with -1 and takes no slot, so the next one still gets index 0.
    EXPECT_EQ(camera->AddScreenPolygon(nullptr), -1);
    EXPECT_EQ(camera->AddScreenPolygon(polygon), 0);
    EXPECT_EQ(camera->AddScreenTexture(texture), 0);

    camera->RenderScene(); // no renderer: nothing happens
    camera->SetRenderer(m_spRenderer);
    camera->RenderScene();
    const std::string polygonCall = "RenderScreenPolygon(" + RecordingRenderer::Ptr(polygon) + ")";
    const std::string textureCall = "RenderScreenTexture(" + RecordingRenderer::Ptr(texture) + ")";
    const std::string shapeCall = "RenderShape(" + RecordingRenderer::Ptr(mesh) + ")";
    Order calls;
    // Keeps the calls whose order matters and drops the rest, so other renderer calls do not break
    // the test. SetCameraData is cut to its name by a test of the start of the string; its
    // arguments are checked separately below.
    for (const std::string& call : m_spRenderer->m_kCalls) {
        if (call.rfind("SetCameraData", 0) == 0)
            calls.push_back("SetCameraData");
        else if (call == "BeginFrame()" || call == "EndFrame()" || call == polygonCall || call == textureCall ||
                 call == shapeCall)
            calls.push_back(call);
    }
    // The camera data comes before the frame begins, and the screen lists follow the scene so that
    // they end up on top of it, polygons before textures.
    EXPECT_EQ(calls, (Order{"SetCameraData", "BeginFrame()", shapeCall, polygonCall, textureCall, "EndFrame()"}));
    // The arguments are position, direction, up and right, then the frustum and viewport. The last
    // two are compared by address, so the camera must hand over its own objects and not copies.
    EXPECT_EQ(m_spRenderer->CallsNamed("SetCameraData")[0],
              "SetCameraData((0,0,0), (1,0,0), (0,1,0), (0,0,1), " + RecordingRenderer::Ptr(&camera->GetViewFrustum()) +
                  ", " + RecordingRenderer::Ptr(&camera->GetViewPort()) + ")");

    // A scene of radius 0 draws nothing of itself, but the screen lists.
    scene->RemoveChildNode(mesh);
    Refresh(scene);
    // The rest relies on an empty scene having radius 0, so the test stops here if that does not
    // hold.
    ASSERT_EQ(scene->GetWorldBound().m_fRadius, 0.0f);
    m_spRenderer->ClearCalls();
    camera->RenderScene();
    EXPECT_TRUE(m_spRenderer->CallsNamed("RenderShape").empty());
    EXPECT_EQ(m_spRenderer->CallsNamed("RenderScreenPolygon").size(), 1u);
    EXPECT_EQ(m_spRenderer->CallsNamed("RenderScreenTexture").size(), 1u);
    EXPECT_EQ(m_spRenderer->m_kCalls.back(), "EndFrame()");

    // Marking, clearing, displaying and purging go to the polygon and the
    // renderer.
    polygon->ClearChangedFlags();
    camera->MarkScreenPolygonsChanged();
    EXPECT_EQ(polygon->GetChangedFlags() & 1u, 1u);
    m_spRenderer->ClearCalls();
    camera->ClearViewport(NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
    camera->DisplayFrame();
    camera->PurgeRendererData(m_spRenderer);
    // The whole log is compared here, so an extra or repeated call fails as well. The second
    // argument of ClearBuffer is the two clear flags combined, printed as a number.
    EXPECT_EQ(m_spRenderer->m_kCalls,
              (Order{"ClearBuffer(" + RecordingRenderer::Ptr(&camera->GetViewPort()) + ", 5)", "DisplayFrame()",
                     "PurgeScreenPolygonRendererData(" + RecordingRenderer::Ptr(polygon) + ")",
                     "PurgeScreenTextureRendererData(" + RecordingRenderer::Ptr(texture) + ")"}));
    EXPECT_TRUE(camera->RemoveScreenPolygon(polygon));
    // Removing the polygon again returns false, as it is no longer in the list.
    EXPECT_FALSE(camera->RemoveScreenPolygon(polygon));
}

TEST_F(Camera, TheScreenSpaceCameraFitsTheScreenAndDrawsThroughItsOwnAccumulator)
{
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    // Up is -Y, so Y grows downwards as it does for pixel rows. Right cross up is (0, 0, -1), the
    // opposite of the direction, so the axes still form a proper rotation.
    ExpectPoint(camera->GetWorldRightVector(), 1, 0, 0);
    ExpectPoint(camera->GetWorldUpVector(), 0, -1, 0);
    ExpectPoint(camera->GetWorldDirection(), 0, 0, 1);
    EXPECT_TRUE(camera->GetViewFrustum().m_bOrtho);
    // The camera makes its own scene node. The pointer here does not own it; the camera does.
    NiNode* scene = NiNode::CastIfNode(camera->GetScene());
    ASSERT_NE(scene, nullptr);
    auto* zbuffer = As<NiZBufferProperty>(scene->FindPropertyByType(NiProperty::ZBUFFER));
    ASSERT_NE(zbuffer, nullptr);
    // With depth test and write both off, overlays cover each other by drawing order alone.
    EXPECT_FALSE(zbuffer->GetZBufferTest());
    EXPECT_FALSE(zbuffer->GetZBufferWrite());
    // One unit along the view direction puts the overlays on the near distance of 1.
    ExpectPoint(scene->GetTranslate(), 0, 0, 1);

    camera->FitToScreen(); // no renderer: unchanged
    EXPECT_EQ(camera->GetViewFrustum().m_fRight, 0.5f);
    camera->SetRenderer(m_spRenderer);
    camera->FitToScreen();
    const NiFrustum& f = camera->GetViewFrustum();
    // Width and height stay exactly one unit per pixel: 800.5 - 0.5 = 800 and 599.5 + 0.5 = 600.
    // Both ranges are shifted by half a pixel.
    EXPECT_EQ(f.m_fLeft, 0.5f);
    EXPECT_EQ(f.m_fRight, 800.5f);
    EXPECT_EQ(f.m_fTop, 599.5f);
    EXPECT_EQ(f.m_fBottom, -0.5f);
    EXPECT_EQ(f.m_fNear, 1.0f);
    EXPECT_EQ(f.m_fFar, 10000.0f);
    EXPECT_TRUE(f.m_bOrtho);
    // As up is -Y, the top edge at 599.5 is world y = -599.5. Moving the scene by -600 makes that
    // 0.5 in scene coordinates, so overlays are placed from the top left with Y going down.
    ExpectPoint(scene->GetTranslate(), 0, -600, 1);

    // An opaque overlay on the screen, a blended one over it and one off
    // the screen: opaque first, the blended one after, nothing off screen.
    NiPointer<NiTriShape> opaque = MeshAt(NiPoint3(100, 50, 0), 5.0f);
    NiPointer<NiTriShape> blended = MeshAt(NiPoint3(200, 50, 0), 5.0f);
    NiPointer<NiTriShape> off = MeshAt(NiPoint3(-100, 50, 0), 5.0f);
    MakeBlended(blended);
    // The blended mesh is added first, so the expected order cannot come from the order of the
    // children.
    scene->AddChildNode(blended);
    scene->AddChildNode(opaque);
    scene->AddChildNode(off);
    Refresh(scene);
    NiPointer<NiAlphaAccumulator> installed = new NiAlphaAccumulator;
    m_spRenderer->SetAccumulator(installed.Get());
    camera->RenderScene();
    EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"opaque", opaque}, {"blended", blended}, {"off", off}}),
              (Order{"opaque", "blended"}));
    // The camera draws with its own accumulator for a while, and the renderer must have the
    // earlier one back when the call returns.
    EXPECT_EQ(m_spRenderer->GetAccumulator(), installed.Get());
    // Its own accumulator outlives the frame and must not keep pointing at the camera.
    EXPECT_EQ(camera->GetOwnAccumulator()->GetCamera(), nullptr);
    EXPECT_EQ(m_spRenderer->CallsNamed("SetCameraData").size(), 2u);

    // A picking ray through a pixel meets the overlay placed at it.
    NiPoint3 origin;
    NiPoint3 direction;
    ASSERT_TRUE(camera->PixelToRay(100, 50, origin, direction));
    const NiPoint3& centre = opaque->GetWorldBound().m_kCenter;
    // The tolerance of 1 allows for the half-pixel shift: pixel 100 gives x = 0.5 + 100 = 100.5
    // against a centre at 100, and row 50 gives -549.5 against 50 - 600 = -550.
    EXPECT_NEAR(origin.x, centre.x, 1.0f);
    EXPECT_NEAR(origin.y, centre.y, 1.0f);
    ExpectPoint(direction, 0, 0, 1);

    // The mesh stays alive through the test's own pointer, so its parent can still be read.
    camera->DetachScreenObject(off);
    EXPECT_EQ(off->GetParent(), nullptr);
}

// The stream is gone when this returns, so the objects are handed back in owning pointers. A
// failed load is reported with EXPECT, because a function that returns a value cannot use ASSERT;
// callers check the count before they index the result.
std::vector<NiPointer<NiObject>> LoadFixture(const char* name)
{
    NiStream stream;
    std::vector<NiPointer<NiObject>> tops;
    EXPECT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture(name)))) << name << ": " << stream.GetErrorText();
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
        tops.emplace_back(stream.GetTopObjectAt(i));
    return tops;
}

TEST_F(Camera, FilesOfEveryVersionLoadAndTheCurrentOneSavesBackTheSame)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("camera_10_2_0_0.txt"));
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, bytes)) << reader.GetErrorText();
    NiCamera* camera = As<NiCamera>(reader.GetTopObjectAt(0));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCameraFlags(), 5);
    EXPECT_EQ(camera->GetViewFrustum().m_fLeft, -0.25f);
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, 500.0f);
    EXPECT_EQ(camera->GetViewPort().m_fRight, 0.5f);
    EXPECT_EQ(camera->GetLODAdjust(), 1.5f);
    ASSERT_NE(camera->GetScene(), nullptr);
    EXPECT_STREQ(camera->GetScene()->NameText(), "scene");
    // Empty slots are kept.
    EXPECT_EQ(camera->GetScreenPolygonCount(), 0u);
    ASSERT_EQ(camera->GetScreenTextureCount(), 2u);
    // An empty slot must not be closed up when loading, or the texture would move from index 1 to
    // 0 and the saved bytes would differ.
    EXPECT_EQ(camera->GetScreenTextureAt(0), nullptr);
    ASSERT_NE(camera->GetScreenTextureAt(1), nullptr);
    EXPECT_EQ(camera->GetScreenTextureAt(1)->GetScreenRectCount(), 1u);
    ASSERT_NE(As<NiScreenSpaceCamera>(reader.GetTopObjectAt(1)), nullptr);
    // A second stream writes the objects, so the result depends on the objects themselves and not
    // on what the reader remembers. They are added in the order they were read, which the byte
    // comparison needs.
    NiStream writer;
    writer.AddTopObject(reader.GetTopObjectAt(0));
    writer.AddTopObject(reader.GetTopObjectAt(1));
    EXPECT_EQ(SaveToBytes(writer), bytes);

    std::vector<NiPointer<NiObject>> old = LoadFixture("camera_10_0_1_0.txt");
    ASSERT_EQ(old.size(), 1u);
    NiCamera* oldCamera = As<NiCamera>(old[0]);
    ASSERT_NE(oldCamera, nullptr);
    // The camera's flags and the object's general flags are separate fields: the value 0x7F lands
    // in the first, and the second stays 0.
    EXPECT_EQ(oldCamera->GetCameraFlags(), 0x7F);
    EXPECT_EQ(oldCamera->GetFlags(), 0u);
    EXPECT_FALSE(oldCamera->GetViewFrustum().m_bOrtho);

    std::vector<NiPointer<NiObject>> obsolete = LoadFixture("camera_10_0_1_7.txt");
    ASSERT_EQ(obsolete.size(), 1u);
    NiCamera* obsoleteCamera = As<NiCamera>(obsolete[0]);
    ASSERT_NE(obsoleteCamera, nullptr);
    EXPECT_EQ(obsoleteCamera->GetCameraFlags(), 3);
    EXPECT_TRUE(obsoleteCamera->GetViewFrustum().m_bOrtho);
    EXPECT_EQ(obsoleteCamera->GetScene(), nullptr);
    ASSERT_EQ(obsoleteCamera->GetScreenPolygonCount(), 2u);
    // The older form keeps empty polygon slots too, so the loaded polygon is still at index 1.
    EXPECT_EQ(obsoleteCamera->GetScreenPolygonAt(0), nullptr);
    ASSERT_NE(obsoleteCamera->GetScreenPolygonAt(1), nullptr);
    EXPECT_EQ(obsoleteCamera->GetScreenPolygonAt(1)->GetVertexCount(), 3u);
}

TEST_F(Camera, DamagedLinksFailTheLoad)
{
    // A scene link to a property, and a screen-polygon link to a node.
    std::string text = ReadSceneFixture("camera_10_2_0_0.txt");
    std::string wrongScene = text;
    // The count 10 is the length of "link Scene", and the 18 below covers "link Scene", the line
    // break, two spaces and "links". If the fixture lost either piece of text, find would give
    // npos and replace would throw, so the test could not pass on an undamaged file.
    wrongScene.replace(wrongScene.find("link Scene"), 10, "link ZBuffer");
    std::string wrongPolygon = text;
    wrongPolygon.replace(wrongPolygon.find("link Scene\n  links"), 18, "link Scene\n  links Scene");
    for (const std::string& damaged : {wrongScene, wrongPolygon}) {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(damaged)));
        // The code is checked as well as the result, so a load that fails for some other reason
        // does not count.
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
    }
}

TEST_F(Camera, ClonesLeaveSceneAndRendererBehindAndEquivalenceIgnoresThem)
{
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(new NiNode);
    camera->SetCameraFlags(9);
    camera->SetLODAdjust(2.0f);
    camera->SetTranslate(NiPoint3(1, 2, 3));
    camera->UpdateAtTime(0.0f, false);
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(0, nullptr, nullptr, nullptr);
    camera->AddScreenTexture(new NiScreenTexture);
    camera->AddScreenPolygon(polygon);

    // The owning pointer keeps the clone alive while the raw pointer below is used.
    NiPointer<NiObject> made = NiObject::MakeClone(camera);
    NiCamera* copy = As<NiCamera>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScene(), nullptr);
    EXPECT_EQ(copy->GetRenderer(), nullptr);
    EXPECT_EQ(copy->GetCameraFlags(), 9);
    ExpectPoint(copy->GetWorldLocation(), 1, 2, 3);
    // The planes are compared without updating the clone first, so they must have been copied
    // along with the frustum.
    EXPECT_EQ(copy->GetFrustumPlane(NiCamera::LEFT_PLANE).m_fConstant,
              camera->GetFrustumPlane(NiCamera::LEFT_PLANE).m_fConstant);
    ASSERT_EQ(copy->GetScreenPolygonCount(), 1u);
    EXPECT_NE(copy->GetScreenPolygonAt(0), nullptr);
    // The clone has a polygon of its own, so changing one camera's overlay leaves the other's
    // alone.
    EXPECT_NE(copy->GetScreenPolygonAt(0), polygon.Get());
    EXPECT_TRUE(copy->IsEquivalent(camera));

    NiFrustum ortho = copy->GetViewFrustum();
    // Equivalence leaves the orthographic flag out of account, so two cameras that differ only in
    // it still compare equal.
    ortho.m_bOrtho = true;
    copy->SetViewFrustum(ortho);
    EXPECT_TRUE(copy->IsEquivalent(camera));
    copy->SetLODAdjust(1.0f);
    EXPECT_FALSE(copy->IsEquivalent(camera));
    // The LOD value is put back first, so that the missing texture is the one difference left for
    // the next check.
    copy->SetLODAdjust(2.0f);
    copy->RemoveAllScreenTextures();
    EXPECT_FALSE(copy->IsEquivalent(camera));

    // The screen-space camera copies its scene.
    NiPointer<NiScreenSpaceCamera> overlay = new NiScreenSpaceCamera;
    NiPointer<NiObject> overlayMade = NiObject::MakeClone(overlay);
    NiScreenSpaceCamera* overlayCopy = As<NiScreenSpaceCamera>(overlayMade);
    ASSERT_NE(overlayCopy, nullptr);
    ASSERT_NE(overlayCopy->GetScene(), nullptr);
    // Two separate nodes with equal content: the scene was copied and not shared, unlike the plain
    // camera above, whose clone has no scene.
    EXPECT_NE(overlayCopy->GetScene(), overlay->GetScene());
    EXPECT_TRUE(overlayCopy->GetScene()->IsEquivalent(overlay->GetScene()));
}

TEST_F(Camera, AScreenSpaceCameraInsideItsOwnSceneIsCopiedOnce)
{
    NiPointer<NiScreenSpaceCamera> overlay = new NiScreenSpaceCamera;
    NiPointer<NiNode> scene = NiNode::CastIfNode(overlay->GetScene());
    ASSERT_NE(scene, nullptr);
    // This closes a loop: the camera holds its scene, and the scene holds the camera as a child. A
    // clone that followed both links without keeping track would never end.
    scene->AddChildNode(overlay);

    // From the camera: the scene's copy would copy the camera again, so the
    // copy has none.
    NiPointer<NiObject> made = NiObject::MakeClone(overlay);
    ASSERT_NE(As<NiScreenSpaceCamera>(made), nullptr);
    EXPECT_EQ(As<NiScreenSpaceCamera>(made)->GetScene(), nullptr);

    // From the scene: the copied camera draws the copied scene.
    NiPointer<NiObject> sceneMade = NiObject::MakeClone(scene);
    NiNode* sceneCopy = As<NiNode>(sceneMade);
    ASSERT_NE(sceneCopy, nullptr);
    ASSERT_EQ(sceneCopy->GetChildCount(), 1u);
    NiScreenSpaceCamera* cameraCopy = As<NiScreenSpaceCamera>(sceneCopy->GetAt(0));
    ASSERT_NE(cameraCopy, nullptr);
    // The link has to lead to the new scene. If it still led to the old one, the copied camera
    // would draw the original's objects.
    EXPECT_EQ(cameraCopy->GetScene(), sceneCopy);

    // Break the loops (each scene holds a camera that holds the scene).
    cameraCopy->SetScene(nullptr);
    overlay->SetScene(nullptr);
}

} // namespace
