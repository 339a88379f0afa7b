// The renderer base: the current renderer, notifications from destructors,
// pixel conversion, base behaviour and the recursive locks.
#include <gtest/gtest.h>

#include <thread>

#include "FakeRenderer.h"

namespace {

using fakes::RecordingRenderer;

// Stand-ins for objects whose classes the renderer only names.
NiMaterialProperty* Fake(uintptr_t address) { return reinterpret_cast<NiMaterialProperty*>(address); }

// The older renderer is released while the newer one is current. This shows that a destructor
// clears the current pointer without checking whether it points at the object being destroyed.
TEST(Renderer, ConstructionMakesCurrentAndAnyDestructionLeavesNone)
{
    // A renderer still current from an earlier test in the same process would fail here.
    EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
    NiPointer<RecordingRenderer> first = new RecordingRenderer;
    EXPECT_EQ(NiRenderer::GetRenderer(), first.Get());
    NiPointer<RecordingRenderer> second = new RecordingRenderer;
    EXPECT_EQ(NiRenderer::GetRenderer(), second.Get());
    // Destroying the older one still leaves none.
    first = nullptr;
    EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
    second = nullptr;
    // The second renderer dies when the current pointer is already null, and the pointer stays
    // null.
    EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);

    NiPointer<RecordingRenderer> third = new RecordingRenderer;
    // The renderer stays alive in third; clearing takes away its role as the current one, not its
    // reference.
    NiRenderer::ClearCurrentRenderer();
    EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
}

TEST(Renderer, NotificationsReachTheCurrentRendererOnly)
{
    // Without a renderer nothing happens (and nothing crashes).
    NiRenderer::OnMaterialDeleted(Fake(0x10));
    NiRenderer::OnGeometryDataDeleted(nullptr);

    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    // No object lives at 0x20. The calls below need the address just as a value to pass on and
    // print. The C-style casts also drop the const, which a static_cast would refuse.
    const void* p = reinterpret_cast<const void*>(0x20);
    NiRenderer::OnGeometryDataDeleted((NiGeometryData*)p);
    NiRenderer::OnMaterialDeleted((NiMaterialProperty*)p);
    NiRenderer::OnEffectDeleted((NiDynamicEffect*)p);
    NiRenderer::OnScreenTextureDeleted((NiScreenTexture*)p);
    NiRenderer::OnSkinPartitionDeleted((NiSkinPartition*)p);
    NiRenderer::OnSkinInstanceDeleted((NiSkinInstance*)p);
    NiRenderer::OnScreenPolygonDeleted((NiScreenPolygon*)p);
    const std::string a = RecordingRenderer::Ptr(p);
    // Comparing the whole list fixes the order of the seven calls. It also shows that the two
    // notifications sent before any renderer existed were dropped and not delivered later.
    EXPECT_EQ(renderer->m_kCalls,
              (std::vector<std::string>{"PurgeGeometryData(" + a + ")", "PurgeMaterial(" + a + ")",
                                        "PurgeEffect(" + a + ")", "PurgeScreenTextureRendererData(" + a + ")",
                                        "PurgeSkinPartitionRendererData(" + a + ")", "PurgeSkinInstance(" + a + ")",
                                        "PurgeScreenPolygonRendererData(" + a + ")"}));

    // The renderer is still alive here, so an empty call list below means that notifications go by
    // the current pointer and not by which renderers exist.
    NiRenderer::ClearCurrentRenderer();
    renderer->ClearCalls();
    NiRenderer::OnMaterialDeleted((NiMaterialProperty*)p);
    EXPECT_TRUE(renderer->m_kCalls.empty());
}

// The horizontal unit is x / width, and the vertical one is flipped: 1 - y / height. For pixel
// (200, 150) on 800 x 600 that gives 200 / 800 = 0.25 and 1 - 150 / 600 = 0.75.
TEST(Renderer, PixelToUnitCoordinates)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    struct Case {
        uint32_t width, height, x, y;
        bool ok;
        float u, v;
    };
    // Pixels equal to the width or height are accepted and land exactly on 1 and 0. A width or
    // height of zero is refused, as there is nothing to divide by.
    const Case cases[] = {
        {800, 600, 0, 0, true, 0.0f, 1.0f},       {800, 600, 400, 300, true, 0.5f, 0.5f},
        {800, 600, 800, 600, true, 1.0f, 0.0f},   {800, 600, 200, 150, true, 0.25f, 0.75f},
        {0, 600, 10, 10, false, -7.0f, -7.0f},    {800, 0, 10, 10, false, -7.0f, -7.0f},
    };
    for (const Case& c : cases) {
        renderer->m_uiWidth = c.width;
        renderer->m_uiHeight = c.height;
        // A value no valid conversion gives. Finding it again after a refused call shows that the
        // outputs were left untouched.
        float u = -7.0f;
        float v = -7.0f;
        EXPECT_EQ(renderer->PixelToUnitCoordinates(c.x, c.y, u, v), c.ok) << c.width << "x" << c.height;
        EXPECT_EQ(u, c.u) << c.x;
        EXPECT_EQ(v, c.v) << c.y;
    }
}

TEST(Renderer, BaseBehaviour)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    // The base can turn the W buffer off but not on, so the result tells whether the request could
    // be met.
    EXPECT_TRUE(renderer->SetUseWBuffer(false));
    EXPECT_FALSE(renderer->SetUseWBuffer(true));
    EXPECT_FALSE(renderer->GetLeftRightSwap());
    EXPECT_FALSE(renderer->SetLeftRightSwap(true));
    EXPECT_EQ(renderer->GetMaxFogValue(), 1.0f);
    // The base ignores the new value and goes on reporting 1.
    renderer->SetMaxFogValue(0.5f);
    EXPECT_EQ(renderer->GetMaxFogValue(), 1.0f);
    EXPECT_FALSE(renderer->PrecacheGeometry(nullptr, 0, nullptr, true, false));
    EXPECT_FALSE(renderer->PrepareRenderedCubeMap(nullptr));
    EXPECT_FALSE(renderer->PrepareSourceCubeMap(nullptr));
    // Unlike the cube map calls above, which fail in the base, a blit source counts as ready.
    EXPECT_TRUE(renderer->PrepareBltSource(nullptr));
    EXPECT_EQ(renderer->GetAccumulator<NiObject>(), nullptr);
    EXPECT_EQ(renderer->GetActivePlaneMask(), 0u);

    // A batch stores both states and the flag; closing clears the flag only.
    auto* properties = reinterpret_cast<RenderPropertySet*>(0x30);
    // Neither address holds an object; a batch stores the two pointers and these checks compare
    // them.
    auto* effects = reinterpret_cast<DynamicEffectState*>(0x40);
    EXPECT_FALSE(renderer->IsInBatch());
    renderer->BeginBatch(properties, effects);
    EXPECT_TRUE(renderer->IsInBatch());
    EXPECT_EQ(renderer->GetCurrentProperties(), properties);
    EXPECT_EQ(renderer->GetCurrentEffects(), effects);
    renderer->EndBatch();
    EXPECT_FALSE(renderer->IsInBatch());
    EXPECT_EQ(renderer->GetCurrentProperties(), properties);

    // A batched shape is drawn at once.
    renderer->ClearCalls();
    auto* shape = reinterpret_cast<NiTriShape*>(0x50);
    renderer->BatchRenderShape(shape);
    const std::string a = RecordingRenderer::Ptr(shape);
    // The recorder logs the batch call first and the draw it leads to second, so the list shows
    // that the base passes the shape on without waiting for EndBatch.
    EXPECT_EQ(renderer->m_kCalls, (std::vector<std::string>{"BatchRenderShape(" + a + ")", "RenderShape(" + a + ")"}));

    NiDebugStrings lines;
    renderer->AddDebugStrings(lines);
    ASSERT_FALSE(lines.empty());
    // The title is the last line, so the base adds no member lines after it.
    EXPECT_EQ(lines.back(), "--- NiRenderer ---");
    EXPECT_STREQ(renderer->GetTypeRecord()->GetName(), "NiRenderer");
}

TEST(Renderer, LocksAreRecursiveAndRecordTheirOwner)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    OwnedCriticalSection& lock = renderer->GetGeometryLock();
    // A default-constructed thread id stands for no thread, which is how an unheld lock reports
    // its owner.
    EXPECT_EQ(lock.GetOwner(), std::thread::id());
    renderer->EnterGeometryLock();
    {
        // The thread already holds the lock through EnterGeometryLock. A lock that was not
        // recursive would block here; this one counts to 2.
        NiRendererLockGuard again(lock);
        EXPECT_EQ(lock.GetDepth(), 2u);
        EXPECT_EQ(lock.GetOwner(), std::this_thread::get_id());
    }
    // The guard's destructor gave back one level. The lock is still held by the explicit enter
    // above.
    EXPECT_EQ(lock.GetDepth(), 1u);
    // The texture lock is a lock of its own: another thread takes it freely.
    std::thread([&] {
        // The main thread holds the geometry lock while it waits in join. If both getters returned
        // the same lock, this line would block and the join would not return.
        NiRendererLockGuard texture(renderer->GetTextureLock());
        EXPECT_EQ(renderer->GetTextureLock().GetDepth(), 1u);
    }).join();
    renderer->LeaveGeometryLock();
    EXPECT_EQ(lock.GetDepth(), 0u);
    // The owner is reset when the depth reaches zero, not at the inner release.
    EXPECT_EQ(lock.GetOwner(), std::thread::id());
}

} // namespace
