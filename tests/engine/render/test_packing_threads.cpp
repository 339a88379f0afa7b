// Precaching and the purges from a loading thread while the main thread
// draws frames: the thread sanitizer judges the geometry lock. Built as a
// program of its own so that the sanitizer stage runs only this.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "NiDX9GeometryGroupManager.h"
#include "NiDX9ShaderModule.h"
#include "NiRenderProperties.h"
#include "NiScreenPolygon.h"
#include "PackingTestSupport.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

class PackingThreads : public fakes::DrawingRendererTest {
protected:
    void SetUp() override
    {
        DrawingRendererTest::SetUp();
        RecordingConfig rich;
        rich.profile = RichProfile();  // hardware skinning: partitions get sets
        Start(std::move(rich));
    }
};

// What the loading thread builds: shapes, some skinned, and screen objects
// that get buffer sets; every other one is dropped before any frame packs it.
void Load(NiDX9Renderer* renderer, int rounds, std::vector<NiPointer<NiTriShape>>& kept,
          std::vector<fakes::PackingSkin>& skins)
{
    for (int i = 0; i < rounds; ++i) {
        NiPointer<NiTriShape> shape = new NiTriShape(fakes::PackingShape(uint16_t(3 + i % 5)));
        if (i % 3 == 0) {
            fakes::PackingSkin& skin = skins.emplace_back(shape->GetModelData()->GetVertexCount());
            auto* partition = new NiSkinPartition;
            partition->BuildPartitions(static_cast<NiTriBasedGeomData*>(shape->GetModelData()),
                                       skin.skin->GetSkinData(), 4, 4, false);
            skin.skin->SetSkinPartition(partition);
            shape->SetSkinInstance(skin.skin);
        }
        EXPECT_TRUE(renderer->PrecacheGeometry(shape, 0, nullptr, false, false));
        if (i % 2 == 0)
            kept.push_back(shape);
        if (i % 3 == 0 && i % 2 != 0)
            skins.pop_back();  // its partition goes with the shape

        const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(3, corners, nullptr, nullptr);
        renderer->GetGeometryGroupManager()->AddScreenPolygon(renderer->GetStaticGroup(), polygon, 0);
        NiPointer<NiScreenTexture> texture = new NiScreenTexture;
        renderer->GetGeometryGroupManager()->AddScreenTexture(renderer->GetStaticGroup(), texture, 0);
        // Both purged as they go.
        std::this_thread::yield();
    }
}

TEST_F(PackingThreads, PrecachingAndPurgesRunWhileTheMainThreadDraws)
{
    NiDX9Renderer* renderer = m_renderer;
    // The main thread's own shape, drawn and repacked every frame.
    NiPointer<NiTriShapeData> own = fakes::PackingShape(4, NiGeometryData::MUTABLE);
    NiPointer<NiTriShape> ownShape = new NiTriShape(own);
    renderer->GetGeometryGroupManager()->PrepareGeometry(renderer->GetStaticGroup(), own, nullptr, 0);

    std::vector<NiPointer<NiTriShape>> kept;
    std::vector<fakes::PackingSkin> skins;
    skins.reserve(64);
    std::atomic<bool> loaded{false};
    std::thread loader([&] {
        Load(renderer, 60, kept, skins);
        loaded = true;
    });
    int frames = 0;
    while (!loaded || frames < 3) {
        renderer->BeginFrame();
        own->MarkAsChanged(NiGeometryData::VERTEX_MASK);
        EXPECT_TRUE(renderer->PackGeometryData(fakes::SetOf(own->GetRendererData()), own, nullptr, nullptr, 0, false));
        renderer->RenderShape(ownShape);
        renderer->EndFrame();
        renderer->DisplayFrame();
        ++frames;
    }
    loader.join();

    renderer->BeginFrame();
    renderer->EndFrame();
    EXPECT_EQ(renderer->GetPendingUpdateCount(), 0u);
    // Whatever was kept has been packed and has dropped its arrays.
    for (const NiPointer<NiTriShape>& shape : kept)
        EXPECT_EQ(shape->GetModelData()->GetVertices(), nullptr);
    kept.clear();
    skins.clear();
}

}  // namespace
