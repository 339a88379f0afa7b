// Ray picking: the sphere and triangle primitives, the picker over closed
// meshes, switch-like nodes, transformed meshes and camera rays, short-array
// dequantisation and the shader-constant item.
#include <gtest/gtest.h>

#include <cmath>

#include "CullTestScenes.h"
#include "DequantizeShortArray.h"
#include "NifTestSupport.h"
#include "RayPicker.h"
#include "NiSwitchNode.h"

namespace {

using fakes::RecordingRenderer;

// A closed cube of half-size h about the origin: 8 corners, 12 triangles
// wound counter-clockwise seen from outside.
NiPointer<NiTriShape> Cube(float h)
{
    NiPoint3* points = new NiPoint3[8];
    for (int i = 0; i < 8; ++i)
        points[i] = NiPoint3((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    // Each face: four corners in order around it, and its outward normal.
    struct Face {
        uint16_t c[4];
        NiPoint3 normal;
    };
    const Face faces[6] = {{{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}, {{0, 1, 5, 4}, {0, -1, 0}},
                           {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}};
    uint16_t* list = new uint16_t[36];
    uint16_t* out = list;
    for (const Face& f : faces) {
        const uint16_t halves[2][3] = {{f.c[0], f.c[1], f.c[2]}, {f.c[0], f.c[2], f.c[3]}};
        for (const uint16_t* tri : halves) {
            uint16_t a = tri[0], b = tri[1], c = tri[2];
            NiPoint3 e1, e2, n;
            points[b].Subtract(e1, points[a]);
            points[c].Subtract(e2, points[a]);
            e1.CrossProduct(n, e2);
            if (n.Dot(f.normal) < 0.0f)
                std::swap(b, c);
            *out++ = a;
            *out++ = b;
            *out++ = c;
        }
    }
    return new NiTriShape(8, points, nullptr, nullptr, nullptr, 0, 0, 12, list);
}

void ExpectPoint(const NiPoint3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

class Picking : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

TEST(RayTests, SphereCases)
{
    NiPointer<NiNode> object = new NiNode;
    NiBound bound;
    bound.m_kCenter = NiPoint3(5, 0, 0);
    bound.m_fRadius = 1;
    object->SetWorldBound(bound);
    struct Case {
        NiPoint3 o, d;
        bool hit;
        const char* what;
    };
    for (const Case& c : {Case{{5, 0.5f, 0}, {0, 1, 0}, true, "inside, pointing anywhere"},
                          Case{{0, 0, 0}, {1, 0, 0}, true, "straight at it"},
                          Case{{0, 0, 0}, {-1, 0, 0}, false, "pointing away, the line crosses"},
                          Case{{0, 1, 0}, {2, 0, 0}, true, "grazing"},
                          Case{{0, 1.01f, 0}, {1, 0, 0}, false, "passing just above"},
                          Case{{4, 0, 0}, {0, 0, 1}, true, "origin on the sphere"}})
        EXPECT_EQ(RayIntersectsSphere(object, c.o, c.d), c.hit) << c.what;
}

TEST(RayTests, TriangleCases)
{
    // Counter-clockwise seen from +Z: rays going -Z see its front.
    const NiPoint3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        NiPoint3 o, d;
        bool frontOnly, hit;
        float t, u, v;
        const char* what;
    };
    for (const Case& k : {Case{{0.25f, 0.5f, 2}, {0, 0, -1}, true, true, 2, 0.25f, 0.5f, "front"},
                          Case{{0.25f, 0.5f, 2}, {0, 0, -2}, true, true, 1, 0.25f, 0.5f, "long direction"},
                          Case{{0.25f, 0.5f, -2}, {0, 0, 1}, true, false, 0, 0, 0, "back, front only"},
                          Case{{0.25f, 0.5f, -2}, {0, 0, 1}, false, true, 2, 0.25f, 0.5f, "back, both sides"},
                          Case{{-1, 0.2f, 0}, {1, 0, 0}, false, false, 0, 0, 0, "in the plane"},
                          Case{{0, 0, 1}, {0, 0, -1}, true, true, 1, 0, 0, "through a corner"},
                          Case{{0.5f, 0.5f, 1}, {0, 0, -1}, true, true, 1, 0.5f, 0.5f, "on the long edge"},
                          Case{{0.6f, 0.6f, 1}, {0, 0, -1}, true, false, 0, 0, 0, "outside"},
                          Case{{0.2f, 0.2f, -1}, {0, 0, -1}, false, false, 0, 0, 0, "behind the origin"}}) {
        NiPoint3 point(9, 9, 9);
        float t = -1, u = -1, v = -1;
        ASSERT_EQ(RayIntersectsTriangle(k.o, k.d, a, b, c, k.frontOnly, point, t, u, v), k.hit) << k.what;
        if (!k.hit) {
            EXPECT_EQ(t, -1.0f) << k.what;
            continue;
        }
        EXPECT_NEAR(t, k.t, 1e-6f) << k.what;
        EXPECT_NEAR(u, k.u, 1e-6f) << k.what;
        EXPECT_NEAR(v, k.v, 1e-6f) << k.what;
        ExpectPoint(point, k.o.x + k.t * k.d.x, k.o.y + k.t * k.d.y, k.o.z + k.t * k.d.z);
    }
}

TEST(RayTests, NewPickHitHoldsItsObjectOnly)
{
    NiPointer<NiNode> node = new NiNode;
    const uint32_t before = node->GetRefCount();
    {
        PickHit hit(node);
        EXPECT_EQ(hit.m_spObject, node);
        EXPECT_EQ(node->GetRefCount(), before + 1);
        EXPECT_EQ(hit.m_spSecondObject, nullptr);
        EXPECT_EQ(hit.m_kColor.r, 0.0f);
        EXPECT_EQ(hit.m_kColor.a, 0.0f);
    }
    EXPECT_EQ(node->GetRefCount(), before);
}

TEST_F(Picking, ClosedCubeFrontOnlySortedAndFirstOnly)
{
    NiPointer<NiNode> root = new NiNode;
    root->AddChildNode(Cube(1));
    root->UpdateAtTime(0, false);
    const NiPoint3 origin(-10, 0.3f, 0.2f), direction(1, 0, 0);

    RayPicker picker;
    EXPECT_FALSE(picker.PickObjects(origin, direction));
    picker.SetTarget(root);
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ASSERT_EQ(picker.GetSize(), 1u);
    EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance, 9);
    ExpectPoint(picker.GetAt(0)->m_kIntersect, -1, 0.3f, 0.2f);
    EXPECT_EQ(picker.GetAt(0)->m_spObject, root->GetAt(0));
    EXPECT_EQ(picker.GetLastHit(), picker.GetAt(0));

    picker.m_bFrontOnly = false;
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ASSERT_EQ(picker.GetSize(), 2u);
    EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance, 9);
    EXPECT_FLOAT_EQ(picker.GetAt(1)->m_fDistance, 11);
    // From the far side, the sort puts the other face first.
    ASSERT_TRUE(picker.PickObjects(NiPoint3(10, 0.3f, 0.2f), NiPoint3(-1, 0, 0)));
    EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance, 9);
    ExpectPoint(picker.GetAt(0)->m_kIntersect, 1, 0.3f, 0.2f);

    picker.m_ePickType = RayPicker::FIND_FIRST;
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ASSERT_EQ(picker.GetSize(), 1u);
    EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance, 9);

    // Missing rays leave nothing.
    EXPECT_FALSE(picker.PickObjects(origin, NiPoint3(-1, 0, 0)));
    EXPECT_EQ(picker.GetSize(), 0u);
    EXPECT_EQ(picker.GetLastHit(), nullptr);
}

TEST_F(Picking, AppendAddsTheSecondPicksHits)
{
    NiPointer<NiNode> root = new NiNode;
    root->AddChildNode(Cube(1));
    root->UpdateAtTime(0, false);
    RayPicker picker;
    picker.SetTarget(root);
    ASSERT_TRUE(picker.PickObjects(NiPoint3(-10, 0.3f, 0.2f), NiPoint3(1, 0, 0)));
    ASSERT_TRUE(picker.PickObjects(NiPoint3(0.3f, -5, 0.2f), NiPoint3(0, 1, 0), true));
    ASSERT_EQ(picker.GetSize(), 2u);
    EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance, 4);
    EXPECT_FLOAT_EQ(picker.GetAt(1)->m_fDistance, 9);
    // A missing ray with append keeps what was there.
    EXPECT_FALSE(picker.PickObjects(NiPoint3(-10, 5, 5), NiPoint3(1, 0, 0), true));
    EXPECT_EQ(picker.GetSize(), 2u);
}

TEST_F(Picking, SwitchNodesArePickedThroughTheirActiveChild)
{
    NiPointer<NiSwitchNode> node = new NiSwitchNode;
    NiPointer<NiTriShape> near = Cube(1);
    NiPointer<NiTriShape> far = Cube(1);
    far->SetTranslate(NiPoint3(5, 0, 0));
    node->AddChildNode(near);
    node->AddChildNode(far);
    node->SetIndex(1);
    node->UpdateAtTime(0, false);
    RayPicker picker;
    picker.SetTarget(node);
    const NiPoint3 origin(-10, 0.3f, 0.2f), direction(1, 0, 0);
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ASSERT_EQ(picker.GetSize(), 1u);
    EXPECT_EQ(picker.GetAt(0)->m_spObject, far);
    node->SetIndex(-1);
    EXPECT_FALSE(picker.PickObjects(origin, direction));
}

TEST_F(Picking, AppCulledSubtreesAndBoundOnlyPicks)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> inner = new NiNode;
    inner->AddChildNode(Cube(1));
    root->AddChildNode(inner);
    root->UpdateAtTime(0, false);
    RayPicker picker;
    picker.SetTarget(root);
    const NiPoint3 origin(-10, 0.3f, 0.2f), direction(1, 0, 0);
    inner->SetAppCulled(true);
    EXPECT_TRUE(picker.PickObjects(origin, direction));
    picker.m_bObserveAppCulled = true;
    EXPECT_FALSE(picker.PickObjects(origin, direction));
    inner->SetAppCulled(false);

    // Without triangles: every geometry whose bound the ray meets, or with
    // first-only the target node itself.
    picker.m_uiIntersectGeometry = 0;
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ASSERT_EQ(picker.GetSize(), 1u);
    EXPECT_EQ(picker.GetAt(0)->m_spObject, inner->GetAt(0));
    // Its distance and point are where the ray enters the bound; from inside
    // the bound, the origin itself.
    const NiBound& bound = inner->GetAt(0)->GetWorldBound();
    for (const bool inside : {false, true}) {
        const NiPoint3 from = inside ? bound.m_kCenter : origin;
        ASSERT_TRUE(picker.PickObjects(from, direction));
        const PickHit& hit = *picker.GetAt(0);
        const NiPoint3 at(from.x + hit.m_fDistance, from.y, from.z);
        ExpectPoint(hit.m_kIntersect, at.x, at.y, at.z);
        NiPoint3 off;
        at.Subtract(off, bound.m_kCenter);
        if (inside)
            EXPECT_EQ(hit.m_fDistance, 0.0f);
        else
            EXPECT_NEAR(std::sqrt(off.Dot(off)), bound.m_fRadius, 1e-4f);
    }
    picker.m_ePickType = RayPicker::FIND_FIRST;
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ASSERT_EQ(picker.GetSize(), 1u);
    EXPECT_EQ(picker.GetAt(0)->m_spObject, root);
}

TEST_F(Picking, ScaledMovedMeshMatchesTheLargerMeshInWorldUnits)
{
    NiPointer<NiTriShape> scaled = Cube(1);
    scaled->SetScale(2);
    scaled->SetTranslate(NiPoint3(10, 0, 0));
    NiPointer<NiTriShape> large = Cube(2);
    large->SetTranslate(NiPoint3(10, 0, 0));
    const NiPoint3 origin(0, 0.6f, 0.4f), direction(1, 0, 0);
    for (NiTriShape* shape : {scaled.Get(), large.Get()}) {
        shape->UpdateAtTime(0, false);
        RayPicker picker;
        picker.SetTarget(shape);
        picker.m_bReturnNormal = true;
        ASSERT_TRUE(picker.PickObjects(origin, direction));
        ASSERT_EQ(picker.GetSize(), 1u);
        EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance, 8);
        ExpectPoint(picker.GetAt(0)->m_kIntersect, 8, 0.6f, 0.4f);
        ExpectPoint(picker.GetAt(0)->m_kNormal, -1, 0, 0);
    }
    // In model coordinates the scaled mesh answers its own units.
    RayPicker picker;
    picker.SetTarget(scaled);
    picker.m_eCoordinateType = RayPicker::MODEL_COORDINATES;
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    ExpectPoint(picker.GetAt(0)->m_kIntersect, -1, 0.3f, 0.2f);
}

TEST_F(Picking, TextureNormalAndColourAreWeightedOverTheTriangle)
{
    // One triangle in the plane x = 0 facing -X, turned a quarter about Z.
    NiPoint3* points = new NiPoint3[3]{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    NiPoint3* normals = new NiPoint3[3]{{-1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
    NiColorA* colors = new NiColorA[3]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
    NiTexCoord* uvs = new NiTexCoord[3]{{0, 0}, {1, 0}, {0, 1}};
    NiPointer<NiTriShape> shape =
        new NiTriShape(3, points, normals, colors, uvs, 1, 0, 1, new uint16_t[3]{0, 1, 2});
    Matrix3x3 quarter;
    quarter.RotationAboutZ(-1.5707963f);
    shape->SetRotate(quarter);
    shape->UpdateAtTime(0, false);
    NiPoint3 modelDir(1, 0, 0), worldDir;
    quarter.TransformVector(worldDir, modelDir);
    NiPoint3 modelOrigin(-2, 0.5f, 0.25f), worldOrigin;
    quarter.TransformVector(worldOrigin, modelOrigin);

    RayPicker picker;
    picker.SetTarget(shape);
    ASSERT_TRUE(picker.PickObjects(worldOrigin, worldDir));
    const PickHit* plain = picker.GetAt(0);
    EXPECT_EQ(plain->m_usTriangleIndex, 0);
    EXPECT_EQ(plain->m_usVertexIndex[2], 2);
    EXPECT_EQ(plain->m_afTexture[0], 0.0f);
    ExpectPoint(plain->m_kNormal, 0, 0, 0);
    EXPECT_EQ(plain->m_kColor.r, 1.0f);
    EXPECT_EQ(plain->m_kColor.a, 1.0f);

    picker.m_bReturnTexture = picker.m_bReturnNormal = picker.m_bReturnColor = true;
    ASSERT_TRUE(picker.PickObjects(worldOrigin, worldDir));
    const PickHit* hit = picker.GetAt(0);
    // Weights: 0.25 of vertex 1, 0.5 of vertex 2.
    EXPECT_NEAR(hit->m_afTexture[0], 0.25f, 1e-6f);
    EXPECT_NEAR(hit->m_afTexture[1], 0.5f, 1e-6f);
    EXPECT_NEAR(hit->m_kColor.r, 0.25f, 1e-6f);
    EXPECT_NEAR(hit->m_kColor.g, 0.25f, 1e-6f);
    EXPECT_NEAR(hit->m_kColor.b, 0.5f, 1e-6f);
    EXPECT_NEAR(hit->m_kColor.a, 0.5f, 1e-6f);
    NiPoint3 faceWorld;
    quarter.TransformVector(faceWorld, NiPoint3(-1, 0, 0));
    ExpectPoint(hit->m_kNormal, faceWorld.x, faceWorld.y, faceWorld.z);
    picker.m_bSmoothNormal = true;
    ASSERT_TRUE(picker.PickObjects(worldOrigin, worldDir));
    NiPoint3 smooth(-0.5f, -0.5f, 0), smoothWorld;
    smooth.NormalizeInPlace();
    quarter.TransformVector(smoothWorld, smooth);
    ExpectPoint(picker.GetAt(0)->m_kNormal, smoothWorld.x, smoothWorld.y, smoothWorld.z);
}

TEST_F(Picking, TrianglesNamingMissingVerticesAreSkipped)
{
    NiPoint3* points = new NiPoint3[3]{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    NiPointer<NiTriShape> shape =
        new NiTriShape(3, points, nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 1, 7, 0, 1, 2});
    shape->UpdateAtTime(0, false);
    RayPicker picker;
    picker.SetTarget(shape);
    picker.m_bFrontOnly = false;
    ASSERT_TRUE(picker.PickObjects(NiPoint3(-2, 0.25f, 0.25f), NiPoint3(1, 0, 0)));
    ASSERT_EQ(picker.GetSize(), 1u);
    EXPECT_EQ(picker.GetAt(0)->m_usTriangleIndex, 1);
}

TEST_F(Picking, CameraPixelRayPicksTheMeshUnderIt)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    NiPointer<NiCamera> camera = WideCamera(renderer);
    camera->UpdateAtTime(0, false);
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> cube = Cube(1);
    cube->SetTranslate(NiPoint3(10, -0.3f, -0.2f));
    root->AddChildNode(cube);
    root->UpdateAtTime(0, false);
    RayPicker picker;
    picker.SetTarget(root);
    picker.m_ePickType = RayPicker::FIND_FIRST;
    NiPoint3 origin, direction;
    ASSERT_TRUE(camera->PixelToRay(400, 300, origin, direction));
    ASSERT_TRUE(picker.PickObjects(origin, direction));
    EXPECT_FLOAT_EQ(picker.GetAt(0)->m_fDistance * direction.Length(), 9);
    // A corner pixel looks past the cube.
    ASSERT_TRUE(camera->PixelToRay(0, 0, origin, direction));
    EXPECT_FALSE(picker.PickObjects(origin, direction));
}

TEST(Dequantize, ShortsToFloats)
{
    const int16_t values[7] = {32767, -32767, 0, 32767, -32767, 0, 16384};
    float out[7] = {};
    DequantizeShortArray(values, 1.0f, 2.0f, out, 7);
    const float expected[7] = {3, -1, 1, 3, -1, 1, 1 + 2 * (16384 * 3.0518509e-05f)};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    float untouched = 5.0f;
    DequantizeShortArray(values, 0, 1, &untouched, 0);
    EXPECT_EQ(untouched, 5.0f);
}

} // namespace
