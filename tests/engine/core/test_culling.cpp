// The cull pass and the accumulators: the bound test against the active
// planes, the mask put back after each subtree, app culling, and the
// orders in which the alpha and texture accumulators draw.
#include <gtest/gtest.h>

#include <algorithm>

#include "CullTestScenes.h"
#include "NiBackToFrontAccumulator.h"
#include "NiTextureAccumulator.h"
#include "NifTestSupport.h"

namespace {

using fakes::RecordingRenderer;
using Names = std::vector<std::pair<std::string, NiObject*>>;
using Order = std::vector<std::string>;

// The members are built in the order declared and destroyed in reverse, so m_kClasses exists
// before the renderer is made and outlives this reference to it. Each test gets a fresh pair.
class Culling : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
    NiPointer<RecordingRenderer> m_spRenderer = new RecordingRenderer;
};

TEST_F(Culling, BoundsTouchingAPlaneFromOutsideAreCulledFromInsideClearItsBit)
{
    // The near plane passes (1, 0, 0) with normal (1, 0, 0): d = x - 1.
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    // With d = x - 1 a bound is outside when d <= -radius, and clears the bit when d >= radius.
    // The rows give d = -0.5 with radius 0.5 (outside), -0.25 with 0.5 (crossing), 0.5 with 0.5
    // (inside) and 0.5 with 0.75 (crossing).
    struct Case {
        float x, radius;
        bool outside;
        bool nearBitCleared;
    };
    for (const Case& c : {Case{0.5f, 0.5f, true, false}, Case{0.75f, 0.5f, false, false},
                          Case{1.5f, 0.5f, false, true}, Case{1.5f, 0.75f, false, false}}) {
        NiPointer<NiAVObject> object = new NiNode;
        NiBound bound;
        bound.m_kCenter = NiPoint3(c.x, 0.0f, 0.0f);
        bound.m_fRadius = c.radius;
        object->SetWorldBound(bound);
        // The test below clears bits in the mask of the camera, so the mask is filled again for
        // each case.
        camera->SetActivePlaneMask(NiCamera::ALL_PLANES);
        EXPECT_EQ(object->IsOutsideFrustum(camera), c.outside) << c.x << " " << c.radius;
        // The bit is checked for visible bounds alone, since a culled one has no further use for
        // the mask.
        if (!c.outside) {
            EXPECT_EQ((camera->GetActivePlaneMask() & 1u) == 0, c.nearBitCleared) << c.x << " " << c.radius;
        }
    }
    // Planes whose bit is clear are not tested.
    NiPointer<NiAVObject> behind = new NiNode;
    NiBound bound;
    bound.m_kCenter = NiPoint3(-5.0f, 0.0f, 0.0f);
    bound.m_fRadius = 0.5f;
    behind->SetWorldBound(bound);
    // Bit 0 is the near plane, which would reject this bound: d = -5 - 1 = -6, far below -0.5.
    // With that bit and four others cleared the object passes.
    camera->SetActivePlaneMask(NiCamera::ALL_PLANES & ~1u & ~4u & ~8u & ~16u & ~32u);
    EXPECT_FALSE(behind->IsOutsideFrustum(camera));
}

TEST_F(Culling, AppCulledNodesHideTheirSubtreeAndTheMaskComesBack)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> inner = new NiNode;
    NiPointer<NiTriShape> near = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    NiPointer<NiTriShape> far = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    // Lies behind the near plane at x = 1, so the plane test removes it while its two relatives
    // are in view.
    NiPointer<NiTriShape> outside = MeshAt(NiPoint3(-20, 0, 0), 1.0f);
    root->AddChildNode(inner);
    root->AddChildNode(outside);
    inner->AddChildNode(near);
    inner->AddChildNode(far);
    Refresh(root);
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(root);

    camera->RenderScene();
    EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"near", near}, {"far", far}}), (Order{"near", "far"}));
    // The walk clears bits on its way down, so the full mask here shows that they were put back.
    EXPECT_EQ(camera->GetActivePlaneMask(), NiCamera::ALL_PLANES);
    // Wholly inside every plane: the geometry keeps the planes still to test.
    EXPECT_EQ(near->GetActivePlaneMask(), 0u);

    m_spRenderer->ClearCalls();
    // Hides both meshes below the inner node, and the third mesh is still cut by the planes, so
    // nothing at all is drawn.
    inner->SetAppCulled(true);
    camera->RenderScene();
    EXPECT_TRUE(m_spRenderer->CallsNamed("RenderShape").empty());
    EXPECT_EQ(camera->GetActivePlaneMask(), NiCamera::ALL_PLANES);

    // A mask left at 0 by the caller skips the tests: even the mesh behind
    // the camera is visible.
    m_spRenderer->ClearCalls();
    camera->SetActivePlaneMask(0);
    // Called on the root directly, so the walk starts with the mask set just above.
    root->CullAgainstCamera(camera);
    // The inner node is still app culled, which an empty mask does not override, so its meshes
    // stay hidden.
    EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"outside", outside}}), (Order{"outside"}));
    // The mask goes back to what it was on entry, here 0, and not to the full set.
    EXPECT_EQ(camera->GetActivePlaneMask(), 0u);
}

TEST_F(Culling, ANodeOfRadiusZeroCullsNothingBelowIt)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> point = MeshAt(NiPoint3(10, 0, 0), 0.0f);
    root->AddChildNode(point);
    Refresh(root);
    // Guards the premise of the test: with a single child of radius 0, the bound of the root has
    // radius 0 too.
    ASSERT_EQ(root->GetWorldBound().m_fRadius, 0.0f);
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    root->CullAgainstCamera(camera);
    // The mesh at x = 10 lies beyond the near plane on the view axis, and still nothing is drawn
    // when the radius of the root is 0.
    EXPECT_TRUE(m_spRenderer->CallsNamed("RenderShape").empty());
}

// Two opaque and three blended meshes along the view, registered in the
// tree's order A to E.
struct AlphaScene {
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> a = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    NiPointer<NiTriShape> b = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    NiPointer<NiTriShape> c = MeshAt(NiPoint3(40, 0, 0), 1.0f);
    NiPointer<NiTriShape> d = MeshAt(NiPoint3(50, 0, 0), 1.0f);
    // Registered last though it lies between B and C, so tree order and depth order differ and a
    // missing sort would show.
    NiPointer<NiTriShape> e = MeshAt(NiPoint3(30, 0, 0), 1.0f);
    AlphaScene()
    {
        // B, C and E are blended, A and D stay opaque. The meshes already exist here, because the
        // member initializers run before the constructor body.
        MakeBlended(b);
        MakeBlended(c);
        MakeBlended(e);
        for (NiAVObject* mesh : {a.Get(), b.Get(), c.Get(), d.Get(), e.Get()})
            root->AddChildNode(mesh);
        Refresh(root);
    }
    Names names() const { return {{"A", a}, {"B", b}, {"C", c}, {"D", d}, {"E", e}}; }
};

TEST_F(Culling, TheAlphaAccumulatorDrawsOpaqueAtOnceAndBlendedFarthestFirst)
{
    AlphaScene scene;
    NiPointer<NiAlphaAccumulator> accumulator = new NiAlphaAccumulator;
    m_spRenderer->SetAccumulator(accumulator.Get());
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(scene.root);
    camera->RenderScene();
    // A and D are opaque and come in tree order. The blended ones follow from far to near: C at
    // 40, E at 30, B at 20.
    EXPECT_EQ(DrawnShapes(*m_spRenderer, scene.names()), (Order{"A", "D", "C", "E", "B"}));
    // The accumulator lets go of the camera when the pass ends, which leaves it free for the next
    // pass, while the renderer keeps the accumulator.
    EXPECT_EQ(accumulator->GetCamera(), nullptr);
    EXPECT_EQ(m_spRenderer->GetAccumulator(), accumulator.Get());
    // Everything was drawn before the frame ended.
    EXPECT_EQ(m_spRenderer->m_kCalls.back(), "EndFrame()");

    // A second pass reuses the sort arrays.
    const uint32_t capacity = accumulator->GetSortCapacity();
    // The recorded calls add up over frames, so they are cleared to see the second pass alone.
    m_spRenderer->ClearCalls();
    camera->RenderScene();
    EXPECT_EQ(DrawnShapes(*m_spRenderer, scene.names()), (Order{"A", "D", "C", "E", "B"}));
    EXPECT_EQ(accumulator->GetSortCapacity(), capacity);
}

TEST_F(Culling, ABusyAccumulatorIsRefusedAndTheCameraDrawsDirectly)
{
    AlphaScene scene;
    NiPointer<NiAlphaAccumulator> accumulator = new NiAlphaAccumulator;
    m_spRenderer->SetAccumulator(accumulator.Get());
    NiPointer<NiCamera> other = new NiCamera;
    // Opens a pass for another camera and leaves it open, which makes the accumulator busy when
    // the scene is rendered.
    ASSERT_TRUE(accumulator->StartAccumulating(other));
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(scene.root);
    camera->RenderScene();
    // Tree order: nothing was collected or sorted.
    EXPECT_EQ(DrawnShapes(*m_spRenderer, scene.names()), (Order{"A", "B", "C", "D", "E"}));
    // The open pass is left as it was: it still belongs to the other camera, and the accumulator
    // is still set on the renderer.
    EXPECT_EQ(accumulator->GetCamera(), other.Get());
    EXPECT_EQ(m_spRenderer->GetAccumulator(), accumulator.Get());
}

TEST_F(Culling, TheNoSortHintAndTheClosestPoint)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> small = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    // By centre the large mesh is farther, 22 against 20. By closest point it is nearer, 22 - 10 =
    // 12 against 20 - 1 = 19, so the two settings swap the pair.
    NiPointer<NiTriShape> large = MeshAt(NiPoint3(22, 0, 0), 10.0f);
    NiPointer<NiTriShape> unsorted = MeshAt(NiPoint3(5, 0, 0), 1.0f);
    MakeBlended(small);
    MakeBlended(large);
    // The second argument sets the no-sort hint.
    MakeBlended(unsorted, true);
    root->AddChildNode(small);
    root->AddChildNode(large);
    root->AddChildNode(unsorted);
    Refresh(root);
    const Names names{{"small", small}, {"large", large}, {"unsorted", unsorted}};
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(root);
    NiPointer<NiAlphaAccumulator> accumulator = new NiAlphaAccumulator;
    m_spRenderer->SetAccumulator(accumulator.Get());

    struct Case {
        bool observe, closest;
        Order order;
    };
    // When the hint is observed, the unsorted mesh is drawn at once and comes first, although it
    // was registered last. When it is ignored, the mesh is sorted like the others and, at 5, is
    // the nearest and comes last.
    for (const Case& c : {Case{true, false, {"unsorted", "large", "small"}},
                          Case{false, false, {"large", "small", "unsorted"}},
                          Case{true, true, {"unsorted", "small", "large"}}}) {
        accumulator->SetObserveNoSortHint(c.observe);
        accumulator->SetSortByClosestPoint(c.closest);
        m_spRenderer->ClearCalls();
        camera->RenderScene();
        EXPECT_EQ(DrawnShapes(*m_spRenderer, names), c.order) << c.observe << c.closest;
    }

    // Copies keep both settings.
    NiPointer<NiObject> copy = NiObject::MakeClone(accumulator);
    // The cast answers null for an object of another kind, so the result is checked before it is
    // used.
    auto* copied = static_cast<NiAlphaAccumulator*>(NiObject::CastIfKindOf(&NiAlphaAccumulator::ms_RTTI, copy));
    ASSERT_NE(copied, nullptr);
    // The last case left both settings on, so the copy must report both as true.
    EXPECT_TRUE(copied->GetObserveNoSortHint());
    EXPECT_TRUE(copied->GetSortByClosestPoint());
    EXPECT_NE(copied, accumulator.Get());
}

TEST_F(Culling, ManyEqualAndMixedDepthsSortBackToFront)
{
    // Registered straight to the accumulator: equal depths in runs, and
    // some descending and ascending stretches.
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    // Driven by hand and not set on the renderer, so the test decides the order of registration.
    NiPointer<NiBackToFrontAccumulator> accumulator = new NiBackToFrontAccumulator;
    std::vector<NiPointer<NiTriShape>> meshes;
    for (int i = 0; i < 300; ++i) {
        // Every third mesh gets a depth from 0 to 22, the others from 50 to 72. That is at most 46
        // different depths for 300 meshes, so many are equal.
        const float x = static_cast<float>((i * 37) % 23 + (i % 3 == 0 ? 0 : 50));
        meshes.push_back(MeshAt(NiPoint3(x, 0, 0), 1.0f));
        // The meshes have no parent that would pass an update down, so each one is updated by
        // itself.
        meshes.back()->UpdateAtTime(0.0f, false);
    }
    ASSERT_TRUE(accumulator->StartAccumulating(camera));
    for (const auto& mesh : meshes)
        EXPECT_TRUE(accumulator->RegisterObjectArray(mesh));
    accumulator->FinishAccumulating();
    std::vector<float> depths;
    // Turns the recorded calls back into depths by matching the printed pointer of each mesh, in
    // the order drawn.
    for (const std::string& call : m_spRenderer->CallsNamed("RenderShape")) {
        for (const auto& mesh : meshes) {
            if (call == "RenderShape(" + RecordingRenderer::Ptr(mesh) + ")")
                depths.push_back(mesh->GetWorldBound().m_kCenter.x);
        }
    }
    // Checked first, because a missing or repeated mesh could still leave a sorted sequence.
    ASSERT_EQ(depths.size(), meshes.size());
    // Read backwards the depths must not fall, which means far to near in draw order. Equal depths
    // pass in either order.
    EXPECT_TRUE(std::is_sorted(depths.rbegin(), depths.rend()));
    // Outside a pass, finishing draws nothing.
    m_spRenderer->ClearCalls();
    accumulator->FinishAccumulating();
    EXPECT_TRUE(m_spRenderer->m_kCalls.empty());
}

// Runs the accumulator directly with meshes that have no common root, so the draw order depends on
// the registrations alone.
class TextureAccumulator : public Culling {
protected:
    // Registers the meshes in order within one pass and answers the draw
    // order by name.
    Order Draw(const Names& meshes)
    {
        NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
        // Lets a test call this several times and get the order of the latest pass alone.
        m_spRenderer->ClearCalls();
        EXPECT_TRUE(m_spAccumulator->StartAccumulating(camera));
        // The names carry plain NiObject pointers. The cast holds because callers pass geometry
        // here and nothing else.
        for (const auto& [name, mesh] : meshes)
            EXPECT_TRUE(m_spAccumulator->RegisterObjectArray(static_cast<NiGeometry*>(mesh)));
        m_spAccumulator->FinishAccumulating();
        return DrawnShapes(*m_spRenderer, meshes);
    }
    // A null texture is allowed and gives the mesh a texture slot without a texture, which is a
    // different case from a mesh that was never given one.
    NiPointer<NiTriShape> Textured(NiTexture* texture, float x = 10.0f)
    {
        NiPointer<NiTriShape> mesh = MeshAt(NiPoint3(x, 0, 0), 1.0f);
        GiveBaseTexture(mesh, texture);
        Refresh(mesh);
        return mesh;
    }
    NiPointer<NiTextureAccumulator> m_spAccumulator = new NiTextureAccumulator;
};

TEST_F(TextureAccumulator, OneTextureDrawsTheFirstThenTheRestLatestFirst)
{
    NiPointer<NiTexture> texture = new NiSourceTexture;
    NiPointer<NiTriShape> a = Textured(texture);
    NiPointer<NiTriShape> b = Textured(texture);
    NiPointer<NiTriShape> c = Textured(texture);
    // The order fits a chain whose first entry stays in place while newcomers go right behind it:
    // A, then A B, then A C B.
    EXPECT_EQ(Draw({{"A", a}, {"B", b}, {"C", c}}), (Order{"A", "C", "B"}));
    EXPECT_EQ(NiTextureAccumulator::KeyOf(a), texture->GetSerial());
}

TEST_F(TextureAccumulator, BucketsInTurnKeysInReverseOfFirstRegistration)
{
    // Serials 54 and 107 share bucket 1; no base map is key 0, bucket 0;
    // blended geometry comes last, farthest first.
    const uint32_t saved = NiTexture::PeekNextSerial();
    NiTexture::SetNextSerial(54);
    NiPointer<NiTexture> first = new NiSourceTexture;
    NiTexture::SetNextSerial(107);
    NiPointer<NiTexture> second = new NiSourceTexture;
    NiTexture::SetNextSerial(saved);
    // 54 % 53 and 107 % 53 are both 1. Without this collision the order of keys inside one bucket
    // would not be tested.
    ASSERT_EQ(first->GetSerial() % 53, second->GetSerial() % 53);
    NiPointer<NiTriShape> p = Textured(first);
    NiPointer<NiTriShape> q = Textured(second);
    NiPointer<NiTriShape> r = Textured(first);
    NiPointer<NiTriShape> plain = Textured(nullptr);
    NiPointer<NiTriShape> bare = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    // The glass meshes carry the first texture as well, yet being blended they are sorted by depth
    // and not by key.
    NiPointer<NiTriShape> nearGlass = Textured(first, 5.0f);
    NiPointer<NiTriShape> farGlass = Textured(first, 50.0f);
    MakeBlended(nearGlass);
    MakeBlended(farGlass);
    Refresh(nearGlass);
    Refresh(farGlass);
    Refresh(bare);
    EXPECT_EQ(NiTextureAccumulator::KeyOf(plain), 0u);
    EXPECT_EQ(NiTextureAccumulator::KeyOf(bare), 0u);
    const Names names{{"near glass", nearGlass}, {"P", p}, {"Q", q}, {"plain", plain}, {"R", r},
                      {"bare", bare},           {"far glass", farGlass}};
    // Bucket 0 gives plain and bare, both with key 0. In bucket 1 the key of Q was registered
    // after that of P, so Q comes first, then P and R. The glass follows, 50 before 5.
    EXPECT_EQ(Draw(names), (Order{"plain", "bare", "Q", "P", "R", "far glass", "near glass"}));
    // The same registrations again: the table was emptied and reset.
    EXPECT_EQ(Draw(names), (Order{"plain", "bare", "Q", "P", "R", "far glass", "near glass"}));
}

TEST_F(TextureAccumulator, RecordBlocksDoubleAndAreReused)
{
    EXPECT_EQ(m_spAccumulator->GetNextBlockSize(), 128u);
    EXPECT_EQ(m_spAccumulator->GetBlockCount(), 0u);
    std::vector<NiPointer<NiTriShape>> meshes;
    Names names;
    // One more than the first block of 128 holds, so a second block of 256 is needed and the next
    // size becomes 512.
    for (int i = 0; i < 129; ++i) {
        meshes.push_back(MeshAt(NiPoint3(10, 0, 0), 1.0f));
        names.emplace_back(std::to_string(i), meshes.back());
    }
    EXPECT_EQ(Draw(names).size(), 129u);
    EXPECT_EQ(m_spAccumulator->GetBlockCount(), 2u);
    EXPECT_EQ(m_spAccumulator->GetNextBlockSize(), 512u);
    // The same number of records again fits in the two blocks already there, so no third one is
    // made.
    EXPECT_EQ(Draw(names).size(), 129u);
    EXPECT_EQ(m_spAccumulator->GetBlockCount(), 2u);
    // With the pass over there is no geometry left to hand out, and the answer is null.
    EXPECT_EQ(m_spAccumulator->NextGeometry(), nullptr);
}

TEST(TextureSerials, CountUpFromWhereTheyStandAndSkipZero)
{
    const uint32_t saved = NiTexture::PeekNextSerial();
    // The highest 32-bit value. The next step wraps to 0, which is the key for geometry without a
    // base map, so the counter moves on to 1.
    NiTexture::SetNextSerial(0xFFFFFFFFu);
    NiPointer<NiTexture> last = new NiSourceTexture;
    NiPointer<NiTexture> wrapped = new NiSourceTexture;
    NiPointer<NiTexture> next = new NiSourceTexture;
    // Put back before the checks, so that later textures go on from the old serial.
    NiTexture::SetNextSerial(saved);
    EXPECT_EQ(last->GetSerial(), 0xFFFFFFFFu);
    EXPECT_EQ(wrapped->GetSerial(), 1u);
    EXPECT_EQ(next->GetSerial(), 2u);
}

} // namespace
