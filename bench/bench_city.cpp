// A 32 x 32 city grid each frame: Update and Render through the visible
// cells and the object trees, against the same objects under one plain node
// updated and culled whole; and picking through the trees (PickAt) against
// a ray picker over that plain node. Same run, ratios printed beside their
// targets (3x and 5x). The camera looks down on about a tenth of the city.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "CCityTileCell.h"
#include "CCityTileGrid.h"
#include "CDebugLine.h"
#include "CRoadGraph.h"
#include "CityGridParts.h"
#include "CExtents.h"
#include "FakeRenderer.h"
#include "Matrix3x3.h"
#include "NiCamera.h"
#include "NiFrustum.h"
#include "NiNode.h"
#include "RatioReporter.h"
#include "RayPicker.h"
#include "SceneRenderHelper.h"

namespace {

constexpr uint32_t kSide = 32;
constexpr int kObjectsPerCell = 10;
constexpr float kCell = 80.0f;

NiPointer<NiNode> BenchCityBox(float x, float y)
{
    CExtents e;
    e.tl = {-3.0f, -3.0f, 0.0f};
    e.lr = {3.0f, 3.0f, 6.0f};
    NiPointer<NiNode> node = new NiNode;
    node->AddChildNode(CreateExtentsBox(e));
    node->SetTranslate(NiPoint3(x, y, 0.0f));
    node->SetFlags(0x10);
    node->UpdateAtTime(0.0f, true);
    return node;
}

struct CityScene {
    NiPointer<fakes::RecordingRenderer> renderer = new fakes::RecordingRenderer;
    NiPointer<NiCamera> camera = new NiCamera;
    CCityTileGrid grid;
    NiPointer<NiNode> plain = new NiNode;
    std::vector<NiPointer<NiNode>> objects;
    std::vector<NiPoint3> rayOrigins;

    CityScene()
    {
        grid.SetSize(kSide, kSide);
        for (uint32_t r = 0; r < kSide; ++r)
            for (uint32_t c = 0; c < kSide; ++c) {
                const CCityTileCell* cell = grid.GetCell(r, c);
                for (int i = 0; i < kObjectsPerCell; ++i) {
                    const float x = cell->GetCentreX() - 30.0f + 7.0f * static_cast<float>(i);
                    const float y = cell->GetCentreY() + ((i & 1) ? 20.0f : -20.0f);
                    NiPointer<NiNode> inTree = BenchCityBox(x, y);
                    grid.AttachObjectNode(inTree, 3);
                    objects.push_back(inTree);
                    plain->AddChildNode(BenchCityBox(x, y));
                }
                // The cells are empty: an empty node stands for each.
                plain->AddChildNode(new NiNode);
            }
        plain->UpdateAtTime(0.0f, true);

        // Straight down from 1,000 above a point off the centre; the view
        // is about 600 on a side; with the ring of cells around it about a
        // tenth of the city.
        camera->SetRenderer(renderer);
        camera->SetTranslate(NiPoint3(300.0f, -200.0f, 1000.0f));
        camera->SetRotate(Matrix3x3(0, 0, 1, 0, 1, 0, -1, 0, 0));
        NiFrustum frustum;
        frustum.m_fLeft = -0.3f;
        frustum.m_fRight = 0.3f;
        frustum.m_fTop = 0.3f;
        frustum.m_fBottom = -0.3f;
        frustum.m_fNear = 1.0f;
        frustum.m_fFar = 5000.0f;
        camera->SetViewFrustum(frustum);
        camera->UpdateAtTime(0.0f, false);
        CurrentSceneCamera = camera;
        SceneRenderer = renderer;
        for (int i = 0; i < 64; ++i)
            rayOrigins.emplace_back(-1200.0f + 37.0f * static_cast<float>(i), -1100.0f + 34.0f * static_cast<float>(i),
                                    500.0f);
    }
};

CityScene& BenchCity()
{
    static CityScene* s_pkScene = new CityScene;
    return *s_pkScene;
}

void BM_GridFrame(benchmark::State& state)
{
    CityScene& s = BenchCity();
    for (auto _ : state) {
        s.grid.Update(0.016f);
        s.grid.Render();
        s.renderer->ClearCalls();
    }
    state.counters["visible cells"] = static_cast<double>(s.grid.GetVisibleCells().size());
}

void BM_PlainFrame(benchmark::State& state)
{
    CityScene& s = BenchCity();
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        s.plain->UpdateAtTime(t, true);
        SceneRenderHelper::CullAgainstCamera(s.plain);
        SceneRenderHelper::FinishSorting();
        s.renderer->ClearCalls();
    }
}

void BM_GridPick(benchmark::State& state)
{
    CityScene& s = BenchCity();
    std::vector<CityPickHit> hits;
    size_t found = 0;
    for (auto _ : state)
        for (const NiPoint3& origin : s.rayOrigins) {
            hits.clear();
            found += s.grid.GetParts().PickObjects(origin, NiPoint3(0.0f, 0.0f, -1.0f), hits);
        }
    state.counters["hits"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_PlainPick(benchmark::State& state)
{
    CityScene& s = BenchCity();
    RayPicker picker;
    picker.SetTarget(s.plain);
    size_t found = 0;
    for (auto _ : state)
        for (const NiPoint3& origin : s.rayOrigins) {
            picker.ClearResults();
            if (picker.PickObjects(origin, NiPoint3(0.0f, 0.0f, -1.0f)))
                found += picker.GetSize();
        }
    state.counters["hits"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_GridFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_GridFrame", "BM_PlainFrame", "grid Update+Render over one plain node (target 3x)");
    PrintRatio(reporter, "BM_GridPick", "BM_PlainPick", "PickAt through the trees over RayPicker (target 5x)");
    benchmark::Shutdown();
    return 0;
}
